// The detector domain, for the tests of what calls it (AnalyzerCore links the real domain).
#include "Answer.h"
#include "ChannelControlServices.h"

using doubles::answer;
using doubles::note;

void TCD_execute_initialization() { note(__func__); }
SYS_PGA_SETTING_t TCD_BRIDGE_ReadGainSetting(int p_Channel) {
  return answer<SYS_PGA_SETTING_t>(__func__, 7, p_Channel);
}
SYS_ON_OFF_t TCD_BRIDGE_ReadInvertSignal(int p_Channel) { return answer<SYS_ON_OFF_t>(__func__, 0, p_Channel); }
SYS_ON_OFF_t TCD_BRIDGE_ReadSimMode(int p_Channel) { return answer<SYS_ON_OFF_t>(__func__, 0, p_Channel); }
