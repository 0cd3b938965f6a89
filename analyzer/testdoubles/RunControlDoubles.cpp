/*
 * Lets code that drives the run-mode domain be tested without running an analysis: each call is
 * passed to the doubles helpers under its own function name. Requests that can be refused fall
 * back to true, while notifications and set-up calls are just recorded.
 */
#include "Answer.h"
#include "RunControlServices.h"

using doubles::answer;

bool RUNMODE_BRIDGE_StartAutomation() { return answer<bool>(__func__, 1); }
bool RUNMODE_BRIDGE_StopAutomation() { return answer<bool>(__func__, 1); }
void RUNMODE_BRIDGE_AnalysisCompleted(bool p_VerificationOK) { doubles::note(__func__, p_VerificationOK); }
void RUNMODE_BRIDGE_SetStreamHomePosition() { doubles::note(__func__); }
void RUNMODE_BRIDGE_InstrumentIsOperational() { doubles::note(__func__); }
void RUNMODE_BRIDGE_PEKR_Results(bool p_LessThanLimit1, bool p_LessThanLimit2) {
  doubles::note(__func__, p_LessThanLimit1, p_LessThanLimit2);
}
bool RUNMODE_BRIDGE_ExecuteCalibrationBlock() { return answer<bool>(__func__, 1); }
bool RUNMODE_BRIDGE_ExecuteVerificationBlock() { return answer<bool>(__func__, 1); }
// The line number is passed along, so a test can check which line was requested.
bool RUNMODE_BRIDGE_ExecuteSingleLine(int p_LineNumber) { return answer<bool>(__func__, 1, p_LineNumber); }
// The state falls back to the enumerator with value 0, and the start and stop calls above do not
// change it.
SYS_RUNMODE_STATE_t RUNMODE_BRIDGE_ReadRunModeStatus() { return answer<SYS_RUNMODE_STATE_t>(__func__, 0); }
void RUNMODE_BRIDGE_InitDomain() { doubles::note(__func__); }
void RUNMODE_BRIDGE_PopulateDomain() { doubles::note(__func__); }
void RUNMODE_BRIDGE_WritePersistentData() { doubles::note(__func__); }
