// The commands of the run ports as the run cycle and the command bridge send them: each passes to
// the component's operation of the same name. Weak, so that the run ports' own definitions take
// their place where both are linked.
#include "GC_RunCycle.h"

#define GC_PORT_WEAK __attribute__((weak))

GC_PORT_WEAK void GC_PM_RUN_PrepareForRun(i_t p_Channel) { PM_RUN_PrepareForRun(p_Channel); }
GC_PORT_WEAK void GC_PM_RUN_StartInjection() { PM_RUN_StartInjection(); }
GC_PORT_WEAK void GC_PM_RUN_EndRun(i_t p_Channel) { PM_RUN_EndRun(p_Channel); }
GC_PORT_WEAK void GC_PM_RUN_Abort(i_t p_Channel) { PM_RUN_Abort(p_Channel); }
GC_PORT_WEAK void GC_TZ_RUN_PrepareForRun(i_t p_Channel) { TZ_RUN_PrepareForRun(p_Channel); }
GC_PORT_WEAK void GC_TZ_RUN_StartInjection() { TZ_RUN_StartInjection(); }
GC_PORT_WEAK void GC_TZ_RUN_EndRun(i_t p_Channel) { TZ_RUN_EndRun(p_Channel); }
GC_PORT_WEAK void GC_TZ_RUN_Abort(i_t p_Channel) { TZ_RUN_Abort(p_Channel); }
GC_PORT_WEAK void GC_TZ_RUN_StartClean(i_t p_Channel, i_t p_CleaningTimeMinutes) {
  TZ_RUN_StartClean(p_Channel, p_CleaningTimeMinutes);
}
GC_PORT_WEAK void GC_TCD_RUN_PrepareForRun(i_t p_Channel) { TCD_RUN_PrepareForRun(p_Channel); }
GC_PORT_WEAK void GC_TCD_RUN_StartInjection() { TCD_RUN_StartInjection(); }
GC_PORT_WEAK void GC_TCD_RUN_EndRun(i_t p_Channel) { TCD_RUN_EndRun(p_Channel); }
GC_PORT_WEAK void GC_TCD_RUN_Abort(i_t p_Channel) { TCD_RUN_Abort(p_Channel); }
GC_PORT_WEAK void GC_TCD_RUN_StartMonitor(i_t p_Channel) { TCD_RUN_StartMonitor(p_Channel); }
GC_PORT_WEAK void GC_PROXY_RUN_PrepareForRun(i_t p_Channel) { HDW_PROXY_RUN_PrepareForRun(p_Channel); }
GC_PORT_WEAK void GC_PROXY_RUN_StartInjection() { HDW_PROXY_RUN_StartInjection(); }
GC_PORT_WEAK void GC_PROXY_RUN_EndRun(i_t p_Channel) { HDW_PROXY_RUN_EndRun(p_Channel); }
GC_PORT_WEAK void GC_PROXY_RUN_Abort(i_t p_Channel) { HDW_PROXY_RUN_Abort(p_Channel); }
GC_PORT_WEAK void GC_PROXY_RUN_StartClean(i_t p_Channel, i_t p_Minutes) { HDW_PROXY_RUN_StartClean(p_Channel, p_Minutes); }
GC_PORT_WEAK void GC_PROXY_RUN_StartMonitor(i_t p_Channel) { HDW_PROXY_RUN_StartMonitor(p_Channel); }
