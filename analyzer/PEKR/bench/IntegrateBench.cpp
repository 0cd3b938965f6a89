// Time and peak heap of a whole integration (smoothing, detection, baselines, skimming, properties,
// rejection and the result record) on synthetic chromatograms of short and long runs.
#include "Integrator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};

void noteAlloc(std::size_t n) {
  const long long now = g_current += static_cast<long long>(n);
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// Sized allocation bookkeeping: a header in front of each block keeps its size for the release.
void* operator new(std::size_t n) {
  void* p = std::malloc(n + 16);
  if (p == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = n;
  noteAlloc(n);
  return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  char* base = static_cast<char*>(p) - 16;
  g_current -= static_cast<long long>(*reinterpret_cast<std::size_t*>(base));
  std::free(base);
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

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
  const long long base = g_current.load();
  g_peak = base;
  int found = 0;
  for (auto _ : state) {
    INT_RESULTS* res = Integrate(signal.data(), n, &params);
    found = res->NumberOfPeaks;
    benchmark::DoNotOptimize(res->Peaks);
    Free_Results(res);
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(g_peak.load() - base);
  state.counters["peaks_found"] = found;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Integrate)
    ->ArgsProduct({{6000, 60000}, {10, 30, 99}})
    ->ArgNames({"samples", "peaks"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
