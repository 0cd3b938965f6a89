// The run cycle of the event queue: a run prepared and started (3), its data read in turns with a
// two-second wait (4, 5), its end (7) and its results (8); a single sequence line (14) and the
// reprocessing of stored runs one after another (17).
#include "EventActions.h"
#include "EventHandlerDetail.h"

#include "AppResultsUpload.h"
#include "Automation.h"
#include "AutomationLink.h"
#include "CAppStatus.h"
#include "ClientLibrary.h"
#include "EventControl.h"
#include "EventHandler.h"
#include "GCCommands.h"
#include "InstrumentLinkEnums.h"
#include "KeldaData.h"
#include "MainServer.h"
#include "MethodTransfers.h"
#include "OspreyModule.h"
#include "PEKRModule.h"
#include "PEKRTransfers.h"
#include "SiteInfo.h"
#include "StreamResults.h"

#include <chrono>
#include <cstdlib>

namespace EventHandler {

namespace {

using detail::needed;

// Event 4 reads again while a read took this many samples or more (five seconds of data).
constexpr std::int16_t kReadAgain = 500;
constexpr std::int64_t kWaitSeconds = 2;
constexpr std::int32_t kSequenceSteps = 144;  // piPARM_GS_NUMBER_SEQUENCE_STEPS
constexpr const char* kInvalidLine = "Invalid Sequence Line #";
constexpr std::int16_t kCalibrationRun = 1;

ComRef<CAppStatus> appStatus() { return needed(MainServer::GetAppStatus(), "MainServer"); }
ComRef<CKeldaDFiles> files() { return needed(KeldaData::Files(), "KeldaData"); }

}  // namespace

void RunAboutToStart(Dispatch& d) {
  if (!Connected()) return;
  const auto app = appStatus();
  Mark(d, kMarkerBefore);
  TakeResult(d, GC::UploadSystemMethod());
  TakeResult(d, GC::UploadChanMethod());
  Mark(d, kMarkerBetween1);

  std::int16_t longestChannel = 0;
  app->LongestChanRunTime(Osprey::MethodServices()->GetMaxChannelRunTime(longestChannel));
  app->MonitorRun(false);
  app->EndOfRunDected(false);
  app->FirstRunDataDetected(false);
  app->StartOfRunDetected(false);
  app->RunDataCnt(0);
  app->RequestToClearTeeChart(255);
  files()->Data(NextChromFileName());

  switch (DataAsNumber(d.event.Data())) {
    case epPARAM1_ID_START_RUN:
      app->RequestToClearTeeChart(255);
      DrainDataStream();
      TakeResult(d, GC::CommandStartRun());
      break;
    case epPARAM1_ID_START_MONITORRUN:
      app->RequestToClearTeeChart(255);
      DrainDataStream();
      TakeResult(d, GC::CommandStartMonitor());
      app->MonitorRun(true);
      break;
    case epPARAM1_ID_CMD_START_AUTOMATION:
      // Automation already under way (started here or elsewhere) is joined, not started again.
      if (needed(Automation::GetAutomationStatus(), "Automation")->RunMode() == rmsRUNMODE_IDLE) {
        app->RequestToClearTeeChart(255);
        DrainDataStream();
        TakeResult(d, Automation::CommandStartAutomation());
      }
      break;
    case epPARAM1_ID_START_RUN_PEKR:
      app->RequestToClearTeeChart(255);
      DrainDataStream();
      QueueEvent(d, evtStartSingleRunPEKR, evMiddle);
      app->RunningSingleRun(true);
      break;
    default:  // the run was started elsewhere
      break;
  }
  app->CannotExitProgram(true);
  QueueEvent(d, evtWaitForGetDetectorData, evMiddle);
  Mark(d, kMarkerAfter);
}

void GetDetectorData(Dispatch& d) {
  if (!Connected()) return;
  const auto app = appStatus();
  Mark(d, kMarkerBefore);
  if (app->ClientReadyToReceive()) {
    std::int16_t taken = 0;
    do {
      taken = ReadDataStream(d.event);
      if (taken > 0) {
        app->DataStreamTimeOut(0);
        app->RunDataCnt(app->RunDataCnt() + taken);
      }
    } while (taken >= kReadAgain);
  }
  if (!app->RunAborted()) {
    if (app->StartOfRunDetected()) {
      app->StartOfRunDetected(false);
      QueueEvent(d, evtRunStartedDetected, evMiddle);
    } else if (!app->EndOfRunDected()) {
      QueueEvent(d, evtWaitForGetDetectorData, evLow);
    } else {
      QueueEvent(d, evtRunEnded, evMiddle);
      app->ServerStartedToReceive(false);
    }
  } else {
    app->ServerStartedToReceive(false);
  }
  Mark(d, kMarkerAfter);
}

void WaitForGetDetectorData(Dispatch& d) {
  if (appStatus()->EndOfRunDected()) return;  // the reading loop ends
  ModuleState& state = State();
  const auto now = EventControl::Now();
  if (!state.waitFlag) {
    state.waitFlag = true;
    state.waitStart = now;
    QueueEvent(d, evtWaitForGetDetectorData, evLow);
    return;
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - state.waitStart).count();
  if (std::llabs(seconds) >= kWaitSeconds) {
    state.waitFlag = false;
    QueueEvent(d, evtGetDetectorData, evLow);
  } else {
    QueueEvent(d, evtWaitForGetDetectorData, evLow);
  }
}

void RunEnded(Dispatch& d) {
  const auto app = appStatus();
  if (app->EndOfRunSkipRun()) {
    // A run joined while under way is incomplete: it is not stored.
    app->EndOfRunSkipRun(false);
    return;
  }
  app->RequestedStopAutomation(false);
  app->RequestStoreChrom(true);
  app->DataFile(files()->Data());
  Mark(d, kMarkerBefore);
  app->CannotExitProgram(false);
  Mark(d, kMarkerAfter);
}

void ReadResults(Dispatch& d) {
  const auto app = appStatus();
  app->RequestedStopAutomation(false);
  if (!Connected()) return;
  Mark(d, kMarkerBefore);
  TakeResult(d, GC::UploadSystemMethod());
  TakeResult(d, GC::UploadChanMethod());
  TakeResult(d, PEKR::UploadPEKRMethod());
  TakeResult(d, SiteInfo::UploadSiteInfo());
  AnyApp::FillSampleResultsIdentity();
  TakeResult(d, PEKR::UploadIntegrationResults());
  if (needed(PEKR::GetPEKRResults(), "PEKR")->RunType() == kCalibrationRun) TakeResult(d, PEKR::UploadCalibrationResults());
  Mark(d, kMarkerBetween1);
  TakeResult(d, AnyApp::UploadApplicationResults());
  Mark(d, kMarkerBetween2);
  if (app->ReprocessSequence()) QueueEvent(d, evtReprocessNextRun, evMiddle);
  // The backlog is read: the next results wait for their run's end again.
  app->PreviousDataNotHandeled(0);
  needed(Automation::GetAutomationStatus(), "Automation")->ClientNewData(true);
  // No A: the client reads the results after marker 2.
}

void ExecuteSingleLine(Dispatch& d) {
  const auto app = appStatus();
  const std::int32_t line = DataAsNumber(d.event.Data());
  app->RequestedStopAutomation(false);
  app->ServerStartedToReceive(true);
  Mark(d, kMarkerBefore);
  app->RunAborted(false);
  bool started = false;
  if (Connected()) {
    double real = 0;
    std::int32_t steps = 0;
    d.result = Osprey::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, 0, kSequenceSteps, real, steps);
    // The analyser numbers its lines from 1.
    if (d.result == 0 && line >= 1 && steps >= line) {
      d.result = Automation::ExecuteSingleSeqLine(line);
      started = d.result == 0;
    } else {
      MainServer::RaiseMessage(kInvalidLine, MainServer::kWarning);
    }
  }
  // Only a line the analyser took starts a run to follow: 3 with 12 would otherwise start the
  // whole sequence on an idle analyser.
  if (started)
    QueueEvent(d, evtRunAboutToStart, evMiddle, std::int32_t{epPARAM1_ID_CMD_START_AUTOMATION});
  else
    app->ServerStartedToReceive(false);
  Mark(d, kMarkerAfter);
}

void ReprocessNextRun(Dispatch& d) {
  const auto app = appStatus();
  Mark(d, kMarkerBefore);
  d.result = Connected() ? 0 : 1;
  Mark(d, kMarkerBetween1);
  if (d.result == 0) {
    app->DataFile(files()->Data());
    d.result = Automation::RecalcSingleRun(0, 0, 1, 0, 0, 0);
    app->CountSeqRun(app->CountSeqRun() + 1);
  }
  if (d.result != 0) {
    app->CountSeqRun(0);
    app->ReprocessSequence(false);
  }
  Mark(d, kMarkerAfter);
}

}  // namespace EventHandler
