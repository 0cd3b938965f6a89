// The main window's logic without a display: placement, channel selector, menus by run mode,
// toolbar and popup dispatch, save prompts and flag groups, editor write-back and refresh, and the
// handlers of InstrumentLink's events.
#include "MainFrame.h"
#include "StubWindows.h"

#include "FileNumbers.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "InstParamFile.h"
#include "LinkInstrument.h"
#include "MenuTree.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace {

using namespace workbench;
using frametest::FakeCommands;
using frametest::FakeInstrument;
using frametest::RecordingMessages;

// Records each call with the frame's loading flag at the time.
struct FakeView : FramePort {
  // Set by the fixture's SetUp, because the view is built before the frame. While it is null,
  // note() records the loading flag as false.
  const MainFrame* frame = nullptr;
  std::vector<std::string> calls;
  // Runs parallel to calls: note() adds one entry to both, so loadingDuring.at(1) belongs to
  // calls.at(1). A test that clears calls alone breaks this pairing and must not read the flags
  // afterwards.
  std::vector<bool> loadingDuring;
  std::optional<Placement> placement;
  std::optional<ScreenArea> screen;
  std::vector<std::string> entries;
  std::string channelText;
  std::map<int, std::string> panels;
  std::string helpFile;
  std::int32_t helpTopic = 0;

  void note(const std::string& call) {
    calls.push_back(call);
    loadingDuring.push_back(frame && frame->IsLoading());
  }
  void ApplyPlacement(const Placement& p) override {
    placement = p;
    note("ApplyPlacement");
  }
  std::optional<ScreenArea> Screen() const override { return screen; }
  void ApplyMenuState(const MenuState&) override { note("ApplyMenuState"); }
  void MainAppCaption() override { note("MainAppCaption"); }
  void SetChannelEntries(const std::vector<std::string>& e) override {
    entries = e;
    // Acts like a selector that picks its first entry when it is filled. The frame reads the text
    // back through ChannelText(), so "1: Channel 1" makes channel 1 the selected one, and an empty
    // list leaves an empty text.
    channelText = e.empty() ? "" : e.front();
    note("SetChannelEntries");
  }
  std::string ChannelText() const override { return channelText; }
  void SetPanelText(int panel, const std::string& text) override {
    panels[panel] = text;
    note("Panel " + std::to_string(panel));
  }
  void SetHelp(const std::string& file, std::int32_t topic) override {
    helpFile = file;
    helpTopic = topic;
    note("SetHelp");
  }
  void PopupMenu(const std::string& name) override { note("Popup " + name); }
  void Arrange(Arrangement a) override { note("Arrange " + std::to_string(static_cast<int>(a))); }
  void ShowErrorWindow(const std::string& text) override { note("ErrorWindow " + text); }
  void Unload() override { note("Unload"); }
  void ExitApplication() override { note("ExitApplication"); }
};

