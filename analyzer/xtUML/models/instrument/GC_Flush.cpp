// The flush manager and its flush cycles: at start-up and after a pressure error the carrier-gas
// lines and valves of the directly driven channels are flushed the configured number of times, each
// cycle a timed sequence of vent, inject, switch, pump, backflush and sample valve movements on the
// model clock; CAN channel boards flush themselves.
#include <initializer_list>

#include "ChannelControlServices.h"
#include "ChannelRunServices.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_RunPorts.h"
#include "GC_States.h"
#include "HardwareServices.h"

namespace {

// Runs the carrier-gas flush with two state machines. The manager (GC_FM) sets the valves to
// default, polls until the pressures are ready, switches pressure control off and creates a flush
// cycle (GC_FC) by event. The cycle steps through the valves on timers, reports back when finished
// and is then deleted. The manager switches control on again and either starts another round or
// tells the instrument that the flush is complete. A cancel takes the same way back, so the
// instrument gets its completion event then too.
constexpr int kMaxChannel = 4;
// In microseconds, like the two below: the pressure is polled every 2 s, a vent step lasts 10 s
// and a valve toggle half a second.
constexpr Escher_uSec_t kPressurePollUsec = 2000000;
constexpr Escher_uSec_t kVentStepUsec = 10000000;
constexpr Escher_uSec_t kToggleUsec = 500000;
constexpr Escher_uSec_t kUsecPerSecond = 1000000;

constexpr std::uint16_t IG = ESCHER_EVENT_IGNORED;

// Visits channels 1 to 4 in order, leaving out missing and disabled ones. Channels on CAN boards
// are not filtered out here.
template <typename F>
void forEnabledChannels(F&& f) {
  for (int n = 1; n <= kMaxChannel; ++n) {
    const GC_CHCT* chct = GC_channel(n);
    if (chct != nullptr && !chct->IsDisabled) f(n);
  }
}
// Control is switched off when a cycle starts. Both ways out of flushing, cycle complete and flush
// aborted, must switch it on again.
void enablePressureControl(bool enable) {
  forEnabledChannels([enable](int n) { PM_RUN_EnableControl(n, enable); });
}
// xtUML delivers events an instance sends to itself ahead of those from others, so a chain of such
// steps is not interrupted by an outside event.
void sendSelf(Escher_iHandle_t self, const Escher_xtUMLEventConstant_t& constant) {
  Escher_SendSelfEvent(Escher_NewxtUMLEvent(self, &constant));
}
// The event is created now and delivered when the time is up. The returned handle has to be kept
// in my_timer, as it is the only means of cancelling.
Escher_Timer_t* arm(Escher_iHandle_t self, const Escher_xtUMLEventConstant_t& constant, Escher_uSec_t usec) {
  return TIM_timer_start(Escher_NewxtUMLEvent(self, &constant), usec);
}

constexpr Escher_xtUMLEventConstant_t fmEvent(Escher_EventNumber_t n) { return {GC_DOMAIN_ID, GC_FM_CLASS_NUMBER, n, 0}; }
constexpr Escher_xtUMLEventConstant_t fcEvent(Escher_EventNumber_t n) { return {GC_DOMAIN_ID, GC_FC_CLASS_NUMBER, n, 0}; }

}  // namespace

// These complete the manager's event set: the start and cancel constants, 1 and 6, are defined
// with the domain tables.
const Escher_xtUMLEventConstant_t GC_FMevent2c = fmEvent(GC_FM_EV_STARTED);
const Escher_xtUMLEventConstant_t GC_FMevent3c = fmEvent(GC_FM_EV_CONTROLS_SET);
const Escher_xtUMLEventConstant_t GC_FMevent4c = fmEvent(GC_FM_EV_NEXT_CYCLE);
const Escher_xtUMLEventConstant_t GC_FMevent5c = fmEvent(GC_FM_EV_CYCLE_FINISHED);
const Escher_xtUMLEventConstant_t GC_FMevent7c = fmEvent(GC_FM_EV_CANCELLED);
const Escher_xtUMLEventConstant_t GC_FCevent1c = fcEvent(GC_FC_EV_CREATE);
const Escher_xtUMLEventConstant_t GC_FCevent9c = fcEvent(GC_FC_EV_CANCEL);

