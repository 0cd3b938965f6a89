// File > New and File > Wizard without a display: the prompts of New, the resets and the windows
// refilled, the hidden New entries' calls in order, and the wizards by their answers and by the
// stream selector. The Automation entries that open a closed window run through the real router
// and editor commands; the defaults port and the wizards record into the windows' log.
#include "NewAndWizardCommands.h"
#include "DocumentDoubles.h"
#include "StubWindows.h"

#include "EditorViewCommands.h"
#include "FrameTestSupport.h"
#include "HelpTopics.h"
#include "IInstrument.h"
#include "MainFrame.h"
#include "MenuTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace workbench;
using NwLog = std::vector<std::string>;

using NwView = frametest::QuietFramePort;

// Needed only to construct the editor commands; busy state and help topics are dropped, so they
// cannot show up in an expected log.
struct NwHelp : HelpPort {
  void SetBusy(bool) override {}
  void ShowTopic(const std::string&, std::int32_t) override {}
};

// InstrumentLink's side, recorded into the shared log.
struct NwDefaults : DocumentDefaultsPort {
  // The same vector that the stub windows and the recording wizards write to, so one comparison
  // proves the order of resets, dialogs and refills across all of them.
  std::shared_ptr<NwLog> log;
  // The two settings the sequence wizard's choice rests on. Tests change them directly before a
  // run, and the getters below do not record, so reading them adds no line to an expected log.
  std::int16_t autoSampler = 1;
  bool external = false;
  explicit NwDefaults(std::shared_ptr<NwLog> l) : log(std::move(l)) {}
  void ClearAllIntegrationEvents() override { log->push_back("IPEKR.ClearAllIntegrationEvents"); }
  void ClearAllPeakTables() override { log->push_back("IPEKR.ClearAllPeakTables"); }
  // The 0 is a fixed part of the text and the channel follows it: channel 3 logs "TotalPeaks 0 3".
  // The method New test builds the same text from "TotalPeaks 0" and the channel suffix.
  void ClearPeakCount(std::int32_t c) override { log->push_back("TotalPeaks 0 " + std::to_string(c)); }
  void ClearCalibrationTables(std::int32_t c) override {
    log->push_back("ClearAllCalibrationTables " + std::to_string(c));
  }
  void EmptySequence() override { log->push_back("IAutomation.EmptySequence"); }
  void SetDefaultSiteInfo() override { log->push_back("SiteInfoWizard.SetDefaultSiteInfo"); }
  void SetDefaultFTPService() override { log->push_back("FTPWizard.SetDefaultFTPService"); }
  void SetDefaultUSBService() override { log->push_back("USBWizard.SetDefaultUSBService"); }
  void ClearModbusTable() override { log->push_back("ModbusWizard.ClearModbusTable"); }
  std::int16_t AutoSamplerIndex() const override { return autoSampler; }
  bool ExternalStreamControl() const override { return external; }
};

