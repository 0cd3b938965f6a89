// The method bridge: method times and set points of the instrument and its channels, disabling a
// channel, detector power, start-run mode and the clearing of errors. A client's bad value (a
// negative or overlong time, an unknown enumeration) changes nothing and is logged.
#include <array>
#include <cmath>
#include <cstdint>

#include <ace/Log_Msg.h>

#include "ChannelControlServices.h"
#include "GC_Bridge.h"
#include "GC_BridgeNeighbours.h"
#include "GC_Classes.h"
#include "GC_Internal.h"
#include "GC_UiBridges.h"
#include "HardwareServices.h"
#include "LocalUserInterfaceServices.h"
#include "PdbshBridge.h"

namespace {

constexpr int kProgramElements = 42;
using Program = std::array<SYS_sdt_RAMP_PROGRAM_ELEMENT, kProgramElements>;
// The run cycle turns seconds into milliseconds and milliseconds into microseconds in 32 bits.
constexpr i_t kMaxTime = INT32_MAX / 1000;
// The temperature a channel's column and injector are given when it is enabled again.
constexpr r_t kMinimalTemperature = 30.0;

// The upper limit works out to 2147483: times 1000 that still fits 32 bits, while 2147484 would
// give 2147484000, above 2147483647. Callers pass channel 0 for times of the whole instrument.
bool timeAccepted(i_t value, const char* name, i_t channel) {
  if (value >= 0 && value <= kMaxTime) return true;
  ACE_ERROR((LM_ERROR, "%t %s %d of channel %d refused: outside 0..%d\n", name, value, channel, kMaxTime));
  return false;
}

// Null stands for a missing channel and a disabled one alike. The period writes below then skip
// the store but still answer true, whereas the column and injector set point writes answer false.
GC_CHCT* enabledChannel(i_t channel) {
  GC_CHCT* chct = GC_channel(channel);
  return (chct != nullptr && !chct->IsDisabled) ? chct : nullptr;
}

void sendInstrument(const Escher_xtUMLEventConstant_t& constant) {
  if (GC_INSTR* instr = GC_instrument()) Escher_SendEvent(Escher_NewxtUMLEvent(instr, &constant));
}

// A program whose first element holds the set point, handed to the zone.
bool setZoneSetpoint(i_t channel, SYS_TZONE_t zone, i_t setpoint) {
  // Value-initialised, so all later elements are zero and the zone gets a constant temperature
  // without ramps.
  Program program{};
  program[0].Setpoint = setpoint;
  return TZ_BRIDGE_SetTemperatureProgram(channel, program.data(), zone);
}

// The instrument must not be null; both callers test it first. Returning the address lets the read
// and the write share one mapping, and a channel outside 1 to 4 gives null.
bool* cleanFlag(GC_INSTR* instr, i_t channel) {
  switch (channel) {
    case 1: return &instr->CleanColumnChan1;
    case 2: return &instr->CleanColumnChan2;
    case 3: return &instr->CleanColumnChan3;
    case 4: return &instr->CleanColumnChan4;
    default: return nullptr;
  }
}

}  // namespace


