// The whole pipeline on odd input: short, constant, non-finite and huge signals, odd sample intervals and
// every event kind with extreme values. Nothing may crash or read out of bounds (the sanitizer build
// checks), and what comes back must be a sane record.
#include "IntegrationEvents.h"
#include "Integrator.h"
#include "OwnedRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr unsigned kRandomRuns = 300;  // about a second under the sanitizers

// Two Gaussian peaks on a small ripple: the first at n/3 with sigma 12 samples and the full
// height, the second at 2n/3 with sigma 6 and half the height. With n = 600 the apexes fall on
// samples 200 and 400, where the cases below place a NaN and an infinity. The ripple runs from 0
// to 0.06 and does not grow with the height; a negative height turns both peaks into dips.
std::vector<double> gaussians(int n, double height) {
  std::vector<double> s(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = (i - n / 3.0) / 12.0;
    const double b = (i - 2.0 * n / 3.0) / 6.0;
    s[static_cast<std::size_t>(i)] = height * (std::exp(-0.5 * a * a) + 0.5 * std::exp(-0.5 * b * b)) + 0.01 * (i % 7);
  }
  return s;
}

struct SignalCase {
  std::string name;
  std::vector<double> samples;
  bool finite;  // every sample finite and small enough that areas stay finite
};

std::vector<SignalCase> signalCases() {
  std::vector<SignalCase> cases;
  cases.push_back({"empty", {}, true});
  cases.push_back({"one", {5.0}, true});
  cases.push_back({"two", {1.0, 9.0}, true});
  cases.push_back({"three", {1.0, 9.0, 1.0}, true});
  cases.push_back({"four", {0.0, 5.0, 5.0, 0.0}, true});
  cases.push_back({"constant", std::vector<double>(300, 42.0), true});
  cases.push_back({"zeros", std::vector<double>(300, 0.0), true});
  cases.push_back({"peaks", gaussians(600, 1000.0), true});
  cases.push_back({"negative peaks", gaussians(600, -1000.0), true});
  cases.push_back({"large peaks", gaussians(600, 1e12), true});
  std::vector<double> step(400, 0.0);
  for (std::size_t i = 200; i < step.size(); ++i) step[i] = 1000.0;
  cases.push_back({"step", step, true});
  std::vector<double> zigzag(257);
  for (std::size_t i = 0; i < zigzag.size(); ++i) zigzag[i] = (i % 2) ? 1000.0 : -1000.0;
  cases.push_back({"zigzag", zigzag, true});
  std::vector<double> withNaN = gaussians(600, 1000.0);
  withNaN[200] = kNaN;
  cases.push_back({"one NaN", withNaN, false});
  std::vector<double> withInf = gaussians(600, 1000.0);
  withInf[210] = kInf;
  withInf[400] = -kInf;
  cases.push_back({"infinities", withInf, false});
  cases.push_back({"all NaN", std::vector<double>(100, kNaN), false});
  // Each sample is finite, yet the case is flagged as not finite: the product of two samples,
  // about 1e600, exceeds the double range of about 1.8e308, so derived numbers may become
  // infinite.
  std::vector<double> huge = gaussians(600, 1e300);
  cases.push_back({"huge", huge, false});
  std::vector<double> extremes(300);
  // One sample in three is the lowest double and the other two the highest, so the difference
  // between such neighbours already overflows to infinity.
  for (std::size_t i = 0; i < extremes.size(); ++i) extremes[i] = (i % 3) ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
  cases.push_back({"max alternating", extremes, false});
  return cases;
}

// Every kind of the event table, each at a time and with a value taken from the row.
std::vector<INT_EVENT> everyKind(double time, double value, bool on) {
  // The gaps at 102, 103 and 305 are left to the "unknown codes" case below. The random test keeps
  // a list of its own, so a new kind has to be added in both places.
  const int codes[] = {0,   1,   2,   5,   6,   7,   8,   9,   10,  101, 104, 201, 202, 203, 204, 301, 302, 303,
                       304, 306, 307, 320, 321, 322, 323, 324, 325, 350, 351, 352, 401, 402, 403, 404, 501, 1000};
  std::vector<INT_EVENT> events;
  for (int code : codes) events.push_back({time, code, value, on});
  return events;
}

