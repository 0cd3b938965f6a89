#pragma once
// What the long actions (connection, run cycle, status poll) share beyond EventActions.h.
#include "EventActions.h"
#include "EventHandlerDetail.h"

#include <cstdint>

namespace EventHandler::longaction {

// An operation's status joins the event's result: the first failure is kept, so a later success
// does not hide it; every operation still runs.
inline void Take(Dispatch& d, std::int32_t status) {
  if (d.result == 0) d.result = status;
}

// The ids the long actions queue.
constexpr std::int32_t kEstablishConnection = 1;
constexpr std::int32_t kBreakConnection = 2;
constexpr std::int32_t kRunAboutToStart = 3;
constexpr std::int32_t kGetDetectorData = 4;
constexpr std::int32_t kWaitForGetDetectorData = 5;
constexpr std::int32_t kRunStartedDetected = 6;
constexpr std::int32_t kRunEnded = 7;
constexpr std::int32_t kReadResults = 8;
constexpr std::int32_t kReprocessNextRun = 17;
constexpr std::int32_t kStartSingleRunPEKR = 44;

constexpr std::int32_t kHigh = 1;
constexpr std::int32_t kMiddle = 2;
constexpr std::int32_t kLow = 3;

}  // namespace EventHandler::longaction
