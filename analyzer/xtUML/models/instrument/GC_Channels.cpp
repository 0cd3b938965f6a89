// The instrument's channels: each detected channel's controller record, the records of its heated
// zones, pressure module and backflush, and the channel-control domains' channel built from its
// data sheets; and the test whether the channel changed since the database was written.
#include "ChannelControlServices.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_Internal.h"
#include "GC_RunPorts.h"
#include "GC_UiBridges.h"
#include "HardwareServices.h"
#include "MathBridge.h"
#include "PdbshBridge.h"

namespace {

// A controller with this board type gets a DGC pressure channel in
// GC_INTERNL_op_InitializeChannel; any other type gets EGC.
constexpr i_t kDgcPcbType = 512;
// Given to the injector zone and both transfer zones in the place where the column zone gets its
// rounded MaxColumnTemp.
constexpr i_t kTransferCleaningTemperature = 70;

// Shared start of the injector, column and transfer heater records: not ready and not faulted. T
// must be the type that belongs to classNumber. Other fields are not set here; the setpoints of
// column and injector follow once their zones exist.
template <typename T>
T* createHeater(Escher_ClassNumber_t classNumber, i_t position) {
  T* record = GC_create<T>(classNumber);
  record->Position = position;
  record->TemperatureReady = SYS_READY_NOTREADY_NOTREADY_e;
  record->Faulted = false;
  return record;
}

// The column is asked about only for a CAN channel; for a directly driven one the test stops at
// isCan and gives false.
bool lowThermalMassColumn(i_t channel, bool isCan) {
  return isCan && HDW_CHANNEL_GetColumnLTMCompatible(channel);
}

// Picks the starting mode by precedence: the sheet's manual flag wins, then isobaric if the
// database is unusable, then the stored mode if it is isobaric or program.
SYS_PCTL_MODE_t controlMode(const GC_INSTR* instr, const GC_CHANEDS* controller, i_t channel) {
  if (controller->ManualPressureControl) return SYS_PCTL_MODE_MANUAL_e;
  if (!instr->PDB_Okay) return SYS_PCTL_MODE_ISOBARIC_e;
  const SYS_PCTL_MODE_t stored = PDBSH_ReadPctlMode(channel, SYS_PDB_INDEX_EGC_MODE_e);
  if (stored == SYS_PCTL_MODE_ISOBARIC_e || stored == SYS_PCTL_MODE_PROGRAM_e) return stored;
  // Any other stored mode is replaced in the database too, so the next start reads a valid one.
  // For example, a stored manual mode with the manual flag now off becomes isobaric in both
  // places.
  PDBSH_WritePctlMode(channel, SYS_PDB_INDEX_EGC_MODE_e, SYS_PCTL_MODE_ISOBARIC_e);
  return SYS_PCTL_MODE_ISOBARIC_e;
}

}  // namespace

// Creates the channel record and its three empty sheets. Defaults go in first, so every field set
// here has a value even when the database cannot be read.
void GC_INTERNL_op_CreateChannel(i_t p_Channel) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return;
  // The number only grows: starting from 0, creating channels 1, 3 and 2 leaves it at 3.
  if (instr->LastChannel < p_Channel) instr->LastChannel = p_Channel;
  auto* chct = GC_create<GC_CHCT>(GC_CHCT_CLASS_NUMBER);
  chct->Position = p_Channel;
  chct->RunTime = 60;
  chct->InjectionTime = 100;
  chct->TCDPowerState = SYS_ON_OFF_OFF_e;
  chct->AmbientTemperature = 0;
  chct->PostSwitchValveDelayTime = 40;
  chct->CarrierGas = SYS_CARRIER_GAS_TYPE_HE_e;
  chct->IsDisabled = false;
  chct->OpenLoopEnabled = false;
  chct->InstalledCorrectly = true;
  chct->ChannelInserted = false;
  chct->ADCerror = false;
  // Only these two defaults are replaced from the database. The stored gas passes through
  // gcsafe::carrierGas before it is used.
  if (instr->PDB_Okay) {
    chct->IsDisabled = PDBSH_ReadBoolean(p_Channel, SYS_PDB_INDEX_CHAN_DISABLED_e);
    chct->CarrierGas = gcsafe::carrierGas(PDBSH_ReadCarrierGas(p_Channel, SYS_PDB_INDEX_CARRIER_GAS_e), p_Channel);
  }
  // Pool records are reused: the sheets start zero-filled.
  (*GC_create<GC_CHANEDS>(GC_CHANEDS_CLASS_NUMBER) = GC_CHANEDS{}).Position = p_Channel;
  (*GC_create<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER) = GC_AMEDS{}).Position = p_Channel;
  (*GC_create<GC_COLDESCR>(GC_COLDESCR_CLASS_NUMBER) = GC_COLDESCR{}).Position = p_Channel;
}

