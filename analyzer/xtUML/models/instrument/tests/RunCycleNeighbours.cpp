// Recording doubles of what the run cycle calls in the channel components and of the hardware domain's
// run outputs, for the instrument domain's tests.
#include "GC_RunCycle.h"
#include "NeighbourDoubles.h"

using doubles::note;

// Recording __func__ ties the logged text to the function's own name, so for channel 1 a test
// compares against "PM_RUN_PrepareForRun(1)". Renaming a double therefore changes the expected
// strings too.
void PM_RUN_PrepareForRun(i_t p_Channel) { note(__func__, p_Channel); }
// With no arguments the entry ends in empty parentheses, "PM_RUN_StartInjection()", the exact form
// the run start test looks up to check the order of the components.
void PM_RUN_StartInjection() { note(__func__); }
void PM_RUN_EndRun(i_t p_Channel) { note(__func__, p_Channel); }
void PM_RUN_Abort(i_t p_Channel) { note(__func__, p_Channel); }
void TZ_RUN_PrepareForRun(i_t p_Channel) { note(__func__, p_Channel); }
void TZ_RUN_StartInjection() { note(__func__); }
void TZ_RUN_EndRun(i_t p_Channel) { note(__func__, p_Channel); }
void TZ_RUN_Abort(i_t p_Channel) { note(__func__, p_Channel); }
// The argument order is part of the recorded text: channel 1 with zero minutes gives
// "TZ_RUN_StartClean(1,0)".
void TZ_RUN_StartClean(i_t p_Channel, i_t p_Minutes) { note(__func__, p_Channel, p_Minutes); }
void TCD_RUN_PrepareForRun(i_t p_Channel) { note(__func__, p_Channel); }
void TCD_RUN_StartInjection() { note(__func__); }
void TCD_RUN_EndRun(i_t p_Channel) { note(__func__, p_Channel); }
void TCD_RUN_Abort(i_t p_Channel) { note(__func__, p_Channel); }
void TCD_RUN_StartMonitor(i_t p_Channel) { note(__func__, p_Channel); }
void HDW_PROXY_RUN_PrepareForRun(i_t p_Channel) { note(__func__, p_Channel); }
void HDW_PROXY_RUN_StartInjection() { note(__func__); }
void HDW_PROXY_RUN_EndRun(i_t p_Channel) { note(__func__, p_Channel); }
void HDW_PROXY_RUN_Abort(i_t p_Channel) { note(__func__, p_Channel); }
void HDW_PROXY_RUN_StartClean(i_t p_Channel, i_t p_Minutes) { note(__func__, p_Channel, p_Minutes); }
void HDW_PROXY_RUN_StartMonitor(i_t p_Channel) { note(__func__, p_Channel); }

// The bool is recorded as 0 or 1, followed by the two times: p false, t1 5000 and t2 10000 give
// "HDW_BRIDGE_PulseBothPumpValves(0,5000,10000)".
void HDW_BRIDGE_PulseBothPumpValves(bool p, i_t t1, i_t t2) { note(__func__, p, t1, t2); }
void HDW_BRIDGE_PulseBothPumps(bool p, i_t t1, i_t t2) { note(__func__, p, t1, t2); }
void HDW_BRIDGE_PulseStartOutRelay(bool p, i_t t1, i_t t2) { note(__func__, p, t1, t2); }
// The channel valves put the channel before the bool, so "(1,0,10160,100)" reads as channel 1, p
// false, t1 10160, t2 100.
void HDW_BRIDGE_PulseInjectValve(i_t ch, bool p, i_t t1, i_t t2) { note(__func__, ch, p, t1, t2); }
void HDW_BRIDGE_PulseSampleValve(i_t ch, bool p, i_t t1, i_t t2) { note(__func__, ch, p, t1, t2); }
void HDW_BRIDGE_PulseSwitchValve(i_t ch, bool p, i_t t1, i_t t2) { note(__func__, ch, p, t1, t2); }
void HDW_BRIDGE_PulseBackflushValve(i_t ch, bool p, i_t t1, i_t t2) { note(__func__, ch, p, t1, t2); }
void HDW_BRIDGE_StartRunOut() { note(__func__); }
void HDW_BRIDGE_DelayDataStreamStart(i_t p_Counts) { note(__func__, p_Counts); }
void HDW_BRIDGE_SetStartStopOut(bool p_State) { note(__func__, p_State); }
// The enum is cast to int so that it is recorded as a number; expectations therefore hold values
// such as "HDW_BRIDGE_SetPowerLEDState(2)", not enumerator names.
void HDW_BRIDGE_ActivateBothPumps(SYS_ON_OFF_t p_State) { note(__func__, static_cast<int>(p_State)); }
void HDW_BRIDGE_SetPowerLEDState(SYS_LED_STATE_t p_State) { note(__func__, static_cast<int>(p_State)); }
void HDW_BRIDGE_SetRunLEDState(SYS_LED_STATE_t p_State) { note(__func__, static_cast<int>(p_State)); }
void HDW_BRIDGE_SetReadyLEDState(SYS_LED_STATE_t p_State) { note(__func__, static_cast<int>(p_State)); }

