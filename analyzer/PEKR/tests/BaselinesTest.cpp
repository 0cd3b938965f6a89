// Default baselines, their tightening onto the signal's hull, the baseline events and the result lines.
#include "BaselineGeometry.h"
#include "StageEngine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BaselineGeometry, ClassifiesAPointAgainstADirectedSegment) {
  const struct {
    double p2x, p2y;
    CLASSIFY_RESULT r;
  } cases[] = {{1, 1, LEFT}, {1, -1, RIGHT}, {-1, 0, BEHIND}, {3, 0, BEYOND},
               {0, 0, ORIGIN}, {2, 0, DESTINATION}, {1, 0, BETWEEN}};
  for (const auto& c : cases) EXPECT_EQ(Classify(0, 2, c.p2x, 0, 0, c.p2y), c.r) << c.p2x << "," << c.p2y;
}

TEST(BaselineGeometry, HalfHullsKeepOnlyTheConvexCorners) {
  const std::vector<double> s = {5, 1, 3, 0, 2, 6, 4};
  std::vector<int32_t> hull;
  FindConvexHalfHull(s.data(), 7, 0, 6, true, hull);
  EXPECT_EQ(hull, (std::vector<int32_t>{0, 1, 3, 6}));
  FindConvexHalfHull(s.data(), 7, 0, 6, false, hull);
  EXPECT_EQ(hull, (std::vector<int32_t>{0, 5, 6}));
  FindConvexHalfHull(s.data(), 7, 2, 2, true, hull);
  EXPECT_EQ(hull, (std::vector<int32_t>{2}));
}

TEST(BaselineGeometry, FindsTheFirstCrossingAndStepsOverContacts) {
  const struct {
    std::vector<double> s;
    TLineCurveIntersectType type;
    int32_t prevI, nextI;
  } cases[] = {
      {{0, 1, 2, 1, 0}, INTERSECT_NONE, 0, 0},      // wholly above the chord
      {{0, 1, -1, 1, 0}, INTERSECT_BETWEEN, 1, 2},  // above, then below
      {{0, 0, 0, -1, 0}, INTERSECT_NONE, 0, 0},     // touching, then below: no crossing
      {{0, 1, 0, -1, 0}, INTERSECT_BETWEEN, 1, 3},  // the touching sample between is stepped over
  };
  for (const auto& c : cases) {
    TLineCurveIntersectType type;
    int32_t prevI = 0, nextI = 0;
    FindIntersectLineCurve_NotContact(c.s.data(), 0, 4, 0, 0, type, prevI, nextI);
    EXPECT_EQ(type, c.type);
    if (c.type == INTERSECT_BETWEEN) {
      EXPECT_EQ(prevI, c.prevI);
      EXPECT_EQ(nextI, c.nextI);
    }
  }
}

// True when no sample of [start, end] lies below the straight line between the samples at both ends.
bool lineStaysUnderSignal(const std::vector<double>& s, int32_t start, int32_t end) {
  for (int32_t i = start; i <= end; ++i) {
    const double line = s[start] + (s[end] - s[start]) * (i - start) / static_cast<double>(end - start);
    if (s[i] < line - 1e-9) return false;
  }
  return true;
}

TEST(DefaultBaseLines, AnIsolatedPeakWhoseChordStaysUnderTheSignalKeepsItsLine) {
  StageEngine fx;
  std::vector<double> s(100);
  for (int i = 0; i < 100; ++i) s[i] = 2 + gaussian(i, 50, 6, 10);
  fx.setSignal(s);
  TCandidatePeak* p = fx.addPeak(20, 50, 80);
  fx.eng.CreateDefaultBaseLines();
  ASSERT_EQ(fx.eng.FCandidLines.size(), 1u);
  const TCandidateBaseLine& line = *fx.eng.FCandidLines[0];
  EXPECT_EQ(line.FStartIndex, 20);
  EXPECT_EQ(line.FEndIndex, 80);
  EXPECT_EQ(line.FAssociatedPeaks, (std::vector<TCandidatePeak*>{p}));
  EXPECT_EQ(p->StartIndex, 20);
  EXPECT_EQ(p->EndIndex, 80);
}

