#pragma once
// Runs the process-wide reactor loop in a thread of its own for the life of the object.
#include <ace/Reactor.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "osxNet.h"

class ReactorRunner {
 public:
  ReactorRunner() {
    OSX_Reactor::instance()->initReactor();
    ACE_Reactor::instance()->reset_reactor_event_loop();
    thread_ = std::thread([this] {
      id_ = std::this_thread::get_id();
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
