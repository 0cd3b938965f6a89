// The application domain's set-up, alarm-table and status operations that AnalyzerCore has for real
// (the application interface); only tests link these doubles.
#include "Answer.h"
#include "ApplicationServices.h"

using doubles::answer;
using doubles::note;

void ANYAPP_execute_initialization() { note(__func__); }
bool ANYAPP_BRGTEST_ReadAnalyzeState() { return answer<bool>(__func__, 0); }
void ANYAPP_BRGTEST_DestroyDomain() { note(__func__); }
int ANYAPP_BRIDGE_InitDomain() { return answer<int>(__func__, 0); }
void ANYAPP_BRIDGE_PopulateDomain() { note(__func__); }
void ANYAPP_BRIDGE_WritePersistentData() { note(__func__); }
int ANYAPP_BRIDGE_ReadAlarmActivated() { return answer<int>(__func__, -1); }
int ANYAPP_BRIDGE_ReadAlarmTotalParams() { return answer<int>(__func__, -1); }
int ANYAPP_BRIDGE_ReadAlarmOnAllSampleTypes(int p_Index) { return answer<int>(__func__, -1, p_Index); }
SYS_RUN_TYPE_t ANYAPP_BRIDGE_ReadAlarmSampleType(int p_Index) { return answer<SYS_RUN_TYPE_t>(__func__, 0, p_Index); }
// Parameter type and component are answered per call, so alarm rows can differ: preparing
// ANYAPP_BRIDGE_ReadAlarmCompID(2) changes row 2 alone, and other rows keep the operation's
// answer, or -1 if there is none.
int ANYAPP_BRIDGE_ReadAlarmParamType(int p_Index) { return doubles::answerPerCall<int>(__func__, 0, p_Index); }
int ANYAPP_BRIDGE_ReadAlarmCompID(int p_Index) { return doubles::answerPerCall<int>(__func__, -1, p_Index); }
// Answered by operation name, so one prepared minimum serves the whole table. To give rows
// different limits, queue the values in the order in which the caller reads them.
double ANYAPP_BRIDGE_ReadAlarmMinValue(int p_Index) { return answer<double>(__func__, -1.0, p_Index); }
double ANYAPP_BRIDGE_ReadAlarmMaxValue(int p_Index) { return answer<double>(__func__, -1.0, p_Index); }
int ANYAPP_BRIDGE_ReadAlarmInvert(int p_Index) { return answer<int>(__func__, -1, p_Index); }
bool ANYAPP_BRIDGE_ReadAnyAppDisabled() { return doubles::answerPerCall<bool>(__func__, 0); }
void ANYAPP_BRIDGE_AcceptRunStarted() { note(__func__); }
void ANYAPP_BRIDGE_AcceptAutomationStopped() { note(__func__); }
// The flag is logged as a number, so an error arriving gives
// ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(1) and its clearing gives (0).
void ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(bool p_HasError) { note(__func__, p_HasError ? 1 : 0); }
void ANYAPP_BRIDGE_AcceptStartRunError() { note(__func__); }
void ANYAPP_BRIDGE_AcceptAutomationStarted() { note(__func__); }
// Logs the request and nothing more; no relay instance gets an event, in contrast to
// ANYAPP_COMMAND_ANYAPP_op_PresetTimedRelays.
void ANYAPP_BRIDGE_PresetTimedRelays() { note(__func__); }
// These notifications take no arguments, so tests tell them apart by name and by their place in
// the log.
void ANYAPP_BRIDGE_AcceptInjectionStarted() { note(__func__); }
void ANYAPP_BRIDGE_AcceptReadDIRequest() { note(__func__); }
void ANYAPP_BRIDGE_AcceptSamplingStarted() { note(__func__); }
void ANYAPP_BRIDGE_AcceptStreamSelected() { note(__func__); }
void ANYAPP_BRIDGE_AcceptStreamChanged() { note(__func__); }
