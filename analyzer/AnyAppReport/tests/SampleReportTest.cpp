// The sample-results report: the golden files, the rows' edge cases, the energy block, the alarm
// mask, the setters' bounds, and the file: replaced whole, kept on failure, no file work under the
// data lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <thread>

#include "DataLock.h"
#include "ReplaceFile.h"
#include "ReportFixture.h"
#include "RunEndWake.h"
#include "TempRoot.h"

using namespace reportfixture;

namespace {

// Copies the records before taking the lock, as copyReportRecords is not the Held variant meant
// for use inside it. The lock is then needed for the readers the builder calls.
std::string reportText(int method = 0, bool energy = false) {
  ReportRecordsCopy copy;
  copyReportRecords(copy);
  DataLockGuard lock;
  return buildSampleReport(copy, method, energy);
}

// Follows the same steps as reportText but keeps the rows apart, so that a test can address one by
// its index.
std::vector<std::string> reportRows(int method = 0, bool energy = false) {
  ReportRecordsCopy copy;
  copyReportRecords(copy);
  DataLockGuard lock;
  return buildSampleReportRows(copy, method, energy);
}

// Gives each test freshly loaded records and a temporary root with the report's folder in place.
// The data lock is set up once for the suite, before any test takes it.
class SampleReportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitDataLock(); }
  void SetUp() override {
    loadBase();
    root_.prepare(kReportFile);
  }
  // The writer is global, so a slow or failing one left in place would reach the tests that
  // follow.
  void TearDown() override { AnyAppReportSetWriter(nullptr); }
  std::string reportFile() const { return root_.path(kReportFile); }
  testsupport::TempRoot root_;
};

// adjust runs after loadBase and changes only what the case needs; method and energy are passed on
// with the report request.
struct GoldenCase {
  const char* file;
  void (*adjust)();
  int method;
  bool energy;
};

TEST_F(SampleReportTest, FileMatchesTheGoldenTextByteForByte) {
  const GoldenCase cases[] = {
      {"analysis.txt", [] {}, 1, true},
      {"gost_calibration.txt",
       [] {
         WriteSampleType(1);
         WriteCalibMethod(static_cast<SYS_CALIBRATION_METHOD_t>(1));
         WriteCalibStatus(static_cast<SYS_CALIBRATION_STATUS_t>(3));
       },
       0, false},
      {"other_calibration.txt",
       [] {
         WriteSampleType(1);
         WriteCalibError(true);
         WriteCalorificUnits_BTU(9);
         WriteCalorificUnits_BTU_MASS(11);
       },
       3, true},
      {"raw_table.txt",
       [] {
         WriteAnyAppDisabled(true);
         WriteCalorificUnits_BTU(12);
         WriteCalorificUnits_BTU_MASS(12);
       },
       2, true},
  };
  for (const GoldenCase& c : cases) {
    // Reloaded for every case, since an adjustment such as WriteSampleType(1) would otherwise
    // carry over into the next golden text.
    loadBase();
    c.adjust();
    // Lowered first, so that the check below proves this request raised it and not an earlier one.
    runend::writeTaskSignal().raised = false;
    AnyAppResultsWrite(c.method, c.energy);
    EXPECT_TRUE(gbTriggerAnyAppResultsWrite.load()) << c.file;
    EXPECT_TRUE(runend::writeTaskSignal().raised) << "the write task, asleep until woken, is woken";
    ASSERT_EQ(AnyAppResultsWriteFile(), 0u) << c.file;
    const std::string expected = testsupport::readFile(std::string(REPORT_GOLDEN_DIR) + "/" + c.file);
    // An empty golden text ends the test here, so it can never match an empty report.
    ASSERT_FALSE(expected.empty()) << c.file;
    EXPECT_EQ(testsupport::readFile(reportFile()), expected) << c.file;
  }
}

// row is the zero-based index into the rows, so the component table is row 1 and the group table
// row 39.
struct RowCase {
  const char* name;
  void (*adjust)();
  int row;
  const char* expected;
};

