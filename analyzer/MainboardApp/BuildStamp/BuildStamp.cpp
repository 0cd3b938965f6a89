/*
 * Supplies a fixed build number and the moment this file was compiled, parsed from the compiler's
 * date and time strings.
 */
#include "BuildStamp.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr int kBuildNumber = 31200;
}  // namespace

int getBuildNumber() { return kBuildNumber; }

ACE_Date_Time getDateTime() {
  // The compiler's stamp of this file: "Mmm dd yyyy" and "hh:mm:ss".
  static const char* const kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* date = __DATE__;
  const char* time = __TIME__;
  long month = 1;
  for (int m = 0; m < 12; ++m) {
    if (std::strncmp(kMonths + 3 * m, date, 3) == 0) month = m + 1;
  }
  // atol skips a padding blank and stops at the first non-digit, so "Feb  3" gives day 3 and
  // "09:05:07" gives hour 9.
  return ACE_Date_Time(std::atol(date + 4), month, std::atol(date + 7), std::atol(time), std::atol(time + 3),
                       std::atol(time + 6));
}
