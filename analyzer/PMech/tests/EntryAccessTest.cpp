// Typed reads and writes: widths, codes, the printed failure lines and what a write marks.
#include <cmath>
#include <limits>
#include <thread>

#include "DataLock.h"
#include "PMechFixture.h"

using namespace pmechtest;

namespace {

// This reads the primary copy in memory, not the file, so a test sees a write's effect before any
// commit. The buffer must hold the full 512 bytes that copyBlock delivers.
Bytes imageBlock(int b) {
  Bytes out(kBlock);
  pmech::copyBlock(0, b, out.data());
  return out;
}

// The sum stops before the trailer at 504, because the stored checksum does not cover itself. At
// most it is 504 * 255 = 128520, so it never wraps.
std::uint32_t dataSum(const Bytes& blk) {
  std::uint32_t s = 0;
  for (int i = 0; i < 504; ++i) s += blk[i];
  return s;
}

}  // namespace

// The tests here depend on every block being up to date after the start, because they judge a
// write by the status it leaves behind.
class EntryAccessTest : public PMechTest {
 protected:
  void SetUp() override {
    PMechTest::SetUp();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, startWith(quietImage()));
  }
};

TEST_F(EntryAccessTest, WriteStoresLittleEndianRefreshesChecksumAndMarksOnlyOnChange) {
  EXPECT_EQ(eBlkStatUptodate, pmech::blockStatus(0, 0));
  // The four bytes differ, so the byte order is visible: 08 03 02 01 from offset 0 of block 0.
  EXPECT_EQ(0, PMechWriteInt(SYS_PDB_INDEX_PDB_VERSION_e, 0, 0x01020308));
  Bytes b0 = imageBlock(0);
  EXPECT_EQ(0x08, b0[0]);
  EXPECT_EQ(0x03, b0[1]);
  EXPECT_EQ(0x01, b0[3]);
  // The checksum is already right before any commit, so the typed write itself must refresh it
  // together with the data.
  EXPECT_EQ(dataSum(b0), le32(&b0[504]));
  EXPECT_EQ(1u, le32(&b0[508])) << "a write leaves the write count alone";
  EXPECT_EQ(eBlkStatModified, pmech::blockStatus(0, 0));

  ASSERT_EQ(0, PMechCommit());
  // There is no drain before this check: the commit sets the status when it hands the block over,
  // not when the file has been written.
  EXPECT_EQ(eBlkStatUptodate, pmech::blockStatus(0, 0));
  EXPECT_EQ(0, PMechWriteInt(SYS_PDB_INDEX_PDB_VERSION_e, 0, 0x01020308));
  EXPECT_EQ(eBlkStatUptodate, pmech::blockStatus(0, 0)) << "an unchanged value marks nothing";
  EXPECT_EQ(eBlkStatUptodate, pmech::blockStatus(0, 1));
}

