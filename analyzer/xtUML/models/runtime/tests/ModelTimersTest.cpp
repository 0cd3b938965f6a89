// Model timers on a fake monotonic clock.
#include <unistd.h>

#include <cstdlib>

#include "RuntimeFixture.h"
#include "ScopedTimeZone.h"

namespace {

// Gives each timer test one lamp whose events the timers carry. Durations passed to the timer
// calls are microseconds, while setModelTime takes milliseconds. The expiry the tests expect is
// start + whole milliseconds + 1, so 2000 started at 500 is due at 503.
class ModelTimersTest : public RuntimeTest {
 protected:
  void SetUp() override {
    // Must come first: it registers the test domain and builds the runtime that createLamp takes
    // its instance from.
    RuntimeTest::SetUp();
    lamp_ = createLamp(1);
  }
  // Event numbers in the order the timers fired (the non-self queue, emptied).
  std::vector<int> fired() {
    std::vector<int> numbers;
    // A null head ends the loop. Each event is deleted once its number is read, so it can serve a
    // later timer.
    while (Escher_xtUMLEvent_t* e = takeNonSelfWithoutWaiting()) {
      numbers.push_back(e->event_number);
      Escher_DeletextUMLEvent(e);
    }
    return numbers;
  }
  // The event is only built, not sent; the timer that receives it sends it on expiry. `n` indexes
  // a four-entry table, so it must be 0 to 3.
  Escher_xtUMLEvent_t* event(Escher_EventNumber_t n) { return newLampEvent(lamp_, n); }
  TestLamp* lamp_ = nullptr;
};

// 2000 and 2999 both cut down to 2 ms, so the three timers tie at 500 + 2 + 1 = 503, and a tie is
// resolved in favour of the newest start.
TEST_F(ModelTimersTest, TimersStartedInTheSameMillisecondFireLatestStartFirst) {
  setModelTime(500);
  TIM_timer_start(event(0), 2000);
  TIM_timer_start(event(1), 2000);
  TIM_timer_start(event(2), 2999);  // the same whole milliseconds
  setModelTime(503);
  for (int i = 0; i < 3; ++i) TIM_tick();
  EXPECT_EQ(fired(), (std::vector<int>{2, 1, 0}));
}

// Even with no duration the extra millisecond applies: started at 100, the timer is due at 101, so
// the tick at 100 sends nothing.
TEST_F(ModelTimersTest, ZeroDurationFiresOnlyAMillisecondLater) {
  setModelTime(100);
  TIM_timer_start(event(0), 0);
  TIM_tick();
  EXPECT_TRUE(fired().empty());
  setModelTime(101);
  TIM_tick();
  EXPECT_EQ(fired(), std::vector<int>{0});
}

TEST_F(ModelTimersTest, OneTickFiresAtMostOneDueTimer) {
  setModelTime(0);
  // Expiries are 2, 3 and 4 ms, so at 50 the three are overdue together, yet each tick may send
  // just one, earliest expiry first.
  for (Escher_EventNumber_t n : {0, 1, 2}) TIM_timer_start(event(n), 1000 * (n + 1));
  setModelTime(50);
  std::vector<int> all;
  for (int tick = 1; tick <= 3; ++tick) {
    TIM_tick();
    std::vector<int> now = fired();
    EXPECT_EQ(now.size(), 1u) << "tick " << tick;
    all.insert(all.end(), now.begin(), now.end());
  }
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(TIM_active_count(), 0u);
}

// The next expiry is counted from the previous expiry, not from the tick that noticed it. The
// timer is due at 61001, 121001 and 181001; the second is noticed only at 121700, and the third
// still comes at 181001.
TEST_F(ModelTimersTest, RecurringTimerKeepsItsScheduleHoweverLateTheTicksRun) {
  setModelTime(1000);
  Escher_Timer_t* timer = TIM_timer_start_recurring(event(LAMP_PING), 60ull * 1000 * 1000);
  struct Step {
    std::uint64_t at;
    std::size_t fires;
  };
  for (Step s : {Step{61000, 0}, Step{61001, 1}, Step{61002, 0}, Step{121000, 0}, Step{121700, 1}, Step{181000, 0},
                 Step{181001, 1}}) {
    setModelTime(s.at);
    TIM_tick();
    EXPECT_EQ(fired().size(), s.fires) << "at " << s.at;
  }
  // After the firing at 181001 the next expiry is 241001, which leaves 60000 ms, given in
  // microseconds.
  EXPECT_EQ(TIM_timer_remaining_time(timer), (241001ull - 181001) * 1000);
  EXPECT_TRUE(TIM_timer_cancel(timer));
  EXPECT_EQ(Escher_EventPoolGrowth(), 0u);
}

// A recurring event must not reach a new lamp that happens to occupy the deleted lamp's memory.
// The timer is due at 11, 21 and 31; the lamp is replaced between the second and third firing.
TEST_F(ModelTimersTest, RecurringTimerStopsReachingItsInstanceOnceItIsDeletedAndTheRecordReused) {
  setModelTime(0);
  Escher_xtUMLEvent_t* switchOn = event(LAMP_SWITCH_ON);
  // The slot the first copy will take last held an event without a target.
  Escher_DeletextUMLEvent(Escher_NewxtUMLEvent(nullptr, &TEST_LAMPevent1c));
  TIM_timer_start_recurring(switchOn, 10 * 1000);
  for (std::uint64_t t : {11, 21}) {  // the first event, then a copy made at the first firing
    // The switch-on action leads to On, where a further switch-on is ignored, so the lamp is put
    // back to Off for the second firing to be recorded too.
    lamp_->current_state = LAMP_OFF;
    setModelTime(t);
    TIM_tick();
    drainQueues();
  }
  // "on@1" shows the state while the action runs: still Off (1), as the new state is stored
  // afterwards.
  EXPECT_EQ(testActions(), (std::vector<std::string>{"on@1#1", "on@1#1"}));
  // Lamps 2 to 10 fill the nine free slots of ten. Deleting lamp 1 then leaves a single slot,
  // which forces the newcomer into the same address.
  for (int i = 2; i <= 10; ++i) createLamp(i);  // the pool is full
  Escher_DeleteInstance(lamp_, TEST_DOMAIN_ID, TEST_LAMP_CLASS);
  TestLamp* newcomer = createLamp(99);
  ASSERT_EQ(newcomer, lamp_);
  setModelTime(31);
  TIM_tick();
  drainQueues();
  EXPECT_EQ(testActions().size(), 2u) << "the new instance was not switched on";
  EXPECT_EQ(newcomer->current_state, LAMP_OFF);
  EXPECT_EQ(traceLinesStartingWith("error:"), std::vector<std::string>{"error: UserEventNoInstance for event 0"});
}

// The events are kept until the end on purpose: if one were deleted inside the loop, the next copy
// could get its address and the comparison of pointers would prove nothing.
TEST_F(ModelTimersTest, RecurringTimerSendsAFreshCopyEachTime) {
  setModelTime(0);
  TIM_timer_start_recurring(event(LAMP_HIT), 10 * 1000);
  std::vector<Escher_xtUMLEvent_t*> sent;
  for (std::uint64_t t : {11, 21, 31}) {
    setModelTime(t);
    TIM_tick();
    Escher_xtUMLEvent_t* e = takeNonSelfWithoutWaiting();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->event_number, LAMP_HIT);
    EXPECT_EQ(e->object_instance, reinterpret_cast<Escher_iHandle_t>(lamp_));
    EXPECT_EQ(e->destination_domain_number, TEST_DOMAIN_ID);
    sent.push_back(e);
  }
  EXPECT_NE(sent[0], sent[1]);
  EXPECT_NE(sent[1], sent[2]);
  for (auto* e : sent) Escher_DeletextUMLEvent(e);
}

