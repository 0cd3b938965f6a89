// Time of peak detection with its baselines on 60000-sample chromatograms with 10, 30 and 99 peaks,
// and the same signals through scipy's find_peaks plus peak_widths as an outside reference.
#include "IntegrationManager.h"
#include "PythonReference.h"
#include "SyntheticChromatogram.h"

#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Setup {
  std::vector<double> signal;
  std::vector<INT_EVENT> events;
  INT_PARAMETERS params{};
};

// Peaks narrow as their number grows; the peak width event follows so bunches stay a third of the
// narrowest peak's sigma.
Setup makeSetup(int peaks) {
  Setup s;
  const synthetic::Chromatogram c = synthetic::separatedPeaks(peaks);
  s.signal = c.generate();
  s.events = {{0.0, IEV_SET_PEAK_WIDTH, 0.1 * std::min(1.0, 10.0 / peaks), false},
              {0.0, IEV_SET_THRESHOLD, 0.2, false}};
  s.params.NumberOfEvents = static_cast<int32_t>(s.events.size());
  s.params.events = s.events.data();
  s.params.ReduceNoise = true;
  s.params.ComputeBaselines = true;
  s.params.SpikeReduction = 1.0;
  s.params.DeltaTime = c.deltaTime;
  return s;
}

// One detection with baselines on a freshly prepared engine; returns the number of candidates.
std::size_t detectOnce(Setup& s, double* seconds) {
  std::vector<double> signal = s.signal;  // detection may rewrite samples
  TIntegration_Manager_Cstruct manager(signal.data(), static_cast<int32_t>(signal.size()), &s.params);
  manager.FIntegrator.Initialize();
  const auto t0 = std::chrono::steady_clock::now();
  manager.FIntegrator.FindPeaksAverageSlope();
  const auto t1 = std::chrono::steady_clock::now();
  if (seconds != nullptr) *seconds = std::chrono::duration<double>(t1 - t0).count();
  return manager.FIntegrator.FCandidPeaks.size();
}

void BM_DetectionAndBaselines(benchmark::State& state) {
  Setup s = makeSetup(static_cast<int>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state) {
    double seconds = 0;
    found = detectOnce(s, &seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["peaks"] = static_cast<double>(found);
}
BENCHMARK(BM_DetectionAndBaselines)->Arg(10)->Arg(30)->Arg(99)->UseManualTime()->Unit(benchmark::kMillisecond);

// One reference run per peak count: the best of several C++ runs against scipy's best, as counters.
// Without python3 and scipy the counters say so and nothing fails.
void BM_ScipyReference(benchmark::State& state) {
  Setup s = makeSetup(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double best = 1e9;
    for (int k = 0; k < 5; ++k) {
      double seconds = 0;
      detectOnce(s, &seconds);
      best = std::min(best, seconds);
    }
    state.counters["pekr_ms"] = best * 1000;
    // The smoke run starts the interpreter once only, to see that the reference still runs.
    const bool reference = !testsupport::smokeRun() || state.range(0) == 10;
    const std::string line =
        reference ? runPythonReference("scipy_reference.py", s.signal, {std::to_string(10.0)}) : std::string();
    double scipyMs = 0;
    int scipyPeaks = 0;
    if (std::sscanf(line.c_str(), "ms=%lf peaks=%d", &scipyMs, &scipyPeaks) == 2 && best > 0) {
      state.counters["scipy_ms"] = scipyMs;
      state.counters["scipy_peaks"] = scipyPeaks;
      state.counters["scipy_over_pekr"] = scipyMs / (best * 1000);
    } else if (reference) {
      state.counters["scipy_available"] = 0;
    }
  }
}
BENCHMARK(BM_ScipyReference)->Arg(10)->Arg(30)->Arg(99)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
