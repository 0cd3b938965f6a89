// The flush manager and its cycles on the model clock, the start-of-run delay timer and the column
// ramp holder.
#include <algorithm>
#include <cstring>
#include <functional>

#include "GC_RunPorts.h"
#include "InstrumentFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Drives the flush manager, the start-of-run delay and the column ramp holder against a clock the
// tests move, and reads the outcome from recorded neighbour calls, instance states and the
// instrument's last error code. An event is sent and the queues are drained first; then the clock
// is stepped, which fires timers whose calls land in the shared record. doubles::reset() clears
// that record and also the answers given with setResult, so its place in a test decides what later
// counts include. The timings build on one another: six vent steps fill 60 s, a wait lasts to 70
// s, and the valve toggles end at 120 s.
Strings matching(const std::string& name) { return doubles::callsTo(name); }
// Keeps the message number and drops the channel and higher digits: an ErrorCode of 2087 (channel
// 2, message 87) gives 87. ErrorCode holds the latest report, so a test must look before a later
// message replaces it.
int handledMessage(const GC_INSTR* instr) { return instr->ErrorCode % 1000; }

// Adds the flush manager to the model and helpers that send it events, let time pass and look for
// leftovers.
class FlushTest : public InstrumentTest {
 protected:
  // The base must run first, because it registers the domain in which instrument() creates its
  // instances. instrument() returns the instrument alone, so the manager made beside it is fetched
  // from its class extent.
  void SetUp() override {
    InstrumentTest::SetUp();
    instr_ = instrument();
    fm_ = GC_first<GC_FM>(GC_FM_CLASS_NUMBER);
  }
  // Marks the pressure as ready so that a start goes straight to flushing. With plain channel()
  // the manager stays in GC_FM_WAITING_FOR_PRESSURE and polls.
  GC_CHCT* readyChannel(int n, bool disabled = false) {
    GC_CHCT* chct = channel(n, disabled);
    GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, n)->PressureReady = SYS_RUN_READY_IDLE_READY_e;
    return chct;
  }
  // Returns once the queues are drained, with the clock unmoved: what the start does at once has
  // happened, what hangs on a timer has not.
  void start() {
    send(fm_, GC_FMevent1c);
    run();
  }
  // Hides the fixture's send(), which takes a GC_INSTR*, so that the flush manager can be the
  // target too.
  static void send(void* target, const Escher_xtUMLEventConstant_t& e) {
    Escher_SendEvent(Escher_NewxtUMLEvent(target, &e));
  }
  // Moves the model clock in 1 ms steps: every timer falls due 1 ms after its time.
  static void exactly(std::uint64_t ms) { testsupport::advanceModelClock(ms, 1); }
  // Null when no cycle instance exists, which the tests take as the sign that no cycle is running.
  static GC_FC* cycle() { return GC_first<GC_FC>(GC_FC_CLASS_NUMBER); }
  // Timers left running besides the run cycle's own (the instrument is operational again).
  static std::size_t flushTimers() {
    // Starts from the count of all active timers and takes off those the run cycle holds; what
    // remains is charged to the flush.
    std::size_t running = TIM_active_count();
    if (const GC_INS_OPER* oper = GC_runCycle()) {
      // A run cycle timer that is not running is a null pointer here and must not be taken off the
      // count.
      for (const Escher_Timer_t* t : {oper->stab_timer, oper->run_computation_timer, oper->NotReadyTimer}) {
        // The check for zero keeps the unsigned count from wrapping to a huge value.
        if (t != nullptr && running > 0) --running;
      }
    }
    return running;
  }

  GC_INSTR* instr_ = nullptr;
  GC_FM* fm_ = nullptr;
};

// The instrument waits in FLUSHING for the manager's "flushing complete".
void flushingInstrument(GC_INSTR* instr) {
  // The old subtype goes first, because R504_subtype holds a single pointer that the link then
  // sets.
  GC_INSTR_deleteSubtype(instr);
  GC_INSTR_linkSubtype(instr, GC_INS_FLSH_CLASS_NUMBER);
  // The cast holds because the line before linked a GC_INS_FLSH. Both states are written directly,
  // so no event is dispatched to get here.
  static_cast<GC_INS_FLSH*>(instr->R504_subtype)->current_state = 2;
  instr->current_state = GC_INSTR_FLUSHING;
}

