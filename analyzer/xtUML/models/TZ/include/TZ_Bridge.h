#pragma once
// The temperature-zone domain's outside face: provided operations (TZ_BRIDGE_), run port (TZ_RUN_),
// hardware port (TZ_TEMP_HW_), channel-board forwarding (TZ_PROXY_), the set-point port ending in
// the IgnoredTS terminator (TZ_TEMP_SETPOINT_) and the log port (TZ_MSTR_). Temperatures in degC.
// Callers on other threads hold the data lock. A missing zone gives each reader's fixed value and
// changes nothing.
#include "ChannelControlServices.h"
#include "EscherTypes.h"
#include "SYS_Enums.h"

void TZ_execute_initialization();

void TZ_BRIDGE_CreateZone(i_t p_Channel, i_t p_CleaningTemperature, i_t p_Coefficient_A, i_t p_Coefficient_B,
                          i_t p_Coefficient_C, bool p_ControlloopIsInAMI, bool p_IsProxy, r_t p_ReadyErrorAllowed,
                          SYS_TZONE_t p_Type);
void TZ_BRIDGE_InitDomain();
void TZ_BRIDGE_DestroyDomain();
r_t TZ_BRIDGE_GetActualSetpoint(i_t p_Channel, SYS_TZONE_t p_ZoneType);
r_t TZ_BRIDGE_GetTemperature(i_t p_Channel, SYS_TZONE_t p_Type);
r_t TZ_BRIDGE_GetReadyBand(i_t p_Channel, SYS_TZONE_t p_Type);
void TZ_BRIDGE_SetReadyBand(i_t p_Channel, r_t p_ReadyBand, SYS_TZONE_t p_Type);
i_t TZ_BRIDGE_GetCurrentRampNumber(i_t p_Channel, SYS_TZONE_t p_Type);
// 42 elements each way.
void TZ_BRIDGE_GetTemperatureProgram(i_t p_Channel, SYS_sdt_RAMP_PROGRAM_ELEMENT* p_OutParamProgram,
                                     SYS_TZONE_t p_Type);
// False without the zone, or for a rate or hold time that is not a finite number.
bool TZ_BRIDGE_SetTemperatureProgram(i_t p_Channel, const SYS_sdt_RAMP_PROGRAM_ELEMENT* p_Program,
                                     SYS_TZONE_t p_Type);
i_t TZ_BRIDGE_ReadControlBand(i_t p_Channel, SYS_TZONE_t p_Type);
i_t TZ_BRIDGE_ReadControlP(i_t p_Channel, SYS_TZONE_t p_Type);
i_t TZ_BRIDGE_ReadControlI(i_t p_Channel, SYS_TZONE_t p_Type);
i_t TZ_BRIDGE_ReadControlD(i_t p_Channel, SYS_TZONE_t p_Type);
void TZ_BRIDGE_UpdateControlConstants(i_t p_Band, i_t p_Channel, i_t p_D, i_t p_I, i_t p_P, SYS_TZONE_t p_Type);
void TZ_BRIDGE_UseMinimalTemperature(i_t p_Channel, bool p_Enable, SYS_TZONE_t p_Type);
void TZ_BRIDGE_TemperatureReading(i_t p_Channel, r_t p_Temperature, SYS_TZONE_t p_Zone);

// Run port from the instrument domain.
void TZ_RUN_EnableControl(i_t p_Channel, bool p_Enable);
void TZ_RUN_StartClean(i_t p_Channel, i_t p_CleaningTimeMinutes);
void TZ_RUN_Abort(i_t p_Channel);
void TZ_RUN_EndRun(i_t p_Channel);
void TZ_RUN_PrepareForRun(i_t p_Channel);
void TZ_RUN_StartFlush(i_t p_Channel);
void TZ_RUN_StartInjection();
void TZ_RUN_StartMonitor(i_t p_Channel);
// Run port to the instrument domain.
void TZ_RUN_Ready(i_t p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone);
void TZ_RUN_Error(i_t p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone);
void TZ_RUN_Message(i_t p_Channel, SYS_MSG_t p_MsgID);
i_t TZ_RUN_RunTimeMsecStatus();

