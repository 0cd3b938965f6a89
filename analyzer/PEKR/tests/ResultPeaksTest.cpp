// Candidate peaks turned into result peaks: neighbour figures, rejection, codes and the whole stage.
#include "AnalyticSignals.h"
#include "BareEngine.h"
#include "ResultPeaks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Two Gaussians that overlap a little, split at the valley between them, on one common line.
struct TwoGaussians {
  // Apex times and standard deviations in minutes; the heights, 800 and 300, are given where the
  // signal is sampled.
  static constexpr double rt1 = 1.0, s1 = 0.03, rt2 = 1.2, s2 = 0.05;
  explicit TwoGaussians(double deadTime) : h(kDt) {
    std::vector<double> s =
        sampled(12000, [](double t) { return gaussian(t, rt1, s1, 800) + gaussian(t, rt2, s2, 300); });
    // Finds the lowest sample between the two apexes, the first one if several are equal. It must
    // run before the signal is moved into the engine.
    int valley = idx(rt1);
    for (int i = idx(rt1); i < idx(rt2); ++i)
      if (s[static_cast<std::size_t>(i)] < s[static_cast<std::size_t>(valley)]) valley = i;
    h.SetSignal(std::move(s));
    h.eng.DeadTime = deadTime;
    first = h.AddPeak(idx(rt1 - 5 * s1), valley, 0);
    second = h.AddPeak(valley, idx(rt2 + 5 * s2), 0);
    // A shared valley is marked on both sides: as the end of the first peak and as the start of
    // the second.
    first->FEndIsValley = second->FStartIsValley = true;
    h.AddLine(first->StartIndex, second->EndIndex, {first, second});
  }
  HandBuiltEngine h;
  TCandidatePeak *first, *second;
};

TEST(PeakNeighbours, ResolutionsFromThePreviousPeakAndFiguresFromTheDeadTime) {
  TwoGaussians g(0.5);
  double totArea = 0, totHeight = 0;
  ComputePeaksProperties(g.h.eng, totArea, totHeight);
  const double dRT = g.rt2 - g.rt1;
  // The full width at half height of a Gaussian is 2.355 sigma, so the widths add up to 0.188 and
  // the expected resolution is 1.18 * 0.2 / 0.188, about 1.25.
  const double halfWidths = 2 * std::sqrt(2 * std::log(2.0)) * (g.s1 + g.s2);
  EXPECT_NEAR(g.second->Resolution_HalfWidth, 1.18 * dRT / halfWidths, 0.01 * 1.18 * dRT / halfWidths);
  // Here the base width is 4 sigma: 2 * 0.2 / (0.12 + 0.20) = 1.25. The tolerance is wider than
  // for the half widths, 3 % against 1 %.
  EXPECT_NEAR(g.second->Resolution_USP, 2 * dRT / (4 * (g.s1 + g.s2)), 0.03 * 2 * dRT / (4 * (g.s1 + g.s2)));
  // Times count from the dead time of 0.5: selectivity is 0.7 / 0.5 = 1.4, and the capacities are
  // 0.5 / 0.5 = 1 and 0.7 / 0.5 = 1.4.
  EXPECT_NEAR(g.second->Selectivity, (g.rt2 - 0.5) / (g.rt1 - 0.5), 1e-3);
  EXPECT_NEAR(g.first->Capacity, (g.rt1 - 0.5) / 0.5, 1e-3);
  EXPECT_NEAR(g.second->Capacity, (g.rt2 - 0.5) / 0.5, 1e-3);
  EXPECT_NEAR(g.second->Resolution_Valleys, g.second->PrevValleyHeight / g.second->Height, 1e-12);
  EXPECT_NEAR(g.second->Resolution_Valleys, g.h.signal[static_cast<std::size_t>(g.second->StartIndex)] / 300, 1e-4);
  EXPECT_GT(g.second->Resolution_Valleys, 0.05);
  // The first peak has no peak before it, so the figures that compare with a previous peak stay 0.
  for (double v : {g.first->Resolution_HalfWidth, g.first->Resolution_USP, g.first->Resolution_Valleys,
                   g.first->Selectivity})
    EXPECT_EQ(v, 0.0);
  // Totals of all candidates before any rejection.
  const double areas = (800 * g.s1 + 300 * g.s2) * std::sqrt(2 * M_PI);
  EXPECT_NEAR(totArea, areas, 1e-3 * areas);
  // Each apex carries the other peak's far tail.
  EXPECT_NEAR(totHeight, 800 + gaussian(g.rt1, g.rt2, g.s2, 300) + 300 + gaussian(g.rt2, g.rt1, g.s1, 800), 0.01);
}

