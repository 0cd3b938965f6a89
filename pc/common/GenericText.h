#pragma once
// The workbench's text, path and input-check helpers (module Generic). Texts are UTF-8; path
// functions take the folder separator, "/" on this build ("\" for paths in the analyser's form).
#include <cstdint>
#include <string>

namespace WorkbenchGeneric {

// Field `index` (from 0) of `text` split at `separator`; "" for a negative index or an empty text;
// an index past the last field gives the last field.
std::string GetField(const std::string& text, std::int16_t index, char separator);
// The characters after the last separator; the whole path when it has none or ends with one.
std::string GetFileName(const std::string& path, char separator = '/');
// The path up to and including its last separator; the whole text when it has none.
std::string GetPath(const std::string& path, char separator = '/');
// The characters before the last "." anywhere in the text; the whole text when it has none.
std::string StripExtension(const std::string& path);
// The path without one trailing separator when it is at least two characters long.
std::string StripTrailingBackslash(const std::string& path, char separator = '/');
// Only the characters A-Z, a-z, 0-9, "_" and "-", in their order.
std::string KeepNameCharacters(const std::string& text);
// -1 for an empty text, 0 when every character is a letter, digit, "_", "-" or "/", otherwise the
// ANSI code of the first other character ("\" is refused: the analyser's export folders use "/").
std::int16_t CheckDirectoryName(const std::string& text);
// -1 for an empty text, 0 when every character is a digit or ".", otherwise the first other code.
std::int16_t CheckIPAddressChars(const std::string& text);

}  // namespace WorkbenchGeneric
