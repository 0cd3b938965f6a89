// Error handling: message severities, the instrument's error code and status, the cleared-error
// check, and the detector, safety-controller and sensor reports.
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "HardwareServices.h"
#include "LocalUserInterfaceServices.h"
#include "LogBridges.h"
#include "OsifBridge.h"
#include "ReportBridge.h"
#include "RunControlServices.h"

namespace {

// Turns messages and device reports into one instrument error code, a status and events to the
// instrument. The detector, safety-controller and sensor handlers update their fault flags, send
// ready or not-ready events and pass the message to GC_GC_ERR_op_HandleError, which ranks it by
// severity. When a fault goes away, GC_GC_ERR_op_HandleClearedError looks through the same flags
// and drops the code only if nothing is left. A flag therefore has to be reset before that check
// is called.
constexpr double kMinimumSupplyVoltage = 10.0;

void sendInstrument(GC_INSTR* instr, const Escher_xtUMLEventConstant_t& constant) {
  Escher_SendEvent(Escher_NewxtUMLEvent(instr, &constant));
}

// Writes a channel's message (channel 0 only when asked); false when the channel is disabled, whose
// messages are neither written nor counted.
bool writeChannelMessage(int channel, SYS_MSG_t msg, bool writeInstrumentMessage) {
  // Without the request flag, an instrument message is not written, yet true is returned:
  // GC_GC_ERR_op_HandleError still processes channel 0 fully.
  if (channel < 1) {
    if (writeInstrumentMessage) MSTR_BRIDGE_OutputMessage(msg);
    return true;
  }
  GC_CHCT* chct = GC_channel(channel);
  // An unknown channel still gets its text written, without the number. The result is true as
  // well, so callers look the channel up again before going further.
  if (chct == nullptr) {
    MSTR_BRIDGE_OutputMessage(msg);
    return true;
  }
  if (chct->IsDisabled) return false;
  MSTR_BRIDGE_OutputMessageIntegerInput(msg, channel);
  return true;
}

// Gathers the fault flags of the channel and of the records at the same position. A record that
// does not exist counts as free of faults. Whether the channel is disabled is left to the caller.
bool channelInError(const GC_CHCT* chct) {
  const i_t n = chct->Position;
  if (chct->ProxyChannelInError || chct->ADCerror || chct->TCDstatus == SYS_STATUS_FAULTED_e) return true;
  const GC_PCTL* pctl = GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, n);
  const GC_HI* hi = GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, n);
  const GC_HC* hc = GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, n);
  const GC_DMD* dmd = GC_byPosition<GC_DMD>(GC_DMD_CLASS_NUMBER, n);
  return (pctl != nullptr && pctl->Faulted) || (hi != nullptr && hi->Faulted) || (hc != nullptr && hc->Faulted) ||
         (dmd != nullptr && dmd->Faulted);
}

// Disabled channels are skipped, but the heated sample line flags are read whatever the channels'
// state.
bool anyErrorPending(const GC_INSTR* instr) {
  bool pending = false;
  GC_forEach<GC_CHCT>(GC_CHCT_CLASS_NUMBER, [&pending](GC_CHCT* chct) {
    if (!chct->IsDisabled && channelInError(chct)) pending = true;
  });
  GC_forEach<GC_HSL>(GC_HSL_CLASS_NUMBER, [&pending](GC_HSL* hsl) { pending |= hsl->Faulted; });
  // A low supply counts as an error only if no battery reaches the limit. With a supply of 9.5 and
  // a battery at 10.0 nothing is pending; with no battery record the same supply is an error.
  if (instr != nullptr && instr->SupplyVoltage < kMinimumSupplyVoltage) {
    bool batteryHolds = false;
    GC_forEach<GC_BATTERY>(GC_BATTERY_CLASS_NUMBER, [&batteryHolds](GC_BATTERY* battery) {
      batteryHolds |= battery->Voltage >= kMinimumSupplyVoltage;
    });
    if (!batteryHolds) pending = true;
  }
  if (instr != nullptr && instr->ADCerror) pending = true;
  // The hardware is asked last, only when everything the domain knows is clear.
  return pending || HDW_BRIDGE_ReadPressureTempAlarmStatus();
}

}  // namespace

// A number that is not listed is diagnostic, so a new message raises no abort and no status change
// until it is added to a list. For example 64 is advisory, 65 critical and 24 fatal.
SYS_ERROR_SEVERITY_t GC_GC_ERR_op_GetSeverityFromMsg(SYS_MSG_t p_Msg) {
  switch (static_cast<int>(p_Msg)) {
    case 6: case 7: case 8: case 9: case 16: case 56: case 64: case 70: case 72:
      return SYS_ERROR_SEVERITY_ADVISORY_e;
    case 10: case 11: case 12: case 13: case 17: case 18: case 19: case 20: case 21: case 22: case 25:
    case 65: case 66: case 67: case 68: case 69: case 73: case 74: case 75: case 86: case 89:
      return SYS_ERROR_SEVERITY_CRITICAL_e;
    case 23: case 24: case 26: case 27:
      return SYS_ERROR_SEVERITY_FATAL_e;
    default:
      return SYS_ERROR_SEVERITY_DIAGNOSTIC_e;
  }
}

