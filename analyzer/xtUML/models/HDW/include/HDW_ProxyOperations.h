/*
 * Declares free functions through which callers read, set and command a channel's pressure
 * control, detector, temperature zones, run sequence and channel-wide values. Most calls name
 * their channel by number and hold no handle, so the number is what ties calls from the different
 * groups to the same channel. The domain start and end calls, a few run calls and the system-wide
 * setters take no channel. The types come from the two included headers, and the functions are
 * defined elsewhere.
 */
#pragma once
// The board proxies and channel operations that the service headers of the channel-control domains
// (HardwareServices.h, DetectorServices.h) do not declare.
#include "EscherTypes.h"
#include "SYS_Enums.h"

// Pressure.
SYS_PRESSURE_CONTROL_TYPE_t HDW_PROXY_PM_ReadPressureControlType(i_t p_Channel);
SYS_PCTL_MODE_t HDW_PROXY_PM_ReadControlMode(i_t p_Channel);
// Takes no channel, so one call stands for the whole pressure domain; the matching destroy call
// has the same form.
void HDW_PROXY_PM_InitDomain();
void HDW_PROXY_PM_DestroyDomain();
void HDW_PROXY_PM_OpenEGCVentValve(i_t p_Channel);
void HDW_PROXY_PM_CloseEGCVentValve(i_t p_Channel);
// The board keeps its pressure type and its persistent items itself: these do nothing.
void HDW_PROXY_PM_SetChannelPressureType(i_t p_channel, SYS_CHANNEL_PRESSURE_TYPE_t p_type);
// A caller must not expect values to have been loaded after this call, nor stored after the write
// call below.
void HDW_PROXY_PM_ReadPersistentData(i_t p_Channel);
void HDW_PROXY_PM_WritePersistentData(i_t p_Channel);
i_t HDW_PROXY_PM_ReadSmallLockBand(i_t p_Channel);
i_t HDW_PROXY_PM_ReadLargeLockBand(i_t p_Channel);
bool HDW_PROXY_PM_ReadUseLargeLockBand(i_t p_Channel);
// The setpoint limits are r_t while the time and ramp rate limits below are i_t; keeping a
// setpoint limit in an i_t would drop its fraction.
r_t HDW_PROXY_PM_ReadMinInitialSetpoint(i_t p_Channel);
r_t HDW_PROXY_PM_ReadMaxInitialSetpoint(i_t p_Channel);
r_t HDW_PROXY_PM_ReadMinFinalSetpoint(i_t p_Channel);
r_t HDW_PROXY_PM_ReadMaxFinalSetpoint(i_t p_Channel);
i_t HDW_PROXY_PM_ReadMinInitialTime(i_t p_Channel);
i_t HDW_PROXY_PM_ReadMaxInitialTime(i_t p_Channel);
i_t HDW_PROXY_PM_ReadMinRampRate(i_t p_Channel);
i_t HDW_PROXY_PM_ReadMaxRampRate(i_t p_Channel);

// Detector.
void HDW_PROXY_TCD_InitDomain();
void HDW_PROXY_TCD_DestroyDomain();
// The board creates its detector and keeps its persistent items itself: these do nothing.
void HDW_PROXY_TCD_CreateDetectionChannel(i_t p_BoostFactor, SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel,
                                          SYS_DET_TYPE_t p_DetectorType, i_t p_FilamentResistanceEDS, bool p_IsProxy,
                                          i_t p_PCB);
void HDW_PROXY_TCD_ReadPersistentData(i_t p_Channel);
void HDW_PROXY_TCD_WritePersistentData(i_t p_Channel);
bool HDW_PROXY_TCD_GetTCDSignalFilteringBypassStatus(i_t p_Channel);
bool HDW_PROXY_TCD_SetTCDSignalFilteringBypassStatus(i_t p_Channel, bool p_Bypass);
i_t HDW_PROXY_TCD_ReadMinFilamentTemperatureSpec(i_t p_Channel);
// The default maximum and the absolute maximum are separate reads, so code that needs the hard
// upper bound must use the absolute one.
i_t HDW_PROXY_TCD_ReadDefaultMaxFilamentTemperatureSpec(i_t p_Channel);
i_t HDW_PROXY_TCD_ReadAbsoluteMaxFilamentTemperatureSpec(i_t p_Channel);
SYS_ON_OFF_t HDW_PROXY_TCD_ReadDefaultAutozeroState(i_t p_Channel);
SYS_ON_OFF_t HDW_PROXY_TCD_ReadDefaultPowerState(i_t p_Channel);

// Temperature zones.
void HDW_PROXY_TZ_InitDomain();
void HDW_PROXY_TZ_DestroyDomain();
// The board creates its zones itself: does nothing.
void HDW_PROXY_TZ_CreateZone(i_t p_Channel, i_t p_CleaningTemperature, i_t p_Coefficient_A, i_t p_Coefficient_B,
                             i_t p_Coefficient_C, bool p_ControlloopIsInAMI, bool p_IsProxy, r_t p_ReadyErrorAllowed,
                             SYS_TZONE_t p_Type);