// Follows one cycle from start to end with four kinds of channel: two driven directly, one board
// and one disabled.
TEST_F(FlushTest, OneCycleMovesTheValvesInTheirOrderAndTakes120Seconds) {
  readyChannel(1);
  readyChannel(2);
  readyChannel(3);  // a channel board: flushes itself, its vent is not moved here
  readyChannel(4, true);
  // The answer is keyed to argument 3, so the other channels keep the double's default and count
  // as directly driven.
  doubles::setResult("HDW_CHANNEL_GetChannelIsProxy(3)", 1);
  flushingInstrument(instr_);
  start();
  EXPECT_EQ(handledMessage(instr_), 3) << "Start flush cycle.";
  // The set point goes to all four channels, the disabled one included, whereas pressure control
  // is switched off for channels 1 to 3 alone.
  EXPECT_EQ(matching("PM_BRIDGE_WriteInitialSetpoint"),
            (Strings{"PM_BRIDGE_WriteInitialSetpoint(1,50000)", "PM_BRIDGE_WriteInitialSetpoint(2,50000)",
                     "PM_BRIDGE_WriteInitialSetpoint(3,50000)", "PM_BRIDGE_WriteInitialSetpoint(4,50000)"}));
  EXPECT_EQ(matching("PM_RUN_EnableControl"),
            (Strings{"PM_RUN_EnableControl(1,0)", "PM_RUN_EnableControl(2,0)", "PM_RUN_EnableControl(3,0)"}));
  // The argument does not follow the set of channels: the test with two boards and nothing else
  // expects 7 as well.
  EXPECT_EQ(matching("HDW_PROXY_RUN_StartFlush"), Strings{"HDW_PROXY_RUN_StartFlush(7)"});
  ASSERT_NE(cycle(), nullptr);
  // The flags mark channels whose vent this cycle moves: 3 is left out as a board, 4 as disabled.
  EXPECT_TRUE(cycle()->FlushChan1 && cycle()->FlushChan2);
  EXPECT_FALSE(cycle()->FlushChan3 || cycle()->FlushChan4);
  exactly(10000);
  // The step at the start opened vent 1 and closed vent 2. Channel 3 would open together with 1,
  // but its board does that itself.
  EXPECT_EQ(doubles::count("PM_BRIDGE_OpenEGCVentValve"), 1u) << "the next vent step is 10 s later";
  exactly(1);
  EXPECT_EQ(doubles::count("PM_BRIDGE_OpenEGCVentValve"), 2u);
  // From here the counts cover what follows 10.001 s, which leaves out the valve calls made at the
  // start.
  doubles::reset();
  exactly(69000);  // vents done, initial wait done, the inject toggles under way
  Strings vents;
  // 10000 + 1 + 69000 ms have passed, which is 79001, so this step lands on exactly 120000 ms.
  exactly(120000 - 79001);
  EXPECT_EQ(instr_->current_state, GC_INSTR_FLUSHING);
  ASSERT_NE(cycle(), nullptr) << "120 s are not over";
  // Each timer in the chain fires 1 ms late and the delays add up; 100 ms leaves room for them.
  exactly(100);
  EXPECT_EQ(cycle(), nullptr);
  EXPECT_EQ(fm_->current_state, GC_FM_CYCLE_COMPLETE);
  EXPECT_EQ(handledMessage(instr_), 4) << "Flush cycle passed.";
  EXPECT_EQ(instr_->current_state, GC_INSTR_OPERATIONAL);
  EXPECT_EQ(flushTimers(), 0u);
  EXPECT_EQ(matching("PM_RUN_EnableControl"),
            (Strings{"PM_RUN_EnableControl(1,1)", "PM_RUN_EnableControl(2,1)", "PM_RUN_EnableControl(3,1)"}));
  // Every enabled channel's valves (the board's too), the disabled channel's never.
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ActivateInjectValve"), 60u);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ActivateSwitchValve"), 60u);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ActivateBackflushValve"), 60u);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ActivateBothPumpValves"), 60u);
  // 21 calls on each of three channels make 63; becoming operational adds one close per channel.
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ActivateSampleValve"), 63u + 3u) << "and closed when operational";
  for (const char* name : {"HDW_BRIDGE_ActivateInjectValve", "HDW_BRIDGE_ActivateSwitchValve",
                           "HDW_BRIDGE_ActivateSampleValve"}) {
    // The bracket before the 4 ties the match to the first argument, the channel.
    for (const auto& call : matching(name)) EXPECT_EQ(call.find("(4,"), std::string::npos) << call;
  }
}

