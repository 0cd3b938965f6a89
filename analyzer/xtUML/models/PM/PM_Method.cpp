// The pressure method of a channel (set points, hold time, ramp, run time), the feed-forward
// parameters and the read-outs, each routed to the channel board for a proxy channel.
#include <cmath>
#include <cstdint>

#include "FeedForwardPressureController.h"
#include "PM_Bridge.h"
#include "PM_Classes.h"

namespace {

// Stores and reads back a channel's pressure method and feed-forward parameters. A method write
// updates the local controller, recomputes the ramp where a programme is involved, and then also
// goes to the channel board if the channel is a proxy. Reads, and the feed-forward writes, use one
// side: the board for a proxy channel, the local objects otherwise. Times cross this interface in
// seconds, while InitialTime and the calculated times are held in milliseconds, hence this factor.
constexpr i_t kMsPerSecond = 1000;

// Null for an unknown channel as well as for a loop with another kind of controller, so programme
// values written to such a channel are not stored locally.
PM_ProgCTL* programmedOf(i_t channel) {
  const PM_PLE* ple = PM_findPLE(channel);
  return ple != nullptr ? PM_progOf(ple) : nullptr;
}

// The local channel's feed-forward setup, or null.
PM_FeedFwControlSpec* feedFwSpec(i_t channel) {
  const PM_SPEC* setup = PM_findSPEC(channel);
  return setup != nullptr ? PM_feedFwSpecOf(setup) : nullptr;
}

// A single NaN or infinity fails the whole set, which lets the writers below refuse it before any
// field has changed.
template <typename... R>
bool allFinite(R... values) {
  return (std::isfinite(values) && ...);
}

}  // namespace

void PM_BRIDGE_WriteInitialSetpoint(i_t p_Channel, r_t p_InitialPressure) {
  i_t pressure = 0;
  // A value that cannot be converted ends the write here, so neither the local controller nor the
  // channel board receives it.
  if (!PM_toInteger(p_InitialPressure, false, &pressure)) return;
  if (PM_PLE* ple = PM_findPLE(p_Channel)) {
    if (PM_IsoCTL* iso = PM_isoOf(ple)) {
      iso->PressureSetpoint = pressure;
    } else if (PM_ProgCTL* prog = PM_progOf(ple)) {
      prog->InitialPressureSetpoint = pressure;
      // The ramp depends on the initial pressure, and the recalculation also moves
      // CurrentPressureSetpoint to the new value. It runs before the event below is sent, so the
      // receiver finds the new figures in place.
      PM_ProgCTL_op_computeRamp(prog);
    }
    // A manual loop stores nothing but is told all the same.
    PM_PLE_send(ple, PM_PLEevent6c);
  }
  // The board gets the caller's real value, not the whole number stored locally.
  if (PM_isProxyChannel(p_Channel)) PM_PROXY_WriteInitialSetpoint(p_Channel, p_InitialPressure);
}

void PM_BRIDGE_WriteFinalSetpoint(i_t p_Channel, r_t p_FinalPressure) {
  i_t pressure = 0;
  if (!PM_toInteger(p_FinalPressure, true, &pressure)) return;
  if (PM_ProgCTL* prog = programmedOf(p_Channel)) {
    prog->FinalPressureSetpoint = pressure;
    // From 100 to 200 at a rate of 60 per minute, the rise time becomes 100 / (60 / 60) * 1000 =
    // 100000 ms. The current set point returns to the initial pressure as well.
    PM_ProgCTL_op_computeRamp(prog);
  }
  if (PM_isProxyChannel(p_Channel)) PM_PROXY_WriteFinalSetpoint(p_Channel, p_FinalPressure);
}