// Run hand-shakes to the boards (channel 7: every board).
void HDW_PROXY_RUN_PrepareForRun(i_t p_Channel);
// Unlike the prepare, monitor and flush calls around it, this one has no channel argument, so a
// caller cannot pick out a single board with it.
void HDW_PROXY_RUN_StartInjection();
void HDW_PROXY_RUN_StartMonitor(i_t p_Channel);
void HDW_PROXY_RUN_StartFlush(i_t p_Channel);
// The duration is in minutes, whereas HDW_PROXY_RUN_RunTimeMsecStatus reports milliseconds: 2
// minutes here compare with 120000 there.
void HDW_PROXY_RUN_StartClean(i_t p_Channel, i_t p_Minutes);
void HDW_PROXY_RUN_Abort(i_t p_Channel);
void HDW_PROXY_RUN_EnableControl(i_t p_Channel, bool p_Enable);
void HDW_PROXY_RUN_EndRun(i_t p_Channel);
// Passed up to the instrument domain's run port.
void HDW_PROXY_RUN_HandleError(i_t p_Channel, SYS_MSG_t p_Message);
void HDW_PROXY_RUN_Message(i_t p_Channel);
i_t HDW_PROXY_RUN_RunTimeMsecStatus();

// Both kinds of channel.
bool HDW_CHANNEL_GetChannelIsProxy(i_t p_Channel);
bool HDW_CHANNEL_GetChannelControllerLTMCompatible(i_t p_Channel);
bool HDW_CHANNEL_GetColumnLTMCompatible(i_t p_Channel);
bool HDW_CHANNEL_GetAnalyticalModuleLTMCompatible(i_t p_Channel);
SYS_CARRIER_GAS_TYPE_t HDW_CHANNEL_GetCarrierGas(i_t p_Channel);
bool HDW_CHANNEL_SetCarrierGas(i_t p_Channel, SYS_CARRIER_GAS_TYPE_t p_Gas);
r_t HDW_CHANNEL_GetAmbientTemperature(i_t p_Channel);
i_t HDW_CHANNEL_GetFanPWMSetting(i_t p_Channel);
bool HDW_CHANNEL_GetLTMPowerDetected(i_t p_Channel);
bool HDW_CHANNEL_GetOpenLoopControl(i_t p_Channel);
i_t HDW_CHANNEL_GetTime(i_t p_Channel);
SYS_sdt_CHANNEL_STATE HDW_CHANNEL_GetReadyState(i_t p_Channel);
SYS_sdt_READY_STATE_COMPONENTS HDW_CHANNEL_GetState(i_t p_Channel);
i_t HDW_CHANNEL_GetHeaterPWMSetting(i_t p_Channel, SYS_TZONE_t p_Zone);
i_t HDW_CHANNEL_GetValvePWMSetting(i_t p_Channel, bool p_InValve);
bool HDW_CHANNEL_GetValveFlushOpen(i_t p_Channel);
r_t HDW_CHANNEL_GetVoltage(i_t p_Channel, SYS_VOLTAGE_LINE_t p_Line);
// The list is passed as a bare pointer without a length, so the function cannot check its size;
// the caller must provide an array big enough for what is written.
void HDW_CHANNEL_GetMessageList(i_t p_Channel, SYS_MSG_t* p_List);
bool HDW_CHANNEL_SetHeaterPWMSetting(i_t p_Channel, i_t p_Value, SYS_TZONE_t p_Zone);
// The valve flag comes before the value here, but HDW_CHANNEL_SetHeaterPWMSetting takes the value
// before the zone. Swapped arguments still compile, because bool and integers convert silently:
// (2, 40, true) would mean the in valve with value 1.
bool HDW_CHANNEL_SetValvePWMSetting(i_t p_Channel, bool p_InValve, i_t p_Value);
bool HDW_CHANNEL_SetValveFlushOpen(i_t p_Channel, bool p_Open);
bool HDW_CHANNEL_SetFanPWMSetting(i_t p_Channel, i_t p_Value);
bool HDW_CHANNEL_SetOpenLoopControl(i_t p_Channel, bool p_Enable);
// Method parameters of CAN channels; nothing for a directly driven channel.
void HDW_CHANNEL_SetChannelDetectorEnabled(i_t p_Channel, bool p_Value);
void HDW_CHANNEL_SetChannelInjectionTime(i_t p_Channel, i_t p_Value);
// This time and the post-switch delay are in milliseconds, while the sampling time below is in
// seconds.
void HDW_CHANNEL_SetChannelBackflushTime(i_t p_Channel, i_t p_Ms);
void HDW_CHANNEL_SetChannelPostSwitchValveDelayTime(i_t p_Channel, i_t p_Ms);
// The system setters take no channel: one value is given for the whole system, not one for each
// channel.
void HDW_CHANNEL_SetSystemSamplingTime(i_t p_Seconds);
void HDW_CHANNEL_SetSystemEquilibrationTime(i_t p_Time);
void HDW_CHANNEL_SetSystemPressurizingTime(i_t p_Time);
void HDW_CHANNEL_SetSystemContinuousFlowEnabled(bool p_Value);
