// The File menu's Open, Save, Save As and Print of the ten document kinds without a display: the
// dialogs each kind asks, the current names, modified flags, editors and title through Open, Save
// and Save As, a failed read, the application's component tables, the reprocess list, the
// chromatogram data and printing. InstrumentLink's real readers and writers work on a temporary
// folder; the editors, data services and printer are recording doubles.
#include "DocumentCommands.h"
#include "DocumentDoubles.h"
#include "DocumentWindowDoubles.h"
#include "StubWindows.h"

#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "LinkDocumentStore.h"
#include "MenuTree.h"
#include "SiteInfo.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>

namespace {

using namespace workbench;

// Answers the file dialogs from a script of paths ("" is Cancel) and the printer dialog from a
// script of answers (none left: Cancel); records what each was asked.
struct DocDialogScript : DialogPort {
  // Each entry pairs the kind of dialog with the whole request, so a test can check title, filter,
  // folder and proposed file name after the command has returned.
  std::vector<std::pair<std::string, FileDialogRequest>> asked;  // "open" or "save"
  // Used up from the front, one per file dialog whether it opens or saves. A command that shows
  // its dialog twice therefore takes two entries, and a queue that has run dry cancels just as ""
  // does.
  std::deque<std::string> paths;
  std::vector<std::string> printerTitles;
  // True confirms and false cancels, one entry per printer dialog.
  std::deque<bool> printerAnswers;

  // The request is recorded before the script is consulted, so a cancelled dialog counts as asked
  // too. With paths {"/a", ""} the first call accepts "/a", the second cancels on "", and a third
  // finds the queue empty and cancels as well.
  FileDialogAnswer next(const char* kind, const FileDialogRequest& r) {
    asked.emplace_back(kind, r);
    if (paths.empty()) return {DialogOutcome::Cancelled, ""};
    // Copied before the pop, because front() returns a reference into the element that pop_front()
    // destroys.
    const std::string path = paths.front();
    paths.pop_front();
    return {path.empty() ? DialogOutcome::Cancelled : DialogOutcome::Accepted, path};
  }
  FileDialogAnswer OpenFile(const FileDialogRequest& r) override { return next("open", r); }
  FileDialogAnswer SaveFile(const FileDialogRequest& r) override { return next("save", r); }
  PrinterOutcome ChoosePrinter(const PrinterDialogRequest& r, PrinterChoice& printer) override {
    printerTitles.push_back(r.title);
    // The empty test comes first, as front() on an empty deque is undefined. A scripted false is
    // still popped, so {false, true} cancels the first dialog and confirms the second.
    if (printerAnswers.empty() || !printerAnswers.front()) {
      if (!printerAnswers.empty()) printerAnswers.pop_front();
      return PrinterOutcome::Cancelled;
    }
    printerAnswers.pop_front();
    // Filled in just on confirmation; a cancelled dialog leaves the caller's choice as it was.
    printer.outputFile = "/dev/null";
    return PrinterOutcome::Confirmed;
  }
};

// Reports success for whatever page it is handed, so no test here sees printing fail because of a
// page.
struct DocPages : PagePrinter {
  bool PrintPage(const std::optional<PrinterChoice>&, const std::string&) override { return true; }
};

// Logs the title rebuild into the same vector as the other doubles. CallLog is a shared pointer,
// so a test can compare the position of "MainAppCaption" with that of a read or a save.
struct DocView : frametest::QuietFramePort {
  CallLog log;
  explicit DocView(CallLog l) : log(std::move(l)) {}
  void MainAppCaption() override { log->push_back("MainAppCaption"); }
};

// The real main-window members; the prompt is logged before it runs, and loading can be set.
struct DocFrame : MainFrameDocuments {
  CallLog log;
  // Can add loading to the real answer but not take it away: IsLoading is true when either this or
  // the main window says so.
  bool loading = false;
  DocFrame(MainFrame& f, FramePort& v, CallLog l) : MainFrameDocuments(f, v), log(std::move(l)) {}
  bool IsLoading() const override { return loading || MainFrameDocuments::IsLoading(); }
  // The last word of the entry is clearFlag, so "SaveModified Open Reprocess List True" is a
  // prompt that was told to clear the modified flag. Logging happens before the question is
  // decided, so the entry appears even if no message is shown.
  void SaveModifiedYesNo(DocumentKind kind, const std::string& title, bool clearFlag) override {
    log->push_back("SaveModified " + title + (clearFlag ? " True" : " False"));
    MainFrameDocuments::SaveModifiedYesNo(kind, title, clearFlag);
  }
};

// InstrumentLink's readers and writers, each call logged with its result.
struct DocStore : DocumentStore {
  // Held by reference and not owned, so the wrapped store has to be declared before this one in
  // the fixture.
  DocumentStore& real;
  CallLog log;
  DocStore(DocumentStore& r, CallLog l) : real(r), log(std::move(l)) {}
  std::int32_t Open(DocumentType type, const std::string& file, std::string& message) override {
    const std::int32_t result = real.Open(type, file, message);
    log->push_back("Open " + file + " " + std::to_string(result));
    return result;
  }
  bool Save(DocumentType type, const std::string& file) override {
    const bool saved = real.Save(type, file);
    log->push_back("Save " + file + (saved ? "" : " failed"));
    return saved;
  }
};

// Stands in for the two questions about the component tables. Both log themselves, so a test can
// tell a question answered Yes from one that was not asked at all.
struct DocTables : ComponentTables {
  CallLog log;
  bool changed = false;
  bool agree = true;
  explicit DocTables(CallLog l) : log(std::move(l)) {}
  bool DataChanged() override {
    log->push_back("frmAppEM.DataChanged");
    return changed;
  }
  bool SyncToEMTableYesNo() override {
    log->push_back("frmAppDefault.SyncToEMTableYesNo");
    return agree;
  }
};

// Builds the real commands, frame, windows table and link store around recording doubles. Members
// are initialised in the order they are declared, and many keep references to earlier ones, so
// moving a member up can bind it to something not yet constructed.
struct DocumentCommandsFixture : ::testing::Test {
  testsupport::TempRoot tmp;
  // The files and paths below are references to objects reached through this root, which must
  // therefore be created before them and outlive them.
  ComRef<IInstrument> root = createObject<IInstrument>();
  CKeldaDFiles& files = *root->IKeldaData()->DKeldaDFiles();
  CKeldaDFilePaths& paths = *root->IKeldaData()->DKeldaDFilePaths();
  CallLog log = std::make_shared<std::vector<std::string>>();
  CAppStatusGUI gui;
  // Raw pointers that own nothing. An entry may be stale once its window is unloaded, until the
  // factory makes a window of that kind again and overwrites it.
  std::map<FormKind, StubWindow*> made;
  ChildWindows windows{gui, [this](FormKind kind) {
                         auto w = std::make_shared<StubWindow>(kind, log);
                         made[kind] = w.get();
                         return w;
                       }};
  frametest::FakeInstrument instrument;
  DocView view{log};
  frametest::FakeCommands frameCommands;
  frametest::RecordingMessages messages;
  CFormProperties mainForm;
  CInstSettings settings;
  MainFrame mainFrame{{instrument, view, frameCommands, messages, gui, windows, mainForm, files, settings}};
  DocFrame frame{mainFrame, view, log};
  DocDialogScript dialogPort;
  CommonDialogs dialogs{dialogPort, messages};
  LinkDocumentStore linkStore{*root};
  // The commands are given this wrapper and not linkStore, so their reads and writes leave entries
  // in the log while real files are still read and written.
  DocStore store{linkStore, log};
  RecordingChromData chromData{log};
  RecordingReprocessList reprocess{gui, log};
  DocTables tables{log};
  DocPages pages;
  // The printer dialog is reached through a callback, so it is asked when a printout needs it and
  // takes its answer from dialogPort at that moment.
  PrintServices printing{[this] { return dialogs.Printer(); }, pages};
  std::vector<std::string> workspaceRuns;
  // Takes the fixture's own parts plus three callbacks: one for the workspace commands and two
  // giving the names that appear in the data files' Open filter.
  DocumentCommands commands{{files, paths, gui, windows, frame, dialogs, messages, store, chromData, reprocess, tables,
                             printing,
                             [this](const std::string& control) {
                               // Returning true tells the commands that the workspace entry was
                               // handled, which is what makes Run report it as taken.
                               workspaceRuns.push_back(control);
                               return true;
                             },
                             [] { return std::string("Keldabench"); }, [] { return std::string("Kelda GC"); }}};
  std::string dir;

