// The foreign chromatogram text formats (Tallis, Nimbra), the integration console files and their
// number reading, over windows that only hold points and files under a temporary root.
#include "ExportFolder.h"
#include "ForeignFormats.h"
#include "FrameTestSupport.h"
#include "GenericNumber.h"
#include "PlainChromWindows.h"
#include "RuntimeError.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using chromdatatest::PlainWindows;
using workbench::dataio::ForeignFormats;
using frametest::RecordingMessages;
using workbench::vocabulary::NumberStyle;
using frametest::RecordingInputBox;

namespace {

// Import and export run against windows, messages and answers that a test can set and inspect. The
// lambdas given to formats look at style and events when they are called, so a test may change
// both after construction. The time and sample name are fixed to make the header lines
// predictable.
class ForeignFormatsTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return root.dir() + "/" + name; }
  // Binary mode keeps the CR LF pairs exactly as given, and truncation lets one test reuse a file
  // name for several cases.
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary | std::ios::trunc) << text;
  }
  std::vector<std::string> lines(const std::string& name) const { return WorkbenchGeneric::CrLines(testsupport::readFile(path(name))); }
  // Channels count from 1, the window array from 0.
  const std::vector<std::int32_t>& points(int channel) const { return windows.window[static_cast<std::size_t>(channel - 1)].points; }

  testsupport::TempRoot root;
  PlainWindows windows;
  RecordingMessages messages;
  RecordingInputBox input;
  workbench::vocabulary::NumberStyle style;
  std::vector<std::string> consoleRuns;
  std::vector<workbench::dataio::ConsoleEvent> events;
  ForeignFormats formats{{windows, messages, [this] { return style; }, [] { return std::string("Kelda Ä"); },
                          [] { return std::string("17/12/2026 11:20:44"); }, &input,
                          [this](std::int32_t) { return events; },
                          [this](const std::string& p) { consoleRuns.push_back(p); }}};
};

// A Tallis file of a version: the header lines before the count line, the count line, four lines,
// then the points.
std::string tallisFile(const std::string& version, int headerLines, const std::string& counts,
                       const std::vector<std::string>& pointLines) {
  std::string text = "Version:\t" + version + "\r\n";
  for (int k = 2; k < headerLines + 2; ++k) text += "Line " + std::to_string(k) + ":\tx\r\n";
  text += "Total Data Points:\t" + counts + "\r\n";
  for (int k = 0; k < 4; ++k) text += "skipped\r\n";
  for (const std::string& p : pointLines) text += p + "\r\n";
  return text;
}

}  // namespace

