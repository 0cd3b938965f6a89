// Ports to the instrument and hardware domains and the forwarding to channel boards: each passes
// its arguments on unchanged.
#include "HardwareServices.h"
#include "InstrumentServices.h"
#include "PM_Bridge.h"

// Forms a thin layer between the pressure code and three outside interfaces: GC_PM_ functions for
// the instrument, HDW_PM_HW_ functions for valves and set points, and HDW_PROXY_PM_ functions for
// channel boards. Calls go out and results come straight back, with no state kept and no range
// tested. No function here checks whether a channel is a proxy, so callers must decide that with
// PM_isProxyChannel before they choose a PROXY function. Pressure readings leave by one instrument
// call, whether they come from the local loop or a board.
void PM_RUN_Ready(i_t p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone) {
  GC_PM_RUN_Ready(p_Channel, p_Ready, p_Zone);
}
// Carries good news as well: the end of a pressure fault is sent through here as
// SYS_MSG_PRESSURE_RESTORED_e.
void PM_RUN_Error(i_t p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone) { GC_PM_RUN_Error(p_Channel, p_MsgId, p_Zone); }
i_t PM_RUN_RunTimeMsecStatus() { return GC_PM_RUN_RunTimeMsecStatus(); }
void PM_RUN_ClearError(i_t p_Channel, SYS_TZONE_t p_Zone) { GC_PM_RUN_ClearError(p_Channel, p_Zone); }
void PM_RUN_HandleError(i_t p_Channel, SYS_MSG_t p_Msg) { GC_PM_RUN_HandleError(p_Channel, p_Msg); }
void PM_RUN_Message(i_t p_Channel, SYS_MSG_t p_MsgID, SYS_TZONE_t p_Zone) {
  GC_PM_RUN_Message(p_Channel, p_MsgID, p_Zone);
}

// This notification and the next are accepted and have no effect, so a reading error changes
// neither the fault state nor the control.
void PM_PRESSURE_HW_ErrorReading(i_t, bool) {}
void PM_PRESSURE_HW_AmbientTemperatureReading(i_t, i_t) {}
void PM_PRESSURE_HW_OpenEGCInValve(i_t p_Channel) { HDW_PM_HW_OpenEGCInValve(p_Channel); }
void PM_PRESSURE_HW_CloseEGCInValve(int channel) { HDW_PM_HW_CloseEGCInValve(channel); }
void PM_PRESSURE_HW_OpenEGCOutValve(i_t p_Channel) { HDW_PM_HW_OpenEGCOutValve(p_Channel); }
void PM_PRESSURE_HW_CloseEGCOutValve(int channel) { HDW_PM_HW_CloseEGCOutValve(channel); }
void PM_PRESSURE_HW_OpenEGCVentValve(i_t p_Channel) { HDW_PM_HW_OpenEGCVentValve(p_Channel); }
void PM_PRESSURE_HW_CloseEGCVentValve(int channel) { HDW_PM_HW_CloseEGCVentValve(channel); }
// The duty cycle is not limited here, so the caller has to keep it within what the valve accepts.
void PM_PRESSURE_HW_ModulateEGCInValve(i_t p_Channel, i_t p_EGCDutyCycle) {
  HDW_PM_HW_ModulateEGCInValve(p_Channel, p_EGCDutyCycle);
}
void PM_PRESSURE_HW_ModulateEGCOutValve(i_t p_Channel, i_t p_EGCDutyCycle) {
  HDW_PM_HW_ModulateEGCOutValve(p_Channel, p_EGCDutyCycle);
}
void PM_PRESSURE_HW_SetPressureSetpoint(i_t p_Channel, i_t p_Point, i_t p_Ramp) {
  HDW_PM_HW_SetPressureSetpoint(p_Channel, p_Point, p_Ramp);
}

