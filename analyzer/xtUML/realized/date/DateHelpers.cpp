/*
 * Converts between calendar dates and a 32-bit count of seconds, with Julian day numbers as the
 * middle step. create_date gets the day number from julday, subtracts that of 2000-01-01 and adds
 * the time of day. convert_date goes back through caldat and calls create_date again to find
 * midnight, so julday and caldat must stay exact inverses. current_date feeds the fields of
 * readLocalClock into create_date.
 */
#include "DateHelpers.h"

#include <cmath>

#include "LocalClock.h"

namespace {
constexpr std::int32_t kJulianDay2000 = 2451545;  // 2000-01-01
constexpr std::int32_t kGregorianStart = 2299161;  // 1582-10-15
constexpr std::int64_t kSecondsPerDay = 86400;
}  // namespace

std::int32_t julday(int mm, int id, int iyyy) {
  if (iyyy == 0) return 0;
  // There is no year 0, so BC years move up by one: -1 becomes 0 and the years run without a gap.
  int jy = iyyy < 0 ? iyyy + 1 : iyyy;
  int jm;
  if (mm > 2) {
    jm = mm + 1;
  } else {
    // January and February count as the end of the year before, which puts the leap day last.
    jy = jy - 1;
    jm = mm + 13;
  }
  // floor rather than a cast, because jy can be negative and a cast would round toward zero.
  auto jul = static_cast<std::int32_t>(std::floor(365.25 * jy) + std::floor(30.6001 * jm) + id + 1720995);
  // 588829 = 15 + 31 * (10 + 12 * 1582): the first day of the Gregorian calendar.
  if (id + 31 * (mm + 12 * iyyy) >= 588829) {
    const auto ja = static_cast<std::int32_t>(0.01 * jy);
    jul += 2 - ja + static_cast<std::int32_t>(0.25 * ja);
  }
  return jul;
}

void caldat(std::int32_t julian, int* mm, int* id, int* iyyy) {
  std::int32_t ja = julian;
  if (julian >= kGregorianStart) {
    // Puts back the days the Gregorian rule drops: 2451545 gives jalpha 15 and ja 2451558, 13 days
    // more.
    const auto jalpha = static_cast<std::int32_t>(((julian - 1867216) - 0.25) / 36524.25);
    ja = julian + 1 + jalpha - static_cast<std::int32_t>(0.25 * jalpha);
  }
  const std::int32_t jb = ja + 1524;
  const auto jc = static_cast<std::int32_t>(6680.0 + ((jb - 2439870) - 122.1) / 365.25);
  const auto jd = static_cast<std::int32_t>(365 * jc + 0.25 * jc);
  const auto je = static_cast<std::int32_t>((jb - jd) / 30.6001);
  const int day = jb - jd - static_cast<std::int32_t>(30.6001 * je);
  int month = je - 1;
  if (month > 12) month -= 12;
  int year = jc - 4715;
  if (month > 2) --year;
  if (year <= 0) --year;
  *mm = month;
  *id = day;
  *iyyy = year;
}

std::uint32_t create_date(int second, int minute, int hour, int day, int month, int year) {
  const std::int64_t days = static_cast<std::int64_t>(julday(month, day, year)) - kJulianDay2000;
  const std::int64_t value = days * kSecondsPerDay + static_cast<std::int64_t>(hour) * 3600 +
                             static_cast<std::int64_t>(minute) * 60 + second;
  return static_cast<std::uint32_t>(value);  // modulo 2^32
}

std::uint32_t current_date() {
  LocalTimeFields now;
  if (!readLocalClock(now)) return 0;
  return create_date(static_cast<int>(now.sec), static_cast<int>(now.min), static_cast<int>(now.hrs),
                     static_cast<int>(now.day), static_cast<int>(now.mon), static_cast<int>(now.yr));
}

void convert_date(std::uint32_t date, int* second, int* minute, int* hour, int* day, int* month, int* year) {
  int mm = 0, dd = 0, yy = 0;
  caldat(static_cast<std::int32_t>(date / kSecondsPerDay) + kJulianDay2000, &mm, &dd, &yy);
  const std::uint32_t secondsIntoDay = date - create_date(0, 0, 0, dd, mm, yy);
  if (hour) *hour = static_cast<int>(secondsIntoDay / 3600);
  if (minute) *minute = static_cast<int>((secondsIntoDay % 3600) / 60);
  if (second) *second = static_cast<int>(secondsIntoDay % 60);
  if (day) *day = dd;
  if (month) *month = mm;
  if (year) *year = yy;
}
