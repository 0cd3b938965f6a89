#pragma once
// One step of the "Display simulation" box: which rows the instrument's four-line LCD shows next.
// With LCD index firmware each row names its line and every line steps through its own rows;
// without it resident rows hold the top lines and scrolling rows take turns below them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::appsettings {

class LcdCatalogue;

struct LcdRow {
  bool enabled = false;
  std::int32_t paramId = 0;
  bool scrollable = false;
  std::uint8_t line = 0;
};

constexpr int kLcdRows = 30;
constexpr int kLcdLines = 4;

struct LcdSimulationState {
  std::int32_t nextScrollRow = 0;
  std::array<std::int32_t, kLcdLines> nextLineRow{};
};

struct LcdStep {
  std::array<std::string, kLcdLines> lines;
  LcdSimulationState state;
  int intervalMs = 0;
};

// rows holds records 1 to 30 (fewer are taken as unused); intervalSeconds is LUIIntervalTime.
LcdStep LcdSimulationStep(const std::vector<LcdRow>& rows, const LcdCatalogue& catalogue, bool lcdIndex,
                          const LcdSimulationState& state, int intervalSeconds);

}  // namespace workbench::appsettings
