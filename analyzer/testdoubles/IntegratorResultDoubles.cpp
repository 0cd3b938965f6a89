// Doubles of the integrator's result getters. A test may set an answer for one call
// ("PEKRSH_BRIDGE_GetPeakArea(1,3)") or for every call of an operation.
#include "Answer.h"
#include "IntegratorServices.h"

using doubles::answerPerCall;

// The default of -1 differs from a run in which no peaks were found, so a test of an empty result
// must set 0.
int PEKRSH_BRIDGE_GetNumPeaksDetected(int s_Channel) { return answerPerCall<int>(__func__, -1, s_Channel); }
int PEKRSH_BRIDGE_GetNumIdentifiedPeaksDetected(int s_Channel) { return answerPerCall<int>(__func__, -1, s_Channel); }
int PEKRSH_BRIDGE_GetNumUnIdentifiedPeaksDetected(int s_Channel) {
  return answerPerCall<int>(__func__, -1, s_Channel);
}
// Has no arguments, so a single answer covers every call.
bool PEKRSH_BRIDGE_GetOverallCalibAlarm() { return answerPerCall<bool>(__func__, 0); }
// The default is -1 converted to the enum, not 0 as in the other integrator enum getters; a test
// that depends on yes or no should set it.
SYS_YES_NO_t PEKRSH_BRIDGE_GetPeakIdentifiedYesNo(int s_Channel, int s_EntryNumber) {
  return answerPerCall<SYS_YES_NO_t>(__func__, -1, s_Channel, s_EntryNumber);
}
// With an answer set only for channel 1, entry 3, a read of entry 4 on that channel gives -1.0.
double PEKRSH_BRIDGE_GetPeakArea(int s_Channel, int s_EntryNumber) {
  return answerPerCall<double>(__func__, -1.0, s_Channel, s_EntryNumber);
}
double PEKRSH_BRIDGE_GetPeakHeight(int s_Channel, int s_EntryNumber) {
  return answerPerCall<double>(__func__, -1.0, s_Channel, s_EntryNumber);
}
double PEKRSH_BRIDGE_GetPeakCalculatedAmount(int s_Channel, int s_EntryNumber) {
  return answerPerCall<double>(__func__, -1.0, s_Channel, s_EntryNumber);
}
double PEKRSH_BRIDGE_GetPeakResultRetentionTime(int s_Channel, int s_EntryNumber) {
  return answerPerCall<double>(__func__, -1.0, s_Channel, s_EntryNumber);
}
// New, used and previous factors are separate operations, so each needs its own answer; setting
// one leaves the other two at -1.0.
double PEKRSH_BRIDGE_GetPeakNewRF(int s_Channel, int s_EntryNumber) {
  return answerPerCall<double>(__func__, -1.0, s_Channel, s_EntryNumber);
}
double PEKRSH_BRIDGE_GetPeakUsedRF(int s_Channel, int s_EntryNumber) {
  return answerPerCall<double>(__func__, -1.0, s_Channel, s_EntryNumber);
}
double PEKRSH_BRIDGE_GetPeakPreviousRF(int s_Channel, int s_EntryNumber) {
  return answerPerCall<double>(__func__, -1.0, s_Channel, s_EntryNumber);
}
int PEKRSH_BRIDGE_GetResultsPeakIDTableIndex(int s_Channel, int s_EntryNumber) {
  return answerPerCall<int>(__func__, -1, s_Channel, s_EntryNumber);
}
// Here the character number precedes the entry number, and the per-call key must follow that
// order.
int PEKRSH_BRIDGE_GetPeakName(int s_Channel, int s_CharNum, int s_EntryNumber) {
  return answerPerCall<int>(__func__, 0, s_Channel, s_CharNum, s_EntryNumber);
}
// This factor and the initial one below default to 0.0, not -1.0 as the other peak values do, so
// an unset answer looks like a real zero.
double PEKRSH_BRIDGE_GetFieldCalibrationFactor(int s_Channel, int s_EntryNumber) {
  return answerPerCall<double>(__func__, 0.0, s_Channel, s_EntryNumber);
}
double PEKRSH_BRIDGE_GetPeakInitialRF(int s_Channel, int s_EntryNumber) {
  return answerPerCall<double>(__func__, 0.0, s_Channel, s_EntryNumber);
}