void PM_BRIDGE_WriteInitialTime(i_t p_Channel, i_t p_InitialTime) {
  // Multiplied in 64 bits so that the range test sees the true product: 2147483 seconds still fit,
  // 2147484 are refused for the local loop and the board alike.
  const std::int64_t ms = static_cast<std::int64_t>(p_InitialTime) * kMsPerSecond;
  if (ms < INT32_MIN || ms > INT32_MAX) return;
  if (PM_ProgCTL* prog = programmedOf(p_Channel)) {
    prog->InitialTime = static_cast<i_t>(ms);
    PM_ProgCTL_op_computeRamp(prog);
  }
  if (PM_isProxyChannel(p_Channel)) PM_PROXY_WriteInitialTime(p_Channel, p_InitialTime);
}

void PM_BRIDGE_WriteRampRate(i_t p_Channel, i_t p_RampRate) {
  if (PM_ProgCTL* prog = programmedOf(p_Channel)) {
    // A rate of 0 is accepted and gives a rise time of 0. The sign has no effect on the rise time,
    // which is taken as an absolute value.
    prog->RampRate = p_RampRate;
    PM_ProgCTL_op_computeRamp(prog);
  }
  if (PM_isProxyChannel(p_Channel)) PM_PROXY_WriteRampRate(p_Channel, p_RampRate);
}

void PM_BRIDGE_WriteRunTime(i_t p_Channel, i_t p_RunTime) {
  if (PM_ProgCTL* prog = PM_findProgCTL(p_Channel)) {
    // Kept in seconds, unlike InitialTime. A run of 600 s with 60000 ms initial time and 100000 ms
    // rise leaves a final time of 440000 ms; a negative remainder becomes 0.
    prog->RunTime = p_RunTime;
    PM_ProgCTL_op_computeRamp(prog);
  }
  if (PM_isProxyChannel(p_Channel)) PM_PROXY_WriteRunTime(p_Channel, p_RunTime);
}

// An isobaric loop answers with its one set point. A manual loop or an unknown channel gives -1.
double PM_BRIDGE_ReadInitialSetpoint(int p_Channel) {
  if (PM_isProxyChannel(p_Channel)) return PM_PROXY_ReadInitialSetpoint(p_Channel);
  const PM_PLE* ple = PM_findPLE(p_Channel);
  if (ple == nullptr) return -1.0;
  if (const PM_IsoCTL* iso = PM_isoOf(ple)) return iso->PressureSetpoint;
  if (const PM_ProgCTL* prog = PM_progOf(ple)) return prog->InitialPressureSetpoint;
  return -1.0;
}

double PM_BRIDGE_ReadFinalSetpoint(int p_Channel) {
  if (PM_isProxyChannel(p_Channel)) return PM_PROXY_ReadFinalSetpoint(p_Channel);
  const PM_ProgCTL* prog = programmedOf(p_Channel);
  return prog != nullptr ? prog->FinalPressureSetpoint : -1.0;
}

int PM_BRIDGE_ReadInitialTime(int p_Channel) {
  if (PM_isProxyChannel(p_Channel)) return PM_PROXY_ReadInitialTime(p_Channel);
  const PM_ProgCTL* prog = programmedOf(p_Channel);
  // Whole seconds, with the rest cut off: 1500 ms reads as 1.
  return prog != nullptr ? prog->InitialTime / kMsPerSecond : -1;
}

int PM_BRIDGE_ReadRampRate(int p_Channel) {
  if (PM_isProxyChannel(p_Channel)) return PM_PROXY_ReadRampRate(p_Channel);
  const PM_ProgCTL* prog = programmedOf(p_Channel);
  return prog != nullptr ? prog->RampRate : -1;
}

r_t PM_BRIDGE_ReadCalculatedRiseTime(i_t p_Channel) {
  if (PM_isProxyChannel(p_Channel)) return PM_PROXY_ReadCalculatedRiseTime(p_Channel);
  const PM_ProgCTL* prog = programmedOf(p_Channel);
  // The division is done in integers before the cast, so 100900 ms gives 100.0 and not 100.9.
  return prog != nullptr ? static_cast<r_t>(prog->CalculatedRiseTime / kMsPerSecond) : -1.0;
}

