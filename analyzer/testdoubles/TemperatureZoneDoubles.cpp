// The temperature-zone domain, for the tests of what calls it (AnalyzerCore links the real domain).
#include "Answer.h"
#include "ChannelControlServices.h"

using doubles::note;

// The definitions here are not weak, so a test that links the zone domain's own object files
// beside them gets duplicate symbols.
void TZ_execute_initialization() { note(__func__); }
void TZ_BRIDGE_UseMinimalTemperature(int p_Channel, bool p_Enable, SYS_TZONE_t p_Type) {
  note(__func__, p_Channel, p_Enable, static_cast<int>(p_Type));
}
void TZ_BRIDGE_InitDomain() { doubles::note(__func__); }
void TZ_BRIDGE_CreateZone(int p_Channel, int p_CleaningTemperature, int p_Coefficient_A, int p_Coefficient_B,
                          int p_Coefficient_C, bool p_ControlloopIsInAMI, bool p_IsProxy, double p_ReadyErrorAllowed,
                          SYS_TZONE_t p_Type) {
  doubles::note(__func__, p_Channel, p_CleaningTemperature, p_Coefficient_A, p_Coefficient_B, p_Coefficient_C,
                p_ControlloopIsInAMI, p_IsProxy, p_ReadyErrorAllowed, static_cast<int>(p_Type));
}
// The answer is looked up per channel and zone, so two zones of one channel can report different
// set points in the same test.
double TZ_BRIDGE_GetActualSetpoint(int p_Channel, SYS_TZONE_t p_ZoneType) {
  return doubles::answerPerCall<double>(__func__, 0.0, p_Channel, static_cast<int>(p_ZoneType));
}
// The program's first set point is the set result "TZ_BRIDGE_GetTemperatureProgram(channel,zone)".
void TZ_BRIDGE_GetTemperatureProgram(int p_Channel, SYS_sdt_RAMP_PROGRAM_ELEMENT* p_OutParamProgram,
                                     SYS_TZONE_t p_Type) {
  // Read as an int, so the first set point can only be a whole number.
  const int first = doubles::answerPerCall<int>(__func__, 0, p_Channel, static_cast<int>(p_Type));
  // Clears the whole program first, so the caller's array must hold at least 42 elements and
  // nothing from an earlier call stays in it.
  for (int i = 0; i < 42; ++i) p_OutParamProgram[i] = SYS_sdt_RAMP_PROGRAM_ELEMENT{};
  // Must follow the clearing loop, which would wipe it. With no ramps set, this is the only value
  // the double fills in.
  p_OutParamProgram[0].Setpoint = first;
  // Result "TZ_BRIDGE_GetTemperatureProgram.ramps" = n: elements 1..n ramp at rate i to first + 10 i,
  // holding i / 2 minutes.
  const int ramps = static_cast<int>(doubles::result("TZ_BRIDGE_GetTemperatureProgram.ramps", 0));
  // With first = 50 and ramps = 2, element 1 becomes {1.0, 60, 0.5} and element 2 {2.0, 70, 1.0}.
  // The second bound keeps a count above 41 inside the array, and the divisor 2.0 keeps the half
  // minutes.
  for (int i = 1; i <= ramps && i < 42; ++i) p_OutParamProgram[i] = {static_cast<double>(i), first + 10 * i, i / 2.0};
}
// Reads element 0, so the program must not be null or empty. Its set point is the only part of the
// program that is passed on; later ramps go unseen.
bool TZ_BRIDGE_SetTemperatureProgram(int p_Channel, const SYS_sdt_RAMP_PROGRAM_ELEMENT* p_Program, SYS_TZONE_t p_Type) {
  return doubles::answerPerCall<bool>(__func__, 1, p_Channel, p_Program[0].Setpoint, static_cast<int>(p_Type));
}
void TZ_RUN_EnableControl(int p_Channel, bool p_Enable) { doubles::note(__func__, p_Channel, p_Enable); }
