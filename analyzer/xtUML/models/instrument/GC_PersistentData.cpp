// The instrument domain's items in the parameter database: read back into the instrument and its
// channels (only from a valid database, and a channel's method only while its boards are the ones
// the database was written for), and written with every other domain's items before the commit.
#include <array>

#include "ApplicationServices.h"
#include "ChannelControlServices.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_Internal.h"
#include "HardwareServices.h"
#include "LocalUserInterfaceServices.h"
#include "PdbshBridge.h"
#include "RunControlServices.h"

namespace {

// Moves settings between memory and the parameter database under a channel number and an item
// index; channel 0 carries the instrument-wide items, 1 to 4 the channels. PDB_Okay gates the
// reading and is set at the end of a full write. Whether the instrument is operational decides if
// live set points and the detector state replace the stored ones; before that the stored values
// stay. Zone set points are not kept here but are read from and written to element 0 of the zone's
// temperature program.
constexpr int kMaxChannel = 4;
// The bridge gets only a pointer and no length, so this has to cover the whole program it copies
// in and out.
constexpr int kProgramElements = 42;
// Stored for a zone that does not exist, so that no set point of an earlier configuration remains
// in the database.
constexpr r_t kNoZoneSetpoint = 30.0;
using Program = std::array<SYS_sdt_RAMP_PROGRAM_ELEMENT, kProgramElements>;

void readChannelTimes(GC_CHCT* chct) {
  const i_t n = chct->Position;
  chct->RunTime = gcsafe::time(PDBSH_ReadInteger(n, SYS_PDB_INDEX_RUN_TIME_e), 60, n, "RunTime");
  chct->InjectionTime = gcsafe::time(PDBSH_ReadInteger(n, SYS_PDB_INDEX_INJ_TIME_e), 100, n, "InjectionTime");
  chct->PostSwitchValveDelayTime = gcsafe::time(PDBSH_ReadInteger(n, SYS_PDB_INDEX_POST_SWITCH_VALVE_DELAY_TIME_e),
                                                40, n, "PostSwitchValveDelayTime");
}

// The database holds this channel's method: it was present with the boards it has now.
bool storedForThisChannel(const GC_CHCT* chct) {
  const i_t n = chct->Position;
  // A channel with ChannelInserted set fails at once, without a look at the database.
  return !chct->ChannelInserted && PDBSH_ReadBoolean(n, SYS_PDB_INDEX_CHAN_PRESENT_e) && GC_StoredSerialsMatch(n);
}

// Restores in stages: the disabled flag for any channel, the carrier gas once the channel is
// enabled and stored as present, and the rest only when the serial numbers match too. An early
// return leaves the later items as they are in memory.
void readChannel(GC_CHCT* chct) {
  const i_t n = chct->Position;
  chct->IsDisabled = PDBSH_ReadBoolean(n, SYS_PDB_INDEX_CHAN_DISABLED_e);
  if (chct->IsDisabled || !PDBSH_ReadBoolean(n, SYS_PDB_INDEX_CHAN_PRESENT_e)) return;
  // Read before the serial number check, so the carrier gas comes back even when the boards have
  // changed.
  chct->CarrierGas = gcsafe::carrierGas(PDBSH_ReadCarrierGas(n, SYS_PDB_INDEX_CARRIER_GAS_e), n);
  if (!GC_StoredSerialsMatch(n)) return;
  readChannelTimes(chct);
  chct->TCDPowerState = gcsafe::onOff(PDBSH_ReadOnOff(n, SYS_PDB_INDEX_TCD_STATE_e), n);
  // The stored real loses its fraction in the cast: 45.9 becomes a set point of 45.
  GC_WriteZoneSetpoint(n, SYS_TZONE_COLUMN_e, static_cast<i_t>(PDBSH_ReadReal(n, SYS_PDB_INDEX_COL_TEMP_e)));
  GC_WriteZoneSetpoint(n, SYS_TZONE_INJECTOR_e, static_cast<i_t>(PDBSH_ReadReal(n, SYS_PDB_INDEX_INJ_TEMP_e)));
  if (GC_BFT* bft = GC_byPosition<GC_BFT>(GC_BFT_CLASS_NUMBER, n)) {
    const r_t stored = PDBSH_ReadReal(n, SYS_PDB_INDEX_BACKFLUSH_TIME_e);
    // A negative stored time counts as 0.0, and so does a NaN, since it fails the comparison. The
    // hardware is given the value times 1000 as an integer: 2.5 is sent as 2500.
    bft->BackflushTime = stored >= 0.0 ? stored : 0.0;
    HDW_CHANNEL_SetChannelBackflushTime(n, static_cast<i_t>(bft->BackflushTime * 1000.0));
  }
  TCD_BRIDGE_ReadPersistentData(n);
  PM_BRIDGE_ReadPersistentData(n);
}

// The subtype pointer is tested as well as the class number, so an instrument without a subtype
// counts as not operational.
bool operational(const GC_INSTR* instr) {
  return instr->R504_subtype != nullptr && instr->R504_object_id == GC_INS_OPER_CLASS_NUMBER;
}

void writeChannel(const GC_INSTR* instr, i_t n) {
  const GC_CHCT* chct = GC_channel(n);
  // An absent channel gets defaults in place of its old method, and -1 for each serial number.
  // With the present flag false, readChannel and storedForThisChannel will not take these defaults
  // for a method.
  if (chct == nullptr) {
    PDBSH_WriteBoolean(false, n, SYS_PDB_INDEX_CHAN_DISABLED_e);
    PDBSH_WriteBoolean(false, n, SYS_PDB_INDEX_CHAN_PRESENT_e);
    PDBSH_WriteInteger(n, SYS_PDB_INDEX_RUN_TIME_e, 0);
    PDBSH_WriteOnOff(n, SYS_PDB_INDEX_TCD_STATE_e, SYS_ON_OFF_OFF_e);
    PDBSH_WriteInteger(n, SYS_PDB_INDEX_INJ_TIME_e, 0);
    PDBSH_WriteInteger(n, SYS_PDB_INDEX_POST_SWITCH_VALVE_DELAY_TIME_e, 500);
    PDBSH_WriteCarrierGas(SYS_CARRIER_GAS_TYPE_HE_e, n, SYS_PDB_INDEX_CARRIER_GAS_e);
    PDBSH_WriteInteger(n, SYS_PDB_INDEX_CONTROLLER_PCB_SERIAL_NUMBER_e, -1);
    PDBSH_WriteInteger(n, SYS_PDB_INDEX_ANMOD_PCB_SERIAL_NUMBER_e, -1);
    PDBSH_WriteInteger(n, SYS_PDB_INDEX_ANMOD_SERIAL_NUMBER_e, -1);
    return;
  }
  const GC_CHANEDS* controller = GC_chanEds(n);
  const GC_AMEDS* module = GC_amEds(n);
  PDBSH_WriteBoolean(true, n, SYS_PDB_INDEX_CHAN_PRESENT_e);
  // A channel can exist without a data sheet in memory; -1 then stands for the unknown serial
  // number.
  PDBSH_WriteInteger(n, SYS_PDB_INDEX_CONTROLLER_PCB_SERIAL_NUMBER_e, controller ? controller->PCBSerialNumber : -1);
  PDBSH_WriteInteger(n, SYS_PDB_INDEX_ANMOD_PCB_SERIAL_NUMBER_e, module ? module->PCBSerialNumber : -1);
  PDBSH_WriteInteger(n, SYS_PDB_INDEX_ANMOD_SERIAL_NUMBER_e, module ? module->SerialNumber : -1);
  PDBSH_WriteBoolean(chct->IsDisabled, n, SYS_PDB_INDEX_CHAN_DISABLED_e);
  // For a disabled channel the times, detector state and carrier gas stored earlier stay in the
  // database. Presence, serial numbers and the disabled flag are already updated at this point.
  if (chct->IsDisabled) return;
  PDBSH_WriteInteger(n, SYS_PDB_INDEX_RUN_TIME_e, chct->RunTime);
  // A detector switched off by an error is not stored as the user's choice.
  if (operational(instr) && instr->InstrumentStatusWithoutDetector != SYS_INSTRUMENT_STATUS_ERROR_e &&
      instr->InstrumentStatusWithoutDetector != SYS_INSTRUMENT_STATUS_BROKEN_e) {
    // Also skipped while the instrument is not operational, so the state stored earlier survives
    // until then.
    PDBSH_WriteOnOff(n, SYS_PDB_INDEX_TCD_STATE_e, chct->TCDPowerState);
  }
  PDBSH_WriteInteger(n, SYS_PDB_INDEX_INJ_TIME_e, chct->InjectionTime);
  PDBSH_WriteInteger(n, SYS_PDB_INDEX_POST_SWITCH_VALVE_DELAY_TIME_e, chct->PostSwitchValveDelayTime);
  PDBSH_WriteCarrierGas(chct->CarrierGas, n, SYS_PDB_INDEX_CARRIER_GAS_e);
  TCD_BRIDGE_WritePersistentData(n);
  PM_BRIDGE_WritePersistentData(n);
}

// A zone's set point is stored while the instrument is operational; a channel without the zone
// stores 30.0; otherwise the stored value stays.
void writeZoneSetpoint(bool exists, bool isOperational, i_t channel, SYS_TZONE_t zone, SYS_PDB_INDEX_t index) {
  if (!exists) {
    PDBSH_WriteReal(channel, index, kNoZoneSetpoint);
  } else if (isOperational) {
    PDBSH_WriteReal(channel, index, GC_ReadZoneSetpoint(channel, zone));
  }
}

}  // namespace

