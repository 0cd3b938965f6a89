#pragma once
// How late a thread that only sleeps wakes up: what the machine's scheduler adds to any wait while
// other work (a CPU hog, a parallel test run) competes for the cores. A latency bound on a server is
// the server's; a test adds this to it, so an overloaded machine does not pass for a slow server.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace testsupport {

class SchedulingDelay {
 public:
  SchedulingDelay()
      : probe_([this] {
          using namespace std::chrono;
          while (!stop_) {
            const auto asked = steady_clock::now() + milliseconds(1);
            std::this_thread::sleep_until(asked);
            const long long lateUs = duration_cast<microseconds>(steady_clock::now() - asked).count();
            worstUs_ = std::max(worstUs_.load(), lateUs);
          }
        }) {}
  ~SchedulingDelay() {
    stop_ = true;
    probe_.join();
  }
  SchedulingDelay(const SchedulingDelay&) = delete;
  SchedulingDelay& operator=(const SchedulingDelay&) = delete;

  // The latest wake-up so far, in microseconds.
  long long worstUs() const { return worstUs_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long long> worstUs_{0};
  std::thread probe_;
};

}  // namespace testsupport
