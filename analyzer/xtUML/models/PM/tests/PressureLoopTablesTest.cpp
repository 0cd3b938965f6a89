// The loop's state machines, reading classification, faults and valve drive, case by case.
#include <algorithm>
#include <cmath>
#include <limits>

#include "PressureLoopFixture.h"

namespace {

// Checks the loop piece by piece with chosen inputs instead of a plant: tables of rows force a
// state, send one event or reading, and compare the next state, the reports and the valve
// commands. The loop tests use the model clock and feed fixed pressures, so elapsed time is simply
// the number of readings times 250 ms. The valve tests call the valve functions or the reading
// port directly, without enabling the loop. Tests whose rows must not affect each other rebuild
// the fixture after each row; the others rely on the order of their rows.
constexpr int kNot = SYS_RUN_READY_NOT_READY_e;
constexpr int kIdle = SYS_RUN_READY_IDLE_READY_e;
constexpr int kRun = SYS_RUN_READY_RUN_READY_e;
constexpr SYS_START_RUN_MODE_t kNormal = SYS_START_RUN_MODE_NORMAL_START_e;
constexpr SYS_START_RUN_MODE_t kUltraFast = SYS_START_RUN_MODE_ULTRA_FAST_START_e;

// The position in this array, from 0 to 15, is the event number used in the transition table, and
// it differs from the number in the event's name: entry 12 is PM_EnabledLEevent_PLE_PE3c.
// Inserting or reordering entries changes the meaning of each later row.
const Escher_xtUMLEventConstant_t* const kEnabledEvents[] = {
    &PM_EnabledLEevent1c,        &PM_EnabledLEevent8c,        &PM_EnabledLEevent9c,        &PM_EnabledLEevent10c,
    &PM_EnabledLEevent11c,       &PM_EnabledLEevent12c,       &PM_EnabledLEevent13c,       &PM_EnabledLEevent14c,
    &PM_EnabledLEevent15c,       &PM_EnabledLEevent16c,       &PM_EnabledLEevent17c,       &PM_EnabledLEevent_PLE_PE7c,
    &PM_EnabledLEevent_PLE_PE3c, &PM_EnabledLEevent_PLE_PE6c, &PM_EnabledLEevent_PLE_PE4c, &PM_EnabledLEevent_PLE_PE5c};

// Adds to the loop fixture a known starting point, a way to send an event straight to the enabled
// part, and a compact text form of the reports.
class LoopTablesTest : public PressureLoopTest {
 protected:
  // An enabled isobaric loop at 100 kPa, re-initialised, with its reports forgotten.
  PM_EnabledLE* enabledLoop(SYS_PCTL_MODE_t mode = kIsobaric, SYS_PRESSURE_CONTROL_TYPE_t type = kLocalFuzzy) {
    // The plant starts on the set point, but no reading has been given, so the loop is still in
    // its re-initialised state 2.
    start(type, mode, 100000, 100);
    // Drops the NOT_READY that enabling reports, so a test sees only what it causes itself.
    reports.clear();
    return PM_enabledOf(PM_findPLE(kChannel));
  }
  // "Ready:<state>" and "Error:<message>" in the order they came.
  std::vector<std::string> reportTexts() const {
    std::vector<std::string> out;
    // The number is the enumerator's value, so the expected texts in the tables depend on the
    // numbering of the ready states and messages.
    for (const Report& r : reports) out.push_back(r.kind + ":" + std::to_string(r.value));
    return out;
  }
  void send(PM_EnabledLE* enabled, int event) {
    // Goes round the classification of readings: the event reaches the enabled part whatever the
    // pressure is. Draining also dispatches the events that follow from it, and collecting turns
    // the resulting calls into reports.
    Escher_SendEvent(Escher_NewxtUMLEvent(enabled, kEnabledEvents[event]));
    drain();
    collect();
  }
};

using Texts = std::vector<std::string>;

// One row: the state, readiness, start mode and control flag forced before the event, and what
// must hold after it. Rows are filled by position, so the order of the fields matters.
struct TransitionCase {
  int from;
  int event;
  int readyBefore;
  SYS_START_RUN_MODE_t mode;
  bool activeBefore;
  int to;
  Texts reports;
  int activeAfter;  // -1: not checked
};

TEST_F(LoopTablesTest, EnabledPartTransitions) {
  // Reports are compared in order: a restored fault must give its message before the NOT_READY of
  // the re-initialisation. The start mode decides the idle rows: event 12 in state 6 with
  // RUN_READY falls back to IDLE_READY in normal mode, while IDLE_READY rises to RUN_READY in
  // ultra-fast mode.
  const TransitionCase cases[] = {
      {1, 0, kNot, kNormal, false, 2, {"Ready:0"}, 1},            // Created: start re-initialises
      {1, 12, kNot, kNormal, false, 1, {}, -1},                   // cannot happen
      {2, 12, kNot, kNormal, true, 3, {}, 1},                     // Re-init: any reading waits
      {2, 15, kNot, kNormal, true, 3, {}, 1},
      {2, 13, kNot, kNormal, true, 2, {}, 1},                     // new set point ignored
      {3, 6, kNot, kNormal, true, 9, {"Error:7"}, 1},             // not ready in time
      {3, 12, kNot, kNormal, true, 4, {}, 1},
      {3, 13, kNot, kNormal, true, 2, {"Ready:0"}, 1},
      {3, 14, kNot, kNormal, true, 3, {}, 1},
      {4, 4, kRun, kNormal, true, 5, {}, 1},
      {4, 5, kIdle, kNormal, false, 6, {}, 0},
      {4, 6, kNot, kNormal, true, 9, {"Error:7"}, 1},
      {4, 7, kNot, kNormal, true, 10, {}, 1},
      {4, 15, kNot, kNormal, true, 3, {}, 1},
      {5, 2, kRun, kNormal, true, 5, {}, 1},                      // stops ignored
      {5, 8, kRun, kNormal, true, 5, {}, 1},
      {5, 7, kRun, kNormal, true, 10, {}, 0},                     // prepare stops the control
      {5, 9, kRun, kNormal, false, 6, {"Ready:1"}, 0},
      {5, 1, kRun, kNormal, true, 5, {}, 1},                      // cannot happen
      {5, 14, kRun, kNormal, true, 2, {"Ready:0"}, 1},
      {6, 1, kIdle, kNormal, false, 7, {}, 0},
      {6, 3, kIdle, kNormal, false, 8, {}, -1},
      {6, 7, kIdle, kNormal, false, 10, {}, 1},                   // prepare restarts the control
      {6, 11, kIdle, kNormal, false, 2, {"Ready:0"}, 1},
      {6, 12, kRun, kNormal, false, 6, {"Ready:1"}, 0},           // ready by start mode
      {6, 14, kRun, kNormal, false, 6, {"Ready:1"}, 0},
      {6, 12, kIdle, kNormal, false, 6, {}, 0},
      {6, 12, kIdle, kUltraFast, false, 6, {"Ready:2"}, 0},
      {6, 14, kRun, kUltraFast, false, 6, {}, 0},
      {6, 15, kIdle, kNormal, false, 2, {"Ready:0"}, 1},
      {7, 2, kRun, kNormal, false, 2, {"Ready:0"}, 1},
      {7, 8, kRun, kNormal, false, 6, {}, 0},
      {7, 10, kRun, kNormal, false, 2, {"Ready:0"}, 1},
      {7, 12, kRun, kNormal, false, 7, {}, 0},
      {7, 13, kRun, kNormal, false, 7, {}, 0},
      {9, 12, kNot, kNormal, true, 2, {"Error:2", "Ready:0"}, 1}, // fault restored
      {9, 13, kNot, kNormal, true, 2, {"Error:2", "Ready:0"}, 1},
      {9, 14, kNot, kNormal, true, 9, {}, 1},
      {9, 11, kNot, kNormal, true, 9, {}, 1},
      {10, 1, kRun, kNormal, true, 7, {}, 0},                     // valves closed for the run
      {10, 12, kIdle, kNormal, true, 10, {"Ready:2"}, 0},
      {10, 12, kRun, kNormal, true, 10, {}, 1},
      {10, 14, kNot, kNormal, true, 10, {"Ready:1"}, 1},
      {10, 14, kIdle, kNormal, true, 10, {}, 1},
      {10, 13, kRun, kNormal, false, 2, {"Ready:0"}, 1},
  };
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.from) + " event " + std::to_string(c.event));
    PM_EnabledLE* enabled = enabledLoop();
    PM_PLE* ple = PM_findPLE(kChannel);
    // These are plain assignments and queue no event, so the loop stays as forced until the event
    // is sent. They must follow enabledLoop, whose own events would overwrite them.
    PM_common()->StartRunMode = c.mode;
    enabled->current_state = static_cast<Escher_StateNumber_t>(c.from);
    // Kept equal to the machine's state, as the row describes a loop that arrived there normally.
    enabled->ActiveState = c.from;
    ple->ReadyStatus = static_cast<SYS_RUN_READY_t>(c.readyBefore);
    PM_findPCA(kChannel)->IsActive = c.activeBefore;
    send(enabled, c.event);
    EXPECT_EQ(enabled->current_state, c.to);
    EXPECT_EQ(reportTexts(), c.reports);
    if (c.activeAfter >= 0) {
      EXPECT_EQ(PM_findPCA(kChannel)->IsActive, c.activeAfter == 1);
    }
    // The framework sets up and tears down only once per test, so each row does it by hand. The
    // last row ends with a set-up, which the framework's own tear-down then closes.
    TearDown();
    SetUp();
  }
}

