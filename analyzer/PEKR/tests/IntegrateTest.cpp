/*
 * Runs the integrator on seeded noise with known shapes added, and checks the layers beneath it
 * separately. The usual path is a parameter record from settings(), event slots filled in by the
 * test, a call to Integrate with raw pointers, and a returned record held by its owner. The
 * manager tests go below that call: they build the manager directly, look at the events it kept,
 * or put candidates into its engine by hand and let FillResults copy them out. Two parameterised
 * suites at the end cover noisy baselines and overlapping peak pairs.
 */
#include "IntegrationManager.h"
#include "Integrator.h"
#include "OwnedRecords.h"
#include "WaveletSmoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Normal noise with mean 0 and standard deviation 1. The fixed seed makes repeated calls return
// the same samples, so a failure can be reproduced. The standard does not fix the algorithm of
// normal_distribution, so another standard library may give different values; the tests must not
// depend on single samples.
std::vector<double> noise(std::size_t n) {
  std::mt19937 gen(42);
  std::normal_distribution<double> dist(0.0, 1.0);
  std::vector<double> v(n);
  for (double& x : v) x = dist(gen);
  return v;
}

// The caller has to fill as many event slots as it asks for. With 0 there is no array at all and
// events is null.
Params settings(int nEvents) {
  Params p(Alloc_Parameters(nEvents));
  p->ReduceNoise = true;
  p->UseRelativeThreshold = true;
  p->ComputeBaselines = true;
  p->SpikeReduction = 1.0;
  // Minutes per sample. The suites further down overwrite it with finer steps.
  p->DeltaTime = 0.01;
  return p;
}

TEST(Integrate, WithoutEventsReturnsEmptyNonNullArraysAndTheNoiseEstimate) {
  // Noise on a steep fall: with no threshold set, any rise would start a peak, and this signal has none.
  std::vector<double> signal = noise(4096);
  // The signal drops by 10 a sample while the difference of two noise samples has a standard
  // deviation of about 1.4. A rise would take a jump of some seven deviations.
  for (std::size_t i = 0; i < signal.size(); ++i) signal[i] -= 10.0 * static_cast<double>(i);
  Params p = settings(0);
  ASSERT_EQ(p->events, nullptr);
  Results r(Integrate(signal.data(), 4096, p.get()));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->NumberOfPeaks, 0);
  EXPECT_EQ(r->NumberOfLines, 0);
  EXPECT_EQ(r->NumberOfThresholds, 0);
  EXPECT_NE(r->Peaks, nullptr);
  EXPECT_NE(r->Lines, nullptr);
  EXPECT_NE(r->AutoThresholds, nullptr);
  std::vector<double> smooth(4096);
  double sigma = 0;
  // Smoothing the same samples with the same spike reduction of 1.0 must give the very noise
  // estimate that Integrate reported.
  SmoothWithWaveletsProc(signal.data(), 4096, smooth.data(), 1.0, sigma);
  EXPECT_DOUBLE_EQ(r->NoiseSdev, sigma);
  // These three stay zero in a run that has no Compute Noise event (code 1000).
  EXPECT_EQ(r->Noise, 0.0);
  EXPECT_EQ(r->RMSNoise, 0.0);
  EXPECT_EQ(r->Drift, 0.0);
}

TEST(Integrate, LeavesTheCallersSignalAndParametersAlone) {
  std::vector<double> signal = noise(500);
  const std::vector<double> copy = signal;
  Params p = settings(1);
  p->events[0] = {1.0, 1000, 0, true};
  Results r(Integrate(signal.data(), 500, p.get()));
  // An exact comparison of the samples: smoothing has to work on a copy, not in the caller's
  // buffer.
  EXPECT_EQ(signal, copy);
  EXPECT_EQ(p->NumberOfEvents, 1);
  EXPECT_EQ(p->events[0].id, 1000);
}

TEST(Integrate, EmptyOrMissingInputGivesAnEmptyResult) {
  Params p = settings(0);
  Results empty(Integrate(nullptr, 0, p.get()));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->NumberOfPeaks, 0);
  EXPECT_EQ(empty->NoiseSdev, 0.0);
  double one = 3.0;
  // A negative length counts as empty even though the pointer is valid.
  Results negative(Integrate(&one, -5, p.get()));
  EXPECT_EQ(negative->NoiseSdev, 0.0);
  Results noParams(Integrate(&one, 1, nullptr));
  ASSERT_NE(noParams, nullptr);
  EXPECT_EQ(noParams->NumberOfPeaks, 0);
}

