#pragma once
// The thread's message pump, as a helper that blocks its caller keeps it running: posted work and
// timers of the thread's other windows go on while the helper waits. Each thread names its loop with
// setCurrent(); the Qt program gives its own, tests use ManualEventLoop.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace pcport {

class EventLoop {
 public:
  using Task = std::function<void()>;
  virtual ~EventLoop() = default;
  // Runs what is due now (posted work, due timers) without waiting.
  virtual void processPendingEvents() = 0;
  // Queues work for the next processPendingEvents() on the loop's thread.
  virtual void post(Task task) = 0;
  // Starts a repeating timer; returns its id (never 0).
  virtual int startTimer(std::chrono::milliseconds interval, Task task) = 0;
  virtual void stopTimer(int id) = 0;

  // The loop of the calling thread, or nullptr.
  static EventLoop* current();
  static void setCurrent(EventLoop* loop);
};

// A loop on a clock that only moves when told: timers fire in the order they fall due, a posted task
// runs at the next processPendingEvents(). Like a window's timer, a timer that missed several
// periods fires once and is rescheduled one interval after the pass.
class ManualEventLoop : public EventLoop {
 public:
  void processPendingEvents() override;
  void post(Task task) override;
  int startTimer(std::chrono::milliseconds interval, Task task) override;
  void stopTimer(int id) override;

  void advance(std::chrono::milliseconds by) { now_ += by; }
  std::chrono::milliseconds now() const { return now_; }
  int passes() const { return passes_; }

 private:
  struct Timer {
    std::chrono::milliseconds interval;
    std::chrono::milliseconds due;
    std::uint64_t order;  // start order breaks ties
    Task task;
  };
  std::chrono::milliseconds now_{0};
  std::vector<Task> posted_;
  std::map<int, Timer> timers_;
  int nextId_ = 1;
  std::uint64_t nextOrder_ = 0;
  int passes_ = 0;
};

}  // namespace pcport
