// The run ports of the instrument's channel components: what the pressure loops, temperature zones,
// detectors and CAN channel boards report (turned into the instrument's ready, not-ready,
// pressure-error and broken events, the zone and pressure records and handled errors), the commands
// the instrument sends them, and the zone and pressure readings.
#include <ace/Log_Msg.h>

#include "ChannelRunServices.h"
#include "DataStreamBridge.h"
#include "DetectorServices.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_Internal.h"
#include "GC_RunPorts.h"
#include "InstrumentServices.h"
#include "LogBridges.h"

namespace {

// Highest column reading that may become a module's stored maximum. The test in
// GC_TZ_TemperatureReading includes the bound, so 400.0 is accepted and 400.1 is not.
constexpr r_t kMaxLoggedColumnTemperature = 400.0;

// Two readiness values count as ready. Flush-ready is not one of them, so GC_PROXY_RUN_Ready has
// to test for it separately.
bool isReady(SYS_RUN_READY_t ready) {
  return ready == SYS_RUN_READY_IDLE_READY_e || ready == SYS_RUN_READY_RUN_READY_e;
}
SYS_READY_NOTREADY_t readyFlag(SYS_RUN_READY_t ready) {
  return isReady(ready) ? SYS_READY_NOTREADY_READY_e : SYS_READY_NOTREADY_NOTREADY_e;
}
// Maps a component's readiness to the instrument's ready (3) or not-ready (4) event. No channel
// goes with it, so callers decide first whether the channel may influence the instrument.
void reportReadiness(SYS_RUN_READY_t ready) { GC_INSTR_send(isReady(ready) ? GC_INSTRevent3c : GC_INSTRevent4c); }

// The components report only channels that were created; anything else is dropped with a line.
GC_CHCT* reportedChannel(const char* port, int channel) {
  // Channel 0 means the instrument itself, so ports that accept it must deal with it before
  // calling this. The caller has to stop on a null result.
  GC_CHCT* chct = GC_channel(channel);
  if (chct == nullptr) ACE_ERROR((LM_ERROR, "%t %s report for channel %d without a channel: dropped\n", port, channel));
  return chct;
}

template <typename T>
void setTemperatureReady(Escher_ClassNumber_t classNumber, i_t channel, SYS_READY_NOTREADY_t flag) {
  // A channel without this kind of record is skipped quietly, which lets GC_PROXY_RUN_Ready try
  // all four zone types without knowing which are fitted.
  if (T* record = GC_byPosition<T>(classNumber, channel)) record->TemperatureReady = flag;
}
template <typename T>
void setFaulted(Escher_ClassNumber_t classNumber, i_t channel) {
  // The mark stays when the zone later reports ready: GC_TZ_RUN_Ready writes TemperatureReady and
  // leaves Faulted alone.
  if (T* record = GC_byPosition<T>(classNumber, channel)) record->Faulted = true;
}
// Null when the channel has no pressure record, so each use tests the result.
GC_PCTL* pressureModule(i_t channel) { return GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, channel); }
GC_DET* detector(i_t channel) { return GC_byPosition<GC_DET>(GC_DET_CLASS_NUMBER, channel); }
// The detector is the event's target instance, so callers check it for null beforehand.
void sendDetector(GC_DET* det, const Escher_xtUMLEventConstant_t& constant) {
  Escher_SendEvent(Escher_NewxtUMLEvent(det, &constant));
}

}  // namespace

// A const at namespace scope is local to its file unless a declaration seen earlier makes it
// extern, so other files can link to these three events only through such a declaration.
const Escher_xtUMLEventConstant_t GC_DETevent7c = {GC_DOMAIN_ID, GC_DET_CLASS_NUMBER, GC_DET_EV_READY, 0};
const Escher_xtUMLEventConstant_t GC_DETevent9c = {GC_DOMAIN_ID, GC_DET_CLASS_NUMBER, GC_DET_EV_BROKEN, 0};
const Escher_xtUMLEventConstant_t GC_DETevent18c = {GC_DOMAIN_ID, GC_DET_CLASS_NUMBER, GC_DET_EV_NOT_READY, 0};

// --- Pressure loops ------------------------------------------------------------------------------
void GC_PM_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t) {
  GC_CHCT* chct = reportedChannel("Pressure ready", p_Channel);
  if (chct == nullptr) return;
  // Keeps the full readiness value, not the two-valued flag used for zones, and does so for a
  // disabled channel too.
  if (GC_PCTL* pctl = pressureModule(p_Channel)) pctl->PressureReady = p_Ready;
  // A disabled channel must not make the instrument ready or not ready; its own record is already
  // up to date by now.
  if (!chct->IsDisabled) reportReadiness(p_Ready);
}

