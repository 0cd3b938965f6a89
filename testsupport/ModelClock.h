#pragma once
// A model clock and calendar that move only when the test moves them, for tests that link the model
// runtime. Install before TIM_init; moving the clock fires the model timers that fall due and
// dispatches what they send.
#include <atomic>
#include <cstdint>

#include "Escher.h"
#include "ModelTimers.h"
#include "xtUMLMain.h"

namespace testsupport {

// Monotonic milliseconds handed to TIM_SetMonotonicClock.
inline std::atomic<std::uint64_t>& fakeClockMs() {
  static std::atomic<std::uint64_t> now{0};
  return now;
}
inline std::uint64_t fakeClock() { return fakeClockMs().load(); }

// Calendar in milliseconds since 1970, handed to TIM_SetDateSource.
inline std::atomic<std::int64_t>& fakeDateMs() {
  static std::atomic<std::int64_t> now{0};
  return now;
}
inline Escher_Date_t fakeDate() { return static_cast<Escher_Date_t>(fakeDateMs().load() / 1000); }

// Dispatches everything queued (self events first) without the loop's idle wait.
inline void drainModelQueues() {
  for (;;) {
    Escher_xtUMLEvent_t* event = DequeueOoaSelfEvent(0);
    if (event == nullptr) event = DequeueOoaNonSelfEvent(0);
    if (event == nullptr) return;
    Escher_DispatchAndFree(event);
  }
}

// Fires every due timer (the runtime fires one per tick) and dispatches what each sends.
inline void fireDueTimers() {
  drainModelQueues();
  for (unsigned i = 0; i < 4 * ESCHER_SYS_MAX_XTUML_TIMERS; ++i) {
    TIM_tick();
    Escher_xtUMLEvent_t* event = DequeueOoaNonSelfEvent(0);
    if (event == nullptr) return;  // nothing was due
    Escher_DispatchAndFree(event);
    drainModelQueues();
  }
}

// Moves clock and calendar together by `ms`, in steps of at most `stepMs`, firing timers on the way.
inline void advanceModelClock(std::uint64_t ms, std::uint64_t stepMs = 1000) {
  fireDueTimers();
  while (ms > 0) {
    const std::uint64_t step = ms < stepMs ? ms : stepMs;
    fakeClockMs() += step;
    fakeDateMs() += static_cast<std::int64_t>(step);
    ms -= step;
    fireDueTimers();
  }
}

}  // namespace testsupport