// Capacity divides by the dead time, so a dead time of 0 must give 0 and not infinity. Selectivity
// still exists and becomes 1.2 / 1.0.
TEST(PeakNeighbours, NoDeadTimeMeansNoCapacity) {
  TwoGaussians g(0.0);
  double totArea = 0, totHeight = 0;
  ComputePeaksProperties(g.h.eng, totArea, totHeight);
  EXPECT_EQ(g.first->Capacity, 0.0);
  EXPECT_EQ(g.second->Capacity, 0.0);
  EXPECT_NEAR(g.second->Selectivity, g.rt2 / g.rt1, 1e-3);
}

TEST(PeakNeighbours, AUserSliceIsTimedAtItsMiddle) {
  HandBuiltEngine h(0.01);
  // A flat signal has no maximum to time the slice by. Samples 100 to 200 at 0.01 min run from 1.0
  // to 2.0, so the middle is 1.5 and the area is 5 * 1.0.
  h.SetSignal(std::vector<double>(300, 5.0));
  TCandidatePeak* slice = h.AddPeak(100, 200, 0);
  slice->isUserSlice = true;
  double totArea = 0, totHeight = 0;
  ComputePeaksProperties(h.eng, totArea, totHeight);
  EXPECT_DOUBLE_EQ(slice->RetentionTime, 1.5);
  EXPECT_NEAR(slice->Area, 5.0, 1e-9);
}

// Three touching peaks of the given areas, joined by valleys, each tall enough.
struct ThreeJoined {
  // The signal is all zeros and the areas and heights are set by hand, so rejection can be tested
  // without measuring the peaks first.
  ThreeJoined(double a1, double a2, double a3) : h(0.01) {
    h.SetSignal(std::vector<double>(400, 0.0));
    const double areas[] = {a1, a2, a3};
    for (int k = 0; k < 3; ++k) {
      TCandidatePeak* p = h.AddPeak(100 + 50 * k, 150 + 50 * k, 125 + 50 * k);
      p->Area = areas[k];
      p->Height = 10;
      peaks[k] = p;
    }
    // Both inner boundaries are marked from both sides; the outer ends of the run are left
    // unmarked.
    peaks[0]->FEndIsValley = peaks[1]->FStartIsValley = peaks[1]->FEndIsValley = peaks[2]->FStartIsValley = true;
  }
  HandBuiltEngine h;
  TCandidatePeak* peaks[3];
};

TEST(PeakRejection, MinimalAreaPercentOfTheTotal) {
  ThreeJoined all(50, 30, 20);
  all.h.AddEvent(all.h.eng.FRejectionEvents, IEV_SET_MINIMAL_AREA_PC, 0.0, 10);
  // The totals are passed in: area 100 and height 30. Ten percent of 100 is 10, so even the
  // smallest peak, 20, stays.
  RejectPeaks(all.h.eng, 100, 30);
  EXPECT_EQ(all.h.eng.FCandidPeaks.size(), 3u);

  ThreeJoined small(95, 3, 2);
  small.h.AddEvent(small.h.eng.FRejectionEvents, IEV_SET_MINIMAL_AREA_PC, 0.0, 10);
  RejectPeaks(small.h.eng, 100, 30);
  ASSERT_EQ(small.h.eng.FCandidPeaks.size(), 1u);
  TCandidatePeak* kept = small.h.eng.FCandidPeaks[0];
  EXPECT_EQ(kept->Area, 95);
  // The neighbour that shared this valley is gone, so the end of the kept peak no longer counts as
  // a valley.
  EXPECT_FALSE(kept->FEndIsValley);
}

TEST(PeakRejection, RemovingAMiddlePeakCutsBothNeighbours) {
  ThreeJoined run(50, 1, 40);
  // An absolute minimum this time: 1 is below 5 and goes, while 50 and 40 stay.
  run.h.AddEvent(run.h.eng.FRejectionEvents, IEV_SET_MINIMAL_AREA, 0.0, 5);
  RejectPeaks(run.h.eng, 91, 30);
  ASSERT_EQ(run.h.eng.FCandidPeaks.size(), 2u);
  TCandidatePeak* before = run.h.eng.FCandidPeaks[0];
  TCandidatePeak* after = run.h.eng.FCandidPeaks[1];
  EXPECT_FALSE(before->FEndIsValley);
  EXPECT_FALSE(after->FStartIsValley);
  // The last peak moves from position 2 to 1, and its stored index must follow.
  EXPECT_EQ(after->myIndexInTheWholeList, 1);
}

TEST(PeakRejection, AMinimumCountsFromItsTimeOn) {
  // Peaks of height 1 starting at 1.90, 1.9995 and 2.10 min; a minimal height of 2 set at 2.0 min.
  HandBuiltEngine h(0.0005);
  h.SetSignal(std::vector<double>(5000, 0.0));
  const int starts[] = {3800, 3999, 4200};
  for (int s : starts) {
    TCandidatePeak* p = h.AddPeak(s, s + 100, s + 50);
    p->Area = 100;
    p->Height = 1;
  }
  h.AddEvent(h.eng.FRejectionEvents, IEV_SET_MINIMAL_HEIGHT, 2.0, 2);
  RejectPeaks(h.eng, 300, 3);
  // The peak at 1.9995 starts one sample before the event and is still judged by it; the one at
  // 1.90, which ends at 1.95, is not.
  ASSERT_EQ(h.eng.FCandidPeaks.size(), 1u);
  EXPECT_EQ(h.eng.FCandidPeaks[0]->StartIndex, 3800);
  // RejectPeaks takes the events off the list as it applies them.
  EXPECT_TRUE(h.eng.FRejectionEvents.empty());
}

