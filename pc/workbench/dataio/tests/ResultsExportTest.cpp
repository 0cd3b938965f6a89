// The results export over the library's real objects: a new file's header and line, appending,
// the column groups by mode and category, and failures that leave the file as it was.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "ResultsExport.h"
#include "ResultsExportJson.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using workbench::vocabulary::NumberStyle;

// Exports described runs to text files in a temporary folder and compares the cells read back. A
// test fills the instrument objects with put, calls exportTo, then takes the file apart with
// splitLines and cells; failures arrive as lines in the recording error list. The objects keep
// their values between calls of put, so a later description changes just what it names. Expected
// numbers carry a blank or a minus sign in front and a blank behind, as in " 42 " and "-7 ".
struct RecordingErrorList : workbench::dataio::ErrorListPort {
  std::vector<std::string> lines;
  void AddToErrorList(const std::string& text, bool deleteFirst) override {
    EXPECT_FALSE(deleteFirst);
    lines.push_back(text);
  }
};

// Counts a line only once its CR LF is there: "a\r\nb" gives just "a". A row written without its
// end therefore shows up as a missing line in the size checks.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Takes TAB as the end of a cell, not as a separator, so "a\t\tb\t" gives "a", "" and "b". Text
// after the last TAB is not returned but fails the check on the end position.
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1) out.push_back(line.substr(at, tab - at));
  EXPECT_EQ(at, line.size()) << "every cell ends with TAB";
  return out;
}

// An application-mode run: two components (one not found), one unidentified peak, group 3 active.
const char* kApplicationRun = R"({
  "categories": [0, 1, 3, 4, 7],
  "calibAlarm": 1,
  "dataFile": "/data/1001/Data/run_0042.kdat",
  "sample": {"day": 5, "month": 3, "year": 2024, "hour": 14, "minute": 2, "second": 9, "counter": 42,
             "runType": 1, "calLevel": 2, "stream": 3, "streamOK": true, "sumTotalArea": 1234.5,
             "sumUnnorm": 99.5, "sumEstimated": 0.25, "alarm": false, "verificationFailed": true,
             "unknownPeaks": 1, "groupESTD": [0, 0, 1.5], "groupNorm": [0, 0, 1.25]},
  "components": [{"enabled": true, "name": "Methane", "index": 1},
                 {"enabled": true, "name": "Ethane", "index": 0},
                 {"enabled": false, "name": "Off", "index": 2}],
  "appPeaks": [{"normIndex": 1, "ret": 30.5, "area": 1000, "unnorm": 90, "norm": 91, "newRF": 2.5,
                "currentRF": 2.0, "field": 1.02},
               {"normIndex": 0, "ret": 75.25, "area": 12.5}]
})";

class ResultsExportFile : public ::testing::Test {
 protected:
  // Builds a new exporter for each call, so nothing but the file and the fixture's objects links
  // two exports. It reads root at that moment, which lets a test put a new instrument in its
  // place.
  std::string exportTo(const std::string& name) {
    workbench::dataio::ResultsExport exporter(*root, errors, clock, [this] { return style; });
    const std::string path = tmp.dir() + "/" + name;
    exporter.ExportResultsToFile(path);
    return path;
  }
  // Returns void because ASSERT_TRUE needs that. A failed assertion leaves this method only; the
  // test calling it goes on.
  void put(const std::string& json) {
    std::string error;
    ASSERT_TRUE(dataiotest::PutRun(*root, json, &error)) << error;
  }

  testsupport::TempRoot tmp;
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  RecordingErrorList errors;
  frametest::FakeDateTimeClock clock;
  workbench::vocabulary::NumberStyle style;
};

