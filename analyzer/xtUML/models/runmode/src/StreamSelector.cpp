// The stream selector: moves the selector to a line's stream, lets the sample flow for the line's
// equilibration time and reports stream ready to the controller, exactly once per request, whether
// the move succeeded, failed or was stopped; homes the selector at the end of an automation.
#include <iterator>

#include "HardwareServices.h"
#include "Machines.h"
#include "RunModeOutgoing.h"

namespace runmode {
namespace {

// ST1 is 0, so kEvents comes out as the number of events, 9.
enum Event : unsigned { ST1, ST2, ST3, ST4, ST5, ST6, ST7, ST8, ST9, kEvents };
// States count from 1, so kStates is the number of the last state, 10, and an array indexed by
// state needs kStates + 1 entries. UNUSED_5 holds its number so that the states after it keep
// theirs; no move leads to it.
enum State : unsigned {
  WAITING_FOR_MOVE = 1, MOVING, EQUILIBRATING, COMPLETING_MOVE, UNUSED_5, STOP_WHILE_EQUILIBRATING,
  READY_AFTER_STOP, REPORTING_FAULT, REQUESTING_HOME, ABORT_POSITIONING, kStates = ABORT_POSITIONING
};

// The hardware layer reports the selector in place within this time or the move has failed.
constexpr Escher_uSec_t kPositioningTimeoutUs = 14000000;

RUNMODE_STREAM* of(Escher_iHandle_t self) { return static_cast<RUNMODE_STREAM*>(self); }

// Queues the event that takes the selector back to WAITING_FOR_MOVE along with the report. A state
// whose action calls this therefore needs an ST2 row in kMoves.
void reportReady(RUNMODE_STREAM* s) {
  send(s->R11_controller, RUNMODE_ADRevent6c);
  sendSelf(s, RUNMODE_STREAMevent2c);
}

// The ID is cleared after the cancel, so a second call, or a call when no timer was started,
// cancels nothing.
void cancelPositioningTimer(RUNMODE_STREAM* s) {
  if (s->ArchTimerID != nullptr) TIM_timer_cancel(s->ArchTimerID);
  s->ArchTimerID = nullptr;
}

void waitingForMove(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { of(self)->ActiveState = WAITING_FOR_MOVE; }

// Starts a move, or skips it when the selector already stands on the requested stream. The skip
// reports ready right here, without timer or equilibration; the state still becomes MOVING, and
// the queued ST2 leads back to waiting.
void moving(Escher_iHandle_t self, const Escher_xtUMLEvent_t* event) {
  RUNMODE_STREAM* s = of(self);
  const auto* request = reinterpret_cast<const RUNMODE_SelectStreamEvent_t*>(event);
  // Until a move has completed the position is not known; after that the hardware tells it.
  const i_t standingOn = s->CurrentPosition == 0 ? 0 : RUNMODE_HDW_ReadActualStreamNr();
  // While CurrentPosition is 0, standingOn is 0 too, so a request for stream 1 moves the selector
  // whatever the hardware would report.
  if (standingOn == request->p_ValvePosition) {
    reportReady(s);
  } else {
    RUNMODE_HDW_SelectStream(request->p_ValvePosition);
    // If this event arrives, the move goes to REPORTING_FAULT. The ID is kept so that each other
    // way out of the move can cancel the timer.
    s->ArchTimerID = TIM_timer_start(newEvent(s, RUNMODE_STREAMevent9c), kPositioningTimeoutUs);
  }
  // Kept for equilibrating, which runs on a later event and no longer has the request at hand.
  s->EquilibrationTime = request->p_StreamEquilTime;
  s->DesiredPosition = request->p_ValvePosition;
  s->ActiveState = MOVING;
}

// The selector is in place. The timeout is cancelled first, as an equilibration may last far
// longer than the 14 s allowed for the move.
void equilibrating(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_STREAM* s = of(self);
  cancelPositioningTimer(s);
  s->CurrentPosition = s->DesiredPosition;
  // EquilibrationTime is in seconds and the minute timer takes minutes: 90 s gives 1.5. Zero or
  // less starts no timer and goes straight on by ST8.
  if (s->EquilibrationTime > 0.0) {
    startTiming(s->R14_is_timed_by, s->EquilibrationTime / 60.0, s, RUNMODE_STREAMevent4c);
  } else {
    sendSelf(s, RUNMODE_STREAMevent8c);
  }
  s->ActiveState = EQUILIBRATING;
}

void completingMove(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  reportReady(of(self));
  of(self)->ActiveState = COMPLETING_MOVE;
}

// Sends itself the event that the end of the equilibration would send, so the stop leaves through
// COMPLETING_MOVE and ready is reported there. CurrentPosition stays as equilibrating set it.
void stopWhileEquilibrating(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_STREAM* s = of(self);
  send(s->R14_is_timed_by, RUNMODE_MINTIMERevent9c);
  sendSelf(s, RUNMODE_STREAMevent4c);
  s->ActiveState = STOP_WHILE_EQUILIBRATING;
}

// The selector never confirmed the requested position: take what the hardware reports (0: unknown).
void readyAfterStop(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_STREAM* s = of(self);
  s->CurrentPosition = RUNMODE_HDW_ReadActualStreamNr();
  reportReady(s);
  s->ActiveState = READY_AFTER_STOP;
}

// Reached by the timeout, when the timer has already fired, or by ST6, when positioningFailed has
// cancelled it, so just the ID is left to clear. CurrentPosition keeps its old value.
void reportingFault(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_STREAM* s = of(self);
  s->ArchTimerID = nullptr;
  reportReady(s);
  s->ActiveState = REPORTING_FAULT;
}

// Homing is an ordinary move: the selector queues itself a request for HomePosition without
// equilibration, so the timeout and the ready report of a normal move apply to it as well.
void requestingHome(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_STREAM* s = of(self);
  auto* request = newEventOf<RUNMODE_SelectStreamEvent_t>(s, RUNMODE_STREAMevent1c);
  request->p_StreamEquilTime = 0.0;
  request->p_ValvePosition = s->HomePosition;
  Escher_SendSelfEvent(&request->header);
  s->ActiveState = REQUESTING_HOME;
}

// A stop during the move. The self-sent ST5 leads on to READY_AFTER_STOP, which reads the position
// from the hardware, because DesiredPosition was never confirmed.
void abortPositioning(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_STREAM* s = of(self);
  cancelPositioningTimer(s);
  send(s->R14_is_timed_by, RUNMODE_MINTIMERevent9c);
  sendSelf(s, RUNMODE_STREAMevent5c);
  s->ActiveState = ABORT_POSITIONING;
}

// Has to run before reportingFault, which clears the ID: in the other order the timer could no
// longer be cancelled.
void positioningFailed(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { cancelPositioningTimer(of(self)); }

// Each row gives state, event and next state. ST5 ends in a ready report from WAITING_FOR_MOVE,
// MOVING and EQUILIBRATING alike. The ST6 row also names transition action 1, the one entry of
// kTransitions.
constexpr Move kMoves[] = {
    {WAITING_FOR_MOVE, ST1, MOVING},
    {WAITING_FOR_MOVE, ST5, READY_AFTER_STOP},
    {WAITING_FOR_MOVE, ST7, REQUESTING_HOME},
    {MOVING, ST2, WAITING_FOR_MOVE},
    {MOVING, ST3, EQUILIBRATING},
    {MOVING, ST5, ABORT_POSITIONING},
    {MOVING, ST6, EscherTransition(1, REPORTING_FAULT)},
    {MOVING, ST9, REPORTING_FAULT},
    {EQUILIBRATING, ST4, COMPLETING_MOVE},
    {EQUILIBRATING, ST5, STOP_WHILE_EQUILIBRATING},
    {EQUILIBRATING, ST8, COMPLETING_MOVE},
    {COMPLETING_MOVE, ST2, WAITING_FOR_MOVE},
    {STOP_WHILE_EQUILIBRATING, ST4, COMPLETING_MOVE},
    {READY_AFTER_STOP, ST2, WAITING_FOR_MOVE},
    {REPORTING_FAULT, ST2, WAITING_FOR_MOVE},
    {REQUESTING_HOME, ST1, MOVING},
    {ABORT_POSITIONING, ST5, READY_AFTER_STOP},
};
constexpr auto kTable = makeStateTable<kStates, kEvents>(kMoves);
// Indexed by state number, so the order must follow State; entry 0 and UNUSED_5 have no action.
// The static_assert catches a missing entry, but not two entries in the wrong order.
const Escher_StateAction_t kActions[] = {nullptr,          waitingForMove, moving,          equilibrating,
                                         completingMove,   nullptr,        stopWhileEquilibrating, readyAfterStop,
                                         reportingFault,   requestingHome, abortPositioning};
static_assert(std::size(kActions) == kStates + 1, "one action per state");
const Escher_StateAction_t kTransitions[] = {positioningFailed};
const Escher_StateMachine_t kMachine = {kStates, kEvents, kTable.cells, kActions, kTransitions, 1};

void dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

}  // namespace

void installStreamSelector() { RUNMODE_SetDispatcher(RUNMODE_STREAM_CLASS_NUMBER, dispatch); }

}  // namespace runmode
