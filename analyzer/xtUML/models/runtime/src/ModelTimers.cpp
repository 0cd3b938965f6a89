/*
 * Runs software timers that send an event when they expire, and offers calendar helpers that use a
 * separate date source. A timer moves between a free list and an active list sorted by expiration,
 * and the timer lock guards both lists. TIM_init builds the free list and sets the clock's zero
 * point, so it comes before any start. TIM_tick then fires from the head of the active list, while
 * TIM_ms_until_due tells how long the caller may sleep.
 */
#include "ModelTimers.h"

#include <atomic>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "EscherThreads.h"

struct ETimer_s {
  ETimer_s* next;                   // active or free list
  Escher_TimeStamp_t expiration;    // model-clock ms; 0 while free
  Escher_TimeStamp_t recurrence;    // ms; 0 for a one-shot timer
  // Held by the timer until it fires or is cancelled; null while free.
  Escher_xtUMLEvent_t* event;
};

namespace {

ETimer_t swtimers[ESCHER_SYS_MAX_XTUML_TIMERS];
ETimer_t* animate = nullptr;    // active, earliest expiration first
ETimer_t* inanimate = nullptr;  // free
// Clock reading taken by TIM_init; model time counts from here.
std::uint64_t tinit = 0;

std::uint64_t systemMonotonicMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
std::uint64_t (*gClock)() = systemMonotonicMs;

struct TimerLock {
  TimerLock() { Escher_mutex_lock(SEMAPHORE_FLAVOR_TIMER); }
  ~TimerLock() { Escher_mutex_unlock(SEMAPHORE_FLAVOR_TIMER); }
};

Escher_TimeStamp_t now() { return gClock() - tinit; }

// Before the first timer that expires at the same time or later.
void insertSorted(ETimer_t* timer) {
  // Walking the address of the link, not the node, lets the head be replaced like any other link.
  ETimer_t** link = &animate;
  while (*link != nullptr && (*link)->expiration < timer->expiration) link = &(*link)->next;
  timer->next = *link;
  *link = timer;
}

// False means the timer is not active, which callers use to detect one that has already fired or
// been cancelled.
bool unlinkActive(ETimer_t* timer) {
  for (ETimer_t** link = &animate; *link != nullptr; link = &(*link)->next) {
    if (*link == timer) {
      *link = timer->next;
      timer->next = nullptr;
      return true;
    }
  }
  return false;
}

// Freed timers join the tail, so the others already free are reused first. The walk to the tail
// also finds a timer that is already listed; linking it twice would corrupt the list.
void appendFree(ETimer_t* timer) {
  timer->next = nullptr;
  ETimer_t** link = &inanimate;
  while (*link != nullptr) {
    if (*link == timer) return;  // already free
    link = &(*link)->next;
  }
  *link = timer;
}

// Called under the timer lock with the head of the active list, which is due.
void fire(ETimer_t* timer) {
  animate = timer->next;
  timer->next = nullptr;
  Escher_xtUMLEvent_t* event = timer->event;
  if (timer->recurrence != 0) {
    // With an expiration of 151 and a recurrence of 50, the next is 201 even if this tick came at
    // 160, so lateness does not add up.
    timer->expiration += timer->recurrence;  // from the previous expiration, not from now
    // The next firing sends a fresh copy of the header: the sent event belongs to the queue.
    Escher_xtUMLEvent_t* copy = Escher_AllocatextUMLEvent();
    copy->object_instance = event->object_instance;
    copy->destination_domain_number = event->destination_domain_number;
    copy->destination_object_number = event->destination_object_number;
    copy->event_number = event->event_number;
    copy->event_flags = event->event_flags;
    copy->instance_generation = event->instance_generation;
    timer->event = copy;
    insertSorted(timer);
  } else {
    timer->expiration = 0;
    timer->event = nullptr;
    appendFree(timer);
  }
  // Sent with the timer lock still held. The free-list, queue and wake locks are thus taken inside
  // it, and code holding one of those must not ask for the timer lock.
  Escher_SendEvent(event);
}

}  // namespace

