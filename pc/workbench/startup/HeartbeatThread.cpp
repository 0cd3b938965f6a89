#include "HeartbeatThread.h"

namespace workbench {

BeatClock& SteadyBeatClock() {
  struct Steady : BeatClock {
    bool WaitFor(std::unique_lock<std::mutex>& guard, std::condition_variable& changed,
                 std::chrono::milliseconds interval, const std::function<bool()>& wake) override {
      return changed.wait_until(guard, std::chrono::steady_clock::now() + interval, wake);
    }
  };
  static Steady clock;
  return clock;
}

HeartbeatThread::HeartbeatThread(std::function<void()> beat, std::chrono::milliseconds interval, BeatClock& clock)
    : beat_(std::move(beat)), interval_(interval), clock_(clock), thread_([this] { run(); }) {}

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
    if (on && !on_) ++starts_;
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
    // As the window's timer: the first beat one interval after it was turned on, also when it was
    // turned off and on again before this thread saw it off.
    const std::uint64_t start = starts_;
    if (clock_.WaitFor(guard, changed_, interval_, [this, start] { return stop_ || !on_ || starts_ != start; }))
      continue;
    if (beat_) beat_();
  }
}

}  // namespace workbench