TEST_F(ForeignFormatsTest, TallisExportOfChannelsTwoAndFourImportsIntoChannelsOneAndTwo) {
  windows.open = {false, true, false, true};
  windows.window[1].points = {5, -3, 0};
  windows.window[3].points = {2147483647, -7};
  formats.ExportToTallisAsc(path("out.asc"));
  const std::vector<std::string> l = lines("out.asc");
  // Sixteen header lines are followed by the points of both channels, 3 + 2.
  ASSERT_EQ(l.size(), 16u + 5u);
  EXPECT_EQ(l[0], "Version:\t3");
  EXPECT_EQ(l[1], "Maxchannels:\t2");
  EXPECT_EQ(l[2], "Sample ID:\tKelda \xC4");  // CP1252
  EXPECT_EQ(l[4], "Data File:\t" + path("out.asc"));
  EXPECT_EQ(l[8], "User Name\tKelda \xC4");
  EXPECT_EQ(l[9], "Acquisition Date and Time:\t17/12/2026 11:20:44");
  EXPECT_EQ(l[10], "Sampling Rate:\t100.000000\t100.000000\tHz");
  EXPECT_EQ(l[11], "Total Data Points:\t3\t2\tPts.");
  EXPECT_EQ(l[12], "X Axis Title:\tSeconds\tSeconds");
  EXPECT_EQ(l[13], "Y Axis Title:\tx10nV\tx10nV");
  EXPECT_EQ(l[14], "X Axis Multiplier:\t1.000000\t1.000000");
  EXPECT_EQ(l[15], "Y Axis Multiplier:\t1\t1");
  // The points stand one below the other, all of channel 2 and then all of channel 4; the count
  // line alone tells where one ends. Numbers that are not negative carry a blank in place of the
  // sign.
  EXPECT_EQ(std::vector<std::string>(l.begin() + 16, l.end()),
            (std::vector<std::string>{" 5 ", "-3 ", " 0 ", " 2147483647 ", "-7 "}));
  // The raw bytes are checked because lines() has already removed the line ends.
  EXPECT_EQ(testsupport::readFile(path("out.asc")).substr(0, 12), "Version:\t3\r\n");

  PlainWindows fresh;
  // The import needs none of the callbacks, so they stay empty. Only the windows and the messages
  // are used.
  ForeignFormats reader{{fresh, messages, {}, {}, {}, nullptr, {}, {}}};
  EXPECT_EQ(reader.ImportTallisAsc(path("out.asc")), 0);
  // The file does not say which channels were exported. The first count goes to channel 1 and the
  // second to channel 2, and those windows are opened.
  EXPECT_EQ(fresh.window[0].points, (std::vector<std::int32_t>{5, -3, 0}));
  EXPECT_EQ(fresh.window[1].points, (std::vector<std::int32_t>{2147483647, -7}));
  EXPECT_EQ(fresh.open, (std::array<bool, 4>{true, true, false, false}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ForeignFormatsTest, TallisImportFindsTheCountLineByVersion) {
  struct Case {
    const char* name;
    std::string version;
    int headerLines;  // lines between line 1 and the count line
  } cases[] = {
      {"version 2: count on line 11", "2", 9},
      {"version 3: count on line 12", "3", 10},
      {"version 3 written as 2.6", "2.6", 10},
      {"version 4: count on line 14", "4", 12},
      {"version 7: as 4", " 7:extra", 12},
  };
  // The version is read as a leading number and rounded: "2.6" counts as 3, and " 7:extra" as 7,
  // which uses the layout of version 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlainWindows w;
    ForeignFormats reader{{w, messages, {}, {}, {}, nullptr, {}, {}}};
    // Counts 2 and 1 share out three lines: 11 and -4 go to channel 1, the third line to channel
    // 2. The "Pts." behind them reads as 0 and so opens no channel.
    write("v.asc", tallisFile(c.version, c.headerLines, "2\t1\tPts.", {"11", " -4 ", "12.5"}));
    EXPECT_EQ(reader.ImportTallisAsc(path("v.asc")), 0);
    EXPECT_EQ(w.window[0].points, (std::vector<std::int32_t>{11, -4}));
    EXPECT_EQ(w.window[1].points, (std::vector<std::int32_t>{12}));  // 12.5 to the even neighbour
    EXPECT_TRUE(messages.shown.empty());
  }
}

TEST_F(ForeignFormatsTest, TallisCountsOfZeroOrNoNumberLeaveTheirWindows) {
  windows.open = {true, true, true, true};
  for (auto& w : windows.window) w.points = {99};
  // The four columns read as 0, 0, 2 and 0. Channel 3 gets both points, and the zero columns must
  // neither clear a window nor use up a point line.
  write("z.asc", tallisFile("3", 10, "Pts.\t0\t2\tabc", {"1", "2"}));
  EXPECT_EQ(formats.ImportTallisAsc(path("z.asc")), 0);
  EXPECT_EQ(points(1), std::vector<std::int32_t>{99});
  EXPECT_EQ(points(2), std::vector<std::int32_t>{99});
  EXPECT_EQ(points(3), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(points(4), std::vector<std::int32_t>{99});
}

TEST_F(ForeignFormatsTest, TallisFailuresAreShownAndKeepWhatWasRead) {
  struct Case {
    const char* name;
    std::string text;
    std::string start;
    std::vector<std::int32_t> kept;
  } cases[] = {
      {"fewer points than announced", tallisFile("3", 10, "3", {"1", "2"}), "ImportTallisAsc : Runtime error nr 62\r\n", {1, 2}},
      {"header cut short", "Version:\t3\r\nMaxchannels:\t1\r\n", "ImportTallisAsc : Runtime error nr 62\r\n", {}},
      {"point beyond 32 bits", tallisFile("3", 10, "2", {"7", "2147483648"}), "ImportTallisAsc : Runtime error nr 6\r\n", {7}},
  };
  // Error 62 stands for reading past the end and 6 for a number outside 32 bits. 2147483648 is one
  // above the largest value, so the 7 before it has already been stored and stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.shown.clear();
    // Emptied for each case, so the kept points can only come from this import.
    windows.window[0].points = {};
    write("bad.asc", c.text);
    EXPECT_EQ(formats.ImportTallisAsc(path("bad.asc")), -1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.substr(0, c.start.size()), c.start);
    EXPECT_EQ(points(1), c.kept);
  }
  messages.shown.clear();
  // A file that does not exist gives error 53. The first 39 characters are the routine, the number
  // and its CR LF; the description after them is left out of the comparison.
  EXPECT_EQ(formats.ImportTallisAsc(path("missing.asc")), -1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.substr(0, 39), "ImportTallisAsc : Runtime error nr 53\r\n");
}

// A header count is no promise: each channel takes the points the file holds and its view is set for
// those; fewer than announced still fails as the format says, keeping what was read.
TEST_F(ForeignFormatsTest, TallisCountsBeyondTheFileTakeThePointsPresent) {
  struct Case {
    const char* name;
    std::string counts;
    std::vector<std::string> pointLines;
    std::int32_t result;
    std::array<std::int32_t, 2> views;
    std::array<std::vector<std::int32_t>, 2> kept;
  } cases[] = {
      {"2e9 announced, three present", "2000000000\tPts.", {"11", "-12", "13"}, -1, {3, -1}, {{{11, -12, 13}, {}}}},
      {"second channel short", "2\t2000000000", {"21", "22", "23"}, -1, {2, 1}, {{{21, 22}, {23}}}},
      {"counts as present", "2\t1", {"31", "32", "33"}, 0, {2, 1}, {{{31, 32}, {33}}}},
  };
  // A view length of -1 means the view was never set. With 2 and 2000000000 announced and three
  // points present, channel 1 takes two and channel 2 gets a view of one point, then the import
  // fails with error 62.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.shown.clear();
    // The assignment replaces the contents of the windows that formats already works on, so the
    // view lengths go back to -1 without building a new formats.
    windows = PlainWindows{};
    write("big.asc", tallisFile("3", 10, c.counts, c.pointLines));
    EXPECT_EQ(formats.ImportTallisAsc(path("big.asc")), c.result);
    EXPECT_EQ(messages.shown.size(), c.result == 0 ? 0u : 1u);
    if (c.result != 0) {
      EXPECT_EQ(messages.shown[0].text.substr(0, 39), "ImportTallisAsc : Runtime error nr 62\r\n");
    }
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(windows.window[static_cast<std::size_t>(k)].viewLength, c.views[static_cast<std::size_t>(k)]) << k;
      EXPECT_EQ(points(k + 1), c.kept[static_cast<std::size_t>(k)]) << k;
    }
  }
}

