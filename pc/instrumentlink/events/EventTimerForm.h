#pragma once
// The engine's timer: a repeating timer on the thread's message pump (pcport::EventLoop: a QTimer in
// the programs, ManualEventLoop in tests) with the tick's re-entry guard. While a tick runs, the
// timer is off and the busy flag set, so a tick let in by a pumping action returns at once.
#include <chrono>
#include <functional>
#include <memory>

namespace pcport {
class EventLoop;
}

class EventTimerForm : public std::enable_shared_from_this<EventTimerForm> {
 public:
  static constexpr std::chrono::milliseconds kInterval{100};
  static constexpr std::chrono::milliseconds kSlowInterval{10000};

  // The timer runs on `loop` (none: ticks come only from tmrEvent_Timer calls); created disabled.
  EventTimerForm(pcport::EventLoop* loop, std::function<void()> processEvents);
  ~EventTimerForm();
  EventTimerForm(const EventTimerForm&) = delete;
  EventTimerForm& operator=(const EventTimerForm&) = delete;

  bool TimerEnabled() const { return enabled_; }
  void TimerEnabled(bool value);
  std::chrono::milliseconds Interval() const { return interval_; }
  // Takes effect at once when enabled (the period restarts), else at the next enable.
  void Interval(std::chrono::milliseconds value);
  bool Busy() const { return busy_; }
  // Timer off, shutting-down flag set: a tick in progress does not turn it on again.
  void Shutdown();

  // The timer handler.
  void tmrEvent_Timer();

 private:
  void arm();
  void disarm();

  pcport::EventLoop* loop_;
  std::function<void()> processEvents_;
  std::chrono::milliseconds interval_ = kInterval;
  bool enabled_ = false;
  bool busy_ = false;
  bool shuttingDown_ = false;
  int timerId_ = 0;
};
