// The control algorithm's step on each reading: the fuzzy or feed-forward output turned into one
// valve control value (-250 to 250), the three valves driven from it, and the pressure-control log;
// the set-point step of a channel with its own regulator; valves off and over-pressure protection.
#include <cmath>
#include <cstdint>

#include "LogBridges.h"
#include "PM_Bridge.h"
#include "PM_Classes.h"

namespace {

// Turns each pressure reading into valve commands. PM_PCA_op_doControl takes the set point from
// the mode controller, lets the fuzzy or feed-forward algorithm compute an output, converts it to
// one signed control value and hands that to PM_PCA_op_setValvesPressureControl: positive values
// modulate the inlet valve, negative ones the outlet valve. The PM_PCA instance remembers the last
// valve states and modulation values, so unchanged commands are not repeated, and every path that
// changes a valve must keep that record true. The off and protection functions bring the valves
// into a fixed state and reset the modulation record.
constexpr i_t kNoModulation = -1000;
constexpr i_t kFullDuty = 250;
constexpr i_t kVentBelow = -125;
constexpr i_t kMaxSmallPerrorCounter = 280;
constexpr i_t kCounterDelayStart = 80;
constexpr r_t kFeedFwSumLimit = 1100.0;
constexpr i_t kDgcMinSetpoint = 30000;  // exclusive
constexpr i_t kDgcMaxSetpoint = 399999;
constexpr i_t kDgcRampUnit = 50000;  // Pa/min per ramp code step

// Set point minus pressure, saturated: a clamped reading from outside may be anything.
i_t pressureError(i_t setpoint, i_t pressure) {
  // Subtracted in 64 bits, as an extreme reading would overflow 32. Set point 0 minus pressure
  // -2147483648 gives 2147483648, which is limited to 2147483647.
  const std::int64_t e = static_cast<std::int64_t>(setpoint) - pressure;
  return e > INT32_MAX ? INT32_MAX : (e < INT32_MIN ? INT32_MIN : static_cast<i_t>(e));
}

// Zero has no sign here, so a reading exactly on the set point does not count as a crossing.
bool oppositeSigns(i_t a, i_t b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

// Each valve command goes out only when the recorded state differs.
void closeIn(PM_PCA* self) {
  // A modulating valve is not recorded as closed, so the command is sent for it too.
  if (self->StateEGCInValve == SYS_VALVE_STATE_CLOSED_e) return;
  PM_PRESSURE_HW_CloseEGCInValve(self->Channel);
  self->StateEGCInValve = SYS_VALVE_STATE_CLOSED_e;
}
// True when the valve was closed now.
bool closeOut(PM_PCA* self) {
  if (self->StateEGCOutValve == SYS_VALVE_STATE_CLOSED_e) return false;
  PM_PRESSURE_HW_CloseEGCOutValve(self->Channel);
  self->StateEGCOutValve = SYS_VALVE_STATE_CLOSED_e;
  return true;
}
void closeVent(PM_PCA* self) {
  if (self->StateEGCVentValve == SYS_VALVE_STATE_CLOSED_e) return;
  PM_PRESSURE_HW_CloseEGCVentValve(self->Channel);
  self->StateEGCVentValve = SYS_VALVE_STATE_CLOSED_e;
}
void openOut(PM_PCA* self) {
  if (self->StateEGCOutValve == SYS_VALVE_STATE_OPENED_e) return;
  PM_PRESSURE_HW_OpenEGCOutValve(self->Channel);
  self->StateEGCOutValve = SYS_VALVE_STATE_OPENED_e;
}
void openVent(PM_PCA* self) {
  if (self->StateEGCVentValve == SYS_VALVE_STATE_OPENED_e) return;
  PM_PRESSURE_HW_OpenEGCVentValve(self->Channel);
  self->StateEGCVentValve = SYS_VALVE_STATE_OPENED_e;
}

// The loop's set point: isobaric or programmed current; false for a loop with neither.
bool loopSetpoint(const PM_PLE* ple, i_t* setpoint, i_t* bandSetpoint) {
  if (const PM_IsoCTL* iso = PM_isoOf(ple)) {
    *setpoint = *bandSetpoint = iso->PressureSetpoint;
    return true;
  }
  // A programmed loop controls to the current point of its ramp, but the band set point stays at
  // the initial pressure for the whole run.
  if (const PM_ProgCTL* prog = PM_progOf(ple)) {
    *setpoint = prog->CurrentPressureSetpoint;
    *bandSetpoint = prog->InitialPressureSetpoint;
    return true;
  }
  return false;
}

}  // namespace

i_t PM_PCA_fuzzyValveValue(PM_PCA* self, r_t rOutput, i_t perror, i_t perrorOld, i_t smallLockband, bool outsideRun,
                           i_t* counterDelay) {
  // The larger the output, the shorter the wait between corrections. With a reducer of 400, an
  // output of 1300 gives 0, 900 gives 2, 500 gives 4 and 100 gives 10.
  const r_t f = self->FrequencyReducer;
  if (rOutput >= 3 * f || rOutput <= -3 * f) {
    self->StatusReactionTime = 0;
  } else if (rOutput >= 2 * f || rOutput <= -2 * f) {
    self->StatusReactionTime = 2;
  } else if (rOutput >= f || rOutput <= -f) {
    self->StatusReactionTime = 4;
  } else {
    self->StatusReactionTime = 10;
  }
  i_t n = static_cast<i_t>(rOutput / 100.0);  // controller output is within +-25000
  // The division cuts outputs below 100 to 0. If the pressure is still outside the small band, the
  // sign of the error gives the direction.
  if (n == 0) {
    if (perror > smallLockband) n = 1;
    if (perror < -smallLockband) n = -1;
  }
  // Raises small values to the smallest step used, 10 in either direction: an output of 900
  // becomes 9 and then 10.
  if (n >= 1 && n <= 9) n = 10;
  if (n >= -9 && n <= -1) n = -10;
  if (!outsideRun) {
    self->StatusFreezeTime = 0;
    return n;
  }
  // Counts readings down and reloads at 0. A reaction time of 2 gives 2, 1, 0, so one reading in
  // three reaches the valves; a reaction time of 0 lets each one through.
  self->StatusFreezeTime = self->StatusFreezeTime == 0 ? self->StatusReactionTime : self->StatusFreezeTime - 1;
  // The pressure has crossed the set point, so the boost built up below starts again from nothing.
  if (oppositeSigns(perror, perrorOld)) self->SmallPerrorCounter = 0;
  const i_t delay = self->SmallPerrorCounter > kCounterDelayStart ? self->SmallPerrorCounter - kCounterDelayStart : 0;
  *counterDelay = delay;
  // A small correction that stays on one side of the set point is boosted slowly. At a counter of
  // 160 the delay is 80 and adds 4, so 10 becomes 14; at the cap of 280 it adds 10.
  if (n >= 1 && n <= 12 && perrorOld >= 1) {
    ++self->SmallPerrorCounter;
    n += (delay / 40) * 2;
  } else if (n >= -12 && n <= -1 && perrorOld < 0) {
    ++self->SmallPerrorCounter;
    n -= (delay / 40) * 2;
  } else if (n > 12 || n < -12) {
    self->SmallPerrorCounter = 0;
  }
  if (self->SmallPerrorCounter > kMaxSmallPerrorCounter) self->SmallPerrorCounter = kMaxSmallPerrorCounter;
  // Applied last, so the counter above also grows on the readings that are held back.
  if (self->StatusFreezeTime > 0) n = 0;
  return n;
}

i_t PM_PCA_feedFwValveValue(PM_PCA* self, r_t rOutput) {
  const r_t magnitude = std::fabs(rOutput);
  if (!(magnitude > 1.0)) return 0;  // also a value that is not a number
  // Medium outputs are summed until they are worth a pulse. Three readings of 400 add up to 1200,
  // which is above 1100: the third returns 10 and the sum restarts at 0. Outputs of opposite sign
  // cancel out.
  if (magnitude < 1000.0) {
    self->Sum_rOutput += rOutput;
    if (std::fabs(self->Sum_rOutput) <= kFeedFwSumLimit) return 0;
    const i_t n = self->Sum_rOutput < 0.0 ? -10 : 10;
    self->Sum_rOutput = 0.0;
    return n;
  }
  self->Sum_rOutput = 0.0;
  // Limited before the conversion, so the result stays within -250 to 250: 1500 gives 15 and 30000
  // gives 250.
  const r_t limited = rOutput > 25000.0 ? 25000.0 : (rOutput < -25000.0 ? -25000.0 : rOutput);
  return static_cast<i_t>(limited / 100.0);
}

void PM_PCA_op_doControl(PM_PCA* self) {
  PM_PLE* ple = self->PM_PLE_R8;
  const PM_COMMONSPEC* common = ple != nullptr ? ple->PM_COMMONSPEC_R11 : nullptr;
  if (ple == nullptr || common == nullptr) return;
  const PM_EnabledLE* enabled = PM_enabledOf(ple);
  const i_t lbState = enabled != nullptr ? enabled->ActiveState : -1;
  r_t ctrlFF = -1.0, ctrlI = -1.0, ctrlP = -1.0, rOutput = 0.0;
  i_t counterDelay = -1;
  i_t nOutput = 0;

  // An inactive loop commands no valve but still records the pressure, so the first active step
  // compares with a recent reading.
  if (!self->IsActive) {
    self->OldActualPressure = self->ActualPressure;
    return;
  }
  i_t setpoint = 0, bandSetpoint = 0;
  // A manual loop has no set point and ends here, with its valves left alone.
  if (!loopSetpoint(ple, &setpoint, &bandSetpoint)) {
    self->OldActualPressure = self->ActualPressure;
    return;
  }
  const bool inRamp = PM_progOf(ple) != nullptr && ple->RunInProgress;

  if (self->R10_object_id == PM_FUZZYPCA_CLASS_NUMBER && self->R10_subtype != nullptr) {
    const i_t perror = pressureError(setpoint, self->ActualPressure);
    rOutput = PM_FUZZYPCA_op_ComputeOutput(static_cast<PM_FUZZYPCA*>(self->R10_subtype), inRamp, perror, bandSetpoint);
    // Needs the previous pressure, so OldActualPressure may be updated only after this.
    const i_t perrorOld = pressureError(setpoint, self->OldActualPressure);
    // Before the run clock leaves 0 the loop still counts as outside the run, so the hold-back
    // between corrections applies.
    const bool outsideRun = !ple->RunInProgress || PM_RUN_RunTimeMsecStatus() == 0;
    nOutput = PM_PCA_fuzzyValveValue(self, rOutput, perror, perrorOld, common->SmallLockband, outsideRun,
                                     &counterDelay);
  } else if (self->R10_object_id == PM_FFWDPCA_CLASS_NUMBER && self->R10_subtype != nullptr) {
    rOutput = PM_FFWDPCA_op_ComputeOutput(static_cast<PM_FFWDPCA*>(self->R10_subtype), self->ActualPressure, setpoint,
                                          &ctrlFF, &ctrlI, &ctrlP);
    nOutput = PM_PCA_feedFwValveValue(self, rOutput);
  }
  // Every path records the reading: the too-low restore test reads it on the next reading.
  self->OldActualPressure = self->ActualPressure;

  // Overrides the algorithm, including a 0 from the hold-back: below the minimum pressure the
  // inlet gets full duty.
  if (self->ActualPressure < common->MinimumPressure) nOutput = kFullDuty;
  PM_PCA_op_setValvesPressureControl(self, nOutput);
  // Full duty in either direction and readings that are held back are not logged.
  if (nOutput != kFullDuty && nOutput != -kFullDuty && self->StatusFreezeTime == 0) {
    LOG_LogPM(self->Channel, lbState, self->ActualPressure, setpoint, true, nOutput, counterDelay, ctrlI, ctrlP,
              rOutput);
  }
}

void PM_PCA_op_doDGCControl(PM_PCA* self) {
  PM_PLE* ple = self->PM_PLE_R8;
  i_t ramp = 0;
  if (ple != nullptr && ple->Mode == SYS_PCTL_MODE_PROGRAM_e) {
    if (const PM_ProgCTL* prog = PM_progOf(ple)) {
      // 64 bits keep the sum of start and rise time from overflowing. The ramp applies only
      // strictly between the two times; before and after it the code is 0.
      const std::int64_t now = PM_RUN_RunTimeMsecStatus();
      const std::int64_t start = prog->InitialTime;
      // Whole steps only: 150000 Pa/min gives 3, and less than 50000 gives 0.
      if (start < now && now < start + prog->CalculatedRiseTime) ramp = prog->RampRate / kDgcRampUnit;
    }
  }
  const i_t setPt = PM_BRIDGE_ReadCurrentSetpoint(self->Channel);
  // A set point outside the range is not sent, but the reading is still recorded and logged.
  if (setPt > kDgcMinSetpoint && setPt <= kDgcMaxSetpoint) PM_PRESSURE_HW_SetPressureSetpoint(self->Channel, setPt, ramp);
  self->OldActualPressure = self->ActualPressure;
  LOG_LogPM(self->Channel, 0, self->ActualPressure, setPt, true, 0, 0.0, 0.0, 0.0, 0.0);
}

void PM_PCA_op_setValvesPressureControl(PM_PCA* self, i_t p_ControlValue) {
  if (p_ControlValue <= 0) {
    closeIn(self);
    // The valve gets the magnitude while the record keeps the sign: -40 modulates with 40 and
    // stores -40. The same value on the next reading sends nothing.
    if (p_ControlValue < 0 && p_ControlValue != self->StatusEGCOutValveModulate) {
      PM_PRESSURE_HW_ModulateEGCOutValve(self->Channel, -p_ControlValue);
      self->StatusEGCOutValveModulate = p_ControlValue;
      self->StateEGCOutValve = SYS_VALVE_STATE_MODULATING_e;
    }
    // Resetting the record when the valve closes lets a later -40 go out again, even if -40 was
    // the last value sent.
    if (p_ControlValue == 0 && closeOut(self)) self->StatusEGCOutValveModulate = kNoModulation;
    self->StatusEGCInValveModulate = kNoModulation;
  } else {
    // Vent and outlet are closed before the inlet is modulated, so gas is not let in and out at
    // once.
    closeVent(self);
    closeOut(self);
    if (p_ControlValue != self->StatusEGCInValveModulate) {
      PM_PRESSURE_HW_ModulateEGCInValve(self->Channel, p_ControlValue);
      self->StatusEGCInValveModulate = p_ControlValue;
      self->StateEGCInValve = SYS_VALVE_STATE_MODULATING_e;
    }
    self->StatusEGCOutValveModulate = kNoModulation;
  }
  // The vent supports the outlet only for strong relief: -126 opens it, -125 closes it.
  if (p_ControlValue < kVentBelow) {
    openVent(self);
  } else {
    closeVent(self);
  }
}

void PM_PCA_op_setValvesPressureControlOff(PM_PCA* self) {
  // Cleared first, and PM_PCA_op_doControl then only records readings. The manual return below
  // comes after this, so a manual loop is switched off as well.
  self->IsActive = false;
  self->SmallPerrorCounter = 0;
  LOG_LogPM(self->Channel, -1, -1, -1, false, 0, -1.0, -1.0, -1.0, -1.0);
  const PM_PLE* ple = self->PM_PLE_R8;
  if (ple != nullptr && PM_manOf(ple) != nullptr) return;  // a manual loop's valves are never commanded
  closeIn(self);
  closeOut(self);
  closeVent(self);
  self->StatusEGCInValveModulate = self->StatusEGCOutValveModulate = kNoModulation;
}

// Relieves the pressure: the inlet is shut, outlet and vent are opened fully.
void PM_PCA_op_setActivatePressureProtection(PM_PCA* self) {
  closeIn(self);
  openOut(self);
  openVent(self);
  // The outlet is now open, not modulating. With the old value kept, the next identical control
  // value would be taken as already sent and the valve would stay open.
  self->StatusEGCInValveModulate = self->StatusEGCOutValveModulate = kNoModulation;
}
