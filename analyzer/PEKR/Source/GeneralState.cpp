/*
 * Hands each event due by the current time to ProcessEvent, then takes it off the list.
 */
#include "GeneralState.h"

void TGeneralState::UpdateFromEvents(INT_TIME curTime, TIntegrationEventList& aEvents) {
  while (!aEvents.empty()) {
    TIntegrationEvent* evt = aEvents.front();
    if (evt->Time() - curTime > EPSILON_ZERO_TIME) break;
    ProcessEvent(evt);
    aEvents.pop_front();
  }
}

void TGeneralState::ProcessEvent(TIntegrationEvent*) {}