TEST(IntegrationManager, StoresKnownEventsAndDropsUnknownOnes) {
  std::vector<double> signal(100, 0.0);
  Params p = settings(5);
  p->events[0] = {0.0, 0, 0.5, false};
  p->events[1] = {0.1, 102, 0, true};  // known to the engine, absent from the table
  p->events[2] = {0.2, 10, 0, true};
  p->events[3] = {0.3, 305, 1, false};
  p->events[4] = {0.4, -1, 1, false};
  TIntegration_Manager_Cstruct m(signal.data(), 100, p.get());
  // Of the codes 0, 102, 10, 305 and -1 just 0 and 10 are kept, in their original order, so
  // positions in this list differ from those in the parameter record.
  ASSERT_EQ(m.events().size(), 2u);
  EXPECT_EQ(m.events()[0]->Code(), 0);
  // A value event takes its number from the third member of the row, an on/off event its state
  // from the fourth. The cast to a reference throws if the stored event has another class, which
  // fails the test.
  EXPECT_DOUBLE_EQ(dynamic_cast<TIntegrationEvent_VALUE1&>(*m.events()[0]).m_userValue, 0.5);
  EXPECT_EQ(m.events()[1]->Code(), 10);
  EXPECT_TRUE(dynamic_cast<TIntegrationEvent_OnOff&>(*m.events()[1]).m_on);
  EXPECT_TRUE(m.ReduceNoise());
  EXPECT_DOUBLE_EQ(m.DeltaTime(), 0.01);
  ASSERT_NE(m.signal_smoothed(), nullptr);
  EXPECT_EQ(m.signal_size(), 100);
}

TEST(IntegrationManager, FillResultsCopiesCandidatesLinesAndThresholds) {
  std::vector<double> signal(100, 1.0);
  Params p = settings(0);
  TIntegration_Manager_Cstruct m(signal.data(), 100, p.get());
  // The lists of the engine are filled by hand and no integration runs, so the test sees the
  // copying alone.
  TInternalIntegrator& eng = m.FIntegrator;
  auto* line0 = new TCandidateBaseLine(0, 10);
  auto* line1 = new TCandidateBaseLine(20, 40);
  line1->StartTime = 0.2;
  line1->EndTime = 0.4;
  line1->StartValue = 1.5;
  line1->EndValue = 2.5;
  line1->type = BASELINE_EXPONENTIAL;
  eng.FCandidLines.push_back(line0);
  eng.FCandidLines.push_back(line1);
  auto* peak = new TCandidatePeak(20, 40, 30, 1);
  peak->StartTime = 0.2;
  peak->RetentionTime = 0.3;
  peak->Area = 12.5;
  peak->Width_60p7 = 0.07;
  peak->BaseLineHeight_AtRetTime = 2.0;
  peak->isUserSlice = true;
  peak->code = "BV";
  peak->separationCode = 3;
  peak->MotherIndex = -1;
  // A candidate points at its line, while the record stores an index. line1 is second in the
  // engine's list, so BaselineIdx must become 1.
  peak->pFmyLine = line1;
  eng.FCandidPeaks.push_back(peak);
  // Left at its defaults apart from two fields, to show what an unset code and separation code
  // turn into: an empty string and -1.
  auto* orphan = new TCandidatePeak();
  TCandidateBaseLine foreign;
  orphan->pFmyLine = &foreign;  // a line outside the engine's list has no index
  orphan->MotherIndex = 0;
  eng.FCandidPeaks.push_back(orphan);
  eng.AutoThresholdResults.push_back({1.5, 20.0, 0.2});

  // FillResults writes into arrays that exist already, so the record is allocated with the
  // engine's own counts: two lines, two peaks, one threshold.
  Results r(Alloc_Results(2, 2, 1));
  m.FillResults(r.get());
  const INT_RESULT_PEAK& p0 = r->Peaks[0];
  EXPECT_DOUBLE_EQ(p0.StartTime, 0.2);
  EXPECT_DOUBLE_EQ(p0.RetentionTime, 0.3);
  EXPECT_DOUBLE_EQ(p0.Area, 12.5);
  EXPECT_DOUBLE_EQ(p0.Width_60p7, 0.07);
  EXPECT_DOUBLE_EQ(p0.BaseLineHeight_AtRetTime, 2.0);
  EXPECT_TRUE(p0.isUserSlice);
  EXPECT_STREQ(p0.code, "BV");
  EXPECT_EQ(p0.separationCode, 3);
  EXPECT_EQ(p0.BaselineIdx, 1);
  EXPECT_EQ(p0.MotherIdx, -1);
  EXPECT_EQ(r->Peaks[1].BaselineIdx, -1);
  EXPECT_EQ(r->Peaks[1].MotherIdx, 0);
  EXPECT_STREQ(r->Peaks[1].code, "");
  EXPECT_EQ(r->Peaks[1].separationCode, -1);
  EXPECT_DOUBLE_EQ(r->Lines[1].StartTime, 0.2);
  EXPECT_DOUBLE_EQ(r->Lines[1].EndValue, 2.5);
  EXPECT_EQ(r->Lines[1].LineType, BASELINE_EXPONENTIAL);
  EXPECT_DOUBLE_EQ(r->AutoThresholds[0].Threshold, 20.0);
  EXPECT_DOUBLE_EQ(r->AutoThresholds[0].RelativeThreshold, 0.2);

  // Filling again replaces the code strings instead of leaking them (the sanitizer build checks).
  peak->code = "VV";
  m.FillResults(r.get());
  EXPECT_STREQ(r->Peaks[0].code, "VV");
}

