// The temperature-zone domain, for the tests of what calls it (AnalyzerCore links the real domain).
#include "Answer.h"
#include "ChannelControlServices.h"

using doubles::note;

void TZ_execute_initialization() { note(__func__); }
void TZ_BRIDGE_UseMinimalTemperature(int p_Channel, bool p_Enable, SYS_TZONE_t p_Type) {
  note(__func__, p_Channel, p_Enable, static_cast<int>(p_Type));
}