// The channel comes second here, after the type, unlike in the other proxy functions.
void PM_PROXY_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_t p_CCB_Type, i_t p_Channel,
                                    SYS_PRESSURE_CONTROL_TYPE_t p_ControlType, SYS_PCTL_MODE_t p_Mode) {
  HDW_PROXY_PM_CreatePressureChannel(p_CCB_Type, p_Channel, p_ControlType, p_Mode);
}
// The result is the answer from the proxy side, so a refusal reaches the caller as false.
bool PM_PROXY_ChangeControlMode(i_t p_Channel, SYS_PCTL_MODE_t p_Mode) {
  return HDW_PROXY_PM_ChangeControlMode(p_Channel, p_Mode);
}
bool PM_PROXY_ChangeControlType(i_t p_Channel, SYS_PRESSURE_CONTROL_TYPE_t p_Type) {
  return HDW_PROXY_PM_ChangeControlType(p_Channel, p_Type);
}
// The pressure stays a real number on this route, while the local loop keeps a whole number.
void PM_PROXY_WriteInitialSetpoint(i_t p_Channel, r_t p_InitialPressure) {
  HDW_PROXY_PM_WriteInitialSetpoint(p_Channel, p_InitialPressure);
}
void PM_PROXY_WriteFinalSetpoint(i_t p_Channel, r_t p_FinalPressure) {
  HDW_PROXY_PM_WriteFinalSetpoint(p_Channel, p_FinalPressure);
}
// Expects seconds. A caller that holds milliseconds, such as the loader of persistent data,
// divides by 1000 first.
void PM_PROXY_WriteInitialTime(i_t p_Channel, i_t p_InitialTime) { HDW_PROXY_PM_WriteInitialTime(p_Channel, p_InitialTime); }
void PM_PROXY_WriteRampRate(i_t p_Channel, i_t p_RampRate) { HDW_PROXY_PM_WriteRampRate(p_Channel, p_RampRate); }
void PM_PROXY_WriteRunTime(i_t p_Channel, i_t p_RunTime) { HDW_PROXY_PM_WriteRunTime(p_Channel, p_RunTime); }
// The proxy readers return what they are given. The -1 that PM_BRIDGE readers use for a missing
// local controller is not added here.
r_t PM_PROXY_ReadInitialSetpoint(i_t p_Channel) { return HDW_PROXY_PM_ReadInitialSetpoint(p_Channel); }
r_t PM_PROXY_ReadFinalSetpoint(i_t p_Channel) { return HDW_PROXY_PM_ReadFinalSetpoint(p_Channel); }
i_t PM_PROXY_ReadInitialTime(i_t p_Channel) { return HDW_PROXY_PM_ReadInitialTime(p_Channel); }
i_t PM_PROXY_ReadRampRate(i_t p_Channel) { return HDW_PROXY_PM_ReadRampRate(p_Channel); }
r_t PM_PROXY_ReadCalculatedRiseTime(i_t p_Channel) { return HDW_PROXY_PM_ReadCalculatedRiseTime(p_Channel); }
r_t PM_PROXY_ReadCalculatedFinalTime(i_t p_Channel) { return HDW_PROXY_PM_ReadCalculatedFinalTime(p_Channel); }
r_t PM_PROXY_ReadActualPressure(i_t p_Channel) { return HDW_PROXY_PM_ReadActualPressure(p_Channel); }
i_t PM_PROXY_ReadCurrentSetpoint(i_t p_Channel) { return HDW_PROXY_PM_ReadCurrentSetpoint(p_Channel); }
// Seven pointers of one type follow each other, so a swapped pair would still compile; the order
// has to match the declaration at both ends. The same holds for the three functions of this kind
// below.
void PM_PROXY_ReadFeedForwardControlParams(i_t p_Channel, r_t* p_FFlimit, r_t* p_Ilimit, r_t* p_Kd_ff, r_t* p_Ki,
                                           r_t* p_Kp, r_t* p_Kp_ff, r_t* p_Plimit) {
  HDW_PROXY_PM_ReadFeedForwardControlParams(p_Channel, p_FFlimit, p_Ilimit, p_Kd_ff, p_Ki, p_Kp, p_Kp_ff, p_Plimit);
}
bool PM_PROXY_WriteFeedForwardControlParams(i_t p_Channel, r_t p_FFlimit, r_t p_Ilimit, r_t p_Kd_ff, r_t p_Ki,
                                            r_t p_Kp, r_t p_Kp_ff, r_t p_Plimit) {
  return HDW_PROXY_PM_WriteFeedForwardControlParams(p_Channel, p_FFlimit, p_Ilimit, p_Kd_ff, p_Ki, p_Kp, p_Kp_ff,
                                                    p_Plimit);
}
void PM_PROXY_ReadLinearizationCoefficientsFFC(i_t p_Channel, r_t* p_InCoeffA, r_t* p_InPref, r_t* p_InPsat,
                                               r_t* p_OutCoeffA, r_t* p_OutN, r_t* p_OutPref) {
  HDW_PROXY_PM_ReadLinearizationCoefficientsFFC(p_Channel, p_InCoeffA, p_InPref, p_InPsat, p_OutCoeffA, p_OutN,
                                                p_OutPref);
}
bool PM_PROXY_WriteLinearizationCoefficientsFFC(i_t p_Channel, r_t p_InCoeffA, r_t p_InPref, r_t p_InPsat,
                                                r_t p_OutCoeffA, r_t p_OutN, r_t p_OutPref) {
  return HDW_PROXY_PM_WriteLinearizationCoefficientsFFC(p_Channel, p_InCoeffA, p_InPref, p_InPsat, p_OutCoeffA, p_OutN,
                                                        p_OutPref);
}
i_t PM_PROXY_DebugReadLBState(i_t p_Channel) { return HDW_PROXY_PM_DebugReadLBState(p_Channel); }
// This setter and the four after it take no channel: they pass on settings that are not tied to a
// single one.
void PM_PROXY_WritePressureSmallLockband(i_t p) { HDW_PROXY_PM_WritePressureSmallLockband(p); }
void PM_PROXY_WritePressureLargeLockband(i_t p) { HDW_PROXY_PM_WritePressureLargeLockband(p); }
void PM_PROXY_WriteStabilizationTime(i_t p) { HDW_PROXY_PM_WriteStabilizationTime(p); }
void PM_PROXY_WriteStartRunMode(SYS_START_RUN_MODE_t p) { HDW_PROXY_PM_WriteStartRunMode(p); }
void PM_PROXY_WriteUseLargeLockband(bool p) { HDW_PROXY_PM_WriteUseLargeLockband(p); }

// The local reading path calls this with the unrounded pressure, before its fault checks and
// control step.
void PM_BRIDGE_PressureReading(i_t p_Channel, r_t p_Pressure) { GC_PM_PressureReading(p_Channel, p_Pressure); }
// A board's reading is reported to the instrument and goes no further here: it does not enter
// PM_XTERNAL_op_NewPressureReading, so it starts no local timer, low count or control step.
void PM_PROXY_PressureReading(i_t p_Channel, r_t p_Pressure) { PM_BRIDGE_PressureReading(p_Channel, p_Pressure); }
