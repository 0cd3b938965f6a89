// The write-back into the database image, and a configuration change that takes effect at the next
// start.
#include <cstring>

#include "RunModeFixture.h"

using namespace runmodetest;
using runmode::any;

namespace {

// The database image as the typed reads see it.
std::vector<std::uint8_t> image() {
  // The buffer holds the whole image, and block n is copied to offset n * PMECH_BLOCK_SIZE, so two
  // calls can be compared byte for byte.
  std::vector<std::uint8_t> bytes(PMECH_IMAGE_SIZE);
  for (int block = 0; block < PMECH_BLOCK_COUNT; ++block) pmech::copyBlock(0, block, &bytes[block * PMECH_BLOCK_SIZE]);
  return bytes;
}

// Looks through the blocks of database 0 and stops at the first one that is modified in memory.
bool anyBlockModified() {
  for (int block = 0; block < PMECH_BLOCK_COUNT; ++block) {
    if (pmech::blockStatus(0, block) == eBlkStatModified) return true;
  }
  return false;
}

}  // namespace

// A round trip: items are stored in the image, read into the instances by the start of the domain
// and written back. The byte comparison covers the whole image, so an item stored in the wrong
// place shows up even if no typed read here looks at it.
TEST_F(RunModeTest, WriteBackAfterPopulationRewritesWhatWasRead) {
  storeAddressableMethod(5, 4, 3);
  PDBSH_WriteBoolean(true, 0, SYS_PDB_INDEX_START_AUTOMATION_ON_STARTUP_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_STREAM_HOME_POSITION_e, 4);
  PDBSH_WriteReal(0, SYS_PDB_INDEX_SEQ_MINUTES_BETWEEN_CAL_BLOCKS_e, 41.5);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_DAYS_BETWEEN_VERIFICATIONS_e, 27);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_SCHEDULE_CALIB_VERF_e, SYS_YES_NO_YES_e);
  PDBSH_WriteRunType(0, SYS_PDB_INDEX_SEQ_RUN_TYPE_e, SYS_RUN_TYPE_ANALYSIS_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_LEVEL_e, 1);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_NUMBER_OF_TIMES_THROUGH_e, 3);
  startDomain(true);
  // Taken after the start, so that any difference found later comes from the write-back alone.
  const auto before = image();

  RUNMODE_BRIDGE_WritePersistentData();
  EXPECT_TRUE(before == image()) << "the write-back stores exactly what population read";

  // A change reaches the image, the other rows stay.
  ASSERT_TRUE(RUNMODE_BRIDGE_WriteVfyBlockLevel(9, 2));
  ASSERT_TRUE(RUNMODE_BRIDGE_WriteCalBlockRFCalcType(SYS_RFCALCTYPE_OPTIONAL_e, 4));
  RUNMODE_BRIDGE_WritePersistentData();
  EXPECT_EQ(SYS_RFCALCTYPE_OPTIONAL_e, PDBSH_ReadTableRFCalcMode(0, SYS_PDB_INDEX_SEQ_CALIB_RF_CALC_MODE_e, 3));
  EXPECT_EQ(9, PDBSH_ReadTableInteger(0, SYS_PDB_INDEX_SEQ_VFY_LEVEL_e, 1));
  // The neighbouring row keeps the 110 + 0 the fixture stored.
  EXPECT_EQ(110, PDBSH_ReadTableInteger(0, SYS_PDB_INDEX_SEQ_VFY_LEVEL_e, 0));
}

