#pragma once
// A dispatcher for the event queue's tests: it records each event it is handed, raises the front's
// EventStarting and EventCompleted as the real dispatcher does, and runs a scripted action per id
// (its result becomes the event's; it may throw, queue events or pump). Ids listed in stopOn return
// false, asking the session to stop.
#include "CEvent.h"
#include "EventDispatcher.h"
#include "EventHandler.h"
#include "IEventControl.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eventtest {

class RecordingDispatcher : public EventDispatcher {
 public:
  struct Dispatch {
    std::int32_t id;
    std::int32_t priority;
    const IEventControl* caller;
  };
  using Action = std::function<std::int32_t(CEvent&)>;

  bool DispatchEvent(CEvent& event, std::int32_t priority) override {
    dispatched.push_back({event.EventID(), priority, event.CallingRef().get()});
    EventHandler::RaiseEventStarting(event, GetEventText(event));
    std::int32_t result = 0;
    const auto it = actions.find(event.EventID());
    if (it != actions.end()) result = it->second(event);
    event.Data(result);
    EventHandler::RaiseEventCompleted(event, priority, result);
    return stopOn.count(event.EventID()) == 0;
  }
  std::string GetEventText(const CEvent& event) const override { return "Event #" + std::to_string(event.EventID()); }

  std::vector<std::int32_t> ids() const {
    std::vector<std::int32_t> out;
    for (const auto& d : dispatched) out.push_back(d.id);
    return out;
  }

  std::vector<Dispatch> dispatched;
  std::map<std::int32_t, Action> actions;
  std::set<std::int32_t> stopOn;
};

// What a front raised, one line per event ("start 6 Event #6", "done 6 2 0", "points 1 1000").
struct ControlRecorder : IEventControlEvents {
  void EventStarting(std::int32_t id, const std::string& name) override {
    log.push_back("start " + std::to_string(id) + " " + name);
  }
  void EventCompleted(std::int32_t id, std::int32_t priority, const EventData& data) override {
    const auto* result = std::get_if<std::int32_t>(&data);
    log.push_back("done " + std::to_string(id) + " " + std::to_string(priority) + " " +
                  (result != nullptr ? std::to_string(*result) : "?"));
  }
  void AddChromDataPoint(std::int32_t channel, std::int32_t count,
                         const std::array<std::int32_t, mvMAX_BUFFER_DETECTOR_DATA>& points) override {
    calls.push_back({channel, count});
    auto& all = points_[channel];
    all.insert(all.end(), points.begin(), points.begin() + count);
  }
  const std::vector<std::int32_t>& pointsOf(std::int32_t channel) { return points_[channel]; }
  void clear() {
    log.clear();
    calls.clear();
    points_.clear();
  }

  std::vector<std::string> log;
  std::vector<std::pair<std::int32_t, std::int32_t>> calls;  // channel, count

 private:
  std::map<std::int32_t, std::vector<std::int32_t>> points_;
};

}  // namespace eventtest
