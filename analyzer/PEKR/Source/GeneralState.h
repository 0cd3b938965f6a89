#pragma once
// Base of the engine's state objects: each consumes its own time-sorted list of events as the walk
// over the signal reaches their times.
#include "IntegrationEvents.h"

#include <deque>

typedef std::deque<TIntegrationEvent*> TIntegrationEventList;  // not owning

// Events up to this much later than the current time are already due.
constexpr INT_FLOAT EPSILON_ZERO_TIME = 0.001;

class TGeneralState {
 public:
  virtual ~TGeneralState() = default;
  // Processes and removes every event at the front of aEvents that is due at curTime.
  virtual void UpdateFromEvents(INT_TIME curTime, TIntegrationEventList& aEvents);
  virtual void ProcessEvent(TIntegrationEvent* theEvent);
};
