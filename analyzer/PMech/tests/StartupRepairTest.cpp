// Start-up: creating missing files, validating both copies and repairing them block by block.
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "ChildProcess.h"
#include "PMechFixture.h"
#include "PlatformStatus.h"

using namespace pmechtest;

namespace {

// Runs the independent checker on a database file; returns its exit code and output.
int runChecker(const std::vector<std::string>& args, std::string* out) {
  // The script path comes first and the caller's arguments follow it, so args[0] is the database
  // file to check and the rest are options.
  std::vector<std::string> argv = {"/usr/bin/python3", testsupport::sourcePath("analyzer/PMech/tests/pdb_checker.py")};
  argv.insert(argv.end(), args.begin(), args.end());
  testsupport::ChildProcess checker(argv);
  // EXPECT and not ASSERT, because an ASSERT can only stand in a function that returns void. A
  // checker that overruns 30 seconds is recorded as a failure and the exit code is still returned.
  EXPECT_TRUE(checker.wait(std::chrono::seconds(30)));
  *out = checker.out() + checker.err();
  return checker.exitCode();
}

// The text stops at the bracket so that one count covers the lines of all blocks; a test that
// means one block spells out its number, as in block[5].
const char* const kUsedSecondary = "Secondary db used for block[";
const char* const kUninitialised = "Uninitialized blocks found, both primary and secondary db are not up to date";
const char* const kDropped = "Primary and secondary invalid, dropped!";

}  // namespace

// Adds nothing to the fixture. It gives these tests a suite name of their own, which the
// write-task test also passes to its child process as a filter.
class StartupTest : public PMechTest {};

TEST_F(StartupTest, MissingFilesAreCreatedAndWrittenCompleteWithTheVersionStamp) {
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PMechStartup());
  // A new database is the normal state of a new folder: said once as such, with no failed open and
  // no error line (its blocks start uninitialised, a debug line at higher log levels).
  EXPECT_EQ(1u, log.count("Parameter database not found: starting from defaults (normal in a new folder; ", LM_INFO))
      << log.text();
  EXPECT_EQ(0u, log.count("Unable to open file")) << log.text();
  EXPECT_EQ(0u, log.count(kUninitialised, LM_ERROR)) << log.text();
  // The blocks are written by a separate task, so the files are compared only after the pending
  // writes have been drained.
  drain();

  for (const std::string& path : {primaryPath(), secondaryPath()}) {
    std::string out;
    // Each block must have been written exactly once, and all data must be zero but for bytes 349
    // and 350 of block 0, which hold the version stamp.
    EXPECT_EQ(0, runChecker({path, "--write-count", "1", "--zero-data-except", "0:349", "0:350"}, &out))
        << path << "\n" << out;
    const Bytes file = readBytes(path);
    ASSERT_EQ(kFileSize, file.size());
    // 4.03 is stamped as 4 and 3: the minor number is rounded, not truncated to 2.
    EXPECT_EQ(4, file[349]);
    EXPECT_EQ(3, file[350]);
  }
  // The first two blocks and the last one: 684 blocks are numbered 0 to 683.
  for (int b : {0, 1, 683}) EXPECT_EQ(eBlkStatUptodate, pmech::blockStatus(0, b));
}

// Files that were there but hold nothing are not a new folder: their loss stays an error.
TEST_F(StartupTest, EmptyFilesThatWereThereAreStillAnError) {
  // An empty byte vector leaves a file that exists with length 0, which start-up has to tell apart
  // from a missing file.
  writeBytes(root, "/var/halvex/PDBASE.DAT", Bytes());
  writeBytes(root, "/var/halvex/SDBASE.DAT", Bytes());
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PMechStartup());
  // All 684 blocks are reported in one line as a range, not in one line each, hence the count of
  // 1.
  EXPECT_EQ(1u, log.count(std::string(kUninitialised) + " for 684 blocks from block [0] to [683]", LM_ERROR))
      << log.text();
  EXPECT_EQ(0u, log.count("Parameter database not found")) << log.text();
  drain();
}

