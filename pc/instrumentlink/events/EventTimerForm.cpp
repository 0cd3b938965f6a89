#include "EventTimerForm.h"

#include "EventLoop.h"

EventTimerForm::EventTimerForm(pcport::EventLoop* loop, std::function<void()> processEvents)
    : loop_(loop), processEvents_(std::move(processEvents)) {}

EventTimerForm::~EventTimerForm() { disarm(); }

void EventTimerForm::TimerEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  if (enabled_)
    arm();
  else
    disarm();
}

void EventTimerForm::Interval(std::chrono::milliseconds value) {
  if (value == interval_) return;
  interval_ = value;
  if (enabled_) {
    disarm();
    arm();
  }
}

void EventTimerForm::Shutdown() {
  TimerEnabled(false);
  shuttingDown_ = true;
}

void EventTimerForm::tmrEvent_Timer() {
  if (busy_) return;
  // The engine may release the form during the tick (a shutdown from an action).
  const auto self = shared_from_this();
  busy_ = true;
  TimerEnabled(false);
  // Whatever the tick does, the guard is released and the timer runs on unless shutting down.
  struct Done {
    EventTimerForm& form;
    ~Done() {
      if (!form.shuttingDown_) form.TimerEnabled(true);
      form.busy_ = false;
    }
  } done{*this};
  if (!shuttingDown_) processEvents_();
}

void EventTimerForm::arm() {
  if (loop_ == nullptr || timerId_ != 0) return;
  std::weak_ptr<EventTimerForm> weak = weak_from_this();
  timerId_ = loop_->startTimer(interval_, [weak] {
    if (const auto form = weak.lock()) form->tmrEvent_Timer();
  });
}

void EventTimerForm::disarm() {
  if (loop_ == nullptr || timerId_ == 0) return;
  loop_->stopTimer(timerId_);
  timerId_ = 0;
}
