// The chromatogram data file: what a save writes, what an open takes (and refuses), the run record
// across both, the results file beside the data file, and the drawing of a run's results on the
// windows, against recording windows over the library's real objects.
#include "ChromDataFixture.h"
#include "DocumentDoubles.h"
#include "LinkShell.h"
#include "OleDate.h"

#include <filesystem>

using namespace chromdatatest;

namespace {

// The refusal table uses this as the start of a message, the start-up test as the whole text.
const std::string kWrongType = "Error: file incompatible\nThis is not a Chromatogram file.";

}  // namespace

TEST_F(ChromDataTest, SaveWritesHeaderRecordAndPointsOfTheOpenWindows) {
  // A fixed clock lets the date in the header be compared exactly. It is put back right after the
  // save, before the first ASSERT that could leave the test early.
  OleDate::SetClock([] { return std::time_t{1700000000}; });
  windows.open = {true, false, true, true};
  windows.window[0].points = {1, -2, 0x7FFFFFFF};
  windows.window[1].points = {9, 9};  // closed: not written
  // Written as a subtraction because 2147483648 does not fit an int. Together with 0x7FFFFFFF it
  // covers both ends of the point range.
  windows.window[3].points = {-2147483647 - 1};
  const std::string file = path("Run.A.kdat");
  EXPECT_EQ(data.SaveChromData(file, false), path("Run.A.krslt"));
  OleDate::SetClock(nullptr);
  const std::string bytes = testsupport::readFile(file);
  ASSERT_EQ(bytes.size(), 432u + 4 * 4);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x08\x00\xFF\x7F\x01\x00\x00\x00", 8));
  double date;
  std::memcpy(&date, bytes.data() + 8, 8);
  EXPECT_EQ(date, OleDate::FromTime(1700000000));
  EXPECT_EQ(bytes.substr(16, 256), std::string(256, ' '));
  // Four counts, then four rates. Channel 2 is closed, so both are 0 although its window holds two
  // points. Channel 3 is open without points: count 0, but rate 100.
  const std::array<std::int32_t, 8> countsAndRates{3, 0, 0, 1, 100, 0, 100, 100};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(int32At(bytes, 272 + 4 * i), countsAndRates[i]) << i;
  EXPECT_EQ(bytes.substr(304, 128), std::string(128, '\0'));
  // Channel 4's single point follows directly on channel 1's three. Channels without points take
  // no room, which gives the 432 + 16 bytes checked above.
  const std::array<std::int32_t, 4> points{1, -2, 0x7FFFFFFF, -2147483647 - 1};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(int32At(bytes, 432 + 4 * i), points[i]);
  EXPECT_TRUE(testsupport::fileExists(path("Run.A.krslt")));
}

TEST_F(ChromDataTest, NoOpenWindowWithPointsWritesNoFile) {
  struct Case {
    const char* name;
    std::array<bool, 4> open;
    std::array<std::size_t, 4> points;
  } cases[] = {
      {"no window", {false, false, false, false}, {0, 0, 0, 0}},
      {"open windows without points", {true, true, false, true}, {0, 0, 0, 0}},
      {"points only in closed windows", {true, false, false, false}, {0, 5, 5, 5}},
  };
  // A channel counts only if its window is open and also holds points. With none, the returned
  // name is empty and neither the data file nor the results file appears.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windows.open = c.open;
    for (std::size_t i = 0; i < 4; ++i) windows.window[i].points.assign(c.points[i], 7);
    EXPECT_EQ(data.SaveChromData(path("none.kdat"), false), "");
    EXPECT_FALSE(testsupport::fileExists(path("none.kdat")));
    EXPECT_FALSE(testsupport::fileExists(path("none.krslt")));
  }
  EXPECT_EQ(data.SaveChromData("", false), "");
}

