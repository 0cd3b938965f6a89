// Lookups of a 199-item parameter list (the longest list a client sends): single rows, numbers
// inside runs and unknown numbers, as the server resolves each item.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ParameterDictionary.h"

namespace {

std::vector<std::uint32_t> mixedList() {
  const std::uint32_t sample[] = {1, 102, 202, 910, 1180, 1262, 1453, 2202, 4711, 9006, 1800, 12015, 13004};
  std::vector<std::uint32_t> list;
  for (int i = 0; list.size() < 199; ++i) list.push_back(sample[i % (sizeof sample / sizeof sample[0])]);
  return list;
}

void BM_Lookup199Mixed(benchmark::State& state) {
  const std::vector<std::uint32_t> list = mixedList();
  for (auto _ : state) {
    int served = 0;
    for (std::uint32_t n : list) served += pd::servedParameter(n) != nullptr;
    benchmark::DoNotOptimize(served);
  }
}
BENCHMARK(BM_Lookup199Mixed);

void BM_IdName199Mixed(benchmark::State& state) {
  const std::vector<std::uint32_t> list = mixedList();
  for (auto _ : state) {
    std::size_t length = 0;
    for (std::uint32_t n : list) length += pd::idName(static_cast<std::int32_t>(n), false).size();
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(BM_IdName199Mixed);

}  // namespace
