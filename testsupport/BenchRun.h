#pragma once
// A benchmark program runs two ways: the full run measures with its own counts and sizes; CTest's
// smoke run (--benchmark_min_time=0.001) only checks that every benchmark still runs, in one short
// pass. A fixed ->Iterations(n) or a large fixed size would override that flag, so benchmarks that
// need them take them from fullOrSmoke().
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace testsupport {

// True when the command line (or BENCHMARK_MIN_TIME) asks for a minimum time below 0.1 s.
inline bool smokeRun() {
  static const bool smoke = [] {
    const char* flag = "--benchmark_min_time=";
    std::string value;
    if (const char* env = std::getenv("BENCHMARK_MIN_TIME")) value = env;
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    for (std::string arg; std::getline(cmdline, arg, '\0');) {
      if (arg.compare(0, std::char_traits<char>::length(flag), flag) == 0)
        value = arg.substr(std::char_traits<char>::length(flag));
    }
    return !value.empty() && std::strtod(value.c_str(), nullptr) < 0.1;
  }();
  return smoke;
}

// The full run's count or size, or the smoke run's.
template <class T>
T fullOrSmoke(T full, T smoke) {
  return smokeRun() ? smoke : full;
}

// ->Apply(onePassWhenSmoke): one iteration in the smoke run, for a benchmark whose set-up costs more
// than its iterations (the minimum time would run it again with more); the full run's count still
// comes from the minimum time.
inline void onePassWhenSmoke(benchmark::internal::Benchmark* b) {
  if (smokeRun()) b->Iterations(1);
}

}  // namespace testsupport