// Ending a run re-initialises the loop in normal and fast mode, and leads straight to the idle
// state 6 in ultra-fast and immediate mode.
TEST_F(LoopTablesTest, RunStopsFollowTheStartMode) {
  const struct {
    SYS_START_RUN_MODE_t mode;
    int to;
  } cases[] = {{kNormal, 2}, {SYS_START_RUN_MODE_FAST_START_e, 2}, {kUltraFast, 6}, {SYS_START_RUN_MODE_IMMEDIATE_START_e, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    PM_EnabledLE* enabled = enabledLoop();
    PM_BRIDGE_WriteStartRunMode(c.mode);
    // Forced into the state of a run with closed valves, without going through ready and prepare.
    enabled->current_state = 7;
    PM_RUN_EndRun(kChannel);
    drain();
    EXPECT_EQ(enabled->current_state, c.to);
    EXPECT_FALSE(PM_findPLE(kChannel)->RunInProgress);
    // A prepare reaches the loop in NORMAL start mode only.
    enabled->current_state = 6;
    // Starts from idle in each mode: normal moves on to state 10, the other three stay in 6.
    PM_RUN_PrepareForRun(kChannel);
    drain();
    EXPECT_EQ(enabled->current_state, c.mode == kNormal ? 10 : 6);
    TearDown();
    SetUp();
  }
}

// Both bands exclude their limits: 249 Pa off is still small, 250 is already large, 9999 is large
// and 10000 is outside. Each limit is tried on both sides of the set point.
TEST_F(LoopTablesTest, ReadingsAreClassifiedWithTheBoundsOutside) {
  const struct {
    double offset;
    const char* event;
  } cases[] = {{0, "PLE#1:3"},     {249, "PLE#1:3"},    {-249, "PLE#1:3"},   {250, "PLE#1:2"},   {-250, "PLE#1:2"},
               {9999, "PLE#1:2"},  {-9999, "PLE#1:2"},  {10000, "PLE#1:5"}, {-10000, "PLE#1:5"}};
  start(kLocalFuzzy, kIsobaric, 100000, 100);
  for (const auto& c : cases) {
    // Nothing is dispatched after the reading, so its events are still queued for inspection and
    // no row moves the state machine.
    PM_PRESSURE_HW_PressureReading(kChannel, 100000 + c.offset);
    std::vector<std::string> loopEvents;
    for (const std::string& e : takeEvents()) {
      // Events for other instances are left out; exactly one classification per reading must
      // remain.
      if (e.rfind("PLE#", 0) == 0) loopEvents.push_back(e);
    }
    EXPECT_EQ(loopEvents, std::vector<std::string>{c.event}) << c.offset;
  }
}

// Readiness needs ten small-band readings in a row, counted from the waiting state. After a
// re-initialisation one more is needed to get to waiting, which makes eleven.
TEST_F(LoopTablesTest, ElevenSmallReadingsGiveOneReadyAndAnOutsideReadingRestartsTheCount) {
  PM_EnabledLE* enabled = enabledLoop();
  feed(100000, 10);  // the first only leaves re-initialisation
  EXPECT_TRUE(reportsOf("Ready", kRun).empty());
  feed(100000);
  EXPECT_EQ(reportsOf("Ready", kRun).size(), 1u);
  // Being ready ends the not-ready time, so a ready loop cannot be faulted by it later.
  EXPECT_EQ(enabled->NotReadyTimer, nullptr);
  // Further good readings must not report ready again.
  feed(100000, 3);
  EXPECT_EQ(reportsOf("Ready", kRun).size(), 1u);
  EXPECT_EQ(enabled->current_state, 5);

  // A new isobaric set point while maintaining re-initialises the loop.
  PM_BRIDGE_WriteInitialSetpoint(kChannel, 100000);
  drain();
  collect();
  EXPECT_EQ(enabled->current_state, 2);
  EXPECT_EQ(reports.back().value, kNot);
  // Keeps the timer's identity, to tell a timer that runs on from one that was stopped and started
  // again.
  Escher_Timer_t* timer = enabled->NotReadyTimer;
  ASSERT_NE(timer, nullptr);
  // One reading leaves re-initialisation and five are counted, so the next one interrupts an
  // unfinished count.
  feed(100000, 6);
  feed(100300);  // large lock band: back to waiting, the not-ready timer runs on
  EXPECT_EQ(enabled->current_state, 3);
  EXPECT_EQ(enabled->NotReadyTimer, timer);
  // Nine are one short. The loop is already waiting, so the tenth completes the count without an
  // extra reading.
  feed(100000, 9);
  EXPECT_EQ(reportsOf("Ready", kRun).size(), 1u);
  feed(100000);
  EXPECT_EQ(reportsOf("Ready", kRun).size(), 2u);
}

TEST_F(LoopTablesTest, NoStabilityWithinThreeHundredSecondsIsAFault) {
  PM_EnabledLE* enabled = enabledLoop();
  // 150 kPa is 50 kPa off the set point, outside both bands, yet within the pressure limits, so no
  // other fault can mix in.
  feed(150000, 300 * 4);  // the model timers fire after their full time, so with the next reading
  EXPECT_EQ(errors(SYS_MSG_CHAN_PRESSURE_FAULT_e), 0u);
  feed(150000);
  EXPECT_EQ(errors(SYS_MSG_CHAN_PRESSURE_FAULT_e), 1u);
  EXPECT_EQ(enabled->current_state, 9);
  EXPECT_EQ(enabled->NotReadyTimer, nullptr);
  // 400 s is longer than the not-ready time, so a timer started again in the fault state would
  // show as a second fault.
  feed(150000, 400 * 4);
  EXPECT_EQ(errors(SYS_MSG_CHAN_PRESSURE_FAULT_e), 1u);
}

// A prepare taken in the stability check leaves the not-ready timer running; a re-initialisation
// after it must not be faulted by that old timer.
TEST_F(LoopTablesTest, ReinitialisationStartsAFreshNotReadyTime) {
  PM_EnabledLE* enabled = enabledLoop();
  // One reading to waiting, one to the stability check, and one that stays there.
  feed(100000, 3);
  ASSERT_EQ(enabled->current_state, 4);
  PM_RUN_PrepareForRun(kChannel);
  drain();
  ASSERT_EQ(enabled->current_state, 10);
  // In-band readings keep the prepared loop where it is while 200 s pass on the old timer.
  feed(100000, 200 * 4);
  ASSERT_EQ(enabled->current_state, 10);
  feed(150000, 2);  // outside: re-initialised, then waiting
  ASSERT_EQ(enabled->current_state, 3);
  // By now about 450 s have passed since the first start but only 250 s since the
  // re-initialisation. A fault here would come from the old timer.
  feed(150000, 250 * 4);
  EXPECT_EQ(errors(SYS_MSG_CHAN_PRESSURE_FAULT_e), 0u);
  // Brings the time since the re-initialisation to about 310 s, past the limit, so the new timer
  // is shown to be running.
  feed(150000, 60 * 4);
  EXPECT_EQ(errors(SYS_MSG_CHAN_PRESSURE_FAULT_e), 1u);
}

TEST_F(LoopTablesTest, FifthLowReadingInARowFaultsOnce) {
  enabledLoop();
  // 34999 Pa is the highest whole value still counted as low; four in a row are tolerated.
  feed(34999, 4);
  EXPECT_EQ(errors(SYS_MSG_TOO_LOW_PRESSURE_e), 0u);
  feed(34999);
  EXPECT_EQ(errors(SYS_MSG_TOO_LOW_PRESSURE_e), 1u);
  feed(34999, 10);
  EXPECT_EQ(errors(SYS_MSG_TOO_LOW_PRESSURE_e), 1u);
  // One reading at the minimum is enough to restore.
  feed(35000);
  EXPECT_EQ(errors(SYS_MSG_PRESSURE_RESTORED_e), 1u);
  // A reading at the minimum breaks the row.
  feed(34999, 4);
  feed(35000);
  // Eight low readings in all, but four on each side of the break, so no second fault.
  feed(34999, 4);
  EXPECT_EQ(errors(SYS_MSG_TOO_LOW_PRESSURE_e), 1u);
}

// Over-pressure must last 120 s without a break. 450000 Pa is the maximum itself and not above it,
// so one such reading stops the timer.
TEST_F(LoopTablesTest, HighPressureTimerIsCancelledByADipToTheMaximum) {
  enabledLoop();
  feed(460000, 100 * 4);
  feed(450000);
  // 200 s of high pressure in total, but only 100 s since the dip.
  feed(460000, 100 * 4);
  EXPECT_EQ(errors(SYS_MSG_PRESSURE_TOO_HIGH_e), 0u);
  // Takes the unbroken time to about 121 s, past the limit.
  feed(460000, 21 * 4);
  EXPECT_EQ(errors(SYS_MSG_PRESSURE_TOO_HIGH_e), 1u);
}

TEST_F(LoopTablesTest, EveryOverPressureEpisodeIsProtectedAndRestored) {
  enabledLoop();
  for (int episode = 1; episode <= 2; ++episode) {
    SCOPED_TRACE(episode);
    // 121 s: the timer starts with the first high reading, so a little more than 120 s is needed.
    feed(500000, 121 * 4);
    // The count runs over both episodes, so it must equal the episode number.
    EXPECT_EQ(errors(SYS_MSG_PRESSURE_TOO_HIGH_e), static_cast<std::size_t>(episode));
    EXPECT_TRUE(PM_findPLE(kChannel)->Faulted);
    EXPECT_EQ(PM_findPCA(kChannel)->StateEGCOutValve, SYS_VALVE_STATE_OPENED_e);
    EXPECT_EQ(PM_findPCA(kChannel)->StateEGCVentValve, SYS_VALVE_STATE_OPENED_e);
    EXPECT_EQ(PM_findPCA(kChannel)->StateEGCInValve, SYS_VALVE_STATE_CLOSED_e);
    feed(400000);
    EXPECT_EQ(errors(SYS_MSG_PRESSURE_RESTORED_e), static_cast<std::size_t>(episode));
    EXPECT_FALSE(PM_findPLE(kChannel)->Faulted);
    // The over-pressure timer must be back in its resting state, or the next episode could not
    // start it.
    EXPECT_EQ(PM_findPLE(kChannel)->PM_HPTIMER_R7->current_state, 1);
    // The loop controls again (outlet modulated) before the next episode.
    PM_BRIDGE_WriteInitialSetpoint(kChannel, 100000);
    // 400 kPa is far above the new set point, so control answers by modulating the outlet. That
    // takes the outlet out of its fully opened state, and the next episode has to open it again.
    feed(400000, 4);
    EXPECT_EQ(PM_findPCA(kChannel)->StateEGCOutValve, SYS_VALVE_STATE_MODULATING_e);
  }
  // Modulating uses another command, so the full openings count the protections: one per episode.
  EXPECT_EQ(std::count(valveCalls.begin(), valveCalls.end(), "HDW_PM_HW_OpenEGCOutValve(1)"), 2);
}

TEST_F(LoopTablesTest, ReadingsThatAreNoNumberAreDroppedAndHugeOnesClamped) {
  enabledLoop();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf}) {
    // Given to the port directly and not through feed, which would dispatch the events and hide
    // them from the check.
    PM_PRESSURE_HW_PressureReading(kChannel, bad);
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(doubles::count("GC_PM_PressureReading"), 0u);
  }
  // 1e12 does not fit the integer type, and converting such a double is undefined in C++, so the
  // value must be limited first. The limited value still counts as over-pressure.
  feed(1e12);
  EXPECT_EQ(PM_findPCA(kChannel)->ActualPressure, std::numeric_limits<i_t>::max());
  EXPECT_EQ(PM_findPLE(kChannel)->PM_HPTIMER_R7->current_state, 2);  // the over-pressure timer runs
  feed(-1e12);
  EXPECT_EQ(PM_findPCA(kChannel)->ActualPressure, std::numeric_limits<i_t>::min());
}

