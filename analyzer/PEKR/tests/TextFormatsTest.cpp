/*
 * Pins the text that passes in and out of the integrator: parameter and signal files on the way
 * in, the result report and debug output on the way out. The file tests write a short string into
 * a temporary directory, read it back, and check the record and in places the echoed text. The
 * report and debug tests compare literal text, so a changed tab or space fails them. The debug
 * stream and verbosity level outlive a single test, so the debug tests end by restoring standard
 * output, and level 1 where they changed it.
 */
#include "DebugStream.h"
#include "Integrator.h"
#include "OwnedRecords.h"
#include "ResultReport.h"
#include "TextInput.h"

#include "TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

class TextFiles : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& content) {
    const std::string path = root.dir() + "/" + name;
    // The unnamed stream dies at the end of this statement, which flushes and closes the file
    // before a reader opens it. Opening truncates, so a loop that reuses a name does not see the
    // previous case's text.
    std::ofstream(path) << content;
    return path;
  }
  Params read(const std::string& content, std::string* echo = nullptr) {
    std::ostringstream out;
    Params p(CreateParametersFromFile(write("params.txt", content), out));
    if (echo != nullptr) *echo = out.str();
    return p;
  }
  // GoogleTest builds a new fixture object for each test, so tests do not share files through this
  // member.
  testsupport::TempRoot root;
};

TEST_F(TextFiles, SettingsOnlyGiveNoEventsAndDefaultsForTheRest) {
  Params p = read("PAR DT 0.001");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->NumberOfEvents, 0);
  // Without events the pointer must be null, not an empty array.
  EXPECT_EQ(p->events, nullptr);
  EXPECT_DOUBLE_EQ(p->DeltaTime, 0.001);
  EXPECT_TRUE(p->ReduceNoise);
  EXPECT_TRUE(p->UseRelativeThreshold);
  EXPECT_TRUE(p->ComputeBaselines);
  EXPECT_DOUBLE_EQ(p->SpikeReduction, 1.0);
  EXPECT_EQ(p->DeadTime, 0.0);
  EXPECT_EQ(p->PeakSat_Min, 0.0);
  EXPECT_EQ(p->PeakSat_Max, 0.0);
}

TEST_F(TextFiles, EmptyFileGivesTheDefaults) {
  Params p = read("");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->NumberOfEvents, 0);
  EXPECT_DOUBLE_EQ(p->DeltaTime, kDefaultDeltaTime);
}

// Line breaks carry no meaning here: two settings share a line and others stand between events,
// yet the events keep their order 5, 10, 10.
TEST_F(TextFiles, EventsAndSettingsInFileOrder) {
  std::string echo;
  Params p = read("EVT 5 1.5 VAL 20\nPAR RDN 0 PAR URT 0\nPAR CBL 0 PAR SPK 2.5\n"
                  "EVT 10 2.0 ONOFF 1\nEVT 10 3.0 ONOFF 0\nPAR DT 0.02\n",
                  &echo);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->NumberOfEvents, 3);
  EXPECT_EQ(p->events[0].id, 5);
  EXPECT_DOUBLE_EQ(p->events[0].time, 1.5);
  EXPECT_DOUBLE_EQ(p->events[0].value, 20);
  EXPECT_EQ(p->events[1].id, 10);
  EXPECT_DOUBLE_EQ(p->events[1].time, 2.0);
  // ONOFF fills the flag, where VAL filled the value of event 5.
  EXPECT_TRUE(p->events[1].on);
  EXPECT_FALSE(p->events[2].on);
  EXPECT_FALSE(p->ReduceNoise);
  EXPECT_FALSE(p->UseRelativeThreshold);
  EXPECT_FALSE(p->ComputeBaselines);
  EXPECT_DOUBLE_EQ(p->SpikeReduction, 2.5);
  EXPECT_DOUBLE_EQ(p->DeltaTime, 0.02);
  EXPECT_NE(echo.find(" id:5"), std::string::npos);
  EXPECT_NE(echo.find("value:20"), std::string::npos);
  EXPECT_NE(echo.find("ON/OFF:1"), std::string::npos);
  EXPECT_NE(echo.find(" Noise reduction : 0"), std::string::npos);
  EXPECT_NE(echo.find(" Delta T : 0.02"), std::string::npos);
}

