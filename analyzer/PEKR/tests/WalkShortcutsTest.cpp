// The detection walk passes over the quiet stretches between peaks in one go when nothing but a peak start
// can happen there. Results must be those of the sample-by-sample walk, which an event still waiting at
// the end of the run keeps it to (an event that changes nothing when it comes).
#include "Integrator.h"
#include "IntegrationEvents.h"
#include "OwnedRecords.h"
#include "RecordBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kShortcutDt = 1.0 / 6000;

// Peaks of the given apexes (minutes), sigma and height on a drifting baseline with noise of amplitude
// `noise`.
std::vector<double> shortcutSignal(int n, const std::vector<double>& apexes, double sigma, double noise) {
  std::vector<double> s(static_cast<std::size_t>(n));
  unsigned seed = 23;
  for (int i = 0; i < n; ++i) {
    const double t = i * kShortcutDt;
    double v = 50 + 20 * t;
    for (double apex : apexes) {
      const double z = (t - apex) / sigma;
      v += 400 * std::exp(-0.5 * z * z);
    }
    seed = seed * 1103515245u + 12345u;
    v += (static_cast<double>((seed >> 16) & 0x7fff) / 32768.0 - 0.5) * noise;
    s[static_cast<std::size_t>(i)] = v;
  }
  return s;
}

Results integrateWith(std::vector<double>& signal, const std::vector<INT_EVENT>& events) {
  Params p(Alloc_Parameters(static_cast<int>(events.size())));
  for (std::size_t k = 0; k < events.size(); ++k) p->events[k] = events[k];
  p->ReduceNoise = true;
  p->UseRelativeThreshold = true;
  p->ComputeBaselines = true;
  p->SpikeReduction = 1.0;
  p->DeltaTime = kShortcutDt;
  return Results(Integrate(signal.data(), static_cast<int>(signal.size()), p.get()));
}

struct ShortcutCase {
  const char* what;
  std::vector<double> signal;
  std::vector<INT_EVENT> events;
};

TEST(WalkShortcuts, QuietStretchesGiveTheResultsOfTheSampleBySampleWalkToTheLastBit) {
  const int n = 12000;
  const double end = n * kShortcutDt;
  std::vector<ShortcutCase> cases = {
      {"separate peaks", shortcutSignal(n, {0.3, 0.7, 1.1, 1.5, 1.8}, 0.02, 0.2), {}},
      // A threshold near the noise: many stretches end in a start that is then dropped.
      {"low threshold", shortcutSignal(n, {0.4, 1.2}, 0.03, 2.0), {{0, IEV_SET_THRESHOLD, 0.3, false}}},
      {"high threshold", shortcutSignal(n, {0.4, 1.2}, 0.03, 0.2), {{0, IEV_SET_THRESHOLD, 40, false}}},
      // Peaks at the very first and the very last samples.
      {"peaks at both ends", shortcutSignal(n, {0.0, 1.0, end}, 0.01, 0.2), {}},
      {"no peak", shortcutSignal(n, {}, 0.02, 0.2), {}},
      {"integration off then on", shortcutSignal(n, {0.3, 0.9, 1.5}, 0.02, 0.2),
       {{0.6, IEV_TURN_INTEGRATION, 0, false}, {1.2, IEV_TURN_INTEGRATION, 0, true}}},
  };
  // The solvent threshold it already has, set after the last sample: the walk waits for it throughout.
  const INT_EVENT waiting = {2 * end, IEV_SET_SOLVENT_THRESHOLD, 1e38, false};
  for (ShortcutCase& c : cases) {
    Results quick = integrateWith(c.signal, c.events);
    std::vector<INT_EVENT> slowEvents = c.events;
    slowEvents.push_back(waiting);
    Results slow = integrateWith(c.signal, slowEvents);
    EXPECT_EQ(quick->NumberOfPeaks, slow->NumberOfPeaks) << c.what;
    EXPECT_TRUE(recordBits(*quick) == recordBits(*slow)) << c.what;
    if (std::string(c.what) == "separate peaks") {
      EXPECT_GE(quick->NumberOfPeaks, 5);  // the stretches do end in peaks
    }
  }
}

}  // namespace
