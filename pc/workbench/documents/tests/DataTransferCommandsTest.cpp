// File > Data's imports and exports without a display: the real common dialogs over a scripted
// dialog port, the chromatogram data, channel dialog and batch export doubles recording into one
// log, and a temporary folder for the files that exist or not.
#include "DataTransferCommands.h"
#include "DocumentDoubles.h"
#include "DocumentWindowDoubles.h"
#include "StubWindows.h"

#include "ChildWindows.h"
#include "FrameTestSupport.h"
#include "MenuTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace workbench;
using DtLog = std::vector<std::string>;

struct DtDialogs : DialogPort {
  struct Asked {
    std::string kind;  // "open" or "save"
    FileDialogRequest request;
  };
  std::vector<Asked> asked;
  std::deque<std::string> replies;  // the chosen paths; "" cancels, and so does an empty script

  FileDialogAnswer reply(const char* kind, const FileDialogRequest& r) {
    asked.push_back({kind, r});
    if (replies.empty() || replies.front().empty()) {
      if (!replies.empty()) replies.pop_front();
      return {DialogOutcome::Cancelled, ""};
    }
    const std::string path = replies.front();
    replies.pop_front();
    return {DialogOutcome::Accepted, path};
  }
  FileDialogAnswer OpenFile(const FileDialogRequest& r) override { return reply("open", r); }
  FileDialogAnswer SaveFile(const FileDialogRequest& r) override { return reply("save", r); }
  PrinterOutcome ChoosePrinter(const PrinterDialogRequest&, PrinterChoice&) override {
    return PrinterOutcome::Cancelled;
  }
};

using DtView = frametest::QuietFramePort;

struct DtStarter : ProgramStarter {
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
    started.emplace_back(program, arguments);
    return true;
  }
};

struct DataTransferFixture : ::testing::Test {
  std::string tmp;
  DtDialogs dialogPort;
  frametest::RecordingMessages messages;
  CommonDialogs dialogs{dialogPort, messages};
  CKeldaDFiles files;
  CKeldaDFilePaths paths;
  CAppStatusGUI gui;
  std::shared_ptr<DtLog> log = std::make_shared<DtLog>();
  DtStarter starter;
  RecordingChromData chromData{log, &starter, "/opt/console/integrate"};
  RecordingNimbraTextFile channelDialog{log};
  RecordingBatchExport batchExport{log};
  DtView view;
  DataTransferCommands commands{
      {dialogs, messages, files, paths, gui, chromData, channelDialog, batchExport, view}};

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "wb118n-data-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    tmp = pattern;
    std::filesystem::create_directories(tmp + "/Data");
    std::filesystem::create_directories(tmp + "/exchange/v1.2");
    paths.DataPath(tmp + "/Data/");
    files.Data(tmp + "/Data/current.kdat");
    // Only channel 1 has its chromatogram window.
    gui.ChannelData(1, std::make_shared<StubChannelEditor>(gui, nullptr));
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
  }
  void touch(const std::string& path) { std::ofstream(path) << "x"; }
  DtLog takeLog() {
    DtLog taken = *log;
    log->clear();
    return taken;
  }
};

// ---- Cancel ----

// Cancel in the file dialog ends every entry before anything changes; Cancel in the channel dialog
// keeps only the chosen file's name.
TEST_F(DataTransferFixture, CancelAtEachDialog) {
  struct Case {
    const char* control;
    bool channelDialog;
    bool import;
  };
  const Case cases[] = {
      {"mnuFileDataImportFTP", false, true},       {"mnuFileDataImportNimbra", false, true},
      {"mnuFileDataImportRookwell", false, true},  {"mnuFileDataExportNimbra", false, false},
      {"mnuFileDataExportRookwell", false, false}, {"mnuFileDataExportNimbraConsole", false, false},
      {"mnuFileDataImportNimbra", true, true},     {"mnuFileDataExportNimbra", true, false},
  };
  const std::string chosen = tmp + "/exchange/v1.2/run7.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + (c.channelDialog ? " at the channel dialog" : " at the file dialog"));
    files.CustomDataFile("/old/last.txt");
    paths.CustomDataPath("/old/");
    dialogPort.replies = {c.channelDialog ? chosen : ""};
    channelDialog.channel = 0;
    ASSERT_TRUE(commands.Run(c.control));
    EXPECT_EQ(c.channelDialog ? chosen : "/old/last.txt", files.CustomDataFile());
    EXPECT_EQ("/old/", paths.CustomDataPath());
    EXPECT_EQ(tmp + "/Data/current.kdat", files.Data());
    EXPECT_EQ(0, view.captions);
    DtLog expected;
    if (c.channelDialog)
      expected = {std::string("dlgNimbraTextFile.SetImportExportText ") + (c.import ? "True" : "False"),
                  "dlgNimbraTextFile.ShowModal", "dlgNimbraTextFile.Unload"};
    EXPECT_EQ(expected, takeLog());
    EXPECT_TRUE(messages.shown.empty());
  }
}

