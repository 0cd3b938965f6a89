// A single run from the workbench on AnalyzerEmulator (instrument 1001: channels 1 and 2), end to
// end: the main window with its chromatogram windows, the integration report, the command menus and
// the run cycle in its reactions, InstrumentLink's engine on Qt's loop. The run is started as the start
// command queues it once the analyser reads "Ready"; the windows fill with the live points, the
// results reach both reports, the data file reopens with the windows' points, the application
// report prints into a PDF file with the analyser's run counter, and the menus return to idle.
// A second run on the same emulator is stopped half-way as the stop command stops a single run, and
// the menus return to idle.
#include "AnalyzerCoreTestSupport.h"
#include "ChildProcess.h"
#include "AppReportFill.h"
#include "AppReportLater.h"
#include "ChromData.h"
#include "ChromDataFile.h"
#include "ChromatogramWindowChannels.h"
#include "ClientLibrary.h"
#include "ComboBoxTypeLib.h"
#include "ControlMenus.h"
#include "ControlWindowKit.h"
#include "DocumentDoubles.h"
#include "EmulatorFolder.h"
#include "EmulatorSessionKit.h"
#include "EventReactions.h"
#include "Generic.h"
#include "ExportLogs.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "LinkTestSupport.h"
#include "LinkChromatogram.h"
#include "LinkInstrument.h"
#include "LinkReactions.h"
#include "LinkRunCycle.h"
#include "LinkRunFiles.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "RegistryTestSupport.h"
#include "MdiChromatogramEditors.h"
#include "OffscreenQtApp.h"
#include "PdfReadBack.h"
#include "PrintFrame.h"
#include "QtEventLoop.h"
#include "QtPrintSurface.h"
#include "ReportPrint.h"
#include "ReportEditors.h"
#include "ResultsExport.h"
#include "SettingsStore.h"
#include "StartCommand.h"
#include "StopPresenter.h"
#include "RunCycleKit.h"
#include "StubWindows.h"
#include "TempRoot.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <csignal>
#include <algorithm>
#include <functional>
#include <regex>
#include <thread>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace runemutest {

using namespace std::chrono_literals;
using emusession::readInt;
using emusession::runUntil;
// The shortest run the analyser takes.
constexpr int kRunSeconds = 10;

// What the engine ran, with the results it reported, and the session's messages: the story of a
// failure.
struct Trace : IEventControlEvents, IInstrumentEvents {
  std::vector<std::string> lines;
  void EventCompleted(std::int32_t id, std::int32_t, const EventData&) override {
    if (id != evtGetInstrumentStatus && id != evtWaitForGetDetectorData && id != evtGetDetectorData)
      lines.push_back("done " + std::to_string(id));
  }
  void InteractionRequestExecEvent(std::int32_t id, std::int32_t stage, std::int32_t& result) override {
    if (result != 0) lines.push_back(std::to_string(id) + " at " + std::to_string(stage) + " result " + std::to_string(result));
  }
  void Message(const std::string& text, std::int32_t) override { lines.push_back("message " + text); }
  std::string text() const { return ::testing::PrintToString(lines); }
};

