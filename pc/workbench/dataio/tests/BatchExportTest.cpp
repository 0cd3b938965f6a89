// The batch export's rules without its window: the selection, the export name, the search in FTP
// results files and their comma-separated form, and whole batches over real results files.
#include "BatchExport.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "ResultsExport.h"
#include "ResultsExportJson.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

using namespace workbench::dataio;

// Keeps the error texts in the order of the calls and drops the flag, so a test can compare the
// whole list at once.
struct ErrorLines : ErrorListPort {
  std::vector<std::string> lines;
  void AddToErrorList(const std::string& text, bool) override { lines.push_back(text); }
};

// Binary mode keeps CR LF and control bytes exactly as given. The stream is a temporary that
// closes at the end of the statement, so the file is complete before the next line of a test reads
// it. An existing file is replaced.
void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The extension goes first, then every character outside the kept set: "Batch Export 1.txt"
// becomes "Batch Export 1" and then "BatchExport1". A name of which nothing remains gives "",
// which Start refuses as not valid.
TEST(BatchExportRules, TheExportNameKeepsLettersDigitsUnderscoreAndHyphen) {
  const std::pair<const char*, const char*> cases[] = {
      {"Batch Export 1.txt", "BatchExport1"}, {"BatchExport1", "BatchExport1"}, {"run_2024-03.csv", "run_2024-03"},
      {"***.txt", ""},                        {"ä ö ü", ""},                    {"../../x", ""},  // the extension cut takes "/x"
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, CleanBatchExportName(c.first)) << c.first;
}

// Entries keep the order in which they were added, and a path already held is not added again.
// Paths are compared with their letter case, so "/d/A.krslt" is not the held "/d/a.krslt".
TEST(BatchExportRules, TheSelectionHoldsEachFileOnce) {
  BatchSelection s;
  s.Add("/d/a.krslt");
  s.Add("/d/a.krslt");
  s.Add("/d/b.krslt");
  EXPECT_EQ((std::vector<std::string>{"/d/a.krslt", "/d/b.krslt"}), s.entries());
  EXPECT_FALSE(s.IsInList("/d/A.krslt"));
  s.ReplaceWith({"/e/c.krslt"});
  EXPECT_EQ(std::vector<std::string>{"/e/c.krslt"}, s.entries());
  // Index 5 lies beyond the single entry and must change nothing; index 0 then removes that entry.
  s.Remove(5);
  s.Remove(0);
  EXPECT_TRUE(s.entries().empty());
}

