#pragma once
// What the state machines of run control share: sending events and building state-event matrices.
#include <cstddef>
#include <cstdint>

#include "RunModeClasses.h"

namespace runmode {

// An event for `target` (not sent yet).
inline Escher_xtUMLEvent_t* newEvent(void* target, const Escher_xtUMLEventConstant_t& constant) {
  return Escher_NewxtUMLEvent(target, &constant);
}
template <typename E>
E* newEventOf(void* target, const Escher_xtUMLEventConstant_t& constant) {
  return reinterpret_cast<E*>(newEvent(target, constant));
}
// Sends to another instance; nothing without a target.
inline void send(void* target, const Escher_xtUMLEventConstant_t& constant) {
  if (target != nullptr) Escher_SendEvent(newEvent(target, constant));
}
// Sends to the instance itself: taken before every outside event.
inline void sendSelf(void* self, const Escher_xtUMLEventConstant_t& constant) {
  Escher_SendSelfEvent(newEvent(self, constant));
}

// One cell of a matrix: in `state`, `event` leads to `cell` (a state or an EscherTransition).
struct Move {
  unsigned state;
  unsigned event;
  std::uint16_t cell;
};

// (S + 1) x E cells: row 0 can't happen, every pair not listed is ignored.
template <unsigned S, unsigned E>
struct StateTable {
  std::uint16_t cells[(S + 1) * E];
};

template <unsigned S, unsigned E, std::size_t N>
constexpr StateTable<S, E> makeStateTable(const Move (&moves)[N]) {
  StateTable<S, E> table{};
  for (unsigned i = 0; i < (S + 1) * E; ++i) table.cells[i] = i < E ? ESCHER_CANT_HAPPEN : ESCHER_EVENT_IGNORED;
  for (std::size_t k = 0; k < N; ++k) table.cells[moves[k].state * E + moves[k].event] = moves[k].cell;
  return table;
}

// Installs each machine's dispatch function with the domain.
void installModeMonitor();
void installSequencer();
void installNonAddressableController();
void installMinuteTimer();
void installSchedulers();
void installPowerUp();
void installAddressableController();
void installSequenceExecution();
void installBlockExecutions();
void installStreamSelector();

// State a new execution waits in for its creation event (a number none of the executions uses).
constexpr Escher_StateNumber_t kCreationState = 2;
// Creates an execution and sends it its creation event; the event's state runs the start.
template <typename T>
T* sendCreation(const Escher_xtUMLEventConstant_t& constant) {
  T* instance = create<T>();
  instance->current_state = kCreationState;
  send(instance, constant);
  return instance;
}

// Starts `timer` on `minutes`; its timeout delivers `timeout` to `client`. Without a timer the
// timeout comes at once.
inline void startTiming(RUNMODE_MINTIMER* timer, r_t minutes, void* client, const Escher_xtUMLEventConstant_t& timeout) {
  if (timer == nullptr) {
    send(client, timeout);
    return;
  }
  auto* start = newEventOf<RUNMODE_StartTimingEvent_t>(timer, RUNMODE_MINTIMERevent1c);
  start->p_Minutes = minutes;
  start->p_TimeoutEvent = newEvent(client, timeout);
  Escher_SendEvent(&start->header);
}

// Asks the stream selector for `position` with `equilibrationSeconds` of sample flow after the move.
inline void selectStream(RUNMODE_STREAM* selector, r_t equilibrationSeconds, i_t position) {
  if (selector == nullptr) return;
  auto* request = newEventOf<RUNMODE_SelectStreamEvent_t>(selector, RUNMODE_STREAMevent1c);
  request->p_StreamEquilTime = equilibrationSeconds;
  request->p_ValvePosition = position;
  Escher_SendEvent(&request->header);
}

// A block request linked to the controller; its identity is its own handle until linked.
template <typename Request>
Request* makeRequest(RUNMODE_ADR* controller, void (*link)(RUNMODE_ADR*, Request*)) {
  Request* request = create<Request>();
  request->SequencerID = request;
  link(controller, request);
  return request;
}

}  // namespace runmode

namespace runmode {
// Minutes a minute timer still has to run; 0 when it is not timing.
r_t minuteTimerRemaining(const RUNMODE_MINTIMER* timer);
}  // namespace runmode