// The pool hands out the event freed last, so getting `e` back from the next allocation proves
// that the cancel freed it. The later cancels return false, and at 10, past the expiry at 6,
// nothing is sent.
TEST_F(ModelTimersTest, CancelStopsAnActiveTimerAndFreesItsEventOnlyOnce) {
  setModelTime(0);
  Escher_xtUMLEvent_t* e = event(0);
  Escher_Timer_t* timer = TIM_timer_start(e, 5000);
  EXPECT_TRUE(TIM_timer_cancel(timer));
  EXPECT_EQ(Escher_AllocatextUMLEvent(), e) << "the cancelled timer's event went back to the pool";
  EXPECT_FALSE(TIM_timer_cancel(timer));
  EXPECT_FALSE(TIM_timer_cancel(nullptr));
  setModelTime(10);
  TIM_tick();
  EXPECT_TRUE(fired().empty());
}

// Once fired, the event belongs to the queue and then to whoever takes it. The late cancel must
// not free it, or the next allocation would return the same address.
TEST_F(ModelTimersTest, CancelAfterFiringReturnsFalseAndLeavesTheSentEventAlone) {
  setModelTime(0);
  Escher_Timer_t* timer = TIM_timer_start(event(LAMP_HIT), 1000);
  setModelTime(2);
  TIM_tick();
  EXPECT_FALSE(TIM_timer_cancel(timer));
  Escher_xtUMLEvent_t* sent = takeNonSelfWithoutWaiting();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->event_number, LAMP_HIT);
  EXPECT_NE(Escher_AllocatextUMLEvent(), sent) << "the queued event was not freed by the cancel";
  Escher_DeletextUMLEvent(sent);
}

