#include "HeartbeatThread.h"

namespace workbench {

HeartbeatThread::HeartbeatThread(std::function<void()> beat, std::chrono::milliseconds interval)
    : beat_(std::move(beat)), interval_(interval), thread_([this] { run(); }) {}

HeartbeatThread::~HeartbeatThread() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void HeartbeatThread::Enable(bool on) {
  {
    // Taken while a beat runs: once this returns off, no beat is under way.
    std::lock_guard<std::mutex> guard(lock_);
    on_ = on;
  }
  changed_.notify_all();
}

bool HeartbeatThread::Enabled() const {
  std::lock_guard<std::mutex> guard(lock_);
  return on_;
}

void HeartbeatThread::run() {
  std::unique_lock<std::mutex> guard(lock_);
  while (!stop_) {
    if (!on_) {
      changed_.wait(guard, [this] { return stop_ || on_; });
      continue;
    }
    // As the window's timer: the first beat one interval after it was turned on.
    const auto next = std::chrono::steady_clock::now() + interval_;
    if (changed_.wait_until(guard, next, [this] { return stop_ || !on_; })) continue;
    if (beat_) beat_();
  }
}

}  // namespace workbench
