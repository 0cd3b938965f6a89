// The editor, view, window and help commands without a display: the Edit menu and the child
// windows' popups forwarded to the active editor, who pops what, the editors brought up, View,
// Window, Help by topic number, File Exit and About, and the router that passes every other command on.
#include "EditorViewCommands.h"
#include "StubWindows.h"

#include "EditorBringUp.h"
#include "ForwardedCommands.h"
#include "FrameTestSupport.h"
#include "HelpTopics.h"
#include "MainFrame.h"
#include "MenuTree.h"
#include "RegistryTestSupport.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

using namespace workbench;

// Stands in for the main window and records only popups, arrangements, unloading and exit as
// strings. The other members do nothing or answer empty, so a test can compare `calls` with an
// exact list without menu states or captions getting in the way.
struct EvcView : FramePort {
  std::vector<std::string> calls;
  std::string helpFile;
  std::int32_t helpTopic = 0;
  void ApplyPlacement(const Placement&) override {}
  std::optional<ScreenArea> Screen() const override { return std::nullopt; }
  void ApplyMenuState(const MenuState&) override {}
  void MainAppCaption() override {}
  void SetChannelEntries(const std::vector<std::string>&) override {}
  std::string ChannelText() const override { return ""; }
  void SetPanelText(int, const std::string&) override {}
  // Keeps just the latest file and topic and stays out of `calls`, so a window that sets its help
  // topic while loading adds nothing to the lists the popup tests compare.
  void SetHelp(const std::string& file, std::int32_t topic) override {
    helpFile = file;
    helpTopic = topic;
  }
  void PopupMenu(const std::string& name) override { calls.push_back("Popup " + name); }
  // The arrangement is logged as its number, so the expected "Arrange 0" to "Arrange 3" also pin
  // the numeric values of the enumeration: reordering it breaks WindowExitAndAbout.
  void Arrange(Arrangement a) override { calls.push_back("Arrange " + std::to_string(static_cast<int>(a))); }
  void ShowErrorWindow(const std::string&) override {}
  void Unload() override { calls.push_back("Unload"); }
  // Logged apart from Unload, so that File Exit, which expects the single entry "Unload", fails if
  // the command ends the application directly.
  void ExitApplication() override { calls.push_back("ExitApplication"); }
};

struct EvcHelp : HelpPort {
  std::vector<std::string> calls;
  bool fail = false;
  void SetBusy(bool busy) override { calls.push_back(busy ? "Busy" : "Normal"); }
  // The call is logged before the throw, so a failing viewer still leaves its "Show" entry between
  // "Busy" and whatever the handler does afterwards.
  void ShowTopic(const std::string& folder, std::int32_t topic) override {
    calls.push_back("Show " + folder + " " + std::to_string(topic));
    if (fail) throw std::runtime_error("viewer failed");
  }
};

// Every kind made by `make`, the chromatogram windows by `channels`, through the registry.
ChildWindows& StubKinds(WindowRegistry& registry, WindowFactory make, ChannelEditorFactory channels) {
  // Both factories are installed before the windows are handed out, so whoever holds the returned
  // reference can load any kind at once.
  frametest::AddRemainingKinds(registry, std::move(make));
  registry.SetChannelWindows(std::move(channels));
  return registry.Windows();
}

// Members are built in the order declared and many take references to earlier ones: the frame
// needs the router and the windows, and the handlers need the frame. Keep that order when adding a
// member; destruction runs in reverse, so the handlers go before what they refer to.
struct EditorViewFixture : ::testing::Test {
  testsupport::TempRoot root;
  frametest::FakeInstrument instrument;
  EvcView view;
  frametest::FakeCommands rest;
  // Built around `rest`, which receives what the handlers turn down. An empty `rest.runs`
  // therefore shows that a command was taken, and a name in it that the command was passed on.
  CommandRouter commands{rest};
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  // One log for all stub windows: the factories hand this pointer to each window they make. Tests
  // empty the vector in place; replacing the pointer would leave windows already made writing to
  // the old one.
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  // The program's path: the registry makes every kind and gives it its help topic as it loads.
  WindowRegistry registry{gui, view, instrument};
  // This initialiser also installs the factories in the registry, so it has to come after
  // `registry` and `log`. The lambdas capture `this` and run only when a window is made.
  ChildWindows& windows = StubKinds(registry, [this](FormKind kind) { return std::make_shared<StubWindow>(kind, log); },
                                    [this] { return std::make_shared<StubChannelEditor>(gui, log); });
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  MainFrame frame{{instrument, view, commands, messages, gui, windows, mainForm, files, settings}};
  EvcHelp help;
  int aboutShown = 0;
  EditorViewCommands handlers{{frame, windows, gui, view, instrument, help, [this] { ++aboutShown; }}};

