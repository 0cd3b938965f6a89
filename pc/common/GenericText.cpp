/*
 * Splits separated text, cuts paths and checks typed names and addresses. The cutting functions
 * work on bytes, which suits UTF-8 as long as the separator is ASCII, because no byte of a
 * multi-byte character equals an ASCII one. The two checks share firstRefused and differ only in
 * the characters they allow.
 */
#include "GenericText.h"

#include "Cp1252.h"

namespace WorkbenchGeneric {
namespace {

// Explicit ranges keep the answer independent of the C locale and refuse bytes from 0x80 up.
bool isNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

template <class Allowed>
std::int16_t firstRefused(const std::string& text, Allowed allowed) {
  if (text.empty()) return -1;
  // Checked in the ANSI code page: a character it cannot hold is refused.
  for (const unsigned char c : Cp1252::fromUtf8(text))
    if (!allowed(c)) return static_cast<std::int16_t>(c);
  return 0;
}

}  // namespace

std::string GetField(const std::string& text, std::int16_t index, char separator) {
  // The added separator closes the last field, so every field ends the same way.
  std::string rest = text + separator;
  std::string field;
  for (int pass = 0; pass <= index; ++pass) {
    const std::size_t p = rest.find(separator);
    field = p == std::string::npos ? std::string() : rest.substr(0, p);
    // The last field is never erased, so further passes find it again: "a;b" with index 5 gives
    // "b".
    if (p != std::string::npos && p + 1 < rest.size()) rest.erase(0, p + 1);
  }
  return field;
}

std::string GetFileName(const std::string& path, char separator) {
  const std::size_t p = path.rfind(separator);
  if (p == std::string::npos || p + 1 == path.size()) return path;
  return path.substr(p + 1);
}

std::string GetPath(const std::string& path, char separator) {
  const std::size_t p = path.rfind(separator);
  return p == std::string::npos ? path : path.substr(0, p + 1);
}

std::string StripExtension(const std::string& path) {
  const std::size_t p = path.rfind('.');
  return p == std::string::npos ? path : path.substr(0, p);
}

std::string StripTrailingBackslash(const std::string& path, char separator) {
  // The length test keeps a lone "/", the root folder, intact.
  if (path.size() >= 2 && path.back() == separator) return path.substr(0, path.size() - 1);
  return path;
}

std::string KeepNameCharacters(const std::string& text) {
  std::string out;
  // Every byte of a non-ASCII character is refused, so such a character disappears whole.
  for (const unsigned char c : text)
    if (isNameChar(c)) out += static_cast<char>(c);
  return out;
}

std::int16_t CheckDirectoryName(const std::string& text) {
  return firstRefused(text, [](unsigned char c) { return isNameChar(c) || c == '/'; });
}

std::int16_t CheckIPAddressChars(const std::string& text) {
  return firstRefused(text, [](unsigned char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace WorkbenchGeneric
