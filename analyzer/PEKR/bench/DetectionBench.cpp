// Time of peak detection with its baselines on 60000-sample chromatograms with 10, 30 and 99 peaks,
// and the same signals through scipy's find_peaks plus peak_widths as an outside reference.
#include "IntegrationManager.h"
#include "SyntheticChromatogram.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// Runs the scipy reference on the signal and returns its output line, empty when it could not run.
std::string runScipy(const std::vector<double>& signal, double prominence) {
  char path[] = "/tmp/pekr-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "";
  const std::size_t bytes = signal.size() * sizeof(double);
  const bool written = write(fd, signal.data(), bytes) == static_cast<ssize_t>(bytes);
  close(fd);
  std::string out;
  int pipefd[2];
  if (written && pipe(pipefd) == 0) {
    const std::string script = std::string(PEKR_BENCH_DIR) + "/scipy_reference.py";
    const std::string prom = std::to_string(prominence);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(pipefd[1], STDOUT_FILENO);
      close(pipefd[0]);
      close(pipefd[1]);
      // Debian's interpreter first: the python3-scipy package installs for it.
      execl("/usr/bin/python3", "python3", script.c_str(), path, prom.c_str(), static_cast<char*>(nullptr));
      execlp("python3", "python3", script.c_str(), path, prom.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipefd[1]);
    char buf[256];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(pipefd[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
  unlink(path);
  return out;
}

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
    const std::string line = runScipy(s.signal, 10.0);
    double scipyMs = 0;
    int scipyPeaks = 0;
    if (std::sscanf(line.c_str(), "ms=%lf peaks=%d", &scipyMs, &scipyPeaks) == 2 && best > 0) {
      state.counters["scipy_ms"] = scipyMs;
      state.counters["scipy_peaks"] = scipyPeaks;
      state.counters["scipy_over_pekr"] = scipyMs / (best * 1000);
    } else {
      state.counters["scipy_available"] = 0;
    }
  }
}
BENCHMARK(BM_ScipyReference)->Arg(10)->Arg(30)->Arg(99)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