  // Puts the application folders and the test documents below the temporary folder, and starts the
  // test with no current name for any kind. Without a name, Save turns into Save As, so a test
  // that wants a plain Save has to set one first.
  void SetUp() override {
    paths.SetAppDirNames(tmp.dir() + "/app/", 4711);
    dir = tmp.dir() + "/docs/";
    testsupport::makeDirs(dir);
    for (const DocumentKindInfo& k : DocumentKinds()) k.setName(files, "");
  }
  // Clears the names again, so that no path into the deleted temporary folder stays current.
  void TearDown() override {
    for (const DocumentKindInfo& k : DocumentKinds()) k.setName(files, "");
  }
  // Relies on Load having run the factory for this kind; otherwise operator[] would insert a null
  // pointer and the dereference would be undefined. The returned reference must not be used after
  // the window is unloaded.
  StubWindow& openWindow(FormKind kind) {
    windows.Load(kind);
    return *made[kind];
  }
  // Empties the vector in place, since the doubles share it through their own pointers; giving the
  // fixture a new vector would leave them writing to the old one. Calling it just before a command
  // limits the next check to what that command did.
  std::vector<std::string> takeLog() {
    std::vector<std::string> taken = *log;
    log->clear();
    return taken;
  }
  // Matches the whole entry, not a part of it, so paths and results have to be spelled out in
  // full.
  bool logged(const std::string& call) const { return std::find(log->begin(), log->end(), call) != log->end(); }
  // The text is fixed because tests compare the file with it afterwards: equal means the file was
  // left alone, different means it was overwritten.
  void writeForeign(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "not a document of this kind, and far too short";
  }
};

// The kinds InstrumentLink reads and writes, with their window (or editor group) and flags.
struct LinkKind {
  DocumentType type;
  const char* entry;
  const char* ext;
  FormKind flag;           // a modified flag of the kind (the group's first for method and application)
  const char* refreshed;   // what Open's refresh leaves in the log
  const char* collected;   // what Save's write-back leaves in the log
  FormKind window;         // the window opened for the case
};

// Data and the reprocess list are absent because they do not pass through the document store:
// chromData handles the first and the reprocess window saves the second. The Application row marks
// AppNorm as modified while opening AppAlarm, so its cases cover a flag whose own editor is
// closed.
const LinkKind kLinkKinds[] = {
    {DocumentType::Method, "Method", ".kmet", FormKind::InstMethod, "frmMethod.SetMethodSettings",
     "frmMethod.ValidateMethodSettings", FormKind::InstMethod},
    {DocumentType::Application, "Application", ".kapp", FormKind::AppNorm, "frmAppAlarm.SetLUI", "frmAppAlarm.GetLUI",
     FormKind::AppAlarm},
    {DocumentType::Sequence, "Seq", ".kseq", FormKind::Sequence, "frmSequence.SetLUI", "frmSequence.GetLUI",
     FormKind::Sequence},
    {DocumentType::SiteInfo, "SiteInfo", ".ksi", FormKind::SiteInfo, "frmSiteInfo.SetLUI", "frmSiteInfo.GetLUI",
     FormKind::SiteInfo},
    {DocumentType::ModbusTable, "Modbus", ".kmbs", FormKind::ModbusTable, "frmModbusTable.SetLUI",
     "frmModbusTable.GetLUI", FormKind::ModbusTable},
    {DocumentType::FTPService, "FTP", ".kftp", FormKind::AutoFTP, "frmFTP.SetLUI", "frmFTP.GetLUI", FormKind::AutoFTP},
    {DocumentType::USBService, "USB", ".kusb", FormKind::AutoUSB, "frmUSB.SetLUI", "frmUSB.GetLUI", FormKind::AutoUSB},
};

// ---- the kinds table as the dialogs and the printer see it ----

TEST_F(DocumentCommandsFixture, EachKindAsksItsDialogsWithItsTitlesFiltersAndFolder) {
  struct Case {
    DocumentType type;
    const char* openTitle;
    const char* openFilter;
    const char* saveTitle;
    const char* saveFilter;
    std::string folder;
  };
  // Data is the one kind whose two filters differ: Open offers two patterns, labelled with the two
  // names handed to the commands, while Save As offers one. The folders come from paths, so they
  // follow the application folder given in SetUp.
  const Case cases[] = {
      {DocumentType::Data, "Open Data",
       "Keldabench data files (*.kdat)|*.kdat|Kelda GC files (*.dat)|*.dat", "Save Data ...",
       "Data files (*.kdat)|*.kdat", paths.DataPath()},
      {DocumentType::Method, "Open Method", "Method files (*.kmet)|*.kmet", "Save Method ...",
       "Method files (*.kmet)|*.kmet", paths.MethodPath()},
      {DocumentType::Application, "Open Application", "Application files (*.kapp)|*.kapp", "Save Application ...",
       "Application files (*.kapp)|*.kapp", paths.ApplicationPath()},
      {DocumentType::Sequence, "Open Sequence", "Sequence files (*.kseq)|*.kseq", "Save Sequence ...",
       "Sequence files (*.kseq)|*.kseq", paths.SequencePath()},
      {DocumentType::SiteInfo, "Open Site Info", "Site Info files (*.ksi)|*.ksi", "Save Site Info ...",
       "Site Info files (*.ksi)|*.ksi", paths.SiteInfoPath()},
      {DocumentType::ModbusTable, "Open Modbus Conversion Table", "Modbus Table files (*.kmbs)|*.kmbs",
       "Save Modbus Conversion Table ...", "Modbus Table files (*.kmbs)|*.kmbs", paths.ModbusTablePath()},
      {DocumentType::FTPService, "Open FTP Service settings", "FTP Service files (*.kftp)|*.kftp",
       "Save FTP Service settings ...", "FTP Service files (*.kftp)|*.kftp", paths.FTPServicePath()},
      {DocumentType::USBService, "Open USB Service settings", "USB Service files (*.kusb)|*.kusb",
       "Save USB Service settings ...", "USB Service files (*.kusb)|*.kusb", paths.USBServicePath()},
      {DocumentType::Reprocess, "Open Reprocess List", "Reprocess files (*.klst)|*.klst", "Save Reprocess List ...",
       "Reprocess files (*.klst)|*.klst", paths.ReprocessPath()},
  };
  openWindow(FormKind::Reprocess);  // its Save As asks only while the window is open
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openTitle);
    dialogPort.asked.clear();
    // Save As proposes the current name, so one is set here; without it the proposal would be
    // "New".
    KindInfo(c.type).setName(files, dir + "current");
    // The path script is empty, so this dialog and the next are cancelled. Exactly two requests
    // are then expected, open before save, which also shows that a cancelled dialog is not shown
    // again.
    commands.Open(c.type);   // cancelled
    commands.SaveAs(c.type);  // cancelled
    ASSERT_EQ(2u, dialogPort.asked.size());
    const FileDialogRequest& open = dialogPort.asked[0].second;
    EXPECT_EQ("open", dialogPort.asked[0].first);
    EXPECT_EQ(c.openTitle, open.title);
    EXPECT_EQ(c.openFilter, open.filter);
    // The folders end with a separator, which the dialog is given without.
    EXPECT_EQ(c.folder.substr(0, c.folder.size() - 1), open.folder);
    // Unlike Save As, Open proposes no file even though a current name is set.
    EXPECT_EQ("", open.fileName);
    const FileDialogRequest& save = dialogPort.asked[1].second;
    EXPECT_EQ("save", dialogPort.asked[1].first);
    EXPECT_EQ(c.saveTitle, save.title);
    EXPECT_EQ(c.saveFilter, save.filter);
    EXPECT_EQ(open.folder, save.folder);
    EXPECT_EQ(dir + "current", save.fileName);
    EXPECT_EQ(dir + "current", KindInfo(c.type).name(files));  // both cancelled: nothing changed
  }
}