TEST_F(SampleReportTest, RowsFollowTheirValues) {
  // Several cases sit on a border: error 9999 still reads as None while 10000 is reported, and
  // peak counts of 0 and -1 give the same table with only header and totals. The last case shows
  // five decimals, 1.002345 becoming 1.00235.
  const RowCase cases[] = {
      {"no peaks", [] { WriteTotalPeaks(0); }, 1,
       ">==CT==\n#\tComponent\tChan#\tRetention\tArea\tHeight\tESTD\tNorm.ESTD%\tRF\tRw\n"
       "Totals\t\t\t\t12345.678\t\t99.8765\t100.0000\n<======\n\n"},
      {"negative peak count", [] { WriteTotalPeaks(-1); }, 1,
       ">==CT==\n#\tComponent\tChan#\tRetention\tArea\tHeight\tESTD\tNorm.ESTD%\tRF\tRw\n"
       "Totals\t\t\t\t12345.678\t\t99.8765\t100.0000\n<======\n\n"},
      {"digital input 1 absent", [] { WriteDIStatus(0, -1); }, 36, "\n"},
      {"no group in use", [] { for (int g = 0; g < 10; ++g) WriteGroupESTD(g, 0.0); }, 39, ">==GR==\n<======\n\n"},
      {"error 9999", [] { WriteInstrumentError(9999); }, 13, "Reported Errors       : \tNone\n"},
      {"error 10000", [] { WriteInstrumentError(10000); }, 13, "Reported Errors       : 10000\t(=ERROR)\n"},
      {"pressure 101.325", [] {}, 34, "Ambient pressure      : \t101kPa\n"},
      {"temperature in degrees Celsius", [] {}, 35, "Ambient temperature   : \t23\xE2\x84\x83\n"},
      {"run type -1", [] { WriteSampleType(-1); }, 8, "Run Type              : \t?\n"},
      {"run type 3", [] { WriteSampleType(3); }, 8, "Run Type              : \tVerification\n"},
      {"verification failed", [] { WriteOverallVerfStatus(1); }, 15, "Verification status   : \tNOT OK\n"},
      {"alarming off", [] { WriteOverallAlarmStatus(-1); }, 17, "Alarm Status          : \tn.a.\n"},
      {"GOST calibration running",
       [] {
         WriteCalibMethod(static_cast<SYS_CALIBRATION_METHOD_t>(1));
         WriteCalibStatus(static_cast<SYS_CALIBRATION_STATUS_t>(2));
       },
       11, "Calibration status    : \tCalibration in progress, run 5\n"},
      {"unknown calibration method", [] { WriteCalibMethod(static_cast<SYS_CALIBRATION_METHOD_t>(7)); }, 9,
       "Calibration Method    : \t?\n"},
      {"start-up run", [] { WriteIsStartupRun(1); }, 26, "Is startup run        : \tYes\n"},
      {"bridge factor", [] {}, 23, "Bridge1 factor:       : \t1.00235\n"},
  };
  for (const RowCase& c : cases) {
    loadBase();
    c.adjust();
    const auto rows = reportRows();
    // An ASSERT, because the line below indexes the rows without a bounds check.
    ASSERT_EQ(rows.size(), 41u);
    EXPECT_EQ(rows[static_cast<std::size_t>(c.row)], c.expected) << c.name;
  }
}

// With energy off row 40 has no text but keeps its line feed. Row 39 already ends in "<======" and
// two line feeds, which makes three at the end of the report.
TEST_F(SampleReportTest, EnergyOffEndsWithThreeLineFeedsAndLabelsHaveTheirWidths) {
  const std::string text = reportText(0, false);
  const std::string tail = "<======\n\n\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  const auto rows = reportRows();
  // These rows have a label of 22 characters before the colon; rows 28 to 33 below have one of 27.
  // substr throws when a row is shorter than the offset, which also fails the test.
  for (int r : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26, 34, 35}) {
    EXPECT_EQ(rows[r].substr(22, 2), ": ") << r;
  }
  for (int r = 28; r <= 33; ++r) EXPECT_EQ(rows[r].substr(27, 2), ": ") << r;
}

