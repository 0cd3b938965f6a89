// Mothers and daughters: which touching peaks are skimmed off which, and the corrections after the
// baselines and after the peak properties.
#include "BareEngine.h"
#include "Skimming.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The association gets bare pointers. The peaks must outlive it, since RearRun::Skim drops it on
// return and the tests read the peaks afterwards.
std::unique_ptr<TEventAndPeaks> associationOf(std::vector<TCandidatePeak*> peaks) {
  auto assoc = std::make_unique<TEventAndPeaks>(nullptr, 0.1, 0.0);
  assoc->FPeaks = std::move(peaks);
  return assoc;
}

// A peak may have no daughter list at all, so a null pointer counts as having no daughters.
bool daughterOf(const TCandidatePeak* mother, const TCandidatePeak* d) {
  if (mother->pFDaughters == nullptr) return false;
  for (const TCandidatePeak* x : *mother->pFDaughters)
    if (x == d) return true;
  return false;
}

// A mother 0..10 with its maximum 100 above where the first small peak starts (sample 10, value 10);
// small peaks 10..20 (maximum `secondMax`) and 20..30 on its falling tail; a separate peak at 32..40.
struct RearRun {
  // Knots are sample and value pairs, and 0.1 is the sample spacing, so the second peak starts at
  // time 1.0. The separate peak has its start marked as a valley despite the gap from 30 to 32, so
  // that a test can see that mark being cleared.
  explicit RearRun(double secondMax, double thirdEnd = 2) : h(0.1) {
    h.SetSignalFromKnots(41, {{0, 10}, {5, 110}, {10, 10}, {15, secondMax}, {20, 5}, {25, 8}, {30, thirdEnd},
                              {32, 2}, {36, 20}, {40, 2}});
    mother = h.AddPeak(0, 10, 5);
    second = h.AddPeak(10, 20, 15);
    third = h.AddPeak(20, 30, 25);
    apart = h.AddPeak(32, 40, 36);
    mother->FEndIsValley = true;
    second->FStartIsValley = second->FEndIsValley = true;
    third->FStartIsValley = third->FEndIsValley = true;
    apart->FStartIsValley = true;
  }
  // The true argument selects the rear direction, where daughters follow their mother. The ratios
  // can change over time; a TTimeAndValue built from one number holds that number as its default.
  void Skim(const TTimeAndValue& ratios, TBaseLineType type = BASELINE_STRAIGHT) {
    auto assoc = associationOf({mother, second, third, apart});
    ProcessSkimming_FrontOrRear(h.eng, assoc.get(), true, ratios, type);
  }
  HandBuiltEngine h;
  TCandidatePeak *mother, *second, *third, *apart;
};

TEST(RearSkimming, DaughtersAtLeastFourTimesLowerAreSkimmedOffTheMother) {
  // The third peak rises only 8 - 5 = 3 above its own start, where the mother's maximum is 110 - 5
  // = 105 higher, so it is far above the required ratio too.
  RearRun run(30);  // the second peak stands 20 above its start level: 100 / 20 = 5
  run.Skim(TTimeAndValue(4.0), BASELINE_EXPONENTIAL);
  EXPECT_TRUE(run.mother->FisMother);
  EXPECT_TRUE(daughterOf(run.mother, run.second));
  EXPECT_TRUE(daughterOf(run.mother, run.third));
  // The mother is extended from 10 to the end of her last daughter, so her range now covers the
  // whole group.
  EXPECT_EQ(run.mother->EndIndex, 30);
  EXPECT_FALSE(run.mother->FEndIsValley);
  EXPECT_FALSE(run.second->FStartIsValley);
  EXPECT_TRUE(run.second->FEndIsValley);  // inside the group the valleys stay
  EXPECT_FALSE(run.third->FEndIsValley);
  EXPECT_FALSE(run.apart->FStartIsValley);  // the peak beyond learns of the cut
  for (TCandidatePeak* d : {run.second, run.third}) {
    EXPECT_TRUE(d->FisDaughter);
    EXPECT_EQ(d->FmyLineType, BASELINE_EXPONENTIAL);
    // The codes follow the skim line type: E for the exponential line, T for the straight one in
    // the tests below.
    EXPECT_EQ(d->FStartCode, 'E');
    EXPECT_EQ(d->FEndCode, 'E');
  }
  EXPECT_FALSE(run.apart->FisDaughter);
}