// Reads the severity back from the ten-thousands of a code: 23065 / 10000 gives 2, while 30024
// gives 3, which is outside 0 to 2 and so becomes fatal.
SYS_ERROR_SEVERITY_t GC_GC_ERR_op_GetSeverityFromError(int p_Error) {
  const int severity = p_Error / 10000;
  if (severity >= 0 && severity <= 2) return static_cast<SYS_ERROR_SEVERITY_t>(severity);
  return SYS_ERROR_SEVERITY_FATAL_e;
}

// The central path for a message: user interface, abort event, error code, status, report and, for
// a fatal one, the restart. Messages of a disabled channel stop at the first line.
void GC_GC_ERR_op_HandleError(int p_Channel, SYS_MSG_t p_Msg) {
  if (!writeChannelMessage(p_Channel, p_Msg, false)) return;
  if (p_Channel >= 1 && GC_channel(p_Channel) == nullptr) return;  // written without a channel, nothing else
  const int severity = GC_GC_ERR_op_GetSeverityFromMsg(p_Msg);
  if (severity >= SYS_ERROR_SEVERITY_ADVISORY_e) {
    LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_ERROR_OCCURED_e);
    RUNMODE_BRIDGE_SetStreamHomePosition();
  }
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return;
  // Sent before the ranking below, so the abort goes out even if a graver code is already pending
  // and this message is not recorded.
  if (severity >= SYS_ERROR_SEVERITY_ADVISORY_e) sendInstrument(instr, GC_INSTRevent11c);
  const int base = severity * 10000;
  // A message never replaces a pending one of higher severity.
  if (base < instr->ErrorCode / 10000 * 10000) return;
  // Severity 2, channel 3 and message 65 give 20000 + 3000 + 65 = 23065. The digits stay apart
  // only while the channel is below 10 and the message below 1000.
  instr->ErrorCode = base + p_Channel * 1000 + static_cast<int>(p_Msg);
  switch (severity) {
    case SYS_ERROR_SEVERITY_ADVISORY_e:
      GC_INSTR_op_SetInstrumentStatus(instr, SYS_INSTRUMENT_STATUS_RECOVERABLE_ERROR_e);
      break;
    case SYS_ERROR_SEVERITY_CRITICAL_e:
      GC_INSTR_op_SetInstrumentStatus(instr, SYS_INSTRUMENT_STATUS_ERROR_e);
      break;
    case SYS_ERROR_SEVERITY_FATAL_e:
      GC_INSTR_op_SetInstrumentStatus(instr, SYS_INSTRUMENT_STATUS_BROKEN_e);
      break;
    default:
      break;
  }
  if (severity >= SYS_ERROR_SEVERITY_ADVISORY_e) {
    REPSH_BRIDGE_ReportError(instr->ErrorCode);
    MSTR_BRIDGE_OutputString("[%d] Current Ambient Temperature is: %f degC", 0,
                             static_cast<double>(instr->CabinetTemperature));
  }
  // The restart goes through the host-actions seam, which only acts in the analyser's own build.
  if (severity == SYS_ERROR_SEVERITY_FATAL_e) OSIF_RestartMPU();
}

// Acts only when no fault is left anywhere. A leftover diagnostic code is kept, though the user
// interface is still told that the errors are cleared.
void GC_GC_ERR_op_HandleClearedError() {
  GC_INSTR* instr = GC_instrument();
  if (anyErrorPending(instr)) return;
  if (instr == nullptr) return;
  const SYS_ERROR_SEVERITY_t severity = GC_GC_ERR_op_GetSeverityFromError(instr->ErrorCode);
  if (severity == SYS_ERROR_SEVERITY_FATAL_e) return;  // a fatal code stays until the restart
  if (severity == SYS_ERROR_SEVERITY_ADVISORY_e || severity == SYS_ERROR_SEVERITY_CRITICAL_e) instr->ErrorCode = 0;
  LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_ALL_ERRORS_CLEARED_e);
}

