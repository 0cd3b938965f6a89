/*
 * Reads, finds and builds list entries by the number they start with.
 */
#include "NumberedList.h"

#include <cctype>
#include <limits>

namespace workbench::grid {

std::int32_t EntryNumber(const std::string& entry) {
  std::size_t i = 0;
  const bool negative = i < entry.size() && entry[i] == '-';
  if (negative) ++i;
  std::int64_t value = 0;
  for (; i < entry.size() && std::isdigit(static_cast<unsigned char>(entry[i])); ++i) {
    // The limit test after each digit keeps value within 64 bits however long the digit run; "-12.
    // x" gives -12.
    value = value * 10 + (entry[i] - '0');
    // A number no list carries; kept in range.
    if (value > std::numeric_limits<std::int32_t>::max()) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t FindEntry(const std::vector<std::string>& entries, std::int32_t number) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (EntryNumber(entries[i]) == number) return static_cast<std::int32_t>(i);
  // Also the result for an empty list, where index 0 names no entry.
  return 0;
}

std::string NumberedEntry(std::int32_t number, const std::string& text) { return std::to_string(number) + ". " + text; }

}  // namespace workbench::grid
