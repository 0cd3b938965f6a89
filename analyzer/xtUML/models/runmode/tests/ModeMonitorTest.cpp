// The mode monitor and the sequencer: manual runs, recalculations, automation start and end, single
// lines, stop and restart after an instrument fault, and the power-up hold.
#include <ace/ACE.h>

#include <algorithm>

#include "RunModeFixture.h"

using namespace runmodetest;

namespace {

// Walks all run list instances and returns the first of the multi-line type, or null if there is
// none. The callers dereference the result unchecked, so they must start the domain with an
// addressable method first.
RUNMODE_RUNLIST* sequenceList() {
  Escher_Iterator_s it;
  Escher_IteratorReset(&it, &runmode::instances<RUNMODE_RUNLIST>());
  while (auto* list = static_cast<RUNMODE_RUNLIST*>(Escher_IteratorNext(&it))) {
    if (list->RunListType == RUNMODE_SEQUENCE_TYPE_MULTI_LINE_e) return list;
  }
  return nullptr;
}

// Starts each test from an idle monitor with the power-up hold already ended. Tests about the hold
// itself use RunModeTest directly.
class ModeMonitor : public RunModeTest {
 protected:
  void SetUp() override {
    RunModeTest::SetUp();
    startDomain(true);
    // The instrument is operational: the power-up hold is over.
    RUNMODE_BRIDGE_InstrumentIsOperational();
    // The holder instance must be gone before a test begins, since while it exists a start is held
    // back and a recalculation is refused.
    dispatchAll();
    ASSERT_EQ(nullptr, runmode::any<RUNMODE_POWERUP>());
    // Clears the calls made by the start and by the end of the hold, so that counts in the tests
    // begin at zero. The results are set after the reset.
    doubles::reset();
    // The integrator answers that it is on, which lets a completed run go on to integration. With
    // 0 a manual run ends at RunCompleted.
    doubles::setResult("PEKRSH_BRIDGE_GetPEKROnOff", 1);
    doubles::setResult("PEKRSH_BRIDGE_GetCalibrationMethod", 2);
    doubles::setResult("PEKRSH_BRIDGE_GetCalibrationStatus", 1);
  }

  // The calls of the integrator, the application and the instrument's run commands, in order.
  static std::vector<std::string> runCalls() {
    // rfind with position 0 can match just at the start, so each test is a prefix check.
    // "GC_BRIDGE_StartRun" therefore also lets StartRunNow through. Queries such as GetPEKROnOff
    // are left out, which keeps the expected lists to commands, in recorded order.
    std::vector<std::string> out;
    for (const std::string& call : doubles::calls()) {
      if (call.rfind("PEKRSH_BRIDGE_Set", 0) == 0 || call.rfind("PEKRSH_BRIDGE_DoPEKR", 0) == 0 ||
          call.rfind("PEKRSH_BRIDGE_WriteChrom", 0) == 0 || call.rfind("ANYAPP_BRIDGE_Analyze", 0) == 0 ||
          call.rfind("ANYAPP_BRIDGE_PresetTimedRelays", 0) == 0 || call.rfind("GC_BRIDGE_StartRun", 0) == 0 ||
          call.rfind("GC_BRIDGE_AbortRun", 0) == 0 || call.rfind("ANYAPP_BRIDGE_AcceptRunStarted", 0) == 0) {
        out.push_back(call);
      }
    }
    return out;
  }

  // Stream 3, 4 replicates and replicate 2 are fixed and differ from the defaults of the created
  // record, so they can be recognised in the expected calls.
  void setManual(SYS_RUN_TYPE_t runType, i_t level, SYS_RFCALCTYPE_t mode) {
    RUNMODE_BRIDGE_WriteManualRunType(runType);
    RUNMODE_BRIDGE_WriteManualLevel(level);
    RUNMODE_BRIDGE_WriteManualRFCalcType(mode);
    RUNMODE_BRIDGE_WriteManualStream(3);
    RUNMODE_BRIDGE_WriteManualTotalReplicates(4);
    RUNMODE_BRIDGE_WriteManualReplicateNumber(2);
  }

  // The run mode as the bridge reports it, a SYS_RUNMODE_STATE value. monitorState() gives the
  // number of the state machine's own state instead, where 1 is IDLE, so the two are not
  // interchangeable.
  i_t state() { return RUNMODE_BRIDGE_ReadRunModeStatus(); }
  i_t monitorState() { return RUNMODE_STATUS_op_DebugReadMODEMONState(); }
};

}  // namespace

