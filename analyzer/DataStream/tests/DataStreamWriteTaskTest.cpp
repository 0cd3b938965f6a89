// The run-file write task: channel counts of the chromatogram, the order of its steps, the export
// rule, file writing switched off, failed writes, and fifty runs in a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "ChromDataFile.h"
#include "DataLock.h"
#include "DataStream.h"
#include "DsInternal.h"
#include "NeighbourDoubles.h"
#include "ResultsArchiveServices.h"
#include "RunEndWake.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

// Runs the real write task, DataStreamWriteDataTask, on its own thread and judges it from outside:
// by the calls recorded in doubles, the chromatogram file under a temporary root and the trigger
// flags. A test feeds points through the DataStream calls or raises a flag, then polls with a time
// limit until the expected call shows up. Where a call must not come there is nothing to wait for,
// so the test sleeps 250 ms and counts again. The flags and the doubles are global, so the fixture
// resets them before a test and ends the thread before it clears up.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

std::size_t count(const char* name) { return doubles::count(name); }

// As the error log and the report records raise their flags: the task sleeps until woken.
void raise(std::atomic<bool>& flag) {
  // The flag goes up before the wake; the other way round the task could look, find nothing to do
  // and go back to sleep with the flag raised.
  flag = true;
  runend::wakeWriteTask();
}

class WriteTaskTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitDataLock(); }
  void SetUp() override {
    doubles::reset();
    DataStreamServiceInit();
    DataStreamBufferReset();
    DataStreamWriteTaskReset();
    gbTriggerAnyAppResultsWrite = false;
    gbTriggerErrorReportWrite = false;
    gbRequestToRemoveErrorLogFile = false;
    root_.prepare("/var/halvex/CHROM.DAT");
  }
  // Runs after a failed ASSERT too, which matters because destroying a std::thread that was not
  // joined ends the whole program. The task stops first, so that it is not writing while the write
  // function and the buffers are reset under it.
  void TearDown() override {
    stopTask();
    chromdata::setWriteAll(nullptr);
    DataStreamBufferReset();
    DataStreamWriteTaskReset();
  }
  void startTask() {
    stop_ = false;
    task_ = std::thread(DataStreamWriteDataTask, &stop_);
  }
  void stopTask() {
    // The stop flag is set before the wake, as the task sleeps until woken and the join would
    // otherwise wait for a thread that never looks at the flag.
    stop_ = true;
    dsinternal::wakeWriteTask();
    if (task_.joinable()) task_.join();
  }
  // One recorded run: `valid` holds a bit per channel, run times in seconds.
  static void run(int points, unsigned valid, const int (&runTimes)[4] = {300, 300, 300, 300}) {
    for (int c = 1; c <= 4; ++c) WriteDSRunTime(c, runTimes[c - 1]);
    DataStreamStartRun();
    for (int i = 0; i < points; ++i) {
      // Bit 0 stands for channel 1, so 0x5 marks channels 1 and 3 as valid; a masked bit such as 4
      // converts to true.
      DataStreamAcceptData(1.0, valid & 1, 2.0, valid & 2, 3.0, valid & 4, 4.0, valid & 8);
    }
    DataStreamStopRun();
  }
  // The count runs on from the reset in SetUp, so a test with several runs passes the running
  // total, not 1.
  bool storedNotices(std::size_t n) {
    return waitFor([n] { return count("GC_BRIDGE_ChromatogramIsStored") >= n; });
  }
  std::string chromFile() const { return root_.path("/var/halvex/CHROM.DAT"); }

  testsupport::TempRoot root_;
  // The task thread holds the address of this flag, so it must outlive the thread; the join in
  // TearDown sees to that.
  std::atomic<bool> stop_{false};
  std::thread task_;
};

// An expected count is the smaller of run time times 100 points per second and the points fed, or
// 0 for a channel without valid data. With 50000 points, 300 s gives 30000, while 600 s would give
// 60000 and is held to 50000.
struct CountCase {
  const char* name;
  unsigned valid;
  int runTimes[4];
  int points;
  long expected[4];
  long filePoints;
};

TEST_F(WriteTaskTest, ChannelCountsAreTheRunTimeOrTheStoredPoints) {
  const CountCase cases[] = {
      {"channels 1 and 3, 300 s and 600 s", 0x5, {300, 300, 600, 300}, 50000, {30000, 0, 50000, 0}, 50000},
      {"stopped after 1000 points", 0x1, {300, 300, 300, 300}, 1000, {1000, 0, 0, 0}, 1000},
      {"all four, short run time", 0xF, {5, 10, 1, 600}, 2000, {500, 1000, 100, 2000}, 2000},
  };
  startTask();
  std::size_t runs = 0;
  for (const CountCase& c : cases) {
    run(c.points, c.valid, c.runTimes);
    // The notice is awaited before the file is opened, so the counts read are those of this case
    // and not of the one before.
    ASSERT_TRUE(storedNotices(++runs)) << c.name;
    long largest = 0;
    long counts[4] = {};
    long rates[4] = {};
    ASSERT_EQ(openInputfile(&largest, counts, rates), 0) << c.name;
    closefile();
    EXPECT_EQ(largest, c.filePoints) << c.name;
    for (int ch = 0; ch < 4; ++ch) {
      EXPECT_EQ(counts[ch], c.expected[ch]) << c.name << " channel " << ch + 1;
      EXPECT_EQ(rates[ch], 100) << c.name;
    }
  }
}