// The program's pieces over one session: as KeldaInst wires them, with the frame's menu commands and
// the run's files recorded.
struct Workbench {
  explicit Workbench(const ComRef<IInstrument>& root) : instrument(root) {
    commands.menus = &menus;
    window.setFrame(&frame);
    frame.SetReactions(&reactions);
    instrument->IEventControl()->Events().advise(std::shared_ptr<IEventControlEvents>(std::shared_ptr<void>(), &frame));
    instrument->IEventControl()->Events().advise(feed);
    instrument->IEventControl()->Events().advise(trace);
    instrument->Events().advise(trace);
    workbench::WindowRegistry& registry = testRegistry.registry;
    registry.SetChannelWindows(chromatograms.factory());
    registry.Add({{FormKind::IntegrationReport, "frmPEKRReport", "", 0, 0,
                   [this](const workbench::WindowKind&) -> std::shared_ptr<workbench::EditorWindow> {
                     return std::make_shared<workbench::results::IntegrationReportEditor>(
                         workbench::results::ReportSourcesOf(*instrument), false);
                   }},
                  {FormKind::AnyAppReport, "frmAnyAppReport", "", 0, 0,
                   [this](const workbench::WindowKind&) -> std::shared_ptr<workbench::EditorWindow> {
                     return std::make_shared<workbench::results::ApplicationReportEditor>(
                         machine, workbench::results::ReportSourcesOf(*instrument), &appReportFill);
                   }}});
    frametest::AddRemainingKinds(registry, [](FormKind k) { return std::make_shared<workbench::StubWindow>(k, nullptr); });
  }
  ~Workbench() { frame.SetReactions(nullptr); }

  std::shared_ptr<workbench::results::ChromatogramEditor> chromatogram(std::int32_t channel) const {
    return std::dynamic_pointer_cast<workbench::results::ChromatogramEditor>(gui.ChannelData(channel));
  }
  // The report rows of a channel's peaks.
  int peakRows(std::int32_t channel) {
    const auto* w = dynamic_cast<workbench::results::IntegrationReportEditor*>(windows.Find(FormKind::IntegrationReport));
    if (!w) return -1;
    int rows = 0;
    const workbench::results::ReportGrid& grid = const_cast<workbench::results::IntegrationReportEditor*>(w)->Report().Grid();
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
      if (grid.Text(r, 1) == std::to_string(channel) && !grid.Text(r, 3).empty()) ++rows;
    return rows;
  }
  // The application report's value of a sample row: the first filled cell after its label ("" when
  // the row or the window is missing).
  std::string appReportValue(const std::string& label) {
    auto* w = dynamic_cast<workbench::results::ApplicationReportEditor*>(windows.Find(FormKind::AnyAppReport));
    if (!w) return "";
    const workbench::results::ReportGrid& grid = w->Report().SampleGrid();
    for (int r = 0; r < grid.Rows(); ++r)
      for (int c = 0; c + 1 < grid.Columns(); ++c)
        if (grid.Text(r, c) == label)
          for (int v = c + 1; v < grid.Columns(); ++v)
            if (!grid.Text(r, v).empty()) return grid.Text(r, v);
    return "";
  }
  // Both reports open, as the user has them before the run.
  void open() {
    windows.Open(FormKind::IntegrationReport);
    windows.Open(FormKind::AnyAppReport);
  }
  // The start command's part that reaches the engine: a single run queued, the menus running.
  void startSingleRun() {
    // The start dialog's choices for an analysis of stream 1.
    CStartRun& start = settings.StartRun();
    start.SampleType(0), start.CalLevel(0), start.StreamNr(1), start.RFCalcMode(0), start.Replicates(1),
        start.CurrentReplicate(1);
    instrument->IEventControl()->AddEvent(evtRunAboutToStart, evMiddle, std::int32_t{epPARAM1_ID_START_RUN_PEKR});
    commands.ControlMainMenu(true);
  }

  // The stop command's part for a single run: the stop queued, the PC's run flag cleared.
  void stopSingleRun() {
    instrument->IEventControl()->AddEvent(evtStopRunNow, evMiddle, std::int16_t{0});
    instrument->DAppStatus()->InRunMode(false);
  }

