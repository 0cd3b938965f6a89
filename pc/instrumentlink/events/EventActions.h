#pragma once
// What the actions of module EventHandler share: one dispatch's working state, the module state
// the long actions carry between events, the step markers, queueing a follow-up event, and the
// event's data read as a number. The dispatcher (EventDispatch.cpp) runs the table of short
// actions; the run, connection and status cycles are the long actions declared at the end.
#include "CEvent.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace EventHandler {

// Step markers raised with InteractionRequestExecEvent; each carries the result so far.
constexpr std::int32_t kMarkerBefore = 0;    // B
constexpr std::int32_t kMarkerBetween1 = 1;  // 1
constexpr std::int32_t kMarkerBetween2 = 2;  // 2
constexpr std::int32_t kMarkerAfter = -1;    // A

// One dispatch: the event taken from queue `priority`, the result so far and whether the session
// goes on.
struct Dispatch {
  CEvent& event;
  std::int32_t priority;
  std::int32_t result = 0;
  bool keepRunning = true;
};

// The state the long actions keep between events; one per thread, as the engine.
struct ModuleState {
  std::int32_t connectionClass = 0;       // data of the last connect event
  std::int16_t connectionRetryCount = 0;  // connects refused: another controller is connected
  std::int32_t statusFailureCount = 0;    // consecutive failed status uploads
  bool waitFlag = false;                  // the two-second wait of event 5 is under way
  std::chrono::milliseconds waitStart{0}; // on the engine's clock (EventControl::Now)
  bool outageReported = false;            // the unreachable analyser was named once; until a connect
  bool closedByAnalyser = false;          // a failed poll read nothing: the analyser closed the connection
};
ModuleState& State();
// Back to the start values (a new session; tests).
void ResetState();

// An operation's status taken into the event's result: the first one that is not 0 stays, so a later
// success does not hide an earlier failure. Every operation of the action still runs.
void TakeResult(Dispatch& d, std::int32_t status);

// Raises marker `marker` on the event's caller with the result so far; the result the caller's
// handler leaves is the one the event goes on with.
void Mark(Dispatch& d, std::int32_t marker);
// Queues event `eventId` with the dispatched event's caller as caller.
void QueueEvent(const Dispatch& d, std::int32_t eventId, std::int32_t priority, const EventData& data = std::int32_t{0},
                bool atFront = false);

// The data turned into text and read as a decimal number: the leading number, rounded to a whole
// number with halves to even; 0 when the text does not begin with a number. Beyond 32 bits it is
// run-time error 6 (the tick catches it).
std::int32_t DataAsNumber(const EventData& data);
// The same without rounding.
double DataAsReal(const EventData& data);
// The data in its general text form (a number as the shortest decimal, Null as "").
std::string DataAsText(const EventData& data);

// CAppStatus.GCConnected.
bool Connected();

// Where the session reaches the analyser, for messages: "127.0.0.1:6120" (the address as the session
// holds it and the moved port), or the serial port as "COM3".
std::string AnalyserPlace();
// The analyser is missing (a connect failed) or was lost (the poll gave it up): the state becomes
// "Connecting ..." and, once per outage, `what` is raised as a warning naming the analyser's place.
void ReportOutage(const std::string& what);

// ---- the long actions: connection, run cycle, single lines, reprocessing and the status poll
void EstablishConnection(Dispatch& d);     // 1
void RunAboutToStart(Dispatch& d);         // 3
void GetDetectorData(Dispatch& d);         // 4
void WaitForGetDetectorData(Dispatch& d);  // 5
void RunEnded(Dispatch& d);                // 7
void ReadResults(Dispatch& d);             // 8
void ExecuteSingleLine(Dispatch& d);       // 14
void ReprocessNextRun(Dispatch& d);        // 17
void GetInstrumentStatus(Dispatch& d);     // 28

}  // namespace EventHandler