// Adding time moves the existing expiry (6001 + 1000), while resetting counts anew from the
// current time with the extra millisecond (2000 + 10 + 1). After the firing both are refused and
// the remaining time is 0.
TEST_F(ModelTimersTest, RemainingResetAndAddTime) {
  setModelTime(1000);
  Escher_Timer_t* timer = TIM_timer_start(event(0), 5000 * 1000);  // expires at 6001
  setModelTime(2000);
  EXPECT_EQ(TIM_timer_remaining_time(timer), 4001u * 1000);
  EXPECT_TRUE(TIM_timer_add_time(1000 * 1000, timer));  // 7001
  EXPECT_EQ(TIM_timer_remaining_time(timer), 5001u * 1000);
  EXPECT_TRUE(TIM_timer_reset_time(10 * 1000, timer));  // 2011
  EXPECT_EQ(TIM_timer_remaining_time(timer), 11u * 1000);
  setModelTime(2011);
  EXPECT_EQ(TIM_timer_remaining_time(timer), 0u) << "a due timer has no time left";
  TIM_tick();
  EXPECT_EQ(fired(), std::vector<int>{0});
  EXPECT_EQ(TIM_timer_remaining_time(timer), 0u);
  EXPECT_FALSE(TIM_timer_reset_time(1000, timer)) << "a fired timer is not re-armed";
  EXPECT_FALSE(TIM_timer_add_time(1000, timer));
  EXPECT_FALSE(TIM_timer_reset_time(1000, nullptr));
  EXPECT_EQ(TIM_timer_remaining_time(nullptr), 0u);
  EXPECT_EQ(TIM_active_count(), 0u);
}

// The second timer moves from 21 to 2, ahead of the first at 11. Both are overdue at 30, so the
// order of firing shows the order by expiry, not by start.
TEST_F(ModelTimersTest, ReArmingMovesTheTimerToItsNewPlace) {
  setModelTime(0);
  TIM_timer_start(event(0), 10 * 1000);
  Escher_Timer_t* later = TIM_timer_start(event(1), 20 * 1000);
  EXPECT_TRUE(TIM_timer_reset_time(1000, later));  // now before the first
  setModelTime(30);
  TIM_tick();
  TIM_tick();
  EXPECT_EQ(fired(), (std::vector<int>{1, 0}));
}