// ---- imports ----

// "run7" from any folder, a dotted one too, becomes "<DataPath>run7.kdat": written at once, current,
// in the title; the next import or export dialog starts in run7's folder, on run7's name.
TEST_F(DataTransferFixture, ImportKeepsTheDataFileInTheDataFolder) {
  struct Case {
    const char* control;
    const char* file;
    const char* title;
    const char* filter;
    const char* read;
  };
  const Case cases[] = {
      {"mnuFileDataImportFTP", "run7.dat", "Import FTP Service data file", "FTP Service data (*.dat)|*.dat",
       "ChromData.OpenChromDataFile "},
      {"mnuFileDataImportNimbra", "run7.txt", "Import Nimbra data file", "Nimbra data (*.txt)|*.txt",
       "ChromData.ImportNimbraAsc "},
      {"mnuFileDataImportRookwell", "run7.asc", "Import Clearbook CDS Peakfold Ascii data file",
       "Ascii data (*.asc)|*.asc", "ChromData.ImportTallisAsc "},
      // A name without an extension in a dotted folder keeps its own name.
      {"mnuFileDataImportRookwell", "run7", "Import Clearbook CDS Peakfold Ascii data file",
       "Ascii data (*.asc)|*.asc", "ChromData.ImportTallisAsc "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + c.file);
    const std::string folder = tmp + "/exchange/v1.2/";
    const std::string chosen = folder + c.file;
    const std::string kept = tmp + "/Data/run7.kdat";
    files.Data(tmp + "/Data/current.kdat");
    files.CustomDataFile("");
    paths.CustomDataPath("");
    view.captions = 0;
    touch(chosen);
    dialogPort.asked.clear();
    dialogPort.replies = {chosen};
    channelDialog.channel = 2;
    channelDialog.factor = 1000;
    ASSERT_TRUE(commands.Run(c.control));
    ASSERT_EQ(1u, dialogPort.asked.size());
    EXPECT_EQ("open", dialogPort.asked[0].kind);
    EXPECT_EQ(c.title, dialogPort.asked[0].request.title);
    EXPECT_EQ(c.filter, dialogPort.asked[0].request.filter);
    EXPECT_EQ("", dialogPort.asked[0].request.folder);
    const bool nimbra = std::string(c.control) == "mnuFileDataImportNimbra";
    DtLog expected;
    if (nimbra)
      expected = {"dlgNimbraTextFile.SetImportExportText True", "dlgNimbraTextFile.ShowModal",
                  "dlgNimbraTextFile.Unload"};
    expected.push_back(c.read + chosen + (nimbra ? " 2 1000" : ""));
    expected.push_back("ChromData.SaveChromData " + kept + " False");
    EXPECT_EQ(expected, takeLog());
    EXPECT_EQ(kept, files.Data());
    EXPECT_EQ(1, view.captions);
    EXPECT_EQ(chosen, files.CustomDataFile());
    EXPECT_EQ(folder, paths.CustomDataPath());

    // The next dialog starts there.
    dialogPort.asked.clear();
    dialogPort.replies = {""};
    commands.Run("mnuFileDataExportRookwell");
    ASSERT_EQ(1u, dialogPort.asked.size());
    EXPECT_EQ(tmp + "/exchange/v1.2", dialogPort.asked[0].request.folder);
    EXPECT_EQ(chosen, dialogPort.asked[0].request.fileName);
  }
  EXPECT_TRUE(messages.shown.empty());
}

