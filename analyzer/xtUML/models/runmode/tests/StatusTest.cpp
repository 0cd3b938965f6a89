// The run-control status as the rest of the system reads it, and the routing of the reports.
#include "RunModeFixture.h"

using namespace runmodetest;

namespace {

// Checks what the status bridge answers while executions are under way, and which state machine
// receives each incoming report. Setup stores three sequence lines and two lines in each block,
// starts the domain and finds the multi-line run list. The helpers then create linked execution
// instances by hand, so a test can present a running line without driving the sequencer. The
// bridge reads are compared with the row values the fixture stored, while reports are checked by
// taking the resulting events off the queue before they are dispatched.
class Status : public RunModeTest {
 protected:
  void SetUp() override {
    RunModeTest::SetUp();
    storeAddressableMethod(3, 2, 2);
    startDomain(true);
    runmode::destroy(runmode::any<RUNMODE_POWERUP>());
    controller = runmode::any<RUNMODE_ADR>();
    sequenceList = controller->R11_stream_selector == nullptr ? nullptr : listOf(RUNMODE_SEQUENCE_TYPE_MULTI_LINE_e);
  }
  // Walks the run list instances and returns the first one of the given type, or null when there
  // is none.
  static RUNMODE_RUNLIST* listOf(SYS_SEQUENCE_TYPE_t type) {
    Escher_Iterator_s it;
    Escher_IteratorReset(&it, &runmode::instances<RUNMODE_RUNLIST>());
    while (auto* list = static_cast<RUNMODE_RUNLIST*>(Escher_IteratorNext(&it))) {
      if (list->RunListType == type) return list;
    }
    return nullptr;
  }
  // Needs a stream selector, since the run list it links to stays null without one. The execution
  // number is fixed at 4, which the line reads below expect back.
  RUNMODE_SEQ_EXEC* startSequenceLine(i_t line, i_t replicate) {
    auto* execution = runmode::create<RUNMODE_SEQ_EXEC>();
    RUNMODE_SEQ_EXEC_R2_Link(controller, sequenceList, execution);
    execution->LineNumber = line;
    execution->Replicate = replicate;
    execution->SequenceExecutionNumber = 4;
    return execution;
  }
  RUNMODE_CAL_EXEC* startCalibrationLine(i_t line) {
    auto* execution = runmode::create<RUNMODE_CAL_EXEC>();
    RUNMODE_CAL_EXEC_R3_Link(controller, runmode::any<RUNMODE_CALBLOCK>(), execution);
    execution->LineNumber = line;
    // Differs from the replicates the tests give their sequence lines, so a read shows which
    // execution it came from.
    execution->Replicate = 7;
    return execution;
  }

  RUNMODE_ADR* controller = nullptr;
  RUNMODE_RUNLIST* sequenceList = nullptr;
};

}  // namespace

TEST_F(Status, EquilibrationOverridesTheBlockStates) {
  setStatus(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e);
  startSequenceLine(2, 1);
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  startCalibrationLine(1);
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_CALIBRATION_BLOCK_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  RUNMODE_MINTIMER* equilibration = controller->R11_stream_selector->R14_is_timed_by;
  // Equilibration is reported while the timer has been set and time is left, so both fields are
  // needed here.
  equilibration->bTimerWasSet = true;
  equilibration->TimeLeft = 1.0;
  EXPECT_EQ(SYS_RUNMODE_STATE_EQUILIBRATING_STREAM_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  equilibration->TimeLeft = 0.0;  // the last timer has run out
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_CALIBRATION_BLOCK_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  setStatus(SYS_RUNMODE_STATE_RUNNING_MANUAL_e);
  // The timer is running again, yet a manual run keeps its own status: equilibration overrides the
  // sequence and block states but not this one.
  equilibration->TimeLeft = 1.0;
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_MANUAL_e, RUNMODE_BRIDGE_ReadRunModeStatus());
}

TEST_F(Status, LineReadsFollowCalibrationThenVerificationThenSequence) {
  setStatus(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e);
  startSequenceLine(2, 3);
  // Sequence line 2: valve 11, run type 1, level 31, slot 1.
  EXPECT_EQ(11, RUNMODE_BRIDGE_ReadPositionSettingStatus());
  EXPECT_EQ(31, RUNMODE_BRIDGE_ReadLevelStatus());
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadSolutionSlotStatus());
  EXPECT_EQ(SYS_RUN_TYPE_CALIBRATION_e, RUNMODE_BRIDGE_ReadRunTypeStatus());
  EXPECT_EQ(2, RUNMODE_BRIDGE_ReadLineNumberStatus());
  EXPECT_EQ(3, RUNMODE_BRIDGE_ReadReplicateStatus());
  EXPECT_EQ(4, RUNMODE_BRIDGE_ReadSequenceExecutionNumberStatus());
  startCalibrationLine(2);
  // Calibration line 2: valve 51, level 71, slot 2.
  EXPECT_EQ(51, RUNMODE_BRIDGE_ReadPositionSettingStatus());
  EXPECT_EQ(71, RUNMODE_BRIDGE_ReadLevelStatus());
  EXPECT_EQ(2, RUNMODE_BRIDGE_ReadSolutionSlotStatus());
  EXPECT_EQ(SYS_RUN_TYPE_CALIBRATION_e, RUNMODE_BRIDGE_ReadRunTypeStatus());
  EXPECT_EQ(7, RUNMODE_BRIDGE_ReadReplicateStatus());
  // A line number beyond the block reads as no line.
  runmode::any<RUNMODE_CAL_EXEC>()->LineNumber = 9;
  EXPECT_EQ(11, RUNMODE_BRIDGE_ReadPositionSettingStatus());
}

