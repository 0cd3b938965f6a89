// The bridge trace of run control's interfaces: record format, function numbers, and the order of the
// calls a solution-slot load makes.
#include <set>

#include "ProvidedCalls.h"
#include "RunModeFixture.h"
#include "RunModeOutgoing.h"
#include "RunModeRanges.h"

using namespace runmodetest;

namespace {

// Tracing is switched on after the base set-up. Tests that need it off are written on RunModeTest
// directly, so moving one of them to this fixture would change what it checks.
class TracedRunMode : public RunModeTest {
 protected:
  void SetUp() override {
    RunModeTest::SetUp();
    XtUmlEnableBridgeTrace(RUNMODE_DOMAIN_ID);
  }
};

}  // namespace

TEST_F(TracedRunMode, ProvidedOperationsWriteIntegersAndRealsInParameterOrder) {
  storeAddressableMethod(2, 1, 1);
  startDomain(true);
  // Starting the domain traces records of its own. They are read and dropped here because the list
  // below is compared whole, and one leftover start-up record would fail it.
  traceLines();
  XtUmlTraceInit();
  RUNMODE_BRIDGE_WriteSequenceStreamEquilTime(2, 90.0);
  RUNMODE_BRIDGE_WriteSequenceLevel(4, 2);
  RUNMODE_BRIDGE_ReadNumberSequenceSteps();
  RUNMODE_BRIDGE_WriteStartAutomation(true);
  RUNMODE_BRIDGE_WriteMinutesBetweenVfyBlocks(-2.5);
  RUNMODE_BRIDGE_WriteCalBlockRFCalcType(SYS_RFCALCTYPE_AVERAGE_e, 1);
  RUNMODE_BRIDGE_WritePersistentData();
  // In "B,0,0,128:2,90.000000" the 128 is the function number and the arguments follow the colon.
  // Reals get six decimals, true is written as 1 and an enumerator as its number. A call without
  // arguments ends at the colon.
  EXPECT_EQ((std::vector<std::string>{"B,0,0,128:2,90.000000", "B,0,0,124:4,2", "B,0,0,45:", "B,0,0,130:1",
                                      "B,0,0,110:-2.500000", "B,0,0,92:2,1", "B,0,0,114:"}),
            traceLines());
}

TEST_F(TracedRunMode, PopulationAsksTheInstrumentThenTheHardware) {
  storeAddressableMethod(1, 1, 1);
  startDomain(true);
  // Nothing is cleared before this read, since the start-up records are the subject. Numbers 13
  // and 15 are the ones that the numbering test further down takes as already seen.
  EXPECT_EQ((std::vector<std::string>{"B,0,0,13:", "B,0,0,15:", "B,0,2,234:", "B,0,3,75:", "B,0,3,73:"}),
            traceLines());
}

TEST_F(TracedRunMode, CommandsTraceTheApplicationCalls) {
  startDomain(true);
  // While the power-up instance exists, the two commands only change its flag and the application
  // is not called, so the "B,0,1,..." records would be missing.
  runmode::destroy(runmode::any<RUNMODE_POWERUP>());
  traceLines();
  XtUmlTraceInit();
  RUNMODE_BRIDGE_StartAutomation();
  RUNMODE_BRIDGE_StopAutomation();
  EXPECT_EQ((std::vector<std::string>{"B,0,0,85:", "B,0,1,0:", "B,0,0,87:", "B,0,1,1:"}), traceLines());
}

TEST_F(TracedRunMode, ReportShellAndDisplayRecords) {
  RUNMODE_REPSH_ReportError(SYS_MSG_STREAM_FAILED_e);
  RUNMODE_REPSH_WriteArea(3, 1.25);
  RUNMODE_REPSH_WriteUnknownPeaks(2);
  RUNMODE_REPSH_WriteCalorificUnits_BTU_MASS(static_cast<SYS_CALORIE_UNITS_t>(1));
  RUNMODE_LUI_GetParamVal();
  RUNMODE_LUI_WriteValueType();
  EXPECT_EQ((std::vector<std::string>{"B,0,6,1:55", "B,0,6,6:3,1.250000", "B,0,6,58:2", "B,0,6,22:1", "B,0,8,0:",
                                      "B,0,8,24:"}),
            traceLines());
}

TEST_F(TracedRunMode, ALoadedSlotIsFollowedByTheReReadsInOrder) {
  startDomain(true);
  // All twenty characters are written, the first as 'M' and the rest as 0, before slot 4 is saved
  // and then loaded.
  for (unsigned i = 1; i <= 20; ++i) ASSERT_EQ(0, PMechWriteSolutionName(4, i, i == 1 ? 'M' : 0));
  ASSERT_EQ(0, PMechSaveSolutionToSlot(4));
  traceLines();
  XtUmlTraceInit();
  // The doubles also recorded calls during start-up. Both the trace and the call list must start
  // empty to show the same three calls of the load in the same order.
  doubles::reset();

  RUNMODE_METHOD_op_LoadSolutionSlot(4);
  EXPECT_EQ((std::vector<std::string>{"B,0,2,235:", "B,0,1,19:", "B,0,8,3:"}), traceLines());
  EXPECT_EQ((std::vector<std::string>{"GC_BRIDGE_ReadPersistentData()", "ANYAPP_BRIDGE_PopulateDomain()",
                                      "LUI_BRIDGE_PopulateDomain()"}),
            doubles::calls());

  // For slot numbers 0 and 10 the load must return without a single bridge call, so none of the
  // re-reads happens.
  XtUmlTraceInit();
  RUNMODE_METHOD_op_LoadSolutionSlot(0);
  RUNMODE_METHOD_op_LoadSolutionSlot(10);
  EXPECT_EQ(std::vector<std::string>{}, traceLines());
}