// Plays the outside world step by step: start, run completed, integration results, analysis
// completed. Each report is dispatched before the next one, so the monitor has reached the state
// that expects it.
TEST_F(ModeMonitor, ManualRunIntegratesAnalysesAndReturnsToIdle) {
  setManual(SYS_RUN_TYPE_CALIBRATION_e, 2, SYS_RFCALCTYPE_NO_AVERAGE_e);
  EXPECT_TRUE(RUNMODE_BRIDGE_StartRun());
  dispatchAll();
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_MANUAL_e, state());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadSolutionSlotStatus());
  EXPECT_EQ(3, RUNMODE_BRIDGE_ReadPositionSettingStatus());
  RUNMODE_BRIDGE_RunCompleted();
  dispatchAll();
  RUNMODE_BRIDGE_PEKR_Results(false, false);
  dispatchAll();
  RUNMODE_BRIDGE_AnalysisCompleted(true);
  dispatchAll();
  // The manual settings travel through unchanged: level 2, 4 replicates, replicate 2. In the final
  // call the level comes first, the run type fourth and the stream last.
  EXPECT_EQ((std::vector<std::string>{
                "GC_BRIDGE_StartRun()", "ANYAPP_BRIDGE_PresetTimedRelays()", "PEKRSH_BRIDGE_SetPEKRRunType(1)",
                "PEKRSH_BRIDGE_SetNumberLevels(2)", "PEKRSH_BRIDGE_SetRFCalcType(1)",
                "PEKRSH_BRIDGE_SetTotalReplicates(4)", "PEKRSH_BRIDGE_SetReplicateNumber(2)", "PEKRSH_BRIDGE_DoPEKR()",
                "ANYAPP_BRIDGE_Analyze(2,2,1,1,1,3)"}),
            runCalls());
  // The commit rule read what it needs.
  EXPECT_EQ(1u, doubles::count("PEKRSH_BRIDGE_GetRFCalcType"));
  EXPECT_EQ(1u, doubles::count("GC_BRIDGE_ReadErrorCodeStatus"));
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, state());
  EXPECT_EQ(1, monitorState());
  EXPECT_FALSE(RUNMODE_BRIDGE_ReadProcessingStatus());
}

// Same run as above with the mode set to IGNORE: level 2 reaches the application as 2 + 100 = 102,
// while the other arguments stay the same.
TEST_F(ModeMonitor, IgnoredResponseFactorsAddAHundredToTheLevel) {
  setManual(SYS_RUN_TYPE_CALIBRATION_e, 2, SYS_RFCALCTYPE_IGNORE_e);
  RUNMODE_BRIDGE_StartRun();
  dispatchAll();
  RUNMODE_BRIDGE_RunCompleted();
  dispatchAll();
  RUNMODE_BRIDGE_PEKR_Results(true, false);
  dispatchAll();
  EXPECT_EQ("ANYAPP_BRIDGE_Analyze(102,2,1,1,1,3)", runCalls().back());
}

TEST_F(ModeMonitor, IntegratorOffEndsAManualRunWithoutResults) {
  // Overrides the fixture's answer. No results or analysis reports are sent, so the return to idle
  // has to come from RunCompleted alone.
  doubles::setResult("PEKRSH_BRIDGE_GetPEKROnOff", 0);
  setManual(SYS_RUN_TYPE_ANALYSIS_e, 1, SYS_RFCALCTYPE_NO_AVERAGE_e);
  RUNMODE_BRIDGE_StartRun();
  dispatchAll();
  RUNMODE_BRIDGE_RunCompleted();
  dispatchAll();
  EXPECT_EQ((std::vector<std::string>{"GC_BRIDGE_StartRun()", "ANYAPP_BRIDGE_PresetTimedRelays()"}), runCalls());
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, state());
}

TEST_F(ModeMonitor, StopRunAbortsAManualRun) {
  RUNMODE_BRIDGE_StartRun();
  dispatchAll();
  RUNMODE_BRIDGE_StopRun();
  dispatchAll();
  // PresetTimedRelays is missing compared with a completed run, which shows that it belongs to the
  // run's completion and not to its start.
  EXPECT_EQ((std::vector<std::string>{"GC_BRIDGE_StartRun()", "GC_BRIDGE_AbortRun()"}), runCalls());
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, state());
}