// The peak is 40 - 10 = 30 above its start, so the ratio is about 3.3 and the first mother keeps
// her end and her valley. The search then goes on from the refused peak instead of giving up, and
// the third peak is tested against it.
TEST(RearSkimming, ARefusedPeakBecomesTheMotherOfTheNextOne) {
  RearRun run(40);  // 100 / 30 < 4
  run.Skim(TTimeAndValue(4.0));
  EXPECT_FALSE(run.mother->FisMother);
  EXPECT_EQ(run.mother->EndIndex, 10);
  EXPECT_TRUE(run.mother->FEndIsValley);
  EXPECT_FALSE(run.second->FisDaughter);
  // 40 - 5 = 35 above the third peak's start against its 3.
  EXPECT_TRUE(run.second->FisMother);
  EXPECT_TRUE(daughterOf(run.second, run.third));
  EXPECT_EQ(run.second->EndIndex, 30);
  EXPECT_EQ(run.third->FStartCode, 'T');
}

// The third peak runs from 5 up to 12. The second alone would pass with 100 / 20 = 5, yet it is
// not skimmed either: the group is taken or dropped as a whole, and end index and valley mark stay
// as they were.
TEST(RearSkimming, ARisingLastDaughterStopsTheWholeSubgroup) {
  RearRun run(30, 12);  // the third peak ends higher than it starts
  run.Skim(TTimeAndValue(4.0));
  for (TCandidatePeak* p : {run.mother, run.second, run.third}) {
    EXPECT_FALSE(p->FisMother);
    EXPECT_FALSE(p->FisDaughter);
  }
  EXPECT_EQ(run.mother->EndIndex, 10);
  EXPECT_TRUE(run.mother->FEndIsValley);
}

TEST(RearSkimming, TheSkimRatioInForceAtTheDaughtersStartApplies) {
  // 100 / 30 = 3.3: refused at the default 4, accepted once a ratio of 2 is in force.
  const struct {
    const char* what;
    double ratioTime;
    bool skimmed;
  } cases[] = {
      {"no ratio event", -1, false},
      {"ratio 2 from the daughter's start", 1.0, true},
      {"ratio 2 from before it", 0.5, true},
      {"ratio 2 only after it starts", 1.05, false},
  };
  for (const auto& c : cases) {
    RearRun run(40);
    TTimeAndValue ratios(4.0);
    if (c.ratioTime >= 0) ratios.Add(c.ratioTime, 2.0);
    run.Skim(ratios);
    EXPECT_EQ(daughterOf(run.mother, run.second), c.skimmed) << c.what;
  }
}

// A peak with a sloping event line is neither skimmed nor passed over: the mother gets no daughter
// beyond it. With a horizontal event line the same peak is skimmed as usual.
TEST(RearSkimming, PeaksOnANonHorizontalEventLineTakeNoPart) {
  RearRun run(30);
  run.second->FHasEventBaseLine = true;  // an event line that is not horizontal
  run.Skim(TTimeAndValue(4.0));
  EXPECT_FALSE(run.mother->FisMother);
  EXPECT_FALSE(run.second->FisDaughter);

  RearRun horizontal(30);
  horizontal.second->FHasEventBaseLine = horizontal.second->FEventLineIsHorizontal = true;
  horizontal.Skim(TTimeAndValue(4.0));
  EXPECT_TRUE(daughterOf(horizontal.mother, horizontal.second));
  EXPECT_FALSE(horizontal.second->FHasEventBaseLine);  // the skim line replaces the event line
}

TEST(FrontSkimming, DaughtersOnTheRisingFrontOfALaterMother) {
  // The rear run mirrored in time: the mother is the latest peak.
  HandBuiltEngine h(0.1);
  h.SetSignalFromKnots(41, {{0, 2}, {4, 20}, {8, 2}, {10, 2}, {15, 8}, {20, 5}, {25, 30}, {30, 10}, {35, 110},
                            {40, 10}});
  TCandidatePeak* apart = h.AddPeak(0, 8, 4);
  TCandidatePeak* far = h.AddPeak(10, 20, 15);
  TCandidatePeak* near = h.AddPeak(20, 30, 25);
  TCandidatePeak* mother = h.AddPeak(30, 40, 35);
  far->FStartIsValley = far->FEndIsValley = true;
  near->FStartIsValley = near->FEndIsValley = true;
  mother->FStartIsValley = true;
  auto assoc = associationOf({apart, far, near, mother});
  // The false argument selects the front direction. The near peak ends at value 10, with the
  // mother's maximum 100 above that and its own 20 above, so the ratio is again 5. The far peak
  // rises 3 above its end.
  ProcessSkimming_FrontOrRear(h.eng, assoc.get(), false, TTimeAndValue(4.0), BASELINE_STRAIGHT);
  EXPECT_TRUE(mother->FisMother);
  EXPECT_TRUE(daughterOf(mother, near));
  EXPECT_TRUE(daughterOf(mother, far));
  // Mirroring the rear case, the start of the mother moves back from 30 to the start of her
  // farthest daughter.
  EXPECT_EQ(mother->StartIndex, 10);
  EXPECT_FALSE(mother->FStartIsValley);
  // The mark facing the mother and the outer edge of the group are cut, while the valley between
  // the two daughters stays.
  EXPECT_FALSE(near->FEndIsValley);
  EXPECT_TRUE(near->FStartIsValley);
  EXPECT_FALSE(far->FStartIsValley);
  EXPECT_FALSE(apart->FisDaughter);
}

