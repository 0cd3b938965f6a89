// The hardware domain's pressure operations: mainboard valves and channel-board proxies.
#include "Answer.h"
#include "HardwareServices.h"

using doubles::answer;
using doubles::note;

namespace {
// An out-argument of a read double: the result set for "Operation.argument", else 0.
void fill(const char* op, const char* name, double* out) {
  *out = doubles::result(std::string(op) + "." + name, 0.0);
}
}  // namespace

// The six valve and setpoint operations from here to HDW_PM_HW_SetPressureSetpoint are weak: a
// program that also links an ordinary definition of the same name gets that one, with no
// duplicate-symbol error. Without the attribute such a program would not link.
__attribute__((weak)) void HDW_PM_HW_OpenEGCInValve(int p_Channel) { note(__func__, p_Channel); }
__attribute__((weak)) void HDW_PM_HW_OpenEGCOutValve(int p_Channel) { note(__func__, p_Channel); }
__attribute__((weak)) void HDW_PM_HW_OpenEGCVentValve(int p_Channel) { note(__func__, p_Channel); }
__attribute__((weak)) void HDW_PM_HW_ModulateEGCInValve(int p_Channel, int p_EGCDutyCycle) { note(__func__, p_Channel, p_EGCDutyCycle); }
__attribute__((weak)) void HDW_PM_HW_ModulateEGCOutValve(int p_Channel, int p_EGCDutyCycle) { note(__func__, p_Channel, p_EGCDutyCycle); }
// Point and ramp are integers here, whereas the proxy setpoint writers below take the pressure as
// a double, so expected values in a test differ in type between the two groups.
__attribute__((weak)) void HDW_PM_HW_SetPressureSetpoint(int p_Channel, int p_Point, int p_Ramp) {
  note(__func__, p_Channel, p_Point, p_Ramp);
}

