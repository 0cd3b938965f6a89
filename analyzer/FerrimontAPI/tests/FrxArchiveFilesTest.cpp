// Deleting the archive, chromatogram copies and the data folder's path limit.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CapturedLog.h"
#include "FrxTestFiles.h"
#include "TempRoot.h"

using namespace frxtest;

namespace {

// Gives each test a prepared archive folder and the flash-writing switch turned on. The tests
// build files with writeBytes under frx::dataPath, call the API, then look at which files remain.
class FrxArchiveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root.prepare("/var/halvex/x");
    SetEnabledWritingFilesToFlash(true);
  }
  // The switch outlives a single test. TearDown also runs after a failed assertion, so a test that
  // stops while it is off cannot affect the next one.
  void TearDown() override { SetEnabledWritingFilesToFlash(true); }
  testsupport::TempRoot root;
};

TEST_F(FrxArchiveFiles, DeleteAllRemovesTheArchiveFilesInOrderAndNothingElse) {
  const std::vector<std::string> expected = {
      "ANALYSIS.DAT", "POWERON.DAT",  "PARAMCHN.DAT", "ALARMLST.DAT", "ALARMCHR.DAT", "LASTHDM.DAT",  "DISTASKS.DAT",
      "CONFDATA.DAT", "CALIBR1.DAT",  "CHROMCL1.DAT", "CALIBR2.DAT",  "CHROMCL2.DAT", "HOURST1.DAT",  "DAYST1.DAT",
      "MONTHST1.DAT", "CHROMST1.DAT", "HOURST2.DAT",  "DAYST2.DAT",   "MONTHST2.DAT", "CHROMST2.DAT", "HOURST3.DAT",
      "DAYST3.DAT",   "MONTHST3.DAT", "CHROMST3.DAT", "HOURST4.DAT",  "DAYST4.DAT",   "MONTHST4.DAT", "CHROMST4.DAT",
      "CHROMAL1.DAT", "CHROMAL2.DAT", "CHROMAL3.DAT", "CHROMAL4.DAT", "CHROMAL5.DAT"};
  // Fatal on a mismatch, because the rest of the test uses this list as the set of files to create
  // and look for.
  ASSERT_EQ(expected, frx::deletionOrder());
  // Every other file is present: a missing one is no error.
  for (std::size_t i = 0; i < expected.size(); i += 2) writeBytes(frx::dataPath(expected[i].c_str()), {1, 2, 3});
  // Near misses of the listed names: the current chromatogram itself, a fifth stream copy where
  // the list ends at four, and a listed stem with another extension.
  const std::vector<std::string> kept = {"CHROM.DAT", "CHROMST5.DAT", "ANALYSIS.BAK", "TempAnalysisFile.DAT",
                                         "SAMPRSLT.TXT"};
  for (const auto& name : kept) writeBytes(frx::dataPath(name.c_str()), {4});
  EXPECT_EQ(0u, ApiDeleteAllFiles());
  // Checks all 33 names, though only the 17 at even positions were written.
  for (const auto& name : expected) EXPECT_FALSE(testsupport::fileExists(frx::dataPath(name.c_str()))) << name;
  for (const auto& name : kept) EXPECT_TRUE(testsupport::fileExists(frx::dataPath(name.c_str()))) << name;
  // Now none of the listed files exists, and the result must still be 0.
  EXPECT_EQ(0u, ApiDeleteAllFiles());
}

TEST_F(FrxArchiveFiles, CopiesEqualTheCurrentChromatogram) {
  const auto chrom = chromatogram({100, 50, 0, 7}, 1);
  writeBytes(frx::chromatogramPath(), chrom);
  // Kind 1 selects the CHROMST files, numbers 1 to 4. Kind 2 selects the CHROMCL files, numbers 1
  // and 2.
  struct Case {
    int kind, number;
    const char* target;
  } cases[] = {{1, 1, "CHROMST1.DAT"}, {1, 2, "CHROMST2.DAT"}, {1, 3, "CHROMST3.DAT"},
               {1, 4, "CHROMST4.DAT"}, {2, 1, "CHROMCL1.DAT"}, {2, 2, "CHROMCL2.DAT"}};
  for (const auto& c : cases) {
    // A longer old copy must not leave its tail behind.
    writeBytes(frx::dataPath(c.target), std::vector<std::uint8_t>(chrom.size() + 100, 0xEE));
    EXPECT_EQ(0u, CopyCurrentChromatogram(c.kind, c.number)) << c.target;
    EXPECT_EQ(chrom, readBytes(frx::dataPath(c.target))) << c.target;
  }
}

TEST_F(FrxArchiveFiles, BadKindOrNumberCopiesNothing) {
  writeBytes(frx::chromatogramPath(), chromatogram({1, 1, 1, 1}, 2));
  // A bad kind has its own code, while a bad number gives FRX_ERR_STREAM. The upper limit depends
  // on the kind: 3 is valid for kind 1 but not for kind 2.
  struct Case {
    int kind, number;
    std::uint32_t code;
  } cases[] = {{0, 1, FRX_ERR_COPY_KIND}, {3, 1, FRX_ERR_COPY_KIND}, {-1, 1, FRX_ERR_COPY_KIND},
               {1, 0, FRX_ERR_STREAM},    {1, 5, FRX_ERR_STREAM},    {2, 3, FRX_ERR_STREAM},
               {2, 0, FRX_ERR_STREAM}};
  for (const auto& c : cases) EXPECT_EQ(c.code, CopyCurrentChromatogram(c.kind, c.number)) << c.kind << "," << c.number;
  // The names that the rejected numbers would lead to if they were put into the file name
  // unchecked.
  for (const auto& name : {"CHROMST0.DAT", "CHROMST5.DAT", "CHROMCL3.DAT", "CHROMCL0.DAT"})
    EXPECT_FALSE(testsupport::fileExists(frx::dataPath(name))) << name;
}

