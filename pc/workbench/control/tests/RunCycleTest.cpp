// The run cycle's reactions through the frame's handler, as InstrumentLink raises them: one table of
// (id, stage, facts, open windows) to the calls made, in order, and the result left; the automatic
// prints; the reprocess list over real files; the take-over; the chromatogram windows at a run's start.
#include "RunCycleKit.h"

#include "InstrumentLinkEnums.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace runcycletest {

using runtest::Calls;
using runtest::RunFrame;
namespace fs = std::filesystem;

// Typed as std::int32_t, the type of Case::stage, so a row can name a stage without a cast. The
// stages irInBetween3 and irInBetween9 appear under their full names further down.
constexpr std::int32_t B = irBefore;
constexpr std::int32_t I1 = irInBetween1;
constexpr std::int32_t I2 = irInBetween2;
constexpr std::int32_t A = irAfter;

// The redraw as event 8 makes it when the chromatogram is already in memory. The rows compare
// whole call lists, so the order counts as well as the names: channels are cleared before anything
// is drawn on them. The rows that upload a file, or try to, do not contain it.
const Calls kDraws = {"ChromData.ClearChannelsForReprocess", "ChromData.DrawPeakAnnotations",
                      "ChromData.DrawPeakMarkers",          "ChromData.DrawBaselines",
                      "ChromData.DrawPeakWindowMarkers",    "ChromData.DisplayChartTexts"};

