#pragma once
// The seam between the event queue and the dispatcher that runs an event's action. The queue hands
// each event it takes to the thread's dispatcher; the dispatcher raises the front's progress events
// (EventControlRaise.h) and sets the event's result.
#include "CEvent.h"

#include <cstdint>
#include <string>

class EventDispatcher {
 public:
  virtual ~EventDispatcher() = default;
  // Runs one event taken from queue `priority`; false asks the session to stop.
  virtual bool DispatchEvent(CEvent& event, std::int32_t priority) = 0;
  // The event's text, as its progress events and messages name it.
  virtual std::string GetEventText(const CEvent& event) const = 0;
};
