// Commit and the write task: what reaches both files, and when a write must be tried again.
#include "PMechFixture.h"
#include "PlatformStatus.h"

using namespace pmechtest;

namespace {

// The bytes are taken from the highest address down, so f[pos] ends up as the low byte of the word
// whatever the byte order of the machine. The bits go into the double through memcpy, which avoids
// reading an integer object as a double.
double fileDouble(const Bytes& f, long pos) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | f[pos + i];
  double v;
  std::memcpy(&v, &bits, sizeof(v));
  return v;
}

// SEQ_TBL_STREAM_EQUIL_TIME of sequence line 23: block 6, offset 13.
constexpr long kLine23Equil = 6 * 512 + 13;
// COL_TEMP of channel 2: block 2, offset 0.
constexpr long kChan2ColTemp = 2 * 512;

}  // namespace

// Each test begins with the database started on a known image, the start's own packets written and
// the log empty. Log counts therefore cover only what the test does, and good serves as the
// expected content of every block the test leaves alone.
class CommitTest : public PMechTest {
 protected:
  void SetUp() override {
    PMechTest::SetUp();
    good = patternImage();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, startWith(good));
    // The order matters: draining first lets late messages of the write task arrive before the log
    // is cleared, so they cannot add to a test's counts.
    drain();
    log.clear();
  }
  Bytes good;
};

TEST_F(CommitTest, CommittedWritesReachBothFilesOnceTheWriterDrains) {
  ASSERT_EQ(0, PMechWriteTableD(SYS_PDB_INDEX_SEQ_TBL_STREAM_EQUIL_TIME_e, 0, 23, 42.5));
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 2, 80.25));
  drain();
  // The drain before this comparison makes it meaningful: with the writer idle, equal files show
  // that the typed writes changed only the image in memory.
  EXPECT_EQ(good, primary()) << "nothing changes on disk before a commit";

  ASSERT_EQ(0, PMechCommit());
  EXPECT_EQ(1u, log.count("WriteToPersistent"));
  drain();
  for (const Bytes& f : {primary(), secondary()}) {
    EXPECT_EQ(42.5, fileDouble(f, kLine23Equil));
    EXPECT_EQ(80.25, fileDouble(f, kChan2ColTemp));
    // Offset 508 holds the write count of the block trailer. The start image carries 5, so one
    // commit gives 6.
    EXPECT_EQ(6u, le32(&f[6 * kBlock + 508]));
    EXPECT_EQ(block(good, 7), block(f, 7)) << "untouched blocks are not rewritten";
  }
  // A restart reads the committed values back without any repair.
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, restart());
  double v = 0;
  EXPECT_EQ(0, PMechReadD(SYS_PDB_INDEX_COL_TEMP_e, 2, &v));
  EXPECT_EQ(80.25, v);
  EXPECT_EQ(0u, log.count("Secondary db used"));
}

// Whole files are compared, trailers included, so a rewrite of identical data that only raised a
// write count would also show here.
TEST_F(CommitTest, CommitWithoutChangesWritesNothing) {
  EXPECT_EQ(0, PMechCommit());
  drain();
  EXPECT_EQ(good, primary());
  EXPECT_EQ(good, secondary());
}

// Nothing drains inside the loop, so packets for the same block may wait in the queue together.
// They must reach the files in commit order, or an older value would end up on disk.
TEST_F(CommitTest, ABlockCommittedTwiceEndsWithTheLaterContent) {
  for (double v : {1.0, 2.0, 3.0}) {
    ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 2, v));
    ASSERT_EQ(0, PMechCommit());
  }
  drain();
  EXPECT_EQ(3.0, fileDouble(primary(), kChan2ColTemp));
  EXPECT_EQ(3.0, fileDouble(secondary(), kChan2ColTemp));
  // Three commits raise the count from 5 to 8, so each commit counts as a write of its own even
  // when they follow closely.
  EXPECT_EQ(8u, le32(&primary()[2 * kBlock + 508]));
}

TEST_F(CommitTest, PowerFailKeepsTheFilesAndTheNextCommitWritesTheBlocks) {
  OSIF_SetPowerFailSeq(true);
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 2, 55.0));
  // The commit still returns 0, because the packet is discarded later in the write task. The only
  // traces are the log line and the block status, which goes back to modified.
  EXPECT_EQ(0, PMechCommit());
  drain();
  EXPECT_EQ(good, primary());
  EXPECT_EQ(good, secondary());
  EXPECT_EQ(eBlkStatModified, pmech::blockStatus(0, 2)) << "a discarded block stays due";
  EXPECT_EQ(1u, log.count("power fail"));

  OSIF_SetPowerFailSeq(false);
  EXPECT_EQ(0, PMechCommit());  // no new change: the discarded block alone makes it write
  drain();
  EXPECT_EQ(55.0, fileDouble(primary(), kChan2ColTemp));
  EXPECT_EQ(55.0, fileDouble(secondary(), kChan2ColTemp));
  EXPECT_EQ(eBlkStatUptodate, pmech::blockStatus(0, 2));
}

// One step to fail: file is matched against the end of the path, op against the name of the file
// operation, and name becomes the suffix of the test's name.
struct WriteFault {
  const char* name;
  const char* file;
  const char* op;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const WriteFault& f, std::ostream* os) { *os << f.name; }