// A run of one separator gives one comma, but in a mixed run the order counts: a blank followed by
// two tabs gives one comma, a tab followed by a blank gives two. Folding every mixed run into one
// comma would break the fourth case.
TEST(BatchExportRules, BlanksTabsAndLineFeedsBecomeCommas) {
  const std::pair<const char*, const char*> cases[] = {
      {"Methane   93.1\tmol%", "Methane,93.1,mol%"},
      {" x", ",x"},
      {"a \t\tb", "a,b"},
      {"a\t b", "a,,b"},
      {"a\n\nb", "a,b"},
      {"a\t\tb", "a,b"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, ConvertToCommaSeparated(c.first)) << c.first;
}

// Result 0 means that a line was found and 1 that none was. The line comes back as it stands in
// the file, with its own letter case and without its line end; the conversion to commas is a
// separate step.
TEST(BatchExportRules, TheSearchTakesTheFirstLineThatBeginsWithTheText) {
  testsupport::TempRoot tmp;
  struct Case {
    const char* what;
    // A string with its own length, because the content may hold NUL bytes. The binary case passes
    // 11: the ten bytes written out plus the literal's closing NUL.
    std::string bytes;
    const char* search;
    int result;
    std::string line;
  } cases[] = {
      {"letter case is ignored", "Ethane 5\r\nMETHANE   93.1\tmol%\r\n", "methane", 0, "METHANE   93.1\tmol%"},
      {"not in the middle of a line", "Gas: Methane 93\r\n", "Methane", 1, ""},
      {"LF-only lines are parts of one line", "x\nMethane 1\nMethane 2", "meth", 0, "Methane 1"},
      {"a one-character part before an LF never counts", "M\nN", "M", 1, ""},
      {"a one-character last part can", "xx\nM", "M", 0, "M"},
      {"binary bytes and no line end", std::string("\x00\x01Methane\xff", 11) + std::string("\r") + "Methane 9",
       "Methane", 0, "Methane 9"},
      {"nothing matches", "a\r\nb\r\n", "c", 1, ""},
  };
  // The cases share one file name, each overwriting the file before it. The line variable is new
  // in each round, so an expected "" cannot be satisfied or spoiled by an earlier match.
  for (const Case& c : cases) {
    const std::string path = tmp.dir() + "/f.txt";
    write(path, c.bytes);
    std::string line;
    EXPECT_EQ(c.result, FindSearchTextLine(path, c.search, &line)) << c.what;
    EXPECT_EQ(c.line, line) << c.what;
  }
  std::string line;
  // A file that cannot be opened gives the same 1 as a file without a match, so the caller needs
  // no separate error path.
  EXPECT_EQ(1, FindSearchTextLine(tmp.dir() + "/missing.txt", "x", &line));
}

// Runs whole batches against a real instrument root in a temporary folder. The port's callbacks
// stand in for the window: they record the name, the Abort button's states and the notes, and they
// answer the abort question from the number of notes.
class BatchExportRun : public ::testing::Test {
 protected:
  BatchExportRun() {
    ::mkdir(folder.c_str(), 0755);
    ::mkdir(data.c_str(), 0755);
    // The path is set with its closing slash; the completion message is expected as this path
    // followed directly by the file name.
    root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(folder + "/");
    view.setExportName = [this](const std::string& n) { shownName = n; };
    view.showAbort = [this](bool shown) { abortShown.push_back(shown); };
    view.entryDone = [this](const std::string& note) { notes.push_back(note); };
    view.abortRequested = [this] { return notes.size() >= abortAfter; };
  }
  std::string exported(const char* name) const { return testsupport::readFile(folder + "/" + name); }

  // The order of the members matters: both folders are built from tmp, and the exporter and the
  // batch take references to the root, errors, clock and messages declared above them. Destruction
  // runs the other way round, so the referenced objects outlive their users.
  testsupport::TempRoot tmp;
  std::string folder = tmp.dir() + "/Export";
  std::string data = tmp.dir() + "/Data";
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  ErrorLines errors;
  frametest::FakeDateTimeClock clock;
  frametest::RecordingMessages messages;
  ResultsExport exporter{*root, errors, clock, [] { return workbench::vocabulary::NumberStyle{}; }};
  BatchExport batch{*root, exporter, errors, messages};
  BatchExportRunPort view;
  std::string shownName;
  std::vector<bool> abortShown;
  std::vector<std::string> notes;
  // Number of notes after which abortRequested answers true. The test with a thousand files
  // reaches this default only with its last entry; a lower value would cut that batch short.
  std::size_t abortAfter = 1000;
};

// Start returns false with one message when the request itself is unusable. A name of blanks
// counts as empty, a name that loses all its characters in cleaning as not valid, and a search
// text of blanks as missing. The empty notes show that no entry was reported for these requests.
TEST_F(BatchExportRun, RefusedRequestsWriteNothing) {
  struct Case {
    BatchExportRequest request;
    const char* message;
  } cases[] = {
      {{BatchKind::ResultsFiles, "   ", "", false}, "Export file name is empty"},
      {{BatchKind::ResultsFiles, "*** ###", "", false}, "Export file name is not valid"},
      {{BatchKind::FtpResults, "Batch Export 1", "  ", false}, "Cannot export without a 'search text'"},
  };
  for (const Case& c : cases) {
    // The recorder is shared by the cases; without this the second case would count two messages.
    messages.shown.clear();
    EXPECT_FALSE(batch.Start(c.request, {data + "/a.txt"}, view));
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ(c.message, messages.shown[0].text);
    EXPECT_EQ(workbench::MsgIcon::Exclamation, messages.shown[0].icon);
  }
  EXPECT_TRUE(notes.empty());
}

// Each output line is the file name, a comma and the converted matching line, ended by CR LF. A
// file without a match, here res2.txt, adds no line but is still noted like the others, so the
// notes count the entries worked through and not the lines written.
TEST_F(BatchExportRun, FtpResultsBecomeOneCommaSeparatedLineEach) {
  write(data + "/res1.txt", "Run 1\r\nMethane   93.1\tmol%\r\n");
  write(data + "/res2.txt", "Run 2\r\nEthane 3\r\n");
  write(data + "/res3.txt", "methane 92.5\r\n");
  // The request's last field is true, so this text must be gone from the finished file.
  write(folder + "/BatchExport1.csv", "old\r\n");
  const BatchExportRequest request{BatchKind::FtpResults, "Batch Export 1.txt", "Methane", true};
  EXPECT_TRUE(batch.Start(request, {data + "/res1.txt", data + "/res2.txt", data + "/res3.txt"}, view));
  EXPECT_EQ("BatchExport1.csv", shownName);
  EXPECT_EQ("res1.txt,Methane,93.1,mol%\r\nres3.txt,methane,92.5\r\n", exported("BatchExport1.csv"));
  EXPECT_EQ((std::vector<std::string>{"res1.txt exported.", "res2.txt exported.", "res3.txt exported."}), notes);
  // Abort is shown once at the start and hidden once at the end, not switched for each entry.
  EXPECT_EQ((std::vector<bool>{true, false}), abortShown);
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ("Export completed\nOpen file " + folder + "/BatchExport1.csv in Excel to examine results.",
            messages.shown[0].text);
}

// An empty list is not a refusal: Start returns true, deletes the old file as asked and only then
// reports that there was nothing to export.
TEST_F(BatchExportRun, AnEmptyListEndsWithNoResultsAfterTheDeleteAsked) {
  write(folder + "/BatchExport1.txt", "old\r\n");
  EXPECT_TRUE(batch.Start({BatchKind::ResultsFiles, "BatchExport1", "", true}, {}, view));
  EXPECT_FALSE(testsupport::fileExists(folder + "/BatchExport1.txt"));
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ("No results found.", messages.shown[0].text);
}

// Stores three runs as results files, puts a file that cannot be loaded between them and reads the
// counters back from the export. One bad entry must not end the batch or leave a line of its own.
TEST_F(BatchExportRun, ResultsFilesGiveOneLineEachAndAFileThatDoesNotLoadIsSkipped) {
  for (int run = 1; run <= 3; ++run) {
    std::string error;
    ASSERT_TRUE(dataiotest::PutRun(*root, R"({"sample": {"counter": )" + std::to_string(run) + "}}", &error));
    root->DPEKRrslt()->ExportSampleResultsReport(data + "/run" + std::to_string(run) + ".krslt");
  }
  write(data + "/broken.krslt", "not a results file");
  std::string error;
  // Leaves another run in the root on purpose: if the failed load were followed by an export,
  // broken.krslt would add a line with the counter 99.
  ASSERT_TRUE(dataiotest::PutRun(*root, R"({"sample": {"counter": 99}})", &error));
  // Counts one refresh for each file that loaded, so 3 for the four entries.
  int refreshed = 0;
  view.refreshReports = [&refreshed] { ++refreshed; };
  EXPECT_TRUE(batch.Start({BatchKind::ResultsFiles, "Batch", "", false},
                          {data + "/run1.krslt", data + "/broken.krslt", data + "/run2.krslt", data + "/run3.krslt"},
                          view));
  const std::string text = exported("Batch.txt");
  std::vector<std::string> counters;
  // Starts behind the header's line end and steps from line to line. Each line must end in CR LF,
  // the last one too, since the step is taken from the position of the next line end.
  for (std::size_t at = text.find("\r\n") + 2; at < text.size(); at = text.find("\r\n", at) + 2) {
    std::size_t cell = at;
    // Three TABs further on begins the fourth cell, the run's counter, which is written with a
    // blank on either side.
    for (int i = 0; i < 3; ++i) cell = text.find('\t', cell) + 1;
    counters.push_back(text.substr(cell, text.find('\t', cell) - cell));
  }
  EXPECT_EQ((std::vector<std::string>{" 1 ", " 2 ", " 3 "}), counters);  // never the 99 held before
  EXPECT_EQ(std::vector<std::string>{"broken.krslt: could not be loaded"}, errors.lines);
  EXPECT_EQ(3, refreshed);
}

// With abortAfter at 1 the first entry is finished and written, then the batch stops before b.txt;
// Start still returns true.
TEST_F(BatchExportRun, AbortActsAfterTheEntryAndASecondStartWaits) {
  write(data + "/a.txt", "x 1\r\n");
  write(data + "/b.txt", "x 2\r\n");
  abortAfter = 1;
  // Begins as true, so that the false expected below can come only from the refused second Start.
  bool secondStarted = true;
  // Replaces the fixture's callback and therefore has to push the note itself, because
  // abortRequested counts the notes. Calling Start from here reaches it while the first batch is
  // still running.
  view.entryDone = [&](const std::string& note) {
    notes.push_back(note);
    secondStarted = batch.Start({BatchKind::FtpResults, "Other", "x", false}, {data + "/b.txt"}, view);
  };
  EXPECT_TRUE(batch.Start({BatchKind::FtpResults, "First", "x", false}, {data + "/a.txt", data + "/b.txt"}, view));
  EXPECT_FALSE(secondStarted);
  EXPECT_EQ("a.txt,x,1\r\n", exported("First.csv"));
  EXPECT_FALSE(testsupport::fileExists(folder + "/Other.csv"));
}

// The request is valid, so Start returns true and the failure is told by the message alone. The
// missing folder is not created.
TEST_F(BatchExportRun, AMissingExportFolderWritesNothing) {
  root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(tmp.dir() + "/gone/");
  write(data + "/a.txt", "x 1\r\n");
  EXPECT_TRUE(batch.Start({BatchKind::FtpResults, "First", "x", false}, {data + "/a.txt"}, view));
  EXPECT_FALSE(testsupport::fileExists(tmp.dir() + "/gone"));
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ("Error Batch Exporting", messages.shown[0].text);
}

}  // namespace

