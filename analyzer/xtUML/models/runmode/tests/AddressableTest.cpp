// Automation with a stream selector: phases, the order of samples, waits, block requests, stream
// ahead, blocks and stops, answered the way the hardware and the other domains answer.

#include "AddressableFixture.h"
#include "OsifBridge.h"
#include "RunModeRules.h"

using namespace runmodetest;

namespace {

constexpr SYS_RUN_TYPE_t A = SYS_RUN_TYPE_ANALYSIS_e;
constexpr SYS_RUN_TYPE_t C = SYS_RUN_TYPE_CALIBRATION_e;
constexpr SYS_RUN_TYPE_t V = SYS_RUN_TYPE_VERIFICATION_e;

// Reduces the samples to their run types, for tests in which the order of the phases counts and
// not the line or stream.
std::vector<SYS_RUN_TYPE_t> typesOf(const std::vector<Sample>& samples) {
  std::vector<SYS_RUN_TYPE_t> out;
  for (const Sample& s : samples) out.push_back(s.runType);
  return out;
}


// With start position 0, rfind can match only at the front, so this counts the lines that begin
// with the prefix; one that holds it further on is not counted.
std::size_t traced(const std::vector<std::string>& lines, const std::string& prefix) {
  std::size_t n = 0;
  for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

}  // namespace

// ---- Phases -------------------------------------------------------------------------------------------

TEST_F(AddressableTest, WithoutBlocksTheSequenceStartsAtOnce) {
  configure(1);
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  // Controller state 4 is the execution of the sequence table; the tests below meet 2 for the
  // calibration block and 3 for the verification block.
  EXPECT_EQ(4, RUNMODE_STATUS_op_DebugReadAddrState());
  EXPECT_EQ(5, RUNMODE_STATUS_op_DebugReadSeqExecState()) << "created without delay: selecting at once";
  EXPECT_EQ(std::vector<int>{1}, selections());
  // runToIdle compares its own counters with the recorded calls, so the selection made above is
  // still open and is answered first.
  runToIdle();
  EXPECT_EQ((std::vector<Sample>{{A, 1, 1, 1, 1}}), samples);
  EXPECT_EQ((std::vector<int>{1, kHome}), selections()) << "homed at the end";
  // Both machines are back in state 1, which for the selector is WAITING_FOR_MOVE.
  EXPECT_EQ(1, RUNMODE_STATUS_op_DebugReadMODEMONState());
  EXPECT_EQ(1, RUNMODE_STATUS_op_DebugReadStreamSelectorState());
}

TEST_F(AddressableTest, BothBlocksRunBeforeTheTableEachAfterItsWait) {
  configure(1, 1, 1);
  controller()->RunCalibBeforeRunningTableYN = SYS_YES_NO_YES_e;
  controller()->RunVfyBeforeRunningTableYN = SYS_YES_NO_YES_e;
  // With a cycle time set, the sequence cannot start directly after the blocks, so its wait
  // becomes visible as state 4 of the sequence execution below.
  sequencer()->CycleTime = 1.0;
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  EXPECT_EQ(2, RUNMODE_STATUS_op_DebugReadAddrState());
  EXPECT_EQ(std::vector<int>{11}, selections()) << "calibration without delay";
  position();
  completeRun();
  EXPECT_EQ(3, RUNMODE_STATUS_op_DebugReadAddrState());
  EXPECT_EQ(std::vector<int>{11}, selections()) << "verification waits before its first run";
  // 61 ms is one millisecond more than a wait of 0.001 minutes, the shortest one.
  advanceSeconds(0.061, 1);
  EXPECT_EQ((std::vector<int>{11, 21}), selections());
  position();
  OSIF_FreezeTimeSeconds();  // the cycle time counts from this run (block runs here do not keep it)
  completeRun();
  EXPECT_EQ(4, RUNMODE_STATUS_op_DebugReadAddrState());
  EXPECT_EQ(4, RUNMODE_STATUS_op_DebugReadSeqExecState()) << "sequence created with its wait";
  // Two moves and two runs were answered by hand above. Without these counts runToIdle would
  // answer them a second time.
  movesAnswered = 2;
  runsAnswered = 2;
  runToIdle();
  EXPECT_EQ((std::vector<int>{11, 21, 1, kHome}), selections());
  EXPECT_TRUE(idle());
}

TEST_F(AddressableTest, CalibrationBlockAloneWhenIdle) {
  configure(2, 2);
  ASSERT_TRUE(RUNMODE_BRIDGE_ExecuteCalibrationBlock());
  runToIdle();
  // Runs of a block show pass 0, while passes of the sequence count from 1. The two sequence lines
  // are not run.
  EXPECT_EQ((std::vector<Sample>{{C, 1, 1, 0, 11}, {C, 2, 1, 0, 12}}), samples);
  EXPECT_EQ((std::vector<int>{11, 12, kHome}), selections());
  EXPECT_FALSE(controller()->OnlyCalibrate);
  EXPECT_TRUE(idle());
}

TEST_F(AddressableTest, StopDuringTheCalibrationBeforeTheTableHomes) {
  configure(1, 1);
  controller()->RunCalibBeforeRunningTableYN = SYS_YES_NO_YES_e;
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  ASSERT_EQ(std::vector<int>{11}, selections());
  // The selector is still on its way to stream 11, as position() has not been called. It aborts
  // the move and reports ready by itself, which is why the homing selection follows without an
  // answer to the first one.
  RUNMODE_BRIDGE_StopAutomation();
  dispatchAll();
  EXPECT_EQ((std::vector<int>{11, kHome}), selections()) << "the calibration stopped its selection";
  position();
  EXPECT_EQ(0u, runsStarted());
  EXPECT_TRUE(idle());
  // The block's execution must be deleted by the stop, not just left unused.
  EXPECT_EQ(0, runmode::count<RUNMODE_CAL_EXEC>());
}

TEST_F(AddressableTest, StopWithNoExecutionCompletesAndHomes) {
  configure(1);
  RUNMODE_ADR* c = controller();
  c->current_state = 4;  // executing the sequence, but its execution is gone
  // The state was written straight into the instance, so no execution was created with it. The
  // controller has nobody to wait for and must go on to homing by itself, or automation would
  // never end.
  Escher_SendEvent(Escher_NewxtUMLEvent(c, &RUNMODE_ADRevent2c));
  dispatchAll();
  // The homing move is not answered here, so the controller is seen in state 31 with that
  // selection still open.
  EXPECT_EQ(31, RUNMODE_STATUS_op_DebugReadAddrState());
  EXPECT_EQ(std::vector<int>{kHome}, selections());
}

TEST_F(AddressableTest, ASingleLineStartsNoScheduler) {
  configure(2);
  controller()->CalibBlockUseCriteria = SYS_CALIBRATION_CRITERIA_TIME_BASED_e;
  // A block would be due every minute if the scheduler ran.
  runmode::any<RUNMODE_CALSCHED>()->MinutesBetweenBlocks = 1.0;
  ASSERT_TRUE(RUNMODE_BRIDGE_ExecuteSingleLine(2));
  dispatchAll();
  EXPECT_FALSE(runmode::any<RUNMODE_CALSCHED>()->R15_is_timed_by->bTimerWasSet);
  // The hook lets 120 s pass during the run, twice the block interval, so a running scheduler
  // would have left a request by the time the run completes.
  runToIdle([this] { advanceSeconds(120); });
  EXPECT_EQ((std::vector<Sample>{{A, 2, 1, 1, 2}}), samples);
  EXPECT_EQ(0, runmode::count<RUNMODE_CALIBRQ>());
}

// ---- Order of samples, slots --------------------------------------------------------------------------

TEST_F(AddressableTest, TwoPassesOverLinesOfTwoAndOneRuns) {
  configure(2);
  seq(1)->NumberOfRuns = 2;
  seq(2)->RunType = SYS_RUN_TYPE_CALIBRATION_e;
  seq(2)->SolutionSlot = 5;
  sequencer()->NumberOfTimesThrough = 2;
  nameSlot(5);
  std::vector<i_t> slotsRead;
  std::vector<std::size_t> loads;
  RUNMODE_BRIDGE_StartAutomation();
  // The hook reads while a run is running, so each entry of loads counts the loads up to and
  // including the start of that run.
  runToIdle([&] {
    slotsRead.push_back(RUNMODE_BRIDGE_ReadSolutionSlotStatus());
    loads.push_back(doubles::count("GC_BRIDGE_ReadPersistentData"));
  });
  EXPECT_EQ((std::vector<Sample>{{A, 1, 1, 1, 1}, {A, 1, 2, 1, 1}, {C, 2, 1, 1, 2},
                                 {A, 1, 1, 2, 1}, {A, 1, 2, 2, 1}, {C, 2, 1, 2, 2}}),
            samples);
  EXPECT_EQ((std::vector<i_t>{0, 0, 5, 0, 0, 5}), slotsRead);
  // Each run of line 2 loads its slot before it starts; slot 0 re-reads nothing.
  EXPECT_EQ((std::vector<std::size_t>{0, 0, 1, 1, 1, 2}), loads);
  EXPECT_TRUE(slotSaved(5)) << "the calibration line's slot was saved after its run";
  EXPECT_EQ((std::vector<int>{1, 2, 1, 2, kHome}), selections());
  EXPECT_TRUE(idle());
  EXPECT_EQ(0, runmode::count<RUNMODE_SEQ_EXEC>());
}

TEST_F(AddressableTest, VerificationLinesSaveNothingAndSlotZeroReadsNothing) {
  configure(1);
  seq(1)->RunType = SYS_RUN_TYPE_VERIFICATION_e;
  seq(1)->SolutionSlot = 4;
  nameSlot(4);
  RUNMODE_BRIDGE_StartAutomation();
  runToIdle();
  EXPECT_FALSE(slotSaved(4));
  // The trace is taken and started again here, so that the count at the end covers the second
  // automation alone.
  traceLines();
  XtUmlTraceInit();
  seq(1)->RunType = SYS_RUN_TYPE_CALIBRATION_e;
  seq(1)->SolutionSlot = 0;
  RUNMODE_BRIDGE_StartAutomation();
  runToIdle();
  // samples is not cleared between the two automations, so it holds one run from each.
  EXPECT_EQ(2u, samples.size());
  EXPECT_EQ(0u, traced(traceLines(), "B,0,2,235:"));
}

// ---- Waits --------------------------------------------------------------------------------------------

struct WaitCase {
  const char* name;
  double cycleMinutes;
  double elapsedMinutes;  // since the last stream selection (negative: the clock was stepped back)
  double expectedWait;    // minutes; 0: the next run's stream is selected at once
};

class WaitBetweenRuns : public AddressableTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitBetweenRuns, CycleTimeLessTheTimeSinceTheLastSelection) {
  const WaitCase& w = GetParam();
  configure(2);
  sequencer()->CycleTime = w.cycleMinutes;
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  // The cycle time counts from the stream selection, which was made just before this at the same
  // clock time.
  position();
  // Shifts the date directly, as a clock adjustment would. For example, -65 minutes moves it back
  // by 3,900,000 ms.
  testsupport::fakeDateMs() += static_cast<std::int64_t>(w.elapsedMinutes * 60000.0);
  completeRun();
  // When the cycle time is used up, completeRun alone leads to the next selection, and the status
  // shows no remaining wait.
  if (w.expectedWait == 0.0) {
    EXPECT_EQ((std::vector<int>{1, 2}), selections());
    EXPECT_EQ(0.0, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus());
  } else {
    // While the wait lasts, stream 2 must not be selected yet.
    EXPECT_EQ(std::vector<int>{1}, selections());
    EXPECT_NEAR(w.expectedWait, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus(), 1e-4);
  }
}