TEST_F(WriteTaskTest, OnePassServesTheStepsInTheirOrder) {
  // The run and the five requests are in place before the thread starts, so the first pass finds
  // them together. A task already running could serve the early ones before the later ones were
  // raised, and the order would prove nothing.
  run(100, 0x1);
  raise(gbRequestToRemoveErrorLogFile);
  raise(gbTriggerErrorReportWrite);
  raise(gbTriggerAnyAppResultsWrite);
  SetFTPTriggerRequest();
  SetUSBTriggerRequest();
  startTask();
  ASSERT_TRUE(waitFor([] { return count("ActivateUSBDiskTrigger") == 1; }));
  const char* order[] = {"GC_BRIDGE_ChromatogramIsStored", "ERRORClearLogFile", "ERRORReportWriteFile",
                         "AnyAppResultsWriteFile", "ActivateFTPClientTrigger", "ActivateUSBDiskTrigger"};
  std::vector<std::string> seen;
  for (const std::string& call : doubles::calls()) {
    for (const char* name : order) {
      // Matches only at the start of the recorded call and includes the bracket, so a longer name
      // with the same beginning does not count. Calls outside the list are passed over, but a
      // repeated step would lengthen the result and fail the comparison.
      if (call.rfind(std::string(name) + "(", 0) == 0) seen.push_back(name);
    }
  }
  EXPECT_EQ(seen, std::vector<std::string>(std::begin(order), std::end(order)));
  EXPECT_FALSE(gbTriggerAnyAppResultsWrite.load());
  EXPECT_FALSE(gbTriggerErrorReportWrite.load());
  EXPECT_FALSE(gbRequestToRemoveErrorLogFile.load());
}

TEST_F(WriteTaskTest, NothingIsWrittenWhileFileWritingIsOffButTheRunCycleGoesOn) {
  SetWriteFilesToFlash(false);
  // Calculations off and a requested transfer would each lead to an export, so the zero counts
  // below come from the writing switch alone.
  doubles::setResult("ANYAPP_BRIDGE_ReadAnyAppDisabled", 1);
  SetFTPTriggerRequest();
  raise(gbTriggerAnyAppResultsWrite);
  raise(gbTriggerErrorReportWrite);
  startTask();
  run(100, 0x1);
  ASSERT_TRUE(storedNotices(1));
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(count("GC_BRIDGE_ChromatogramIsStored"), 1u);
  EXPECT_FALSE(testsupport::fileExists(chromFile()));
  EXPECT_EQ(count("AnyAppResultsWriteFile"), 0u);
  EXPECT_EQ(count("ERRORReportWriteFile"), 0u);
  EXPECT_EQ(count("ActivateFTPClientTrigger"), 0u);
  EXPECT_EQ(count("ActivateUSBDiskTrigger"), 0u);
  EXPECT_TRUE(gbTriggerAnyAppResultsWrite.load());  // kept for when writing is on again
  SetWriteFilesToFlash(true);
  // No flag is raised again here: the report asked for while writing was off must come from the
  // kept flag.
  ASSERT_TRUE(waitFor([] { return count("AnyAppResultsWriteFile") == 1; }));
}

TEST_F(WriteTaskTest, CalculationsOffEveryStoredChromatogramTriggersBothExports) {
  doubles::setResult("ANYAPP_BRIDGE_ReadAnyAppDisabled", 1);
  startTask();
  for (std::size_t i = 1; i <= 3; ++i) {
    run(100, 0x1);
    ASSERT_TRUE(storedNotices(i));
    // Compares for equality, so an export too many makes the wait run out just as a missing one
    // does.
    ASSERT_TRUE(waitFor([i] { return count("ActivateFTPClientTrigger") == i && count("ActivateUSBDiskTrigger") == i; }))
        << i;
  }
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(count("ActivateFTPClientTrigger"), 3u);
  EXPECT_FALSE(GetFTPTriggerRequest());
}

TEST_F(WriteTaskTest, CalculationsOnARequestedTransferFollowsEveryReport) {
  startTask();
  run(100, 0x1);
  ASSERT_TRUE(storedNotices(1));
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(count("ActivateFTPClientTrigger"), 0u);  // neither requested nor switched off
  // Requested once, yet three reports are shipped below: the request is a lasting setting, not
  // used up by a transfer.
  SetFTPTriggerRequest();
  SetUSBTriggerRequest();
  for (std::size_t i = 1; i <= 3; ++i) {
    raise(gbTriggerAnyAppResultsWrite);
    ASSERT_TRUE(waitFor([i] { return count("ActivateFTPClientTrigger") == i && count("ActivateUSBDiskTrigger") == i; }))
        << i;
  }
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(count("ActivateFTPClientTrigger"), 3u);
  EXPECT_TRUE(GetFTPTriggerRequest());
  EXPECT_TRUE(GetUSBTriggerRequest());
}

