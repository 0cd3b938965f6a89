// Population from the parameter database: which configuration is built and what it holds.
#include "RunModeFixture.h"
#include "RunModeOutgoing.h"

using namespace runmodetest;
using runmode::any;
using runmode::count;

namespace {

// The numbers all differ from one another, and calibration and verification get different criteria
// and opposite yes/no values, so a setting read from the wrong index shows up in the checks.
void storeControllerSettings() {
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_STREAM_HOME_POSITION_e, 33);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_RUN_CALIB_BEFORE_RUNNING_TABLE_YN_e, SYS_YES_NO_YES_e);
  // This write takes the value before the index, the other way round from the integer, real and
  // yes/no writes around it.
  PDBSH_WriteBlockUseCriteria(0, SYS_CALIBRATION_CRITERIA_DAILY_e, SYS_PDB_INDEX_SEQ_CALIB_BLOCK_USE_CRITERIA_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_NUMBER_OF_RUNS_BETWEEN_CALIB_BLOCKS_e, 45);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_RUN_VFY_BEFORE_RUNNING_TABLE_YN_e, SYS_YES_NO_NO_e);
  PDBSH_WriteBlockUseCriteria(0, SYS_CALIBRATION_CRITERIA_TIME_BASED_e, SYS_PDB_INDEX_SEQ_VFY_BLOCK_USE_CRITERIA_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_NUMBER_OF_RUNS_BETWEEN_VFY_BLOCKS_e, 48);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_CALIB_AFTER_VFY_YN_e, SYS_YES_NO_YES_e);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_STREAM_AHEAD_YN_e, SYS_YES_NO_YES_e);
  PDBSH_WriteReal(0, SYS_PDB_INDEX_SEQ_MINUTES_BETWEEN_CAL_BLOCKS_e, 41.5);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_CALIBRATION_HOUR_e, 22);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_CALIBRATION_MINUTE_e, 23);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_DAYS_BETWEEN_CALIBRATIONS_e, 24);
  PDBSH_WriteReal(0, SYS_PDB_INDEX_SEQ_MINUTES_BETWEEN_VFY_BLOCKS_e, 42.5);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_VERIFICATION_HOUR_e, 15);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_VERIFICATION_MINUTE_e, 26);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_DAYS_BETWEEN_VERIFICATIONS_e, 27);
  PDBSH_WriteReal(0, SYS_PDB_INDEX_SEQ_TIME_BETWEEN_RUNS_e, 38.25);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_RUN_CONTINUOUSLY_YN_e, SYS_YES_NO_YES_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_NUMBER_OF_TIMES_THROUGH_e, 40);
}

}  // namespace