  ComRef<IInstrument> instrument;
  std::shared_ptr<Trace> trace = std::make_shared<Trace>();
  reactiontest::Log log = std::make_shared<reactiontest::Calls>();
  workbench::LinkInstrument link{*instrument, [] {}};
  controltest::ForwardingCommands commands;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  workbench::MainWindow window{commands};
  workbench::results::LinkChromatogram chromatogramLink{*instrument};
  std::shared_ptr<workbench::results::ChromatogramFeed> feed = std::make_shared<workbench::results::ChromatogramFeed>(
      chromatogramLink, [this](std::int32_t channel) { cycle.PrepareTeechartForStartOfRun(channel); }, nullptr);
  frametest::TestRegistry testRegistry{gui, window};
  workbench::results::MdiChromatogramEditors chromatograms{{window, gui, chromatogramLink, feed}, testRegistry.registry};
  workbench::ChildWindows& windows = testRegistry.windows();
  CFormProperties mainForm;
  CKeldaDFiles& files = *instrument->IKeldaData()->DKeldaDFiles();
  CInstSettings settings;
  workbench::MainFrame frame{{link, window, commands, messages, gui, windows, mainForm, files, settings}};
  workbench::control::ControlMenus menus{{[this] { return workbench::control::ControlFactsOf(*instrument); }, frame.Menus(), window,
                                 nullptr}};
  frametest::MapSettings machine = frametest::EmulatorSettings();
  workbench::control::LinkReactionInstrument reactionInstrument{*instrument};
  workbench::control::LinkInstrumentFiles instrumentFiles{*instrument};
  workbench::control::InstrumentFileTransfer transfer{instrumentFiles, machine, reactionInstrument};
  reactiontest::FakeExports exports{log};
  workbench::RecordingWizards wizards{log};
  workbench::RecordingChromData chromData{log};
  workbench::control::LinkRunSession session{*instrument};
  frametest::FakeDateTimeClock clock;
  // The run's files as the program has them: the data file over the chromatogram windows, the
  // exports, and the application report printed into a PDF file.
  testsupport::TempRoot printRoot;
  std::string pdf = printRoot.dir() + "/application.pdf";
  workbench::vocabulary::InstrumentIOPoints ioPoints{*instrument};
  const workbench::vocabulary::ComboBoxTypeLib names{*instrument, ioPoints};
  workbench::results::AppReportLater appReportLater;
  workbench::results::ApplicationReportFill appReportFill{names, &appReportLater};
  workbench::dataio::ChromatogramWindowChannels chromWindows{
      gui, [this](std::int32_t channel, bool normal) { frame.EmptyChannelWindow(channel, normal); }};
  workbench::dataio::ChromData chromFile{{*instrument, chromWindows, messages, gui}};
  workbench::dataio::ExportLogs exportLogs{*instrument, clock, messages, workbench::vocabulary::UserNumberStyle};
  workbench::dataio::ResultsExport resultsExport{*instrument, exportLogs, clock, workbench::vocabulary::UserNumberStyle};
  workbench::printing::QtPrintSurface printSurface{[this] { return std::optional<workbench::PrinterChoice>({"", pdf}); }};
  workbench::printing::PrintFrame printFrame{{printSurface, messages, machine, clock, *instrument, gui,
                                    [] { return std::string("Workbench"); }, [] { return std::string("Analyser"); },
                                    [this] { return chromFile.RunInfo(); }}};
  workbench::printing::ReportPrint reportPrint{{printFrame, *instrument, nullptr, &machine, &names}};
  workbench::control::LinkRunFiles output{{exportLogs, resultsExport, chromFile, transfer, messages, nullptr,
                                  [this] { reportPrint.PrintApplicationReport(); },
                                  [this](std::uint8_t level) { chromFile.RunInfoCalibLevel(level); }, nullptr}};
  workbench::control::RunCycle cycle{{frame, link, commands, messages, gui, windows, settings, files, window, session, output,
                             machine, clock}};
  workbench::control::EventReactions reactions{{frame, window, link, messages, gui, windows, settings, files, reactionInstrument,
                                       wizards, chromData, transfer, exports, nullptr, nullptr, &cycle}};
};

