/*
 * Runs queued events one at a time on a timer tick and feeds the periodic status poll into the
 * same queues. AddEvent puts an event in the queue of its priority; ProcessEvents takes the first
 * one from the most urgent queue that has any, hands it to the dispatcher, and then checks whether
 * a poll is due. All of it works on one thread-local Engine, so a call from another thread reaches
 * a different engine. Startup must come before AddEvent, which refuses events while the engine is
 * stopped. An action may queue events, slow the timer or shut the engine down while it is being
 * dispatched.
 */
#include "EventControl.h"

#include "CAppStatus.h"
#include "EventDispatch.h"
#include "EventHandler.h"
#include "EventLoop.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "MainServer.h"
#include "RuntimeError.h"

#include <array>
#include <deque>
#include <exception>
#include <optional>
#include <set>
#include <string>

namespace EventControl {

namespace {

constexpr std::int32_t kHigh = evHigh;
constexpr std::int32_t kLow = evLow;

// Startup resets the queues, the timer and the poll and failure records, but leaves statusEvents,
// statusInterval, dispatcher and clock as they were, so those settings carry over from one session
// to the next. The instrument is held weakly and must be locked before each use.
struct Engine {
  bool running = false;
  std::array<std::deque<ComRef<CEvent>>, 3> queues;
  std::shared_ptr<EventTimerForm> form;
  std::weak_ptr<IInstrument> instrument;
  bool statusEvents = false;
  std::int32_t statusInterval = 0;
  bool slowTimer = false;
  // Empty until the first poll, so that poll is due at once.
  std::optional<std::chrono::milliseconds> lastPoll;
  std::shared_ptr<EventDispatcher> dispatcher;
  Clock clock;
  // Ids whose action failed with an exception and have not completed cleanly since.
  std::set<std::int32_t> failedIds;
};

Engine& engine() {
  thread_local Engine e;
  return e;
}

std::chrono::milliseconds now() {
  Engine& e = engine();
  if (e.clock) return e.clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

bool validPriority(std::int32_t priority) { return priority >= kHigh && priority <= kLow; }

// The priority must already be checked with validPriority: 1 to 3 map to indexes 0 to 2, and
// nothing here stops another value from indexing outside the array.
std::deque<ComRef<CEvent>>& queue(std::int32_t priority) {
  return engine().queues[static_cast<std::size_t>(priority - kHigh)];
}

std::string describe(const std::exception& error) {
  if (const auto* runtime = dynamic_cast<const RuntimeError*>(&error))
    return "Runtime error nr " + std::to_string(runtime->number()) + "\n" + runtime->description();
  return error.what();
}

// The action failed: the event completes with -1, and the first failure of its id is reported.
void actionFailed(CEvent& event, std::int32_t priority, const std::string& text, const std::string& error) {
  Engine& e = engine();
  event.Data(std::int32_t{-1});
  // insert reports true only when the id was not yet in the set, which limits the message to the
  // first failure; the completion below is raised every time.
  if (e.failedIds.insert(event.EventID()).second) MainServer::RaiseMessage(text + ": " + error, MainServer::kError);
  EventHandler::RaiseEventCompleted(event, priority, -1);
}

bool dispatch(CEvent& event, std::int32_t priority) {
  Engine& e = engine();
  const auto dispatcher = e.dispatcher;
  if (!dispatcher) {
    event.Data(std::int32_t{0});
    EventHandler::RaiseEventCompleted(event, priority, 0);
    return true;
  }
  std::string text;
  try {
    // Inside the try because fetching the text may throw as well; text is then still empty and the
    // message falls back to the form "Event #7".
    text = dispatcher->GetEventText(event);
    const bool keepRunning = dispatcher->DispatchEvent(event, priority);
    e.failedIds.erase(event.EventID());
    return keepRunning;
  } catch (const std::exception& error) {
    actionFailed(event, priority, text.empty() ? "Event #" + std::to_string(event.EventID()) : text, describe(error));
  } catch (...) {
    actionFailed(event, priority, text.empty() ? "Event #" + std::to_string(event.EventID()) : text, "unknown error");
  }
  // A failed action does not end the session: only a dispatcher that returns false does.
  return true;
}

// The first event of the queue, if any; false when the queue was empty.
bool processFirst(std::int32_t priority) {
  Engine& e = engine();
  auto& q = queue(priority);
  if (q.empty()) return false;
  // Out of its queue before the dispatch: the action may queue the same event again.
  const ComRef<CEvent> event = q.front();
  q.pop_front();
  const bool keepRunning = dispatch(*event, priority);
  // Shutdown has already released the form and emptied the queues, so the timer handling below
  // must be skipped. Returning true keeps ProcessEvents from trying the lower queues.
  if (!e.running) return true;  // the action shut the engine down
  if (!keepRunning) {
    ClearAllQueues();
    if (const auto instrument = e.instrument.lock()) instrument->Events().raise("ShutdownApplication", [](IInstrumentEvents& s) { s.ShutdownApplication(); });
  } else {
    // An action that called SetSlowTimer leaves slowTimer set, so the 10 s interval survives its
    // own event. The flag is cleared below, and the next event to run brings the normal interval
    // back unless it asks for the slow one again. Ticks that find the queues empty do not get here
    // and change nothing.
    if (e.form && e.form->Interval() != EventTimerForm::kInterval && !e.slowTimer)
      e.form->Interval(EventTimerForm::kInterval);
    e.slowTimer = false;
  }
  return true;
}

void statusPoll() {
  Engine& e = engine();
  if (!e.statusEvents) return;
  // An interval of 0 means unset and is replaced for good, so GetStatusInterval returns 2 from
  // then on.
  if (e.statusInterval == 0) e.statusInterval = 2;
  const auto t = now();
  // The division drops the fraction: with an interval of 2, 1999 ms counts as 1 s and is too
  // early, while 2000 ms is due.
  if (e.lastPoll && (t - *e.lastPoll) / std::chrono::seconds(1) < e.statusInterval) return;
  const auto instrument = e.instrument.lock();
  AddEvent(kStatusPollEvent, instrument ? instrument->IEventControl() : nullptr, kLow, ComRef<ComObject>(), false);
  // Also when the queue refused a duplicate.
  e.lastPoll = t;
}

}  // namespace

void Startup(const ComRef<IInstrument>& instrument) {
  Engine& e = engine();
  if (e.running) return;
  for (auto& q : e.queues) q.clear();
  e.form = std::make_shared<EventTimerForm>(pcport::EventLoop::current(), &ProcessEvents);
  e.form->TimerEnabled(true);
  // A dispatcher given through SetDispatcher before Startup is kept, and so is the one from an
  // earlier session.
  if (!e.dispatcher) e.dispatcher = std::make_shared<EventHandler::EventTable>();
  e.instrument = instrument;
  // A fresh start: never polled, no slow tick pending, no failure reported yet.
  e.lastPoll.reset();
  e.slowTimer = false;
  e.failedIds.clear();
  e.running = true;
}

void Shutdown() {
  Engine& e = engine();
  if (!e.running) return;
  e.instrument.reset();
  // The form is told to stop before the reference is dropped, because a caller of Form() may still
  // share ownership and keep it alive.
  if (e.form) e.form->Shutdown();
  e.form.reset();
  for (auto& q : e.queues) q.clear();
  e.running = false;
}

std::int32_t AddEvent(std::int32_t eventId, const ComRef<IEventControl>& caller, std::int32_t priority,
                      const EventData& data, bool atFront) {
  Engine& e = engine();
  if (!e.running) return rcProcessNotRunning;
  if (!validPriority(priority)) throw RuntimeError(RuntimeError::SubscriptOutOfRange, "EventControl.AddEvent");
  auto& q = queue(priority);
  // Compares id and caller identity only, and only within this queue. A second event with
  // different data is therefore refused and its data lost, while the same id may wait in a queue
  // of another priority.
  for (const auto& entry : q)
    if (entry->EventID() == eventId && entry->CallingRef().get() == caller.get()) return rcEvtAlreadyExists;
  auto event = createObject<CEvent>();
  event->EventID(eventId);
  event->Data(data);
  event->CallingRef(caller);
  if (atFront && !q.empty())
    q.push_front(std::move(event));
  else
    q.push_back(std::move(event));
  return rcSuccess;
}

void ClearQueue(std::int32_t priority) {
  if (validPriority(priority)) queue(priority).clear();
}

void ClearAllQueues() {
  for (std::int32_t p = kHigh; p <= kLow; ++p) ClearQueue(p);
}

// Takes effect at once; processFirst reads slowTimer after the running action to decide whether
// the interval stays.
void SetSlowTimer() {
  Engine& e = engine();
  if (!e.form) return;
  e.form->Interval(EventTimerForm::kSlowInterval);
  e.slowTimer = true;
}

bool IsRunning() { return engine().running; }
bool GetStatusEventsEnabled() { return engine().statusEvents; }
void SetStatusEventsEnabled(bool value) { engine().statusEvents = value; }
std::int32_t GetStatusInterval() { return engine().statusInterval; }
void SetStatusInterval(std::int32_t seconds) { engine().statusInterval = seconds; }

void ProcessEvents() {
  Engine& e = engine();
  if (!e.running) return;
  for (std::int32_t p = kHigh; p <= kLow; ++p) {
    if (processFirst(p)) break;
  }
  // Checked again because the event just run may have shut the engine down.
  if (!e.running) return;
  const auto app = MainServer::GetAppStatus();
  // Without an application status the mode counts as offline.
  const std::int32_t mode = app ? static_cast<std::int32_t>(app->RunMode()) : armOffLine;
  if (mode >= armReadOnly && mode <= armResearch) statusPoll();
}

// Passing null while running makes later events complete with 0 unhandled; the next Startup then
// installs the event table.
void SetDispatcher(std::shared_ptr<EventDispatcher> dispatcher) { engine().dispatcher = std::move(dispatcher); }
void SetClock(Clock clock) { engine().clock = std::move(clock); }
std::chrono::milliseconds Now() { return now(); }

std::shared_ptr<EventTimerForm> Form() { return engine().form; }

std::size_t QueueLength(std::int32_t priority) {
  if (!validPriority(priority) || !engine().running) return 0;
  return queue(priority).size();
}

}  // namespace EventControl
