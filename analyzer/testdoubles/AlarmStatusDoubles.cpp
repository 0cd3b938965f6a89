// Doubles of the alarm-status sources the archive reads, which AnalyzerCore has for real (the
// application domain and the integrator shell); only tests link them. An answer may be set for one
// call ("ANYAPP_BRIDGE_ReadAlarmIndex(3)") or for every call of an operation.
#include "Answer.h"
#include "ApplicationServices.h"
#include "IntegratorServices.h"

using doubles::answerPerCall;

int ANYAPP_BRIDGE_ReadAlarmIndex(int p_Index) { return answerPerCall<int>(__func__, 0, p_Index); }
int ANYAPP_BRIDGE_ReadStreamPosition() { return answerPerCall<int>(__func__, 0); }
int GetCalibPeakAlarm(int channel, int entryNumber) { return answerPerCall<int>(__func__, -1, channel, entryNumber); }
bool GetOverallCalibAlarm() { return answerPerCall<bool>(__func__, 0); }
int GetResultPeakWithIndexNumber(int channel, int nMethodIndex) {
  return answerPerCall<int>(__func__, 0, channel, nMethodIndex);
}
