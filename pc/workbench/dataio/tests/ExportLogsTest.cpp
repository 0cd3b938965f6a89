// The run log, the instrument status log with its STATUS filter, and the error list, over the
// library's real objects in a temporary export folder.
#include "ExportLogs.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts CR LF pairs. Stepping by two moves past the pair just found; a last line without its line
// end is not counted.
int lineCount(const std::string& text) {
  int n = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
  return n;
}

// Member order matters here: folder is built from tmp, and logs takes root, clock and messages, so
// those must be declared before it.
class ExportLogsTest : public ::testing::Test {
 protected:
  // The body runs after all members exist, so the folder is made and the paths are set on the root
  // object that logs already holds. The logs read these settings at the time of a call, which lets
  // a test change them later.
  ExportLogsTest() {
    ::mkdir(folder.c_str(), 0755);
    root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(folder + "/");
    // The log rows show the name part alone, run_7.kdat.
    root->IKeldaData()->DKeldaDFiles()->Data("/inst/1001/Data/run_7.kdat");
    // A fixed time makes whole rows comparable. It is written day first, as 05-03-2024 and
    // 14:02:09.
    clock.now = {2024, 3, 5, 14, 2, 9};
  }
  std::string file(const char* name) const { return folder + "/" + name; }

  testsupport::TempRoot tmp;
  std::string folder = tmp.dir() + "/Export";
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  frametest::FakeDateTimeClock clock;
  frametest::RecordingMessages messages;
  workbench::dataio::ExportLogs logs{*root, clock, messages, [] { return workbench::vocabulary::NumberStyle{","}; }};
};

TEST_F(ExportLogsTest, TheRunLogGetsItsHeaderOnceAndPaddedNumbers) {
  CAutomationStatus& a = *root->DAutomStatus();
  a.RunType(1);
  a.SeqLevel(2);
  a.SeqValvePos(-1);
  a.ValvePos(3);
  a.LineNumber(12);
  a.ReplicateStatus(0);
  a.ExecutionNumber(4);
  logs.ExportRunStatusToFile();
  // Only the run type changes between the two calls, so the rows differ in that one cell and the
  // missing second header is easy to see.
  a.RunType(0);
  logs.ExportRunStatusToFile();
  // A number that is not negative gets a blank where the sign would stand, and a blank follows
  // each number: 2 gives " 2 " and -1 gives "-1 ". Each row also ends in a tab before its CR LF.
  EXPECT_EQ(
      "Analysis Date\tAnalysis Time\tRunType\tCalib.Level\tSetPosition\tCurrentPosition:\tLine Nr\tReplicate\t"
      "Execution Nr\tData file\t\r\n"
      "05-03-2024\t14:02:09\tCalibration\t 2 \t-1 \t 3 \t 12 \t 0 \t 4 \trun_7.kdat\t\r\n"
      "05-03-2024\t14:02:09\tAnalysis\t 2 \t-1 \t 3 \t 12 \t 0 \t 4 \trun_7.kdat\t\r\n",
      testsupport::readFile(file("Runlog.txt")));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ExportLogsTest, AnExistingEmptyRunLogGetsNoHeader) {
  std::ofstream(file("Runlog.txt")).close();
  logs.ExportRunStatusToFile();
  // Position 0 means the row is the very first text in the file. The header therefore depends on
  // whether the file exists, not on whether it is empty.
  EXPECT_EQ(0u, testsupport::readFile(file("Runlog.txt")).find("05-03-2024\t"));
}

TEST_F(ExportLogsTest, TheStatusLogCarriesTheInstalledChannelsOnly) {
  // Channels 1 and 3 are installed, so the header must go from the Ch1 columns straight to the Ch3
  // columns.
  for (int n = 1; n <= 4; ++n) root->DConfig()->Channel(n)->ChanInstalled(n == 1 || n == 3);
  CStatus& s = *root->DStatus();
  s.InstrumentState(2);
  s.CurrentRunTime(42);
  s.Channel(3)->ColumnTemp(80.25);
  s.Channel(3)->ColumnTempState(1);
  s.SampleLineTemp(-0.5);
  logs.ExportInstrumentStatusToFile("START");
  const std::string text = testsupport::readFile(file("inststatus.txt"));
  // Fractions use the separator of the fixture's number style, and a zero before it is dropped:
  // 80.25 gives " 80,25 " and -0.5 gives "-,5 ". The state's name is asked from the library, so
  // the test does not depend on its wording.
  EXPECT_EQ(
      "Date\tTime\tTag\tInstState\tRunTime[s]\tData file\tTcolCh1\tTcolCh1State\tTinjCh1\tTinjCh1State\tPcolCh1\t"
      "PcolCh1State\tTcolCh3\tTcolCh3State\tTinjCh3\tTinjCh3State\tPcolCh3\tPcolCh3State\tTsampl\tTsamplState\t\r\n"
      "05-03-2024\t14:02:09\tSTART\t" + root->IGC()->GetInstStateName(2) +
          "\t 42 \trun_7.kdat\t 0 \t 0 \t 0 \t 0 \t 0 \t 0 \t 80,25 \t 1 \t 0 \t 0 \t 0 \t 0 \t-,5 \t 0 \t\r\n",
      text);
}