// --- Reads ---------------------------------------------------------------------------------------
i_t GC_UI_MBRG_op_ReadRunTime(i_t p_Channel) {
  const GC_CHCT* chct = GC_channel(p_Channel);
  return chct != nullptr ? chct->RunTime : 0;
}
i_t GC_UI_MBRG_op_ReadInjectionPeriod(i_t p_Channel) {
  const GC_CHCT* chct = GC_channel(p_Channel);
  return chct != nullptr ? chct->InjectionTime : 0;
}
i_t GC_UI_MBRG_op_ReadPostSwitchValveDelayPeriod(i_t p_Channel) {
  const GC_CHCT* chct = GC_channel(p_Channel);
  return chct != nullptr ? chct->PostSwitchValveDelayTime : 0;
}
SYS_ON_OFF_t GC_UI_MBRG_op_ReadTCDPowerState(i_t p_Channel) {
  const GC_CHCT* chct = GC_channel(p_Channel);
  if (chct == nullptr) return SYS_ON_OFF_OFF_e;
  // While the method waits in the database, an enabled channel answers the pending state. A
  // disabled one answers its record, since the power write does not store anything for it.
  if (!chct->IsDisabled && GC_MethodPendingInDatabase()) {
    // Anything the database holds other than "on" is read as "off".
    return PDBSH_ReadOnOff(p_Channel, SYS_PDB_INDEX_TCD_STATE_e) == SYS_ON_OFF_ON_e ? SYS_ON_OFF_ON_e
                                                                                   : SYS_ON_OFF_OFF_e;
  }
  return chct->TCDPowerState;
}
bool GC_UI_MBRG_op_ReadChannelDisable(i_t p_Channel) {
  const GC_CHCT* chct = GC_channel(p_Channel);
  return chct != nullptr && chct->IsDisabled;
}
r_t GC_UI_MBRG_op_ReadBackflushPeriod(i_t p_Channel) {
  const GC_BFT* bft = GC_byPosition<GC_BFT>(GC_BFT_CLASS_NUMBER, p_Channel);
  return bft != nullptr ? bft->BackflushTime : 0.0;
}
bool GC_UI_MBRG_op_ReadChanToClean(i_t p_Channel) {
  GC_INSTR* instr = GC_instrument();
  const bool* flag = instr != nullptr ? cleanFlag(instr, p_Channel) : nullptr;
  return flag != nullptr && *flag;
}
i_t GC_UI_MBRG_op_ReadCleaningCycleMinutes() {
  const GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return 0;
  // The cleaning minutes win if they are positive; otherwise the equilibration minutes answer.
  // With 0 and 15 the result is 15, with 30 and 15 it is 30.
  return instr->MinutesColumnCleaning > 0 ? instr->MinutesColumnCleaning : instr->MinutesEquilAfterCleaning;
}
i_t GC_UI_MBRG_op_ReadStabilizationTime() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->StabilizationTime : 0;
}
i_t GC_UI_MBRG_op_ReadSamplingTime() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->SamplingTime : 0;
}
i_t GC_UI_MBRG_op_ReadEquilibrationTime() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->EquilibrationTime : 0;
}
i_t GC_UI_MBRG_op_ReadPressurizationTime() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->PressurizingTime : 0;
}
i_t GC_UI_MBRG_op_ReadPostPumpDelayTime() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->PostPumpDelayTime : 0;
}
i_t GC_UI_MBRG_op_ReadBFMinimalSamplingPeriod() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->BFMinimalSamplingPeriod : 0;
}
SYS_START_RUN_MODE_t GC_UI_MBRG_op_ReadStartRunMode() {
  const GC_INSTR* instr = GC_instrument();
  // Without an instrument the answer is fast start, not the first mode of the range that the write
  // accepts.
  return instr != nullptr ? instr->StartRunMode : SYS_START_RUN_MODE_FAST_START_e;
}

// --- Errors ----------------------------------------------------------------------------------------
bool GC_UI_MBRG_op_ForceClearAllErrors() {
  if (GC_INSTR* instr = GC_instrument()) {
    // The code is cleared before the display and the instrument's state machine are told, so both
    // find it already at 0. Without an instrument nothing happens, yet the answer is still true.
    instr->ErrorCode = 0;
    LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_ALL_ERRORS_CLEARED_e);
    sendInstrument(GC_INSTRevent3c);
  }
  return true;
}

