// The minute timer: a time in (fractional) minutes as a chain of one-minute model timers and one
// timer for the rest, so the time left can be read at any moment; at the end it delivers the event
// its client handed it.
#include <iterator>

#include "Machines.h"
#include "OsifBridge.h"
#include "RunModeRules.h"

namespace runmode {
namespace {

enum Event : unsigned { MT1, MT2, MT3, MT4, MT5, MT6, MT7, MT8, MT9, kEvents };
enum State : unsigned {
  WAITING_FOR_REQUEST = 1, INITIALIZING, STARTING_TIMER, TIMING, FIRING, CANCELLING, ABORTING, kStates = ABORTING
};

constexpr Escher_uSec_t kMinuteMicroseconds = 60000000;

RUNMODE_MINTIMER* timerOf(Escher_iHandle_t self) { return static_cast<RUNMODE_MINTIMER*>(self); }

void cancelRunning(RUNMODE_MINTIMER* t) {
  if (t->ArchTimerID != nullptr) TIM_timer_cancel(t->ArchTimerID);
  t->ArchTimerID = nullptr;
}

void waitingForRequest(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MINTIMER* t = timerOf(self);
  t->bTimerWasSet = false;
  t->TimeoutEvent = nullptr;
  t->ArchTimerID = nullptr;
}

void initializing(Escher_iHandle_t self, const Escher_xtUMLEvent_t* event) {
  RUNMODE_MINTIMER* t = timerOf(self);
  const auto* start = reinterpret_cast<const RUNMODE_StartTimingEvent_t*>(event);
  t->TotalTime = start->p_Minutes;
  t->TimeLeft = start->p_Minutes;
  t->TimeoutEvent = start->p_TimeoutEvent;
  sendSelf(t, RUNMODE_MINTIMERevent5c);
}

void startingTimer(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MINTIMER* t = timerOf(self);
  if (t->TimeLeft > 1.0) {
    t->ArchTimerID = TIM_timer_start(newEvent(t, RUNMODE_MINTIMERevent2c), kMinuteMicroseconds);
    t->TimeLeft -= 1.0;
  } else {
    const auto duration = static_cast<Escher_uSec_t>(
        saturatingCount(t->TimeLeft * static_cast<double>(kMinuteMicroseconds), kMinuteMicroseconds));
    t->ArchTimerID = TIM_timer_start(newEvent(t, RUNMODE_MINTIMERevent3c), duration);
    t->TimeLeft = 0.0;
  }
  t->bTimerWasSet = true;
  sendSelf(t, RUNMODE_MINTIMERevent6c);
}

void firing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MINTIMER* t = timerOf(self);
  t->TotalTime = 0.0;
  t->TimeLeft = 0.0;
  if (t->TimeoutEvent != nullptr) Escher_SendEvent(t->TimeoutEvent);
  t->TimeoutEvent = nullptr;
  sendSelf(t, RUNMODE_MINTIMERevent7c);
}

void cancelling(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MINTIMER* t = timerOf(self);
  cancelRunning(t);
  sendSelf(t, RUNMODE_MINTIMERevent8c);
}

void aborting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MINTIMER* t = timerOf(self);
  t->TotalTime = 0.0;
  t->TimeLeft = 0.0;
  cancelRunning(t);
  OSIF_DeleteEvent(t->TimeoutEvent);
  t->TimeoutEvent = nullptr;
  sendSelf(t, RUNMODE_MINTIMERevent7c);
}

// The timer that just fired is gone.
void timerFired(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { timerOf(self)->ArchTimerID = nullptr; }

constexpr Move kMoves[] = {
    {WAITING_FOR_REQUEST, MT1, INITIALIZING},
    {INITIALIZING, MT5, STARTING_TIMER},
    {STARTING_TIMER, MT6, TIMING},
    {TIMING, MT2, EscherTransition(1, STARTING_TIMER)},
    {TIMING, MT3, EscherTransition(1, FIRING)},
    {TIMING, MT4, CANCELLING},
    {TIMING, MT9, ABORTING},
    {FIRING, MT7, WAITING_FOR_REQUEST},
    {CANCELLING, MT8, FIRING},
    {ABORTING, MT7, WAITING_FOR_REQUEST},
};
constexpr auto kTable = makeStateTable<kStates, kEvents>(kMoves);
const Escher_StateAction_t kActions[] = {nullptr, waitingForRequest, initializing, startingTimer,
                                         nullptr, firing,            cancelling,   aborting};
static_assert(std::size(kActions) == kStates + 1, "one action per state");
const Escher_StateAction_t kTransitionActions[] = {timerFired};
const Escher_StateMachine_t kMachine = {kStates, kEvents, kTable.cells, kActions, kTransitionActions, 1};

// A start request that is not taken (timing already, or the timer gone) would strand the event it
// carries: it goes back to the free events.
void dispatch(Escher_xtUMLEvent_t* event) {
  if (event->event_number == MT1) {
    const Escher_iHandle_t self = event->object_instance;
    const bool taken = self != nullptr && self->generation == event->instance_generation &&
                       self->current_state == WAITING_FOR_REQUEST;
    if (!taken) {
      OSIF_DeleteEvent(reinterpret_cast<RUNMODE_StartTimingEvent_t*>(event)->p_TimeoutEvent);
      reinterpret_cast<RUNMODE_StartTimingEvent_t*>(event)->p_TimeoutEvent = nullptr;
    }
  }
  Escher_DispatchInstanceEvent(kMachine, event);
}

}  // namespace

// Minutes still to run: what is left after the running timer plus that timer's remainder.
r_t minuteTimerRemaining(const RUNMODE_MINTIMER* timer) {
  if (timer == nullptr || !(timer->TotalTime > 0.0) || !timer->bTimerWasSet) return 0.0;
  return timer->TimeLeft + static_cast<r_t>(TIM_timer_remaining_time(timer->ArchTimerID)) /
                               static_cast<r_t>(kMinuteMicroseconds);
}

void installMinuteTimer() { RUNMODE_SetDispatcher(RUNMODE_MINTIMER_CLASS_NUMBER, dispatch); }

}  // namespace runmode