static bool localTime(Escher_Date_t date, std::tm* out) {
  const std::time_t t = date;
  return localtime_r(&t, out) != nullptr;
}

// Null restores the steady clock. Set the clock before TIM_init, because the zero point is read
// from whichever clock is in place then.
void TIM_SetMonotonicClock(std::uint64_t (*nowMs)()) { gClock = nowMs != nullptr ? nowMs : systemMonotonicMs; }

void TIM_init() {
  TimerLock lock;
  animate = nullptr;
  inanimate = nullptr;
  for (ETimer_t& timer : swtimers) {  // pushed in array order: the last entry is taken first
    timer = ETimer_t{inanimate, 0, 0, nullptr};
    inanimate = &timer;
  }
  tinit = gClock();
}

// The timer takes over the event. Durations are cut to whole milliseconds: 2500 us started at
// clock 100 expires at 100 + 2 + 1 = 103.
Escher_Timer_t* TIM_timer_start(Escher_xtUMLEvent_t* event, Escher_uSec_t duration) {
  ETimer_t* timer;
  {
    TimerLock lock;
    timer = inanimate;
    if (timer == nullptr) {
      // XtUmlNoTimersLeft ends in std::exit, which does not run the destructors of local objects,
      // so TimerLock does not unlock a second time.
      Escher_mutex_unlock(SEMAPHORE_FLAVOR_TIMER);
      XtUmlNoTimersLeft();
    }
    inanimate = timer->next;
    timer->event = event;
    timer->recurrence = 0;
    // One extra millisecond so that at least the whole duration passes.
    timer->expiration = now() + duration / 1000 + 1;
    insertSorted(timer);
  }
  // The model thread may be sleeping towards a later expiration and must work out its wait again.
  Escher_nonbusy_wake(0);
  return timer;
}

// Null means the duration was refused and the event is already freed, so the caller must not use
// it again.
Escher_Timer_t* TIM_timer_start_seconds(Escher_xtUMLEvent_t* event, std::uint32_t seconds) {
  if (seconds > TIM_MAX_SECONDS) {
    Escher_DeletextUMLEvent(event);  // nobody else will send or free it
    return nullptr;
  }
  return TIM_timer_start(event, static_cast<Escher_uSec_t>(seconds) * 1000000u);
}

// The extra millisecond applies only to the first firing: 50000 us started at clock 100 expires at
// 151, 201, 251. A duration below 1000 us gives a recurrence of 0, which makes the timer one-shot.
Escher_Timer_t* TIM_timer_start_recurring(Escher_xtUMLEvent_t* event, Escher_uSec_t duration) {
  ETimer_t* timer = TIM_timer_start(event, duration);
  TimerLock lock;
  timer->recurrence = duration / 1000;
  return timer;
}

// Microseconds left, in whole milliseconds: expiration 103 at clock 100 gives 3000. A null, free
// or due timer gives 0.
Escher_uSec_t TIM_timer_remaining_time(const Escher_Timer_t* timer) {
  if (timer == nullptr) return 0;
  TimerLock lock;
  const Escher_TimeStamp_t t = now();
  if (timer->expiration == 0 || timer->expiration <= t) return 0;
  return (timer->expiration - t) * 1000;
}

// Restarts the wait from now and keeps the recurrence. False for a null timer or one that is no
// longer active.
bool TIM_timer_reset_time(Escher_uSec_t duration, Escher_Timer_t* timer) {
  if (timer == nullptr) return false;
  {
    TimerLock lock;
    if (timer->expiration == 0) return false;
    timer->expiration = now() + duration / 1000 + 1;
    // The list is sorted by expiration, so a changed timer must be taken out and inserted again.
    if (!unlinkActive(timer)) return false;
    insertSorted(timer);
  }
  Escher_nonbusy_wake(0);  // the model thread may be asleep until the old expiration
  return true;
}