// --- Method times ------------------------------------------------------------------------------
bool GC_UI_MBRG_op_WriteStabilizationTime(i_t p_iTime) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr || !timeAccepted(p_iTime, "StabilizationTime", 0)) return false;
  // Kept before the overwrite because the event to the run cycle carries the old time; the new one
  // can be read from the instrument.
  const i_t old = instr->StabilizationTime;
  instr->StabilizationTime = p_iTime;
  GC_KeepPendingInteger(0, SYS_PDB_INDEX_STABILIZATION_TIME_e, p_iTime);
  // Only an operational instrument has a run cycle to tell. The event must be filled before it is
  // sent, since sending hands it over.
  if (GC_INS_OPER* oper = GC_runCycle()) {
    static const Escher_xtUMLEventConstant_t changed = {GC_DOMAIN_ID, GC_INS_OPER_CLASS_NUMBER,
                                                         GC_INS_OPER_EV_STAB_TIME_CHANGED, 0};
    ESCHER_EVENT_FITS(GC_INS_OPERevent14);
    auto* event = reinterpret_cast<GC_INS_OPERevent14*>(Escher_NewxtUMLEvent(oper, &changed));
    event->p_OldTime = old;
    Escher_SendEvent(event);
  }
  // Outside the condition: the pressure domain gets the new time whether or not a run cycle
  // exists.
  PM_BRIDGE_WriteStabilizationTime(p_iTime);
  return true;
}
bool GC_UI_MBRG_op_WriteSamplingTime(i_t p_iTime) {
  GC_INSTR* instr = GC_instrument();
  // The time writes of the instrument share this pattern: refuse first, then store in the
  // instrument, keep the value for a pending method, and last tell the neighbour that uses it.
  if (instr == nullptr || !timeAccepted(p_iTime, "SamplingTime", 0)) return false;
  instr->SamplingTime = p_iTime;
  GC_KeepPendingInteger(0, SYS_PDB_INDEX_SAMPLING_TIME_e, p_iTime);
  HDW_CHANNEL_SetSystemSamplingTime(p_iTime);
  return true;
}
bool GC_UI_MBRG_op_WriteEquilibrationTime(i_t p_iTime) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr || !timeAccepted(p_iTime, "EquilibrationTime", 0)) return false;
  instr->EquilibrationTime = p_iTime;
  GC_KeepPendingInteger(0, SYS_PDB_INDEX_EQUILIBRATING_TIME_e, p_iTime);
  HDW_CHANNEL_SetSystemEquilibrationTime(p_iTime);
  return true;
}
bool GC_UI_MBRG_op_WritePressurizationTime(i_t p_iTime) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr || !timeAccepted(p_iTime, "PressurizationTime", 0)) return false;
  instr->PressurizingTime = p_iTime;
  GC_KeepPendingInteger(0, SYS_PDB_INDEX_PRESSURIZING_TIME_e, p_iTime);
  HDW_CHANNEL_SetSystemPressurizingTime(p_iTime);
  return true;
}
bool GC_UI_MBRG_op_WritePostPumpDelayTime(i_t p_iTime) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr || !timeAccepted(p_iTime, "PostPumpDelayTime", 0)) return false;
  instr->PostPumpDelayTime = p_iTime;
  // This time is not passed to a neighbour; it is only stored and kept for a pending method.
  GC_KeepPendingInteger(0, SYS_PDB_INDEX_POST_PUMP_DELAY_TIME_e, p_iTime);
  return true;
}
bool GC_UI_MBRG_op_WriteBFMinimalSamplingPeriod(i_t p_Period) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr || !timeAccepted(p_Period, "BFMinimalSamplingPeriod", 0)) return false;
  // Held in the instrument alone: neither the pending method nor a neighbour gets a copy.
  instr->BFMinimalSamplingPeriod = p_Period;
  return true;
}
bool GC_UI_MBRG_op_WriteRunTime(i_t p_Channel, i_t p_Period) {
  GC_INSTR* instr = GC_instrument();
  // The run time may not change during a run. This is tested before the value, so a bad time sent
  // during a run is refused without a log line.
  if (instr == nullptr || instr->InstrumentStatus == SYS_INSTRUMENT_STATUS_RUN_e) return false;
  if (!timeAccepted(p_Period, "RunTime", p_Channel)) return false;
  // For a missing or disabled channel the value is dropped but the write still answers true; false
  // is kept for a bad value or a running instrument.
  if (GC_CHCT* chct = enabledChannel(p_Channel)) {
    chct->RunTime = p_Period;
    GC_KeepPendingInteger(p_Channel, SYS_PDB_INDEX_RUN_TIME_e, p_Period);
    PM_BRIDGE_WriteRunTime(p_Channel, p_Period);
  }
  return true;
}
bool GC_UI_MBRG_op_WriteInjectionPeriod(i_t p_Channel, i_t p_Period) {
  // Unlike the run time, the injection and post-switch periods are accepted during a run as well.
  if (!timeAccepted(p_Period, "InjectionPeriod", p_Channel)) return false;
  if (GC_CHCT* chct = enabledChannel(p_Channel)) {
    chct->InjectionTime = p_Period;
    GC_KeepPendingInteger(p_Channel, SYS_PDB_INDEX_INJ_TIME_e, p_Period);
    HDW_CHANNEL_SetChannelInjectionTime(p_Channel, p_Period);
  }
  return true;
}
bool GC_UI_MBRG_op_WritePostSwitchValveDelayPeriod(i_t p_Channel, i_t p_Period) {
  if (!timeAccepted(p_Period, "PostSwitchValveDelayPeriod", p_Channel)) return false;
  if (GC_CHCT* chct = enabledChannel(p_Channel)) {
    chct->PostSwitchValveDelayTime = p_Period;
    GC_KeepPendingInteger(p_Channel, SYS_PDB_INDEX_POST_SWITCH_VALVE_DELAY_TIME_e, p_Period);
    HDW_CHANNEL_SetChannelPostSwitchValveDelayTime(p_Channel, p_Period);
  }
  return true;
}
bool GC_UI_MBRG_op_WriteBackflushPeriod(r_t p_BackFlushPeriod, i_t p_Channel) {
  // Unlike the other channel periods, this one answers false for a channel without a backflush
  // record.
  GC_BFT* bft = GC_byPosition<GC_BFT>(GC_BFT_CLASS_NUMBER, p_Channel);
  if (bft == nullptr) return false;
  // The hardware takes whole milliseconds in 32 bits.
  if (!std::isfinite(p_BackFlushPeriod) || p_BackFlushPeriod < 0.0 ||
      p_BackFlushPeriod * 1000.0 > static_cast<r_t>(INT32_MAX)) {
    // The finite test is needed on its own, because NaN compares false with everything and would
    // pass both range tests. 2147483.0 is accepted, as 2147483000 ms fits; 2147484.0 is refused.
    ACE_ERROR((LM_ERROR, "%t BackflushPeriod %f of channel %d refused\n", p_BackFlushPeriod, p_Channel));
    return false;
  }
  if (enabledChannel(p_Channel) != nullptr) {
    bft->BackflushTime = p_BackFlushPeriod;
    GC_KeepPendingReal(p_Channel, SYS_PDB_INDEX_BACKFLUSH_TIME_e, p_BackFlushPeriod);
    // The cast drops fractions of a millisecond: 1.5 becomes 1500, and 0.0015 becomes 1.
    HDW_CHANNEL_SetChannelBackflushTime(p_Channel, static_cast<i_t>(p_BackFlushPeriod * 1000.0));
  }
  return true;
}

