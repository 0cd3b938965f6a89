// The File menu and the toolbar's New, Open, Save and Print popups on the main window (offscreen
// platform): every entry triggered by its object name reaches its command, the document commands
// asking their dialogs, New and Wizard their questions, resets and wizards, the data transfers
// their dialogs, the rest passed on; and the integration console started with the file name
// as one argument, no shell between.
#include "DocumentCommands.h"
#include "DocumentDoubles.h"
#include "DocumentWindowDoubles.h"

#include "DataTransferCommands.h"
#include "EditorViewCommands.h"
#include "FrameTestSupport.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "MdiStubWindows.h"
#include "MenuTree.h"
#include "NewAndWizardCommands.h"
#include "OffscreenQtApp.h"
#include "QtProgramStarter.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QThread>

#include <chrono>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace {

using namespace workbench;

// Every dialog asked, as "open <title>", "save <title>" or "printer <title>"; each cancelled.
struct DgtDialogs : DialogPort {
  std::vector<std::string> asked;
  FileDialogAnswer OpenFile(const FileDialogRequest& r) override {
    asked.push_back("open " + r.title);
    return {DialogOutcome::Cancelled, ""};
  }
  FileDialogAnswer SaveFile(const FileDialogRequest& r) override {
    asked.push_back("save " + r.title);
    return {DialogOutcome::Cancelled, ""};
  }
  PrinterOutcome ChoosePrinter(const PrinterDialogRequest& r, PrinterChoice&) override {
    asked.push_back("printer " + r.title);
    return PrinterOutcome::Cancelled;
  }
};

struct DgtStore : DocumentStore {
  std::int32_t Open(DocumentType, const std::string&, std::string& message) override {
    message = "unexpected read";
    return 1;
  }
  bool Save(DocumentType, const std::string&) override { return true; }
};

struct DgtTables : ComponentTables {
  bool DataChanged() override { return false; }
  bool SyncToEMTableYesNo() override { return true; }
};

// New's resets, logged.
struct DgtDefaults : DocumentDefaultsPort {
  CallLog log;
  explicit DgtDefaults(CallLog l) : log(std::move(l)) {}
  void ClearAllIntegrationEvents() override { log->push_back("ClearAllIntegrationEvents"); }
  void ClearAllPeakTables() override { log->push_back("ClearAllPeakTables"); }
  void ClearPeakCount(std::int32_t) override { log->push_back("ClearPeakCount"); }
  void ClearCalibrationTables(std::int32_t) override { log->push_back("ClearCalibrationTables"); }
  void EmptySequence() override { log->push_back("EmptySequence"); }
  void SetDefaultSiteInfo() override { log->push_back("SetDefaultSiteInfo"); }
  void SetDefaultFTPService() override { log->push_back("SetDefaultFTPService"); }
  void SetDefaultUSBService() override { log->push_back("SetDefaultUSBService"); }
  void ClearModbusTable() override { log->push_back("ClearModbusTable"); }
  std::int16_t AutoSamplerIndex() const override { return 1; }
  bool ExternalStreamControl() const override { return false; }
};

struct DgtPages : PagePrinter {
  bool PrintPage(const std::optional<PrinterChoice>&, const std::string&) override { return true; }
};

