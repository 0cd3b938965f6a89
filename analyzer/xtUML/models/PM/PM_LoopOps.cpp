// The loop element's operations called by the run ports and the provided operations, the run ports
// from the instrument domain, and the programmed controller's ramp calculation.
#include <cmath>
#include <cstdint>

#include "PM_Bridge.h"
#include "PM_Classes.h"

namespace {

void sendEnabledPart(PM_PLE* self, const Escher_xtUMLEventConstant_t& event) {
  if (PM_EnabledLE* enabled = PM_enabledOf(self)) Escher_SendEvent(Escher_NewxtUMLEvent(enabled, &event));
}

bool normalStart() {
  const PM_COMMONSPEC* common = PM_common();
  return common != nullptr && common->StartRunMode == SYS_START_RUN_MODE_NORMAL_START_e;
}

// End of run or abort: the normal stop in NORMAL and FAST start modes, the ultra-fast stop otherwise.
void stopRun(i_t channel) {
  PM_PLE* ple = PM_findPLE(channel);
  const PM_COMMONSPEC* common = PM_common();
  if (ple == nullptr || common == nullptr) return;
  if (common->StartRunMode == SYS_START_RUN_MODE_NORMAL_START_e ||
      common->StartRunMode == SYS_START_RUN_MODE_FAST_START_e) {
    PM_PLE_op_runStopped(ple);
  } else {
    PM_PLE_op_runStoppedUltraFast(ple);
  }
}

}  // namespace

void PM_PLE_send(PM_PLE* self, const Escher_xtUMLEventConstant_t& event) {
  Escher_SendEvent(Escher_NewxtUMLEvent(self, &event));
}

void PM_PLE_op_setEnabled(PM_PLE* self, bool p_Enabled) {
  self->Enabled = p_Enabled;
  Escher_SendSelfEvent(Escher_NewxtUMLEvent(self, p_Enabled ? &PM_PLEevent1c : &PM_PLEevent2c));
}

void PM_PLE_op_prepareRun(PM_PLE* self) {
  self->RunInProgress = true;
  sendEnabledPart(self, PM_EnabledLEevent14c);
}

void PM_PLE_op_startRun(PM_PLE* self) {
  self->RunInProgress = true;
  if (PM_isoOf(self) != nullptr) {
    sendEnabledPart(self, PM_EnabledLEevent8c);
  } else if (PM_progOf(self) != nullptr) {
    sendEnabledPart(self, PM_EnabledLEevent10c);
  }
}

void PM_PLE_op_runStopped(PM_PLE* self) {
  self->RunInProgress = false;
  sendEnabledPart(self, PM_EnabledLEevent9c);
}

void PM_PLE_op_runStoppedUltraFast(PM_PLE* self) {
  self->RunInProgress = false;
  sendEnabledPart(self, PM_EnabledLEevent15c);
}

void PM_ProgCTL_op_computeRamp(PM_ProgCTL* self) {
  // A rate of 0 steps to the final set point after the hold, so an old rise time must not linger.
  // In reals and saturated: a slow rate over a wide span exceeds the 32-bit range of milliseconds.
  self->CalculatedRiseTime = 0;
  if (self->RampRate != 0) {
    const r_t rise = std::fabs((self->FinalPressureSetpoint - static_cast<r_t>(self->InitialPressureSetpoint)) /
                               (self->RampRate / 60.0) * 1000.0);
    self->CalculatedRiseTime = rise + 0.5 >= static_cast<r_t>(INT32_MAX) ? INT32_MAX : static_cast<i_t>(rise + 0.5);
  }
  const std::int64_t left = static_cast<std::int64_t>(self->RunTime) * 1000 - self->InitialTime -
                            self->CalculatedRiseTime;
  self->CalculatedFinalTime = left < 0 ? 0 : (left > INT32_MAX ? INT32_MAX : static_cast<i_t>(left));
  self->CurrentPressureSetpoint = self->InitialPressureSetpoint;
}

void PM_RUN_EnableControl(i_t p_Channel, bool p_Enable) {
  if (PM_PLE* ple = PM_findPLE(p_Channel)) PM_PLE_op_setEnabled(ple, p_Enable);
}

void PM_RUN_PrepareForRun(i_t p_Channel) {
  PM_PLE* ple = PM_findPLE(p_Channel);
  if (ple != nullptr && normalStart()) PM_PLE_op_prepareRun(ple);
}

void PM_RUN_StartInjection() {
  PM_forEach<PM_PLE>(PM_PLE_CLASS_NUMBER, [](PM_PLE* ple) { PM_PLE_op_startRun(ple); });
}

void PM_RUN_EndRun(i_t p_Channel) { stopRun(p_Channel); }
void PM_RUN_Abort(i_t p_Channel) { stopRun(p_Channel); }
void PM_RUN_StartClean(i_t, i_t) {}
void PM_RUN_StartFlush(i_t) {}
void PM_RUN_StartMonitor(i_t) {}
