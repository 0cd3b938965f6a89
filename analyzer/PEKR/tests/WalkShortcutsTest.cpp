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

// Peaks of the given apexes (minutes), sigma and height 400 on a drifting baseline with noise of
// amplitude `noise`.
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

// A rise of 2 per sample that pauses for one sample (a shoulder), then a straight fall; a little
// deterministic ripple keeps neighbouring differences apart.
std::vector<double> kinkedSignal(int n) {
  std::vector<double> s(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    double v = 10;
    if (i >= 1000 && i < 1100) {
      v += 2 * (i - 1000);
    } else if (i >= 1100 && i < 1150) {
      v += 2 * (i - 1001);
    } else if (i >= 1150 && i < 1300) {
      v += 296 - 296.0 * (i - 1150) / 150;
    }
    s[static_cast<std::size_t>(i)] = v + 0.001 * ((i * 7919) % 13);
  }
  return s;
}

// `raw`: no smoothing and thresholds in signal units, so that a hand-made shape reaches detection as it is.
Results integrateWith(std::vector<double>& signal, const std::vector<INT_EVENT>& events, bool raw) {
  Params p(Alloc_Parameters(static_cast<int>(events.size())));
  for (std::size_t k = 0; k < events.size(); ++k) p->events[k] = events[k];
  p->ReduceNoise = !raw;
  p->UseRelativeThreshold = !raw;
  p->ComputeBaselines = true;
  p->SpikeReduction = 1.0;
  p->DeltaTime = kShortcutDt;
  return Results(Integrate(signal.data(), static_cast<int>(signal.size()), p.get()));
}

struct ShortcutCase {
  const char* what;
  std::vector<double> signal;
  std::vector<INT_EVENT> events;
  bool raw = false;
};

TEST(WalkShortcuts, QuietStretchesGiveTheResultsOfTheSampleBySampleWalkToTheLastBit) {
  const int n = 12000;
  const double end = n * kShortcutDt;  // past every run below
  std::vector<ShortcutCase> cases = {
      {"separate peaks", shortcutSignal(n, {0.3, 0.7, 1.1, 1.5, 1.8}, 0.02, 0.2), {}},
      // A threshold near the noise: many stretches end in a start that is then dropped.
      {"low threshold", shortcutSignal(n, {0.4, 1.2}, 0.03, 2.0), {{0, IEV_SET_THRESHOLD, 0.3, false}}},
      {"high threshold", shortcutSignal(n, {0.4, 1.2}, 0.03, 0.2), {{0, IEV_SET_THRESHOLD, 40, false}}},
      // Peaks at the very first and the very last samples.
      {"peaks at both ends", shortcutSignal(n, {0.0, 1.0, end}, 0.01, 0.2), {}},
      {"no peak", shortcutSignal(n, {}, 0.02, 0.2), {}},
      // A solvent threshold below the peaks' steepest slope (about 4 per sample) drops them: that slope must
      // take in every sample passed over.
      {"solvent threshold", shortcutSignal(n, {0.5, 1.2}, 0.01, 0.2), {{1.0, IEV_SET_SOLVENT_THRESHOLD, 1.0, false}}},
      // Valleys between fused peaks.
      {"fused peaks", shortcutSignal(n, {0.5, 0.56, 1.2, 1.245, 1.6, 1.63}, 0.02, 0.2), {}},
      {"shoulder", kinkedSignal(3000),
       {{0, IEV_SET_THRESHOLD, 0.5, false}, {0, IEV_SET_SHOULDER_THRESHOLD, 1, false}}, true},
  };
  // The solvent threshold it already has, set after the last sample: the walk waits for it throughout.
  const INT_EVENT waiting = {2 * end, IEV_SET_SOLVENT_THRESHOLD, 1e38, false};
  for (ShortcutCase& c : cases) {
    Results quick = integrateWith(c.signal, c.events, c.raw);
    std::vector<INT_EVENT> slowEvents = c.events;
    slowEvents.push_back(waiting);
    Results slow = integrateWith(c.signal, slowEvents, c.raw);
    EXPECT_EQ(quick->NumberOfPeaks, slow->NumberOfPeaks) << c.what;
    EXPECT_TRUE(recordBits(*quick) == recordBits(*slow)) << c.what;
    if (std::string(c.what) == "separate peaks") {
      EXPECT_GE(quick->NumberOfPeaks, 5);  // the stretches do end in peaks
    }
  }
}

}  // namespace