TEST_F(WriteTaskTest, FailedReportLogs30990AndIsNotShipped) {
  SetFTPTriggerRequest();
  doubles::setResult("AnyAppResultsWriteFile", 10108);
  startTask();
  raise(gbTriggerAnyAppResultsWrite);
  ASSERT_TRUE(waitFor([] { return count("ERRORLogError") == 1; }));
  EXPECT_EQ(doubles::callsTo("ERRORLogError"), std::vector<std::string>{"ERRORLogError(30990)"});
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(count("ActivateFTPClientTrigger"), 0u);
  EXPECT_FALSE(DataStreamRunFileWritten(2));
  // A failed report takes its flag down, unlike one held back by the writing switch, so it is not
  // tried again by itself.
  EXPECT_FALSE(gbTriggerAnyAppResultsWrite.load());
}

bool failingWrite(int, const void*, std::size_t) {
  errno = EIO;
  return false;
}

TEST_F(WriteTaskTest, FailedChromatogramStillLetsTheRunGoOnButIsNotMarkedStored) {
  doubles::setResult("ANYAPP_BRIDGE_ReadAnyAppDisabled", 1);
  startTask();
  run(100, 0x1);
  ASSERT_TRUE(storedNotices(1));
  ASSERT_TRUE(waitFor([] { return count("ActivateFTPClientTrigger") == 1; }));
  const std::string good = testsupport::readFile(chromFile());
  ASSERT_FALSE(good.empty());
  chromdata::setWriteAll(failingWrite);
  testing::internal::CaptureStdout();
  // Uses 200 points where the first run had 100, so a file replaced in spite of the failure would
  // differ from the saved bytes.
  run(200, 0x1);
  ASSERT_TRUE(storedNotices(2));
  std::this_thread::sleep_for(250ms);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Error: could not write datastream raw data to flash.\n"), std::string::npos);
  EXPECT_EQ(count("GC_BRIDGE_ChromatogramIsStored"), 2u);
  EXPECT_EQ(count("ActivateFTPClientTrigger"), 1u);  // the old file is not shipped as this run's
  EXPECT_FALSE(DataStreamRunFileWritten(1));
  EXPECT_EQ(testsupport::readFile(chromFile()), good);
}

TEST_F(WriteTaskTest, AnExceptionEndsOnlyThePass) {
  doubles::throwFrom("AnyAppResultsWriteFile", "disk gone");
  startTask();
  raise(gbTriggerAnyAppResultsWrite);
  ASSERT_TRUE(waitFor([] { return count("AnyAppResultsWriteFile") >= 1; }));
  // An exception that left the thread function would end the program, so a run stored after the
  // throw shows that the task caught it and carried on.
  run(100, 0x1);
  EXPECT_TRUE(storedNotices(1));
}

TEST_F(WriteTaskTest, FiftyRunsInARowLoseNothing) {
  SetFTPTriggerRequest();
  SetUSBTriggerRequest();
  startTask();
  constexpr std::size_t kRuns = 50;
  for (std::size_t i = 1; i <= kRuns; ++i) {
    run(50, 0x3);
    ASSERT_TRUE(storedNotices(i)) << i;
    // The model asks for the run's report once its results are in; the next run starts at once.
    ASSERT_TRUE(waitFor([] { return !gbTriggerAnyAppResultsWrite.load(); })) << i;
    // The flag can hold one request only. Raised while still up, it would merge two reports into
    // one, and the total would stay below 50.
    raise(gbTriggerAnyAppResultsWrite);
  }
  ASSERT_TRUE(waitFor([] { return count("AnyAppResultsWriteFile") == kRuns; }));
  // The USB trigger comes last in a pass, so once its count is reached the FTP count checked below
  // is final.
  ASSERT_TRUE(waitFor([] { return count("ActivateUSBDiskTrigger") == kRuns; }));
  EXPECT_EQ(count("GC_BRIDGE_ChromatogramIsStored"), kRuns);
  EXPECT_EQ(count("ActivateFTPClientTrigger"), kRuns);
}

// Idle, the task sleeps (a 100 ms poll would wake it about six times in the window); a raised flag
// is served at once.
TEST_F(WriteTaskTest, AnIdleTaskSleepsUntilAFlagIsRaised) {
  startTask();
  // Lets the task finish its start before the wakeups are first read, so that they do not count
  // against the idle time.
  std::this_thread::sleep_for(50ms);
  const unsigned long before = dsinternal::writeTaskWakeups();
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(dsinternal::writeTaskWakeups() - before, 0u);
  const auto raised = std::chrono::steady_clock::now();
  raise(gbTriggerAnyAppResultsWrite);
  ASSERT_TRUE(waitFor([] { return count("AnyAppResultsWriteFile") == 1; }));
  EXPECT_LT(std::chrono::steady_clock::now() - raised, 100ms);
  EXPECT_LE(dsinternal::writeTaskWakeups() - before, 2u);
}

}  // namespace