TEST_F(LoopTablesTest, EnablingAnEnabledLoopReinitialisesAndRecomputesTheRamp) {
  PM_EnabledLE* enabled = enabledLoop(kProgram);
  // Eleven readings make the loop ready; the twelfth finds it maintaining.
  feed(100000, 12);
  ASSERT_EQ(enabled->current_state, 5);
  PM_ProgCTL* prog = PM_findProgCTL(kChannel);
  // The fields are set directly, which leaves the rise time at 1 although rate and final value
  // have changed. Only a new calculation can give 100000 ms: 100000 Pa at 60000 Pa per minute.
  prog->CalculatedRiseTime = 1;  // stale
  prog->RampRate = 60000;
  prog->FinalPressureSetpoint = 200000;
  reports.clear();
  PM_RUN_EnableControl(kChannel, true);
  drain();
  collect();
  // Enabling again keeps the same instance, so the pointer stays valid up to here. Once control is
  // disabled there is no enabled part, and the test no longer uses it.
  EXPECT_EQ(PM_enabledOf(PM_findPLE(kChannel)), enabled);
  EXPECT_EQ(enabled->current_state, 2);
  EXPECT_EQ(reportTexts(), Texts{"Ready:0"});
  EXPECT_EQ(prog->CalculatedRiseTime, 100000);
  // Disabling closes the valves and reports NOT_READY; readings then reach no enabled part.
  PM_RUN_EnableControl(kChannel, false);
  drain();
  collect();
  EXPECT_EQ(PM_enabledOf(PM_findPLE(kChannel)), nullptr);
  EXPECT_EQ(reports.back().value, kNot);
  EXPECT_FALSE(PM_findPCA(kChannel)->IsActive);
  // More readings than an enabled loop needs for RUN_READY, and still no new readiness.
  feed(100000, 20);
  EXPECT_EQ(reports.back().value, kNot);
}