struct EventCase {
  std::string name;
  std::vector<INT_EVENT> events;
};

// The position of a case matters: the sample interval test picks cases 0, 2 and 14 by index, which
// are "none", "all at 0 on" and "overlapping". A case inserted before the last of these silently
// changes what that test runs, so add new ones at the end.
std::vector<EventCase> eventCases() {
  std::vector<EventCase> cases;
  cases.push_back({"none", {}});
  cases.push_back({"defaults", {{0.0, 0, 0.2, false}, {0.0, 5, 10.0, false}, {0.0, 401, 0.0, false}, {0.0, 402, 0.0, false}}});
  cases.push_back({"all at 0 on", everyKind(0.0, 1.0, true)});
  cases.push_back({"all at 0 off", everyKind(0.0, 0.0, false)});
  cases.push_back({"all before start", everyKind(-1e9, 1.0, true)});
  cases.push_back({"all after end", everyKind(1e9, 1.0, true)});
  cases.push_back({"all negative values", everyKind(0.5, -1e9, true)});
  cases.push_back({"all huge values", everyKind(0.5, 1e300, true)});
  cases.push_back({"all tiny values", everyKind(0.5, 1e-300, true)});
  cases.push_back({"all NaN values", everyKind(0.5, kNaN, true)});
  cases.push_back({"all infinite values", everyKind(0.5, kInf, true)});
  cases.push_back({"all NaN times", everyKind(kNaN, 1.0, true)});
  cases.push_back({"all infinite times", everyKind(kInf, 1.0, true)});
  cases.push_back({"all minus infinite times", everyKind(-kInf, 1.0, false)});
  {
    // Overlapping on/off ranges of every kind, closed out of order, with forced peaks over them.
    std::vector<INT_EVENT> e = everyKind(0.5, 2.0, true);
    // The times run 0.5, 1.5, 1.0, 4.0, so the integrator gets a list that is not sorted by time,
    // with each kind switched on twice before its first off.
    for (const INT_EVENT& x : everyKind(1.5, 3.0, true)) e.push_back(x);
    for (const INT_EVENT& x : everyKind(1.0, 0.5, false)) e.push_back(x);
    for (const INT_EVENT& x : everyKind(4.0, 0.01, false)) e.push_back(x);
    cases.push_back({"overlapping", e});
  }
  {
    // At the 0.01 min per sample used for this case the 60 splits fall 5 samples apart, from 0 to
    // 2.95 min. Events 204 and 501 stand last in the list although they are due at time 0.
    std::vector<INT_EVENT> e;
    for (int k = 0; k < 60; ++k) e.push_back({0.05 * k, 203, 0, true});  // split the running peak every 3 samples
    e.push_back({0.0, 204, 0, true});
    e.push_back({0.0, 501, 0, true});
    cases.push_back({"dense splits and slices", e});
  }
  cases.push_back({"peak width below a sample", {{0.0, 0, 1e-9, false}, {0.0, 5, 0.0, false}}});
  cases.push_back({"peak width beyond the run", {{0.0, 0, 1e6, false}, {0.0, 2, 0, false}, {0.1, 1, 0, false}}});
  cases.push_back({"unknown codes", {{0.1, 102, 0, true}, {0.1, 103, 0, true}, {0.2, 305, 1, true}, {0.3, -7, 1, true}, {0.3, 99999, 1, true}}});
  return cases;
}