TEST_F(RunModeTest, ValidDatabaseWithSelectorBuildsTheAddressableConfiguration) {
  storeAddressableMethod(3, 2, 2);
  storeControllerSettings();
  PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_SOLUTION_SLOT_e, 12, 1);  // row 1: no such slot
  // The cast stores a value outside the yes/no enumeration, to show how population treats a
  // damaged setting.
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_SCHEDULE_CALIB_VERF_e, static_cast<SYS_YES_NO_t>(7));
  // Must be set before startDomain(), since the number of streams is fetched from the hardware
  // layer during population.
  doubles::setResult("HDW_BRIDGE_ReadMaxStreams", 12);
  startDomain(true);

  // at(0) throws when the call was not made, so a missing call fails the test too. The comparison
  // itself confirms that both were made without arguments.
  EXPECT_EQ((std::vector<std::string>{"HDW_BRIDGE_ReadPersistentData()", "HDW_BRIDGE_ReadMaxStreams()"}),
            (std::vector<std::string>{doubles::callsTo("HDW_BRIDGE_ReadPersistentData").at(0),
                                      doubles::callsTo("HDW_BRIDGE_ReadMaxStreams").at(0)}));
  EXPECT_TRUE(RUNMODE_BRIDGE_ReadStreamIsConfigured());
  EXPECT_EQ(12, RUNMODE_BRIDGE_ReadMaximumStream());
  EXPECT_EQ(33, RUNMODE_BRIDGE_ReadStreamHomePosition());
  ASSERT_EQ(nullptr, any<RUNMODE_NONADR>());
  const RUNMODE_SEQ* sequencer = any<RUNMODE_SEQ>();
  const RUNMODE_ADR* controller = any<RUNMODE_ADR>();
  ASSERT_NE(nullptr, controller);
  // The sequencer and its controller are linked in two ways, by the R1 navigation and by the
  // shared SequencerID; both have to agree.
  EXPECT_EQ(controller, RUNMODE_SEQ_R1_ADR(sequencer));
  EXPECT_EQ(sequencer->SequencerID, controller->SequencerID);
  EXPECT_EQ(any<RUNMODE_STREAM>(), controller->R11_stream_selector);
  EXPECT_EQ(4u, count<RUNMODE_MINTIMER>()) << "sequencer, selector and both schedulers";
  EXPECT_NE(nullptr, sequencer->R12_is_timed_by);
  EXPECT_EQ(2u, count<RUNMODE_RUNLIST>()) << "the sequence table and the single-line list";

  EXPECT_EQ(38.25, RUNMODE_BRIDGE_ReadTimeBetweenRuns());
  EXPECT_EQ(SYS_YES_NO_YES_e, RUNMODE_BRIDGE_ReadRunContinuouslyYN());
  EXPECT_EQ(40, RUNMODE_BRIDGE_ReadNumberOfTimesThrough());
  EXPECT_EQ(SYS_YES_NO_YES_e, RUNMODE_BRIDGE_ReadRunCalibBeforeRunningTableYN());
  EXPECT_EQ(SYS_CALIBRATION_CRITERIA_DAILY_e, RUNMODE_BRIDGE_ReadCalibBlockUseCriteria());
  EXPECT_EQ(45, RUNMODE_BRIDGE_ReadNumberOfRunsBetweenCalibBlocks());
  EXPECT_EQ(SYS_YES_NO_NO_e, RUNMODE_BRIDGE_ReadRunVfyBeforeRunningTableYN());
  EXPECT_EQ(SYS_CALIBRATION_CRITERIA_TIME_BASED_e, RUNMODE_BRIDGE_ReadVfyBlockUseCriteria());
  EXPECT_EQ(48, RUNMODE_BRIDGE_ReadNumberOfRunsBetweenVfyBlocks());
  EXPECT_EQ(SYS_YES_NO_YES_e, RUNMODE_BRIDGE_ReadCalibAfterVfyYN());
  EXPECT_EQ(SYS_YES_NO_YES_e, RUNMODE_BRIDGE_ReadStreamAheadYN());
  EXPECT_EQ(SYS_YES_NO_NO_e, RUNMODE_BRIDGE_ReadScheduleCalibVerfRuns()) << "anything but YES reads NO";
  EXPECT_EQ(41.5, RUNMODE_BRIDGE_ReadMinutesBetweenCalBlocks());
  EXPECT_EQ(22, RUNMODE_BRIDGE_ReadCalibrationHour());
  EXPECT_EQ(23, RUNMODE_BRIDGE_ReadCalibrationMinute());
  EXPECT_EQ(24, RUNMODE_BRIDGE_ReadDaysBetweenCalibrations());
  EXPECT_EQ(42.5, RUNMODE_BRIDGE_ReadMinutesBetweenVfyBlocks());
  EXPECT_EQ(15, RUNMODE_BRIDGE_ReadVerificationHour());
  EXPECT_EQ(26, RUNMODE_BRIDGE_ReadVerificationMinute());
  EXPECT_EQ(27, RUNMODE_BRIDGE_ReadDaysBetweenVerifications());

  ASSERT_EQ(3, RUNMODE_BRIDGE_ReadNumberSequenceSteps());
  for (int line = 1; line <= 3; ++line) {
    const int row = line - 1;
    EXPECT_EQ(10 + row, RUNMODE_BRIDGE_ReadSequenceValvePosition(line));
    EXPECT_EQ(row % 4, RUNMODE_BRIDGE_ReadSequenceRunType(line));
    EXPECT_EQ(20 + row, RUNMODE_BRIDGE_ReadSequenceNumberOfRuns(line));
    EXPECT_EQ(30 + row, RUNMODE_BRIDGE_ReadSequenceLevel(line));
    EXPECT_EQ(40.5 + row, RUNMODE_BRIDGE_ReadSequenceStreamEquilTime(line));
  }
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadSequenceSolutionSlot(1));
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadSequenceSolutionSlot(2)) << "stored slot 12 names no slot";
  EXPECT_EQ(2, RUNMODE_BRIDGE_ReadSequenceSolutionSlot(3));
  ASSERT_EQ(2, RUNMODE_BRIDGE_ReadNumberCalibrationSteps());
  for (int line = 1; line <= 2; ++line) {
    const int row = line - 1;
    EXPECT_EQ(50 + row, RUNMODE_BRIDGE_ReadCalBlockValvePosition(line));
    EXPECT_EQ(60 + row, RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(line));
    EXPECT_EQ(70 + row, RUNMODE_BRIDGE_ReadCalBlockLevel(line));
    EXPECT_EQ(80.25 + row, RUNMODE_BRIDGE_ReadCalBlockStreamEquilTime(line));
    EXPECT_EQ(row % 3, RUNMODE_BRIDGE_ReadCalBlockRFCalcType(line));
    EXPECT_EQ(row + 1, RUNMODE_BRIDGE_ReadCalBlockSolutionSlot(line));
    EXPECT_EQ(90 + row, RUNMODE_BRIDGE_ReadVfyBlockValvePosition(line));
    EXPECT_EQ(100 + row, RUNMODE_BRIDGE_ReadVfyBlockNumberOfRuns(line));
    EXPECT_EQ(110 + row, RUNMODE_BRIDGE_ReadVfyBlockLevel(line));
    EXPECT_EQ(120.75 + row, RUNMODE_BRIDGE_ReadVfyBlockStreamEquilTime(line));
    EXPECT_EQ(row + 2, RUNMODE_BRIDGE_ReadVfyBlockSolutionSlot(line));
  }
  // The addressable configuration has no non-addressable controller whose state could be read, and
  // -1 stands for that.
  EXPECT_EQ(-1, RUNMODE_DEBUG_DebugReadNonAddrState());
  EXPECT_FALSE(any<RUNMODE_POWERUP>()->StartAutomation);
}

