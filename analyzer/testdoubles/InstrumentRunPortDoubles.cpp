// What the instrument domain's run ports, channel port and flush cycles call in the channel
// components and the hardware domain, and the status bridge's operations its reading ports reach;
// weak, so that AnalyzerCore and the tests that link the real domains take their definitions.
#include "Answer.h"
#include "ChannelRunServices.h"

using doubles::answer;
using doubles::answerPerCall;
using doubles::note;

// Shortens the attribute for this file; a strong definition of the same name takes precedence at
// link time without a duplicate-symbol error.
#define WEAK __attribute__((weak))
// Defines a whole double from its name. NOTE_CH(PM_RUN_Abort) becomes a weak PM_RUN_Abort(int)
// that notes "PM_RUN_Abort" and the channel; #name gives the same text as __func__ does in the
// functions written out in full.
#define NOTE_CH(name) WEAK void name(int p_Channel) { note(#name, p_Channel); }
// The form for operations without a channel, such as the injection starts, which are noted by name
// alone.
#define NOTE_NONE(name) WEAK void name() { note(#name); }

// The macro must match the declared parameters: with C++ linkage, using NOTE_NONE for an operation
// that takes a channel would define a different overload and leave the called one undefined.
NOTE_CH(PM_RUN_Abort)
NOTE_CH(PM_RUN_EndRun)
NOTE_CH(PM_RUN_PrepareForRun)
NOTE_NONE(PM_RUN_StartInjection)
NOTE_CH(PM_BRIDGE_OpenEGCVentValve)
NOTE_CH(TZ_RUN_Abort)
NOTE_CH(TZ_RUN_EndRun)
NOTE_CH(TZ_RUN_PrepareForRun)
NOTE_NONE(TZ_RUN_StartInjection)
WEAK void TZ_RUN_StartClean(int p_Channel, int p_Minutes) { note(__func__, p_Channel, p_Minutes); }
// TCD_RUN_EnableControl is written out below because its second argument fits neither macro.
NOTE_CH(TCD_RUN_Abort)
NOTE_CH(TCD_RUN_EndRun)
NOTE_CH(TCD_RUN_PrepareForRun)
NOTE_NONE(TCD_RUN_StartInjection)
NOTE_CH(TCD_RUN_StartMonitor)
WEAK void TCD_RUN_EnableControl(int p_Channel, bool p_Enable) { note(__func__, p_Channel, p_Enable); }
// The same run steps again for the hardware proxies, with flush and monitor starts added; the
// prefix keeps them apart from the PM, TZ and TCD calls in what is noted.
NOTE_CH(HDW_PROXY_RUN_Abort)
NOTE_CH(HDW_PROXY_RUN_EndRun)
NOTE_CH(HDW_PROXY_RUN_PrepareForRun)
NOTE_CH(HDW_PROXY_RUN_StartFlush)
NOTE_NONE(HDW_PROXY_RUN_StartInjection)
NOTE_CH(HDW_PROXY_RUN_StartMonitor)
WEAK void HDW_PROXY_RUN_StartClean(int p_Channel, int p_Minutes) { note(__func__, p_Channel, p_Minutes); }

