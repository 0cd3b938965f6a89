// The interface operations of a channel with logic of their own: its status, open-loop control,
// low-thermal-mass compatibility, the transfer lines, the set-point reads that fall back to the zone
// and the column ramp. Without the channel or record they look for they answer the row's "none"
// value and change nothing.
#include <ace/Log_Msg.h>

#include "ChannelControlServices.h"
#include "ChannelRunServices.h"
#include "GC_BridgeNeighbours.h"
#include "GC_Classes.h"
#include "GC_Internal.h"
#include "GC_RunPorts.h"
#include "GC_UiBridgeFacade.h"
#include "GC_UiBridges.h"
#include "PdbshBridge.h"

namespace {

// Only the one ready value counts; any other state, an unknown one included, is taken as not
// ready.
bool isReady(SYS_READY_NOTREADY_t state) { return state == SYS_READY_NOTREADY_READY_e; }

// The column zone's current program, read into a scratch copy.
struct ColumnProgram {
  // Zeroed before the read, so an element the bridge does not fill has rate 0.0 and ends the
  // program for the ramp count.
  SYS_sdt_RAMP_PROGRAM_ELEMENT element[GC_RAMP_PROGRAM_ELEMENTS]{};
  // Constructing the object is the read itself. Each getter below builds its own copy, so two
  // getter calls can see two different programs if one is written in between.
  explicit ColumnProgram(i_t channel) { TZ_BRIDGE_GetTemperatureProgram(channel, element, SYS_TZONE_COLUMN_e); }
};

// The program has 42 elements; the parameter server passes its step number as it comes.
bool rampIdValid(i_t channel, i_t id) {
  // Guards the array index of the getters: 0 and 41 pass, -1 and 42 are refused and logged.
  if (id >= 0 && id < GC_RAMP_PROGRAM_ELEMENTS) return true;
  // ACE fills %t with the calling thread's id and takes no argument for it, so the argument list
  // starts with the channel.
  ACE_ERROR((LM_ERROR, "%t column ramp of channel %d: element %d outside 0-%d\n", channel, id,
             GC_RAMP_PROGRAM_ELEMENTS - 1));
  return false;
}

// The record's set point, else the zone's; before the instrument is operational the value a write
// left in the database for it.
r_t setpointOr(const r_t* stored, i_t channel, SYS_TZONE_t zone, SYS_PDB_INDEX_t pending) {
  // A null pointer means the caller found no record. It is tested before the database, so a
  // missing zone answers 0.0 even while a written value is pending.
  if (stored == nullptr) return 0.0;
  // The sample line belongs to the whole instrument, so its pending value is kept under channel 0
  // whatever channel was passed.
  if (GC_MethodPendingInDatabase()) return PDBSH_ReadReal(zone == SYS_TZONE_INLET1_e ? 0 : channel, pending);
  // A stored 0.0 counts as "no set point here": with 0.0 stored and the zone at 80 the answer is
  // 80, with 60 stored it is 60.
  return *stored != 0.0 ? *stored : TZ_BRIDGE_GetActualSetpoint(channel, zone);
}

// Shared by both transfer lines. It gives no result, so a caller cannot tell an applied value from
// one dropped because the channel is missing or disabled, has no column record, or the instrument
// is not yet operational.
void setTransferLine(i_t channel, i_t value, SYS_TZONE_t zone) {
  const GC_CHCT* chct = GC_channel(channel);
  if (chct == nullptr || chct->IsDisabled || GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, channel) == nullptr) return;
  // Applied only while operational; the transfer lines keep no persistent item.
  if (GC_runCycle() == nullptr) return;
  // All elements start at zero and only the first gets a set point, which makes the program a
  // constant temperature without ramps.
  SYS_sdt_RAMP_PROGRAM_ELEMENT program[GC_RAMP_PROGRAM_ELEMENTS]{};
  program[0].Setpoint = value;
  TZ_BRIDGE_SetTemperatureProgram(channel, program, zone);
}