  void SetUp() override {
    instrument.appPath = root.dir() + "/app/";
    testsupport::makeDirs(instrument.appPath + "Config");
    // The router cannot get the handlers in its constructor, because they need the frame and the
    // frame needs the router. They are joined here, once all exist.
    commands.Route(&handlers);
    // The current help topic is state of the whole program, not of the fixture, so it would carry
    // over from one test to the next without this reset.
    SetCurrentHelpContext(0);
  }
  // Copies the log and empties it, so each expectation sees only the calls made since the previous
  // one.
  std::vector<std::string> takeLog() {
    std::vector<std::string> taken = *log;
    log->clear();
    return taken;
  }
};

// Names of the direct children of one menu, without the "-" separators, in the order of the menu
// tree. It does not descend into submenus, and the order matters where the result is compared with
// ForwardedCommands().
std::vector<std::string> evcLeavesOf(const char* menu) {
  std::vector<std::string> names;
  for (const MenuEntry& e : MenuTree())
    if (std::string(e.parent) == menu && std::string(e.caption) != "-") names.push_back(e.name);
  return names;
}

// ---- forwarded commands and who pops what ----

TEST_F(EditorViewFixture, EachForwardedCommandCallsItsMemberWithTheZoomFactorsTyped) {
  struct Case {
    const char* control;
    FormKind popper;
    const char* call;
  };
  // The last column carries the type as well as the value: enlarging passes an Integer, as in 10,
  // while shrinking passes a Double that is the reciprocal, so Unzoom2 gives 0.5 and Unzoom100
  // gives 0.01.
  const Case cases[] = {
      {"mnuEditCopyLine", FormKind::IntEvents, "frmIntegEvents.CopyLine"},
      {"mnuEditPasteLine", FormKind::IntEvents, "frmIntegEvents.PasteLine"},
      {"mnuEditInsertLine", FormKind::ModbusTable, "frmModbusTable.InsertLine"},
      {"mnuEditDeleteLine", FormKind::AppAlarm, "frmAppAlarm.DeleteLine"},
      {"mnuEditFillDown", FormKind::Sequence, "frmSequence.FillDown"},
      {"mnuEditCopyToClipboard", FormKind::AppLUI, "frmAppLUI.CopyToClipboard"},
      {"mnuPopupRefreshTable", FormKind::Sequence, "frmSequence.RefreshTable"},
      {"mnuPopupExportCopyToClipboard", FormKind::SiteInfo, "frmSiteInfo.CopyToClipboard"},
      {"mnuPopupChannelDataCopyToClipboard", FormKind::InstChanChrom1, "frmChannelData.CopyToClipboard"},
      {"mnuPopupChannelDataZoom10", FormKind::InstChanChrom1, "frmChannelData.InstantZoom Integer 10"},
      {"mnuPopupChannelDataZoom100", FormKind::InstChanChrom1, "frmChannelData.InstantZoom Integer 100"},
      {"mnuPopupChannelDataZoom500", FormKind::InstChanChrom1, "frmChannelData.InstantZoom Integer 500"},
      {"mnuPopupChannelDataZoom1000", FormKind::InstChanChrom1, "frmChannelData.InstantZoom Integer 1000"},
      {"mnuPopupChannelDataZoom5000", FormKind::InstChanChrom1, "frmChannelData.InstantZoom Integer 5000"},
      {"mnuPopupChannelDataZoom10000", FormKind::InstChanChrom1, "frmChannelData.InstantZoom Integer 10000"},
      {"mnuPopupChannelDataUnzoom2", FormKind::InstChanChrom1, "frmChannelData.InstantZoom Double 0.5"},
      {"mnuPopupChannelDataUnzoom10", FormKind::InstChanChrom1, "frmChannelData.InstantZoom Double 0.1"},
      {"mnuPopupChannelDataUnzoom100", FormKind::InstChanChrom1, "frmChannelData.InstantZoom Double 0.01"},
  };
  // Chromatogram windows come from their own factory, not from Load, so one is made ahead and kept
  // for all the rows marked InstChanChrom1.
  std::shared_ptr<ChannelEditor> chart = windows.MakeChannelWindow();
  gui.ChannelData(1, chart);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    EditorWindow& popper = c.popper == FormKind::InstChanChrom1 ? *chart : windows.Load(c.popper);
    // The sequence window pops the refresh menu only in column 6, so that row clicks there; the
    // other rows use column 0. The log is cleared next, leaving just what the command itself
    // calls.
    handlers.RightClick(popper, c.control == std::string("mnuPopupRefreshTable") ? 6 : 0);
    log->clear();
    EXPECT_TRUE(handlers.Run(c.control));
    EXPECT_EQ(std::vector<std::string>{c.call}, takeLog());
  }
  // Exactly the entries of the Edit menu and the three child popups are forwarded.
  std::vector<std::string> entries;
  for (const char* menu : {"mnuEdit", "mnuPopupRefresh", "mnuPopupExport", "mnuPopupChannelData"})
    for (const std::string& name : evcLeavesOf(menu)) entries.push_back(name);
  std::vector<std::string> forwarded;
  for (const ForwardedCommand& f : ForwardedCommands()) forwarded.push_back(f.control);
  // Compares order as well as content: the four menus, taken in this sequence, must list the same
  // names as ForwardedCommands(). An entry moved in one place and not in the other fails here.
  EXPECT_EQ(entries, forwarded);
  // A command added to the forwarding table without a row above fails on the count.
  EXPECT_EQ(std::size(cases), ForwardedCommands().size());
}

