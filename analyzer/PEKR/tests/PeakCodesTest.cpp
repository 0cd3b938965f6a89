// Start, end and separation codes of result peaks, and the rejection minimums.
#include "CandidatePeak.h"
#include "IntegrationEvents.h"
#include "PeakCodes.h"
#include "RejectionState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct CodeCase {
  const char* what;
  bool startValley, fusedStart, endValley, fusedEnd, forcedStart, forcedEnd;
  char startCode, endCode;  // as earlier stages left them
  const char* code;
  int separation;
};

// The code is a prefix for the joined sides, a bar, then one letter per edge. The separation code
// adds 1 for a joined end and 2 for a joined start, so both together give 3 and the prefix FB. A
// forced edge shows F even where it is also a valley. A joined edge shows V in place of S or E,
// while an H stays.
TEST(PeakCodes, CodeStringsAndSeparationCodes) {
  const CodeCase cases[] = {
      {"isolated", false, false, false, false, false, false, '-', '-', "|SS", 0},
      {"between two valleys", true, false, true, false, false, false, '-', '-', "FB|VV", 3},
      {"fused on both sides", false, true, false, true, false, false, '-', '-', "FB|VV", 3},
      {"forced start, valley end", false, false, true, false, true, false, '-', '-', "FE|FV", 1},
      {"valley start only", true, false, false, false, false, false, '-', '-', "FS|VS", 2},
      {"between valleys, both forced", true, false, true, false, true, true, '-', '-', "FB|FF", 3},
      {"tangent daughter, cut on both sides", false, false, false, false, false, false, 'T', 'T', "|TT", 0},
      {"exponential daughter joined at its start", true, false, false, false, false, false, 'E', 'E', "FS|VE", 2},
      {"horizontal event line", false, false, false, false, false, false, 'H', 'H', "|HH", 0},
      {"horizontal line between valleys keeps H", true, false, true, false, false, false, 'H', 'H', "FB|HH", 3},
  };
  for (const CodeCase& c : cases) {
    // Samples 100 and 200 at 0.01 min per sample give the 1.0 and 2.0 min checked below. The edge
    // letters are set before SetupPeakCode because it builds the code from them.
    TCandidatePeak p(100, 200, 150, 1);
    p.FStartIsValley = c.startValley;
    p.FFusedStart = c.fusedStart;
    p.FEndIsValley = c.endValley;
    p.FFusedEnd = c.fusedEnd;
    p.FForcedStart = c.forcedStart;
    p.FForcedEnd = c.forcedEnd;
    p.FStartCode = c.startCode;
    p.FEndCode = c.endCode;
    SetupPeakCode(p, 0.01);
    EXPECT_EQ(p.code, c.code) << c.what;
    EXPECT_EQ(p.separationCode, c.separation) << c.what;
    EXPECT_DOUBLE_EQ(p.StartTime, 1.0) << c.what;
    EXPECT_DOUBLE_EQ(p.EndTime, 2.0) << c.what;
  }
}

TEST(PeakCodes, SkimmingCodesFollowTheLineType) {
  TCandidatePeak p;
  SetSkimmingCodes(p, BASELINE_STRAIGHT);
  EXPECT_EQ(p.FStartCode, 'T');
  EXPECT_EQ(p.FEndCode, 'T');
  SetSkimmingCodes(p, BASELINE_EXPONENTIAL);
  EXPECT_EQ(p.FStartCode, 'E');
  EXPECT_EQ(p.FEndCode, 'E');
}

class Rejection : public ::testing::Test {
 protected:
  std::unique_ptr<TIntegrationEvent> event(int32_t code, double value) {
    // The factory hands over a raw pointer; the unique_ptr takes ownership and releases the event.
    return std::unique_ptr<TIntegrationEvent>(factory_.CreateEvent(code, 0.0, value, false));
  }
  TIntegrationEventsFactory factory_;
};

TEST_F(Rejection, EventsSetTheMinimumsAbsoluteOrAsAShareOfTheTotals) {
  const struct {
    int32_t code;
    double value, minArea, minHeight;
  } cases[] = {
      {IEV_SET_MINIMAL_AREA, 25, 25, 0},       {IEV_SET_MINIMAL_AREA, -25, 25, 0},
      {IEV_SET_MINIMAL_HEIGHT, 3, 0, 3},       {IEV_SET_MINIMAL_AREA_PC, 10, 50, 0},
      {IEV_SET_MINIMAL_HEIGHT_PC, -2, 0, 0.4}, {IEV_SET_THRESHOLD, 7, 0, 0},
  };
  for (const auto& c : cases) {
    TRejectionState state;
    // The percent events need the totals, so these are set before the event is processed: 10 % of
    // the area total 500 is 50, and 2 % of the height total 20 is 0.4. The sign of a value is
    // dropped, and the threshold event leaves both minimums at 0.
    state.SetTotAmounts(500, 20);
    auto evt = event(c.code, c.value);
    state.ProcessEvent(evt.get());
    EXPECT_DOUBLE_EQ(state.FMinArea, c.minArea) << c.code;
    EXPECT_DOUBLE_EQ(state.FMinHeight, c.minHeight) << c.code;
  }
}

TEST_F(Rejection, KeepsPeaksStrictlyAboveBothMinimumsAndEverySkimmingPeak) {
  const struct {
    const char* what;
    double area, height;
    int start, end;
    bool mother, daughter, kept;
  } cases[] = {
      {"above both", 10.5, 2.5, 0, 10, false, false, true},
      {"negative peak above both", -10.5, -2.5, 0, 10, false, false, true},
      {"area equal to the minimum", 10, 5, 0, 10, false, false, false},
      {"height equal to the minimum", 50, 2, 0, 10, false, false, false},
      {"no span", 50, 5, 10, 10, false, false, false},
      {"small daughter", 1, 0.1, 0, 10, false, true, true},
      {"small mother", 1, 0.1, 0, 10, true, false, true},
  };
  TRejectionState state;
  state.FMinArea = 10;
  state.FMinHeight = 2;
  // Sizes count by magnitude, so -10.5 clears the minimum of 10, and strictly, so 10 itself does
  // not. Mother and daughter stay even at area 1 and height 0.1, while a peak whose start equals
  // its end goes despite its area of 50.
  for (const auto& c : cases) {
    TCandidatePeak p(c.start, c.end, c.start, 1);
    p.Area = c.area;
    p.Height = c.height;
    p.FisMother = c.mother;
    p.FisDaughter = c.daughter;
    EXPECT_EQ(state.KeepThePeak(p), c.kept) << c.what;
  }
  // With both minimums 0 a flat peak still goes.
  TRejectionState none;
  TCandidatePeak flat(0, 10, 5, 1);
  EXPECT_FALSE(none.KeepThePeak(flat));
}

}  // namespace
