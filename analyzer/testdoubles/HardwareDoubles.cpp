#include "Answer.h"
#include "HardwareServices.h"

using doubles::answer;
using doubles::note;

__attribute__((weak)) void HDW_execute_initialization() { note(__func__); }
__attribute__((weak)) void HDW_BRIDGE_SetContactorState(SYS_ON_OFF_t state) { note(__func__, static_cast<int>(state)); }
__attribute__((weak)) bool HDW_BRIDGE_ReadContactorTurnedOn() { return answer<bool>(__func__, 0); }
__attribute__((weak)) bool HDW_BRIDGE_ReadContactorActivated() { return answer<bool>(__func__, 0); }
__attribute__((weak)) int HDW_Realized_AmbientTemperature() { return answer<int>(__func__, 0); }
// The default is 1, so switching reports true unless a test sets another answer. The flag is
// passed as a number: closing relay 3 hands over 3 and 1.
__attribute__((weak)) bool HDW_BRIDGE_SetDigitalChannel(int p_NrRelay, bool p_RelayClosed) {
  return answer<bool>(__func__, 1, p_NrRelay, p_RelayClosed ? 1 : 0);
}
__attribute__((weak)) void HDW_PM_HW_CloseEGCInValve(int channel) { note(__func__, channel); }
__attribute__((weak)) void HDW_PM_HW_CloseEGCOutValve(int channel) { note(__func__, channel); }
__attribute__((weak)) void HDW_PM_HW_CloseEGCVentValve(int channel) { note(__func__, channel); }
// answerPerCall lets a test answer by argument, so one channel can be detected and another not.
__attribute__((weak)) bool HDW_BRIDGE_ReadChannelDetect(int p_ChannelID) { return doubles::answerPerCall<bool>(__func__, 0, p_ChannelID); }
__attribute__((weak)) void HDW_BRIDGE_ReadPersistentData() { note(__func__); }
__attribute__((weak)) int HDW_BRIDGE_ReadMaxStreams() { return answer<int>(__func__, 0); }
__attribute__((weak)) bool HDW_EXT_BRG_op_WriteMaxStreams(int p_MaxStreams) { return answer<bool>(__func__, 1, p_MaxStreams); }
__attribute__((weak)) void HDW_BRIDGE_ActivateSampleValve(int p_Channel, bool p_ValveState) {
  doubles::note(__func__, p_Channel, p_ValveState);
}
__attribute__((weak)) void HDW_BRIDGE_SetReadyOut(SYS_READY_NOTREADY_t p_ReadyState) {
  doubles::note(__func__, static_cast<int>(p_ReadyState));
}
__attribute__((weak)) bool HDW_BRIDGE_ReadPressureTempAlarmStatus() { return doubles::answer<bool>(__func__, 0); }
__attribute__((weak)) void HDW_PROXY_RUN_EnableControl(int p_Channel, bool p_Enable) { doubles::note(__func__, p_Channel, p_Enable); }
__attribute__((weak)) bool HDW_BRIDGE_SetAnalogChannel(int p_AnalogChanNr, double p_Signal) {
  return answer<bool>(__func__, 1, p_AnalogChanNr, p_Signal);
}
__attribute__((weak)) int HDW_BRIDGE_ReadDigitalInput(int p_Channel) { return doubles::answerPerCall<int>(__func__, 0, p_Channel); }
__attribute__((weak)) int HDW_BRIDGE_ReadDigNegInput(int p_Channel) { return doubles::answerPerCall<int>(__func__, 0, p_Channel); }
__attribute__((weak)) void HDW_BRIDGE_SetNewSessionReadExtBus() { note(__func__); }
