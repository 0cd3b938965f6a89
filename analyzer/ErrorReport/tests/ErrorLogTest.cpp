// The error log against a real file under a temporary root, with the clock fixed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "CapturedLog.h"
#include "DataLock.h"
#include "ErrorCatalog.h"
#include "ErrorReport.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"
#include "RunEndWake.h"
#include "TempRoot.h"

namespace {

// 5 March 2027, 07:04:09.
int fixedClock(unsigned* h, unsigned* mi, unsigned* s, unsigned* d, unsigned* mo, unsigned* y, time_t*) {
  *h = 7, *mi = 4, *s = 9, *d = 5, *mo = 3, *y = 2027;
  return 0;
}
// The non-zero status alone signals the failure. The outputs stay untouched, so nothing in them
// can pass for a real time.
int brokenClock(unsigned*, unsigned*, unsigned*, unsigned*, unsigned*, unsigned*, time_t*) { return 1; }

// Takes the expected text from the catalogue itself, so the tests hold no copy of its wording.
std::string catalog(int number) {
  char text[ERROR_CATALOG_TEXT_SIZE];
  getErrorCatalog(number, text);
  return text;
}

// The default date and time are fixedClock's values without padding: 5, 3, 2027 give "5-3-2027"
// and 7, 4, 9 give "7:4:9". The tests compare the whole file, so each space and the closing CR LF
// count.
std::string entry(int number, const std::string& date = "5-3-2027", const std::string& time = "7:4:9") {
  return "Date: " + date + "\n Time: " + time + "\n Error: " + catalog(number) + "\n\n\r\n";
}

// The queue, the remembered errors, the flags and the clock belong to the process, not to the
// fixture. They are therefore reset on both sides of a test, and the platform's clock is put back
// at the end.
class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorReportReset();
    ErrorReportSetClock(fixedClock);
    root_.prepare("/var/halvex/x");
  }
  void TearDown() override {
    ErrorReportSetClock(nullptr);
    ErrorReportReset();
  }
  std::string log() const { return testsupport::readFile(root_.path(kErrorLogFile)); }

  testsupport::TempRoot root_;
};

TEST_F(ErrorLogTest, AnEntryReadsDateTimeAndCatalogueText) {
  ERRORLogError(11005);
  EXPECT_TRUE(gbTriggerErrorReportWrite.load());
  EXPECT_EQ(ERRORReportWriteFile(), 0u);
  EXPECT_EQ(log(), entry(11005));
  ERRORLogError(30990);
  ERRORReportWriteFile();
  EXPECT_EQ(log(), entry(11005) + entry(30990));
}

TEST_F(ErrorLogTest, SeveralErrorsOfOnePassAreEachWrittenInOrder) {
  // 2014 is queued between the others but is neither written nor remembered. That is why 30994 and
  // 22013 stand next to each other in the file and in elements 1 and 2.
  for (int n : {11005, 2014, 30994, 22013}) ERRORLogError(n);
  EXPECT_EQ(ERRORReportWriteFile(), 0u);
  EXPECT_EQ(log(), entry(11005) + entry(30994) + entry(22013));
  EXPECT_EQ(ERRORLastError(2).errorno, 22013);
  EXPECT_EQ(ERRORLastError(1).errorno, 30994);
}

TEST_F(ErrorLogTest, NumbersThatAreNeverLoggedLeaveTheFileAlone) {
  for (int n : {1004, 1014, 2014, 3014, 4014}) {
    ERRORLogError(n);
    // A pass that has only such a number to serve still counts as a success, and it does not even
    // create the file.
    EXPECT_EQ(ERRORReportWriteFile(), 0u) << n;
    EXPECT_FALSE(testsupport::fileExists(root_.path(kErrorLogFile))) << n;
    EXPECT_EQ(ERRORLastError(2).errorno, 0) << n;
  }
}

TEST_F(ErrorLogTest, ClearThenErrorGivesANewLogWithThatEntry) {
  ERRORLogError(11005);
  ERRORReportWriteFile();
  ERRORRequestToClearLogFile();
  EXPECT_TRUE(gbRequestToRemoveErrorLogFile.load());
  // The request only raises the flag. The deletion is a separate call, made here by hand in place
  // of the write task.
  ERRORClearLogFile();
  EXPECT_FALSE(testsupport::fileExists(root_.path(kErrorLogFile)));
  ERRORLogError(30997);
  ERRORReportWriteFile();
  EXPECT_EQ(log(), entry(30997));
}

TEST_F(ErrorLogTest, TheMemoryKeepsTheLastThreeWrittenErrors) {
  // Four errors go into a memory of three, so 11001 falls out and element 0 becomes 11002.
  for (int n : {11001, 11002, 11003, 11004}) {
    ERRORLogError(n);
    ERRORReportWriteFile();
  }
  EXPECT_EQ(ERRORLastError(0).errorno, 11002);
  EXPECT_EQ(ERRORLastError(1).errorno, 11003);
  EXPECT_EQ(ERRORLastError(2).errorno, 11004);
  // Element 3 lies outside 0-2 and comes back zeroed.
  EXPECT_EQ(ERRORLastError(3).errorno, 0);
  const LastErrors_s e = ERRORLastError(2);
  EXPECT_EQ(std::vector<unsigned>(e.datetime, e.datetime + 6), (std::vector<unsigned>{7, 4, 9, 5, 3, 2027}));
  char text[ERROR_CATALOG_TEXT_SIZE];
  ERRORLastErrorString(0, text);
  EXPECT_EQ(std::string(text), catalog(11002));
  char date[kDateTimeTextSize], time[kDateTimeTextSize];
  ERRORLastErrorDate(0, date);
  ERRORLastErrorTime(0, time);
  EXPECT_STREQ(date, "5-3-2027");
  EXPECT_STREQ(time, "7:4:9");
}