// Checks on two levels. Counts, array pointers, link ranges and peak codes must hold whatever went
// in; finite numbers and ordered times are demanded only with finiteInput, since a NaN or infinity
// in the signal may carry into the measurements. The ASSERT_ checks come first because the loops
// index the arrays by these counts. A failing one returns from this function only, so the caller
// goes on to its next step.
void expectSaneRecord(const INT_RESULTS& r, int size, bool finiteInput, const std::string& where) {
  ASSERT_GE(r.NumberOfPeaks, 0) << where;
  ASSERT_GE(r.NumberOfLines, 0) << where;
  ASSERT_GE(r.NumberOfThresholds, 0) << where;
  ASSERT_NE(r.Peaks, nullptr) << where;
  ASSERT_NE(r.Lines, nullptr) << where;
  ASSERT_NE(r.AutoThresholds, nullptr) << where;
  // A peak spans at least two samples, so there cannot be more peaks than samples.
  EXPECT_LE(r.NumberOfPeaks, std::max(size, 0)) << where;
  for (int i = 0; i < r.NumberOfPeaks; ++i) {
    const INT_RESULT_PEAK& p = r.Peaks[i];
    EXPECT_NE(p.code, nullptr) << where << " peak " << i;
    // Links are indexes into the record's own arrays, with -1 as the one value allowed outside
    // them. With 2 lines, BaselineIdx may be -1, 0 or 1.
    EXPECT_GE(p.BaselineIdx, -1) << where;
    EXPECT_LT(p.BaselineIdx, r.NumberOfLines) << where;
    EXPECT_GE(p.MotherIdx, -1) << where;
    EXPECT_LT(p.MotherIdx, r.NumberOfPeaks) << where;
    if (!finiteInput) continue;
    for (double v : {p.StartTime, p.RetentionTime, p.EndTime, p.Area, p.Height, p.Moment1, p.Moment2, p.Width_50p,
                     p.THPLATES_SIGMA2, p.THPLATES_AREAHEIGHT, p.Resolution_HalfWidth, p.Capacity, p.Selectivity,
                     p.BaseLineHeight_AtRetTime})
      EXPECT_TRUE(std::isfinite(v)) << where << " peak " << i;
    EXPECT_LE(p.StartTime, p.EndTime) << where << " peak " << i;
  }
  if (finiteInput) {
    for (int i = 0; i < r.NumberOfLines; ++i) {
      EXPECT_TRUE(std::isfinite(r.Lines[i].StartValue) && std::isfinite(r.Lines[i].EndValue)) << where << " line " << i;
    }
    for (double v : {r.NoiseSdev, r.Noise, r.RMSNoise, r.Drift}) EXPECT_TRUE(std::isfinite(v)) << where;
  }
}

// Integrates, checks, recomputes the properties from the record and checks again.
void runCase(const SignalCase& sc, const EventCase& ec, double dt, bool reduceNoise) {
  // The cases are const and serve many runs, so each run works on copies. params holds a plain
  // pointer into events, so both vectors must live until the recomputation below is done.
  std::vector<double> signal = sc.samples;
  std::vector<INT_EVENT> events = ec.events;
  INT_PARAMETERS params{};
  params.NumberOfEvents = static_cast<int32_t>(events.size());
  params.events = events.empty() ? nullptr : events.data();
  params.ReduceNoise = reduceNoise;
  params.UseRelativeThreshold = true;
  params.ComputeBaselines = true;
  params.SpikeReduction = 1.0;
  params.DeltaTime = dt;
  params.DeadTime = 0.1;
  const std::string where =
      sc.name + " / " + ec.name + " / dt " + std::to_string(dt) + (reduceNoise ? " / smoothed" : " / raw");
  const int size = static_cast<int>(signal.size());
  INT_SIGNAL data = signal.empty() ? nullptr : signal.data();
  Results r(Integrate(data, size, &params));
  ASSERT_NE(r, nullptr) << where;
  // Numbers are checked only when the interval is usable too. Beyond these limits a squared time
  // leaves the double range (1e300 squared is 1e600); zero, negative, NaN and infinite intervals
  // fail as well.
  const bool sane = sc.finite && std::isfinite(dt) && dt > 1e-200 && dt < 1e200;
  expectSaneRecord(*r, size, sane, where);
  // Recomputing works on the record that Integrate filled. The two sets of values are not
  // compared, just held to the same rules.
  UpdatePeakProperties(data, size, &params, r.get());
  expectSaneRecord(*r, size, sane, where + " / recomputed");
}