// A reader that fails has shown its own message: nothing is kept, the data file and the title stay;
// the chosen file and its folder are remembered.
TEST_F(DataTransferFixture, AFailedImportKeepsNothing) {
  for (const char* control : {"mnuFileDataImportFTP", "mnuFileDataImportNimbra", "mnuFileDataImportRookwell"}) {
    SCOPED_TRACE(control);
    chromData.openResult = 1;
    chromData.importResult = -1;
    const std::string chosen = tmp + "/exchange/run7.dat";
    touch(chosen);
    dialogPort.replies = {chosen};
    ASSERT_TRUE(commands.Run(control));
    const DtLog calls = takeLog();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(std::string::npos, calls.back().find("SaveChromData")) << calls.back();
    EXPECT_EQ(tmp + "/Data/current.kdat", files.Data());
    EXPECT_EQ(0, view.captions);
    EXPECT_EQ(chosen, files.CustomDataFile());
    EXPECT_EQ(tmp + "/exchange/", paths.CustomDataPath());
    EXPECT_TRUE(messages.shown.empty());
  }
}

// An FTP file gone since it was chosen reads nothing (the open answers 0 for it): the windows' old
// chromatogram is not saved under its name, and the data file and the title stay.
TEST_F(DataTransferFixture, AnFtpImportOfAFileGoneKeepsNothing) {
  const std::string chosen = tmp + "/exchange/gone.dat";
  dialogPort.replies = {chosen};
  ASSERT_TRUE(commands.Run("mnuFileDataImportFTP"));
  EXPECT_EQ(DtLog{}, takeLog());
  EXPECT_EQ(tmp + "/Data/current.kdat", files.Data());
  EXPECT_EQ(0, view.captions);
  EXPECT_FALSE(std::filesystem::exists(tmp + "/Data/gone.kdat"));
}

// An existing "<DataPath>run7.kdat" is replaced only when the user agrees; No keeps the chromatogram
// in its windows and writes nothing.
TEST_F(DataTransferFixture, AnImportAsksBeforeItReplacesADataFile) {
  const std::string kept = tmp + "/Data/run7.kdat";
  touch(kept);
  for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
    messages.shown.clear();
    messages.answers = {answer};
    dialogPort.replies = {tmp + "/exchange/run7.txt"};
    channelDialog.channel = 1;
    ASSERT_TRUE(commands.Run("mnuFileDataImportNimbra"));
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ(kept + " already exists.\nDo you want to replace it?", messages.shown[0].text);
    EXPECT_EQ(MsgButtons::YesNo, messages.shown[0].buttons);
    EXPECT_EQ(MsgIcon::Exclamation, messages.shown[0].icon);
    EXPECT_EQ("Import Nimbra data file", messages.shown[0].title);
    const DtLog calls = takeLog();
    ASSERT_FALSE(calls.empty());
    if (answer == MsgAnswer::No) {
      EXPECT_EQ("ChromData.ImportNimbraAsc " + tmp + "/exchange/run7.txt 1 1", calls.back());
      EXPECT_EQ(tmp + "/Data/current.kdat", files.Data());
      EXPECT_EQ(0, view.captions);
    } else {
      EXPECT_EQ("ChromData.SaveChromData " + kept + " False", calls.back());
      EXPECT_EQ(kept, files.Data());
      EXPECT_EQ(1, view.captions);
    }
  }
}

// ---- exports ----

// To a channel without a window: the information and nothing written; to channel 1: its export. No
// export moves the data file or the title.
TEST_F(DataTransferFixture, NimbraExportOnlyOfAChannelWithAWindow) {
  const std::string chosen = tmp + "/exchange/ch.txt";
  paths.CustomDataPath("/old/");
  dialogPort.replies = {chosen};
  channelDialog.channel = 3;
  ASSERT_TRUE(commands.Run("mnuFileDataExportNimbra"));
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ("The channel you selected does not exist", messages.shown[0].text);
  EXPECT_EQ(MsgButtons::OK, messages.shown[0].buttons);
  EXPECT_EQ(MsgIcon::Information, messages.shown[0].icon);
  EXPECT_EQ((DtLog{"dlgNimbraTextFile.SetImportExportText False", "dlgNimbraTextFile.ShowModal",
                   "dlgNimbraTextFile.Unload"}),
            takeLog());
  EXPECT_EQ(chosen, files.CustomDataFile());
  EXPECT_EQ("/old/", paths.CustomDataPath());
  EXPECT_FALSE(std::filesystem::exists(chosen));

  dialogPort.replies = {chosen};
  channelDialog.channel = 1;
  ASSERT_TRUE(commands.Run("mnuFileDataExportNimbra"));
  EXPECT_EQ("ChromData.ExportToNimbraAsc " + chosen + " 1", takeLog().back());
  EXPECT_EQ(tmp + "/exchange/", paths.CustomDataPath());
  EXPECT_EQ(tmp + "/Data/current.kdat", files.Data());
  EXPECT_EQ(0, view.captions);
}

