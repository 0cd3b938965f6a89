// The method tables through the provided interface: line addressing, writes and their refusal during
// automation, appends and clears, the configuration without stream selector.
#include "RunModeFixture.h"

using namespace runmodetest;
using runmode::any;

namespace {

// A line write of each table through the provided interface, with the value it stores and how to
// read it back. `duringAutomation` is whether it still acts while automation runs.
struct LineWrite {
  // Also becomes the suffix of the generated test name, so it must be unique in the table and hold
  // just letters, digits and underscores.
  const char* name;
  // Takes the step first, whatever order the wrapped bridge call uses.
  bool (*write)(i_t step, double value);
  // Integers and enumerators are widened to double, which holds such small values exactly, so one
  // EXPECT_EQ fits every row.
  double (*read)(i_t step);
  bool duringAutomation;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the raw bytes of the struct.
inline void PrintTo(const LineWrite& c, std::ostream* os) { *os << c.name; }


// The lambdas capture nothing, which is what lets them convert to plain function pointers. They
// also hide the interface's mixed argument order: equilibration times and valve positions take the
// step first, the other writes take it last. Of all rows, just the sequence's level and solution
// slot still act during automation. A new write is covered by both parameterised tests once it has
// a row here.
const LineWrite kLineWrites[] = {
    {"SequenceLevel", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteSequenceLevel(int(v), s); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadSequenceLevel(s)); }, true},
    {"SequenceSolutionSlot", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteSequenceSolutionSlot(int(v), s); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadSequenceSolutionSlot(s)); }, true},
    {"SequenceNumberOfRuns", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteSequenceNumberOfRuns(int(v), s); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadSequenceNumberOfRuns(s)); }, false},
    {"SequenceRunType",
     [](i_t s, double v) { return RUNMODE_BRIDGE_WriteSequenceRunType(static_cast<SYS_RUN_TYPE_t>(int(v)), s); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadSequenceRunType(s)); }, false},
    {"SequenceStreamEquilTime", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteSequenceStreamEquilTime(s, v); },
     [](i_t s) { return RUNMODE_BRIDGE_ReadSequenceStreamEquilTime(s); }, false},
    {"SequenceValvePosition", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteSequenceValvePosition(s, int(v)); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadSequenceValvePosition(s)); }, false},
    {"CalBlockLevel", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteCalBlockLevel(int(v), s); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadCalBlockLevel(s)); }, false},
    {"CalBlockNumberOfCalibrations",
     [](i_t s, double v) { return RUNMODE_BRIDGE_WriteCalBlockNumberOfCalibrations(int(v), s); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(s)); }, false},
    {"CalBlockRFCalcType",
     [](i_t s, double v) { return RUNMODE_BRIDGE_WriteCalBlockRFCalcType(static_cast<SYS_RFCALCTYPE_t>(int(v)), s); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadCalBlockRFCalcType(s)); }, false},
    {"CalBlockSolutionSlot", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteCalBlockSolutionSlot(int(v), s); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadCalBlockSolutionSlot(s)); }, false},
    {"CalBlockStreamEquilTime", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteCalBlockStreamEquilTime(s, v); },
     [](i_t s) { return RUNMODE_BRIDGE_ReadCalBlockStreamEquilTime(s); }, false},
    {"CalBlockValvePosition", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteCalBlockValvePosition(s, int(v)); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadCalBlockValvePosition(s)); }, false},
    {"VfyBlockLevel", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteVfyBlockLevel(int(v), s); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadVfyBlockLevel(s)); }, false},
    {"VfyBlockNumberOfRuns", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteVfyBlockNumberOfRuns(int(v), s); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadVfyBlockNumberOfRuns(s)); }, false},
    {"VfyBlockSolutionSlot", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteVfyBlockSolutionSlot(int(v), s); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadVfyBlockSolutionSlot(s)); }, false},
    {"VfyBlockStreamEquilTime", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteVfyBlockStreamEquilTime(s, v); },
     [](i_t s) { return RUNMODE_BRIDGE_ReadVfyBlockStreamEquilTime(s); }, false},
    {"VfyBlockValvePosition", [](i_t s, double v) { return RUNMODE_BRIDGE_WriteVfyBlockValvePosition(s, int(v)); },
     [](i_t s) { return double(RUNMODE_BRIDGE_ReadVfyBlockValvePosition(s)); }, false},
};