TEST_F(FlushTest, VentsAlternateBetweenChannels1And3And2And4SixTimesThenClose) {
  for (int n = 1; n <= 4; ++n) readyChannel(n);
  start();
  // Drops the first vent step and the default positions set by the start, leaving five steps and
  // the final close.
  doubles::reset();
  // The five steps fall at about 10, 20, 30, 40 and 50 s and the close at 60 s, so one second is
  // spare.
  exactly(61000);
  // Within a step the channels are handled in the order 1, 3, 2, 4, whichever pair opens; the
  // comparison below depends on it.
  const Strings open13{"PM_BRIDGE_OpenEGCVentValve(1)", "PM_BRIDGE_OpenEGCVentValve(3)",
                       "PM_BRIDGE_CloseEGCVentValve(2)", "PM_BRIDGE_CloseEGCVentValve(4)"};
  const Strings open24{"PM_BRIDGE_CloseEGCVentValve(1)", "PM_BRIDGE_CloseEGCVentValve(3)",
                       "PM_BRIDGE_OpenEGCVentValve(2)", "PM_BRIDGE_OpenEGCVentValve(4)"};
  Strings expected;
  for (const Strings* step : {&open24, &open13, &open24, &open13, &open24}) {
    expected.insert(expected.end(), step->begin(), step->end());
  }
  for (int n : {1, 3, 2, 4}) expected.push_back("PM_BRIDGE_CloseEGCVentValve(" + std::to_string(n) + ")");
  Strings vents;
  // Walks the whole record instead of using callsTo(), because the order between open and close
  // calls matters and they have different names.
  for (const auto& call : doubles::calls()) {
    if (call.find("EGCVentValve") != std::string::npos) vents.push_back(call);
  }
  EXPECT_EQ(vents, expected) << "the first step (1 and 3 open) ran at the start";
}

TEST_F(FlushTest, TogglesInjectTwentySwitchNineteenThenOffAndSampleTwentyOneTimes) {
  readyChannel(1);
  start();
  exactly(70002);  // vents and initial wait over (each timer 1 ms late): the first inject toggle is next
  doubles::reset();
  // Runs to about 130 s, past the end of the cycle, so a surplus toggle would show up in the
  // lists.
  exactly(60000);
  Strings inject;
  // Odd toggles switch on and even ones off, so the twentieth leaves the valve off.
  for (int k = 1; k <= 20; ++k) inject.push_back(std::string("HDW_BRIDGE_ActivateInjectValve(1,") + (k % 2 ? "1" : "0") + ")");
  EXPECT_EQ(matching("HDW_BRIDGE_ActivateInjectValve"), inject);
  const Strings sw = matching("HDW_BRIDGE_ActivateSwitchValve");
  // Nineteen steps plus the final switch-off. The size is asserted because sw[18] and back() are
  // read next.
  ASSERT_EQ(sw.size(), 20u);
  EXPECT_EQ(sw.front(), "HDW_BRIDGE_ActivateSwitchValve(1,1)");
  // Index 18 is the nineteenth step, an odd one, hence still on; index 19 is the switch-off.
  EXPECT_EQ(sw[18], "HDW_BRIDGE_ActivateSwitchValve(1,1)");
  EXPECT_EQ(sw.back(), "HDW_BRIDGE_ActivateSwitchValve(1,0)") << "all off after 19 steps";
  EXPECT_EQ(matching("HDW_BRIDGE_ActivateBackflushValve").back(), "HDW_BRIDGE_ActivateBackflushValve(1,0)");
  EXPECT_EQ(matching("HDW_BRIDGE_ActivateBothPumpValves").back(), "HDW_BRIDGE_ActivateBothPumpValves(0)");
  const Strings sample = matching("HDW_BRIDGE_ActivateSampleValve");
  // One more than the inject toggles. The instrument was not put into FLUSHING here, so the close
  // that comes with becoming operational is not among them.
  ASSERT_EQ(sample.size(), 21u);
  EXPECT_EQ(sample.front(), "HDW_BRIDGE_ActivateSampleValve(1,0)") << "closed on odd toggles";
  EXPECT_EQ(sample[1], "HDW_BRIDGE_ActivateSampleValve(1,1)");
  EXPECT_EQ(sample.back(), "HDW_BRIDGE_ActivateSampleValve(1,0)");
}

