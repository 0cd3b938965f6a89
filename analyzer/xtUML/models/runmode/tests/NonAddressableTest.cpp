// Automation on the single sample inlet: runs, waits, stops and the restart after a fault.
#include "RunModeFixture.h"

using namespace runmodetest;

namespace {

// The tests drive the non-addressable controller through its bridge calls and dispatch after each
// one, so the events are handled before anything is checked. The state numbers that
// controllerState() returns here go with these situations: 1 idle, 2 run in progress, 6 after a
// fault, 8 waiting between runs.
class SingleInlet : public RunModeTest {
 protected:
  void configure(double cycleMinutes, int timesThrough, SYS_YES_NO_t continuous = SYS_YES_NO_NO_e) {
    // The settings have to be stored before startDomain(), which populates the controller from
    // them. False here selects the controller without a stream selector.
    PDBSH_WriteBoolean(false, 0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
    PDBSH_WriteReal(0, SYS_PDB_INDEX_SEQ_TIME_BETWEEN_RUNS_e, cycleMinutes);
    PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_RUN_CONTINUOUSLY_YN_e, continuous);
    PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_NUMBER_OF_TIMES_THROUGH_e, timesThrough);
    PDBSH_WriteRunType(0, SYS_PDB_INDEX_SEQ_RUN_TYPE_e, SYS_RUN_TYPE_VERIFICATION_e);
    PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_LEVEL_e, 2);
    startDomain(true);
    RUNMODE_BRIDGE_InstrumentIsOperational();
    dispatchAll();
    // Calls made during start-up are dropped, so counts such as runsStarted() begin at zero for
    // the test. The results are set after the reset, not before it.
    doubles::reset();
    doubles::setResult("PEKRSH_BRIDGE_GetPEKROnOff", 1);
    doubles::setResult("PEKRSH_BRIDGE_GetCalibrationStatus", 1);
  }

  // The instrument, integrator and application answer one run.
  void completeRun() {
    // Each answer is dispatched before the next is given, so the controller has already moved on
    // to the step that expects it.
    RUNMODE_BRIDGE_RunCompleted();
    dispatchAll();
    RUNMODE_BRIDGE_PEKR_Results(false, false);
    dispatchAll();
    RUNMODE_BRIDGE_AnalysisCompleted(true);
    dispatchAll();
  }

  // Counts from the last doubles::reset(), so a test that resets inside a loop starts again from
  // 0.
  std::size_t runsStarted() { return doubles::count("GC_BRIDGE_StartRunNow"); }
  i_t controllerState() { return RUNMODE_STATUS_op_DebugReadNonAddrState(); }
};

}  // namespace

TEST_F(SingleInlet, ThreeTimesThroughWithoutCycleTime) {
  configure(0.0, 3);
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  for (std::size_t run = 1; run <= 3; ++run) {
    ASSERT_EQ(run, runsStarted());
    EXPECT_EQ(static_cast<i_t>(run), RUNMODE_BRIDGE_ReadNonadrSeqRepeatNumStatus());
    EXPECT_EQ(SYS_RUN_TYPE_VERIFICATION_e, RUNMODE_BRIDGE_ReadRunTypeStatus());
    completeRun();
    // The third run is the last one, so no wait follows it and the idle checks after the loop
    // apply instead.
    if (run < 3) {
      EXPECT_EQ(8, controllerState());
      EXPECT_EQ(run, runsStarted());
      // A cycle time of 0 still leaves a short wait: after 60 ms the next run has not started, and
      // the 61st millisecond starts it, which the assertion at the top of the loop then sees.
      advanceSeconds(0.060, 1);
      EXPECT_EQ(run, runsStarted()) << "the wait is 60 ms (and the timer's extra millisecond)";
      advanceSeconds(0.001, 1);
    }
  }
  EXPECT_EQ(3u, runsStarted());
  EXPECT_EQ(3u, doubles::count("PEKRSH_BRIDGE_DoPEKR"));
  // The third argument is the calibration status 1 set in configure(), and the fourth is run type
  // 3, verification.
  EXPECT_EQ(std::vector<std::string>(3, "ANYAPP_BRIDGE_Analyze(2,0,1,3,1,1)"), doubles::callsTo("ANYAPP_BRIDGE_Analyze"));
  EXPECT_EQ(1, controllerState());
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadNonadrSeqRepeatNumStatus());
  // Still the controller's run type while idle.
  EXPECT_EQ(SYS_RUN_TYPE_VERIFICATION_e, RUNMODE_BRIDGE_ReadRunTypeStatus());
}

