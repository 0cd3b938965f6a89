// The method, status and command bridges' way to a channel's detector record. Weak, so that tests'
// recording versions can take their place.
#include "GC_Classes.h"
#include "GC_UiBridges.h"

namespace {
GC_DET* detector(i_t channel) { return GC_byPosition<GC_DET>(GC_DET_CLASS_NUMBER, channel); }
}  // namespace

__attribute__((weak)) bool GC_DET_Exists(i_t p_Channel) { return detector(p_Channel) != nullptr; }

// A channel on a CAN channel board has no detector record: nothing is sent.
__attribute__((weak)) void GC_DET_SendEvent(i_t p_Channel, Escher_EventNumber_t p_Event) {
  GC_DET* det = detector(p_Channel);
  if (det == nullptr || p_Event >= GC_DET_EVENT_COUNT) return;
  const Escher_xtUMLEventConstant_t constant = {GC_DOMAIN_ID, GC_DET_CLASS_NUMBER, p_Event, 0};
  Escher_SendEvent(Escher_NewxtUMLEvent(det, &constant));
}

__attribute__((weak)) i_t GC_DET_ActiveState(i_t p_Channel) {
  const GC_DET* det = detector(p_Channel);
  return det != nullptr ? det->ActiveState : -1;
}