TEST_F(DataTransferFixture, ExportsWriteTheChosenFileAndLeaveDataAndTitle) {
  struct Case {
    const char* control;
    const char* title;
    const char* filter;
    const char* call;
  };
  const Case cases[] = {
      {"mnuFileDataExportRookwell", "Export as Clearbook CDS Peakfold Ascii file ...", "Ascii data (*.asc)|*.asc",
       "ChromData.ExportToTallisAsc "},
      {"mnuFileDataExportNimbraConsole", "Export as Nimbra Integrate Console file ...", "Integrate data (*)|*",
       "ChromData.ExportToIntegrateConsole "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::string chosen = tmp + "/exchange/v1.2/out";
    dialogPort.asked.clear();
    dialogPort.replies = {chosen};
    ASSERT_TRUE(commands.Run(c.control));
    ASSERT_EQ(1u, dialogPort.asked.size());
    EXPECT_EQ("save", dialogPort.asked[0].kind);
    EXPECT_EQ(c.title, dialogPort.asked[0].request.title);
    EXPECT_EQ(c.filter, dialogPort.asked[0].request.filter);
    EXPECT_EQ((DtLog{c.call + chosen}), takeLog());
    EXPECT_EQ(chosen, files.CustomDataFile());
    EXPECT_EQ(tmp + "/exchange/v1.2/", paths.CustomDataPath());
    EXPECT_EQ(tmp + "/Data/current.kdat", files.Data());
    EXPECT_EQ(0, view.captions);
  }
}

// The integration console gets the chosen name as one argument, blanks and shell characters kept.
TEST_F(DataTransferFixture, TheConsoleStartsWithTheFileAsOneArgument) {
  const std::string chosen = tmp + "/exchange/run 7; rm -rf x";
  dialogPort.replies = {chosen};
  ASSERT_TRUE(commands.Run("mnuFileDataExportNimbraConsole"));
  ASSERT_EQ(1u, starter.started.size());
  EXPECT_EQ("/opt/console/integrate", starter.started[0].first);
  EXPECT_EQ((std::vector<std::string>{chosen}), starter.started[0].second);
}

// An export to an existing file asks first; No shows the dialog again, and its Cancel writes nothing.
TEST_F(DataTransferFixture, AnExportAsksBeforeItReplacesAFile) {
  const std::string chosen = tmp + "/exchange/old.asc";
  touch(chosen);
  dialogPort.replies = {chosen, ""};
  messages.answers = {MsgAnswer::No};
  ASSERT_TRUE(commands.Run("mnuFileDataExportRookwell"));
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ(chosen + " already exists.\nDo you want to replace it?", messages.shown[0].text);
  EXPECT_EQ(2u, dialogPort.asked.size());
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(DataTransferFixture, BatchExportShownModelessAndRestored) {
  ASSERT_TRUE(commands.Run("mnuFileDataBatchExportResultFiles"));
  EXPECT_EQ((DtLog{"frmBatchExportResults.ShowModeless", "frmBatchExportResults.SetNormalState"}), takeLog());
}

// The seven entries of File > Data that are not Open, Save As or Print; none other.
TEST_F(DataTransferFixture, RunsItsSevenEntriesOnly) {
  int handled = 0;
  for (const MenuEntry& e : MenuTree()) {
    dialogPort.replies.clear();
    const bool ran = commands.Run(e.name);
    if (ran) {
      ++handled;
      EXPECT_STREQ("mnuData", e.parent) << e.name;
    }
  }
  EXPECT_EQ(7, handled);
  EXPECT_FALSE(commands.Run("mnuFileDataOpen"));
  EXPECT_FALSE(commands.Run("mnuFileDataSaveAs"));
  EXPECT_FALSE(commands.Run("mnuFileDataPrint"));
}

}  // namespace
