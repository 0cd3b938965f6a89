/*
 * Hand-made signals and events are run through the integrator's preparation step, and the fields
 * it leaves behind are checked. The tests with an Engine fill its events and switches first and
 * then call Initialize, because that call turns them into the smoothed signal, noise level, sorted
 * event lists and per-sample on flags. The noise interval tests go one step further: the noise
 * computer must take in its events before it is asked for a result. Index rounding, line fitting
 * and event consumption are also tested directly, without an Engine.
 */
#include "InternalIntegrator.h"
#include "IndexRounding.h"
#include "LineFitter.h"
#include "WaveletSmoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

// An engine over a caller-held signal, with events added by code.
struct Engine {
  // The member order matters: signal is declared before smooth, so signal.size() already counts
  // the moved-in samples when smooth is sized. The integrator gets bare pointers into both
  // vectors, so neither may be resized afterwards.
  explicit Engine(std::vector<double> samples, double dt = 0.01) : signal(std::move(samples)), smooth(signal.size()) {
    eng.Signal = signal.data();
    eng.SignalSmooth = smooth.data();
    eng.SignalSize = static_cast<int32_t>(signal.size());
    eng.DeltaTime = dt;
  }
  // ASSERT_NE needs a function returning void, and on failure it leaves only add(), not the
  // calling test. The engine's list is given the bare pointer.
  void add(int code, double time, double value = 0, bool on = false) {
    TIntegrationEvent* evt = factory.CreateEvent(code, time, value, on);
    ASSERT_NE(evt, nullptr);
    eng.Events.push_back(evt);
  }
  std::vector<double> signal, smooth;
  TIntegrationEventsFactory factory;
  TInternalIntegrator eng;
};

// Builds a ramp from 100 rising 0.5 per sample, with normal noise of standard deviation 1. The
// fixed seed gives two tests the same samples, so their results differ only through the settings.
std::vector<double> noisySignal(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> dist(0.0, 1.0);
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = 100 + 0.5 * static_cast<double>(i) + dist(gen);
  return v;
}

// Packs code and time into one number so that a whole list can be compared at once: code 5 at time
// 3.0 becomes 5003. Times must stay below 1000, or they would run into the code part.
std::vector<double> codes(const TIntegrationEventList& list) {
  std::vector<double> out;
  for (TIntegrationEvent* e : list) out.push_back(e->Code() * 1000 + e->Time());
  return out;
}

TEST(SignalPreparation, WithoutNoiseReductionTheRawSignalIsUsedAndTheNoiseLevelHalved) {
  Engine e(noisySignal(1000, 1));
  e.eng.FReduceNoise = false;
  e.eng.Initialize();
  EXPECT_EQ(e.smooth, e.signal);
  // A loose lower bound: the generated noise has a deviation of 1, and the estimate need not match
  // it exactly.
  EXPECT_GT(e.eng.FnoiseSDev, 0.5);
  EXPECT_DOUBLE_EQ(e.eng.FNoiseValue, e.eng.FnoiseSDev / 2);
}

TEST(SignalPreparation, WithNoiseReductionTheSmoothedSignalIsUsed) {
  Engine e(noisySignal(1000, 1));
  e.eng.FReduceNoise = true;
  e.eng.FSpikeReduceParameter = 1.0;
  e.eng.Initialize();
  std::vector<double> expected(1000);
  double sigma = 0;
  // The reference comes from the same smoothing routine with the same parameter, 1.0, so the
  // comparison can be exact. The call also fills sigma, which both noise fields must equal here,
  // without the halving of the unsmoothed case.
  SmoothWithWaveletsProc(e.signal.data(), 1000, expected.data(), 1.0, sigma);
  EXPECT_EQ(e.smooth, expected);
  // Without this check, smoothing that merely copied its input would pass.
  EXPECT_NE(e.smooth, e.signal);
  EXPECT_DOUBLE_EQ(e.eng.FNoiseValue, sigma);
  EXPECT_DOUBLE_EQ(e.eng.FnoiseSDev, sigma);
}