TEST_F(TextFiles, UnknownItemsAreReportedAndSkipped) {
  std::string echo;
  // An unknown key must not swallow what follows it: after XYZ and its 3, event 402 still arrives
  // with its value 7.
  Params p = read("HELLO EVT 401 1.0 SOMETHING PAR XYZ 3 EVT 402 2.0 VAL 7", &echo);
  ASSERT_EQ(p->NumberOfEvents, 2);
  // The event of an unknown kind stays with its id and time, and nothing undefined.
  EXPECT_EQ(p->events[0].id, 401);
  EXPECT_DOUBLE_EQ(p->events[0].time, 1.0);
  EXPECT_EQ(p->events[0].value, 0.0);
  EXPECT_FALSE(p->events[0].on);
  EXPECT_DOUBLE_EQ(p->events[1].value, 7);
  EXPECT_NE(echo.find(" Unknown key : HELLO"), std::string::npos);
  EXPECT_NE(echo.find(" Unknown key : SOMETHING"), std::string::npos);
  EXPECT_NE(echo.find(" Unknown key : XYZ"), std::string::npos);
}

// An event counts once its id and time are read, even if its value is missing. In the first case
// the time of event 6 is not a number, so that event is dropped and DT 0.25 is not reached: one
// event and 0.5 remain.
TEST_F(TextFiles, ReadErrorEndsReadingAndKeepsWhatWasRead) {
  const struct {
    const char* content;
    int events;
    double deltaTime;
  } cases[] = {
      {"PAR DT 0.5 EVT 5 1.0 VAL 3 EVT 6 x VAL 2 PAR DT 0.25", 1, 0.5},
      {"EVT 5 1.0 VAL", 1, kDefaultDeltaTime},
      {"EVT 5 1.0", 1, kDefaultDeltaTime},
      {"EVT 5", 0, kDefaultDeltaTime},
      {"PAR DT abc PAR DT 0.3", 0, kDefaultDeltaTime},
      {"PAR RDN", 0, kDefaultDeltaTime},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    Params p = read(c.content);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->NumberOfEvents, c.events);
    EXPECT_DOUBLE_EQ(p->DeltaTime, c.deltaTime);
  }
}

// NaN would slip past a check for values of zero or less, because its comparisons are false, and
// infinity is positive. All four texts must leave the default.
TEST_F(TextFiles, SampleSpacingMustBePositive) {
  for (const char* content : {"PAR DT 0", "PAR DT -0.01", "PAR DT nan", "PAR DT inf"}) {
    Params p = read(content);
    EXPECT_DOUBLE_EQ(p->DeltaTime, kDefaultDeltaTime) << content;
  }
}

TEST_F(TextFiles, MissingParameterFileGivesNoRecord) {
  std::ostringstream echo;
  // A null result tells an absent file from an empty one, which gives a record of defaults.
  EXPECT_EQ(CreateParametersFromFile(root.dir() + "/absent.txt", echo), nullptr);
}