// Reads the whole program, changes element 0 and hands it back, so the later elements of a ramp
// are kept. Writing a fresh program with just the set point would erase them.
void GC_WriteZoneSetpoint(i_t p_Channel, SYS_TZONE_t p_Zone, i_t p_Setpoint) {
  Program program{};
  TZ_BRIDGE_GetTemperatureProgram(p_Channel, program.data(), p_Zone);
  program[0].Setpoint = p_Setpoint;
  TZ_BRIDGE_SetTemperatureProgram(p_Channel, program.data(), p_Zone);
}

i_t GC_ReadZoneSetpoint(i_t p_Channel, SYS_TZONE_t p_Zone) {
  // Starts out zeroed, so the result is 0 if the bridge leaves the buffer alone.
  Program program{};
  TZ_BRIDGE_GetTemperatureProgram(p_Channel, program.data(), p_Zone);
  return program[0].Setpoint;
}

// True while the database is valid but the instrument is not yet operational. In that state
// GC_INTERNL_op_WritePersistentData does not overwrite the set points of existing zones.
bool GC_MethodPendingInDatabase() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->PDB_Okay && !operational(instr);
}

// This and the two functions below put a changed value straight into the database while the method
// is pending; otherwise a later read would bring back the old one. Outside that state they do
// nothing. They do not commit.
void GC_KeepPendingInteger(i_t p_Channel, SYS_PDB_INDEX_t p_Index, i_t p_Value) {
  if (GC_MethodPendingInDatabase()) PDBSH_WriteInteger(p_Channel, p_Index, p_Value);
}
void GC_KeepPendingBoolean(i_t p_Channel, SYS_PDB_INDEX_t p_Index, bool p_Value) {
  if (GC_MethodPendingInDatabase()) PDBSH_WriteBoolean(p_Value, p_Channel, p_Index);
}
void GC_KeepPendingReal(i_t p_Channel, SYS_PDB_INDEX_t p_Index, r_t p_Value) {
  if (GC_MethodPendingInDatabase()) PDBSH_WriteReal(p_Channel, p_Index, p_Value);
}