TEST_F(FrxArchiveFiles, SwitchOffDeletesTheOldCopyAndCopiesNothing) {
  writeBytes(frx::chromatogramPath(), chromatogram({3, 0, 0, 0}, 3));
  writeBytes(frx::dataPath("CHROMST2.DAT"), {9, 9});
  SetEnabledWritingFilesToFlash(false);
  EXPECT_FALSE(GetEnabledWritingFilesToFlash());
  // With the switch off the call still reports success, but the old copy goes, so no outdated
  // chromatogram stays under that name.
  EXPECT_EQ(0u, CopyCurrentChromatogram(1, 2));
  EXPECT_FALSE(testsupport::fileExists(frx::dataPath("CHROMST2.DAT")));
  EXPECT_EQ(0u, CopyCurrentChromatogram(1, 2));  // nothing left to delete
  // ApiCopyFile obeys the same switch: it returns 0 and creates no target.
  EXPECT_EQ(0u, ApiCopyFile(frx::chromatogramPath().c_str(), frx::dataPath("CHROMAL1.DAT").c_str()));
  EXPECT_FALSE(testsupport::fileExists(frx::dataPath("CHROMAL1.DAT")));
  SetEnabledWritingFilesToFlash(true);
  EXPECT_EQ(0u, CopyCurrentChromatogram(1, 2));
  EXPECT_TRUE(testsupport::fileExists(frx::dataPath("CHROMST2.DAT")));
}

TEST_F(FrxArchiveFiles, AFailedCopyKeepsTheOldCopy) {
  const auto old = chromatogram({5, 5, 5, 5}, 4);
  writeBytes(frx::dataPath("CHROMCL1.DAT"), old);
  EXPECT_NE(0u, CopyCurrentChromatogram(2, 1));  // no CHROM.DAT
  // A missing source must be noticed before the target is touched. This differs from the
  // switched-off case, where the old copy is deleted.
  EXPECT_EQ(old, readBytes(frx::dataPath("CHROMCL1.DAT")));
}

TEST_F(FrxArchiveFiles, ARootThatMakesAPathTooLongTurnsTheArchiveOff) {
  // "/var/halvex/TempAnalysisFile.DAT" is the longest archive path: 32 characters.
  const std::string base = root.dir();
  // Pads the real root with 'r' up to the wanted length. The length must not be below base.size(),
  // as the unsigned subtraction would wrap.
  auto rootOfLength = [&](std::size_t length) { return base + std::string(length - base.size(), 'r'); };
  // The limit is 255 characters for root and path together: 223 + 32 = 255 fits, 224 + 32 = 256
  // does not.
  struct Case {
    std::size_t rootLength;
    bool fits;
  } cases[] = {{255 - 32, true}, {256 - 32, false}, {300, false}};
  for (const auto& c : cases) {
    ::setenv("ANALYZER_ROOT", rootOfLength(c.rootLength).c_str(), 1);
    EXPECT_EQ(c.fits, frx::archivePathsFit()) << c.rootLength;
    if (!c.fits) {
      // Capturing starts before the init call, so that its message is counted.
      testsupport::ProcessLogCapture log;
      FerrimontAPIInit();
      EXPECT_EQ(1u, log.count("FerrimontAPIInit: archive paths under"));
      // Init gives up before it starts a task. Stop is still called after it.
      EXPECT_TRUE(frx::startedTaskNames().empty());
      frx::FerrimontAPIStop();
    }
  }
  ::setenv("ANALYZER_ROOT", base.c_str(), 1);
}

}  // namespace

namespace {

TEST_F(FrxArchiveFiles, UnfinishedCopiesAreRemovedAndNothingElse) {
  // An unfinished copy is an archive name followed by a dot and exactly six letters or digits.
  const std::vector<std::string> stale = {"CHROMST1.DAT.a1B2c3", "CHROMCL2.DAT.XXXXXX", "CHROMAL5.DAT.000000",
                                          "ANALYSIS.DAT.a1B2c3", "MONTHST4.DAT.Zz09aa"};
  // Each name breaks one part of the pattern: no suffix, a stem that is not covered, a suffix of
  // five or seven characters, or a hyphen in it. ALARMLST.DAT stays although DeleteAll would
  // remove the plain file.
  const std::vector<std::string> kept = {"CHROMST1.DAT",        "CHROM.DAT.a1B2c3",   "ANALYSIS.DAT.bad-1", "ALARMLST.DAT.a1B2c3",
                                         "CHROMST1.DAT.a1B2c",  "CHROMST1.DAT.a1B2c3d", "CHROMST1.DAT.a1-2c3",
                                         "CHROMST5.DAT.a1B2c3"};
  for (const auto& n : stale) writeBytes(frx::dataPath(n.c_str()), {1});
  for (const auto& n : kept) writeBytes(frx::dataPath(n.c_str()), {1});
  // The result is the number of files removed, so a second pass returns 0.
  EXPECT_EQ(5, frx::removeUnfinishedCopies());
  for (const auto& n : stale) EXPECT_FALSE(testsupport::fileExists(frx::dataPath(n.c_str()))) << n;
  for (const auto& n : kept) EXPECT_TRUE(testsupport::fileExists(frx::dataPath(n.c_str()))) << n;
  EXPECT_EQ(0, frx::removeUnfinishedCopies());
}

}  // namespace
