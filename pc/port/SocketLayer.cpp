/*
 * Counts startups and cleanups for the process and keeps the last error and the current blocking
 * call per thread. openSocket and cancelBlockingCall refuse to work while the count is 0. The
 * count is guarded by guard(); started() takes that lock itself, so code holding it, such as
 * cleanup, must use count() directly.
 */
#include "SocketLayer.h"

#include <cerrno>
#include <mutex>
#include <sys/socket.h>

namespace pcport {
namespace {

std::mutex& guard() {
  static std::mutex m;
  return m;
}
int& count() {
  static int n = 0;
  return n;
}
// The layer's last error is kept per thread, as its callers read it right after the failing call.
thread_local int tLastError = 0;
thread_local SocketLayer::BlockingCall* tBlocking = nullptr;

}  // namespace

int SocketLayer::startup(std::uint16_t requested, std::uint16_t* granted) {
  const unsigned major = requested & 0xFFu;
  const unsigned minor = requested >> 8;
  if (major == 0) return kVersionNotSupported;
  std::uint16_t version = requested;
  // The low byte is the major version: a request for 3.0, 0x0003, is granted 2.2, 0x0202, while
  // 1.1 is granted as asked.
  if (major > 2 || (major == 2 && minor > 2)) version = 2 | (2 << 8);
  if (granted != nullptr) *granted = version;
  std::lock_guard<std::mutex> lock(guard());
  ++count();
  return 0;
}

int SocketLayer::cleanup() {
  std::lock_guard<std::mutex> lock(guard());
  if (count() == 0) {
    tLastError = kNotInitialised;
    return kSocketError;
  }
  if (tBlocking != nullptr) {
    tLastError = kBlockingCallInProgress;
    return kSocketError;
  }
  --count();
  return 0;
}

int SocketLayer::lastError() { return tLastError; }

bool SocketLayer::started() { return startCount() > 0; }

int SocketLayer::startCount() {
  std::lock_guard<std::mutex> lock(guard());
  return count();
}

int SocketLayer::cancelBlockingCall() {
  if (!started()) {
    tLastError = kNotInitialised;
    return kSocketError;
  }
  if (tBlocking == nullptr) {
    tLastError = kInvalidArgument;
    return kSocketError;
  }
  // Just sets a flag, which the blocking code sees through cancelled(). As tBlocking is per
  // thread, the request must come from code run inside that call on the same thread.
  tBlocking->cancelled_ = true;
  return 0;
}

int SocketLayer::openSocket(int domain, int type, int protocol) {
  if (!started()) {
    tLastError = kNotInitialised;
    errno = ENETDOWN;
    return -1;
  }
  const int fd = ::socket(domain, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) tLastError = errno;
  return fd;
}

// Calls nest: outer_ restores the enclosing one, so objects must end in reverse order on the
// thread that made them.
SocketLayer::BlockingCall::BlockingCall() : outer_(tBlocking) { tBlocking = this; }
SocketLayer::BlockingCall::~BlockingCall() { tBlocking = outer_; }
bool SocketLayer::BlockingCall::cancelled() const { return cancelled_; }

}  // namespace pcport
