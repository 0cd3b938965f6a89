/*
 * Declares, as free functions without any state of their own, the commands that take channels
 * through a run and the calls that read and set channel values. Prepare, start injection, end,
 * abort and enable control exist side by side for pressure, zones, detector and channel boards, so
 * a run step is a matching call to each of them. Cleaning exists only for zones and boards,
 * monitoring only for detector and boards, and flushing only for boards. The value calls below
 * take a channel number, except the system settings, which apply to no single channel.
 */
#pragma once
// What the instrument domain's run ports and channel port call in the channel components (pressure,
// temperature zones, detector) and in the hardware domain's channel boards and channel values. The
// components and the hardware domain define them; the tests' doubles are weak.
#include "SYS_Enums.h"

void PM_RUN_Abort(int p_Channel);
// Also declared in ChannelControlServices.h, as are the vent valve close and the zones' enable
// call. Change both headers together: a different parameter list in one of them declares an
// overload instead of raising an error.
void PM_RUN_EnableControl(int p_Channel, bool p_Enable);
void PM_RUN_EndRun(int p_Channel);
void PM_RUN_PrepareForRun(int p_Channel);
// Takes no channel, as do its zone, detector and board counterparts: one call stands for the whole
// instrument.
void PM_RUN_StartInjection();
void PM_BRIDGE_OpenEGCVentValve(int p_Channel);
void PM_BRIDGE_CloseEGCVentValve(int p_Channel);
void TZ_RUN_Abort(int p_Channel);
void TZ_RUN_EnableControl(int p_Channel, bool p_Enable);
void TZ_RUN_EndRun(int p_Channel);
void TZ_RUN_PrepareForRun(int p_Channel);
void TZ_RUN_StartClean(int p_Channel, int p_CleaningTimeMinutes);
void TZ_RUN_StartInjection();
void TCD_RUN_Abort(int p_Channel);
void TCD_RUN_EnableControl(int p_Channel, bool p_Enable);
void TCD_RUN_EndRun(int p_Channel);
void TCD_RUN_PrepareForRun(int p_Channel);
void TCD_RUN_StartInjection();
void TCD_RUN_StartMonitor(int p_Channel);
// Channel status requests to the CAN channel boards (channel 7: every board).
void HDW_PROXY_RUN_Abort(int p_Channel);
void HDW_PROXY_RUN_EnableControl(int p_Channel, bool p_Enable);
void HDW_PROXY_RUN_EndRun(int p_Channel);
void HDW_PROXY_RUN_PrepareForRun(int p_Channel);
void HDW_PROXY_RUN_StartClean(int p_Channel, int p_Minutes);
void HDW_PROXY_RUN_StartFlush(int p_Channel);
void HDW_PROXY_RUN_StartInjection();
void HDW_PROXY_RUN_StartMonitor(int p_Channel);

// Channel values of either kind of channel.
double HDW_CHANNEL_GetAmbientTemperature(int p_Channel);
bool HDW_CHANNEL_GetAnalyticalModuleLTMCompatible(int p_Channel);
bool HDW_CHANNEL_GetChannelControllerLTMCompatible(int p_Channel);
bool HDW_CHANNEL_GetColumnLTMCompatible(int p_Channel);
SYS_CARRIER_GAS_TYPE_t HDW_CHANNEL_GetCarrierGas(int p_Channel);
bool HDW_CHANNEL_GetChannelIsProxy(int p_Channel);
int HDW_CHANNEL_GetFanPWMSetting(int p_Channel);
int HDW_CHANNEL_GetHeaterPWMSetting(int p_Channel, SYS_TZONE_t p_Zone);
bool HDW_CHANNEL_GetLTMPowerDetected(int p_Channel);
// The list comes without a length, so the caller must supply an array as large as the
// implementation fills.
void HDW_CHANNEL_GetMessageList(int p_Channel, SYS_MSG_t* p_List);
bool HDW_CHANNEL_GetOpenLoopControl(int p_Channel);
// Go by the return types: this one returns the channel state, and HDW_CHANNEL_GetState the
// ready-state components.
SYS_sdt_CHANNEL_STATE HDW_CHANNEL_GetReadyState(int p_Channel);
SYS_sdt_READY_STATE_COMPONENTS HDW_CHANNEL_GetState(int p_Channel);
int HDW_CHANNEL_GetTime(int p_Channel);
bool HDW_CHANNEL_GetValveFlushOpen(int p_Channel);
int HDW_CHANNEL_GetValvePWMSetting(int p_Channel, bool p_InValve);
double HDW_CHANNEL_GetVoltage(int p_Channel, SYS_VOLTAGE_LINE_t p_Line);
bool HDW_CHANNEL_SetCarrierGas(int p_Channel, SYS_CARRIER_GAS_TYPE_t p_Gas);
// Milliseconds here, but whole seconds for the system sampling time: 1.5 s is 1500 in this call
// and cannot be expressed in that one.
void HDW_CHANNEL_SetChannelBackflushTime(int p_Channel, int p_Milliseconds);
void HDW_CHANNEL_SetChannelDetectorEnabled(int p_Channel, bool p_Value);
void HDW_CHANNEL_SetChannelInjectionTime(int p_Channel, int p_Value);
void HDW_CHANNEL_SetChannelPostSwitchValveDelayTime(int p_Channel, int p_Ms);
bool HDW_CHANNEL_SetFanPWMSetting(int p_Channel, int p_Value);
// The value comes before the zone, while the getter takes the zone directly after the channel.
bool HDW_CHANNEL_SetHeaterPWMSetting(int p_Channel, int p_Value, SYS_TZONE_t p_Zone);
bool HDW_CHANNEL_SetOpenLoopControl(int p_Channel, bool p_Enable);
void HDW_CHANNEL_SetSystemContinuousFlowEnabled(bool p_Value);
void HDW_CHANNEL_SetSystemEquilibrationTime(int p_Time);
void HDW_CHANNEL_SetSystemPressurizingTime(int p_Time);
void HDW_CHANNEL_SetSystemSamplingTime(int p_Seconds);
bool HDW_CHANNEL_SetValveFlushOpen(int p_Channel, bool p_Open);
// Here the valve choice comes before the value. Bool and int convert silently, so (2, 40, true)
// compiles and means the in valve with value 1.
bool HDW_CHANNEL_SetValvePWMSetting(int p_Channel, bool p_InValve, int p_Value);