namespace {

const Escher_xtUMLEventConstant_t kFcNextVent = fcEvent(GC_FC_EV_NEXT_VENT);
const Escher_xtUMLEventConstant_t kFcStepsDone = fcEvent(GC_FC_EV_STEPS_DONE);
const Escher_xtUMLEventConstant_t kFcWaitOver = fcEvent(GC_FC_EV_WAIT_OVER);
const Escher_xtUMLEventConstant_t kFcNextInject = fcEvent(GC_FC_EV_NEXT_INJECT);
const Escher_xtUMLEventConstant_t kFcNextSwitch = fcEvent(GC_FC_EV_NEXT_SWITCH);
const Escher_xtUMLEventConstant_t kFcNextSample = fcEvent(GC_FC_EV_NEXT_SAMPLE);
const Escher_xtUMLEventConstant_t kFcFinalOver = fcEvent(GC_FC_EV_FINAL_OVER);
const Escher_xtUMLEventConstant_t kFcCancelled = fcEvent(GC_FC_EV_CANCELLED);

// --- GC_FM ---------------------------------------------------------------------------------------
GC_FM* fmOf(Escher_iHandle_t self) { return reinterpret_cast<GC_FM*>(self); }

// The counter restarts here, so a flush begun after a completed or aborted one again runs its full
// number of cycles.
void fmStarting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  fmOf(self)->CurrentFlushCycle = 0;
  GC_GC_ERR_op_HandleError(0, SYS_MSG_START_FLUSH_CYCLE_e);
  sendSelf(self, GC_FMevent2c);
}
void fmSettingDefaults(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_INTERNL_op_SetValvesToDefault();
  sendSelf(self, GC_FMevent3c);
}
// The timer brings the controls-set event, whose matrix entry for state 3 is 3 again, so this
// action repeats every 2 s. There is no time limit: only ready pressures or a cancel end the wait.
// A channel without a pressure record does not hold it up.
void fmWaitingForPressure(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_FM* fm = fmOf(self);
  fm->my_timer = nullptr;  // fired, or never armed: a fired timer may already serve someone else
  bool notReady = false;
  forEnabledChannels([&notReady](int n) {
    const GC_PCTL* pctl = GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, n);
    if (pctl != nullptr && pctl->PressureReady == SYS_RUN_READY_NOT_READY_e) notReady = true;
  });
  if (notReady) {
    fm->my_timer = arm(self, GC_FMevent3c, kPressurePollUsec);
  } else {
    sendSelf(self, GC_FMevent4c);
  }
}
// The cycle does not exist yet, so its creation event has no target instance. Control is switched
// off first, before the cycle starts moving valves.
void fmFlushing(Escher_iHandle_t, const Escher_xtUMLEvent_t*) {
  enablePressureControl(false);
  Escher_SendEvent(Escher_NewxtUMLEvent(nullptr, &GC_FCevent1c));
}
void fmCycleComplete(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_FM* fm = fmOf(self);
  enablePressureControl(true);
  fm->CurrentFlushCycle += 1;
  const GC_INSTR* instr = GC_instrument();
  // The count is checked after a cycle, so at least one always runs. With NumberFlushCycles at 3,
  // counts 1 and 2 go round again through the default valves and the pressure wait, and count 3
  // ends the flush. Without an instrument record it ends after the first cycle.
  if (instr != nullptr && fm->CurrentFlushCycle < instr->NumberFlushCycles) {
    sendSelf(self, GC_FMevent4c);
    return;
  }
  GC_INSTR_send(GC_INSTRevent2c);
  GC_GC_ERR_op_HandleError(0, SYS_MSG_FLUSH_CYCLE_PASSED_e);
}
// The timer may be null when the pressures were already ready and nothing was armed. Clearing the
// handle keeps a later cancel away from a timer that is no longer the manager's.
void fmAbortingWhileWaiting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_FM* fm = fmOf(self);
  if (fm->my_timer != nullptr) TIM_timer_cancel(fm->my_timer);
  fm->my_timer = nullptr;
  sendSelf(self, GC_FMevent7c);
}
// Passes the cancel on and waits: the cycle's last state sends the cycle-finished event, which
// leads from here to state 8.
void fmAbortingForPressureError(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  if (GC_FC* fc = GC_first<GC_FC>(GC_FC_CLASS_NUMBER)) {
    Escher_SendEvent(Escher_NewxtUMLEvent(fc, &GC_FCevent9c));
  } else {
    sendSelf(self, GC_FMevent5c);  // no cycle to wait for: the abort still completes
  }
}
// Sends the instrument the same completion event as a successful flush; only the logged message
// differs.
void fmAborted(Escher_iHandle_t, const Escher_xtUMLEvent_t*) {
  enablePressureControl(true);
  GC_INSTR_send(GC_INSTRevent2c);
  GC_GC_ERR_op_HandleError(0, SYS_MSG_FLUSH_CYCLE_ABORTED_e);
}

