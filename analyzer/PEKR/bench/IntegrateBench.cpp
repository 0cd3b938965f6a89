// Time and peak heap of a whole integration (smoothing, detection, baselines, skimming, properties,
// rejection and the result record) on synthetic chromatograms of short and long runs.
#include "Integrator.h"
#include "SyntheticChromatogram.h"

#include "HeapCounter.h"
#include "PythonReference.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

INT_PARAMETERS parametersFor(const synthetic::Chromatogram& c, INT_EVENT* minimalArea) {
  INT_PARAMETERS params{};
  params.NumberOfEvents = 1;
  params.events = minimalArea;
  params.ReduceNoise = true;
  params.UseRelativeThreshold = true;
  params.ComputeBaselines = true;
  params.SpikeReduction = 1.0;
  params.DeltaTime = c.deltaTime;
  params.DeadTime = 0.1;
  return params;
}

// Noise bumps are dropped by a minimal area of 0.05 % of the total; the smallest real peak has 0.18 %.
INT_EVENT minimalAreaEvent() { return {0.0, 403, 0.05, false}; }

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_Integrate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int peaks = static_cast<int>(state.range(1));
  const synthetic::Chromatogram c = synthetic::spacedPeaksOnADrift(n, peaks);
  std::vector<double> signal = c.generate();
  INT_EVENT minimalArea = minimalAreaEvent();
  INT_PARAMETERS params = parametersFor(c, &minimalArea);
  Free_Results(Integrate(signal.data(), n, &params));  // warm-up: the first call of a length sizes the buffers
  const long long base = heapcounter::startStretch();
  const long long allocationsBefore = heapcounter::allocations();
  int found = 0;
  for (auto _ : state) {
    INT_RESULTS* res = Integrate(signal.data(), n, &params);
    found = res->NumberOfPeaks;
    benchmark::DoNotOptimize(res->Peaks);
    Free_Results(res);
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(heapcounter::peakAbove(base));
  state.counters["allocations_per_call"] =
      static_cast<double>(heapcounter::allocations() - allocationsBefore) / static_cast<double>(state.iterations());
  state.counters["peaks_found"] = found;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Integrate)
    ->ArgsProduct({{6000, 60000}, {10, 30, 99}})
    ->ArgNames({"samples", "peaks"})
    ->Unit(benchmark::kMillisecond);

// The whole integration against scipy (find_peaks, peak_widths, a trapezoid area per peak) on the
// same 60000-sample chromatograms: the median CPU time per call of each, as counters. scipy alone
// does not smooth, which the integrator must; the like-for-like reference first smooths the signal
// with the same wavelet and shrinkage (PyWavelets, Debian's python3-pywt). Without python3, scipy or
// PyWavelets the counters say so and nothing fails.
void BM_IntegrateScipyReference(benchmark::State& state) {
  const int n = 60000;
  const synthetic::Chromatogram c = synthetic::spacedPeaksOnADrift(n, static_cast<int>(state.range(0)));
  std::vector<double> signal = c.generate();
  INT_EVENT minimalArea = minimalAreaEvent();
  INT_PARAMETERS params = parametersFor(c, &minimalArea);
  for (auto _ : state) {
    const int repeats = testsupport::fullOrSmoke(15, 1);
    std::vector<double> cpu;
    int found = 0;
    for (int k = 0; k < repeats; ++k) {
      const double t0 = threadCpuSeconds();
      INT_RESULTS* res = Integrate(signal.data(), n, &params);
      cpu.push_back(threadCpuSeconds() - t0);
      found = res->NumberOfPeaks;
      Free_Results(res);
    }
    std::nth_element(cpu.begin(), cpu.begin() + repeats / 2, cpu.end());
    const double pekrMs = cpu[static_cast<std::size_t>(repeats / 2)] * 1000;
    state.counters["pekr_cpu_ms"] = pekrMs;
    state.counters["pekr_peaks"] = found;
    char dt[32];
    std::snprintf(dt, sizeof dt, "%.17g", c.deltaTime);
    // The smoke run starts the interpreter once only, to see that the reference still runs.
    const bool reference = !testsupport::smokeRun() || state.range(0) == 10;
    const std::string line = reference ? runPythonReference("scipy_integrate_reference.py", signal,
                                                            {"10.0", dt, std::to_string(repeats)})
                                       : std::string();
    double scipyMs = 0;
    int scipyPeaks = 0;
    double smoothedMs = 0;
    int smoothedPeaks = 0;
    const int fields = std::sscanf(line.c_str(), "cpu_ms=%lf peaks=%d smoothed_cpu_ms=%lf smoothed_peaks=%d",
                                   &scipyMs, &scipyPeaks, &smoothedMs, &smoothedPeaks);
    if (fields >= 2 && pekrMs > 0) {
      state.counters["scipy_cpu_ms"] = scipyMs;
      state.counters["scipy_peaks"] = scipyPeaks;
      state.counters["scipy_over_pekr"] = scipyMs / pekrMs;
    } else if (reference) {
      state.counters["scipy_available"] = 0;
    }
    if (fields == 4 && pekrMs > 0) {
      state.counters["smoothed_cpu_ms"] = smoothedMs;
      state.counters["smoothed_peaks"] = smoothedPeaks;
      state.counters["smoothed_over_pekr"] = smoothedMs / pekrMs;
    } else if (reference) {
      state.counters["smoothed_available"] = 0;
    }
  }
}
BENCHMARK(BM_IntegrateScipyReference)->Arg(10)->Arg(30)->Arg(99)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
