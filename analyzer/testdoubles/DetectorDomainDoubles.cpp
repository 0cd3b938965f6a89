// The detector domain, for the tests of what calls it (AnalyzerCore links the real domain).
#include "Answer.h"
#include "ChannelControlServices.h"

using doubles::answer;
using doubles::note;

void TCD_execute_initialization() { note(__func__); }
// Channels read gain setting 7 until a test prepares another.
SYS_PGA_SETTING_t TCD_BRIDGE_ReadGainSetting(int p_Channel) {
  return answer<SYS_PGA_SETTING_t>(__func__, 7, p_Channel);
}
SYS_ON_OFF_t TCD_BRIDGE_ReadInvertSignal(int p_Channel) { return answer<SYS_ON_OFF_t>(__func__, 0, p_Channel); }
SYS_ON_OFF_t TCD_BRIDGE_ReadSimMode(int p_Channel) { return answer<SYS_ON_OFF_t>(__func__, 0, p_Channel); }
void TCD_BRIDGE_InitDomain() { doubles::note(__func__); }
void TCD_BRIDGE_CreateDetectionChannel(int p_BoostFactor, SYS_CARRIER_GAS_TYPE_t p_CarrierGas, int p_Channel,
                                       SYS_DET_TYPE_t p_DetectorType, int p_FilamentResistanceEDS, bool p_IsProxy,
                                       int p_PCB) {
  // Arguments are logged in declaration order, which puts the channel third, after boost factor
  // and carrier gas. Enumerations go in as their numbers and the proxy flag as 1 or 0.
  doubles::note(__func__, p_BoostFactor, static_cast<int>(p_CarrierGas), p_Channel, static_cast<int>(p_DetectorType),
                p_FilamentResistanceEDS, p_IsProxy, p_PCB);
}
// Touches no storage: the log line with the channel is the whole effect, and the same holds for
// the write below.
void TCD_BRIDGE_ReadPersistentData(int p_Channel) { doubles::note(__func__, p_Channel); }
void TCD_BRIDGE_WritePersistentData(int p_Channel) { doubles::note(__func__, p_Channel); }
