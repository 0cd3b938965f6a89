// Recording doubles of the hardware domain's operations that the method, status and setup bridges
// call (the real hardware domain's tests of the cabinet link do without them).
#include "Answer.h"
#include "GC_BridgeNeighbours.h"

using doubles::answer;
using doubles::note;

r_t HDW_BRIDGE_ReadMainBoardHeaterSupply() { return answer<r_t>(__func__, 24.0); }
r_t HDW_CHANNEL_GetAmbientTemperature(i_t p_Channel) { return answer<r_t>(__func__, 0.0, p_Channel); }
// The board's components are all ready when the result is set to 1.
SYS_sdt_READY_STATE_COMPONENTS HDW_CHANNEL_GetState(i_t p_Channel) {
  const bool ready = answer<bool>(__func__, 0, p_Channel);
  return {ready, ready, ready, ready, ready, ready, ready};
}
void HDW_CHANNEL_SetChannelDetectorEnabled(i_t p_Channel, bool p_Value) { note(__func__, p_Channel, p_Value); }
void HDW_CHANNEL_SetChannelInjectionTime(i_t p_Channel, i_t p_Value) { note(__func__, p_Channel, p_Value); }
void HDW_CHANNEL_SetChannelPostSwitchValveDelayTime(i_t p_Channel, i_t p_Ms) { note(__func__, p_Channel, p_Ms); }
void HDW_CHANNEL_SetSystemSamplingTime(i_t p_Seconds) { note(__func__, p_Seconds); }
void HDW_CHANNEL_SetSystemEquilibrationTime(i_t p_Time) { note(__func__, p_Time); }
void HDW_CHANNEL_SetSystemPressurizingTime(i_t p_Time) { note(__func__, p_Time); }
void HDW_CHANNEL_SetSystemContinuousFlowEnabled(bool p_Value) { note(__func__, p_Value); }

bool HDW_BRIDGE_ReadOptoInputActive() { return answer<bool>(__func__, 0); }