TEST_F(DocumentCommandsFixture, PrintAsksTheKindsPromptThenThePrinterAndPrintsOnlyWhenConfirmed) {
  struct Case {
    const char* control;
    const char* prompt;  // "" none
    const char* printer;
    const char* printed;
  };
  // Six kinds share PrintAutomation.PrintAutomation and are told apart by the number after it,
  // from 1 for the sequence to 6 for USB. The prompt and the printer dialog may be titled
  // differently: the sequence asks "Print Sequence" and then "Print Automation".
  const Case cases[] = {
      {"mnuFileDataPrint", "", "Print Chromatogram", "Print.PrintChromatograms"},
      {"mnuFileMethodPrint", "Print Method", "Print Method", "PrintMethod.PrintMethod"},
      {"mnuFileApplicationPrint", "Print Application", "Print Application", "PrintApp.PrintApplication"},
      {"mnuFileSeqPrint", "Print Sequence", "Print Automation", "PrintAutomation.PrintAutomation 1"},
      {"mnuFileSiteInfoPrint", "Print Site Info", "Print Site Info", "PrintAutomation.PrintAutomation 2"},
      {"mnuFileModbusPrint", "Print Modbus", "Print Modbus settings and Modbus table",
       "PrintAutomation.PrintAutomation 3"},
      {"mnuFileFTPPrint", "Print FTP settings", "FTP service settings", "PrintAutomation.PrintAutomation 4"},
      {"mnuFileReprocessPrint", "Print Reprocess table", "Print automation reprocesslist",
       "PrintAutomation.PrintAutomation 5"},
      {"mnuFileUSBPrint", "Print USB settings", "USB service settings", "PrintAutomation.PrintAutomation 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    for (bool confirmed : {false, true}) {
      takeLog();
      dialogPort.printerTitles.clear();
      // Calls() keeps growing over the cases, so the check is on the difference: no new entry
      // after a cancelled dialog, exactly one after a confirmed one.
      const std::size_t printedBefore = printing.Calls().size();
      dialogPort.printerAnswers = {confirmed};
      ASSERT_TRUE(commands.Run(c.control));
      // Printing prompts with clearFlag False, and chromatogram data has no prompt. The log is
      // compared as a whole, so a read, a write or a title rebuild during printing would fail here
      // too.
      const std::vector<std::string> prompts =
          std::string(c.prompt).empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{std::string("SaveModified ") + c.prompt + " False"};
      EXPECT_EQ(prompts, takeLog());
      EXPECT_EQ(std::vector<std::string>{c.printer}, dialogPort.printerTitles);
      if (confirmed) {
        ASSERT_EQ(printedBefore + 1, printing.Calls().size());
        // Cut to the length of the expected text, so any further arguments logged after it are not
        // compared.
        EXPECT_EQ(c.printed, printing.Calls().back().substr(0, std::string(c.printed).size()));
      } else {
        EXPECT_EQ(printedBefore, printing.Calls().size());
      }
    }
  }
  // The workspace has Open, Save and Save As but no Print, so its callback must not be offered
  // this name.
  EXPECT_FALSE(commands.Run("mnuFileWorkspacePrint"));
}