// The trace is not cleared after the start, so the check covers the calls made by population as
// well as the error report.
TEST_F(RunModeTest, NothingIsTracedWhileTracingIsOff) {
  startDomain(true);
  RUNMODE_REPSH_ReportError(55);
  EXPECT_TRUE(traceLines().empty());
}

// The accepted ranges kept for the parameter server: one row per write of a setting or line value.
TEST(RunModeRanges, OneRowPerValueWrite) {
  // The row count is pinned, so adding or removing an accepted range means changing this number
  // too.
  EXPECT_EQ(37u, std::size(runmode::kAcceptedRanges));
  const runmode::AcceptedRange* position = runmode::acceptedRange("WriteCalBlockValvePosition");
  ASSERT_NE(nullptr, position);
  EXPECT_TRUE(position->upToMaximumStream);
  const runmode::AcceptedRange* minutes = runmode::acceptedRange("WriteMinutesBetweenCalBlocks");
  ASSERT_NE(nullptr, minutes);
  EXPECT_EQ(6, minutes->min);
  EXPECT_EQ(10800, minutes->max);
  // The lookup takes whole names: "WriteCalBlock" is only the beginning of the name found above
  // and gives null, as does a name without a row.
  EXPECT_EQ(nullptr, runmode::acceptedRange("WriteCalBlock"));
  EXPECT_EQ(nullptr, runmode::acceptedRange("WriteManualLevel"));
}

TEST_F(TracedRunMode, EveryProvidedOperationTracesItsNumberAndArguments) {
  storeAddressableMethod(3, 2, 2);
  startDomain(true);
  runmode::destroy(runmode::any<RUNMODE_POWERUP>());
  std::set<int> numbers{13, 15};  // traced at start-up (above)
  for (const ProvidedCall& c : kProvidedCalls) {
    traceLines();
    XtUmlTraceInit();
    c.call();
    const std::vector<std::string> lines = traceLines();
    // The loop stops the test here on an empty trace, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(lines.empty()) << c.number;
    // Only the first record is compared. A command may trace more after its own, as
    // StartAutomation does with 85 followed by the application call.
    EXPECT_EQ("B,0,0," + std::to_string(c.number) + ":" + c.arguments, lines.front());
    EXPECT_TRUE(numbers.insert(c.number).second) << "number used twice: " << c.number;
    XtUmlTraceInit();
    // Events queued by this call are run before the next one. Whatever they trace is dropped at
    // the top of the next turn.
    testsupport::drainModelQueues();
  }
  // With 13 and 15 seeded, the table has to supply the other 141 numbers. 143 different integers
  // with lowest 0 and highest 142 leave no gap, so a new operation must take the next number and
  // raise both limits.
  EXPECT_EQ(143u, numbers.size());
  EXPECT_EQ(0, *numbers.begin());
  EXPECT_EQ(142, *numbers.rbegin());
}

TEST_F(RunModeTest, ProvidedOperationsTraceNothingWhileTracingIsOff) {
  storeAddressableMethod(3, 2, 2);
  startDomain(true);
  runmode::destroy(runmode::any<RUNMODE_POWERUP>());
  // The trace is left alone between calls, so a record from any one of them fails the single check
  // at the end.
  for (const ProvidedCall& c : kProvidedCalls) {
    c.call();
    testsupport::drainModelQueues();
  }
  EXPECT_TRUE(traceLines().empty());
}

TEST_F(TracedRunMode, StatusReadsPassTheirResultsUnchanged) {
  startDomain(true);
  runmode::destroy(runmode::any<RUNMODE_POWERUP>());
  RUNMODE_BRIDGE_StartAutomation();
  // StartAutomation only queues an event for the mode monitor. The running status expected below
  // is reached once the queue has been worked off.
  testsupport::drainModelQueues();
  // Commands are accepted even when the mode monitor will drop them.
  EXPECT_TRUE(RUNMODE_BRIDGE_StartRun());
  EXPECT_EQ(RUNMODE_STATUS_op_ReadRunModeStatus(), RUNMODE_BRIDGE_ReadRunModeStatus());
  // The line above only shows that both reads agree. This one fixes the value, so two equal but
  // wrong answers do not pass.
  EXPECT_EQ(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e, RUNMODE_BRIDGE_ReadRunModeStatus());
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadNonadrSeqRepeatNumStatus());
  EXPECT_TRUE(RUNMODE_BRIDGE_ReadVerificationOKStatus());
  EXPECT_TRUE(RUNMODE_BRIDGE_AcceptInjectionStarted());
}