TEST_F(StartupTest, CheckerRejectsAFileWithABadChecksum) {
  // The checker itself must catch the fault the tests rely on it for.
  Bytes img = patternImage();
  // One flipped bit at offset 3 * 512 + 10 = 1546, with the stored checksum left as it was, so
  // that only block 3 stops matching.
  img[3 * kBlock + 10] ^= 1;
  writeBytes(root, "/var/halvex/PDBASE.DAT", img);
  std::string out;
  EXPECT_EQ(1, runChecker({primaryPath()}, &out));
  EXPECT_NE(std::string::npos, out.find("block 3: checksum"));
}

// One row of the repair matrix: how to damage two identical good images, and what start-up must
// then return, log and leave on disk.
struct CorruptionCase {
  const char* name;
  // Changes the images in memory before they are written out; a case that leaves one of them alone
  // tests damage to the other copy only.
  std::function<void(Bytes& primary, Bytes& secondary)> damage;
  SYS_PDB_CODE_t result;
  // Expected number of log lines for blocks taken from the secondary, one line per block.
  size_t usedSecondaryLines;
  size_t droppedLines;
  // Gets the untouched image and both files as read back after the drain. Their full size has been
  // asserted by then, so it may index any block.
  std::function<void(const Bytes& good, const Bytes& primary, const Bytes& secondary)> check;
};

// GoogleTest finds this by argument type and prints the case name; without it a failing case would
// be shown as a dump of raw bytes.
void PrintTo(const CorruptionCase& c, std::ostream* os) { *os << c.name; }

class CorruptionMatrix : public PMechTest, public ::testing::WithParamInterface<CorruptionCase> {};

// Both images start equal, so every difference between them comes from the damage function. The
// result is checked with EXPECT so that the log and the files are still examined when it is wrong.
TEST_P(CorruptionMatrix, RepairsBlockByBlock) {
  const CorruptionCase& c = GetParam();
  const Bytes good = patternImage();
  Bytes p = good, s = good;
  c.damage(p, s);
  writeBytes(root, "/var/halvex/PDBASE.DAT", p);
  writeBytes(root, "/var/halvex/SDBASE.DAT", s);

  EXPECT_EQ(c.result, PMechStartup());
  drain();
  EXPECT_EQ(c.usedSecondaryLines, log.count(kUsedSecondary));
  EXPECT_EQ(c.droppedLines, log.count(kDropped));
  EXPECT_EQ(0u, log.count(kUninitialised));
  const Bytes pf = primary(), sf = secondary();
  // The check functions index up to the last block without looking at the size, so a short file
  // has to end the test here.
  ASSERT_EQ(kFileSize, pf.size());
  ASSERT_EQ(kFileSize, sf.size());
  c.check(good, pf, sf);
  std::string out;
  // Whatever the case damaged, both files must end up valid in every block, including the blocks
  // the check function doesn't look at.
  EXPECT_EQ(0, runChecker({primaryPath()}, &out)) << out;
  EXPECT_EQ(0, runChecker({secondaryPath()}, &out)) << out;
}

// Data bytes (0-503) of two blocks are equal.
static bool sameData(const Bytes& a, const Bytes& b, int blk) {
  // The last 8 bytes of the block are left out: a repaired block is written again, so its write
  // count at offset 508 may differ although the data is the same.
  return std::equal(a.begin() + blk * kBlock, a.begin() + blk * kBlock + 504, b.begin() + blk * kBlock);
}

