// The legacy data stream's encoding: one point to its 6- or 8-byte message.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "LegacyDataStream.h"

namespace {

void encode(benchmark::State& state, bool synchronised) {
  chanData_t p{};
  legacyds::Scaling s;
  s.range[1] = 10;
  std::uint8_t counter = 0;
  std::int32_t v = -70000;
  for (auto _ : state) {
    p.ichan1data = v;
    p.ichan2data = -v;
    benchmark::DoNotOptimize(legacyds::buildMessage(p, s, synchronised, counter++));
    v += 37;
  }
}

void BM_LegacyPointUnsynchronised(benchmark::State& state) { encode(state, false); }
BENCHMARK(BM_LegacyPointUnsynchronised);

void BM_LegacyPointSynchronised(benchmark::State& state) { encode(state, true); }
BENCHMARK(BM_LegacyPointSynchronised);

}  // namespace
