/*
 * Replaces write, fsync and rename for the whole test program, and passes a call on to the next
 * definition, found once through dlsym(RTLD_NEXT), unless that call is armed. arm stores the
 * error, the byte allowance and a zero count before it sets the armed call, so a function that
 * finds itself armed also finds its settings. The fault then stays on for call after call until
 * disarm.
 */
#include "FaultInjection.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<faults::Call> armed{faults::Call::None};
std::atomic<int> error{0};
std::atomic<std::size_t> allowance{0};
std::atomic<int> failed{0};

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace faults {

void arm(Call call, int err, std::size_t allowBytes) {
  error = err;
  allowance = allowBytes;
  failed = 0;
  armed = call;
}
void disarm() { armed = Call::None; }
int failures() { return failed; }

}  // namespace faults

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  if (armed == faults::Call::Write && fd > 2) {
    const std::size_t allow = allowance;
    if (allow == 0) {
      ++failed;
      errno = error;
      return -1;
    }
    // With 10 bytes allowed and 16 asked, this write returns 10 and a retry for the other 6 gets
    // -1.
    const std::size_t part = std::min(allow, n);
    const ssize_t w = next(fd, buf, part);
    if (w > 0) allowance -= static_cast<std::size_t>(w);
    return w;
  }
  return next(fd, buf, n);
}

extern "C" int fsync(int fd) {
  static const auto next = real<int (*)(int)>("fsync");
  if (armed == faults::Call::Fsync) {
    ++failed;
    errno = error;
    return -1;
  }
  return next(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto next = real<int (*)(const char*, const char*)>("rename");
  if (armed == faults::Call::Rename) {
    ++failed;
    errno = error;
    return -1;
  }
  return next(from, to);
}