// The longest accepted duration keeps the extra millisecond as well. One second more returns null,
// leaves the active count at 1 and gives the event back, as the next allocation shows.
TEST_F(ModelTimersTest, SecondsAboveTheMillisecondRangeStartNothing) {
  setModelTime(0);
  Escher_Timer_t* ok = TIM_timer_start_seconds(event(0), TIM_MAX_SECONDS);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(TIM_timer_remaining_time(ok), (4294966ull * 1000 + 1) * 1000);
  Escher_xtUMLEvent_t* e = event(1);
  EXPECT_EQ(TIM_timer_start_seconds(e, TIM_MAX_SECONDS + 1), nullptr);
  EXPECT_EQ(TIM_active_count(), 1u);
  EXPECT_EQ(Escher_AllocatextUMLEvent(), e) << "the refused timer's event is not lost to the pool";
}

TEST_F(ModelTimersTest, SixtyFifthTimerEndsTheProgram) {
  setModelTime(0);
  for (unsigned i = 0; i < ESCHER_SYS_MAX_XTUML_TIMERS; ++i) TIM_timer_start(event(0), 1000000);
  EXPECT_EQ(TIM_active_count(), 64u);
  // The statement runs in a child process, so the exit does not end the test run. Only the child's
  // standard error is matched, which is why its standard output is redirected there first.
  EXPECT_EXIT(
      {
        dup2(2, 1);  // the message goes to standard output
        TIM_timer_start(event(0), 1000000);
      },
      ::testing::ExitedWithCode(1), "All timer events are in use, exiting");
}

// Each round fills the 64 timers with zero durations, due one millisecond later, and fires them
// with 64 ticks. A timer not released would make a later round exceed the limit and exit.
TEST_F(ModelTimersTest, FreedTimersAreReused) {
  setModelTime(0);
  for (int round = 0; round < 3; ++round) {
    for (unsigned i = 0; i < ESCHER_SYS_MAX_XTUML_TIMERS; ++i) TIM_timer_start(event(0), 0);
    setModelTime(round + 1);
    for (unsigned i = 0; i < ESCHER_SYS_MAX_XTUML_TIMERS; ++i) TIM_tick();
    EXPECT_EQ(fired().size(), ESCHER_SYS_MAX_XTUML_TIMERS);
  }
}

// Needs no runtime, only a fixed zone: UTC+1 in winter and UTC+2 in summer, so the expected
// numbers do not depend on the host's setting.
class DateTest : public ::testing::Test {
 protected:
  testsupport::ScopedTimeZone zone_{"CET-1CEST,M3.5.0,M10.5.0/3"};
};

// The arguments run day, hour, minute, month, second, year. 13:45:30 in January is 12:45:30 UTC,
// and 12:00 in July is 10:00 UTC.
TEST_F(DateTest, CreateDateAndFieldsUseLocalTimeWithZeroBasedMonths) {
  const Escher_Date_t january = TIM_create_date(15, 13, 45, 0, 30, 2026);  // 15 Jan 2026 13:45:30 CET
  EXPECT_EQ(january, 1768481130);
  EXPECT_EQ(TIM_get_month(january), 0);
  EXPECT_EQ(TIM_get_year(january), 2026);
  EXPECT_EQ(TIM_get_day(january), 15);
  EXPECT_EQ(TIM_get_hour(january), 13);
  EXPECT_EQ(TIM_get_minute(january), 45);
  EXPECT_EQ(TIM_get_second(january), 30);
  const Escher_Date_t july = TIM_create_date(1, 12, 0, 6, 0, 2026);  // summer time: UTC+2
  EXPECT_EQ(july, 1782900000);
  EXPECT_EQ(TIM_get_hour(july), 12);
}

}  // namespace
