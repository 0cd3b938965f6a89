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

}  // namespace runmode

namespace runmode {
// Minutes a minute timer still has to run; 0 when it is not timing.
r_t minuteTimerRemaining(const RUNMODE_MINTIMER* timer);
}  // namespace runmode