struct MainFrameFixture : ::testing::Test {
  testsupport::TempRoot root;
  FakeInstrument instrument;
  FakeView view;
  FakeCommands commands;
  RecordingMessages messages;
  CAppStatusGUI gui;
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  // Plain pointers for the tests to set a stub's status or validity. They do not keep the stub
  // alive: after windows.Unload(kind) the entry must not be used until the kind has been loaded
  // again.
  std::map<FormKind, StubWindow*> made;
  int channelWindowsMade = 0;
  ChildWindows windows{gui,
                       [this](FormKind kind) {
                         auto w = std::make_shared<StubWindow>(kind, log);
                         made[kind] = w.get();
                         return w;
                       },
                       [this] {
                         ++channelWindowsMade;
                         return std::make_shared<StubChannelEditor>(gui, log);
                       }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  // Declared last because it works on the members above. They are built before it and destroyed
  // after it, so the frame does not outlive what it refers to. Tests change the instrument or the
  // flags directly and the frame sees the change.
  MainFrame frame{{instrument, view, commands, messages, gui, windows, mainForm, files, settings}};

  void SetUp() override {
    // The path ends in a slash because the frame adds names straight to it, as with appPath +
    // "help/". The Config folder is made here for the tests that store a settings file; the file
    // itself does not exist until a test saves one.
    instrument.appPath = root.dir() + "/app/";
    testsupport::makeDirs(instrument.appPath + "Config");
    view.frame = &frame;
  }
  StubWindow& openStub(FormKind kind) {
    // Load, not Open: Open would write a ".Show" line to the shared log, and the tests that
    // compare the whole log would find it there. Loading runs the fixture's factory, which fills
    // made[kind] for the line below.
    windows.Load(kind);
    return *made[kind];
  }
};

// ---- placement ----

TEST(MainFramePlacement, StoredRecordWithinLimits) {
  struct Case {
    const char* name;
    Placement stored;
    std::optional<ScreenArea> screen;
    Placement expected;
  };
  // The two types list their numbers differently: a ScreenArea is left, top, width, height, while
  // a Placement is window state, top, left, height, width. Swapping them in a new case gives
  // plausible but wrong results.
  const ScreenArea screen{0, 0, 28800, 16200};  // 1920 x 1080 pixels at 96 dpi
  // Height is raised to at least 4000 and width to at least 6000, and a negative top or left
  // becomes 0. Then the window is moved back onto the screen: top 30000 with height 5000 gives
  // 16200 - 5000 = 11200, and left 40000 with width 7000 gives 28800 - 7000 = 21800. Without a
  // known screen that last step is left out, so 90000 stays.
  const Case cases[] = {
      {"as stored", {0, 300, 400, 7875, 12330}, screen, {0, 300, 400, 7875, 12330}},
      {"minimised opens maximised", {1, 300, 400, 7875, 12330}, screen, {2, 300, 400, 7875, 12330}},
      {"maximised stays", {2, 300, 400, 7875, 12330}, screen, {2, 300, 400, 7875, 12330}},
      {"height 3000", {0, 0, 0, 3000, 9000}, screen, {0, 0, 0, 4000, 9000}},
      {"width 5000", {0, 0, 0, 5000, 5000}, screen, {0, 0, 0, 5000, 6000}},
      {"top and left -100", {0, -100, -100, 5000, 7000}, screen, {0, 0, 0, 5000, 7000}},
      {"all zero", {0, 0, 0, 0, 0}, screen, {0, 0, 0, 4000, 6000}},
      {"no screen known", {0, 90000, 90000, 5000, 7000}, std::nullopt, {0, 90000, 90000, 5000, 7000}},
      {"off a smaller screen", {0, 30000, 40000, 5000, 7000}, screen, {0, 11200, 21800, 5000, 7000}},
      {"larger than the screen", {0, 0, 0, 40000, 50000}, screen, {0, 0, 0, 16200, 28800}},
      {"screen beside the first", {0, 100, 100, 5000, 7000}, ScreenArea{28800, 0, 28800, 16200},
       {0, 100, 100, 5000, 7000}},
  };
  for (const Case& c : cases) {
    CFormProperties stored;
    stored.WindowState(c.stored.windowState);
    stored.Top(c.stored.top);
    stored.Left(c.stored.left);
    stored.Height(c.stored.height);
    stored.Width(c.stored.width);
    const Placement p = StoredPlacement(stored, c.screen);
    EXPECT_EQ(c.expected.windowState, p.windowState) << c.name;
    EXPECT_EQ(c.expected.top, p.top) << c.name;
    EXPECT_EQ(c.expected.left, p.left) << c.name;
    EXPECT_EQ(c.expected.height, p.height) << c.name;
    EXPECT_EQ(c.expected.width, p.width) << c.name;
  }
}

// A child window opens within the main window's client area: cut back to the room it has where that
// leaves at least the usable size (300 x 180 here), else moved back from the right and bottom edges and
// shrunk where it is larger.
TEST(MainFramePlacement, ChildWindowKeptInsideTheArea) {
  struct Case {
    const char* name;
    ScreenArea window;
    std::int32_t width, height;
    ScreenArea expected;
  };
  // Width and height are treated separately. Left 410 leaves 806 - 410 = 396, at least 300, so the
  // width is cut to 396 and the window stays put. Left 600 leaves 206, too little, so the width of
  // 570 is kept and the window moves to 806 - 570 = 236. Only a window wider than the whole area,
  // such as 843, is then shrunk to 806 at left 0. An area of 0 by 0 changes nothing.
  const Case cases[] = {
      {"inside stays", {20, 30, 400, 300}, 806, 400, {20, 30, 400, 300}},
      {"past the right and bottom edges", {700, 350, 400, 300}, 806, 400, {406, 100, 400, 300}},
      {"larger than the area", {600, 250, 843, 540}, 806, 400, {0, 0, 806, 400}},
      {"wider only", {100, 50, 900, 120}, 806, 400, {100, 50, 706, 120}},
      {"beside another, room enough", {410, 0, 570, 300}, 806, 400, {410, 0, 396, 300}},
      {"beside another, too little room", {600, 0, 570, 300}, 806, 400, {236, 0, 570, 300}},
      {"taller than the room below", {0, 150, 300, 400}, 806, 400, {0, 150, 300, 250}},
      {"above and left of the area", {-40, -25, 300, 200}, 806, 400, {0, 0, 300, 200}},
      {"no area yet", {700, 350, 400, 300}, 0, 0, {700, 350, 400, 300}},
  };
  for (const Case& c : cases) {
    const ScreenArea got = InsideArea(c.window, c.width, c.height, 300, 180);
    EXPECT_EQ(c.expected.left, got.left) << c.name;
    EXPECT_EQ(c.expected.top, got.top) << c.name;
    EXPECT_EQ(c.expected.width, got.width) << c.name;
    EXPECT_EQ(c.expected.height, got.height) << c.name;
  }
}

// ---- channel selector ----

TEST(MainFrameChannels, EntriesOfInstalledChannels) {
  // Index 0 is channel 1, so entry 2 of the array is shown as "3:". Channels that are not
  // installed are left out of the list and the numbers of the others do not move up, which lets
  // the number be read back from the text.
  std::array<ChannelFacts, 4> channels{};
  EXPECT_TRUE(ChannelEntries(channels).empty());
  channels[0] = {true, ""};
  channels[2] = {true, "Natural gas analysis line one"};
  // A name is cut to 18 characters, here "Natural gas analys", and an empty name is replaced by
  // "Channel" and the number.
  EXPECT_EQ((std::vector<std::string>{"1: Channel 1", "3: Natural gas analys"}), ChannelEntries(channels));
  channels[1] = {false, "not installed"};
  channels[3] = {true, std::string("  \0\0 ", 5)};  // blanks and NULs only: no name
  // The NUL in the middle is dropped and does not end the name: "ta", NUL, "ne" becomes "tane".
  // The lengths are given by hand because the literals hold NULs. The leading blank goes too.
  channels[0] = {true, std::string(" C\xC3\xA9ta\0", 7) + "ne"};
  EXPECT_EQ((std::vector<std::string>{"1: C\xC3\xA9tane", "3: Natural gas analys", "4: Channel 4"}),
            ChannelEntries(channels));
  // Ten two-byte characters and eight of the x make 18 characters but 28 bytes. A cut at 18 bytes
  // would leave just nine of the two-byte characters, and a cut at an odd byte would split one.
  channels[0] = {true, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9xxxxxxxxxZ"};
  EXPECT_EQ("1: \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9xxxxxxxx",
            ChannelEntries(channels)[0]);  // 18 characters, not bytes
}

TEST(MainFrameChannels, SelectedChannelFromText) {
  // The number in front of the colon is read, leading blanks allowed, and taken if it is a channel
  // from 1 to 4. 0, 7, an empty text and a text without a number all fall back to channel 1, so
  // callers get a usable channel in each of these cases.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"1: Channel 1", 1}, {"3: Natural gas analys", 3}, {"4: Channel 4", 4}, {"7: x", 1},
      {"0: x", 1},         {"", 1},                      {"x", 1},            {" 2: y", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, SelectedChannel(c.first)) << c.first;
}

// ---- menus by run mode ----

std::vector<std::string> childrenOf(const char* parent) {
  // Direct children only, in the order of the tree; entries of submenus are not followed. The
  // exact lists expected below depend on that order.
  std::vector<std::string> names;
  for (const MenuEntry& e : MenuTree())
    if (std::string(e.parent) == parent) names.push_back(e.name);
  return names;
}

std::vector<std::string> visibleChildren(const MenuState& s, const char* parent) {
  std::vector<std::string> names;
  for (const std::string& n : childrenOf(parent))
    if (s.visible(n)) names.push_back(n);
  return names;
}

ModeFacts fullConfig(std::int32_t mode) { return frametest::FullyConfigured(mode); }

// Within one menu (the menu bar's titles, each menu, each pop-up) no two entries share a mnemonic: a
// shared one only moves between them and chooses nothing.
TEST(MainFrameMenus, MnemonicsUniqueWithinEachMenu) {
  // Keyed by menu, then by mnemonic, with the entry that took it as the value. The empty parent
  // stands for the menu bar itself. The same letter in two different menus is therefore no clash.
  std::map<std::string, std::map<char, std::string>> taken;
  for (const MenuEntry& e : MenuTree()) {
    const std::string caption = e.caption;
    // Comparing i + 1 with the size keeps the look at the next character in range and also holds
    // for an empty caption, where size() - 1 would wrap round. A lone ampersand at the very end is
    // passed over.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
      if (caption[i] != '&') continue;
      // A doubled ampersand is a literal one in the caption, not a mnemonic. Both characters are
      // skipped; otherwise the second would be taken as a marker for the letter after it.
      if (caption[i + 1] == '&') {
        ++i;
        continue;
      }
      // Lower case, since mnemonics do not tell &S from &s. The cast to unsigned char is needed
      // because tolower is undefined for a negative char other than EOF.
      const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
      // emplace leaves an existing entry alone, so on a clash fresh is false and at still names
      // the entry that had the letter first, which is what the message prints.
      const auto [at, fresh] = taken[e.parent].emplace(key, e.name);
      EXPECT_TRUE(fresh) << "'" << key << "' of " << e.name << " already taken by " << at->second << " in "
                         << (*e.parent ? e.parent : "the menu bar");
      break;
    }
  }
  // Guards the test itself: with an empty tree the loop would find no clash and pass. A letter
  // known to be taken proves that captions were really read.
  EXPECT_EQ("mnuAuto", taken[""]['u']);
}

TEST(MainFrameMenus, ByRunMode) {
  struct Case {
    std::int32_t mode;
    std::vector<const char*> hidden;
    std::vector<const char*> shown;
    std::vector<const char*> disabled;
    std::set<int> disabledButtons;
  };
  // Hidden and disabled are separate: off-line the Control menu is still shown but cannot be
  // opened, while read-only mode takes entries away. The lists name samples, not the full set of
  // entries; the toolbar buttons are checked completely further down.
  const Case cases[] = {
      {armOffLine,
       {"mnuService", "mnuFileDataExportNimbraConsole"},
       {"mnuMet", "mnuApplication", "mnuAuto", "mnuControl", "mnuViewWorkspace", "mnuFileMethod"},
       {"mnuControl"},
       {9, 10, 11, 13, 14}},
      {armReadOnly,
       {"mnuService", "mnuViewWorkspace", "mnuFileMethod", "mnuFileBar0", "mnuFileBar1", "mnuControlStart",
        "mnuControlDownload", "mnuControlLine1", "mnuControlClearErrorLog"},
       {"mnuControlUpload", "mnuControlInstStatus", "mnuMet", "mnuFileExit"},
       {"mnuFileDataBatchExportResultFiles"},
       {10, 13, 14}},
      {armService,
       {"mnuMet", "mnuApplication", "mnuAuto", "mnuFileWorkspace", "mnuViewWorkspace", "mnuControlLine1"},
       {"mnuService", "mnuControlStart", "mnuFileExit"},
       {"mnuFileDataBatchExportResultFiles"},
       {1, 2, 3, 4, 5}},
      {armControl,
       {"mnuService", "mnuFileDataExportNimbraConsole"},
       {"mnuMet", "mnuControl", "mnuFileMethod", "mnuViewWorkspace"},
       {"mnuFileDataBatchExportResultFiles"},
       {}},
      {armResearch,
       {},
       {"mnuService", "mnuFileDataExportNimbraConsole", "mnuMet", "mnuControl"},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    MenuState s;
    SetMenusByRunMode(s, fullConfig(c.mode));
    for (const char* n : c.hidden) EXPECT_FALSE(s.visible(n)) << n;
    for (const char* n : c.shown) EXPECT_TRUE(s.visible(n)) << n;
    for (const char* n : c.disabled) EXPECT_FALSE(s.enabled(n)) << n;
    // The batch export is enabled just off-line and in research mode. The rule is checked for each
    // case here, so it covers the modes whose disabled list does not mention the entry.
    EXPECT_EQ(c.mode != armOffLine && c.mode != armResearch && c.mode >= 0,
              !s.enabled("mnuFileDataBatchExportResultFiles"));
    // All 25 buttons are compared, so a button disabled by mistake fails as surely as one left
    // enabled. For control and research the set is empty and all must be enabled.
    for (int i = 1; i <= 25; ++i) EXPECT_EQ(c.disabledButtons.count(i) == 0, s.buttonEnabled(i)) << i;
  }
}

TEST(MainFrameMenus, ReadOnlyAndServiceLeaveOnlyExitInFile) {
  for (std::int32_t mode : {armReadOnly, armService}) {
    MenuState s;
    SetMenusByRunMode(s, fullConfig(mode));
    // Compares the whole list of visible children. An entry newly added to the File menu fails
    // here until it is also hidden in read-only and service mode.
    EXPECT_EQ(std::vector<std::string>{"mnuFileExit"}, visibleChildren(s, "mnuFile")) << mode;
  }
  MenuState s;
  SetMenusByRunMode(s, fullConfig(armReadOnly));
  EXPECT_EQ((std::vector<std::string>{"mnuControlUpload", "mnuControlInstStatus"}), visibleChildren(s, "mnuControl"));
}

TEST(MainFrameMenus, ConfigurationRulesInEveryMode) {
  struct Case {
    const char* name;
    void (*change)(ModeFacts&);
    std::vector<const char*> hidden;
  };
  // A count of zero or below means the equipment is missing; the digital inputs use -1 to cover
  // the negative side. A case removes one piece of equipment from the full configuration and lists
  // the entries that must go with it.
  const Case cases[] = {
      {"no analog outputs", [](ModeFacts& f) { f.max420mASignals = 0; }, {"mnuApplicationIO"}},
      {"no timed relays", [](ModeFacts& f) { f.maxTXEvents = 0; }, {"mnuAppTimedRelays"}},
      {"no digital inputs", [](ModeFacts& f) { f.maxDigitalInputs = -1; }, {"mnuAppDigitalInput"}},
      {"no analog inputs", [](ModeFacts& f) { f.maxAnalogInputs = 0; }, {"mnuAppAnIn"}},
      {"no display", [](ModeFacts& f) { f.lcdComport = 0; }, {"mnuApplicationUserInterface", "mnuApplicationLine1"}},
      {"no stream selector", [](ModeFacts& f) { f.autoSamplerIndex = 0; }, {"mnuControlSetStream"}},
      {"no USB storage",
       [](ModeFacts& f) { f.usbStorageSupported = false; },
       {"mnuFileUSB", "mnuAutoUSB", "mnuPopupNewUSB", "mnuPopupOpenUSB", "mnuPopupSaveUSB", "mnuPopupPrintUSB"}},
  };
  // The union of the hidden lists above. Looking at all of them in each case also shows that a
  // missing part hides nothing that belongs to another. An entry added to a case must be added
  // here too, or it is not checked.
  const std::vector<const char*> watched = {
      "mnuApplicationIO", "mnuAppTimedRelays", "mnuAppDigitalInput", "mnuAppAnIn", "mnuApplicationUserInterface",
      "mnuApplicationLine1", "mnuControlSetStream", "mnuFileUSB", "mnuAutoUSB", "mnuPopupNewUSB", "mnuPopupOpenUSB",
      "mnuPopupSaveUSB", "mnuPopupPrintUSB"};
  for (std::int32_t mode : {armOffLine, armReadOnly, armService, armControl, armResearch}) {
    // What the mode itself hides stays hidden; the configuration hides the rest.
    MenuState full;
    // The reference for this mode with everything installed. An entry is expected to be visible if
    // it is visible here and not in the case's hidden list, so an entry the mode hides must stay
    // hidden whatever the equipment.
    SetMenusByRunMode(full, fullConfig(mode));
    EXPECT_TRUE(full.filePanelVisible(kUsbFilePanel)) << mode;
    for (const Case& c : cases) {
      ModeFacts f = fullConfig(mode);
      c.change(f);
      MenuState s;
      SetMenusByRunMode(s, f);
      for (const char* n : watched) {
        const bool hidden = std::find_if(c.hidden.begin(), c.hidden.end(),
                                         [n](const char* h) { return std::string(h) == n; }) != c.hidden.end();
        // The popups are never in the menu bar, so their entries are the ones to look at.
        EXPECT_EQ(full.visible(n) && !hidden, s.visible(n)) << c.name << " " << n << " mode " << mode;
      }
      // The document status bar's USB panel goes with the USB entries.
      EXPECT_EQ(f.usbStorageSupported, s.filePanelVisible(kUsbFilePanel)) << c.name << " mode " << mode;
      for (int panel : {1, 6, 8}) EXPECT_TRUE(s.filePanelVisible(panel)) << c.name;
    }
  }
}

// The steps set their entries whatever state the entries had before: the alarms are enabled in
// every mode, and read-only mode shows Upload.
TEST(MainFrameMenus, StepsSetTheirEntriesFromAnyPriorState) {
  for (std::int32_t mode : {armOffLine, armReadOnly, armService, armControl, armResearch}) {
    MenuState s;
    // Both entries start in the state opposite to the one expected in some mode. A step that
    // merely relied on the defaults of a new MenuState would leave them as set here.
    s.setEnabled("mnuAppAlarm", false);
    s.setVisible("mnuControlUpload", false);
    SetMenusByRunMode(s, fullConfig(mode));
    EXPECT_TRUE(s.enabled("mnuAppAlarm")) << mode;
    EXPECT_EQ(mode == armReadOnly, s.visible("mnuControlUpload")) << mode;
  }
}

TEST(MainFrameMenus, SequenceWizardNeedsAnAddressableSelector) {
  const struct {
    std::int16_t autoSampler;
    bool external;
    bool enabled;
  } cases[] = {{0, false, false}, {1, false, true}, {3, false, true}, {1, true, false}};
  // Two conditions must both hold: a selector index above 0 and no external stream control. Index
  // 1 is enabled in the second case and disabled in the last, where only the external control
  // differs.
  for (const auto& c : cases) {
    ModeFacts f = fullConfig(armControl);
    f.autoSamplerIndex = c.autoSampler;
    f.externalStreamControl = c.external;
    MenuState s;
    SetMenusByRunMode(s, f);
    EXPECT_EQ(c.enabled, s.enabled("mnuFileSeqWizard")) << c.autoSampler << c.external;
  }
}

// ---- load ----

TEST_F(MainFrameFixture, LoadWithoutSettingsFileKeepsDesignPlacement) {
  instrument.channels[0] = {true, ""};
  instrument.channels[2] = {true, "Natural gas analysis line one"};
  frame.Load();
  // Without a settings file no placement is handed to the view at all, rather than one filled with
  // zeros or limits, and the missing file is not reported to the user.
  EXPECT_FALSE(view.placement);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(instrument.appPath + "help/", view.helpFile);
  EXPECT_EQ(149, view.helpTopic);
  EXPECT_EQ("Instrument 12345-North line", view.panels[1]);
  EXPECT_EQ("", view.panels[3]);
  // State -1 is the one the caption shows as "Connecting ...", so the window does not claim a
  // state before the first status has been read.
  EXPECT_EQ((std::vector<std::string>{"MethodDefaultSettings", "InstrumentState -1"}), instrument.calls);
  EXPECT_EQ((std::vector<std::string>{"ControlMainMenu False"}), commands.runs);
  EXPECT_EQ((std::vector<std::string>{"1: Channel 1", "3: Natural gas analys"}), view.entries);
  EXPECT_EQ(1, frame.GetSelectedChannel());
  // The full sequence is fixed. The menus are applied before the caption, and the selector is
  // filled before the panels. There is no ApplyPlacement in it, since nothing was stored.
  EXPECT_EQ((std::vector<std::string>{"SetHelp", "ApplyMenuState", "MainAppCaption", "SetChannelEntries", "Panel 1",
                                      "Panel 3"}),
            view.calls);
  // True inside the load handler only.
  EXPECT_TRUE(std::all_of(view.loadingDuring.begin(), view.loadingDuring.end(), [](bool b) { return b; }));
  EXPECT_FALSE(frame.IsLoading());
}

TEST_F(MainFrameFixture, LoadAppliesTheStoredPlacementAndPaths) {
  CFormProperties stored;
  stored.WindowState(1);
  stored.Top(-100);
  stored.Height(3000);
  stored.Width(9000);
  CKeldaDFiles storedFiles;
  storedFiles.Workspace("/ws/a.kwsp");
  CInstSettings storedSettings;
  // The serial number must be the one FakeInstrument reports, 12345, because the file is found by
  // application path and serial. The left edge is not set and stays at its default.
  InstParamFile::Save(instrument.appPath, 12345, {stored, storedFiles, storedSettings}, messages);
  view.screen = ScreenArea{0, 0, 28800, 16200};
  frame.Load();
  // Stops the test if nothing was applied, since the lines below read the optional's value. They
  // show the limits at work on loaded values: state 1 becomes 2, top -100 becomes 0, height 3000
  // becomes 4000, and width 9000 is kept.
  ASSERT_TRUE(view.placement);
  EXPECT_EQ(2, view.placement->windowState);
  EXPECT_EQ(0, view.placement->top);
  EXPECT_EQ(4000, view.placement->height);
  EXPECT_EQ(9000, view.placement->width);
  EXPECT_EQ("/ws/a.kwsp", files.Workspace());
  EXPECT_EQ("ApplyPlacement", view.calls.at(1));
  EXPECT_TRUE(view.loadingDuring.at(1));
}

// A settings file whose records are not read (another kind, a newer version, a header alone, cut
// short) leaves the window at its design placement: nothing applied, the one warning of a short file.
TEST_F(MainFrameFixture, DamagedSettingsFileKeepsTheDesignPlacement) {
  CFormProperties stored;
  stored.Top(1500);
  stored.Height(6000);
  stored.Width(9000);
  CKeldaDFiles storedFiles;
  CInstSettings storedSettings;
  InstParamFile::Save(instrument.appPath, 12345, {stored, storedFiles, storedSettings}, messages);
  const std::string path = InstParamFile::Path(instrument.appPath, 12345);
  // The full length of a saved settings file. A change to the stored records changes it, and the
  // read below then fails or falls short of the file's end; the cut lengths in the cases have to
  // be looked at again as well.
  std::vector<char> good(13142);
  {
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_EQ(good.size(), std::fread(good.data(), 1, good.size(), f));
    std::fclose(f);
  }
  // The first four bytes hold the kind of file and the next four its version. The change is made
  // to a copy, so the good image stays intact for the other cases and for the comparison in the
  // loop.
  auto withHeader = [&good](std::int32_t type, std::int32_t version) {
    std::vector<char> b = good;
    std::memcpy(&b[0], &type, 4);
    std::memcpy(&b[4], &version, 4);
    return b;
  };
  const struct {
    const char* name;
    std::vector<char> bytes;
    std::size_t warnings;
  } cases[] = {
      {"another kind", withHeader(ftWorkspace, 1), 0},
      {"a newer version", withHeader(ftInstControl, 2), 0},
      {"eight bytes", std::vector<char>(good.begin(), good.begin() + 8), 0},
      {"the header alone", std::vector<char>(good.begin(), good.begin() + 272), 1},
      {"cut in the paths", std::vector<char>(good.begin(), good.begin() + 5000), 1},
      {"whole", good, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    // The records, the placement and the messages are shared by all rounds of the loop. Without
    // the reset, values left from one case could pass for the result of the next.
    mainForm.Top(0);
    mainForm.Height(0);
    view.placement.reset();
    messages.shown.clear();
    frame.Load();
    EXPECT_EQ(c.warnings, messages.shown.size());
    // The two cases with a changed header have the full length, so the length alone does not tell
    // them from the good file; the bytes are compared as well.
    if (c.bytes.size() < good.size() || c.bytes != good) {
      EXPECT_FALSE(view.placement);
    } else {
      ASSERT_TRUE(view.placement);
      EXPECT_EQ(1500, view.placement->top);
      EXPECT_EQ(6000, view.placement->height);
    }
  }
}

TEST_F(MainFrameFixture, NoChannelInstalledSelectsChannelOne) {
  frame.Load();
  EXPECT_TRUE(view.entries.empty());
  EXPECT_EQ(1, frame.GetSelectedChannel());
}

TEST_F(MainFrameFixture, UpdateIntervalFromTheSelectedEntry) {
  // The argument is the position in the list of intervals, not the seconds: entry 3 gives 10 and
  // entry 6 gives 300. The position -1 falls back to 2 seconds, so the instrument still gets a
  // valid interval.
  frame.UpdateSeqClick(3);
  frame.UpdateSeqClick(6);
  frame.UpdateSeqClick(-1);
  EXPECT_EQ((std::vector<std::string>{"UpdateInterval 10", "UpdateInterval 300", "UpdateInterval 2"}),
            instrument.calls);
}

// ---- toolbar and popups ----

TEST_F(MainFrameFixture, ToolbarDispatch) {
  struct Case {
    const char* key;
    const char* menuCondition;  // "enabled", "disabled", "hidden"
    std::vector<std::string> runs;
    std::vector<std::string> viewCalls;
  };
  // The five keys with an entry in the Control menu run it only while that entry is visible and
  // enabled. The two report keys run even under "disabled" and "hidden", because the condition is
  // put on the Control entries alone. UpdateInstrStatus and cmbChannel do nothing on a click.
  // "Arrange 2" is the numeric value of the arrangement.
  const Case cases[] = {
      {"Download", "enabled", {"mnuControlDownload"}, {}},
      {"Download", "disabled", {}, {}},
      {"Download", "hidden", {}, {}},
      {"Upload", "enabled", {"mnuControlUpload"}, {}},
      {"Upload", "hidden", {}, {}},
      {"InstStatus", "disabled", {}, {}},
      {"StartAut", "enabled", {"mnuControlStart"}, {}},
      {"StopAutomation", "disabled", {}, {}},
      {"SampleResults", "disabled", {"mnuReportApplicationReport"}, {}},
      {"IntegrationReport", "hidden", {"mnuReportIntegrationReport"}, {}},
      {"Help", "enabled", {"mnuHelpContents"}, {}},
      {"New", "enabled", {}, {"Popup mnuPopupNewFile"}},
      {"Print", "enabled", {}, {"Popup mnuPopupPrint"}},
      {"TileVert", "enabled", {}, {"Arrange 2"}},
      {"UpdateInstrStatus", "enabled", {}, {}},
      {"cmbChannel", "enabled", {}, {}},
  };
  const std::map<std::string, std::string> controlOf = {{"Download", "mnuControlDownload"},
                                                        {"Upload", "mnuControlUpload"},
                                                        {"InstStatus", "mnuControlInstStatus"},
                                                        {"StartAut", "mnuControlStart"},
                                                        {"StopAutomation", "mnuControlStopRun"}};
  for (const Case& c : cases) {
    // Menus() gives access to the frame's own state, so assigning a new MenuState wipes what the
    // previous case disabled or hid.
    frame.Menus() = MenuState();
    const std::string condition = c.menuCondition;
    for (const auto& kc : controlOf) {
      if (condition == "disabled") frame.Menus().setEnabled(kc.second, false);
      if (condition == "hidden") frame.Menus().setVisible(kc.second, false);
    }
    commands.runs.clear();
    view.calls.clear();
    frame.ToolbarButtonClick(c.key);
    EXPECT_EQ(c.runs, commands.runs) << c.key << " " << c.menuCondition;
    EXPECT_EQ(c.viewCalls, view.calls) << c.key;
  }
}

TEST_F(MainFrameFixture, PopupEntriesRunTheirCommandsIdleOnlyWhileIdle) {
  // These two commands run during automation too, whichever popup entry leads to them; they are
  // recognised by the command they run, not by the entry's name.
  const std::set<std::string> stillRunning = {"mnuFileWorkspaceOpen", "mnuFileWorkspaceSave"};
  // 0 and -1 both count as idle, 1 and 3 as running. The check is on the sign, so a new positive
  // run mode blocks the entries without further change.
  for (std::int32_t runMode : {0, -1, 1, 3}) {
    instrument.automationRunMode = runMode;
    for (const PopupEntry& e : ToolbarPopupEntries()) {
      if (std::string(e.caption) == "-") continue;
      commands.runs.clear();
      frame.PopupEntryClick(e.name);
      const bool printEntry = std::string(e.popup) == "mnuPopupPrint";
      const bool expected = runMode <= 0 || printEntry || stillRunning.count(e.runs) > 0;
      std::vector<std::string> want;
      // Printing the configuration takes two steps: the printer dialog first, then the print. The
      // other entries run exactly one command.
      if (expected && std::string(e.runs) == "PrintConfiguration")
        want = {"SelectPrinter Print Configuration", "PrintConfiguration"};
      else if (expected)
        want = {e.runs};
      EXPECT_EQ(want, commands.runs) << e.name << " run mode " << runMode;
    }
  }
  // "New &Method" reaches the method wizard; a cancelled printer dialog prints nothing.
  instrument.automationRunMode = 0;
  commands.runs.clear();
  frame.PopupEntryClick("mnuPopupNewMethod");
  EXPECT_EQ(std::vector<std::string>{"mnuFileMethodWizard"}, commands.runs);
  // With the dialog cancelled the record must end after SelectPrinter; a PrintConfiguration behind
  // it would mean the answer was ignored.
  commands.printerConfirmed = false;
  commands.runs.clear();
  frame.PopupEntryClick("mnuPopupPrintConfiguration");
  EXPECT_EQ(std::vector<std::string>{"SelectPrinter Print Configuration"}, commands.runs);
}

// ---- prompts and flags ----

TEST_F(MainFrameFixture, SavePromptsByKind) {
  struct Case {
    DocumentKind kind;
    FormKind flag;
    const char* text;
    const char* save;
  };
  // The flag is one editor of the kind's group. For a method it is the calibration table and for
  // an application the digital inputs, which shows that any such editor is enough to bring up the
  // question for the whole document.
  const Case cases[] = {
      {DocumentKind::Method, FormKind::CalibTable, "Method modified.\nDo you want to save current method?",
       "mnuFileMethodSave"},
      {DocumentKind::Application, FormKind::AppDigIn,
       "Application modified.\nDo you want to save current application?", "mnuFileApplicationSave"},
      {DocumentKind::Sequence, FormKind::Sequence, "Sequence modified.\nDo you want to save current sequence?",
       "mnuFileSeqSave"},
      {DocumentKind::SiteInfo, FormKind::SiteInfo, "Site Info modified.\nDo you want to save current Site info?",
       "mnuFileSiteInfoSave"},
      {DocumentKind::ModbusTable, FormKind::ModbusTable,
       "Modbus conversion table modified.\nDo you want to save current table?", "mnuFileModbusSave"},
      {DocumentKind::FTPService, FormKind::AutoFTP, "FTP Service modified.\nDo you want to save current settings?",
       "mnuFileFTPSave"},
      {DocumentKind::USBService, FormKind::AutoUSB, "USB Service modified.\nDo you want to save current settings?",
       "mnuFileUSBSave"},
      {DocumentKind::Reprocess, FormKind::Reprocess, "Reprocess List modified.\nDo you want to save current list?",
       "mnuFileReprocessSave"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Not modified: nothing asked, the clear flag still clears (nothing to clear here).
    messages.shown.clear();
    commands.runs.clear();
    frame.SaveModifiedYesNo(c.kind, "Open X", true);
    EXPECT_TRUE(messages.shown.empty());
    // Modified, Yes: the kind's Save runs; the flag stays without the clear flag.
    gui.Modified().Set(c.flag, true);
    messages.answers = {MsgAnswer::Yes};
    frame.SaveModifiedYesNo(c.kind, "Print Sequence", false);
    // Must hold before shown[0] is read. The messages were cleared at the top of the loop, so the
    // single entry belongs to the Yes answer.
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ(c.text, messages.shown[0].text);
    EXPECT_EQ(MsgButtons::YesNo, messages.shown[0].buttons);
    EXPECT_EQ(MsgIcon::Exclamation, messages.shown[0].icon);
    EXPECT_EQ("Print Sequence", messages.shown[0].title);
    EXPECT_EQ(std::vector<std::string>{c.save}, commands.runs);
    // The fake command records the save without doing it, so the flag shows what the frame itself
    // does: after Yes without the clear flag it leaves clearing to the save.
    EXPECT_TRUE(gui.Modified().Get(c.flag));
    // Modified, No with the clear flag: nothing saved, the flag cleared.
    commands.runs.clear();
    messages.answers = {MsgAnswer::No};
    frame.SaveModifiedYesNo(c.kind, "Exit", true);
    EXPECT_TRUE(commands.runs.empty());
    EXPECT_FALSE(gui.Modified().Get(c.flag));
  }
}

// The exit's question: Yes, No and Cancel; Yes goes on only when the save cleared the kind's flags
// (a save refused by its check, its dialog cancelled or its file not written leaves them).
TEST_F(MainFrameFixture, ExitQuestionGoesOnOnlyWhenNothingUnsavedIsLost) {
  struct Case {
    const char* name;
    bool modified;
    std::optional<MsgAnswer> answer;  // asked, with this answer
    bool saveClears;
    bool goesOn;
    bool saveRuns;
  };
  const Case cases[] = {
      {"not modified", false, std::nullopt, true, true, false},
      {"No", true, MsgAnswer::No, true, true, false},
      {"Yes, saved", true, MsgAnswer::Yes, true, true, true},
      {"Yes, not saved", true, MsgAnswer::Yes, false, false, true},
      {"Cancel", true, MsgAnswer::Cancel, true, false, false},
  };
  for (DocumentKind kind : {DocumentKind::Method, DocumentKind::Application, DocumentKind::ModbusTable}) {
    const FormKind flag = kind == DocumentKind::Method        ? FormKind::MetProperties
                          : kind == DocumentKind::Application ? FormKind::AppAlarm
                                                              : FormKind::ModbusTable;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(static_cast<int>(kind)));
      messages.shown.clear();
      commands.runs.clear();
      gui.Modified().Set(flag, c.modified);
      // Assigning replaces the whole script, so no answer is left over from an earlier round.
      // Where no question is expected none is supplied, and the count of messages below catches
      // one asked all the same.
      if (c.answer) messages.answers = {*c.answer};
      // Plays the part of the save command. If saveClears is true the flag is gone when the frame
      // looks again, and the exit goes on; if not, the frame still finds the document modified
      // after Yes and must return false.
      commands.onRun = [&](const std::string&) {
        if (c.saveClears) gui.Modified().Set(flag, false);
      };
      EXPECT_EQ(c.goesOn, frame.SaveModifiedOnExit(kind, "Exit KeldaInst"));
      ASSERT_EQ(c.answer ? 1u : 0u, messages.shown.size());
      if (c.answer) {
        EXPECT_EQ(MsgButtons::YesNoCancel, messages.shown[0].buttons);
        EXPECT_EQ("Exit KeldaInst", messages.shown[0].title);
      }
      EXPECT_EQ(c.saveRuns ? 1u : 0u, commands.runs.size());
      // The function refers to variables of this round of the loop, so it must be taken off before
      // they go out of scope.
      commands.onRun = nullptr;
      gui.Modified().Set(flag, false);
    }
  }
}

std::set<FormKind> setFlags(const CForms& forms) {
  std::set<FormKind> set;
  // Walks through all the kinds, so a comparison with the returned set also fails when a flag
  // outside the expected group is set.
  for (int k = 0; k < kFormKindCount; ++k)
    if (forms.Get(static_cast<FormKind>(k))) set.insert(static_cast<FormKind>(k));
  return set;
}

TEST_F(MainFrameFixture, FlagGroupsOfSixAndTen) {
  frame.SetAllMethodTablesModified(true);
  EXPECT_EQ((std::set<FormKind>{FormKind::InstMethod, FormKind::IntEvents, FormKind::PkTable, FormKind::CalibTable,
                                FormKind::MetAdvanced, FormKind::MetProperties}),
            setFlags(gui.Modified()));
  frame.SetAllMethodTablesModified(false);
  // MetAdvanced belongs to both groups, the six of the method and the ten of the application. The
  // method's flags were cleared just before, so its presence in the next set comes from this call.
  frame.SetAllAppTablesModified(true);
  EXPECT_EQ((std::set<FormKind>{FormKind::MetAdvanced, FormKind::AppNorm, FormKind::AppVerf, FormKind::EMMet,
                                FormKind::AppAlarm, FormKind::AppIO, FormKind::AppLUI, FormKind::TimedRelays,
                                FormKind::AppAnIn, FormKind::AppDigIn}),
            setFlags(gui.Modified()));
  // Clearing the application's flags clears the advanced settings' too: the method prompt is then
  // not asked about them.
  frame.SetAllAppTablesModified(false);
  gui.Modified().Set(FormKind::MetAdvanced, true);
  frame.SetAllAppTablesModified(false);
  frame.SaveModifiedMethodYesNo("Exit", false);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(setFlags(gui.Modified()).empty());
}

// ---- write-back and refresh ----

TEST_F(MainFrameFixture, MethodWriteBackOrderAndValidation) {
  // The result is true when the setup window refuses its settings, not when the write-back worked.
  // With no editor open there is nothing to refuse and the result is false.
  EXPECT_FALSE(frame.GetMethodFromForms());  // nothing open
  EXPECT_TRUE(log->empty());
  // Opened in the reverse of the expected order, so the log shows the frame's order and not the
  // order of opening. AppNorm is no method editor and must not appear in the log.
  for (FormKind k : {FormKind::MetProperties, FormKind::MetAdvanced, FormKind::CalibTable, FormKind::PkTable,
                     FormKind::IntEvents, FormKind::InstMethod, FormKind::AppNorm})
    openStub(k);
  // Only the validation of the setup window counts for the result; a status reported by another
  // method editor does not turn it into a refusal.
  made[FormKind::IntEvents]->status = 9;  // not used
  EXPECT_FALSE(frame.GetMethodFromForms());
  const std::vector<std::string> order = {"frmMethod.ValidateMethodSettings", "frmIntegEvents.GetLUI",
                                          "frmMetPkTable.GetLUI",             "frmMetCalCurve.GetLUI",
                                          "frmMetAdvanced.GetProperties",     "frmMetProperties.GetProperties"};
  EXPECT_EQ(order, *log);
  log->clear();
  made[FormKind::InstMethod]->valid = false;
  // A refusal does not stop the write-back: the other editors still hand over their values, and
  // the refusal is reported at the end.
  EXPECT_TRUE(frame.GetMethodFromForms());
  EXPECT_EQ(order, *log);  // later steps still run
  // Setup window closed: a refusal cannot come from it.
  windows.Unload(FormKind::InstMethod);
  EXPECT_FALSE(frame.GetMethodFromForms());
}

TEST_F(MainFrameFixture, MethodRefreshOrderEmptiesTheCalibrationChangeList) {
  for (FormKind k : {FormKind::UpdateCalLevel, FormKind::MetProperties, FormKind::MetAdvanced, FormKind::CalibTable,
                     FormKind::PkTable, FormKind::IntEvents, FormKind::InstMethod})
    openStub(k);
  frame.RefreshMethodForms();
  EXPECT_EQ((std::vector<std::string>{"frmMethod.SetMethodSettings", "frmIntegEvents.SetLUI", "frmMetPkTable.SetLUI",
                                      "frmMetCalCurve.SetLUI", "frmMetAdvanced.SetProperties",
                                      "frmMetProperties.SetProperties", "frmUpdateCalLevel.SetLUI"}),
            *log);
  // Cleared once per refresh, after new values have replaced those the list refers to. It does not
  // depend on which windows are open, as the second part with the peak table closed shows.
  EXPECT_EQ(std::vector<std::string>{"ClearCalibChangeList"}, instrument.calls);
  log->clear();
  instrument.calls.clear();
  windows.Unload(FormKind::PkTable);
  frame.RefreshMethodForms();
  // Seven editors were open and one was unloaded; a closed editor is skipped and is not loaded for
  // the refresh.
  EXPECT_EQ(6u, log->size());
  EXPECT_EQ(std::vector<std::string>{"ClearCalibChangeList"}, instrument.calls);
}

TEST_F(MainFrameFixture, ApplicationWriteBackOrderAndFirstRefusal) {
  EXPECT_EQ(0, frame.GetApplicationFromForms());
  const FormKind all[] = {FormKind::AppDigIn, FormKind::AppAnIn, FormKind::TimedRelays, FormKind::AppLUI,
                          FormKind::AppAlarm, FormKind::AppIO,   FormKind::AppVerf,     FormKind::EMMet,
                          FormKind::AppNorm};
  for (FormKind k : all) openStub(k);
  EXPECT_EQ(0, frame.GetApplicationFromForms());
  // Nine editors make twelve calls, because verification, I/O and alarm each have a second one for
  // their properties, which runs before their GetLUI. The windows were opened in reverse, so this
  // order is the frame's own.
  EXPECT_EQ((std::vector<std::string>{"frmAppDefault.GetLUI", "frmAppEM.GetLUI", "frmAppVerf.GetVerfProperties",
                                      "frmAppVerf.GetLUI", "frmAppIO.GetIOProperties", "frmAppIO.GetLUI",
                                      "frmAppAlarm.GetAlarmProperties", "frmAppAlarm.GetLUI", "frmAppLUI.GetLUI",
                                      "frmAppTimedRelays.GetLUI", "frmAppAnIn.GetLUI", "frmAppDigIn.GetLUI"}),
            *log);
  // The result is the first status other than 0 in the order of the write-back, not the largest or
  // the last. EMMet comes second and AppDigIn last, so 3 is returned and not 7; a negative status
  // such as -1 counts as a refusal too.
  const struct {
    std::vector<std::pair<FormKind, std::int32_t>> statuses;
    std::int32_t expected;
  } cases[] = {
      {{{FormKind::AppDigIn, 7}}, 7},
      {{{FormKind::EMMet, 3}, {FormKind::AppDigIn, 7}}, 3},  // an earlier refusal is not lost
      {{{FormKind::AppNorm, -1}, {FormKind::AppAlarm, 4}}, -1},
  };
  for (const auto& c : cases) {
    // The statuses stay in the stubs between cases, so they are set back to 0 before the case's
    // own are put in.
    for (FormKind k : all) made[k]->status = 0;
    for (const auto& s : c.statuses) made[s.first]->status = s.second;
    log->clear();
    EXPECT_EQ(c.expected, frame.GetApplicationFromForms());
    EXPECT_EQ(12u, log->size());  // every open editor still runs
  }
}

TEST_F(MainFrameFixture, ApplicationRefreshByConstantRevision) {
  // The constants' window is a special case. Open with revision 1 it is just refreshed; with
  // another revision it is refreshed and written back at once. Closed, it is left alone for
  // revision 1, but for another revision it is loaded, refreshed, written back and unloaded again.
  // The other editors run the same way in all four cases.
  const struct {
    bool emOpen;
    std::int32_t revision;
    std::vector<std::string> expected;
  } cases[] = {
      {true, 1, {"frmAppDefault.SetLUI", "frmAppEM.SetLUI", "frmAppTimedRelays.SetLUI", "frmAppIO.SetLUI",
                 "frmAppVerf.SetLUI", "frmAppAlarm.SetLUI", "frmAppAnIn.SetLUI", "frmAppDigIn.SetLUI",
                 "frmAppLUI.SetLUI"}},
      {true, 2, {"frmAppDefault.SetLUI", "frmAppEM.SetLUI", "frmAppEM.GetLUI", "frmAppTimedRelays.SetLUI",
                 "frmAppIO.SetLUI", "frmAppVerf.SetLUI", "frmAppAlarm.SetLUI", "frmAppAnIn.SetLUI",
                 "frmAppDigIn.SetLUI", "frmAppLUI.SetLUI"}},
      {false, 1, {"frmAppDefault.SetLUI", "frmAppTimedRelays.SetLUI", "frmAppIO.SetLUI", "frmAppVerf.SetLUI",
                  "frmAppAlarm.SetLUI", "frmAppAnIn.SetLUI", "frmAppDigIn.SetLUI", "frmAppLUI.SetLUI"}},
      {false, 0, {"frmAppDefault.SetLUI", "frmAppEM.SetLUI", "frmAppEM.GetLUI", "frmAppTimedRelays.SetLUI",
                  "frmAppIO.SetLUI", "frmAppVerf.SetLUI", "frmAppAlarm.SetLUI", "frmAppAnIn.SetLUI",
                  "frmAppDigIn.SetLUI", "frmAppLUI.SetLUI"}},
  };
  for (FormKind k : {FormKind::AppLUI, FormKind::AppDigIn, FormKind::AppAnIn, FormKind::AppAlarm, FormKind::AppVerf,
                     FormKind::AppIO, FormKind::TimedRelays, FormKind::AppNorm})
    openStub(k);
  for (const auto& c : cases) {
    if (c.emOpen) {
      windows.Load(FormKind::EMMet);
    } else {
      windows.Unload(FormKind::EMMet);
    }
    instrument.emRevision = c.revision;
    log->clear();
    frame.RefreshApplicationForms();
    EXPECT_EQ(c.expected, *log) << c.emOpen << " " << c.revision;
    // A window loaded for the update is gone again and was never shown.
    EXPECT_EQ(c.emOpen, gui.Show().Get(FormKind::EMMet));
    EXPECT_EQ(c.emOpen, windows.Find(FormKind::EMMet) != nullptr);
  }
}

TEST_F(MainFrameFixture, ChildWindowsOncePerKindWithTheirShowFlag) {
  EditorWindow& a = windows.Open(FormKind::Sequence);
  EditorWindow& b = windows.Open(FormKind::Sequence);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(1u, made.size());
  EXPECT_TRUE(gui.Show().Get(FormKind::Sequence));
  // The second Open finds the existing window and shows it again, which is why the log has two
  // lines for one window.
  EXPECT_EQ((std::vector<std::string>{"frmSequence.Show", "frmSequence.Show"}), *log);
  windows.Unload(FormKind::Sequence);
  EXPECT_FALSE(gui.Show().Get(FormKind::Sequence));
  EXPECT_EQ(nullptr, windows.Find(FormKind::Sequence));
  // A factory that makes the wrong kind is refused, and no flag is set.
  ChildWindows wrong(gui, [](FormKind) { return std::make_shared<StubWindow>(FormKind::AppIO, nullptr); });
  EXPECT_THROW(wrong.Load(FormKind::SiteInfo), std::logic_error);
  EXPECT_FALSE(gui.Show().Get(FormKind::SiteInfo));
}

TEST_F(MainFrameFixture, EmptyChannelWindowMakesOnceAndShowsUntilItsChartIsUp) {
  frame.EmptyChannelWindow(3, true);
  // Show comes before InitChart, and the channel is set before both. The window must know its
  // channel when it appears, and the view parameters are set after the chart they apply to.
  EXPECT_EQ((std::vector<std::string>{"frmChannelData.SetNormalState", "frmChannelData.SetChannel 3",
                                      "frmChannelData.Show", "frmChannelData.InitChart",
                                      "frmChannelData.SetRunviewParams 2 0 0", "frmChannelData.SetChromOffsetParams 5 5"}),
            *log);
  ASSERT_NE(nullptr, gui.ChannelData(3));
  EXPECT_TRUE(gui.Show().InstChanChrom(3));
  const auto first = gui.ChannelData(3);
  log->clear();
  frame.EmptyChannelWindow(3, false);  // open already: not made, not shown again, only emptied
  EXPECT_EQ((std::vector<std::string>{"frmChannelData.SetChannel 3", "frmChannelData.InitChart",
                                      "frmChannelData.SetRunviewParams 2 0 0", "frmChannelData.SetChromOffsetParams 5 5"}),
            *log);
  EXPECT_EQ(first, gui.ChannelData(3));
  EXPECT_EQ(1, channelWindowsMade);
  log->clear();
  // The channels run from 1 to 4. The numbers just outside do nothing at all: no window is made
  // and no call is logged, even though showing was asked for.
  frame.EmptyChannelWindow(0, true);
  frame.EmptyChannelWindow(5, true);
  EXPECT_TRUE(log->empty());
  EXPECT_EQ(1, channelWindowsMade);
}

// ---- the window records ----

TEST(MainFrameRecords, FormFlagsAtTheirOffsets) {
  const std::pair<FormKind, std::size_t> cases[] = {
      {FormKind::InstStatus, 0},   {FormKind::InstMethod, 2},     {FormKind::InstChanChrom4, 10},
      {FormKind::IntegrationReport, 12}, {FormKind::MetAdvanced, 34}, {FormKind::DateTime, 40},
      {FormKind::UpdateCalLevel, 56},    {FormKind::StreamReport, 68}, {FormKind::AutoUSB, 70}};
  // A new record for each kind, with a single flag set, so that the two bytes found in the image
  // can come from no other flag.
  for (const auto& c : cases) {
    CForms forms;
    forms.Set(c.first, true);
    FileNumbers::OpenMemory(301);
    forms.DataPut(301);
    const auto image = FileNumbers::MemoryImage(301);
    FileNumbers::Close(301);
    ASSERT_EQ(185u, image.size());
    // A flag takes two bytes, both 0xFF when set. The offsets are part of the stored format: flag
    // InstChanChrom4 at 10 fills bytes 10 and 11, and the rest of the 185 bytes must be 0. Moving
    // a flag would make stored records read wrongly.
    for (std::size_t i = 0; i < image.size(); ++i)
      EXPECT_EQ(i == c.second || i == c.second + 1 ? 0xFF : 0x00, image[i]) << FormName(c.first) << " byte " << i;
  }
  CForms forms;
  // Channel numbers outside 1 to 4 are ignored and do not mark the record as changed, so a stray
  // number causes no event. Number 2 reaches the same flag as FormKind::InstChanChrom2.
  forms.InstChanChrom(0, true);
  forms.InstChanChrom(5, true);
  EXPECT_FALSE(forms.IsDataChanged());
  EXPECT_FALSE(forms.InstChanChrom(0));
  forms.InstChanChrom(2, true);
  EXPECT_TRUE(forms.Get(FormKind::InstChanChrom2));
}

TEST(MainFrameRecords, RegistryRaisesForChangedRecordsOnly) {
  struct Counting : AppStatusGUIEvents {
    std::vector<std::string> raised;
    void DataChangedShow() override { raised.push_back("Show"); }
    void DataChangedModified() override { raised.push_back("Modified"); }
  };
  CAppStatusGUI gui;
  auto sink = std::make_shared<Counting>();
  gui.Events().advise(sink);
  gui.Modified().Set(FormKind::Sequence, true);
  // True asks about the Modified record and false about the Show record. The two are tracked
  // apart, so setting a modified flag raises no Show event.
  EXPECT_TRUE(gui.IsDataChanged(true));
  EXPECT_FALSE(gui.IsDataChanged(false));
  gui.NotifyChanges();
  EXPECT_EQ(std::vector<std::string>{"Modified"}, sink->raised);
  // NotifyChanges also resets the change mark; the second call below therefore raises nothing, and
  // the count stays at 1.
  EXPECT_FALSE(gui.IsDataChanged(true));
  gui.NotifyChanges();
  EXPECT_EQ(1u, sink->raised.size());
  FileNumbers::OpenMemory(302);
  // With no change pending, false writes no bytes, while true writes both records in full: 2 x 185
  // = 370.
  gui.DataPut(302, false);
  EXPECT_EQ(0u, FileNumbers::MemoryImage(302).size());
  gui.DataPut(302, true);
  EXPECT_EQ(370u, FileNumbers::MemoryImage(302).size());
  FileNumbers::Close(302);
  EXPECT_EQ(nullptr, gui.ChannelData(0));
}

// ---- InstrumentLink's events ----

TEST_F(MainFrameFixture, EventHandlers) {
  using Calls = std::vector<std::string>;
  struct Case {
    const char* name;
    // The request tells the two calls of an event apart: 0 is before the action and -1 after it.
    // The result is the engine's code for the action.
    std::int32_t event, request, result;
    bool aborted;
    const char* message;  // the critical box, when one is shown
    Calls calls;
  };
  const char* another = "Another client has already connected! This program will terminate now.";
  const char* selector =
      "The configured stream selector differs from the connected instrument!\nPlease reconfigure Instrument!\n"
      "This program will terminate now.";
  // The title follows the connection at once: connected, missing, lost (the break) or back.
  const Case cases[] = {
      {"another client", kEvtEstablishConnection, 0, 5, false, another, {"Unload"}},
      {"another client, after", kEvtEstablishConnection, -1, 5, false, another, {"Unload"}},
      {"stream selector differs", kEvtEstablishConnection, -1, 525, false, selector, {"Unload"}},
      {"525 before the connection", kEvtEstablishConnection, 0, 525, false, nullptr, {}},
      {"525 of another event", 28, -1, 525, false, nullptr, {}},
      {"connected", kEvtEstablishConnection, -1, 0, false, nullptr, {"MainAppCaption"}},
      {"not connected", kEvtEstablishConnection, -1, 4, false, nullptr, {"MainAppCaption"}},
      {"connect starting", kEvtEstablishConnection, 0, 0, false, nullptr, {}},
      {"result 5 of another event", 6, -1, 5, false, nullptr, {}},
      {"break ended, aborting", kEvtBreakConnection, -1, 0, true, nullptr, {"Unload"}},
      {"break ended", kEvtBreakConnection, -1, 0, false, nullptr, {"MainAppCaption"}},
      {"break starting, aborting", kEvtBreakConnection, 0, 0, true, nullptr, {}},
  };
  for (const Case& c : cases) {
    instrument.aborted = c.aborted;
    messages.shown.clear();
    view.calls.clear();
    // The handler takes the result by reference and could change it for the engine; a copy is
    // passed and compared afterwards, since the frame may look at it but must leave it alone.
    std::int32_t result = c.result;
    frame.InteractionRequestExecEvent(c.event, c.request, result);
    EXPECT_EQ(c.result, result) << c.name;
    ASSERT_EQ(c.message ? 1u : 0u, messages.shown.size()) << c.name;
    if (c.message) {
      EXPECT_EQ(c.message, messages.shown[0].text);
      EXPECT_EQ(workbench::MsgIcon::Critical, messages.shown[0].icon);
    }
    EXPECT_EQ(c.calls, view.calls) << c.name;
  }
  view.calls.clear();
  frame.Message("Upload Config; Error=3", 16);
  frame.ShutdownApplication();
  EXPECT_EQ((std::vector<std::string>{"ErrorWindow Upload Config; Error=3", "ExitApplication"}), view.calls);
}

// Every message goes to the log; a status read that failed because the connection is gone is not
// shown: the loss is shown by its own message, once.
TEST_F(MainFrameFixture, AFailedStatusReadOfAGoneConnectionIsLoggedNotShown) {
  // Takes the place of the log and hides the fixture's member of the same name inside this test.
  // Only the message handler records anything.
  struct Log : InstrumentReactions {
    void InteractionRequest(std::int32_t, std::int32_t, std::int32_t&) override {}
    void Message(const std::string& text) override { logged.push_back(text); }
    void StatusEvent() override {}
    std::vector<std::string> logged;
  } log;
  frame.SetReactions(&log);
  struct Case {
    const char* text;
    bool shown;
  };
  // Three things must come together before a message is held back: the text starts as a read of
  // the processing state, the number is one of the two for a lost connection, and the parameter
  // follows. The same code in "Upload Config", or without the paramID, is still shown.
  const Case cases[] = {
      {"Upload Processing State; Error=10005 on paramID=147", false},   // no longer open
      {"Upload Processing State; Error=589837 on paramID=147", false},  // closed by the analyser
      {"Upload Processing State; Error=10011 on paramID=147", true},    // a time-out is no loss yet
      {"Upload Processing State; Error=19 on paramID=147", true},
      {"Upload Config; Error=10005 on paramID=147", true},
      {"Upload Processing State; Error=10005", true},
      {"Upload Processing State; Error= on paramID=147", true},
      {"Connection to the analyser at 127.0.0.1:6120 lost; trying to connect again.", true},
  };
  for (const Case& c : cases) {
    view.calls.clear();
    log.logged.clear();
    frame.Message(c.text, 0);
    EXPECT_EQ(c.shown ? std::vector<std::string>{std::string("ErrorWindow ") + c.text} : std::vector<std::string>{},
              view.calls)
        << c.text;
    EXPECT_EQ(std::vector<std::string>{c.text}, log.logged);
  }
  // The log is a local of this test while the frame belongs to the fixture and lives longer, so
  // the frame must let go of the pointer here.
  frame.SetReactions(nullptr);
}

// The frame is a sink of the engine's and the root's source interfaces as it is.
TEST_F(MainFrameFixture, SubscribedToTheEngineAndTheRoot) {
  auto control = createObject<IEventControl>();
  auto root = createObject<IInstrument>();
  // A shared_ptr with an empty owner: it points to the frame but does not own it, so dropping the
  // subscription does not delete a member of the fixture. The engine and the root are locals and
  // are gone before the frame.
  control->Events().advise(std::shared_ptr<IEventControlEvents>(std::shared_ptr<void>(), &frame));
  root->Events().advise(std::shared_ptr<IInstrumentEvents>(std::shared_ptr<void>(), &frame));
  view.calls.clear();
  control->Events().raise("InteractionRequestExecEvent", [](IEventControlEvents& s) {
    std::int32_t result = kAnotherClientConnected;
    s.InteractionRequestExecEvent(kEvtEstablishConnection, irBefore, result);
  });
  root->Events().raise("ShutdownApplication", [](IInstrumentEvents& s) { s.ShutdownApplication(); });
  EXPECT_EQ((std::vector<std::string>{"Unload", "ExitApplication"}), view.calls);
  EXPECT_EQ(1u, messages.shown.size());
}

// The title follows every status poll, as the status window does: both show the state of the same poll.
TEST_F(MainFrameFixture, CaptionOnEveryStatusUpdate) {
  for (int i = 0; i < 4; ++i) frame.UpdateInstrumentStatus();
  // The four updates are made without a Load before them, so the counts come from the updates
  // alone: one caption and one unforced menu update for each.
  EXPECT_EQ(4, std::count(view.calls.begin(), view.calls.end(), "MainAppCaption"));
  EXPECT_EQ(4, std::count(commands.runs.begin(), commands.runs.end(), "ControlMainMenu False"));
}

// The frame's view of a session reads the fields it names from InstrumentLink's shared objects.
TEST(LinkInstrumentFacts, FromTheSessionObjects) {
  auto root = createObject<IInstrument>();
  LinkInstrument link(*root, [] {});
  root->DAppStatus()->Inst(4711);
  root->DAppStatus()->RunMode(armService);
  root->DAppStatus()->AppAborted(true);
  root->IKeldaData()->DKeldaDStoreConfig()->Title("Line 2");
  const auto config = root->DConfig();
  // Neighbouring fields get the values 1 to 6, so two fields mixed up in the copy give a wrong
  // number and not a passing one.
  config->Max420mASignals(1);
  config->MaxTXEvents(2);
  config->MaxDigitalInputs(3);
  config->MaxAnalogInputs(4);
  config->LCDComport(5);
  config->AutoSamplerIndex(6);
  config->ExternalStreamControl(true);
  // The session counts channels from 1 and the returned array from 0: Channel(2) is read back as
  // channels[1] and Channel(4) as channels[3].
  config->Channel(2)->ChanInstalled(true);
  config->Channel(2)->ChannelName("C6+ back flush");
  config->Channel(4)->ChanInstalled(true);
  // Channel 4 is installed and disabled at the same time; the two facts are passed on separately,
  // so a disabled channel still counts as installed.
  config->Channel(4)->ChanDisabled(true);
  root->DAutomStatus()->RunMode(3);
  root->DAppl()->EMComp(1)->revision(2);

  EXPECT_EQ(4711, link.Serial());
  EXPECT_EQ("Line 2", link.Title());
  EXPECT_TRUE(link.AppAborted());
  const ModeFacts f = link.Modes();
  EXPECT_EQ(armService, f.runMode);
  EXPECT_EQ(1, f.max420mASignals);
  EXPECT_EQ(2, f.maxTXEvents);
  EXPECT_EQ(3, f.maxDigitalInputs);
  EXPECT_EQ(4, f.maxAnalogInputs);
  EXPECT_EQ(5, f.lcdComport);
  EXPECT_EQ(6, f.autoSamplerIndex);
  EXPECT_TRUE(f.externalStreamControl);
  const auto channels = link.Channels();
  EXPECT_FALSE(channels[0].installed);
  EXPECT_TRUE(channels[1].installed);
  EXPECT_EQ("C6+ back flush", channels[1].name);
  EXPECT_TRUE(channels[3].installed);
  EXPECT_TRUE(channels[3].disabled);
  EXPECT_FALSE(channels[1].disabled);
  EXPECT_EQ(3, link.AutomationRunMode());
  EXPECT_EQ(2, link.FirstEMCompRevision());
  // The other direction: the state is written through to the session's status object, where the
  // caption's inputs are read from.
  link.SetInstrumentState(-1);
  EXPECT_EQ(-1, root->DStatus()->InstrumentState());
}

}  // namespace
