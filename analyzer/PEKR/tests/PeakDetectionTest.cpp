// The slope detector, the detection states and the decisions of the peak walk.
#include "StageEngine.h"
#include "IntegrationManager.h"
#include "Integrator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Gives a detector that holds these five bunch averages, pushed oldest first. The default maxValue
// of 1e38 keeps the saturation rule out of play, so that the slopes alone decide.
TPeakDetector detectorWith(std::vector<double> five, double S, double maxValue = 1e38) {
  TPeakDetector det;
  det.FSlopeSensitivity = S;
  det.FSignalMaxValue = maxValue;
  for (double v : five) det.Push(v);
  return det;
}

// PotentialValley is true for a maximum as well as a minimum, so it cannot tell them apart; the
// peak walk must know whether an apex has been passed. With positive peaks only, a minimum is a
// possible start but no apex; allowing negative peaks makes it an apex too. In the saturated rows,
// above 99 of a maximum of 100, the start and the valley are suppressed while the apex is still
// reported.
TEST(PeakDetector, SlopeTestsOnFiveBunchAverages) {
  const struct {
    const char* name;
    std::vector<double> five;  // BM1 .. B3
    double S;
    bool negAllowed;
    double maxValue;
    bool start, end, apex, valley;
    TSlopeType slope;
  } cases[] = {
      {"steep rise", {0, 0, 0, 2, 4}, 1, false, 1e38, true, false, false, false, PositiveSlope},
      // A rise of exactly the threshold passes the start test but is no positive slope.
      {"rise of exactly S", {0, 0, 0, 1, 2}, 1, false, 1e38, true, true, false, false, ZeroSlope},
      {"flat", {5, 5, 5, 5, 5}, 1, false, 1e38, false, true, false, false, ZeroSlope},
      {"maximum", {0, 2, 4, 3, 1}, 1, false, 1e38, false, false, true, true, NegativeSlope},
      {"minimum, positive peaks only", {4, 2, 0, 1, 3}, 1, false, 1e38, true, false, false, true, PositiveSlope},
      {"minimum, negative peaks allowed", {4, 2, 0, 1, 3}, 1, true, 1e38, true, false, true, true, PositiveSlope},
      {"fall with negative peaks", {4, 4, 4, 2, 0}, 1, true, 1e38, true, false, false, false, NegativeSlope},
      // Within 1 % of the largest sample the detector is taken as saturated.
      {"rise into saturation", {0, 0, 0, 50, 99.5}, 1, false, 100, false, false, false, false, PositiveSlope},
      {"maximum in saturation", {90, 99.2, 99.9, 99.5, 99.3}, 0.1, false, 100, false, false, true, false,
       NegativeSlope},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPeakDetector det = detectorWith(c.five, c.S, c.maxValue);
    det.NegPeaksAllowed = c.negAllowed;
    EXPECT_EQ(det.PotentialStart(), c.start);
    EXPECT_EQ(det.PotentialEnd(), c.end);
    EXPECT_EQ(det.PotentialApex(), c.apex);
    EXPECT_EQ(det.PotentialValley(), c.valley);
    EXPECT_EQ(det.SlopeType(), c.slope);
  }
}

TEST(PeakDetector, ShoulderIsFlatBetweenTwoSteepStretchesOfOneSign) {
  const struct {
    std::vector<double> five;
    bool shoulder;
  } cases[] = {
      {{0, 2, 2.5, 3, 5}, true},     // rise, pause, rise
      {{10, 8, 7.5, 7, 5}, true},    // fall, pause, fall
      {{0, 2, 2.5, 3, 1}, false},    // rise, pause, fall: a maximum, not a shoulder
      {{0, 2, 4, 6, 8}, false},      // steady rise
      {{0, 0.5, 1, 1.5, 3}, false},  // no steep stretch before
  };
  for (const auto& c : cases) {
    TPeakDetector det = detectorWith(c.five, 0);
    det.FShoulderSensitivity = 1;
    EXPECT_EQ(det.PotentialShoulder(), c.shoulder) << c.five[0] << " " << c.five[4];
  }
}

