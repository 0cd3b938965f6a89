// The integrator shell's accessors and bridge forms. AnalyzerCore links the real ones before the doubles,
// so these serve only programs without the shell (the tests of the other subsystems).
#include "Answer.h"
#include "IntegratorServices.h"

using doubles::answer;
using doubles::note;

// Defaults to -1, which a caller can tell from an empty table with 0 entries.
int GetNumberPeakTableEntries(int channel) { return answer<int>(__func__, -1, channel); }
// Returns one character per call, so a name is set character by character. The entry comes before
// the character here, the reverse of PEKRSH_BRIDGE_GetPeakName: character 2 of entry 5 on channel
// 1 is (1,5,2) here and (1,2,5) there.
int GetPeakName(int channel, int entryNumber, int charNum) {
  return doubles::answerPerCall<int>(__func__, 0, channel, entryNumber, charNum);
}
double GetPeakRetentionTime(int channel, int entryNumber) {
  return answer<double>(__func__, -1.0, channel, entryNumber);
}
double GetLinearCoef(int channel, int entryNumber) { return answer<double>(__func__, -1.0, channel, entryNumber); }
SYS_ON_OFF_t PEKRSH_BRIDGE_GetPEKROnOff() { return answer<SYS_ON_OFF_t>(__func__, 0); }
// The int setters default to 0, unlike the bool setters of other doubles, which default to 1. The
// run type is not kept, so PEKRSH_BRIDGE_GetPEKRRunType does not return it.
int PEKRSH_BRIDGE_SetPEKRRunType(SYS_RUN_TYPE_t runType) { return answer<int>(__func__, 0, static_cast<int>(runType)); }
int PEKRSH_BRIDGE_SetNumberLevels(int levels) { return answer<int>(__func__, 0, levels); }
int PEKRSH_BRIDGE_SetRFCalcType(SYS_RFCALCTYPE_t calcType) {
  return answer<int>(__func__, 0, static_cast<int>(calcType));
}
int PEKRSH_BRIDGE_SetTotalReplicates(int replicates) { return answer<int>(__func__, 0, replicates); }
int PEKRSH_BRIDGE_SetReplicateNumber(int replicate) { return answer<int>(__func__, 0, replicate); }
int PEKRSH_BRIDGE_SetGOSTCalibrationCycle(int cycleNr) { return answer<int>(__func__, 0, cycleNr); }
// Unset, the enum getters return whichever enumerator has the value 0.
SYS_CALIBRATION_METHOD_t PEKRSH_BRIDGE_GetCalibrationMethod() { return answer<SYS_CALIBRATION_METHOD_t>(__func__, 0); }
SYS_CALIBRATION_STATUS_t PEKRSH_BRIDGE_GetCalibrationStatus() { return answer<SYS_CALIBRATION_STATUS_t>(__func__, 0); }
bool PEKRSH_BRIDGE_GetGOSTCalibrationAccepted() { return answer<bool>(__func__, 0); }
SYS_RFCALCTYPE_t PEKRSH_BRIDGE_GetRFCalcType() { return answer<SYS_RFCALCTYPE_t>(__func__, 0); }
int PEKRSH_BRIDGE_GetRetUpdateRunType() { return answer<int>(__func__, 0); }
SYS_RUN_TYPE_t PEKRSH_BRIDGE_GetPEKRRunType() { return answer<SYS_RUN_TYPE_t>(__func__, 0); }