// The caller picks the readiness flag by a pointer to member, so both lines share the same tests.
// Only a proxied channel can answer true here; a local one is false whatever its temperature.
bool transferLineReady(i_t channel, bool SYS_sdt_READY_STATE_COMPONENTS::*flag) {
  if (GC_channel(channel) == nullptr || !HDW_CHANNEL_GetChannelIsProxy(channel)) return false;
  return HDW_CHANNEL_GetState(channel).*flag;
}

}  // namespace

SYS_sdt_CHANNEL_STATE GC_BRIDGE_GetChannelStatus(i_t p_Channel) {
  // The answer for a channel without a record: error status and ramp number 0.
  SYS_sdt_CHANNEL_STATE state{SYS_CHANNEL_STATUS_ERROR_e, 0};
  const GC_CHCT* chct = GC_channel(p_Channel);
  if (chct == nullptr) return state;
  // A proxied channel reports its own state whole; the local records below are not consulted for
  // it.
  if (HDW_CHANNEL_GetChannelIsProxy(p_Channel)) return HDW_CHANNEL_GetReadyState(p_Channel);
  // Filled in whether or not the channel turns out to be ready.
  state.RampNumber = TZ_BRIDGE_GetCurrentRampNumber(p_Channel, SYS_TZONE_COLUMN_e);
  const GC_HC* hc = GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, p_Channel);
  const GC_HI* hi = GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, p_Channel);
  const GC_PCTL* pctl = GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, p_Channel);
  // The column and pressure records must exist, while a missing injector record does not hold the
  // channel back. The detector passes if it is ready or its power is off: with column and pressure
  // ready, a detector that is not ready but switched off still gives idle-ready, and the same
  // detector switched on gives idle-not-ready.
  const bool ready = hc != nullptr && isReady(hc->TemperatureReady) && (hi == nullptr || isReady(hi->TemperatureReady)) &&
                     pctl != nullptr && pctl->PressureReady != SYS_RUN_READY_NOT_READY_e &&
                     (chct->TCDstatus == SYS_STATUS_READY_e || chct->TCDPowerState == SYS_ON_OFF_OFF_e);
  state.ReadyState = ready ? SYS_CHANNEL_STATUS_IDLE_READY_e : SYS_CHANNEL_STATUS_IDLE_NOT_READY_e;
  return state;
}

bool GC_BRIDGE_GetChannelIsProxy(i_t p_Channel) { return HDW_CHANNEL_GetChannelIsProxy(p_Channel); }
bool GC_BRIDGE_GetChannelDetectLTMPower(i_t p_Channel) { return HDW_CHANNEL_GetLTMPowerDetected(p_Channel); }
// All of module, channel controller and column must be compatible. The proxy test comes first and
// short-circuits, so the other three are not asked about a local channel.
bool GC_BRIDGE_GetChannelLTMCompatible(i_t p_Channel) {
  return HDW_CHANNEL_GetChannelIsProxy(p_Channel) && HDW_CHANNEL_GetAnalyticalModuleLTMCompatible(p_Channel) &&
         HDW_CHANNEL_GetChannelControllerLTMCompatible(p_Channel) && HDW_CHANNEL_GetColumnLTMCompatible(p_Channel);
}

bool GC_BRIDGE_GetOpenLoopControl(i_t p_Channel) {
  // The record is looked up first, so a channel without one answers false even if the hardware
  // bridge would know it.
  const GC_CHCT* chct = GC_channel(p_Channel);
  if (chct == nullptr) return false;
  if (HDW_CHANNEL_GetChannelIsProxy(p_Channel)) return HDW_CHANNEL_GetOpenLoopControl(p_Channel);
  return chct->OpenLoopEnabled;
}