void GC_PM_RUN_Error(int p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t) {
  // Channel 0 has no channel record, so its errors go straight to the error handler before the
  // lookup that would drop them.
  if (p_Channel == 0) {
    GC_GC_ERR_op_HandleError(0, p_MsgId);
    return;
  }
  GC_CHCT* chct = GC_channel(p_Channel);
  // Errors of absent or disabled channels end here without a log line, unlike those that go
  // through reportedChannel.
  if (chct == nullptr || chct->IsDisabled) return;
  GC_GC_ERR_op_HandleError(p_Channel, p_MsgId);
  GC_PCTL* pctl = pressureModule(p_Channel);
  // Every message has been handled as an error by now; the switch adds the effects on the
  // instrument and the record. Too low or a channel fault sends event 12, too high sends event 16,
  // and both set Faulted. Pressure restored clears Faulted and sends nothing.
  switch (p_MsgId) {
    case SYS_MSG_PRESSURE_RESTORED_e:
      if (pctl != nullptr) pctl->Faulted = false;
      break;
    case SYS_MSG_TOO_LOW_PRESSURE_e:
    case SYS_MSG_CHAN_PRESSURE_FAULT_e:
      GC_INSTR_send(GC_INSTRevent12c);
      if (pctl != nullptr) pctl->Faulted = true;
      break;
    case SYS_MSG_PRESSURE_TOO_HIGH_e:
      GC_INSTR_send(GC_INSTRevent16c);
      if (pctl != nullptr) pctl->Faulted = true;
      break;
    default: break;
  }
}

// Nothing to do: a pressure fault is cleared by SYS_MSG_PRESSURE_RESTORED_e arriving through
// GC_PM_RUN_Error.
void GC_PM_RUN_ClearError(int, SYS_TZONE_t) {}
// Goes directly to the error handler: no channel lookup, no test for a disabled channel and no
// change to Faulted.
void GC_PM_RUN_HandleError(int p_Channel, SYS_MSG_t p_Msg) { GC_GC_ERR_op_HandleError(p_Channel, p_Msg); }
void GC_PM_RUN_Message(int, SYS_MSG_t, SYS_TZONE_t) {}
// All four ports answer with the same run time from the status bridge, so the components share one
// time base.
int GC_PM_RUN_RunTimeMsecStatus() { return GC_UI_STBRG_op_ReadRunTimeMsecStatus(); }

// --- Temperature zones ---------------------------------------------------------------------------
void GC_TZ_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone) {
  const SYS_READY_NOTREADY_t flag = readyFlag(p_Ready);
  // Inlet 1 on channel 0 is the heated sample line, which belongs to the instrument, so it is
  // served before the channel lookup. The instrument event is sent whether or not a sample line
  // record exists.
  if (p_Channel == 0 && p_Zone == SYS_TZONE_INLET1_e) {
    if (GC_HSL* hsl = GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER)) hsl->TemperatureReady = flag;
    reportReadiness(p_Ready);
    return;
  }
  // Inlet 2 has no record to update; returning here also avoids the dropped-report line that
  // reportedChannel would log for channel 0.
  if (p_Channel == 0 && p_Zone == SYS_TZONE_INLET2_e) return;
  GC_CHCT* chct = reportedChannel("Zone ready", p_Channel);
  if (chct == nullptr) return;
  // A zone without a case changes no record, but its readiness still reaches the instrument below.
  switch (p_Zone) {
    case SYS_TZONE_COLUMN_e: setTemperatureReady<GC_HC>(GC_HC_CLASS_NUMBER, p_Channel, flag); break;
    case SYS_TZONE_INJECTOR_e: setTemperatureReady<GC_HI>(GC_HI_CLASS_NUMBER, p_Channel, flag); break;
    case SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e: setTemperatureReady<GC_HITL>(GC_HITL_CLASS_NUMBER, p_Channel, flag); break;
    case SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e: setTemperatureReady<GC_HDTL>(GC_HDTL_CLASS_NUMBER, p_Channel, flag); break;
    default: break;
  }
  if (!chct->IsDisabled) reportReadiness(p_Ready);
}

