// Time and peak heap of the signal preparation (wavelet smoothing with noise estimate, then the
// engine's whole first stage) at the signal lengths of short, default and long runs.
#include "InternalIntegrator.h"
#include "WaveletSmoothing.h"

#include "HeapCounter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// One Gaussian per 6000 samples, 40 samples in sigma and 10000 high, on a level of 500 with noise
// of deviation 2. Sample 3000 has t = 0 and so 10500 before noise; sample 3040 has t = 1 and about
// 6565. The fixed seed gives the same signal on each run.
std::vector<double> chromatogram(int n) {
  std::mt19937 gen(1);
  std::normal_distribution<double> noise(0.0, 2.0);
  std::vector<double> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = (i % 6000 - 3000) / 40.0;
    v[static_cast<std::size_t>(i)] = 500 + 10000 * std::exp(-t * t / 2) + noise(gen);
  }
  return v;
}

void BM_WaveletSmoothing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> signal = chromatogram(n);
  std::vector<double> smooth(signal.size());
  // Taken after signal and smooth are allocated, so the peak reported leaves out these two
  // buffers.
  const long long base = heapcounter::startStretch();
  for (auto _ : state) {
    double sigma = 0;
    SmoothWithWaveletsProc(signal.data(), n, smooth.data(), 1.0, sigma);
    benchmark::DoNotOptimize(sigma);
    benchmark::ClobberMemory();
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(heapcounter::peakAbove(base));
  state.SetItemsProcessed(state.iterations() * n);
}
// The transform works on padded lengths, here 8192, 65536 and 131072, so time follows those rather
// than the sample counts.
BENCHMARK(BM_WaveletSmoothing)->Arg(6000)->Arg(60000)->Arg(120000)->Unit(benchmark::kMillisecond);

void BM_PrepareSignal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> signal = chromatogram(n);
  std::vector<double> smooth(signal.size());
  TIntegrationEventsFactory factory;
  const long long base = heapcounter::startStretch();
  for (auto _ : state) {
    // The engine is built anew in each pass, so no pass starts from a prepared one; building it is
    // part of the time measured.
    TInternalIntegrator eng;
    eng.Signal = const_cast<double*>(signal.data());
    eng.SignalSmooth = smooth.data();
    eng.SignalSize = n;
    // At 6000 samples per time unit the events at 0.1, 0.5 and 0.6 fall on samples 600, 3000 and
    // 3600, inside even the shortest signal.
    eng.DeltaTime = 1.0 / 6000;
    eng.FReduceNoise = true;
    eng.Events.push_back(factory.CreateEvent(10, 0.5, 0, false));
    eng.Events.push_back(factory.CreateEvent(10, 0.6, 0, true));
    eng.Events.push_back(factory.CreateEvent(1000, 0.1, 0, true));
    eng.Initialize();
    benchmark::DoNotOptimize(eng.FnoiseSDev);
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(heapcounter::peakAbove(base));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PrepareSignal)->Arg(6000)->Arg(60000)->Arg(120000)->Unit(benchmark::kMillisecond);

}  // namespace
