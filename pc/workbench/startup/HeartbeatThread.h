#pragma once
// A beat on a thread of its own, every interval while it is on. The launcher takes a workbench whose
// "<serial>_started" stops coming for 2 s as ended, and a long transfer holds the window's thread far
// longer (list calls let no window message run), so the window's own timer cannot be the only beat.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace workbench {

// How the beat's thread waits out an interval: on the steady clock, or on a clock a test moves.
class BeatClock {
 public:
  virtual ~BeatClock() = default;
  // Waits on `changed`, `guard` held, until `wake()` holds or `interval` has passed; returns wake().
  virtual bool WaitFor(std::unique_lock<std::mutex>& guard, std::condition_variable& changed,
                       std::chrono::milliseconds interval, const std::function<bool()>& wake) = 0;
};
BeatClock& SteadyBeatClock();

class HeartbeatThread {
 public:
  HeartbeatThread(std::function<void()> beat, std::chrono::milliseconds interval,
                  BeatClock& clock = SteadyBeatClock());
  ~HeartbeatThread();
  HeartbeatThread(const HeartbeatThread&) = delete;
  HeartbeatThread& operator=(const HeartbeatThread&) = delete;

  // On: a beat every interval from then on. Off: returns once no beat runs, and none follows until
  // it is turned on again.
  void Enable(bool on);
  bool Enabled() const;

 private:
  void run();

  const std::function<void()> beat_;
  const std::chrono::milliseconds interval_;
  BeatClock& clock_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  bool on_ = false;
  std::uint64_t starts_ = 0;  // turned on from off
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace workbench
