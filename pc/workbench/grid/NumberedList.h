#pragma once
// Numbered list entries ("3. Blank"): an entry's number is the decimal number at its start, 0 when
// there is none; a stored number finds the first entry that carries it, else the first entry.
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::grid {

std::int32_t EntryNumber(const std::string& entry);
std::int32_t FindEntry(const std::vector<std::string>& entries, std::int32_t number);
// "n. text"
std::string NumberedEntry(std::int32_t number, const std::string& text);

}  // namespace workbench::grid
