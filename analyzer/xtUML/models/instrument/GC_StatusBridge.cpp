// The status bridge: measurements and input states from the hardware, pressure and detector
// domains, the logged maxima they raise, the detector samples gathered into data-stream frames, and
// the status values read back.
#include <cstdint>

#include "ChannelControlServices.h"
#include "DataStreamBridge.h"
#include "GC_Bridge.h"
#include "GC_BridgeNeighbours.h"
#include "GC_Classes.h"
#include "GC_RunCycle.h"
#include "GC_UiBridges.h"
#include "HardwareServices.h"
#include "InstrumentServices.h"
#include "LocalUserInterfaceServices.h"
#include "LogBridges.h"
#include "MathBridge.h"

namespace {

// Channels are numbered 1 to 4, while the arrays further down are indexed 0 to 3, hence the n - 1.
// The call that sends a frame spells out four pairs of value and flag, so a change here must be
// made there too.
constexpr int kMaxChannel = 4;
// Modulus of the ring indexes, so MeasurementBuffer needs at least this many slots.
constexpr i_t kRingSize = 20;
constexpr r_t kLowVoltage = 10.0;
// The gap between the two limits stops a reading that hovers near 50 from toggling the flag: 50
// sets it, 46 to 49 leave it as it is, 45 clears it.
constexpr i_t kCabinetHigh = 50;
constexpr i_t kCabinetBackBelow = 45;
// A maximum only rises here, so one wild reading would stay in the log; values above these limits
// are kept out of it. The limit itself is accepted.
constexpr r_t kMaxLoggedTemperature = 200.0;
constexpr r_t kMaxLoggedPressureKpa = 600.0;

// Gives null both for an unknown channel and for a disabled one; callers that must tell the two
// apart use GC_channel directly.
GC_CHCT* enabledChannel(i_t channel) {
  GC_CHCT* chct = GC_channel(channel);
  return (chct != nullptr && !chct->IsDisabled) ? chct : nullptr;
}

// The callback has no way to end the walk, so the null check makes the first battery with the ID
// win if two share it.
GC_BATTERY* battery(i_t id) {
  GC_BATTERY* found = nullptr;
  GC_forEach<GC_BATTERY>(GC_BATTERY_CLASS_NUMBER, [&found, id](GC_BATTERY* b) {
    if (found == nullptr && b->ID == id) found = b;
  });
  return found;
}

// A single battery at 10.0 or more is enough for false. Without battery records the result stays
// true, and the external and heater supplies then decide alone.
bool batteriesLow() {
  bool low = true;
  GC_forEach<GC_BATTERY>(GC_BATTERY_CLASS_NUMBER, [&low](const GC_BATTERY* b) {
    if (b->Voltage >= kLowVoltage) low = false;
  });
  return low;
}

// Shared by the write and the read, so both agree on the numbering. An id outside 1 to 6 gives
// null, which the writer drops and the reader turns into 0.0.
r_t* analogInput(GC_XAI* xai, i_t id) {
  switch (id) {
    case 1: return &xai->Input1;
    case 2: return &xai->Input2;
    case 3: return &xai->Input3;
    case 4: return &xai->Input4;
    case 5: return &xai->Input5;
    case 6: return &xai->Input6;
    default: return nullptr;
  }
}

// Without an instrument the event is dropped, as there is no instance to address it to.
void sendInstrument(const Escher_xtUMLEventConstant_t& constant) {
  if (GC_INSTR* instr = GC_instrument()) Escher_SendEvent(Escher_NewxtUMLEvent(instr, &constant));
}

// Both ends count as inside. A NaN fails the comparisons and is rejected.
bool inRange(r_t value, r_t high) { return value >= 0.0 && value <= high; }

SYS_READY_NOTREADY_t readyOf(bool ready) {
  return ready ? SYS_READY_NOTREADY_READY_e : SYS_READY_NOTREADY_NOTREADY_e;
}

// For a proxy channel the reads below ask the hardware services instead of the instance records.
// They look the channel up first, so the hardware is asked only about channels that have a record.
bool isCan(i_t channel) { return HDW_CHANNEL_GetChannelIsProxy(channel); }

// T needs a TemperatureReady member. A channel without that heater record reads as not ready.
template <typename T>
SYS_READY_NOTREADY_t heaterReady(Escher_ClassNumber_t classNumber, i_t channel) {
  const T* heater = GC_byPosition<T>(classNumber, channel);
  return heater != nullptr ? heater->TemperatureReady : SYS_READY_NOTREADY_NOTREADY_e;
}

}  // namespace