TEST_F(RunModeTest, ValidDatabaseWithoutSelectorBuildsTheNonAddressableController) {
  PDBSH_WriteBoolean(false, 0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
  PDBSH_WriteBoolean(true, 0, SYS_PDB_INDEX_START_AUTOMATION_ON_STARTUP_e);
  PDBSH_WriteRunType(0, SYS_PDB_INDEX_SEQ_RUN_TYPE_e, SYS_RUN_TYPE_BLANK_BASELINE_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_LEVEL_e, 6);
  // A step count is stored on purpose: without a selector it must not lead to run lists or run
  // parameters, which the zero counts below confirm.
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_NUMBER_OF_SEQ_TBL_STEPS_e, 4);
  startDomain(true);

  const RUNMODE_NONADR* controller = any<RUNMODE_NONADR>();
  ASSERT_NE(nullptr, controller);
  EXPECT_EQ(controller, RUNMODE_SEQ_R1_NONADR(any<RUNMODE_SEQ>()));
  EXPECT_EQ(SYS_RUN_TYPE_BLANK_BASELINE_e, controller->RunType);
  EXPECT_EQ(6, controller->Level);
  EXPECT_TRUE(any<RUNMODE_POWERUP>()->StartAutomation);
  EXPECT_FALSE(RUNMODE_BRIDGE_ReadStreamIsConfigured());
  EXPECT_EQ(0u, count<RUNMODE_RUN_PARM>());
  EXPECT_EQ(0u, count<RUNMODE_RUNLIST>());
  // Just the sequencer's timer remains; the other three of the addressable configuration belong to
  // the selector and the two schedulers.
  EXPECT_EQ(1u, count<RUNMODE_MINTIMER>());
  // The hardware layer's persistent data is read even without a selector, but the number of
  // streams is not asked for.
  EXPECT_EQ(1u, doubles::count("HDW_BRIDGE_ReadPersistentData"));
  EXPECT_EQ(0u, doubles::count("HDW_BRIDGE_ReadMaxStreams"));
}

