#pragma once
// The operating-system services the model domains need: a blocking delay, the power-fail flag,
// null timer and event handles, phase timing in whole seconds, the local calendar fields, and the
// restart of the instrument.
#include "EscherEvents.h"
#include "EscherTypes.h"
#include "ModelTimers.h"

// Sleeps the calling thread.
void OSIF_Delay(int milliseconds);
// AnalyzerCore runs no resource-location server.
void OSIF_StartRlpServer();

// Set by the hardware domain while the periodic record reports a power failure; writers of
// persistent data skip their writes meanwhile.
void OSIF_SetPowerFailSeq(bool active);
int OSIF_IsPowerFailSeqActive();

// Returns an event that was never sent to the free event list.
void OSIF_DeleteEvent(Escher_xtUMLEvent_t* event);
// What a domain stores when it holds no timer / no event.
Escher_Timer_t* OSIF_EmptyTimerID();
Escher_xtUMLEvent_t* OSIF_EmptyEvent();

// Phase timing on the local calendar seconds (a clock change during the phase changes the result).
void OSIF_FreezeTimeSeconds();
int OSIF_GetDeltaTimeSeconds();
int OSIF_GetCurrentTimeSeconds();

// Remembers the system clock's seconds minus the given local date and time (month 1-12, full year).
void OSIF_SetDeltaTime(unsigned long ulHrs, unsigned long ulMin, unsigned long ulSec, unsigned long ulDay,
                       unsigned long ulMon, unsigned long ulYr);
// That difference, sign-extended.
Escher_TimeStamp_t OSIF_GetDeltaTime();

// Fields of the current local date and time. An unreadable clock gives year 0, month 1, day 1,
// hour 0, minute 1, second 1.
int OSIF_getYear();
int OSIF_getMonth();
int OSIF_getDay();
int OSIF_getHour();
int OSIF_getMinute();
int OSIF_getSecond();

// Nothing to do here: the network is restarted by the host's command through NetworkConfiguration.
void OSIF_RestartNetwork();

// Work that must be finished before the instrument goes down (the parameter database's pending
// commits), registered by the program at start-up. It must return within a bounded time.
using RestartPreparation = void (*)();
void OSIF_SetRestartPreparation(RestartPreparation prepare);

// Runs the restart preparation, then closes every channel's EGC valves, pauses 200 ms, resets the
// IO controller and asks the host to reboot. Returns once the reboot has been asked for; a failed
// reboot is not reported.
void OSIF_RestartMPU();