// Appends the parts in the order given, so a row can put its own calls before and after a shared
// list such as kDraws. An empty part adds nothing.
Calls join(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// One event raised once on a fresh frame. resultIn goes into the handler and resultOut is what
// must come back: the same number where the reaction has no error to report (4 in, 4 out for the
// end of run), another where it sets its own (5 in, 0 out for an accepted recalculation).
struct Case {
  const char* what;
  std::int32_t id, stage, resultIn;
  std::function<void(RunFrame&)> arrange;
  Calls calls;
  std::int32_t resultOut;
  // Left at nullptr it is a demand too: the loop then fails the row if any box was shown.
  const char* message = nullptr;                   // the one box shown
  std::function<void(RunFrame&)> check = nullptr;  // what else must hold afterwards
};

// Has the signature of Case::arrange, so a row can name it directly when research mode is its sole
// preparation.
void research(RunFrame& f) { f.run.runMode = armResearch; }

TEST(RunCycle, EachIdReactsAtItsStage) {
  const Case cases[] = {
      // 3: the windows prepared for the run.
      {"3 before does nothing", evtRunAboutToStart, B, 0, [](RunFrame& f) { f.open(FormKind::InstMethod); }, {}, 0},
      {"3 in between 1: setup refilled, used channels shown (a maximised one stays so), unused unloaded",
       evtRunAboutToStart, I1, 0,
       [](RunFrame& f) {
         // The open method window accounts for frmMethod.SetMethodSettings, the first expected
         // call.
         f.open(FormKind::InstMethod);
         // A maximised window gets SetChannel alone. Channel 2 has no window yet, so it gets
         // SetNormalState, SetChannel and Show; a SetNormalState ahead of "SetChannel 1" would
         // mean that the user's maximised window had been shrunk.
         f.channelWindow(1, workbench::kStateMaximized);
         f.channelWindow(3);
       },
       {"frmMethod.SetMethodSettings", "frmChannelData.SetChannel 1", "frmChannelData.SetNormalState",
        "frmChannelData.SetChannel 2", "frmChannelData.Show"},
       0, nullptr,
       [](RunFrame& f) {
         // Unloading has to drop both the window and its show flag; a flag left on would claim a
         // window that no longer exists. Channel 2 proves the other direction, a window made where
         // none was open.
         EXPECT_EQ(nullptr, f.gui.ChannelData(3));
         EXPECT_FALSE(f.gui.Show().InstChanChrom(3));
         EXPECT_NE(nullptr, f.gui.ChannelData(2));
       }},
      // 6: research stamps.
      {"6 in between 1 outside research does nothing", evtRunStartedDetected, I1, 0,
       [](RunFrame& f) { f.run.exportToFile = f.run.pekrOff = true; }, {}, 0},
      {"6 research, integrator off: exports, level, one clock reading, run type and stream", evtRunStartedDetected, I1,
       0,
       [](RunFrame& f) {
         // Date and time of the injection must come from a single clock reading. With two
         // readings, a run starting just before midnight could get the old date with the new time,
         // which is why the check counts the reads as well as comparing the stamp.
         research(f);
         f.run.exportToFile = f.run.pekrOff = true;
       },
       {"Export.ExportRunStatusToFile", "Export.ExportInstrumentStatusToFile START", "ChromData.RunInfoCalibLevel 3",
        "CAnyAppSampleResults.Injection 2026-12-31 23:59:59", "CAnyAppSampleResults.RunType 2 Stream 5"},
       0, nullptr, [](RunFrame& f) { EXPECT_EQ(1, f.clock.reads); }},
      {"6 research, integrator on: exports only, sample results untouched", evtRunStartedDetected, I1, 0,
       [](RunFrame& f) {
         // Without pekrOff the sample results must stay as they are, and zero clock reads show
         // that the stamping branch was not entered at all.
         research(f);
         f.run.exportToFile = true;
       },
       {"Export.ExportRunStatusToFile", "Export.ExportInstrumentStatusToFile START"}, 0, nullptr,
       [](RunFrame& f) { EXPECT_EQ(0, f.clock.reads); }},
      {"6 after does nothing", evtRunStartedDetected, A, 0, research, {}, 0},
      // 7: end of run.
      {"7 after, integrator on: run flag cleared, counter kept", evtRunEnded, A, 0,
       [](RunFrame& f) {
         // The export and store switches are on and the advanced editor is open, yet none of them
         // may have an effect here: with the integrator on, saving and exporting wait for the
         // results in event 8. The DataCount write happens in both cases.
         f.run.inRunMode = f.run.exportToFile = f.run.requestStoreChrom = true;
         f.open(FormKind::MetAdvanced);
       },
       {"CAppStatus.InRunMode False"}, 0, nullptr,
       [](RunFrame& f) { EXPECT_EQ(Calls{"DataCount=7"}, f.machine.writes); }},
      {"7 after, integrator off, research: saved, editor written back, exported, END", evtRunEnded, A, 4,
       [](RunFrame& f) {
         research(f);
         // With the integrator off, this event does the saving and exporting itself. The store
         // request is cleared before the file is saved, and the open editor is read before the
         // export, so the export sees the values on the screen.
         f.run.pekrOff = f.run.exportToFile = f.run.requestStoreChrom = true;
         // The sequence counter must reach the machine's stored DataCount, here as DataCount=12.
         // That is the value from which a later take-over of a running automation continues
         // counting.
         f.run.countSeqRun = 12;
         f.open(FormKind::MetAdvanced);
       },
       {"CAppStatus.RequestStoreChrom False", "ChromData.SaveChromData /data/Run_07.kdat", "frmMetAdvanced.GetProperties",
        "Export.ExportResultsToFile /exp/results.txt", "Export.ExportInstrumentStatusToFile END"},
       4, nullptr, [](RunFrame& f) { EXPECT_EQ(Calls{"DataCount=12"}, f.machine.writes); }},
      {"7 after: no export target skips the export", evtRunEnded, A, 0,
       [](RunFrame& f) {
         // The export switch alone is not enough; without a target no export call may be made, and
         // the incoming result 0 stays as it is.
         f.run.pekrOff = f.run.exportToFile = true;
         f.output.exportTarget = "";
       },
       {}, 0},
      {"7 before does nothing", evtRunEnded, B, 0, [](RunFrame& f) { f.run.inRunMode = true; }, {}, 0},
      // 8: results.
      {"8 in between 2, calibration run, both reports open: refilled, redrawn, saved", evtReadPEKR, I2, 0,
       [](RunFrame& f) {
         // Each open window adds its own refill to the expected calls, and pekrRunType 1 adds
         // CalibChangeList.RemoveAllObjects, which the other rows for event 8 lack. The result
         // report is written before the redraw, and the chromatogram is saved after it, just
         // before InstrumentLink may send again.
         f.open(FormKind::IntegrationReport);
         f.open(FormKind::AnyAppReport);
         f.open(FormKind::PkTable);
         f.run.pekrRunType = 1;
         f.run.requestStoreChrom = true;
       },
       join({{"CAppStatus.ClientReadyToReceive False", "CAnyAppSampleResults.InstrumentName GC-North",
              "frmPEKRReport.SetSampleResults", "frmMetPkTable.SetLUI", "CalibChangeList.RemoveAllObjects",
              "frmAnyAppReport.SetSampleResults", "CPEKRResults.ExportSampleResultsReport /data/Run_07.krslt"},
             kDraws,
             {"CAppStatus.RequestStoreChrom False", "ChromData.SaveChromData /data/Run_07.kdat",
              "CAppStatus.ClientReadyToReceive True"}}),
       0},
      {"8 export file and workbook, advanced settings written back first", evtReadPEKR, I2, 0,
       [](RunFrame& f) {
         // The editor must be read before either export; in the opposite order the file and the
         // workbook would be written without the edits still standing in the open window.
         f.run.exportToFile = f.run.exportToQuillsheet = true;
         f.open(FormKind::MetAdvanced);
       },
       join({{"CAppStatus.ClientReadyToReceive False", "CAnyAppSampleResults.InstrumentName GC-North",
              "frmMetAdvanced.GetProperties", "Export.ExportResultsToFile /exp/results.txt",
              "Export.ExportRunToQuillsheet", "CPEKRResults.ExportSampleResultsReport /data/Run_07.krslt"},
             kDraws, {"CAppStatus.ClientReadyToReceive True"}}),
       0},
      {"8 read-only without a data file: UplTemp.kdat uploaded and opened", evtReadPEKR, I2, 0,
       [](RunFrame& f) {
         // With no data file named, UplTemp.kdat takes its place before the report is written, so
         // the report's name follows from it: UplTemp.krslt. The new name must then also be the
         // frame's data file, and the caption is refreshed once.
         f.run.runMode = armReadOnly;
         f.run.dataFile = "";
       },
       {"CAppStatus.ClientReadyToReceive False", "CAnyAppSampleResults.InstrumentName GC-North",
        "CAppStatus.EndOfRunDected False", "CPEKRResults.ExportSampleResultsReport /data/UplTemp.krslt",
        "ChromData.UploadChromFile /data/UplTemp.kdat", "ChromData.OpenChromData /data/UplTemp.kdat",
        "CAppStatus.ReprocessSingle False", "CAppStatus.ClientReadyToReceive True"},
       0, nullptr,
       [](RunFrame& f) {
         EXPECT_EQ("/data/UplTemp.kdat", f.files.Data());
         EXPECT_EQ(1, f.view.captions);
       }},
      {"8 read-only, upload fails: its error, nothing opened", evtReadPEKR, I2, 0,
       [](RunFrame& f) {
         // The upload goes to the data file already named, and its status 12 becomes the event's
         // result. ReprocessSingle is still cleared and the ready flag still set, so a failed
         // upload does not leave the link waiting.
         f.run.runMode = armReadOnly;
         f.output.uploadStatus = 12;
       },
       {"CAppStatus.ClientReadyToReceive False", "CAnyAppSampleResults.InstrumentName GC-North",
        "CPEKRResults.ExportSampleResultsReport /data/Run_07.krslt", "ChromData.UploadChromFile /data/Run_07.kdat",
        "CAppStatus.ReprocessSingle False", "CAppStatus.ClientReadyToReceive True"},
       12, nullptr, [](RunFrame& f) { EXPECT_EQ(0, f.view.captions); }},
      {"8 recalculation of one stored run: UplTemp.kdat, the opening error handed back", evtReadPEKR, I2, 0,
       [](RunFrame& f) {
         // Run_07 is still the named data file, yet the upload goes to UplTemp.kdat, so a file
         // stored under the run's own name is not the target. The status 2 from opening comes back
         // as the result without a message box, and the two closing flags are set as after a
         // success.
         f.settings.StartRun().RecalcSingleRun(true);
         f.run.reprocessSingle = true;
         f.output.openStatus = 2;
       },
       {"CAppStatus.ClientReadyToReceive False", "CAnyAppSampleResults.InstrumentName GC-North",
        "CAppStatus.EndOfRunDected False", "CPEKRResults.ExportSampleResultsReport /data/UplTemp.krslt",
        "ChromData.UploadChromFile /data/UplTemp.kdat", "ChromData.OpenChromData /data/UplTemp.kdat",
        "CAppStatus.ReprocessSingle False", "CAppStatus.ClientReadyToReceive True"},
       2},
      {"8 read-only while a sequence is reprocessed: redrawn, the reprocessed report name", evtReadPEKR, I2, 0,
       [](RunFrame& f) {
         // The sequence flag outweighs read-only mode: nothing is uploaded or opened. The report
         // gets the suffix _reproc, which keeps it apart from the run's first report,
         // Run_07.krslt.
         f.run.runMode = armReadOnly;
         f.run.reprocessSequence = true;
       },
       join({{"CAppStatus.ClientReadyToReceive False", "CAnyAppSampleResults.InstrumentName GC-North",
              "CPEKRResults.ExportSampleResultsReport /data/Run_07_reproc.krslt"},
             kDraws, {"CAppStatus.ClientReadyToReceive True"}}),
       0},
      {"8 a failing report is ignored and the steps go on", evtReadPEKR, I2, 0,
       [](RunFrame& f) { f.run.reportThrows = true; },
       join({{"CAppStatus.ClientReadyToReceive False", "CAnyAppSampleResults.InstrumentName GC-North",
              "CPEKRResults.ExportSampleResultsReport /data/Run_07.krslt"},
             kDraws, {"CAppStatus.ClientReadyToReceive True"}}),
       0},
      {"8 in between 1 does nothing", evtReadPEKR, I1, 0, [](RunFrame& f) { f.open(FormKind::AnyAppReport); }, {}, 0},
      // 15 and 44: the integrator's recalculation and single run with the start choices.
      {"15 after: recalculation with the start choices in order", evtReprocessRun, A, 5, nullptr,
       {"IAutomation.RecalcSingleRun 1 2 3 4 5 6"}, 0},
      {"15 after, refused: its error shown and handed back", evtReprocessRun, A, 0,
       [](RunFrame& f) { f.run.recalcStatus = 9; }, {"IAutomation.RecalcSingleRun 1 2 3 4 5 6"}, 9,
       "Start integration Error 9"},
      {"44 after, refused", evtStartSingleRunPEKR, A, 0, [](RunFrame& f) { f.run.singleRunStatus = 4; },
       {"IAutomation.StartSingleRunPEKR 1 2 3 4 5 6"}, 4, "Start Single Run Error 4"},
      {"44 before does nothing", evtStartSingleRunPEKR, B, 0, nullptr, {}, 0},
      // 16: the reprocessing's names.
      {"16 after: Reproc_, Reproc.txt, counter 0", evtStartReprocessAutomation, A, 0, nullptr,
       {"CMethodEnhanced.ChromPreFix Reproc_", "CMethodEnhanced.ExportFile Reproc.txt", "CAppStatus.CountSeqRun 0"}, 0},
      {"16 before does nothing", evtStartReprocessAutomation, B, 0, nullptr, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new frame for each row keeps windows, switches and messages of one case out of the next.
    RunFrame f;
    CStartRun& start = f.settings.StartRun();
    // Six different values, so that a swapped pair of arguments shows up in the expected "1 2 3 4
    // 5 6" of events 15 and 44.
    start.SampleType(1), start.CalLevel(2), start.StreamNr(3), start.RFCalcMode(4), start.Replicates(5),
        start.CurrentReplicate(6);
    if (c.arrange) c.arrange(f);
    // Arranging can leave traces of its own, such as those of opening windows. Clearing after
    // arrange and before raise limits the comparison to what the event itself causes.
    f.log->clear();
    f.machine.writes.clear();
    f.view.captions = 0;
    EXPECT_EQ(c.resultOut, f.raise(c.id, c.stage, c.resultIn));
    EXPECT_EQ(c.calls, *f.log);
    if (c.message) {
      // Guards the index below. ASSERT leaves the whole test function, so a wrong number of boxes
      // also skips the rows that follow.
      ASSERT_EQ(1u, f.messages.shown.size());
      EXPECT_EQ(c.message, f.messages.shown[0].text);
    } else {
      EXPECT_TRUE(f.messages.shown.empty());
    }
    if (c.check) c.check(f);
  }
}

// A step that fails still lets InstrumentLink send data again.
TEST(RunCycle, ResultsReactionEndsReadyAfterAFailedStep) {
  RunFrame f;
  f.run.requestStoreChrom = true;
  f.output.saveThrows = true;
  f.log->clear();
  // The exception must come out of the handler and not be swallowed. The ready flag therefore has
  // to be set while the exception is passing through; code placed after the failing step would not
  // run.
  EXPECT_THROW(f.raise(evtReadPEKR, I2, 0), std::runtime_error);
  // front() and back() are undefined on an empty log, so the test stops here if nothing was
  // recorded.
  ASSERT_FALSE(f.log->empty());
  EXPECT_EQ("CAppStatus.ClientReadyToReceive False", f.log->front());
  EXPECT_EQ("CAppStatus.ClientReadyToReceive True", f.log->back());
}

// The count is a pure function of the switches, the run and the prints so far.
TEST(RunCycle, AutoPrintDue) {
  struct Row {
    bool onCalibration, onAlarm;
    std::int32_t printed, runType;
    bool alarm, due;
  };
  // A print is due when the calibration switch meets run type 1 or the alarm switch meets an
  // alarm, and fewer than 150 prints were made. The switches do not stand in for each other:
  // calibration on, run type 0 and an alarm gives false. The last three rows sit around the limit:
  // 149 still prints, 150 and 151 do not.
  const Row rows[] = {
      {true, false, 0, 1, false, true},    {true, false, 0, 0, true, false},    {false, true, 0, 0, true, true},
      {false, true, 0, 1, false, false},   {true, true, 0, 1, true, true},      {false, false, 0, 1, true, false},
      {true, true, 149, 1, true, true},    {true, true, 150, 1, true, false},   {true, true, 151, 0, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.printed) + " printed, run type " + std::to_string(r.runType));
    workbench::control::AutoPrints p;
    p.onCalibration = r.onCalibration, p.onAlarm = r.onAlarm, p.printed = r.printed;
    EXPECT_EQ(r.due, workbench::control::AutoPrintDue(p, r.runType, r.alarm));
  }
}

// A calibration run with both switches on and the alarm set prints once; the 151st print of an
// automation does not happen; a start of automation at any stage allows 150 more.
TEST(RunCycle, AutomaticPrintsCountedPerAutomation) {
  // Both reasons to print hold for each results event here, which must still give one print and
  // not two.
  RunFrame f;
  f.cycle.Prints().onCalibration = f.cycle.Prints().onAlarm = true;
  f.run.sampleRunType = 1;
  f.run.sampleAlarm = true;
  auto prints = [&f] {
    return std::count(f.log->begin(), f.log->end(), std::string("PrintReports.PrintApplicationReport"));
  };
  f.raise(evtReadPEKR, I2, 0);
  EXPECT_EQ(1, prints());
  // The last entry is the ready flag, so the print has to be the one before it. Printing after the
  // flag would let new data arrive while the report is still being printed.
  EXPECT_EQ("PrintReports.PrintApplicationReport", f.log->at(f.log->size() - 2));  // before ready again
  // One event was raised above and 150 follow here, 151 in all; the count of 150 shows that the
  // last one no longer prints.
  for (int k = 1; k < 151; ++k) f.raise(evtReadPEKR, I2, 0);
  EXPECT_EQ(150, prints());
  // The braced list needs one common element type, hence the explicit std::int32_t around the
  // enumerator.
  for (const std::int32_t stage : {B, I1, std::int32_t{irInBetween9}, A}) {
    SCOPED_TRACE(stage);
    f.raise(evtCmdStartAutomation, stage, 0);
    EXPECT_EQ(0, f.cycle.Prints().printed);
    // Puts the counter back to its limit, so that each stage has something to reset. After the
    // last stage it stays at 150, and the print at the end of the test depends on the reset raised
    // next.
    f.cycle.Prints().printed = 150;
  }
  f.raise(evtCmdStartAutomation, irInBetween3, 0);
  f.log->clear();
  f.raise(evtReadPEKR, I2, 0);
  EXPECT_EQ(1, prints());
}

// Lines 0, 1, 2 ... of the list as the engine counts up; a list of n lines ends at line n with 2; a
// missing list 1; a line that names no stored run, an opening or a download error end it too.
class ReprocessListFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so the pattern must be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/runcycle-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    dir = pattern;
    // Real files, because the reaction looks at the disk before it opens a run. Their content does
    // not matter: opening and sending are merely recorded by the kit.
    for (const char* name : {"a.kdat", "b.KDAT", "c.txt"}) std::ofstream(dir / name) << "x";
    // Carries the right extension without being a file, so a check of the name alone would let it
    // through.
    fs::create_directory(dir / "d.kdat");
    list = (dir / "list.txt").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  void writeList(const std::vector<std::string>& lines) {
    // Binary mode keeps the line ends as \r\n on every platform. A reader that splits at \n has to
    // drop the \r, or the path would name no existing file. The last line is ended as well, and
    // that must not count as a further line.
    std::ofstream out(list, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
  }
  fs::path dir;
  std::string list;
};

TEST_F(ReprocessListFile, NextRunReadsTheLineOfTheCounter) {
  const std::string a = (dir / "a.kdat").string(), b = (dir / "b.KDAT").string();
  struct Row {
    const char* what;
    std::int32_t count;
    std::function<void(RunFrame&)> arrange;
    std::vector<std::string> opened;  // what was opened and sent, in order
    std::int32_t result;
    // Separates two endings that share the result -1: a line that names no stored run shows a box,
    // while an error from opening comes back silently.
    bool message;
  };
  const Row rows[] = {
      {"line 0", 0, nullptr, {"ChromData.OpenChromData " + a, "ChromData.DownloadChromFile " + a}, 0, false},
      {"line 1, extension in capitals", 1, nullptr,
       {"ChromData.OpenChromData " + b, "ChromData.DownloadChromFile " + b}, 0, false},
      {"line n of n lines ends with 2", 4, nullptr, {}, 2, false},
      {"a text file ends it, naming the line", 2, nullptr, {}, -1, true},
      {"a folder named .kdat ends it", 3, nullptr, {}, -1, true},
      {"no list name", 0, [](RunFrame& f) { f.files.ReprocessFile(""); }, {}, 1, false},
      {"no such list", 0, [this](RunFrame& f) { f.files.ReprocessFile((dir / "none.txt").string()); }, {}, 1, false},
      {"an opening error ends it, nothing sent", 0, [](RunFrame& f) { f.output.openStatus = -1; },
       {"ChromData.OpenChromData " + a}, -1, false},
      {"a download error ends it", 0, [](RunFrame& f) { f.output.downloadStatus = 7; },
       {"ChromData.OpenChromData " + a, "ChromData.DownloadChromFile " + a}, 7, false},
  };
  // Fixes what each count in the table means: 0 is a.kdat, 1 b.KDAT, 2 the text file, 3 the
  // folder, and 4 lies just past the end.
  writeList({a, b, (dir / "c.txt").string(), (dir / "d.kdat").string()});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RunFrame f;
    // Set before arrange, so that the rows about a missing list can replace it.
    f.files.ReprocessFile(list);
    f.run.countSeqRun = r.count;
    if (r.arrange) r.arrange(f);
    f.log->clear();
    EXPECT_EQ(r.result, f.raise(evtReprocessNextRun, I1, 0));
    EXPECT_EQ(r.opened, *f.log);
    ASSERT_EQ(r.message ? 1u : 0u, f.messages.shown.size());
    if (r.message) {
      EXPECT_NE(std::string::npos, f.messages.shown[0].text.find("line " + std::to_string(r.count + 1)));
    }
    if (r.result == 0) {
      // After a success the opened run must also be the frame's data file. The path is what
      // remains of the first call once its name and the blank are cut off.
      EXPECT_EQ(r.opened[0].substr(std::string("ChromData.OpenChromData ").size()), f.files.Data());
    }
  }
}

