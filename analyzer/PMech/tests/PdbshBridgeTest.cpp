// The domains' bridge: typed values, byte storage of enumerations, and the line each failure prints.
#include "PMechFixture.h"
#include "PdbshBridge.h"

using namespace pmechtest;

namespace {

// One row of the failure table. The operation in run executes with standard output captured, and
// the captured text must equal line byte for byte; call only labels the row when it fails.
struct Printed {
  const char* call;
  std::function<double()> run;  // the operation's result as a number (0 for writes)
  const char* line;
};

}  // namespace

class PdbshBridgeTest : public PMechTest {
 protected:
  // The base set-up has to come first, as it makes the data folder and installs the file layer
  // that the start uses. Because the quiet image commits nothing at start, every block begins up
  // to date, which the failure test relies on in its last check.
  void SetUp() override {
    PMechTest::SetUp();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, startWith(quietImage()));
  }
};

// The codes match those of the slot tests: 8 for a slot outside 1 to 9, here 0 and 10, and 9 for
// slot 1, which is in range but has no name yet.
TEST_F(PdbshBridgeTest, PassThroughOperations) {
  EXPECT_EQ(8, PDBSH_ReadPDBVersion());
  EXPECT_EQ(8, PDBSH_PMechLoadMethod(0));
  EXPECT_EQ(8, PDBSH_PMechSaveMethod(10));
  EXPECT_EQ(9, PDBSH_PMechSaveMethod(1));
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_PDB_VERSION_e, 8);
  EXPECT_EQ(SYS_PDB_CODE_SUCCESS_e, PDBSH_PMechCommit());
  // The commit returns once its packets are queued, so the file may only be read after the writer
  // has gone idle.
  drain();
  // The integer 8 shows up in byte 0 of the file: the field starts there, low byte first.
  EXPECT_EQ(8, primary()[0]);
  EXPECT_EQ(8, PDBSH_ReadInteger(0, SYS_PDB_INDEX_PDB_VERSION_e));
}

// The place of the value differs between these calls: WriteGainSetting takes it between channel
// and index, WriteBoolean first, WriteYesNo last. PMechReadUc takes the index before the channel,
// the reverse of the bridge's reads.
TEST_F(PdbshBridgeTest, EnumerationsAndBooleansAreStoredAsTheirLowByte) {
  // 300 is 256 + 44, so only 44 is kept. It is read back through PMechReadUc to see the stored
  // byte itself and not what the bridge makes of it.
  PDBSH_WriteGainSetting(2, static_cast<SYS_PGA_SETTING_t>(300), SYS_PDB_INDEX_TCD_GAIN_e);
  unsigned char stored = 0;
  EXPECT_EQ(0, PMechReadUc(SYS_PDB_INDEX_TCD_GAIN_e, 2, &stored));
  EXPECT_EQ(44, stored);

  PDBSH_WriteUc(1, SYS_PDB_INDEX_EGC_MODE_e, 255);
  EXPECT_EQ(255, PDBSH_ReadPctlMode(1, SYS_PDB_INDEX_EGC_MODE_e)) << "read back as 0-255, not -1";

  PDBSH_WriteBoolean(true, 3, SYS_PDB_INDEX_CHAN_DISABLED_e);
  EXPECT_TRUE(PDBSH_ReadBoolean(3, SYS_PDB_INDEX_CHAN_DISABLED_e));
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_STREAM_AHEAD_YN_e, SYS_YES_NO_YES_e);
  EXPECT_EQ(SYS_YES_NO_YES_e, PDBSH_ReadYesNo(0, SYS_PDB_INDEX_SEQ_STREAM_AHEAD_YN_e));
  PDBSH_WriteTableRunType(0, SYS_PDB_INDEX_SEQ_TBL_RUN_TYPE_e, static_cast<SYS_RUN_TYPE_t>(2), 114);
  EXPECT_EQ(2, PDBSH_ReadTableRunType(0, SYS_PDB_INDEX_SEQ_TBL_RUN_TYPE_e, 114));
  // 0x1FF is 511; its low byte is 255.
  PDBSH_WriteTableByte(0, SYS_PDB_INDEX_APP_DI_SEQUENCE_LINENR_e, 15, 0x1FF);
  EXPECT_EQ(255, PDBSH_ReadTableByte(0, SYS_PDB_INDEX_APP_DI_SEQUENCE_LINENR_e, 15));
  // 3.25, like -1.5 below, has an exact binary form, so the comparison needs no tolerance.
  PDBSH_WriteTableReal(4, SYS_PDB_INDEX_PEKR_EVENT_TIME_e, 3.25, 39);
  EXPECT_EQ(3.25, PDBSH_ReadTableReal(4, SYS_PDB_INDEX_PEKR_EVENT_TIME_e, 39));
  PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_SOLUTION_SLOT_e, 7, 22);
  EXPECT_EQ(7, PDBSH_ReadTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_SOLUTION_SLOT_e, 22));
  PDBSH_WriteReal(0, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e, -1.5);
  EXPECT_EQ(-1.5, PDBSH_ReadReal(0, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e));
}