struct DocumentGuiFixture : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  testsupport::TempRoot root;
  frametest::FakeInstrument instrument;
  frametest::FakeCommands rest;
  CommandRouter commands{rest};
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  MainWindow window{commands};
  CallLog log = std::make_shared<std::vector<std::string>>();
  MdiStubWindows stubs{window, gui, instrument, log};
  ChildWindows windows{gui, stubs.windowFactory(), stubs.channelFactory()};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CKeldaDFilePaths paths;
  CInstSettings settings;
  MainFrame frame{{instrument, window, commands, messages, gui, windows, mainForm, files, settings}};
  MainFrameDocuments documentFrame{frame, window};
  DgtDialogs dialogPort;
  CommonDialogs dialogs{dialogPort, messages};
  DgtStore store;
  RecordingChromData chromData{log};
  RecordingReprocessList reprocess{gui, log};
  DgtTables tables;
  DgtPages pages;
  PrintServices printing{[this] { return dialogs.Printer(); }, pages};
  std::vector<std::string> workspaceRuns;
  DocumentCommands documents{{files, paths, gui, windows, documentFrame, dialogs, messages, store, chromData,
                              reprocess, tables, printing,
                              [this](const std::string& control) {
                                workspaceRuns.push_back(control);
                                return true;
                              },
                              [] { return std::string("Keldabench"); }, [] { return std::string("Kelda GC"); }}};
  DgtDefaults defaults{log};
  RecordingWizards wizards{log};
  NewAndWizardCommands newAndWizard{{frame, windows, gui, commands, messages, defaults, wizards}};
  RecordingNimbraTextFile channelDialog{log};
  RecordingBatchExport batchExport{log};
  DataTransferCommands dataTransfer{
      {dialogs, messages, files, paths, gui, chromData, channelDialog, batchExport, window}};

  void SetUp() override {
    instrument.appPath = root.dir() + "/app/";
    window.setFrame(&frame);
    stubs.setRegistry(&windows);
    commands.Add([this](const std::string& control) { return documents.Run(control); });
    commands.Add([this](const std::string& control) { return newAndWizard.Run(control); });
    commands.Add([this](const std::string& control) { return dataTransfer.Run(control); });
  }
};

// The first dialog each kind's command asks: Open, Save As (Save too, as no name is current) and
// the printer.
struct DgtKind {
  const char* open;
  const char* save;
  const char* printer;
};
const std::map<std::string, DgtKind> kDgtKinds = {
    {"Data", {"Open Data", "Save Data ...", "Print Chromatogram"}},
    {"Method", {"Open Method", "Save Method ...", "Print Method"}},
    {"Application", {"Open Application", "Save Application ...", "Print Application"}},
    {"Seq", {"Open Sequence", "Save Sequence ...", "Print Automation"}},
    {"SiteInfo", {"Open Site Info", "Save Site Info ...", "Print Site Info"}},
    {"Modbus", {"Open Modbus Conversion Table", "Save Modbus Conversion Table ...",
                "Print Modbus settings and Modbus table"}},
    {"FTP", {"Open FTP Service settings", "Save FTP Service settings ...", "FTP service settings"}},
    {"USB", {"Open USB Service settings", "Save USB Service settings ...", "USB service settings"}},
    {"Reprocess", {"Open Reprocess List", "Save Reprocess List ...", "Print automation reprocesslist"}},
};

// The dialog a File entry's document command asks first; "" when the entry is not one.
std::string dgtExpectedDialog(const std::string& control) {
  for (const auto& [prefix, kind] : kDgtKinds) {
    const std::string head = "mnuFile" + prefix;
    if (control.compare(0, head.size(), head) != 0) continue;
    const std::string command = control.substr(head.size());
    if (command == "Open") return std::string("open ") + kind.open;
    if (command == "SaveAs" || (command == "Save" && prefix != "Data")) return std::string("save ") + kind.save;
    if (command == "Print") return std::string("printer ") + kind.printer;
  }
  return "";
}

