/*
 * Turns rejection events into the current area and height minimums and tests peaks against them.
 * The totals must be set before a percentage event is processed, because its minimum is computed
 * at once.
 */
#include "RejectionState.h"

#include <cmath>

void TRejectionState::ProcessEvent(TIntegrationEvent* theEvent) {
  const auto* evt = dynamic_cast<const TIntegrationEvent_VALUE1*>(theEvent);
  if (evt == nullptr) return;
  const INT_FLOAT value = std::fabs(evt->m_userValue);
  switch (evt->Code()) {
    case IEV_SET_MINIMAL_AREA:
      FMinArea = value;
      break;
    case IEV_SET_MINIMAL_HEIGHT:
      FMinHeight = value;
      break;
    case IEV_SET_MINIMAL_AREA_PC:
      // 2 percent of a total area of 500 gives a minimum of 10.
      FMinArea = value * 0.01 * FTotArea;
      break;
    case IEV_SET_MINIMAL_HEIGHT_PC:
      FMinHeight = value * 0.01 * FTotHeight;
      break;
    default:
      break;
  }
}

bool TRejectionState::KeepThePeak(const TCandidatePeak& thePeak) const {
  if (thePeak.FisMother || thePeak.FisDaughter) return true;
  return std::fabs(thePeak.Area) > FMinArea && std::fabs(thePeak.Height) > FMinHeight &&
         thePeak.StartIndex < thePeak.EndIndex;
}
