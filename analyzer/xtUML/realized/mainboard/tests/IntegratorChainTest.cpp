// A run's signals through the task with the real integrator: calibration and analysis read back
// through the bridge getters the normalisation cycle uses, and readers under the data lock that
// only ever see whole channels.
#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "IntegratorTaskFixture.h"

namespace {

using pekrtest::Component;
using pekrtest::TaskTest;

// Channel 1: a natural gas; channel 2: the heavier components. Response factors in amount per area.
const std::vector<Component> kLight = {{"Nitrogen", 1.0}, {"Methane", 1.5},   {"Carbon dioxide", 2.2},
                                       {"Ethane", 3.0},   {"Propane", 4.0},   {"i-Butane", 5.0},
                                       {"n-Butane", 5.8}, {"neo-Pentane", 6.6}, {"i-Pentane", 7.5}};
// Entries line up by index with the light components, as areas() divides amount k by factor k;
// methane at 85.0 with 1.0e-3 becomes an area of 85000.
const std::vector<double> kLightRF = {1.2e-3, 1.0e-3, 1.5e-3, 1.1e-3, 0.9e-3, 0.8e-3, 0.8e-3, 0.7e-3, 0.7e-3};
const std::vector<Component> kHeavy = {{"n-Pentane", 1.5}, {"n-Hexane", 3.0}, {"n-Heptane", 5.0}, {"n-Octane", 7.0}};
const std::vector<double> kHeavyRF = {0.5e-4, 0.45e-4, 0.4e-4, 0.38e-4};  // a more sensitive channel

class Chain : public TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    peakTable(1, kLight);
    peakTable(2, kHeavy);
    // Channels 3 and 4 get the preset table with no components added. run() does not feed them,
    // and the first test expects them to end without peaks.
    for (int c = 3; c <= 4; ++c) ASSERT_TRUE(PresetPeakIdentificationTable(c));
  }

  // Inverts the calibration: the amount is area times factor, so dividing here makes a fitted
  // factor come out near rf. The factor list must be at least as long as the amounts.
  static std::vector<double> areas(const std::vector<double>& amounts, const std::vector<double>& rf) {
    std::vector<double> a;
    for (std::size_t k = 0; k < amounts.size(); ++k) a.push_back(amounts[k] / rf[k]);
    return a;
  }
  static std::vector<double> times(const std::vector<Component>& components) {
    std::vector<double> t;
    for (const Component& c : components) t.push_back(c.rt);
    return t;
  }
  static void run(const std::vector<double>& light, const std::vector<double>& heavy, unsigned seed) {
    // The reset has to come first: feed() ORs its channel into the valid-channel bits and
    // overwrites just as many records as its signal has, so leftovers of an earlier run would
    // otherwise stay in the buffer.
    doubles::resetDataStreamRun();
    feed(1, gaussians(times(kLight), areas(light, kLightRF), 60000, seed));
    feed(2, gaussians(times(kHeavy), areas(heavy, kHeavyRF), 60000, seed + 1));
  }

  // Name and calculated amount of every identified peak of a channel, as the normalisation reads them.
  static std::map<std::string, double> identified(int c) {
    // The map is keyed by name, so two peaks given the same component would collapse into one
    // entry; the caller therefore compares the identified-peak count as well as the map size.
    std::map<std::string, double> out;
    const int n = PEKRSH_BRIDGE_GetNumPeaksDetected(c);
    // The detected count can exceed what the store holds, so the loop is capped at the stored
    // peaks.
    for (int p = 1; p <= std::min(n, pekr::kStoredPeaks); ++p) {
      if (PEKRSH_BRIDGE_GetPeakIdentifiedYesNo(c, p) != SYS_YES_NO_YES_e) continue;
      // Two index spaces meet here: p numbers the peaks in the results, k the rows of the peak
      // table. The name is read by k, the amount by p.
      const int k = PEKRSH_BRIDGE_GetResultsPeakIDTableIndex(c, p);
      std::string name;
      for (int ch = 1; ch <= pekr::kNameChars; ++ch) {
        const int code = PEKRSH_BRIDGE_GetPeakName(c, ch, k);
        // A zero code ends a short name; a name that fills all positions has no terminator and is
        // ended by the loop bound.
        if (code == 0) break;
        name += static_cast<char>(code);
      }
      out[name] = PEKRSH_BRIDGE_GetPeakCalculatedAmount(c, p);
    }
    return out;
  }
};

