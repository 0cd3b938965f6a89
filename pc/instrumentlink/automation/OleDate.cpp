/*
 * Converts wall-clock times to day counts held in a double and back, going through whole days
 * since 1970 as the common unit. FromLocal does the arithmetic for FromTime, which in turn serves
 * Now; ToLocal runs the opposite way. The one piece of shared state is the replaceable clock that
 * SetClock writes and Now reads, without a lock.
 */
#include "OleDate.h"

#include <cmath>
#include <utility>

namespace {

// Built at first use, so a call from another file's static initializer finds it ready. It starts
// empty, which Now() takes as the system time.
std::function<std::time_t()>& clockFunction() {
  static std::function<std::time_t()> clock;
  return clock;
}

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // The year is counted from March, so a leap day comes last and month lengths follow one formula.
  // 1899-12-30 gives era 4, yoe 299, doy 304 and the result -25569.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

const long long kOleEpoch = daysFromCivil(1899, 12, 30);

}  // namespace

namespace OleDate {

double FromLocal(int year, int month, int day, int hour, int minute, int second) {
  const long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpoch;
  const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  // Before the epoch the fraction still counts forward from midnight, in the negative direction.
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

double FromTime(std::time_t moment) {
  std::tm local{};
  ::localtime_r(&moment, &local);
  return FromLocal(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

bool ToLocal(double date, std::tm& out) {
  // The finite test is needed because a NaN would pass both range comparisons.
  if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0) return false;
  const double whole = std::trunc(date);
  long long days = static_cast<long long>(whole);
  long long seconds = std::llround(std::fabs(date - whole) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    days += date < 0 ? -1 : 1;
  }
  int y;
  unsigned m, d;
  civilFromDays(days + kOleEpoch, y, m, d);
  out = std::tm{};
  out.tm_year = y - 1900;
  out.tm_mon = static_cast<int>(m) - 1;
  out.tm_mday = static_cast<int>(d);
  out.tm_hour = static_cast<int>(seconds / 3600);
  out.tm_min = static_cast<int>(seconds / 60 % 60);
  out.tm_sec = static_cast<int>(seconds % 60);
  // Leaves it to mktime to work out daylight saving time.
  out.tm_isdst = -1;
  return true;
}

double Now() {
  const auto& clock = clockFunction();
  return FromTime(clock ? clock() : std::time(nullptr));
}

void SetClock(std::function<std::time_t()> clock) { clockFunction() = std::move(clock); }

}  // namespace OleDate
