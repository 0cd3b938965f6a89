#pragma once
// Model timers: 64 timers on a millisecond model clock; a due timer sends its event like any other.
// Durations are in microseconds, truncated to whole milliseconds. A start that finds no free timer
// ends the program with exit status 1.
#include <cstdint>

#include "EscherEvents.h"

struct ETimer_s;
typedef ETimer_s ETimer_t;
typedef ETimer_t Escher_Timer_t;  // handle: stays valid, but the timer may be reused after it fires

constexpr unsigned ESCHER_SYS_MAX_XTUML_TIMERS = 64;
// Largest whole-second duration that fits the 32-bit millisecond range.
constexpr std::uint32_t TIM_MAX_SECONDS = 4294966;

// The monotonic clock in ms the model clock is built on (default: the system's monotonic clock).
// Tests install a fake; null restores the default. Install before TIM_init.
void TIM_SetMonotonicClock(std::uint64_t (*nowMs)());

void TIM_init();
Escher_Timer_t* TIM_timer_start(Escher_xtUMLEvent_t* event, Escher_uSec_t duration);
// Null (and the event freed, nothing started) for more than TIM_MAX_SECONDS.
Escher_Timer_t* TIM_timer_start_seconds(Escher_xtUMLEvent_t* event, std::uint32_t seconds);
// Only events without parameters: each firing sends a copy of the event's header.
Escher_Timer_t* TIM_timer_start_recurring(Escher_xtUMLEvent_t* event, Escher_uSec_t duration);
// Microseconds left; 0 for a null, free or due timer.
Escher_uSec_t TIM_timer_remaining_time(const Escher_Timer_t* timer);
// False (and nothing changed) when the timer is null or not active.
bool TIM_timer_reset_time(Escher_uSec_t duration, Escher_Timer_t* timer);
bool TIM_timer_add_time(Escher_uSec_t duration, Escher_Timer_t* timer);
// Stops an active timer and frees its event; false when it was not active.
bool TIM_timer_cancel(Escher_Timer_t* timer);
// Fires the earliest timer when it is due: at most one per call.
void TIM_tick();
// Model-clock ms until the earliest active timer is due (0 when one is due now), at most `limit`.
// Starting or moving a timer wakes the model thread (Escher_nonbusy_wake), so a wait this long ends
// in time for a timer set meanwhile.
std::uint32_t TIM_ms_until_due(std::uint32_t limit);
// Model clock: ms since TIM_init.
Escher_TimeStamp_t TIM_current_clock();

// Dates: seconds since 1970; fields of the local time; month counts from 0, the year is the full year.
// TIM_current_date reads the system clock unless a source is installed (tests); null restores it.
void TIM_SetDateSource(Escher_Date_t (*now)());
Escher_Date_t TIM_current_date();
Escher_Date_t TIM_create_date(int day, int hour, int minute, int month, int second, int year);
int TIM_get_second(Escher_Date_t date);
int TIM_get_minute(Escher_Date_t date);
int TIM_get_hour(Escher_Date_t date);
int TIM_get_day(Escher_Date_t date);
int TIM_get_month(Escher_Date_t date);
int TIM_get_year(Escher_Date_t date);

// Timers in use (for tests and the debug read-out).
unsigned TIM_active_count();
// Prints "All timer events are in use, exiting" and ends the program with exit status 1.
[[noreturn]] void XtUmlNoTimersLeft();