// Within the groups, events are added out of time order, so a list that was split but not sorted
// would fail. The noise events are the exception: 4.0 stays ahead of 1.0, as they were added.
TEST(SignalPreparation, EventsAreSplitByCodeRangeAndSortedByTime) {
  Engine e(std::vector<double>(500, 0.0));
  e.add(5, 3.0, 1);      // parameter
  e.add(0, 1.0, 0.2);    // parameter
  e.add(104, 2.0, 0, true);  // algorithm
  e.add(101, 0.5);       // algorithm
  e.add(203, 4.0);       // peak
  e.add(201, 1.5);       // peak
  e.add(351, 0.7);       // baseline
  e.add(301, 0.2, 0, true);  // baseline
  e.add(404, 2.2, 1);    // rejection
  e.add(401, 1.1, 5);    // rejection
  e.add(501, 3.3, 0, true);  // add peaks
  e.add(501, 0.3, 0, true);
  e.add(1000, 4.0, 0, false);  // noise, order kept
  e.add(1000, 1.0, 0, true);
  e.eng.Initialize();
  EXPECT_EQ(codes(e.eng.FParameterEvents), (std::vector<double>{1.0, 5003.0}));
  EXPECT_EQ(codes(e.eng.FAlgoEvents), (std::vector<double>{101000.5, 104002.0}));
  EXPECT_EQ(codes(e.eng.FPeakEvents), (std::vector<double>{201001.5, 203004.0}));
  EXPECT_EQ(codes(e.eng.FBaseLineEvents), (std::vector<double>{301000.2, 351000.7}));
  EXPECT_EQ(codes(e.eng.FRejectionEvents), (std::vector<double>{401001.1, 404002.2}));
  EXPECT_EQ(codes(e.eng.FAddPeaksEvents), (std::vector<double>{501000.3, 501003.3}));
  EXPECT_EQ(codes(e.eng.FNoiseComputer.Events), (std::vector<double>{1000004.0, 1000001.0}));

  // A second Initialize (as the peak-property recomputation does) refills rather than appends.
  e.eng.Initialize();
  // Two parameter events went in, so appending on the second call would give four.
  EXPECT_EQ(e.eng.FParameterEvents.size(), 2u);
  EXPECT_EQ(e.eng.FNoiseComputer.Events.size(), 2u);
}

std::vector<int> onRanges(const TInternalIntegrator& eng) {
  // Indexes where the state changes, starting with the state of sample 0.
  std::vector<int> out = {eng.IsOn(0) ? 1 : 0};
  for (int i = 1; i < eng.SignalSize; ++i)
    if (eng.IsOn(i) != eng.IsOn(i - 1)) out.push_back(i);
  return out;
}

