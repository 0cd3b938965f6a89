// CHROM.DAT: the header and run record, the samples read back by an independent reader and by the
// program's own reader, the atomic replacement, and the refusal of malformed files.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <sstream>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "ChildProcess.h"
#include "ChromDataFile.h"
#include "LocalClock.h"
#include "PlatformStatus.h"
#include "TempRoot.h"

namespace {

// Exercises the CHROM.DAT writer and reader in a temporary data folder, with the clock and the
// low-level write replaced by fakes that are steered through namespace globals. A test typically
// fills a run buffer with numbers that encode channel and record, writes it with WriteDSData, and
// then judges the result by raw bytes, by a Python script run as a child process, or by
// openInputfile, readRecord and closefile. The run record takes its values from the start and end
// calls, so these come before the write. Hooks and the reader's loaded samples outlive a single
// test, so the fixture resets them each time.
LocalTimeFields gNow;
bool gClockWorks = true;
// Fills the fields even when it reports failure, so a writer that ignored the return value would
// store a real-looking time and be caught.
bool fakeClock(LocalTimeFields& out) {
  out = gNow;
  return gClockWorks;
}

// The run buffer: channel c of record i holds value(c, i).
std::int32_t value(int c, long i) { return static_cast<std::int32_t>((c + 1) * 1000000 + i * (c % 2 ? -7 : 13)); }
// Example: value(0, 2) is 1000026 and value(1, 2) is 1999986. Within 20000 records the ranges of
// the four channels do not overlap, so a swapped channel or a shifted record shows up as a wrong
// number.
std::vector<chanData_t> buffer(long n) {
  std::vector<chanData_t> b(static_cast<std::size_t>(n));
  for (long i = 0; i < n; ++i) {
    b[i].ichan1data = value(0, i);
    b[i].ichan2data = value(1, i);
    b[i].ichan3data = value(2, i);
    b[i].ichan4data = value(3, i);
    b[i].iSeqNum = static_cast<int>(i);
    b[i].ucValidChans = 0x0F;
  }
  return b;
}

class ChromDataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::makeDirs(root.path("/var/halvex"));
    gNow = LocalTimeFields{14, 5, 9, 13, 12, 2026};
    gClockWorks = true;
    setLocalClockReader(fakeClock);
  }
  // The failed-write test leaves its faulty writer installed and relies on this reset.
  void TearDown() override {
    closefile();
    chromdata::setWriteAll(nullptr);
    setLocalClockReader(nullptr);
  }

  // n is passed apart from the vector's size, so a test can offer fewer records than b holds.
  // counts and rates need four entries each, since only their raw pointers go on.
  unsigned long write(std::vector<chanData_t>& b, long n, std::vector<long> counts,
                      std::vector<long> rates = {100, 100, 100, 100}) {
    return WriteDSData(b.data(), n, counts.data(), rates.data());
  }
  std::string file() const { return testsupport::readFile(chromdata::dataFilePath()); }
  std::string python(int* status) const {
    testsupport::ChildProcess reader({"/usr/bin/python3",
                                      testsupport::sourcePath("analyzer/PEKRData/tests/chrom_reader.py"),
                                      chromdata::dataFilePath()});
    EXPECT_TRUE(reader.wait(std::chrono::seconds(30)));
    *status = reader.exitCode();
    // Error output is appended so that a script failure explains itself in the assertion message
    // of the caller.
    return reader.out() + reader.err();
  }
  // The order of readdir is unspecified; the comparison with a one-name list does not depend on
  // it. A folder that cannot be opened gives an empty list.
  std::vector<std::string> filesInDataFolder() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(root.path("/var/halvex").c_str())) {
      while (dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      }
      closedir(d);
    }
    return names;
  }

  testsupport::TempRoot root;
};

// The key must be followed by a space or be the whole line: "date" does not match "date-bytes",
// and "ch2" is still found when the channel has no samples.
std::string line(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    if (l.compare(0, key.size() + 1, key + " ") == 0 || l == key) return l;
  }
  return "";
}

}  // namespace

