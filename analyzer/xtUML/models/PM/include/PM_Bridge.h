#pragma once
// The pressure domain's outside face: provided operations (PM_BRIDGE_), run ports (PM_RUN_),
// hardware ports (PM_PRESSURE_HW_) and channel-board forwarding (PM_PROXY_). Pressures are Pa,
// channels 1-4. Callers on other threads hold the data lock. A missing channel gives each reader's
// fixed "nothing there" value and changes nothing.
#include "ChannelControlServices.h"
#include "EscherTypes.h"
#include "SYS_Enums.h"

void PM_execute_initialization();

// Domain set-up.
void PM_BRIDGE_InitDomain();
void PM_BRIDGE_DestroyDomain();
void PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_t p_CCB_Type, i_t p_Channel,
                                     SYS_PRESSURE_CONTROL_TYPE_t p_ControlType, SYS_PCTL_MODE_t p_Mode);
void PM_BRIDGE_SetChannelPressureType(i_t p_channel, SYS_CHANNEL_PRESSURE_TYPE_t p_type);
// False while a run is prepared or in progress, or without the channel.
bool PM_BRIDGE_ChangeControlMode(i_t p_Channel, SYS_PCTL_MODE_t p_Mode);
bool PM_BRIDGE_ChangeControlType(i_t p_Channel, SYS_PRESSURE_CONTROL_TYPE_t p_Type);
SYS_PRESSURE_CONTROL_TYPE_t PM_BRIDGE_ReadPressureControlType(i_t p_Channel);

// The method. Writes update the local controller, then a proxy channel's board.
void PM_BRIDGE_WriteInitialSetpoint(i_t p_Channel, r_t p_InitialPressure);
void PM_BRIDGE_WriteFinalSetpoint(i_t p_Channel, r_t p_FinalPressure);
void PM_BRIDGE_WriteInitialTime(i_t p_Channel, i_t p_InitialTime);  // s
void PM_BRIDGE_WriteRampRate(i_t p_Channel, i_t p_RampRate);        // Pa/min
void PM_BRIDGE_WriteRunTime(i_t p_Channel, i_t p_RunTime);          // s
r_t PM_BRIDGE_ReadCalculatedRiseTime(i_t p_Channel);                 // s
r_t PM_BRIDGE_ReadCalculatedFinalTime(i_t p_Channel);                // s
i_t PM_BRIDGE_ReadCurrentSetpoint(i_t p_Channel);
r_t PM_BRIDGE_ReadActualPressure(i_t p_Channel);
// Passes a reading on to the instrument domain.
void PM_BRIDGE_PressureReading(i_t p_Channel, r_t p_Pressure);

// Settings common to all channels; writes also go to every channel board.
i_t PM_BRIDGE_ReadSmallLockBand();
i_t PM_BRIDGE_ReadLargeLockBand();
bool PM_BRIDGE_ReadUseLargeLockBand();
void PM_BRIDGE_WritePressureSmallLockband(i_t p_SmallLockbandPressure);
void PM_BRIDGE_WritePressureLargeLockband(i_t p_LargeLockbandPressure);
void PM_BRIDGE_WriteUseLargeLockband(bool p_Use);
void PM_BRIDGE_WriteStabilizationTime(i_t p_StabTime);
void PM_BRIDGE_WriteStartRunMode(SYS_START_RUN_MODE_t p_Mode);

// Method limits.
r_t PM_BRIDGE_ReadMinInitialSetpoint();
r_t PM_BRIDGE_ReadMaxInitialSetpoint();
r_t PM_BRIDGE_ReadMinFinalSetpoint();
r_t PM_BRIDGE_ReadMaxFinalSetpoint();
i_t PM_BRIDGE_ReadMinInitialTime();
i_t PM_BRIDGE_ReadMaxInitialTime();
i_t PM_BRIDGE_ReadMinRampRate();
i_t PM_BRIDGE_ReadMaxRampRate();

// Feed-forward controller parameters and valve models. Writes of values that are not numbers
// return false and change nothing.
void PM_BRIDGE_ReadFeedForwardControlParams(i_t p_Channel, r_t* p_FFlimit, r_t* p_Ilimit, r_t* p_Kd_ff, r_t* p_Ki,
                                            r_t* p_Kp, r_t* p_Kp_ff, r_t* p_Plimit);
bool PM_BRIDGE_WriteFeedForwardControlParams(i_t p_Channel, r_t p_FFlimit, r_t p_Ilimit, r_t p_Kd_ff, r_t p_Ki,
                                             r_t p_Kp, r_t p_Kp_ff, r_t p_Plimit);
void PM_BRIDGE_ReadLinearizationCoefficientsFFC(i_t p_Channel, r_t* p_InCoeffA, r_t* p_InPref, r_t* p_InPsat,
                                                r_t* p_OutCoeffA, r_t* p_OutN, r_t* p_OutPref);
bool PM_BRIDGE_WriteLinearizationCoefficientsFFC(i_t p_Channel, r_t p_InCoeffA, r_t p_InPref, r_t p_InPsat,
                                                 r_t p_OutCoeffA, r_t p_OutN, r_t p_OutPref);

// The method in the parameter database.
void PM_BRIDGE_ReadPersistentData(i_t p_Channel);
void PM_BRIDGE_WritePersistentData(i_t p_Channel);

// The enabled part's active state; -1 while the loop is not enabled.
i_t PM_BRIDGE_DebugReadLBState(i_t p_Channel);
// The vent valve directly, leaving the control algorithm's record of it unchanged.
void PM_BRIDGE_OpenEGCVentValve(i_t p_Channel);
void PM_BRIDGE_CloseEGCVentValve(i_t p_Channel);