// The session connected in control mode, the run's settings written through the client library as
// the engine's own cycle test writes them.
class RunOnTheEmulator : public emusession::SessionOnTheEmulator {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startSession([this] {
      instrument_->DAppStatus()->CountSeqRun(0);
      const auto enhanced = instrument_->DMethEnh();
      enhanced->ChromPreFix("RUN");
      enhanced->ChromFilesToHold(100);
      enhanced->UseRealTime(false);
      w_ = std::make_unique<Workbench>(instrument_);
      w_->frame.Load();
    }));
    const std::int32_t gc = ClientLibrary::ConnectionHandle();
    for (std::int32_t channel : {1, 2})
      ASSERT_EQ(0, ClientLibrary::WriteParam(gc, 0, channel, 0, 204, kRunSeconds, kRunSeconds));
    ASSERT_EQ(0, ClientLibrary::WriteParam(gc, 0, 0, 0, 10, 0.0, 0));
    ASSERT_EQ(0, ClientLibrary::WriteParam(gc, 0, 0, 0, 8, 1.0, 1));
    // A start sent before the analyser is ready would be dropped.
    ASSERT_TRUE(runUntil([] { return readInt(102) == isINST_STATE_READY; }, 30s)) << readInt(102);
  }
  void detach() override { w_.reset(); }

  // The analyser's chromatogram file of the run fetched and opened into the windows, with a real FTP
  // server serving the emulator's folder and the session out of emulation: with the setting
  // "UseRFile" "1" through the remote-file service although FTP answers, without it by FTP.
  void fetchTheAnalysersChromatogram(Workbench& w) {
    ASSERT_TRUE(testsupport::fileExists(folder_.dir() + "/CHROM.DAT"));
    const std::string commandLog = pcRoot_.dir() + "/ftp-commands.log";
    pcport::SettingsStore store(pcport::SettingsStore::Scope::User);
    std::string error;
    ASSERT_TRUE(store.write("Link", "FtpUser", "chrom-user", &error)) << error;
    ASSERT_TRUE(store.write("Link", "FtpPassword", "Chrom-pw-7q", &error)) << error;
    testsupport::ChildProcess ftp({"/usr/bin/python3", testsupport::sourcePath("analyzer/FTPClient/tests/ftp_server.py"),
                                   std::to_string(folder_.port(21)), folder_.dir(), "chrom-user", "Chrom-pw-7q",
                                   commandLog});
    ASSERT_TRUE(ftp.waitForOutput("READY", 10s)) << ftp.err();
    const auto app = instrument_->DAppStatus();
    const bool emulation = app->EmuMode();
    frametest::MapSettings ftpSettings = w.machine;
    ftpSettings.values.erase(workbench::RegAccess::kUseRFile);
    workbench::control::InstrumentFileTransfer byFtp{w.instrumentFiles, ftpSettings, w.reactionInstrument};
    struct Way {
      const char* name;
      workbench::control::InstrumentFileTransfer& transfer;
      bool ftp;
    };
    app->EmuMode(false);
    for (const Way& way : {Way{"rfile", w.transfer, false}, Way{"ftp", byFtp, true}}) {
      SCOPED_TRACE(way.name);
      const std::string file = pcRoot_.dir() + "/" + way.name + ".kdat";
      EXPECT_EQ(0, way.transfer.UploadChromFile(file, w.messages)) << ::testing::PrintToString(w.messages.shown);
      const std::string log = testsupport::readFile(commandLog);
      EXPECT_EQ(way.ftp, log.find("RETR CHROM.DAT") != std::string::npos) << log;
      ASSERT_EQ(0, w.chromFile.OpenChromData(file));
      for (std::int32_t channel : {1, 2}) EXPECT_NEAR(kRunSeconds * 100, w.chromatogram(channel)->GetChromTotalPoints(), 1);
    }
    app->EmuMode(emulation);
  }
  bool menusIdle() const { return w_->frame.Menus().enabled("mnuControlStart"); }

  std::unique_ptr<Workbench> w_;
};