// --- Temperatures, pressures and their maxima -------------------------------------------------
void GC_UI_STBRG_op_AcceptCabinetTemp(i_t p_Temperature) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return;
  // Only a change of the flag writes a message, so a steady 55 is reported once and not at each
  // reading.
  if (!instr->bCabinetTempHigh && p_Temperature >= kCabinetHigh) {
    MSTR_BRIDGE_OutputString("[%d] Ambient Temperature is above 50 degC", 0, 0.0);
    instr->bCabinetTempHigh = true;
  } else if (instr->bCabinetTempHigh && p_Temperature <= kCabinetBackBelow) {
    MSTR_BRIDGE_OutputString("[%d] Ambient Temperature is below 45 degC", 0, 0.0);
    instr->bCabinetTempHigh = false;
  }
  instr->CabinetTemperature = p_Temperature;
  GC_MAINEDS* main = GC_mainEds();
  // The current temperature has been stored whatever its value; only the maximum is range-checked.
  // With a maximum of 38, a reading of 41 replaces it, while 250 does not.
  if (main != nullptr && inRange(p_Temperature, kMaxLoggedTemperature) && p_Temperature > main->MaxInstrumentTemp) {
    main->MaxInstrumentTemp = p_Temperature;
    // Taken after the new maximum is stored, so that the record's checksum is not left over from
    // before the change.
    main->LogCksm = GC_INTERNL_op_CalcMainLogCksm();
  }
}

void GC_UI_STBRG_op_AcceptAmbientTemp(i_t p_Channel, i_t p_Temperature) {
  GC_CHCT* chct = GC_channel(p_Channel);
  if (chct == nullptr) return;
  // Kept for a disabled channel as well; only the maximum is withheld from it.
  chct->AmbientTemperature = p_Temperature;
  // A channel whose controller sheet is missing keeps no maximum.
  GC_CHANEDS* controller = GC_chanEds(p_Channel);
  if (controller == nullptr || chct->IsDisabled) return;
  if (inRange(p_Temperature, kMaxLoggedTemperature) && p_Temperature > controller->MaxControllerTemp) {
    controller->MaxControllerTemp = p_Temperature;
    controller->LogCksm = GC_INTERNL_op_CalcChannelLogCksm(p_Channel);
  }
}

void GC_UI_STBRG_op_AcceptColumnPressureStatus(i_t p_Channel, r_t p_PressStatus) {
  // Passed on before the checks, so the data stream also gets pressures of disabled channels and
  // of channels without a module record.
  DS_BRIDGE_AcceptColumnPressureData(p_Channel, p_PressStatus);
  GC_AMEDS* module = GC_amEds(p_Channel);
  if (enabledChannel(p_Channel) == nullptr || module == nullptr) return;
  // An incoming 250000 becomes 250.0, and 600000 is the highest reading that can still become the
  // maximum.
  const r_t kpa = p_PressStatus / 1000.0;
  if (inRange(kpa, kMaxLoggedPressureKpa) && kpa > module->MaxPressure) {
    module->MaxPressure = kpa;
    module->LogCksm = GC_INTERNL_op_CalcAMLogCksm(p_Channel);
  }
}

void GC_UI_STBRG_op_AcceptCabinetPressure(r_t p_Pressure) {
  if (GC_INSTR* instr = GC_instrument()) instr->CabinetPressure = p_Pressure;
}

