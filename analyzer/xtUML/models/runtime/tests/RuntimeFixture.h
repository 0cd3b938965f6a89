#pragma once
// A fresh runtime with the test domain, a trace file in a temporary root and a model clock that
// only moves when the test moves it. The test thread is the model thread and holds the data lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ModelClock.h"
#include "ModelTrace.h"
#include "TempRoot.h"
#include "TestDomain.h"

using testsupport::fakeClock;
using testsupport::fakeClockMs;

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    XtUmlTraceReset();
    XtUmlTraceInit();
    fakeClockMs() = 7000;
    TIM_SetMonotonicClock(fakeClock);
    UserInitializationCalloutf();  // timers started, data lock taken by this thread
    registerTestDomain();
  }
  void TearDown() override {
    GiveDataLock();
    Escher_SetPeriodicRecordSource(nullptr);
    Escher_SetRuntimeHooks(ModelRuntimeHooks{});
    unregisterTestDomain();
    XtUmlTraceReset();
    TIM_SetMonotonicClock(nullptr);
  }

  // Sets the model clock (ms since TIM_init).
  void setModelTime(std::uint64_t ms) { fakeClockMs() = 7000 + ms; }

  // Lines of the trace written through so far (error and NEW lines are flushed at once).
  std::vector<std::string> traceLines() const {
    std::vector<std::string> lines;
    std::istringstream in(testsupport::readFile(root_.path("/var/halvex/trace.txt")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> traceLinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> result;
    for (const std::string& line : traceLines()) {
      if (line.rfind(prefix, 0) == 0) result.push_back(line);
    }
    return result;
  }

  // Dispatches everything queued (self events first) without the idle wait.
  void drainQueues() { testsupport::drainModelQueues(); }
  // The non-self queue's head, or null; an empty queue runs the idle callout, which does not wait
  // before the post-initialisation step.
  Escher_xtUMLEvent_t* takeNonSelfWithoutWaiting() { return DequeueOoaNonSelfEvent(0); }

  testsupport::TempRoot root_;
};