TEST(DefaultBaseLines, AChordCuttingTheSignalIsTightenedUnderTheApex) {
  StageEngine fx;
  // The tail of an earlier peak still falls where this peak's start was put.
  std::vector<double> s(100);
  for (int i = 0; i < 100; ++i) s[i] = 8 * std::exp(-i / 5.0) + gaussian(i, 50, 6, 10);
  fx.setSignal(s);
  TCandidatePeak* before = fx.addPeak(0, 1, 5);
  TCandidatePeak* p = fx.addPeak(5, 50, 90);
  fx.joinAtValleys();
  // Only the second peak's line is examined here.
  fx.eng.FCandidPeaks[0]->FHasEventBaseLine = true;
  fx.eng.CreateDefaultBaseLines();
  ASSERT_EQ(fx.eng.FCandidLines.size(), 1u);
  const TCandidateBaseLine& line = *fx.eng.FCandidLines[0];
  EXPECT_GT(line.FStartIndex, 5);
  EXPECT_LT(line.FStartIndex, 50);
  // The falling tail is convex too, so the end comes in to the hull corner after the apex.
  EXPECT_GT(line.FEndIndex, 50);
  EXPECT_LE(line.FEndIndex, 90);
  EXPECT_EQ(p->StartIndex, line.FStartIndex);
  EXPECT_EQ(p->EndIndex, line.FEndIndex);
  EXPECT_TRUE(lineStaysUnderSignal(s, line.FStartIndex, line.FEndIndex));
  // The start moved, so the valley to the peak before is gone on both sides.
  EXPECT_FALSE(p->FStartIsValley);
  EXPECT_FALSE(before->FEndIsValley);
}

TEST(DefaultBaseLines, ThreeJoinedPeaksOverABowlAreRegroupedByHullSegment) {
  StageEngine fx;
  // A parabolic bowl raised at both ends; peaks at 35 and 45 merge high above it, the valley before the
  // peak at 65 reaches down to it.
  std::vector<double> s(100);
  for (int i = 0; i < 100; ++i) {
    const double bowl = 3 * ((i - 50) / 30.0) * ((i - 50) / 30.0);
    s[i] = bowl + gaussian(i, 35, 3, 10) + gaussian(i, 45, 3, 10) + gaussian(i, 65, 2.5, 10);
  }
  fx.setSignal(s);
  TCandidatePeak* a = fx.addPeak(20, 35, 40);
  TCandidatePeak* b = fx.addPeak(40, 45, 55);
  TCandidatePeak* c = fx.addPeak(55, 65, 80);
  fx.joinAtValleys();
  fx.eng.CreateDefaultBaseLines();
  ASSERT_EQ(fx.eng.FCandidLines.size(), 2u);
  const TCandidateBaseLine& first = *fx.eng.FCandidLines[0];
  const TCandidateBaseLine& second = *fx.eng.FCandidLines[1];
  EXPECT_EQ(first.FAssociatedPeaks, (std::vector<TCandidatePeak*>{a, b}));
  EXPECT_EQ(second.FAssociatedPeaks, (std::vector<TCandidatePeak*>{c}));
  EXPECT_EQ(a->StartIndex, first.FStartIndex);
  EXPECT_EQ(b->EndIndex, first.FEndIndex);
  EXPECT_EQ(c->StartIndex, second.FStartIndex);
  EXPECT_EQ(c->EndIndex, second.FEndIndex);
  // Both lines end at hull corners in the bowl between b and c (adjacent segments of the hull there).
  EXPECT_LE(first.FEndIndex, second.FStartIndex);
  EXPECT_GE(first.FEndIndex, 50);
  EXPECT_LE(second.FStartIndex, 60);
  EXPECT_TRUE(lineStaysUnderSignal(s, first.FStartIndex, first.FEndIndex));
  EXPECT_TRUE(lineStaysUnderSignal(s, second.FStartIndex, second.FEndIndex));
  // a and b still share their valley; the broken joint between b and c is gone.
  EXPECT_TRUE(a->FEndIsValley);
  EXPECT_TRUE(b->FStartIsValley);
  EXPECT_FALSE(b->FEndIsValley);
  EXPECT_FALSE(c->FStartIsValley);
}