TEST_F(ChromDataTest, ASaveOverALongerFileLeavesNothingOfIt) {
  windows.open[0] = true;
  windows.window[0].points.assign(1000, 5);
  data.SaveChromData(path("r.kdat"), false);
  windows.window[0].points = {1, 2};
  data.SaveChromData(path("r.kdat"), false);
  // The first save takes 432 + 4000 bytes, the second 432 + 8. A file rewritten in place without
  // being cut would still have the length of the first.
  EXPECT_EQ(testsupport::readFile(path("r.kdat")).size(), 432u + 8);
}

TEST_F(ChromDataTest, ResultsFileNames) {
  struct Case {
    std::string data;
    bool reprocessed;
    std::string results;
  } cases[] = {
      {"Run.A.kdat", false, "Run.A.krslt"},
      {"Run.A.kdat", true, "Run.A_reproc.krslt"},
      {"/d/Run1", false, "/d/Run1.krslt"},
      {"/d/Run1", true, "/d/Run1_reproc.krslt"},
      {"CHROM.DAT", false, "CHROM.krslt"},
  };
  // Only the last extension is replaced, so "Run.A.kdat" keeps its inner dot. A name without an
  // extension gets the ending appended.
  for (const Case& c : cases) EXPECT_EQ(workbench::dataio::ChromData::GetResultsFileName(c.data, c.reprocessed), c.results) << c.data;
}

TEST_F(ChromDataTest, WhileASequenceRunsOrIsReprocessedNoResultsFileIsWritten) {
  windows.open[1] = true;
  windows.window[1].points = {4, 5};
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    // Sets exactly one of the two flags per round: the first round has a running sequence, the
    // second a reprocessed one. Either alone must hold back the results file, while the data file
    // is still written.
    root->DAppStatus()->RunningSeq(which == 0);
    root->DAppStatus()->ReprocessSequence(which == 1);
    const std::string file = path("seq" + std::to_string(which) + ".kdat");
    EXPECT_EQ(data.SaveChromData(file, false), "");
    EXPECT_TRUE(testsupport::fileExists(file));
    EXPECT_FALSE(testsupport::fileExists(path("seq" + std::to_string(which) + ".krslt")));
  }
}

TEST_F(ChromDataTest, YearBytes) {
  // The byte holds the year within its century, so 26 and 2026 give the same value. Reading back
  // adds 2000, which means 2100 is stored as 0 and returns as 2000.
  const std::pair<std::int16_t, std::uint8_t> years[] = {{2000, 0}, {2026, 26}, {26, 26}, {2099, 99}, {2100, 0}};
  for (const auto& y : years) EXPECT_EQ(workbench::dataio::YearToByte(y.first), y.second) << y.first;
  EXPECT_EQ(workbench::dataio::ByteToYear(0), 2000);
  EXPECT_EQ(workbench::dataio::ByteToYear(26), 2026);
}

TEST_F(ChromDataTest, ASaveThatReadsTheRunTakesTheInstrumentsValues) {
  const std::pair<std::int16_t, std::uint8_t> years[] = {{2000, 0}, {2026, 26}};
  for (const auto& y : years) {
    SCOPED_TRACE(y.first);
    auto sample = root->DAppRslt();
    sample->YearOfInjection(y.first);
    sample->MonthOfInjection(12);
    sample->DayOfInjection(31);
    sample->HourOfInjection(23);
    sample->MinuteOfInjection(59);
    sample->SecondOfInjection(58);
    sample->RunType(1);
    sample->CalLevel(3);
    sample->Stream(7);
    sample->CalibrationMethod(2);
    root->DStatus()->CabinetTemp(41);
    root->DStatus()->CabinetPress(101.25);
    root->DStatus()->GeneralErrorState(-5);
    windows.open[0] = true;
    windows.window[0].points = {1};
    data.SaveChromData(path("run.kdat"), true);
    const std::string bytes = testsupport::readFile(path("run.kdat"));
    // Hour 23, minute 59, second 58, day 31, month 12, then year, run type, calibration level and
    // stream, one byte each. The explicit length and the separate year character keep a zero year
    // byte from ending the string.
    EXPECT_EQ(bytes.substr(304, 9), std::string("\x17\x3B\x3A\x1F\x0C", 5) + std::string(1, char(y.second)) + "\x01\x03\x07");
    // The fields are packed without padding: nine single bytes from 304 put the error state at
    // 313, the temperature at 317, the pressure at 321 and the calibration method at 325.
    EXPECT_EQ(int32At(bytes, 313), -5);
    EXPECT_EQ(int32At(bytes, 317), 41);
    float pressure;
    std::memcpy(&pressure, bytes.data() + 321, 4);
    // An exact comparison works because 101.25 has an exact float representation.
    EXPECT_EQ(pressure, 101.25f);
    EXPECT_EQ(bytes[325], 2);
    EXPECT_EQ(data.RunInfo().year, y.second);
    EXPECT_EQ(workbench::ChromDataPort::ByteToYear(data.RunInfo().year), 2000 + y.second);
  }
}