// Every refusal is decided before anything changes: a refused request leaves the channel as it was.
bool GC_BRIDGE_SetOpenLoopControl(i_t p_Channel, bool p_Enable) {
  // Entering open loop also sets IsDisabled, so a second enable meets a disabled channel and
  // answers false, while a disable passes because OpenLoopEnabled is set. A disable on an enabled
  // channel that is not in open loop is accepted and runs the whole leaving branch again.
  GC_CHCT* chct = GC_channel(p_Channel);
  if (chct == nullptr) return false;
  // For a proxied channel the request is handed on and its answer returned; the flags in the local
  // record stay untouched.
  if (HDW_CHANNEL_GetChannelIsProxy(p_Channel)) return HDW_CHANNEL_SetOpenLoopControl(p_Channel, p_Enable);
  // A channel the user disabled may only leave open loop, never enter it.
  if (chct->IsDisabled && !(chct->OpenLoopEnabled && !p_Enable)) return false;
  // The detector must exist because both branches below send it an event.
  if (!GC_DET_Exists(p_Channel)) return false;
  chct->OpenLoopEnabled = p_Enable;
  if (p_Enable) {
    // Open loop takes the channel out of normal use: marked disabled first, then its pressure and
    // temperature control stopped. The events go last, when flags and control already have their
    // new state.
    chct->IsDisabled = true;
    PM_RUN_EnableControl(p_Channel, false);
    TZ_RUN_EnableControl(p_Channel, false);
    GC_DET_SendEvent(p_Channel, GC_DET_EV_CHANNEL_DISABLED);
    GC_INSTR_send(GC_INSTRevent3c);
  } else {
    // Control is switched back on before the channel counts as enabled, and only then is the
    // detector told to check its preconditions.
    PM_RUN_EnableControl(p_Channel, true);
    TZ_RUN_EnableControl(p_Channel, true);
    chct->IsDisabled = false;
    GC_DET_SendEvent(p_Channel, GC_DET_EV_CHECK_PRECONDITIONS);
    GC_INSTR_send(GC_INSTRevent4c);
  }
  return true;
}

SYS_ON_OFF_t GC_BRIDGE_ReadAutoZeroState(i_t p_Channel) { return TCD_BRIDGE_ReadAutozeroState(p_Channel); }
bool GC_BRIDGE_ReadOptoInputActive() { return HDW_BRIDGE_ReadOptoInputActive(); }

r_t GC_BRIDGE_ReadColumnTempActual(i_t p_Channel) { return TZ_BRIDGE_GetTemperature(p_Channel, SYS_TZONE_COLUMN_e); }
r_t GC_BRIDGE_ReadInjectorTempActual(i_t p_Channel) { return TZ_BRIDGE_GetTemperature(p_Channel, SYS_TZONE_INJECTOR_e); }
// The channel is ignored: there is one sample line, read as channel 0.
r_t GC_BRIDGE_ReadSampleLineTempActual(i_t) { return TZ_BRIDGE_GetTemperature(0, SYS_TZONE_INLET1_e); }
r_t GC_BRIDGE_GetInjectorColumnTransferTempActual(i_t p_Channel) {
  return TZ_BRIDGE_GetTemperature(p_Channel, SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e);
}
r_t GC_BRIDGE_GetColumnDetectorTransferTempActual(i_t p_Channel) {
  return TZ_BRIDGE_GetTemperature(p_Channel, SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e);
}
// Transfer line set points come straight from the zone. They have no stored or pending value,
// unlike the column, injector and sample line below.
r_t GC_BRIDGE_GetInjectorColumnTransferTempSetpoint(i_t p_Channel) {
  return TZ_BRIDGE_GetActualSetpoint(p_Channel, SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e);
}
r_t GC_BRIDGE_GetColumnDetectorTransferTempSetpoint(i_t p_Channel) {
  return TZ_BRIDGE_GetActualSetpoint(p_Channel, SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e);
}
bool GC_BRIDGE_GetInjectorColumnTransferTempReady(i_t p_Channel) {
  return transferLineReady(p_Channel, &SYS_sdt_READY_STATE_COMPONENTS::InjColTransferLineTemperature);
}
bool GC_BRIDGE_GetColumnDetectorTransferTempReady(i_t p_Channel) {
  return transferLineReady(p_Channel, &SYS_sdt_READY_STATE_COMPONENTS::ColDetTransferLineTemperature);
}
void GC_BRIDGE_SetInjectorColumnTransferTempSetpoint(i_t p_Channel, i_t p_Value) {
  setTransferLine(p_Channel, p_Value, SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e);
}
void GC_BRIDGE_SetColumnDetectorTransferTempSetpoint(i_t p_Channel, i_t p_Value) {
  setTransferLine(p_Channel, p_Value, SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e);
}