// The write task sleeps until woken: both requests it serves wake it.
TEST_F(ErrorLogTest, AReportAndAClearRequestWakeTheWriteTask) {
  runend::WriteTaskSignal& signal = runend::writeTaskSignal();
  const auto raised = [&signal] {
    std::lock_guard<std::mutex> hold(signal.lock);
    // Reading also clears the flag, under the signal's own lock, so each call tells only of
    // wake-ups since the call before.
    return std::exchange(signal.raised, false);
  };
  // Discards a wake-up left over from earlier tests, which would otherwise make the first check
  // pass by itself.
  raised();
  ERRORLogError(11005);
  EXPECT_TRUE(raised());
  ERRORRequestToClearLogFile();
  EXPECT_TRUE(raised());
  // Nothing was requested since the last look, which shows that the true results above came from
  // the two requests.
  EXPECT_FALSE(raised());
}

TEST_F(ErrorLogTest, TheLogLinesNameTheStartUpAndTheNumber) {
  testsupport::ProcessLogCapture capture;
  // Number 1 gets its own line in the process log, "InitPassed" instead of "error=1", but an
  // ordinary entry in the file.
  ERRORLogError(1);
  ERRORLogError(30995);
  ERRORReportWriteFile();
  EXPECT_EQ(capture.count("ERRORResultsWrite(), InitPassed"), 1u);
  EXPECT_EQ(capture.count("ERRORResultsWrite(), error=30995"), 1u);
  EXPECT_EQ(log(), entry(1) + entry(30995));
}

TEST_F(ErrorLogTest, AnOpenFailureIsLoggedAndLeavesTheMemory) {
  ERRORLogError(11001);
  ERRORReportWriteFile();
  ::unlink(root_.path(kErrorLogFile).c_str());
  // A directory in the log's place makes opening for writing fail whatever rights the test runs
  // with, which removing permissions would not do for root.
  ASSERT_EQ(::mkdir(root_.path(kErrorLogFile).c_str(), 0755), 0);
  testsupport::ProcessLogCapture capture;
  ERRORLogError(11002);
  EXPECT_NE(ERRORReportWriteFile(), 0u);
  EXPECT_EQ(capture.count("ERRORReportWriteFile Unable to open file"), 1u);
  // 11002 never reached the file, so the newest remembered error is still 11001.
  EXPECT_EQ(ERRORLastError(2).errorno, 11001);
}

TEST_F(ErrorLogTest, AClockFailureLeavesDateAndTimeEmpty) {
  ErrorReportSetClock(brokenClock);
  ERRORLogError(11005);
  ERRORReportWriteFile();
  // The entry is still written when the clock fails; only the texts after "Date: " and "Time: "
  // are missing.
  EXPECT_EQ(log(), entry(11005, "", ""));
}

TEST_F(ErrorLogTest, AFullQueueDropsTheNewestWithOneLine) {
  testsupport::ProcessLogCapture capture;
  // 65 numbers, 11000 to 11064, meet a queue of 64. The last one is dropped, so the newest written
  // is 11000 + 64 - 1 = 11063.
  for (int i = 0; i < kErrorQueueSize + 1; ++i) ERRORLogError(11000 + i);
  EXPECT_EQ(capture.count("dropped"), 1u);
  ERRORReportWriteFile();
  EXPECT_EQ(ERRORLastError(2).errorno, 11000 + kErrorQueueSize - 1);
  std::string expected;
  for (int i = 0; i < kErrorQueueSize; ++i) expected += entry(11000 + i);
  EXPECT_EQ(log(), expected);
}

TEST_F(ErrorLogTest, ParameterAndCommandOfTheParameterServer) {
  InitDataLock();
  psstandin::reset();
  ErrorReportInit();
  unsigned long handle = 0;
  char name[] = "test", password[] = "";
  ASSERT_EQ(EstablishConnection(PS_CLASS_CONTROLLER, name, password, &handle), 0u);
  // The number travels in the integer argument; the route ignores the real value 0.0.
  ASSERT_EQ(WriteParam(handle, 0, 0, 0, 93, 0.0, 6120), 0u);
  EXPECT_TRUE(gbTriggerErrorReportWrite.load());
  ERRORReportWriteFile();
  EXPECT_EQ(log(), entry(6120));
  ASSERT_EQ(ExecuteCommand(handle, 0, 36), 0u);
  // Only the raised request is checked here, since no clearing pass follows.
  EXPECT_TRUE(gbRequestToRemoveErrorLogFile.load());
  BreakConnection(handle);
}

}  // namespace
