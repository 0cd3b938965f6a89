#pragma once
// For the tests of the long event actions: the engine's table of events recording every event it is
// handed with the engine's time, and a recorder of what the session's front raised.
#include "CAppStatus.h"
#include "EventActions.h"
#include "EventControl.h"
#include "EventDispatch.h"
#include "EventDispatcher.h"
#include "EventHandler.h"
#include "IEventControl.h"
#include "MainServer.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace longactiontest {

// What the session's front raised: markers ("28 B 0"), completions ("done 28 3 0"), status updates
// and the points per channel.
struct FrontRecorder : IEventControlEvents {
  void EventCompleted(std::int32_t id, std::int32_t priority, const EventData& data) override {
    const auto* result = std::get_if<std::int32_t>(&data);
    log.push_back("done " + std::to_string(id) + " " + std::to_string(priority) + " " +
                  (result != nullptr ? std::to_string(*result) : "?"));
  }
  void InteractionRequestExecEvent(std::int32_t id, std::int32_t marker, std::int32_t& result) override {
    const char* name = marker == 0 ? "B" : marker == -1 ? "A" : marker == 1 ? "1" : marker == 2 ? "2" : "?";
    marks.push_back(std::to_string(id) + " " + name + " " + std::to_string(result));
    const auto answer = answers.find(std::to_string(id) + " " + name);
    if (answer != answers.end()) result = answer->second;
  }
  void UpdateInstrumentStatus() override { ++statusUpdates; }
  void AddChromDataPoint(std::int32_t channel, std::int32_t count,
                         const std::array<std::int32_t, mvMAX_BUFFER_DETECTOR_DATA>&) override {
    points[channel] += count;
  }
  std::vector<std::string> log, marks;
  // The result the client's handler leaves at a marker ("17 1").
  std::map<std::string, std::int32_t> answers;
  int statusUpdates = 0;
  std::map<std::int32_t, std::int32_t> points;
};

// The engine's own table of events with every event it is handed recorded (id, priority, data, the
// engine's time). Passive, it only records.
class LongActionDispatcher : public EventDispatcher {
 public:
  struct Seen {
    std::int32_t id, priority;
    std::string data;
    std::chrono::milliseconds at;
  };

  LongActionDispatcher() : table_(withHook(beforeConnect_)) {}

  bool DispatchEvent(CEvent& event, std::int32_t priority) override {
    seen.push_back({event.EventID(), priority, EventHandler::DataAsText(event.Data()), EventControl::Now()});
    if (active) return table_.DispatchEvent(event, priority);
    event.Data(std::int32_t{0});
    EventHandler::RaiseEventCompleted(event, priority, 0);
    return true;
  }
  std::string GetEventText(const CEvent& event) const override { return table_.GetEventText(event); }

  // "id@priority:data" of what was handed over, 28 left out when asked.
  std::vector<std::string> handed(bool withPolls = true) const {
    std::vector<std::string> out;
    for (const Seen& s : seen)
      if (withPolls || s.id != EventControl::kStatusPollEvent)
        out.push_back(std::to_string(s.id) + "@" + std::to_string(s.priority) + ":" + s.data);
    return out;
  }
  // The ids without polls, a repeated id once.
  std::vector<std::int32_t> order() const {
    std::vector<std::int32_t> out;
    for (const Seen& s : seen)
      if (s.id != EventControl::kStatusPollEvent && (out.empty() || out.back() != s.id)) out.push_back(s.id);
    return out;
  }
  // Runs before each connect (a live test points the session at loopback again: the configuration
  // upload takes the analyser's own address).
  void beforeConnect(std::function<void()> hook) { *beforeConnect_ = std::move(hook); }

  bool active = true;
  std::vector<Seen> seen;

 private:
  using Hook = std::shared_ptr<std::function<void()>>;
  static EventHandler::Operations withHook(const Hook& hook) {
    EventHandler::Operations ops = EventHandler::ModuleOperations();
    ops.EstablishConnection = [hook](EventHandler::Dispatch& d) {
      if (*hook) (*hook)();
      EventHandler::EstablishConnection(d);
    };
    return ops;
  }

  Hook beforeConnect_ = std::make_shared<std::function<void()>>();
  EventHandler::EventTable table_;
};

}  // namespace longactiontest