// Under Xvfb (run_cycle_xvfb.py): the main window with channel 1's window maximised, "shown" on
// standard output, and Qt's loop running until a line arrives on standard input.
void showForAPicture(Workbench& w) {
  w.window.resize(1200, 800);
  w.window.move(0, 0);
  w.window.show();
  w.window.move(0, 0);
  w.chromatogram(1)->Frame().WindowState(workbench::kStateMaximized);
  runUntil([] { return false; }, 500ms);
  std::printf("shown\n");
  std::fflush(stdout);
  pollfd in{0, POLLIN, 0};
  ASSERT_TRUE(runUntil([&in] { return ::poll(&in, 1, 0) > 0; }, 30s)) << "no answer on standard input";
  w.window.hide();
}

TEST_F(RunOnTheEmulator, ARunFillsTheWindowsAndTheReportAndASecondIsStoppedHalfWay) {
  Workbench& w = *w_;
  const auto app = instrument_->DAppStatus();
  w.open();
  w.startSingleRun();
  EXPECT_FALSE(menusIdle());
  ASSERT_TRUE(runUntil([&] { return app->RequestStoreChrom() || app->InRunMode(); }, 20s))
      << w.trace->text() << emulator_->err();
  // The run's end and its results, in the order the analyser's and the data stream's timing gives.
  const auto done = [&w](std::int32_t id) {
    return std::count(w.trace->lines.begin(), w.trace->lines.end(), "done " + std::to_string(id)) > 0;
  };
  ASSERT_TRUE(runUntil([&] { return done(evtRunEnded) && done(evtReadPEKR); }, 40s))
      << w.trace->text() << emulator_->err();
  EXPECT_GT(w.peakRows(1), 0);
  EXPECT_GT(w.peakRows(2), 0);
  for (std::int32_t channel : {1, 2}) {
    SCOPED_TRACE(channel);
    const auto chromatogram = w.chromatogram(channel);
    ASSERT_NE(nullptr, chromatogram);
    EXPECT_NEAR(kRunSeconds * 100, chromatogram->GetChromTotalPoints(), 1);
  }
  EXPECT_EQ(nullptr, w.gui.ChannelData(3));
  EXPECT_FALSE(app->InRunMode());
  // The run counter kept for a later take-over; the run's data file and its results report in the
  // data folder under the prefix and the counter.
  EXPECT_EQ(1, app->CountSeqRun());
  EXPECT_EQ(std::to_string(app->CountSeqRun()), w.machine.values["DataCount"]);
  const std::string dataPath = instrument_->IKeldaData()->DKeldaDFilePaths()->DataPath();
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(dataPath)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".krslt" || extension == ".kdat") written.push_back(entry.path().filename().string());
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ((std::vector<std::string>{"RUN001.kdat", "RUN001.krslt"}), written) << " in " << dataPath << w.trace->text();
  // The data file reopens with the points the windows hold.
  {
    std::ifstream in(dataPath + "RUN001.kdat", std::ios::binary);
    const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const workbench::dataio::ChromFileContents read = workbench::dataio::ParseChromFile(image.data(), image.size());
    ASSERT_EQ(workbench::dataio::ChromFileContents::Outcome::Read, read.outcome) << read.message;
    for (std::int32_t channel : {1, 2}) {
      SCOPED_TRACE(channel);
      const auto chromatogram = w.chromatogram(channel);
      const std::vector<std::int32_t>& points = read.points[static_cast<std::size_t>(channel - 1)];
      ASSERT_EQ(static_cast<std::size_t>(chromatogram->GetChromTotalPoints()), points.size());
      std::size_t differing = 0;
      for (std::size_t i = 0; i < points.size(); ++i)
        differing += points[i] != chromatogram->GetChromSinglePoint(static_cast<std::int32_t>(i));
      EXPECT_EQ(0u, differing);
    }
    EXPECT_TRUE(read.points[2].empty() && read.points[3].empty());
  }
  // The application report and its printout carry the analyser's run counter.
  const std::int32_t counter = readInt(2202);
  EXPECT_GT(counter, 0);
  EXPECT_EQ(std::to_string(counter), w.appReportValue("Run Number"));
  w.output.PrintApplicationReport();
  ASSERT_FALSE(w.printSurface.Failed());
  const std::string printed = printtest::pdfText(w.pdf);
  EXPECT_NE(std::string::npos, printed.find("SAMPLE")) << printed;
  EXPECT_TRUE(std::regex_search(printed, std::regex("Run Number +" + std::to_string(counter) + "\\b"))) << printed;
  ASSERT_TRUE(runUntil([&] { return menusIdle(); }, 10s));
  ASSERT_NO_FATAL_FAILURE(fetchTheAnalysersChromatogram(w));
  if (std::getenv("RUN_CYCLE_PICTURE")) {
    ASSERT_NO_FATAL_FAILURE(showForAPicture(w));
  }

  // A second run on the same analyser, stopped half-way.
  ASSERT_TRUE(runUntil([] { return readInt(102) == isINST_STATE_READY; }, 30s)) << readInt(102);
  w.trace->lines.clear();
  w.startSingleRun();
  // Half the run's points after its start emptied the window.
  const auto halfWay = [&] {
    const std::int32_t points = w.chromatogram(1)->GetChromTotalPoints();
    return done(evtRunStartedDetected) && points >= kRunSeconds * 50 && points < kRunSeconds * 100;
  };
  ASSERT_TRUE(runUntil(halfWay, 30s)) << w.trace->text() << emulator_->err();
  w.stopSingleRun();
  EXPECT_FALSE(menusIdle());
  ASSERT_TRUE(runUntil([&] { return instrument_->DAutomStatus()->RunMode() == 0 && menusIdle(); }, 20s))
      << w.trace->text() << " automation " << instrument_->DAutomStatus()->RunMode() << " in run "
      << app->InRunMode() << " idle " << menusIdle();
  EXPECT_TRUE(done(evtStopRunNow));
  EXPECT_LT(w.chromatogram(1)->GetChromTotalPoints(), kRunSeconds * 100);
}