// Run ports from the instrument domain.
void PM_RUN_EnableControl(i_t p_Channel, bool p_Enable);
void PM_RUN_PrepareForRun(i_t p_Channel);
void PM_RUN_StartInjection();
void PM_RUN_EndRun(i_t p_Channel);
void PM_RUN_Abort(i_t p_Channel);
void PM_RUN_StartClean(i_t p_Channel, i_t p_CleaningTimeMinutes);
void PM_RUN_StartFlush(i_t p_Channel);
void PM_RUN_StartMonitor(i_t p_Channel);
// Run ports to the instrument domain.
void PM_RUN_Ready(i_t p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone);
void PM_RUN_Error(i_t p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone);
i_t PM_RUN_RunTimeMsecStatus();
void PM_RUN_ClearError(i_t p_Channel, SYS_TZONE_t p_Zone);
void PM_RUN_HandleError(i_t p_Channel, SYS_MSG_t p_Msg);
void PM_RUN_Message(i_t p_Channel, SYS_MSG_t p_MsgID, SYS_TZONE_t p_Zone);

// Hardware ports: from the hardware domain and to it. A reading runs the channel's reading cycle; a
// reading that is not a number is dropped. Error and ambient-temperature readings have no effect.
void PM_PRESSURE_HW_PressureReading(i_t p_Channel, r_t p_Pressure);
void PM_PRESSURE_HW_ErrorReading(i_t p_Channel, bool p_ConsideredFatal);
void PM_PRESSURE_HW_AmbientTemperatureReading(i_t p_Channel, i_t p_Temperature);
void PM_PRESSURE_HW_OpenEGCInValve(i_t p_Channel);
void PM_PRESSURE_HW_OpenEGCOutValve(i_t p_Channel);
void PM_PRESSURE_HW_OpenEGCVentValve(i_t p_Channel);
void PM_PRESSURE_HW_ModulateEGCInValve(i_t p_Channel, i_t p_EGCDutyCycle);
void PM_PRESSURE_HW_ModulateEGCOutValve(i_t p_Channel, i_t p_EGCDutyCycle);
void PM_PRESSURE_HW_SetPressureSetpoint(i_t p_Channel, i_t p_Point, i_t p_Ramp);

// Channel boards: each passes its arguments to the hardware domain's HDW_PROXY_PM_ namesake.
void PM_PROXY_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_t p_CCB_Type, i_t p_Channel,
                                    SYS_PRESSURE_CONTROL_TYPE_t p_ControlType, SYS_PCTL_MODE_t p_Mode);
bool PM_PROXY_ChangeControlMode(i_t p_Channel, SYS_PCTL_MODE_t p_Mode);
bool PM_PROXY_ChangeControlType(i_t p_Channel, SYS_PRESSURE_CONTROL_TYPE_t p_Type);
void PM_PROXY_WriteInitialSetpoint(i_t p_Channel, r_t p_InitialPressure);
void PM_PROXY_WriteFinalSetpoint(i_t p_Channel, r_t p_FinalPressure);
void PM_PROXY_WriteInitialTime(i_t p_Channel, i_t p_InitialTime);
void PM_PROXY_WriteRampRate(i_t p_Channel, i_t p_RampRate);
void PM_PROXY_WriteRunTime(i_t p_Channel, i_t p_RunTime);
r_t PM_PROXY_ReadInitialSetpoint(i_t p_Channel);
r_t PM_PROXY_ReadFinalSetpoint(i_t p_Channel);
i_t PM_PROXY_ReadInitialTime(i_t p_Channel);
i_t PM_PROXY_ReadRampRate(i_t p_Channel);
r_t PM_PROXY_ReadCalculatedRiseTime(i_t p_Channel);
r_t PM_PROXY_ReadCalculatedFinalTime(i_t p_Channel);
r_t PM_PROXY_ReadActualPressure(i_t p_Channel);
i_t PM_PROXY_ReadCurrentSetpoint(i_t p_Channel);
void PM_PROXY_ReadFeedForwardControlParams(i_t p_Channel, r_t* p_FFlimit, r_t* p_Ilimit, r_t* p_Kd_ff, r_t* p_Ki,
                                           r_t* p_Kp, r_t* p_Kp_ff, r_t* p_Plimit);
bool PM_PROXY_WriteFeedForwardControlParams(i_t p_Channel, r_t p_FFlimit, r_t p_Ilimit, r_t p_Kd_ff, r_t p_Ki,
                                            r_t p_Kp, r_t p_Kp_ff, r_t p_Plimit);
void PM_PROXY_ReadLinearizationCoefficientsFFC(i_t p_Channel, r_t* p_InCoeffA, r_t* p_InPref, r_t* p_InPsat,
                                               r_t* p_OutCoeffA, r_t* p_OutN, r_t* p_OutPref);
bool PM_PROXY_WriteLinearizationCoefficientsFFC(i_t p_Channel, r_t p_InCoeffA, r_t p_InPref, r_t p_InPsat,
                                                r_t p_OutCoeffA, r_t p_OutN, r_t p_OutPref);
i_t PM_PROXY_DebugReadLBState(i_t p_Channel);
void PM_PROXY_WritePressureSmallLockband(i_t p_SmallLockbandPressure);
void PM_PROXY_WritePressureLargeLockband(i_t p_LargeLockbandPressure);
void PM_PROXY_WriteStabilizationTime(i_t p_StabTime);
void PM_PROXY_WriteStartRunMode(SYS_START_RUN_MODE_t p_Mode);
void PM_PROXY_WriteUseLargeLockband(bool p_Use);
// A pressure a channel board reports: passed on to the instrument domain only.
void PM_PROXY_PressureReading(i_t p_Channel, r_t p_Pressure);