void GC_TZ_RUN_Error(int p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone) {
  // On channel 0 just inlet 1 has a record to mark; errors of other zones there still go on to the
  // error handler and the not-ready event.
  if (p_Channel == 0) {
    if (p_Zone == SYS_TZONE_INLET1_e) {
      if (GC_HSL* hsl = GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER)) hsl->Faulted = true;
    }
  } else if (reportedChannel("Zone error", p_Channel) == nullptr) {
    // A report for an unknown channel stops here, so it neither raises an error nor makes the
    // instrument not ready.
    return;
  } else if (p_Zone == SYS_TZONE_COLUMN_e) {
    setFaulted<GC_HC>(GC_HC_CLASS_NUMBER, p_Channel);
  } else if (p_Zone == SYS_TZONE_INJECTOR_e) {
    setFaulted<GC_HI>(GC_HI_CLASS_NUMBER, p_Channel);
  }
  // Whatever the message's severity, a faulted zone is not ready.
  GC_GC_ERR_op_HandleError(p_Channel, p_MsgId);
  GC_INSTR_send(GC_INSTRevent4c);
}

void GC_TZ_RUN_ClearError(int, SYS_TZONE_t) {}
void GC_TZ_RUN_HandleError(int p_Channel, SYS_MSG_t p_Msg) { GC_GC_ERR_op_HandleError(p_Channel, p_Msg); }
// The message comes first and the channel follows as its integer argument.
void GC_TZ_RUN_Message(int p_Channel, SYS_MSG_t p_MsgID, SYS_TZONE_t) {
  MSTR_BRIDGE_OutputMessageIntegerInput(p_MsgID, p_Channel);
}
int GC_TZ_RUN_RunTimeMsecStatus() { return GC_UI_STBRG_op_ReadRunTimeMsecStatus(); }

void GC_TZ_TemperatureReading(int p_Channel, double p_Temperature, SYS_TZONE_t p_Zone) {
  switch (p_Zone) {
    case SYS_TZONE_INLET1_e:
      // Sample line readings are passed on when the sample line record exists, which start-up
      // creates if the main data sheet says the line is installed.
      if (p_Channel == 0 && GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER) != nullptr) {
        DS_BRIDGE_AcceptHeatedSampleLineData(p_Temperature);
      }
      break;
    case SYS_TZONE_COLUMN_e: {
      // Sent before any check, so the data stream also gets readings of disabled channels and
      // values outside the logged range.
      DS_BRIDGE_AcceptColumnTemperatureData(p_Channel, p_Temperature);
      const GC_CHCT* chct = GC_channel(p_Channel);
      GC_AMEDS* module = GC_amEds(p_Channel);
      if (chct == nullptr || chct->IsDisabled || module == nullptr) break;
      // A reading outside 0-400 degC (or not a number) is a sensor fault, not a new maximum.
      if (p_Temperature >= 0.0 && p_Temperature <= kMaxLoggedColumnTemperature &&
          p_Temperature > module->MaxTemperature) {
        // With 180.0 stored, a reading of 182.5 becomes the new maximum, while 175.0 and 412.0
        // leave it unchanged.
        module->MaxTemperature = p_Temperature;
        // The calculation is given just the channel, so the new maximum must be in the record
        // before it runs.
        module->LogCksm = GC_INTERNL_op_CalcAMLogCksm(p_Channel);
      }
      break;
    }
    case SYS_TZONE_INJECTOR_e:
      if (GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, p_Channel) != nullptr) {
        DS_BRIDGE_AcceptInjectorTemperatureData(p_Channel, p_Temperature);
      }
      break;
    default: break;
  }
}

// --- Detectors -----------------------------------------------------------------------------------
void GC_TCD_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t) {
  const GC_CHCT* chct = GC_channel(p_Channel);
  GC_DET* det = detector(p_Channel);
  if (chct == nullptr || det == nullptr || chct->IsDisabled) return;
  if (isReady(p_Ready)) {
    // Both state machines are told: the instrument for its overall readiness, then the detector
    // for its own state.
    GC_INSTR_send(GC_INSTRevent3c);
    sendDetector(det, GC_DETevent7c);
  } else {
    GC_INSTR_send(GC_INSTRevent4c);
    sendDetector(det, GC_DETevent18c);
  }
}

void GC_TCD_RUN_Error(int p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t) {
  if (reportedChannel("Detector error", p_Channel) == nullptr) return;
  GC_GC_ERR_op_HandleError(p_Channel, p_MsgId);
  // A channel without a detector record still has its error handled above; just the broken event
  // is left out.
  if (GC_DET* det = detector(p_Channel)) sendDetector(det, GC_DETevent9c);
}