// --- Set points ------------------------------------------------------------------------------
// Before the instrument is operational a set point goes into the database; a database that is read
// back when the instrument becomes operational applies it then, any other (a fresh one) never does,
// so the set point is applied at once as well.
namespace {
bool setpointWaitsForStoredMethod(i_t channel, SYS_PDB_INDEX_t index, i_t temperature) {
  // True tells the caller to stop, because the value will be applied later from the database.
  // False tells it to apply the value now, either because the instrument is operational or because
  // this database will not be read back.
  if (GC_runCycle() != nullptr) return false;
  // Written in both cases before operation, also when the set point is then applied at once.
  PDBSH_WriteReal(channel, index, temperature);
  return GC_MethodPendingInDatabase();
}
}  // namespace

bool GC_UI_MBRG_op_WriteColumnTempSetpoint(i_t p_Channel, i_t p_iTemperature) {
  // The record is looked up only for an enabled channel, so one null test covers a missing
  // channel, a disabled one and one without a column zone.
  GC_HC* hc = enabledChannel(p_Channel) != nullptr ? GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, p_Channel) : nullptr;
  if (hc == nullptr) return false;
  // A waiting set point leaves the record and the zone as they are; the set-point read finds it in
  // the database.
  if (setpointWaitsForStoredMethod(p_Channel, SYS_PDB_INDEX_COL_TEMP_e, p_iTemperature)) return true;
  hc->SetpointTemperature = p_iTemperature;
  // The column's ramp program is replaced by a constant temperature.
  return setZoneSetpoint(p_Channel, SYS_TZONE_COLUMN_e, p_iTemperature);
}
bool GC_UI_MBRG_op_WriteInjectorTempSetpoint(i_t p_Channel, i_t p_iTemperature) {
  GC_HI* hi = GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, p_Channel);
  if (hi == nullptr || enabledChannel(p_Channel) == nullptr) return false;
  // Stored as asked: the limit applies when the instrument becomes operational and reads it back.
  if (setpointWaitsForStoredMethod(p_Channel, SYS_PDB_INDEX_INJ_TEMP_e, p_iTemperature)) return true;
  // The limited value goes both to the record and to the zone, so the two agree: with a maximum of
  // 110, a request for 130 stores and sets 110.
  const i_t limited = p_iTemperature > hi->MaxInjectorTemperature ? hi->MaxInjectorTemperature : p_iTemperature;
  hi->SetpointTemperature = limited;
  return setZoneSetpoint(p_Channel, SYS_TZONE_INJECTOR_e, limited);
}
bool GC_UI_MBRG_op_WriteSampleLineTempSetpoint(i_t, i_t p_iTemperature) {
  GC_HSL* hsl = GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER);
  if (hsl == nullptr) return false;
  if (setpointWaitsForStoredMethod(0, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e, p_iTemperature)) return true;
  hsl->SetpointTemperature = p_iTemperature;
  // The heated sample line is the instrument's zone (channel 0), whatever channel the client gave.
  return setZoneSetpoint(0, SYS_TZONE_INLET1_e, p_iTemperature);
}