// --- Supply and batteries --------------------------------------------------------------------
void GC_UI_STBRG_op_AcceptBackupBatteryVoltage(r_t p_Voltage) {
  if (GC_INSTR* instr = GC_instrument()) instr->BackupBatteryVoltage = p_Voltage;
}
void GC_UI_STBRG_op_AcceptBattery1Voltage(r_t p_Voltage) {
  if (GC_BATTERY* b = battery(1)) b->Voltage = p_Voltage;
}
void GC_UI_STBRG_op_AcceptBattery2Voltage(r_t p_Voltage) {
  if (GC_BATTERY* b = battery(2)) b->Voltage = p_Voltage;
}

void GC_UI_STBRG_op_AcceptExternalSupplyVoltage(r_t p_Voltage) {
  // PowerOK remembers the last verdict, so each change is reported once. With the supply at 9.5
  // and one battery at 12.0 the else branch runs and restores PowerOK if it was lost.
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return;
  instr->SupplyVoltage = p_Voltage;
  if (p_Voltage < kLowVoltage && batteriesLow()) {
    // This test must stay inside and not join the outer condition. With supply and batteries low
    // but the heater supply at 24, nothing changes; a joined condition would fall into the else
    // branch and announce the power as restored.
    if (HDW_BRIDGE_ReadMainBoardHeaterSupply() < kLowVoltage && instr->PowerOK) {
      LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_LOW_POWER_e);
      GC_GC_ERR_op_HandleError(0, SYS_MSG_LOW_POWER_SUPPLY_e);
      instr->PowerOK = false;
    }
  } else if (!instr->PowerOK) {
    instr->PowerOK = true;
    GC_GC_ERR_op_HandleClearedError();
    LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_POWER_OK_e);
  }
}

// --- Inputs ------------------------------------------------------------------------------------
void GC_UI_STBRG_op_AcceptExternalAnalogInput(i_t p_InputID, r_t p_Voltage) {
  GC_XAI* xai = GC_first<GC_XAI>(GC_XAI_CLASS_NUMBER);
  if (r_t* input = xai != nullptr ? analogInput(xai, p_InputID) : nullptr) *input = p_Voltage;
}
void GC_UI_STBRG_op_AcceptContactorState(bool p_Activated) {
  if (GC_INSTR* instr = GC_instrument()) instr->ContactorState = p_Activated;
}
void GC_UI_STBRG_op_AcceptExternalOptoIn(bool p_Activated) {
  if (GC_INSTR* instr = GC_instrument()) instr->ExternalOptoIn = p_Activated;
}
void GC_UI_STBRG_op_AcceptExternalSupplyOK(bool p_OK) {
  if (GC_INSTR* instr = GC_instrument()) instr->ExternalSupplyOK = p_OK;
}
void GC_UI_STBRG_op_AcceptExternalReadyIn(bool p_Activated) {
  GC_INSTR* instr = GC_instrument();
  // Only changes count: an unchanged state returns here, so repeated reports do not queue the same
  // event again.
  if (instr == nullptr || instr->ExternalReadyIn == p_Activated) return;
  instr->ExternalReadyIn = p_Activated;
  sendInstrument(p_Activated ? GC_INSTRevent3c : GC_INSTRevent4c);
}
void GC_UI_STBRG_op_AcceptExternalStartIn() {
  GC_INSTR* instr = GC_instrument();
  // A start needs a run cycle record and, further down, at least one enabled channel; otherwise it
  // is ignored and ExternalStartReceived stays as it was.
  if (instr == nullptr || GC_runCycle() == nullptr) return;
  bool anyEnabled = false;
  for (int n = 1; n <= kMaxChannel; ++n) {
    if (enabledChannel(n) == nullptr) continue;
    anyEnabled = true;
    PM_BRIDGE_WriteUseLargeLockband(false);
  }
  if (!anyEnabled) return;
  GC_BRIDGE_StartRun();
  instr->ExternalStartReceived = true;
}
void GC_UI_STBRG_op_AcceptNewInitialPressure() {
  GC_INSTR* instr = GC_instrument();
  // In the other start modes a new pressure leaves no mark.
  if (instr != nullptr && instr->StartRunMode == SYS_START_RUN_MODE_ULTRA_FAST_START_e) instr->NewPressureSetpoint = true;
}

