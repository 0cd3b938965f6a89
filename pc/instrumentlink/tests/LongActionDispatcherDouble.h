#pragma once
// A dispatcher for the tests of the long event actions: it runs the long actions by id, and the few
// short ones the cycles pass through as the event table states them (2, 6, 10), and records every
// event it is handed with the engine's time; and a recorder of what the session's front raised.
#include "CAppStatus.h"
#include "EventActions.h"
#include "EventControl.h"
#include "EventDispatcher.h"
#include "EventHandler.h"
#include "IEventControl.h"
#include "MainServer.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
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
  void InteractionRequestExecEvent(std::int32_t id, std::int32_t marker, std::int32_t result) override {
    const char* name = marker == 0 ? "B" : marker == -1 ? "A" : marker == 1 ? "1" : marker == 2 ? "2" : "?";
    marks.push_back(std::to_string(id) + " " + name + " " + std::to_string(result));
  }
  void UpdateInstrumentStatus() override { ++statusUpdates; }
  void AddChromDataPoint(std::int32_t channel, std::int32_t count,
                         const std::array<std::int32_t, mvMAX_BUFFER_DETECTOR_DATA>&) override {
    points[channel] += count;
  }
  std::vector<std::string> log, marks;
  int statusUpdates = 0;
  std::map<std::int32_t, std::int32_t> points;
};

// Passive, it only records.
class LongActionDispatcher : public EventDispatcher {
 public:
  struct Seen {
    std::int32_t id, priority;
    std::string data;
    std::chrono::milliseconds at;
  };

  bool DispatchEvent(CEvent& event, std::int32_t priority) override {
    seen.push_back({event.EventID(), priority, EventHandler::DataAsText(event.Data()), EventControl::Now()});
    EventHandler::Dispatch d{event, priority};
    if (active) run(d);
    event.Data(d.result);
    EventHandler::RaiseEventCompleted(event, priority, d.result);
    return d.keepRunning;
  }
  std::string GetEventText(const CEvent& event) const override { return "Event #" + std::to_string(event.EventID()); }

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

  bool active = true;
  std::vector<Seen> seen;
  // Runs before each connect (a live test points the session at loopback again: the configuration
  // upload takes the analyser's own address).
  std::function<void()> beforeConnect;

 private:
  void run(EventHandler::Dispatch& d) {
    using namespace EventHandler;
    const auto app = MainServer::GetAppStatus();
    switch (d.event.EventID()) {
      case 1:
        if (beforeConnect) beforeConnect();
        EstablishConnection(d);
        break;
      case 2:
        Mark(d, kMarkerBefore);
        d.result = Disconnect();
        Mark(d, kMarkerAfter);
        break;
      case 3: RunAboutToStart(d); break;
      case 4: GetDetectorData(d); break;
      case 5: WaitForGetDetectorData(d); break;
      case 6:
        if (!Connected()) break;
        Mark(d, kMarkerBefore);
        app->InRunMode(true);
        Mark(d, kMarkerBetween1);
        QueueEvent(d, 5, 3);
        Mark(d, kMarkerAfter);
        break;
      case 7: RunEnded(d); break;
      case 8: ReadResults(d); break;
      case 10:
        Mark(d, kMarkerBefore);
        app->RunningSeq(true);
        app->CountSeqRun(0);
        app->RunAborted(false);
        app->RequestedStopAutomation(false);
        app->ServerStartedToReceive(true);
        QueueEvent(d, 3, 2, std::int32_t{12});
        Mark(d, kMarkerAfter);
        break;
      case 14: ExecuteSingleLine(d); break;
      case 17: ReprocessNextRun(d); break;
      case 28: GetInstrumentStatus(d); break;
      default: break;
    }
  }
};

}  // namespace longactiontest
