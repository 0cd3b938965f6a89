// The instrument's services that the frame and the other domains call and that this domain
// answers itself (its state, error code, database check, start-up result, persistent data and the
// failure reports of the hardware).
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "InstrumentServices.h"

bool GC_BRIDGE_ReadPDBOkay() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->PDB_Okay;
}
bool GC_BRIDGE_ReadStartupSucceeded() { return GC_INSTR_op_StartupSucceeded(); }
SYS_INSTRUMENT_STATUS_t GC_BRIDGE_ReadInstrumentStatus() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->InstrumentStatus : SYS_INSTRUMENT_STATUS_BROKEN_e;
}
int GC_BRIDGE_ReadErrorCodeStatus() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->ErrorCode : 0;
}
void GC_BRIDGE_ReadPersistentData() { GC_INTERNL_op_ReadPersistentData(); }
void GC_BRIDGE_WritePersistentData() { GC_INTERNL_op_WritePersistentData(); }
void GC_BRIDGE_ADCReadingOutOfRange(int p_Slot) { GC_GC_ERR_op_ADCReadingOutOfRange(p_Slot); }
void GC_BRIDGE_HandleSensorError(int p_Channel, SYS_MSG_t p_Msg) { GC_GC_ERR_op_HandleSensorError(p_Channel, p_Msg); }
void GC_BRIDGE_HandleSensorErrorCleared(int p_Channel) { GC_GC_ERR_op_HandleSensorErrorCleared(p_Channel); }
void GC_BRIDGE_HandleDMDError(int p_Channel, SYS_MSG_t p_Msg) { GC_GC_ERR_op_HandleDMDError(p_Channel, p_Msg); }
void GC_BRIDGE_HandleSafeCtrlError(SYS_MSG_t p_Msg) { GC_GC_ERR_op_HandleSafeCtrlError(p_Msg); }