// Control > Start > Single Run as the user chooses it in the start dialog, on the emulator's own
// configuration (no stream selector, so the dialog shows no stream list): the analyser takes the single
// run's settings and runs it, and no error box comes up; then it is stopped.
TEST_F(RunOnTheEmulator, TheStartDialogsSingleRunRunsWithoutAStreamSelector) {
  Workbench& w = *w_;
  ASSERT_EQ(0, instrument_->DConfig()->AutoSamplerIndex());
  const auto messagesShown = [&w] {
    std::string text;
    for (const frametest::ShownMessage& m : w.messages.shown) text += m.title + ": " + m.text + "\n";
    return text;
  };
  workbench::control::StartCommand start(
      {{*instrument_, w.settings, w.messages, w.exportLogs, w.clock, nullptr,
        [&w] { w.commands.ControlMainMenu(true); }, nullptr, nullptr},
       [this](std::int32_t id, std::int32_t priority, const EventData& data) {
         return instrument_->IEventControl()->AddEvent(id, priority, data);
       },
       [](std::int32_t) { return 0; },
       nullptr,
       [this] { return workbench::control::StartDialogFactsOf(*instrument_); },
       [](workbench::control::StartPresenter& d) { d.clickStart(workbench::control::kSingleRun); },
       nullptr});
  start.Run();
  constexpr std::int32_t kRunningManual = 1;
  ASSERT_TRUE(runUntil([&] { return readInt(138) == kRunningManual || !w.messages.shown.empty(); }, 30s))
      << w.trace->text() << emulator_->err();
  EXPECT_EQ("", messagesShown());
  EXPECT_EQ(kRunningManual, readInt(138));
  EXPECT_EQ(1, readInt(62)) << "the stream position the analyser took";

  w.stopSingleRun();
  ASSERT_TRUE(runUntil([&] { return instrument_->DAutomStatus()->RunMode() == 0 && menusIdle(); }, 20s))
      << w.trace->text();
}