TEST_F(EditorViewFixture, EachWindowPopsItsMenuAndAnswersEveryCommandOfIt) {
  // The expected menu of each kind when clicked in column 0. A kind left out of the map is
  // expected to pop nothing, so a new kind with a popup has to be added here.
  std::map<FormKind, std::string> popups;
  for (FormKind k : {FormKind::IntEvents, FormKind::PkTable, FormKind::AppNorm, FormKind::EMMet, FormKind::AppAlarm,
                     FormKind::AppVerf, FormKind::TimedRelays, FormKind::AppLUI, FormKind::ModbusTable,
                     FormKind::Sequence})
    popups[k] = "mnuEdit";
  for (FormKind k : {FormKind::MetAdvanced, FormKind::UpdateCalLevel, FormKind::AppIO, FormKind::AppAnIn,
                     FormKind::AppDigIn, FormKind::SiteInfo, FormKind::IntegrationReport, FormKind::AnyAppReport,
                     FormKind::StreamReport})
    popups[k] = "mnuPopupExport";
  for (int k = 0; k < kFormKindCount; ++k) {
    const FormKind kind = static_cast<FormKind>(k);
    // The four chromatogram kinds are skipped because their windows are made by MakeChannelWindow;
    // one is checked at the end of the test.
    if (kind >= FormKind::InstChanChrom1 && kind <= FormKind::InstChanChrom4) continue;
    SCOPED_TRACE(FormName(kind));
    // Taken before the load, so the later comparison covers both steps: neither loading a window
    // without a popup nor right-clicking it may change the active editor. An empty string means
    // there is none.
    const std::string previous = frame.ChildForm() ? FormName(frame.ChildForm()->kind()) : "";
    EditorWindow& window = windows.Load(kind);
    view.calls.clear();
    handlers.RightClick(window, 0);
    const auto it = popups.find(kind);
    if (it == popups.end()) {
      // Pops nothing, and the active editor stays what it was.
      EXPECT_TRUE(view.calls.empty());
      EXPECT_EQ(previous, frame.ChildForm() ? FormName(frame.ChildForm()->kind()) : "");
      continue;
    }
    EXPECT_EQ(std::vector<std::string>{"Popup " + it->second}, view.calls);
    // An assertion that stops the test, because the loop below is meaningless if the commands go
    // to some other window.
    ASSERT_EQ(&window, frame.ChildForm().get());
    for (const ForwardedCommand& c : ForwardedCommands()) {
      // Only the commands of the popup just shown are tried. For the sequence window in column 0
      // that is the Edit menu, so the refresh command is left out.
      if (it->second != c.popup) continue;
      log->clear();
      handlers.Run(c.control);
      // Stops on an empty log, since front() on an empty vector is undefined.
      ASSERT_EQ(1u, log->size()) << c.control;
      // rfind with position 0 matches only at the start, so this asks whether the entry begins
      // with the window's name. The dot keeps a longer name with the same beginning from matching.
      EXPECT_EQ(0u, log->front().rfind(std::string(FormName(kind)) + ".", 0)) << c.control;
    }
  }
  // The sequence window: the seventh column (index 6) pops the refresh popup, every other Edit.
  EditorWindow& sequence = windows.Load(FormKind::Sequence);
  // Columns 5 and 7 check both neighbours of column 6, so an off-by-one in the column test shows
  // up.
  for (const auto& c : std::vector<std::pair<int, std::string>>{
           {0, "mnuEdit"}, {5, "mnuEdit"}, {6, "mnuPopupRefresh"}, {7, "mnuEdit"}}) {
    view.calls.clear();
    handlers.RightClick(sequence, c.first);
    EXPECT_EQ(std::vector<std::string>{"Popup " + c.second}, view.calls) << c.first;
  }
  // The chromatogram window of any channel.
  std::shared_ptr<ChannelEditor> chart = windows.MakeChannelWindow();
  view.calls.clear();
  handlers.RightClick(*chart, 3);
  EXPECT_EQ(std::vector<std::string>{"Popup mnuPopupChannelData"}, view.calls);
  // This window was never put in a channel slot of `gui`, so becoming the active editor does not
  // depend on having one.
  EXPECT_EQ(chart, frame.ChildForm());
}

