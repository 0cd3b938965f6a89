// Event 28, the periodic status poll: the instrument's status read, the connection watched (failed
// reads, a silent data stream), new results and runs or automation started elsewhere found, and a
// reconnection queued when the session has lost the analyser.
#include "EventActions.h"
#include "EventHandlerDetail.h"

#include "Automation.h"
#include "AutomationLink.h"
#include "CAppStatus.h"
#include "EventControl.h"
#include "EventHandler.h"
#include "InstrumentLinkEnums.h"
#include "KeldaData.h"
#include "MainServer.h"
#include "OspreyModule.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

namespace EventHandler {

namespace {

using detail::needed;

constexpr std::int32_t kFailedPollsToReconnect = 10;
// Polls without data during a run: at the first the reading loop is nudged, at the second the
// connection is made again.
constexpr std::int32_t kPollsToNudgeReading = 10;
constexpr std::int32_t kPollsToReconnect = 600;
// A run time the analyser reports beyond this is taken for a lost run: at least 700 s, and for a
// longer method its run time with the same head-room over the 600 s runs the 700 s were set for.
constexpr std::int32_t kLongestPlausibleRunTime = 700;
constexpr std::int32_t kRunTimeHeadroom = 100;
constexpr std::int32_t kAutoSamplerMismatch = 525;
// The transport's "nothing read": the analyser closed the connection (a silent link times out instead).
constexpr std::int32_t kNothingRead = 0x9000D;
// The platform's "connection inactive": the connection is no longer open.
constexpr std::int32_t kConnectionInactive = 10005;

bool sessionMode(std::int32_t mode) { return mode >= armReadOnly && mode <= armResearch; }

// The connection given up: no polls until event 1 has connected again.
void reconnect(Dispatch& d, CAppStatus& app) {
  EventControl::SetStatusEventsEnabled(false);
  app.GCConnected(false);
  QueueEvent(d, evtBreakConnection, evHigh);
  QueueEvent(d, evtEstablishConnection, evLow, std::int32_t{State().connectionClass});
}

std::int32_t longestPlausibleRunTime(const CAppStatus& app) {
  std::int16_t channel = 0;
  // The run's own time, fixed at its start, or the method's where no run start was seen (read-only).
  const std::int32_t method =
      std::max(app.LongestChanRunTime(), Osprey::MethodServices()->GetMaxChannelRunTime(channel));
  return std::max(kLongestPlausibleRunTime, method + kRunTimeHeadroom);
}

bool endsTheRun(std::int32_t instrumentState) {
  switch (instrumentState) {
    case isINST_STATE_BROKEN:
    case isINST_STATE_RECOVERY_ERROR:
    case isINST_STATE_ERROR:
    case isINST_STATE_FLUSHING:
    case isINST_STATE_CONNECTING:
      return true;
    default:
      return false;
  }
}

std::string lostText() { return "Connection to the analyser at " + AnalyserPlace() + " lost; trying to connect again."; }

bool automationRunning(std::int32_t runMode) {
  return runMode == rmsRUNMODE_EQUILIBRATING_STREAM || runMode == rmsRUNMODE_RUNNING_VERIFICATION_BLOCK ||
         runMode == rmsRUNMODE_RUNNING_CALIBRATION_BLOCK || runMode == rmsRUNMODE_RUNNING_SEQUENCE;
}

}  // namespace

bool ConnectionGone(std::int32_t status) { return status == kNothingRead || status == kConnectionInactive; }

bool ReportsAGoneConnection(const std::string& message) {
  const std::string prefix = Automation::kProcessingStateFailure;
  if (message.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t end = prefix.size();
  while (end < message.size() && (std::isdigit(static_cast<unsigned char>(message[end])) || message[end] == '-')) ++end;
  if (end == prefix.size() || message.compare(end, 12, " on paramID=") != 0) return false;
  try {
    return ConnectionGone(std::stoi(message.substr(prefix.size(), end - prefix.size())));
  } catch (const std::exception&) {
    return false;
  }
}

bool detail::ResultsAheadOfTheRunEnd(CAppStatus& app) {
  return (app.RunningSingleRun() || app.RunningSeq()) && app.NewResultsDetected() && app.FirstRunDataDetected() &&
         !app.EndOfRunDected();
}

void GetInstrumentStatus(Dispatch& d) {
  ModuleState& state = State();
  const auto app = needed(MainServer::GetAppStatus(), "MainServer");
  const auto status = needed(Osprey::GetStatus(), "Osprey");
  if (!Connected()) {
    // Offline there is nothing to reconnect to.
    if (!sessionMode(app->RunMode())) return;
    status->InstrumentState(isINST_STATE_CONNECTING);
    EventControl::ClearAllQueues();
    QueueEvent(d, evtEstablishConnection, evLow, std::int32_t{state.connectionClass}, true);
    return;
  }
  const auto automation = needed(Automation::GetAutomationStatus(), "Automation");
  const auto config = needed(Osprey::GetConfig(), "Osprey");

  Mark(d, kMarkerBefore);
  d.result = UploadStatus();
  if (d.result != 0) {
    if (d.result == kNothingRead) state.closedByAnalyser = true;
    // The loss is named once, at once; the connection is still given up only after the polls below.
    if (ConnectionGone(d.result)) ReportOutage(lostText());
    if (++state.statusFailureCount == kFailedPollsToReconnect) reconnect(d, *app);
  } else {
    state.statusFailureCount = 0;
    state.closedByAnalyser = false;
  }

  if (d.result == 0 && automation->NewDataAvailable()) {
    automation->NewDataAvailable(false);
    if (app->NewResultsDetected() && app->PreviousDataNotHandeled() == 0) app->PreviousDataNotHandeled(1);
    app->NewResultsDetected(true);
  }

  // New results to read.
  if (app->RunMode() == armReadOnly) {
    // A reader does not follow the data stream: each result set is named here.
    if (app->NewResultsDetected() && app->RunningSeq()) {
      app->NewResultsDetected(false);
      const auto files = needed(KeldaData::Files(), "KeldaData");
      files->Data(NextChromFileName());
      app->DataFile(files->Data());
      QueueEvent(d, evtReadPEKR, evMiddle);
    }
  } else if (app->NewResultsDetected() &&
             ((app->RunningSeq() && (app->EndOfRunDected() || app->PreviousDataNotHandeled() != 0)) ||
              (app->RunningSingleRun() && app->EndOfRunDected()) || app->ReprocessSequence() ||
              app->ReprocessSingle())) {
    app->NewResultsDetected(false);
    QueueEvent(d, evtReadPEKR, evMiddle);
  }

  // Data watchdog: a run under way whose data does not come.
  const std::int32_t runTime = status->CurrentRunTime();
  if (app->RunningSeq() && runTime > 0) {
    app->DataStreamTimeOut(app->DataStreamTimeOut() + 1);
    if (app->DataStreamTimeOut() == kPollsToNudgeReading) QueueEvent(d, evtWaitForGetDetectorData, evLow);
    if (runTime > longestPlausibleRunTime(*app) || app->DataStreamTimeOut() >= kPollsToReconnect)
      reconnect(d, *app);
  }

  // A run under way that nobody waits for.
  if (app->RunningSeq() && runTime > 0 && runTime < app->LongestChanRunTime() && !app->ServerStartedToReceive() &&
      !app->StartOfRunDetected()) {
    app->ServerStartedToReceive(true);
    QueueEvent(d, evtRunAboutToStart, evHigh, std::int32_t{epPARAM1_ID_DO_NOT_START});
  }

  // An instrument failure ends the run being read.
  if (app->FirstRunDataDetected() && !app->EndOfRunDected() && endsTheRun(status->InstrumentState())) {
    app->EndOfRunDected(true);
    app->ServerStartedToReceive(false);
  }

  // Automation started elsewhere.
  if (!app->RunningSeq() && automationRunning(automation->RunMode())) {
    app->RunningSeq(true);
    app->ProAlreadyRunningDetected(true);
    if (app->RunMode() != armReadOnly && !app->ServerStartedToReceive()) {
      app->ServerStartedToReceive(true);
      QueueEvent(d, evtRunAboutToStart, evHigh, std::int32_t{epPARAM1_ID_DO_NOT_START});
    }
  }

  // Automation idle: what was running has ended; results ahead of their run's end wait (they are
  // read above, on a later poll), and results still unread are read now, a sequence's as a single
  // run's: the last run of a stopped automation has them.
  if (automation->RunMode() == rmsRUNMODE_IDLE && (app->RunningSingleRun() || app->RunningSeq()) &&
      !detail::ResultsAheadOfTheRunEnd(*app) &&
      (app->RequestedStopAutomation() || app->NewResultsDetected() || app->EndOfRunDected())) {
    if (app->NewResultsDetected()) {
      app->NewResultsDetected(false);
      QueueEvent(d, evtReadPEKR, evMiddle);
    }
    app->RunningSingleRun(false);
    app->RunningSeq(false);
    app->RequestedStopAutomation(false);
  }

  if (d.result == 0 && automation->AutoSamplerIndex() != config->AutoSamplerIndex()) d.result = kAutoSamplerMismatch;
  // Named after the steps above: a run being read stays open for the reconnection.
  if (state.statusFailureCount == kFailedPollsToReconnect && !Connected()) ReportOutage(lostText());
  Mark(d, kMarkerAfter);
  RaiseUpdateInstrumentStatus(d.event);
}

}  // namespace EventHandler