// Full automation stopped during its first run with the stop dialog's picture ("complete current
// run"): the run goes on to its end, the analyser integrates it (its run counter moves by one), the
// workbench takes its results (the application report, one export line, the data file), and then
// the analyser and the workbench are idle; the error list holds the stop.
TEST_F(RunOnTheEmulator, AStopDuringAnAutomationRunKeepsThatRunsResults) {
  Workbench& w = *w_;
  const auto app = instrument_->DAppStatus();
  const std::string exportPath = pcRoot_.dir() + "/Export/";
  testsupport::makeDirs(exportPath);
  instrument_->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(exportPath);
  const auto enhanced = instrument_->DMethEnh();
  enhanced->ExportToFile(true);
  enhanced->ExportFile("Export.txt");
  const auto done = [&w](std::int32_t id) {
    return std::count(w.trace->lines.begin(), w.trace->lines.end(), "done " + std::to_string(id)) > 0;
  };
  // Runs without end and without a wait between them: only the stop ends the automation.
  const std::int32_t gc = ClientLibrary::ConnectionHandle();
  ASSERT_EQ(0, ClientLibrary::WriteParam(gc, 0, 0, 0, 12, 1.0, 1));
  ASSERT_EQ(0, ClientLibrary::WriteParam(gc, 0, 0, 0, 11, 0.0, 0));
  w.open();
  const std::int32_t counterBefore = readInt(2202);
  ASSERT_GE(counterBefore, 0);
  // The start command's full automation.
  instrument_->IEventControl()->AddEvent(evtCmdStartAutomation, evMiddle, std::int32_t{0});
  w.commands.ControlMainMenu(true);
  const auto halfWay = [&] {
    const auto chromatogram = w.chromatogram(1);
    const std::int32_t points = chromatogram ? chromatogram->GetChromTotalPoints() : 0;
    return done(evtRunStartedDetected) && points >= kRunSeconds * 50 && points < kRunSeconds * 100;
  };
  ASSERT_TRUE(runUntil(halfWay, 40s)) << w.trace->text() << emulator_->err();
  ASSERT_EQ(counterBefore, readInt(2202));
  ASSERT_FALSE(done(evtReadPEKR));

  // The stop dialog's picture.
  frametest::FakeTimerClock timers;
  workbench::control::StopPresenter stop(
      {*instrument_,
       [this](std::int32_t id, std::int32_t priority, const EventData& data) {
         return instrument_->IEventControl()->AddEvent(id, priority, data);
       },
       timers.factory(), nullptr, nullptr, [&w](const std::string& line) { w.exportLogs.AddToErrorList(line, false); },
       [&w](const std::string& text) { w.messages.show(text, workbench::MsgButtons::OK, workbench::MsgIcon::None, ""); }});
  stop.clickStop();
  EXPECT_TRUE(done(evtCmdStopAutomation) || !menusIdle());

  ASSERT_TRUE(runUntil([&] { return done(evtRunEnded) && done(evtReadPEKR) && menusIdle(); }, 40s))
      << w.trace->text() << " automation " << instrument_->DAutomStatus()->RunMode() << emulator_->err();
  EXPECT_TRUE(done(evtCmdStopAutomation));
  EXPECT_EQ(0, instrument_->DAutomStatus()->RunMode());
  EXPECT_FALSE(app->RunningSeq());
  // The analyser integrated the stopped run, and the workbench has its results.
  const std::int32_t counter = readInt(2202);
  EXPECT_EQ(counterBefore + 1, counter);
  EXPECT_EQ(std::to_string(counter), w.appReportValue("Run Number"));
  EXPECT_GT(w.peakRows(1), 0);
  const std::string exported = testsupport::readFile(exportPath + "Export.txt");
  EXPECT_EQ(2, std::count(exported.begin(), exported.end(), '\n')) << "a header and the run's line:\n" << exported;
  const std::string dataPath = instrument_->IKeldaData()->DKeldaDFilePaths()->DataPath();
  EXPECT_TRUE(testsupport::fileExists(dataPath + "RUN001.kdat")) << w.trace->text();
  EXPECT_TRUE(testsupport::fileExists(dataPath + "RUN001.krslt"));
  const std::string errorList = testsupport::readFile(exportPath + "ErrorList.txt");
  EXPECT_NE(std::string::npos, errorList.find(workbench::control::StopPresenter::kAutomationStopLine)) << errorList;
  EXPECT_TRUE(w.messages.shown.empty()) << w.messages.shown.front().text;
}