TEST_F(EditorViewFixture, ACommandToAnEditorThatHasClosedDoesNothing) {
  // None popped a menu yet.
  EXPECT_TRUE(handlers.Run("mnuEditCopyLine"));
  // With no active editor, Run still answers true. The command counts as handled, so the router
  // would not pass it on, yet no window is called.
  EXPECT_TRUE(log->empty());

  handlers.RightClick(windows.Load(FormKind::PkTable), 0);
  handlers.Run("mnuEditCopyLine");
  EXPECT_EQ(std::vector<std::string>{"frmMetPkTable.CopyLine"}, takeLog());
  windows.Unload(FormKind::PkTable);
  // Unloading must leave the frame without an active editor: were the frame to keep the window
  // alive, the commands below would still reach it and fill the log.
  EXPECT_EQ(nullptr, frame.ChildForm());
  for (const ForwardedCommand& c : ForwardedCommands()) EXPECT_TRUE(handlers.Run(c.control)) << c.control;
  EXPECT_TRUE(log->empty());

  // A window of the same kind loaded again is a new window: it gets the commands once it pops.
  handlers.RightClick(windows.Load(FormKind::PkTable), 0);
  handlers.Run("mnuEditPasteLine");
  EXPECT_EQ(std::vector<std::string>{"frmMetPkTable.PasteLine"}, takeLog());

  // A chromatogram window released by its channel's slot goes the same way.
  std::shared_ptr<ChannelEditor> chart = windows.MakeChannelWindow();
  handlers.RightClick(*chart, 0);
  // No slot holds this window, so the local pointer stands for the slot, and resetting it must end
  // the window. A lasting owner elsewhere would let the zoom command through.
  chart.reset();
  log->clear();
  handlers.Run("mnuPopupChannelDataZoom10");
  EXPECT_TRUE(log->empty());
}

// ---- editors brought up ----