// Stored values the test writes: outside every accepted range, since run control stores unchecked.
constexpr double kValue = 3.0;
constexpr double kOddValue = 777.0;

// Adds WithParamInterface to RunModeTest instead of deriving from TestWithParam, because
// RunModeTest already is a GoogleTest fixture and a second Test base would be ambiguous.
class LineWrites : public RunModeTest, public ::testing::WithParamInterface<LineWrite> {
 protected:
  void SetUp() override {
    RunModeTest::SetUp();
    storeAddressableMethod(3, 3, 3);
    startDomain(true);
  }
};

}  // namespace

// Runs once per row of kLineWrites. It sets no automation status, so the writes that automation
// refuses go through here as well.
TEST_P(LineWrites, StepsAddressLinesAndStoreUnchecked) {
  const LineWrite& w = GetParam();
  // Line 2 of 3 takes the value; lines 1 and 3 keep theirs.
  const double before1 = w.read(1), before3 = w.read(3);
  // An ASSERT, since the reads that follow would say nothing about addressing if the write had
  // been refused.
  ASSERT_TRUE(w.write(2, kValue));
  EXPECT_EQ(kValue, w.read(2));
  EXPECT_EQ(before1, w.read(1));
  EXPECT_EQ(before3, w.read(3));
  // Steps 0 and -5 address line 1.
  ASSERT_TRUE(w.write(0, kOddValue));
  // Step 0 was written and step 1 reads 777, so low steps are raised to 1 for writing. The read at
  // -5 shows the same for reading.
  EXPECT_EQ(kOddValue, w.read(1));
  EXPECT_EQ(kOddValue, w.read(-5));
  // One past the end: read 0, write refused.
  EXPECT_EQ(0.0, w.read(4));
  EXPECT_FALSE(w.write(4, kValue));
}

// The status is set directly, with no sequence running, so the outcome depends on the status
// alone.
TEST_P(LineWrites, DuringAutomationOnlyLevelAndSlotOfTheSequenceAct) {
  const LineWrite& w = GetParam();
  setStatus(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e);
  const double before = w.read(1);
  EXPECT_EQ(w.duringAutomation, w.write(1, kValue));
  // A refused write must also leave the line as it was, not merely return false. The read itself
  // works in either case, since automation does not block reads.
  EXPECT_EQ(w.duringAutomation ? kValue : before, w.read(1));
  // Any other status lets every write through.
  setStatus(SYS_RUNMODE_STATE_RUNNING_MANUAL_e);
  EXPECT_TRUE(w.write(1, kValue));
}

// The generator names each instance after its row, as in
// RunMode/LineWrites.StepsAddressLinesAndStoreUnchecked/CalBlockLevel. GoogleTest rejects
// duplicate names, so two rows may not share one.
INSTANTIATE_TEST_SUITE_P(RunMode, LineWrites, ::testing::ValuesIn(kLineWrites),
                         [](const ::testing::TestParamInfo<LineWrite>& info) { return std::string(info.param.name); });