// The instrument records at most 60000 points a channel: a file that holds more for a channel is
// refused before any window changes, with a message that says why; at the limit it imports.
TEST_F(ForeignFormatsTest, TextFilesBeyondThePointLimitAreRefused) {
  // Makes n point lines of small values, so that the number of lines, and no overflow, decides the
  // result.
  const auto pointLines = [](std::size_t n) {
    std::vector<std::string> lines(n);
    for (std::size_t k = 0; k < n; ++k) lines[k] = std::to_string(k % 997);
    return lines;
  };
  const std::int32_t limit = workbench::dataio::kMaxTextChannelPoints;
  struct Case {
    const char* name;
    std::string counts;
    std::size_t lines;
    std::int32_t result;
  } cases[] = {
      {"one channel at the limit", std::to_string(limit), static_cast<std::size_t>(limit), 0},
      {"one channel above it", std::to_string(limit + 1), static_cast<std::size_t>(limit) + 1, -1},
      {"second channel above it", "1\t" + std::to_string(limit + 1), static_cast<std::size_t>(limit) + 2, -1},
  };
  // In the third case channel 1 takes one line and channel 2 limit + 1, hence limit + 2 lines in
  // the file. The limit holds per channel, not for the sum.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.shown.clear();
    windows = PlainWindows{};
    windows.open = {true, true, false, false};
    // The marks 99 and 98 must survive a refused import, even when it is the second channel that
    // is too long.
    windows.window[0].points = {99};
    windows.window[1].points = {98};
    write("limit.asc", tallisFile("3", 10, c.counts, pointLines(c.lines)));
    EXPECT_EQ(formats.ImportTallisAsc(path("limit.asc")), c.result);
    if (c.result == 0) {
      EXPECT_TRUE(messages.shown.empty());
      EXPECT_EQ(points(1).size(), static_cast<std::size_t>(limit));
      continue;
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("more than 60000 points"), std::string::npos) << messages.shown[0].text;
    EXPECT_EQ(points(1), std::vector<std::int32_t>{99});
    EXPECT_EQ(points(2), std::vector<std::int32_t>{98});
  }
  // Nimbra: one channel, the same limit.
  std::string nimbra = "Time\tValue\r\n";
  // The loop includes k == limit, so the file has one data line more than allowed. Times are
  // minutes, and k / 6000 puts the points a hundredth of a second apart.
  for (std::int32_t k = 0; k <= limit; ++k) nimbra += std::to_string(k / 6000.0) + "\t" + std::to_string(k % 13) + "\r\n";
  write("limit.txt", nimbra);
  messages.shown.clear();
  EXPECT_EQ(formats.ImportNimbraAsc(path("limit.txt"), 1, 1), -1);
  // The last message is read, so a rate warning shown earlier would not disturb the check.
  ASSERT_FALSE(messages.shown.empty());
  EXPECT_NE(messages.shown.back().text.find("more than 60000 points"), std::string::npos);
  // The window held the single 99 from the case before. Its new size shows that this import fills
  // the window up to the limit before it fails, unlike the Tallis import, which leaves its windows
  // as they were.
  EXPECT_EQ(points(1).size(), static_cast<std::size_t>(limit));
}