TEST(DefaultBaseLines, AJoinedStartWithNoRunOpenStartsANewLine) {
  StageEngine fx;
  std::vector<double> s(100);
  for (int i = 0; i < 100; ++i) s[i] = gaussian(i, 30, 4, 10) + gaussian(i, 50, 4, 10);
  fx.setSignal(s);
  TCandidatePeak* a = fx.addPeak(15, 30, 40);
  TCandidatePeak* b = fx.addPeak(40, 50, 65);
  // The first peak claims a valley start although nothing precedes it.
  a->FStartIsValley = true;
  a->FEndIsValley = true;
  b->FStartIsValley = true;
  fx.eng.CreateDefaultBaseLines();
  ASSERT_EQ(fx.eng.FCandidLines.size(), 1u);
  EXPECT_EQ(fx.eng.FCandidLines[0]->FAssociatedPeaks, (std::vector<TCandidatePeak*>{a, b}));
  EXPECT_EQ(fx.eng.FCandidLines[0]->FStartIndex, 15);
  EXPECT_EQ(fx.eng.FCandidLines[0]->FEndIndex, 65);
}

TEST(DefaultBaseLines, ARunLeftOpenEndsAtItsLastPeak) {
  StageEngine fx;
  std::vector<double> s(100);
  for (int i = 0; i < 100; ++i) s[i] = gaussian(i, 30, 4, 10) + gaussian(i, 50, 4, 10);
  fx.setSignal(s);
  TCandidatePeak* a = fx.addPeak(15, 30, 40);
  TCandidatePeak* b = fx.addPeak(40, 50, 65);
  fx.joinAtValleys();
  b->FEndIsValley = true;  // joined onwards, but no peak follows
  fx.eng.CreateDefaultBaseLines();
  ASSERT_EQ(fx.eng.FCandidLines.size(), 1u);
  EXPECT_EQ(fx.eng.FCandidLines[0]->FAssociatedPeaks, (std::vector<TCandidatePeak*>{a, b}));
  EXPECT_EQ(fx.eng.FCandidLines[0]->FEndIndex, 65);
}

TEST(DefaultBaseLines, AZeroLengthLineGrowsOneSampleAndAOnePointHullLeavesItAlone) {
  StageEngine fx;
  fx.setSignal(std::vector<double>(31, 1.0));
  TCandidatePeak* p = fx.addPeak(20, 0, 20);
  auto* line = new TCandidateBaseLine(20, 20);
  line->FAssociatedPeaks.push_back(p);
  fx.eng.FCandidLines.push_back(line);
  fx.eng.AddCandidateBaseLine(line, 0, 30, 0);
  EXPECT_EQ(line->FStartIndex, 20);
  EXPECT_EQ(line->FEndIndex, 21);

  // At the last sample the line cannot grow; a shoulder start asks for the hull, which is one point.
  TCandidatePeak* q = fx.addPeak(30, 0, 30);
  q->FStartIsShoulder = true;
  auto* last = new TCandidateBaseLine(30, 30);
  last->FAssociatedPeaks.push_back(q);
  fx.eng.FCandidLines.push_back(last);
  fx.eng.AddCandidateBaseLine(last, 0, 30, 0);
  EXPECT_EQ(last->FStartIndex, 30);
  EXPECT_EQ(last->FEndIndex, 30);
  EXPECT_EQ(q->StartIndex, 30);
  EXPECT_EQ(q->EndIndex, 30);
}

