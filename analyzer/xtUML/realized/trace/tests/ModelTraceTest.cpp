/*
 * Runs the trace against a real file under a temporary root and compares the lines read back. The
 * fixture resets the trace's global state, opens the file before each test and closes it
 * afterwards. Reading normally closes the file first to push out buffered lines, so it comes last
 * in a test; the flush test reads without closing. A parameterised suite feeds queue lengths wait
 * by wait and checks which waits write a TIME line.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ModelTrace.h"
#include "TempRoot.h"

namespace {

using Strings = std::vector<std::string>;

class ModelTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before XtUmlTraceInit, which opens the file at this place.
    root_.prepare("/var/halvex/trace.txt");
    XtUmlTraceReset();
    XtUmlTraceInit();
  }
  // Closes the file while root_ still exists, since members are destroyed after TearDown.
  void TearDown() override { XtUmlTraceReset(); }
  // Whole file as lines; `close` first writes through the lines that are not flushed.
  Strings lines(bool close = true) {
    // Trace calls made after this write nothing until the next XtUmlTraceInit.
    if (close) XtUmlTraceCloseFile();
    Strings out;
    std::istringstream in(testsupport::readFile(root_.path("/var/halvex/trace.txt")));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  Strings linesStartingWith(const std::string& prefix) {
    Strings out;
    for (const std::string& l : lines()) {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }
  testsupport::TempRoot root_;
};

TEST_F(ModelTraceTest, FileStartsWithTheVersionLineAndIsRewrittenAtEveryStart) {
  XtUmlErrorTrace("first run");
  XtUmlTraceInit();
  XtUmlErrorTrace("second run");
  EXPECT_EQ(lines(), (Strings{"v0.2 ", "error: second run"}));
  EXPECT_EQ(testsupport::readFile(root_.path("/var/halvex/trace.txt")).rfind("v0.2 \n", 0), 0u);
}

TEST_F(ModelTraceTest, WithoutOptionsOnlyErrorNewAndTimeLinesAppear) {
  XtUmlBridgeTrace(0, 0, 0, "%s", "");
  XtUmlTransitionTrace(0, 1, 2, 3, 4);
  XtUmlEventTrace(0, 1, 2, 3, "x");
  XtUmlErrorTrace("NodeListEmpty");
  XtUmlAllocateTrace(XTUML_ALLOC_INSTANCES, 6, 4, 20);
  // 31 queued is just above the limit of 30, so a line is due at once even without the option. The
  // wait of 25 - 10 = 15 ms is both the maximum and the total.
  XtUmlPerformanceTrace(10, 25, 31);
  EXPECT_EQ(lines(), (Strings{"v0.2 ", "error: NodeListEmpty", "NEW,2,6,4,20", "TIME,10,25,31,15,15,31"}));
}

TEST_F(ModelTraceTest, FlushedLinesAreInTheFileAtOnceOthersAtTheNextFlush) {
  XtUmlEnableBridgeTrace(1);
  XtUmlBridgeTrace(1, 2, 3, "a=%d", 4);
  EXPECT_EQ(lines(false), Strings{}) << "neither the version line nor the bridge line is written through yet";
  // The flush writes out the whole buffer, so the version and bridge lines arrive with this one,
  // in the order they were written.
  XtUmlAllocateTrace(XTUML_ALLOC_SET_NODES, 0, 0, 10);
  EXPECT_EQ(lines(false), (Strings{"v0.2 ", "B,1,2,3:a=4", "NEW,1,0,0,10"}));
  XtUmlEventCantHappenTrace(4, 2, 3, 1);
  EXPECT_EQ(lines(false).back(), "CH,4,2,3,1");
}

TEST_F(ModelTraceTest, BridgeAndTransitionLinesFollowTheirDomainsFlags) {
  XtUmlEnableBridgeTrace(0);
  XtUmlEnableTransitionTrace(7);
  XtUmlBridgeTrace(0, 0, 0, "%s", "");  // an operation without arguments
  XtUmlBridgeTrace(0, 3, 17, "%d,%s", 5, "S1");
  XtUmlBridgeTrace(1, 0, 0, "not traced");
  // Domains run from 0 to 8, so 9 must be ignored without touching the flags.
  XtUmlBridgeTrace(9, 0, 0, "no such domain");
  XtUmlTransitionTrace(7, 2, 1, 0, 3);
  XtUmlTransitionTrace(0, 2, 1, 0, 3);
  // 81.25 lies exactly halfway and is printed as 81.2, rounded to the even digit. Event 9 does not
  // show up in the expected line.
  XtUmlEventTrace(7, 2, 9, 3, "temp %.1f", 81.25);
  EXPECT_EQ(lines(), (Strings{"v0.2 ", "B,0,0,0:", "B,0,3,17:5,S1", "TR,7,2,1,0,3", "TS,7,2,3:temp 81.2"}));
  EXPECT_TRUE(XtUmlBridgeTraceEnabled(0));
  EXPECT_FALSE(XtUmlBridgeTraceEnabled(1));
  EXPECT_TRUE(XtUmlTransitionTraceEnabled(7));
}

TEST_F(ModelTraceTest, FormattedArgumentsAreCutTo63Characters) {
  XtUmlEnableBridgeTrace(2);
  const std::string longText(100, 'x');
  XtUmlBridgeTrace(2, 1, 1, "%s", longText.c_str());
  const Strings b = linesStartingWith("B,");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], "B,2,1,1:" + std::string(63, 'x'));
}

TEST_F(ModelTraceTest, CantHappenIsWrittenWithoutAnyOptionAndNamesTheDomainOnStandardOutput) {
  testing::internal::CaptureStdout();
  XtUmlEventCantHappenTrace(6, 12, 4, 7);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Event can't happen: dom=HDW, classnum=12, statenum=4, event_num=7\n");
  EXPECT_EQ(linesStartingWith("CH,"), Strings{"CH,6,12,4,7"});
}

struct PerformanceCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the suite.
  const char* name;
  bool performanceOption;
  std::vector<unsigned> queued;   // queue length at each wait
  std::vector<std::size_t> lines;  // 1-based waits that write a TIME line
};

class PerformancePolicyTest : public ModelTraceTest, public ::testing::WithParamInterface<PerformanceCase> {};

std::vector<unsigned> repeat(unsigned value, std::size_t n) { return std::vector<unsigned>(n, value); }
std::vector<unsigned> concat(std::vector<unsigned> a, const std::vector<unsigned>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_P(PerformancePolicyTest, WritesTimeLinesOnTheRightWaits) {
  const PerformanceCase& c = GetParam();
  if (c.performanceOption) XtUmlEnablePerformanceTrace();
  for (std::size_t i = 0; i < c.queued.size(); ++i) {
    // Wait i+1 starts at (i+1)*100 ms and lasts 5 ms.
    XtUmlPerformanceTrace((i + 1) * 100, (i + 1) * 100 + 5, c.queued[i]);
  }
  std::vector<std::size_t> written;
  for (const std::string& line : linesStartingWith("TIME,")) {
    // Recovers the wait's number from the start time: "TIME,3600," gives 3600 / 100 = 36.
    written.push_back(std::stoul(line.substr(5)) / 100);
  }
  EXPECT_EQ(written, c.lines);
}

// A queue of 30 is not above the limit and stays quiet. In StopsBelowEleven the countdown set at
// wait 1 still writes at 36, but 10 queued does not renew it. In FollowsTheQueueLength wait 41
// already sees 12 queued, so the following lines come 12 waits apart: 53, 65, 77 and 89.
INSTANTIATE_TEST_SUITE_P(
    Policy, PerformancePolicyTest,
    ::testing::Values(
        PerformanceCase{"QuietQueue", false, repeat(30, 100), {}},
        PerformanceCase{"BackedUpQueueEvery35Waits", false, repeat(35, 110), {1, 36, 71, 106}},
        PerformanceCase{"StopsBelowEleven", false, concat(repeat(35, 35), repeat(10, 100)), {1, 36}},
        PerformanceCase{"FollowsTheQueueLength", false, concat(repeat(40, 40), repeat(12, 60)), {1, 41, 53, 65, 77, 89}},
        PerformanceCase{"OptionEveryTenthWait", true, repeat(0, 35), {10, 20, 30}}),
    [](const ::testing::TestParamInfo<PerformanceCase>& info) { return std::string(info.param.name); });

TEST_F(ModelTraceTest, TimeLineCarriesTheStatisticsSinceThePreviousLine) {
  XtUmlEnablePerformanceTrace();
  // Wait 4 alone has 7 queued, which shows that the line reports the largest queue of the ten
  // waits beside the current 2.
  for (int i = 1; i <= 10; ++i) XtUmlPerformanceTrace(1000 * i, 1000 * i + i, static_cast<unsigned>(i == 4 ? 7 : 2));
  for (int i = 11; i <= 20; ++i) XtUmlPerformanceTrace(1000 * i, 1000 * i + 1, 1);
  // First line: waits of 1..10 ms (max 10, total 55), largest queue 7; then the statistics restart.
  EXPECT_EQ(linesStartingWith("TIME,"), (Strings{"TIME,10000,10010,2,10,55,7", "TIME,20000,20001,1,1,10,1"}));
}

TEST_F(ModelTraceTest, WithoutAFileEveryWriteDoesNothing) {
  testsupport::TempRoot elsewhere;  // no var/halvex folder: the file does not open
  XtUmlTraceInit();
  XtUmlErrorTrace("lost");
  XtUmlAllocateTrace(1, 0, 0, 10);
  // 50 queued makes a TIME line due, so the call gets as far as writing and finds no file.
  XtUmlPerformanceTrace(0, 1, 50);
  XtUmlTraceCloseFile();
  EXPECT_FALSE(testsupport::fileExists(elsewhere.path("/var/halvex/trace.txt")));
}

struct BytesCase {
  std::uint8_t b0, b1, b2, b3;
  std::int32_t value;
};

TEST(BytePacking, BToLNGAndLNGToBAreInverse) {
  // 513 shows the byte order, the row of 0xFF bytes and the lone 0x80 cover the sign bit, and
  // 0x12345678 has four different bytes, so swapping any two would show.
  const BytesCase cases[] = {{1, 2, 0, 0, 513},
                             {0, 0, 0, 0, 0},
                             {0xFF, 0xFF, 0xFF, 0xFF, -1},
                             {0x78, 0x56, 0x34, 0x12, 0x12345678},
                             {0x00, 0x00, 0x00, 0x80, INT32_MIN}};
  for (const BytesCase& c : cases) {
    EXPECT_EQ(BToLNG(c.b0, c.b1, c.b2, c.b3), c.value);
    EXPECT_EQ(LNGToB(c.value, 0), c.b0);
    EXPECT_EQ(LNGToB(c.value, 1), c.b1);
    EXPECT_EQ(LNGToB(c.value, 2), c.b2);
    EXPECT_EQ(LNGToB(c.value, 3), c.b3);
  }
  EXPECT_EQ(LNGToB(513, 4), 0);
  EXPECT_EQ(LNGToB(513, -1), 0);
}

// The position in the table is the domain number printed in trace lines, so reordering the names
// would mislabel them.
TEST(DomainNames, InDomainOrder) {
  EXPECT_STREQ(XtUmlDomainNames[0], "RUNMODE");
  EXPECT_STREQ(XtUmlDomainNames[4], "GC");
  EXPECT_STREQ(XtUmlDomainNames[8], "IgnoredTS");
  EXPECT_STREQ(XtUmlDomainName(9), "?");
}

}  // namespace