TEST_F(ChromDataTest, AnInjectionValueBeyondAByteIsAnOverflowAndNothingIsWritten) {
  root->DAppRslt()->DayOfInjection(256);
  windows.open[0] = true;
  windows.window[0].points = {1};
  // Taken before the save to show that a failed read leaves the whole record as it was, not partly
  // filled with the fields read before the day.
  const auto before = data.Record().Bytes();
  EXPECT_EQ(data.SaveChromData(path("over.kdat"), true), "");
  EXPECT_EQ(data.Record().Bytes(), before);
  EXPECT_FALSE(testsupport::fileExists(path("over.kdat")));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.rfind("SaveChromData: Runtime error nr 6\r\n", 0), 0u) << messages.shown[0].text;
  root->DAppRslt()->DayOfInjection(1);
}

TEST_F(ChromDataTest, AFileOpenedAndSavedAgainKeepsItsRunInformationAndReservedBytes) {
  FileContents contents;
  contents.points[0] = {10, -20, 30};
  contents.points[2] = {7};
  contents.freq = {50, 0, 0, 0};
  // Every tail byte gets a different value: 0xA0 up to 0xFF, then 0x00 up to 0x1F. A byte that is
  // shifted, swapped or cleared therefore shows in the comparison.
  for (std::size_t i = 0; i < contents.tail.size(); ++i) contents.tail[i] = static_cast<std::uint8_t>(0xA0 + i);
  const std::string original = fileBytes(contents);
  writeBytes(path("in.kdat"), original);
  ASSERT_EQ(data.OpenChromData(path("in.kdat")), 0);
  EXPECT_EQ(windows.window[0].points, contents.points[0]);
  EXPECT_EQ(windows.window[2].points, contents.points[2]);
  EXPECT_FALSE(windows.open[1]);  // count 0: not touched
  EXPECT_EQ(data.RunInfo().hour, 0xA0);
  EXPECT_EQ(data.RunInfo().year, 0xA5);
  data.SaveChromData(path("out.kdat"), false);
  const std::string saved = testsupport::readFile(path("out.kdat"));
  ASSERT_EQ(saved.size(), original.size());
  // The rates at 288 to 303 are left out of the comparison, since a save writes its own: channel 1
  // goes from 50 to 100, and channel 3 from 0 to 100.
  EXPECT_EQ(saved.substr(272, 16), original.substr(272, 16));  // counts
  EXPECT_EQ(int32At(saved, 288), 100);                         // rate written for an open window
  EXPECT_EQ(saved.substr(304), original.substr(304));          // run information, reserved bytes, points
}

