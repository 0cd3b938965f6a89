// The reading cycle of a channel's loop element, and the state machines of the loop element, its
// disabled part and its high-pressure timer.
#include <cmath>
#include <cstdint>

#include "PM_Bridge.h"
#include "PM_Classes.h"

namespace {

// Turns each pressure reading into fault tracking, a lockband event and a control step, and holds
// the state machines behind them. A reading is stored in the channel's PCA, reported to the
// high-pressure timer, checked against the minimum and then compared with the set point. The
// lockband event goes to the loop element, whose dispatcher translates it for the enabled part.
// The loop element keeps one R6 subtype, enabled or disabled, and its state actions replace one by
// the other. Faulted is shared: the reading path and the timer's actions both set and clear it.
constexpr i_t kTooLowReadings = 4;         // the fifth low reading in a row is a fault
constexpr std::uint32_t kHighPressureSeconds = 120;

// ---- Loop element: 1 Init, 2 Enabled, 3 Disabled ----
enum : Escher_StateNumber_t { PLE_INIT = 1, PLE_ENABLED = 2, PLE_DISABLED = 3 };
// Must agree with the matrix columns and with the order of kRelayed: relayed event 4, for example,
// picks kRelayed[4 - 2], the third entry.
constexpr Escher_EventNumber_t kFirstRelayedEvent = 2;

// Also entered from Enabled itself, since the matrix lets a repeated enable through. In that case
// the existing enabled part is kept and told to start again instead of being replaced.
void pleEnabled(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  auto* self = reinterpret_cast<PM_PLE*>(instance);
  PM_EnabledLE* enabled = PM_enabledOf(self);
  if (enabled == nullptr) {
    if (self->R6_object_id == PM_DISABLEDLE_CLASS_NUMBER && self->R6_subtype != nullptr) {
      // The old disabled part has to go before R6_subtype is overwritten below, because that
      // pointer is how this code reaches it.
      PM_delete(self->R6_subtype, PM_DISABLEDLE_CLASS_NUMBER);
    }
    enabled = PM_create<PM_EnabledLE>(PM_ENABLEDLE_CLASS_NUMBER);
    enabled->Channel = self->Channel;
    enabled->PM_PLE_R6 = self;
    self->R6_subtype = enabled;
    self->R6_object_id = PM_ENABLEDLE_CLASS_NUMBER;
  } else {
    // Re-initialises through the new-set-point event.
    Escher_SendSelfEvent(Escher_NewxtUMLEvent(self, &PM_PLEevent6c));
  }
  self->Faulted = false;
  self->Enabled = true;
  enabled->PrepareForRunCalled = false;
  Escher_SendEvent(Escher_NewxtUMLEvent(enabled, &PM_EnabledLEevent1c));
  // Besides the ramp times, this puts CurrentPressureSetpoint back to the initial pressure, so a
  // programmed loop begins at the start of its programme.
  if (PM_ProgCTL* prog = PM_progOf(self)) PM_ProgCTL_op_computeRamp(prog);
}

void pleDisabled(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  auto* self = reinterpret_cast<PM_PLE*>(instance);
  auto* disabled = self->R6_object_id == PM_DISABLEDLE_CLASS_NUMBER ? static_cast<PM_DisabledLE*>(self->R6_subtype)
                                                                     : nullptr;
  if (PM_EnabledLE* enabled = PM_enabledOf(self)) {
    // The timer is cancelled while the part it belongs to still exists; after the delete there
    // would be no instance left to cancel it through.
    PM_EnabledLE_cancelNotReadyTimer(enabled);
    PM_delete(enabled, PM_ENABLEDLE_CLASS_NUMBER);
    disabled = nullptr;
  }
  // A loop still in Init may already own a disabled part. It is then reused, and just the event
  // below is sent to it.
  if (disabled == nullptr) {
    disabled = PM_create<PM_DisabledLE>(PM_DISABLEDLE_CLASS_NUMBER);
    disabled->Channel = self->Channel;
    disabled->PM_PLE_R6 = self;
    self->R6_subtype = disabled;
    self->R6_object_id = PM_DISABLEDLE_CLASS_NUMBER;
  }
  self->Faulted = false;
  self->Enabled = false;
  Escher_SendEvent(Escher_NewxtUMLEvent(disabled, &PM_DisabledLEevent1c));
}

// Relayed events (2-6) are passed on by the dispatcher, not through the matrix.
const std::uint16_t kPleMatrix[] = {
    // enable     disable               relayed (2-6)
    ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,
    ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,  // no state
    PLE_ENABLED, PLE_DISABLED, ESCHER_EVENT_IGNORED, ESCHER_EVENT_IGNORED, ESCHER_EVENT_IGNORED,
    ESCHER_EVENT_IGNORED, ESCHER_EVENT_IGNORED,  // Init
    PLE_ENABLED, PLE_DISABLED, ESCHER_EVENT_IGNORED, ESCHER_EVENT_IGNORED, ESCHER_EVENT_IGNORED,
    ESCHER_EVENT_IGNORED, ESCHER_EVENT_IGNORED,  // Enabled
    PLE_ENABLED, ESCHER_EVENT_IGNORED, ESCHER_EVENT_IGNORED, ESCHER_EVENT_IGNORED, ESCHER_EVENT_IGNORED,
    ESCHER_EVENT_IGNORED, ESCHER_EVENT_IGNORED,  // Disabled
};
const Escher_StateAction_t kPleActs[] = {nullptr, nullptr, pleEnabled, pleDisabled};
// The matrix is read by rows of 7 events, with a leading row for no state: Disabled (3) with
// enable (0) is cell 3 * 7 + 0 = 21, PLE_ENABLED. A new event or state needs both counts and the
// table changed together.
const Escher_StateMachine_t kPleMachine = {3, 7, kPleMatrix, kPleActs, nullptr, 0};

// Enabled-part event for each relayed loop-element event 2-6.
const Escher_xtUMLEventConstant_t* const kRelayed[] = {&PM_EnabledLEevent_PLE_PE4c, &PM_EnabledLEevent_PLE_PE3c,
                                                       &PM_EnabledLEevent_PLE_PE6c, &PM_EnabledLEevent_PLE_PE5c,
                                                       &PM_EnabledLEevent_PLE_PE7c};

// ---- Disabled part: 1 Created, 2 Disabled ----
void disabledDisabled(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_PLE* ple = reinterpret_cast<PM_DisabledLE*>(instance)->PM_PLE_R6;
  if (ple == nullptr) return;
  ple->ReadyStatus = SYS_RUN_READY_NOT_READY_e;
  PM_RUN_Ready(ple->Channel, SYS_RUN_READY_NOT_READY_e, SYS_TZONE_NONE_e);
  if (ple->PM_PCA_R8 != nullptr) PM_PCA_op_setValvesPressureControlOff(ple->PM_PCA_R8);
}
// One event, accepted in Created alone. The loop element ignores a disable while it is already
// Disabled, so its part is not sent the event a second time from there.
const std::uint16_t kDisabledMatrix[] = {ESCHER_CANT_HAPPEN, 2, ESCHER_CANT_HAPPEN};
const Escher_StateAction_t kDisabledActs[] = {nullptr, nullptr, disabledDisabled};
const Escher_StateMachine_t kDisabledMachine = {2, 1, kDisabledMatrix, kDisabledActs, nullptr, 0};

// ---- High-pressure timer: 1 PRESSURE NOT TOO HIGH, 2 Starting Timer, 3 PRESSURE TOO HIGH ----
enum : Escher_StateNumber_t { HP_NOT_TOO_HIGH = 1, HP_STARTING = 2, HP_TOO_HIGH = 3 };

// Gives the over-pressure 120 seconds to pass. Further high readings are ignored in this state, so
// they do not restart the wait, while one reading at or below the maximum cancels it.
void hpStarting(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  auto* self = reinterpret_cast<PM_HPTIMER*>(instance);
  self->my_timer = TIM_timer_start_seconds(Escher_NewxtUMLEvent(self, &PM_HPTIMERevent3c), kHighPressureSeconds);
}

void hpTooHigh(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  auto* self = reinterpret_cast<PM_HPTIMER*>(instance);
  self->my_timer = nullptr;
  PM_PLE* ple = self->PM_PLE_R7;
  if (ple == nullptr) return;
  PM_RUN_Error(ple->Channel, SYS_MSG_PRESSURE_TOO_HIGH_e, SYS_TZONE_NONE_e);
  PM_RUN_Ready(ple->Channel, SYS_RUN_READY_NOT_READY_e, SYS_TZONE_NONE_e);
  // While this is set, the reading path sends no more too-high events and stops counting low
  // readings.
  ple->Faulted = true;
  if (PM_PCA* pca = ple->PM_PCA_R8) {
    pca->IsActive = false;
    PM_PCA_op_setActivatePressureProtection(pca);
  }
}

// Runs when the pressure drops before the time is up. No error was raised yet, so none is reported
// as restored.
void hpCancel(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  auto* self = reinterpret_cast<PM_HPTIMER*>(instance);
  TIM_timer_cancel(self->my_timer);
  self->my_timer = nullptr;
}

// Leaving the over-pressure state on a reading at or below the maximum, so that a later episode is
// detected and protected again.
void hpRestored(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  PM_PLE* ple = reinterpret_cast<PM_HPTIMER*>(instance)->PM_PLE_R7;
  if (ple == nullptr) return;
  PM_RUN_Error(ple->Channel, SYS_MSG_PRESSURE_RESTORED_e, SYS_TZONE_NONE_e);
  ple->Faulted = false;
}

// EscherTransition(n, state) names the nth entry of kHpXacts as the action on the way: 1 is
// hpCancel, 2 is hpRestored. The same event thus ends a wait silently but ends a reported fault
// with a message.
const std::uint16_t kHpMatrix[] = {
    // too high                 not too high                         timer
    ESCHER_CANT_HAPPEN,   ESCHER_CANT_HAPPEN,                   ESCHER_CANT_HAPPEN,  // no state
    HP_STARTING,          ESCHER_EVENT_IGNORED,                 ESCHER_CANT_HAPPEN,  // not too high
    ESCHER_EVENT_IGNORED, EscherTransition(1, HP_NOT_TOO_HIGH), HP_TOO_HIGH,         // starting timer
    ESCHER_EVENT_IGNORED, EscherTransition(2, HP_NOT_TOO_HIGH), ESCHER_CANT_HAPPEN,  // too high
};
const Escher_StateAction_t kHpActs[] = {nullptr, nullptr, hpStarting, hpTooHigh};
const Escher_StateAction_t kHpXacts[] = {hpCancel, hpRestored};
const Escher_StateMachine_t kHpMachine = {3, 3, kHpMatrix, kHpActs, kHpXacts, 2};

}  // namespace