bool TIM_timer_add_time(Escher_uSec_t duration, Escher_Timer_t* timer) {
  if (timer == nullptr) return false;
  {
    TimerLock lock;
    if (timer->expiration == 0) return false;
    // Counts from the old expiration, without the extra millisecond; less than 1000 us adds
    // nothing.
    timer->expiration += duration / 1000;
    if (!unlinkActive(timer)) return false;
    insertSorted(timer);
  }
  Escher_nonbusy_wake(0);
  return true;
}

// False once a one-shot timer has fired: its event then belongs to the queue and is not freed
// here.
bool TIM_timer_cancel(Escher_Timer_t* timer) {
  if (timer == nullptr) return false;
  Escher_xtUMLEvent_t* event;
  {
    TimerLock lock;
    if (!unlinkActive(timer)) return false;
    timer->expiration = 0;
    event = timer->event;
    timer->event = nullptr;
    appendFree(timer);
  }
  Escher_DeletextUMLEvent(event);
  return true;
}

void TIM_tick() {
  TimerLock lock;
  // At most one timer fires per call; others that are due wait for further ticks.
  if (animate != nullptr && animate->expiration <= now()) fire(animate);
}

// Returns 0 when a timer is due and the limit when none is active. Otherwise it is the smaller of
// the limit and the time left, which keeps the narrowing cast in range.
std::uint32_t TIM_ms_until_due(std::uint32_t limit) {
  TimerLock lock;
  if (animate == nullptr) return limit;
  const Escher_TimeStamp_t t = now();
  if (animate->expiration <= t) return 0;
  const Escher_TimeStamp_t left = animate->expiration - t;
  return left < limit ? static_cast<std::uint32_t>(left) : limit;
}

Escher_TimeStamp_t TIM_current_clock() { return now(); }

unsigned TIM_active_count() {
  TimerLock lock;
  unsigned count = 0;
  for (const ETimer_t* t = animate; t != nullptr; t = t->next) ++count;
  return count;
}

void XtUmlNoTimersLeft() {
  std::printf("All timer events are in use, exiting\n");
  std::fflush(stdout);
  std::exit(1);
}

namespace {
// Atomic because it is set and read without the timer lock.
std::atomic<Escher_Date_t (*)()> gDateSource{nullptr};
}  // namespace

void TIM_SetDateSource(Escher_Date_t (*now)()) { gDateSource = now; }

Escher_Date_t TIM_current_date() {
  // Loaded once, so the pointer tested is the pointer called even if another thread changes it in
  // between.
  if (Escher_Date_t (*source)() = gDateSource.load()) return source();
  return static_cast<Escher_Date_t>(std::time(nullptr));
}

// Local time, with month counted from 0 and year in full: 2024 is stored as 124. mktime carries
// excess values over, so day 32 of month 0 becomes 1 February.
Escher_Date_t TIM_create_date(int day, int hour, int minute, int month, int second, int year) {
  std::tm tm{};
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_mon = month;
  tm.tm_sec = second;
  tm.tm_year = year - 1900;
  tm.tm_isdst = -1;  // daylight saving as the system decides
  return static_cast<Escher_Date_t>(std::mktime(&tm));
}

// These getters use local time and return 0 when the date cannot be converted.
int TIM_get_second(Escher_Date_t date) { std::tm tm; return localTime(date, &tm) ? tm.tm_sec : 0; }
int TIM_get_minute(Escher_Date_t date) { std::tm tm; return localTime(date, &tm) ? tm.tm_min : 0; }
int TIM_get_hour(Escher_Date_t date) { std::tm tm; return localTime(date, &tm) ? tm.tm_hour : 0; }
int TIM_get_day(Escher_Date_t date) { std::tm tm; return localTime(date, &tm) ? tm.tm_mday : 0; }
// Counted from 0, as TIM_create_date expects.
int TIM_get_month(Escher_Date_t date) { std::tm tm; return localTime(date, &tm) ? tm.tm_mon : 0; }
int TIM_get_year(Escher_Date_t date) { std::tm tm; return localTime(date, &tm) ? tm.tm_year + 1900 : 0; }