void GC_TCD_RUN_ClearError(int, SYS_TZONE_t) {}
void GC_TCD_RUN_HandleError(int p_Channel, SYS_MSG_t p_Msg) { GC_GC_ERR_op_HandleError(p_Channel, p_Msg); }
void GC_TCD_RUN_Message(int, SYS_MSG_t, SYS_TZONE_t) {}
int GC_TCD_RUN_RunTimeMsecStatus() { return GC_UI_STBRG_op_ReadRunTimeMsecStatus(); }

// --- CAN channel boards: one report for the whole board ------------------------------------------
void GC_PROXY_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t) {
  GC_CHCT* chct = reportedChannel("Channel board ready", p_Channel);
  if (chct == nullptr) return;
  const bool ready = isReady(p_Ready);
  // A calibration fault outlasts not-ready reports. A ready report ends it: the error is cleared
  // first, then the status becomes ready.
  if (chct->TCDstatus != SYS_STATUS_FAULTED_e) {
    chct->TCDstatus = ready ? SYS_STATUS_READY_e : SYS_STATUS_NOT_READY_e;
  } else if (ready) {
    GC_GC_ERR_op_HandleClearedError();
    chct->TCDstatus = SYS_STATUS_READY_e;
  }
  const SYS_READY_NOTREADY_t flag = readyFlag(p_Ready);
  setTemperatureReady<GC_HC>(GC_HC_CLASS_NUMBER, p_Channel, flag);
  setTemperatureReady<GC_HI>(GC_HI_CLASS_NUMBER, p_Channel, flag);
  setTemperatureReady<GC_HITL>(GC_HITL_CLASS_NUMBER, p_Channel, flag);
  setTemperatureReady<GC_HDTL>(GC_HDTL_CLASS_NUMBER, p_Channel, flag);
  if (GC_PCTL* pctl = pressureModule(p_Channel)) {
    // Flush-ready is stored as idle-ready, so readers of PressureReady see an ordinary ready value
    // after a flush.
    pctl->PressureReady = p_Ready == SYS_RUN_READY_FLUSH_READY_e ? SYS_RUN_READY_IDLE_READY_e : p_Ready;
  }
  // A board that has flushed passes through not-ready, so the run cycle sees it become ready again.
  if (p_Ready == SYS_RUN_READY_FLUSH_READY_e) GC_INSTR_send(GC_INSTRevent4c);
  // Idle-ready sends event 3 alone, flush-ready sends event 4 and then event 3, and the remaining
  // values that are not ready send event 4 alone.
  GC_INSTR_send(ready || p_Ready == SYS_RUN_READY_FLUSH_READY_e ? GC_INSTRevent3c : GC_INSTRevent4c);
}

void GC_PROXY_RUN_Error(int p_Channel, SYS_MSG_t p_Message, SYS_TZONE_t) {
  GC_CHCT* chct = reportedChannel("Channel board error", p_Channel);
  if (chct == nullptr) return;
  GC_GC_ERR_op_HandleError(p_Channel, p_Message);
  // A failed calibration marks the detector status and not the channel. Other messages mark the
  // channel in error unless their severity is diagnostic.
  if (p_Message == SYS_MSG_TCD_CALIB_FAILED_e) {
    chct->TCDstatus = SYS_STATUS_FAULTED_e;
  } else if (GC_GC_ERR_op_GetSeverityFromMsg(p_Message) != SYS_ERROR_SEVERITY_DIAGNOSTIC_e) {
    chct->ProxyChannelInError = true;
  }
}

void GC_PROXY_RUN_ClearError(int p_Channel, SYS_TZONE_t) {
  GC_CHCT* chct = reportedChannel("Channel board cleared error", p_Channel);
  if (chct == nullptr) return;
  chct->ProxyChannelInError = false;
  // Goes back to not ready, since the board has yet to report itself ready. Leaving the faulted
  // state also keeps that next ready report from clearing the error a second time.
  if (chct->TCDstatus == SYS_STATUS_FAULTED_e) chct->TCDstatus = SYS_STATUS_NOT_READY_e;
  GC_GC_ERR_op_HandleClearedError();
}