// The last argument turns the case name into the test name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Startup, CorruptionMatrix,
    ::testing::Values(
        CorruptionCase{"SecondaryOnlyBadIsRepairedSilently",
                       [](Bytes&, Bytes& s) { s[7 * kBlock + 505] ^= 0x10; }, SYS_PDB_CODE_SUCCESS_e, 0, 0,
                       [](const Bytes& good, const Bytes& p, const Bytes& s) {
                         // Handed to the writer once more, which writes every packet to both files.
                         for (const Bytes* f : {&p, &s}) {
                           // Byte 505 was damaged, which lies behind the data (0-503), so the data
                           // itself must come through unchanged in both files.
                           EXPECT_TRUE(sameData(good, *f, 7));
                           EXPECT_EQ(6u, le32(&(*f)[7 * kBlock + 508]));
                         }
                         // Whole blocks are compared here, write count included, to show that the
                         // neighbour was not written again.
                         EXPECT_EQ(block(good, 8), block(s, 8));
                       }},
        CorruptionCase{"ShortPrimaryIsRepairedFromTheSecondary",
                       [](Bytes& p, Bytes&) { p.resize(1000); }, SYS_PDB_CODE_SUCCESS_e, 683, 0,
                       [](const Bytes& good, const Bytes& p, const Bytes& s) {
                         // 1000 bytes hold block 0 whole (0-511) and only part of block 1. Block 0
                         // stays byte for byte, and the other 684 - 1 = 683 blocks come from the
                         // secondary.
                         EXPECT_EQ(block(good, 0), block(p, 0));
                         for (int b = 1; b < kBlocks; ++b) ASSERT_TRUE(sameData(good, p, b)) << b;
                         EXPECT_TRUE(sameData(good, s, 100));
                       }},
        CorruptionCase{"BadPrimaryBlockIsTakenFromTheSecondary",
                       [](Bytes& p, Bytes&) { p[300 * kBlock + 17] ^= 0x01; }, SYS_PDB_CODE_SUCCESS_e, 1, 0,
                       [](const Bytes& good, const Bytes& p, const Bytes&) { EXPECT_TRUE(sameData(good, p, 300)); }},
        CorruptionCase{"BlockBadInBothIsZeroedInBoth",
                       [](Bytes& p, Bytes& s) {
                         // A different byte is damaged in each copy, so neither is valid and there
                         // is nothing to repair from.
                         p[9 * kBlock + 1] ^= 0x01;
                         s[9 * kBlock + 2] ^= 0x01;
                       },
                       SYS_PDB_CODE_NODB_INITIALIZED_e, 0, 1,
                       [](const Bytes& good, const Bytes& p, const Bytes& s) {
                         for (const Bytes* f : {&p, &s}) {
                           // The range runs to 508 and so covers the data and the four bytes
                           // behind it; the write count that follows starts again at 1.
                           for (int i = 0; i < 508; ++i) ASSERT_EQ(0, (*f)[9 * kBlock + i]) << i;
                           EXPECT_EQ(1u, le32(&(*f)[9 * kBlock + 508]));
                           EXPECT_EQ(block(good, 8), block(*f, 8));
                           EXPECT_EQ(block(good, 10), block(*f, 10));
                         }
                       }}),
    [](const ::testing::TestParamInfo<CorruptionCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, ReadErrorKeepsTheFileAndCostsOnlyTheUnreadableBlock) {
  const Bytes good = patternImage();
  Bytes s = good;
  s[200 * kBlock] ^= 0x01;  // the secondary cannot stand in for block 200
  writeBytes(root, "/var/halvex/PDBASE.DAT", good);
  writeBytes(root, "/var/halvex/SDBASE.DAT", s);
  // The primary's whole-file read fails, and block 5 stays unreadable.
  auto reads = std::make_shared<int>(0);
  // The hook returns 0 to let an operation go ahead and an error code to make it fail. The counter
  // is shared through a pointer, so copies of the lambda count together.
  faulty.setFault([reads](const std::string& path, const std::string& op, std::int64_t pos) -> unsigned long {
    if (!endsWith(path, "PDBASE.DAT") || op != "read") return 0;
    // The counter goes up on every read of the primary. The first read fails wherever it starts;
    // later ones fail only at offset 5 * 512 = 2560.
    return ++*reads == 1 || pos == 5 * kBlock ? static_cast<unsigned long>(COMMIF_ERR_FILE_OPERATION) : 0UL;
  });

  EXPECT_EQ(SYS_PDB_CODE_SUCCESS_e, PMechStartup());
  faulty.setFault(nullptr);
  drain();
  EXPECT_EQ(1u, log.count("Secondary db used for block[5]"));
  // The total is also 1, so block 5 was the only one taken from the secondary; a failed whole-file
  // read must not discard the other 683 blocks.
  EXPECT_EQ(1u, log.count(kUsedSecondary));
  const Bytes p = primary();
  ASSERT_EQ(kFileSize, p.size());
  EXPECT_TRUE(sameData(good, p, 200));  // kept, and the secondary repaired from it
  EXPECT_TRUE(sameData(good, secondary(), 200));
  EXPECT_TRUE(sameData(good, p, 5));
}