TEST_F(DocumentCommandsFixture, TheRouterTakesEveryOpenSaveSaveAsAndPrintEntryAndNothingElse) {
  std::vector<std::string> taken;
  // Offers the whole menu to Run, whose result says whether the entry was taken, not whether the
  // user went through with it. With no scripted answers, every file and printer dialog is
  // cancelled and still counts as taken.
  for (const MenuEntry& e : MenuTree()) {
    const std::string name = e.name;
    if (std::string(e.caption) == "-") continue;
    // Cancel every dialog; the reprocess window is closed so its Save does nothing.
    if (commands.Run(name)) taken.push_back(name);
  }
  // Eight kinds with four commands give 32 names, and the six added below make 38. Data is listed
  // separately because its Save entry is not one of these commands.
  std::vector<std::string> expected;
  for (const char* kind : {"Method", "Application", "Seq", "SiteInfo", "Modbus", "FTP", "USB", "Reprocess"})
    for (const char* command : {"Open", "Save", "SaveAs", "Print"}) expected.push_back(std::string("mnuFile") + kind + command);
  for (const char* name : {"mnuFileDataOpen", "mnuFileDataSaveAs", "mnuFileDataPrint", "mnuFileWorkspaceOpen",
                           "mnuFileWorkspaceSave", "mnuFileWorkspaceSaveAs"})
    expected.push_back(name);
  // Both lists are sorted because the menu's order differs from the order built here. A name taken
  // twice would still show up as a difference.
  std::sort(taken.begin(), taken.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, taken);
  // The workspace's own commands ran.
  EXPECT_EQ((std::vector<std::string>{"mnuFileWorkspaceOpen", "mnuFileWorkspaceSave", "mnuFileWorkspaceSaveAs"}),
            workspaceRuns);
}

// ---- the state of a document through Open, Save and Save As ----