void GC_GC_ERR_op_HandleDMDError(int p_Channel, SYS_MSG_t p_Msg) {
  if (!writeChannelMessage(p_Channel, p_Msg, true)) return;
  GC_DMD* dmd = GC_byPosition<GC_DMD>(GC_DMD_CLASS_NUMBER, p_Channel);
  if (dmd == nullptr) return;
  GC_INSTR* instr = GC_instrument();
  // A repeated message changes nothing, and once the detector's severity is critical or fatal this
  // handler no longer changes its state, not even for the no-error message.
  if (instr != nullptr && p_Msg != dmd->PrevDmdError && dmd->DMDSeverity != SYS_ERROR_SEVERITY_CRITICAL_e &&
      dmd->DMDSeverity != SYS_ERROR_SEVERITY_FATAL_e) {
    const SYS_ERROR_SEVERITY_t severity = GC_GC_ERR_op_GetSeverityFromMsg(p_Msg);
    if (p_Msg == SYS_MSG_NO_MESSAGE_e) {
      // Reset before the cleared-error check, which reads this flag through channelInError and
      // would otherwise keep the old code.
      dmd->Faulted = false;
      GC_GC_ERR_op_HandleClearedError();
      dmd->DMDReady = SYS_READY_NOTREADY_READY_e;
      dmd->DMDSeverity = SYS_ERROR_SEVERITY_DIAGNOSTIC_e;
      sendInstrument(instr, GC_INSTRevent3c);
      GC_GC_ERR_op_HandleError(0, p_Msg);
    } else if (severity == SYS_ERROR_SEVERITY_ADVISORY_e) {
      dmd->Faulted = true;
      dmd->DMDReady = SYS_READY_NOTREADY_NOTREADY_e;
      dmd->DMDSeverity = severity;
      sendInstrument(instr, GC_INSTRevent4c);
      GC_GC_ERR_op_HandleError(p_Channel, p_Msg);
    } else if (severity >= SYS_ERROR_SEVERITY_CRITICAL_e) {
      dmd->Faulted = true;
      dmd->DMDReady = SYS_READY_NOTREADY_NOTREADY_e;
      dmd->DMDSeverity = severity;
      sendInstrument(instr, GC_INSTRevent16c);
      GC_GC_ERR_op_HandleError(p_Channel, p_Msg);
    } else {
      dmd->DMDSeverity = SYS_ERROR_SEVERITY_DIAGNOSTIC_e;
      // The check for remaining errors runs only when this detector really was faulted before.
      if (dmd->Faulted) {
        dmd->Faulted = false;
        GC_GC_ERR_op_HandleClearedError();
      }
      // Warming up is no fault, but the detector is not ready meanwhile, so the instrument gets
      // the not-ready event.
      const bool warmingUp = p_Msg == SYS_MSG_DMD_WARM_UP_PROCESS_e;
      dmd->DMDReady = warmingUp ? SYS_READY_NOTREADY_NOTREADY_e : SYS_READY_NOTREADY_READY_e;
      sendInstrument(instr, warmingUp ? GC_INSTRevent4c : GC_INSTRevent3c);
      GC_GC_ERR_op_HandleError(p_Channel, p_Msg);
    }
  }
  // Remembered even if nothing was acted on, but not for a disabled channel, which returned at the
  // top.
  dmd->PrevDmdError = p_Msg;
}

// Any message other than the no-error one is reported as the ambient temperature alarm on channel
// 0.
void GC_GC_ERR_op_HandleSafeCtrlError(SYS_MSG_t p_Msg) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return;
  if (p_Msg != SYS_MSG_NO_MESSAGE_e) {
    sendInstrument(instr, GC_INSTRevent4c);
    GC_GC_ERR_op_HandleError(0, SYS_MSG_AMBIENT_TEMP_ALARM_e);
  } else {
    GC_GC_ERR_op_HandleClearedError();
    sendInstrument(instr, GC_INSTRevent3c);
    GC_GC_ERR_op_HandleError(0, SYS_MSG_NO_MESSAGE_e);
  }
}

namespace {
// Channel 0 means the instrument's own converter flag. A channel without a record is passed over
// silently.
void setSensorError(int channel, bool failed) {
  if (channel == 0) {
    if (GC_INSTR* instr = GC_instrument()) instr->ADCerror = failed;
  } else if (GC_CHCT* chct = GC_channel(channel)) {
    chct->ADCerror = failed;
  }
}
}  // namespace

// The flag is set and the not-ready event sent even for a disabled channel, whose message is then
// dropped.
void GC_GC_ERR_op_HandleSensorError(int p_Channel, SYS_MSG_t p_Msg) {
  setSensorError(p_Channel, true);
  if (GC_INSTR* instr = GC_instrument()) sendInstrument(instr, GC_INSTRevent4c);
  GC_GC_ERR_op_HandleError(p_Channel, p_Msg);
}

// The flag goes first, since the check at the end would otherwise still find this sensor's error.
void GC_GC_ERR_op_HandleSensorErrorCleared(int p_Channel) {
  setSensorError(p_Channel, false);
  if (GC_INSTR* instr = GC_instrument()) sendInstrument(instr, GC_INSTRevent3c);
  GC_GC_ERR_op_HandleClearedError();
}

void GC_GC_ERR_op_ADCReadingOutOfRange(int) {}
void GC_GC_ERR_op_RTD_Disconnected(int) {}
