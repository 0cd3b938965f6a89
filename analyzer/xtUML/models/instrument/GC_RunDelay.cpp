// The start-of-run delay timer: a "start run now" request that is not served within 120 s is
// reported once (message 54 and the application's start-run error); the request itself stays.
#include "ApplicationServices.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_RunPorts.h"
#include "GC_States.h"

namespace {

constexpr std::uint16_t IG = ESCHER_EVENT_IGNORED;
constexpr Escher_StateNumber_t kReporting = 2;
constexpr Escher_StateNumber_t kCancelling = 3;

constexpr Escher_xtUMLEventConstant_t delayEvent(Escher_EventNumber_t n) {
  return {GC_DOMAIN_ID, GC_RUNDELAY_CLASS_NUMBER, n, 0};
}
const Escher_xtUMLEventConstant_t kStart = delayEvent(GC_RUNDELAY_EV_START);
const Escher_xtUMLEventConstant_t kTimeout = delayEvent(GC_RUNDELAY_EV_TIMEOUT);

// The run cycle the timer being created times (set while its creation event is dispatched).
GC_INS_OPER* gCreatingFor = nullptr;

GC_RUNDELAY* delayOf(Escher_iHandle_t self) { return reinterpret_cast<GC_RUNDELAY*>(self); }
void unlink(GC_RUNDELAY* delay) {
  delay->INS_OPER_R507_Times_UnReadiness_Of = nullptr;
  delay->InstrumentID = 0;
}

void timingStartOfRun(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_RUNDELAY* delay = delayOf(self);
  delay->ID = 1;
  delay->INS_OPER_R507_Times_UnReadiness_Of = gCreatingFor;
  delay->InstrumentID = gCreatingFor != nullptr ? gCreatingFor->ID : 0;
  delay->TimerID = TIM_timer_start(Escher_NewxtUMLEvent(self, &kTimeout), GC_RUN_DELAY_USEC);
}
void reportingNotReadyToStartRun(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_RUNDELAY* delay = delayOf(self);
  delay->TimerID = nullptr;
  GC_GC_ERR_op_HandleError(0, SYS_MSG_NOT_READY_TO_START_RUN_e);
  ANYAPP_BRIDGE_AcceptStartRunError();
  unlink(delay);
}
void cancellingTimer(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  GC_RUNDELAY* delay = delayOf(self);
  if (delay->TimerID != nullptr) TIM_timer_cancel(delay->TimerID);
  delay->TimerID = nullptr;
  unlink(delay);
}

// Columns: start timing, run started, run aborted or faulted, 120 s passed.
const std::uint16_t kMatrix[(3 + 1) * GC_RUNDELAY_EVENT_COUNT] = {
    1,  IG, IG, IG,  // no state: creation
    IG, 3,  3,  2,   // 1 TIMING START OF RUN
    IG, IG, IG, IG,  // 2 Reporting Not Ready To Start Run Error (final)
    IG, IG, IG, IG,  // 3 Cancelling Timer (final)
};
const Escher_StateAction_t kActs[] = {nullptr, timingStartOfRun, reportingNotReadyToStartRun, cancellingTimer};
const Escher_StateMachine_t kMachine = {3, GC_RUNDELAY_EVENT_COUNT, kMatrix, kActs, nullptr, 0};
const Escher_Lifecycle_t kLifecycle = {GC_DOMAIN_ID, GC_RUNDELAY_CLASS_NUMBER,
                                       EscherFinalState(kReporting) | EscherFinalState(kCancelling)};

}  // namespace

const Escher_xtUMLEventConstant_t GC_RUNDELAYevent2c = delayEvent(GC_RUNDELAY_EV_RUN_STARTED);
const Escher_xtUMLEventConstant_t GC_RUNDELAYevent3c = delayEvent(GC_RUNDELAY_EV_ABORTED);

void GC_RUNDELAY_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchLifecycleEvent(kMachine, kLifecycle, event); }

GC_RUNDELAY* GC_RUNDELAY_linked(const GC_INS_OPER* p_RunCycle) {
  GC_RUNDELAY* found = nullptr;
  GC_forEach<GC_RUNDELAY>(GC_RUNDELAY_CLASS_NUMBER, [&](GC_RUNDELAY* d) {
    if (found == nullptr && d->INS_OPER_R507_Times_UnReadiness_Of == p_RunCycle && d->TimerID != nullptr) found = d;
  });
  return found;
}

void GC_RUNDELAY_Start(GC_INS_OPER* p_RunCycle) {
  if (p_RunCycle == nullptr || GC_RUNDELAY_linked(p_RunCycle) != nullptr) return;
  // Created at once, so that a second request in the same step finds it linked.
  gCreatingFor = p_RunCycle;
  Escher_DispatchAndFree(Escher_NewxtUMLEvent(nullptr, &kStart));
  gCreatingFor = nullptr;
}

void GC_RUNDELAY_Stop(GC_INS_OPER* p_RunCycle, bool p_RunStarted) {
  if (p_RunCycle == nullptr) return;  // no run cycle: no timer of its to stop
  if (GC_RUNDELAY* delay = GC_RUNDELAY_linked(p_RunCycle)) {
    Escher_SendEvent(Escher_NewxtUMLEvent(delay, p_RunStarted ? &GC_RUNDELAYevent2c : &GC_RUNDELAYevent3c));
  }
}
