// Two benchmarks, one of which gives up as a benchmark does when its peer never answers. The program
// exits 0 either way; the smoke run must still count it as failed.
#include <benchmark/benchmark.h>

namespace {

void BM_Runs(benchmark::State& state) {
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(++value);
    }
}
BENCHMARK(BM_Runs);

void BM_PeerNeverAnswers(benchmark::State& state) {
    state.SkipWithError("the peer did not answer");
    for (auto _ : state) {
    }
}
BENCHMARK(BM_PeerNeverAnswers);

}  // namespace