TEST_F(ResultsExportFile, ANewFileGetsTheHeaderAndOneLineTheNextCallOneLineMore) {
  put(kApplicationRun);
  // Two days after the sample's 5 March, so that the reporting time cannot be mistaken for the
  // sampling time.
  clock.now = {2024, 3, 7, 9, 5, 3};
  const std::string path = exportTo("results.txt");
  const std::vector<std::string> first = splitLines(testsupport::readFile(path));
  ASSERT_EQ(2u, first.size());
  const std::vector<std::string> header = cells(first[0]);
  const std::vector<std::string> data = cells(first[1]);
  // Methane and Ethane get seven columns each, Appl.Peak included; the disabled component Off gets
  // none. Two unknown pairs are named although the run has one unidentified peak.
  const std::vector<std::string> expectedHeader = {
      "Sampling Date", "Sampling Time", "Reporting Time", "Run Number", "RunType", "Calib.Level", "Calib.Status",
      "Stream#", "Stream OK", "Data file", "Total Area", "Sum ESTD", "Sum Estimates", "Alarm", "Verif.OK",
      "Unknown pks", "StartupRun", "Appl.Peak", "Methane_Ret", "Methane_Area", "Methane_ESTD", "Methane_Norm",
      "Methane_RF", "Methane_RW", "Appl.Peak", "Ethane_Ret", "Ethane_Area", "Ethane_ESTD", "Ethane_Norm",
      "Ethane_RF", "Ethane_RW", "Group3_ESTD", "Group3_Norm", "Unknown1_Ret", "Unknown1_Area", "Unknown2_Ret",
      "Unknown2_Area"};
  EXPECT_EQ(expectedHeader, header);
  // Component indexes count from 1 here: Methane's 1 picks the first peak, while Ethane's 0 means
  // not found and gives seven zeros. Methane_RF shows the peak's newRF 2.5 in this calibration
  // run, not its currentRF 2. The peak at 75.25 has normIndex 0 and lands in the first unknown
  // pair. The second pair gets no cells, so the row has 35 cells against 37 names.
  const std::vector<std::string> expectedData = {
      "05-03-2024 ", "14:02:09", "07-03-2024 09:05:03", " 42 ", "Calibration", " 2 ", "Alarm", " 3 ", "OK",
      "run_0042.kdat", " 1234.5 ", " 99.5 ", " .25 ", "-", "Failed", " 1 ", "", " 1 ", " 30.5 ", " 1000 ", " 90 ",
      " 91 ", " 2.5 ", " 1.02 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 1.5 ", " 1.25 ", " 75.25 ",
      " 12.5 "};
  EXPECT_EQ(expectedData, data);

  // Names no components or peaks, so those of the first run stay and the columns match the header
  // already in the file.
  put(R"({"categories": [0, 1, 3, 4, 7], "sample": {"runType": 0, "counter": 43, "year": 2024}})");
  exportTo("results.txt");
  const std::vector<std::string> second = splitLines(testsupport::readFile(path));
  // Three lines, not four: an existing file gets a row but no second header.
  ASSERT_EQ(3u, second.size());
  EXPECT_EQ(first[0], second[0]);
  EXPECT_EQ(first[1], second[1]);
  const std::vector<std::string> next = cells(second[2]);
  EXPECT_EQ(" 43 ", next[3]);
  EXPECT_EQ("Analysis", next[4]);
  EXPECT_EQ("-", next[6]);  // no calibration state outside a calibration run
  EXPECT_TRUE(errors.lines.empty());
}

// Method rows count peaks from 0 and the file from 1: N2's index 1 is written as 2, C3's 0 as 1,
// and CH4's -1, no peak, as 0. The third channel is not installed, yet its unidentified peaks are
// still listed after the first channel's.
TEST_F(ResultsExportFile, IntegrationOnlyWithoutCategoriesHasIdentityChannelsPeaksAndUnknownPairs) {
  put(R"({
    "integrationOnly": true,
    "sample": {"runType": 7, "day": 1, "month": 12, "year": 2025},
    "channels": [
      {"installed": true, "rows": [{"enabled": true, "name": "N2", "index": 1}, {"enabled": true, "name": "CH4", "index": -1}],
       "peaks": [{"identified": false, "ret": 12.5, "area": 3}, {"identified": true, "ret": 20, "area": 4}]},
      {"installed": true, "rows": [{"enabled": false, "name": "C2", "index": 0}, {"enabled": true, "name": "C3", "index": 0}],
       "peaks": [{"identified": true, "ret": 40, "area": 5}]},
      {"installed": false, "peaks": [{"identified": false, "ret": 60.125, "area": 6}, {"identified": false, "ret": 61, "area": -7}]},
      {"installed": false}
    ]})");
  const std::vector<std::string> lines = splitLines(testsupport::readFile(exportTo("io.txt")));
  ASSERT_EQ(2u, lines.size());
  const std::vector<std::string> header = cells(lines[0]);
  const std::vector<std::string> data = cells(lines[1]);
  // The first ten columns, Sampling Date to Data file, are the same in both modes; the mode's own
  // columns start at index 10.
  const std::vector<std::string> tail(header.begin() + 10, header.end());
  EXPECT_EQ((std::vector<std::string>{"Chan", "Meth.Pk", "Meth.Pk", "Meth.Pk", "Unknown1_Ret", "Unknown1_Area",
                                      "Unknown2_Ret", "Unknown2_Area"}),
            tail);
  const std::vector<std::string> dataTail(data.begin() + 10, data.end());
  // Channel 2's first row is disabled: no "Chan" for it. Three unidentified peaks: six cells.
  EXPECT_EQ((std::vector<std::string>{" 1 ", " 2 ", " 0 ", " 1 ", " 12.5 ", " 3 ", " 60.125 ", " 6 ", " 61 ", "-7 "}),
            dataTail);
  EXPECT_EQ("", data[4]) << "a run type outside 0-3 has an empty name";
  EXPECT_EQ("01-12-2025 ", data[0]);
}