// The leading count is an upper limit, not a promise: reading stops at the count, at the end of
// the file or at a bad number. Even a file without a usable count returns 0.
TEST_F(TextFiles, SignalSizeIsWhatTheFileHolds) {
  const struct {
    const char* content;
    std::vector<double> samples;
  } cases[] = {
      {"3 1.5 -2 4e2", {1.5, -2, 400}},
      {"5\n1\n2\n", {1, 2}},            // short file: only what is there
      {"2 1 2 3 4", {1, 2}},            // extra numbers are not samples
      {"4 1 2 x 4", {1, 2}},            // stops at the first bad number
      {"1000000000000 7", {7}},         // a huge count allocates nothing in advance
      {"-3 1 2", {}},
      {"0", {}},
      {"", {}},
      {"abc 1 2", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    TSignalReader reader;
    EXPECT_EQ(reader.ReadFile(write("signal.txt", c.content)), 0);
    EXPECT_EQ(reader._size, static_cast<int32_t>(c.samples.size()));
    EXPECT_EQ(reader.Signal, c.samples);
  }
}

TEST_F(TextFiles, MissingSignalFileIsAnError) {
  TSignalReader reader;
  EXPECT_EQ(reader.ReadFile(root.dir() + "/absent.txt"), -1);
  EXPECT_EQ(reader._size, 0);
}

TEST(ResultReport, WritesPeaksThenLinesInTheReportLayout) {
  INT_RESULTS* r = Alloc_Results(1, 1, 0);
  INT_RESULT_PEAK& p = r->Peaks[0];
  p.StartTime = 0.5;
  p.RetentionTime = 1.25;
  p.EndTime = 2;
  p.Height = 300;
  p.Area = 42.5;
  p.LeftInflexionPointErrorCode = -1;
  p.THPLATES_SIGMA2 = 11;
  p.THPLATES_AREAHEIGHT = 18;
  p.Width_60p7 = 0.125;
  p.Left_Width_60p7 = 0.0625;
  // strcpy writes three characters here, the two letters and the terminator.
  p.code = Alloc_String(3);
  std::strcpy(p.code, "BB");
  p.separationCode = 2;
  // In the order of the fields: start and stop time, then the heights at start and stop, which
  // come out below as hbeg 1.5 and hend 2.5.
  r->Lines[0] = {0.5, 2, 1.5, 2.5, 0};
  std::ostringstream out;
  FormatResults(*r, out);
  const std::string text = out.str();
  // rfind with position 0 can match at the start of the text alone, so this is a starts-with test.
  EXPECT_EQ(text.rfind("PEAKS :\n#1 \tstart     : 0.5\n \tRT        : 1.25\n \tstop      : 2\n \theight    : 300\n", 0), 0u);
  for (const char* want : {" \tarea      : 42.5\n", " \ttime      : 1.25\n", " \tlft err   : -1\n",
                           " \tthpl s2   : 11\n", " \tthpl areah: 18\n", " \twd 60.7%  : 0.125\n",
                           " \tlwd 60.7% : 0.0625\n"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want;
  }
  const std::string tail = " \tcode      : BB\n \tsep. code : 2\n\nLINES :\n#1 \tstart:0.5 \tstop:2 \thbeg:1.5 \thend:2.5\n";
  // Must stop the test on failure: with a shorter text the unsigned subtraction below would wrap
  // and substr would throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // title, 52 lines for the peak, blank, title, 1 line
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 56);
  Free_Results(r);
}

TEST(ResultReport, EmptyResultHasOnlyTheTitles) {
  INT_RESULTS* r = Alloc_Results(0, 0, 0);
  std::ostringstream out;
  FormatResults(*r, out);
  EXPECT_EQ(out.str(), "PEAKS :\n\nLINES :\n");
  Free_Results(r);
}

TEST(DebugStream, WritesOnlyUpToTheVerbosityLevel) {
  std::ostringstream out;
  setDbgStream(&out);
  // Relies on the level being 1 when the test starts; a message is written if its level is at most
  // the current one.
  OptionalDebug("hidden", 2);
  EXPECT_EQ(out.str(), "");
  OptionalDebug("shown", 1);
  EXPECT_EQ(out.str(), "1  shown\n");
  SetVerboseLevel(2);
  OptionalDebug("now shown", 2);
  EXPECT_EQ(out.str(), "1  shown\n2  now shown\n");
  EXPECT_EQ(&dbgstream(), &out);
  SetVerboseLevel(1);
  // The stream is a local variable, so leaving it set would give later tests a dangling pointer.
  // Null brings back std::cout.
  setDbgStream(nullptr);
  EXPECT_EQ(&dbgstream(), &std::cout);
}

TEST(DebugStream, FileOutputOpensOnlyWhenNoStreamIsSet) {
  testsupport::TempRoot root;
  const std::string file = root.dir() + "/debug.txt";
  DbgOutputInFile(file);
  OptionalDebug("to file", 1);
  std::ostringstream other;
  DbgOutputInFile(root.dir() + "/second.txt");  // already set: nothing happens
  DbgCloseFile();
  // Read after the close, so that buffered text has reached the file.
  EXPECT_EQ(testsupport::readFile(file), "1  to file\n");
  EXPECT_FALSE(testsupport::fileExists(root.dir() + "/second.txt"));
  EXPECT_EQ(&dbgstream(), &std::cout);
  DbgCloseFile();  // nothing set: nothing to do
}

TEST(EventReader, EchoesTokensWithoutBuildingEvents) {
  std::istringstream in("EVT 5 1.0");
  TEventReader reader;
  // The reader is given no output stream and echoes to standard output, which has to be captured
  // to be checked.
  testing::internal::CaptureStdout();
  reader << in;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EVT  --  5  --  1.0  --  ");
  EXPECT_EQ(reader._EventList.size(), 0u);
}

}  // namespace