TEST_F(LoopTablesTest, RampFollowing) {
  // The expected value is the initial one plus the change times elapsed over rise time, with a
  // half added before the fraction is cut off. Upwards, 3 Pa at half the rise is 1.5 and becomes
  // 2; downwards, -25000 becomes -24999.5 and is cut to -24999, giving 175001. Hold plus rise in
  // the last row exceeds 32 bits, so the comparison must not form that sum in an i_t.
  const struct {
    i_t initial, final, holdMs, riseMs, runTimeMs, expected;
  } cases[] = {
      {100000, 200000, 20000, 100000, 0, 150000},        // before the hold ends: left as it was
      {100000, 200000, 20000, 100000, 20000, 100000},
      {100000, 200000, 20000, 100000, 50000, 130000},
      {100000, 200000, 20000, 100000, 119999, 199999},
      {100000, 200000, 20000, 100000, 120000, 200000},
      {200000, 100000, 0, 100000, 25000, 175001},        // downwards: the integer part of -24999.5
      {100000, 100003, 0, 2, 1, 100002},                 // half rounds up
      {50000, 350000, 0, INT32_MAX, INT32_MAX - 1, 350000},  // rounded, never beyond the final value
      {50000, 350000, INT32_MAX, INT32_MAX, INT32_MAX, 50000},  // no overflow of hold + rise
  };
  start(kLocalFuzzy, kProgram, 100000, 100);
  PM_ProgCTL* prog = PM_findProgCTL(kChannel);
  for (const auto& c : cases) {
    prog->InitialPressureSetpoint = c.initial;
    prog->FinalPressureSetpoint = c.final;
    prog->InitialTime = c.holdMs;
    prog->CalculatedRiseTime = c.riseMs;
    // A value that differs from both end points, so a set point left alone during the hold can be
    // told from one that was written.
    prog->CurrentPressureSetpoint = 150000;
    PM_ProgCTL_op_followRamp(prog, c.runTimeMs);
    EXPECT_EQ(prog->CurrentPressureSetpoint, c.expected) << c.runTimeMs;
  }
}

