// A pressure loop's ready report through the run port and the instrument's routing back to
// OPERATIONAL (four channels, no allocation expected).
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "GC_RunPorts.h"
#include "InstrumentBenchFixture.h"
#include "InstrumentServices.h"

namespace {

using testsupport::gAllocations;
using namespace instrumentbench;

GC_INSTR* setUp() {
  return operationalInstrument(4, [](int n, GC_CHCT*) {
    GC_create<GC_PCTL>(GC_PCTL_CLASS_NUMBER)->Position = n;
    GC_create<GC_HC>(GC_HC_CLASS_NUMBER)->Position = n;
  });
}

void BM_PressureReadyReportRouted(benchmark::State& state) {
  GC_INSTR* instr = setUp();
  for (int i = 0; i < 100; ++i) {  // warm up the event pool
    GC_PM_RUN_Ready(4, SYS_RUN_READY_IDLE_READY_e, SYS_TZONE_NONE_e);
    dispatchAll();
  }
  const unsigned long before = gAllocations;
  for (auto _ : state) {
    GC_PM_RUN_Ready(4, SYS_RUN_READY_IDLE_READY_e, SYS_TZONE_NONE_e);
    dispatchAll();
  }
  if (instr->current_state != GC_INSTR_OPERATIONAL) state.SkipWithError("not back in OPERATIONAL");
  reportAllocations(state, gAllocations - before);
  tearDown();
}
BENCHMARK(BM_PressureReadyReportRouted);

}  // namespace