TEST_F(StartupTest, APartlyReadBlockWithoutAValidCopyStartsAsZeros) {
  // The primary ends 488 bytes into block 1, block 1 cannot be re-read on its own, and the secondary's
  // block 1 is bad: no copy of it can be trusted, so the torn bytes must not be kept.
  const Bytes good = patternImage();
  Bytes p(good.begin(), good.begin() + 1000), s = good;
  s[kBlock + 3] ^= 0x01;
  writeBytes(root, "/var/halvex/PDBASE.DAT", p);
  writeBytes(root, "/var/halvex/SDBASE.DAT", s);
  auto seeks = std::make_shared<int>(0);
  // The count is the last term of the condition, so it goes up only for seeks of the primary to
  // offset 512. The first of them fails and later ones succeed, which lets the block be written
  // afterwards.
  faulty.setFault([seeks](const std::string& path, const std::string& op, std::int64_t pos) -> unsigned long {
    const bool first = endsWith(path, "PDBASE.DAT") && op == "seek" && pos == kBlock && ++*seeks == 1;
    return first ? static_cast<unsigned long>(COMMIF_ERR_FILE_OPERATION) : 0UL;
  });

  EXPECT_EQ(SYS_PDB_CODE_SUCCESS_e, PMechStartup());
  drain();
  // The closing bracket and the line end pin the message to the form for a single block.
  EXPECT_EQ(1u, log.count(std::string(kUninitialised) + " for block [1]\n"));
  // 684 blocks less block 0, which the primary holds whole, and less block 1, which has no valid
  // copy.
  EXPECT_EQ(682u, log.count(kUsedSecondary));
  Bytes live(kBlock);
  // Looks at the block in memory, since the torn bytes could survive there even if the files were
  // right.
  pmech::copyBlock(0, 1, live.data());
  for (int i = 0; i < 508; ++i) ASSERT_EQ(0, live[i]) << i;
  EXPECT_EQ(eBlkStatModified, pmech::blockStatus(0, 1));
  for (const Bytes& f : {primary(), secondary()}) {
    for (int i = 0; i < 504; ++i) ASSERT_EQ(0, f[kBlock + i]) << i;
    EXPECT_TRUE(std::equal(good.begin() + 2 * kBlock, good.begin() + 2 * kBlock + 504, f.begin() + 2 * kBlock));
  }
}

TEST_F(StartupTest, WriteTaskThatCannotStartFailsStartupWithoutTouchingTheFiles) {
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer reserves a very large range of addresses for itself, which does not fit
  // under an RLIMIT_AS limit.
  GTEST_SKIP() << "the address-space limit that keeps the task from starting defeats the sanitizer";
#else
  const char* const kChildMark = "PMECH_TEST_NO_ROOM_FOR_A_TASK=1";
  // The variable is set only in the child. The parent starts this same test again, judges its
  // output and returns before the part that limits memory.
  if (std::getenv("PMECH_TEST_NO_ROOM_FOR_A_TASK") == nullptr) {
    // A fresh process of this test alone: no thread stack of an earlier test is there to reuse.
    char self[4096] = {0};
    // readlink adds no terminator; the zeroed buffer and the size reduced by one keep the path
    // terminated.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    testsupport::ChildProcess child(
        {self, std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()}, {kChildMark});
    ASSERT_TRUE(child.wait(std::chrono::seconds(30))) << "start-up without a write task hung";
    EXPECT_EQ(0, child.exitCode()) << child.out() << child.err();
    // A skipped test also exits with 0, so the skip is looked for before the pass line and passed
    // on to the parent's result.
    if (child.out().find("[  SKIPPED ] 1 test") != std::string::npos) GTEST_SKIP() << child.out();
    // A filter that matches no test exits with 0 as well; the pass line proves that the test ran.
    EXPECT_NE(std::string::npos, child.out().find("[  PASSED  ] 1 test")) << child.out();
    return;
  }
  testsupport::makeDirs(root.path("/var/halvex/Solutions/slot3"));
  root.writeFile("/var/halvex/Solutions/slot3/INFO.DAT", "Kept\n");
  // No room left in the address space for a thread's stack.
  constexpr rlim_t kRoom = 1u << 20;
  std::size_t threadStack = 0;
  pthread_attr_t attr;
  if (::pthread_getattr_default_np(&attr) == 0) {
    ::pthread_attr_getstacksize(&attr, &threadStack);
    ::pthread_attr_destroy(&attr);
  }
  // At least 2 MiB of stack is asked for against 1 MiB of room, so that thread creation is sure to
  // fail. The size is still 0, and the test skipped, if the default could not be read.
  if (threadStack < 2 * kRoom) GTEST_SKIP() << "thread stacks of " << threadStack << " bytes fit in the room left";
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  // The first number in statm is the size of the address space in pages. With 5000 pages of 4096
  // bytes the limit is 20480000 + 1048576 = 21528576 bytes.
  const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + kRoom;
  const rlimit limit{room, room};
  ASSERT_EQ(0, ::setrlimit(RLIMIT_AS, &limit));

  EXPECT_EQ(SYS_PDB_CODE_FILESYS_FAIL_e, PMechStartup());
  EXPECT_EQ(1u, log.count("pmechWriteTaskInit - unable to create"));
  EXPECT_FALSE(testsupport::fileExists(primaryPath()));
  EXPECT_FALSE(testsupport::fileExists(secondaryPath()));
  EXPECT_EQ('K', PMechReadSolutionName(3, 1)) << "the names are loaded all the same";
  // Nothing would ever write or free a packet: each commit is refused and the change stays due.
  for (int round = 1; round <= 3; ++round) {
    // Each round writes a new value, and the commit has to be refused every time, not just the
    // first.
    ASSERT_EQ(0, PMechWriteInt(SYS_PDB_INDEX_RUN_TIME_e, 1, round));
    EXPECT_EQ(SYS_PDB_CODE_FILESYS_FAIL_e, PMechCommit());
  }
  EXPECT_EQ(eBlkStatModified, pmech::blockStatus(0, 1));
