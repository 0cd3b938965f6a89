// The instrument's own operations for its neighbours: default valve positions, run counters with
// their log checksums, the count of heated zones still warming up and the software-ready hand-shake.
#include <algorithm>
#include <cstdint>

#include "ChannelControlServices.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "HardwareServices.h"
#include "MathBridge.h"

namespace {

// Channel positions run from 1 to 4; the loops below therefore start at 1.
constexpr int kMaxChannel = 4;
constexpr i_t kCounterCap = 100000000;
// In pascal: 50 kPa, or 0.5 bar.
constexpr r_t kInitialPressurePa = 50000.0;

i_t advanced(i_t counter) {
  // The sum is made in 64 bits so that it cannot overflow before it is capped. 99999999 becomes
  // 100000000 and stays there on later runs.
  return static_cast<i_t>(std::min<std::int64_t>(static_cast<std::int64_t>(counter) + 1, kCounterCap));
}

template <typename T>
bool notReady(Escher_ClassNumber_t classNumber, i_t channel) {
  // A zone without a record is not counted as waiting, so a channel without, say, a heated
  // injector adds nothing for it.
  const T* r = GC_byPosition<T>(classNumber, channel);
  return r != nullptr && r->TemperatureReady != SYS_READY_NOTREADY_READY_e;
}

}  // namespace

void GC_INTERNL_op_SetValvesToDefault() {
  for (int n = 1; n <= kMaxChannel; ++n) {
    const GC_CHCT* chct = GC_channel(n);
    if (chct == nullptr) continue;
    // Written before the disabled test, so a disabled channel gets the initial pressure too, while
    // its valves are left alone.
    PM_BRIDGE_WriteInitialSetpoint(n, kInitialPressurePa);
    if (chct->IsDisabled) continue;
    HDW_BRIDGE_ActivateInjectValve(n, false);
    HDW_BRIDGE_ActivateSampleValve(n, false);
    HDW_BRIDGE_ActivateSwitchValve(n, false);
    HDW_BRIDGE_ActivateBackflushValve(n, false);
    HDW_BRIDGE_ActivateBothPumpValves(false);
    HDW_BRIDGE_ActivateInjectValve(n, false);
    PM_BRIDGE_CloseEGCVentValve(n);
  }
}

void GC_INTERNL_op_AdvanceRunCounters() {
  if (GC_MAINEDS* main = GC_mainEds()) {
    main->NumberOfRuns = advanced(main->NumberOfRuns);
    // The checksum call takes no counter value, so it has to follow the store of the new count;
    // the module's checksum below follows the same order.
    main->LogCksm = GC_INTERNL_op_CalcMainLogCksm();
  }
  for (int n = 1; n <= kMaxChannel; ++n) {
    const GC_CHCT* chct = GC_channel(n);
    GC_AMEDS* module = GC_amEds(n);
    // A disabled channel makes no injection in the run, so its module count stays as it is.
    if (chct == nullptr || chct->IsDisabled || module == nullptr) continue;
    module->NumberOfInjections = advanced(module->NumberOfInjections);
    module->LogCksm = GC_INTERNL_op_CalcAMLogCksm(n);
  }
}

i_t GC_INTERNL_op_CalcNumberPoweredZones() {
  i_t zones = 0;
  // The sample line is counted outside the channel loop because it belongs to no channel.
  GC_forEach<GC_HSL>(GC_HSL_CLASS_NUMBER, [&zones](const GC_HSL* hsl) {
    if (hsl->TemperatureReady != SYS_READY_NOTREADY_READY_e) ++zones;
  });
  for (int n = 1; n <= kMaxChannel; ++n) {
    const GC_CHCT* chct = GC_channel(n);
    if (chct == nullptr || chct->IsDisabled) continue;
    // Each test adds 0 or 1. With the sample line, and the injector and column of channel 2, not
    // ready, the total is 3.
    zones += notReady<GC_HI>(GC_HI_CLASS_NUMBER, n) + notReady<GC_HITL>(GC_HITL_CLASS_NUMBER, n) +
             notReady<GC_HDTL>(GC_HDTL_CLASS_NUMBER, n) + notReady<GC_HC>(GC_HC_CLASS_NUMBER, n);
  }
  return zones;
}

bool GC_INTERNL_op_WriteSoftwareReadyWaitEnabled(bool p_enable) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return false;
  instr->ExternalSoftwareReadyWaitEnabled = p_enable;
  // Ending the wait also marks the software as ready, so an earlier "not ready" does not linger.
  // Starting the wait leaves the flag as it was.
  if (!p_enable) instr->ExternalSoftwareReady = true;
  return true;
}

bool GC_INTERNL_op_ReadSoftwareReadyWaitEnabled() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->ExternalSoftwareReadyWaitEnabled;
}

bool GC_INTERNL_op_WriteExternalSoftwareReady(bool p_enable) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return false;
  instr->ExternalSoftwareReady = p_enable;
  // The ready output follows the flag only while the wait is on and the instrument itself is
  // ready; otherwise the value is just stored.
  if (instr->ExternalSoftwareReadyWaitEnabled && instr->InstrumentStatus == SYS_INSTRUMENT_STATUS_READY_e) {
    HDW_BRIDGE_SetReadyOut(p_enable ? SYS_READY_NOTREADY_READY_e : SYS_READY_NOTREADY_NOTREADY_e);
  }
  return true;
}

bool GC_INTERNL_op_ReadExternalSoftwareReady() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->ExternalSoftwareReady;
}
