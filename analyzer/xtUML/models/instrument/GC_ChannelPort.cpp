// The channel port: per-channel hardware values read and set through the hardware domain, which
// answers for a directly driven channel and a CAN channel board alike.
#include "ChannelRunServices.h"
#include "GC_RunPorts.h"

// Forwards each call unchanged to the hardware domain's function with the same ending, and hands
// back its result where there is one. The functions keep no state, check no argument and do not
// ask which kind of channel they serve, so channel ranges and failure values are those of the
// hardware domain.
r_t GC_CHANNEL_GetAmbientTemperature(i_t p_Channel) { return HDW_CHANNEL_GetAmbientTemperature(p_Channel); }
bool GC_CHANNEL_GetAnalyticalModuleLTMCompatible(i_t p_Channel) { return HDW_CHANNEL_GetAnalyticalModuleLTMCompatible(p_Channel); }
bool GC_CHANNEL_GetChannelControllerLTMCompatible(i_t p_Channel) { return HDW_CHANNEL_GetChannelControllerLTMCompatible(p_Channel); }
// Combined with GC_CHANNEL_GetChannelIsProxy's answer, the same hardware value decides whether a
// channel gets the two transfer zones.
bool GC_CHANNEL_GetColumnLTMCompatible(i_t p_Channel) { return HDW_CHANNEL_GetColumnLTMCompatible(p_Channel); }
SYS_CARRIER_GAS_TYPE_t GC_CHANNEL_GetCarrierGas(i_t p_Channel) { return HDW_CHANNEL_GetCarrierGas(p_Channel); }
// True marks a CAN channel. Channel creation uses the same hardware answer to choose between local
// and proxy control.
bool GC_CHANNEL_GetChannelIsProxy(i_t p_Channel) { return HDW_CHANNEL_GetChannelIsProxy(p_Channel); }
i_t GC_CHANNEL_GetFanPWMSetting(i_t p_Channel) { return HDW_CHANNEL_GetFanPWMSetting(p_Channel); }
i_t GC_CHANNEL_GetHeaterPWMSetting(i_t p_Channel, SYS_TZONE_t p_Zone) { return HDW_CHANNEL_GetHeaterPWMSetting(p_Channel, p_Zone); }
bool GC_CHANNEL_GetLTMPowerDetected(i_t p_Channel) { return HDW_CHANNEL_GetLTMPowerDetected(p_Channel); }
// The caller supplies p_List, and no length is passed along, so its size must already suit what
// the hardware domain writes.
void GC_CHANNEL_GetMessageList(i_t p_Channel, SYS_MSG_t* p_List) { HDW_CHANNEL_GetMessageList(p_Channel, p_List); }
bool GC_CHANNEL_GetOpenLoopControl(i_t p_Channel) { return HDW_CHANNEL_GetOpenLoopControl(p_Channel); }
// Mind the types: this returns the channel state, while GC_CHANNEL_GetState returns the
// ready-state components.
SYS_sdt_CHANNEL_STATE GC_CHANNEL_GetReadyState(i_t p_Channel) { return HDW_CHANNEL_GetReadyState(p_Channel); }
SYS_sdt_READY_STATE_COMPONENTS GC_CHANNEL_GetState(i_t p_Channel) { return HDW_CHANNEL_GetState(p_Channel); }
i_t GC_CHANNEL_GetTime(i_t p_Channel) { return HDW_CHANNEL_GetTime(p_Channel); }
bool GC_CHANNEL_GetValveFlushOpen(i_t p_Channel) { return HDW_CHANNEL_GetValveFlushOpen(p_Channel); }
// p_InValve true selects the inlet valve, false the other one.
i_t GC_CHANNEL_GetValvePWMSetting(i_t p_Channel, bool p_InValve) { return HDW_CHANNEL_GetValvePWMSetting(p_Channel, p_InValve); }
r_t GC_CHANNEL_GetVoltage(i_t p_Channel, SYS_VOLTAGE_LINE_t p_Line) { return HDW_CHANNEL_GetVoltage(p_Channel, p_Line); }
bool GC_CHANNEL_SetCarrierGas(i_t p_Channel, SYS_CARRIER_GAS_TYPE_t p_Gas) { return HDW_CHANNEL_SetCarrierGas(p_Channel, p_Gas); }
void GC_CHANNEL_SetChannelBackflushTime(i_t p_Channel, i_t p_Ms) { HDW_CHANNEL_SetChannelBackflushTime(p_Channel, p_Ms); }
void GC_CHANNEL_SetChannelDetectorEnabled(i_t p_Channel, bool p_Value) { HDW_CHANNEL_SetChannelDetectorEnabled(p_Channel, p_Value); }
void GC_CHANNEL_SetChannelInjectionTime(i_t p_Channel, i_t p_Ms) { HDW_CHANNEL_SetChannelInjectionTime(p_Channel, p_Ms); }
void GC_CHANNEL_SetChannelPostSwitchValveDelayTime(i_t p_Channel, i_t p_Ms) { HDW_CHANNEL_SetChannelPostSwitchValveDelayTime(p_Channel, p_Ms); }
bool GC_CHANNEL_SetFanPWMSetting(i_t p_Channel, i_t p_Value) { return HDW_CHANNEL_SetFanPWMSetting(p_Channel, p_Value); }
// The value comes before the zone here, whereas GC_CHANNEL_SetValvePWMSetting takes the valve
// before the value.
bool GC_CHANNEL_SetHeaterPWMSetting(i_t p_Channel, i_t p_Value, SYS_TZONE_t p_Zone) { return HDW_CHANNEL_SetHeaterPWMSetting(p_Channel, p_Value, p_Zone); }
bool GC_CHANNEL_SetOpenLoopControl(i_t p_Channel, bool p_Enable) { return HDW_CHANNEL_SetOpenLoopControl(p_Channel, p_Enable); }
// This setter and the three after it take no channel: they apply to the system as a whole.
void GC_CHANNEL_SetSystemContinuousFlowEnabled(bool p_Value) { HDW_CHANNEL_SetSystemContinuousFlowEnabled(p_Value); }
void GC_CHANNEL_SetSystemEquilibrationTime(i_t p_Ms) { HDW_CHANNEL_SetSystemEquilibrationTime(p_Ms); }
void GC_CHANNEL_SetSystemPressurizingTime(i_t p_Ms) { HDW_CHANNEL_SetSystemPressurizingTime(p_Ms); }
// The parameter is named in seconds, while the neighbouring times are named in milliseconds; the
// number is passed on without conversion.
void GC_CHANNEL_SetSystemSamplingTime(i_t p_Seconds) { HDW_CHANNEL_SetSystemSamplingTime(p_Seconds); }
bool GC_CHANNEL_SetValveFlushOpen(i_t p_Channel, bool p_Open) { return HDW_CHANNEL_SetValveFlushOpen(p_Channel, p_Open); }
// Valve first, then value. As bool and integer convert silently into each other, swapped arguments
// would still compile.
bool GC_CHANNEL_SetValvePWMSetting(i_t p_Channel, bool p_InValve, i_t p_Value) { return HDW_CHANNEL_SetValvePWMSetting(p_Channel, p_InValve, p_Value); }