TEST_F(PdbshBridgeTest, FailuresPrintTheirLineAndReadsReturnZero) {
  // Raw numbers are cast so that the index in each call is the same number as in its expected
  // text.
  const auto idx = [](int i) { return static_cast<SYS_PDB_INDEX_t>(i); };
  // Each failure prints two lines, the PMech call's and then the bridge's, both with the same
  // code: 7 for a channel or row out of range, 4 for a value of another type. Index 0 holds a
  // double, yet reading it as a boolean on channel 0 gives 7, so the range is reported ahead of
  // the type. The odd spellings count too, such as "Step6" without a space, or ReadTableRFCalcMode
  // printing as ReadTableByte.
  const Printed cases[] = {
      {"ReadInteger of channel 5", [&] { return PDBSH_ReadInteger(5, idx(26)); },
       "PMechReadInt Error: index 26 returned 7 size 0\nReadInteger Index 26 Channel 5 data 0 returned 7\n"},
      {"ReadReal of an integer", [&] { return PDBSH_ReadReal(1, idx(1)); },
       "PMechReadD Error: index 1 returned 4\nReadReal 1 Channel 1 returned 4\n"},
      {"ReadBoolean", [&] { return PDBSH_ReadBoolean(0, idx(0)); },
       "PMechReadUc Error: index 0 returned 7\nReadBool 0 Channel 0 returned 7\n"},
      {"ReadStreamerType", [&] { return PDBSH_ReadStreamerType(1, idx(66)); },
       "PMechReadUc Error: index 66 returned 7\nReadStreamerType 66 Channel 1 data 0 returned 7\n"},
      {"ReadTableInteger row 115", [&] { return PDBSH_ReadTableInteger(0, idx(50), 115); },
       "PMechReadTableInt Error: index 50 returned 7\nReadTableInteger 50 Channel 0 Step 115 returned 7\n"},
      {"ReadTableAssignedFunction row 16", [&] { return PDBSH_ReadTableAssignedFunction(0, idx(146), 16); },
       "PMechReadTableUc Error: index 146 returned 7\n"
       "ReadTableAssignedFunction: Index 146 Channel 0 Step 16 data 0 returned 7\n"},
      {"ReadTableRFCalcMode row 20", [&] { return PDBSH_ReadTableRFCalcMode(0, idx(246), 20); },
       "PMechReadTableUc Error: index 246 returned 7\nReadTableByte 246 Channel 0 Step 20 data 0 returned 7\n"},
      {"WriteBoolean of a double", [&] { PDBSH_WriteBoolean(true, 1, idx(0)); return 0.0; },
       "PMechWriteUc Error: index 0 returned 4\nWriteBool 0 returned 4\n"},
      {"WriteInteger of channel 0", [&] { PDBSH_WriteInteger(0, idx(1), 12); return 0.0; },
       "PMechWriteInt Error: index 1 returned 7\nWriteInteger Index 1 data 12 returned 7\n"},
      {"WriteGainSetting of channel 9", [&] { PDBSH_WriteGainSetting(9, static_cast<SYS_PGA_SETTING_t>(3), idx(5)); return 0.0; },
       "PMechWriteUc Error: index 5 returned 7\nWriteGainSetting 5 Channel 9 returned 7\n"},
      {"WriteTableTxEventID row 6", [&] { PDBSH_WriteTableTxEventID(0, idx(121), 6, static_cast<SYS_TX_EVENTID_t>(2)); return 0.0; },
       "PMechWriteTableUc Error: index 121 returned 7\nWriteTableTxEventID 121 Channel 0 Step6 data 2 returned 7\n"},
      {"WriteTableByte row 16", [&] { PDBSH_WriteTableByte(0, idx(147), 16, 300); return 0.0; },
       "PMechWriteTableUc Error: index 147 returned 7\nWriteTableUc 147 Channel 0 Step 16 data 300 returned 7\n"},
      {"WriteCalorieUnits of channel 1", [&] { PDBSH_WriteCalorieUnits(static_cast<SYS_CALORIE_UNITS_t>(4), 1, idx(79)); return 0.0; },
       "PMechWriteUc Error: index 79 returned 7\nWriteCalorieUnits 79 Channel 1 data 4 returned 7\n"},
      {"WriteUc of an integer", [&] { PDBSH_WriteUc(0, idx(17), 1); return 0.0; },
       "PMechWriteUc Error: index 17 returned 4\nWriteUc 17 returned 4\n"},
  };
  // The capture is opened and closed once per row, so a row's text cannot run into the next one's.
  for (const Printed& c : cases) {
    testing::internal::CaptureStdout();
    const double result = c.run();
    EXPECT_EQ(c.line, testing::internal::GetCapturedStdout()) << c.call;
    // This matters for the reads, which must hand back 0 after a failure; the write rows return a
    // constant 0.0.
    EXPECT_EQ(0.0, result) << c.call;
  }
  // A refused write that still touched the memory image would leave its block in a status other
  // than up to date.
  for (int b = 0; b < kBlocks; ++b) ASSERT_EQ(eBlkStatUptodate, pmech::blockStatus(0, b)) << "failed writes change nothing";
}