TEST(ResultRecords, AllocatedRecordsStartCleanAndReleaseTheirCodes) {
  Results r(Alloc_Results(2, 3, 0));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->NumberOfLines, 2);
  EXPECT_EQ(r->NumberOfPeaks, 3);
  EXPECT_EQ(r->NumberOfThresholds, 0);
  EXPECT_NE(r->AutoThresholds, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r->Peaks[i].code, nullptr);
  // The string comes from the library's allocator because the record releases it together with
  // itself.
  r->Peaks[1].code = Alloc_String(8);
  std::strcpy(r->Peaks[1].code, "abc");

  // Negative counts are treated as zero, and the arrays are still not null. Parameter records
  // differ: without events their array is null.
  Results negative(Alloc_Results(-1, -2, -3));
  EXPECT_EQ(negative->NumberOfPeaks, 0);
  EXPECT_NE(negative->Peaks, nullptr);
}

TEST(ParameterRecords, AllocatesEventsOnlyForAPositiveCount) {
  Params none(Alloc_Parameters(0));
  EXPECT_EQ(none->NumberOfEvents, 0);
  EXPECT_EQ(none->events, nullptr);
  Params negative(Alloc_Parameters(-3));
  EXPECT_EQ(negative->events, nullptr);
  Params three(Alloc_Parameters(3));
  EXPECT_EQ(three->NumberOfEvents, 3);
  ASSERT_NE(three->events, nullptr);
  // Writes to the last of the three slots, which has to lie inside the allocation.
  three->events[2].id = 7;
}

TEST(FPUcw, RecordsTheWantedWordOnly) {
  FPUcw guard(kIntegratorFPUcw);
  // The guard reports the word it was asked for, and its old word stays 0.
  EXPECT_EQ(guard.cur(), 0x1332);
  EXPECT_EQ(guard.old(), 0);
}

}  // namespace