// This variant takes no ratio, and the signal is flat, so only the marks between the peaks decide.
// A cluster opens with a peak whose end is a valley and goes on while the next peaks are joined at
// their start, by a valley or a fused start.
TEST(NextPeaksSkimming, EveryLaterPeakOfAJoinedClusterBecomesADaughterOfItsFirst) {
  HandBuiltEngine h(0.1);
  h.SetSignal(std::vector<double>(100, 1.0));
  TCandidatePeak* first = h.AddPeak(0, 10, 5);
  TCandidatePeak* middle = h.AddPeak(10, 20, 15);
  TCandidatePeak* last = h.AddPeak(20, 30, 25);
  TCandidatePeak* alone = h.AddPeak(40, 50, 45);
  // The peak before it has no joined end, so its start mark alone must not make it anybody's
  // daughter.
  TCandidatePeak* orphan = h.AddPeak(60, 70, 65);  // joined at its start, with no cluster open
  first->FEndIsValley = true;
  middle->FFusedStart = middle->FEndIsValley = true;
  last->FStartIsValley = true;
  orphan->FStartIsValley = true;
  auto assoc = associationOf({first, middle, last, alone, orphan});
  ProcessSkimming(h.eng, assoc.get(), BASELINE_STRAIGHT);
  EXPECT_TRUE(first->FisMother);
  EXPECT_FALSE(first->FEndIsValley);
  EXPECT_EQ(first->EndIndex, 30);
  ASSERT_NE(first->pFDaughters, nullptr);
  // Vector equality also checks the order: daughters are listed as they follow in time.
  EXPECT_EQ(*first->pFDaughters, (std::vector<TCandidatePeak*>{middle, last}));
  EXPECT_FALSE(middle->FFusedStart);
  // Only the joint to the mother is cut; the valley between the two daughters remains.
  EXPECT_TRUE(middle->FEndIsValley);
  EXPECT_EQ(middle->FStartCode, 'T');
  EXPECT_TRUE(last->FisDaughter);
  for (TCandidatePeak* p : {alone, orphan}) {
    EXPECT_FALSE(p->FisMother);
    EXPECT_FALSE(p->FisDaughter);
  }
}

// The mother spans 10 to 30. The peak at 28 to 35 starts inside but ends beyond her, which is
// enough to release it; the one at 20 to 25 stays.
TEST(CorrectSkimming, DaughtersMovedOutsideLeaveTheirMother) {
  HandBuiltEngine h(0.1);
  h.SetSignal(std::vector<double>(100, 1.0));
  TCandidatePeak* mother = h.AddPeak(10, 30, 14);
  TCandidatePeak* inside = h.AddPeak(20, 25, 22);
  TCandidatePeak* moved = h.AddPeak(28, 35, 31);
  TCandidatePeak* next = h.AddPeak(35, 45, 40);
  mother->FisMother = true;
  // The relation is set up by hand, with the marks that skimming would otherwise set, so the
  // correction is tested on its own.
  mother->pFDaughters = new std::vector<TCandidatePeak*>{inside, moved};
  for (TCandidatePeak* d : {inside, moved}) {
    d->FisDaughter = true;
    d->FmyLineType = BASELINE_EXPONENTIAL;
  }
  inside->FEndIsValley = inside->FFusedEnd = true;
  moved->FStartIsValley = true;
  next->FStartIsValley = true;
  CorrectSkimming(h.eng);
  EXPECT_TRUE(mother->FisMother);
  EXPECT_EQ(*mother->pFDaughters, std::vector<TCandidatePeak*>{inside});
  EXPECT_FALSE(moved->FisDaughter);
  // A released peak is no longer skimmed, so its exponential line goes back to the straight
  // default.
  EXPECT_EQ(moved->FmyLineType, BASELINE_STRAIGHT);
  // The remaining rear daughter is cut from what follows it.
  EXPECT_FALSE(inside->FEndIsValley);
  EXPECT_FALSE(inside->FFusedEnd);
  // The released peak is now the one that follows the remaining daughter, so its start loses the
  // valley mark. The peak after it is not a neighbour of that daughter and keeps its own.
  EXPECT_FALSE(moved->FStartIsValley);
  EXPECT_TRUE(next->FStartIsValley);
}