TEST(RunCycle, ResultsFileName) {
  // Just the final extension gives way, so Run.A.kdat keeps its .A. A name without an extension
  // has the new one appended, and the dot in the folder /d.x must not be mistaken for one; cutting
  // there would yield /d.krslt.
  const std::pair<std::pair<const char*, bool>, const char*> rows[] = {
      {{"/d/Run1.kdat", false}, "/d/Run1.krslt"},      {{"/d/Run1.kdat", true}, "/d/Run1_reproc.krslt"},
      {{"/d/Run.A.kdat", false}, "/d/Run.A.krslt"},    {{"/d/Run", false}, "/d/Run.krslt"},
      {{"/d.x/Run", false}, "/d.x/Run.krslt"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(r.second, workbench::control::ResultsFileName(r.first.first, r.first.second)) << r.first.first;
}

// The take-over: read-only always starts afresh under Diag_; control with a remembered hold count 0
// starts afresh but keeps the remembered names; otherwise the counter goes on from DataCount.
TEST(RunCycle, TakeOverOfARunningAutomation) {
  struct Row {
    const char* what;
    std::int32_t runMode;
    const char* prefix;
    const char* exportFile;
    std::int32_t keep;
    const char* dataCount;  // nullptr: none stored
    Calls calls;
    bool fullAutomation;
  };
  // Starting afresh shows as a second ChromFilesToHold call, which replaces the remembered number
  // by 50, and as counter 0 although DataCount holds 33. Blank names, and names with path parts
  // such as "../x", fall back to Diag_ and Diag.txt. From "12abc" the leading digits are taken,
  // giving 12, and a missing DataCount gives 0.
  const Row rows[] = {
      {"read-only", armReadOnly, "Plant", "plant.txt", 20, "33",
       {"CMethodEnhanced.ChromPreFix Diag_", "CMethodEnhanced.UseRealTime True", "CMethodEnhanced.ExportFile Diag.txt",
        "CMethodEnhanced.ChromFilesToHold 20", "CMethodEnhanced.ChromFilesToHold 50", "CAppStatus.CountSeqRun 0"},
       false},
      {"control, hold 0", armControl, "Plant", "plant.txt", 0, "33",
       {"CMethodEnhanced.ChromPreFix Plant", "CMethodEnhanced.UseRealTime True", "CMethodEnhanced.ExportFile plant.txt",
        "CMethodEnhanced.ChromFilesToHold 0", "CMethodEnhanced.ChromFilesToHold 50", "CAppStatus.CountSeqRun 0"},
       true},
      {"research, counter from DataCount", armResearch, "Plant", "plant.txt", 20, "33",
       {"CMethodEnhanced.ChromPreFix Plant", "CMethodEnhanced.UseRealTime True", "CMethodEnhanced.ExportFile plant.txt",
        "CMethodEnhanced.ChromFilesToHold 20", "CAppStatus.CountSeqRun 33"},
       true},
      {"control, no DataCount, empty names", armControl, "", "  ", 20, nullptr,
       {"CMethodEnhanced.ChromPreFix Diag_", "CMethodEnhanced.UseRealTime True", "CMethodEnhanced.ExportFile Diag.txt",
        "CMethodEnhanced.ChromFilesToHold 20", "CAppStatus.CountSeqRun 0"},
       true},
      {"control, names that could leave the folder", armControl, "../x", "a/../b.txt", 20, "12abc",
       {"CMethodEnhanced.ChromPreFix Diag_", "CMethodEnhanced.UseRealTime True", "CMethodEnhanced.ExportFile Diag.txt",
        "CMethodEnhanced.ChromFilesToHold 20", "CAppStatus.CountSeqRun 12"},
       true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RunFrame f;
    f.session.runMode = f.run.runMode = r.runMode;
    f.session.alreadyRunning = true;
    CStartRun& start = f.settings.StartRun();
    start.ChromFilePrefix(r.prefix), start.ExportFile(r.exportFile), start.KeepRuns(r.keep), start.UseRealTime(true);
    // Starts from false, so a true afterwards can come from the take-over alone; in read-only mode
    // it has to stay false.
    start.FullAutomation(false);
    if (r.dataCount) f.machine.values["DataCount"] = r.dataCount;
    f.log->clear();
    f.commands.runs.clear();
    f.runReactions.StatusEvent();
    // The detection flag is cleared ahead of the other steps, so a further status event does not
    // find it still set.
    EXPECT_EQ(join({{"CAppStatus.ProAlreadyRunningDetected False"}, r.calls}), *f.log);
    EXPECT_EQ(Calls{"ControlMainMenu True"}, f.commands.runs);
    EXPECT_EQ(r.fullAutomation, start.FullAutomation());
  }
}

// A run's first point of a channel: menus running first; a used channel's window emptied for a
// growing run (a maximised one stays so); an unused channel's window is not made, and one line says so.
TEST(RunCycle, PrepareTeechartForStartOfRun) {
  struct Row {
    std::int32_t channel;
    bool exists;
    std::int32_t state;
    Calls calls;
  };
  const Calls empty = {"frmChannelData.InitChart", "frmChannelData.SetRunviewParams 2 0 0",
                       "frmChannelData.SetChromOffsetParams 5 5"};
  // A window made here gets the full set of calls including Show; an existing one is not shown
  // again. A minimised window is brought back to normal first, a maximised one is not touched.
  // Channels 3, 0 and 5 expect an empty log, so a number outside the used channels makes no window
  // and causes no failure.
  const Row rows[] = {
      {1, false, 0, join({{"frmChannelData.SetNormalState", "frmChannelData.SetChannel 1", "frmChannelData.Show"}, empty})},
      {2, true, workbench::kStateMaximized, join({{"frmChannelData.SetChannel 2"}, empty})},
      {2, true, workbench::kStateMinimized, join({{"frmChannelData.SetNormalState", "frmChannelData.SetChannel 2"}, empty})},
      {3, false, 0, {}},
      {0, false, 0, {}},
      {5, false, 0, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.channel);
    RunFrame f;
    if (r.exists) f.channelWindow(r.channel, r.state);
    f.log->clear();
    f.commands.runs.clear();
    f.cycle.PrepareTeechartForStartOfRun(r.channel);
    // Holds for the unused channels as well: the menus switch to running before the channel is
    // judged.
    EXPECT_EQ(Calls{"ControlMainMenu True"}, f.commands.runs);
    EXPECT_EQ(r.calls, *f.log);
    // An empty call list marks an unused channel and demands the line; for a used one, nothing at
    // all may be written.
    EXPECT_EQ(r.calls.empty() ? "Run start: channel " + std::to_string(r.channel) + " is not used; its points are not shown\n"
                              : "",
              f.cycleLines.str());
  }
}

}  // namespace runcycletest

#include "IInstrument.h"
#include "LinkRunCycle.h"

namespace {

// The run cycle's reads of the instrument objects: each reads its own member, which carries a value
// that no neighbouring member has (the alarm flag apart from the verification flag in both ways).
TEST(LinkRunSession, EachReadTakesItsOwnMember) {
  ComRef<IInstrument> root = createObject<IInstrument>();
  // The session is built on the object itself, so root must outlive it; being declared first, it
  // is destroyed last.
  workbench::control::LinkRunSession session{*root};
  const auto sample = root->DAppRslt();
  // Verification and stream flags are given the opposite value in each round, so reading either of
  // them by mistake fails. The second round also catches a read that returns a constant.
  for (const bool alarm : {true, false}) {
    sample->OveralAlarm(alarm);
    sample->OveralVerification(!alarm);
    sample->StreamOK(!alarm);
    EXPECT_EQ(session.SampleAlarm(), alarm);
  }
  // Set after the session was built, so the reads must fetch current values and not copies taken
  // at construction. RunType exists on three objects and gets 6, 8 and 11, which tells them apart.
  // CalLevel 9 and Stream 10 have no row of their own; they are decoys beside the sample's run
  // type.
  root->DAppStatus()->RunMode(3);
  root->DAutomStatus()->SeqLevel(5);
  root->DAutomStatus()->RunType(6);
  root->DAutomStatus()->SeqValvePos(7);
  sample->RunType(8);
  sample->CalLevel(9);
  sample->Stream(10);
  root->DPEKRrslt()->RunType(11);
  root->DMethEnh()->ChromFilesToHold(12);
  root->DAppStatus()->CountSeqRun(13);
  const struct {
    const char* read;
    std::int32_t value, expected;
  } rows[] = {
      {"RunMode", session.RunMode(), 3},           {"SeqLevel", session.SeqLevel(), 5},
      {"AutomationRunType", session.AutomationRunType(), 6}, {"SeqValvePos", session.SeqValvePos(), 7},
      {"SampleRunType", session.SampleRunType(), 8}, {"PEKRRunType", session.PEKRRunType(), 11},
      {"ChromFilesToHold", session.ChromFilesToHold(), 12}, {"CountSeqRun", session.CountSeqRun(), 13},
  };
  for (const auto& r : rows) EXPECT_EQ(r.value, r.expected) << r.read;
}

}  // namespace