// Hardware port: readings from the hardware domain, outputs to it.
void TZ_TEMP_HW_TemperatureReading(i_t p_Channel, SYS_TZONE_t p_Position, r_t p_Temperature);
void TZ_TEMP_HW_ErrorReading(i_t p_Channel, bool p_ConsideredFatal, SYS_TZONE_t p_Position);
void TZ_TEMP_HW_SetHeaterDutyCycle(i_t p_Channel, r_t p_DutyCycle, SYS_TZONE_t p_Position);
void TZ_TEMP_HW_SetFanPWM(i_t p_Channel, r_t p_Percentage);

// Channel boards: each passes its arguments to the hardware domain's HDW_PROXY_TZ_ namesake.
r_t TZ_PROXY_GetActualSetpoint(i_t p_Channel, SYS_TZONE_t p_ZoneType);
i_t TZ_PROXY_GetCurrentRampNumber(i_t p_Channel, SYS_TZONE_t p_Type);
r_t TZ_PROXY_GetReadyBand(i_t p_Channel, SYS_TZONE_t p_Type);
r_t TZ_PROXY_GetTemperature(i_t p_Channel, SYS_TZONE_t p_Type);
void TZ_PROXY_GetTemperatureProgram(i_t p_Channel, SYS_sdt_RAMP_PROGRAM_ELEMENT* p_OutParamProgram,
                                    SYS_TZONE_t p_Type);
i_t TZ_PROXY_ReadControlBand(i_t p_Channel, SYS_TZONE_t p_Type);
i_t TZ_PROXY_ReadControlP(i_t p_Channel, SYS_TZONE_t p_Type);
i_t TZ_PROXY_ReadControlI(i_t p_Channel, SYS_TZONE_t p_Type);
i_t TZ_PROXY_ReadControlD(i_t p_Channel, SYS_TZONE_t p_Type);
void TZ_PROXY_SetReadyBand(i_t p_Channel, r_t p_ReadyBand, SYS_TZONE_t p_Type);
bool TZ_PROXY_SetTemperatureProgram(i_t p_Channel, const SYS_sdt_RAMP_PROGRAM_ELEMENT* p_Program, SYS_TZONE_t p_Type);
void TZ_PROXY_UpdateControlConstants(i_t p_Band, i_t p_Channel, i_t p_D, i_t p_I, i_t p_P, SYS_TZONE_t p_Type);
void TZ_PROXY_UseMinimalTemperature(i_t p_Channel, bool p_Enable, SYS_TZONE_t p_Type);
// A board zone's presented temperature: passed on to the instrument domain only.
void TZ_PROXY_TemperatureReading(i_t p_Channel, r_t p_Temperature, SYS_TZONE_t p_Zone);

// The set-point port; its terminator IgnoredTS only writes domain-8 bridge-trace lines.
r_t TZ_TEMP_SETPOINT_GetDeadBandControlTerm(i_t p_Channel, SYS_TZONE_t p_Zone);
r_t TZ_TEMP_SETPOINT_GetProportionalControlTerm(i_t p_Channel, SYS_TZONE_t p_Zone);
r_t TZ_TEMP_SETPOINT_GetIntegralControlTerm(i_t p_Channel, SYS_TZONE_t p_Zone);
r_t TZ_TEMP_SETPOINT_GetDerivativeControlTerm(i_t p_Channel, SYS_TZONE_t p_Zone);
void TZ_TEMP_SETPOINT_SetControlTerms(i_t p_Channel, r_t p_DeadBand, r_t p_Derivative, r_t p_Integral,
                                      r_t p_Proportional, SYS_TZONE_t p_Zone);
void TZ_TEMP_SETPOINT_SetTempSetpoint(i_t p_Channel, r_t p_Setpoint, SYS_TZONE_t p_Zone);
r_t TZ_TEMP_SETPOINT_GetTempSetpoint(i_t p_Channel, SYS_TZONE_t p_Zone);
// Sets the channel-0 zones whose loop is in the analytical module from their programs.
void TZ_TEMP_SETPOINT_TriggerSetTempSetpoint(i_t p_ReadingNo);

// Log lines: the format gets the channel and the real.
void TZ_MSTR_OutputString(const c_t* p_CString, i_t p_Channel, r_t p_InputArg);