// ---- Valve drive ----

class ValveDriveTest : public PressureDomainTest {
 protected:
  // The channel is created but not enabled, so nothing drives its valves except what the test
  // calls.
  PM_PCA* pca() {
    create(1, kLocalFuzzy, kIsobaric);
    return PM_findPCA(1);
  }
};

// The output is divided by 100 and a small nonzero result is raised to 10. Outside a run the
// counter adds more: in these rows the delay is the counter less 80, and a twentieth of it is
// added, so counter 160 gives delay 80 and turns 10 into 14. A change of sign in the error or a
// big step sets the counter back to 0.
TEST_F(ValveDriveTest, FuzzyOutputToValveValue) {
  const struct {
    r_t output;
    i_t perror, perrorOld;
    bool outsideRun;
    i_t counterBefore, freezeBefore;
    i_t expected, counterAfter, delay;
  } cases[] = {
      {350, 1000, 1000, false, 0, 0, 10, 0, -1},        // 3, raised to 10
      {-50, -300, -300, false, 0, 0, -10, 0, -1},       // 0, then -1 below the small band, then -10
      {-50, -200, -200, false, 0, 0, 0, 0, -1},         // inside the small band: closed
      {-2600, -3000, -3000, false, 0, 0, -26, 0, -1},
      {500, 1000, 1000, true, 160, 1, 14, 161, 80},     // counter 160: +4
      {500, 1000, 1000, true, 120, 1, 12, 121, 40},     // delay 40: +2
      {-500, -1000, -1000, true, 280, 1, -20, 280, 200},  // limited to 280
      {500, 1000, -1000, true, 200, 1, 10, 0, 0},       // the error changed sign: counter restarts
      {1500, 1000, 1000, true, 200, 1, 15, 0, 120},     // a big step clears it
      {500, 1000, 1000, true, 0, 0, 0, 1, 0},           // frozen: the freeze starts
  };
  for (const auto& c : cases) {
    PM_PCA* p = pca();
    p->SmallPerrorCounter = c.counterBefore;
    p->StatusFreezeTime = c.freezeBefore;
    // Preset to -1, which the rows inside a run expect to find: the delay belongs to control
    // outside a run.
    i_t delay = -1;
    const i_t n = PM_PCA_fuzzyValveValue(p, c.output, c.perror, c.perrorOld, 250, c.outsideRun, &delay);
    EXPECT_EQ(n, c.expected) << c.output << " counter " << c.counterBefore;
    EXPECT_EQ(p->SmallPerrorCounter, c.counterAfter) << c.output << " counter " << c.counterBefore;
    EXPECT_EQ(delay, c.delay) << c.output << " counter " << c.counterBefore;
    TearDown();
    SetUp();
  }
}