// Wires the commands under test to a real frame, window set and router, with doubles at the edges.
// The order of the members matters: they are initialized from top to bottom, and later ones take
// references to earlier ones or copy the log pointer, so the log has to exist before the defaults
// and the wizards are built.
struct NewWizardFixture : ::testing::Test {
  frametest::FakeInstrument instrument;
  NwView view;
  frametest::FakeCommands rest;
  CommandRouter commands{rest};
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  std::shared_ptr<NwLog> log = std::make_shared<NwLog>();
  // Both factories read the log through this when a window is created, not when the fixture is
  // built. Each stub therefore writes to the log that the doubles below share.
  ChildWindows windows{gui, [this](FormKind kind) { return std::make_shared<StubWindow>(kind, log); },
                       [this] { return std::make_shared<StubChannelEditor>(gui, log); }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  MainFrame frame{{instrument, view, commands, messages, gui, windows, mainForm, files, settings}};
  NwHelp help;
  EditorViewCommands editors{{frame, windows, gui, view, instrument, help, [] {}}};
  NwDefaults defaults{log};
  RecordingWizards wizards{log};
  // Takes the router rather than the plain fake, so that an Automation entry run by a wizard
  // reaches the editor commands and really opens a window in the same window set.
  NewAndWizardCommands commandsUnderTest{{frame, windows, gui, commands, messages, defaults, wizards}};

  void SetUp() override {
    // Without this route the Automation entries would not reach the editor commands, and the
    // wizard cases that start with a closed window would see no Show and no refill.
    commands.Route(&editors);
    // Known names to start from, so that the New tests can tell that emptying the settings leaves
    // the current file names alone.
    files.SiteInfoFile("/data/site.ksi");
    files.FTPService("/data/export.kftp");
  }
  // Opens a window as a starting condition and then drops whatever the opening logged, so that the
  // next comparison holds just the calls of the command under test.
  void openWindow(FormKind kind) {
    windows.Open(kind);
    log->clear();
  }
  // Hands over the calls so far and empties the vector in place. The pointer must stay the same,
  // because the doubles hold copies of it; a new vector would leave them writing to the old one. A
  // second call right after the first returns an empty log.
  NwLog takeLog() {
    NwLog taken = *log;
    log->clear();
    return taken;
  }
  // Every modified flag, as a text of 0 and 1 by kind.
  std::string modifiedFlags() const {
    // One character per form kind, so comparing two of these strings catches a change to any flag,
    // including those of windows a test does not otherwise mention.
    std::string flags;
    for (int k = 0; k < kFormKindCount; ++k) flags += gui.Modified().Get(static_cast<FormKind>(k)) ? '1' : '0';
    return flags;
  }
};

// ---- New with its question ----

TEST_F(NewWizardFixture, NewAsksAndResetsOnlyOnOKThenRefillsAnOpenWindow) {
  struct Case {
    const char* control;
    const char* text;
    const char* title;
    const char* reset;
    FormKind window;
  };
  const Case cases[] = {
      {"mnuFileSiteInfoNew", "Empty Site Information Settings?", "New Site Information",
       "SiteInfoWizard.SetDefaultSiteInfo", FormKind::SiteInfo},
      {"mnuFileFTPNew", "Empty FTP Service Settings?", "New FTP Service", "FTPWizard.SetDefaultFTPService",
       FormKind::AutoFTP},
      {"mnuFileUSBNew", "Empty USB Service Settings?", "New USB Service", "USBWizard.SetDefaultUSBService",
       FormKind::AutoUSB},
  };
  // Runs three entries by two answers by two window states, twelve combinations. The end of the
  // innermost loop puts the window and its flag back, so no combination depends on the one before.
  for (const Case& c : cases) {
    for (const MsgAnswer answer : {MsgAnswer::OK, MsgAnswer::Cancel}) {
      for (const bool windowOpen : {false, true}) {
        SCOPED_TRACE(std::string(c.control) + (answer == MsgAnswer::OK ? " OK" : " Cancel") +
                     (windowOpen ? " open" : " closed"));
        if (windowOpen) openWindow(c.window);
        // Set after the window is opened, so it is true when the command runs whatever opening did
        // to it. Starting from true makes a command that wrongly cleared the flag visible in the
        // comparison below.
        gui.Modified().Set(c.window, true);
        const std::string flagsBefore = modifiedFlags();
        messages.shown.clear();
        messages.answers = {answer};
        // Run reports that the entry was handled, not that something was reset: it has to be true
        // for Cancel as well.
        ASSERT_TRUE(commandsUnderTest.Run(c.control));
        // An assertion rather than an expectation, because the lines below index the first message
        // and must not run when there is none.
        ASSERT_EQ(1u, messages.shown.size());
        EXPECT_EQ(c.text, messages.shown[0].text);
        EXPECT_EQ(c.title, messages.shown[0].title);
        EXPECT_EQ(MsgButtons::OKCancel, messages.shown[0].buttons);
        EXPECT_EQ(MsgIcon::Exclamation, messages.shown[0].icon);
        NwLog expected;
        // OK with an open window gives the reset and then the refill, OK with a closed one gives
        // the reset alone, and Cancel gives an empty log. The reset has to come first, or the
        // window would be refilled from the old settings.
        if (answer == MsgAnswer::OK) {
          expected.push_back(c.reset);
          if (windowOpen) expected.push_back(std::string(FormName(c.window)) + ".SetLUI");
        }
        EXPECT_EQ(expected, takeLog());
        // Neither a file name nor a modified flag moves.
        EXPECT_EQ(flagsBefore, modifiedFlags());
        EXPECT_EQ("/data/site.ksi", files.SiteInfoFile());
        EXPECT_EQ("/data/export.kftp", files.FTPService());
        if (windowOpen) windows.Unload(c.window);
        gui.Modified().Set(c.window, false);
      }
    }
  }
}

// Enter on the question gives its default button, Cancel: nothing is emptied.
TEST_F(NewWizardFixture, NewUnansweredIsCancel) {
  ASSERT_TRUE(commandsUnderTest.Run("mnuFileSiteInfoNew"));
  EXPECT_EQ(1u, messages.shown.size());
  EXPECT_TRUE(takeLog().empty());
}

// ---- the hidden New entries ----

TEST_F(NewWizardFixture, HiddenMethodNewRunsItsCallsInOrder) {
  openWindow(FormKind::InstMethod);
  // Puts a 1 among the flags before the run, so the comparison at the end would notice the command
  // clearing it as well as setting others.
  gui.Modified().Set(FormKind::PkTable, true);
  const std::string flagsBefore = modifiedFlags();
  ASSERT_TRUE(commandsUnderTest.Run("mnuFileMethodNew"));
  NwLog expected = {"IPEKR.ClearAllIntegrationEvents", "IPEKR.ClearAllPeakTables"};
  // All six calls for one channel come before the next channel starts. With the two calls before
  // the loop, the two after it and the refill, the expected log has 2 + 4 * 6 + 2 + 1 = 29 lines.
  for (int c = 1; c <= 4; ++c) {
    const std::string ch = " " + std::to_string(c);
    for (const char* call :
         {"MethodWizard.SetDefaultChannelMethod", "MethodWizard.SetDefaultIntegrationEvents", "TotalPeaks 0",
          "ClearAllCalibrationTables", "MethodWizard.SetDefaultCalibration",
          "MethodWizard.SetDefaultIntegrationParameters"})
      expected.push_back(call + ch);
  }
  expected.push_back("MethodWizard.SetDefaultExportSettings");
  expected.push_back("MethodWizard.SetDefaultMethodProperties");
  expected.push_back("frmMethod.SetMethodSettings");  // RefreshMethodForms on the open window
  EXPECT_EQ(expected, takeLog());
  // The fake instrument keeps its own list, so this proves the call was made exactly once but not
  // where it falls among the logged ones.
  EXPECT_EQ((std::vector<std::string>{"ClearCalibChangeList"}), instrument.calls);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(flagsBefore, modifiedFlags());
}

TEST_F(NewWizardFixture, HiddenNewOfApplicationSequenceAndModbusAskNothing) {
  struct Case {
    const char* control;
    const char* reset;
    FormKind window;
    const char* refill;
  };
  const Case cases[] = {
      {"mnuFileApplicationNew", "AppWizard.ClearApplicationTables", FormKind::AppNorm, "frmAppDefault.SetLUI"},
      {"mnuFileSeqNew", "IAutomation.EmptySequence", FormKind::Sequence, "frmSequence.SetLUI"},
      {"mnuFileModbusNew", "ModbusWizard.ClearModbusTable", FormKind::ModbusTable, "frmModbusTable.SetLUI"},
  };
  for (const Case& c : cases) {
    for (const bool windowOpen : {false, true}) {
      SCOPED_TRACE(std::string(c.control) + (windowOpen ? " open" : " closed"));
      if (windowOpen) openWindow(c.window);
      // Repeated for each run, as nothing resets it between them; the check below then shows that
      // New leaves a modified document marked as modified.
      gui.Modified().Set(c.window, true);
      ASSERT_TRUE(commandsUnderTest.Run(c.control));
      NwLog expected{c.reset};
      if (windowOpen) expected.push_back(c.refill);
      EXPECT_EQ(expected, takeLog());
      EXPECT_TRUE(gui.Modified().Get(c.window));
      // The list is not cleared between runs, so a question asked in any earlier run would fail
      // here too.
      EXPECT_TRUE(messages.shown.empty());
      // No window was opened by it.
      EXPECT_EQ(windowOpen, windows.Find(c.window) != nullptr);
      if (windowOpen) windows.Unload(c.window);
    }
  }
}

// ---- the wizards ----

TEST_F(NewWizardFixture, MethodAndApplicationWizardsMarkAndRefreshOnlyOnOK) {
  struct Case {
    const char* control;
    const char* dialog;
    FormKind window;
    const char* refill;
    // The kinds whose modified flag the wizard sets on OK. It is wider than the one window opened
    // below: all of them are marked, while just the open window adds a refill to the log.
    std::vector<FormKind> group;
  };
  const Case cases[] = {
      {"mnuFileMethodWizard", "dlgMethWizard", FormKind::IntEvents, "frmIntegEvents.SetLUI",
       {FormKind::InstMethod, FormKind::IntEvents, FormKind::PkTable, FormKind::CalibTable, FormKind::MetAdvanced,
        FormKind::MetProperties}},
      {"mnuFileApplicationWizard", "dlgAppWizard", FormKind::AppAlarm, "frmAppAlarm.SetLUI",
       {FormKind::AppNorm, FormKind::AppVerf, FormKind::EMMet, FormKind::AppAlarm, FormKind::AppIO, FormKind::AppLUI,
        FormKind::TimedRelays, FormKind::AppAnIn, FormKind::AppDigIn}},
  };
  for (const Case& c : cases) {
    for (const bool ok : {false, true}) {
      SCOPED_TRACE(std::string(c.control) + (ok ? " OK" : " Cancel"));
      openWindow(c.window);
      wizards.answers = {ok};
      ASSERT_TRUE(commandsUnderTest.Run(c.control));
      NwLog expected{std::string(c.dialog) + (ok ? ".Show OK" : ".Show Cancel")};
      if (ok) expected.push_back(c.refill);
      EXPECT_EQ(expected, takeLog());
      // On OK every flag of the group has to be set and on Cancel every one has to be clear, which
      // is why the flags are put back at the end of each run.
      for (FormKind k : c.group) EXPECT_EQ(ok, gui.Modified().Get(k)) << FormName(k);
      windows.Unload(c.window);
      for (FormKind k : c.group) gui.Modified().Set(k, false);
    }
  }
}

// With a stream selector that the workbench controls the dialog decides; without one, or with
// external stream control, the base sequence is built without a dialog and marked and shown alike.
// A closed window is opened and filled by the Automation menu's Sequence entry.
TEST_F(NewWizardFixture, SequenceWizardByStreamSelectorAnswerAndWindow) {
  struct Case {
    std::int16_t autoSampler;
    bool external;
    bool answer;
    bool windowOpen;
    NwLog expected;
    bool marked;
  };
  // In the first four rows the selector is 2 without external control, so the answer decides. In
  // the last four no dialog is shown: the answer is false, yet the sequence is created and marked.
  // For example {0, false, false, false} logs CreateSequence, then Show because the window was
  // closed, then the refill.
  const Case cases[] = {
      {2, false, true, true, {"dlgSeqWizard.Show OK", "frmSequence.SetLUI"}, true},
      {2, false, true, false, {"dlgSeqWizard.Show OK", "frmSequence.Show", "frmSequence.SetLUI"}, true},
      {2, false, false, true, {"dlgSeqWizard.Show Cancel"}, false},
      {2, false, false, false, {"dlgSeqWizard.Show Cancel"}, false},
      {0, false, false, true, {"SeqWizard.CreateSequence", "frmSequence.SetLUI"}, true},
      {0, false, false, false, {"SeqWizard.CreateSequence", "frmSequence.Show", "frmSequence.SetLUI"}, true},
      {2, true, false, true, {"SeqWizard.CreateSequence", "frmSequence.SetLUI"}, true},
      {2, true, false, false, {"SeqWizard.CreateSequence", "frmSequence.Show", "frmSequence.SetLUI"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.autoSampler) + (c.external ? " external" : "") + (c.answer ? " OK" : " Cancel") +
                 (c.windowOpen ? " open" : " closed"));
    defaults.autoSampler = c.autoSampler;
    defaults.external = c.external;
    if (c.windowOpen) openWindow(FormKind::Sequence);
    wizards.answers = {c.answer};
    ASSERT_TRUE(commandsUnderTest.Run("mnuFileSeqWizard"));
    EXPECT_EQ(c.expected, takeLog());
    EXPECT_EQ(c.marked, gui.Modified().Sequence());
    // The window counts as shown if it was open beforehand or if the wizard got as far as marking
    // the sequence. Only Cancel with a closed window leaves it hidden.
    EXPECT_EQ(c.windowOpen || c.marked, gui.Show().Sequence());
    // Asks the window set instead of the case, because a run that began with a closed window may
    // have ended with an open one.
    if (windows.Find(FormKind::Sequence)) windows.Unload(FormKind::Sequence);
    gui.Modified().Sequence(false);
  }
}

TEST_F(NewWizardFixture, ModbusWizardByAnswerAndWindow) {
  struct Case {
    bool answer;
    bool windowOpen;
    NwLog expected;
  };
  // No selector is involved here, so the answer alone decides; it also serves as the expected
  // modified flag below. A closed window adds a Show before the refill, as with the sequence.
  const Case cases[] = {
      {true, true, {"dlgModbusWizard.Show OK", "frmModbusTable.SetLUI"}},
      {true, false, {"dlgModbusWizard.Show OK", "frmModbusTable.Show", "frmModbusTable.SetLUI"}},
      {false, true, {"dlgModbusWizard.Show Cancel"}},
      {false, false, {"dlgModbusWizard.Show Cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer ? "OK" : "Cancel") + (c.windowOpen ? " open" : " closed"));
    if (c.windowOpen) openWindow(FormKind::ModbusTable);
    wizards.answers = {c.answer};
    ASSERT_TRUE(commandsUnderTest.Run("mnuFileModbusWizard"));
    EXPECT_EQ(c.expected, takeLog());
    EXPECT_EQ(c.answer, gui.Modified().ModbusTable());
    if (windows.Find(FormKind::ModbusTable)) windows.Unload(FormKind::ModbusTable);
    gui.Modified().ModbusTable(false);
  }
}

// The eleven entries are the File menu's own (the four hidden New entries among them); every other
// entry is left to the next handler.
TEST_F(NewWizardFixture, RunsItsElevenEntriesOnly) {
  const std::vector<std::string> mine = {
      "mnuFileSiteInfoNew",  "mnuFileFTPNew",       "mnuFileUSBNew",           "mnuFileMethodNew",
      "mnuFileApplicationNew", "mnuFileSeqNew",     "mnuFileModbusNew",        "mnuFileMethodWizard",
      "mnuFileApplicationWizard", "mnuFileSeqWizard", "mnuFileModbusWizard"};
  for (const std::string& name : mine) {
    // Checks the names against the real menu table, so a misspelt entry in the list above fails
    // here instead of passing as a command that no menu item can reach.
    const MenuEntry* entry = FindMenuEntry(name.c_str());
    ASSERT_NE(nullptr, entry) << name;
    EXPECT_EQ(name == "mnuFileMethodNew" || name == "mnuFileApplicationNew" || name == "mnuFileSeqNew" ||
                  name == "mnuFileModbusNew",
              entry->designHidden)
        << name;
  }
  for (const MenuEntry& e : MenuTree()) {
    const std::string name = e.name;
    const bool expected = std::find(mine.begin(), mine.end(), name) != mine.end();
    // Scripted anew for every entry, so that an answer left over or used up by one entry cannot
    // affect the next. Cancel and false keep the questions and dialogs from going on to a reset.
    messages.answers = {MsgAnswer::Cancel};
    wizards.answers = {false};
    // Handling an entry that is not in the list would keep the next handler from getting it, so a
    // false result matters as much here as a true one.
    EXPECT_EQ(expected, commandsUnderTest.Run(name)) << name;
  }
  EXPECT_FALSE(commandsUnderTest.Run(""));
}

// ---- on the real objects ----

// New of the site information and of the Modbus table through the port on a real root object: the
// objects are reset and the open window is refilled from them.
TEST(NewWizardOnTheSession, SiteInfoAndModbusNewResetTheSessionObjects) {
  auto root = createObject<IInstrument>();
  // Works on the root object itself, not on a copy: the checks below read the results straight
  // from the root. The root is declared first and so is destroyed after the link.
  LinkDocumentDefaults link(*root);
  frametest::FakeInstrument instrument;
  NwView view;
  frametest::FakeCommands rest;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  auto log = std::make_shared<NwLog>();
  ChildWindows windows{gui, [log](FormKind kind) { return std::make_shared<StubWindow>(kind, log); }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  MainFrame frame{{instrument, view, rest, messages, gui, windows, mainForm, files, settings}};
  RecordingWizards wizards{log};
  // Passes the plain fake where the fixture passes a router. Automation entries are therefore
  // recorded in its runs and open no window.
  NewAndWizardCommands commands{{frame, windows, gui, rest, messages, link, wizards}};

  root->DConfig()->SamplerMaxStreams(2);
  root->DSiteInfo()->CustomerID("North Gas");
  root->DSiteInfo()->StreamTAG(1, "North");
  // Cancel comes first on the same data, so the loss of the customer and the stream tag further
  // down can be put down to the OK.
  messages.answers = {MsgAnswer::Cancel};
  commands.Run("mnuFileSiteInfoNew");
  EXPECT_EQ("North Gas", root->DSiteInfo()->CustomerID());
  messages.answers = {MsgAnswer::OK};
  commands.Run("mnuFileSiteInfoNew");
  EXPECT_EQ("", root->DSiteInfo()->CustomerID());
  EXPECT_EQ("", root->DSiteInfo()->StreamTAG(1));

  // Both values differ from what New sets, so the reset shows: the address goes from 9 to 1 and
  // the register from enabled to disabled.
  root->DMBSettings()->SlaveAddress(9);
  root->DMBTable()->Reg(1000)->Enabled(true);
  windows.Open(FormKind::ModbusTable);
  log->clear();
  commands.Run("mnuFileModbusNew");
  EXPECT_EQ(1, root->DMBSettings()->SlaveAddress());
  EXPECT_FALSE(root->DMBTable()->Reg(1000)->Enabled());
  EXPECT_EQ((NwLog{"frmModbusTable.SetLUI"}), *log);

  // The hidden sequence New empties the session's sequence.
  root->DAutomMain()->Table(0)->CalLevel(2);
  root->DAutomMain()->Prop()->Repeats(5);
  commands.Run("mnuFileSeqNew");
  EXPECT_EQ(-1, root->DAutomMain()->Table(0)->CalLevel());
  EXPECT_EQ(1, root->DAutomMain()->Prop()->Repeats());

  // The configuration decides the sequence wizard's path.
  root->DConfig()->AutoSamplerIndex(0);
  log->clear();
  commands.Run("mnuFileSeqWizard");
  EXPECT_EQ((NwLog{"SeqWizard.CreateSequence"}), *log);
  EXPECT_EQ((std::vector<std::string>{"mnuSeqEdit"}), rest.runs);
}

// The hidden method New on a real root object: the integration events, peak tables and
// calibration tables of every channel are empty afterwards.
TEST(NewWizardOnTheSession, MethodNewEmptiesTheTablesOfEveryChannel) {
  auto root = createObject<IInstrument>();
  LinkDocumentDefaults link(*root);
  frametest::FakeInstrument instrument;
  NwView view;
  frametest::FakeCommands rest;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  ChildWindows windows{gui, [](FormKind kind) { return std::make_shared<StubWindow>(kind, nullptr); }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  MainFrame frame{{instrument, view, rest, messages, gui, windows, mainForm, files, settings}};
  RecordingWizards wizards;
  NewAndWizardCommands commands{{frame, windows, gui, rest, messages, link, wizards}};
  // Channels count from 1. The values are all nonzero so that the zeros checked after the command
  // must come from the reset; table 30 is the one calibration table sampled in each channel.
  for (std::int32_t c = 1; c <= 4; ++c) {
    root->DMethPkTable()->Channel(c)->TotalPeaks(5);
    root->DMethCalib()->Channel(c)->Tbl(30)->TotalCalibPoints(3);
    root->DMethCalib()->Channel(c)->Tbl(30)->CurrentRF(1.25);
  }
  ASSERT_TRUE(commands.Run("mnuFileMethodNew"));
  for (std::int32_t c = 1; c <= 4; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(0, root->DMethPkTable()->Channel(c)->TotalPeaks());
    EXPECT_EQ(0, root->DMethCalib()->Channel(c)->Tbl(30)->TotalCalibPoints());
    // An exact comparison works because the expected value is a plain zero and not the result of a
    // calculation.
    EXPECT_EQ(0.0, root->DMethCalib()->Channel(c)->Tbl(30)->CurrentRF());
  }
}

}  // namespace