// Builds the records that depend on the module sheet, so that sheet must be read first. The result
// is true even when a record is missing and nothing was built, so it is no proof of success.
bool GC_INTERNL_op_EstablishRelatedComponents(i_t p_Position) {
  GC_CHCT* chct = GC_channel(p_Position);
  const GC_AMEDS* module = GC_amEds(p_Position);
  if (chct == nullptr || module == nullptr) return true;
  const bool isCan = HDW_CHANNEL_GetChannelIsProxy(p_Position);
  const bool ltm = lowThermalMassColumn(p_Position, isCan);
  const GC_CHANEDS* controller = GC_chanEds(p_Position);
  const i_t pcb = controller != nullptr ? controller->PCBType : 0;

  if (isCan) {
    // A CAN channel gets fixed detector values instead of those in the module sheet, and no GC_DET
    // record is created for it here.
    TCD_BRIDGE_CreateDetectionChannel(0, SYS_CARRIER_GAS_TYPE_HE_e, p_Position, SYS_DET_TYPE_TCD_e, 0, true, pcb);
  } else {
    GC_DET_create(chct);
    TCD_BRIDGE_CreateDetectionChannel(module->TCDBoostFactor, chct->CarrierGas, p_Position, module->DetectorType,
                                      module->FilamentResistance, false, pcb);
  }
  // This record's presence later tells GC_INTERNL_op_InitializeChannel to create the injector
  // zone.
  if (module->InjHeatingConfig) createHeater<GC_HI>(GC_HI_CLASS_NUMBER, p_Position);
  createHeater<GC_HC>(GC_HC_CLASS_NUMBER, p_Position);
  GC_TemperatureRampInterface_create(p_Position);
  if (ltm) {
    createHeater<GC_HITL>(GC_HITL_CLASS_NUMBER, p_Position);
    createHeater<GC_HDTL>(GC_HDTL_CLASS_NUMBER, p_Position);
  }
  // Backflush records are kept for directly driven channels only, and only if the module sheet has
  // backflush configured.
  if (!isCan && module->BackflushConfig) {
    auto* bft = GC_create<GC_BFT>(GC_BFT_CLASS_NUMBER);
    bft->Position = p_Position;
    bft->BackflushTime = 0.0;
  }
  auto* pctl = GC_create<GC_PCTL>(GC_PCTL_CLASS_NUMBER);
  pctl->Position = p_Position;
  pctl->PressureReady = SYS_RUN_READY_NOT_READY_e;
  pctl->Faulted = false;
  // The DMD record starts as ready, unlike the heaters and the pressure module, which start as not
  // ready.
  if (module->DetectorType == SYS_DET_TYPE_DMD_e) {
    auto* dmd = GC_create<GC_DMD>(GC_DMD_CLASS_NUMBER);
    dmd->Position = p_Position;
    dmd->PrevDmdError = SYS_MSG_NO_MESSAGE_e;
    dmd->DMDReady = SYS_READY_NOTREADY_READY_e;
    dmd->DMDSeverity = SYS_ERROR_SEVERITY_DIAGNOSTIC_e;
    dmd->Faulted = false;
  }
  return true;
}