TEST_F(ChromDataTest, OpenLoadsEachChannelInFastModeAndLeavesEmptyChannelsAlone) {
  windows.open = {true, true, false, false};
  windows.window[1].points = {42, 43};
  FileContents contents;
  contents.points[0] = {1, 2, 3};
  contents.points[3] = {4};
  writeBytes(path("in.kdat"), fileBytes(contents));
  EXPECT_EQ(data.OpenChromData(path("in.kdat")), 0);
  // The order matters as much as the calls. The window is emptied before points are added, since
  // adding appends, and fast mode is on only around the adding. The 3 in the run view call is the
  // number of points to come.
  EXPECT_EQ(windows.window[0].calls, (std::vector<std::string>{"Emptied", "SetRunviewParams 2 3 0", "SelectOpenFast True",
                                                               "AddChromPoints 3", "SelectOpenFast False"}));
  EXPECT_EQ(windows.window[1].points, (std::vector<std::int32_t>{42, 43}));
  // Only the channels with points are emptied, each while reception is off. The check below shows
  // that it is switched on again by the end.
  EXPECT_EQ(windows.emptied, (std::vector<std::string>{"1 paused", "4 paused"}));
  EXPECT_TRUE(root->DAppStatus()->ClientReadyToReceive());
  EXPECT_TRUE(messages.shown.empty());  // no results file: nothing drawn, nothing said
}

// The workbench's start-up reopens the current data file through its session: the file's points
// reach the windows, and a refused file shows the module's own message.
TEST_F(ChromDataTest, TheStartUpsOpenOfTheCurrentDataFileFillsTheWindows) {
  FileContents contents;
  contents.points[0] = {11, -12, 13, 14};
  contents.points[1] = {21, 22};
  writeBytes(path("current.kdat"), fileBytes(contents));
  // Only the type changes while the points stay, so the refusal can come from nothing else.
  contents.type = 0x7FFF0002;
  writeBytes(path("method.kdat"), fileBytes(contents));
  workbench::LinkSession session(*root);
  session.SetChromData(&data);
  workbench::SessionPort& startup = session;
  startup.Files().Data(path("current.kdat"));
  startup.OpenChromData(startup.Files().Data());
  EXPECT_EQ(windows.window[0].points, contents.points[0]);
  EXPECT_EQ(windows.window[1].points, contents.points[1]);
  EXPECT_TRUE(messages.shown.empty());
  startup.OpenChromData(path("method.kdat"));
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ(kWrongType, messages.shown[0].text);
}

