// A pressure loop's ready report through the run port and the instrument's routing back to
// OPERATIONAL (four channels, no allocation expected).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCount.h"
#include "Escher.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_RunPorts.h"
#include "InstrumentServices.h"

namespace {

using testsupport::gAllocations;

void dispatchAll() {
  for (;;) {
    Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
    if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
    if (e == nullptr) return;
    Escher_DispatchAndFree(e);
  }
}

GC_INSTR* setUp() {
  UserInitializationCalloutf();
  GC_RegisterDomain();
  Escher_RuntimeInit();
  GC_INSTR* instr = GC_INSTR_create();
  for (int n = 1; n <= 4; ++n) {
    GC_create<GC_CHCT>(GC_CHCT_CLASS_NUMBER)->Position = n;
    GC_create<GC_PCTL>(GC_PCTL_CLASS_NUMBER)->Position = n;
    GC_create<GC_HC>(GC_HC_CLASS_NUMBER)->Position = n;
  }
  GC_INSTR_deleteSubtype(instr);
  GC_INSTR_linkSubtype(instr, GC_INS_OPER_CLASS_NUMBER);
  instr->current_state = GC_INSTR_OPERATIONAL;
  return instr;
}
void tearDown() {
  dispatchAll();
  GiveDataLock();
  Escher_RegisterDomain(GC_DOMAIN_ID, nullptr);
}
void reportAllocations(benchmark::State& state, unsigned long before) {
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations()));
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
  reportAllocations(state, before);
  tearDown();
}
BENCHMARK(BM_PressureReadyReportRouted);

}  // namespace