TEST_F(ChromDataFileTest, IndependentReaderRecoversHeaderRunRecordAndEverySample) {
  CollectChromDataInfoStartRun(1, 3, 2, 31, 101325.5);
  CollectChromDataInfoEndRun(4711);
  auto b = buffer(20000);
  ASSERT_EQ(0u, write(b, 20000, {5, 0, 3, 20000}, {100, 50, 25, 10}));
  // Each channel is stored at its own length: 20008 samples of 4 bytes after the 432-byte header
  // make 80464 bytes.
  EXPECT_EQ(432u + 4u * (5 + 0 + 3 + 20000), file().size());

  int status = -1;
  const std::string out = python(&status);
  ASSERT_EQ(0, status) << out;
  EXPECT_EQ("type 0x7FFF0008 version 1", line(out, "type"));
  // Day, month and year run together as 13122026, but the 8-byte field keeps seven characters and
  // a closing zero byte, so the last digit of the year is lost.
  EXPECT_EQ("date 1312202", line(out, "date"));
  EXPECT_EQ("date-bytes 3133313232303200", line(out, "date-bytes"));
  EXPECT_EQ("info 255 0", line(out, "info"));
  EXPECT_EQ("counts 5 0 3 20000", line(out, "counts"));
  EXPECT_EQ("rates 100 50 25 10", line(out, "rates"));
  // Time and date come first with the year as 26, then three values of the start call, the 4711 of
  // the end call, and the last two start values.
  EXPECT_EQ("run 14 5 9 13 12 26 1 3 2 4711 31 101325.500", line(out, "run"));
  EXPECT_EQ("reserved-zero yes", line(out, "reserved-zero"));
  EXPECT_EQ("ch2", line(out, "ch2"));
  std::string ch4 = "ch4";
  for (long i = 0; i < 20000; ++i) ch4 += " " + std::to_string(value(3, i));
  EXPECT_EQ(ch4, line(out, "ch4"));
  std::string ch3 = "ch3";
  for (long i = 0; i < 3; ++i) ch3 += " " + std::to_string(value(2, i));
  EXPECT_EQ(ch3, line(out, "ch3"));
}

TEST_F(ChromDataFileTest, RunRecordYearAndUnreadableClock) {
  struct Case {
    unsigned year;
    // The year is stored modulo 100, except that a remainder of 0 becomes 100: 2026 gives 26,
    // while 2000 and 2100 both give 100.
    int stored;
  } cases[] = {{2026, 26}, {2000, 100}, {2100, 100}, {2001, 1}, {1999, 99}, {2099, 99}};
  auto b = buffer(1);
  for (const Case& c : cases) {
    gNow.yr = c.year;
    CollectChromDataInfoStartRun(0, 1, 1, 0, 0.0);
    ASSERT_EQ(0u, write(b, 1, {1, 1, 1, 1}));
    // The run record starts at byte 304 with hour, minute, second, day, month and year, one byte
    // each.
    EXPECT_EQ(c.stored, static_cast<unsigned char>(file()[304 + 5])) << c.year;
  }
  // No clock: time, date and vDate stay zero.
  gClockWorks = false;
  // The loop above stored real times, so the zeros expected below also show that a new start does
  // not keep the previous run's time.
  CollectChromDataInfoStartRun(0, 1, 1, 0, 0.0);
  ASSERT_EQ(0u, write(b, 1, {1, 1, 1, 1}));
  const std::string f = file();
  EXPECT_EQ(std::string(8, '\0'), f.substr(8, 8));
  EXPECT_EQ(std::string(6, '\0'), f.substr(304, 6));
}

TEST_F(ChromDataFileTest, OwnReaderGivesBackExactlyTheSamplesWritten) {
  auto b = buffer(20000);
  ASSERT_EQ(0u, write(b, 20000, {20000, 0, 7, 19999}, {100, 100, 100, 50}));
  long n = 0, counts[4] = {}, rates[4] = {};
  ASSERT_EQ(0, openInputfile(&n, counts, rates));
  EXPECT_EQ(20000, n);
  EXPECT_EQ(20000, counts[0]);
  EXPECT_EQ(0, counts[1]);
  EXPECT_EQ(7, counts[2]);
  EXPECT_EQ(19999, counts[3]);
  EXPECT_EQ(50, rates[3]);
  for (int pass = 0; pass < 2; ++pass) {  // the second pass checks that record 0 restarts
    // Goes one record past the end. A channel that has run out must deliver 0, and the -1 presets
    // prove that readRecord really stored it.
    for (long i = 0; i < 20001; ++i) {
      long v[4] = {-1, -1, -1, -1};
      ASSERT_EQ(0, readRecord(static_cast<int>(i), &v[0], &v[1], &v[2], &v[3]));
      ASSERT_EQ(i < 20000 ? value(0, i) : 0, v[0]) << i;
      ASSERT_EQ(0, v[1]) << i;
      ASSERT_EQ(i < 7 ? value(2, i) : 0, v[2]) << i;
      ASSERT_EQ(i < 19999 ? value(3, i) : 0, v[3]) << i;
    }
  }
  EXPECT_EQ(0, closefile());
  // Closing a reader that is already closed must succeed too.
  EXPECT_EQ(0, closefile());
}

