/*
 * Stateless helpers for texts, byte comparison and number conversion; each returns its result and
 * leaves its input unchanged.
 */
#include "Generic.h"

#include <cstring>

namespace Generic {

std::string RemoveNullChars(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (c != '\0') out += c;
  const std::size_t first = out.find_first_not_of(' ');
  // Reached for an empty text and for one holding nothing but NULs and blanks.
  if (first == std::string::npos) return std::string();
  const std::size_t last = out.find_last_not_of(' ');
  return out.substr(first, last - first + 1);
}

std::int16_t BoolToInt(bool value) { return value ? 1 : 0; }

bool CompareMemory(const void* a, const void* b, std::size_t n) {
  // Testing n first keeps memcmp from being called for an empty range, so the pointers don't
  // matter then.
  return n == 0 || std::memcmp(a, b, n) == 0;
}

std::string ToFixedCString(const std::string& text, std::size_t n) {
  if (text.size() >= n) return text.substr(0, n);
  std::string out = text;
  out += '\0';
  return out;
}

std::string CStringToString(const std::string& field, std::size_t n) {
  const std::size_t limit = field.size() < n ? field.size() : n;
  const std::size_t nul = field.find('\0');
  // The search covers the whole field, so a NUL may lie beyond the limit, or be npos, the largest
  // size; both cases fall back to the limit.
  return field.substr(0, nul < limit ? nul : limit);
}

float SafeSingle(double value) {
  constexpr double kMin = 1.401298e-45;
  constexpr double kMax = 3.402823e38;
  // Testing the range first avoids converting a double that a float cannot hold.
  if (value > 0) return (value > kMin && value < kMax) ? static_cast<float>(value) : 0.0f;
  if (value < 0) return (value < -kMin && value > -kMax) ? static_cast<float>(value) : 0.0f;
  return 0.0f;  // 0, and NaN, which compares false both ways
}

}  // namespace Generic
