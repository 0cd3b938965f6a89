// One reading through TCD_TCD_HW_DetectorSignalReading: on an idling detector and during its
// calibration (a channel delivers 100 a second). The hardware and instrument ports are the
// recording doubles' quiet cousins here, so only the domain's own work and allocations count: a
// simulated bridge follows the DAC and gain the domain commands.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "AllocationCount.h"
#include "DetectorServices.h"
#include "Escher.h"
#include "NeighbourDoubles.h"
#include "TCD_Bridge.h"
#include "TCD_Classes.h"

namespace {

using testsupport::gAllocations;

// Stands in for the measuring bridge and closes the loop: the HDW_ functions below store the
// commanded DAC and gain, and the next raw() reflects them.
struct QuietBridge {
  int dac = 2048;
  int gain = 7;
  int balance = 2053;
  int raw() const {
    static const double kGain[7] = {0.25, 1, 4, 16, 64, 256, 1024};
    // A gain outside 0-6, such as the starting 7, is read as index 1. oneReading reports the same
    // substitute as the range, so value and range agree.
    const int g = gain >= 0 && gain <= 6 ? gain : 1;
    // At the starting DAC of 2048 the bridge is 5 counts off balance; with index 1 this gives
    // 32983 after truncation.
    const double v = 32767 + 200 + 864 * kGain[g] / 256.0 * (balance - dac);
    return v < 0 ? 0 : v > 65535 ? 65535 : static_cast<int>(v);
  }
} gBridge;
double gSink = 0.0;

// Self events go first, and the search starts again after each dispatch, so events raised by a
// handler are drained as well.
void dispatchAll() {
  for (;;) {
    Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
    if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
    if (e == nullptr) return;
    Escher_DispatchAndFree(e);
  }
}

// The domain is registered and initialised before the channel is created, and the channel exists
// before it is enabled. The final dispatch handles the events this has queued.
void setUp() {
  UserInitializationCalloutf();
  TCD_RegisterDomain();
  Escher_RuntimeInit();
  TCD_BRIDGE_InitDomain();
  TCD_BRIDGE_CreateDetectionChannel(100, SYS_CARRIER_GAS_TYPE_HE_e, 1, SYS_DET_TYPE_TCD_e, 30, false, 0);
  TCD_RUN_EnableControl(1, true);
  dispatchAll();
}
void tearDown() {
  dispatchAll();
  GiveDataLock();
  Escher_RegisterDomain(TCD_DOMAIN_ID, nullptr);
}

int gMeasurement = 0;
// Each 128th reading is an autozero slot, starting with measurement 127. The counter runs on from
// one benchmark to the next.
void oneReading() {
  TCD_TCD_HW_DetectorSignalReading(gMeasurement % 128 == 127, 1, gMeasurement,
                                   static_cast<SYS_PGA_SETTING_t>(gBridge.gain <= 6 ? gBridge.gain : 1), gBridge.raw());
  ++gMeasurement;
  dispatchAll();
}

// Call it only after the timed loop, when the iteration count is final.
void reportAllocations(benchmark::State& state, unsigned long before) {
  state.counters["allocs/reading"] = benchmark::Counter(static_cast<double>(gAllocations - before) /
                                                        static_cast<double>(state.iterations()));
}

void BM_ReadingIdling(benchmark::State& state) {
  setUp();
  for (int i = 0; i < 700; ++i) oneReading();  // through the calibration
  if (TCD_BRIDGE_ReadCalibrationState(1) != SYS_CALIBRATE_STATE_CALIBRATED_e) state.SkipWithError("not calibrated");
  // Taken after the warm-up, so allocations from set-up and the first calibration are not counted.
  const unsigned long before = gAllocations;
  for (auto _ : state) oneReading();
  reportAllocations(state, before);
  tearDown();
}
BENCHMARK(BM_ReadingIdling);

void BM_ReadingCalibrating(benchmark::State& state) {
  setUp();
  for (int i = 0; i < 700; ++i) oneReading();  // warm up: one whole calibration
  TCD_EXTERNAL_TCD_op_StartCalibration(1);
  const unsigned long before = gAllocations;
  for (auto _ : state) {
    oneReading();
    // A finished or failed calibration is restarted at once, so the next reading is again a
    // calibrating one. The restart's time and allocations count towards the result.
    if (TCD_findDET(1)->CalibrateState != SYS_CALIBRATE_STATE_CALIBRATING_e) TCD_EXTERNAL_TCD_op_StartCalibration(1);
  }
  reportAllocations(state, before);
  tearDown();
}
BENCHMARK(BM_ReadingCalibrating);

}  // namespace


// The hardware and instrument ports, quiet.
void HDW_TCD_HW_SetAutoZeroDAC(int, int p_DACsetting) { gBridge.dac = p_DACsetting; }
void HDW_TCD_HW_SetExcitationVoltage(int, int) {}
void HDW_TCD_HW_SetMaxTempLimit(int, int) {}
// Only this and the DAC function feed back into gBridge; the other hardware commands do nothing.
void HDW_TCD_HW_SetGain(int, SYS_PGA_SETTING_t p_Gain) { gBridge.gain = p_Gain; }
void HDW_TCD_HW_SetPower(int, bool) {}
void HDW_TCD_HW_SetSimEnabled(int, bool) {}
void HDW_TCD_HW_SetDmdTuningEnabled(int, bool) {}
int HDW_TCD_HW_GetDetectorValue(int) { return 0; }
void GC_TCD_TCDReading(int, int, double p_Signal) { gSink += p_Signal; }
void GC_TCD_RUN_Ready(int, SYS_RUN_READY_t, SYS_TZONE_t) {}
void GC_TCD_RUN_Error(int, SYS_MSG_t, SYS_TZONE_t) {}
void GC_TCD_RUN_HandleError(int, SYS_MSG_t) {}
int GC_TCD_RUN_RunTimeMsecStatus() { return 0; }
void GC_TCD_RUN_ClearError(int, SYS_TZONE_t) {}
void GC_TCD_RUN_Message(int, SYS_MSG_t, SYS_TZONE_t) {}