// 165 is the smallest number of steps divisible by 11, 5 and 3, so each count comes out whole:
// outputs below 400 act once in 11 steps, below 800 once in 5, below 1200 once in 3, and larger
// ones at each step. The sign makes no difference.
TEST_F(ValveDriveTest, OutsideARunTheOutputReachesTheValvesOnceInReactionTimePlusOneSteps) {
  const struct {
    r_t output;
    int reaching;
  } cases[] = {{300, 15}, {-399, 15}, {400, 33}, {-799, 33}, {800, 55}, {1199, 55}, {1200, 165}, {-2000, 165}};
  for (const auto& c : cases) {
    PM_PCA* p = pca();
    int reaching = 0;
    for (int step = 0; step < 165; ++step) {
      i_t delay = 0;
      // Any nonzero value counts as reaching the valves; its size is covered by the table of valve
      // values.
      if (PM_PCA_fuzzyValveValue(p, c.output, 1000, 1000, 250, true, &delay) != 0) ++reaching;
    }
    EXPECT_EQ(reaching, c.reaching) << c.output;
    TearDown();
    SetUp();
  }
}

// One instance serves all rows, because the sum carries over from one to the next. 600 and 600
// make 1200, which gives the smallest valve value of 10, not 12, and clears the sum. An output of
// 1.0 adds nothing, and a large one is divided by 100 directly.
TEST_F(ValveDriveTest, FeedForwardSmallOutputsAreSummed) {
  PM_PCA* p = pca();
  const struct {
    r_t output;
    i_t expected;
    r_t sumAfter;
  } steps[] = {{600, 0, 600}, {600, 10, 0}, {1.0, 0, 0}, {-700, 0, -700}, {-500, -10, 0}, {999, 0, 999},
               {1000, 10, 0}, {-25000, -250, 0}};
  for (const auto& s : steps) {
    EXPECT_EQ(PM_PCA_feedFwValveValue(p, s.output), s.expected) << s.output;
    EXPECT_EQ(p->Sum_rOutput, s.sumAfter) << s.output;
  }
}