// The parameter pairs the configured number of cycles with the number expected to run.
class FlushCountTest : public FlushTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FlushCountTest, RunsTheConfiguredNumberOfCyclesAtLeastOne) {
  const auto [configured, cycles] = GetParam();
  readyChannel(1);
  instr_->NumberFlushCycles = configured;
  start();
  // Allows 130 s per cycle, as timers run up to 100 ms late in these coarser steps, plus the time
  // of one further cycle in which a surplus one would show. For two cycles that is 390 s.
  advance(130000u * static_cast<unsigned>(cycles + 1));
  EXPECT_EQ(doubles::count("HDW_PROXY_RUN_StartFlush"), static_cast<std::size_t>(cycles));
  EXPECT_EQ(fm_->CurrentFlushCycle, cycles);
  EXPECT_EQ(fm_->current_state, GC_FM_CYCLE_COMPLETE);
  EXPECT_EQ(handledMessage(instr_), 4);
}
// A configured 0 still runs one cycle.
INSTANTIATE_TEST_SUITE_P(Counts, FlushCountTest,
                         ::testing::Values(std::make_pair(0, 1), std::make_pair(1, 1), std::make_pair(2, 2)));

TEST_F(FlushTest, WithOnlyChannelBoardsNoVentMovesButTheTimingRuns) {
  readyChannel(1);
  readyChannel(2);
  // Without an argument list the answer holds for any channel, so both are boards.
  doubles::setResult("HDW_CHANNEL_GetChannelIsProxy", 1);
  start();
  advance(130000);
  EXPECT_EQ(doubles::count("PM_BRIDGE_OpenEGCVentValve"), 0u);
  EXPECT_EQ(doubles::count("PM_BRIDGE_CloseEGCVentValve"), 2u) << "only the default positions";
  EXPECT_EQ(matching("HDW_PROXY_RUN_StartFlush"), Strings{"HDW_PROXY_RUN_StartFlush(7)"});
  // 40 is 20 toggles on each of two channels. The other 4 are two calls per channel made before
  // the toggling, counted here because nothing was reset after the start.
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ActivateInjectValve"), 2u * 2u + 40u);
  EXPECT_EQ(handledMessage(instr_), 4);
}

TEST_F(FlushTest, PressureIsPolledEvery2SecondsAndAStartMeanwhileIsIgnored) {
  channel(1);  // pressure not ready
  start();
  EXPECT_EQ(fm_->current_state, GC_FM_WAITING_FOR_PRESSURE);
  // Several 2 s polls pass with the pressure still not ready.
  advance(10000);
  send(fm_, GC_FMevent1c);
  run();
  EXPECT_EQ(fm_->current_state, GC_FM_WAITING_FOR_PRESSURE);
  EXPECT_EQ(cycle(), nullptr);
  EXPECT_EQ(doubles::count("PM_BRIDGE_WriteInitialSetpoint"), 1u) << "the start was ignored";
  GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_RUN_READY_e;
  // One poll period plus 1 ms, so a poll falls within it wherever the last one was. RUN_READY is
  // accepted here just as IDLE_READY is elsewhere.
  exactly(2001);
  EXPECT_EQ(fm_->current_state, GC_FM_FLUSHING);
  EXPECT_NE(cycle(), nullptr);
}

// A cancel in every phase: default valves at once, "Flush cycle aborted.", flushing complete, and
// nothing moves afterwards.
class FlushCancelTest : public FlushTest, public ::testing::WithParamInterface<int> {};