// Builds the channel in the other domains from its sheets. The related records come first, because
// the zone steps below look them up by position; control is enabled after the zones and the
// pressure channel exist.
void GC_INTERNL_op_InitializeChannel(i_t p_Channel) {
  GC_INSTR* instr = GC_instrument();
  GC_CHCT* chct = GC_channel(p_Channel);
  const GC_AMEDS* module = GC_amEds(p_Channel);
  const GC_CHANEDS* controller = GC_chanEds(p_Channel);
  if (instr == nullptr || chct == nullptr || module == nullptr || controller == nullptr) return;
  GC_INTERNL_op_EstablishRelatedComponents(p_Channel);
  chct->TCDstatus = SYS_STATUS_UNINITIALIZED_e;
  const bool isCan = HDW_CHANNEL_GetChannelIsProxy(p_Channel);

  TZ_BRIDGE_CreateZone(p_Channel, MATH_RealToRoundedInteger(module->MaxColumnTemp), module->ColParm1, module->ColParm2,
                       module->ColParm3, false, isCan, module->DetectorType == SYS_DET_TYPE_DMD_e ? 1.0 : 0.25,
                       SYS_TZONE_COLUMN_e);
  // The setpoint is read back from the zone just created, so this must stay after
  // TZ_BRIDGE_CreateZone.
  if (GC_HC* hc = GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, p_Channel)) {
    hc->SetpointTemperature = TZ_BRIDGE_GetActualSetpoint(p_Channel, SYS_TZONE_COLUMN_e);
  }
  if (lowThermalMassColumn(p_Channel, isCan)) {
    TZ_BRIDGE_CreateZone(p_Channel, kTransferCleaningTemperature, 0, 0, 0, false, isCan, 1.0,
                         SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e);
    TZ_BRIDGE_CreateZone(p_Channel, kTransferCleaningTemperature, 0, 0, 0, false, isCan, 1.0,
                         SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e);
  }
  if (GC_HI* hi = GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, p_Channel)) {
    TZ_BRIDGE_CreateZone(p_Channel, kTransferCleaningTemperature, 0, 0, 0, false, isCan, 1.0, SYS_TZONE_INJECTOR_e);
    // The limit depends on the injector type: 85 for VTI_KNB, 110 for all others.
    hi->MaxInjectorTemperature = module->InjectorType == SYS_INJ_TYPE_VTI_KNB_e ? 85 : 110;
    hi->SetpointTemperature = TZ_BRIDGE_GetActualSetpoint(p_Channel, SYS_TZONE_INJECTOR_e);
  }

  // Both conditions are needed: with StructVer2RW at 1 the flag is ignored and the channel gets
  // fuzzy control, even if the flag is true.
  const bool newStyle = controller->StructVer2RW >= 2 && controller->NewStylePressureControl;
  SYS_PRESSURE_CONTROL_TYPE_t type;
  if (isCan) {
    type = newStyle ? SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e : SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e;
  } else {
    type = newStyle ? SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e : SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e;
  }
  // This can also write the database, when the stored mode is not acceptable.
  const SYS_PCTL_MODE_t mode = controlMode(instr, controller, p_Channel);
  PM_BRIDGE_CreatePressureChannel(
      controller->PCBType == kDgcPcbType ? SYS_CHANNEL_PRESSURE_TYPE_DGC_e : SYS_CHANNEL_PRESSURE_TYPE_EGC_e, p_Channel,
      type, mode);

  // A directly driven channel gets its temperature and pressure control enabled separately,
  // whatever IsDisabled says. A CAN channel gets a single proxy call, and only while it is not
  // disabled.
  if (!isCan) {
    TZ_RUN_EnableControl(p_Channel, true);
    PM_RUN_EnableControl(p_Channel, true);
  } else if (!chct->IsDisabled) {
    HDW_PROXY_RUN_EnableControl(p_Channel, true);
  }
  GC_DET_SendEvent(p_Channel, GC_DET_EV_INIT);
}

// Compares the channel found with the one stored. An unusable database counts as changed; a
// channel absent both then and now counts as unchanged.
bool GC_INTERNL_op_GetChannelChanged(i_t p_Channel) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr || !instr->PDB_Okay) return true;
  const bool wasPresent = PDBSH_ReadBoolean(p_Channel, SYS_PDB_INDEX_CHAN_PRESENT_e);
  GC_CHCT* chct = GC_channel(p_Channel);
  if (wasPresent && chct == nullptr) return true;
  if (!wasPresent) {
    if (chct == nullptr) return false;
    // Not a pure query: a channel that is new since the database was written is marked as inserted
    // here.
    chct->ChannelInserted = true;
    return true;
  }
  return !GC_StoredSerialsMatch(p_Channel);
}

// All three serial numbers must agree, so a known controller fitted with another module does not
// match. A missing sheet also gives false, which GC_INTERNL_op_GetChannelChanged reports as a
// change.
bool GC_StoredSerialsMatch(i_t p_Channel) {
  const GC_CHANEDS* controller = GC_chanEds(p_Channel);
  const GC_AMEDS* module = GC_amEds(p_Channel);
  if (controller == nullptr || module == nullptr) return false;
  return PDBSH_ReadInteger(p_Channel, SYS_PDB_INDEX_CONTROLLER_PCB_SERIAL_NUMBER_e) == controller->PCBSerialNumber &&
         PDBSH_ReadInteger(p_Channel, SYS_PDB_INDEX_ANMOD_PCB_SERIAL_NUMBER_e) == module->PCBSerialNumber &&
         PDBSH_ReadInteger(p_Channel, SYS_PDB_INDEX_ANMOD_SERIAL_NUMBER_e) == module->SerialNumber;
}

void GC_INTERNL_op_SetChanInstalled(i_t p_Channel, bool p_State) {
  if (GC_CHCT* chct = GC_channel(p_Channel)) chct->InstalledCorrectly = p_State;
}