// --- Channels ----------------------------------------------------------------------------------
bool GC_UI_MBRG_op_WriteChannelDisable(i_t p_Channel, bool p_Disable) {
  GC_CHCT* chct = GC_channel(p_Channel);
  if (chct == nullptr) return false;
  // Taken before the flag is overwritten, because the actions below depend on the change and not
  // on the value. Disabling a disabled channel only stores the flag again.
  const bool wasDisabled = chct->IsDisabled;
  chct->IsDisabled = p_Disable;
  GC_KeepPendingBoolean(p_Channel, SYS_PDB_INDEX_CHAN_DISABLED_e, p_Disable);
  // The injector heater is optional, so its zone is touched only if it has a record; the column
  // zone is always handled.
  const bool injector = GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, p_Channel) != nullptr;
  if (p_Disable && !wasDisabled) {
    // The detector is told first, then the zones go to minimal temperature and control stops; the
    // instrument hears of it last, when the channel is fully out of use.
    GC_DET_SendEvent(p_Channel, GC_DET_EV_CHANNEL_DISABLED);
    GC_TZ_UseMinimalTemperature(p_Channel, true, SYS_TZONE_COLUMN_e);
    if (injector) GC_TZ_UseMinimalTemperature(p_Channel, true, SYS_TZONE_INJECTOR_e);
    HDW_PROXY_RUN_EnableControl(p_Channel, false);
    sendInstrument(GC_INSTRevent3c);
  } else if (!p_Disable && wasDisabled) {
    // Minimal-temperature mode is ended before a set point is written. The channel comes back at
    // 30 degrees, not at its former set point, until a client writes a new one.
    GC_TZ_UseMinimalTemperature(p_Channel, false, SYS_TZONE_COLUMN_e);
    const bool columnAccepted = setZoneSetpoint(p_Channel, SYS_TZONE_COLUMN_e, static_cast<i_t>(kMinimalTemperature));
    if (injector) {
      GC_TZ_UseMinimalTemperature(p_Channel, false, SYS_TZONE_INJECTOR_e);
      // The injector gets its 30 degrees only if the column zone took its program; its
      // minimal-temperature mode is ended either way.
      if (columnAccepted) setZoneSetpoint(p_Channel, SYS_TZONE_INJECTOR_e, static_cast<i_t>(kMinimalTemperature));
    }
    // Control runs again before the detector checks its preconditions and the instrument is told.
    HDW_PROXY_RUN_EnableControl(p_Channel, true);
    GC_DET_SendEvent(p_Channel, GC_DET_EV_CHECK_PRECONDITIONS);
    sendInstrument(GC_INSTRevent4c);
  }
  return true;
}
bool GC_UI_MBRG_op_WriteChanToClean(i_t p_Channel, bool p_Enable) {
  GC_INSTR* instr = GC_instrument();
  // A channel outside 1 to 4, or a missing instrument, changes nothing, and the answer is true all
  // the same.
  if (bool* flag = instr != nullptr ? cleanFlag(instr, p_Channel) : nullptr) *flag = p_Enable;
  return true;
}
bool GC_UI_MBRG_op_WriteTCDPowerState(i_t p_Channel, SYS_ON_OFF_t p_OnOff) {
  if (p_OnOff != SYS_ON_OFF_OFF_e && p_OnOff != SYS_ON_OFF_ON_e) {
    ACE_ERROR((LM_ERROR, "%t TCD power state %d of channel %d refused\n", static_cast<int>(p_OnOff), p_Channel));
    return false;
  }
  GC_CHCT* chct = enabledChannel(p_Channel);
  // A missing or disabled channel accepts the request without storing it.
  if (chct == nullptr) return true;
  if (GC_runCycle() == nullptr) {
    // Before operation the state goes to the database, and no event is sent to the detector or the
    // run cycle.
    PDBSH_WriteOnOff(p_Channel, SYS_PDB_INDEX_TCD_STATE_e, p_OnOff);
    // Nothing is read back from this database when the instrument becomes operational: kept now.
    if (!GC_MethodPendingInDatabase()) chct->TCDPowerState = p_OnOff;
  } else if (p_OnOff == SYS_ON_OFF_ON_e) {
    chct->TCDPowerState = SYS_ON_OFF_ON_e;
    // A detector just powered needs time to become ready, so the run cycle has to leave its ready
    // state; without a detector there is nothing to wait for.
    if (GC_DET_Exists(p_Channel)) GC_INS_OPER_send(GC_INS_OPER_EV_NOT_READY);
  } else {
    chct->TCDPowerState = SYS_ON_OFF_OFF_e;
    // Switching off goes to the detector only. The run cycle gets no event here, as a detector
    // without power does not hold back readiness.
    GC_DET_SendEvent(p_Channel, GC_DET_EV_SWITCHED_OFF);
  }
  // Passes on the state in the record, not the one requested: while a write waits in the database
  // the two can differ.
  HDW_CHANNEL_SetChannelDetectorEnabled(p_Channel, chct->TCDPowerState == SYS_ON_OFF_ON_e);
  return true;
}
bool GC_UI_MBRG_op_WriteStartRunMode(SYS_START_RUN_MODE_t p_StartRunMode) {
  // The range test relies on normal start being the lowest and immediate start the highest value
  // of the enumeration; a mode added outside them would be refused.
  if (p_StartRunMode < SYS_START_RUN_MODE_NORMAL_START_e || p_StartRunMode > SYS_START_RUN_MODE_IMMEDIATE_START_e) {
    ACE_ERROR((LM_ERROR, "%t Start-run mode %d refused\n", static_cast<int>(p_StartRunMode)));
    return false;
  }
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return true;
  PM_BRIDGE_WriteStartRunMode(p_StartRunMode);
  // Compared before the new mode is stored, or the change could not be seen. Only a switch from
  // another mode to normal start makes the run cycle not ready; writing normal start twice sends
  // nothing the second time.
  if (p_StartRunMode == SYS_START_RUN_MODE_NORMAL_START_e && instr->StartRunMode != SYS_START_RUN_MODE_NORMAL_START_e) {
    GC_INS_OPER_send(GC_INS_OPER_EV_NOT_READY);
  }
  instr->StartRunMode = p_StartRunMode;
  return true;
}
