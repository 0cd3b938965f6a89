// The instrument domain's state, error code, persistent data and failure reports, for the tests of
// what calls them (AnalyzerCore links the real domain).
#include "Answer.h"
#include "InstrumentServices.h"

using doubles::answer;
using doubles::note;

// Defaults to BROKEN, so code that needs a working instrument does not get one until the test sets
// a status.
SYS_INSTRUMENT_STATUS_t GC_BRIDGE_ReadInstrumentStatus() {
  return answer<SYS_INSTRUMENT_STATUS_t>(__func__, SYS_INSTRUMENT_STATUS_BROKEN_e);
}
int GC_BRIDGE_ReadErrorCodeStatus() { return answer<int>(__func__, 0); }
// Reading and writing persistent data are only noted; no value is loaded or saved.
void GC_BRIDGE_ReadPersistentData() { note(__func__); }
void GC_BRIDGE_WritePersistentData() { note(__func__); }
void GC_BRIDGE_ADCReadingOutOfRange(int p_Slot) { note(__func__, p_Slot); }
// Sensor and DMD errors carry a channel, the safe-control error below only a message.
void GC_BRIDGE_HandleSensorError(int p_Channel, SYS_MSG_t p_Msg) { note(__func__, p_Channel, static_cast<int>(p_Msg)); }
void GC_BRIDGE_HandleSensorErrorCleared(int p_Channel) { note(__func__, p_Channel); }
void GC_BRIDGE_HandleDMDError(int p_Channel, SYS_MSG_t p_Msg) { note(__func__, p_Channel, static_cast<int>(p_Msg)); }
void GC_BRIDGE_HandleSafeCtrlError(SYS_MSG_t p_Msg) { note(__func__, static_cast<int>(p_Msg)); }
// The run commands are weak, unlike the rest of the file. Starting a run is refused by default,
// while aborting succeeds.
__attribute__((weak)) bool GC_BRIDGE_StartRun() { return answer<bool>(__func__, 0); }
__attribute__((weak)) bool GC_BRIDGE_AbortRun() { return answer<bool>(__func__, 1); }
__attribute__((weak)) bool GC_BRIDGE_StartRunNow() { return answer<bool>(__func__, 0); }
