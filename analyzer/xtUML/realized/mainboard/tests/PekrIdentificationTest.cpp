// Peak identification on result tables with known retention times, against a started database.
#include <cmath>
#include <vector>

#include "IdentificationProcess.h"
#include "PekrShellFixture.h"

namespace {

using pekr::PeakIdentificationWindowTable;
using pekr::Results;

// Checks how result peaks are matched to the entries of a channel's identification table. A test
// writes entries through the accessors, fills a Results by hand, runs the matching, then reads the
// entry number on each peak and the windows that were computed. The results and table members
// carry the state between these steps, so entries and peaks must be set before identify is called.
// A few tests call the window, overlap or clearing step directly to see its effect alone.
constexpr int kChan = 2;

// One table row. The window's half-width is the absolute part in minutes plus the given percent of
// rt.
struct Entry {
  double rt, absolute;
  int percent, reference, mode;
};

// The measured values that the select modes choose by: time for nearest, first and last, and area
// or height for the two maximum modes.
struct IdPeakIn {
  double rt, area, height;
};

class Identification : public pekrtest::PekrShellTest {
 protected:
  // The framework builds a new fixture object for each test, but within one test both members
  // persist across loop passes.
  Results results{};
  PeakIdentificationWindowTable table{};

  // A failing ASSERT in here leaves only this helper; the calling test continues.
  void entries(const std::vector<Entry>& list, int referenceMode = 0) {
    // Empties the table, so that a second call within a test numbers its rows from 1 again instead
    // of appending.
    ASSERT_TRUE(PresetPeakIdentificationTable(kChan));
    ASSERT_TRUE(SetReferenceMode(kChan, referenceMode));
    int k = 0;
    for (const Entry& e : list) {
      ASSERT_TRUE(AddPeakIdTableEntry(kChan));
      ++k;
      ASSERT_TRUE(SetPeakRetentionTime(kChan, k, e.rt));
      ASSERT_TRUE(SetWindowAbsolutePart(kChan, k, e.absolute));
      ASSERT_TRUE(SetWindowPercentagePart(kChan, k, e.percent));
      ASSERT_TRUE(SetReferencePeak(kChan, k, e.reference));
      ASSERT_TRUE(SetSelectPeakMode(kChan, k, e.mode));
    }
  }
  // Replaces the whole Results, so nothing from a former case remains. The tests list their peaks
  // by rising time.
  void peaks(const std::vector<IdPeakIn>& list) {
    results = Results{};
    results.NumberPeakResults = static_cast<int>(list.size());
    for (std::size_t p = 0; p < list.size(); ++p) {
      results.peakResults[p].RetentionTime = list[p].rt;
      results.peakResults[p].Area = list[p].area;
      results.peakResults[p].Height = list[p].height;
    }
  }
  void identify() {
    pekr::ClearPeaks(kChan, &results);
    pekr::IdentifyPeaks(kChan, &results, &table);
  }
  // 1-based entry of result peak p (0-based), 0 when not identified.
  int entryOf(int p) const {
    // The flag is tested first, so an index on a peak that is not identified still reads as 0.
    return results.peakResults[p].IdentifiedYesNo ? results.peakResults[p].PeakIDTblIdx : 0;
  }
};

// The windows are 0.75 to 1.25 and 2.75 to 3.25. These edges are exact in binary, so a peak right
// on one is taken and a peak 0.0001 outside is not.
TEST_F(Identification, WindowEdgesAreInclusive) {
  entries({{1.0, 0.25, 0, 0, pekr::kSelectFirst}, {3.0, 0.25, 0, 0, pekr::kSelectLast}});
  peaks({{0.75, 1, 1}, {2.7499, 1, 1}, {3.25, 1, 1}, {3.2501, 1, 1}});
  identify();
  EXPECT_EQ(1, entryOf(0));
  EXPECT_EQ(0, entryOf(1));
  EXPECT_EQ(2, entryOf(2));
  EXPECT_EQ(0, entryOf(3));
  EXPECT_EQ(2, results.NumIdentifiedPeaksDetected);
  EXPECT_EQ(0.75, results.peakResults[0].RetWindowLeft);
  EXPECT_EQ(1.25, results.peakResults[0].RetWindowRight);
}

// The peak at 1.5 has the largest area and height but lies outside, so a maximum mode that ignored
// the window would pick it. The tied peaks both lie 0.125 from the centre.
TEST_F(Identification, SelectModesAndTheirTies) {
  // Window 0.75-1.25 around 1.0; peaks 2 and 3 tie in distance, area and height.
  const std::vector<IdPeakIn> inWindow = {{0.8, 5, 2}, {0.875, 9, 7}, {1.125, 9, 7}, {1.2, 1, 1}, {1.5, 99, 99}};
  const std::vector<IdPeakIn> zeroAreas = {{0.9, 0, 3}, {1.1, 0, 4}};
  struct Case {
    const char* what;
    int mode;
    std::vector<IdPeakIn> peaks;
    int taken;  // 0-based, -1 none
  } cases[] = {
      {"nearest, equal distance: the earlier", pekr::kSelectNearest, inWindow, 1},
      {"max height, equal: the earlier", pekr::kSelectMaxHeight, inWindow, 1},
      {"max area, equal: the earlier", pekr::kSelectMaxArea, inWindow, 1},
      {"first inside", pekr::kSelectFirst, inWindow, 0},
      {"last inside", pekr::kSelectLast, inWindow, 3},
      {"mode 5 takes nothing", 5, inWindow, -1},
      {"max area of areas 0 takes nothing", pekr::kSelectMaxArea, zeroAreas, -1},
      {"max height ignores area", pekr::kSelectMaxHeight, zeroAreas, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    entries({{1.0, 0.25, 0, 0, c.mode}});
    peaks(c.peaks);
    identify();
    // Checks every peak, so a second identification fails as well. With taken at -1 no index
    // matches, and all must read 0.
    for (int p = 0; p < static_cast<int>(c.peaks.size()); ++p) EXPECT_EQ(p == c.taken ? 1 : 0, entryOf(p)) << p;
  }
}

TEST_F(Identification, ReferencesMoveTheOtherWindowsByTheirFormulas) {
  // References expected at 2 and 6 are found 3 % late; entries before, between and after them.
  const double a1 = 2.06, a2 = 6.18;
  entries({{1.0, 0.05, 0, 0, 0}, {2.0, 0.2, 0, 1, 0}, {4.0, 0.05, 0, 0, 0}, {6.0, 0.3, 0, 1, 0}, {8.0, 0.05, 0, 0, 0}},
          1);
  // Before the first reference the time scales by that reference's ratio: 1.0 * 2.06 / 2.0 = 1.03.
  // Later entries follow the line through both references: 2.06 + 2 * 4.12 / 4 = 4.12, and 6.18 +
  // 2 * 4.12 / 4 = 8.24.
  const double before = 1.0 * a1 / 2.0;
  const double between = a1 + (4.0 - 2.0) * (a2 - a1) / (6.0 - 2.0);
  const double after = a2 + (8.0 - 6.0) * (a2 - a1) / (6.0 - 2.0);
  // Each prediction lies 0.03 min or more from the stored time, so only a moved window finds it.
  peaks({{before, 1, 1}, {a1, 1, 1}, {between, 1, 1}, {a2, 1, 1}, {after, 1, 1}});
  identify();
  for (int p = 0; p < 5; ++p) EXPECT_EQ(p + 1, entryOf(p)) << p;
  EXPECT_DOUBLE_EQ(before, table.IdWindow[0].RT);
  EXPECT_DOUBLE_EQ(between, table.IdWindow[2].RT);
  EXPECT_DOUBLE_EQ(after, table.IdWindow[4].RT);
  EXPECT_EQ(1, table.IdWindow[1].refFound);
  // The offset is expected minus found, so a late reference gives a negative one, here -0.06.
  EXPECT_DOUBLE_EQ(2.0 - a1, table.IdWindow[1].offset);
  EXPECT_EQ(5, results.NumIdentifiedPeaksDetected);
  EXPECT_DOUBLE_EQ(between - 0.05, results.peakResults[2].RetWindowLeft);
}

// One reference gives no line to follow, so 5.0 scales by 2.1 / 2.0 to 5.25, outside the stored
// window of 4.95 to 5.05.
TEST_F(Identification, OneReferenceBeforeMovesByItsRatio) {
  entries({{2.0, 0.2, 0, 1, 0}, {5.0, 0.05, 0, 0, 0}}, 1);
  peaks({{2.1, 1, 1}, {5.0 * 2.1 / 2.0, 1, 1}});
  identify();
  EXPECT_EQ(1, entryOf(0));
  EXPECT_EQ(2, entryOf(1));
  EXPECT_DOUBLE_EQ(5.0 * 2.1 / 2.0, table.IdWindow[1].RT);
}

TEST_F(Identification, ReferenceModeOffLeavesEveryWindowAndTakesFlaggedEntriesLikeOthers) {
  entries({{2.0, 0.2, 0, 1, 0}, {5.0, 0.05, 0, 0, 0}}, 0);
  peaks({{2.1, 1, 1}, {5.25, 1, 1}});
  identify();
  EXPECT_EQ(1, entryOf(0));
  EXPECT_EQ(0, entryOf(1));
  EXPECT_EQ(5.0, table.IdWindow[1].RT);
}

TEST_F(Identification, ReferencesWithEqualExpectedTimesFallBackToTheStoredTime) {
  // Two found references both expected at 2.0 give a zero divisor for the entry after them.
  entries({{2.0, 0.2, 0, 1, pekr::kSelectFirst}, {2.0, 0.2, 0, 1, pekr::kSelectLast}, {5.0, 0.05, 0, 0, 0}}, 1);
  peaks({{1.95, 1, 1}, {2.1, 1, 1}, {5.0, 1, 1}});
  identify();
  EXPECT_EQ(5.0, table.IdWindow[2].RT);
  EXPECT_TRUE(std::isfinite(table.IdWindow[2].leftRT));
  EXPECT_EQ(3, entryOf(2));
}

// The ratio of found to expected time would divide by 0.0, so the second entry keeps 3.0.
TEST_F(Identification, AnExpectedTimeOfZeroFallsBackToTheStoredTime) {
  entries({{0.0, 0.2, 0, 1, 0}, {3.0, 0.05, 0, 0, 0}}, 1);
  peaks({{0.1, 1, 1}, {3.0, 1, 1}});
  identify();
  EXPECT_EQ(3.0, table.IdWindow[1].RT);
  EXPECT_EQ(1, entryOf(0));
  EXPECT_EQ(2, entryOf(1));
}

TEST_F(Identification, OverlappingNeighboursMeetHalfwayBetweenTheirCentres) {
  entries({{1.0, 0.3, 0, 0, 0}, {1.2, 0.1, 0, 0, 0}});
  pekr::GetPeakIDWindowTbl(kChan, &table);
  EXPECT_DOUBLE_EQ(1.3, table.IdWindow[0].rightRT);
  EXPECT_DOUBLE_EQ(1.1, table.IdWindow[1].leftRT);
  pekr::ResolveWindowOverlap(&table);
  // Both inner edges move to one point. 1.15 lies three quarters of the way from centre 1.0 to
  // centre 1.2, in the same 3 to 1 proportion as the half-widths 0.3 and 0.1. The outer edge at
  // 0.7 stays.
  EXPECT_DOUBLE_EQ(1.15, table.IdWindow[0].rightRT);
  EXPECT_DOUBLE_EQ(1.15, table.IdWindow[1].leftRT);
  EXPECT_DOUBLE_EQ(0.7, table.IdWindow[0].leftRT);
}

// The half-width is 0.5 plus 10 % of 10.0, so 1.5 on each side.
TEST_F(Identification, PercentagePartWidensByTheCentre) {
  entries({{10.0, 0.5, 10, 0, 0}});
  pekr::GetPeakIDWindowTbl(kChan, &table);
  EXPECT_DOUBLE_EQ(8.5, table.IdWindow[0].leftRT);
  EXPECT_DOUBLE_EQ(11.5, table.IdWindow[0].rightRT);
}

TEST_F(Identification, TwoWindowsTakingOnePeakLeaveTheLaterEntry) {
  // Disjoint stored windows would not overlap; nearest mode reaches the one peak from both.
  entries({{1.0, 0.5, 0, 0, pekr::kSelectNearest}, {1.4, 0.5, 0, 0, pekr::kSelectNearest}});
  peaks({{1.2, 1, 1}});
  identify();
  EXPECT_EQ(2, entryOf(0));
  // The count is of peaks, not of entries that claimed one. Both windows keep their own entry
  // number below, though the peak names only entry 2.
  EXPECT_EQ(1, results.NumIdentifiedPeaksDetected);
  EXPECT_EQ(1, table.IdWindow[0].pidtblidx);
  EXPECT_EQ(2, table.IdWindow[1].pidtblidx);
}

// The peak is 0.2 late, so 50 percent moves the stored 2.0 to 2.1 and 100 percent to 2.2. With 0,
// or with -1 and 101 outside the range, nothing moves.
TEST_F(Identification, RetentionUpdateMovesTheStoredTimeByItsPercent) {
  struct Case {
    int percent;
    double stored;  // entry 1's expected time afterwards
    double shift;
  } cases[] = {{0, 2.0, 0.0}, {-1, 2.0, 0.0}, {101, 2.0, 0.0}, {50, 2.1, 0.1}, {100, 2.2, 0.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    // Writes 2.0 again for each case, because the update in an earlier case may have changed the
    // stored time.
    entries({{2.0, 0.5, 0, 0, 0}});
    ASSERT_TRUE(SetRetentionTimeUpdatePercent(kChan, c.percent));
    peaks({{2.2, 1, 1}});
    identify();
    ASSERT_EQ(1, entryOf(0));
    pekr::UpdatePeakTableRetentionTimes(kChan, &results);
    EXPECT_NEAR(c.stored, GetPeakRetentionTime(kChan, 1), 1e-15);
    EXPECT_NEAR(c.shift, results.peakResults[0].RetWindowShift, 1e-15);
  }
}

TEST_F(Identification, ClearPeaksEmptiesEveryIdentificationAndQuantityField) {
  results.NumIdentifiedPeaksDetected = 3;
  for (auto& pk : results.peakResults) {
    pk.IdentifiedYesNo = 1;
    pk.PeakIDTblIdx = 4;
    pk.Quantity = pk.CalculatedAmount = pk.NewRF = pk.RetWindowShift = 2;
    pk.CurrentRFAlarm = pk.RwAlarm = true;
    pk.Area = 7;
  }
  pekr::ClearPeaks(kChan, &results);
  EXPECT_EQ(0, results.NumIdentifiedPeaksDetected);
  for (const auto& pk : results.peakResults) {
    // The fields were all set to positive values, so one that was left alone cannot cancel out in
    // the sum.
    EXPECT_EQ(0, pk.IdentifiedYesNo + pk.PeakIDTblIdx);
    EXPECT_EQ(0.0, pk.Quantity + pk.CalculatedAmount + pk.NewRF + pk.RetWindowShift);
    EXPECT_FALSE(pk.CurrentRFAlarm || pk.RwAlarm);
    // Area is a measurement, not an identification, and has to survive the clearing.
    EXPECT_EQ(7, pk.Area);
  }
}

}  // namespace
