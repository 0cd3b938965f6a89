#pragma once
// Pieces shared inside the port layer: the lock and wake-up that every message queue and the exit
// events share, and a monotonic deadline.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace clientport {
namespace detail {

// One lock for all queues (the layer's writers', readers' and count locks in one); queue waiters
// and the exit events meet on the one condition.
std::mutex& queueLock();
std::condition_variable& queueWake();

// Waits on cv until done() or the time-out in ms (0xFFFFFFFF without limit); true when done().
template <class Pred>
bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, unsigned long ms, Pred done) {
  if (ms == 0xFFFFFFFFUL) {
    cv.wait(lock, done);
    return true;
  }
  return cv.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), done);
}

// Printed and logged lines of the layer (standard output, as the analyser client prints them).
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace detail
}  // namespace clientport