TEST_F(SingleInlet, CycleTimeCountsFromTheRunStart) {
  configure(10.0, 2);
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  advanceSeconds(240);
  completeRun();
  // Each timer of the chain runs one millisecond over its time.
  constexpr double kMs = 1.0 / 60000.0;
  // The run took 240 s, or 4 minutes of the 10 minute cycle, so 6 minutes remain. After 90 s more,
  // 4.5 minutes remain, with a second extra millisecond added.
  EXPECT_NEAR(6.0 + kMs, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus(), 1e-9);
  advanceSeconds(90, 1);
  EXPECT_NEAR(4.5 + 2 * kMs, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus(), 1e-9);
  // 90 s and 270 s make up the 6 minutes exactly, yet the extra milliseconds still hold the run
  // back; the 6 ms that follow cover them.
  advanceSeconds(270, 1);
  EXPECT_EQ(1u, runsStarted());
  advanceSeconds(0.006, 1);
  EXPECT_EQ(2u, runsStarted());
  EXPECT_EQ(0.0, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus());
}

TEST_F(SingleInlet, StopWhileWaitingEndsWithoutAnotherRun) {
  configure(5.0, 3);
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  completeRun();
  ASSERT_EQ(8, controllerState());
  RUNMODE_BRIDGE_StopAutomation();
  dispatchAll();
  EXPECT_EQ(1, controllerState());
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  // 600 s is twice the 5 minute cycle, so a wait that survived the stop would have started a run
  // by now.
  advanceSeconds(600, 60000);
  EXPECT_EQ(1u, runsStarted());
  EXPECT_EQ(0u, TIM_active_count());
}

// A stop while the instrument runs lets the run finish with its integration and results, and then
// ends the automation without another run; with the instrument in any other state the run is aborted.
TEST_F(SingleInlet, StopDuringARunLetsItFinishWithItsResultsOnlyWhileTheInstrumentRuns) {
  struct Case {
    SYS_INSTRUMENT_STATUS_t instrument;
    std::size_t aborts;
    i_t controllerAfterStop;
    SYS_RUNMODE_STATE_t modeAfterStop;
  } const cases[] = {{SYS_INSTRUMENT_STATUS_RUN_e, 0, 2, SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e},
                     {SYS_INSTRUMENT_STATUS_BROKEN_e, 1, 1, SYS_RUNMODE_STATE_IDLE_e}};
  configure(0.0, 3);
  // Both cases share one started domain, so each has to leave the controller idle for the next
  // StartAutomation().
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instrument);
    // The reset makes the counts below belong to this case alone, and the integrator has to be
    // switched on again after it.
    doubles::reset();
    doubles::setResult("PEKRSH_BRIDGE_GetPEKROnOff", 1);
    doubles::setResult("GC_BRIDGE_ReadInstrumentStatus", c.instrument);
    RUNMODE_BRIDGE_StartAutomation();
    dispatchAll();
    ASSERT_EQ(2, controllerState());
    RUNMODE_BRIDGE_StopAutomation();
    dispatchAll();
    EXPECT_EQ(c.aborts, doubles::count("GC_BRIDGE_AbortRun"));
    EXPECT_EQ(c.controllerAfterStop, controllerState());
    EXPECT_EQ(c.modeAfterStop, RUNMODE_BRIDGE_ReadRunModeStatus());
    // An aborted run gets no completion, so there are no results to feed in.
    if (c.aborts != 0) continue;
    completeRun();
    EXPECT_EQ(1u, doubles::count("PEKRSH_BRIDGE_DoPEKR"));
    EXPECT_EQ(1u, doubles::count("ANYAPP_BRIDGE_Analyze"));
    EXPECT_EQ(1, controllerState());
    EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
    advanceSeconds(600, 60000);
    EXPECT_EQ(1u, runsStarted()) << "no run after the stopped one";
  }
}

// A fault stops the run and no completion follows; once the instrument is operational again the
// automation stops and starts over.
TEST_F(SingleInlet, AFaultInARunEndsInARestart) {
  configure(0.0, 3);
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  RUNMODE_BRIDGE_StopRun();
  dispatchAll();
  EXPECT_EQ(6, controllerState());
  EXPECT_EQ(1u, doubles::count("GC_BRIDGE_AbortRun"));
  RUNMODE_BRIDGE_InstrumentIsOperational();
  dispatchAll();
  // One start came before the fault and one after it; the repeat number is back at 1 because the
  // sequence began anew.
  EXPECT_EQ(2u, runsStarted());
  EXPECT_EQ(2, controllerState());
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadNonadrSeqRepeatNumStatus());
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
}

TEST_F(SingleInlet, IntegratorOffGoesStraightToTheNextRun) {
  configure(0.0, 2);
  // This has to follow configure(), which switches the integrator on.
  doubles::setResult("PEKRSH_BRIDGE_GetPEKROnOff", 0);
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  RUNMODE_BRIDGE_RunCompleted();
  dispatchAll();
  EXPECT_EQ(8, controllerState());
  EXPECT_EQ(0u, doubles::count("PEKRSH_BRIDGE_DoPEKR"));
  EXPECT_EQ(0u, doubles::count("ANYAPP_BRIDGE_Analyze"));
}