// The rows fit one bunch per 15 samples of peak width, rounded to the nearest whole number, with 1
// for a width of 0. At 0.01 min per sample a width of 0.2 is 20 samples or 1.33 bunches, giving 1;
// 0.225 is 22.5 samples or 1.5, giving 2.
TEST(ParameterState, BunchSizeFollowsThePeakWidth) {
  const struct {
    double width, bunch;
  } cases[] = {{0, 1}, {0.2, 1}, {0.225, 2}, {0.3, 2}, {1.5, 10}, {0.6, 4}};
  for (const auto& c : cases) {
    TParameterState par(0.01);
    par.SetPeakWidth(c.width);
    EXPECT_EQ(par.FbunchSize, c.bunch) << c.width;
  }
}

TEST(ParameterState, EventsSetWidthThresholdsAndSkimRatios) {
  TIntegrationEventsFactory f;
  TParameterState par(0.01);
  par.SetThresScale(2);
  const struct {
    int32_t code;
    double time, value;
    bool on;
  } events[] = {{IEV_SET_PEAK_WIDTH, 0, 0.3, false},        {IEV_DOUBLE_PEAK_WIDTH, 0, 0, false},
                {IEV_SET_THRESHOLD, 0, 5, false},           {IEV_ADD_TO_THRESHOLD, 0, 1, false},
                {IEV_SET_SHOULDER_THRESHOLD, 0, 3, false},  {IEV_SET_SOLVENT_THRESHOLD, 0, 7, false},
                {IEV_SET_SKIM_RATIO, 3.0, 6.0, false},      {IEV_TURN_INTEGRATION, 0, 0, false}};
  // One state takes all events in table order, and the order counts: the width 0.3 must be set
  // before it is doubled to 0.6, which leads to the bunch size 4, and the threshold 5 must be set
  // before 1 is added to it.
  for (const auto& e : events) {
    std::unique_ptr<TIntegrationEvent> evt(f.CreateEvent(e.code, e.time, e.value, e.on));
    ASSERT_NE(evt, nullptr) << e.code;
    par.ProcessEvent(evt.get());
  }
  EXPECT_DOUBLE_EQ(par.FPeakWidth, 0.6);
  EXPECT_EQ(par.FbunchSize, 4);
  EXPECT_DOUBLE_EQ(par.FThres, 12);  // (5 + 1) x scale 2
  EXPECT_DOUBLE_EQ(par.FThresShoulder, 6);
  EXPECT_DOUBLE_EQ(par.FThresSolvent, 7);  // never scaled
  EXPECT_FALSE(par.FIntegrationOn);
  // The ratio event applies from its own time on: just before 3.0 the value is still 4.0, which no
  // event here has set.
  EXPECT_DOUBLE_EQ(par.pFSkimRatios->ValueAt(2.9), 4.0);
  EXPECT_DOUBLE_EQ(par.pFSkimRatios->ValueAt(3.0), 6.0);
}

// Switching a mode on just arms it: the next sample becomes the reference and, for inversion, the
// mode changes to running. Below the reference, inversion mirrors a sample (7 against 10 becomes 2
// x 10 - 7 = 13) and clamping lifts it to the reference; the samples above it pass unchanged.
TEST(AlgoState, NegativePeakModesTakeTheirReferenceFromTheFirstSample) {
  TAlgoState algo;
  // Until a mode runs, the reference lies below every sample.
  EXPECT_FALSE(algo.FThresholdForNegPeaks > -1e300);
  EXPECT_EQ(algo.ProcessCurrentData(-3), -3);

  algo.FInvertNegativePeaks = NEGPEAKS_INVERSION_ON;
  EXPECT_EQ(algo.ProcessCurrentData(10), 10);
  EXPECT_EQ(algo.FInvertNegativePeaks, NEGPEAKS_INVERSION_RUNNING);
  EXPECT_EQ(algo.ProcessCurrentData(7), 13);  // mirrored above the reference 10
  EXPECT_EQ(algo.ProcessCurrentData(12), 12);

  TAlgoState clamp;
  clamp.FClampNegativePeaks = NEGPEAKS_CLAMPING_ON;
  clamp.ProcessCurrentData(10);
  EXPECT_EQ(clamp.ProcessCurrentData(7), 10);
  EXPECT_EQ(clamp.ProcessCurrentData(11), 11);

  // Detection takes precedence and passes samples through.
  TAlgoState detect;
  detect.FDetectNegativePeaks = NEGPEAKS_DETECTION_ON;
  // Inversion is already running as well, so without the precedence the later sample 1 would be
  // mirrored at the reference 4 and come back as 7.
  detect.FInvertNegativePeaks = NEGPEAKS_INVERSION_RUNNING;
  EXPECT_EQ(detect.ProcessCurrentData(4), 4);
  EXPECT_EQ(detect.FThresholdForNegPeaks, 4);
  EXPECT_EQ(detect.ProcessCurrentData(1), 1);
}

