#pragma once
// Deadlines of timed waits on the monotonic clock, so that setting the system time stretches no wait.
#include <ctime>

namespace osxcore {

// Now on CLOCK_MONOTONIC plus ms milliseconds.
inline timespec monotonicDeadline(unsigned long ms) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  ts.tv_sec += static_cast<time_t>(ms / 1000);
  ts.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1000000000L;
  }
  return ts;
}

}  // namespace osxcore