// --- Detector samples ----------------------------------------------------------------------------
void GC_UI_STBRG_op_AcceptTCDSignal(i_t p_Channel, i_t, r_t p_Signal) {
  // The channels deliver their samples at different moments, so each has a ring, and a frame goes
  // out once every enabled channel has a sample waiting. Taking one sample from each ring per
  // frame keeps the channels aligned: as long as no frame is forced, the third frame of a run
  // holds each channel's third sample.
  GC_CHCT* chct = GC_channel(p_Channel);
  if (chct == nullptr) return;
  // Stored for disabled channels too, so the signal read back stays current although it enters no
  // frame.
  chct->LastMeasurement = p_Signal;
  bool forced = false;
  if (!chct->IsDisabled) {
    chct->MeasurementBuffer[chct->MeasurementBufferEndIndex] = p_Signal;
    chct->MeasurementBufferEndIndex = (chct->MeasurementBufferEndIndex + 1) % kRingSize;
    // Filling the last free slot brings end round to start: with start 0 and end 19, the sample
    // goes to slot 19 and end becomes 0. A frame must go out at once, or the full ring would be
    // taken for an empty one and its 20 samples would be lost.
    forced = chct->MeasurementBufferEndIndex == chct->MeasurementBufferStartIndex;
  }
  GC_CHCT* taking[kMaxChannel] = {};
  bool allPresent = true;
  for (int n = 1; n <= kMaxChannel; ++n) {
    GC_CHCT* c = enabledChannel(n);
    taking[n - 1] = c;
    // A disabled channel is null here and does not hold the frame up.
    if (c != nullptr && c->MeasurementBufferStartIndex == c->MeasurementBufferEndIndex) allPresent = false;
  }
  if (!allPresent && !forced) return;

  r_t value[kMaxChannel] = {};
  for (int n = 0; n < kMaxChannel; ++n) {
    GC_CHCT* c = taking[n];
    // A full ring reads as start == end, so the channel that forced the frame gives its oldest too.
    const bool hasSample =
        c != nullptr && (c->MeasurementBufferStartIndex != c->MeasurementBufferEndIndex || (forced && c == chct));
    // A channel with nothing waiting keeps its 0.0 in a forced frame.
    if (!hasSample) continue;
    value[n] = c->MeasurementBuffer[c->MeasurementBufferStartIndex];
    c->MeasurementBuffer[c->MeasurementBufferStartIndex] = 0.0;
    // Moving start on also ends the full state: 19 samples remain. If another channel stays
    // silent, the next sample fills the ring and forces a frame again.
    c->MeasurementBufferStartIndex = (c->MeasurementBufferStartIndex + 1) % kRingSize;
  }
  // The flags tell that a channel is enabled, not that it had a sample, so 0.0 with a set flag can
  // come from an empty ring.
  DS_BRIDGE_AcceptData(value[0], taking[0] != nullptr, value[1], taking[1] != nullptr, value[2], taking[2] != nullptr,
                       value[3], taking[3] != nullptr);

  GC_INS_OPER* oper = GC_runCycle();
  if (oper == nullptr || !oper->RunStarted) return;
  ++oper->ActualRunDataFrames;
  // The run ends one frame past the expected number: with 6000 expected, the 6001st frame does it.
  // Clearing RunStarted stops later frames from being counted, so the event is sent once per run.
  if (oper->ActualRunDataFrames == oper->ExpectedRunDataFrames + 1) {
    oper->RunStarted = false;
    oper->ActualRunDataFrames = 0;
    GC_INS_OPER_send(GC_INS_OPER_EV_RUN_DATA_RECEIVED);
  }
}

void GC_UI_STBRG_op_RunStartDetected() {
  // Without a run cycle record the stream is still started and the rings are still emptied.
  if (GC_INS_OPER* oper = GC_runCycle()) {
    oper->RunStarted = true;
    oper->ActualRunDataFrames = 0;
  }
  DS_BRIDGE_StartDataStream();
  // Samples still waiting from before the start would otherwise lead the new run's frames and
  // shift the channels against each other.
  GC_CHCT_ResetMeasurementRings();
}