TEST_F(ModeMonitor, RecalculationReadsTheStoredChromatogramFirst) {
  RUNMODE_BRIDGE_WriteRecalcRunType(SYS_RUN_TYPE_VERIFICATION_e);
  RUNMODE_BRIDGE_WriteRecalcLevel(3);
  RUNMODE_BRIDGE_WriteRecalcRFCalcType(SYS_RFCALCTYPE_AVERAGE_e);
  // The argument is the stream: 5 shows up as the position status and as the last argument of
  // Analyze.
  EXPECT_TRUE(RUNMODE_BRIDGE_Recalculate(5));
  dispatchAll();
  EXPECT_EQ(SYS_RUNMODE_STATE_RECALCULATING_e, state());
  EXPECT_TRUE(RUNMODE_BRIDGE_ReadProcessingStatus());
  EXPECT_EQ(5, RUNMODE_BRIDGE_ReadPositionSettingStatus());
  // Recalculate checks the status at the call and returns false at once, so the refused stream 2
  // leaves no trace in the calls below.
  EXPECT_FALSE(RUNMODE_BRIDGE_Recalculate(2));  // not idle
  RUNMODE_BRIDGE_PEKR_Results(false, true);
  dispatchAll();
  // Reporting false does not hold the monitor in recalculation. It still returns to idle.
  RUNMODE_BRIDGE_AnalysisCompleted(false);
  dispatchAll();
  // There is no StartRun, as no new run is made. Replicate 1 of 1 comes from the record's initial
  // values, since the test does not write them. The request to read the chromatogram from flash
  // has to precede DoPEKR, which uses it.
  EXPECT_EQ((std::vector<std::string>{
                "PEKRSH_BRIDGE_SetPEKRRunType(3)", "PEKRSH_BRIDGE_SetNumberLevels(3)", "PEKRSH_BRIDGE_SetRFCalcType(2)",
                "PEKRSH_BRIDGE_SetTotalReplicates(1)", "PEKRSH_BRIDGE_SetReplicateNumber(1)",
                "PEKRSH_BRIDGE_WriteChromReadFromFlashOnce()", "PEKRSH_BRIDGE_DoPEKR()",
                "ANYAPP_BRIDGE_Analyze(3,2,1,3,1,5)"}),
            runCalls());
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, state());
}

TEST_F(ModeMonitor, AutomationArmsTheWatchdogsFromRunAndCycleTime) {
  // ACE's debug flag is shared by the whole process, so it is saved here and put back at the end.
  const bool debugWas = ACE::debug();
  ACE::debug(true);
  // The expected thresholds do not simply follow the cycle time: 5 minutes (300 s) give 820 s and
  // 10 minutes (600 s) give 1020 s, so 300 s more add just 200 s. A cycle time of 0 gives
  // threshold 0, the same value that the end of automation sets.
  struct Case {
    double cycleMinutes;
    const char* threshold;
    const char* line;
  } const cases[] = {{5.0, "WATCHDOG_SetThreshold(820)", "[0] Automation start. [th = 820 s]"},
                     {10.0, "WATCHDOG_SetThreshold(1020)", "[0] Automation start. [th = 1020 s]"},
                     {0.0, "WATCHDOG_SetThreshold(0)", "[0] Automation start. [th = 0 s]"}};
  for (const Case& c : cases) {
    RUNMODE_BRIDGE_WriteTimeBetweenRuns(c.cycleMinutes);
    doubles::reset();
    // The largest of the four run times, 400, is the expected second watchdog threshold in each
    // case. It is neither first nor last, so taking an end of the queue would fail. The results
    // are queued after the reset and anew for each case.
    doubles::queueResults("GC_BRIDGE_ReadRunTime", {100, 400, 0, 250});
    log.clear();
    RUNMODE_BRIDGE_StartAutomation();
    dispatchAll();
    // at(0) picks the first call after the reset, before the stop below can add others. It throws
    // if no call was made, so a missing one fails the test.
    EXPECT_EQ((std::vector<std::string>{"WATCHDOG_W2SetThreshold(400)", c.threshold}),
              (std::vector<std::string>{doubles::callsTo("WATCHDOG_W2SetThreshold").at(0),
                                        doubles::callsTo("WATCHDOG_SetThreshold").at(0)}));
    EXPECT_NE(std::string::npos, log.text().find(c.line)) << log.text();
    // The instrument does not run: the stop aborts the run just started.
    RUNMODE_BRIDGE_StopAutomation();
    dispatchAll();
    EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, state());
  }
  ACE::debug(debugWas);
}