TEST_F(ChromDataFileTest, CountsAreCutToTheBufferAndToTheFileLimit) {
  auto b = buffer(CHROM_MAX_SAMPLES + 5);
  // More than the buffer holds, negative, and more than a file may carry.
  ASSERT_EQ(0u, write(b, 10, {50, -3, 10, 9}));
  // With 10 records offered, the counts 50, -3, 10 and 9 become 10, 0, 10 and 9.
  long n = 0, counts[4] = {}, rates[4] = {};
  ASSERT_EQ(0, openInputfile(&n, counts, rates));
  EXPECT_EQ(10, counts[0]);
  EXPECT_EQ(0, counts[1]);
  EXPECT_EQ(9, counts[3]);
  ASSERT_EQ(0u, write(b, CHROM_MAX_SAMPLES + 5, {CHROM_MAX_SAMPLES + 5, 0, 0, 0}));
  // Opened again without closefile in between: the new content must replace the loaded one.
  ASSERT_EQ(0, openInputfile(&n, counts, rates));
  EXPECT_EQ(CHROM_MAX_SAMPLES, counts[0]);
  EXPECT_EQ(432u + 4u * CHROM_MAX_SAMPLES, file().size());
}

TEST_F(ChromDataFileTest, NothingToWriteLeavesNoFile) {
  auto b = buffer(1);
  long counts[4] = {1, 1, 1, 1}, rates[4] = {100, 100, 100, 100};
  EXPECT_EQ(0u, WriteDSData(nullptr, 1, counts, rates));
  EXPECT_EQ(0u, WriteDSData(b.data(), 0, counts, rates));
  EXPECT_FALSE(testsupport::fileExists(chromdata::dataFilePath()));
  // Missing counts are an error, whereas a missing or empty buffer counts as nothing to do.
  EXPECT_EQ(static_cast<unsigned long>(COMMIF_ERR_FILE_OPERATION), WriteDSData(b.data(), 1, nullptr, rates));
}

namespace {
std::atomic<long> gBytesBeforeFault{0};
// Fails a whole piece once the byte budget does not cover it: with 100 left, a 432-byte piece
// writes nothing, while with 432 left it passes and the next one fails. The budget is then
// negative, so later writes fail as well.
bool faultyWriteAll(int fd, const void* data, std::size_t len) {
  const long left = gBytesBeforeFault.fetch_sub(static_cast<long>(len));
  if (left < static_cast<long>(len)) {
    errno = EIO;
    return false;
  }
  return ::write(fd, data, len) == static_cast<ssize_t>(len);
}
}  // namespace

TEST_F(ChromDataFileTest, FailedWriteReturnsAnErrorAndLeavesTheOldFileByteIdentical) {
  auto b = buffer(30000);
  ASSERT_EQ(0u, write(b, 30000, {30000, 30000, 30000, 30000}));
  const std::string before = file();
  testsupport::ProcessLogCapture log;
  // Before the header, inside it, at its end, inside a later channel, and just before the last byte.
  for (long faultAt : {0L, 100L, 432L, 432L + 4L * 3 + 16384L * 2, 432L + 4L * 20007 - 1}) {
    // The new file would have 432 + 4 * 20007 = 80460 bytes, so the last budget, 80459, lets
    // everything through but the final piece.
    gBytesBeforeFault = faultAt;
    chromdata::setWriteAll(faultyWriteAll);
    EXPECT_EQ(static_cast<unsigned long>(COMMIF_ERR_FILE_OPERATION), write(b, 20000, {1, 2, 20000, 4}))
        << faultAt;
    EXPECT_TRUE(before == file()) << faultAt;
    // A second name here would be a leftover of the abandoned replacement.
    EXPECT_EQ(std::vector<std::string>{"CHROM.DAT"}, filesInDataFolder()) << faultAt;
  }
  EXPECT_EQ(5u, log.count(chromdata::dataFilePath()));
}

