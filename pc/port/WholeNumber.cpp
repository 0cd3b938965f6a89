/*
 * Reads a decimal 64-bit integer from optional text and gives nullopt unless the whole text
 * converts without overflow.
 */
#include "WholeNumber.h"

#include <cerrno>
#include <cstdlib>

namespace pcport {

std::optional<std::int64_t> wholeNumber(const std::optional<std::string>& text) {
  // 20 characters fit the longest plain value, -9223372036854775808.
  if (!text || text->empty() || text->size() > 20) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text->c_str(), &end, 10);
  if (errno != 0 || end != text->c_str() + text->size()) return std::nullopt;
  return value;
}

}  // namespace pcport