TEST_F(ModeMonitor, AutomationFinishedTurnsTheWatchdogsOff) {
  ACE::debug(true);
  RUNMODE_MODEMON* monitor = runmode::any<RUNMODE_MODEMON>();
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  ASSERT_EQ(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e, state());
  // Starting automation sets the thresholds too. Without this reset, at(0) would find the start's
  // call instead of the one made at the end.
  doubles::reset();
  log.clear();
  // Sending the completion event straight to the monitor saves playing the whole sequence to its
  // end.
  Escher_SendEvent(Escher_NewxtUMLEvent(monitor, &RUNMODE_MODEMONevent10c));
  dispatchAll();
  EXPECT_EQ((std::vector<std::string>{"WATCHDOG_SetThreshold(0)", "WATCHDOG_W2TurnOff()"}),
            (std::vector<std::string>{doubles::callsTo("WATCHDOG_SetThreshold").at(0),
                                      doubles::callsTo("WATCHDOG_W2TurnOff").at(0)}));
  EXPECT_NE(std::string::npos, log.text().find("[0] Automation completed")) << log.text();
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, state());
  ACE::debug(false);
}

TEST_F(ModeMonitor, StopWhileIdleReentersIdleWithoutRestart) {
  RUNMODE_MODEMON* monitor = runmode::any<RUNMODE_MODEMON>();
  // Leftovers are planted by hand: both flags and a stop request linked to the sequencer. Entering
  // idle again has to clear all three.
  monitor->Processing = true;
  monitor->RestartAfterError = true;
  RUNMODE_STOPRQ* leftover = runmode::create<RUNMODE_STOPRQ>();
  RUNMODE_STOPRQ_R13_Link(runmode::any<RUNMODE_SEQ>(), leftover);
  EXPECT_TRUE(RUNMODE_BRIDGE_StopAutomation());
  dispatchAll();
  EXPECT_EQ(1, monitorState());
  EXPECT_FALSE(monitor->Processing);
  EXPECT_FALSE(monitor->RestartAfterError);
  EXPECT_EQ(0u, runmode::count<RUNMODE_STOPRQ>());
  // RestartAfterError was true when the stop arrived, so the zero counts show that the flag was
  // dropped without causing a start.
  EXPECT_EQ(0u, doubles::count("ANYAPP_BRIDGE_AcceptAutomationStarted"));
  EXPECT_EQ(0u, doubles::count("GC_BRIDGE_StartRunNow"));
}

TEST_F(ModeMonitor, RequestsThatDoNotFitAreDropped) {
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  ASSERT_EQ(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e, state());
  // True means that the request was taken, not that a run will follow: the monitor drops it on
  // dispatch. Recalculate differs, as it refuses at the call.
  EXPECT_TRUE(RUNMODE_BRIDGE_StartRun());  // accepted, then dropped
  dispatchAll();
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e, state());
  // count() compares the whole name, so the StartRunNow of the automation does not count here,
  // unlike in the prefix filter of runCalls().
  EXPECT_EQ(0u, doubles::count("GC_BRIDGE_StartRun"));
  EXPECT_FALSE(RUNMODE_BRIDGE_Recalculate(2));
}

TEST_F(ModeMonitor, OperationalWhileIdleDoesNothing) {
  RUNMODE_BRIDGE_InstrumentIsOperational();
  // The queue is inspected without dispatching first, since dispatchAll would empty it and hide an
  // event sent by mistake.
  EXPECT_TRUE(takeQueued().empty());
  EXPECT_EQ(0u, doubles::count("ANYAPP_BRIDGE_AcceptAutomationStopped"));
  EXPECT_FALSE(runmode::any<RUNMODE_MODEMON>()->RestartAfterError);
}

// Recovery goes through a stop and a new start: one AbortRun for the run under way, then a second
// StartRunNow. No stop request may remain, or it would hold up the restart.
TEST_F(ModeMonitor, OperationalAgainDuringAutomationRestartsIt) {
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  ASSERT_EQ(1u, doubles::count("GC_BRIDGE_StartRunNow"));
  RUNMODE_BRIDGE_InstrumentIsOperational();  // the instrument recovered from a fault
  dispatchAll();
  EXPECT_EQ(2u, doubles::count("GC_BRIDGE_StartRunNow"));  // the restart's first run
  EXPECT_EQ(1u, doubles::count("GC_BRIDGE_AbortRun"));
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e, state());
  EXPECT_EQ(0u, runmode::count<RUNMODE_STOPRQ>());
}

