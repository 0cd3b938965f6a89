// Recording doubles of the channels' detector records (the set of channels that have one), for the
// bridges' tests; the other tests use the detector's own state machine.
#include "Answer.h"
#include "BridgeNeighbourDoubles.h"
#include "GC_UiBridges.h"

using doubles::note;

namespace bridgedoubles {
std::set<int>& detectors() {
  static std::set<int> channels;
  return channels;
}
}  // namespace bridgedoubles

bool GC_DET_Exists(i_t p_Channel) { return bridgedoubles::detectors().count(p_Channel) != 0; }
void GC_DET_SendEvent(i_t p_Channel, Escher_EventNumber_t p_Event) {
  if (GC_DET_Exists(p_Channel)) note(__func__, p_Channel, static_cast<int>(p_Event));
}
i_t GC_DET_ActiveState(i_t p_Channel) { return GC_DET_Exists(p_Channel) ? 9 : -1; }