void GC_PROXY_RUN_HandleError(int p_Channel, SYS_MSG_t p_Message) { GC_GC_ERR_op_HandleError(p_Channel, p_Message); }
void GC_PROXY_RUN_Message(int) {}
int GC_PROXY_RUN_RunTimeMsecStatus() { return GC_UI_STBRG_op_ReadRunTimeMsecStatus(); }

// --- Readings the instrument passes to its status bridge -------------------------------------------
void GC_PM_PressureReading(int p_Channel, double p_Pressure) {
  GC_UI_STBRG_op_AcceptColumnPressureStatus(p_Channel, p_Pressure);
}
void GC_TCD_TCDReading(int p_Channel, int p_MeasurementId, double p_Signal) {
  GC_UI_STBRG_op_AcceptTCDSignal(p_Channel, p_MeasurementId, p_Signal);
}

// --- Commands ------------------------------------------------------------------------------------
void GC_PM_RUN_Abort(i_t p_Channel) { PM_RUN_Abort(p_Channel); }
// The weak definitions of these commands in GC_RunPortCommands.cpp give way to the ones here when
// both are linked. EnableControl has no weak counterpart.
void GC_PM_RUN_EnableControl(i_t p_Channel, bool p_Enable) { PM_RUN_EnableControl(p_Channel, p_Enable); }
void GC_PM_RUN_EndRun(i_t p_Channel) { PM_RUN_EndRun(p_Channel); }
void GC_PM_RUN_PrepareForRun(i_t p_Channel) { PM_RUN_PrepareForRun(p_Channel); }
// Takes no channel: one call addresses the whole component, as for the other StartInjection
// commands.
void GC_PM_RUN_StartInjection() { PM_RUN_StartInjection(); }
void GC_TZ_RUN_Abort(i_t p_Channel) { TZ_RUN_Abort(p_Channel); }
void GC_TZ_RUN_EnableControl(i_t p_Channel, bool p_Enable) { TZ_RUN_EnableControl(p_Channel, p_Enable); }
void GC_TZ_RUN_EndRun(i_t p_Channel) { TZ_RUN_EndRun(p_Channel); }
void GC_TZ_RUN_PrepareForRun(i_t p_Channel) { TZ_RUN_PrepareForRun(p_Channel); }
void GC_TZ_RUN_StartClean(i_t p_Channel, i_t p_Minutes) { TZ_RUN_StartClean(p_Channel, p_Minutes); }
void GC_TZ_RUN_StartInjection() { TZ_RUN_StartInjection(); }
void GC_TCD_RUN_Abort(i_t p_Channel) { TCD_RUN_Abort(p_Channel); }
void GC_TCD_RUN_EnableControl(i_t p_Channel, bool p_Enable) { TCD_RUN_EnableControl(p_Channel, p_Enable); }
void GC_TCD_RUN_EndRun(i_t p_Channel) { TCD_RUN_EndRun(p_Channel); }
void GC_TCD_RUN_PrepareForRun(i_t p_Channel) { TCD_RUN_PrepareForRun(p_Channel); }
void GC_TCD_RUN_StartInjection() { TCD_RUN_StartInjection(); }
void GC_TCD_RUN_StartMonitor(i_t p_Channel) { TCD_RUN_StartMonitor(p_Channel); }
void GC_PROXY_RUN_Abort(i_t p_Channel) { HDW_PROXY_RUN_Abort(p_Channel); }
void GC_PROXY_RUN_EnableControl(i_t p_Channel, bool p_Enable) { HDW_PROXY_RUN_EnableControl(p_Channel, p_Enable); }
void GC_PROXY_RUN_EndRun(i_t p_Channel) { HDW_PROXY_RUN_EndRun(p_Channel); }
void GC_PROXY_RUN_PrepareForRun(i_t p_Channel) { HDW_PROXY_RUN_PrepareForRun(p_Channel); }
void GC_PROXY_RUN_StartClean(i_t p_Channel, i_t p_Minutes) { HDW_PROXY_RUN_StartClean(p_Channel, p_Minutes); }
// The board answers a finished flush with SYS_RUN_READY_FLUSH_READY_e, which GC_PROXY_RUN_Ready
// turns into not-ready followed by ready.
void GC_PROXY_RUN_StartFlush(i_t p_Channel) { HDW_PROXY_RUN_StartFlush(p_Channel); }
void GC_PROXY_RUN_StartInjection() { HDW_PROXY_RUN_StartInjection(); }
void GC_PROXY_RUN_StartMonitor(i_t p_Channel) { HDW_PROXY_RUN_StartMonitor(p_Channel); }
