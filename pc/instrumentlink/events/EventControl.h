#pragma once
// Module EventControl: the event engine of the thread. Three priority queues (1 high, 2 middle,
// 3 low) and a 100 ms timer that runs the first event of the most urgent non-empty queue through
// the thread's dispatcher, then queues the periodic status poll. One engine per thread; the
// programs use it from their main thread only.
#include "CEvent.h"
#include "EventDispatcher.h"
#include "EventTimerForm.h"
#include "InstrumentLinkEnums.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class IEventControl;
class IInstrument;

namespace EventControl {

// The status poll's event.
constexpr std::int32_t kStatusPollEvent = evtGetInstrumentStatus;
constexpr std::int32_t kSlowTimerMs = 10000;

// Nothing when running. Creates the queues and the timer (on pcport::EventLoop::current()), enables
// it, installs the table of events as the dispatcher unless one was set, remembers the instrument (not owned: an ended session is simply gone), sets the running flag.
void Startup(const ComRef<IInstrument>& instrument);
// Nothing when stopped. Stops and releases the timer, discards the queued events without
// dispatching them, forgets the instrument, clears the running flag.
void Shutdown();

// -10 when not running; 1 when the queue of `priority` holds the same id from the very same
// caller (nothing queued); else queues a copy of the data (an object stays a reference), before
// the first entry when atFront and the queue is not empty, and returns 0. A priority outside 1-3
// is run-time error 9 and queues nothing.
std::int32_t AddEvent(std::int32_t eventId, const ComRef<IEventControl>& caller, std::int32_t priority,
                      const EventData& data, bool atFront);
// Priority 1-3: that queue emptied; other values nothing.
void ClearQueue(std::int32_t priority);
void ClearAllQueues();
// The timer's interval to 10 s for the next event; nothing while there is no timer.
void SetSlowTimer();

bool IsRunning();
bool GetStatusEventsEnabled();
void SetStatusEventsEnabled(bool value);
std::int32_t GetStatusInterval();
void SetStatusInterval(std::int32_t seconds);

// One tick's work: at most one event, then the status poll (not in offline mode). An exception
// escaping an action is caught here: the event completes with -1 and a critical message names the
// event and the error, once per event id until that id next completes cleanly.
void ProcessEvents();

// The dispatcher of this thread's engine (Startup installs EventHandler::EventTable when none is
// set). Without one an event is taken and completes with 0.
void SetDispatcher(std::shared_ptr<EventDispatcher> dispatcher);
// The monotonic clock of the status poll (default: the steady clock); tests give their own.
using Clock = std::function<std::chrono::milliseconds()>;
void SetClock(Clock clock);
// The time on that clock.
std::chrono::milliseconds Now();

// The timer form while running, else none (tests drive and inspect it).
std::shared_ptr<EventTimerForm> Form();
// Entries waiting in queue 1-3 (0 for any other).
std::size_t QueueLength(std::int32_t priority);

}  // namespace EventControl