// An event carries the generation of the instance it was made for. A mismatch means that the
// memory has since moved on to another generation, so the pointer must not be used as that
// instance.
bool PM_eventTargetAlive(const Escher_xtUMLEvent_t* event) {
  return event->object_instance != nullptr && event->object_instance->generation == event->instance_generation;
}

void PM_PLE_Dispatch(Escher_xtUMLEvent_t* event) {
  if (event->event_number >= kFirstRelayedEvent && event->event_number < kFirstRelayedEvent + 5 && PM_eventTargetAlive(event)) {
    auto* self = reinterpret_cast<PM_PLE*>(event->object_instance);
    // Dropped while the loop is not enabled.
    if (self->current_state != PLE_ENABLED) return;
    if (PM_EnabledLE* enabled = PM_enabledOf(self)) {
      Escher_SendEvent(Escher_NewxtUMLEvent(enabled, kRelayed[event->event_number - kFirstRelayedEvent]));
    }
    return;
  }
  Escher_DispatchInstanceEvent(kPleMachine, event);
}

void PM_DisabledLE_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kDisabledMachine, event); }

void PM_HPTIMER_Dispatch(Escher_xtUMLEvent_t* event) {
  // The timer's own event: the handle is spent whichever state takes it.
  if (event->event_number == PM_HPTIMERevent3c.event_number && PM_eventTargetAlive(event)) {
    // Cleared before the machine runs, so that no later action can cancel a spent handle. The
    // liveness test has to come first because this writes straight into the instance.
    reinterpret_cast<PM_HPTIMER*>(event->object_instance)->my_timer = nullptr;
  }
  Escher_DispatchInstanceEvent(kHpMachine, event);
}