// The daughter ends at 40, beyond the mother's 30. Once the last one leaves, the mother mark must
// go as well.
TEST(CorrectSkimming, AMotherWhoseOnlyDaughterMovedOutIsNoMotherAnyMore) {
  HandBuiltEngine h(0.1);
  h.SetSignal(std::vector<double>(100, 1.0));
  TCandidatePeak* mother = h.AddPeak(10, 30, 14);
  TCandidatePeak* moved = h.AddPeak(25, 40, 31);
  mother->FisMother = true;
  mother->pFDaughters = new std::vector<TCandidatePeak*>{moved};
  moved->FisDaughter = true;
  CorrectSkimming(h.eng);
  EXPECT_FALSE(mother->FisMother);
  EXPECT_FALSE(moved->FisDaughter);
}

TEST(CorrectSkimming, AFrontDaughterIsCutFromWhatPrecedesIt) {
  HandBuiltEngine h(0.1);
  h.SetSignal(std::vector<double>(100, 1.0));
  TCandidatePeak* before = h.AddPeak(0, 10, 5);
  TCandidatePeak* front = h.AddPeak(10, 20, 15);
  // The mother already starts at 10, extended over her front daughter, whose maximum at 15 lies
  // before her own at 30.
  TCandidatePeak* mother = h.AddPeak(10, 40, 30);
  mother->FisMother = true;
  mother->pFDaughters = new std::vector<TCandidatePeak*>{front};
  front->FisDaughter = true;
  front->FStartIsValley = front->FFusedStart = front->FEndIsValley = true;
  before->FEndIsValley = true;
  CorrectSkimming(h.eng);
  // Both kinds of joint at the outer side are removed, and so is the matching end mark of the
  // earlier peak, so that the two sides agree. The end facing the mother is left alone.
  EXPECT_FALSE(front->FStartIsValley);
  EXPECT_FALSE(front->FFusedStart);
  EXPECT_TRUE(front->FEndIsValley);
  EXPECT_FALSE(before->FEndIsValley);
}

TEST(CorrectForSkimming, MothersLoseTheirDaughtersAreasAndMoments) {
  HandBuiltEngine h(0.1);
  h.SetSignal(std::vector<double>(100, 1.0));
  TCandidatePeak* lone = h.AddPeak(0, 5, 2);
  TCandidatePeak* mother = h.AddPeak(10, 40, 14);
  TCandidatePeak* d1 = h.AddPeak(20, 25, 22);
  TCandidatePeak* d2 = h.AddPeak(25, 40, 31);
  lone->Area = 7;
  lone->Moment2 = 0.5;
  mother->Area = 100;
  // The values start at 1 so that a reset to 0 can be told from a field that was not touched.
  mother->Moment1 = mother->Moment2 = mother->Moment3 = mother->Moment4 = mother->Skew = mother->Kurtosis = 1;
  d1->Area = 10;
  d2->Area = 5;
  mother->FisMother = true;
  mother->pFDaughters = new std::vector<TCandidatePeak*>{d1, d2};
  d1->FisDaughter = d2->FisDaughter = true;
  CorrectForSkimming(h.eng);
  // 100 - 10 - 5 = 85. Small whole numbers are exact in a double, so plain equality is fine.
  EXPECT_EQ(mother->Area, 85);
  // The index is the mother's position among the peaks as added: the lone peak is 0 and the mother
  // 1. A peak without a mother has -1.
  EXPECT_EQ(d1->MotherIndex, 1);
  EXPECT_EQ(d2->MotherIndex, 1);
  EXPECT_EQ(lone->MotherIndex, -1);
  EXPECT_EQ(lone->Area, 7);
  EXPECT_EQ(lone->Moment2, 0.5);
  // The area can be corrected by subtraction, but the moments, skew and kurtosis of a mother are
  // set to 0. The lone peak above keeps its Moment2, so only mothers may be reset.
  for (double m : {mother->Moment1, mother->Moment2, mother->Moment3, mother->Moment4, mother->Skew,
                   mother->Kurtosis})
    EXPECT_EQ(m, 0.0);
}

}  // namespace