// Two writes take the step first and the value second; the others the other way round.
TEST_F(RunModeTest, ArgumentOrderOfLineWritesIsPartOfTheInterface) {
  storeAddressableMethod(3, 1, 1);
  startDomain(true);
  // Both arguments are numbers, so a swapped call would still compile. Here step 2 takes 90.0.
  // Read the other way round, step 90 would lie past the three lines and the write would be
  // refused.
  ASSERT_TRUE(RUNMODE_BRIDGE_WriteSequenceStreamEquilTime(2, 90.0));
  EXPECT_EQ(90.0, RUNMODE_BRIDGE_ReadSequenceStreamEquilTime(2));
  ASSERT_TRUE(RUNMODE_BRIDGE_WriteSequenceLevel(7, 3));
  EXPECT_EQ(7, RUNMODE_BRIDGE_ReadSequenceLevel(3));
  ASSERT_TRUE(RUNMODE_BRIDGE_WriteSequenceValvePosition(1, 12));
  EXPECT_EQ(12, RUNMODE_BRIDGE_ReadSequenceValvePosition(1));
}

TEST_F(RunModeTest, AppendsStopAtTheTableCapacities) {
  // The arguments are the line counts of sequence, calibration and verification. The first two
  // start one below their capacities of 100 and 20, so one append fills the table and the next is
  // refused.
  storeAddressableMethod(99, 19, 0);
  startDomain(true);
  ASSERT_EQ(99, RUNMODE_BRIDGE_ReadNumberSequenceSteps());
  EXPECT_TRUE(RUNMODE_BRIDGE_AppendDefaultSequenceStep());
  EXPECT_EQ(100, RUNMODE_BRIDGE_ReadNumberSequenceSteps());
  EXPECT_FALSE(RUNMODE_BRIDGE_AppendDefaultSequenceStep());
  EXPECT_EQ(100, RUNMODE_BRIDGE_ReadNumberSequenceSteps());

  EXPECT_TRUE(RUNMODE_BRIDGE_AppendDefaultCalibrationStep());
  EXPECT_FALSE(RUNMODE_BRIDGE_AppendDefaultCalibrationStep());
  EXPECT_EQ(20, RUNMODE_BRIDGE_ReadNumberCalibrationSteps());

  // An empty verification block takes a default first line, then grows to 20.
  ASSERT_EQ(0, RUNMODE_BRIDGE_ReadNumberVerificationSteps());
  // Twenty appends take the block from 0 to 20 lines. The ASSERT stops at the first refusal and
  // prints its index, and the append after the loop is the one that must fail.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(RUNMODE_BRIDGE_AppendDefaultVerificationStep()) << i;
  EXPECT_FALSE(RUNMODE_BRIDGE_AppendDefaultVerificationStep());
  EXPECT_EQ(20, RUNMODE_BRIDGE_ReadNumberVerificationSteps());
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadVfyBlockValvePosition(20));
}

TEST_F(RunModeTest, AppendedAndClearedLinesHoldTheDefaults) {
  storeAddressableMethod(2, 3, 2);
  startDomain(true);
  // Clearing does not leave an empty table: the three stored lines give way to a single default
  // line.
  ASSERT_TRUE(RUNMODE_BRIDGE_ClearCalibrationBlock());
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadNumberCalibrationSteps());
  // In order: valve position, number of calibrations, level, equilibration time, response factor
  // mode, solution slot. Doubles let the mixed types share one comparison.
  EXPECT_EQ((std::vector<double>{1, 1, 1, 60.0, SYS_RFCALCTYPE_IGNORE_e, 0}),
            (std::vector<double>{double(RUNMODE_BRIDGE_ReadCalBlockValvePosition(1)),
                                 double(RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(1)),
                                 double(RUNMODE_BRIDGE_ReadCalBlockLevel(1)), RUNMODE_BRIDGE_ReadCalBlockStreamEquilTime(1),
                                 double(RUNMODE_BRIDGE_ReadCalBlockRFCalcType(1)),
                                 double(RUNMODE_BRIDGE_ReadCalBlockSolutionSlot(1))}));
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadCalBlockLevel(2)) << "the old lines are gone";

  ASSERT_TRUE(RUNMODE_BRIDGE_ClearSequenceTable());
  ASSERT_TRUE(RUNMODE_BRIDGE_AppendDefaultSequenceStep());
  EXPECT_EQ(2, RUNMODE_BRIDGE_ReadNumberSequenceSteps());
  EXPECT_EQ((std::vector<double>{1, SYS_RUN_TYPE_ANALYSIS_e, 1, 1, 60.0, 0}),
            (std::vector<double>{double(RUNMODE_BRIDGE_ReadSequenceValvePosition(2)),
                                 double(RUNMODE_BRIDGE_ReadSequenceRunType(2)),
                                 double(RUNMODE_BRIDGE_ReadSequenceNumberOfRuns(2)),
                                 double(RUNMODE_BRIDGE_ReadSequenceLevel(2)), RUNMODE_BRIDGE_ReadSequenceStreamEquilTime(2),
                                 double(RUNMODE_BRIDGE_ReadSequenceSolutionSlot(2))}));

  ASSERT_TRUE(RUNMODE_BRIDGE_ClearVerificationBlock());
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadNumberVerificationSteps());
  EXPECT_EQ(60.0, RUNMODE_BRIDGE_ReadVfyBlockStreamEquilTime(1));
}