// Columns: start, started, controls set, next cycle, cycle finished, cancel, cancelled.
const std::uint16_t kFmMatrix[(8 + 1) * GC_FM_EVENT_COUNT] = {
    IG, IG, IG, IG, IG, IG, IG,  // no state
    1,  2,  IG, IG, IG, IG, IG,  // 1 Starting Flush
    IG, IG, 3,  IG, IG, IG, IG,  // 2 Setting Controls To Default Method
    IG, IG, 3,  4,  IG, 6,  IG,  // 3 WAITING FOR PRESSURE TO STABILIZE
    IG, IG, IG, IG, 5,  7,  IG,  // 4 FLUSHING
    1,  IG, IG, 2,  IG, IG, IG,  // 5 FLUSH CYCLE COMPLETE
    IG, IG, IG, IG, IG, IG, 8,   // 6 Aborting Flush While Waiting For Pressure
    IG, IG, IG, IG, 8,  IG, IG,  // 7 ABORTING FLUSH FOR PRESSURE ERROR
    1,  IG, IG, IG, IG, IG, IG,  // 8 FLUSH ABORTED
};
// Indexed by state number, so the order has to follow the matrix rows. The matrix sends a cancel
// to state 6 while waiting for pressure and to state 7 while flushing; in the other states a
// cancel is ignored.
const Escher_StateAction_t kFmActs[] = {nullptr,        fmStarting,      fmSettingDefaults,      fmWaitingForPressure,
                                        fmFlushing,     fmCycleComplete, fmAbortingWhileWaiting, fmAbortingForPressureError,
                                        fmAborted};
const Escher_StateMachine_t kFmMachine = {8, GC_FM_EVENT_COUNT, kFmMatrix, kFmActs, nullptr, 0};

// --- GC_FC ---------------------------------------------------------------------------------------
GC_FC* fcOf(Escher_iHandle_t self) {
  GC_FC* fc = reinterpret_cast<GC_FC*>(self);
  fc->my_timer = nullptr;  // every state is entered from a fired timer or from itself
  return fc;
}
// Reads the flag fixed when the cycle began. The default stands for channel 4, so n has to be from
// 1 to 4.
bool ventChannel(const GC_FC* fc, int n) {
  switch (n) {
    case 1: return fc->FlushChan1;
    case 2: return fc->FlushChan2;
    case 3: return fc->FlushChan3;
    default: return fc->FlushChan4;
  }
}
// Because the flags are fixed for the cycle, a channel that is disabled halfway still gets its
// vent valve closed.
void vent(const GC_FC* fc, int n, bool open) {
  if (!ventChannel(fc, n)) return;
  if (open) {
    PM_BRIDGE_OpenEGCVentValve(n);
  } else {
    PM_BRIDGE_CloseEGCVentValve(n);
  }
}

