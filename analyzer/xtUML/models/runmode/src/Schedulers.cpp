// The calibration and verification schedulers: requests every so many minutes from the end of the
// previous block, or at a time of day every so many days. One design, two classes.
#include <iterator>

#include "Machines.h"

namespace runmode {
namespace {

// The values index both the events array of each schedule and the columns of the state table, so
// the order must match in all these places.
enum Event : unsigned { START_TIMED, ELAPSED, REQUESTED, STOP, START_DAILY, MINUTE_TICK, SET_UP, STOPPED, kEvents };

// Schedule takes from this struct whatever differs between the two classes: field names,
// relations, event constants and two state numbers.
struct CalibrationSchedule {
  using Scheduler = RUNMODE_CALSCHED;
  using Request = RUNMODE_CALIBRQ;
  static constexpr unsigned kSettingUp = 5;
  static constexpr unsigned kCancellingRecurring = 7;
  static const Escher_xtUMLEventConstant_t* events[kEvents];
  static RUNMODE_MINTIMER* timer(const Scheduler* s) { return s->R15_is_timed_by; }
  static i_t hour(const Scheduler* s) { return s->CalibrationHour; }
  static i_t minute(const Scheduler* s) { return s->CalibrationMinute; }
  static i_t daysBetween(const Scheduler* s) { return s->DaysBetweenCalibrations; }
  static i_t& daysSince(Scheduler* s) { return s->DaysSinceCalibration; }
  static Request* pending(const RUNMODE_ADR* c) { return c->R4_calibration_request; }
  static void link(RUNMODE_ADR* c, Request* r) { RUNMODE_CALIBRQ_R4_Link(c, r); }
};
// Position decides the meaning: ELAPSED is 1, so it picks event2c.
const Escher_xtUMLEventConstant_t* CalibrationSchedule::events[kEvents] = {
    &RUNMODE_CALSCHEDevent1c, &RUNMODE_CALSCHEDevent2c, &RUNMODE_CALSCHEDevent3c, &RUNMODE_CALSCHEDevent4c,
    &RUNMODE_CALSCHEDevent5c, &RUNMODE_CALSCHEDevent6c, &RUNMODE_CALSCHEDevent7c, &RUNMODE_CALSCHEDevent8c};

struct VerificationSchedule {
  using Scheduler = RUNMODE_VFYSCHED;
  using Request = RUNMODE_VFYRQ;
  // The numbers 5 and 7 are swapped compared with calibration, which is why these two states are
  // not in the shared State enumeration.
  static constexpr unsigned kSettingUp = 7;
  static constexpr unsigned kCancellingRecurring = 5;
  static const Escher_xtUMLEventConstant_t* events[kEvents];
  static RUNMODE_MINTIMER* timer(const Scheduler* s) { return s->R21_is_timed_by; }
  static i_t hour(const Scheduler* s) { return s->VerificationHour; }
  static i_t minute(const Scheduler* s) { return s->VerificationMinute; }
  static i_t daysBetween(const Scheduler* s) { return s->DaysBetweenVerifications; }
  static i_t& daysSince(Scheduler* s) { return s->DaysSinceVerification; }
  static Request* pending(const RUNMODE_ADR* c) { return c->R20_verification_request; }
  static void link(RUNMODE_ADR* c, Request* r) { RUNMODE_VFYRQ_R20_Link(c, r); }
};
const Escher_xtUMLEventConstant_t* VerificationSchedule::events[kEvents] = {
    &RUNMODE_VFYSCHEDevent1c, &RUNMODE_VFYSCHEDevent2c, &RUNMODE_VFYSCHEDevent3c, &RUNMODE_VFYSCHEDevent4c,
    &RUNMODE_VFYSCHEDevent5c, &RUNMODE_VFYSCHEDevent6c, &RUNMODE_VFYSCHEDevent7c, &RUNMODE_VFYSCHEDevent8c};

// One machine with two loops. A timed start runs through TIMING and SCHEDULING back to WAITING, so
// each further interval needs a new START_TIMED. A daily start stays in WAITING_FOR_TIME_OF_DAY
// and repeats until STOP.
template <typename K>
struct Schedule {
  using S = typename K::Scheduler;
  // Values 5 and 7 are left out because K supplies them; kStates is the highest state number.
  enum State : unsigned { WAITING = 1, TIMING, SCHEDULING, CANCEL_RELATIVE, WAITING_FOR_TIME_OF_DAY = 6, kStates = 7 };

  static S* of(Escher_iHandle_t self) { return static_cast<S*>(self); }