// An event acts from the sample after its own: off at 1.0 with a spacing of 0.01 falls on sample
// 100, so the flags flip at 101. That is why off at time 0 leaves sample 0 on, while an event
// before the start turns the signal off from sample 0.
TEST(SignalPreparation, TurnIntegrationSetsThePerSampleFlags) {
  const struct {
    const char* what;
    std::vector<std::pair<double, bool>> events;  // time, on
    std::vector<int> want;                        // initial state, then indexes where it flips
  } cases[] = {
      {"no events: on everywhere", {}, {1}},
      {"off at 1.0, on at 2.0", {{1.0, false}, {2.0, true}}, {1, 101, 201}},
      {"given in reverse order", {{2.0, true}, {1.0, false}}, {1, 101, 201}},
      {"off, never on again", {{0.5, false}}, {1, 51}},
      {"off at time 0", {{0.0, false}}, {1, 1}},
      {"event beyond the end", {{50.0, false}}, {1}},
      {"event before the start", {{-3.0, false}}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e(std::vector<double>(300, 1.0), 0.01);
    for (const auto& ev : c.events) e.add(10, ev.first, 0, ev.second);
    e.eng.Initialize();
    EXPECT_EQ(onRanges(e.eng), c.want);
  }
}

TEST(SignalPreparation, EmptySignalPreparesNothingAndDoesNotFail) {
  Engine e({});
  // The off event has no sample to act on, so the flag list must stay empty.
  e.add(10, 1.0, 0, false);
  e.eng.FReduceNoise = true;
  e.eng.Initialize();
  EXPECT_EQ(e.eng.FnoiseSDev, 0.0);
  EXPECT_TRUE(e.eng.FOnIndexes.empty());
}

// With a spacing of 0, time divided by spacing is infinite for the event at 1.0 and not a number
// for the one at 0.0. Only the flag count is checked, one per sample, not the flag values.
TEST(SignalPreparation, ZeroSampleSpacingDoesNotAddressOutsideTheSignal) {
  Engine e(std::vector<double>(50, 1.0), 0.0);
  e.add(10, 1.0, 0, false);
  e.add(10, 0.0, 0, true);
  e.eng.Initialize();
  EXPECT_EQ(e.eng.FOnIndexes.size(), 50u);
}

// Converting NaN or an out-of-range double straight to an integer is undefined in C++, so these
// inputs need results of their own: 0 for NaN and the nearest int32_t limit for the rest.
TEST(IndexRounding, NearestWithHalvesAwayFromZeroAndSaturated) {
  const struct {
    double x;
    int32_t want;
  } cases[] = {{0.5, 1},          {-0.5, -1},        {1.4999, 1},         {2.5, 3},
               {-2.5, -3},        {NAN, 0},          {INFINITY, INT32_MAX}, {-INFINITY, INT32_MIN},
               {1e300, INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(RoundToIndex(c.x), c.want) << c.x;
}

TEST(GeneralState, UpdateFromEventsConsumesDueEventsWithinTheTolerance) {
  struct Counting : TGeneralState {
    void ProcessEvent(TIntegrationEvent* e) override { seen.push_back(e->Time()); }
    std::vector<double> seen;
  } state;
  TIntegrationEventsFactory f;
  // The list holds bare pointers and loses them as events are consumed; this vector keeps the
  // events alive and frees them.
  std::vector<std::unique_ptr<TIntegrationEvent>> owned;
  TIntegrationEventList list;
  for (double t : {1.0, 1.0009, 1.0011, 2.0}) {
    owned.emplace_back(f.CreateEvent(1, t, 0, false));
    list.push_back(owned.back().get());
  }
  state.UpdateFromEvents(0.5, list);
  EXPECT_TRUE(state.seen.empty());
  // At time 1.0 the event at 1.0009 is already due but the one at 1.0011 is not, which puts the
  // tolerance between those two distances.
  state.UpdateFromEvents(1.0, list);
  EXPECT_EQ(state.seen, (std::vector<double>{1.0, 1.0009}));
  EXPECT_EQ(list.size(), 2u);
  state.UpdateFromEvents(1.0, list);  // processed events are gone: nothing twice
  EXPECT_EQ(state.seen.size(), 2u);
  state.UpdateFromEvents(5.0, list);
  EXPECT_EQ(state.seen, (std::vector<double>{1.0, 1.0009, 1.0011, 2.0}));
  EXPECT_TRUE(list.empty());
}

TEST(EngineIndexes, AdjustIndexToSignalClamps) {
  Engine e(std::vector<double>(10, 0.0));
  EXPECT_EQ(e.eng.AdjustIndexToSignal(-3), 0);
  EXPECT_EQ(e.eng.AdjustIndexToSignal(0), 0);
  EXPECT_EQ(e.eng.AdjustIndexToSignal(9), 9);
  EXPECT_EQ(e.eng.AdjustIndexToSignal(10), 9);
}

TEST(EngineIndexes, AdjustLimitMovesLimitsWhereIntegrationIsOn) {
  // Samples 0..5 off, 6.. on (off event at time 0 would leave sample 0 on, so set the flags directly).
  Engine e(std::vector<double>(20, 0.0));
  e.eng.FOnIndexes.assign(20, true);
  for (int i = 0; i <= 5; ++i) e.eng.FOnIndexes[static_cast<std::size_t>(i)] = false;
  EXPECT_EQ(e.eng.AdjustLimit(5, -1), 0);  // nothing on before: stops at the first sample
  EXPECT_EQ(e.eng.AdjustLimit(5, +1), 6);
  // The search may start outside the signal: from -4 it walks up to sample 6, the first that is
  // on.
  EXPECT_EQ(e.eng.AdjustLimit(-4, +1), 6);
  EXPECT_EQ(e.eng.AdjustLimit(8, -1), 8);
  EXPECT_EQ(e.eng.AdjustLimit(25, +1), 24);  // beyond the end: one step back from it
  e.eng.FOnIndexes[3] = true;
  EXPECT_EQ(e.eng.AdjustLimit(5, -1), 3);
  for (int i = 6; i < 20; ++i) e.eng.FOnIndexes[static_cast<std::size_t>(i)] = false;
  EXPECT_EQ(e.eng.AdjustLimit(10, +1), 19);  // nothing on after: stops at the last sample
}

// The sign is ignored: 250000 / 100000 = 2.5. An all-zero or empty signal gives 1 instead of 0.
TEST(EngineIndexes, NormalizingValueIsTheLargestAbsoluteSampleOver100000) {
  EXPECT_DOUBLE_EQ(Engine({1, -250000, 3}).eng.NormalizingValue(), 2.5);
  EXPECT_DOUBLE_EQ(Engine({0, 0, 0}).eng.NormalizingValue(), 1.0);
  EXPECT_DOUBLE_EQ(Engine({}).eng.NormalizingValue(), 1.0);
}

TEST(LineFitter, FitsALineAndRefusesASingleAbscissa) {
  LINE_FITTER fit;
  for (int x = 0; x < 5; ++x) fit.AddPoint(x, 3 + 2 * x);
  double a = 0, b = 0;
  ASSERT_TRUE(fit.GetCoefs(a, b));
  EXPECT_NEAR(a, 3, 1e-12);
  EXPECT_NEAR(b, 2, 1e-12);
  fit.ClearPoints();
  fit.AddPoint(1, 1);
  fit.AddPoint(1, 5);
  // Both outputs start at 9 to show that a refused fit overwrites them with 0. Two points at the
  // same x define no slope.
  a = b = 9;
  EXPECT_FALSE(fit.GetCoefs(a, b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

// Both ends of the interval count: off at 1.02 gives samples 100 to 102, off at 1.01 only two
// samples and off at 1.0 just one. A line passes exactly through two points and leaves no residual
// to measure, so three are the fewest accepted here.
TEST(NoiseInterval, FeasibilityFollowsTheComputeNoiseEvents) {
  const struct {
    double off;
    bool feasible;
  } cases[] = {{1.02, true}, {1.01, false}, {1.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.off);
    Engine e(std::vector<double>(300, 0.0), 0.01);
    // Writing to the vector after construction works because the integrator points at this same
    // buffer.
    for (int i = 0; i < 300; ++i) e.signal[static_cast<std::size_t>(i)] = 2.0 * i + ((i % 2) ? 1.0 : -1.0);
    e.add(1000, 1.0, 0, true);
    e.add(1000, c.off, 0, false);
    e.eng.Initialize();
    // Detection hands the events to the noise computer as it reaches their times.
    e.eng.FNoiseComputer.UpdateFromEvents(10.0, e.eng.FNoiseComputer.Events);
    e.eng.ComputeNoiseFromProcessedIntegrationEvents();
    EXPECT_EQ(e.eng.FNoiseComputer.FWasSuccessful, c.feasible);
    if (c.feasible) {
      // Samples 100..102 are 199, 203, 203: slope 2 per sample, residuals -2/3, 4/3, -2/3.
      EXPECT_NEAR(e.eng.FNoiseComputer.GetDrift(), 2.0 / 0.01, 1e-9);
      // Noise is the spread of the residuals, 4/3 - (-2/3) = 2. The RMS value below divides the
      // squared sum, 4/9 + 16/9 + 4/9 = 24/9, by the three samples.
      EXPECT_NEAR(e.eng.FNoiseComputer.GetNoise(), 2.0, 1e-9);
      EXPECT_NEAR(e.eng.FNoiseComputer.GetRMSNoise(), std::sqrt((24.0 / 9) / 3), 1e-9);
    } else {
      EXPECT_EQ(e.eng.FNoiseComputer.GetNoise(), 0.0);
      EXPECT_EQ(e.eng.FNoiseComputer.GetDrift(), 0.0);
      EXPECT_EQ(e.eng.FNoiseComputer.GetRMSNoise(), 0.0);
    }
  }
}

// The times -1.0 and 9.0 would be samples -100 and 900, and are limited to 0 and 49.
TEST(NoiseInterval, IndexesAreLimitedToTheSignal) {
  Engine e(std::vector<double>(50, 0.0), 0.01);
  for (int i = 0; i < 50; ++i) e.signal[static_cast<std::size_t>(i)] = (i % 3) - 1.0;
  e.add(1000, -1.0, 0, true);
  e.add(1000, 9.0, 0, false);
  e.eng.Initialize();
  e.eng.FNoiseComputer.UpdateFromEvents(100.0, e.eng.FNoiseComputer.Events);
  EXPECT_EQ(e.eng.FNoiseComputer.FiStart, 0);
  EXPECT_EQ(e.eng.FNoiseComputer.FiEnd, 49);
  EXPECT_TRUE(e.eng.FNoiseComputer.ComputeNoiseInInterval());
  // The samples cycle through -1, 0, 1, a spread of 2. The fitted line is slightly tilted, hence
  // the wide tolerance.
  EXPECT_NEAR(e.eng.FNoiseComputer.GetNoise(), 2.0, 0.1);
}

// With an on event and no off event the interval has no end, so the computation must report
// failure.
TEST(NoiseInterval, NeverClosedIntervalIsNotFeasible) {
  Engine e(std::vector<double>(50, 1.0), 0.01);
  e.add(1000, 0.1, 0, true);
  e.eng.Initialize();
  e.eng.FNoiseComputer.UpdateFromEvents(100.0, e.eng.FNoiseComputer.Events);
  EXPECT_FALSE(e.eng.FNoiseComputer.ComputeNoiseInInterval());
}

}  // namespace