TEST_F(EditorViewFixture, EveryEntryBringsItsWindowUpOpenOrClosed) {
  // `flag` serves twice: as the kind whose shown flag is checked, and as the kind unloaded to
  // close the window again.
  struct Case {
    const char* control;
    const char* window;
    FormKind flag;
    const char* fill;  // "" none
  };
  const Case cases[] = {
      {"mnuMetInstSetup", "frmMethod", FormKind::InstMethod, "SetMethodSettings"},
      {"mnuMetIntEvents", "frmIntegEvents", FormKind::IntEvents, "SetLUI"},
      {"mnuMetPeaks", "frmMetPkTable", FormKind::PkTable, "SetLUI"},
      {"mnuMetReviewCalib", "frmMetCalCurve", FormKind::CalibTable, "SetLUI"},
      {"mnuMetAdvanced", "frmMetAdvanced", FormKind::MetAdvanced, "SetProperties"},
      {"mnuMetProp", "frmMetProperties", FormKind::MetProperties, "SetProperties"},
      {"mnuApplicationDefault", "frmAppDefault", FormKind::AppNorm, "SetLUI"},
      {"mnuApplicationEnergyMeter", "frmAppEM", FormKind::EMMet, "SetLUI"},
      {"mnuApplicationVerificationCheck", "frmAppVerf", FormKind::AppVerf, "SetLUI"},
      {"mnuAppAlarm", "frmAppAlarm", FormKind::AppAlarm, "SetLUI"},
      {"mnuAppTimedRelays", "frmAppTimedRelays", FormKind::TimedRelays, "SetLUI"},
      {"mnuApplicationIO", "frmAppIO", FormKind::AppIO, "SetLUI"},
      {"mnuAppAnIn", "frmAppAnIn", FormKind::AppAnIn, "SetLUI"},
      {"mnuAppDigitalInput", "frmAppDigIn", FormKind::AppDigIn, "SetLUI"},
      {"mnuApplicationUserInterface", "frmAppLUI", FormKind::AppLUI, "SetLUI"},
      {"mnuSeqEdit", "frmSequence", FormKind::Sequence, "SetLUI"},
      {"mnuAutoSite", "frmSiteInfo", FormKind::SiteInfo, "SetLUI"},
      {"mnuAutoModBusTable", "frmModbusTable", FormKind::ModbusTable, "SetLUI"},
      {"mnuAutoFTP", "frmFTP", FormKind::AutoFTP, "SetLUI"},
      {"mnuAutoUSB", "frmUSB", FormKind::AutoUSB, "SetLUI"},
      {"mnuAutoDateTime", "frmDateTime", FormKind::DateTime, ""},
  };
  // The one entry beyond the table is mnuSeqReprocess, which follows a different pattern and is
  // tested after the loop.
  EXPECT_EQ(std::size(cases) + 1, BringUpEntries().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::string w = c.window;
    log->clear();
    EXPECT_TRUE(handlers.Run(c.control));
    // A closed window is shown first and filled second. For mnuMetPeaks that gives
    // "frmMetPkTable.Show" then "frmMetPkTable.SetLUI"; mnuAutoDateTime has no fill and gives the
    // Show alone.
    std::vector<std::string> closed = {w + ".Show"};
    if (*c.fill) closed.push_back(w + "." + c.fill);
    EXPECT_EQ(closed, takeLog());
    EXPECT_TRUE(gui.Show().Get(c.flag));
    // Open: focused and restored, its contents left as they are.
    EXPECT_TRUE(handlers.Run(c.control));
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ((std::vector<std::string>{w + ".SetFocus", w + ".SetNormalState"}), takeLog());
    // Closed again: shown and filled anew.
    windows.Unload(c.flag);
    handlers.Run(c.control);
    EXPECT_EQ(closed, takeLog());
  }
  // The reprocess list: shown and set to normal every time, never filled.
  for (int time = 0; time < 3; ++time) {
    EXPECT_TRUE(handlers.Run("mnuSeqReprocess"));
    EXPECT_EQ((std::vector<std::string>{"frmReprocess.Show", "frmReprocess.SetNormalState"}), takeLog()) << time;
  }
  // A flag set without a window in the registry counts as closed.
  gui.Show().Set(FormKind::AppAlarm, false);
  // The flag is raised only after the window is unloaded, which makes the two disagree: flag set,
  // no window. The command must then show and fill the window instead of trying to focus it.
  windows.Unload(FormKind::AppAlarm);
  gui.Show().Set(FormKind::AppAlarm, true);
  handlers.Run("mnuAppAlarm");
  EXPECT_EQ((std::vector<std::string>{"frmAppAlarm.Show", "frmAppAlarm.SetLUI"}), takeLog());
}