void fcInitializing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_FC* fc = fcOf(self);
  fc->ID = 1;
  // The limits are compared differently in each phase: 7 gives six timed vent steps, 20 inject
  // steps run in full, 20 switch steps give nineteen, and 21 sample steps run in full.
  fc->SpecVentValveTransitions = 7;
  fc->CurrentVentValveTransitions = 0;
  fc->InitialWaitPeriodSeconds = 10;
  fc->SpecInjectValveTransitions = 20;
  fc->CurrentInjectValveTransitions = 0;
  fc->SpecMultiValveTransitions = 20;
  fc->CurrentMultiValveTransitions = 0;
  fc->SpecSampleValveTransitions = 21;
  fc->CurrentSampleValveTransitions = 0;
  fc->FinalWaitPeriodSeconds = 20;
  bool* flags[] = {&fc->FlushChan1, &fc->FlushChan2, &fc->FlushChan3, &fc->FlushChan4};
  for (int n = 1; n <= kMaxChannel; ++n) {
    const GC_CHCT* chct = GC_channel(n);
    *flags[n - 1] = chct != nullptr && !chct->IsDisabled && !GC_CHANNEL_GetChannelIsProxy(n);
  }
  // The boards are told to start their own flush at the same point, while the flags above keep
  // their channels out of the vent steps driven from here.
  GC_PROXY_RUN_StartFlush(GC_ALL_CHANNEL_BOARDS);
  sendSelf(self, kFcNextVent);
}
// On odd steps the vents of 1 and 3 open while 2 and 4 close, and on even steps the reverse. Steps
// 1 to 6 last 10 s each, one minute together; step 7 closes all and moves on.
void fcFlushingCarrierGasLine(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_FC* fc = fcOf(self);
  const i_t v = ++fc->CurrentVentValveTransitions;
  if (v < fc->SpecVentValveTransitions) {
    const bool odd = (v % 2) != 0;
    vent(fc, 1, odd);
    vent(fc, 3, odd);
    vent(fc, 2, !odd);
    vent(fc, 4, !odd);
    fc->my_timer = arm(self, kFcNextVent, kVentStepUsec);
    return;
  }
  for (int n : {1, 3, 2, 4}) vent(fc, n, false);
  sendSelf(self, kFcStepsDone);
}
void fcInitialWait(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_FC* fc = fcOf(self);
  fc->CurrentVentValveTransitions += 1;
  // The seconds are cast first, so that the product is formed in the timer's own type: 10 s become
  // 10000000 microseconds.
  fc->my_timer = arm(self, kFcWaitOver, static_cast<Escher_uSec_t>(fc->InitialWaitPeriodSeconds) * kUsecPerSecond);
}
// Odd steps switch on, even ones off, so the twentieth and last step leaves the valves off. Call
// 21 only moves on. The phase takes 20 times 0.5 s, or 10 s.
void fcTogglingInjectValve(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_FC* fc = fcOf(self);
  const i_t k = ++fc->CurrentInjectValveTransitions;
  if (k > fc->SpecInjectValveTransitions) {
    sendSelf(self, kFcNextSwitch);
    return;
  }
  const bool on = (k % 2) != 0;
  forEnabledChannels([on](int n) { HDW_BRIDGE_ActivateInjectValve(n, on); });
  fc->my_timer = arm(self, kFcNextInject, kToggleUsec);
}
void fcTogglingSwitchPumpAndBackflush(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_FC* fc = fcOf(self);
  const i_t m = ++fc->CurrentMultiValveTransitions;
  // Step 19 is odd and leaves the switch and pump valves on, so step 20 is spent on switching
  // everything off. The phase lasts 19 times 0.5 s, or 9.5 s.
  if (m >= fc->SpecMultiValveTransitions) {
    forEnabledChannels([](int n) {
      HDW_BRIDGE_ActivateSwitchValve(n, false);
      HDW_BRIDGE_ActivateBackflushValve(n, false);
      HDW_BRIDGE_ActivateBothPumpValves(false);
    });
    sendSelf(self, kFcNextSample);
    return;
  }
  const bool odd = (m % 2) != 0;
  // Backflush is always the opposite of switch and pump while toggling. The pump call takes no
  // channel number, so it is simply repeated for each enabled channel.
  forEnabledChannels([odd](int n) {
    HDW_BRIDGE_ActivateSwitchValve(n, odd);
    HDW_BRIDGE_ActivateBackflushValve(n, !odd);
    HDW_BRIDGE_ActivateBothPumpValves(odd);
  });
  fc->my_timer = arm(self, kFcNextSwitch, kToggleUsec);
}
// Here the even steps open, so step 1 closes and step 21, the last, leaves the valves closed. That
// makes 10.5 s.
void fcTogglingSampleValve(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_FC* fc = fcOf(self);
  const i_t s = ++fc->CurrentSampleValveTransitions;
  if (s > fc->SpecSampleValveTransitions) {
    sendSelf(self, kFcStepsDone);
    return;
  }
  const bool open = (s % 2) == 0;
  forEnabledChannels([open](int n) { HDW_BRIDGE_ActivateSampleValve(n, open); });
  fc->my_timer = arm(self, kFcNextSample, kToggleUsec);
}
// The last 20 s. With the phases before it, an undisturbed cycle waits 60 + 10 + 10 + 9.5 + 10.5 +
// 20 = 120 s in all.
void fcFinalWait(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_FC* fc = fcOf(self);
  fc->my_timer = arm(self, kFcFinalOver, static_cast<Escher_uSec_t>(fc->FinalWaitPeriodSeconds) * kUsecPerSecond);
}
// Reached both after the final wait and after a cancel. The manager's own state decides what the
// event means: from state 4 the cycle is complete, from state 7 the flush is aborted.
void fcFinished(Escher_iHandle_t, const Escher_xtUMLEvent_t*) {
  if (GC_FM* fm = GC_first<GC_FM>(GC_FM_CLASS_NUMBER)) Escher_SendEvent(Escher_NewxtUMLEvent(fm, &GC_FMevent5c));
}
// The pending step must be cancelled because this record is deleted soon after, and its event
// would otherwise still be on the way to it.
void fcCancelling(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* fc = reinterpret_cast<GC_FC*>(self);  // the armed timer of the state it left is still to cancel
  GC_INTERNL_op_SetValvesToDefault();
  if (fc->my_timer != nullptr) TIM_timer_cancel(fc->my_timer);
  fc->my_timer = nullptr;
  sendSelf(self, kFcCancelled);
}