  // A request for the controller, unless one is pending.
  static void request() {
    RUNMODE_ADR* controller = any<RUNMODE_ADR>();
    // At most one request is pending for a controller, so a block that falls due while the last
    // request still waits adds nothing.
    if (controller == nullptr || K::pending(controller) != nullptr) return;
    makeRequest<typename K::Request>(controller, K::link);
  }

  static void timing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
    S* s = of(self);
    if (RUNMODE_MINTIMER* timer = K::timer(s)) startTiming(timer, s->MinutesBetweenBlocks, s, *K::events[ELAPSED]);
  }
  static void scheduling(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
    request();
    // REQUESTED is sent even when request() made nothing, otherwise the machine would stay in
    // SCHEDULING.
    sendSelf(self, *K::events[REQUESTED]);
  }
  static void cancelRelative(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
    send(K::timer(of(self)), RUNMODE_MINTIMERevent9c);
    // STOPPED is sent at once, without waiting for an answer from the timer.
    sendSelf(self, *K::events[STOPPED]);
  }
  static void settingUp(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
    S* s = of(self);
    K::daysSince(s) = 0;
    // The interval is in microseconds, so the tick comes once a minute, matching the minute
    // comparison in waitingForTimeOfDay. The handle is kept for cancellingRecurring.
    s->RecurringTimer = TIM_timer_start_recurring(newEvent(s, *K::events[MINUTE_TICK]), 60000000);
    sendSelf(s, *K::events[SET_UP]);
  }
  // At the time of day, one more day; on the chosen day a request.
  static void waitingForTimeOfDay(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
    S* s = of(self);
    const Escher_Date_t now = TIM_current_date();
    // This action runs on entry after SET_UP as well as on each tick, so the time is first checked
    // at once.
    if (TIM_get_hour(now) != K::hour(s) || TIM_get_minute(now) != K::minute(s)) return;
    // With 3 days between blocks, the first two matches count 1 and 2 and return; the third makes
    // the request and resets the count. Values of 0 and 1 both give a request at each match.
    if (++K::daysSince(s) < K::daysBetween(s)) return;
    K::daysSince(s) = 0;
    request();
  }
  static void cancellingRecurring(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
    S* s = of(self);
    if (s->RecurringTimer != nullptr) TIM_timer_cancel(s->RecurringTimer);
    // The handle is cleared so that a cancelled timer is not cancelled again.
    s->RecurringTimer = nullptr;
    sendSelf(s, *K::events[STOPPED]);
  }

  // Each row is state, event, next state. STOP has rows in just the two waiting phases, TIMING and
  // WAITING_FOR_TIME_OF_DAY.
  static constexpr Move kMoves[] = {
      {WAITING, START_TIMED, TIMING},
      {WAITING, START_DAILY, K::kSettingUp},
      {TIMING, ELAPSED, SCHEDULING},
      {TIMING, STOP, CANCEL_RELATIVE},
      {SCHEDULING, REQUESTED, WAITING},
      {CANCEL_RELATIVE, STOPPED, WAITING},
      {K::kSettingUp, SET_UP, WAITING_FOR_TIME_OF_DAY},
      {WAITING_FOR_TIME_OF_DAY, STOP, K::kCancellingRecurring},
      {WAITING_FOR_TIME_OF_DAY, MINUTE_TICK, WAITING_FOR_TIME_OF_DAY},
      {K::kCancellingRecurring, STOPPED, WAITING},
  };
  static constexpr StateTable<kStates, kEvents> kTable = makeStateTable<kStates, kEvents>(kMoves);
  static Escher_StateMachine_t machine() {
    // Slot 0 is unused and WAITING has no action. The array is static because the returned machine
    // keeps a pointer to it.
    static Escher_StateAction_t actions[kStates + 1] = {nullptr, nullptr, timing, scheduling, cancelRelative};
    actions[WAITING_FOR_TIME_OF_DAY] = waitingForTimeOfDay;
    actions[K::kSettingUp] = settingUp;
    actions[K::kCancellingRecurring] = cancellingRecurring;
    return {kStates, kEvents, kTable.cells, actions, nullptr, 0};
  }
  static void dispatch(Escher_xtUMLEvent_t* event) {
    // The machine is built on the first event, once for each of the two schedules.
    static const Escher_StateMachine_t m = machine();
    Escher_DispatchInstanceEvent(m, event);
  }
};

}  // namespace

void installSchedulers() {
  RUNMODE_SetDispatcher(RUNMODE_CALSCHED_CLASS_NUMBER, Schedule<CalibrationSchedule>::dispatch);
  RUNMODE_SetDispatcher(RUNMODE_VFYSCHED_CLASS_NUMBER, Schedule<VerificationSchedule>::dispatch);
}

}  // namespace runmode