// The values and places sit at the edges: the largest byte, negative numbers, a double near the
// top of its range, the last sequence line and the last calibration point. All writes come before
// the first read, so a write that landed on another entry's bytes would be noticed.
TEST_F(EntryAccessTest, ValuesReadBackAsWritten) {
  EXPECT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 3, -12.625));
  EXPECT_EQ(0, PMechWriteUc(SYS_PDB_INDEX_TCD_GAIN_e, 2, 255));
  EXPECT_EQ(0, PMechWriteInt(SYS_PDB_INDEX_RUN_TIME_e, 4, -7));
  EXPECT_EQ(0, PMechWriteTableD(SYS_PDB_INDEX_SEQ_TBL_STREAM_EQUIL_TIME_e, 0, 23, 1.5e300));
  EXPECT_EQ(0, PMechWriteTableInt(SYS_PDB_INDEX_SEQ_TBL_SOLUTION_SLOT_e, 0, 114, 9));
  EXPECT_EQ(0, PMechWriteTableUc(SYS_PDB_INDEX_APP_MET_PEAKNAME_CHAR20_e, 0, 103, 'z'));
  EXPECT_EQ(0, PMechWriteTableIndexedD(SYS_PDB_INDEX_PEKR_CALIB_LEVEL_QUANTITY_e, 1, 0, 7, 0.25));
  EXPECT_EQ(0, PMechWriteTableIndexedUc(SYS_PDB_INDEX_PEKR_CALIB_LEVEL_e, 4, 29, 80, 3));

  double d = 0;
  unsigned char uc = 0;
  int i = 0;
  EXPECT_EQ(0, PMechReadD(SYS_PDB_INDEX_COL_TEMP_e, 3, &d));
  EXPECT_EQ(-12.625, d);
  EXPECT_EQ(0, PMechReadUc(SYS_PDB_INDEX_TCD_GAIN_e, 2, &uc));
  EXPECT_EQ(255, uc);
  EXPECT_EQ(0, PMechReadInt(SYS_PDB_INDEX_RUN_TIME_e, 4, &i));
  EXPECT_EQ(-7, i);
  EXPECT_EQ(0, PMechReadTableD(SYS_PDB_INDEX_SEQ_TBL_STREAM_EQUIL_TIME_e, 0, 23, &d));
  EXPECT_EQ(1.5e300, d);
  EXPECT_EQ(0, PMechReadTableInt(SYS_PDB_INDEX_SEQ_TBL_SOLUTION_SLOT_e, 0, 114, &i));
  EXPECT_EQ(9, i);
  EXPECT_EQ(0, PMechReadTableUc(SYS_PDB_INDEX_APP_MET_PEAKNAME_CHAR20_e, 0, 103, &uc));
  EXPECT_EQ('z', uc);
  EXPECT_EQ(0, PMechReadTableIndexedD(SYS_PDB_INDEX_PEKR_CALIB_LEVEL_QUANTITY_e, 1, 0, 7, &d));
  EXPECT_EQ(0.25, d);
  EXPECT_EQ(0, PMechReadTableIndexedUc(SYS_PDB_INDEX_PEKR_CALIB_LEVEL_e, 4, 29, 80, &uc));
  EXPECT_EQ(3, uc);

  // Channel 3's column temperature is in block 3, not in channel 2's or 4's.
  EXPECT_EQ(0, PMechReadD(SYS_PDB_INDEX_COL_TEMP_e, 2, &d));
  EXPECT_EQ(0.0, d);
  for (int b : {3, 2, 4, 6, 681, 24, 260, 646}) {
    const Bytes blk = imageBlock(b);
    EXPECT_EQ(dataSum(blk), le32(&blk[504])) << b;
  }
  EXPECT_EQ(eBlkStatModified, pmech::blockStatus(0, 6));
  EXPECT_EQ(eBlkStatModified, pmech::blockStatus(0, 646));
  EXPECT_EQ(eBlkStatUptodate, pmech::blockStatus(0, 5));
}

// The call is wrapped in a std::function so that accesses with different signatures fit in one
// table. printed is the complete expected output, newline included.
struct Refusal {
  const char* call;
  std::function<int()> access;
  int code;
  const char* printed;
};

TEST_F(EntryAccessTest, RefusedAccessesReturnTheirCodePrintTheirLineAndChangeNothing) {
  // The variables are static because the lambdas capture nothing. The value 77 makes it visible if
  // a refused read stores something.
  static unsigned char uc = 77;
  static int iv = 77;
  static double dv = 77.0;
  // Code 4 means that the scalar entry exists with another width, code 7 that nothing was found.
  // The table and indexed calls answer 7 for a wrong width too, as index 54 shows. PMechReadInt
  // alone adds the size: 8 for the double it found, 0 when there is no row.
  const Refusal cases[] = {
      {"ReadUc of an 8-byte value", [] { return PMechReadUc(0, 1, &uc); }, 4, "PMechReadUc Error: index 0 returned 4\n"},
      {"ReadD of channel 5", [] { return PMechReadD(0, 5, &dv); }, 7, "PMechReadD Error: index 0 returned 7\n"},
      {"PEKR_ON_OFF of channel 2", [] { return PMechReadUc(167, 2, &uc); }, 7,
       "PMechReadUc Error: index 167 returned 7\n"},
      {"ReadInt of a double", [] { return PMechReadInt(21, 0, &iv); }, 4,
       "PMechReadInt Error: index 21 returned 4 size 8\n"},
      {"ReadInt without a row", [] { return PMechReadInt(26, 3, &iv); }, 7,
       "PMechReadInt Error: index 26 returned 7 size 0\n"},
      {"WriteInt of a byte", [] { return PMechWriteInt(2, 1, 1); }, 4, "PMechWriteInt Error: index 2 returned 4\n"},
      {"index out of the enumeration", [] { return PMechWriteD(305, 0, 1.0); }, 7,
       "PMechWriteD Error: index 305 returned 7\n"},
      {"table read of another width", [] { return PMechReadTableInt(54, 0, 0, &iv); }, 7,
       "PMechReadTableInt Error: index 54 returned 7\n"},
      {"sequence line 115", [] { return PMechWriteTableD(54, 0, 115, 1.0); }, 7,
       "PMechWriteTableD Error: index 54 returned 7\n"},
      {"negative row", [] { return PMechWriteTableInt(50, 0, -1, 1); }, 7,
       "PMechWriteTableInt Error: index 50 returned 7\n"},
      {"event table of channel 5", [] { return PMechWriteTableD(190, 5, 0, 1.0); }, 7,
       "PMechWriteTableD Error: index 190 returned 7\n"},
      {"event row 40", [] { return PMechReadTableD(190, 1, 40, &dv); }, 7,
       "PMechReadTableD Error: index 190 returned 7\n"},
      {"scalar index through the table lookup", [] { return PMechReadTableInt(26, 0, 0, &iv); }, 7,
       "PMechReadTableInt Error: index 26 returned 7\n"},
      {"level 9", [] { return PMechReadTableIndexedD(203, 1, 0, 9, &dv); }, 7,
       "PMechReadTableIndexedD Error: index 203 returned 7\n"},
      {"point 81", [] { return PMechWriteTableIndexedD(218, 1, 0, 81, 1.0); }, 7,
       "PMechWriteTableIndexedD Error: index 218 returned 7\n"},
      {"calibration row 30", [] { return PMechWriteTableIndexedD(219, 1, 30, 1, 1.0); }, 7,
       "PMechWriteTableIndexedD Error: index 219 returned 7\n"},
      {"peak name character 21", [] { return PMechWriteTableIndexedUc(200, 1, 0, 21, 'x'); }, 7,
       "PMechWriteTableIndexedUc Error: index 200 returned 7\n"},
  };
  for (const Refusal& c : cases) {
    // Output is captured per case and fetched before the next case starts, because GoogleTest
    // allows only one capture of stdout at a time.
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.code, c.access()) << c.call;
    EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout()) << c.call;
  }
  EXPECT_EQ(77, uc);
  EXPECT_EQ(77, iv);
  EXPECT_EQ(77.0, dv);
  for (int b = 0; b < kBlocks; ++b) ASSERT_EQ(eBlkStatUptodate, pmech::blockStatus(0, b)) << b;
}

