/*
 * Reads the local time through a replaceable function pointer. The pointer is atomic, so a swap
 * during a read gives either the old or the new reader.
 */
#include "LocalClock.h"

#include <atomic>

#include "osxTime.h"

namespace {

bool platformClock(LocalTimeFields& out) {
  LocalTimeFields f;
  if (osxGetTime(&f.hrs, &f.min, &f.sec, &f.day, &f.mon, &f.yr, nullptr) != 0) return false;
  out = f;
  return true;
}

std::atomic<LocalClockReader> gReader{platformClock};

}  // namespace

bool readLocalClock(LocalTimeFields& out) { return gReader.load()(out); }

void setLocalClockReader(LocalClockReader reader) { gReader.store(reader ? reader : platformClock); }