TEST_F(ChromDataTest, RefusedFilesLoadNothingAndResumeReception) {
  FileContents good;
  good.points[0] = {1, 2};
  FileContents newer = good;
  newer.version = 2;
  FileContents wrongType = good;
  wrongType.type = 0x7FFF0007;
  FileContents tooMany = good;
  tooMany.ownCounts = true;
  // Claims three points where two are present: 12 bytes expected, 8 there.
  tooMany.counts = {3, 0, 0, 0};
  FileContents negative = good;
  negative.ownCounts = true;
  negative.counts = {2, -1, 0, 0};
  FileContents huge = good;
  huge.ownCounts = true;
  huge.counts = {0, 0x10000001, 0, 0};
  FileContents overLimit = good;  // every claimed point present: only the limit refuses it
  overLimit.points[2].resize(static_cast<std::size_t>(workbench::dataio::kMaxChannelPoints) + 1, 7);
  FileContents overflowSum = good;
  overflowSum.ownCounts = true;
  // Four times 2^28 points of 4 bytes each make 2^32 bytes, which wraps to 0 in 32-bit arithmetic
  // and would seem to fit. The limit per channel catches it first, and the message names channel
  // 1.
  overflowSum.counts = {0x10000000, 0x10000000, 0x10000000, 0x10000000};
  // Has 440 bytes, cut at several lengths below. With 8 bytes or fewer the answer is the wrong
  // type message and 2; from inside the header onwards it is damage and -1. The cut at 431 is one
  // byte short of the first point.
  const std::string valid = fileBytes(good);
  const std::string damaged = "The chromatogram data file " + path("bad.kdat") + " is damaged and was not opened:\r\n";
  const std::string counts = damaged + "its point counts do not fit its length.";
  const std::string refused = "The chromatogram data file " + path("bad.kdat") + " was not opened:\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t result;
    std::string message;  // the start of the one message
  } cases[] = {
      {"newer version", fileBytes(newer), 2,
       "Error: file incompatible (file version #2)\nThe file Chromatogram was created by a newer version of "},
      {"wrong type", fileBytes(wrongType), 2, kWrongType},
      {"empty file", "", 2, kWrongType},
      {"8 bytes", valid.substr(0, 8), 2, kWrongType},
      {"inside the header", valid.substr(0, 100), -1, damaged + "it ends inside its header."},
      {"inside the record", valid.substr(0, 431), -1, damaged + "it ends inside its header."},
      {"a count beyond the points", fileBytes(tooMany), -1, counts},
      {"a negative count", fileBytes(negative), -1, counts},
      {"a count above 2^28", fileBytes(huge), -1,
       refused + "channel 2 claims 268435457 points, more than the 60000 a channel holds"},
      {"one point over the limit", fileBytes(overLimit), -1,
       refused + "channel 3 claims 60001 points, more than the 60000 a channel holds"},
      {"counts whose sum overflows", fileBytes(overflowSum), -1, refused + "channel 1 claims 268435456 points"},
      {"the last point cut short", valid.substr(0, valid.size() - 1), -1, counts},
  };
  // A results file beside the data file is not loaded either.
  root->DPEKRrslt()->Channel(1)->PeaksDetected(3);
  root->DPEKRrslt()->ExportSampleResultsReport(path("bad.krslt"));
  // Back to 0 after the export, so the 3 in the results file would show up if a refused open
  // loaded it.
  root->DPEKRrslt()->Channel(1)->PeaksDetected(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path("bad.kdat"), c.bytes);
    messages.shown.clear();
    windows.open = {true, false, false, false};
    // A known point in an open window: if a refused file emptied the window or added to it, the 99
    // would not stand alone.
    windows.window[0].points = {99};
    windows.window[0].calls.clear();
    const workbench::ChromRunInfo before = data.RunInfo();
    EXPECT_EQ(data.OpenChromData(path("bad.kdat")), c.result);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.rfind(c.message, 0), 0u) << messages.shown[0].text;
    EXPECT_EQ(messages.shown[0].icon, workbench::MsgIcon::Exclamation);
    EXPECT_EQ(windows.window[0].points, std::vector<std::int32_t>{99});
    EXPECT_TRUE(windows.window[0].calls.empty());
    // The list is not cleared between cases, so it has to stay empty through the whole table.
    EXPECT_TRUE(windows.emptied.empty());
    EXPECT_EQ(data.RunInfo().hour, before.hour);
    EXPECT_EQ(root->DPEKRrslt()->Channel(1)->PeaksDetected(), 0);
    EXPECT_TRUE(root->DAppStatus()->ClientReadyToReceive());
  }
}

// The largest file the instrument writes loads point for point: distinct values everywhere, so a
// point taken from its neighbour or another channel shows.
TEST_F(ChromDataTest, FourChannelsAtTheLimitLoadExactly) {
  FileContents full;
  for (std::size_t c = 0; c < 4; ++c) {
    full.points[c].resize(static_cast<std::size_t>(workbench::dataio::kMaxChannelPoints));
    // Each channel has its own million and neighbours differ by 3 and in sign: channel 1 starts
    // 1000000, -1000003, 1000006. With 60000 points the offset stays below 180000, so the
    // channels' values never meet.
    for (std::size_t k = 0; k < full.points[c].size(); ++k)
      full.points[c][k] = static_cast<std::int32_t>((c + 1) * 1000000 + k * 3) * (k % 2 ? -1 : 1);
  }
  writeBytes(path("full.kdat"), fileBytes(full));
  EXPECT_EQ(data.OpenChromData(path("full.kdat")), 0);
  for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(windows.window[c].points, full.points[c]) << "channel " << c + 1;
  EXPECT_TRUE(messages.shown.empty());
}