TEST_F(DocumentCommandsFixture, OpenCancelledLeavesNameFlagsAndEditorsAsBefore) {
  // The flag is set so that there is something to lose: a cancelled Open must keep the edits
  // marked as well as the old name.
  for (const LinkKind& k : kLinkKinds) {
    SCOPED_TRACE(k.entry);
    const DocumentKindInfo& kind = KindInfo(k.type);
    openWindow(k.window);
    kind.setName(files, dir + "before" + k.ext);
    gui.Modified().Set(k.flag, true);
    takeLog();
    dialogPort.paths = {""};
    commands.Run(std::string("mnuFile") + k.entry + "Open");
    EXPECT_EQ(dir + "before" + k.ext, kind.name(files));
    EXPECT_TRUE(gui.Modified().Get(k.flag));
    // Only the prompt ran (answered No): nothing read, refreshed or written.
    EXPECT_EQ(std::vector<std::string>{std::string("SaveModified ") + kind.openPromptTitle + " False"}, takeLog());
    // The fixture is shared by all the rows, so the flag and the window are put back before the
    // next kind.
    gui.Modified().Set(k.flag, false);
    windows.Unload(k.window);
  }
}

TEST_F(DocumentCommandsFixture, SaveWritesTheFileAndOpenReadsItBackAdoptingTheNameAndRefreshing) {
  for (const LinkKind& k : kLinkKinds) {
    SCOPED_TRACE(k.entry);
    const DocumentKindInfo& kind = KindInfo(k.type);
    openWindow(k.window);
    const std::string path = dir + "doc" + k.ext;
    kind.setName(files, path);
    gui.Modified().Set(k.flag, true);
    takeLog();
    // With a name set, Save goes straight to the store. The open editor's write-back comes with
    // it, so what is on screen reaches the file.
    commands.Run(std::string("mnuFile") + k.entry + "Save");
    EXPECT_TRUE(testsupport::fileExists(path));
    EXPECT_TRUE(logged(k.collected));
    EXPECT_TRUE(logged("Save " + path));
    EXPECT_FALSE(gui.Modified().Get(k.flag));
    EXPECT_FALSE(logged("MainAppCaption"));  // Save keeps the title

    // Open: the file chosen is read, then becomes current, the flags go, the editors refill and the
    // title shows it.
    kind.setName(files, dir + "other" + k.ext);
    gui.Modified().Set(k.flag, true);
    frameCommands.runs.clear();
    takeLog();
    dialogPort.paths = {path};
    commands.Run(std::string("mnuFile") + k.entry + "Open");
    EXPECT_EQ(path, kind.name(files));
    EXPECT_FALSE(gui.Modified().Get(k.flag));
    const std::vector<std::string> calls = takeLog();
    const auto read = std::find(calls.begin(), calls.end(), "Open " + path + " 0");
    const auto refreshed = std::find(calls.begin(), calls.end(), k.refreshed);
    // The positions are asserted to exist first, because comparing an end iterator would make the
    // order check meaningless.
    ASSERT_NE(calls.end(), read);
    ASSERT_NE(calls.end(), refreshed);
    EXPECT_LT(read, refreshed);
    // The title and the file panels are rebuilt with the new name, also off-line where no poll does it.
    const auto caption = std::find(calls.begin(), calls.end(), "MainAppCaption");
    ASSERT_NE(calls.end(), caption);
    // The title must follow the read, as it shows the name that the read makes current. Its order
    // relative to the editors' refresh is left open.
    EXPECT_LT(read, caption);
    windows.Unload(k.window);
  }
}

// A writer that could not write (its folder gone, a folder in the file's place, the old file kept)
// leaves the edits marked unsaved, so the exit's question still sees them.
TEST_F(DocumentCommandsFixture, AFailedWriteKeepsTheEditsMarkedUnsaved) {
  for (const LinkKind& k : kLinkKinds) {
    SCOPED_TRACE(k.entry);
    const DocumentKindInfo& kind = KindInfo(k.type);
    // A folder carrying the document's own file name, so the writer cannot create a file there.
    // The other path fails earlier, as its parent folder does not exist.
    const std::string folderInPlace = dir + "folder" + k.ext;
    testsupport::makeDirs(folderInPlace);
    for (const std::string& path : {dir + "missing/doc" + std::string(k.ext), folderInPlace}) {
      SCOPED_TRACE(path);
      kind.setName(files, path);
      // Set again for both paths, so each failed save is judged by itself.
      gui.Modified().Set(k.flag, true);
      takeLog();
      commands.Run(std::string("mnuFile") + k.entry + "Save");
      EXPECT_TRUE(logged("Save " + path + " failed"));
      EXPECT_TRUE(gui.Modified().Get(k.flag));
    }
    // Written over an old file: done.
    const std::string path = dir + "old" + k.ext;
    std::ofstream(path) << "old";
    // The flag is still set from the failed saves above, so finding it cleared below is the work
    // of this save.
    kind.setName(files, path);
    takeLog();
    commands.Run(std::string("mnuFile") + k.entry + "Save");
    EXPECT_TRUE(logged("Save " + path));
    EXPECT_FALSE(gui.Modified().Get(k.flag));
  }
}

