// The hardware domain's detector outputs and the instrument domain's detector ports, for the detector
// domain's tests and as AnalyzerCore's stand-in until those domains drive the detector themselves.
#include "Answer.h"
#include "DetectorServices.h"

using doubles::answer;
using doubles::note;

// Weak, so a strong definition of the same function linked alongside takes its place without a
// duplicate-symbol error.
__attribute__((weak)) void HDW_TCD_HW_SetAutoZeroDAC(int p_Channel, int p_DACsetting) { note(__func__, p_Channel, p_DACsetting); }
__attribute__((weak)) void HDW_TCD_HW_SetExcitationVoltage(int p_Channel, int p_data) { note(__func__, p_Channel, p_data); }
__attribute__((weak)) void HDW_TCD_HW_SetMaxTempLimit(int p_Channel, int p_data) { note(__func__, p_Channel, p_data); }
__attribute__((weak)) void HDW_TCD_HW_SetGain(int p_Channel, SYS_PGA_SETTING_t p_Gain) { note(__func__, p_Channel, static_cast<int>(p_Gain)); }
__attribute__((weak)) void HDW_TCD_HW_SetPower(int p_Channel, bool p_Enable) { note(__func__, p_Channel, p_Enable); }
__attribute__((weak)) void HDW_TCD_HW_SetSimEnabled(int p_Channel, bool p_Enable) { note(__func__, p_Channel, p_Enable); }
__attribute__((weak)) void HDW_TCD_HW_SetDmdTuningEnabled(int p_Channel, bool p_Enable) { note(__func__, p_Channel, p_Enable); }
// Reads 0 until a test prepares a value; queued values let successive reads differ.
__attribute__((weak)) int HDW_TCD_HW_GetDetectorValue(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
// The signal is logged with up to 17 significant digits, so 0.1 appears as 0.10000000000000001 and
// a test must compare against that text.
__attribute__((weak)) void GC_TCD_TCDReading(int p_Channel, int p_MeasurementId, double p_Signal) { note(__func__, p_Channel, p_MeasurementId, p_Signal); }
// From here on the definitions are strong: linking a second strong definition of one of these
// ports fails with a duplicate symbol.
void GC_TCD_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone) { note(__func__, p_Channel, static_cast<int>(p_Ready), static_cast<int>(p_Zone)); }
void GC_TCD_RUN_Error(int p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone) { note(__func__, p_Channel, static_cast<int>(p_MsgId), static_cast<int>(p_Zone)); }
// Takes no zone, so its line has two arguments where that of GC_TCD_RUN_Error has three.
void GC_TCD_RUN_HandleError(int p_Channel, SYS_MSG_t p_Msg) { note(__func__, p_Channel, static_cast<int>(p_Msg)); }
// Run time stands still at 0 unless a test prepares or queues values, so code that waits for time
// to pass needs them.
int GC_TCD_RUN_RunTimeMsecStatus() { return answer<int>(__func__, 0); }
void GC_TCD_RUN_ClearError(int p_Channel, SYS_TZONE_t p_Zone) { note(__func__, p_Channel, static_cast<int>(p_Zone)); }
void GC_TCD_RUN_Message(int p_Channel, SYS_MSG_t p_MsgID, SYS_TZONE_t p_Zone) { note(__func__, p_Channel, static_cast<int>(p_MsgID), static_cast<int>(p_Zone)); }