// A peak that starts at a shoulder takes the deepest hull segment under itself, never one beside it: a
// segment before the peak would move its end before its start and leave it unmeasured.
TEST(DefaultBaseLines, AShoulderPeakTakesAHullSegmentUnderItself) {
  StageEngine fx;
  fx.setSignal({-1, 20, 60, 100, 60, 20, 10, 5, 2, 1, -2, 1, 2, 4, 5, 4, 2, 1, 0.5, 0.2, -1});
  std::vector<int32_t> hull;
  FindConvexHalfHull(fx.smooth.data(), 21, 0, 20, true, hull);
  ASSERT_EQ(hull, (std::vector<int32_t>{0, 10, 20}));
  TCandidatePeak* big = fx.addPeak(0, 3, 10);
  TCandidatePeak* shoulder = fx.addPeak(10, 14, 20);
  shoulder->FStartIsShoulder = true;
  int32_t s = -1, e = -1;
  ASSERT_TRUE(fx.eng.FindTestLine(hull, shoulder, s, e));
  EXPECT_EQ(s, 10);
  EXPECT_EQ(e, 20);

  // Broken over the whole run, each peak keeps its own segment.
  auto* line = new TCandidateBaseLine(0, 20);
  line->FAssociatedPeaks = {big, shoulder};
  fx.eng.FCandidLines.push_back(line);
  fx.eng.BreakTheCandidateLine(line, 0, 20, 0);
  EXPECT_EQ(big->StartIndex, 0);
  EXPECT_EQ(big->EndIndex, 10);
  EXPECT_EQ(shoulder->StartIndex, 10);
  EXPECT_EQ(shoulder->EndIndex, 20);
  ASSERT_EQ(fx.eng.FCandidLines.size(), 2u);
}

// A ramp baseline with one peak, for the event tests.
std::vector<double> rampWithPeak() {
  std::vector<double> s(100);
  for (int i = 0; i < 100; ++i) s[i] = 0.05 * i + gaussian(i, 50, 5, 10);
  return s;
}

TEST(EventBaseLines, HorizontalByTimeBeforeTheSignalMeasuresAtSampleZero) {
  StageEngine fx;
  fx.setSignal(rampWithPeak());
  TCandidatePeak* p = fx.addPeak(30, 50, 70);
  fx.addEvent(IEV_HORIZONTAL_BASELINE, -0.5, 0, true);
  fx.createEventBaselines();
  fx.eng.CreateResultLines();
  ASSERT_EQ(fx.eng.FCandidLines.size(), 1u);
  const TCandidateBaseLine& line = *fx.eng.FCandidLines[0];
  EXPECT_TRUE(line.FisHorizontalFromStart);
  EXPECT_TRUE(line.FisEventLine);
  EXPECT_EQ(line.FMeasureStartAtIndex, 0);
  EXPECT_DOUBLE_EQ(line.StartValue, fx.smooth[0]);
  EXPECT_DOUBLE_EQ(line.EndValue, fx.smooth[0]);
  EXPECT_TRUE(p->FHasEventBaseLine);
  EXPECT_TRUE(p->FEventLineIsHorizontal);
  EXPECT_EQ(p->FStartCode, 'H');
  EXPECT_EQ(p->pFmyLine, &line);
}

TEST(EventBaseLines, AHorizontalLineThroughThePeakCutsItWhereTheSignalCrosses) {
  const std::vector<double> s = rampWithPeak();
  const double level = s[70];  // backward horizontal by peak: the level of the peak's end
  // Independent scans: the first sample above the level, and the last one above it after the apex.
  int32_t left = 30;
  while (s[left] < level) ++left;
  int32_t right = 50;
  while (s[right + 1] >= level) ++right;
  for (bool forcedStart : {false, true}) {
    SCOPED_TRACE(forcedStart);
    StageEngine fx;
    fx.setSignal(s);
    TCandidatePeak* p = fx.addPeak(30, 50, 70);
    p->FForcedStart = forcedStart;
    fx.addEvent(IEV_BACKWARD_HORIZONTAL_BASELINE_BY_PEAK, 0.1, 0, true);
    fx.createEventBaselines();
    fx.eng.CreateResultLines();
    ASSERT_EQ(fx.eng.FCandidLines.size(), 1u);
    const TCandidateBaseLine& line = *fx.eng.FCandidLines[0];
    EXPECT_DOUBLE_EQ(line.EndValue, level);
    EXPECT_EQ(p->StartIndex, forcedStart ? 30 : left);
    EXPECT_DOUBLE_EQ(line.StartTime, (forcedStart ? 30 : left) * 0.01);
    // The signal is still above the level just before the end: the end moves back to the crossing.
    EXPECT_EQ(p->EndIndex, right);
    EXPECT_LT(right, 70);
  }
}