TEST(OddInput, EverySignalWithEveryEventSet) {
  // The flag flips before each run, so the first is raw and the next smoothed. There are 19 event
  // sets, an odd number, so each set changes mode from one signal to the next. An even number
  // would tie each set to one mode.
  bool reduceNoise = true;
  for (const SignalCase& sc : signalCases())
    for (const EventCase& ec : eventCases()) runCase(sc, ec, 0.01, reduceNoise = !reduceNoise);
}

TEST(OddInput, EverySignalWithOddSampleIntervals) {
  // Only the first interval, 1/6000 min or 10 ms, passes runCase's test for a usable one; with the
  // other seven the record is checked for structure alone.
  const double intervals[] = {1.0 / 6000.0, 0.0, -0.01, 1e-300, 1e300, kNaN, kInf, -kInf};
  const std::vector<EventCase> events = eventCases();
  bool reduceNoise = true;
  for (const SignalCase& sc : signalCases())
    for (double dt : intervals)
      for (std::size_t e : {std::size_t{0}, std::size_t{2}, std::size_t{14}}) runCase(sc, events[e], dt, reduceNoise = !reduceNoise);
}

TEST(OddInput, WithoutASampleIntervalNothingIsDetectedAndRecordsStayAsTheyWere) {
  std::vector<double> signal = gaussians(600, 1000.0);
  // Without a usable interval every event would be due at once and a peak width would give an
  // enormous bunch: detection is skipped instead.
  std::vector<INT_EVENT> events = {{0, IEV_SET_PEAK_WIDTH, 0.2, false}, {0, IEV_SET_THRESHOLD, 0.5, false},
                                   {1.0, IEV_HORIZONTAL_BASELINE, 0, true}, {1.0, IEV_ESTIMATE_THRESHOLD, 0, false}};
  for (double dt : {0.0, -0.01, kNaN, kInf}) {
    for (bool withEvents : {false, true}) {
      INT_PARAMETERS params{};
      params.NumberOfEvents = withEvents ? static_cast<int32_t>(events.size()) : 0;
      params.events = withEvents ? events.data() : nullptr;
      params.ReduceNoise = true;
      params.UseRelativeThreshold = true;
      params.ComputeBaselines = true;
      params.SpikeReduction = 1.0;
      params.DeltaTime = dt;
      Results r(Integrate(signal.data(), 600, &params));
      EXPECT_EQ(r->NumberOfPeaks, 0) << dt << (withEvents ? " with events" : "");
      EXPECT_EQ(r->NumberOfLines, 0) << dt << (withEvents ? " with events" : "");
      EXPECT_GT(r->NoiseSdev, 0.0) << dt << (withEvents ? " with events" : "");  // the smoothing needs no times
      // A hand-made record with one peak and no lines. Its area 77 and its null code must survive
      // the recomputation, which shows that UpdatePeakProperties skips its work at the same
      // intervals as detection does.
      Results edited(Alloc_Results(0, 1, 0));
      edited->Peaks[0].StartTime = 1.0;
      edited->Peaks[0].EndTime = 3.0;
      edited->Peaks[0].Area = 77.0;
      UpdatePeakProperties(signal.data(), 600, &params, edited.get());
      EXPECT_EQ(edited->Peaks[0].Area, 77.0) << dt << (withEvents ? " with events" : "");
      EXPECT_EQ(edited->Peaks[0].code, nullptr) << dt << (withEvents ? " with events" : "");
    }
  }
}