TEST_F(ChromDataFileTest, ReaderAlwaysFindsACompleteFileWhileWritesRepeat) {
  // Two contents told apart by their count: every sample of the file with n samples equals n.
  auto small = buffer(1000);
  auto large = buffer(60000);
  for (auto& r : small) r.ichan1data = 1000;
  for (auto& r : large) r.ichan1data = 60000;
  // Written before the thread starts, so the first open is sure to find a file.
  ASSERT_EQ(0u, write(small, 1000, {1000, 0, 0, 0}));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      if (i % 2) {
        EXPECT_EQ(0u, write(small, 1000, {1000, 0, 0, 0}));
      } else {
        EXPECT_EQ(0u, write(large, 60000, {60000, 0, 0, 0}));
      }
    }
  });
  for (int round = 0; round < 60; ++round) {
    long n = 0, counts[4] = {}, rates[4] = {};
    ASSERT_EQ(0, openInputfile(&n, counts, rates)) << round;
    ASSERT_TRUE(counts[0] == 1000 || counts[0] == 60000) << counts[0];
    long v[4];
    // Reads in groups of up to 997 and checks the last read of each: 1000 samples give groups of
    // 997 and 3. A header from one write with samples from the other would fail the comparison
    // with the count.
    for (long i = 0; i < counts[0]; i += 997) {
      readRecord(i == 0 ? 0 : 1, &v[0], &v[1], &v[2], &v[3]);
      for (long k = 1; k < 997 && i + k < counts[0]; ++k) readRecord(1, &v[0], &v[1], &v[2], &v[3]);
      ASSERT_EQ(counts[0], v[0]);
    }
  }
  stop = true;
  // The thread uses the buffers by reference, so it must end before they go out of scope.
  writer.join();
}

namespace {

// Sets just the type, version 1 and the four counts at byte 272; the rest stays zero. Words are
// stored low byte first, and a count of -1 becomes four 0xFF bytes.
std::string header(std::uint32_t type, std::vector<std::int32_t> counts) {
  std::string h(432, '\0');
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>(v >> (8 * i));
  };
  put(0, type);
  put(4, 1);
  for (int c = 0; c < 4; ++c) put(272 + 4 * c, static_cast<std::uint32_t>(counts[c]));
  return h;
}

}  // namespace

TEST_F(ChromDataFileTest, MalformedFilesAreRefusedWithOneLogLineAndNothingKept) {
  struct Case {
    const char* what;
    std::string content;
    // A piece of the expected log text, so that a file refused for the wrong reason fails the
    // case.
    const char* reason;
  } cases[] = {
      {"wrong first word", header(0x7FFF0009, {1, 0, 0, 0}) + std::string(4, 'x'), "wrong file type"},
      {"empty file", "", "file header cut short"},
      {"header cut short", header(CHROM_FILE_TYPE, {0, 0, 0, 0}).substr(0, 300), "header cut short"},
      {"data cut short", header(CHROM_FILE_TYPE, {10, 0, 0, 0}) + std::string(39, 'x'), "do not match"},
      {"data longer than counts", header(CHROM_FILE_TYPE, {10, 0, 0, 0}) + std::string(44, 'x'), "do not match"},
      {"count above limit", header(CHROM_FILE_TYPE, {0, 120001, 0, 0}), "out of range"},
      {"negative count", header(CHROM_FILE_TYPE, {0, 0, -1, 0}), "out of range"},
      {"huge counts", header(CHROM_FILE_TYPE, {0x7FFFFFFF, 0x7FFFFFFF, 0, 0}), "out of range"},
  };
  // A good file first, so that a refused open also drops what was read before.
  auto b = buffer(5);
  ASSERT_EQ(0u, write(b, 5, {5, 5, 5, 5}));
  for (const Case& c : cases) {
    long n = 0, counts[4] = {}, rates[4] = {};
    ASSERT_EQ(0, openInputfile(&n, counts, rates));
    root.writeFile("/var/halvex/CHROM.DAT", c.content);
    // Capture starts after the good open, so it counts only what the refused open logs.
    testsupport::ProcessLogCapture log;
    n = -5;
    EXPECT_EQ(COMMIF_ERR_FILE_OPERATION, openInputfile(&n, counts, rates)) << c.what;
    // A refused open must leave the caller's record count alone.
    EXPECT_EQ(-5, n) << c.what;
    EXPECT_EQ(1u, log.count(chromdata::dataFilePath())) << c.what << "\n" << log.text();
    EXPECT_EQ(1u, log.count(c.reason)) << c.what << "\n" << log.text();
    long v[4] = {-1, -1, -1, -1};
    readRecord(0, &v[0], &v[1], &v[2], &v[3]);
    // The good file loaded before would give 1000000 here; 0 shows that its samples were dropped.
    EXPECT_EQ(0, v[0]) << c.what;
    EXPECT_EQ(0, closefile()) << c.what;
    // Puts a good file back for the open at the top of the next round.
    ASSERT_EQ(0u, write(b, 5, {5, 5, 5, 5}));
  }
}

TEST_F(ChromDataFileTest, MissingFileGivesTheOpenError) {
  long n = 0, counts[4] = {}, rates[4] = {};
  // A missing file has its own code, distinct from the one for malformed content.
  EXPECT_EQ(COMMIF_ERR_FILE_OPEN, openInputfile(&n, counts, rates));
  EXPECT_EQ(0, closefile());
}
