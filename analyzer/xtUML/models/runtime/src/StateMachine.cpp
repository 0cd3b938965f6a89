/*
 * Drives state machines from a matrix that maps the current state and event number to a transition
 * cell. Three dispatchers serve plain instances, instances that events can create and finish, and
 * class singletons. They check the target first and then share runCell, which runs the actions and
 * sets the new state.
 */
#include "EscherStateMachine.h"

#include "EscherInstances.h"
#include "xtUMLMain.h"

namespace {

void runCell(const Escher_StateMachine_t& m, Escher_InstanceBase_t* self, const Escher_xtUMLEvent_t* event) {
  if (event->event_number >= m.eventCount) return;  // not an event of this machine
  // Rows are states and columns are events: state 2 and event 3 with 5 events give index 2 * 5 + 3
  // = 13.
  const std::uint16_t cell = m.matrix[self->current_state * m.eventCount + event->event_number];
  if (cell == ESCHER_EVENT_IGNORED || cell == ESCHER_CANT_HAPPEN) return;
  if (cell <= m.stateCount) {
    // The action runs while the instance still shows the old state.
    if (m.acts[cell] != nullptr) m.acts[cell](self, event);
    self->current_state = static_cast<Escher_StateNumber_t>(cell);
    return;
  }
  // A larger cell packs a transition action, numbered from 1, above the new state: 515 is action 2
  // and state 3.
  const unsigned action = cell / 256;
  const unsigned state = cell % 256;
  if (action >= 1 && action <= m.xactCount && m.xacts[action - 1] != nullptr) m.xacts[action - 1](self, event);
  // Set between the two actions, so the transition action sees the old state and the state's own
  // action sees the new one.
  self->current_state = static_cast<Escher_StateNumber_t>(state);
  if (state <= m.stateCount && m.acts[state] != nullptr) m.acts[state](self, event);
}

}  // namespace

void Escher_DispatchInstanceEvent(const Escher_StateMachine_t& machine, Escher_xtUMLEvent_t* event) {
  Escher_iHandle_t self = event->object_instance;
  if (self == nullptr) return;
  // A different generation means the record was deleted, and perhaps reused, after the event was
  // created.
  if (self->current_state > machine.stateCount || self->generation != event->instance_generation) {
    UserEventNoInstanceCalloutf(event->event_number);
    return;
  }
  runCell(machine, self, event);
}

void Escher_DispatchLifecycleEvent(const Escher_StateMachine_t& machine, const Escher_Lifecycle_t& lifecycle,
                                   Escher_xtUMLEvent_t* event) {
  Escher_iHandle_t self = event->object_instance;
  if (self == nullptr) {
    if (event->event_number >= machine.eventCount) return;
    const std::uint16_t cell = machine.matrix[event->event_number];  // row 0: creation transitions
    // Checked before creating, so an ignored event leaves no instance behind.
    if (cell == ESCHER_EVENT_IGNORED || cell == ESCHER_CANT_HAPPEN) return;
    self = Escher_CreateInstance(lifecycle.domain, lifecycle.classNumber);
    // Creation may have set an initial state; state 0 makes runCell read the same creation row.
    self->current_state = 0;
    event->object_instance = self;
    event->instance_generation = self->generation;
  } else if (self->current_state > machine.stateCount || self->generation != event->instance_generation) {
    UserEventNoInstanceCalloutf(event->event_number);
    return;
  }
  runCell(machine, self, event);
  // The action may have deleted the instance itself; deleting a record that is no longer live does nothing.
  if (self->current_state < 64 && (lifecycle.finalStates & EscherFinalState(self->current_state)) != 0) {
    Escher_DeleteInstance(self, lifecycle.domain, lifecycle.classNumber);
  }
}

// A singleton has no generation check; only its state is tested.
void Escher_DispatchClassEvent(const Escher_StateMachine_t& machine, Escher_InstanceBase_t* singleton,
                               Escher_xtUMLEvent_t* event) {
  if (singleton->current_state > machine.stateCount) return;
  runCell(machine, singleton, event);
}