// Clearing a table shortens it to one default line, and the write-back then stores that line and
// the new count without touching the later rows.
TEST_F(RunModeTest, WriteBackKeepsRowsPastTheCountAndCommitsNothing) {
  storeAddressableMethod(5, 4, 4);
  startDomain(true);
  PDBSH_PMechCommit();
  // The commit is finished before the file is read; otherwise its own late write could be mistaken
  // for one made by the write-back.
  ASSERT_TRUE(pmech::waitWriterIdle(10000));
  const std::string filesBefore = testsupport::readFile(root.path("/var/halvex/PDBASE.DAT"));
  ASSERT_TRUE(RUNMODE_BRIDGE_ClearSequenceTable());
  ASSERT_TRUE(RUNMODE_BRIDGE_ClearCalibrationBlock());

  RUNMODE_BRIDGE_WritePersistentData();
  EXPECT_EQ(1, PDBSH_ReadInteger(0, SYS_PDB_INDEX_NUMBER_OF_SEQ_TBL_STEPS_e));
  EXPECT_EQ(1, PDBSH_ReadTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_VALVE_POSITION_e, 0));
  // Row 4 still has the fixture's 10 + 4, although the count is now 1. Row 3 of the calibration
  // block likewise keeps 50 + 3 below.
  EXPECT_EQ(14, PDBSH_ReadTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_VALVE_POSITION_e, 4)) << "row past the count";
  EXPECT_EQ(1, PDBSH_ReadInteger(0, SYS_PDB_INDEX_NUMBER_OF_CAL_BLK_STEPS_e));
  EXPECT_EQ(53, PDBSH_ReadTableInteger(0, SYS_PDB_INDEX_SEQ_CALIB_VALVE_POSITION_e, 3));
  EXPECT_TRUE(anyBlockModified()) << "changed in the image only, left for the caller's commit";
  // If the write-back had started a commit, waiting here lets it reach the file before the
  // comparison.
  ASSERT_TRUE(pmech::waitWriterIdle(10000));
  EXPECT_TRUE(filesBefore == testsupport::readFile(root.path("/var/halvex/PDBASE.DAT")));
}