r_t PM_BRIDGE_ReadCalculatedFinalTime(i_t p_Channel) {
  if (PM_isProxyChannel(p_Channel)) return PM_PROXY_ReadCalculatedFinalTime(p_Channel);
  const PM_ProgCTL* prog = programmedOf(p_Channel);
  return prog != nullptr ? static_cast<r_t>(prog->CalculatedFinalTime / kMsPerSecond) : -1.0;
}

i_t PM_BRIDGE_ReadCurrentSetpoint(i_t p_Channel) {
  if (PM_isProxyChannel(p_Channel)) return PM_PROXY_ReadCurrentSetpoint(p_Channel);
  if (const PM_ProgCTL* prog = PM_findProgCTL(p_Channel)) return prog->CurrentPressureSetpoint;
  if (const PM_IsoCTL* iso = PM_findIsoCTL(p_Channel)) return iso->PressureSetpoint;
  return -1;
}

r_t PM_BRIDGE_ReadActualPressure(i_t p_Channel) {
  if (PM_isProxyChannel(p_Channel)) return PM_PROXY_ReadActualPressure(p_Channel);
  const PM_PCA* pca = PM_findPCA(p_Channel);
  // Without a PCA the answer is 0 and not the -1 of the set point readers, so a caller cannot tell
  // it from a real pressure of 0.
  return pca != nullptr ? pca->ActualPressure : 0.0;
}


void PM_BRIDGE_ReadFeedForwardControlParams(i_t p_Channel, r_t* p_FFlimit, r_t* p_Ilimit, r_t* p_Kd_ff, r_t* p_Ki,
                                            r_t* p_Kp, r_t* p_Kp_ff, r_t* p_Plimit) {
  if (PM_isProxyChannel(p_Channel)) {
    PM_PROXY_ReadFeedForwardControlParams(p_Channel, p_FFlimit, p_Ilimit, p_Kd_ff, p_Ki, p_Kp, p_Kp_ff, p_Plimit);
    return;
  }
  PM_FeedFwControlSpec* ff = feedFwSpec(p_Channel);
  // Without a feed-forward setup the four gains read as -1 and the three limits as 0, so every
  // output is still assigned.
  if (ff == nullptr) {
    *p_Kp = *p_Ki = *p_Kp_ff = *p_Kd_ff = -1.0;
    *p_FFlimit = *p_Ilimit = *p_Plimit = 0.0;
    return;
  }
  *p_FFlimit = ff->FeedForwardLimit;
  *p_Ilimit = ff->IntegrationLimit;
  *p_Kd_ff = ff->Kd_ff;
  *p_Ki = ff->Ki;
  *p_Kp = ff->Kp;
  *p_Kp_ff = ff->Kp_ff;
  *p_Plimit = ff->ProportionalLimit;
}

bool PM_BRIDGE_WriteFeedForwardControlParams(i_t p_Channel, r_t p_FFlimit, r_t p_Ilimit, r_t p_Kd_ff, r_t p_Ki,
                                             r_t p_Kp, r_t p_Kp_ff, r_t p_Plimit) {
  // Tested ahead of the proxy branch, so the board is protected from non-finite values too.
  if (!allFinite(p_FFlimit, p_Ilimit, p_Kd_ff, p_Ki, p_Kp, p_Kp_ff, p_Plimit)) return false;
  if (PM_isProxyChannel(p_Channel)) {
    return PM_PROXY_WriteFeedForwardControlParams(p_Channel, p_FFlimit, p_Ilimit, p_Kd_ff, p_Ki, p_Kp, p_Kp_ff,
                                                  p_Plimit);
  }
  PM_FeedFwControlSpec* ff = feedFwSpec(p_Channel);
  if (ff == nullptr) return false;
  ff->FeedForwardLimit = p_FFlimit;
  ff->IntegrationLimit = p_Ilimit;
  ff->Kd_ff = p_Kd_ff;
  ff->Ki = p_Ki;
  ff->Kp = p_Kp;
  ff->Kp_ff = p_Kp_ff;
  ff->ProportionalLimit = p_Plimit;
  // The stored copy serves the reader above; this call hands the same values to the realized
  // controller. Its result is returned, and a false does not undo the stored fields.
  return PM_Realized_FFSetControlParams(p_Channel, p_FFlimit, p_Ilimit, p_Kd_ff, p_Ki, p_Kp, p_Kp_ff, p_Plimit);
}

