// The dispatcher and the table of the engine's events: texts and the short actions. Every action
// keeps the first non-zero status of its operations as the event's result (TakeResult) and runs
// each operation it lists whatever the ones before gave.
#include "EventDispatch.h"
#include "EventHandler.h"
#include "EventHandlerDetail.h"

#include "AnyAppModule.h"
#include "AppCommands.h"
#include "AppSettingsTransfer.h"
#include "Automation.h"
#include "AutomationLink.h"
#include "CAppStatus.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "Compatibility.h"
#include "ConfigTransfers.h"
#include "EventControl.h"
#include "ExportClients.h"
#include "GCCommands.h"
#include "Generic.h"
#include "InstrumentLinkEnums.h"
#include "KeldaData.h"
#include "MainServer.h"
#include "MethodTransfers.h"
#include "ModbusTableModule.h"
#include "OspreyModule.h"
#include "PEKRTransfers.h"
#include "ParamStoreBridge.h"
#include "RuntimeError.h"
#include "SiteInfo.h"
#include "StreamResults.h"

#include <array>
#include <limits>
#include <utility>

namespace EventHandler {

namespace {

using detail::needed;

constexpr std::int32_t kFirstEvent = evtEstablishConnection;
constexpr std::int32_t kLastEvent = evtClearErrorLog;
constexpr const char* kUnknownEvent = "Unknown EventID #";

// The fixed texts by id; none for the ids that are named by number.
const std::array<const char*, kLastEvent + 1> kTexts = {
    nullptr,
    "Establishing connection",
    "Breaking connection",
    "Run about to start",
    "Reading detector data",
    "Wait for Reading detector data",
    "Run started",
    "Run ended",
    "Reading PEKR & Appl. Results",
    "Stopping run now",
    "Starting sequence",  // 10
    "Stopping sequence",
    "Start Calibration Table",
    "Start Verification Table",
    "Execute Single Line#",
    "Reprocessing run",
    "Reprocessing sequence",
    "Reprocessing next",
    "Downloading method",
    "Uploading method",
    "Downloading Cal.Levels",  // 20
    "Calibrate TCD",
    "Calibrate Pressure Sensors",
    "Reboot Osprey",
    "Peak Sim ",
    "Stop Stabilization",
    "Switch Relays",
    "Manually select stream",
    "Reading instrument status",
    "Get instrument state",
    "Downloading sequence",  // 30
    "Uploading sequence",
    "Downloading application",
    "Uploading application",
    "Downloading modbus table",
    "Uploading modbus table",
    "Downloading chromatogram",
    "Uploading chromatogram",
    "Downloading FTPClient",
    "Uploading FTPClient",
    "Upload Real Time Clock",  // 40
    "Download Real Time Clock",
    "Upload sample Results",
    "Upload Diagnostics",
    "Start Single Run + PEKR",
    "Download Site info",
    "Upload Site info",
    "Preset Timed Relays",
    "Preset Alarm Relays",
    "Preset Analog Outputs",
    "Preset Latched Digital Inputs",  // 50
    "Reset all alarms",
    "Set Digital Channel",
    "Reset Digital Channel",
    "Set Analog Channel",
    "Read Digital Inputs StartAddr=",
    "Read Digital Neg.Inputs StartAddr=",
    "Read Stream specific results",
    "Start column reconditioning",
    "Stop column reconditioning",
    "Download Evaluation settings",  // 60
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "Downloading USB storage",
    "Uploading USB storage",
    "Downloading Solution",
    "Uploading Solution",
    "Clear ErrorLog.txt",
};

// ---- the operations that are not one module function
void storeRunStartValues() {
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  const auto status = needed(Osprey::GetStatus(), "Osprey");
  ParamStore::StoreAnalogInputAndVICIpos(ParamStoreInUse(), *config, *status, true);
}

// The peak simulation switch of one channel (the analyser's PARM_CM_TCD_SIMGRAM).
std::int32_t writePeakSimulation(std::int32_t channel, std::int32_t value) {
  return Osprey::WriteParam(ClientLibrary::ConnectionHandle(), cDummyMethod, channel, cDummyStep,
                            piID_MET_PEAK_SIMULATION, 0.0, value);
}

bool multiLevelCalibration() { return Compatibility::CheckVersionMultiLevelCalibration(etTrueIfValid); }

// A 16-bit argument: a number beyond it is an overflow, never a wrapped value.
std::int16_t toInt16(std::int32_t value) {
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    throw RuntimeError(RuntimeError::Overflow, "EventHandler");
  return static_cast<std::int16_t>(value);
}

template <class Each>
void perUsedChannel(Each&& each) {
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  for (std::int32_t channel = c_FirstChannel; channel <= c_LastChannel; ++channel)
    if (config->Channel(channel)->IsUsed()) each(channel);
}

}  // namespace

Operations ModuleOperations() {
  Operations ops;
#define IL_EVENT_OPERATION_DEFAULT(member, name, signature, call) \
  ops.member = [](auto&&... args) -> decltype(auto) { return call(std::forward<decltype(args)>(args)...); };
  IL_EVENT_OPERATIONS(IL_EVENT_OPERATION_DEFAULT)
#undef IL_EVENT_OPERATION_DEFAULT
#define IL_EVENT_LONG_ACTION_DEFAULT(id, member) ops.member = &EventHandler::member;
  IL_EVENT_LONG_ACTIONS(IL_EVENT_LONG_ACTION_DEFAULT)
#undef IL_EVENT_LONG_ACTION_DEFAULT
  return ops;
}

std::string EventText(std::int32_t eventId, const EventData& data) {
  const char* fixed = eventId >= kFirstEvent && eventId <= kLastEvent ? kTexts[static_cast<std::size_t>(eventId)] : nullptr;
  if (fixed == nullptr) return kUnknownEvent + std::to_string(eventId);
  switch (eventId) {
    case evtCmdExectuteSingleLine:
    case evtSetDigitalChannel:
    case evtResetDigitalChannel:
    case evtSetAnalogChannel:
    case evtReadDigitalInputs:
    case evtReadDigitalNegInputs:
      return fixed + DataAsText(data);
    case evtPeakSim:
    case evtRelays:
      return std::string(fixed) + (DataAsNumber(data) != 0 ? "ON" : "OFF");
    default:
      return fixed;
  }
}

bool RefusedAtBefore(std::int32_t eventId) {
  switch (eventId) {
    case evtDownloadInstMethod:
    case evtDownloadCalLevelsOnly:
    case evtDownloadSequence:
    case evtUploadApplication:
    case evtDownloadModbusTable:
    case evtDownloadFtpClient:
    case evtDownloadRealTimeClock:
    case evtUploadSampleResults:
    case evtDownloadUSBClient:
    case evtDownloadSolution:
    case evtUploadSolution:
      return true;
    default:
      return false;
  }
}

EventTable::EventTable(Operations operations) : ops_(std::move(operations)) {}

std::string EventTable::GetEventText(const CEvent& event) const { return EventText(event.EventID(), event.Data()); }

bool EventTable::DispatchEvent(CEvent& event, std::int32_t priority) {
  Dispatch d{event, priority};
  const std::string text = GetEventText(event);
  needed(MainServer::GetAppStatus(), "MainServer")->EventState(text);
  RaiseEventStarting(event, text);
  run(d);
  event.Data(d.result);
  RaiseEventCompleted(event, priority, d.result);
  return d.keepRunning;
}

void EventTable::run(Dispatch& d) const {
  const Operations& op = ops_;
  const EventData& data = d.event.Data();
  const auto app = needed(MainServer::GetAppStatus(), "MainServer");
  const auto take = [&d](std::int32_t status) { TakeResult(d, status); };
  // The analyser stores its parameter database (command 15) only after everything was sent: a
  // download cut short must not be kept half-written. A refused list item (28) still got there.
  bool sendFailed = false;
  const auto send = [&](std::int32_t status) {
    take(status);
    sendFailed = sendFailed || (status != 0 && status != GC::kListItemFailure);
  };
  const auto storeWhenSent = [&]() {
    if (!sendFailed) take(op.UpdateMethodFlash());
  };

  switch (d.event.EventID()) {
#define IL_EVENT_LONG_ACTION_CASE(id, member) \
  case id:                                    \
    op.member(d);                             \
    return;
    IL_EVENT_LONG_ACTIONS(IL_EVENT_LONG_ACTION_CASE)
#undef IL_EVENT_LONG_ACTION_CASE

    case evtBreakConnection:
      Mark(d, kMarkerBefore);
      take(op.Disconnect());
      Mark(d, kMarkerAfter);
      return;

    case evtRunStartedDetected:
      if (!Connected()) return;
      Mark(d, kMarkerBefore);
      app->InRunMode(true);
      Mark(d, kMarkerBetween1);
      if (needed(Osprey::GetConfig(), "Osprey")->StoreStatusIntoParamStore()) op.StoreRunStartValues();
      QueueEvent(d, evtWaitForGetDetectorData, evLow);
      Mark(d, kMarkerAfter);
      return;

    case evtStopRunNow:
      Mark(d, kMarkerBefore);
      app->EndOfRunDected(true);
      app->CannotExitProgram(false);
      app->RunAborted(true);
      app->RequestedStopAutomation(false);
      if (Connected()) take(app->MonitorRun() ? op.CommandStopMonitor() : op.CommandStopRun());
      Mark(d, kMarkerAfter);
      return;

    case evtCmdStartAutomation:
      Mark(d, kMarkerBefore);
      app->RunningSeq(true);
      app->CountSeqRun(0);
      app->RunAborted(false);
      app->RequestedStopAutomation(false);
      app->ServerStartedToReceive(true);
      QueueEvent(d, evtRunAboutToStart, evMiddle, std::int32_t{epPARAM1_ID_CMD_START_AUTOMATION});
      Mark(d, kMarkerAfter);
      return;

    case evtCmdStopAutomation:
      Mark(d, kMarkerBefore);
      if (Connected()) take(op.CommandStopAutomation());
      // A run whose results wait for its end stays open: the status poll reads them then.
      if (needed(Automation::GetAutomationStatus(), "Automation")->RunMode() == 0 &&
          !detail::ResultsAheadOfTheRunEnd(*app)) {
        app->RunningSeq(false);
        app->RunningSingleRun(false);
        app->RequestedStopAutomation(false);
      }
      Mark(d, kMarkerAfter);
      return;

    case evtCmdStartCalibrationBlock:
    case evtCmdStartVerificationBlock:
      Mark(d, kMarkerBefore);
      app->RunningSeq(true);
      app->RequestedStopAutomation(false);
      app->RunAborted(false);
      app->ServerStartedToReceive(true);
      if (Connected())
        take(d.event.EventID() == evtCmdStartCalibrationBlock ? op.CommandStartCalBlock() : op.CommandStartVFYBlock());
      QueueEvent(d, evtRunAboutToStart, evMiddle, std::int32_t{epPARAM1_ID_CMD_START_AUTOMATION});
      Mark(d, kMarkerAfter);
      return;

    case evtReprocessRun:
      app->RequestedStopAutomation(false);
      if (!Connected()) return;
      Mark(d, kMarkerBefore);
      Mark(d, kMarkerAfter);
      return;

    case evtStartReprocessAutomation:
      app->RequestedStopAutomation(false);
      if (!Connected()) return;
      Mark(d, kMarkerBefore);
      app->CountSeqRun(0);
      app->ReprocessSequence(true);
      app->RunningSeq(false);
      QueueEvent(d, evtReprocessNextRun, evMiddle);
      Mark(d, kMarkerAfter);
      return;

    case evtManuallySetStream:
    case evtStartSingleRunPEKR:
      if (!Connected()) return;
      Mark(d, kMarkerAfter);
      return;

    case evtUploadDiagnostics:
      if (!Connected()) return;
      Mark(d, kMarkerBefore);
      return;

    case evtDownloadChromData:
      // RemoveNullChars also trims the blanks.
      if (Generic::RemoveNullChars(needed(KeldaData::Files(), "KeldaData")->Data()).empty() || !Connected())
        return;
      Mark(d, kMarkerBefore);
      Mark(d, kMarkerAfter);
      return;

    case evtStartColumnReconditioning:
      if (Connected() && needed(Osprey::GetStatus(), "Osprey")->InstrumentState() > 1)
        take(op.StartColumnReconditioning(DataAsNumber(data)));
      Mark(d, kMarkerAfter);
      return;

    case evtStopColumnReconditioning:
      if (!Connected() || needed(Osprey::GetStatus(), "Osprey")->InstrumentState() <= 1) return;
      take(op.StopColumnReconditioning());
      Mark(d, kMarkerAfter);
      return;

    case evtDownloadEvaluationSettings:
      if (Connected()) take(op.DownloadEvaluationSettings(DataAsNumber(data)));
      return;

    case evtRecalcCalibrationCurve:
    case evtResetRwAllPeaks:
    case evtClearAllCalibLevels:
    case evtClearOneCalibLevel:
      if (!op.MultiLevelCalibration() || !Connected()) return;
      Mark(d, kMarkerBefore);
      switch (d.event.EventID()) {
        case evtRecalcCalibrationCurve:
          take(op.CommandRecalcCalibrationCurve());
          take(op.UploadPEKRMethod());
          break;
        case evtResetRwAllPeaks:
          take(op.CommandResetRwAllPeaks());
          take(op.UploadPEKRMethod());
          break;
        case evtClearAllCalibLevels:
          take(op.CommandClearAllCalibLevels());
          break;
        default:
          take(op.ClearOneCalibLevel(DataAsNumber(data)));
          break;
      }
      Mark(d, kMarkerAfter);
      return;

    default:
      break;
  }

  // The connected actions: B, the operations in order, A. A refusable one whose B left a result
  // that is not 0 skips its operations and goes to A with that result.
  const std::int32_t id = d.event.EventID();
  if (id < kFirstEvent || id > kLastEvent || !Connected()) return;
  Mark(d, kMarkerBefore);
  if (d.result != 0 && RefusedAtBefore(id)) {
    Mark(d, kMarkerAfter);
    return;
  }
  switch (id) {
    case evtDownloadInstMethod:
      send(op.DownloadSystemMethod());
      send(op.DownloadChanMethod());
      send(op.DownloadPEKRMethod());
      storeWhenSent();
      break;
    case evtUploadInstMethod:
      take(op.UploadSystemMethod());
      take(op.UploadChanMethod());
      take(op.UploadPEKRMethod());
      break;
    case evtDownloadCalLevelsOnly:
      send(op.DownloadCalibrationLevels());
      storeWhenSent();
      break;
    // The command goes to each used channel in turn.
    case evtCalibrateTcd:
      perUsedChannel([&](std::int32_t channel) { take(op.CommandCalibTCD(channel)); });
      break;
    case evtCalibratePressureSensors:
      perUsedChannel([&](std::int32_t channel) { take(op.CommandCalibPSensors(channel)); });
      break;
    case evtStopStabilization:
      perUsedChannel([&](std::int32_t channel) { take(op.CommandStopStabilization(channel)); });
      break;
    case evtRebootOsprey:
      take(op.CommandReset());
      break;
    case evtPeakSim: {
      const std::int32_t n = DataAsNumber(data);
      perUsedChannel([&](std::int32_t channel) { take(op.WritePeakSimulation(channel, n)); });
      break;
    }
    case evtRelays: {
      const std::int16_t n = toInt16(DataAsNumber(data));
      take(op.SwitchExternalRelay(erExternRelay1, n));
      take(op.SwitchExternalRelay(erExternRelay2, n));
      break;
    }
    case evtUploadInstState: {
      // The state read goes into a copy: the event only reports whether it could be read.
      std::int32_t state = needed(Osprey::GetStatus(), "Osprey")->InstrumentState();
      take(op.UploadInstrumentState(state));
      break;
    }
    case evtDownloadSequence:
      send(op.DownloadSequence());
      storeWhenSent();
      break;
    case evtUploadSequence:
      take(op.UploadSequence());
      break;
    case evtDownloadApplication:
      send(op.DownloadApplication());
      storeWhenSent();
      break;
    case evtUploadApplication:
      take(op.UploadApplication());
      break;
    case evtDownloadModbusTable:
      take(op.DownloadModbusTable());
      take(op.UpdateModbusFlash());
      take(op.UpdateIPParamsConfigFlash());
      break;
    case evtUploadModbusTable:
      take(op.UploadModbusTable());
      break;
    case evtDownloadFtpClient:
      take(op.WriteFTPClient());
      take(op.UpdateIPParamsConfigFlash());
      break;
    case evtUploadFtpClient:
      take(op.ReadFTPClient());
      break;
    case evtUploadRealTimeClock:
      take(op.UploadRealTimeClock());
      break;
    case evtDownloadRealTimeClock:
      take(op.DownloadRealTimeClock());
      break;
    case evtUploadSampleResults:
      QueueEvent(d, evtReadPEKR, evMiddle);
      break;
    case evtDownloadSiteInfo:
      take(op.DownloadSiteInfo());
      take(op.UpdateIPParamsConfigFlash());
      break;
    case evtUploadSiteInfo:
      take(op.UploadSiteInfo());
      break;
    case evtPresetTimedRelays:
      take(op.PresetTimedRelays());
      break;
    case evtPresetAlarmRelays:
      take(op.PresetAlarmRelays());
      break;
    case evtPresetAnalogOutputs:
      take(op.PresetAnalogOutputs());
      break;
    case evtPresetLatchedDigitalInputs:
      take(op.PresetLatchedDigitalInputs());
      break;
    case evtResetAllAlarms:
      take(op.ResetAllAlarms());
      break;
    case evtSetDigitalChannel:
      take(op.SetDigitalChannel(DataAsNumber(data)));
      break;
    case evtResetDigitalChannel:
      take(op.ResetDigitalChannel(DataAsNumber(data)));
      break;
    case evtSetAnalogChannel:
      take(op.SetAnalogChannel(DataAsReal(data)));
      break;
    case evtReadDigitalInputs:
      take(op.ReadDigitalInputs(DataAsNumber(data)));
      break;
    case evtReadDigitalNegInputs:
      take(op.ReadDigitalNegInputs(DataAsNumber(data)));
      break;
    case evtReadStreamSpecificResults:
      take(op.UploadStreamSpecificResults(DataAsNumber(data)));
      break;
    case evtDownloadUSBClient:
      take(op.WriteUSBClient());
      take(op.UpdateIPParamsConfigFlash());
      break;
    case evtUploadUSBClient:
      take(op.ReadUSBClient());
      break;
    case evtDownloadSolution: {
      const auto anyApp = needed(AnyApp::GetAnyAppStatus(), "AnyApp");
      take(op.DownloadSlotMethod(anyApp->SlotNum(), anyApp->SlotName()));
      break;
    }
    case evtUploadSolution:
      take(op.UploadSlotMethod(needed(AnyApp::GetAnyAppStatus(), "AnyApp")->SlotNum()));
      take(op.UploadSystemMethod());
      take(op.UploadChanMethod());
      take(op.UploadPEKRMethod());
      take(op.UploadApplication());
      break;
    case evtClearErrorLog:
      take(op.CommandClearErrorLog());
      break;
    default:  // 37 Uploading chromatogram: the client's own work between B and A
      break;
  }
  Mark(d, kMarkerAfter);
}

}  // namespace EventHandler
