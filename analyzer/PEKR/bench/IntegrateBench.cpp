// Time and peak heap of a whole integration (smoothing, detection, baselines, skimming, properties,
// rejection and the result record) on synthetic chromatograms of short and long runs.
#include "Integrator.h"

#include "HeapCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr double kDt = 1.0 / 6000;

// `peaks` separated Gaussians (sigma a twelfth of their spacing) of heights 100 to 1000 on a drifting
// baseline, with noise at 0.1 % of the smallest height.
std::vector<double> chromatogram(int n, int peaks) {
  std::mt19937 gen(7);
  std::normal_distribution<double> noise(0.0, 0.1);
  std::vector<double> v(static_cast<std::size_t>(n));
  const double spacing = static_cast<double>(n) / (peaks + 1);
  const double sigma = spacing / 12;
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = 50 + 0.002 * i + noise(gen);
  for (int k = 1; k <= peaks; ++k) {
    const double centre = k * spacing;
    const double h = 100 + 900.0 * (k % 10) / 9;
    const int from = std::max(0, static_cast<int>(centre - 6 * sigma));
    const int to = std::min(n - 1, static_cast<int>(centre + 6 * sigma));
    for (int i = from; i <= to; ++i) {
      const double x = (i - centre) / sigma;
      v[static_cast<std::size_t>(i)] += h * std::exp(-0.5 * x * x);
    }
  }
  return v;
}

void BM_Integrate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int peaks = static_cast<int>(state.range(1));
  std::vector<double> signal = chromatogram(n, peaks);
  // Noise bumps are dropped by a minimal area of 0.05 % of the total; the smallest real peak has 0.18 %.
  INT_EVENT minimalArea = {0.0, 403, 0.05, false};
  INT_PARAMETERS params{};
  params.NumberOfEvents = 1;
  params.events = &minimalArea;
  params.ReduceNoise = true;
  params.UseRelativeThreshold = true;
  params.ComputeBaselines = true;
  params.SpikeReduction = 1.0;
  params.DeltaTime = kDt;
  params.DeadTime = 0.1;
  const long long base = heapcounter::startStretch();
  int found = 0;
  for (auto _ : state) {
    INT_RESULTS* res = Integrate(signal.data(), n, &params);
    found = res->NumberOfPeaks;
    benchmark::DoNotOptimize(res->Peaks);
    Free_Results(res);
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(heapcounter::peakAbove(base));
  state.counters["peaks_found"] = found;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Integrate)
    ->ArgsProduct({{6000, 60000}, {10, 30, 99}})
    ->ArgNames({"samples", "peaks"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
