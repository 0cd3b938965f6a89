#pragma once
// The session's real event queue for the instrument commands' tests: IEventControl.AddEvent of a
// started engine on a manual loop, the events it takes run by a recording dispatcher instead of the
// table of events ("id priority data"), so a test sees what was queued, in order, and the queue's own
// refusals.
#include "EventControl.h"
#include "EventDispatcher.h"
#include "EventLoop.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentCommands.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace commandtest {

class RecordedQueue {
 public:
  explicit RecordedQueue(ComRef<IInstrument> root) : root_(std::move(root)) {
    pcport::EventLoop::setCurrent(&loop_);
    EventControl::SetDispatcher(dispatcher_);
    root_->IEventControl()->Startup(root_);
    EventControl::ClearAllQueues();
  }
  ~RecordedQueue() {
    EventControl::Shutdown();
    EventControl::SetDispatcher(nullptr);
    pcport::EventLoop::setCurrent(nullptr);
  }
  workbench::control::QueueEvent queue() {
    const ComRef<IEventControl> front = root_->IEventControl();
    return [front](std::int32_t id, std::int32_t priority, const EventData& data) {
      return front->AddEvent(id, priority, data);
    };
  }
  // Every waiting event run, then the ones taken.
  std::vector<std::string> drain() {
    for (int i = 1; i <= 3; ++i)
      while (EventControl::QueueLength(i) > 0) EventControl::ProcessEvents();
    std::vector<std::string> out;
    out.swap(dispatcher_->taken);
    return out;
  }

 private:
  struct Recording : EventDispatcher {
    std::vector<std::string> taken;
    bool DispatchEvent(CEvent& event, std::int32_t priority) override {
      if (event.EventID() == EventControl::kStatusPollEvent) return true;
      std::ostringstream line;
      line.precision(12);
      line << event.EventID() << ' ' << priority << ' ';
      if (const auto* n = std::get_if<std::int32_t>(&event.Data()))
        line << *n;
      else if (const auto* d = std::get_if<double>(&event.Data()))
        line << *d << 'd';
      else
        line << '?';
      taken.push_back(line.str());
      return true;
    }
    std::string GetEventText(const CEvent&) const override { return ""; }
  };
  ComRef<IInstrument> root_;
  pcport::ManualEventLoop loop_;
  std::shared_ptr<Recording> dispatcher_ = std::make_shared<Recording>();
};

}  // namespace commandtest
