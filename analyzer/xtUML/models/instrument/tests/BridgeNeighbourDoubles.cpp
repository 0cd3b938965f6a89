// Recording doubles of the pressure, detector and hardware operations that the method, status and
// setup bridges call, and of the channels' detector records (the set of channels that have one).
#include "Answer.h"
#include "BridgeNeighbourDoubles.h"
#include "GC_BridgeNeighbours.h"
#include "GC_UiBridges.h"

using doubles::answer;
using doubles::note;

namespace bridgedoubles {
std::set<int>& detectors() {
  static std::set<int> channels;
  return channels;
}
}  // namespace bridgedoubles

void PM_BRIDGE_WriteRunTime(i_t p_Channel, i_t p_RunTime) { note(__func__, p_Channel, p_RunTime); }
void PM_BRIDGE_WriteStabilizationTime(i_t p_StabTime) { note(__func__, p_StabTime); }
void PM_BRIDGE_WriteStartRunMode(SYS_START_RUN_MODE_t p_Mode) { note(__func__, static_cast<int>(p_Mode)); }
void PM_BRIDGE_WriteUseLargeLockband(bool p_Use) { note(__func__, p_Use); }
r_t PM_BRIDGE_ReadActualPressure(i_t p_Channel) { return answer<r_t>(__func__, 0.0, p_Channel); }
void TCD_BRIDGE_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel) {
  note(__func__, static_cast<int>(p_CarrierGas), p_Channel);
}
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

bool GC_DET_Exists(i_t p_Channel) { return bridgedoubles::detectors().count(p_Channel) != 0; }
void GC_DET_SendEvent(i_t p_Channel, Escher_EventNumber_t p_Event) {
  if (GC_DET_Exists(p_Channel)) note(__func__, p_Channel, static_cast<int>(p_Event));
}
i_t GC_DET_ActiveState(i_t p_Channel) { return GC_DET_Exists(p_Channel) ? 9 : -1; }
