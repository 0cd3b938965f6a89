// The analyser's clock (settings): day, month, year, second, minute and hour, read from the system
// clock and set through the host-actions seam. The fields of one write list are applied together
// when the list ends, so a date is never set half-way (31 March with the month set to 2 first); a date
// that does not exist refuses the fields and leaves the clock as it was.
#include <map>
#include <mutex>

#include "Routes.h"
#include "osxTime.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "Clock";
constexpr std::uint32_t kFirst = 515, kLast = 520;
enum Field { kDay, kMonth, kYear, kSecond, kMinute, kHour, kFields };  // number - 515

struct Fields {
  unsigned value[kFields] = {};
  bool set[kFields] = {};
  bool any() const {
    for (bool s : set) {
      if (s) return true;
    }
    return false;
  }
};

struct Lists {
  std::mutex lock;
  std::map<unsigned long, Fields> open;  // connection -> the clock fields its open list holds
};

Lists& lists() {
  static Lists l;
  return l;
}

bool now(unsigned v[kFields]) {
  return osxGetTime(&v[kHour], &v[kMinute], &v[kSecond], &v[kDay], &v[kMonth], &v[kYear], nullptr) == 0;
}

bool leap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool exists(const unsigned v[kFields]) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (v[kMonth] < 1 || v[kMonth] > 12 || v[kDay] < 1) return false;
  const unsigned days = kDays[v[kMonth] - 1] + (v[kMonth] == 2 && leap(v[kYear]) ? 1 : 0);
  return v[kDay] <= days && v[kHour] <= 23 && v[kMinute] <= 59 && v[kSecond] <= 59;
}

// The present time with the given fields replaced, set in one write once the reply has been sent, as
// every host action; 19 when that date does not exist (checked now, so the reply carries it).
unsigned long apply(const Fields& f) {
  unsigned v[kFields] = {};
  if (!now(v)) return PS_FAILURE;
  for (int i = 0; i < kFields; ++i) {
    if (f.set[i]) v[i] = f.value[i];
  }
  if (!exists(v)) return PS_BELOW_LOWER_LIMIT;
  PsAfterReply([h = v[kHour], m = v[kMinute], s = v[kSecond], d = v[kDay], mo = v[kMonth], y = v[kYear]] {
    osxSetSystemTime(h, m, s, d, mo, y);
  });
  return 0;
}

template <Field F>
unsigned long readField(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  unsigned v[kFields] = {};
  if (!now(v)) return PS_FAILURE;
  *integer = static_cast<long>(v[F]);
  return 0;
}

template <Field F>
unsigned long writeField(unsigned long handle, unsigned long, unsigned long, unsigned long, double, long integer) {
  Fields one;
  {
    Lists& l = lists();
    std::lock_guard<std::mutex> lock(l.lock);
    const auto it = l.open.find(handle);
    if (it != l.open.end()) {
      it->second.value[F] = static_cast<unsigned>(integer);
      it->second.set[F] = true;
      return 0;
    }
  }
  one.value[F] = static_cast<unsigned>(integer);
  one.set[F] = true;
  return apply(one);
}

void beginList(unsigned long handle) {
  Lists& l = lists();
  std::lock_guard<std::mutex> lock(l.lock);
  l.open[handle] = Fields{};
}

unsigned long endList(unsigned long handle) {
  Fields held;
  {
    Lists& l = lists();
    std::lock_guard<std::mutex> lock(l.lock);
    const auto it = l.open.find(handle);
    if (it == l.open.end()) return 0;
    held = it->second;
    l.open.erase(it);
  }
  return held.any() ? apply(held) : 0;
}

bool holds(unsigned long number) { return number >= kFirst && number <= kLast; }

}  // namespace

Owner clockOwner() {
  Owner o{"settings: clock", {}, {}, nullptr, [] { PsRegisterListOwner(PsListOwner{beginList, endList, holds}); }};
  o.parameters = {
      {515, 515, kKey, kKey, {readField<kDay>, writeField<kDay>}, false},
      {516, 516, kKey, kKey, {readField<kMonth>, writeField<kMonth>}, false},
      {517, 517, kKey, kKey, {readField<kYear>, writeField<kYear>}, false},
      {518, 518, kKey, kKey, {readField<kSecond>, writeField<kSecond>}, false},
      {519, 519, kKey, kKey, {readField<kMinute>, writeField<kMinute>}, false},
      {520, 520, kKey, kKey, {readField<kHour>, writeField<kHour>}, false},
  };
  return o;
}

}  // namespace psroutes