TEST_F(ForeignFormatsTest, TextFileLargerThanItsKindIsRefusedUnread) {
  std::string text = tallisFile("3", 10, "3", {"1", "2", "3"});
  // The three points are complete and valid; the 17 MiB of blanks behind them leave the size as
  // the one reason to refuse.
  text += std::string(17u * 1024 * 1024, ' ');
  write("huge.asc", text);
  EXPECT_EQ(formats.ImportTallisAsc(path("huge.asc")), -1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("more than a chromatogram text file"), std::string::npos) << messages.shown[0].text;
  // Still -1, so the file was turned down before a view was set.
  EXPECT_EQ(windows.window[0].viewLength, -1);
}

TEST_F(ForeignFormatsTest, ExportsWithoutAnOpenWindowWithPointsWriteNoFile) {
  windows.window[0].points = {1, 2};  // not shown
  formats.ExportToTallisAsc(path("none.asc"));
  EXPECT_FALSE(testsupport::fileExists(path("none.asc")));
  // Having nothing to export is no failure: the result is 0 and no file appears, whether the
  // window is closed or open without points.
  EXPECT_EQ(formats.ExportNimbra(path("none.txt"), 1), 0);
  windows.open[1] = true;  // shown, but empty
  EXPECT_EQ(formats.ExportNimbra(path("none.txt"), 2), 0);
  EXPECT_FALSE(testsupport::fileExists(path("none.txt")));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ForeignFormatsTest, NimbraImportTakesValuesAsConsecutivePoints) {
  const std::string kWarning = "Nimbra file is not 100Hz, but wil be converted to textfile 100Hz.";
  struct Case {
    const char* name;
    std::string body;  // after the "Time" TAB "Value" line
    std::int32_t factor;
    std::string separator;
    std::vector<std::int32_t> points;
    bool warned;
  } cases[] = {
      {"100 Hz", "0\t1\r\n0.000166666666666667\t2\r\n0.000333333333333333\t3\r\n", 1, ".", {1, 2, 3}, false},
      {"83 Hz warned, nothing dropped", "0\t1\r\n0.0002\t2\r\n0.0004\t3\r\n", 1, ".", {1, 2, 3}, true},
      {"skipped lines, an empty line ends",
       "0\t4\r\nabc\t12\r\n \r\nno tab\r\n0.000166666666666667\t5\r\n1\tx\r\n\r\n0.0005\t6\r\n", 1, ".", {4, 5}, false},
      {"factor 10", "0\t12.5\r\n0.000166666666666667\t-1\r\n", 10, ".", {125, -10}, false},
      {"halves to even", "0\t2.5\r\n0.000166666666666667\t3.5\r\n", 1, ".", {2, 4}, false},
      {"the user's separator", "0\t7\r\n0,000166666666666667\t8,4\r\n", 1, ",", {7, 8}, false},
      {"no line end after the last", "0\t1\r\n0.000166666666666667\t2", 1, ".", {1, 2}, false},
  };
  // The times are minutes: 0.000166666666666667 is 0.01 s, or 100 Hz, and 0.0002 is 0.012 s, or 83
  // Hz. A line without a tab or with a non-number in either column is skipped, but an empty line
  // ends the reading, so the 6 after it is lost. The factor applies before rounding: 12.5 times 10
  // gives 125.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.shown.clear();
    // The lambda given to formats hands out this style at the next call, so the separator can
    // change from case to case.
    style.decimalSeparator = c.separator;
    windows.open = {false, false, true, false};
    windows.window[2].points = {99, 99};
    write("n.txt", "Time\tValue\r\n" + c.body);
    // The result is 0 even where the rate warning appears; the points are taken over one by one
    // and none is dropped or added.
    EXPECT_EQ(formats.ImportNimbraAsc(path("n.txt"), 3, c.factor), 0);
    EXPECT_EQ(points(3), c.points);
    ASSERT_EQ(messages.shown.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(messages.shown[0].text, kWarning);
      EXPECT_EQ(messages.shown[0].icon, workbench::MsgIcon::Critical);
    }
  }
}