// Each row builds on the valve states left by the row before, and only changes are commanded.
// Positive values modulate the inlet, negative ones the outlet, and the opposite valve is closed
// first. The vent opens below -125, so -126 opens it and -125 closes it.
TEST_F(ValveDriveTest, ValveCommandsForEachValue) {
  PM_PCA* p = pca();
  const struct {
    i_t value;
    Texts calls;
  } steps[] = {
      {-200, {"HDW_PM_HW_CloseEGCInValve(1)", "HDW_PM_HW_ModulateEGCOutValve(1,200)", "HDW_PM_HW_OpenEGCVentValve(1)"}},
      {-200, {}},  // repeated: nothing
      {-100, {"HDW_PM_HW_ModulateEGCOutValve(1,100)", "HDW_PM_HW_CloseEGCVentValve(1)"}},
      {50, {"HDW_PM_HW_CloseEGCOutValve(1)", "HDW_PM_HW_ModulateEGCInValve(1,50)"}},
      {50, {}},
      {0, {"HDW_PM_HW_CloseEGCInValve(1)"}},
      {0, {}},
      {-126, {"HDW_PM_HW_ModulateEGCOutValve(1,126)", "HDW_PM_HW_OpenEGCVentValve(1)"}},
      {-125, {"HDW_PM_HW_ModulateEGCOutValve(1,125)", "HDW_PM_HW_CloseEGCVentValve(1)"}},
  };
  for (const auto& s : steps) {
    doubles::reset();
    PM_PCA_op_setValvesPressureControl(p, s.value);
    EXPECT_EQ(doubles::calls(), s.calls) << s.value;
  }
  doubles::reset();
  PM_PCA_op_setActivatePressureProtection(p);
  // The inlet is already closed after the last row, so protection commands only the outlet and the
  // vent.
  EXPECT_EQ(doubles::calls(), (Texts{"HDW_PM_HW_OpenEGCOutValve(1)", "HDW_PM_HW_OpenEGCVentValve(1)"}));
  doubles::reset();
  PM_PCA_op_setValvesPressureControlOff(p);
  EXPECT_EQ(doubles::calls(), (Texts{"HDW_PM_HW_CloseEGCOutValve(1)", "HDW_PM_HW_CloseEGCVentValve(1)"}));
  // Once closed, the remembered outlet duty is -1000, a number that matches no duty used above.
  EXPECT_EQ(p->StatusEGCOutValveModulate, -1000);
}