// Without a stream selector the run type and level of the single sequence are kept, while the
// items that belong to an addressable method are replaced by defaults.
TEST_F(RunModeTest, WriteBackWithoutSelectorGivesTheAddressableItemsTheirDefaults) {
  storeAddressableMethod(3, 3, 3);
  // Overrides the true that storeAddressableMethod has just stored, and has to come before the
  // start, which reads it.
  PDBSH_WriteBoolean(false, 0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
  PDBSH_WriteRunType(0, SYS_PDB_INDEX_SEQ_RUN_TYPE_e, SYS_RUN_TYPE_VERIFICATION_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_LEVEL_e, 4);
  // This item and those after it get values other than the defaults expected below, so that a
  // replaced item can be told from one left alone.
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_STREAM_HOME_POSITION_e, 9);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_MAXIMUM_STREAM_e, 9);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_SCHEDULE_CALIB_VERF_e, SYS_YES_NO_YES_e);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_STREAM_AHEAD_YN_e, SYS_YES_NO_YES_e);
  PDBSH_WriteTableRFCalcMode(0, SYS_PDB_INDEX_SEQ_CALIB_RF_CALC_MODE_e, SYS_RFCALCTYPE_AVERAGE_e, 0);
  startDomain(true);
  ASSERT_TRUE(RUNMODE_BRIDGE_WriteSequenceLevel(5, 1));

  RUNMODE_BRIDGE_WritePersistentData();
  EXPECT_EQ(SYS_RUN_TYPE_VERIFICATION_e, PDBSH_ReadRunType(0, SYS_PDB_INDEX_SEQ_RUN_TYPE_e));
  // The change from 4 to 5 was made through the bridge after the start, so the value must come
  // from the instances and not from the old image.
  EXPECT_EQ(5, PDBSH_ReadInteger(0, SYS_PDB_INDEX_SEQ_LEVEL_e));
  struct Item {
    SYS_PDB_INDEX_t index;
    double value;
  };
  // These defaults must replace whatever was stored: the home position goes from 9 to 1, the
  // maximum stream from 9 to 64 and each table length from 3 to 1.
  const Item integers[] = {{SYS_PDB_INDEX_STREAM_HOME_POSITION_e, 1},
                           {SYS_PDB_INDEX_MAXIMUM_STREAM_e, 64},
                           {SYS_PDB_INDEX_SEQ_NUMBER_OF_RUNS_BETWEEN_CALIB_BLOCKS_e, 10},
                           {SYS_PDB_INDEX_SEQ_NUMBER_OF_RUNS_BETWEEN_VFY_BLOCKS_e, 10},
                           {SYS_PDB_INDEX_SEQ_CALIBRATION_HOUR_e, 0},
                           {SYS_PDB_INDEX_SEQ_CALIBRATION_MINUTE_e, 0},
                           {SYS_PDB_INDEX_SEQ_DAYS_BETWEEN_CALIBRATIONS_e, 1},
                           {SYS_PDB_INDEX_SEQ_VERIFICATION_HOUR_e, 0},
                           {SYS_PDB_INDEX_SEQ_VERIFICATION_MINUTE_e, 0},
                           {SYS_PDB_INDEX_SEQ_DAYS_BETWEEN_VERIFICATIONS_e, 1},
                           {SYS_PDB_INDEX_NUMBER_OF_SEQ_TBL_STEPS_e, 1},
                           {SYS_PDB_INDEX_NUMBER_OF_CAL_BLK_STEPS_e, 1},
                           {SYS_PDB_INDEX_NUMBER_OF_VFY_BLK_STEPS_e, 1}};
  for (const Item& item : integers) EXPECT_EQ(item.value, PDBSH_ReadInteger(0, item.index)) << item.index;
  for (SYS_PDB_INDEX_t yesNo : {SYS_PDB_INDEX_SEQ_RUN_CALIB_BEFORE_RUNNING_TABLE_YN_e,
                                SYS_PDB_INDEX_SEQ_RUN_VFY_BEFORE_RUNNING_TABLE_YN_e, SYS_PDB_INDEX_SEQ_CALIB_AFTER_VFY_YN_e,
                                SYS_PDB_INDEX_SEQ_STREAM_AHEAD_YN_e}) {
    EXPECT_EQ(SYS_YES_NO_NO_e, PDBSH_ReadYesNo(0, yesNo)) << yesNo;
  }
  EXPECT_EQ(SYS_CALIBRATION_CRITERIA_DO_NOT_USE_e, PDBSH_ReadBlockUseCriteria(0, SYS_PDB_INDEX_SEQ_CALIB_BLOCK_USE_CRITERIA_e));
  EXPECT_EQ(SYS_CALIBRATION_CRITERIA_DO_NOT_USE_e, PDBSH_ReadBlockUseCriteria(0, SYS_PDB_INDEX_SEQ_VFY_BLOCK_USE_CRITERIA_e));
  EXPECT_EQ(60.0, PDBSH_ReadReal(0, SYS_PDB_INDEX_SEQ_MINUTES_BETWEEN_CAL_BLOCKS_e));
  EXPECT_EQ(60.0, PDBSH_ReadReal(0, SYS_PDB_INDEX_SEQ_MINUTES_BETWEEN_VFY_BLOCKS_e));
  // Row 0 of each table holds a default line; the rows after it stay.
  EXPECT_EQ(1, PDBSH_ReadTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_VALVE_POSITION_e, 0));
  EXPECT_EQ(SYS_RUN_TYPE_ANALYSIS_e, PDBSH_ReadTableRunType(0, SYS_PDB_INDEX_SEQ_TBL_RUN_TYPE_e, 0));
  EXPECT_EQ(60.0, PDBSH_ReadTableReal(0, SYS_PDB_INDEX_SEQ_TBL_STREAM_EQUIL_TIME_e, 0));
  EXPECT_EQ(0, PDBSH_ReadTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_SOLUTION_SLOT_e, 0));
  // Row 1 keeps the fixture's 10 + 1, since the write-back stores one line per table.
  EXPECT_EQ(11, PDBSH_ReadTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_VALVE_POSITION_e, 1));
  EXPECT_EQ(1, PDBSH_ReadTableInteger(0, SYS_PDB_INDEX_SEQ_CALIB_LEVEL_e, 0));
  EXPECT_EQ(60.0, PDBSH_ReadTableReal(0, SYS_PDB_INDEX_SEQ_VFY_STREAM_EQUIL_TIME_e, 0));
  EXPECT_EQ(0, PDBSH_ReadTableInteger(0, SYS_PDB_INDEX_SEQ_VERF_TBL_SOLUTION_SLOT_e, 0));
  // Left as they were.
  EXPECT_EQ(SYS_YES_NO_YES_e, PDBSH_ReadYesNo(0, SYS_PDB_INDEX_SEQ_SCHEDULE_CALIB_VERF_e));
  EXPECT_EQ(SYS_RFCALCTYPE_AVERAGE_e, PDBSH_ReadTableRFCalcMode(0, SYS_PDB_INDEX_SEQ_CALIB_RF_CALC_MODE_e, 0));
  EXPECT_FALSE(PDBSH_ReadBoolean(0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e));
}