TEST_F(ForeignFormatsTest, NimbraImportOfOneDataLineLeavesTheWindow) {
  // A rate needs two times. In the last text the empty line ends the reading after one data line,
  // so the 0.0001 behind it, which would be 167 Hz, causes no warning.
  for (const std::string body : {"0\t1\r\n", "", "0\t1\r\n\r\n0.0001\t2\r\n"}) {
    SCOPED_TRACE(body);
    windows.open = {true, false, false, false};
    windows.window[0].points = {42};
    write("one.txt", "Time\tValue\r\n" + body);
    EXPECT_EQ(formats.ImportNimbraAsc(path("one.txt"), 1, 1), 0);
    EXPECT_EQ(points(1), std::vector<std::int32_t>{42});
  }
  EXPECT_TRUE(messages.shown.empty());
}

// The messages are not cleared between the calls, so their index follows the order of the three
// imports: division by zero for equal times, file not found, and overflow for 3000000000.
TEST_F(ForeignFormatsTest, NimbraFailuresAreShown) {
  write("same.txt", "Time\tValue\r\n0\t1\r\n0\t2\r\n");
  EXPECT_EQ(formats.ImportNimbraAsc(path("same.txt"), 1, 1), -1);  // equal times: no rate
  EXPECT_EQ(formats.ImportNimbraAsc(path("gone.txt"), 1, 1), -1);
  write("big.txt", "Time\tValue\r\n0\t1\r\n0.000166666666666667\t3000000000\r\n");
  EXPECT_EQ(formats.ImportNimbraAsc(path("big.txt"), 1, 1), -1);
  ASSERT_EQ(messages.shown.size(), 3u);
  EXPECT_EQ(messages.shown[0].text.substr(0, 37), "ImportNimbraAsc: Runtime error nr 11\r");
  EXPECT_EQ(messages.shown[1].text.substr(0, 37), "ImportNimbraAsc: Runtime error nr 53\r");
  EXPECT_EQ(messages.shown[2].text.substr(0, 36), "ImportNimbraAsc: Runtime error nr 6\r");
}