class WriteFailure : public CommitTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(WriteFailure, FailedStepLogsAndKeepsTheBlockDueForTheNextCommit) {
  const WriteFault& f = GetParam();
  // The lambda copies f, so it does not depend on the reference while the write task calls it from
  // its own thread. Returning 0 means no failure for that operation.
  faulty.setFault([f](const std::string& path, const std::string& op, std::int64_t) -> unsigned long {
    return endsWith(path, f.file) && op == f.op ? static_cast<unsigned long>(COMMIF_ERR_FILE_OPERATION) : 0UL;
  });
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 2, 66.0));
  EXPECT_EQ(0, PMechCommit());
  drain();
  // A single line shows that the write task does not repeat the write on its own; the block waits
  // for another commit. 0x277c is 10108 in hexadecimal.
  EXPECT_EQ(1u, log.count("pmechWriteTask - File IO error: 10108, 0x277c"));
  EXPECT_EQ(eBlkStatModified, pmech::blockStatus(0, 2));
  // Only the secondary is compared with the old content. In the flush case the primary's write has
  // already gone through, so its bytes may be new.
  EXPECT_EQ(block(good, 2), block(secondary(), 2)) << "a failing primary skips the secondary too";

  faulty.setFault(nullptr);
  EXPECT_EQ(0, PMechCommit());
  drain();
  EXPECT_EQ(66.0, fileDouble(primary(), kChan2ColTemp));
  EXPECT_EQ(66.0, fileDouble(secondary(), kChan2ColTemp));
  EXPECT_EQ(eBlkStatUptodate, pmech::blockStatus(0, 2));
}

// The generator's strings become part of the test names, so they must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Commit, WriteFailure,
                         ::testing::Values(WriteFault{"PrimarySeek", "PDBASE.DAT", "seek"},
                                           WriteFault{"PrimaryWrite", "PDBASE.DAT", "write"},
                                           WriteFault{"PrimaryFlush", "PDBASE.DAT", "flush"}),
                         [](const ::testing::TestParamInfo<WriteFault>& info) { return std::string(info.param.name); });

TEST_F(CommitTest, SecondaryFailureIsRetriedToo) {
  faulty.setFault([](const std::string& path, const std::string& op, std::int64_t) -> unsigned long {
    return endsWith(path, "SDBASE.DAT") && op == "write" ? static_cast<unsigned long>(COMMIF_ERR_FILE_OPERATION) : 0UL;
  });
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 2, 77.0));
  EXPECT_EQ(0, PMechCommit());
  drain();
  // Here the files differ: the primary already holds 77.0 while the secondary keeps the old block.
  // The block counts as written only when both copies have it, so its status must return to
  // modified.
  EXPECT_EQ(77.0, fileDouble(primary(), kChan2ColTemp));
  EXPECT_EQ(block(good, 2), block(secondary(), 2));
  EXPECT_EQ(eBlkStatModified, pmech::blockStatus(0, 2));
  faulty.setFault(nullptr);
  EXPECT_EQ(0, PMechCommit());
  drain();
  EXPECT_EQ(77.0, fileDouble(secondary(), kChan2ColTemp));
}

TEST_F(CommitTest, CommitOfAllBlocksOutrunsThePacketPoolWithoutLosingOne) {
  // Three full commits in a row put more packets in flight than the pool holds.
  for (int round = 1; round <= 3; ++round) {
    for (int line = 0; line < 115; ++line) {
      ASSERT_EQ(0, PMechWriteTableD(SYS_PDB_INDEX_SEQ_TBL_STREAM_EQUIL_TIME_e, 0, line, round * 1000.0 + line));
    }
    for (int p = 1; p <= 80; ++p) {
      for (int row = 0; row < 30; ++row) {
        for (int c = 1; c <= 4; ++c) {
          ASSERT_EQ(0, PMechWriteTableIndexedD(SYS_PDB_INDEX_PEKR_CALIB_X_e, c, row, p, round + p * 0.5 + row));
        }
      }
    }
    ASSERT_EQ(0, PMechCommit());
  }
  drain();
  const Bytes p = primary(), s = secondary();
  EXPECT_EQ(p, s);
  EXPECT_EQ(3114.0, fileDouble(p, 5 * 512 + 4 * 512 + 22 * 21 + 13));  // line 114 in block 9
  // The stored checksum must match the data beside it in every block. A packet that mixed the data
  // of one round with the trailer of another would fail here.
  for (int b = 0; b < kBlocks; ++b) {
    std::uint32_t sum = 0;
    for (int i = 0; i < 504; ++i) sum += p[b * kBlock + i];
    ASSERT_EQ(sum, le32(&p[b * kBlock + 504])) << b;
  }
}

TEST_F(CommitTest, AfterCloseCommitsReachNoFileAndStayDue) {
  PMechClose();
  PMechClose();  // a second close finds nothing open
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 2, 12.0));
  // The write task still runs after a close, so queuing succeeds and the commit returns 0; the
  // failure appears only when the task tries the files.
  EXPECT_EQ(0, PMechCommit());
  drain();
  EXPECT_EQ(good, primary());
  EXPECT_EQ(good, secondary());
  EXPECT_EQ(1u, log.count("pmechWriteTask - File IO error"));
  EXPECT_EQ(eBlkStatModified, pmech::blockStatus(0, 2)) << "the change waits for a database that is open again";
}

TEST_F(CommitTest, WithoutAWriteTaskACommitFailsInsteadOfWaitingForAFreePacket) {
  pmech::shutdown();  // the write task is gone, as when it could not be started
  // Nobody would ever write or free the packet: the commit must say so and keep the block due
  // (taken as sent, the change would be lost and the pool would run dry after 684 blocks).
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 2, 13.0));
  // Unlike the closed-file case, the failure comes back from the commit itself, since there is no
  // task left that could report it later.
  EXPECT_EQ(SYS_PDB_CODE_FILESYS_FAIL_e, PMechCommit());
  EXPECT_EQ(eBlkStatModified, pmech::blockStatus(0, 2));
  EXPECT_EQ(good, primary());
}