// The steps build on each other and must stay in this order. The write on a change, at the fourth
// call above, does not restart the count: one, three and five calls make nine, and the next one is
// the tenth.
TEST_F(ExportLogsTest, StatusLinesPassTheFilterOnAChangeOrEveryTenthCall) {
  CStatus& s = *root->DStatus();
  struct Step {
    const char* tag;
    int state;
    int linesAfter;
  } steps[] = {
      {"STATUS", 3, 1},  // the remembered state starts at 0: a ready instrument writes at once
      {"STATUS", 3, 1}, {"STATUS", 3, 1}, {"STATUS", 4, 2},  // a change writes at once
      {"STATUS", 4, 2}, {"STATUS", 4, 2}, {"STATUS", 4, 2}, {"STATUS", 4, 2}, {"STATUS", 4, 2},
      {"STATUS", 4, 3},  // the tenth call writes whatever the state
      {"END", 5, 4},     // START and END always write and remember the state
      {"STATUS", 5, 4},
      {"status", 5, 5},  // only the exact tag is filtered
  };
  for (const Step& step : steps) {
    s.InstrumentState(step.state);
    logs.ExportInstrumentStatusToFile(step.tag);
    // The added one is the header line, which the first write puts into the new file.
    EXPECT_EQ(step.linesAfter + 1, lineCount(testsupport::readFile(file("inststatus.txt")))) << step.tag << " " << step.state;
  }
}

// State 0 equals the remembered starting state, so no call counts as a change. Calls 10 and 20
// write, which makes three lines with the header.
TEST_F(ExportLogsTest, TwentyUnchangedStatusCallsWriteTwoLines) {
  root->DStatus()->InstrumentState(0);
  for (int i = 0; i < 20; ++i) logs.ExportInstrumentStatusToFile("STATUS");
  EXPECT_EQ(3, lineCount(testsupport::readFile(file("inststatus.txt"))));
}

TEST_F(ExportLogsTest, TheErrorListStartsAnewWhenAsked) {
  logs.AddToErrorList("old", false);
  // True drops what the list held, so "old" is missing from the expected text.
  logs.AddToErrorList("Single Run Started", true);
  clock.now.second = 10;
  logs.AddToErrorList("ExportResultsToFile: Runtime error nr 61", false);
  clock.now = {2026, 12, 31, 23, 59, 58};
  // CR, LF and tab in a message each become a space, which keeps the entry on one line with two
  // columns. The date has no year, so the jump to 2026 shows only as 31-12.
  logs.AddToErrorList("Upload Config; Error=3\r\non paramID=601\tx", false);
  EXPECT_EQ("05-03 14:02:09\tSingle Run Started\r\n05-03 14:02:10\tExportResultsToFile: Runtime error nr 61\r\n"
            "31-12 23:59:58\tUpload Config; Error=3  on paramID=601 x\r\n",
            testsupport::readFile(file("ErrorList.txt")));
}

TEST_F(ExportLogsTest, AMissingExportFolderWritesAndShowsNothing) {
  std::ofstream(tmp.dir() + "/plain") << "a file, no folder";
  // An empty folder setting must not mean the working folder.
  char previous[4096];
  ASSERT_NE(nullptr, ::getcwd(previous, sizeof previous));
  // With the temporary root as working folder, a file written through an empty setting would land
  // there, where the checks below look for it.
  ASSERT_EQ(0, ::chdir(tmp.dir().c_str()));
  // The three settings are a folder that does not exist, an empty one, and the path of a plain
  // file.
  for (const std::string& gone : {tmp.dir() + "/gone/", std::string(), tmp.dir() + "/plain"}) {
    SCOPED_TRACE(gone);
    root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(gone);
    logs.AddToErrorList("x", true);
    logs.ExportRunStatusToFile();
    logs.ExportInstrumentStatusToFile("START");
  }
  // The working folder belongs to the whole process, so it must be put back for the tests that run
  // afterwards.
  ASSERT_EQ(0, ::chdir(previous));
  EXPECT_FALSE(testsupport::fileExists(tmp.dir() + "/gone"));
  for (const char* name : {"/ErrorList.txt", "/Runlog.txt", "/inststatus.txt"}) EXPECT_FALSE(testsupport::fileExists(tmp.dir() + name));
  EXPECT_EQ("a file, no folder", testsupport::readFile(tmp.dir() + "/plain"));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ExportLogsTest, AFailingLogShowsItsRoutineAndErrorWhileTheErrorListStaysSilent) {
  ::mkdir(file("Runlog.txt").c_str(), 0755);  // a folder under the log's name cannot be appended to
  ::mkdir(file("inststatus.txt").c_str(), 0755);
  ::mkdir(file("ErrorList.txt").c_str(), 0755);
  logs.ExportRunStatusToFile();
  logs.ExportInstrumentStatusToFile("END");
  logs.AddToErrorList("lost", false);
  // Three calls fail but two messages appear: a failure of the error list itself is not shown.
  ASSERT_EQ(2u, messages.shown.size());
  EXPECT_EQ("ExportRunStatusToFile: Runtime error nr 75\r\n" + RuntimeError::describe(75), messages.shown[0].text);
  EXPECT_EQ(workbench::MsgIcon::Critical, messages.shown[0].icon);
  EXPECT_EQ(0u, messages.shown[1].text.find("ExportInstrumentStatusToFile: Runtime error nr 75\r\n"));
}

}  // namespace
