/*
 * Backs the model domains' system calls with a little file-level state: a power-fail flag, a
 * frozen second count, a stored clock difference and a restart hook. The freeze and the date
 * setter store what their getters use later, so they have to run first for a meaningful answer. A
 * restart follows a fixed order of hook, valves, pause, controller reset and reboot.
 */
#include "OsifBridge.h"

#include <atomic>
#include <cstdint>
#include <ctime>

#include "ChannelControlServices.h"
#include "DateHelpers.h"
#include "HardwareServices.h"
#include "LocalClock.h"
#include "SystemActions.h"
#include "osxLog.h"
#include "osxTask.h"

namespace {

std::atomic<int> iPowerFailSeqActive{0};  // written by the main thread, read by the database's write task
// Not atomic, unlike the flag above, so freezing and reading belong on one thread or under a
// common lock. The same holds for deltaTime.
std::uint32_t ulFrozenTime = 0;
std::int64_t deltaTime = 0;
// Null means that nothing is registered.
std::atomic<RestartPreparation> gRestartPreparation{nullptr};

constexpr int kFirstChannel = 1;
constexpr int kLastChannel = 4;
constexpr unsigned long kValveSettleMs = 200;

// The calendar fields, or the fixed answers of an unreadable clock.
LocalTimeFields nowOrDefaults() {
  LocalTimeFields f;
  if (!readLocalClock(f)) {
    // The six fields are replaced together, so a reader that filled some of them before failing
    // leaves no mixed date.
    f.yr = 0;
    f.mon = 1;
    f.day = 1;
    f.hrs = 0;
    f.min = 1;
    f.sec = 1;
  }
  return f;
}

}  // namespace

// A negative delay would become a huge unsigned number, so it is cut to 0.
void OSIF_Delay(int milliseconds) { osxSleep(milliseconds > 0 ? static_cast<unsigned long>(milliseconds) : 0); }

void OSIF_StartRlpServer() {}

void OSIF_SetPowerFailSeq(bool active) { iPowerFailSeqActive = active ? 1 : 0; }
int OSIF_IsPowerFailSeqActive() { return iPowerFailSeqActive.load(); }

void OSIF_DeleteEvent(Escher_xtUMLEvent_t* event) {
  if (event) Escher_DeletextUMLEvent(event);
}
Escher_Timer_t* OSIF_EmptyTimerID() { return nullptr; }
Escher_xtUMLEvent_t* OSIF_EmptyEvent() { return nullptr; }

void OSIF_FreezeTimeSeconds() { ulFrozenTime = current_date(); }
// The cast to int lets a clock that was set back by an hour come out as -3600.
int OSIF_GetDeltaTimeSeconds() { return static_cast<int>(current_date() - ulFrozenTime); }
int OSIF_GetCurrentTimeSeconds() { return static_cast<int>(current_date()); }

void OSIF_SetDeltaTime(unsigned long ulHrs, unsigned long ulMin, unsigned long ulSec, unsigned long ulDay,
                       unsigned long ulMon, unsigned long ulYr) {
  std::tm given{};
  given.tm_hour = static_cast<int>(ulHrs);
  given.tm_min = static_cast<int>(ulMin);
  given.tm_sec = static_cast<int>(ulSec);
  given.tm_mday = static_cast<int>(ulDay);
  // std::tm counts months from 0 and years from 1900, so February 2024 is stored as 1 and 124.
  given.tm_mon = static_cast<int>(ulMon) - 1;
  given.tm_year = static_cast<int>(ulYr) - 1900;
  given.tm_isdst = -1;  // let the zone rules decide, as for any local date
  // Positive when the given date lies in the past: one hour ago gives 3600.
  deltaTime = static_cast<std::int64_t>(std::time(nullptr)) - static_cast<std::int64_t>(std::mktime(&given));
}

Escher_TimeStamp_t OSIF_GetDeltaTime() { return static_cast<Escher_TimeStamp_t>(deltaTime); }

// Each getter reads the clock afresh, so fields fetched one after another may belong to different
// moments.
int OSIF_getYear() { return static_cast<int>(nowOrDefaults().yr); }
int OSIF_getMonth() { return static_cast<int>(nowOrDefaults().mon); }
int OSIF_getDay() { return static_cast<int>(nowOrDefaults().day); }
int OSIF_getHour() { return static_cast<int>(nowOrDefaults().hrs); }
int OSIF_getMinute() { return static_cast<int>(nowOrDefaults().min); }
int OSIF_getSecond() { return static_cast<int>(nowOrDefaults().sec); }

void OSIF_RestartNetwork() {}

void OSIF_SetRestartPreparation(RestartPreparation prepare) { gRestartPreparation.store(prepare); }

void OSIF_RestartMPU() {
  // Every restart (closing path, watchdog, host command, fatal error) lets pending work finish first.
  if (const RestartPreparation prepare = gRestartPreparation.load()) prepare();
  // Leave no carrier flowing through a channel while the analyser is down.
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    PM_PRESSURE_HW_CloseEGCInValve(channel);
    PM_PRESSURE_HW_CloseEGCOutValve(channel);
    PM_PRESSURE_HW_CloseEGCVentValve(channel);
  }
  osxSleep(kValveSettleMs);
  iocReset();
  if (systemActions().reboot() != 0) {
    ACE_ERROR((LM_ERROR, "%t OSIF_RestartMPU: reboot failed\n"));
  }
}