// The requests combine: a split asks for a new start and marks the split without asking for an
// end, switching a slice on asks for an end and a start at once, and switching it off asks for an
// end alone.
TEST(PeakState, ForcedPeakEventsSetTheirRequests) {
  TIntegrationEventsFactory f;
  const struct {
    int32_t code;
    bool on;
    bool start, end, split, startingSlice;
  } cases[] = {
      {IEV_START_PEAK_NOW, true, true, false, false, false},
      {IEV_STOP_PEAK_NOW, true, false, true, false, false},
      {IEV_SPLIT_PEAK_NOW, true, true, false, true, false},
      {IEV_SLICE_INTEGRATION, true, true, true, false, true},
      {IEV_SLICE_INTEGRATION, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    TPeakState ps;
    // Set beforehand so that the last check has something to show: both slice events clear the
    // flag, and a slice being switched on is noted in FStartingSlice instead.
    ps.FSlicing = true;
    std::unique_ptr<TIntegrationEvent> evt(f.CreateEvent(c.code, 0, 0, c.on));
    ASSERT_NE(evt, nullptr);
    ps.ProcessEvent(evt.get());
    EXPECT_EQ(ps.FMustStartNow, c.start) << c.code;
    EXPECT_EQ(ps.FMustEndNow, c.end) << c.code;
    EXPECT_EQ(ps.FMustSplitNow, c.split) << c.code;
    EXPECT_EQ(ps.FStartingSlice, c.startingSlice) << c.code;
    if (c.code == IEV_SLICE_INTEGRATION) {
      EXPECT_FALSE(ps.FSlicing);
    }
  }
}

// This rise passes the detector's start test but has the slope type zero, as the second row of the
// slope table shows, so the start test alone does not begin a peak. A negative-peak reference
// above the sample lets the same rise through, and switching integration off blocks it again.
TEST(PeakStart, ARiseOfExactlyTheThresholdStartsNoPeakUntilANegativeModeRuns) {
  StageEngine fx;
  fx.setSignal({0, 0, 0, 0, 0});
  TPeakDetector det = detectorWith({0, 0, 0, 1, 2}, 1);
  TPeakState ps;
  TParameterState par(0.01);
  TAlgoState algo;
  EXPECT_FALSE(fx.eng.ThereIsaPeakStart(det, ps, par, algo, 2));
  algo.FThresholdForNegPeaks = 5;  // a negative-peak reference above the sample
  EXPECT_TRUE(fx.eng.ThereIsaPeakStart(det, ps, par, algo, 2));
  par.FIntegrationOn = false;
  EXPECT_FALSE(fx.eng.ThereIsaPeakStart(det, ps, par, algo, 2));
}

// The first peak is 15 samples wide. A gap of 5, a third of that, is still bridged and one of 6 is
// not; a gap of 0 counts as close too. Fusing moves both limits to one shared sample, while a pair
// left apart keeps its limits at 25 and 25 + gap.
TEST(FusedPeaks, CloseNeighboursAreFusedAtTheLowestSampleBetweenThem) {
  const struct {
    int32_t gap;
    bool offBetween;
    bool fused;
  } cases[] = {{5, false, true}, {6, false, false}, {0, false, true}, {5, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    StageEngine fx;
    std::vector<double> s(100);
    for (int i = 0; i < 100; ++i) s[i] = gaussian(i, 18, 3, 10) + gaussian(i, 40 + c.gap, 3, 10);
    fx.setSignal(s);
    // Sample 20 lies between the apexes at 18 and 45. One index switched off there keeps the pair
    // apart, although its gap of 5 would be close enough.
    if (c.offBetween) fx.eng.FOnIndexes[20] = false;
    // addPeak takes start, apex and end in this order, unlike the TCandidatePeak constructor,
    // which takes the end second.
    TCandidatePeak* a = fx.addPeak(10, 18, 25);  // width 15
    TCandidatePeak* b = fx.addPeak(25 + c.gap, 40 + c.gap, 35 + c.gap);
    fx.eng.HandleFusedPeaks();
    EXPECT_EQ(a->FFusedEnd, c.fused);
    EXPECT_EQ(b->FFusedStart, c.fused);
    if (c.fused) {
      EXPECT_EQ(a->EndIndex, b->StartIndex);
      // The lowest sample within the searched stretch around the gap.
      int32_t lowest = 23;
      for (int32_t i = 23; i <= b->StartIndex && i <= 26 + c.gap; ++i) {
        if (s[i] < s[lowest]) lowest = i;
      }
      EXPECT_EQ(a->EndIndex, lowest);
    } else {
      EXPECT_EQ(a->EndIndex, 25);
      EXPECT_EQ(b->StartIndex, 25 + c.gap);
    }
  }
}

TEST(FusedPeaks, ASplitPairIsFusedWithoutMovingItsLimits) {
  StageEngine fx;
  fx.setSignal(std::vector<double>(100, 1.0));
  TCandidatePeak* a = fx.addPeak(10, 20, 30);
  TCandidatePeak* b = fx.addPeak(60, 70, 80);  // far apart: only the split makes them fused
  // These are the flags that a split leaves on its two halves. The gap of 30 samples is far beyond
  // what the distance rule bridges, so the fusion must come from them.
  a->FForcedEnd = true;
  b->FForcedStart = true;
  b->FDropLineAtStart = true;
  fx.eng.HandleFusedPeaks();
  EXPECT_TRUE(a->FFusedEnd);
  EXPECT_TRUE(b->FFusedStart);
  EXPECT_EQ(a->EndIndex, 30);
  EXPECT_EQ(b->StartIndex, 60);
}

TEST(CurrentPeakIsGood, JudgesTheLastCandidateAgainstItsChordAndTheNoise) {
  enum Shape { Bump, SpikeNearStart, Alternating, Dip };
  const struct {
    const char* name;
    Shape shape;
    bool forcedStart;
    bool good;
  } cases[] = {
      {"a smooth bump", Bump, false, true},
      {"largest deviation two samples after the start", SpikeNearStart, false, false},
      {"the same with a forced start", SpikeNearStart, true, true},
      {"a flat stretch changing sign at every sample", Alternating, false, false},
      {"a dip where a positive peak is expected", Dip, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StageEngine fx;
    std::vector<double> s(60, 0.0);
    for (int i = 0; i < 60; ++i) {
      switch (c.shape) {
        case Bump: s[i] = gaussian(i, 30, 4, 10); break;
        // The spike of 10 on sample 12 stands two samples after the start at 10, over a bump just
        // 1 high. A candidate whose largest deviation lies that close to its start is rejected
        // unless the start was forced.
        case SpikeNearStart: s[i] = (i == 12) ? 10 : 0.1 * gaussian(i, 30, 4, 10); break;
        case Alternating: s[i] = (i % 2 == 0) ? 1 : -1; break;
        case Dip: s[i] = -gaussian(i, 30, 4, 10); break;
      }
    }
    fx.setSignal(s);
    fx.eng.FNoiseValue = 0.05;
    TCandidatePeak* p = fx.addPeak(10, 30, 50);
    p->FForcedStart = c.forcedStart;
    TParameterState par(0.01);
    EXPECT_EQ(fx.eng.CurrentPeakIsGood(par), c.good);
  }
}

// The noisy-flat rule (more than 35 sign changes against the chord per 100 samples) and the
// average-height rule (4 times the mean deviation must exceed the noise), each just inside and
// just outside its limit. The candidate spans 100 samples from 10 to 110 on a chord of 0.
TEST(CurrentPeakIsGood, NoisyFlatAndAverageHeightLimits) {
  enum Shape { SineWithDips, NarrowPeak };
  const struct {
    const char* name;
    Shape shape;
    int signChanges;     // made by single-sample dips below the chord
    double noiseOfMean;  // the noise as a multiple of 4 x mean deviation (0: a fixed small noise)
    bool good;
  } cases[] = {
      {"35 sign changes per 100 samples", SineWithDips, 35, 0, true},
      {"36 sign changes per 100 samples", SineWithDips, 36, 0, false},
      {"mean deviation just above a quarter of the noise", NarrowPeak, 0, 0.99, true},
      {"mean deviation just below a quarter of the noise", NarrowPeak, 0, 1.01, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StageEngine fx;
    std::vector<double> s(120, 0.0);
    for (int i = 11; i < 110; ++i) {
      s[i] = c.shape == SineWithDips ? 10 * std::sin(M_PI * (i - 10) / 100.0) : gaussian(i, 60, 4, 10);
    }
    // A dip before the apex changes sign twice; one on the last sample before the end's zero, once.
    for (int k = 0; k < c.signChanges / 2; ++k) s[13 + 2 * k] = -0.01;
    if (c.signChanges % 2 == 1) s[109] = -0.01;
    double sum = 0;
    for (int i = 10; i <= 110; ++i) sum += s[i];
    // The sum is divided by the 100 steps of the span, not by its 101 samples. A Gaussian of sigma
    // 4 and height 10 sums to about 100, so the mean is about 1 and four times the mean about 4.
    // Noise at 0.99 of that, 3.97, lets the peak pass; at 1.01, 4.05, it is rejected.
    const double mean = sum / 100;
    fx.setSignal(s);
    fx.eng.FNoiseValue = c.noiseOfMean > 0 ? 4 * mean * c.noiseOfMean : 0.05;
    ASSERT_GT(10, fx.eng.FNoiseValue);  // the height itself stands clear of the noise
    fx.addPeak(10, 60, 110);
    TParameterState par(0.01);
    EXPECT_EQ(fx.eng.CurrentPeakIsGood(par), c.good);
  }
}

// Inside a slice the walk looks for neither an apex nor a valley, whatever the slopes show.
TEST(ApexAndValley, AreNotLookedForInsideASlice) {
  const std::vector<double> maximum = {0, 2, 4, 3, 1}, minimum = {4, 2, 0, 1, 3};
  const struct {
    const char* name;
    const std::vector<double>& five;
    bool apexFound, slicing;
    bool apex, valley;
  } cases[] = {
      {"maximum outside a slice", maximum, false, false, true, false},
      {"maximum inside a slice", maximum, false, true, false, false},
      {"minimum after the apex outside a slice", minimum, true, false, false, true},
      {"minimum after the apex inside a slice", minimum, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StageEngine fx;
    const TPeakDetector det = detectorWith(c.five, 1);
    TPeakState ps;
    ps.FoundPeakStart(PositiveSlope, false);
    // A valley counts only after the apex has been recorded. The maximum passes the detector's own
    // valley test too, yet ThereIsaValley must be false for it here because no apex was found
    // before.
    if (c.apexFound) ps.FoundApex(PosThenNeg);
    ps.FSlicing = c.slicing;
    const TParameterState par(0.01);
    EXPECT_EQ(fx.eng.ThereIsaPeakApex(det, ps, par), c.apex);
    EXPECT_EQ(fx.eng.ThereIsaValley(det, ps, par), c.valley);
  }
}

TEST(CurrentPeakIsGood, RejectsEmptyOrInvertedSpansAndSolventPeaks) {
  StageEngine fx;
  std::vector<double> s(60);
  for (int i = 0; i < 60; ++i) s[i] = gaussian(i, 30, 4, 10);
  fx.setSignal(s);
  TParameterState par(0.01);
  // One candidate is mended step by step: first its span is empty, then its apex 55 lies past its
  // end 50, then its slope 8 exceeds the solvent threshold 5. Once that threshold is 9 the
  // candidate is accepted, so each rejection came from the defect named. The forced start keeps
  // the rule on deviations near the start out of the way.
  TCandidatePeak* p = fx.addPeak(30, 0, 30);  // a candidate that ends where it starts
  p->FForcedStart = true;
  EXPECT_FALSE(fx.eng.CurrentPeakIsGood(par));
  p->EndIndex = 50;
  p->ApexIndex = 55;  // apex outside the span
  EXPECT_FALSE(fx.eng.CurrentPeakIsGood(par));
  p->ApexIndex = 40;
  p->FMaxSlope = 8;
  par.SetThresholdSolvent(5);
  EXPECT_FALSE(fx.eng.CurrentPeakIsGood(par));
  par.SetThresholdSolvent(9);
  EXPECT_TRUE(fx.eng.CurrentPeakIsGood(par));
}

// Whole detection runs through the plain entry point.
struct Detection {
  // The signal, events and params are declared before the manager and so are destroyed after it:
  // params points into events, and the manager is built on the signal buffer and on params.
  std::vector<double> signal;
  std::vector<INT_EVENT> events;
  INT_PARAMETERS params{};
  std::unique_ptr<TIntegration_Manager_Cstruct> manager;

  // The vectors are moved into the members before any pointer is taken, so the pointers refer to
  // storage that lives as long as this object. Detection runs inside the constructor, and peaks()
  // and lines() show finished lists. With the default dt an event time of 1.0 min means sample
  // 100.
  Detection(std::vector<double> s, std::vector<INT_EVENT> e, double dt = 0.01, bool computeBaselines = true)
      : signal(std::move(s)), events(std::move(e)) {
    params.NumberOfEvents = static_cast<int32_t>(events.size());
    params.events = events.empty() ? nullptr : events.data();
    params.ComputeBaselines = computeBaselines;
    params.SpikeReduction = 1.0;
    params.DeltaTime = dt;
    manager.reset(new TIntegration_Manager_Cstruct(signal.empty() ? nullptr : signal.data(),
                                                   static_cast<int32_t>(signal.size()), &params));
    manager->integrate();
  }
  // Both accessors return references into the manager, valid only while this object lives.
  const OwningList<TCandidatePeak>& peaks() const { return manager->FIntegrator.FCandidPeaks; }
  const OwningList<TCandidateBaseLine>& lines() const { return manager->FIntegrator.FCandidLines; }
};

// Equal Gaussians summed over a baseline of 0. The apexes and sigma are in samples, not minutes.
std::vector<double> peaksAt(int n, std::vector<double> apexes, double sigma = 8, double height = 100) {
  std::vector<double> s(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    for (double a : apexes) s[i] += gaussian(i, a, sigma, height);
  return s;
}

TEST(Detection, SignalsWithoutARiseGiveNoCandidateAndNoLine) {
  // The empty signal goes in as a null pointer with size 0. In the last signal there is a rise,
  // but at 1e-9 it stays far below the threshold of 0.01.
  const std::vector<std::vector<double>> signals = {{}, {5.0}, std::vector<double>(200, 3.0), {0, 1e-9, 0, 0}};
  for (const auto& s : signals) {
    Detection d(s, {{0, IEV_SET_THRESHOLD, 0.01, false}});
    EXPECT_EQ(d.peaks().size(), 0u) << s.size();
    EXPECT_EQ(d.lines().size(), 0u) << s.size();
  }
}

TEST(Detection, WithoutBaselineComputationPeaksKeepNoLine) {
  const std::vector<INT_EVENT> events = {{0, IEV_SET_THRESHOLD, 0.5, false}, {0.5, IEV_HORIZONTAL_BASELINE, 0, true}};
  // The same signal and events run twice. With baselines on, the two peaks get two lines, and the
  // first is horizontal through the event at 0.5 min, sample 50, ahead of the first peak. With
  // them off the peaks are still found, but the event creates no line.
  Detection with(peaksAt(400, {100, 250}), events);
  EXPECT_EQ(with.peaks().size(), 2u);
  ASSERT_EQ(with.lines().size(), 2u);
  EXPECT_TRUE(with.lines()[0]->FisHorizontalFromStart);
  Detection without(peaksAt(400, {100, 250}), events, 0.01, false);
  EXPECT_EQ(without.peaks().size(), 2u);
  EXPECT_EQ(without.lines().size(), 0u);
  for (const TCandidatePeak* p : without.peaks()) EXPECT_EQ(p->pFmyLine, nullptr);
}

TEST(Detection, ASignalEndingInsideAPeakEndsItAtTheLastSample) {
  // At the last sample, 159, the peak is 39 samples or 2.6 sigma past its apex and still about 3.4
  // high, so the data run out before it has come down to the baseline.
  Detection d(peaksAt(160, {120}, 15), {{0, IEV_SET_THRESHOLD, 0.5, false}});
  ASSERT_EQ(d.peaks().size(), 1u);
  EXPECT_EQ(d.peaks()[0]->EndIndex, 159);
  EXPECT_NEAR(d.peaks()[0]->ApexIndex, 120, 3);
}

TEST(Detection, ForcedStartAndStopMakeAPeakOnAQuietSignal) {
  // A faint bump: a forced peak on a flat signal has no area and the result stage rejects it.
  std::vector<double> quiet(300, 2.0);
  for (int i = 0; i < 300; ++i) quiet[static_cast<std::size_t>(i)] += gaussian(i, 150, 20, 0.5);
  Detection d(quiet, {{1.0, IEV_START_PEAK_NOW, 0, false}, {2.0, IEV_STOP_PEAK_NOW, 0, false}});
  ASSERT_EQ(d.peaks().size(), 1u);
  const TCandidatePeak& p = *d.peaks()[0];
  EXPECT_TRUE(p.FForcedStart);
  EXPECT_TRUE(p.FForcedEnd);
  // The stop at 2.0 min must end the peak on exactly sample 200, while the start at 1.0 min may
  // land up to three samples before 100.
  EXPECT_GE(p.StartIndex, 97);
  EXPECT_LE(p.StartIndex, 100);
  EXPECT_EQ(p.EndIndex, 200);
}

// A slice runs from its on sample to its off sample. Inside it neither an apex nor a valley cuts the
// candidate: two peaks in one slice stay one candidate, where without the slice they are two.
TEST(Detection, ASliceRunsFromItsOnSampleToItsOffSample) {
  const struct {
    const char* name;
    std::vector<double> apexes;
    double sigma;
  } cases[] = {{"one peak", {150}, 10}, {"two peaks", {130, 170}, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Detection d(peaksAt(300, c.apexes, c.sigma), {{0, IEV_SET_THRESHOLD, 0.5, false},
                                                  {1.0, IEV_SLICE_INTEGRATION, 0, true},
                                                  {2.0, IEV_SLICE_INTEGRATION, 0, false}});
    ASSERT_EQ(d.peaks().size(), 1u);
    const TCandidatePeak& p = *d.peaks()[0];
    EXPECT_TRUE(p.isUserSlice);
    EXPECT_EQ(p.StartIndex, 100);
    EXPECT_EQ(p.EndIndex, 200);
    EXPECT_TRUE(p.FForcedEnd);
    EXPECT_FALSE(p.FEndIsValley);
    // The control run: without the slice events the same signal gives one candidate per apex, so
    // the single candidate above is due to the slice.
    Detection plain(peaksAt(300, c.apexes, c.sigma), {{0, IEV_SET_THRESHOLD, 0.5, false}});
    EXPECT_EQ(plain.peaks().size(), c.apexes.size());
  }
}

TEST(Detection, StopPeakNowAfterTheEndMovesThatEnd) {
  Detection natural(peaksAt(400, {100}), {{0, IEV_SET_THRESHOLD, 0.5, false}});
  ASSERT_EQ(natural.peaks().size(), 1u);
  const int32_t naturalEnd = natural.peaks()[0]->EndIndex;
  // A precondition: the natural end has to lie well before the stop at 3.0 min, sample 300.
  // Otherwise the event would fall inside the peak and just end it there, and no end would be
  // moved.
  ASSERT_LT(naturalEnd, 250);
  Detection stopped(peaksAt(400, {100}), {{0, IEV_SET_THRESHOLD, 0.5, false}, {3.0, IEV_STOP_PEAK_NOW, 0, false}});
  ASSERT_EQ(stopped.peaks().size(), 1u);
  EXPECT_EQ(stopped.peaks()[0]->EndIndex, 300);
  EXPECT_TRUE(stopped.peaks()[0]->FForcedEnd);
}

TEST(Detection, SplitPeakNowCutsAPeakIntoTwoFusedHalves) {
  // The split at 1.5 min falls on the apex, sample 150. It sets the forced and drop-line flags by
  // which HandleFusedPeaks joins a pair whatever its distance, so the halves count as fused
  // although no valley lies between them.
  Detection d(peaksAt(300, {150}, 15), {{0, IEV_SET_THRESHOLD, 0.5, false}, {1.5, IEV_SPLIT_PEAK_NOW, 0, false}});
  ASSERT_EQ(d.peaks().size(), 2u);
  const TCandidatePeak& a = *d.peaks()[0];
  const TCandidatePeak& b = *d.peaks()[1];
  EXPECT_TRUE(a.FForcedEnd);
  EXPECT_TRUE(b.FForcedStart);
  EXPECT_TRUE(b.FDropLineAtStart);
  EXPECT_TRUE(a.FFusedEnd);
  EXPECT_TRUE(b.FFusedStart);
  EXPECT_EQ(a.EndIndex, 150);
  EXPECT_LE(b.StartIndex, 150);
  // The two halves share one default line.
  ASSERT_NE(a.pFmyLine, nullptr);
  EXPECT_EQ(a.pFmyLine, b.pFmyLine);
}

TEST(Detection, ValleySplitsTwoOverlappingPeaks) {
  // The apexes are 60 samples or 4 sigma apart. Midway, 2 sigma from each, the peaks add up to
  // about 27 of 100: a clear minimum, but far above the baseline. The first peak ends and the
  // second starts on that one sample, and they share a line.
  Detection d(peaksAt(400, {150, 210}, 15), {{0, IEV_SET_THRESHOLD, 0.5, false}});
  ASSERT_EQ(d.peaks().size(), 2u);
  const TCandidatePeak& a = *d.peaks()[0];
  const TCandidatePeak& b = *d.peaks()[1];
  EXPECT_TRUE(a.FEndIsValley);
  EXPECT_TRUE(b.FStartIsValley);
  EXPECT_EQ(a.EndIndex, b.StartIndex);
  EXPECT_NEAR(a.EndIndex, 180, 3);  // the valley lies midway between equal peaks
  EXPECT_NEAR(a.ApexIndex, 150, 3);
  EXPECT_NEAR(b.ApexIndex, 210, 3);
  EXPECT_EQ(a.pFmyLine, b.pFmyLine);
}

TEST(Detection, NegativePeaksAreFoundOnlyWhileTheirDetectionIsOn) {
  std::vector<double> s = peaksAt(400, {250}, 10);
  for (double& v : s) v = 50 - v;  // a dip from 50 down to -50
  Detection off(s, {{0, IEV_SET_THRESHOLD, 0.5, false}});
  // Without negative peaks only the recovery after the dip can rise into a (positive) candidate.
  for (const TCandidatePeak* p : off.peaks()) EXPECT_TRUE(p->FisPositive);
  // Detection of negative peaks is switched on at sample 50, while the signal is still flat at 50
  // and the dip around 250 is far off.
  Detection on(s, {{0, IEV_SET_THRESHOLD, 0.5, false}, {0.5, IEV_DETECT_NEGATIVE_PEAKS, 0, true}});
  ASSERT_GE(on.peaks().size(), 1u);
  EXPECT_FALSE(on.peaks()[0]->FisPositive);
  EXPECT_NEAR(on.peaks()[0]->ApexIndex, 250, 3);
  // Both limits must lie more than 20 samples, 2 sigma, from the lowest point, so the candidate
  // covers the fall and the recovery and not just one side.
  EXPECT_LT(on.peaks()[0]->StartIndex, 250 - 20);
  EXPECT_GT(on.peaks()[0]->EndIndex, 250 + 20);
}

TEST(Detection, EstimateThresholdRecordsTheLocalThresholdAtItsSample) {
  // On a straight rise of c per sample every difference over two bunches is 2 x bunch x c.
  const double c = 0.25;
  std::vector<double> s(400);
  for (int i = 0; i < 400; ++i) s[i] = c * i;
  Detection d(s, {{0, IEV_SET_PEAK_WIDTH, 0.3, false}, {1.0, IEV_ESTIMATE_THRESHOLD, 0, false}});
  // The record must have room for the thresholds before FillResults writes to it, so the count is
  // taken from the list that detection has filled. It is held by a raw pointer here and released
  // with Free_Results at the end.
  INT_RESULTS* r = Alloc_Results(0, 0, static_cast<int>(d.manager->FIntegrator.AutoThresholdResults.size()));
  d.manager->FillResults(r);
  ASSERT_EQ(r->NumberOfThresholds, 1);
  EXPECT_GE(r->AutoThresholds[0].Time, 0.999);
  EXPECT_LE(r->AutoThresholds[0].Time, 1.0 + 1e-9);
  // In numbers this is 2 x 2 x 0.25 = 1. The relative value divides it by a 100000th of the
  // highest sample, 0.25 x 399 = 99.75, which gives about 1002.5.
  EXPECT_DOUBLE_EQ(r->AutoThresholds[0].Threshold, 2 * 2 * c);  // bunch 2 at 0.3 min and 0.01 min/sample
  EXPECT_DOUBLE_EQ(r->AutoThresholds[0].RelativeThreshold, 4 * c / (c * 399 / 100000));
  Free_Results(r);
}

}  // namespace