TEST(PeakRejection, SkimmingPeaksStayBelowTheMinimum) {
  ThreeJoined run(100, 1, 1);
  run.peaks[0]->FisMother = true;
  // The mother lists her daughter and the daughter carries her own flag; the two sides are set
  // together.
  run.peaks[0]->pFDaughters = new std::vector<TCandidatePeak*>{run.peaks[1]};
  run.peaks[1]->FisDaughter = true;
  run.h.AddEvent(run.h.eng.FRejectionEvents, IEV_SET_MINIMAL_AREA, 0.0, 5);
  RejectPeaks(run.h.eng, 102, 30);
  // Peaks 1 and 2 both have area 1, below the minimum of 5. The plain one goes and the daughter
  // stays.
  ASSERT_EQ(run.h.eng.FCandidPeaks.size(), 2u);
  EXPECT_EQ(run.h.eng.FCandidPeaks[1], run.peaks[1]);
}

TEST(ResultPeaks, WholeStageMeasuresRejectsCodesAndCorrectsMothers) {
  // A large peak with a small daughter on its tail, a separate tiny peak, and a separate normal peak.
  HandBuiltEngine h(kDt);
  std::vector<double> s = sampled(12000, [](double t) {
    return gaussian(t, 0.5, 0.02, 1000) + gaussian(t, 0.62, 0.01, 40) + gaussian(t, 1.0, 0.02, 0.5) +
           gaussian(t, 1.5, 0.03, 200);
  });
  h.SetSignal(std::move(s));
  // The mother's range covers the daughter's whole range, and both end at the same sample.
  TCandidatePeak* mother = h.AddPeak(idx(0.4), idx(0.68), 0);
  TCandidatePeak* daughter = h.AddPeak(idx(0.58), idx(0.68), 0);
  TCandidatePeak* tiny = h.AddPeak(idx(0.92), idx(1.08), 0);
  TCandidatePeak* normal = h.AddPeak(idx(1.35), idx(1.65), 0);
  mother->FisMother = true;
  mother->pFDaughters = new std::vector<TCandidatePeak*>{daughter};
  daughter->FisDaughter = true;
  // Boundary codes set by hand, which must come out as the TT of the daughter's final code.
  daughter->FStartCode = daughter->FEndCode = 'T';
  h.AddLine(mother->StartIndex, mother->EndIndex, {mother});
  h.AddLine(daughter->StartIndex, daughter->EndIndex, {daughter});
  TCandidateBaseLine* tinyLine = h.AddLine(tiny->StartIndex, tiny->EndIndex, {tiny});
  h.AddLine(normal->StartIndex, normal->EndIndex, {normal});
  h.AddEvent(h.eng.FRejectionEvents, IEV_SET_MINIMAL_HEIGHT, 0.0, 5);

  CreateResultPeaks(h.eng);

  ASSERT_EQ(h.eng.FCandidPeaks.size(), 3u);
  // The tiny peak is 0.5 high, below the minimum of 5, and the line that carried it alone must
  // leave with it. The old pointers are only compared here, not read through.
  EXPECT_EQ(h.eng.FCandidPeaks.indexof(tiny), -1);
  EXPECT_EQ(h.eng.FCandidLines.indexof(tinyLine), -1);
  EXPECT_EQ(h.eng.FCandidLines.size(), 3u);
  const double daughterArea = 40 * 0.01 * std::sqrt(2 * M_PI);
  const double motherArea = 1000 * 0.02 * std::sqrt(2 * M_PI);
  EXPECT_NEAR(daughter->Area, daughterArea, 0.05 * daughterArea);  // on the tail's chord
  // The expected areas are about 50.1 and 1.0. The tolerance of 1 % is about 0.5, so the check
  // fails if the daughter's area is not taken off the mother's.
  EXPECT_NEAR(mother->Area, motherArea, 0.01 * motherArea);
  // The position of the mother in the list of kept peaks.
  EXPECT_EQ(daughter->MotherIndex, 0);
  EXPECT_EQ(mother->Moment2, 0.0);
  EXPECT_EQ(mother->code, "|SS");
  EXPECT_EQ(daughter->code, "|TT");
  EXPECT_EQ(normal->code, "|SS");
  EXPECT_EQ(normal->separationCode, 0);
  EXPECT_NEAR(normal->RetentionTime, 1.5, kDt);
  EXPECT_GT(normal->Resolution_HalfWidth, 0.0);
}

}  // namespace