// Channel 2 has an ambient value but is not installed, so its 42 appears nowhere. The ambient
// temperatures of the installed channels come first, then column, injector and pressure together
// for each channel, then the sample line.
TEST_F(ResultsExportFile, AmbientAndStatusColumnsFollowTheInstalledChannels) {
  put(R"({
    "integrationOnly": true, "categories": [6, 8],
    "status": {"pressure": 101.325, "temperature": 35, "sampleLine": 60.5},
    "channels": [{"installed": true, "ambient": 41, "columnTemp": 80, "injectorTemp": 90.5, "columnPressure": 150},
                 {"installed": false, "ambient": 42}, {"installed": true, "ambient": 43, "columnTemp": -1.5}, {}]})");
  const std::vector<std::string> lines = splitLines(testsupport::readFile(exportTo("amb.txt")));
  ASSERT_EQ(2u, lines.size());
  const std::vector<std::string> header = cells(lines[0]);
  const std::vector<std::string> data = cells(lines[1]);
  // The last four names, cut off here, are the two unknown pairs. The row has no cells for them,
  // as the run has no peaks, so the data below is taken to its end.
  EXPECT_EQ((std::vector<std::string>{"P_amb", "T_amb", "T_amb ch 1 ", "T_amb ch 3 ", "TcolCh1", "TinjCh1", "PcolCh1",
                                      "TcolCh3", "TinjCh3", "PcolCh3", "Tsampl"}),
            std::vector<std::string>(header.begin() + 10, header.end() - 4));
  // Channel 3 gives no injector temperature or column pressure, and both are written as 0 instead
  // of being left out, which keeps the later cells under their names.
  EXPECT_EQ((std::vector<std::string>{" 101.325 ", " 35 ", " 41 ", " 43 ", " 80 ", " 90.5 ", " 150 ", "-1.5 ", " 0 ",
                                      " 0 ", " 60.5 "}),
            std::vector<std::string>(data.begin() + 10, data.end()));
}

TEST_F(ResultsExportFile, ACategoryCountsOnlyWithParamIdOne) {
  // The ids 2 and -1 are both non-zero, so a plain test for non-zero would let these categories
  // through and bring N2's columns into the header.
  put(R"({"integrationOnly": true, "categories": [], "paramIds": {"0": 2, "1": -1},
          "channels": [{"rows": [{"enabled": true, "name": "N2", "index": 0}], "peaks": [{"identified": true, "ret": 1}]}]})");
  const std::vector<std::string> header = cells(splitLines(testsupport::readFile(exportTo("ids.txt")))[0]);
  EXPECT_EQ(std::find(header.begin(), header.end(), "N2_Ret"), header.end());
  EXPECT_EQ(std::find(header.begin(), header.end(), "N2_Area"), header.end());
}

// A TAB kept in a name would add a cell and a CR LF would split the header line.
TEST_F(ResultsExportFile, PeakNamesWithTabsOrLineEndsAndOtherCodePagesKeepTheRow) {
  put(R"({"categories": [1], "components": [{"enabled": true, "name": "Me\tth\r\nane", "index": 0},
          {"enabled": true, "name": "Éthane→", "index": 0}]})");
  const std::string text = testsupport::readFile(exportTo("names.txt"));
  const std::vector<std::string> lines = splitLines(text);
  ASSERT_EQ(2u, lines.size());
  const std::vector<std::string> header = cells(lines[0]);
  EXPECT_EQ(cells(lines[1]).size() + 4, header.size());  // two unknown pairs named, none found
  // Each control character becomes one blank, so the CR LF leaves two between "th" and "ane".
  EXPECT_NE(std::find(header.begin(), header.end(), "Me th  ane_Area"), header.end());
  EXPECT_NE(std::find(header.begin(), header.end(), "\xC9thane?_Area"), header.end());  // CP1252 É, no arrow
}