// 10 minutes less 4 leaves 6, and 12 of 10 leaves nothing. A clock set back by 65 minutes would
// give 10 + 65 = 75 by plain subtraction; the shortest wait of 0.001 is expected instead. 90 less
// 5 gives 85, a wait longer than an hour.
INSTANTIATE_TEST_SUITE_P(Cases, WaitBetweenRuns,
                         ::testing::Values(WaitCase{"FourOfTen", 10.0, 4.0, 6.0},
                                           WaitCase{"TwelveOfTen", 10.0, 12.0, 0.0},
                                           WaitCase{"SteppedBack", 10.0, -65.0, 0.001},
                                           WaitCase{"LongCycleWaitedOut", 90.0, 5.0, 85.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Block requests -----------------------------------------------------------------------------------

TEST_F(AddressableTest, RunCountRequestServedAfterTheThirdRun) {
  configure(1, 1);
  seq(1)->NumberOfRuns = 5;
  controller()->CalibBlockUseCriteria = SYS_CALIBRATION_CRITERIA_NUMBER_OF_RUNS_e;
  controller()->NumberOfRunsBetweenCalibBlocks = 3;
  std::vector<bool> requested;
  RUNMODE_BRIDGE_StartAutomation();
  // The hook looks for the request during each run, before that run is completed.
  runToIdle([&] { requested.push_back(runmode::count<RUNMODE_CALIBRQ>() == 1); });
  EXPECT_EQ((std::vector<SYS_RUN_TYPE_t>{A, A, A, C, A, A}), typesOf(samples));
  // The request is already there while the third run is running, and gone once the block it asked
  // for runs. The two runs after the block do not reach the count of 3 again.
  EXPECT_EQ((std::vector<bool>{false, false, true, false, false, false}), requested);
  EXPECT_EQ((std::vector<int>{1, 11, 1, kHome}), selections());
  EXPECT_TRUE(idle());
}

TEST_F(AddressableTest, RunCountRequestBlockRunsKeepTheCycleTime) {
  configure(1, 1);
  seq(1)->NumberOfRuns = 2;
  controller()->CalibBlockUseCriteria = SYS_CALIBRATION_CRITERIA_NUMBER_OF_RUNS_e;
  controller()->NumberOfRunsBetweenCalibBlocks = 1;
  // This setting makes runs of a block keep the cycle time; without it they follow after the
  // shortest wait, as BlockRunsFollowAfterTheShortestWaitWithoutSchedule shows.
  controller()->ScheduleCalibVerfRunsYN = SYS_YES_NO_YES_e;
  sequencer()->CycleTime = 2.0;
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  position();
  completeRun();
  // The clock has not moved since the stream was selected, so the full 2 minutes remain.
  EXPECT_NEAR(2.0, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus(), 1e-3) << "the block run waits the cycle time";
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_CALIBRATION_BLOCK_e, RUNMODE_BRIDGE_ReadRunModeStatus());
}

TEST_F(AddressableTest, TimeBasedRequestEveryNinetyMinutesFromTheBlockEnd) {
  configure(1, 1);
  // Keeps the sequence from ending, so that a second block interval can be observed.
  sequencer()->RunContinuouslyYN = SYS_YES_NO_YES_e;
  controller()->CalibBlockUseCriteria = SYS_CALIBRATION_CRITERIA_TIME_BASED_e;
  runmode::any<RUNMODE_CALSCHED>()->MinutesBetweenBlocks = 90.0;
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  position();
  // 90 one-minute timers, each firing on the millisecond after its minute.
  advanceSeconds(89 * 60.001, 60001);
  // The first run stays unanswered all this time, so automation is still in its first run when the
  // request falls due.
  EXPECT_EQ(0, runmode::count<RUNMODE_CALIBRQ>());
  advanceSeconds(60.001, 60001);
  EXPECT_EQ(1, runmode::count<RUNMODE_CALIBRQ>()) << "90 minutes after the sequence started";
  completeRun();
  // Served after the current run, after its block wait.
  advanceSeconds(0.061, 1);
  EXPECT_EQ(SYS_RUN_TYPE_CALIBRATION_e, RUNMODE_BRIDGE_ReadRunTypeStatus());
  // The request is deleted when its block starts, which leaves room for the next one.
  EXPECT_EQ(0, runmode::count<RUNMODE_CALIBRQ>());
  position();
  completeRun();  // block ends: timing starts again
  // No calibration execution may be left once the block has ended.
  EXPECT_EQ(0, runmode::any<RUNMODE_CAL_EXEC>() == nullptr ? 0 : 1);
  advanceSeconds(89 * 60.001, 60001);
  // Had the interval gone on counting from the first request, or from the start of the block, this
  // check would sit close to that limit; the clock has hardly moved in between, so what it proves
  // is that a new interval of 90 minutes was started.
  EXPECT_EQ(0, runmode::count<RUNMODE_CALIBRQ>());
  advanceSeconds(60.001, 60001);
  EXPECT_EQ(1, runmode::count<RUNMODE_CALIBRQ>()) << "the next 90 minutes after the block's end";
  RUNMODE_BRIDGE_StopAutomation();
  // Taken before the stop is dispatched, so the homing selection is not counted yet and runToIdle
  // still answers it. All earlier moves and runs count as answered.
  movesAnswered = selections().size();
  runsAnswered = runsStarted();
  runToIdle();
  EXPECT_EQ(0, runmode::count<RUNMODE_CALIBRQ>()) << "dropped at the end of automation";
}

TEST_F(AddressableTest, NoRequestServedAfterASingleLine) {
  configure(2, 1);
  seq(1)->NumberOfRuns = 3;
  controller()->CalibBlockUseCriteria = SYS_CALIBRATION_CRITERIA_NUMBER_OF_RUNS_e;
  // A block would be due after every run, so a calibration would follow the first run if requests
  // were served here.
  controller()->NumberOfRunsBetweenCalibBlocks = 1;
  ASSERT_TRUE(RUNMODE_BRIDGE_ExecuteSingleLine(1));
  runToIdle();
  EXPECT_EQ((std::vector<Sample>{{A, 1, 1, 1, 1}, {A, 1, 2, 1, 1}, {A, 1, 3, 1, 1}}), samples);
  EXPECT_TRUE(idle());
}

// ---- Stream ahead -------------------------------------------------------------------------------------

TEST_F(AddressableTest, StreamAheadIsSentTenSecondsAfterTheInjection) {
  configure(2);
  sequencer()->NumberOfTimesThrough = 2;
  controller()->StreamAheadYN = SYS_YES_NO_YES_e;
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  position();
  ASSERT_EQ(1, runmode::count<RUNMODE_STREAMRQ>()) << "line 2 is on another stream";
  // The ten seconds count from this report, not from the start of the run.
  RUNMODE_BRIDGE_AcceptInjectionStarted();
  advanceSeconds(9.9, 100);
  EXPECT_EQ(std::vector<int>{1}, selections()) << "sent only after the injection delay";
  // Now 10.1 s have passed since the injection, and the request is sent while the first run is
  // still running.
  advanceSeconds(0.2, 100);
  EXPECT_EQ((std::vector<int>{1, 2}), selections());
  // Answers the move made ahead; the first run is completed after that.
  position();
  completeRun();
  // The selector stands on the next stream: the check compares the run's own positions.
  EXPECT_EQ("ANYAPP_BRIDGE_Analyze(1,0,0,0,1,1)", doubles::callsTo("ANYAPP_BRIDGE_Analyze").back());
  // No further position() call was needed: the second run starts from completeRun alone.
  EXPECT_EQ(2u, runsStarted()) << "the next line's stream is already selected";
  EXPECT_EQ((std::vector<int>{1, 2}), selections());
}

TEST_F(AddressableTest, StreamAheadAtTheEndOfAPassEvenOnTheSameStream) {
  configure(2);
  seq(2)->ValvePosition = 1;  // last and first line share the stream
  sequencer()->NumberOfTimesThrough = 2;
  controller()->StreamAheadYN = SYS_YES_NO_YES_e;
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  position();
  // Inside a pass a request is made only for a change of stream.
  EXPECT_EQ(0, runmode::count<RUNMODE_STREAMRQ>()) << "the next line is on the same stream";
  completeRun();
  ASSERT_EQ(2u, runsStarted());
  EXPECT_EQ(1, runmode::count<RUNMODE_STREAMRQ>()) << "end of the pass: the first line ahead";
  completeRun();
  // The second pass starts without an answer from the hardware, as the selector already stands on
  // stream 1.
  EXPECT_EQ(3u, runsStarted());
  EXPECT_EQ(0, runmode::count<RUNMODE_STREAMRQ>()) << "the last run of the table asks for nothing";
}

TEST_F(AddressableTest, NoBlockServedWhileAStreamAheadRequestExists) {
  configure(2, 1);
  controller()->StreamAheadYN = SYS_YES_NO_YES_e;
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  position();
  // A request made by a client while the stream ahead is pending waits for a later run.
  ASSERT_EQ(1, runmode::count<RUNMODE_STREAMRQ>());
  // The block request is accepted, but accepting it does not start the block.
  ASSERT_TRUE(RUNMODE_BRIDGE_ExecuteCalibrationBlock());
  // No injection was reported, so the stream ahead request is still pending when this run
  // completes.
  completeRun();
  EXPECT_EQ(SYS_RUN_TYPE_ANALYSIS_e, RUNMODE_BRIDGE_ReadRunTypeStatus());
  // The calibration request is kept, not dropped, and no execution has been created for it.
  EXPECT_EQ(1, runmode::count<RUNMODE_CALIBRQ>());
  EXPECT_EQ(0, runmode::count<RUNMODE_CAL_EXEC>());
}

// ---- Stream selector ----------------------------------------------------------------------------------

TEST_F(AddressableTest, SamePositionIsReadyAtOnceWithoutEquilibration) {
  configure(2);
  seq(2)->ValvePosition = 1;
  // Were this treated as a move, 120 s of equilibration would hold the second run back for two
  // minutes.
  seq(2)->StreamEquilTime = 120.0;
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  position();
  completeRun();
  // The clock was not advanced after the first run, so the second can only have started at once.
  EXPECT_EQ(2u, runsStarted()) << "no move, no equilibration";
  EXPECT_EQ(std::vector<int>{1}, selections());
}

TEST_F(AddressableTest, NoPositionedReportIn14SecondsGivesOneReadyAndStreamNotOk) {
  configure(1);
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  // The limit is 14 s: at 13.9 s nothing has happened, and at 14.1 s the run has started.
  advanceSeconds(13.9, 100);
  EXPECT_EQ(0u, runsStarted());
  advanceSeconds(0.2, 100);
  EXPECT_EQ(1u, runsStarted()) << "ready after the timeout";
  // No move has ever completed here, so the kept position is still 0, meaning unknown.
  EXPECT_EQ(0, selector()->CurrentPosition) << "position kept";
  RUNMODE_BRIDGE_StreamPositioned();  // late: ignored
  dispatchAll();
  // A second ready report would show up as a second run.
  EXPECT_EQ(1u, runsStarted());
  EXPECT_EQ(0, selector()->CurrentPosition);
  completeRun();
  // The run is analysed all the same. The last two arguments are 0 here, where a run on a
  // confirmed stream 1 shows 1 and 1.
  EXPECT_EQ("ANYAPP_BRIDGE_Analyze(1,0,0,0,0,0)", doubles::callsTo("ANYAPP_BRIDGE_Analyze").front());
}

TEST_F(AddressableTest, EquilibrationRunsOnTheMinuteTimer) {
  configure(1);
  seq(1)->StreamEquilTime = 90.0;
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  position();
  // The line holds seconds and the status shows minutes: 90 s reads as 1.5.
  EXPECT_NEAR(1.5, RUNMODE_BRIDGE_ReadStreamEquilibrationTimeStatus(), 1e-4);
  EXPECT_EQ(SYS_RUNMODE_STATE_EQUILIBRATING_STREAM_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  // A minute, then the half minute; each timer fires on the millisecond after its time.
  advanceSeconds(59.9, 100);
  // Small steps across the end of the first minute let the timer for the remaining half minute
  // start close to its due time, which keeps the status within the tolerance below.
  advanceSeconds(0.2, 1);
  EXPECT_NEAR(0.5, RUNMODE_BRIDGE_ReadStreamEquilibrationTimeStatus(), 3e-3);
  advanceSeconds(29.8, 100);
  // 89.9 s have passed here; the next step goes to 90.1 s, just past the end of the equilibration.
  EXPECT_EQ(0u, runsStarted());
  advanceSeconds(0.2, 1);
  EXPECT_EQ(1u, runsStarted());
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
}

TEST_F(AddressableTest, PositioningErrorReportsOnceAndGoesOn) {
  configure(1);
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  // The error comes before the timeout, so the selector has to cancel its timer itself and report
  // ready in place of it.
  RUNMODE_BRIDGE_PositioningError();
  dispatchAll();
  EXPECT_EQ(1u, runsStarted());
  // 20 s lies well beyond the 14 s of the positioning timer, so a timer left running would have
  // fired by now.
  advanceSeconds(20);
  EXPECT_EQ(1u, runsStarted()) << "the positioning timer was cancelled: no second ready";
  EXPECT_EQ(1u, traced(traceLines(), "B,0,6,1:55"));
}

TEST_F(AddressableTest, StopDuringPositioningTakesTheHardwarePosition) {
  configure(1);
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  doubles::setResult("HDW_BRIDGE_ReadActualStreamNr", 0);  // the selector never confirmed
  RUNMODE_BRIDGE_StopAutomation();
  // The selector goes through its abort state, where the timer is cancelled, and then reads its
  // position from the hardware.
  dispatchAll();
  EXPECT_EQ(0, selector()->CurrentPosition) << "not the desired position 1";
  // Homing is requested although the first move was never answered.
  EXPECT_EQ((std::vector<int>{1, kHome}), selections());
  position();
  EXPECT_TRUE(idle());
  // The homing move was confirmed, so the position is known again.
  EXPECT_EQ(kHome, selector()->CurrentPosition);
}

// ---- Blocks -------------------------------------------------------------------------------------------

TEST_F(AddressableTest, DefaultCalibrationStopsAtAnOptionalLine) {
  configure(1, 2);
  // configure gives both lines a mode that is always run; only the second is made optional here.
  cal(2)->RFCalcMode = SYS_RFCALCTYPE_OPTIONAL_e;
  ASSERT_TRUE(RUNMODE_BRIDGE_ExecuteCalibrationBlock());
  runToIdle();
  // Without the GOST method the optional line ends the block, so stream 12 is never reached.
  EXPECT_EQ((std::vector<Sample>{{C, 1, 1, 0, 11}}), samples);
}

TEST_F(AddressableTest, GostRepeatsTheOptionalLineUntilAccepted) {
  configure(1, 2);
  cal(2)->RFCalcMode = SYS_RFCALCTYPE_OPTIONAL_e;
  // Five is the upper limit; acceptance is meant to end the repeats earlier.
  cal(2)->NumberOfCalibrations = 5;
  doubles::setResult("PEKRSH_BRIDGE_GetCalibrationMethod", SYS_CALIBRATION_METHOD_GOST_e);
  doubles::setResult("PEKRSH_BRIDGE_GetGOSTCalibrationAccepted", 0);
  ASSERT_TRUE(RUNMODE_BRIDGE_ExecuteCalibrationBlock());
  dispatchAll();
  EXPECT_EQ(std::vector<int>{}, selections()) << "GOST without delay still takes the full start with its wait";
  runToIdle([&] {
    if (samples.size() == 3) doubles::setResult("PEKRSH_BRIDGE_GetGOSTCalibrationAccepted", 1);
  });
  EXPECT_EQ((std::vector<Sample>{{C, 1, 1, 0, 11}, {C, 2, 1, 0, 12}, {C, 2, 2, 0, 12}}), samples);
  EXPECT_EQ((std::vector<std::string>{"PEKRSH_BRIDGE_SetGOSTCalibrationCycle(1)",
                                      "PEKRSH_BRIDGE_SetGOSTCalibrationCycle(2)",
                                      "PEKRSH_BRIDGE_SetGOSTCalibrationCycle(3)"}),
            doubles::callsTo("PEKRSH_BRIDGE_SetGOSTCalibrationCycle"));
}

TEST_F(AddressableTest, IgnoredResponseFactorsRaiseTheLevelBy100) {
  configure(1, 1);
  cal(1)->Level = 2;
  cal(1)->RFCalcMode = SYS_RFCALCTYPE_IGNORE_e;
  // Replaces the value 1 that configure sets for this call.
  doubles::setResult("PEKRSH_BRIDGE_GetRFCalcType", 0);
  ASSERT_TRUE(RUNMODE_BRIDGE_ExecuteCalibrationBlock());
  runToIdle();
  // Level 2 plus 100 gives 102 as the first argument; the last one is the line's stream, 11.
  EXPECT_EQ("ANYAPP_BRIDGE_Analyze(102,0,0,1,1,11)", doubles::callsTo("ANYAPP_BRIDGE_Analyze").front());
  EXPECT_EQ("PEKRSH_BRIDGE_SetRFCalcType(0)", doubles::callsTo("PEKRSH_BRIDGE_SetRFCalcType").front());
}

TEST_F(AddressableTest, FailedVerificationCalibratesOnce) {
  configure(1, 1, 1);
  controller()->RunVfyBeforeRunningTableYN = SYS_YES_NO_YES_e;
  controller()->CalibAfterVfyYN = SYS_YES_NO_YES_e;
  std::vector<int> addrStates;
  RUNMODE_BRIDGE_StartAutomation();
  runToIdle([&] {
    // runToIdle reads analysisOk after the hook, so the value applies to the run in progress:
    // false for the first sample, the verification, and true for the later ones.
    analysisOk = samples.size() != 1;  // the verification fails
    addrStates.push_back(RUNMODE_STATUS_op_DebugReadAddrState());
  });
  EXPECT_EQ((std::vector<SYS_RUN_TYPE_t>{V, C, A}), typesOf(samples));
  // The calibration runs inside the verification phase: the controller stays in state 3 for both
  // and moves to 4 for the table. A report from the failed verification as well would have moved
  // it on too early.
  EXPECT_EQ((std::vector<int>{3, 3, 4}), addrStates) << "one block-finished report, from the calibration";
  EXPECT_TRUE(idle());
}

TEST_F(AddressableTest, FailedVerificationWithAStopPendingCompletes) {
  configure(1, 1, 1);
  controller()->RunVfyBeforeRunningTableYN = SYS_YES_NO_YES_e;
  controller()->CalibAfterVfyYN = SYS_YES_NO_YES_e;
  // Set for the whole test, so the verification fails and would normally be followed by a
  // calibration.
  analysisOk = false;
  RUNMODE_BRIDGE_StartAutomation();
  // The stop arrives while the verification is running, before its failed result is known.
  runToIdle([] {
    RUNMODE_BRIDGE_StopAutomation();
    testsupport::fireDueTimers();
  });
  EXPECT_EQ((std::vector<SYS_RUN_TYPE_t>{V}), typesOf(samples));
  // No move to stream 11 appears: the pending stop takes precedence over the calibration after a
  // failure.
  EXPECT_EQ((std::vector<int>{21, kHome}), selections());
  EXPECT_TRUE(idle());
}

TEST_F(AddressableTest, BlockRunsFollowAfterTheShortestWaitWithoutSchedule) {
  configure(1, 2);
  // configure leaves the schedule setting at no, so these 10 minutes must not apply between runs
  // of a block.
  sequencer()->CycleTime = 10.0;
  ASSERT_TRUE(RUNMODE_BRIDGE_ExecuteCalibrationBlock());
  dispatchAll();
  position();
  completeRun();
  EXPECT_NEAR(runmode::kShortestWaitMinutes, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus(), 1e-4);
  // Just past the shortest wait of 60 ms, the second line's stream is selected.
  advanceSeconds(0.061, 1);
  EXPECT_EQ((std::vector<int>{11, 12}), selections());
}

// ---- Stops --------------------------------------------------------------------------------------------

enum class StopPoint { Waiting, Selecting, RunningBeforeInjectionDelay, RunningAfterInjectionDelay, Integrating, Calculating };

// Runs the same stop at each stage a run passes through; the end has to be the same for all of
// them: homed, idle and with nothing left over.
class StopMatrix : public AddressableTest, public ::testing::WithParamInterface<StopPoint> {};

TEST_P(StopMatrix, EveryStopEndsHomedAndIdle) {
  configure(2);
  // Long enough that, after the first run is completed, the sequence is still waiting when the
  // stop comes.
  sequencer()->CycleTime = 10.0;
  const StopPoint at = GetParam();
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  // For Selecting the move stays open, so the stop meets a selector that is still moving.
  if (at != StopPoint::Selecting) position();
  if (at == StopPoint::Waiting) completeRun();  // now waiting for the second run
  if (at == StopPoint::RunningAfterInjectionDelay) {
    RUNMODE_BRIDGE_AcceptInjectionStarted();
    // 11 s is past the ten-second injection delay; from then on a stop lets the run finish instead
    // of aborting it.
    advanceSeconds(11);
  }
  if (at == StopPoint::Integrating || at == StopPoint::Calculating) {
    RUNMODE_BRIDGE_RunCompleted();
    dispatchAll();
  }
  if (at == StopPoint::Calculating) {
    RUNMODE_BRIDGE_PEKR_Results(false, false);
    dispatchAll();
  }
  // Taken before the stop, so that a run started after it would be noticed at the end.
  const std::size_t started = runsStarted();
  RUNMODE_BRIDGE_StopAutomation();
  dispatchAll();
  if (at == StopPoint::RunningAfterInjectionDelay) {
    EXPECT_EQ(0u, doubles::count("GC_BRIDGE_AbortRun")) << "the run is let finish";
    completeRun();
  }
  // A completed run stopped while integrated or calculated keeps its results.
  if (at == StopPoint::Integrating) {
    EXPECT_EQ(0u, doubles::count("ANYAPP_BRIDGE_Analyze")) << "still integrating";
    RUNMODE_BRIDGE_PEKR_Results(false, false);
    dispatchAll();
  }
  if (at == StopPoint::Integrating || at == StopPoint::Calculating) {
    EXPECT_EQ(1u, doubles::count("ANYAPP_BRIDGE_Analyze")) << "the run's results are calculated";
    RUNMODE_BRIDGE_AnalysisCompleted(true);
    dispatchAll();
  }
  if (at == StopPoint::Selecting) position();
  // The last selection is the homing move. Leaving it out of the count makes runToIdle answer it.
  movesAnswered = selections().size() - 1;
  runsAnswered = runsStarted();
  runToIdle();
  EXPECT_EQ(started, runsStarted()) << "no further run";
  EXPECT_EQ(kHome, selections().back());
  // Each path ends with one abort call. A run stopped before the injection delay is itself aborted
  // as well, so there the count is 2, less 1.
  EXPECT_EQ(1u, doubles::count("GC_BRIDGE_AbortRun") - (at == StopPoint::RunningBeforeInjectionDelay ? 1 : 0))
      << "one completion";
  EXPECT_EQ(0, runmode::count<RUNMODE_SEQ_EXEC>());
  // A stop request left behind could end the next automation too early, so it must be gone along
  // with the execution.
  EXPECT_EQ(0, runmode::count<RUNMODE_STOPRQ>());
}

INSTANTIATE_TEST_SUITE_P(Points, StopMatrix,
                         ::testing::Values(StopPoint::Waiting, StopPoint::Selecting,
                                           StopPoint::RunningBeforeInjectionDelay,
                                           StopPoint::RunningAfterInjectionDelay, StopPoint::Integrating,
                                           StopPoint::Calculating));

// A block run stopped while it is integrated keeps its results; the block then ends homed, with no
// further run. The parameter: a calibration block (true) or a verification block.
class BlockStop : public AddressableTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BlockStop, AStopWhileABlockRunIsIntegratedKeepsItsResults) {
  const bool calibration = GetParam();
  // Two lines in the chosen block, so that a second run would follow if the stop did not end the
  // block.
  calibration ? configure(1, 2) : configure(1, 0, 2);
  ASSERT_TRUE(calibration ? RUNMODE_BRIDGE_ExecuteCalibrationBlock() : RUNMODE_BRIDGE_ExecuteVerificationBlock());
  dispatchAll();
  position();
  ASSERT_EQ(1u, runsStarted());
  RUNMODE_BRIDGE_RunCompleted();
  dispatchAll();
  // The stop falls between the end of the run and the integrator's results, which are sent after
  // it.
  RUNMODE_BRIDGE_StopAutomation();
  dispatchAll();
  RUNMODE_BRIDGE_PEKR_Results(false, false);
  dispatchAll();
  EXPECT_EQ(1u, doubles::count("ANYAPP_BRIDGE_Analyze")) << "the run's results are calculated";
  RUNMODE_BRIDGE_AnalysisCompleted(true);
  dispatchAll();
  // As in StopMatrix, the homing move is left for runToIdle to answer.
  movesAnswered = selections().size() - 1;
  runsAnswered = runsStarted();
  runToIdle();
  EXPECT_EQ(1u, runsStarted()) << "no further run";
  EXPECT_EQ(kHome, selections().back());
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockStop, ::testing::Bool());

TEST_F(AddressableTest, RunStoppedByAFaultRestartsWhenTheInstrumentRecovers) {
  configure(1);
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  position();
  // Stops the run, not the automation, which is why automation can start again later.
  ASSERT_TRUE(RUNMODE_BRIDGE_StopRun());
  dispatchAll();
  EXPECT_EQ(16, RUNMODE_STATUS_op_DebugReadSeqExecState()) << "stopping the run, no completion comes";
  // Ten minutes without any change show that no timer ends this state; it waits for the instrument
  // to report operational.
  advanceSeconds(600);
  EXPECT_EQ(16, RUNMODE_STATUS_op_DebugReadSeqExecState());
  RUNMODE_BRIDGE_InstrumentIsOperational();
  dispatchAll();
  // The selector is homed before automation starts again, so the restart begins from a known
  // position.
  EXPECT_EQ((std::vector<int>{1, kHome}), selections());
  position();  // homed: automation starts again
  dispatchAll();
  EXPECT_EQ(4, RUNMODE_STATUS_op_DebugReadAddrState());
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  // The second selection of stream 1 belongs to the restarted sequence.
  EXPECT_EQ((std::vector<int>{1, kHome, 1}), selections());
}

// ---- Empty tables -------------------------------------------------------------------------------------

TEST_F(AddressableTest, EmptySequenceTableCompletesWithoutARun) {
  // The table exists but has no lines, so the only move left is the homing.
  configure(0);
  RUNMODE_BRIDGE_StartAutomation();
  runToIdle();
  EXPECT_EQ(0u, runsStarted());
  EXPECT_EQ(std::vector<int>{kHome}, selections());
  EXPECT_TRUE(idle());
}

TEST_F(AddressableTest, EmptyBlocksCompleteWithoutARun) {
  configure(1, 0, 0);
  // Both blocks are switched on without having lines. Each must still count as finished, or the
  // controller would never reach the table.
  controller()->RunCalibBeforeRunningTableYN = SYS_YES_NO_YES_e;
  controller()->RunVfyBeforeRunningTableYN = SYS_YES_NO_YES_e;
  RUNMODE_BRIDGE_StartAutomation();
  runToIdle();
  EXPECT_EQ((std::vector<SYS_RUN_TYPE_t>{A}), typesOf(samples));
  EXPECT_TRUE(idle());
  ASSERT_TRUE(RUNMODE_BRIDGE_ExecuteVerificationBlock());
  runToIdle();
  // samples still holds the one run of the automation above; the empty block has added none.
  EXPECT_EQ(1u, samples.size());
  EXPECT_TRUE(idle());
}

// ---- Cleared verification lines ----------------------------------------------------------------------

// The PC empties a verification line by its level -1 and may still send it with runs: such a line is
// stepped over, quietly, and no run asks the integrator for its level.
struct ClearedCase {
  const char* name;
  std::vector<int> levels;        // one verification line each, two runs, on stream 20 + line
  std::vector<int> linesRun;      // the verification lines run, one entry per run
  bool automated;                 // before the sequence table, or the block alone
};
// GoogleTest finds this overload by argument-dependent lookup and prints the name of a failing
// case instead of the bytes of the struct.
inline void PrintTo(const ClearedCase& c, std::ostream* os) { *os << c.name; }

class ClearedVerificationLines : public AddressableTest, public ::testing::WithParamInterface<ClearedCase> {};

TEST_P(ClearedVerificationLines, AreSkipped) {
  const ClearedCase& c = GetParam();
  configure(1, 0, static_cast<int>(c.levels.size()));
  for (std::size_t n = 0; n < c.levels.size(); ++n) {
    vfy(static_cast<int>(n + 1))->Level = c.levels[n];
    // Cleared lines get their two runs as well, so it must be the level that makes the block step
    // over them and not a run count of 0.
    vfy(static_cast<int>(n + 1))->NumberOfRuns = 2;
  }
  if (c.automated) {
    controller()->RunVfyBeforeRunningTableYN = SYS_YES_NO_YES_e;
    RUNMODE_BRIDGE_StartAutomation();
  } else {
    ASSERT_TRUE(RUNMODE_BRIDGE_ExecuteVerificationBlock());
  }
  runToIdle();
  std::vector<int> linesRun;
  std::vector<int> positions;
  for (const Sample& s : samples) {
    // The run of the sequence table is left out here and counted separately below.
    if (s.runType != V) continue;
    linesRun.push_back(s.line);
    // Verification line n is on stream 20 + n, so taking off 20 gives the line again: position 23
    // becomes 3.
    positions.push_back(s.position - 20);
  }
  EXPECT_EQ(c.linesRun, linesRun);
  EXPECT_EQ(c.linesRun, positions) << "each run on its own line's stream";
  // Automated cases have one sample more, the single run of the sequence table; a block run alone
  // has none besides its own.
  EXPECT_EQ(c.automated ? 1u : 0u, samples.size() - linesRun.size()) << "the table's run follows";
  // The recorded call shows its argument after the bracket, so a level of -1 handed on would
  // appear as an opening bracket and a minus sign.
  for (const std::string& call : doubles::callsTo("PEKRSH_BRIDGE_SetNumberLevels"))
    EXPECT_EQ(call.find("(-"), std::string::npos) << call;
  // Stepping over a cleared line is normal and must not be logged as a missing line.
  EXPECT_FALSE(log.contains("has no line")) << log.text();
  EXPECT_TRUE(idle());
}

// Line numbers stay as they are in the table: levels -1, 2, 3 give the runs 2, 2, 3, 3 and not 1,
// 1, 2, 2. The cases cover a cleared line at the start, in the middle and at the end, and a block
// with nothing but cleared lines, which must still finish.
const ClearedCase kClearedCases[] = {
    {"FirstAutomated", {-1, 2, 3}, {2, 2, 3, 3}, true},
    {"FirstAlone", {-1, 2, 3}, {2, 2, 3, 3}, false},
    {"BetweenAutomated", {2, -1, 3}, {1, 1, 3, 3}, true},
    {"BetweenAlone", {2, -1, 3}, {1, 1, 3, 3}, false},
    {"TwoLastAutomated", {2, -1, -1}, {1, 1}, true},
    {"AllAutomated", {-1, -1}, {}, true},
    {"AllAlone", {-1, -1}, {}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClearedVerificationLines, ::testing::ValuesIn(kClearedCases),
                         [](const auto& info) { return std::string(info.param.name); });
