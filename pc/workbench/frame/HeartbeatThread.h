#pragma once
// A beat on a thread of its own, every interval while it is on. The launcher takes a workbench whose
// "<serial>_started" stops coming for 2 s as ended, and a long transfer holds the window's thread far
// longer (list calls let no window message run), so the window's own timer cannot be the only beat.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace workbench {

class HeartbeatThread {
 public:
  HeartbeatThread(std::function<void()> beat, std::chrono::milliseconds interval);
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
  mutable std::mutex lock_;
  std::condition_variable changed_;
  bool on_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace workbench