// A hand-built record with broken links, times and lines goes straight to UpdatePeakProperties.
// Afterwards each BaselineIdx must lie in -1 to 3 and each MotherIdx in -1 to 7, so the 99 and -7
// below have to be replaced, and mothers that point at each other or at themselves must not trap
// the call.
TEST(OddInput, RecomputingAHostileRecordNeitherCrashesNorLeavesLinksOutside) {
  std::vector<double> signal = gaussians(600, 1000.0);
  INT_PARAMETERS params{};
  params.ReduceNoise = true;
  params.ComputeBaselines = true;
  params.SpikeReduction = 1.0;
  params.DeltaTime = 0.01;
  const struct {
    double start, end;
    int32_t line, mother;
    bool slice;
  } peaks[] = {
      {1.0, 3.0, 0, 1, false},    // mother and daughter of each other
      {2.0, 2.5, 1, 0, false},
      {kNaN, 2.0, 2, 2, false},   // its own mother
      {-50.0, 1e300, 3, -7, true},
      {5.0, 1.0, -1, 99, false},  // inverted
      {7.0, 9.0, 99, 4, false},   // beyond the signal's end (5.99 min)
      {-kInf, kInf, 2, 3, true},
      {2.0, 2.0, 0, -1, false},
  };
  const int n = static_cast<int>(sizeof peaks / sizeof peaks[0]);
  Results r(Alloc_Results(4, n, 0));
  // Just the first line holds ordinary numbers throughout, and peak 0 refers to it, which is why
  // its area can be checked at the end. The 77 stands where the other rows name their line type.
  const INT_RESULT_LINE lines[] = {{0.0, 5.0, 1.0, 2.0, BASELINE_STRAIGHT},
                                   {2.0, 2.0, 5.0, 1e300, BASELINE_EXPONENTIAL},
                                   {kNaN, kInf, kNaN, -kInf, BASELINE_EXPONENTIAL},
                                   {3.0, 1.0, -1e300, 1e300, 77}};
  for (int i = 0; i < 4; ++i) r->Lines[i] = lines[i];
  for (int i = 0; i < n; ++i) {
    r->Peaks[i].StartTime = peaks[i].start;
    r->Peaks[i].EndTime = peaks[i].end;
    // The midpoint puts peak 0 at 2.0 min, the apex of the first Gaussian. For the peak from minus
    // to plus infinity the sum is NaN, and so is its retention time.
    r->Peaks[i].RetentionTime = (peaks[i].start + peaks[i].end) / 2;
    r->Peaks[i].BaselineIdx = peaks[i].line;
    r->Peaks[i].MotherIdx = peaks[i].mother;
    r->Peaks[i].isUserSlice = peaks[i].slice;
  }
  UpdatePeakProperties(signal.data(), 600, &params, r.get());
  ASSERT_EQ(r->NumberOfPeaks, n);
  for (int i = 0; i < n; ++i) {
    EXPECT_NE(r->Peaks[i].code, nullptr) << i;
    EXPECT_GE(r->Peaks[i].BaselineIdx, -1) << i;
    EXPECT_LT(r->Peaks[i].BaselineIdx, 4) << i;
    EXPECT_GE(r->Peaks[i].MotherIdx, -1) << i;
    EXPECT_LT(r->Peaks[i].MotherIdx, n) << i;
    EXPECT_TRUE(std::isfinite(r->Peaks[i].pcArea)) << i;
  }
  // The plain peak on a sound line is measured in full.
  EXPECT_TRUE(std::isfinite(r->Peaks[0].Area));
  EXPECT_GT(r->Peaks[0].Area, 0.0);
}

