#pragma once
// The LCD table window's rules for its three settings, apart from any widget.
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::appsettings {

// "5 sec" to "30 sec"; an entry's number is the interval in seconds.
std::vector<std::string> LcdIntervalEntries();
// The entry a stored interval selects: the nearest of the six, entry 0 outside them.
int LcdIntervalIndex(std::int32_t storedSeconds);
// Contrast and backlight as typed: rounded within 0 to 255, else 0; letters read by leading digits.
std::uint8_t LcdPercentFromText(const std::string& text);

}  // namespace workbench::appsettings