// A file that cannot be read is named in a plain message, not after the routine that read it.
TEST_F(ChromDataTest, AFileTooLargeToBeAChromatogramIsNamedInItsMessage) {
  const std::string file = path("huge.kdat");
  // The file has to exist before it can be resized. The new size is 8 GiB, while four full
  // channels need 432 + 4 × 60000 × 4 = 960432 bytes.
  writeBytes(file, "");
  // Sparse: larger than four full channels, without the disk space.
  std::filesystem::resize_file(file, std::uintmax_t{1} << 33);
  EXPECT_EQ(data.OpenChromData(file), -1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.rfind("The chromatogram data file " + file + " could not be read:\r\n", 0), 0u)
      << messages.shown[0].text;
  EXPECT_TRUE(windows.emptied.empty());
  EXPECT_TRUE(root->DAppStatus()->ClientReadyToReceive());
}

TEST_F(ChromDataTest, AnEmptyNameOrAMissingFileIsNoOpen) {
  for (const std::string& name : {std::string(), path("missing.kdat")}) {
    // Returns 0, the same as a successful open, so the result alone does not tell that a file was
    // loaded. The empty message and window lists show that nothing happened.
    EXPECT_EQ(data.OpenChromData(name), 0);
    EXPECT_EQ(data.OpenChromDataFile(name), 0);
  }
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(windows.emptied.empty());
}