TEST_F(Status, ReportsGoToTheMonitorOnlyForItsOwnRuns) {
  struct Case {
    SYS_RUNMODE_STATE_t status;
    Escher_ClassNumber_t target;
  } const cases[] = {{SYS_RUNMODE_STATE_RUNNING_MANUAL_e, RUNMODE_MODEMON_CLASS_NUMBER},
                     {SYS_RUNMODE_STATE_RECALCULATING_e, RUNMODE_MODEMON_CLASS_NUMBER},
                     {SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e, RUNMODE_SEQ_CLASS_NUMBER},
                     {SYS_RUNMODE_STATE_IDLE_e, RUNMODE_SEQ_CLASS_NUMBER}};
  for (const Case& c : cases) {
    setStatus(c.status);
    // Set again on each pass, because the completed analysis must clear it even when the analysis
    // reports failure.
    runmode::any<RUNMODE_MODEMON>()->Processing = true;
    RUNMODE_BRIDGE_AnalysisCompleted(false);
    Escher_xtUMLEvent_t* event = DequeueOoaNonSelfEvent(0);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(c.target, event->destination_object_number) << c.status;
    EXPECT_FALSE(reinterpret_cast<RUNMODE_AnyAppEvent_t*>(event)->p_AnyAppOK);
    // Events taken off the queue by hand are never dispatched, so the test frees them itself.
    Escher_DeletextUMLEvent(event);
    EXPECT_FALSE(RUNMODE_BRIDGE_ReadProcessingStatus());
    RUNMODE_BRIDGE_PEKR_Results(true, false);
    event = DequeueOoaNonSelfEvent(0);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(c.target, event->destination_object_number) << c.status;
    // The two limits were sent with opposite values, so a swap between them would show.
    EXPECT_TRUE(reinterpret_cast<RUNMODE_LimitsEvent_t*>(event)->p_LessThanLimit1);
    EXPECT_FALSE(reinterpret_cast<RUNMODE_LimitsEvent_t*>(event)->p_LessThanLimit2);
    Escher_DeletextUMLEvent(event);
  }
}

TEST_F(Status, InjectionStartArmsTheDelayOnlyWithASequenceExecution) {
  // Without a sequence execution the injection start is still accepted, but there is nothing to
  // time.
  EXPECT_TRUE(RUNMODE_BRIDGE_AcceptInjectionStarted());
  EXPECT_EQ(0u, TIM_active_count());
  RUNMODE_SEQ_EXEC* execution = startSequenceLine(1, 1);
  EXPECT_TRUE(RUNMODE_BRIDGE_AcceptInjectionStarted());
  EXPECT_EQ(1u, TIM_active_count());
  // The fake clock has not moved since the timer was armed, so the whole delay is left and an
  // exact comparison holds.
  EXPECT_EQ(10001000u, TIM_timer_remaining_time(execution->InjectionDelayTimer));
}

TEST_F(RunModeTest, ReadsWithoutInstancesAnswerNothing) {
  // The fixture has registered the domain but this test never starts it, so the reads find no
  // instances and must fall back to fixed answers.
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadRunTypeStatus());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadLevelStatus());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadPositionSettingStatus());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadSolutionSlotStatus());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadLineNumberStatus());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadReplicateStatus());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadSequenceExecutionNumberStatus());
  EXPECT_EQ(0.0, RUNMODE_BRIDGE_ReadStreamEquilibrationTimeStatus());
  EXPECT_EQ(0.0, RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadAnalyzingStream());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadCurrentPositionStatus());
  EXPECT_FALSE(RUNMODE_BRIDGE_ReadProcessingStatus());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadNonadrSeqRepeatNumStatus());
  // No monitor instance gives -1 here, where the other numeric reads give 0.
  EXPECT_EQ(-1, RUNMODE_STATUS_op_DebugReadMODEMONState());
  // Reports without the instances they would reach do nothing.
  RUNMODE_BRIDGE_RunCompleted();
  RUNMODE_BRIDGE_PEKR_Results(false, false);
  RUNMODE_BRIDGE_AnalysisCompleted(true);
  RUNMODE_BRIDGE_InstrumentIsOperational();
  RUNMODE_BRIDGE_PositioningError();
  RUNMODE_BRIDGE_StreamPositioned();
  EXPECT_TRUE(takeQueued().empty());
}
