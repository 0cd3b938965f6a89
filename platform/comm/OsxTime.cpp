// Local date and time and setting the system and hardware clocks (through SystemActions).
#include "osxTime.h"

#include "SystemActions.h"
#include "osxLog.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Reads the local time and sets the system and hardware clocks. Changes go through
// systemActions(): osxSetSystemTime sets only the system clock, osxSyncSystemTimeToHardwareClock
// copies that clock to the hardware, and osxSetHardwareTime writes given values to the hardware by
// way of osxSetDateTimeToHardwareClock. Months are 1-12 and years have four digits at this
// interface, while struct tm normally counts months from 0 and years from 1900, so the conversions
// matter.
const char* const kHwclock = "/sbin/hwclock";

std::string joined(const std::vector<std::string>& argv) {
  std::string s;
  for (const auto& a : argv) {
    if (!s.empty()) s += ' ';
    s += a;
  }
  return s;
}

void logClockSetting(unsigned hrs, unsigned min, unsigned sec, unsigned day, unsigned mon, unsigned yr) {
  OSX_LOG_DEBUG(4, (LM_DEBUG, "%t osxSetTime: hrs[%d] min[%d] sec[%d] day[%d] mon[%d] yr[%d]  \n", hrs, min, sec, day,
                    mon, yr));
}

}  // namespace

// Null output pointers are skipped. deltaTime is subtracted, so 3600 gives the local time one hour
// ago. When the conversion fails the result is 1 and no output has been written.
int osxGetTime(unsigned int* hrs, unsigned int* min, unsigned int* sec, unsigned int* day, unsigned int* mon,
               unsigned int* yr, time_t* deltaTime) {
  time_t now = std::time(nullptr);
  if (deltaTime != nullptr) now -= *deltaTime;
  tm local{};
  if (::localtime_r(&now, &local) == nullptr) return 1;
  if (hrs) *hrs = static_cast<unsigned>(local.tm_hour);
  if (min) *min = static_cast<unsigned>(local.tm_min);
  if (sec) *sec = static_cast<unsigned>(local.tm_sec);
  if (day) *day = static_cast<unsigned>(local.tm_mday);
  if (mon) *mon = static_cast<unsigned>(local.tm_mon + 1);
  if (yr) *yr = static_cast<unsigned>(local.tm_year + 1900);
  return 0;
}

int osxSetSystemTime(unsigned int hrs, unsigned int min, unsigned int sec, unsigned int day, unsigned int mon,
                     unsigned int yr) {
  tm wanted{};
  wanted.tm_hour = static_cast<int>(hrs);
  wanted.tm_min = static_cast<int>(min);
  wanted.tm_sec = static_cast<int>(sec);
  wanted.tm_mday = static_cast<int>(day);
  wanted.tm_mon = static_cast<int>(mon) - 1;
  wanted.tm_year = static_cast<int>(yr) - 1900;
  wanted.tm_isdst = -1;  // the system decides whether daylight saving applies
  // mktime reads the fields as local time and normalises them in place: 31 April becomes 1 May.
  // The log line below still shows the values as they were passed in.
  const time_t t = std::mktime(&wanted);
  if (t != static_cast<time_t>(-1)) systemActions().setSystemClock(t);  // never to the epoch's eve
  logClockSetting(hrs, min, sec, day, mon, yr);
  return 0;
}

long osxSyncSystemTimeToHardwareClock() {
  const std::vector<std::string> argv{kHwclock, "-w"};
  ACE_ERROR((LM_ERROR, "osxSyncSystemTimeToHardwareClock: [%s] \n", joined(argv).c_str()));
  systemActions().runCommand(argv);
  return 0;
}

long osxSetDateTimeToHardwareClock(tm* lNewtime) {
  if (lNewtime == nullptr) return 0;
  char date[96];
  // Takes tm_mon as 1-12 and tm_year in full, unlike the C library, so a tm from localtime_r does
  // not fit here. 9 March 2024 07:05 gives "--date=3/9/2024 7:5:0". Six ints of at most 11
  // characters need 79 bytes with the fixed text and terminator, so 96 suffice.
  std::snprintf(date, sizeof date, "--date=%d/%d/%d %d:%d:%d", lNewtime->tm_mon, lNewtime->tm_mday,
                lNewtime->tm_year, lNewtime->tm_hour, lNewtime->tm_min, lNewtime->tm_sec);
  // The date holds a space but stays a single argument; joined() flattens the list just for the
  // log.
  const std::vector<std::string> argv{kHwclock, "--set", date, "--noadjfile", "--localtime"};
  ACE_ERROR((LM_ERROR, "osxSetDateTimeToHardwareClock: [%s] \n", joined(argv).c_str()));
  systemActions().runCommand(argv);
  return 0;
}

int osxSetHardwareTime(unsigned int hrs, unsigned int min, unsigned int sec, unsigned int day, unsigned int mon,
                       unsigned int yr) {
  tm record{};
  record.tm_hour = static_cast<int>(hrs);
  record.tm_min = static_cast<int>(min);
  record.tm_sec = static_cast<int>(sec);
  record.tm_mday = static_cast<int>(day);
  record.tm_mon = static_cast<int>(mon);   // 1-12, as osxSetDateTimeToHardwareClock expects
  record.tm_year = static_cast<int>(yr);   // four digits
  osxSetDateTimeToHardwareClock(&record);
  logClockSetting(hrs, min, sec, day, mon, yr);
  return 0;
}