r_t GC_BRIDGE_ReadColumnTempSetpoint(i_t p_Channel) {
  // The record is looked up only to pass on the address of its set point; null stands for "no such
  // zone" and setpointOr makes the choice.
  const GC_HC* hc = GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, p_Channel);
  return setpointOr(hc != nullptr ? &hc->SetpointTemperature : nullptr, p_Channel, SYS_TZONE_COLUMN_e,
                    SYS_PDB_INDEX_COL_TEMP_e);
}
r_t GC_BRIDGE_ReadInjectorTempSetpoint(i_t p_Channel) {
  const GC_HI* hi = GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, p_Channel);
  return setpointOr(hi != nullptr ? &hi->SetpointTemperature : nullptr, p_Channel, SYS_TZONE_INJECTOR_e,
                    SYS_PDB_INDEX_INJ_TEMP_e);
}
r_t GC_BRIDGE_ReadSampleLineTempSetpoint() {
  const GC_HSL* hsl = GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER);
  return setpointOr(hsl != nullptr ? &hsl->SetpointTemperature : nullptr, 0, SYS_TZONE_INLET1_e,
                    SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e);
}

// Element 0 is the initial temperature: a program of it and n ramps counts n + 1.
i_t GC_BRIDGE_GetColumnTemperatureRampCount(i_t p_Channel) {
  const ColumnProgram program(p_Channel);
  // Counting starts at 1 because the initial temperature has no ramp of its own. With rates in
  // elements 1 and 2 and 0.0 in element 3 it returns 3; a constant temperature returns 1.
  for (i_t i = 1; i < GC_RAMP_PROGRAM_ELEMENTS; ++i) {
    if (program.element[i].RampRate == 0.0) return i;
  }
  // Reached only if elements 1 to 41 all carry a rate, so that no end of the program was found.
  return -1;
}
r_t GC_BRIDGE_GetColumnTemperatureRampRate(i_t p_Channel, i_t p_RampId) {
  // The number is tested before the program is read, and -1 marks a refusal in all three element
  // getters.
  if (!rampIdValid(p_Channel, p_RampId)) return -1.0;
  return ColumnProgram(p_Channel).element[p_RampId].RampRate;
}
i_t GC_BRIDGE_GetColumnTemperatureRampSetpoint(i_t p_Channel, i_t p_RampId) {
  if (!rampIdValid(p_Channel, p_RampId)) return -1;
  return ColumnProgram(p_Channel).element[p_RampId].Setpoint;
}
r_t GC_BRIDGE_GetColumnTemperatureRampHoldtime(i_t p_Channel, i_t p_RampId) {
  if (!rampIdValid(p_Channel, p_RampId)) return -1.0;
  return ColumnProgram(p_Channel).element[p_RampId].Holdtime;
}
bool GC_BRIDGE_SetColumnTemperatureRampRate(i_t p_Channel, i_t p_RampId, r_t p_Value) {
  // The setters and the confirmation work on the channel's ramp interface object and pass on its
  // answer, whereas the getters above read the column zone's program. A written step therefore
  // shows in the getters only once the zone's program holds it.
  return GC_TemperatureRampInterface_op_SetRampRate(GC_rampInterface(p_Channel), p_RampId, p_Value);
}
bool GC_BRIDGE_SetColumnTemperatureRampSetpoint(i_t p_Channel, i_t p_RampId, i_t p_Value) {
  return GC_TemperatureRampInterface_op_SetRampSetpoint(GC_rampInterface(p_Channel), p_RampId, p_Value);
}
bool GC_BRIDGE_SetColumnTemperatureRampHoldtime(i_t p_Channel, i_t p_RampId, r_t p_Value) {
  return GC_TemperatureRampInterface_op_SetRampHoldtime(GC_rampInterface(p_Channel), p_RampId, p_Value);
}
bool GC_BRIDGE_ConfirmUseColumnRampProgram(i_t p_Channel) {
  return GC_TemperatureRampInterface_op_UseRampProgram(GC_rampInterface(p_Channel));
}