// A double write compares values, not bytes. 0.0 equals -0.0, so that write marks nothing although
// the sign bit differs; NaN is unequal even to itself, so writing it again marks the block.
// 1.5000000000000002 is the next double above 1.5.
TEST_F(EntryAccessTest, FloatingPointEqualityDecidesWhetherADoubleWriteMarks) {
  struct Case {
    double stored, written;
    bool marks;
  } cases[] = {
      {0.0, -0.0, false},
      {1.5, 1.5, false},
      {1.5, 1.5000000000000002, true},
      {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), true},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e, 0, c.stored));
    // Without this commit the block would still be modified from the first write, and the status
    // could not show what the second write did.
    ASSERT_EQ(0, PMechCommit());
    ASSERT_EQ(eBlkStatUptodate, pmech::blockStatus(0, 0));
    EXPECT_EQ(0, PMechWriteD(SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e, 0, c.written));
    EXPECT_EQ(c.marks ? eBlkStatModified : eBlkStatUptodate, pmech::blockStatus(0, 0))
        << c.stored << " then " << c.written;
  }
}

// Both values lie in block 256, and each write also refreshes that block's checksum. If two writes
// could interleave, the checksum could miss one of the changes, which the final sum would reveal.
TEST_F(EntryAccessTest, ModelAndIntegratorThreadsWritingOneBlockKeepItConsistent) {
  ASSERT_EQ(0u, InitDataLock());
  constexpr int kRounds = 3000;
  // The model thread holds the data lock; the integrator's writes take only the database's own lock.
  std::thread model([] {
    for (int n = 1; n <= kRounds; ++n) {
      // The data lock is taken before the database's internal mutex, the order that callers
      // holding both must keep to avoid a deadlock.
      DataLockGuard lock;
      PMechWriteInt(SYS_PDB_INDEX_PEKR_NUMBER_PEAK_ID_ENTRIES_e, 2, n);
    }
  });
  std::thread integrator([] {
    for (int n = 1; n <= kRounds; ++n) PMechWriteD(SYS_PDB_INDEX_PEKR_DELAY_TIME_e, 2, n * 0.5);
  });
  // Both threads must have ended before the values are read. Each writes only its own field, so
  // its last round decides: 3000 entries and a delay of 1500.0.
  model.join();
  integrator.join();
  int entries = 0;
  double delay = 0;
  EXPECT_EQ(0, PMechReadInt(SYS_PDB_INDEX_PEKR_NUMBER_PEAK_ID_ENTRIES_e, 2, &entries));
  EXPECT_EQ(0, PMechReadD(SYS_PDB_INDEX_PEKR_DELAY_TIME_e, 2, &delay));
  EXPECT_EQ(kRounds, entries);
  EXPECT_EQ(kRounds * 0.5, delay);
  const Bytes blk = imageBlock(256);
  EXPECT_EQ(dataSum(blk), le32(&blk[504]));
}
