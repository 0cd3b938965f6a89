// Event 1: connecting, with a retry on the slow timer when the analyser cannot be reached.
#include "EventActions.h"
#include "EventHandlerDetail.h"

#include "CAppStatus.h"
#include "EventControl.h"
#include "EventHandler.h"
#include "InstrumentLinkEnums.h"
#include "MainServer.h"

namespace EventHandler {

namespace {

// Refusals because another controller holds the analyser that are not retried. Only a successful
// connect sets the count back, so after this many every further refusal is retried.
constexpr std::int16_t kControllerRefusals = 180;

}  // namespace

void EstablishConnection(Dispatch& d) {
  ModuleState& state = State();
  Mark(d, kMarkerBefore);
  const std::int32_t connectionClass = DataAsNumber(d.event.Data());
  d.result = Connect(connectionClass, d.keepRunning);
  state.connectionClass = connectionClass;
  if (d.result != 0) {
    // Another controller, and a serial number that is not this instrument's, have messages of their own.
    if (d.result != ieISRV_FAILURE_CONTROLLER_CONNECTION_ALREADY_EXISTS && d.keepRunning)
      ReportOutage("No connection to the analyser at " + AnalyserPlace() + " (error " + std::to_string(d.result) +
                   "); trying again every 10 s.");
    // Whatever was queued assumed a connection; the next attempt comes after the slow tick.
    EventControl::ClearAllQueues();
    EventControl::SetSlowTimer();
    if (d.result == ieISRV_FAILURE_CONTROLLER_CONNECTION_ALREADY_EXISTS &&
        state.connectionRetryCount != kControllerRefusals) {
      ++state.connectionRetryCount;
      Mark(d, kMarkerAfter);
      return;
    }
    QueueEvent(d, evtEstablishConnection, evLow, d.event.Data(), true);
    Mark(d, kMarkerAfter);
    return;
  }
  state.connectionRetryCount = 0;
  state.outageReported = false;
  EventControl::SetStatusEventsEnabled(true);
  state.statusFailureCount = 0;
  detail::needed(MainServer::GetAppStatus(), "MainServer")->DataStreamTimeOut(0);
  Mark(d, kMarkerAfter);
}

}  // namespace EventHandler
