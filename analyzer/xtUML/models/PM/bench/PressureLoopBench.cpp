// One pressure reading through the hardware port, with the dispatch of the events it queues, for a
// controlling fuzzy and feed-forward channel. The output is steady (a large error), so after the
// first reading no valve command goes out; the event pool must not grow.
#include <benchmark/benchmark.h>

#include "Escher.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "PM_Bridge.h"
#include "PM_Classes.h"

namespace {

void drain() {
  for (;;) {
    Escher_xtUMLEvent_t* event = DequeueOoaSelfEvent(0);
    if (event == nullptr) event = DequeueOoaNonSelfEvent(0);
    if (event == nullptr) return;
    Escher_DispatchAndFree(event);
  }
}

void readingCycle(benchmark::State& state, SYS_PRESSURE_CONTROL_TYPE_t type) {
  UserInitializationCalloutf();
  PM_RegisterDomain();
  Escher_RuntimeInit();
  PM_BRIDGE_InitDomain();
  PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_EGC_e, 1, type, SYS_PCTL_MODE_ISOBARIC_e);
  PM_BRIDGE_WriteInitialSetpoint(1, 100000);
  PM_RUN_EnableControl(1, true);
  drain();
  // 30 kPa below the set point: outside the large lock band, the loop waits and controls.
  constexpr double kReading = 70000;
  for (int warmUp = 0; warmUp < 16; ++warmUp) {
    PM_PRESSURE_HW_PressureReading(1, kReading);
    drain();
  }
  doubles::reset();
  const unsigned poolBefore = Escher_EventPoolGrowth();
  std::size_t readings = 0;
  for (auto _ : state) {
    PM_PRESSURE_HW_PressureReading(1, kReading);
    drain();
    if ((++readings & 1023) == 0) {
      state.PauseTiming();
      const std::size_t valveCalls = doubles::count("HDW_PM_HW_ModulateEGCInValve") +
                                     doubles::count("HDW_PM_HW_CloseEGCInValve") +
                                     doubles::count("HDW_PM_HW_CloseEGCOutValve");
      if (valveCalls != 0) state.SkipWithError("a steady output sent valve commands");
      doubles::reset();  // the recording doubles keep every call
      state.ResumeTiming();
    }
  }
  state.counters["active"] = PM_findPCA(1)->IsActive ? 1 : 0;
  state.counters["event_pool_growth"] = Escher_EventPoolGrowth() - poolBefore;
  PM_BRIDGE_DestroyDomain();
  Escher_RegisterDomain(PM_DOMAIN_ID, nullptr);
  GiveDataLock();
}

void BM_ReadingFuzzy(benchmark::State& state) { readingCycle(state, SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e); }
void BM_ReadingFeedForward(benchmark::State& state) {
  readingCycle(state, SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e);
}
BENCHMARK(BM_ReadingFuzzy);
BENCHMARK(BM_ReadingFeedForward);

}  // namespace