// ---- view, window, exit, about, and what passes on ----

TEST_F(EditorViewFixture, WindowExitAndAbout) {
  struct Case {
    const char* control;
    std::vector<std::string> viewCalls;
    int about;
  };
  const Case cases[] = {
      {"mnuWindowCascade", {"Arrange 0"}, 0},      {"mnuWindowTileHorizontal", {"Arrange 1"}, 0},
      {"mnuWindowTileVertical", {"Arrange 2"}, 0}, {"mnuWindowArrangeIcons", {"Arrange 3"}, 0},
      {"mnuFileExit", {"Unload"}, 0},              {"mnuHelpAbout", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    view.calls.clear();
    aboutShown = 0;
    // Runs through the router, unlike most tests here, so that the empty `rest.runs` proves the
    // handlers took the command and it went no further.
    commands.Run(c.control);
    EXPECT_EQ(c.viewCalls, view.calls);
    EXPECT_EQ(c.about, aboutShown);
    EXPECT_TRUE(rest.runs.empty());
  }
}

TEST_F(EditorViewFixture, EveryEntryOfTheseMenusIsHandledAndEveryOtherPassesOn) {
  std::vector<std::string> own;
  for (const char* menu : {"mnuEdit", "mnuMet", "mnuApplication", "mnuAuto", "mnuWindow", "mnuHelp",
                           "mnuPopupRefresh", "mnuPopupExport", "mnuPopupChannelData"})
    for (const std::string& name : evcLeavesOf(menu)) own.push_back(name);
  // Added by hand because it is the only File command the handlers take; mnuFileMethodSave, below,
  // must be refused.
  own.push_back("mnuFileExit");
  for (const std::string& name : own) EXPECT_TRUE(handlers.Run(name)) << name;
  // Document, workspace (the View menu's too), control, report and service commands belong
  // elsewhere: the router passes them on.
  rest.runs.clear();
  const std::vector<std::string> others = {"mnuFileMethodSave", "mnuViewAppWorkspace", "mnuViewWorkspace",
                                           "mnuControlStart",   "mnuReportDiag",       "mnuServiceSetTime",
                                           "unknown"};
  for (const std::string& other : others) {
    EXPECT_FALSE(handlers.Run(other)) << other;
    commands.Run(other);
  }
  // Each name appears exactly once: the direct call to the handlers must refuse it without passing
  // it on itself, and the router then delivers it.
  EXPECT_EQ(others, rest.runs);
  EXPECT_TRUE(commands.SelectPrinter("Print Method"));
  commands.ControlMainMenu(true);
  EXPECT_EQ("ControlMainMenu True", rest.runs.back());
}

// ---- help ----

TEST(EditorViewHelpTopics, TheTopicOfEachWindow) {
  // Several windows share a topic, such as 203 for frmMetCalCurve and frmUpdateCalLevel or 265 for
  // the three Modbus dialogs, so a topic number does not identify a window.
  const std::pair<const char*, std::int32_t> topics[] = {
      {"frmMain", 149},          {"frmBatchExportResults", 148}, {"dlgMethWizard", 151},
      {"dlgAppWizard", 152},     {"dlgSeqWizard", 153},          {"dlgModbusWizard", 154},
      {"frmChannelData", 156},   {"frmMethod", 163},             {"frmIntegEvents", 165},
      {"frmMetPkTable", 188},    {"frmMetCalCurve", 203},        {"frmUpdateCalLevel", 203},
      {"dlgChangeList", 225},    {"frmMetAdvanced", 226},        {"frmMetProperties", 227},
      {"frmAppDefault", 229},    {"frmAppEM", 230},              {"frmAppVerf", 234},
      {"frmAppAlarm", 235},      {"frmAppIO", 236},              {"frmAppTimedRelays", 238},
      {"frmAppAnIn", 239},       {"frmAppDigIn", 240},           {"frmAppLUI", 241},
      {"frmSequence", 243},      {"frmSiteInfo", 249},           {"frmModbusTable", 250},
      {"dlgModbusPaste", 265},   {"dlgModbusDelete", 265},       {"dlgModbusCopy", 265},
      {"frmFTP", 309},           {"frmDateTime", 310},           {"frmReprocess", 311},
      {"dlgStartRun", 313},      {"dlgBakeOut", 313},            {"dlgStopRun", 315},
      {"dlgUpDownload", 317},    {"frmInstrumentStatus", 318},   {"dlgIOService", 324},
      {"dlgIOTest", 325},        {"frmPEKRReport", 330},         {"frmStreamReport", 332},
      {"frmDiagReport", 333},    {"frmAnyAppReport", 538},       {"frmUSB", 550},
  };
  for (const auto& t : topics) EXPECT_EQ(std::optional<std::int32_t>(t.second), HelpTopicOf(t.first)) << t.first;
  EXPECT_EQ(std::size(topics), HelpTopics().size());
  // "frmmethod" differs from a listed name only in case, so the lookup has to be case-sensitive.
  for (const char* none : {"dlgShowError", "dlgChromHeader", "frmAbout", "", "frmmethod"})
    EXPECT_EQ(std::nullopt, HelpTopicOf(none)) << none;
  // The folder is accepted with or without its final slash, and the path gets exactly one either
  // way.
  EXPECT_EQ("/opt/app/help/243.html", HelpPagePath("/opt/app/help/", 243));
  EXPECT_EQ("/opt/app/help/149.html", HelpPagePath("/opt/app/help", 149));
}

TEST_F(EditorViewFixture, HelpOpensTheTopicOfTheWindowLoadedLast) {
  // Loading the frame makes the main window's topic, 149, the current one in place of the 0 set by
  // SetUp.
  frame.Load();
  const std::string folder = instrument.appPath + "help/";
  handlers.Run("mnuHelpContents");
  EXPECT_EQ((std::vector<std::string>{"Busy", "Show " + folder + " 149", "Normal"}), help.calls);

  // Loading a window sets the program's topic, the main window's and its own; closing leaves them.
  EditorWindow& sequence = windows.Load(FormKind::Sequence);
  EXPECT_EQ(243, sequence.helpContextId());
  EXPECT_EQ(243, view.helpTopic);
  EXPECT_EQ(folder, view.helpFile);
  windows.Unload(FormKind::Sequence);
  help.calls.clear();
  commands.Run("mnuHelpContents");  // as the toolbar's Help button runs it
  EXPECT_EQ((std::vector<std::string>{"Busy", "Show " + folder + " 243", "Normal"}), help.calls);

  // Every kind with a topic sets it as it loads; one without leaves the topic as it was.
  for (int k = 0; k < kFormKindCount; ++k) {
    const FormKind kind = static_cast<FormKind>(k);
    // The topic is set as a window loads, so one that is already there would prove nothing.
    if (windows.Find(kind)) continue;
    // No window in the topic table has topic 1, so finding 1 after the load means the topic was
    // left alone, and any other value must be the window's own.
    SetCurrentHelpContext(1);
    windows.Load(kind);
    const std::optional<std::int32_t> topic = HelpTopicOf(FormName(kind));
    EXPECT_EQ(topic.value_or(1), CurrentHelpContext()) << FormName(kind);
  }
  windows.MakeChannelWindow();
  EXPECT_EQ(156, CurrentHelpContext());

  // A viewer that fails still gives the pointer back.
  help.calls.clear();
  help.fail = true;
  // Two things are required at once: the exception reaches the caller, and "Normal" is still the
  // last call, so the pointer has to be restored on the way out.
  EXPECT_THROW(handlers.Run("mnuHelpContents"), std::runtime_error);
  EXPECT_EQ("Normal", help.calls.back());
}

}  // namespace