TEST_F(ResultsExportFile, AFailureReachesTheErrorListAndLeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    const char* run;
    std::string target;  // relative to the temporary folder
    // The whole text of the one line expected; a second line in the error list fails the case too.
    const char* error;
  } cases[] = {
      {"a peak table longer than its 30 rows",
       R"({"integrationOnly": true, "channels": [{"totalRows": 31, "rows": [{"enabled": true, "name": "A", "index": 0}]}]})",
       "results.txt", "ExportResultsToFile: Runtime error nr 91"},
      {"a component's peak past the hundredth",
       R"({"categories": [1], "components": [{"enabled": true, "name": "A", "index": 101}]})", "results.txt",
       "ExportResultsToFile: Runtime error nr 91"},
      {"a folder that is not there", R"({})", "missing/results.txt", "ExportResultsToFile: Runtime error nr 53"},
      {"a folder under the name", R"({})", "folder", "ExportResultsToFile: Runtime error nr 75"},
  };
  ::mkdir((tmp.dir() + "/folder").c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new instrument for each case, because put would leave the 31-row table or the index 101 of
    // an earlier case in place.
    root = createObject<IInstrument>();
    errors.lines.clear();
    const std::string path = tmp.dir() + "/" + c.target;
    // For the first two cases this is the export's own target, so its text shows that a run
    // failing on its data leaves no part of a row behind. It is written afresh each time.
    std::ofstream(tmp.dir() + "/results.txt", std::ios::binary | std::ios::trunc) << "kept\r\n";
    put(c.run);
    exportTo(c.target);
    EXPECT_EQ(std::vector<std::string>{c.error}, errors.lines);
    EXPECT_EQ("kept\r\n", testsupport::readFile(tmp.dir() + "/results.txt"));
  }
}

TEST_F(ResultsExportFile, AWriteCutShortTakesBackWhatItWrote) {
  put(kApplicationRun);
  const std::string path = tmp.dir() + "/full.txt";
  // Existing content of known length: after the failed export exactly these 100 bytes must remain.
  std::ofstream(path, std::ios::binary) << std::string(100, 'x');
  // The file may grow by 50 bytes only: the write stops part-way, as on a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  // The old limit is kept because it holds for the whole process, not just this file. Lowering the
  // soft limit alone allows it to be raised again afterwards without special rights.
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // 100 bytes are there already, so 50 more fit, and the row to be appended is longer than that.
  // With SIGXFSZ ignored, the write returns an error instead of ending the process.
  small.rlim_cur = 150;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
  exportTo("full.txt");
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(std::vector<std::string>{"ExportResultsToFile: Runtime error nr 61"}, errors.lines);
  EXPECT_EQ(std::string(100, 'x'), testsupport::readFile(path));
}

TEST_F(ResultsExportFile, TheTargetNeedsTheSwitchTheFolderAndAName) {
  // One exporter serves all the checks, so each ExportTarget call has to look at the settings and
  // the folder anew.
  workbench::dataio::ResultsExport exporter(*root, errors, clock, [this] { return style; });
  const std::string folder = tmp.dir() + "/Export/";
  root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(folder);
  // A path in Windows form: its drive and folders are dropped and gas.txt is joined to the export
  // folder.
  root->DMethEnh()->ExportFile("C:\\Methods\\gas.txt");
  root->DMethEnh()->ExportToFile(false);
  ::mkdir(folder.c_str(), 0755);
  // Folder and name are both usable by now, so the empty result can come from the switch alone.
  EXPECT_EQ("", exporter.ExportTarget()) << "export switched off";
  root->DMethEnh()->ExportToFile(true);
  EXPECT_EQ(folder + "gas.txt", exporter.ExportTarget());
  // Joined to the folder, this name would point at its parent, so it gives no target.
  root->DMethEnh()->ExportFile("..");
  EXPECT_EQ("", exporter.ExportTarget());
  // A good name again, which leaves the removed folder as the one reason for the empty result
  // below.
  root->DMethEnh()->ExportFile("gas.txt");
  ::rmdir(folder.c_str());
  EXPECT_EQ("", exporter.ExportTarget()) << "no export folder";
}

}  // namespace