#endif
}

TEST_F(StartupTest, UnopenableFileFailsWithoutRepairOrStamp) {
  // A folder where the primary file should be: it cannot be opened nor created.
  testsupport::makeDirs(primaryPath());
  EXPECT_EQ(SYS_PDB_CODE_FILESYS_FAIL_e, PMechStartup());
  EXPECT_EQ(1u, log.count("The parameter database cannot be written: " + primaryPath()));
  EXPECT_EQ(0u, log.count(kUninitialised));
  // The primary's failure ends start-up before the secondary is created.
  EXPECT_FALSE(testsupport::fileExists(secondaryPath()));
}

TEST_F(StartupTest, ValidFilesAreLeftAsTheyAre) {
  const Bytes good = patternImage();
  EXPECT_EQ(SYS_PDB_CODE_SUCCESS_e, startWith(good));
  drain();
  // The whole files are compared, write counts included, so rewriting a block with the same data
  // would show up here.
  EXPECT_EQ(good, primary());
  EXPECT_EQ(good, secondary());
  EXPECT_EQ(0u, log.count(kUsedSecondary));
}

TEST_F(StartupTest, VersionStampRoundsTheMinorNumber) {
  struct Case {
    // The minor number is the hundredths: 5.1 gives 10 and not 1, and 4.0300123 gives 3.00123,
    // rounded to 3.
    double version;
    int major, minor;
  } cases[] = {{4.03, 4, 3}, {4.0300123, 4, 3}, {5.1, 5, 10}, {4.29, 4, 29}, {12.57, 12, 57}};
  for (const Case& c : cases) {
    doubles::setResult("GetSoftwareVersion", c.version);
    // The stamp is taken at start-up, so each version needs a restart after the stubbed result is
    // set.
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, restart());
    // Both start at 0, which no case expects, so a read that leaves them alone cannot pass as a
    // match.
    unsigned char major = 0, minor = 0;
    EXPECT_EQ(0, PMechReadUc(SYS_PDB_INDEX_PEKR_FIRMWAREVERSION_MAJOR_e, 0, &major));
    EXPECT_EQ(0, PMechReadUc(SYS_PDB_INDEX_PEKR_FIRMWAREVERSION_MINOR_e, 0, &minor));
    EXPECT_EQ(c.major, major) << c.version;
    EXPECT_EQ(c.minor, minor) << c.version;
    EXPECT_EQ(eBlkStatUptodate, pmech::blockStatus(0, 0)) << "the stamp is committed";
  }
}