// The table stops at the 100 records there are, although the count says 1000; the count's own row
// still prints 1000 as written.
TEST_F(SampleReportTest, ComponentRowsAreBoundedAndNamesStayInTheirBytes) {
  WriteTotalPeaks(1000);
  // Fills the array directly to leave no terminator at all. The expected row holds exactly 21
  // letters, so the name has to be read by its field size.
  std::memset(Component[0].pkname, 'N', sizeof Component[0].pkname);  // no terminating NUL
  for (int p = 3; p < 100; ++p) WriteCompIndexMet(p, 1);
  const auto rows = reportRows();
  const std::string& table = rows[1];
  std::size_t lines = 0;
  for (char ch : table) lines += ch == '\n';
  EXPECT_EQ(lines, 100u + 5u);  // ">==CT==", header, 100 rows, totals, "<======", empty line
  EXPECT_NE(table.find("1\t" + std::string(21, 'N') + "\t1\t"), std::string::npos);
  EXPECT_EQ(rows[24], "Total detected peaks  : \t1000\n");
}

// 1e300 written out has 301 digits, so the areas alone take more than 30000 characters over 100
// rows.
TEST_F(SampleReportTest, HugeAndNonFiniteValuesGrowTheRowInsteadOfCuttingIt) {
  WriteTotalPeaks(100);
  for (int p = 0; p < 100; ++p) {
    WriteCompIndexMet(p, 1);
    writeName(p, "Component-with-name");
    WriteArea(p, 1e300);
    WriteHeight(p, -1e300);
    WriteRetention(p, std::nan(""));
  }
  const auto rows = reportRows();
  EXPECT_GT(rows[1].size(), 10240u);
  // Row 100 is peak 99, whose channel was never set and prints 0. The final 1 is the first digit
  // of the area.
  const std::string last = "100\tComponent-with-name\t0\tnan\t1";
  EXPECT_NE(rows[1].find(last), std::string::npos);
  EXPECT_NE(rows[1].find("Totals"), std::string::npos);
}

// Most indexes here are one past the end or -1. The valid ranges are 0 to 7 for inputs, 0 to 5 for
// signals, up to 37 for alarms, 0 to 9 for groups, 0 to 99 for peaks and 0 to 20 for name bytes.
TEST_F(SampleReportTest, SettersIgnoreIndexesOutsideTheirArrays) {
  ReportRecordsCopy before;
  copyReportRecords(before);
  WriteDIStatus(8, 5);
  WriteDIStatus(-1, 5);
  WriteSamplingComputedSignal(6, 1.0);
  WriteAlarmIndexed(38, true);
  WriteGroupESTD(10, 1.0);
  WriteGroupNorm(-1, 1.0);
  WritePeakName(100, 0, 'x');
  WritePeakName(0, 21, 'x');
  WritePeakName(0, -1, 'x');
  WriteArea(100, 1.0);
  WriteChannel(-1, 2);
  ReportRecordsCopy after;
  copyReportRecords(after);
  // Compares the whole copies, so a stray write that landed in a neighbouring array would show as
  // well.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

struct AlarmCase {
  const char* name;
  int activated;
  std::vector<int> inAlarm;
  long expected;
};

// Index i sets bit i - 1: indexes 1, 3 and 16 give 0x0001 + 0x0004 + 0x8000 = 0x8005. With alarms
// switched off the mask is 0 whatever is in alarm.
TEST_F(SampleReportTest, AlarmStatusMaskOfIndexesOneToSixteen) {
  const AlarmCase cases[] = {
      {"alarms on, 1 3 16", 1, {1, 3, 16}, 0x8005},
      {"alarms off", 0, {1, 3, 16}, 0},
      {"index 17 is outside the mask", 1, {17}, 0},
      {"nothing in alarm", 1, {}, 0},
  };
  for (const AlarmCase& c : cases) {
    doubles::reset();
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", c.activated);
    for (int i : c.inAlarm) doubles::setResult(doubles::line("ANYAPP_BRIDGE_ReadAlarmIndex", i), 1);
    // Starts at -1, so a call that leaves the value unwritten fails even the cases that expect 0.
    long status = -1;
    EXPECT_EQ(ReadAlarmStatus(status), 0u) << c.name;
    EXPECT_EQ(status, c.expected) << c.name;
  }
}

// ---- the file ----

std::atomic<int> gWritesLeft{0};
// Lets gWritesLeft calls through and then fails like a full disk. With 10 left, calls 1 to 10
// write and the eleventh finds 0 and sets ENOSPC.
bool failingWriter(int fd, const void* data, std::size_t length) {
  if (gWritesLeft-- <= 0) {
    errno = ENOSPC;
    return false;
  }
  return osxfile::writeAll(fd, data, length);
}
std::atomic<bool> gInFileWork{false};
// Raises gInFileWork before sleeping, so the test knows that file work has begun. Only the first
// call sleeps; otherwise every write of the report would add two seconds.
bool slowWriter(int fd, const void* data, std::size_t length) {
  static std::atomic<bool> slept{false};
  gInFileWork = true;
  if (!slept.exchange(true)) std::this_thread::sleep_for(std::chrono::seconds(2));
  return osxfile::writeAll(fd, data, length);
}

// Leaves out names that start with a dot, "." and ".." among them. A folder that cannot be opened
// gives an empty list.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    closedir(d);
  }
  return names;
}

