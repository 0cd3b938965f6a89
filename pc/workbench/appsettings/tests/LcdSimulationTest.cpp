// The display simulation's steps under both schemes, with the state carried from step to step.
#include "LcdCatalogue.h"
#include "LcdSimulation.h"

#include <gtest/gtest.h>

using namespace workbench::appsettings;

namespace {

using Lines = std::array<std::string, kLcdLines>;

// Built once and shared by the tests, so the reference handed out stays valid between steps. These
// default checks leave 2378 out, which the unknown-parameter test relies on.
const LcdCatalogue& catalogue() {
  static const LcdCatalogue cat(LcdFirmware{});
  return cat;
}

// Parameters with short texts, so expectations read.
const std::int32_t R1 = 58, R2 = 100, A = 102, B = 103, C = 104, D = 105;
// Builds an expected line from the catalogue's own text. "=" marks a resident row, "+" a scrolling
// one; under the line scheme every filled line carries "+".
std::string t(std::int32_t param, const char* mark) { return catalogue().FindParamText(param) + mark; }

LcdRow resident(std::int32_t p) { return {true, p, false, 0}; }
LcdRow scrolling(std::int32_t p) { return {true, p, true, 0}; }
LcdRow onLine(std::int32_t p, std::uint8_t line) { return {true, p, false, line}; }

// Runs n steps from the initial state and returns each step's lines.
std::vector<Lines> steps(const std::vector<LcdRow>& rows, bool lcdIndex, int n) {
  std::vector<Lines> out;
  // The default state starts both schemes at the first record.
  LcdSimulationState state;
  for (int i = 0; i < n; ++i) {
    const LcdStep s = LcdSimulationStep(rows, catalogue(), lcdIndex, state, 5);
    out.push_back(s.lines);
    // A step hands back its new state and does not change the one passed in. Without this line
    // every step would repeat the first.
    state = s.state;
  }
  return out;
}

}  // namespace

TEST(LcdSimulation, StepsOfBothSchemes) {
  struct Case {
    const char* name;
    std::vector<LcdRow> rows;
    bool lcdIndex;
    // Its length also sets how many steps are run.
    std::vector<Lines> want;
  };
  const Lines empty{};
  // In the first scrolling case the residents take two lines and leave two. Step 1 shows A and B,
  // step 2 goes on with C and wraps to A, step 3 shows B and C, step 4 is back at A and B. A lone
  // scrolling row is repeated once by the wrap, and the lines after it stay empty.
  const Case cases[] = {
      {"nothing counts", {{false, A, true, 1}, resident(0), scrolling(0)}, false, {empty, empty}},
      {"nothing counts, line scheme", {{false, A, true, 1}, onLine(0, 1)}, true, {empty}},
      {"two resident, three scrolling",
       {resident(R1), resident(R2), scrolling(A), scrolling(B), scrolling(C)},
       false,
       {{t(R1, "="), t(R2, "="), t(A, "+"), t(B, "+")},
        {t(R1, "="), t(R2, "="), t(C, "+"), t(A, "+")},
        {t(R1, "="), t(R2, "="), t(B, "+"), t(C, "+")},
        {t(R1, "="), t(R2, "="), t(A, "+"), t(B, "+")}}},
      {"five resident: four shown, nothing scrolls",
       {resident(R1), scrolling(D), resident(R2), resident(A), resident(B), resident(C)},
       false,
       {{t(R1, "="), t(R2, "="), t(A, "="), t(B, "=")}, {t(R1, "="), t(R2, "="), t(A, "="), t(B, "=")}}},
      {"one scrolling, none resident", {{}, scrolling(A)}, false, {{t(A, "+"), t(A, "+"), "", ""}}},
      {"disabled and parameter 0 never shown",
       {{false, B, false, 1}, resident(0), {true, 0, true, 1}, scrolling(A)},
       false,
       {{t(A, "+"), t(A, "+"), "", ""}}},
      {"line scheme: line 3 empty keeps D out",
       {onLine(A, 1), onLine(C, 2), onLine(B, 1), onLine(D, 4)},
       true,
       {{t(A, "+"), t(C, "+"), "", ""}, {t(B, "+"), t(C, "+"), "", ""}, {t(A, "+"), t(C, "+"), "", ""}}},
      {"line 0, above 4, disabled or parameter 0 never shown",
       {onLine(A, 0), onLine(B, 5), {false, C, false, 1}, onLine(0, 1), onLine(D, 1)},
       true,
       {{t(D, "+"), "", "", ""}, {t(D, "+"), "", "", ""}}},
      {"all four lines", {onLine(D, 4), onLine(C, 3), onLine(B, 2), onLine(A, 1)}, true,
       {{t(A, "+"), t(B, "+"), t(C, "+"), t(D, "+")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Running exactly as many steps as are expected keeps got[i] in range below.
    const auto got = steps(c.rows, c.lcdIndex, static_cast<int>(c.want.size()));
    for (std::size_t i = 0; i < c.want.size(); ++i)
      for (int k = 0; k < kLcdLines; ++k) EXPECT_EQ(got[i][k], c.want[i][k]) << "step " << i + 1 << " line " << k + 1;
  }
}

TEST(LcdSimulation, UnknownParameterShowsTheMarkAloneAndIntervalFollowsTheSetting) {
  const LcdStep s = LcdSimulationStep({scrolling(2378), resident(A)}, catalogue(), false, {}, 15);
  EXPECT_EQ(s.lines[0], t(A, "="));
  EXPECT_EQ(s.lines[1], "+");
  EXPECT_EQ(s.intervalMs, 15000);
}

TEST(LcdSimulation, StateOutOfRangeRestartsAtRecordOne) {
  LcdSimulationState state;
  // The table ends at record 30, so 31 lies just beyond it. The line positions -3 and 99 are out
  // of range on either side.
  state.nextScrollRow = 31;
  state.nextLineRow = {-3, 99, 0, 0};
  const std::vector<LcdRow> rows = {scrolling(A), scrolling(B), scrolling(C), scrolling(D), scrolling(R1)};
  const LcdStep s = LcdSimulationStep(rows, catalogue(), false, state, 5);
  EXPECT_EQ(s.lines[0], t(A, "+"));
  // From record 1 the four free lines take records 1 to 4, so the next step begins at 5.
  EXPECT_EQ(s.state.nextScrollRow, 5);
  const std::vector<LcdRow> lined = {onLine(A, 1), onLine(B, 2)};
  // Passes the bad state again, not s.state, so that the line scheme has to recover by itself as
  // well.
  const LcdStep l = LcdSimulationStep(lined, catalogue(), true, state, 5);
  EXPECT_EQ(l.lines[0], t(A, "+"));
  EXPECT_EQ(l.lines[1], t(B, "+"));
  EXPECT_EQ(l.state.nextLineRow[0], 2);
}