void GC_ReadStoredInstrumentItems(GC_INSTR* instr) {
  instr->StabilizationTime =
      gcsafe::time(PDBSH_ReadInteger(0, SYS_PDB_INDEX_STABILIZATION_TIME_e), 5, 0, "StabilizationTime");
  instr->SamplingTime = gcsafe::time(PDBSH_ReadInteger(0, SYS_PDB_INDEX_SAMPLING_TIME_e), 0, 0, "SamplingTime");
  instr->EquilibrationTime =
      gcsafe::time(PDBSH_ReadInteger(0, SYS_PDB_INDEX_EQUILIBRATING_TIME_e), 40, 0, "EquilibrationTime");
  // Written with the other times, so a loaded solution brings it back too.
  instr->PressurizingTime =
      gcsafe::time(PDBSH_ReadInteger(0, SYS_PDB_INDEX_PRESSURIZING_TIME_e), 120, 0, "PressurizingTime");
  instr->PostPumpDelayTime =
      gcsafe::time(PDBSH_ReadInteger(0, SYS_PDB_INDEX_POST_PUMP_DELAY_TIME_e), 40, 0, "PostPumpDelayTime");
  instr->FlushCycleActive = PDBSH_ReadBoolean(0, SYS_PDB_INDEX_FLUSH_CYCLE_ACTIVE_e);
  instr->NumberFlushCycles =
      gcsafe::time(PDBSH_ReadInteger(0, SYS_PDB_INDEX_NUMBER_FLUSH_CYCLES_e), 1, 0, "NumberFlushCycles");
  instr->InContinuousFlowMode = PDBSH_ReadBoolean(0, SYS_PDB_INDEX_CONTINUOUS_FLOW_e);
  instr->ExternalReadyWaitEnabled = PDBSH_ReadBoolean(0, SYS_PDB_INDEX_EXTERNAL_READY_WAIT_ENABLED_e);
}

