// Recording doubles of run control's operations that the run cycle calls.
#include "GC_RunCycle.h"
#include "NeighbourDoubles.h"

using doubles::note;

void RUNMODE_BRIDGE_RunCompleted() { note(__func__); }
void RUNMODE_BRIDGE_ProcessingStarted() { note(__func__); }
bool RUNMODE_BRIDGE_StopRun() {
  note(__func__);
  return true;
}
i_t RUNMODE_BRIDGE_ReadLevelStatus() { return static_cast<i_t>(doubles::result(__func__, 0)); }
SYS_RUN_TYPE_t RUNMODE_BRIDGE_ReadRunTypeStatus() {
  return static_cast<SYS_RUN_TYPE_t>(doubles::result(__func__, 0));
}