TEST_F(DocumentCommandsFixture, AFailedReadShowsItsMessageAndKeepsNameFlagsAndEditors) {
  for (const LinkKind& k : kLinkKinds) {
    SCOPED_TRACE(k.entry);
    const DocumentKindInfo& kind = KindInfo(k.type);
    openWindow(k.window);
    const std::string mine = dir + "mine" + k.ext;
    const std::string foreign = dir + "foreign" + k.ext;
    // The file exists and has the right extension, so Open gets as far as the reader, and it is
    // the contents that are refused.
    writeForeign(foreign);
    kind.setName(files, mine);
    gui.Modified().Set(k.flag, true);
    messages.shown.clear();
    takeLog();
    dialogPort.paths = {foreign};
    commands.Run(std::string("mnuFile") + k.entry + "Open");
    // Asserted, since the checks below index the second message. The first appears because the
    // flag is set; its answer, No, leaves the edits unsaved and still marked.
    ASSERT_EQ(2u, messages.shown.size());  // the save prompt, then the reader's message
    EXPECT_FALSE(messages.shown[1].text.empty());
    EXPECT_EQ(MsgButtons::OK, messages.shown[1].buttons);
    EXPECT_EQ(MsgIcon::Exclamation, messages.shown[1].icon);
    EXPECT_EQ("", messages.shown[1].title);
    EXPECT_EQ(mine, kind.name(files));
    EXPECT_TRUE(gui.Modified().Get(k.flag));
    EXPECT_FALSE(logged(k.refreshed));
    // The unsaved edits still belong to the current file: a Save leaves the foreign one alone.
    commands.Run(std::string("mnuFile") + k.entry + "Save");
    // This file did not exist before, so finding it shows that Save went to the name kept from
    // before the failed Open.
    EXPECT_TRUE(testsupport::fileExists(mine));
    EXPECT_EQ("not a document of this kind, and far too short", testsupport::readFile(foreign));
    windows.Unload(k.window);
  }
}

TEST_F(DocumentCommandsFixture, SaveWithoutANameRunsSaveAsProposingNew) {
  for (const LinkKind& k : kLinkKinds) {
    SCOPED_TRACE(k.entry);
    const DocumentKindInfo& kind = KindInfo(k.type);
    kind.setName(files, "");
    gui.Modified().Set(k.flag, true);
    dialogPort.asked.clear();
    dialogPort.paths = {""};
    commands.Run(std::string("mnuFile") + k.entry + "Save");
    ASSERT_EQ(1u, dialogPort.asked.size());
    EXPECT_EQ("save", dialogPort.asked[0].first);
    // "New" is just the dialog's proposal and does not become the current name when the dialog is
    // cancelled.
    EXPECT_EQ("New", dialogPort.asked[0].second.fileName);
    EXPECT_EQ("", kind.name(files));  // cancelled: nothing written, still modified
    EXPECT_TRUE(gui.Modified().Get(k.flag));

    const std::string path = dir + "named" + k.ext;
    dialogPort.paths = {path};
    takeLog();
    // The name is still empty after the cancelled attempt, so the same Save entry goes through
    // Save As a second time, now with a path to accept.
    commands.Run(std::string("mnuFile") + k.entry + "Save");
    EXPECT_EQ(path, kind.name(files));
    EXPECT_TRUE(testsupport::fileExists(path));
    EXPECT_FALSE(gui.Modified().Get(k.flag));
    EXPECT_TRUE(logged("MainAppCaption"));  // through Save As: the title shows the new name
  }
}

TEST_F(DocumentCommandsFixture, SaveAsMakesTheNameCurrentAndRebuildsTheTitleEvenWhenValidationStopsTheSave) {
  // Makes the setup window refuse its settings. The refusal comes after the file has been chosen,
  // so name and title change while the file is not written and the edits stay marked.
  openWindow(FormKind::InstMethod).valid = false;
  files.Method(dir + "old.kmet");
  gui.Modified().Set(FormKind::InstMethod, true);
  const std::string path = dir + "chosen.kmet";
  dialogPort.paths = {path};
  takeLog();
  commands.Run("mnuFileMethodSaveAs");
  EXPECT_EQ(path, files.Method());
  EXPECT_FALSE(testsupport::fileExists(path));
  EXPECT_FALSE(logged("Save " + path));
  EXPECT_TRUE(gui.Modified().Get(FormKind::InstMethod));
  // Checking the last entry shows that the title is rebuilt after the attempted save, not before
  // it.
  EXPECT_EQ("MainAppCaption", log->back());
  EXPECT_TRUE(messages.shown.empty());  // the setup window showed the reason; the command adds nothing

  // The window is still loaded, so the pointer in made is valid. The chosen file does not exist
  // yet either, so the repeated Save As has nothing to ask about replacing.
  made[FormKind::InstMethod]->valid = true;
  dialogPort.paths = {path};
  commands.Run("mnuFileMethodSaveAs");
  EXPECT_TRUE(testsupport::fileExists(path));
  EXPECT_FALSE(gui.Modified().Get(FormKind::InstMethod));
}

TEST_F(DocumentCommandsFixture, SaveAsAsksBeforeReplacingAnExistingFile) {
  const std::string path = dir + "taken.kseq";
  writeForeign(path);
  files.Sequence(dir + "mine.kseq");
  dialogPort.paths = {path, ""};  // No to the question shows the dialog again; then Cancel
  messages.answers = {MsgAnswer::No};
  commands.Run("mnuFileSeqSaveAs");
  ASSERT_EQ(1u, messages.shown.size());
  // The question has to name the file, so the user can see what would be replaced.
  EXPECT_NE(std::string::npos, messages.shown[0].text.find(path));
  EXPECT_EQ(MsgButtons::YesNo, messages.shown[0].buttons);
  EXPECT_EQ("not a document of this kind, and far too short", testsupport::readFile(path));
  EXPECT_EQ(dir + "mine.kseq", files.Sequence());

  dialogPort.paths = {path};
  messages.answers = {MsgAnswer::Yes};
  commands.Run("mnuFileSeqSaveAs");
  EXPECT_EQ(path, files.Sequence());
  // After Yes the old text is gone. This checks that the file was written, not what it now
  // contains.
  EXPECT_NE("not a document of this kind, and far too short", testsupport::readFile(path));
}

