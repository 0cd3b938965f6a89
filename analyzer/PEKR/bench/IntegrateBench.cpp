// Time and peak heap of a whole integration (smoothing, detection, baselines, skimming, properties,
// rejection and the result record) on synthetic chromatograms of short and long runs.
#include "Integrator.h"
#include "SyntheticChromatogram.h"

#include "HeapCounter.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

// `peaks` separated Gaussians (sigma a twelfth of their spacing) of heights 100 to 1000 on a drifting
// baseline, with noise at 0.1 % of the smallest height.
synthetic::Chromatogram chromatogram(int n, int peaks) {
  synthetic::Chromatogram c;
  c.samples = static_cast<std::size_t>(n);
  c.offset = 50;
  c.drift = 0.002 / c.deltaTime;
  c.noise = 0.1;
  const double spacing = n * c.deltaTime / (peaks + 1);
  for (int k = 1; k <= peaks; ++k) c.peaks.push_back({k * spacing, spacing / 12, 100 + 900.0 * (k % 10) / 9});
  return c;
}

void BM_Integrate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int peaks = static_cast<int>(state.range(1));
  const synthetic::Chromatogram c = chromatogram(n, peaks);
  std::vector<double> signal = c.generate();
  // Noise bumps are dropped by a minimal area of 0.05 % of the total; the smallest real peak has 0.18 %.
  INT_EVENT minimalArea = {0.0, 403, 0.05, false};
  INT_PARAMETERS params{};
  params.NumberOfEvents = 1;
  params.events = &minimalArea;
  params.ReduceNoise = true;
  params.UseRelativeThreshold = true;
  params.ComputeBaselines = true;
  params.SpikeReduction = 1.0;
  params.DeltaTime = c.deltaTime;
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