TEST_F(RunModeTest, InvalidDatabaseGivesTheSafeDefaultsAndRewritesThem) {
  // What is stored here differs from the defaults expected below, such as 9.0 against 0.0 minutes,
  // 40 against 1 times through and calibration against analysis, so a stored value that slips
  // through is noticed.
  storeAddressableMethod(3, 1, 1);
  PDBSH_WriteBoolean(true, 0, SYS_PDB_INDEX_START_AUTOMATION_ON_STARTUP_e);
  PDBSH_WriteReal(0, SYS_PDB_INDEX_SEQ_TIME_BETWEEN_RUNS_e, 9.0);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_RUN_CONTINUOUSLY_YN_e, SYS_YES_NO_YES_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_NUMBER_OF_TIMES_THROUGH_e, 40);
  PDBSH_WriteRunType(0, SYS_PDB_INDEX_SEQ_RUN_TYPE_e, SYS_RUN_TYPE_CALIBRATION_e);
  // False stands for a database that is not valid. The selector and the start of automation stored
  // above must then be ignored.
  startDomain(false);

  ASSERT_NE(nullptr, any<RUNMODE_NONADR>()) << "no selector without a valid database";
  EXPECT_EQ(SYS_RUN_TYPE_ANALYSIS_e, any<RUNMODE_NONADR>()->RunType);
  EXPECT_EQ(1, any<RUNMODE_NONADR>()->Level);
  EXPECT_FALSE(any<RUNMODE_POWERUP>()->StartAutomation);
  EXPECT_EQ(0.0, RUNMODE_BRIDGE_ReadTimeBetweenRuns());
  // Reading the database directly, not through the bridge, shows that the defaults were written
  // back over the stored values.
  EXPECT_EQ(0.0, PDBSH_ReadReal(0, SYS_PDB_INDEX_SEQ_TIME_BETWEEN_RUNS_e));
  EXPECT_EQ(SYS_YES_NO_NO_e, PDBSH_ReadYesNo(0, SYS_PDB_INDEX_SEQ_RUN_CONTINUOUSLY_YN_e));
  EXPECT_EQ(1, PDBSH_ReadInteger(0, SYS_PDB_INDEX_SEQ_NUMBER_OF_TIMES_THROUGH_e));
  EXPECT_EQ(0u, doubles::count("HDW_BRIDGE_ReadPersistentData"));
  EXPECT_EQ(0u, doubles::count("HDW_BRIDGE_ReadMaxStreams"));
}

// A damaged count builds at most the rows the database keeps; 0 still builds an empty table.
struct CountCase {
  const char* name;
  int sequence, calibration, verification;
  int sequenceLines, calibrationLines, verificationLines;
  bool logged;
};
// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// raw bytes of the struct.
inline void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class StoredCounts : public RunModeTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(StoredCounts, AreHeldToTheStoredRows) {
  const CountCase& c = GetParam();
  // Sets up the addressable configuration with empty tables; the counts written next replace its
  // zeros, so they have to come afterwards.
  storeAddressableMethod(0, 0, 0);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_NUMBER_OF_SEQ_TBL_STEPS_e, c.sequence);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_NUMBER_OF_CAL_BLK_STEPS_e, c.calibration);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_NUMBER_OF_VFY_BLK_STEPS_e, c.verification);
  startDomain(true);
  EXPECT_EQ(c.sequenceLines, RUNMODE_BRIDGE_ReadNumberSequenceSteps());
  EXPECT_EQ(c.calibrationLines, RUNMODE_BRIDGE_ReadNumberCalibrationSteps());
  EXPECT_EQ(c.verificationLines, RUNMODE_BRIDGE_ReadNumberVerificationSteps());
  // Compares both ways: a count that had to be corrected must be logged, and one within the limits
  // must not.
  EXPECT_EQ(c.logged, log.contains("stored line count")) << log.text();
}

// The limits are 115 sequence lines and 20 for each block. A count at the limit is kept without a
// log entry, 116 and 21 are cut to 115 and 20, and a negative count becomes 0. The smallest int is
// written as -2147483647 - 1 because 2147483648 does not fit in an int.
const CountCase kCountCases[] = {
    {"Empty", 0, 0, 0, 0, 0, 0, false},
    {"Full", 115, 20, 20, 115, 20, 20, false},
    {"OnePastTheRows", 116, 21, 21, 115, 20, 20, true},
    {"Huge", 2147483647, 2147483647, 2147483647, 115, 20, 20, true},
    {"Negative", -2147483647 - 1, -1, -5, 0, 0, 0, true},
};
// The case's name becomes the end of the test's name, as in "AreHeldToTheStoredRows/Huge", so
// names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(RunMode, StoredCounts, ::testing::ValuesIn(kCountCases),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });
