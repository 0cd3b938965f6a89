// Doubles of the application domain's result readers, which AnalyzerCore has for real; only tests
// link them.
#include "Answer.h"
#include "ApplicationServices.h"

using doubles::answer;

int ANYAPP_BRIDGE_ReadNormTotalComponents() { return answer<int>(__func__, -1); }
// The character index comes first in the key: a test spells out component 3 with
// ANYAPP_BRIDGE_ReadNormPeakName(0,3), then (1,3) and so on. Positions without an answer read as
// 0.
int ANYAPP_BRIDGE_ReadNormPeakName(int p_CharIndex, int p_CompID) {
  return doubles::answerPerCall<int>(__func__, 0, p_CharIndex, p_CompID);
}
int ANYAPP_BRIDGE_ReadNormChannel(int p_CompID) { return doubles::answerPerCall<int>(__func__, -1, p_CompID); }
// Answers per call ("ANYAPP_BRIDGE_ReadNormPEKRPkTableNr(3)") or for every call.
int ANYAPP_BRIDGE_ReadNormPEKRPkTableNr(int p_CompID) { return doubles::answerPerCall<int>(__func__, -1, p_CompID); }
// Answered by operation name, so one prepared value serves all components, unlike the per-call
// readers above.
bool ANYAPP_BRIDGE_ReadNormExcludeFromC6Summation(int p_CompID) { return answer<bool>(__func__, 0, p_CompID); }
int ANYAPP_BRIDGE_ReadNormBridgeCompNr(int p_CompID) { return answer<int>(__func__, -1, p_CompID); }
int ANYAPP_BRIDGE_ReadGroupNr(int p_CompID) { return answer<int>(__func__, 0, p_CompID); }
int ANYAPP_BRIDGE_ReadAnalysisCounter() { return answer<int>(__func__, 0); }
// Prepared answers are kept as doubles, so a test gives the run type by its numeric value; 0
// applies when it gives none.
SYS_RUN_TYPE_t ANYAPP_BRIDGE_ReadSampleType() { return answer<SYS_RUN_TYPE_t>(__func__, 0); }
bool ANYAPP_BRIDGE_ReadCalibIgnoreRun() { return answer<bool>(__func__, 0); }
SYS_EM_CALC_METHOD_t ANYAPP_BRIDGE_ReadEMCalcMet() { return answer<SYS_EM_CALC_METHOD_t>(__func__, 0); }