// Equal indexes mean an empty ring. The old values stay in their slots but are overwritten before
// start reaches them. Disabled channels are reset as well.
void GC_CHCT_ResetMeasurementRings() {
  GC_forEach<GC_CHCT>(GC_CHCT_CLASS_NUMBER, [](GC_CHCT* chct) {
    chct->MeasurementBufferStartIndex = 0;
    chct->MeasurementBufferEndIndex = 0;
  });
}

void GC_UI_STBRG_op_ChromatogramIsStored() { GC_INS_OPER_send(GC_INS_OPER_EV_CHROMATOGRAM_STORED); }

i_t GC_UI_STBRG_op_ReadRunTimeMsecStatus() {
  const GC_INSTR* instr = GC_instrument();
  const GC_INS_OPER* oper = GC_runCycle();
  if (oper == nullptr || instr->InstrumentStatus != SYS_INSTRUMENT_STATUS_RUN_e || !(oper->total_run_time_usec > 0)) {
    return 0;
  }
  // Each frame counts for 10 ms, so 1500 frames give 15000. The product is formed in 64 bits
  // because above 214748364 frames it no longer fits 32; such a result is returned as 0.
  const std::int64_t ms = static_cast<std::int64_t>(oper->ActualRunDataFrames) * 10;
  return (ms > 0 && ms <= INT32_MAX) ? static_cast<i_t>(ms) : 0;
}