TEST_P(FlushCancelTest, RestoresTheDefaultsAtOnceAndEnds) {
  const int atMs = GetParam();
  readyChannel(1);
  readyChannel(2);
  flushingInstrument(instr_);
  start();
  exactly(static_cast<std::uint64_t>(atMs));
  // Makes sure that the chosen time really lies inside the cycle; otherwise the cancel would be
  // tested in another state.
  ASSERT_EQ(fm_->current_state, GC_FM_FLUSHING);
  // Everything counted below comes from the cancel, not from the start.
  doubles::reset();
  send(fm_, GC_FMevent6c);
  run();
  EXPECT_EQ(fm_->current_state, GC_FM_ABORTED);
  EXPECT_EQ(cycle(), nullptr);
  EXPECT_EQ(handledMessage(instr_), 28);
  EXPECT_EQ(matching("PM_BRIDGE_WriteInitialSetpoint").size(), 2u) << "defaults at once";
  EXPECT_EQ(matching("PM_RUN_EnableControl"), (Strings{"PM_RUN_EnableControl(1,1)", "PM_RUN_EnableControl(2,1)"}));
  EXPECT_EQ(instr_->current_state, GC_INSTR_OPERATIONAL) << "flushing complete";
  EXPECT_EQ(flushTimers(), 0u);
  doubles::reset();
  // Longer than a whole cycle, so a timer that survived the cancel would have moved a valve by
  // now.
  advance(200000);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ActivateInjectValve"), 0u);
  EXPECT_EQ(doubles::count("PM_BRIDGE_OpenEGCVentValve"), 0u);
}
// 5 s lies in the first vent step, 65 s in the wait between vents and toggles, and the other times
// among the toggles.
INSTANTIATE_TEST_SUITE_P(Phases, FlushCancelTest, ::testing::Values(5000, 65000, 75000, 85000, 95000, 110000));

TEST_F(FlushTest, CancelWhileWaitingForPressureEndsWithoutACycle) {
  channel(1);
  flushingInstrument(instr_);
  start();
  advance(5000);
  send(fm_, GC_FMevent6c);
  run();
  EXPECT_EQ(fm_->current_state, GC_FM_ABORTED);
  EXPECT_EQ(handledMessage(instr_), 28);
  EXPECT_EQ(flushTimers(), 0u) << "the pressure poll is stopped";
  EXPECT_EQ(doubles::count("HDW_PROXY_RUN_StartFlush"), 0u);
  EXPECT_EQ(instr_->current_state, GC_INSTR_OPERATIONAL);
}

// --- Start-of-run delay ----------------------------------------------------------------------------
class RunDelayTest : public InstrumentTest {
 protected:
  // Gives the instrument an operational subtype, the object to which a delay is linked.
  void SetUp() override {
    InstrumentTest::SetUp();
    GC_INSTR* instr = instrument();
    GC_INSTR_deleteSubtype(instr);
    GC_INSTR_linkSubtype(instr, GC_INS_OPER_CLASS_NUMBER);
    oper_ = static_cast<GC_INS_OPER*>(instr->R504_subtype);
  }
  // Counts GC_RUNDELAY instances, not running timers; TIM_active_count() gives those.
  static std::size_t timers() {
    std::size_t n = 0;
    GC_forEach<GC_RUNDELAY>(GC_RUNDELAY_CLASS_NUMBER, [&n](GC_RUNDELAY*) { ++n; });
    return n;
  }
  GC_INS_OPER* oper_ = nullptr;
};

TEST_F(RunDelayTest, ReportsOnce120SecondsAfterTheRequest) {
  GC_RUNDELAY_Start(oper_);
  GC_RUNDELAY_Start(oper_);  // already linked: no second timer
  EXPECT_EQ(timers(), 1u);
  ASSERT_NE(GC_RUNDELAY_linked(oper_), nullptr);
  // At 120000 ms the timer is not yet due; the 1 ms step below makes it fire. run() then delivers
  // what it queued.
  testsupport::advanceModelClock(120000, 1);
  run();
  EXPECT_EQ(doubles::count("ANYAPP_BRIDGE_AcceptStartRunError"), 0u);
  testsupport::advanceModelClock(1, 1);
  run();
  EXPECT_EQ(doubles::count("ANYAPP_BRIDGE_AcceptStartRunError"), 1u);
  EXPECT_EQ(GC_instrument()->ErrorCode % 1000, 54) << "Not ready to start run!";
  EXPECT_EQ(timers(), 0u);
  // Shows that the delay fires once and does not start again.
  advance(300000);
  EXPECT_EQ(doubles::count("ANYAPP_BRIDGE_AcceptStartRunError"), 1u);
}

