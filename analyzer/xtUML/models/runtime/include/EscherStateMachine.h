#pragma once
// The one shape of every state machine: a state-event matrix, state actions and transition actions.
//
// Matrix: (S + 1) rows (state 0 = no state, all cells 0xFF) by E columns (event numbers 0..E-1).
// A cell is
//   1..S            go to that state: run its action (the instance still shows the old state), then set it
//   0xFE            event ignored in this state
//   0xFF            event cannot happen in this state
//   k * 256 + s     run transition action k (1-based), set state s, then run state s's action
// A class's dispatch function is one line, entered in its domain's dispatcher table:
//   void TEST_LAMP_Dispatch(Escher_xtUMLEvent_t* e) { Escher_DispatchInstanceEvent(TEST_LAMP_StateMachine, e); }
#include <cstdint>

#include "EscherEvents.h"

typedef void (*Escher_StateAction_t)(Escher_iHandle_t self, const Escher_xtUMLEvent_t* event);
typedef void (*Escher_Dispatcher_t)(Escher_xtUMLEvent_t* event);

constexpr std::uint16_t ESCHER_EVENT_IGNORED = 0xFE;
constexpr std::uint16_t ESCHER_CANT_HAPPEN = 0xFF;
// Cell of a transition that runs transition action `action` (1-based) on its way to `state`.
constexpr std::uint16_t EscherTransition(unsigned action, unsigned state) {
  return static_cast<std::uint16_t>(action * 256 + state);
}

struct Escher_StateMachine_t {
  Escher_StateNumber_t stateCount;     // S
  Escher_EventNumber_t eventCount;     // E
  const std::uint16_t* matrix;         // (S + 1) * E cells, row-major by state
  const Escher_StateAction_t* acts;    // S + 1 entries; entry 0 unused
  const Escher_StateAction_t* xacts;   // transition actions, entry k - 1 for action k; may be null
  unsigned xactCount;
};

// Instance state machine: a null target drops the event; a target whose state is out of range or
// whose generation differs from the event's (a deleted instance, its record perhaps reused by a new
// one) calls UserEventNoInstanceCalloutf.
void Escher_DispatchInstanceEvent(const Escher_StateMachine_t& machine, Escher_xtUMLEvent_t* event);
// Instance state machine with a life cycle: instances made by creation events, deleted on reaching
// a final state. An event without a target is a creation event: row 0 of the matrix (the "no state"
// row) holds the creation transitions; when its cell names a state, a new instance of the class is
// made, the event is pointed at it and dispatched from state 0. A creation cell that is ignored or
// cannot happen drops the event and creates nothing. An instance whose new state is final is
// deleted once the state's action has run.
struct Escher_Lifecycle_t {
  Escher_DomainNumber_t domain;
  Escher_ClassNumber_t classNumber;
  std::uint64_t finalStates;  // bit s set: state s is final (states 1..63)
};
constexpr std::uint64_t EscherFinalState(unsigned state) { return std::uint64_t{1} << state; }
void Escher_DispatchLifecycleEvent(const Escher_StateMachine_t& machine, const Escher_Lifecycle_t& lifecycle,
                                   Escher_xtUMLEvent_t* event);
// Class-based state machine: the state lives in the class's singleton; the event's target is not used.
void Escher_DispatchClassEvent(const Escher_StateMachine_t& machine, Escher_InstanceBase_t* singleton,
                               Escher_xtUMLEvent_t* event);