TEST_F(RunModeTest, StructureAndSettingsAreRefusedDuringAutomation) {
  storeAddressableMethod(2, 2, 2);
  startDomain(true);
  setStatus(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e);
  EXPECT_FALSE(RUNMODE_BRIDGE_AppendDefaultSequenceStep());
  EXPECT_FALSE(RUNMODE_BRIDGE_AppendDefaultCalibrationStep());
  EXPECT_FALSE(RUNMODE_BRIDGE_AppendDefaultVerificationStep());
  EXPECT_FALSE(RUNMODE_BRIDGE_ClearSequenceTable());
  EXPECT_FALSE(RUNMODE_BRIDGE_ClearCalibrationBlock());
  EXPECT_FALSE(RUNMODE_BRIDGE_ClearVerificationBlock());
  // Still the two stored lines: an append that got through would give 3, a clear 1.
  EXPECT_EQ(2, RUNMODE_BRIDGE_ReadNumberSequenceSteps());
  EXPECT_FALSE(RUNMODE_BRIDGE_WriteTimeBetweenRuns(5.0));
  EXPECT_FALSE(RUNMODE_BRIDGE_WriteNumberOfTimesThrough(3));
  EXPECT_FALSE(RUNMODE_BRIDGE_WriteStreamAheadYN(SYS_YES_NO_YES_e));
  EXPECT_FALSE(RUNMODE_BRIDGE_WriteCalibrationHour(5));
  EXPECT_FALSE(RUNMODE_BRIDGE_WriteMinutesBetweenVfyBlocks(30.0));
  // Means something as long as the time that the domain starts with is not 5.0. Change the refused
  // value above if that default changes.
  EXPECT_NE(5.0, RUNMODE_BRIDGE_ReadTimeBetweenRuns());
  // Manual-run and recalculation parameters are never refused.
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteManualLevel(4));
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteManualStream(9));
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteManualRunType(SYS_RUN_TYPE_CALIBRATION_e));
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteRecalcLevel(6));
  EXPECT_EQ(4, RUNMODE_BRIDGE_ReadManualLevel());
  EXPECT_EQ(9, RUNMODE_BRIDGE_ReadManualStream());
  EXPECT_EQ(SYS_RUN_TYPE_CALIBRATION_e, RUNMODE_BRIDGE_ReadManualRunType());
  EXPECT_EQ(6, RUNMODE_BRIDGE_ReadRecalcLevel());

  // The same values that were refused above now pass, so the refusal came from the status and not
  // from the numbers.
  setStatus(SYS_RUNMODE_STATE_IDLE_e);
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteTimeBetweenRuns(5.0));
  EXPECT_EQ(5.0, RUNMODE_BRIDGE_ReadTimeBetweenRuns());
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteCalibrationHour(5));
  EXPECT_EQ(5, RUNMODE_BRIDGE_ReadCalibrationHour());
}