namespace {

TEST_F(BatchExportRun, AThousandStoredResultsFilesBecomeOneTableThatCsvReads) {
  std::string error;
  ASSERT_TRUE(dataiotest::PutRun(*root, R"({"categories": [0, 1, 3, 4], "sample": {"counter": 7},
      "components": [{"enabled": true, "name": "Methane", "index": 1}], "appPeaks": [{"normIndex": 1, "area": 5}]})",
                                 &error));
  const std::string first = data + "/run0000.krslt";
  root->DPEKRrslt()->ExportSampleResultsReport(first);
  std::vector<std::string> entries{first};
  // One run is stored by the library and its bytes are copied to the other 999 names, so every
  // data line of the export has the same cells.
  const std::string bytes = testsupport::readFile(first);
  for (int i = 1; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/run%04d.krslt", i);
    write(data + name, bytes);
    entries.push_back(data + name);
  }
  EXPECT_TRUE(batch.Start({BatchKind::ResultsFiles, "Thousand", "", true}, entries, view));
  EXPECT_TRUE(errors.lines.empty());
  // The Python text uses single quotes only, because the shell command wraps it in double quotes.
  // The empty newline argument leaves the line ends to the csv reader. It prints the number of
  // rows, the different row lengths and the fourth cell of the first data line.
  const std::string script =
      "import csv, sys\n"
      "rows = list(csv.reader(open(sys.argv[1], encoding='cp1252', newline=''), dialect='excel-tab'))\n"
      "print(len(rows), sorted(set(len(r) for r in rows)), rows[1][3])\n";
  const std::string command = "/usr/bin/python3 -c \"" + script + "\" " + folder + "/Thousand.txt";
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(nullptr, p);
  char out[256] = {};
  const std::size_t n = std::fread(out, 1, sizeof out - 1, p);
  ::pclose(p);
  // 1000 lines under one header; the header's four unknown-peak names stand over no cells.
  EXPECT_EQ("1001 [23, 27]  7 \n", std::string(out, n));
}

}  // namespace