WEAK double HDW_CHANNEL_GetAmbientTemperature(int p_Channel) { return answer<double>(__func__, 0.0, p_Channel); }
// Both LTM checks default to false, so code that requires a compatible module and controller needs
// two answers set.
WEAK bool HDW_CHANNEL_GetAnalyticalModuleLTMCompatible(int p_Channel) { return answer<bool>(__func__, 0, p_Channel); }
WEAK bool HDW_CHANNEL_GetChannelControllerLTMCompatible(int p_Channel) { return answer<bool>(__func__, 0, p_Channel); }
WEAK SYS_CARRIER_GAS_TYPE_t HDW_CHANNEL_GetCarrierGas(int p_Channel) {
  return answer<SYS_CARRIER_GAS_TYPE_t>(__func__, 0, p_Channel);
}
WEAK int HDW_CHANNEL_GetFanPWMSetting(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
WEAK int HDW_CHANNEL_GetHeaterPWMSetting(int p_Channel, SYS_TZONE_t p_Zone) {
  return answer<int>(__func__, 0, p_Channel, static_cast<int>(p_Zone));
}
WEAK bool HDW_CHANNEL_GetLTMPowerDetected(int p_Channel) { return answer<bool>(__func__, 0, p_Channel); }
// Fills only the first entry and leaves the others as the caller had them. The channel goes to
// note but not to result, so the message is looked up by operation name alone.
WEAK void HDW_CHANNEL_GetMessageList(int p_Channel, SYS_MSG_t* p_List) {
  note(__func__, p_Channel);
  // A null list is allowed: the call is still noted and nothing is written.
  if (p_List != nullptr) p_List[0] = static_cast<SYS_MSG_t>(doubles::result(__func__, 0));
}
WEAK bool HDW_CHANNEL_GetOpenLoopControl(int p_Channel) { return answer<bool>(__func__, 0, p_Channel); }
// Only RampNumber can be set by a test. The other members keep their value-initialised state, so
// an answer of 3 gives a state with RampNumber 3 and nothing else filled in.
WEAK SYS_sdt_CHANNEL_STATE HDW_CHANNEL_GetReadyState(int p_Channel) {
  SYS_sdt_CHANNEL_STATE s{};
  s.RampNumber = answer<int>(__func__, 0, p_Channel);
  return s;
}
// Like the ready state above, but the answer goes into Pressure; a test cannot make another
// component ready through this double.
WEAK SYS_sdt_READY_STATE_COMPONENTS HDW_CHANNEL_GetState(int p_Channel) {
  SYS_sdt_READY_STATE_COMPONENTS s{};
  s.Pressure = answer<bool>(__func__, 0, p_Channel);
  return s;
}
WEAK int HDW_CHANNEL_GetTime(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
WEAK bool HDW_CHANNEL_GetValveFlushOpen(int p_Channel) { return answer<bool>(__func__, 0, p_Channel); }
// One operation serves both valves, and the flag passed after the channel tells which one was
// asked for.
WEAK int HDW_CHANNEL_GetValvePWMSetting(int p_Channel, bool p_InValve) {
  return answer<int>(__func__, 0, p_Channel, p_InValve);
}
WEAK double HDW_CHANNEL_GetVoltage(int p_Channel, SYS_VOLTAGE_LINE_t p_Line) {
  return answer<double>(__func__, 0.0, p_Channel, static_cast<int>(p_Line));
}
// The setters that return bool default to 1 and so report success, while the getters default to 0;
// setting a gas does not change what HDW_CHANNEL_GetCarrierGas returns.
WEAK bool HDW_CHANNEL_SetCarrierGas(int p_Channel, SYS_CARRIER_GAS_TYPE_t p_Gas) {
  return answer<bool>(__func__, 1, p_Channel, static_cast<int>(p_Gas));
}
WEAK void HDW_CHANNEL_SetChannelDetectorEnabled(int p_Channel, bool p_Value) { note(__func__, p_Channel, p_Value); }
WEAK void HDW_CHANNEL_SetChannelInjectionTime(int p_Channel, int p_Value) { note(__func__, p_Channel, p_Value); }
WEAK void HDW_CHANNEL_SetChannelPostSwitchValveDelayTime(int p_Channel, int p_Ms) { note(__func__, p_Channel, p_Ms); }
WEAK bool HDW_CHANNEL_SetFanPWMSetting(int p_Channel, int p_Value) { return answer<bool>(__func__, 1, p_Channel, p_Value); }
// The value comes before the zone here, but after the valve flag in
// HDW_CHANNEL_SetValvePWMSetting, so the noted arguments differ in order too.
WEAK bool HDW_CHANNEL_SetHeaterPWMSetting(int p_Channel, int p_Value, SYS_TZONE_t p_Zone) {
  return answer<bool>(__func__, 1, p_Channel, p_Value, static_cast<int>(p_Zone));
}
WEAK bool HDW_CHANNEL_SetOpenLoopControl(int p_Channel, bool p_Enable) {
  return answer<bool>(__func__, 1, p_Channel, p_Enable);
}
// The System setters take no channel, so each is noted with its value only.
WEAK void HDW_CHANNEL_SetSystemContinuousFlowEnabled(bool p_Value) { note(__func__, p_Value); }
WEAK void HDW_CHANNEL_SetSystemEquilibrationTime(int p_Time) { note(__func__, p_Time); }
WEAK void HDW_CHANNEL_SetSystemPressurizingTime(int p_Time) { note(__func__, p_Time); }
WEAK void HDW_CHANNEL_SetSystemSamplingTime(int p_Seconds) { note(__func__, p_Seconds); }
WEAK bool HDW_CHANNEL_SetValveFlushOpen(int p_Channel, bool p_Open) { return answer<bool>(__func__, 1, p_Channel, p_Open); }
WEAK bool HDW_CHANNEL_SetValvePWMSetting(int p_Channel, bool p_InValve, int p_Value) {
  return answer<bool>(__func__, 1, p_Channel, p_InValve, p_Value);
}

// The status bridge's operations (the instrument domain's own, built apart from its run ports).
WEAK void GC_UI_STBRG_op_AcceptTCDSignal(int p_Channel, int p_MeasurementId, double p_Signal) {
  // The signal is noted with its measurement number, so a test can tell successive readings on one
  // channel apart.
  note(__func__, p_Channel, p_MeasurementId, p_Signal);
}
WEAK void GC_UI_STBRG_op_AcceptColumnPressureStatus(int p_Channel, double p_PressStatus) {
  note(__func__, p_Channel, p_PressStatus);
}
WEAK int GC_UI_STBRG_op_ReadRunTimeMsecStatus() { return answer<int>(__func__, 0); }