// From here on the definitions are ordinary, not weak, so they cannot share a program with other
// ordinary definitions of the same proxies.
void HDW_PROXY_PM_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_t p_CCB_Type, int p_Channel,
                                        SYS_PRESSURE_CONTROL_TYPE_t p_ControlType, SYS_PCTL_MODE_t p_Mode) {
  note(__func__, static_cast<int>(p_CCB_Type), p_Channel, static_cast<int>(p_ControlType), static_cast<int>(p_Mode));
}
// The fallback of 1 reads as true, so a mode change is accepted unless a test sets another answer.
// HDW_PROXY_PM_ChangeControlType works the same way.
bool HDW_PROXY_PM_ChangeControlMode(int p_Channel, SYS_PCTL_MODE_t p_Mode) {
  return answer<bool>(__func__, 1, p_Channel, static_cast<int>(p_Mode));
}
bool HDW_PROXY_PM_ChangeControlType(int p_Channel, SYS_PRESSURE_CONTROL_TYPE_t p_Type) {
  return answer<bool>(__func__, 1, p_Channel, static_cast<int>(p_Type));
}
void HDW_PROXY_PM_WriteInitialSetpoint(int p_Channel, double p_InitialPressure) {
  note(__func__, p_Channel, p_InitialPressure);
}
void HDW_PROXY_PM_WriteFinalSetpoint(int p_Channel, double p_FinalPressure) { note(__func__, p_Channel, p_FinalPressure); }
void HDW_PROXY_PM_WriteInitialTime(int p_Channel, int p_InitialTime) { note(__func__, p_Channel, p_InitialTime); }
void HDW_PROXY_PM_WriteRampRate(int p_Channel, int p_RampRate) { note(__func__, p_Channel, p_RampRate); }
void HDW_PROXY_PM_WriteRunTime(int p_Channel, int p_RunTime) { note(__func__, p_Channel, p_RunTime); }
// The read-backs of settings and calculated times fall back to -1, and nothing stored by the
// writers above reaches them: after writing a setpoint, a test still has to set the answer it
// wants to read.
double HDW_PROXY_PM_ReadInitialSetpoint(int p_Channel) { return answer<double>(__func__, -1.0, p_Channel); }
double HDW_PROXY_PM_ReadFinalSetpoint(int p_Channel) { return answer<double>(__func__, -1.0, p_Channel); }
int HDW_PROXY_PM_ReadInitialTime(int p_Channel) { return answer<int>(__func__, -1, p_Channel); }
int HDW_PROXY_PM_ReadRampRate(int p_Channel) { return answer<int>(__func__, -1, p_Channel); }
double HDW_PROXY_PM_ReadCalculatedRiseTime(int p_Channel) { return answer<double>(__func__, -1.0, p_Channel); }
double HDW_PROXY_PM_ReadCalculatedFinalTime(int p_Channel) { return answer<double>(__func__, -1.0, p_Channel); }
// Actual pressure and current setpoint fall back to 0 instead of -1, so code under test sees an
// unpressurised channel by default. The first is a double and the second an int.
double HDW_PROXY_PM_ReadActualPressure(int p_Channel) { return answer<double>(__func__, 0.0, p_Channel); }
int HDW_PROXY_PM_ReadCurrentSetpoint(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
// The seven pointers must all be valid, because fill writes through them without a null check.
void HDW_PROXY_PM_ReadFeedForwardControlParams(int p_Channel, double* p_FFlimit, double* p_Ilimit, double* p_Kd_ff,
                                               double* p_Ki, double* p_Kp, double* p_Kp_ff, double* p_Plimit) {
  // The channel alone is recorded; the out-pointers are left out.
  note(__func__, p_Channel);
  // The caller passes its own __func__, since inside fill that name would be "fill". The key
  // becomes "HDW_PROXY_PM_ReadFeedForwardControlParams.p_FFlimit". The channel is not part of it,
  // so one set result serves every channel. The quoted names are plain strings that the compiler
  // does not compare with the parameters, so both must be changed together.
  fill(__func__, "p_FFlimit", p_FFlimit);
  fill(__func__, "p_Ilimit", p_Ilimit);
  fill(__func__, "p_Kd_ff", p_Kd_ff);
  fill(__func__, "p_Ki", p_Ki);
  fill(__func__, "p_Kp", p_Kp);
  fill(__func__, "p_Kp_ff", p_Kp_ff);
  fill(__func__, "p_Plimit", p_Plimit);
}
bool HDW_PROXY_PM_WriteFeedForwardControlParams(int p_Channel, double p_FFlimit, double p_Ilimit, double p_Kd_ff,
                                                double p_Ki, double p_Kp, double p_Kp_ff, double p_Plimit) {
  // Seven doubles in a row can be swapped without a compiler error, so the recorded order
  // (FFlimit, Ilimit, Kd_ff, Ki, Kp, Kp_ff, Plimit) is what lets a test notice it.
  return answer<bool>(__func__, 1, p_Channel, p_FFlimit, p_Ilimit, p_Kd_ff, p_Ki, p_Kp, p_Kp_ff, p_Plimit);
}
void HDW_PROXY_PM_ReadLinearizationCoefficientsFFC(int p_Channel, double* p_InCoeffA, double* p_InPref,
                                                   double* p_InPsat, double* p_OutCoeffA, double* p_OutN,
                                                   double* p_OutPref) {
  note(__func__, p_Channel);
  // Same key scheme as the feed-forward read: the three inlet values first, then the three outlet
  // values, each 0 when no result is set.
  fill(__func__, "p_InCoeffA", p_InCoeffA);
  fill(__func__, "p_InPref", p_InPref);
  fill(__func__, "p_InPsat", p_InPsat);
  fill(__func__, "p_OutCoeffA", p_OutCoeffA);
  fill(__func__, "p_OutN", p_OutN);
  fill(__func__, "p_OutPref", p_OutPref);
}
bool HDW_PROXY_PM_WriteLinearizationCoefficientsFFC(int p_Channel, double p_InCoeffA, double p_InPref,
                                                    double p_InPsat, double p_OutCoeffA, double p_OutN,
                                                    double p_OutPref) {
  return answer<bool>(__func__, 1, p_Channel, p_InCoeffA, p_InPref, p_InPsat, p_OutCoeffA, p_OutN, p_OutPref);
}
int HDW_PROXY_PM_DebugReadLBState(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
// The lockband, stabilization and start-mode writers take no channel, so their first recorded
// argument is the value itself.
void HDW_PROXY_PM_WritePressureSmallLockband(int p_SmallLockbandPressure) { note(__func__, p_SmallLockbandPressure); }
void HDW_PROXY_PM_WritePressureLargeLockband(int p_LargeLockbandPressure) { note(__func__, p_LargeLockbandPressure); }
void HDW_PROXY_PM_WriteStabilizationTime(int p_StabTime) { note(__func__, p_StabTime); }
void HDW_PROXY_PM_WriteUseLargeLockband(bool p_Use) { note(__func__, p_Use); }
void HDW_PROXY_PM_WriteStartRunMode(SYS_START_RUN_MODE_t p_Mode) { note(__func__, static_cast<int>(p_Mode)); }
