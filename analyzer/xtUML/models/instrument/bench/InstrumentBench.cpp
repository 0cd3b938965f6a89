// A component's ready report through the instrument's routing back to OPERATIONAL, and the
// cleared-error check over four channels (with the mainboard's sensor error still pending, so the
// check walks every record and the neighbours are not called).
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "InstrumentBenchFixture.h"

namespace {

using testsupport::gAllocations;
using namespace instrumentbench;

GC_INSTR* setUp() {
  GC_INSTR* instr = operationalInstrument(4, [](int n, GC_CHCT*) {
    GC_create<GC_PCTL>(GC_PCTL_CLASS_NUMBER)->Position = n;
    GC_create<GC_HC>(GC_HC_CLASS_NUMBER)->Position = n;
    GC_create<GC_HI>(GC_HI_CLASS_NUMBER)->Position = n;
  });
  GC_create<GC_BATTERY>(GC_BATTERY_CLASS_NUMBER);
  GC_create<GC_BATTERY>(GC_BATTERY_CLASS_NUMBER);
  return instr;
}

void BM_ReadyReportRouted(benchmark::State& state) {
  GC_INSTR* instr = setUp();
  for (int i = 0; i < 100; ++i) {  // warm up the event pool
    Escher_SendEvent(Escher_NewxtUMLEvent(instr, &GC_INSTRevent3c));
    dispatchAll();
  }
  const unsigned long before = gAllocations;
  for (auto _ : state) {
    Escher_SendEvent(Escher_NewxtUMLEvent(instr, &GC_INSTRevent3c));
    dispatchAll();
  }
  if (instr->current_state != GC_INSTR_OPERATIONAL) state.SkipWithError("not back in OPERATIONAL");
  reportAllocations(state, gAllocations - before);
  tearDown();
}
BENCHMARK(BM_ReadyReportRouted);

void BM_ClearedErrorCheckFourChannels(benchmark::State& state) {
  GC_INSTR* instr = setUp();
  instr->SupplyVoltage = 24.0;
  instr->ADCerror = true;
  instr->ErrorCode = 22013;
  const unsigned long before = gAllocations;
  for (auto _ : state) {
    GC_GC_ERR_op_HandleClearedError();
    benchmark::DoNotOptimize(instr->ErrorCode);
  }
  if (instr->ErrorCode != 22013) state.SkipWithError("cleared");
  reportAllocations(state, gAllocations - before);
  tearDown();
}
BENCHMARK(BM_ClearedErrorCheckFourChannels);

}  // namespace

