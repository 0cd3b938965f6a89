// What the instrument domain asks of the hardware at start-up and for its channels; weak, so that
// AnalyzerCore and the tests that link the real hardware domain take its definitions.
#include "Answer.h"
#include "HardwareServices.h"

using doubles::answer;
using doubles::answerPerCall;
using doubles::note;

__attribute__((weak)) double HDW_BRIDGE_ReadIOCSWRevision() { return answer<double>(__func__, 0.0); }
// Falls back to 1, so channels initialise successfully by default. Preparing
// HDW_BRIDGE_InitializeChannel(2) as 0 makes channel 2 alone fail.
__attribute__((weak)) bool HDW_BRIDGE_InitializeChannel(int p_Channel) { return answerPerCall<bool>(__func__, 1, p_Channel); }
__attribute__((weak)) void HDW_BRIDGE_NotifyError(bool p_BuzzerToggle) { note(__func__, p_BuzzerToggle); }
__attribute__((weak)) void HDW_BRIDGE_SafeShutdown() { note(__func__); }
// Each LED has its own operation, so tests find the last state of one LED with callsTo and need
// not sort out the others.
__attribute__((weak)) void HDW_BRIDGE_SetErrorLEDState(SYS_LED_STATE_t p_LEDState) { note(__func__, static_cast<int>(p_LEDState)); }
__attribute__((weak)) void HDW_BRIDGE_SetReadyLEDState(SYS_LED_STATE_t p_LEDState) { note(__func__, static_cast<int>(p_LEDState)); }
__attribute__((weak)) void HDW_BRIDGE_SetRunLEDState(SYS_LED_STATE_t p_LEDState) { note(__func__, static_cast<int>(p_LEDState)); }
__attribute__((weak)) void HDW_BRIDGE_SetPowerLEDState(SYS_LED_STATE_t p_LEDState) { note(__func__, static_cast<int>(p_LEDState)); }
__attribute__((weak)) void HDW_BRIDGE_WritePersistentData() { note(__func__); }
// Valve calls are logged with channel and state: opening and closing can be told apart by the last
// argument, (1,1) against (1,0) on channel 1.
__attribute__((weak)) void HDW_BRIDGE_ActivateInjectValve(int p_Channel, bool p_ValveState) { note(__func__, p_Channel, p_ValveState); }
__attribute__((weak)) void HDW_BRIDGE_ActivateSwitchValve(int p_Channel, bool p_ValveState) { note(__func__, p_Channel, p_ValveState); }
__attribute__((weak)) void HDW_BRIDGE_ActivateBackflushValve(int p_Channel, bool p_ValveState) { note(__func__, p_Channel, p_ValveState); }
// Takes no channel, so its line has the state as its sole argument.
__attribute__((weak)) void HDW_BRIDGE_ActivateBothPumpValves(bool p_ValveState) { note(__func__, p_ValveState); }
// Answered per call, so one test can mix proxy and local channels: prepare
// HDW_CHANNEL_GetChannelIsProxy(3) as 1 and channels without an answer stay local.
__attribute__((weak)) bool HDW_CHANNEL_GetChannelIsProxy(int p_Channel) { return answerPerCall<bool>(__func__, 0, p_Channel); }
__attribute__((weak)) bool HDW_CHANNEL_GetColumnLTMCompatible(int p_Channel) { return answerPerCall<bool>(__func__, 0, p_Channel); }
// The time is logged in whole milliseconds, so 2.5 seconds on channel 1 shows as (1,2500).
__attribute__((weak)) void HDW_CHANNEL_SetChannelBackflushTime(int p_Channel, int p_Milliseconds) {
  note(__func__, p_Channel, p_Milliseconds);
}