TEST_F(DocumentCommandsFixture, OpenReadsTheDocumentIntoTheObjects) {
  const auto site = root->DSiteInfo();
  site->CustomerID("Customer 7");
  const std::string path = dir + "site.ksi";
  dialogPort.paths = {path};
  commands.Run("mnuFileSiteInfoSaveAs");
  // Changed in memory after the save, so "Customer 7" can come back just by being read from the
  // file.
  site->CustomerID("changed");
  dialogPort.paths = {path};
  commands.Run("mnuFileSiteInfoOpen");
  EXPECT_EQ("Customer 7", site->CustomerID());
}

TEST_F(DocumentCommandsFixture, OpenWhileTheMainWindowLoadsAsksNoSavePrompt) {
  // Set once for both rounds: the first asks nothing, and in the second the prompt is answered No
  // with clearFlag False, which leaves the flag alone.
  gui.Modified().Set(FormKind::Sequence, true);
  for (bool loading : {true, false}) {
    SCOPED_TRACE(loading);
    frame.loading = loading;
    messages.shown.clear();
    dialogPort.asked.clear();
    commands.Run("mnuFileSeqOpen");
    EXPECT_EQ(loading ? 0u : 1u, messages.shown.size());
    EXPECT_EQ(1u, dialogPort.asked.size());  // the dialog all the same
  }
}

TEST_F(DocumentCommandsFixture, TheWizardAndNewEntriesArePassedOn) {
  // The names include near misses: mnuFileSeqSaveAll starts like a taken entry and mnuFile is the
  // bare prefix, so the command part has to match completely. False lets the router offer the
  // entry to other handlers.
  for (const char* name : {"mnuFileMethodWizard", "mnuFileMethodNew", "mnuFileSiteInfoNew", "mnuFileDataImportNimbra",
                           "mnuFileDataSave", "mnuFileExit", "mnuFileSeqSaveAll", "mnuFile"})
    EXPECT_FALSE(commands.Run(name)) << name;
  EXPECT_TRUE(dialogPort.asked.empty());
}

// ---- the application's component tables ----

