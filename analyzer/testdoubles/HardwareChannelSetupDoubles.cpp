// What the instrument domain asks of the hardware at start-up and for its channels.
#include "Answer.h"
#include "HardwareServices.h"

using doubles::answer;
using doubles::answerPerCall;
using doubles::note;

double HDW_BRIDGE_ReadIOCSWRevision() { return answer<double>(__func__, 0.0); }
bool HDW_BRIDGE_InitializeChannel(int p_Channel) { return answerPerCall<bool>(__func__, 1, p_Channel); }
void HDW_BRIDGE_NotifyError(bool p_BuzzerToggle) { note(__func__, p_BuzzerToggle); }
void HDW_BRIDGE_SafeShutdown() { note(__func__); }
void HDW_BRIDGE_SetErrorLEDState(SYS_LED_STATE_t p_LEDState) { note(__func__, static_cast<int>(p_LEDState)); }
void HDW_BRIDGE_WritePersistentData() { note(__func__); }
void HDW_BRIDGE_ActivateInjectValve(int p_Channel, bool p_ValveState) { note(__func__, p_Channel, p_ValveState); }
void HDW_BRIDGE_ActivateSwitchValve(int p_Channel, bool p_ValveState) { note(__func__, p_Channel, p_ValveState); }
void HDW_BRIDGE_ActivateBackflushValve(int p_Channel, bool p_ValveState) { note(__func__, p_Channel, p_ValveState); }
void HDW_BRIDGE_ActivateBothPumpValves(bool p_ValveState) { note(__func__, p_ValveState); }
bool HDW_CHANNEL_GetChannelIsProxy(int p_Channel) { return answerPerCall<bool>(__func__, 0, p_Channel); }
bool HDW_CHANNEL_GetColumnLTMCompatible(int p_Channel) { return answerPerCall<bool>(__func__, 0, p_Channel); }
void HDW_CHANNEL_SetChannelBackflushTime(int p_Channel, int p_Milliseconds) {
  note(__func__, p_Channel, p_Milliseconds);
}
