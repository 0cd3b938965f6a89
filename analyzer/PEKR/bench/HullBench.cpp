// The convex half hull walk alone, over the synthetic chromatograms of the integration bench (drift,
// noise, 10 to 99 peaks), raw and smoothed as the integration smooths them, lower and upper.
#include "BaselineGeometry.h"
#include "Integrator.h"
#include "SyntheticChromatogram.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_ConvexHalfHull(benchmark::State& state) {
  const int n = 60000;
  const int peaks = static_cast<int>(state.range(0));
  const bool bottom = state.range(1) != 0;
  const bool smoothed = state.range(2) != 0;
  std::vector<double> signal = synthetic::spacedPeaksOnADrift(n, peaks).generate();
  if (smoothed) {
    std::vector<double> raw = signal;
    Smooth(raw.data(), n, signal.data(), 1.0);
  }
  std::vector<int32_t> hull;
  for (auto _ : state) {
    FindConvexHalfHull(signal.data(), n, 300, n - 300, bottom, hull);
    benchmark::DoNotOptimize(hull.data());
  }
  state.counters["hull_points"] = static_cast<double>(hull.size());
  state.SetItemsProcessed(state.iterations() * (n - 600));
}
BENCHMARK(BM_ConvexHalfHull)
    ->ArgsProduct({{10, 30, 99}, {1, 0}, {0, 1}})
    ->ArgNames({"peaks", "bottom", "smoothed"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
