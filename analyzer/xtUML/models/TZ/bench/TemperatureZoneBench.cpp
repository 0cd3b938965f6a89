// One valid reading of an enabled column zone with its loop on: average, square-root conversion,
// program set point, PID step, ready-band event and its dispatch. Zones are found by walking the
// instances, so the reading is timed with the column alone and with all 17 zones present. The
// recording doubles' call log is cleared outside the timing.
#include <benchmark/benchmark.h>

#include "Escher.h"
#include "HeapCounter.h"
#include "NeighbourDoubles.h"
#include "TZ_Bridge.h"
#include "TZ_Classes.h"

namespace {

void setUp(bool allZones) {
  UserInitializationCalloutf();
  TZ_RegisterDomain();
  Escher_RuntimeInit();
  TZ_BRIDGE_InitDomain();
  if (allZones) {
    TZ_BRIDGE_CreateZone(0, 0, 0, 0, 0, false, false, 2.0, SYS_TZONE_INLET1_e);
    for (i_t ch = 4; ch >= 1; --ch) {
      for (SYS_TZONE_t t : {SYS_TZONE_COLUMN_e, SYS_TZONE_INJECTOR_e, SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e,
                            SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e}) {
        TZ_BRIDGE_CreateZone(ch, 70, 2, 1000, 0, false, false, 1.0, t);
      }
    }
  } else {
    TZ_BRIDGE_CreateZone(1, 70, 2, 1000, 0, false, false, 1.0, SYS_TZONE_COLUMN_e);
  }
  SYS_sdt_RAMP_PROGRAM_ELEMENT program[TZ_PROGRAM_ELEMENTS] = {};
  program[0] = {0.0, 80, 60.0};
  program[1] = {10.0, 100, 600.0};
  TZ_BRIDGE_SetTemperatureProgram(1, program, SYS_TZONE_COLUMN_e);
  TZ_RUN_EnableControl(1, true);
}

void drain() {
  for (;;) {
    Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
    if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
    if (e == nullptr) return;
    Escher_DispatchAndFree(e);
  }
}

void tearDown() {
  TZ_BRIDGE_DestroyDomain();
  drain();
  GiveDataLock();
  Escher_RegisterDomain(TZ_DOMAIN_ID, nullptr);
}

void BM_ColumnReading(benchmark::State& state) {
  setUp(state.range(0) != 0);
  drain();
  // The sensor reading for about 80 degC (A 0.002, B 1): 80 + 0.002 * 6400 = 92.8, a little noise.
  const r_t readings[] = {92.79, 92.80, 92.81, 92.80};
  for (int i = 0; i < 16; ++i) TZ_TEMP_HW_TemperatureReading(1, SYS_TZONE_COLUMN_e, readings[i % 4]);
  drain();
  doubles::reset();
  const long long start = heapcounter::startStretch();
  unsigned i = 0;
  for (auto _ : state) {
    TZ_TEMP_HW_TemperatureReading(1, SYS_TZONE_COLUMN_e, readings[i++ % 4]);
    drain();
    state.PauseTiming();
    doubles::reset();
    state.ResumeTiming();
  }
  state.counters["zones"] = state.range(0) != 0 ? 17 : 1;
  state.counters["peakHeapBytes"] = static_cast<double>(heapcounter::peakAbove(start));
  tearDown();
}
BENCHMARK(BM_ColumnReading)->Arg(0)->Arg(1);

}  // namespace