// Must match the row of the finished state in the matrix below, as the lifecycle uses it to know
// when the record can go.
constexpr Escher_StateNumber_t kFcFinished = 8;
// Columns: create, next vent, steps done, initial wait over, next inject, next switch, next sample,
// final wait over, cancel, cancelled.
const std::uint16_t kFcMatrix[(9 + 1) * GC_FC_EVENT_COUNT] = {
    1,  IG, IG, IG, IG, IG, IG, IG, IG, IG,  // no state: creation
    IG, 2,  IG, IG, IG, IG, IG, IG, IG, IG,  // 1 Initializing
    IG, 2,  3,  IG, IG, IG, IG, IG, 9,  IG,  // 2 FLUSHING CARRIER GAS LINE
    IG, IG, IG, 4,  IG, IG, IG, IG, 9,  IG,  // 3 INITIAL WAIT
    IG, IG, IG, IG, 4,  5,  IG, IG, 9,  IG,  // 4 TOGGLING INJECT VALVE
    IG, IG, IG, IG, IG, 5,  6,  IG, 9,  IG,  // 5 TOGGLING SWITCH PUMP AND BACKFLUSH VALVES
    IG, IG, 7,  IG, IG, IG, 6,  IG, 9,  IG,  // 6 TOGGLING SAMPLE VALVE
    IG, IG, IG, IG, IG, IG, IG, 8,  9,  IG,  // 7 FINAL WAIT
    IG, IG, IG, IG, IG, IG, IG, IG, IG, IG,  // 8 Flush Cycle Finished (final)
    IG, IG, IG, IG, IG, IG, IG, IG, IG, 8,   // 9 Cancelling Flush
};
// Indexed by state number like the manager's table. The steps-done event is used twice: it leads
// from state 2 to the initial wait and from state 6 to the final wait.
const Escher_StateAction_t kFcActs[] = {nullptr,
                                        fcInitializing,
                                        fcFlushingCarrierGasLine,
                                        fcInitialWait,
                                        fcTogglingInjectValve,
                                        fcTogglingSwitchPumpAndBackflush,
                                        fcTogglingSampleValve,
                                        fcFinalWait,
                                        fcFinished,
                                        fcCancelling};
const Escher_StateMachine_t kFcMachine = {9, GC_FC_EVENT_COUNT, kFcMatrix, kFcActs, nullptr, 0};
// Marks state 8 as final, so the dispatcher deletes the cycle once that state's action has run.
const Escher_Lifecycle_t kFcLifecycle = {GC_DOMAIN_ID, GC_FC_CLASS_NUMBER, EscherFinalState(kFcFinished)};

}  // namespace

// The manager is never created or deleted by events, so it needs plain instance dispatch; the
// cycle needs the lifecycle form, which handles its creation event and its final state.
void GC_FM_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kFmMachine, event); }
void GC_FC_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchLifecycleEvent(kFcMachine, kFcLifecycle, event); }