TEST_F(RunModeTest, WithoutStreamSelectorTheSequenceLevelAndRunTypeAreTheControllers) {
  // No method is stored here, so the non-addressable controller takes the place of the sequence
  // table. It keeps one level and one run type for all steps.
  startDomain(true);  // item 34 false
  ASSERT_NE(nullptr, any<RUNMODE_NONADR>());
  // The step is ignored: written with step 42, the level reads 3 at steps 1 and 99 alike. With a
  // table, step 42 of a short sequence would have been refused.
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteSequenceLevel(3, 42));
  EXPECT_EQ(3, RUNMODE_BRIDGE_ReadSequenceLevel(1));
  EXPECT_EQ(3, RUNMODE_BRIDGE_ReadSequenceLevel(99));
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteSequenceRunType(SYS_RUN_TYPE_VERIFICATION_e, 7));
  EXPECT_EQ(SYS_RUN_TYPE_VERIFICATION_e, RUNMODE_BRIDGE_ReadSequenceRunType(1));
  // The return value tells acceptance, not storage: the write gives true, yet the slot reads 0
  // afterwards.
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteSequenceSolutionSlot(5, 1));
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadSequenceSolutionSlot(1));
  // The domain is idle here, so these refusals come from the configuration and not from
  // automation.
  EXPECT_FALSE(RUNMODE_BRIDGE_WriteSequenceNumberOfRuns(2, 1));
  EXPECT_FALSE(RUNMODE_BRIDGE_AppendDefaultSequenceStep());
  EXPECT_FALSE(RUNMODE_BRIDGE_ClearSequenceTable());
  EXPECT_FALSE(RUNMODE_BRIDGE_WriteCalibrationHour(3));
  EXPECT_FALSE(RUNMODE_BRIDGE_WriteStreamAheadYN(SYS_YES_NO_YES_e));
  // The answer for a missing item depends on the item: 0 for step count, minutes and runs between
  // blocks, but -1 for the calibration hour and the days between verifications. Callers cannot
  // test for one common value.
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadNumberSequenceSteps());
  EXPECT_EQ(-1, RUNMODE_BRIDGE_ReadCalibrationHour());
  EXPECT_EQ(-1, RUNMODE_BRIDGE_ReadDaysBetweenVerifications());
  EXPECT_EQ(0.0, RUNMODE_BRIDGE_ReadMinutesBetweenCalBlocks());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadNumberOfRunsBetweenCalibBlocks());

  // During automation the level still passes, the run type does not.
  setStatus(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e);
  // Level 5 replaces the 3 written while idle. The refused run type leaves VERIFICATION in place,
  // so the two reads below show one change and one value kept.
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteSequenceLevel(5, 1));
  EXPECT_FALSE(RUNMODE_BRIDGE_WriteSequenceRunType(SYS_RUN_TYPE_ANALYSIS_e, 1));
  EXPECT_EQ(5, RUNMODE_BRIDGE_ReadSequenceLevel(1));
  EXPECT_EQ(SYS_RUN_TYPE_VERIFICATION_e, RUNMODE_BRIDGE_ReadSequenceRunType(1));
}

TEST_F(RunModeTest, LoadingSlotZeroReReadsNothing) {
  startDomain(true);
  // Drops the calls recorded while the domain started, so the zero counts below concern the two
  // loads alone.
  doubles::reset();
  RUNMODE_METHOD_op_LoadSolutionSlot(0);
  // Slot 10 is handled like slot 0: neither reads the persistent data again nor populates the
  // application.
  RUNMODE_METHOD_op_LoadSolutionSlot(10);
  EXPECT_EQ(0u, doubles::count("GC_BRIDGE_ReadPersistentData"));
  EXPECT_EQ(0u, doubles::count("ANYAPP_BRIDGE_PopulateDomain"));
}
