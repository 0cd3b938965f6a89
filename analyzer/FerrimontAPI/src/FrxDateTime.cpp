// The archive's date-time helpers on top of the seconds-since-2000 calendar of the model frame.
#include "FrxDateTime.h"

#include <mutex>

#include "DateHelpers.h"
#include "FrxReturnCodes.h"
#include "osxTime.h"

namespace {

// Guards the replaceable clock. GetDateTime keeps it held while that clock runs, so a clock must
// not call GetDateTime or setClock itself: the mutex is not recursive.
std::mutex clockMutex;
// The function-local static is built on the first call, so a static object elsewhere may set a
// clock during start-up. Callers hold clockMutex.
frx::Clock& clockFunction() {
  static frx::Clock clock;
  return clock;
}

std::uint32_t toSeconds(const xDateTime& dt) {
  return create_date(dt._Time.ucSecond, dt._Time.ucMinute, dt._Time.ucHour, dt._Date.ucDay, dt._Date.ucMonth,
                     dt._Date.usYear);
}

void fromSeconds(std::uint32_t seconds, xDateTime& dt) {
  int second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
  convert_date(seconds, &second, &minute, &hour, &day, &month, &year);
  dt._Date.usYear = static_cast<std::uint16_t>(year);
  dt._Date.ucMonth = static_cast<std::uint8_t>(month);
  dt._Date.ucDay = static_cast<std::uint8_t>(day);
  dt._Time.ucHour = static_cast<std::uint8_t>(hour);
  dt._Time.ucMinute = static_cast<std::uint8_t>(minute);
  dt._Time.ucSecond = static_cast<std::uint8_t>(second);
}

template <typename T>
int order(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// An installed clock goes first, and its failure gives 1. Without one the time comes from
// osxGetTime, whose failure code is passed on with dt left untouched.
std::uint32_t GetDateTime(xDateTime* dt) {
  if (dt == nullptr) return FRX_ERR_ARGUMENT;
  {
    std::lock_guard<std::mutex> lock(clockMutex);
    if (clockFunction()) return clockFunction()(*dt) ? 0 : 1;
  }
  unsigned hours = 0, minutes = 0, seconds = 0, day = 0, month = 0, year = 0;
  const int status = osxGetTime(&hours, &minutes, &seconds, &day, &month, &year, nullptr);
  if (status != 0) return static_cast<std::uint32_t>(status);
  dt->_Date = {static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)};
  dt->_Time = {static_cast<std::uint8_t>(hours), static_cast<std::uint8_t>(minutes), static_cast<std::uint8_t>(seconds)};
  return 0;
}

int CompareTime(const xTime* a, const xTime* b) {
  if (int c = order(a->ucHour, b->ucHour)) return c;
  if (int c = order(a->ucMinute, b->ucMinute)) return c;
  return order(a->ucSecond, b->ucSecond);
}

int CompareDateTime(const xDateTime* a, const xDateTime* b) {
  if (int c = order(a->_Date.usYear, b->_Date.usYear)) return c;
  if (int c = order(a->_Date.ucMonth, b->_Date.ucMonth)) return c;
  if (int c = order(a->_Date.ucDay, b->_Date.ucDay)) return c;
  return CompareTime(&a->_Time, &b->_Time);
}

// Seconds from a to b, positive when b is later. The unsigned difference wraps and the cast gives
// it its sign: 40 - 100 is 0xFFFFFFC4, read as -60. Distances of 2^31 seconds or more, about 68
// years, do not fit.
std::int32_t DiffDateTime(const xDateTime* a, const xDateTime* b) {
  return static_cast<std::int32_t>(toSeconds(*b) - toSeconds(*a));
}

void CopyDateTime(xDateTime* to, const xDateTime* from) { *to = *from; }
void CopyDate(xDate* to, const xDate* from) { *to = *from; }
void CopyTime(xTime* to, const xTime* from) { *to = *from; }

std::uint32_t AddDateTime(xDateTime* dt, std::int32_t units, int unitType) {
  if (dt == nullptr) return FRX_ERR_ARGUMENT;
  // Indexed by unitType itself, so the units from seconds to days must stay numbered 0 to 3 in
  // this order.
  static constexpr std::int64_t kSecondsPer[] = {1, 60, 3600, 86400};
  if (unitType >= FRX_SECONDS && unitType <= FRX_DAYS) {
    // The sum is taken in 64 bits because 30000 days are already 2592000000 seconds, more than an
    // int32 holds.
    const std::int64_t s = static_cast<std::int64_t>(toSeconds(*dt)) + static_cast<std::int64_t>(units) * kSecondsPer[unitType];
    fromSeconds(static_cast<std::uint32_t>(s), *dt);
    return 0;
  }
  if (unitType == FRX_MONTHS) {
    // Whole years first, then the remaining months one by one, as stepping would.
    std::int64_t month0 = static_cast<std::int64_t>(dt->_Date.ucMonth) - 1 + units;
    std::int64_t year = dt->_Date.usYear;
    // Rounds towards the earlier year. One month back from January makes month0 -1: the year drops
    // by 12 / 12 = 1, and the next line turns -1 into 11, December.
    year += month0 >= 0 ? month0 / 12 : -((11 - month0) / 12);
    month0 = ((month0 % 12) + 12) % 12;
    dt->_Date.usYear = static_cast<std::uint16_t>(year);
    dt->_Date.ucMonth = static_cast<std::uint8_t>(month0 + 1);
    // The round trip through seconds leaves it to the calendar functions what becomes of a day the
    // new month lacks, such as 31 April.
    fromSeconds(toSeconds(*dt), *dt);
    return 0;
  }
  if (unitType == FRX_YEARS) {
    dt->_Date.usYear = static_cast<std::uint16_t>(dt->_Date.usYear + units);
    fromSeconds(toSeconds(*dt), *dt);
    return 0;
  }
  return FRX_ERR_NO_DESCRIPTOR;
}

namespace frx {

// Seven bytes with the low byte of the year first: 2024 is 0x07E8 and is stored as E8 07. Writing
// byte by byte keeps struct padding out of the files.
void encodeDateTime(const xDateTime& dt, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(dt._Date.usYear & 0xFF);
  out[1] = static_cast<std::uint8_t>(dt._Date.usYear >> 8);
  out[2] = dt._Date.ucMonth;
  out[3] = dt._Date.ucDay;
  out[4] = dt._Time.ucHour;
  out[5] = dt._Time.ucMinute;
  out[6] = dt._Time.ucSecond;
}

xDateTime decodeDateTime(const std::uint8_t* in) {
  xDateTime dt{};
  dt._Date.usYear = static_cast<std::uint16_t>(in[0] | in[1] << 8);
  dt._Date.ucMonth = in[2];
  dt._Date.ucDay = in[3];
  dt._Time = {in[4], in[5], in[6]};
  return dt;
}

// An empty clock brings GetDateTime back to osxGetTime.
void setClock(Clock clock) {
  std::lock_guard<std::mutex> lock(clockMutex);
  clockFunction() = std::move(clock);
}

}  // namespace frx
