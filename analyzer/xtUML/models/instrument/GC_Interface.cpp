// The instrument's services that the frame and the other domains call and that this domain
// answers itself (its state, error code, database check, start-up result, persistent data and the
// failure reports of the hardware).
#include <ace/Log_Msg.h>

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
void GC_BRIDGE_RTD_Disconnected(int p_Slot) { GC_GC_ERR_op_RTD_Disconnected(p_Slot); }
void GC_BRIDGE_HandleClearedError() { GC_GC_ERR_op_HandleClearedError(); }
SYS_ERROR_SEVERITY_t GC_BRIDGE_GetSeverityFromError(int p_ErrorCode) { return GC_GC_ERR_op_GetSeverityFromError(p_ErrorCode); }
SYS_ERROR_SEVERITY_t GC_BRIDGE_GetSeverityFromMsg(SYS_MSG_t p_Msg) { return GC_GC_ERR_op_GetSeverityFromMsg(p_Msg); }

// A client's error report. A channel beyond 0-4 or a number without a message would spoil the
// code's channel and severity digits, and the fatal messages reboot the analyser: those only the
// domain itself raises.
namespace {
bool clientErrorAccepted(int p_Channel, SYS_MSG_t p_Msg) {
  const int msg = static_cast<int>(p_Msg);
  const bool fatal = p_Msg == SYS_MSG_INIT_ERROR_e || p_Msg == SYS_MSG_INTERNAL_COMM_ERROR_e ||
                     p_Msg == SYS_MSG_INSTRUMENT_EDS_INCORRECT_e || p_Msg == SYS_MSG_INTERNAL_POWER_FAILURE_e;
  if (p_Channel >= 0 && p_Channel <= 4 && msg >= 0 && SYS_MSG_isDefined(msg) && !fatal) return true;
  ACE_ERROR((LM_ERROR, "%t error report of channel %d, message %d refused\n", p_Channel, msg));
  return false;
}
}  // namespace
void GC_BRIDGE_HandleError(int p_Channel, SYS_MSG_t p_Msg) {
  if (clientErrorAccepted(p_Channel, p_Msg)) GC_GC_ERR_op_HandleError(p_Channel, p_Msg);
}

void GC_BRIDGE_InitializeChannel(int p_Channel) { GC_INTERNL_op_InitializeChannel(p_Channel); }
bool GC_BRIDGE_ReadSoftwareReadyWaitEnabled() { return GC_INTERNL_op_ReadSoftwareReadyWaitEnabled(); }
bool GC_BRIDGE_WriteSoftwareReadyWaitEnabled(bool p_enable) { return GC_INTERNL_op_WriteSoftwareReadyWaitEnabled(p_enable); }
bool GC_BRIDGE_ReadExternalSoftwareReady() { return GC_INTERNL_op_ReadExternalSoftwareReady(); }
bool GC_BRIDGE_WriteExternalSoftwareReady(bool p_enable) { return GC_INTERNL_op_WriteExternalSoftwareReady(p_enable); }

void GC_BRIDGE_initialize() { GC_Initialize(); }

// Deletes every instance of the domain's classes in the model's order, the flush cycles and run-delay
// timers apart. Events still queued for a deleted instance no longer reach it.
void GC_BRIDGE_DestroyDomain() {
  static constexpr Escher_ClassNumber_t kOrder[] = {
      GC_RUN_REQ_CLASS_NUMBER, GC_INSTR_CLASS_NUMBER,   GC_INS_INIT_CLASS_NUMBER, GC_CHARGER_CLASS_NUMBER,
      GC_BATTERY_CLASS_NUMBER, GC_EDSSPEC_CLASS_NUMBER, GC_NP_CLASS_NUMBER,       GC_XAI_CLASS_NUMBER,
      GC_MAINEDS_CLASS_NUMBER, GC_HSL_CLASS_NUMBER,     GC_EDSLOG_CLASS_NUMBER,   GC_FM_CLASS_NUMBER,
      GC_INS_OPER_CLASS_NUMBER, GC_INS_BRKN_CLASS_NUMBER, GC_INS_FLSH_CLASS_NUMBER, GC_INS_RECV_CLASS_NUMBER,
      GC_COLCLEAN_CLASS_NUMBER, GC_CHANEDS_CLASS_NUMBER, GC_AMEDS_CLASS_NUMBER,   GC_COLDESCR_CLASS_NUMBER,
      GC_DET_CLASS_NUMBER,     GC_HI_CLASS_NUMBER,      GC_HC_CLASS_NUMBER,       GC_TemperatureRampInterface_CLASS_NUMBER,
      GC_BFT_CLASS_NUMBER,     GC_PCTL_CLASS_NUMBER,    GC_DMD_CLASS_NUMBER,      GC_CHCT_CLASS_NUMBER,
      GC_HITL_CLASS_NUMBER,    GC_HDTL_CLASS_NUMBER};
  for (const Escher_ClassNumber_t cls : kOrder) {
    GC_forEach<void>(cls, [cls](void* instance) { GC_delete(instance, cls); });
  }
}