void PM_BRIDGE_ReadLinearizationCoefficientsFFC(i_t p_Channel, r_t* p_InCoeffA, r_t* p_InPref, r_t* p_InPsat,
                                                r_t* p_OutCoeffA, r_t* p_OutN, r_t* p_OutPref) {
  if (PM_isProxyChannel(p_Channel)) {
    PM_PROXY_ReadLinearizationCoefficientsFFC(p_Channel, p_InCoeffA, p_InPref, p_InPsat, p_OutCoeffA, p_OutN,
                                              p_OutPref);
    return;
  }
  PM_FeedFwControlSpec* ff = feedFwSpec(p_Channel);
  if (ff == nullptr) {
    *p_InCoeffA = *p_InPref = *p_InPsat = *p_OutCoeffA = *p_OutN = *p_OutPref = -1.0;
    return;
  }
  *p_InCoeffA = ff->InValveCoeffA;
  *p_InPref = ff->InValvePref;
  *p_InPsat = ff->InValvePSat;
  *p_OutCoeffA = ff->OutValveCoeffA;
  *p_OutN = ff->OutValveN;
  *p_OutPref = ff->OutValvePref;
}

bool PM_BRIDGE_WriteLinearizationCoefficientsFFC(i_t p_Channel, r_t p_InCoeffA, r_t p_InPref, r_t p_InPsat,
                                                 r_t p_OutCoeffA, r_t p_OutN, r_t p_OutPref) {
  // Same order as for the control parameters: finite test, then the board or the local setup, then
  // the realized model, whose answer is the result.
  if (!allFinite(p_InCoeffA, p_InPref, p_InPsat, p_OutCoeffA, p_OutN, p_OutPref)) return false;
  if (PM_isProxyChannel(p_Channel)) {
    return PM_PROXY_WriteLinearizationCoefficientsFFC(p_Channel, p_InCoeffA, p_InPref, p_InPsat, p_OutCoeffA, p_OutN,
                                                      p_OutPref);
  }
  PM_FeedFwControlSpec* ff = feedFwSpec(p_Channel);
  if (ff == nullptr) return false;
  ff->InValveCoeffA = p_InCoeffA;
  ff->InValvePref = p_InPref;
  ff->InValvePSat = p_InPsat;
  ff->OutValveCoeffA = p_OutCoeffA;
  ff->OutValveN = p_OutN;
  ff->OutValvePref = p_OutPref;
  return PM_Realized_FFSetLinModelParams(p_Channel, p_InCoeffA, p_InPref, p_InPsat, p_OutCoeffA, p_OutN, p_OutPref);
}

i_t PM_BRIDGE_DebugReadLBState(i_t p_Channel) {
  if (PM_isProxyChannel(p_Channel)) return PM_PROXY_DebugReadLBState(p_Channel);
  const PM_PLE* ple = PM_findPLE(p_Channel);
  const PM_EnabledLE* enabled = ple != nullptr ? PM_enabledOf(ple) : nullptr;
  // ActiveState belongs to the enabled part, so a disabled loop reads as -1, just like an unknown
  // channel.
  return enabled != nullptr ? enabled->ActiveState : -1;
}

// Goes straight to the hardware port, with no proxy branch at this level.
void PM_BRIDGE_OpenEGCVentValve(i_t p_Channel) { PM_PRESSURE_HW_OpenEGCVentValve(p_Channel); }
void PM_BRIDGE_CloseEGCVentValve(i_t p_Channel) { PM_PRESSURE_HW_CloseEGCVentValve(p_Channel); }