TEST_F(DocumentGuiFixture, EveryFileEntryAndToolbarPopupEntryReachesItsCommand) {
  window.resize(900, 700);
  window.show();
  windows.Open(FormKind::Reprocess);  // its Save and Save As act only while it is open

  std::vector<std::string> fileMenus{"mnuFile"};
  for (const MenuEntry& e : MenuTree())
    if (std::string(e.parent) == "mnuFile" && std::string(e.caption) != "-") fileMenus.push_back(e.name);
  int documentEntries = 0, newOrWizard = 0, transfers = 0, passedOn = 0, popupEntries = 0;
  const auto isNewOrWizard = [](const std::string& control) {
    const auto endsWith = [&control](const std::string& tail) {
      return control.size() > tail.size() && control.compare(control.size() - tail.size(), tail.size(), tail) == 0;
    };
    return control.rfind("mnuFile", 0) == 0 && (endsWith("New") || endsWith("Wizard"));
  };
  for (const MenuEntry& e : MenuTree()) {
    const std::string name = e.name;
    const std::string parent = e.parent;
    const bool inFile = std::find(fileMenus.begin(), fileMenus.end(), parent) != fileMenus.end();
    const PopupEntry* popup = FindPopupEntry(e.name);
    if ((!inFile && !popup) || name == "mnuFileExit") continue;
    QAction* a = window.action(QString::fromStdString(name));
    ASSERT_NE(nullptr, a) << name;
    if (a->isSeparator() || a->menu()) continue;
    SCOPED_TRACE(name);
    dialogPort.asked.clear();
    rest.runs.clear();
    workspaceRuns.clear();
    log->clear();
    messages.shown.clear();
    a->trigger();
    QApplication::processEvents();

    // A popup entry runs the command of its File or Report entry (or the printer, then the printout).
    const std::string runs = popup ? std::string(popup->runs) : name;
    if (popup) ++popupEntries;
    const std::string dialog = dgtExpectedDialog(runs);
    if (!dialog.empty()) {
      ++documentEntries;
      ASSERT_FALSE(dialogPort.asked.empty());
      EXPECT_EQ(dialog, dialogPort.asked.front());
      EXPECT_TRUE(rest.runs.empty());
    } else if (runs.rfind("mnuFileWorkspace", 0) == 0) {
      EXPECT_EQ(std::vector<std::string>{runs}, workspaceRuns);
      EXPECT_TRUE(rest.runs.empty());
    } else if (isNewOrWizard(runs)) {
      // Taken by New and Wizard: a question asked (Cancel), a reset or a wizard shown (Cancel).
      ++newOrWizard;
      EXPECT_TRUE(rest.runs.empty());
      EXPECT_FALSE(log->empty() && messages.shown.empty());
    } else if (runs.rfind("mnuFileDataImport", 0) == 0 || runs.rfind("mnuFileDataExport", 0) == 0 ||
               runs == "mnuFileDataBatchExportResultFiles") {
      // Taken by the data transfers: a file dialog asked (Cancel), or the batch export shown.
      ++transfers;
      EXPECT_TRUE(rest.runs.empty());
      EXPECT_FALSE(dialogPort.asked.empty() && log->empty());
    } else {
      // The reports and the configuration's printout.
      ++passedOn;
      EXPECT_TRUE(dialogPort.asked.empty());
      ASSERT_FALSE(rest.runs.empty());
      EXPECT_EQ(runs == "PrintConfiguration" ? "SelectPrinter Print Configuration" : runs, rest.runs.front());
    }
  }
  // 9 Open, 8 Save, 9 Save As and 9 Print entries; the popups' 9 Open, 8 Save and 9 Print entries.
  EXPECT_EQ(35 + 26, documentEntries);
  EXPECT_EQ(38, popupEntries);
  // 4 Wizard and 7 New entries; the New popup's 7.
  EXPECT_EQ(11 + 7, newOrWizard);
  // The data's 3 imports, 3 exports and batch export; passed on: the Print popup's two reports and
  // the configuration.
  EXPECT_EQ(7, transfers);
  EXPECT_EQ(3, passedOn);
}

TEST(DocumentConsoleExport, TheFileNameIsOneArgumentOfTheConfiguredProgram) {
  frametest::offscreenQtApp();
  testsupport::TempRoot root;
  const std::string dir = root.dir() + "/";
  const std::string script = dir + "console.sh";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << dir << "args.txt\"\n";
  }
  ::chmod(script.c_str(), 0755);
  QtProgramStarter starter;
  CallLog log = std::make_shared<std::vector<std::string>>();
  RecordingChromData chromData(log, &starter, script);
  const std::string file = dir + "run 7; touch " + dir + "pwned";
  chromData.ExportToIntegrateConsole(file);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!testsupport::fileExists(dir + "args.txt") && std::chrono::steady_clock::now() < deadline)
    QThread::msleep(10);
  QThread::msleep(50);  // the line written whole
  EXPECT_EQ("1\n" + file + "\n", testsupport::readFile(dir + "args.txt"));
  EXPECT_FALSE(testsupport::fileExists(dir + "pwned"));
  EXPECT_EQ(std::vector<std::string>{"ChromData.ExportToIntegrateConsole " + file}, *log);

  // No program configured: nothing is started.
  RecordingChromData none(log, &starter);
  none.ExportToIntegrateConsole(file);
  EXPECT_FALSE(starter.Start("", {file}));
}

}  // namespace