TEST_F(ForeignFormatsTest, NimbraExportWritesMinutesAndPlainValues) {
  style.decimalSeparator = ",";
  windows.open = {false, true, false, false};
  windows.window[1].points = {10, -20, 30};
  EXPECT_EQ(formats.ExportNimbra(path("e.txt"), 2), 0);
  const std::vector<std::string> l = lines("e.txt");
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "Time\tValue");
  EXPECT_EQ(l[1], "0\t10");
  // The second point lies at 1/6000 minute. Only the beginning is compared, so the number of
  // digits written is left open.
  EXPECT_EQ(l[2].substr(0, 8), "0,000166");
  // Unlike the Tallis export, values have no blanks around them.
  EXPECT_EQ(l[2].substr(l[2].find('\t')), "\t-20");
  // Read back at 100 Hz: no warning, the same points.
  windows.window[1].points.clear();
  // The same style is used for reading, so the comma is understood; factor 1 keeps the values.
  EXPECT_EQ(formats.ImportNimbraAsc(path("e.txt"), 2, 1), 0);
  EXPECT_EQ(points(2), (std::vector<std::int32_t>{10, -20, 30}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST(ForeignNumbers, RateCheckRoundsHalfToEven) {
  struct Case {
    double t0, t1;
    bool not100;
  } cases[] = {
      {0, 1.0 / 6000, false},
      {0, 0.0002, true},                // 83 Hz
      {1, 1 + 1.0 / 6000, false},
      {0, 1.0 / 60 / 100.5, false},     // 100.5 to 100
      {0, 1.0 / 60 / 99.4, true},       // 99
      {0, -1.0 / 6000, true},           // backwards
  };
  // The rate is 1 / 60 / (t1 - t0), with times in minutes, rounded to a whole number before it is
  // compared with 100. A step of 0.0002 gives 83.3, and a negative step gives -100, which also
  // counts as not 100 Hz.
  for (const auto& c : cases) EXPECT_EQ(workbench::dataio::IsRateNot100Hz(c.t0, c.t1), c.not100) << c.t0 << " " << c.t1;
  // Equal times would divide by zero, so the function throws; this is the error 11 that the import
  // shows.
  EXPECT_THROW(workbench::dataio::IsRateNot100Hz(0.5, 0.5), RuntimeError);
}

TEST(ForeignNumbers, MultiplyFactorOfTheChannelDialog) {
  using K = workbench::dataio::FactorAnswer::Kind;
  struct Case {
    const char* text;
    const char* separator;
    K kind;
    std::int32_t factor;
  } cases[] = {
      {"1", ".", K::Accepted, 1},
      {"2147483647", ".", K::Refused, 0},
      {"2147483647.0", ".", K::Refused, 0},
      {"1e10", ".", K::Refused, 0},
      {"2147483646.4", ".", K::Accepted, 2147483646},
      {"2.5", ".", K::Accepted, 2},
      {"3,5", ",", K::Accepted, 4},
      {" -7 ", ".", K::Accepted, -7},
      {"-1e12", ".", K::Accepted, -2147483647 - 1},
      {"abc", ".", K::NotNumber, 0},
      {"", ".", K::NotNumber, 0},
      {"5x", ".", K::NotNumber, 0},
  };
  // The whole text must be a number, so "5x" fails although it starts with one. 2147483647 is
  // refused although it fits 32 bits, while 2147483646.4 rounds to the largest accepted factor.
  // There is no such refusal downwards: -1e12 becomes the smallest 32-bit value. Halves go to the
  // even neighbour, 2.5 to 2 and 3.5 to 4.
  for (const auto& c : cases) {
    const workbench::dataio::FactorAnswer a = workbench::dataio::ReadMultiplyFactor(c.text, workbench::vocabulary::NumberStyle{c.separator});
    EXPECT_EQ(a.kind, c.kind) << c.text;
    // The factor is 0 for a refused answer and for text that is no number, so callers must look at
    // the kind first.
    EXPECT_EQ(a.factor, c.factor) << c.text;
  }
}

TEST(ForeignNumbers, LinesEndAtCrAndKeepALoneLf) {
  // Empty text has no lines at all, not one empty line.
  EXPECT_EQ(WorkbenchGeneric::CrLines(""), std::vector<std::string>{});
  EXPECT_EQ(WorkbenchGeneric::CrLines("a\r\nb"), (std::vector<std::string>{"a", "b"}));
  // An empty line in the middle is kept, which the Nimbra import needs to find its end, but the
  // line end after the last line adds no further entry.
  EXPECT_EQ(WorkbenchGeneric::CrLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(WorkbenchGeneric::CrLines("a\nb\rc"), (std::vector<std::string>{"a\nb", "c"}));
  EXPECT_EQ(WorkbenchGeneric::LeadingNumber(" \t12.5xyz"), 12.5);
  // Text without a number at the start reads as 0. This is how the "Pts." on a Tallis count line
  // comes to announce no points.
  EXPECT_EQ(WorkbenchGeneric::LeadingNumber("Pts."), 0);
  EXPECT_EQ(WorkbenchGeneric::LeadingNumber("-3e2 "), -300);
}

// Numbers from 2 to 51 have their own code; 52 and 200 lie outside the table and give code 0 with
// the value untouched.
TEST(ConsoleFiles, EventMapOfTheFiftyOneEvents) {
  // number, code, switching value (-1: the value stays).
  const int kMap[][3] = {
      {2, 5, -1},     {3, 1, -1},     {4, 2, -1},     {5, 101, -1},   {6, 1000, 1},   {7, 1000, 0},   {8, 6, -1},
      {9, 402, -1},   {10, 401, -1},  {11, 404, -1},  {12, 403, -1},  {13, 10, 1},    {14, 10, 0},    {15, 201, -1},
      {16, 202, -1},  {17, 203, -1},  {18, 104, 1},   {19, 104, 0},   {20, 501, 1},   {21, 501, 0},   {22, 350, 1},
      {23, 350, 0},   {24, 301, 1},   {25, 301, 0},   {26, 306, 1},   {27, 306, 0},   {28, 302, 1},   {29, 302, 0},
      {30, 307, 1},   {31, 307, 0},   {32, 303, 1},   {33, 303, 0},   {34, 304, 1},   {35, 304, 0},   {36, 351, -1},
      {37, 352, -1},  {38, 7, -1},    {39, 320, 1},   {40, 320, 0},   {41, 321, 1},   {42, 321, 0},   {43, 322, 1},
      {44, 322, 0},   {45, 323, 1},   {46, 323, 0},   {47, 324, 1},   {48, 324, 0},   {49, 325, 1},   {50, 325, 0},
      {51, 8, -1},    {52, 0, -1},    {200, 0, -1},
  };
  for (const auto& row : kMap) {
    // 7.25 appears nowhere in the table, so a value that was overwritten by mistake would show.
    double value = 7.25;
    bool onOff = false;
    EXPECT_EQ(workbench::dataio::MapEventCode(static_cast<std::int16_t>(row[0]), value, onOff), row[1]) << row[0];
    // The flag must be set for exactly the rows that switch something. Those rows also replace the
    // value by 1 or 0.
    EXPECT_EQ(onOff, row[2] >= 0) << row[0];
    EXPECT_EQ(value, row[2] >= 0 ? row[2] : 7.25) << row[0];
  }
  double width = 3;
  bool onOff = false;
  // Event 1 is tested apart because it converts its value: 3 seconds become 3 / 60 = 0.05 minutes.
  // It gives code 0, the same as an unknown number, so the code alone does not tell the two apart.
  EXPECT_EQ(workbench::dataio::MapEventCode(1, width, onOff), 0);
  EXPECT_DOUBLE_EQ(width, 0.05);
  EXPECT_FALSE(onOff);
}

TEST(ConsoleFiles, EventFileHeaderAndEventLinesInRowOrder) {
  // A row holds the event number, the time in seconds and the value. Of the 30 rows, those left at
  // their defaults and the one with number -1 write no line, which leaves six header lines and
  // three events.
  std::vector<workbench::dataio::ConsoleEvent> rows(30);
  rows[0] = {14, 90, 0};   // Turn Integration Off at 90 s
  rows[1] = {1, 0, 3};     // Set Peak Width 3 s at 0 s
  rows[4] = {2, 30, 500};  // Set Threshold 500 at 30 s
  rows[6] = {-1, 5, 5};    // disabled
  const std::vector<std::string> l = WorkbenchGeneric::CrLines(workbench::dataio::ConsoleEventText(rows, workbench::vocabulary::NumberStyle{","}));
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 4),
            (std::vector<std::string>{"PAR RDN 1", "PAR CBL 1", "PAR URT 1", "PAR SPK 1.0"}));
  EXPECT_EQ(l[4].substr(0, 14), "PAR DT  0,0001");
  // The step between points is 1/6000 minute, 0.0001666..., and is checked in two pieces so the
  // last digits stay open.
  EXPECT_EQ(l[4].substr(14, 6), "666666");
  EXPECT_EQ(l[5], "PAR T0  0");
  // 90 s become 1.5 minutes. The events follow row order and not time, so this one stands before
  // the event at 0 s.
  EXPECT_EQ(l[6], "EVT 10 1,5 ONOFF 0");
  EXPECT_EQ(l[7], "EVT 0 0 VAL 0,05");
  // The time is converted, 30 s to 0.5 minutes, but a threshold keeps its value of 500.
  EXPECT_EQ(l[8], "EVT 5 0,5 VAL 500");
}

TEST_F(ForeignFormatsTest, ConsoleExportWritesPointsAndEventsOfTheChosenChannel) {
  windows.open = {false, true, false, false};
  windows.window[1].points = {3, -1};
  events = {{13, 6, 0}};
  input.answers = {std::string("2")};
  EXPECT_EQ(formats.ExportConsole(path("run1.dat")), 0);
  // The first line is the number of points, the rest are the points themselves, padded as in the
  // Tallis file.
  EXPECT_EQ(testsupport::readFile(path("run1.dat")), " 2 \r\n 3 \r\n-1 \r\n");
  const std::vector<std::string> ev = lines("run1.dat.ievt");
  ASSERT_EQ(ev.size(), 7u);
  // Event 13 at 6 s becomes code 10 at 0.1 minutes, switched on. It is the seventh line, after the
  // six header lines.
  EXPECT_EQ(ev[6], "EVT 10 0.1 ONOFF 1");
  // The console is started once and gets the path of the points file; the events lie beside it
  // under the same name with ".ievt" added.
  EXPECT_EQ(consoleRuns, std::vector<std::string>{path("run1.dat")});
  ASSERT_EQ(input.asked.size(), 1u);
  EXPECT_EQ(input.asked[0].prompt, "Enter channel number");
  EXPECT_EQ(input.asked[0].title, "Export Nimbra Integrate Console");
  EXPECT_EQ(input.asked[0].defaultText, "1");
}

TEST_F(ForeignFormatsTest, ConsoleExportRefusesAWrongChannel) {
  struct Case {
    std::optional<std::string> answer;
    const char* message;
  } cases[] = {
      {std::string("0"), "Wrong channel number"},
      {std::string("5"), "Wrong channel number"},
      {std::string("x"), "Wrong channel number"},
      {std::nullopt, nullptr},
      {std::string("3"), "The channel you selected does not exist"},
  };
  windows.open = {true, false, false, false};
  // A missing answer stands for a cancelled question: the export returns -1 like the others but
  // shows nothing. Channel 3 is a valid number whose window is not open, so it gets a message of
  // its own.
  for (const Case& c : cases) {
    messages.shown.clear();
    input.answers = {c.answer};
    EXPECT_EQ(formats.ExportConsole(path("w.dat")), -1);
    ASSERT_EQ(messages.shown.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(messages.shown[0].text, c.message);
    }
  }
  // A refused export leaves neither of its two files behind and does not start the console.
  EXPECT_FALSE(testsupport::fileExists(path("w.dat")));
  EXPECT_FALSE(testsupport::fileExists(path("w.dat.ievt")));
  EXPECT_TRUE(consoleRuns.empty());
}

TEST(ExportFolder, ExportFileDirExistsTestsTheExportFolderWithTheNamePart) {
  testsupport::TempRoot root;
  const std::string folder = root.dir() + "/Export/";
  testsupport::makeDirs(folder);
  struct Case {
    std::string exportFile;
    std::string exportFolder;
    bool exists;
  } cases[] = {
      {"results.txt", folder, true},
      {std::string("  results.txt\0\0", 16), folder, true},
      {"C:\\Old\\Place\\results.txt", folder, true},  // only the name part counts
      {"/elsewhere/results.txt", root.dir() + "/Export", true},
      {"", folder, false},
      {std::string("  \0 ", 4), folder, false},
      {"results.txt", root.dir() + "/Missing/", false},
      {"..", folder, false},
      {"sub\\.", folder, false},
  };
  // The export file itself need not exist: a usable name part and an existing folder are enough.
  // The lengths 16 and 4 keep the NULs inside the strings; a name of nothing but blanks and NULs
  // counts as empty, and "." or ".." is no name either.
  for (const Case& c : cases)
    EXPECT_EQ(workbench::dataio::ExportFileDirExists(c.exportFile, c.exportFolder), c.exists) << c.exportFile << " in " << c.exportFolder;
}