TEST_F(RunDelayTest, ARunStartOrAbortFirstReportsNothing) {
  // The second pass uses the same oper_, so it also depends on Stop having removed the link: Start
  // does nothing while one exists.
  for (bool started : {true, false}) {
    SCOPED_TRACE(started);
    GC_RUNDELAY_Start(oper_);
    advance(60000);
    GC_RUNDELAY_Stop(oper_, started);
    run();
    EXPECT_EQ(timers(), 0u);
    EXPECT_EQ(TIM_active_count(), 0u);
    // Well past the 60 s that were left when the delay was stopped.
    advance(200000);
    EXPECT_EQ(doubles::count("ANYAPP_BRIDGE_AcceptStartRunError"), 0u);
    EXPECT_NE(GC_instrument()->ErrorCode % 1000, 54);
  }
}

// --- Column ramp holder ----------------------------------------------------------------------------
class RampTest : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    instr_ = instrument();
    channel(2);
    // The holder is created directly for channel 2, which is why refused rates give error code
    // 2087.
    ramp_ = GC_TemperatureRampInterface_create(2);
  }
  bool rate(i_t id, r_t v) { return GC_TemperatureRampInterface_op_SetRampRate(ramp_, id, v); }
  bool setpoint(i_t id, i_t v) { return GC_TemperatureRampInterface_op_SetRampSetpoint(ramp_, id, v); }
  bool hold(i_t id, r_t v) { return GC_TemperatureRampInterface_op_SetRampHoldtime(ramp_, id, v); }
  GC_INSTR* instr_ = nullptr;
  GC_TemperatureRampInterface* ramp_ = nullptr;
};

// The value is a double for the three operations; a set point is cast to i_t when it is applied.
struct RampStep {
  char op;  // 'r' rate, 's' set point, 'h' hold time
  i_t id;
  double value;
  bool accepted;
};
struct RampCase {
  const char* name;
  std::vector<RampStep> steps;
  i_t count;
  bool message87;  // the last refused rate handled message 87
};
// Found by googletest through the argument's namespace, so failures print the case name instead of
// raw bytes.
void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }
class RampTableTest : public RampTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(RampTableTest, AcceptsOnlyWhatFollowsTheProgram) {
  const RampCase& c = GetParam();
  // The steps share one holder, so each answer depends on the steps before it.
  for (const RampStep& s : c.steps) {
    const bool result = s.op == 'r'   ? rate(s.id, s.value)
                        : s.op == 's' ? setpoint(s.id, static_cast<i_t>(s.value))
                                      : hold(s.id, s.value);
    EXPECT_EQ(result, s.accepted) << s.op << " id " << s.id << " value " << s.value;
  }
  EXPECT_EQ(ramp_->RampProgramCount, c.count);
  // 2 * 1000 + 87. Refused set points and hold times leave the error code alone; a refused rate
  // sets it.
  EXPECT_EQ(instr_->ErrorCode == 2087, c.message87);
}
// In SetPointsNeverFall two rates make a program of 2 elements; after 80 at element 0, element 1
// refuses 79 but takes the equal 80, and id 3 lies beyond the program. A later zero rate is
// accepted, yet the count stays 1. Element 0 takes a hold time even while the count is 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, RampTableTest,
    ::testing::Values(
        RampCase{"FirstRateMustBeZero", {{'r', 0, 5.0, false}}, 0, true},
        RampCase{"NoElementOneOnAnEmptyProgram", {{'r', 1, 5.0, false}}, 0, true},
        RampCase{"ZeroRateStartsTheProgram", {{'r', 0, 0.0, true}, {'r', 1, 5.0, true}}, 2, false},
        RampCase{"ZeroRateLaterAddsNoElement", {{'r', 0, 0.0, true}, {'r', 1, 0.0, true}}, 1, false},
        RampCase{"NegativeRateRefused", {{'r', 0, 0.0, true}, {'r', 1, -1.0, false}}, 1, true},
        RampCase{"NegativeIdRefused", {{'r', -1, 0.0, false}, {'s', -1, 50, false}, {'h', -1, 1.0, false}}, 0, true},
        RampCase{"SetPointsNeverFall",
                 {{'r', 0, 0.0, true}, {'s', 0, 80, true}, {'r', 1, 5.0, true}, {'s', 1, 79, false}, {'s', 1, 80, true},
                  {'s', 3, 90, false}},
                 2, false},
        RampCase{"HoldTimeOnlyWithinTheProgram", {{'h', 0, 2.0, true}, {'h', 1, 2.0, false}}, 0, false}),
    [](const ::testing::TestParamInfo<RampCase>& info) { return std::string(info.param.name); });