TEST_F(Chain, CalibrationThenAnalysisGivesEveryComponentByNameWithItsAmount) {
  const std::vector<double> standardLight = {2.0, 85.0, 1.5, 6.0, 2.5, 0.6, 0.8, 0.1, 0.3};
  const std::vector<double> standardHeavy = {0.2, 0.1, 0.05, 0.02};
  for (std::size_t k = 0; k < kLight.size(); ++k)
    ASSERT_TRUE(SetLevelQuantity(1, static_cast<int>(k) + 1, 1, standardLight[k]));
  for (std::size_t k = 0; k < kHeavy.size(); ++k)
    ASSERT_TRUE(SetLevelQuantity(2, static_cast<int>(k) + 1, 1, standardHeavy[k]));
  run(standardLight, standardHeavy, 11);
  settings(SYS_RUN_TYPE_CALIBRATION_e, 1, SYS_RFCALCTYPE_AVERAGE_e);
  request();
  // A fatal check, because the amounts of the analysis below depend on the factors fitted here.
  ASSERT_EQ(SYS_CALIBRATION_STATUS_OK_e, GetCalibrationStatus());

  // The amounts differ from the standard's and the noise seed changes too, so repeating the
  // calibration amounts would not pass.
  const std::vector<double> sampleLight = {0.9, 91.0, 0.7, 4.1, 1.3, 0.25, 0.35, 0.05, 0.12};
  const std::vector<double> sampleHeavy = {0.1, 0.06, 0.03, 0.015};
  run(sampleLight, sampleHeavy, 23);
  settings(SYS_RUN_TYPE_ANALYSIS_e);
  request();

  const struct {
    int channel;
    const std::vector<Component>& components;
    const std::vector<double>& amounts;
  } channels[] = {{1, kLight, sampleLight}, {2, kHeavy, sampleHeavy}};
  for (const auto& ch : channels) {
    const std::map<std::string, double> got = identified(ch.channel);
    EXPECT_EQ(ch.components.size(), got.size()) << "channel " << ch.channel;
    EXPECT_EQ(static_cast<int>(ch.components.size()), PEKRSH_BRIDGE_GetNumIdentifiedPeaksDetected(ch.channel));
    for (std::size_t k = 0; k < ch.components.size(); ++k) {
      SCOPED_TRACE(ch.components[k].name);
      const auto it = got.find(ch.components[k].name);
      ASSERT_NE(got.end(), it);
      // The tolerance is relative, half a percent of the expected amount: 0.455 for methane at
      // 91.0, but 0.00025 for neo-pentane at 0.05.
      EXPECT_NEAR(ch.amounts[k], it->second, 5e-3 * ch.amounts[k]);
    }
  }
  EXPECT_EQ(0, PEKRSH_BRIDGE_GetNumPeaksDetected(3));
  EXPECT_EQ(0, PEKRSH_BRIDGE_GetNumPeaksDetected(4));
}

// Two shapes of run in turn, so a half-written channel would mix counts and areas of both.
TEST_F(Chain, AReaderUnderTheDataLockOnlyEverSeesWholeChannels) {
  const std::vector<double> a = {2.0, 85.0, 1.5, 6.0, 2.5, 0.6, 0.8, 0.1, 0.3};
  // A zero amount gives a peak of zero height, so nitrogen is in the signal of the even runs and
  // absent from the odd ones.
  const std::vector<double> b = {0.0, 40.0, 0.0, 9.0, 0.0, 0.0, 3.0, 0.0, 0.0};
  std::atomic<bool> done{false};
  std::atomic<int> looks{0}, torn{0};
  std::thread reader([&] {
    while (!done) {
      // One hold of the lock covers the reads of both channels, so count, areas, total and indexes
      // of a channel must belong to the same run.
      TakeDataLock();
      for (int c = 1; c <= 2; ++c) {
        const int n = GetNumberPeakResults(c);
        double sum = 0;
        bool ok = n >= 0 && n <= pekr::kStoredPeaks && GetNumberOfDetectedPeaks(c) == n;
        for (int p = 1; ok && p <= n; ++p) {
          sum += GetPeakArea(c, p);
          if (GetPeakIdentifiedYesNo(c, p) == 1) {
            const int k = GetResultsPeakIDTableIndex(c, p);
            ok = k >= 1 && k <= pekr::kMethodRows;
          }
        }
        // The sum is compared exactly, with no tolerance: the stored total has to be built from
        // these same areas in the same order. A check that failed above has cut the summing short,
        // and is counted through ok instead.
        if (!ok || sum != GetTotalAreaCalculatedForRun(c) ||
            GetNumIdentifiedPeaksDetected(c) > std::min(n, pekr::kMethodRows))
          ++torn;
      }
      GiveDataLock();
      ++looks;
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < 100; ++i) {
    doubles::resetDataStreamRun();
    const std::vector<double>& amounts = i % 2 == 0 ? a : b;
    feed(1, gaussians(times(kLight), areas(amounts, kLightRF), 9000, 5 + i));
    // The area cycles through 0, 500 and 1000 while channel 1 alternates between two shapes, so
    // the pair of channels repeats after six runs.
    feed(2, gaussians({1.0}, {500.0 * (i % 3)}, 3000, 5 + i));
    request();
    // A fatal failure inside request() returns from that method alone. Leaving the loop, not the
    // test, still reaches the join below; destroying a joinable thread would terminate the
    // process.
    if (HasFatalFailure()) break;
  }
  done = true;
  reader.join();
  EXPECT_EQ(0, torn.load());
  // Guards against an empty pass: the reader must have looked more often than there were requests.
  EXPECT_GT(looks.load(), 100);
}

}  // namespace