TEST_F(ModeMonitor, OperationalAgainWithAStopPendingStaysStopped) {
  RUNMODE_BRIDGE_StartAutomation();
  dispatchAll();
  // The user's stop is on its way when the instrument recovers.
  RUNMODE_STOPRQ* pending = runmode::create<RUNMODE_STOPRQ>();
  RUNMODE_STOPRQ_R13_Link(runmode::any<RUNMODE_SEQ>(), pending);
  RUNMODE_BRIDGE_InstrumentIsOperational();
  dispatchAll();
  EXPECT_EQ(1u, doubles::count("GC_BRIDGE_StartRunNow"));
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, state());
}

// ---- Power-up ------------------------------------------------------------------------------------------
TEST_F(RunModeTest, DuringPowerUpStartWaitsForTheInstrumentAndStopCancels) {
  startDomain(true);
  doubles::reset();
  EXPECT_TRUE(RUNMODE_BRIDGE_StartAutomation());
  EXPECT_FALSE(RUNMODE_BRIDGE_Recalculate(1));
  dispatchAll();
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  EXPECT_EQ(0u, doubles::count("GC_BRIDGE_StartRunNow"));
  EXPECT_TRUE(RUNMODE_BRIDGE_StopAutomation());
  RUNMODE_BRIDGE_InstrumentIsOperational();
  dispatchAll();
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  EXPECT_EQ(nullptr, runmode::any<RUNMODE_POWERUP>());
  EXPECT_TRUE(RUNMODE_BRIDGE_Recalculate(1));
}

TEST_F(RunModeTest, PowerUpStartBeginsWhenTheInstrumentIsOperational) {
  startDomain(true);
  RUNMODE_BRIDGE_StartAutomation();
  doubles::reset();
  RUNMODE_BRIDGE_InstrumentIsOperational();
  // Only the hold ends: no stop is sent on the way.
  EXPECT_EQ(0u, doubles::count("ANYAPP_BRIDGE_AcceptAutomationStopped"));
  dispatchAll();
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  EXPECT_EQ(1u, doubles::count("GC_BRIDGE_StartRunNow"));
}

// ---- Single lines (addressable configuration) ------------------------------------------------------
TEST_F(RunModeTest, SingleLineOutsideTheTableStartsNothing) {
  storeAddressableMethod(1, 1, 1);
  startDomain(true);
  // Removes the hold directly, without the operational report that the ModeMonitor fixture uses.
  runmode::destroy(runmode::any<RUNMODE_POWERUP>());
  for (i_t line : {0, -1, 2}) {
    EXPECT_TRUE(RUNMODE_BRIDGE_ExecuteSingleLine(line));
    dispatchAll();
    EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, RUNMODE_BRIDGE_ReadRunModeStatus()) << line;
    EXPECT_EQ(1, RUNMODE_STATUS_op_DebugReadMODEMONState()) << line;
    EXPECT_FALSE(sequenceList()->IsActive) << line;
  }
}

TEST_F(RunModeTest, SingleLineOfAOneLineTableGoesToTheSequencer) {
  storeAddressableMethod(1, 1, 1);
  startDomain(true);
  runmode::destroy(runmode::any<RUNMODE_POWERUP>());
  RUNMODE_BRIDGE_ExecuteSingleLine(1);
  // Step by step: the monitor sends S9, the sequencer routes it to the addressable controller.
  std::vector<Queued> queued;
  // Takes a single event instead of calling dispatchAll, so that what the monitor sends in
  // response can be examined before anyone consumes it.
  Escher_xtUMLEvent_t* m12 = DequeueOoaNonSelfEvent(0);
  ASSERT_NE(nullptr, m12);
  Escher_DispatchAndFree(m12);
  queued = takeQueued();
  // The monitor's event to itself comes first, then the one for the sequencer.
  ASSERT_EQ(2u, queued.size());
  EXPECT_EQ(RUNMODE_MODEMON_CLASS_NUMBER, queued[0].classNumber);  // M6, self
  EXPECT_EQ(RUNMODE_MODEMONevent6c.event_number, queued[0].number);
  EXPECT_EQ(RUNMODE_SEQ_CLASS_NUMBER, queued[1].classNumber);
  EXPECT_EQ(RUNMODE_SEQevent9c.event_number, queued[1].number);
  // Both are set although neither of the two events has been dispatched, so the monitor prepares
  // the list itself before the sequencer acts on it.
  EXPECT_EQ(1, sequenceList()->ExecutingSingleLine);
  EXPECT_TRUE(sequenceList()->IsActive);
}