TEST_F(ValveDriveTest, ManualLoopValvesAreNeverCommanded) {
  create(2, kLocalFuzzy, kManual);
  PM_PCA* p = PM_findPCA(2);
  // Set by hand so that the switch-off has something to clear; the flag must fall even though no
  // valve is commanded.
  p->IsActive = true;
  PM_PCA_op_setValvesPressureControlOff(p);
  EXPECT_FALSE(p->IsActive);
  EXPECT_TRUE(doubles::calls().empty());
}

TEST_F(ValveDriveTest, LowPressureOpensTheInletFully) {
  PM_PCA* p = pca();
  p->IsActive = true;
  // The control step runs inside this call, so the valve command is there without dispatching any
  // event.
  PM_PRESSURE_HW_PressureReading(1, 30000);
  EXPECT_EQ(doubles::callsTo("HDW_PM_HW_ModulateEGCInValve"), Texts{"HDW_PM_HW_ModulateEGCInValve(1,250)"});
  EXPECT_EQ(p->OldActualPressure, 30000);
}

// The range excludes both ends: 30001 and 399999 Pa are sent, 30000 and 400000 are not.
TEST_F(ValveDriveTest, RegulatorChannelsGetTheSetPointWithinItsRange) {
  const struct {
    double setpoint;
    bool sent;
  } cases[] = {{30000, false}, {30001, true}, {399999, true}, {400000, false}};
  create(1, kLocalFuzzy, kIsobaric);
  PM_BRIDGE_SetChannelPressureType(1, SYS_CHANNEL_PRESSURE_TYPE_DGC_e);
  for (const auto& c : cases) {
    PM_BRIDGE_WriteInitialSetpoint(1, c.setpoint);
    // Cleared after the set point is written, so only the calls made by the reading are compared.
    doubles::reset();
    PM_PRESSURE_HW_PressureReading(1, 100000);
    // The last argument is the ramp code, 0 here since an isobaric channel has no ramp.
    const Texts expected = c.sent ? Texts{"HDW_PM_HW_SetPressureSetpoint(1," + std::to_string(static_cast<int>(c.setpoint)) + ",0)"}
                                  : Texts{};
    EXPECT_EQ(doubles::callsTo("HDW_PM_HW_SetPressureSetpoint"), expected) << c.setpoint;
  }
}

// 100000 Pa at 120000 Pa per minute take 50 s, so with a 10 s hold the rise lies between 10000 and
// 60000 ms. The code is 2 strictly between these times and 0 at both ends.
TEST_F(ValveDriveTest, RegulatorRampCodeDuringTheRise) {
  create(1, kLocalFuzzy, kProgram);
  PM_BRIDGE_SetChannelPressureType(1, SYS_CHANNEL_PRESSURE_TYPE_DGC_e);
  PM_BRIDGE_WriteInitialSetpoint(1, 100000);
  PM_BRIDGE_WriteFinalSetpoint(1, 200000);
  PM_BRIDGE_WriteRampRate(1, 120000);  // rise 50 s
  PM_BRIDGE_WriteInitialTime(1, 10);
  const struct {
    int runTimeMs, ramp;
  } cases[] = {{10000, 0}, {10001, 2}, {59999, 2}, {60000, 0}};
  for (const auto& c : cases) {
    doubles::reset();
    // Set after the reset, in the same order as the loop fixture does it, so that the reading
    // finds the row's run time.
    doubles::setResult("GC_PM_RUN_RunTimeMsecStatus", c.runTimeMs);
    PM_PRESSURE_HW_PressureReading(1, 100000);
    // The set point sent is the initial one in each row; only the ramp code changes.
    EXPECT_EQ(doubles::callsTo("HDW_PM_HW_SetPressureSetpoint"),
              Texts{"HDW_PM_HW_SetPressureSetpoint(1,100000," + std::to_string(c.ramp) + ")"})
        << c.runTimeMs;
  }
}

}  // namespace