TEST_F(ChromDataTest, TheResultsFileBesideTheDataFileIsLoadedAndDrawn) {
  windows.open[0] = true;
  windows.window[0].points.assign(500, 1);
  auto ch1 = root->DPEKRrslt()->Channel(1);
  ch1->PeaksDetected(1);
  peak(1, 1)->Ret(1.25);
  data.SaveChromData(path("run.kdat"), false);
  // Forgets the peak after the save, so the count of 1 seen after the open can only have come from
  // the results file.
  ch1->PeaksDetected(0);
  EXPECT_EQ(data.OpenChromData(path("run.kdat")), 0);
  EXPECT_EQ(ch1->PeaksDetected(), 1);
  // The peak's time of 1.25 becomes point 125 at 100 points per second, inside the 500 points of
  // the trace.
  EXPECT_EQ(windows.window[0].of("Annotation"), std::vector<std::string>{"Annotation clear 125 FF0000"});
  EXPECT_TRUE(messages.shown.empty());

  // A results file cut short: its error number, and nothing drawn.
  const std::string report = testsupport::readFile(path("run.krslt"));
  writeBytes(path("run.krslt"), report.substr(0, 300));
  windows.window[0].calls.clear();
  // Still 0: the data file itself loaded, and the trouble with the results is told only by the
  // message.
  EXPECT_EQ(data.OpenChromData(path("run.kdat")), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Opening Sample Results File failed, error 62");
  EXPECT_TRUE(windows.window[0].of("Annotation").empty());
  EXPECT_TRUE(windows.window[0].of("ClearForReprocess").empty());
}

TEST_F(ChromDataTest, AFailureWhileDrawingIsReportedAfterTheLoad) {
  windows.open[0] = true;
  windows.window[0].points = {1, 2};
  root->DMethPkTable()->Channel(1)->TotalPeakWindows(31);  // beyond the table's rows
  // This also writes the results file beside the data file. The open needs it to get as far as
  // drawing, where the 31 windows make it fail.
  data.SaveChromData(path("run.kdat"), false);
  EXPECT_EQ(data.OpenChromData(path("run.kdat")), -2);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Error drawing peak annotations");
  // The points stay in the window although the result is -2, because drawing comes after loading.
  EXPECT_EQ(windows.window[0].points, (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(root->DAppStatus()->ClientReadyToReceive());
}

TEST_F(ChromDataTest, TheInformationWindowFollowsTheRecordWhileItIsOpen) {
  struct CountingView : workbench::ChromHeaderPort {
    int fills = 0;
    void SetLUI() override { ++fills; }
  } view;
  data.SetChromHeader(&view);
  FileContents contents;
  contents.points[0] = {1};
  contents.tail[0] = 9;  // hour
  writeBytes(path("in.kdat"), fileBytes(contents));
  // The view is registered in both rounds; this flag alone decides whether an open refreshes it.
  gui.Show().ChromHeader(false);
  data.OpenChromData(path("in.kdat"));
  EXPECT_EQ(view.fills, 0);
  gui.Show().ChromHeader(true);
  data.OpenChromData(path("in.kdat"));
  EXPECT_EQ(view.fills, 1);
  data.SaveChromData(path("out.kdat"), false);  // as held: nothing new to show
  EXPECT_EQ(view.fills, 1);
  // Reading the run from the instrument changes the record, so the view is filled a second time.
  data.SaveChromData(path("out.kdat"), true);
  EXPECT_EQ(view.fills, 2);
}

TEST_F(ChromDataTest, AnImportClearsTheRunInformationButNotTheCalibrationMethodOrReservedBytes) {
  workbench::RecordingChromData foreign(nullptr);
  foreign.importResult = 0;
  workbench::dataio::ChromData withImports({*root, windows, messages, gui, &foreign});
  FileContents contents;
  contents.points[0] = {1};
  // Values 1 to 128, none of them 0, so each cleared byte can be told from one that was kept.
  for (std::size_t i = 0; i < contents.tail.size(); ++i) contents.tail[i] = static_cast<std::uint8_t>(i + 1);
  writeBytes(path("in.kdat"), fileBytes(contents));
  ASSERT_EQ(withImports.OpenChromData(path("in.kdat")), 0);
  EXPECT_EQ(withImports.ImportTallisAsc(path("x.asc")), 0);
  const auto& bytes = withImports.Record().Bytes();
  // Record byte 32 is tail byte 0. The 21 bytes from 32 to 52 run from the hour to the end of the
  // pressure; byte 53 is the calibration method, the first one kept.
  for (std::size_t i = 32; i < 53; ++i) EXPECT_EQ(bytes[i], 0) << i;
  for (std::size_t i = 53; i < 160; ++i) EXPECT_EQ(bytes[i], contents.tail[i - 32]) << i;
  EXPECT_EQ(withImports.Record().DataPoints(1), 1);
  EXPECT_EQ(withImports.RunInfo().hour, 0);
}

// The run cycle sets the calibration level of the run being recorded; a save that keeps the record as
// held writes it, and an open information window shows it.
TEST_F(ChromDataTest, TheRunsCalibrationLevelGoesIntoTheRecordAndTheFile) {
  struct CountingView : workbench::ChromHeaderPort {
    int fills = 0;
    void SetLUI() override { ++fills; }
  } view;
  data.SetChromHeader(&view);
  gui.Show().ChromHeader(true);
  data.RunInfoCalibLevel(7);
  EXPECT_EQ(data.Record().CalibLevel(), 7);
  EXPECT_EQ(view.fills, 1);
  windows.open = {true, false, false, false};
  windows.window[0].points = {5, 6};
  // With false the save takes the record as held. With true it would read the level from the
  // instrument instead of keeping the 7.
  data.SaveChromData(path("level.kdat"), false);
  const std::string bytes = testsupport::readFile(path("level.kdat"));
  ASSERT_GE(bytes.size(), 432u);
  // The record starts at 272 in the file, so its byte 39 is at 311, two after the year. The cast
  // keeps the comparison unsigned where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(bytes[272 + 39]), 7u) << "the record's calibration level byte";
}