namespace {

// A record on a baseline, with noise and a drift in signal units per minute, at a length that the
// smoothing pads: nothing at its start may be taken for a peak.
struct BaselineCase {
  const char* name;
  int samples;
  double level, driftPerMinute;
  bool relative;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const BaselineCase& c, std::ostream* os) { *os << c.name; }

class BaselineRecord : public ::testing::TestWithParam<BaselineCase> {};

TEST_P(BaselineRecord, GivesNoPeakAtItsStart) {
  const BaselineCase& c = GetParam();
  std::vector<double> signal = noise(static_cast<std::size_t>(c.samples));
  Params p = settings(2);
  p->DeltaTime = 0.001;
  p->UseRelativeThreshold = c.relative;
  p->events[0] = {0.0, 0, 0.02, false};                    // peak width
  // The same event code takes a different scale in each mode: 10 as a relative threshold, 0.5
  // directly in signal units.
  p->events[1] = {0.0, 5, c.relative ? 10.0 : 0.5, false};  // threshold
  // The noise is scaled to a deviation of 0.2 and replaced in place. With 0.001 min a sample, the
  // falling case goes from 50 to about 50 - 2 * 7 = 36 over its 7000 samples.
  for (std::size_t i = 0; i < signal.size(); ++i)
    signal[i] = c.level + 0.2 * signal[i] + c.driftPerMinute * p->DeltaTime * static_cast<double>(i);
  Results r(Integrate(signal.data(), c.samples, p.get()));
  ASSERT_NE(r, nullptr);
  // Peaks are allowed from 0.05 min on, which is 50 samples in, and a run without peaks passes as
  // well.
  for (int k = 0; k < r->NumberOfPeaks; ++k)
    EXPECT_GT(r->Peaks[k].StartTime, 0.05) << "peak " << k << " at " << r->Peaks[k].RetentionTime << " min";
}

INSTANTIATE_TEST_SUITE_P(Cases, BaselineRecord,
                         ::testing::Values(BaselineCase{"Flat", 6000, 50.0, 0.0, true},
                                           BaselineCase{"FlatAbsolute", 6000, 50.0, 0.0, false},
                                           BaselineCase{"Rising", 5000, 50.0, 2.0, true},
                                           BaselineCase{"Falling", 7000, 50.0, -2.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Two Gaussians of heights 1000 and 500 (sigma 0.1 min) on a baseline of 50, on the default method
// (peak width 1.0 min, threshold 1.0 per 100000 of the largest sample, 0.01 s a sample). A shoulder
// threshold of 0, the method's own, finds no shoulder; one set by an event finds the rider.
struct PairCase {
  const char* name;
  double separation;         // minutes between the apexes
  double shoulderThreshold;  // an event's value; negative: no event
  std::vector<std::string> codes;
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PairOnTheDefaultMethod : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairOnTheDefaultMethod, GivesItsPeaksWithTheWholeArea) {
  const PairCase& c = GetParam();
  // Zero is a legitimate threshold, so the mark for no event has to be negative.
  const bool shoulderEvent = c.shoulderThreshold >= 0;
  Params p = settings(shoulderEvent ? 3 : 2);
  p->DeltaTime = 1.0 / 6000;
  p->events[0] = {0.0, 0, 1.0, false};
  p->events[1] = {0.0, 5, 1.0, false};
  if (shoulderEvent) p->events[2] = {0.0, 9, c.shoulderThreshold, false};
  // Six minutes at 6000 samples a minute, 36000 in all.
  const int n = 6 * 6000;
  std::vector<double> signal = noise(static_cast<std::size_t>(n));
  const double sigma = 0.1;
  auto gauss = [&](double t, double apex, double height) {
    const double x = (t - apex) / sigma;
    return height * std::exp(-0.5 * x * x);
  };
  for (int i = 0; i < n; ++i) {
    const double t = i * p->DeltaTime;
    signal[static_cast<std::size_t>(i)] =
        50.0 + 0.5 * signal[static_cast<std::size_t>(i)] + gauss(t, 2.0, 1000.0) + gauss(t, 2.0 + c.separation, 500.0);
  }
  Results r(Integrate(signal.data(), n, p.get()));
  ASSERT_NE(r, nullptr);
  std::vector<std::string> codes;
  double total = 0;
  for (int k = 0; k < r->NumberOfPeaks; ++k) {
    codes.emplace_back(r->Peaks[k].code);
    total += r->Peaks[k].Area;
  }
  // Compares number, order and text of the codes at once, so one peak too many fails here too.
  EXPECT_EQ(c.codes, codes);
  // 1500 * 0.1 * 2.5066 is about 376, however the pair is split. The baseline of 50 would add 300
  // over the record if it were counted, against a tolerance of 3.8.
  const double expected = 1500.0 * sigma * std::sqrt(2.0 * M_PI);  // signal units times minutes
  EXPECT_NEAR(total, expected, 0.01 * expected);
  if (r->NumberOfPeaks == 2) {
    EXPECT_EQ(r->Peaks[0].EndTime, r->Peaks[1].StartTime) << "one shared point";
  }
}

// The separations are 4, 2.5 and 3 sigma. The pair at 0.25 appears twice, and the shoulder
// threshold alone turns its one peak into two.
INSTANTIATE_TEST_SUITE_P(Cases, PairOnTheDefaultMethod,
                         ::testing::Values(PairCase{"ValleySplitsAndFuses", 0.4, -1, {"FE|SV", "FS|VS"}},
                                           PairCase{"ShoulderStaysOnePeak", 0.25, -1, {"|SS"}},
                                           PairCase{"ShoulderThresholdSplitsTheShoulder", 0.25, 5000, {"FE|SV", "FS|VS"}},
                                           PairCase{"ShoulderThresholdSplitsTheRider", 0.3, 5000, {"FE|SV", "FS|VS"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