// A reprocess list of three stored runs on the analyser: each entry opened and put, recalculated and
// its results written beside it; the list's end (entry 3: status 2) ends the sequence.
TEST_F(RunOnTheEmulator, AListOfThreeStoredRunsIsReprocessed) {
  Workbench& w = *w_;
  const auto app = instrument_->DAppStatus();
  const auto done = [&w](std::int32_t id) {
    return std::count(w.trace->lines.begin(), w.trace->lines.end(), "done " + std::to_string(id));
  };
  w.startSingleRun();
  ASSERT_TRUE(runUntil([&] { return done(evtRunEnded) && done(evtReadPEKR) && menusIdle(); }, 40s))
      << w.trace->text() << emulator_->err();
  const std::string dataPath = instrument_->IKeldaData()->DKeldaDFilePaths()->DataPath();
  const std::string folder = pcRoot_.dir() + "/Reprocess/";
  testsupport::makeDirs(folder);
  std::string list;
  for (const char* name : {"a", "b", "c"}) {
    std::filesystem::copy_file(dataPath + "RUN001.kdat", folder + name + ".kdat");
    list += folder + name + ".kdat\r\n";
  }
  std::ofstream(folder + "three.klst", std::ios::binary) << list;
  w.files.ReprocessFile(folder + "three.klst");
  w.trace->lines.clear();
  // The analyser's own file of the run differs from the stored one, so the entries' put shows.
  const std::string analysersFile = folder_.dir() + "/CHROM.DAT";
  ASSERT_NE(testsupport::readFile(folder + "c.kdat"), testsupport::readFile(analysersFile));

  // What the start command does for a reprocess list.
  app->NewResultsDetected(false);
  w.settings.StartRun().RecalcSequence(VariantBool(true));
  instrument_->IEventControl()->AddEvent(evtStartReprocessAutomation, evMiddle, std::int32_t{0});
  ASSERT_TRUE(runUntil([&] { return done(evtReprocessNextRun) == 4 && !app->ReprocessSequence(); }, 45s))
      << w.trace->text() << emulator_->err();
  EXPECT_EQ(3, done(evtReadPEKR)) << w.trace->text();
  EXPECT_TRUE(testsupport::readFile(folder + "c.kdat") == testsupport::readFile(analysersFile));
  for (const char* name : {"a", "b", "c"})
    EXPECT_TRUE(testsupport::fileExists(folder + name + "_reproc.krslt")) << name;
  const auto enhanced = instrument_->DMethEnh();
  EXPECT_EQ("Reproc_", Generic::StripNulls(enhanced->ChromPreFix()));
  EXPECT_EQ("Reproc.txt", Generic::StripNulls(enhanced->ExportFile()));
  EXPECT_EQ(0, app->CountSeqRun());
  EXPECT_TRUE(w.messages.shown.empty()) << w.messages.shown.front().text;
  // The last entry's points are in the windows.
  for (std::int32_t channel : {1, 2}) EXPECT_NEAR(kRunSeconds * 100, w.chromatogram(channel)->GetChromTotalPoints(), 1);
}

}  // namespace runemutest
