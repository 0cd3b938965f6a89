// The method and status bridges' way to a channel's detector record. The detector records have no
// class in this domain yet: every channel answers "no detector", so nothing is sent. Weak, so that
// the detector class's own definitions (and tests' recording ones) take their place.
#include "GC_UiBridges.h"

__attribute__((weak)) bool GC_DET_Exists(i_t) { return false; }
__attribute__((weak)) void GC_DET_SendEvent(i_t, Escher_EventNumber_t) {}
__attribute__((weak)) i_t GC_DET_ActiveState(i_t) { return -1; }
