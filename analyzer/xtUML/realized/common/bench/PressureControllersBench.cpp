// Cost per call of the two pressure controllers, with the heap they use (none expected).
#include <benchmark/benchmark.h>

#include <vector>

#include "FeedForwardPressureController.h"
#include "FuzzyPressureController.h"
#include "HeapCounter.h"

namespace {

// Errors spread over -60000..60000 Pa, set points over every band, every fourth call in a ramp.
struct FuzzyInput {
  bool inRamp;
  i_t error;
  i_t setpoint;
};
std::vector<FuzzyInput> fuzzyInputs() {
  std::vector<FuzzyInput> in;
  const i_t setpoints[] = {45000, 75000, 150000, 250000};
  // The remainder of k by 4 walks through Ramp, LowBand, MidBand and HighBand, 256 inputs each.
  // The errors come from a fixed formula, so every run measures the same work; k = 1 gives 7919 -
  // 60000 = -52081.
  for (int k = 0; k < 1024; ++k) in.push_back({k % 4 == 0, (k * 7919) % 120001 - 60000, setpoints[k % 4]});
  return in;
}

void BM_FuzzyComputeOutput(benchmark::State& state) {
  const std::vector<FuzzyInput> in = fuzzyInputs();
  std::size_t k = 0;
  // Taken after the input vector is built, so that its memory does not count.
  const long long base = heapcounter::startStretch();
  for (auto _ : state) {
    // The mask wraps the index without a division and needs exactly 1024 inputs.
    const FuzzyInput& x = in[k++ & 1023];
    benchmark::DoNotOptimize(FPC_BRIDGE_ComputeOutput(x.inRamp, x.error, x.setpoint));
  }
  state.counters["heap_bytes"] = static_cast<double>(heapcounter::peakAbove(base));
}
BENCHMARK(BM_FuzzyComputeOutput);

void BM_FFComputeOutput(benchmark::State& state) {
  // Must come before the setters, because it writes the built-in values into every row.
  PM_Realized_InitPMrealized();
  for (i_t channel = 1; channel <= 4; ++channel) {
    PM_Realized_FFSetControlParams(channel, 20, 10, 0.5, 0.01, 0.5, 0.1, 50);
    PM_Realized_FFSetLinModelParams(channel, 67, 480, 180, 0.25, 0.95, 0);
  }
  std::size_t k = 0;
  r_t ff = 0, i = 0, p = 0;
  const long long base = heapcounter::startStretch();
  for (auto _ : state) {
    const i_t channel = static_cast<i_t>(k % 4) + 1;
    // Pressures run from 60000 to 139999, so the error against 100000 takes both signs.
    const i_t pressure = 60000 + static_cast<i_t>((k * 7919) % 80000);
    ++k;
    benchmark::DoNotOptimize(PM_Realized_FFComputeOutput(channel, pressure, 100000, &ff, &i, &p));
  }
  state.counters["heap_bytes"] = static_cast<double>(heapcounter::peakAbove(base));
}
BENCHMARK(BM_FFComputeOutput);

}  // namespace
