// The minute timer: chains of one-minute timers and a fraction, the time left, cancel and abort.
#include <cmath>

#include "RunModeFixture.h"

using namespace runmodetest;

namespace {

class MinuteTimer : public RunModeTest {
 protected:
  void SetUp() override {
    RunModeTest::SetUp();
    startDomain(true);
    runmode::destroy(runmode::any<RUNMODE_POWERUP>());
    timer = runmode::any<RUNMODE_SEQ>()->R12_is_timed_by;
    ASSERT_NE(nullptr, timer);
    doubles::reset();
  }

  // Starts timing; when it ends the mode monitor sees an external start (observable as the
  // instrument's AcceptExternalStartIn).
  void start(double minutes) {
    auto* event = reinterpret_cast<RUNMODE_StartTimingEvent_t*>(Escher_NewxtUMLEvent(timer, &RUNMODE_MINTIMERevent1c));
    event->p_Minutes = minutes;
    event->p_TimeoutEvent = Escher_NewxtUMLEvent(runmode::any<RUNMODE_MODEMON>(), &RUNMODE_MODEMONevent18c);
    Escher_SendEvent(&event->header);
    dispatchAll();
  }
  void sendToTimer(const Escher_xtUMLEventConstant_t& constant) {
    Escher_SendEvent(Escher_NewxtUMLEvent(timer, &constant));
    dispatchAll();
  }
  std::size_t delivered() { return doubles::count("GC_BRIDGE_AcceptExternalStartIn"); }
  Escher_uSec_t runningMicroseconds() { return TIM_timer_remaining_time(timer->ArchTimerID); }

  RUNMODE_MINTIMER* timer = nullptr;
};

}  // namespace

TEST_F(MinuteTimer, RunsWholeMinutesThenTheFraction) {
  struct Case {
    double minutes;
    std::vector<Escher_uSec_t> timers;
  } const cases[] = {{2.5, {60000000, 60000000, 30000000}},
                     {2.0, {60000000, 60000000}},
                     {0.001, {60000}},
                     {0.5, {30000000}}};
  constexpr Escher_uSec_t kExtraMs = 1000;  // every model timer runs one millisecond over
  for (const Case& c : cases) {
    doubles::reset();
    start(c.minutes);
    std::vector<Escher_uSec_t> seen;
    while (timer->bTimerWasSet && seen.size() < 10) {
      const Escher_uSec_t running = runningMicroseconds();
      seen.push_back(running - kExtraMs);
      ASSERT_EQ(0u, delivered());
      advanceSeconds(running / 1e6, running / 1000);
    }
    EXPECT_EQ(c.timers, seen) << c.minutes;
    EXPECT_EQ(1u, delivered()) << c.minutes;
    EXPECT_EQ(0.0, timer->TotalTime);
    // Back to idle for the next case.
    RUNMODE_BRIDGE_StopRun();
    dispatchAll();
  }
}

TEST_F(MinuteTimer, TimeLeftIsTheRestPlusTheRunningTimer) {
  start(0.5);
  EXPECT_EQ(0.0, timer->TimeLeft);  // one 30 s timer, nothing after it
  EXPECT_NEAR(0.5, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus(), 0.001 / 60);
  sendToTimer(RUNMODE_MINTIMERevent4c);
  start(2.5);
  EXPECT_DOUBLE_EQ(1.5, timer->TimeLeft);
  advanceSeconds(10);
  EXPECT_NEAR(1.5 + 50.0 / 60.0, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus(), 0.0015 / 60);
  advanceSeconds(110, 1);
  EXPECT_NEAR(0.5, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus(), 0.002 / 60);
}

TEST_F(MinuteTimer, CancelDeliversAtOnceAbortDeliversNothing) {
  start(3.0);
  sendToTimer(RUNMODE_MINTIMERevent4c);
  EXPECT_EQ(1u, delivered());
  EXPECT_EQ(0u, TIM_active_count());
  EXPECT_FALSE(timer->bTimerWasSet);
  RUNMODE_BRIDGE_StopRun();
  dispatchAll();

  doubles::reset();
  start(3.0);
  sendToTimer(RUNMODE_MINTIMERevent9c);
  EXPECT_EQ(0u, delivered());
  EXPECT_EQ(0u, TIM_active_count());
  EXPECT_EQ(0.0, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus());
  advanceSeconds(300, 60000);
  EXPECT_EQ(0u, delivered());
}

TEST_F(MinuteTimer, AStartWhileTimingIsIgnoredAndItsEventFreed) {
  start(5.0);
  const unsigned growthBefore = Escher_EventPoolGrowth();
  // More ignored starts than the event pool has slots: none may strand its event.
  for (unsigned i = 0; i < 2 * ESCHER_SYS_MAX_XTUML_EVENTS; ++i) start(1.0);
  EXPECT_EQ(growthBefore, Escher_EventPoolGrowth());
  EXPECT_DOUBLE_EQ(5.0, timer->TotalTime);
}

TEST_F(MinuteTimer, NonsenseMinutesDoNotBreakTheTimer) {
  start(std::nan(""));
  EXPECT_EQ(1000u, runningMicroseconds());  // a zero timer: only the extra millisecond
  advanceSeconds(0.001, 1);
  EXPECT_EQ(1u, delivered());
  RUNMODE_BRIDGE_StopRun();
  dispatchAll();
  start(-4.0);
  advanceSeconds(0.001, 1);
  EXPECT_EQ(2u, delivered());
}
