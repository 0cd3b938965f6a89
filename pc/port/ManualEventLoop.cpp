#include "EventLoop.h"
#include "Window.h"

#include <algorithm>

namespace pcport {
namespace {
thread_local EventLoop* tCurrent = nullptr;
}

EventLoop* EventLoop::current() { return tCurrent; }
void EventLoop::setCurrent(EventLoop* loop) { tCurrent = loop; }

void ManualEventLoop::processPendingEvents() {
  ++passes_;
  // Work posted while this pass runs waits for the next pass.
  std::vector<Task> tasks;
  tasks.swap(posted_);
  for (Task& task : tasks) task();

  // Due timers in due order; each fires at most once per pass, and a timer stopped by an earlier one
  // of the same pass does not fire.
  struct Due {
    std::chrono::milliseconds due;
    std::uint64_t order;
    int id;
  };
  std::vector<Due> due;
  for (const auto& entry : timers_)
    if (entry.second.due <= now_) due.push_back({entry.second.due, entry.second.order, entry.first});
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (const Due& d : due) {
    auto it = timers_.find(d.id);
    if (it == timers_.end()) continue;
    it->second.due = now_ + it->second.interval;
    Task task = it->second.task;  // the task may stop its own timer
    task();
  }
}

void ManualEventLoop::post(Task task) { posted_.push_back(std::move(task)); }

int ManualEventLoop::startTimer(std::chrono::milliseconds interval, Task task) {
  const int id = nextId_++;
  timers_[id] = Timer{interval, now_ + interval, nextOrder_++, std::move(task)};
  return id;
}

void ManualEventLoop::stopTimer(int id) { timers_.erase(id); }

void ManualWindow::setEnabled(bool enabled) {
  if (!enabled) ++disableCalls_;
  enabled_ = enabled;
}

void ManualWindow::showWaitCursor() {
  ++waitCursorCalls_;
  waitCursor_ = true;
}

void ManualWindow::restoreCursor() {
  ++restoreCalls_;
  waitCursor_ = false;
}

}  // namespace pcport