TEST(EventBaseLines, BaselineNowMovesTheStartBeforeTheApexAndTheEndFromIt) {
  const struct {
    double time;
    int32_t start, end;
  } cases[] = {{0.35, 35, 70}, {0.5, 30, 50}, {0.6, 30, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    StageEngine fx;
    fx.setSignal(rampWithPeak());
    TCandidatePeak* p = fx.addPeak(30, 50, 70);
    fx.addEvent(IEV_BASELINE_NOW, c.time);
    fx.createEventBaselines();
    EXPECT_EQ(p->StartIndex, c.start);
    EXPECT_EQ(p->EndIndex, c.end);
    EXPECT_FALSE(p->FHasEventBaseLine);  // the default lines carry it afterwards
    EXPECT_EQ(fx.eng.FCandidLines.size(), 0u);
  }
}

TEST(EventBaseLines, AddPeaksMergesThreePeaksIntoTheFirst) {
  StageEngine fx;
  std::vector<double> s(120);
  for (int i = 0; i < 120; ++i) s[i] = gaussian(i, 30, 4, 10) + gaussian(i, 50, 4, 8) + gaussian(i, 70, 4, 6);
  fx.setSignal(s);
  TCandidatePeak* before = fx.addPeak(2, 5, 10);
  TCandidatePeak* a = fx.addPeak(18, 30, 40);
  fx.addPeak(40, 50, 60);
  fx.addPeak(60, 70, 85);
  TCandidatePeak* after = fx.addPeak(90, 100, 110);
  fx.joinAtValleys();
  fx.addEvent(IEV_ADD_PEAKS, 0.15, 0, true);
  fx.addEvent(IEV_ADD_PEAKS, 0.87, 0, false);
  fx.createEventBaselines(false);  // merging happens whatever the baseline setting
  ASSERT_EQ(fx.eng.FCandidPeaks.size(), 3u);
  EXPECT_EQ(fx.eng.FCandidPeaks[1], a);
  EXPECT_EQ(a->StartIndex, 18);
  EXPECT_EQ(a->EndIndex, 85);
  EXPECT_EQ(a->ApexIndex, 30);
  EXPECT_EQ(after->myIndexInTheWholeList, 2);
  EXPECT_FALSE(before->FEndIsValley);
  EXPECT_FALSE(a->FStartIsValley);
  EXPECT_FALSE(a->FEndIsValley);
  EXPECT_FALSE(after->FStartIsValley);
}

TEST(EventBaseLines, ForceBaselineDrawsOneLineUnderItsPeaksJoinedAtTheirValleys) {
  StageEngine fx;
  std::vector<double> s(120);
  for (int i = 0; i < 120; ++i) s[i] = 1 + gaussian(i, 40, 5, 10) + gaussian(i, 70, 5, 10);
  fx.setSignal(s);
  TCandidatePeak* a = fx.addPeak(20, 40, 52);
  TCandidatePeak* b = fx.addPeak(58, 70, 95);
  fx.addEvent(IEV_FORCE_BASELINE, 0.1, 0, true);
  fx.addEvent(IEV_FORCE_BASELINE_BY_PEAK, 1.0, 0, false);
  fx.createEventBaselines();
  ASSERT_EQ(fx.eng.FCandidLines.size(), 1u);
  const TCandidateBaseLine& line = *fx.eng.FCandidLines[0];
  EXPECT_EQ(line.FStartIndex, 10);  // by time
  EXPECT_EQ(line.FEndIndex, 95);    // by peak
  EXPECT_EQ(line.FAssociatedPeaks, (std::vector<TCandidatePeak*>{a, b}));
  EXPECT_TRUE(a->FHasEventBaseLine);
  EXPECT_TRUE(a->FEndIsValley);
  EXPECT_TRUE(b->FStartIsValley);
  EXPECT_EQ(a->EndIndex, b->StartIndex);
  EXPECT_NEAR(a->EndIndex, 55, 1);  // the lowest sample between the two peaks
}

TEST(EventBaseLines, ValleyToValleyGivesEachPeakItsOwnLine) {
  StageEngine fx;
  std::vector<double> s(140);
  for (int i = 0; i < 140; ++i) s[i] = 1 + gaussian(i, 40, 5, 10) + gaussian(i, 60, 5, 8) + gaussian(i, 100, 5, 8);
  fx.setSignal(s);
  TCandidatePeak* a = fx.addPeak(20, 40, 50);
  TCandidatePeak* b = fx.addPeak(50, 60, 80);
  TCandidatePeak* c = fx.addPeak(80, 100, 120);
  fx.joinAtValleys();
  fx.addEvent(IEV_BASELINE_VALLEY_TO_VALLEY, 0.1, 0, true);
  fx.addEvent(IEV_BASELINE_VALLEY_TO_VALLEY, 0.7, 0, false);
  fx.createEventBaselines();
  ASSERT_EQ(fx.eng.FCandidLines.size(), 2u);
  EXPECT_EQ(fx.eng.FCandidLines[0]->FAssociatedPeaks, (std::vector<TCandidatePeak*>{a}));
  EXPECT_EQ(fx.eng.FCandidLines[1]->FAssociatedPeaks, (std::vector<TCandidatePeak*>{b}));
  EXPECT_TRUE(a->FHasEventBaseLine);
  EXPECT_TRUE(b->FHasEventBaseLine);
  EXPECT_FALSE(c->FHasEventBaseLine);
  // The valley between a and b stays, the one to the peak after the range is cut.
  EXPECT_TRUE(a->FEndIsValley);
  EXPECT_FALSE(b->FEndIsValley);
  EXPECT_FALSE(c->FStartIsValley);
  // The default lines then carry the rest.
  fx.eng.CleanCandidateLines();
  fx.eng.CreateDefaultBaseLines();
  ASSERT_EQ(fx.eng.FCandidLines.size(), 3u);
  EXPECT_EQ(fx.eng.FCandidLines[2]->FAssociatedPeaks, (std::vector<TCandidatePeak*>{c}));
}

TEST(CleanCandidateLines, DropsDaughtersAndStretchesHorizontalLinesOverMothers) {
  StageEngine fx;
  fx.setSignal(std::vector<double>(100, 1.0));
  TCandidatePeak* mother = fx.addPeak(10, 30, 60);
  TCandidatePeak* daughter = fx.addPeak(40, 45, 55);
  TCandidatePeak* alone = fx.addPeak(70, 80, 90);
  mother->FisMother = true;
  mother->FHasEventBaseLine = true;
  daughter->FisDaughter = true;
  auto* horizontal = new TCandidateBaseLine(20, 60);
  horizontal->FisHorizontalFromStart = true;
  horizontal->FAssociatedPeaks = {mother, daughter};
  auto* onlyDaughter = new TCandidateBaseLine(40, 55);
  onlyDaughter->FAssociatedPeaks = {daughter};
  auto* plain = new TCandidateBaseLine(70, 90);
  plain->FAssociatedPeaks = {alone};
  fx.eng.FCandidLines.push_back(horizontal);
  fx.eng.FCandidLines.push_back(onlyDaughter);
  fx.eng.FCandidLines.push_back(plain);
  fx.eng.CleanCandidateLines();
  ASSERT_EQ(fx.eng.FCandidLines.size(), 2u);
  EXPECT_EQ(fx.eng.FCandidLines[0], horizontal);
  EXPECT_EQ(horizontal->FAssociatedPeaks, (std::vector<TCandidatePeak*>{mother}));
  EXPECT_EQ(horizontal->FStartIndex, 10);
  EXPECT_EQ(fx.eng.FCandidLines[1], plain);
}

TEST(ResultLines, TakeTimesAndLevelsFromTheirEndsAndCarryTheirPeaks) {
  StageEngine fx;
  fx.setSignal(rampWithPeak(), 0.02);
  TCandidatePeak* p = fx.addPeak(30, 50, 70);
  fx.eng.CreateDefaultBaseLines();
  fx.eng.CreateResultLines();
  ASSERT_EQ(fx.eng.FCandidLines.size(), 1u);
  const TCandidateBaseLine& line = *fx.eng.FCandidLines[0];
  EXPECT_DOUBLE_EQ(line.StartTime, 30 * 0.02);
  EXPECT_DOUBLE_EQ(line.EndTime, 70 * 0.02);
  EXPECT_DOUBLE_EQ(line.StartValue, fx.smooth[30]);
  EXPECT_DOUBLE_EQ(line.EndValue, fx.smooth[70]);
  EXPECT_EQ(line.type, BASELINE_STRAIGHT);
  EXPECT_EQ(p->pFmyLine, &line);
}

}  // namespace
