#pragma once
// Test helpers around the process reactor: run its loop in a thread of its own, and wait for a condition.
#include <ace/Reactor.h>
#include <ace/Thread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "osxNet.h"

namespace testsupport {

// Runs the process-wide reactor loop in a thread of its own for the life of the object.
class ReactorRunner {
 public:
  ReactorRunner() {
    OSX_Reactor::instance()->initReactor();
    ACE_Reactor::instance()->reset_reactor_event_loop();
    thread_ = std::thread([this] {
      id_ = std::this_thread::get_id();
      ACE_Reactor::instance()->owner(ACE_Thread::self());
      running_ = true;
      osxRunReactor();
    });
    while (!running_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ReactorRunner() {
    osxStopReactor();
    thread_.join();
  }
  ReactorRunner(const ReactorRunner&) = delete;
  ReactorRunner& operator=(const ReactorRunner&) = delete;

  std::thread::id threadId() const { return id_; }
  pthread_t nativeHandle() { return thread_.native_handle(); }

 private:
  std::thread thread_;
  std::thread::id id_;
  std::atomic<bool> running_{false};
};

// Polls `condition` until it holds or `timeoutMs` passed; returns its last value.
inline bool eventually(const std::function<bool()>& condition, int timeoutMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace testsupport