// Restores only the three channel times. Gas, detector state, set points and backflush time stay
// as they are, unlike in GC_INTERNL_op_ReadPersistentData.
void GC_ReadStoredChannelTimes() {
  const GC_INSTR* instr = GC_instrument();
  if (instr == nullptr || !instr->PDB_Okay) return;
  for (int n = 1; n <= kMaxChannel; ++n) {
    GC_CHCT* chct = GC_channel(n);
    if (chct != nullptr && !chct->IsDisabled && storedForThisChannel(chct)) readChannelTimes(chct);
  }
}

void GC_INTERNL_op_ReadPersistentData() {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr || !instr->PDB_Okay) return;
  GC_ReadStoredInstrumentItems(instr);
  // The inlet zone belongs to the instrument, so its set point is stored and set under channel 0.
  GC_WriteZoneSetpoint(0, SYS_TZONE_INLET1_e, static_cast<i_t>(PDBSH_ReadReal(0, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e)));
  for (int n = 1; n <= kMaxChannel; ++n) {
    GC_CHCT* chct = GC_channel(n);
    // A channel with ChannelInserted set keeps its present values, including its disabled flag.
    if (chct != nullptr && !chct->ChannelInserted) readChannel(chct);
  }
}

void GC_INTERNL_op_WritePersistentData() {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return;
  const GC_EDSSPEC* sheetSpec = GC_first<GC_EDSSPEC>(GC_EDSSPEC_CLASS_NUMBER);
  // Without a sheet specification the version is taken from PDBSH_ReadPDBVersion.
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_PDB_VERSION_e, sheetSpec != nullptr ? sheetSpec->PDB_Version : PDBSH_ReadPDBVersion());
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_STABILIZATION_TIME_e, instr->StabilizationTime);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SAMPLING_TIME_e, instr->SamplingTime);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_EQUILIBRATING_TIME_e, instr->EquilibrationTime);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_PRESSURIZING_TIME_e, instr->PressurizingTime);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_POST_PUMP_DELAY_TIME_e, instr->PostPumpDelayTime);
  PDBSH_WriteBoolean(instr->FlushCycleActive, 0, SYS_PDB_INDEX_FLUSH_CYCLE_ACTIVE_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_NUMBER_FLUSH_CYCLES_e, instr->NumberFlushCycles);
  PDBSH_WriteBoolean(instr->InContinuousFlowMode, 0, SYS_PDB_INDEX_CONTINUOUS_FLOW_e);
  PDBSH_WriteBoolean(instr->ExternalReadyWaitEnabled, 0, SYS_PDB_INDEX_EXTERNAL_READY_WAIT_ENABLED_e);

  const bool isOperational = operational(instr);
  const GC_MAINEDS* main = GC_mainEds();
  // There are three outcomes: with the heated line installed and the instrument operational the
  // live set point is stored, with it installed but not operational the stored value stays, and
  // without the line or the main data sheet 30.0 is stored.
  if (main != nullptr && main->HeatedSampleLineInstalled) {
    if (isOperational && GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER) != nullptr) {
      PDBSH_WriteReal(0, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e, GC_ReadZoneSetpoint(0, SYS_TZONE_INLET1_e));
    }
  } else {
    PDBSH_WriteReal(0, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e, kNoZoneSetpoint);
  }

  for (int n = 1; n <= kMaxChannel; ++n) writeChannel(instr, n);
  // Runs for absent and disabled channels as well, which writeChannel leaves early, so their zone
  // items are still brought up to date.
  for (int n = 1; n <= kMaxChannel; ++n) {
    writeZoneSetpoint(GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, n) != nullptr, isOperational, n, SYS_TZONE_COLUMN_e,
                      SYS_PDB_INDEX_COL_TEMP_e);
    writeZoneSetpoint(GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, n) != nullptr, isOperational, n,
                      SYS_TZONE_INJECTOR_e, SYS_PDB_INDEX_INJ_TEMP_e);
    const GC_BFT* bft = GC_byPosition<GC_BFT>(GC_BFT_CLASS_NUMBER, n);
    // Written whether or not the instrument is operational; a channel without a GC_BFT stores 0.0.
    PDBSH_WriteReal(n, SYS_PDB_INDEX_BACKFLUSH_TIME_e, bft != nullptr ? bft->BackflushTime : 0.0);
  }

  RUNMODE_BRIDGE_WritePersistentData();
  HDW_BRIDGE_WritePersistentData();
  ANYAPP_BRIDGE_WritePersistentData();
  LUI_BRIDGE_WritePersistentData();
  // Has to stay behind the writes of all the domains above, or their items would miss this commit.
  PDBSH_PMechCommit();
  // The database now holds this instrument's data in this layout (a fresh one did not): a solution
  // loaded from now on, or what the next start reads, is applied.
  instr->PDB_Okay = true;
}