// The reverse of the case above: with a selector, the single sequence's run type and level fall
// back to analysis and 1.
TEST_F(RunModeTest, WriteBackWithSelectorGivesTheNonAddressableItemsTheirDefaults) {
  storeAddressableMethod(1, 1, 1);
  PDBSH_WriteRunType(0, SYS_PDB_INDEX_SEQ_RUN_TYPE_e, SYS_RUN_TYPE_VERIFICATION_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_LEVEL_e, 4);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_MAXIMUM_STREAM_e, 9);
  startDomain(true);
  RUNMODE_BRIDGE_WritePersistentData();
  EXPECT_EQ(SYS_RUN_TYPE_ANALYSIS_e, PDBSH_ReadRunType(0, SYS_PDB_INDEX_SEQ_RUN_TYPE_e));
  EXPECT_EQ(1, PDBSH_ReadInteger(0, SYS_PDB_INDEX_SEQ_LEVEL_e));
  // With a selector the write-back leaves the stored 9 alone, where without one it stores 64.
  EXPECT_EQ(9, PDBSH_ReadInteger(0, SYS_PDB_INDEX_MAXIMUM_STREAM_e)) << "the hardware layer's item";
}

// The new setting reaches the image through the write-back, and the instances built by the second
// start then follow it.
TEST_F(RunModeTest, SwitchingToTheSelectorStartsFromOneDefaultLinePerTable) {
  startDomain(true);  // no selector
  ASSERT_TRUE(RUNMODE_BRIDGE_WriteStreamIsConfigured(true));
  EXPECT_FALSE(RUNMODE_BRIDGE_ReadStreamIsConfigured()) << "in force only from the next start";
  RUNMODE_BRIDGE_WritePersistentData();

  // The next start, on the same image.
  Escher_RuntimeInit();
  doubles::reset();
  // Has to follow the reset of the doubles, because it sets the database-valid answer that
  // population depends on.
  startDomain(true);
  ASSERT_TRUE(RUNMODE_BRIDGE_ReadStreamIsConfigured());
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadStreamHomePosition());
  // The write-back made without a selector stored a count of 1 and a default row 0 for each table,
  // and these reads return exactly that.
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadNumberSequenceSteps());
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadNumberCalibrationSteps());
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadNumberVerificationSteps());
  EXPECT_EQ(60.0, RUNMODE_BRIDGE_ReadSequenceStreamEquilTime(1));
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadCalBlockLevel(1));
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadVfyBlockNumberOfRuns(1));
  EXPECT_EQ(60.0, RUNMODE_BRIDGE_ReadMinutesBetweenCalBlocks());
  EXPECT_EQ(1, RUNMODE_BRIDGE_ReadDaysBetweenCalibrations());
}

TEST_F(RunModeTest, StartAutomationItemIsReadAndWrittenDirectly) {
  startDomain(true);
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteStartAutomation(true));
  EXPECT_TRUE(RUNMODE_BRIDGE_ReadStartAutomation());
  // The item is already in the image although no write-back has been called.
  EXPECT_TRUE(PDBSH_ReadBoolean(0, SYS_PDB_INDEX_START_AUTOMATION_ON_STARTUP_e));
  // The flag still has the value from before the write, so the change does not alter a start
  // already under way.
  EXPECT_FALSE(any<RUNMODE_POWERUP>()->StartAutomation) << "the holder's own flag is not touched";
}