void PM_XTERNAL_op_NewPressureReading(i_t p_Channel, r_t p_Pressure) {
  PM_PLE* ple = PM_findPLE(p_Channel);
  PM_PCA* pca = ple != nullptr ? ple->PM_PCA_R8 : nullptr;
  PM_COMMONSPEC* common = ple != nullptr ? ple->PM_COMMONSPEC_R11 : nullptr;
  PM_SPEC* setup = pca != nullptr ? pca->PM_SPEC_R9 : nullptr;
  if (pca == nullptr || common == nullptr || setup == nullptr) return;
  // Readings also come from the parameter server: no number is dropped, a huge one is clamped so
  // that it still reaches the over-pressure path.
  if (!std::isfinite(p_Pressure)) return;
  PM_BRIDGE_PressureReading(p_Channel, p_Pressure);
  const r_t t = std::trunc(p_Pressure);
  // The limits are compared before the cast, since converting an out-of-range real to an integer
  // is undefined. 12.9 becomes 12, and 3e9 becomes 2147483647.
  pca->ActualPressure = t >= static_cast<r_t>(INT32_MAX)   ? INT32_MAX
                        : t <= static_cast<r_t>(INT32_MIN) ? INT32_MIN
                                                           : static_cast<i_t>(t);
  const i_t actual = pca->ActualPressure;

  PM_HPTIMER* hp = ple->PM_HPTIMER_R7;
  // A reading equal to the maximum is not too high; it takes the other branch and ends a running
  // wait.
  if (actual > common->MaximumPressure) {
    if (!ple->Faulted && hp != nullptr) Escher_SendEvent(Escher_NewxtUMLEvent(hp, &PM_HPTIMERevent1c));
  } else {
    if (hp != nullptr) Escher_SendEvent(Escher_NewxtUMLEvent(hp, &PM_HPTIMERevent2c));
    if (actual < common->MinimumPressure) {
      if (!ple->Faulted) {
        ++ple->CountTooLowPressure;
        if (ple->CountTooLowPressure > kTooLowReadings) {
          PM_RUN_Error(p_Channel, SYS_MSG_TOO_LOW_PRESSURE_e, SYS_TZONE_NONE_e);
          ple->Faulted = true;
        }
      }
    } else if (!ple->Faulted || pca->OldActualPressure > common->MinimumPressure) {
      // With a fault set and OldActualPressure above the minimum, the fault stays: ending an
      // over-pressure fault is left to hpRestored.
      ple->CountTooLowPressure = 0;
    } else {
      // Recovery from low pressure: with a minimum of 50, an OldActualPressure of 40 and a reading
      // of 55, the fault ends here.
      ple->Faulted = false;
      ple->CountTooLowPressure = 0;
      PM_RUN_Error(p_Channel, SYS_MSG_PRESSURE_RESTORED_e, SYS_TZONE_NONE_e);
    }
  }

  if (PM_manOf(ple) != nullptr) return;
  i_t setpoint = 0;
  if (const PM_IsoCTL* iso = PM_isoOf(ple)) {
    setpoint = iso->PressureSetpoint;
  } else if (const PM_ProgCTL* prog = PM_progOf(ple)) {
    setpoint = prog->CurrentPressureSetpoint;
  } else {
    return;
  }
  // Widened first, because a clamped reading can overflow 32 bits: 100 minus INT32_MIN is
  // 2147483748.
  const std::int64_t difference = static_cast<std::int64_t>(setpoint) - actual;
  // The bounds are exclusive: with a small lockband of 5, a difference of 4 is inside and 5 goes
  // on to the large test.
  if (-common->SmallLockband < difference && difference < common->SmallLockband) {
    ple->FirstTimeInSmallLockband = true;
    PM_PLE_send(ple, PM_PLEevent3c);
  } else if (-common->LargeLockband < difference && difference < common->LargeLockband) {
    PM_PLE_send(ple, PM_PLEevent4c);
  } else {
    PM_PLE_send(ple, PM_PLEevent5c);
  }
  // The step runs now, before the classification's event is dispatched.
  if (setup->CCB_Type == SYS_CHANNEL_PRESSURE_TYPE_DGC_e) {
    PM_PCA_op_doDGCControl(pca);
  } else {
    PM_PCA_op_doControl(pca);
  }
}

void PM_PRESSURE_HW_PressureReading(i_t p_Channel, r_t p_Pressure) {
  PM_XTERNAL_op_NewPressureReading(p_Channel, p_Pressure);
}
