// The data sheets' section checksums: the protected checksum of a module (76 values with its column
// description). Every run of a benchmark function starts the domain afresh and ends by handing the
// data lock back: the function runs several times, and taking the lock twice on one thread would
// wait for ever.
#include <benchmark/benchmark.h>

#include "GC_DataSheetBridge.h"
#include "InstrumentBenchFixture.h"

namespace {

using namespace instrumentbench;

void setUp() {
  GC_INSTR* instr = operationalInstrument(4, [](int n, GC_CHCT*) {
    (*GC_create<GC_CHANEDS>(GC_CHANEDS_CLASS_NUMBER) = GC_CHANEDS{}).Position = n;
    GC_AMEDS* m = GC_create<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER);
    *m = GC_AMEDS{};
    m->Position = n;
    m->SerialNumber = 3000 + n;
    m->MaxColumnTemp = 150.4;
    GC_COLDESCR* d = GC_create<GC_COLDESCR>(GC_COLDESCR_CLASS_NUMBER);
    *d = GC_COLDESCR{};
    d->Position = n;
    for (int k = 0; k < 40; ++k) d->Character[k] = 'A' + k % 26;
  });
  instr->InServiceMode = true;
  *GC_create<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER) = GC_MAINEDS{};
}

void BM_CalcAMROCksm(benchmark::State& state) {
  setUp();
  for (auto _ : state) benchmark::DoNotOptimize(GC_INTERNL_op_CalcAMROCksm(4));
  tearDown();
}
BENCHMARK(BM_CalcAMROCksm);

void BM_CalcChannelLogCksm(benchmark::State& state) {
  setUp();
  for (auto _ : state) benchmark::DoNotOptimize(GC_INTERNL_op_CalcChannelLogCksm(2));
  tearDown();
}
BENCHMARK(BM_CalcChannelLogCksm);

}  // namespace