// --- Reads ---------------------------------------------------------------------------------------
i_t GC_UI_STBRG_op_ReadCabinetTempStatus() {
  // Without an instrument the reads of this group give 0, 0.0 or false, which a caller cannot tell
  // from a real reading of that value.
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->CabinetTemperature : 0;
}
r_t GC_UI_STBRG_op_ReadCabinetPressStatus() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->CabinetPressure : 0.0;
}
r_t GC_UI_STBRG_op_ReadSupplyVoltageStatus() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->SupplyVoltage : 0.0;
}
r_t GC_UI_STBRG_op_ReadBackupBatteryVoltage() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr ? instr->BackupBatteryVoltage : 0.0;
}
r_t GC_UI_STBRG_op_ReadBattery1Voltage() {
  const GC_BATTERY* b = battery(1);
  return b != nullptr ? b->Voltage : 0.0;
}
r_t GC_UI_STBRG_op_ReadBattery2Voltage() {
  const GC_BATTERY* b = battery(2);
  return b != nullptr ? b->Voltage : 0.0;
}
bool GC_UI_STBRG_op_ReadContactorState() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->ContactorState;
}
bool GC_UI_STBRG_op_ReadExternalOptoIn() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->ExternalOptoIn;
}
bool GC_UI_STBRG_op_ReadExternalReadyIn() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->ExternalReadyIn;
}
bool GC_UI_STBRG_op_ReadExternalStartReceived() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->ExternalStartReceived;
}
bool GC_UI_STBRG_op_ReadExternalStopReceived() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->ExternalStopReceived;
}
bool GC_UI_STBRG_op_ReadExternalSupplyOK() {
  const GC_INSTR* instr = GC_instrument();
  return instr != nullptr && instr->ExternalSupplyOK;
}
r_t GC_UI_STBRG_op_ReadExternalAnalogInput(i_t p_ExternalAnalogInput) {
  GC_XAI* xai = GC_first<GC_XAI>(GC_XAI_CLASS_NUMBER);
  const r_t* input = xai != nullptr ? analogInput(xai, p_ExternalAnalogInput) : nullptr;
  return input != nullptr ? *input : 0.0;
}
i_t GC_UI_STBRG_op_ReadAmbientTempStatus(i_t p_Channel) {
  const GC_CHCT* chct = GC_channel(p_Channel);
  if (chct == nullptr) return 0;
  // Asked from the hardware at each call and rounded; the stored AmbientTemperature serves the
  // other channels only.
  if (isCan(p_Channel)) return MATH_RealToRoundedInteger(HDW_CHANNEL_GetAmbientTemperature(p_Channel));
  return static_cast<i_t>(chct->AmbientTemperature);
}
r_t GC_UI_STBRG_op_ReadColumnHeadPressureActual(i_t p_Channel) { return PM_BRIDGE_ReadActualPressure(p_Channel); }
SYS_READY_NOTREADY_t GC_UI_STBRG_op_ReadColumnHeadPressureStatus(i_t p_Channel) {
  const GC_PCTL* pctl = GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, p_Channel);
  // Any state other than not-ready counts as ready, including one added to the enumeration later.
  return readyOf(pctl != nullptr && pctl->PressureReady != SYS_RUN_READY_NOT_READY_e);
}
SYS_READY_NOTREADY_t GC_UI_STBRG_op_ReadColumnTempReadyStatus(i_t p_Channel) {
  // Without a channel record the hardware is not asked, and the heater record alone decides.
  if (GC_channel(p_Channel) != nullptr && isCan(p_Channel)) {
    return readyOf(HDW_CHANNEL_GetState(p_Channel).ColumnTemperature);
  }
  return heaterReady<GC_HC>(GC_HC_CLASS_NUMBER, p_Channel);
}
SYS_READY_NOTREADY_t GC_UI_STBRG_op_ReadInjectorTempReadyStatus(i_t p_Channel) {
  if (GC_channel(p_Channel) != nullptr && isCan(p_Channel)) {
    return readyOf(HDW_CHANNEL_GetState(p_Channel).InjectorTemperature);
  }
  return heaterReady<GC_HI>(GC_HI_CLASS_NUMBER, p_Channel);
}
SYS_READY_NOTREADY_t GC_UI_STBRG_op_ReadSampleLineTempReadyStatus() {
  const GC_HSL* hsl = GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER);
  return hsl != nullptr ? hsl->TemperatureReady : SYS_READY_NOTREADY_NOTREADY_e;
}
bool GC_UI_STBRG_op_TCDcalibrated(i_t p_Channel) {
  const GC_CHCT* chct = GC_channel(p_Channel);
  if (chct == nullptr) return false;
  if (isCan(p_Channel)) return HDW_CHANNEL_GetState(p_Channel).Detector;
  return chct->TCDstatus == SYS_STATUS_READY_e;
}
r_t GC_UI_STBRG_op_ReadTCDsignalStatus(i_t p_Channel) {
  const GC_CHCT* chct = GC_channel(p_Channel);
  return chct != nullptr ? chct->LastMeasurement : 0.0;
}
i_t GC_UI_STBRG_op_DebugReadINSState() {
  const GC_INSTR* instr = GC_instrument();
  // Here -1 marks the missing record, so that it is not mistaken for state 0.
  return instr != nullptr ? instr->ActiveState : -1;
}
i_t GC_UI_STBRG_op_DebugReadTCDState(i_t p_Channel) { return GC_DET_ActiveState(p_Channel); }
// Constant: the channel is ignored and no state is looked up.
i_t GC_UI_STBRG_op_DebugReadPMState(i_t) { return -1; }
i_t GC_UI_STBRG_op_DebugReadINSOPERState() {
  const GC_INS_OPER* oper = GC_runCycle();
  return oper != nullptr ? oper->ActiveState : -1;
}
bool GC_UI_STBRG_op_ReadInstrumentEDSIntegrity() {
  const GC_MAINEDS* r = GC_mainEds();
  return r != nullptr && r->HasIntegrity;
}
bool GC_UI_STBRG_op_ReadChannelEDSIntegrity(i_t p_Channel) {
  const GC_CHANEDS* r = GC_chanEds(p_Channel);
  return r != nullptr && r->HasIntegrity;
}
bool GC_UI_STBRG_op_ReadAnalyticalModuleEDSIntegrity(i_t p_Channel) {
  const GC_AMEDS* r = GC_amEds(p_Channel);
  return r != nullptr && r->HasIntegrity;
}