TEST_F(SampleReportTest, FailedWriteKeepsTheOldReportAndReturnsTheStatus) {
  ASSERT_EQ(AnyAppResultsWriteFile(), 0u);
  const std::string old = testsupport::readFile(reportFile());
  ASSERT_FALSE(old.empty());
  // Changes the text the next report would have, so that finding the old text afterwards proves
  // the file was not replaced.
  WriteAnalysisCounter(43);
  gWritesLeft = 10;
  AnyAppReportSetWriter(failingWriter);
  EXPECT_EQ(AnyAppResultsWriteFile(), 10108u);
  EXPECT_EQ(testsupport::readFile(reportFile()), old);
  // A temporary file left behind by the failed write would appear here as a second name.
  EXPECT_EQ(filesIn(root_.path("/var/halvex")), std::vector<std::string>{"SAMPRSLT.TXT"});
}

// The open failure has its own status, 10101, apart from the 10108 of a failed write.
TEST_F(SampleReportTest, MissingFolderReturnsTheOpenStatus) {
  testsupport::TempRoot empty;  // no /var/halvex inside
  EXPECT_EQ(AnyAppResultsWriteFile(), 10101u);
}

// The file alternates between two known texts while a second thread reads it, so a read that is
// empty, cut or mixed equals neither and counts as bad.
TEST_F(SampleReportTest, ReaderAlwaysFindsACompleteReport) {
  WriteAnalysisCounter(1);
  const std::string first = reportText();
  WriteAnalysisCounter(2);
  const std::string second = reportText();
  // The file must exist before the reader starts, or its first reads would count as bad.
  ASSERT_EQ(AnyAppResultsWriteFile(), 0u);
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, bad{0};
  std::thread reader([&] {
    while (!done) {
      const std::string seen = testsupport::readFile(reportFile());
      ++reads;
      if (seen != first && seen != second) ++bad;
    }
  });
  for (int i = 0; i < 40; ++i) {
    {
      DataLockGuard lock;
      // Alternates the counter between 1 and 2, the values behind the two accepted texts.
      WriteAnalysisCounter(1 + i % 2);
    }
    ASSERT_EQ(AnyAppResultsWriteFile(), 0u);
  }
  done = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(bad.load(), 0);
}

// The slow writer stretches the file work to about two seconds, during which this thread takes the
// lock again and again and measures its longest wait.
TEST_F(SampleReportTest, DataLockIsNotHeldWhileTheFileIsWritten) {
  AnyAppReportSetWriter(slowWriter);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    EXPECT_EQ(AnyAppResultsWriteFile(), 0u);
    done = true;
  });
  // The model thread keeps taking the lock while the slow write runs.
  std::chrono::steady_clock::duration longest{};
  int takes = 0;
  while (!done) {
    // Read before the clock starts, so only takes that began after file work had started are
    // measured and counted.
    const bool fileWork = gInFileWork;
    const auto start = std::chrono::steady_clock::now();
    TakeDataLock();
    if (fileWork) longest = std::max(longest, std::chrono::steady_clock::now() - start);
    GiveDataLock();
    takes += fileWork ? 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  writer.join();
  // Guards against an empty proof: with pauses of about 1 ms, two seconds leave room for far more
  // than 100 takes.
  EXPECT_GT(takes, 100);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count(), 10);
}

}  // namespace