TEST_F(RampTest, AFullProgramTakesNoFortySecondElement) {
  ASSERT_TRUE(rate(0, 0.0));
  for (i_t id = 1; id < GC_RAMP_PROGRAM_ELEMENTS; ++id) ASSERT_TRUE(rate(id, 1.0)) << id;
  ASSERT_EQ(ramp_->RampProgramCount, 42);
  // A copy of the full holder, so that the refused calls can be shown to change no byte of it.
  const GC_TemperatureRampInterface before = *ramp_;
  testsupport::ProcessLogCapture log;
  // Valid ids run from 0 to 41, so 42 is the first one outside. Each of the three calls logs one
  // line.
  EXPECT_FALSE(rate(42, 1.0));
  EXPECT_FALSE(setpoint(42, 100));
  EXPECT_FALSE(hold(42, 1.0));
  EXPECT_EQ(ramp_->RampProgramCount, 42);
  EXPECT_EQ(std::memcmp(&before, ramp_, sizeof before), 0);
  EXPECT_EQ(instr_->ErrorCode, 2087);
  EXPECT_EQ(log.count("ramp id 42 outside 0-41"), 3u);
}

TEST_F(RampTest, UseHandsTheProgramToTheColumnAndClearsIt) {
  EXPECT_FALSE(GC_TemperatureRampInterface_op_UseRampProgram(ramp_));
  EXPECT_EQ(doubles::count("TZ_BRIDGE_SetTemperatureProgram"), 0u) << "an empty program is not handed on";
  ASSERT_TRUE(rate(0, 0.0));
  ASSERT_TRUE(setpoint(0, 75));
  // The zone refuses: the caller gets false, but the program is cleared all the same.
  doubles::setResult("TZ_BRIDGE_SetTemperatureProgram", 0);
  EXPECT_FALSE(GC_TemperatureRampInterface_op_UseRampProgram(ramp_)) << "the zone's answer";
  // Channel 2, the 75 from element 0, and the number of the column zone.
  EXPECT_EQ(doubles::callsTo("TZ_BRIDGE_SetTemperatureProgram"), Strings{"TZ_BRIDGE_SetTemperatureProgram(2,75,2)"});
  EXPECT_EQ(ramp_->RampProgramCount, 0);
  EXPECT_EQ(ramp_->RampProgram[0].Setpoint, 0);
  doubles::setResult("TZ_BRIDGE_SetTemperatureProgram", 1);
  ASSERT_TRUE(rate(0, 0.0));
  ASSERT_TRUE(rate(1, 10.0));
  EXPECT_TRUE(GC_TemperatureRampInterface_op_SetConstantTemperature(ramp_, 90));
  EXPECT_EQ(doubles::lastCall(), "TZ_BRIDGE_SetTemperatureProgram(2,90,2)");
  EXPECT_EQ(ramp_->RampProgramCount, 0);
  EXPECT_EQ(ramp_->RampProgram[1].RampRate, 0.0) << "the constant replaces the program";
}

TEST_F(RampTest, EveryChannelGetsAnEmptyHolderWithItsRecords) {
  channel(3);
  auto* module = GC_create<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER);
  module->Position = 3;
  // Creates the holder for channel 3, while the one made for channel 2 in SetUp stays in place.
  GC_INTERNL_op_EstablishRelatedComponents(3);
  GC_TemperatureRampInterface* ramp = GC_rampInterface(3);
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(ramp->RampProgramCount, 0);
  EXPECT_EQ(GC_rampInterface(2), ramp_);
  EXPECT_EQ(GC_rampInterface(4), nullptr);
}

}  // namespace