TEST_F(DocumentCommandsFixture, ApplicationSaveAsksToSynchroniseTheComponentTablesFirst) {
  struct Case {
    const char* name;
    bool normOpen;
    bool changed;
    bool agree;
    std::int32_t editorStatus;
    bool asked;
    bool saved;
    bool cantSave;
  };
  // The question depends on an open normalisation window or on changed data; either is enough. In
  // "calorific power changed, No", changed is true and agree false: the question is asked, the
  // save stops before any editor is collected, one message appears and the flag stays. In the last
  // row an editor returns 5, which stops the save without a question or a message from the
  // command.
  const Case cases[] = {
      {"tables agree, no window", false, false, true, 0, false, true, false},
      {"normalisation open, Yes", true, false, true, 0, true, true, false},
      {"normalisation open, No", true, false, false, 0, true, false, true},
      {"calorific power changed, No", false, true, false, 0, true, false, true},
      {"calorific power changed, Yes", false, true, true, 0, true, true, false},
      {"an editor reports an error", false, false, true, 5, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own file, so its existence tells about this case and not an earlier one.
    const std::string path = dir + c.name + ".kapp";
    files.Application(path);
    StubWindow& alarms = openWindow(FormKind::AppAlarm);
    alarms.status = c.editorStatus;
    if (c.normOpen) openWindow(FormKind::AppNorm);
    tables.changed = c.changed;
    tables.agree = c.agree;
    gui.Modified().Set(FormKind::AppAlarm, true);
    messages.shown.clear();
    takeLog();
    commands.Run("mnuFileApplicationSave");
    EXPECT_EQ(c.asked, logged("frmAppDefault.SyncToEMTableYesNo"));
    EXPECT_EQ(c.saved, testsupport::fileExists(path));
    // The flag is the opposite of the saved state: whatever stops the save, the edits stay marked.
    EXPECT_EQ(!c.saved, gui.Modified().Get(FormKind::AppAlarm));
    if (c.cantSave) {
      ASSERT_EQ(1u, messages.shown.size());
      EXPECT_EQ("Can't save application.", messages.shown[0].text);
      EXPECT_EQ(MsgButtons::OK, messages.shown[0].buttons);
      EXPECT_EQ(MsgIcon::None, messages.shown[0].icon);
      EXPECT_FALSE(logged("frmAppAlarm.GetLUI"));  // nothing collected
    } else {
      EXPECT_TRUE(messages.shown.empty());
      // This branch also covers the editor error, where the editors are collected and the error
      // found there keeps the file from being written.
      EXPECT_TRUE(logged("frmAppAlarm.GetLUI"));
    }
    windows.Unload(FormKind::AppAlarm);
    windows.Unload(FormKind::AppNorm);
  }
}

// ---- the reprocess list ----

TEST_F(DocumentCommandsFixture, ReprocessSaveAndSaveAsDoNothingWhileItsWindowIsClosed) {
  files.ReprocessFile(dir + "list.klst");
  gui.Modified().Reprocess(true);
  for (const char* control : {"mnuFileReprocessSave", "mnuFileReprocessSaveAs"}) {
    commands.Run(control);
    // Calls the handler directly as well, so the closed window is shown to be checked on that
    // route and not just in Run.
    commands.mnuFileReprocessSaveAs_Click();
  }
  EXPECT_TRUE(dialogPort.asked.empty());
  EXPECT_TRUE(log->empty());
  EXPECT_TRUE(gui.Modified().Reprocess());

  openWindow(FormKind::Reprocess);
  commands.Run("mnuFileReprocessSave");
  // The window writes the list itself, so there is no store entry, and a plain Save leaves the
  // title alone.
  EXPECT_EQ(std::vector<std::string>{"frmReprocess.SaveReprocessList " + dir + "list.klst"}, takeLog());
  EXPECT_FALSE(gui.Modified().Reprocess());
  dialogPort.paths = {dir + "other.klst"};
  commands.mnuFileReprocessSaveAs_Click();
  EXPECT_EQ(dir + "other.klst", files.ReprocessFile());
  // The list is saved under the new name first and the title rebuilt afterwards.
  EXPECT_EQ((std::vector<std::string>{"frmReprocess.SaveReprocessList " + dir + "other.klst", "MainAppCaption"}),
            takeLog());
}

TEST_F(DocumentCommandsFixture, ReprocessOpenClearsItsFlagByThePromptAndRefillsAnOpenWindow) {
  files.ReprocessFile(dir + "list.klst");
  gui.Modified().Reprocess(true);
  dialogPort.paths = {""};
  commands.Run("mnuFileReprocessOpen");
  EXPECT_FALSE(gui.Modified().Reprocess());  // cleared before the dialog, kept after its Cancel
  EXPECT_EQ(dir + "list.klst", files.ReprocessFile());
  // True at the end marks the difference from the kinds in kLinkKinds, whose Open prompts with
  // False and keeps the flag if the dialog is cancelled.
  EXPECT_EQ(std::vector<std::string>{"SaveModified Open Reprocess List True"}, takeLog());

  dialogPort.paths = {dir + "next.klst"};
  commands.Run("mnuFileReprocessOpen");
  // The file was not created, yet its name is adopted: with the window closed, Open just sets the
  // current name and reads nothing.
  EXPECT_EQ(dir + "next.klst", files.ReprocessFile());
  EXPECT_FALSE(logged("frmReprocess.SetLUI"));  // closed: read when it next opens
  openWindow(FormKind::Reprocess);
  dialogPort.paths = {dir + "third.klst"};
  takeLog();
  commands.Run("mnuFileReprocessOpen");
  EXPECT_EQ(dir + "third.klst", files.ReprocessFile());
  // The full comparison also shows that opening a reprocess list does not rebuild the title,
  // unlike the kinds read through the store.
  EXPECT_EQ((std::vector<std::string>{"SaveModified Open Reprocess List True", "frmReprocess.SetLUI"}), takeLog());
}

// ---- chromatogram data ----

TEST_F(DocumentCommandsFixture, DataOpenRebuildsTheTitleAndRefillsOnlyTheOpenReportWindows) {
  struct Case {
    const char* name;
    bool integration;
    bool application;
    std::int32_t result;
    std::vector<std::string> after;
    // Defaults to true, so just the row about a missing file has to give it.
    bool exists = true;
  };
  // In "both open" the open answers 0, so the title is rebuilt first, then the integration report
  // is refilled, then the application report. In "file refused" it answers 1: the open is logged,
  // nothing follows and the old name stays, although both windows are there to refill.
  const Case cases[] = {
      {"both closed", false, false, 0, {"MainAppCaption"}},
      {"application report open", false, true, 0, {"MainAppCaption", "frmAnyAppReport.SetSampleResults"}},
      {"both open", true, true, 0,
       {"MainAppCaption", "frmPEKRReport.SetSampleResults", "frmAnyAppReport.SetSampleResults"}},
      {"file refused", true, true, 1, {}},
      // Gone since it was chosen: the open reads nothing (and answers 0), so nothing is adopted.
      {"file gone", true, true, 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.integration) openWindow(FormKind::IntegrationReport);
    if (c.application) openWindow(FormKind::AnyAppReport);
    files.Data(dir + "before.kdat");
    chromData.openResult = c.result;
    const std::string path = dir + c.name + ".kdat";
    // One byte is enough, as chromData is a double that returns openResult; what matters is that
    // the file exists.
    if (c.exists) std::ofstream(path) << "x";
    dialogPort.paths = {path};
    takeLog();
    commands.Run("mnuFileDataOpen");
    std::vector<std::string> expected;
    if (c.exists) expected.push_back("ChromData.OpenChromData " + path);
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(expected, takeLog());  // no save prompt for data
    // Adoption needs both conditions. The missing file's result of 0 looks like success, so the
    // result alone would let a name without a file become current.
    const bool adopted = c.exists && c.result == 0;
    EXPECT_EQ(adopted ? path : dir + "before.kdat", files.Data());
    windows.Unload(FormKind::IntegrationReport);
    windows.Unload(FormKind::AnyAppReport);
  }
}

TEST_F(DocumentCommandsFixture, DataSaveAsWritesTheChromatogramsUnderTheChosenName) {
  files.Data(dir + "run1.kdat");
  chromData.reportName = dir + "run2.krslt";  // the report's name does not become the data file's
  dialogPort.paths = {dir + "run2.kdat"};
  commands.Run("mnuFileDataSaveAs");
  EXPECT_EQ("Save Data ...", dialogPort.asked.at(0).second.title);
  EXPECT_EQ(dir + "run1.kdat", dialogPort.asked.at(0).second.fileName);
  // The chosen path becomes the data name, and the log below shows the order: the chromatograms
  // are saved first, then the title is rebuilt.
  EXPECT_EQ(dir + "run2.kdat", files.Data());
  EXPECT_EQ((std::vector<std::string>{"ChromData.SaveChromData " + dir + "run2.kdat False", "MainAppCaption"}),
            takeLog());
}

}  // namespace
