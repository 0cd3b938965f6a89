/*
 * Converts the display settings between the form the controls show and the numbers the model
 * stores.
 */
#include "LcdTableRules.h"

#include "GenericNumber.h"

#include <cmath>

namespace workbench::appsettings {

namespace {
constexpr int kIntervalEntries = 6;
}

std::vector<std::string> LcdIntervalEntries() {
  std::vector<std::string> out;
  for (int k = 1; k <= kIntervalEntries; ++k) out.push_back(std::to_string(5 * k) + " sec");
  return out;
}

int LcdIntervalIndex(std::int32_t storedSeconds) {
  // A stored 12 gives 1.4 and selects entry 1, "10 sec"; 32 gives 5.4 and still selects entry 5.
  // 33 rounds to 6, past the list, and falls back to entry 0.
  const long k = std::lround(storedSeconds / 5.0 - 1.0);
  return k < 0 || k >= kIntervalEntries ? 0 : static_cast<int>(k);
}

std::uint8_t LcdPercentFromText(const std::string& text) {
  return WorkbenchGeneric::ToByte(WorkbenchGeneric::CellValue(text));
}

}  // namespace workbench::appsettings
