// The steps of a run that report back to run control (stream selection, run start, integration,
// result calculation), apart from the other doubles so that AnalyzerCore's answering stand-ins take their place.
#include "Answer.h"
#include "ApplicationServices.h"
#include "HardwareServices.h"
#include "InstrumentServices.h"
#include "IntegratorServices.h"

using doubles::answer;
using doubles::note;

void PEKRSH_BRIDGE_DoPEKR() { note(__func__); }
void ANYAPP_BRIDGE_Analyze(int p_CalibrationLevel, SYS_CALIBRATION_METHOD_t p_CalibrationMethod,
                           SYS_CALIBRATION_STATUS_t p_CalibrationStatus, SYS_RUN_TYPE_t p_RunType, bool p_StreamOK,
                           int p_StreamPosition) {
  note(__func__, p_CalibrationLevel, static_cast<int>(p_CalibrationMethod), static_cast<int>(p_CalibrationStatus),
       static_cast<int>(p_RunType), p_StreamOK, p_StreamPosition);
}
__attribute__((weak)) void HDW_BRIDGE_SelectStream(int p_StreamNr) { note(__func__, p_StreamNr); }
__attribute__((weak)) int HDW_BRIDGE_ReadActualStreamNr() { return answer<int>(__func__, 0); }