// Seeded random runs: crowded peaks, riders on tails, and random baseline, skimming, forced-peak and
// rejection events over them. Fixed seeds keep every run reproducible.
TEST(OddInput, RandomEventMixesOverCrowdedPeaks) {
  const int codes[] = {0,   1,   2,   5,   6,   7,   9,   10,  101, 104, 201, 202, 203, 204, 301, 302, 303, 304,
                       306, 307, 320, 321, 322, 323, 324, 325, 350, 351, 352, 401, 402, 403, 404, 501, 1000};
  const int n = 1500;
  const double dt = 0.002;  // 3 minutes
  for (unsigned seed = 1; seed <= kRandomRuns; ++seed) {
    // Each seed gets its own generator, so a failing seed named in the message can be rerun alone.
    // The draws come in a fixed order: one more unit(gen) anywhere shifts the values after it and
    // turns the run into a different case.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> signal(static_cast<std::size_t>(n), 0.0);
    // This gives 2 to 13 peaks, since unit stays below 1. The sign is drawn once per run, so in
    // about one run in five every peak points down.
    const int peaks = 2 + static_cast<int>(unit(gen) * 12);
    const double sign = unit(gen) < 0.2 ? -1.0 : 1.0;
    for (int k = 0; k < peaks; ++k) {
      const double rt = unit(gen) * 3.0, sigma = 0.005 + unit(gen) * 0.06, h = std::pow(10.0, 1 + unit(gen) * 3);
      const double tail = unit(gen) < 0.3 ? 0.1 + unit(gen) * 0.3 : 0.0;
      for (int i = 0; i < n; ++i) {
        const double t = i * dt, x = (t - rt) / sigma;
        double y = h * std::exp(-0.5 * x * x);
        // The tail starts at half the peak height and decays over 0.1 to 0.4 min. Taking the
        // larger value keeps the Gaussian near the apex and lets the tail take over without a jump
        // once the Gaussian has dropped below it, somewhat past 1.18 sigma.
        if (tail > 0 && t > rt) y = std::max(y, h * 0.5 * std::exp(-(t - rt) / tail));
        signal[static_cast<std::size_t>(i)] += sign * y;
      }
    }
    // Noise of up to 0.25 either way and a drift of 2 units per minute, from 0 to about 6. The
    // sign is not applied here, so the baseline rises under dips as well.
    for (int i = 0; i < n; ++i) signal[static_cast<std::size_t>(i)] += 0.5 * (unit(gen) - 0.5) + 2.0 * i * dt;
    std::vector<INT_EVENT> events;
    const int nEvents = static_cast<int>(unit(gen) * 14);
    for (int k = 0; k < nEvents; ++k) {
      const int code = codes[static_cast<std::size_t>(unit(gen) * (sizeof codes / sizeof codes[0]))];
      const double value = code == 0 ? 0.01 + unit(gen) * 0.3 : (code >= 401 && code <= 404 ? unit(gen) * 5 : unit(gen) * 20);
      // Times run from -0.1 to 3.1 min and the signal from 0 to 2.998, so some events fall before
      // the first or after the last sample.
      double time = unit(gen) * 3.2 - 0.1;
      double v = value;
      // Now and then an extreme time or value, as a corrupted method could hold.
      const double extremes[] = {kNaN, kInf, -kInf, 1e300, -1e300, 0.0, -1.0};
      if (unit(gen) < 0.05) time = extremes[static_cast<std::size_t>(unit(gen) * 7)];
      if (unit(gen) < 0.05) v = extremes[static_cast<std::size_t>(unit(gen) * 7)];
      events.push_back({time, code, v, unit(gen) < 0.6});
    }
    INT_PARAMETERS params{};
    params.NumberOfEvents = static_cast<int32_t>(events.size());
    params.events = events.empty() ? nullptr : events.data();
    params.ReduceNoise = unit(gen) < 0.5;
    params.UseRelativeThreshold = true;
    params.ComputeBaselines = unit(gen) < 0.9;
    params.SpikeReduction = 1.0;
    params.DeltaTime = dt;
    params.DeadTime = 0.2;
    Results r(Integrate(signal.data(), n, &params));
    ASSERT_NE(r, nullptr);
    // Finite numbers are demanded although event times and values may be NaN or infinite: the
    // signal and the interval are ordinary, so no event may spoil a measurement.
    expectSaneRecord(*r, n, true, "seed " + std::to_string(seed));
    UpdatePeakProperties(signal.data(), n, &params, r.get());
    expectSaneRecord(*r, n, true, "seed " + std::to_string(seed) + " / recomputed");
  }
}

}  // namespace
