// The channel selector's click: the open per-channel editors write back on the previous channel
// and fill again on the new one, the new channel's closed chromatogram window is shown emptied,
// and nothing happens while the main window loads.
#include "MainFrame.h"
#include "StubWindows.h"

#include "FrameTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace workbench;

// Only the selector's text matters here.
struct SwitchView : FramePort {
  std::string channelText;
  void ApplyPlacement(const Placement&) override {}
  std::optional<ScreenArea> Screen() const override { return std::nullopt; }
  void ApplyMenuState(const MenuState&) override {}
  void MainAppCaption() override {}
  // The first entry counts as the chosen one, and an empty list leaves an empty text.
  void SetChannelEntries(const std::vector<std::string>& e) override { channelText = e.empty() ? "" : e.front(); }
  std::string ChannelText() const override { return channelText; }
  void SetPanelText(int, const std::string&) override {}
  void SetHelp(const std::string&, std::int32_t) override {}
  void PopupMenu(const std::string&) override {}
  void Arrange(Arrangement) override {}
  void ShowErrorWindow(const std::string&) override {}
  void Unload() override {}
  void ExitApplication() override {}
};

// An editor that notes each member with the selected channel at the time: "frmMetPkTable.GetLUI@2".
class LoggingEditor : public EditorWindow {
 public:
  LoggingEditor(FormKind kind, const frametest::FakeInstrument& instrument, std::vector<std::string>& log)
      : EditorWindow(kind), instrument_(instrument), log_(log) {}
  void SetLUI() override { note("SetLUI"); }
  std::int32_t GetLUI() override {
    note("GetLUI");
    return -1;  // refused: the switch goes on
  }
  void SetProperties() override { note("SetProperties"); }
  void GetProperties() override { note("GetProperties"); }
  void SetMethodSettings() override { note("SetMethodSettings"); }
  bool ValidateMethodSettings() override {
    note("ValidateMethodSettings");
    return true;
  }

 private:
  // The channel is read from the shared instrument at the moment of the call. The suffix therefore
  // shows whether a call came before or after the selection moved, which the order of the names
  // alone could not.
  void note(const char* member) {
    log_.push_back(std::string(FormName(kind())) + "." + member + "@" + std::to_string(instrument_.selChan));
  }
  const frametest::FakeInstrument& instrument_;
  std::vector<std::string>& log_;
};

// The editors hold references to the instrument and the log, so both are declared before the
// window collection and outlive it. The chromatogram stubs write to a log of their own, which
// keeps their calls apart from those of the editors.
struct ChannelSwitchFixture : ::testing::Test {
  frametest::FakeInstrument instrument;
  SwitchView view;
  frametest::FakeCommands commands;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  std::vector<std::string> log;
  std::shared_ptr<std::vector<std::string>> chromLog = std::make_shared<std::vector<std::string>>();
  ChildWindows windows{gui, [this](FormKind k) { return std::make_shared<LoggingEditor>(k, instrument, log); },
                       [this] { return std::make_shared<StubChannelEditor>(gui, chromLog); }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  MainFrame frame{{instrument, view, commands, messages, gui, windows, mainForm, files, settings}};

  // Sets the starting channel directly, without a switch, then puts the text in the selector and
  // clicks. Setting the text alone does nothing; the frame acts in ChannelClick.
  void choose(std::int16_t from, const std::string& text) {
    instrument.selChan = from;
    view.channelText = text;
    frame.ChannelClick();
  }
};

TEST_F(ChannelSwitchFixture, OpenEditorsMoveInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<FormKind> open;
    std::vector<std::string> expected;
  };
  // The expected lists show the selection swinging back for each editor: after the first one's
  // SetLUI@3 the next GetLUI is again at 2. Each editor is thus written back and refilled before
  // the next one's turn, in a fixed order that does not depend on the order of opening. Two of the
  // editors use GetProperties and SetProperties instead, and the setup window gets no call.
  const Case cases[] = {
      {"peak table", {FormKind::PkTable}, {"frmMetPkTable.GetLUI@2", "frmMetPkTable.SetLUI@3"}},
      {"none open", {}, {}},
      {"setup window left alone", {FormKind::InstMethod}, {}},
      {"all six, opened in another order",
       {FormKind::UpdateCalLevel, FormKind::MetProperties, FormKind::InstMethod, FormKind::MetAdvanced,
        FormKind::CalibTable, FormKind::PkTable, FormKind::IntEvents},
       {"frmIntegEvents.GetLUI@2", "frmIntegEvents.SetLUI@3", "frmMetPkTable.GetLUI@2", "frmMetPkTable.SetLUI@3",
        "frmMetCalCurve.GetLUI@2", "frmMetCalCurve.SetLUI@3", "frmMetAdvanced.GetProperties@2",
        "frmMetAdvanced.SetProperties@3", "frmMetProperties.GetProperties@2", "frmMetProperties.SetProperties@3",
        "frmUpdateCalLevel.GetLUI@2", "frmUpdateCalLevel.SetLUI@3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every kind is unloaded first, so that no editor from the case before takes part.
    for (int k = 0; k < kFormKindCount; ++k) windows.Unload(static_cast<FormKind>(k));
    for (FormKind k : c.open) windows.Load(k);
    // Cleared after the loading, so that only calls made by the switch are compared.
    log.clear();
    choose(2, "3: C6+ back flush");
    EXPECT_EQ(c.expected, log);
    EXPECT_EQ(3, instrument.selChan);
  }
}

// The editor object still exists here and only its shown flag is cleared by hand. The switch goes
// by the flag, so the editor gets no call, while the selected channel moves all the same.
TEST_F(ChannelSwitchFixture, ALoadedEditorWhoseFlagIsClearedIsNotTouched) {
  windows.Load(FormKind::PkTable);
  gui.Show().Set(FormKind::PkTable, false);
  choose(1, "2: Channel 2");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(2, instrument.selChan);
}

TEST_F(ChannelSwitchFixture, SelectorTextsOutsideOneToFourChooseChannelOne) {
  windows.Load(FormKind::IntEvents);
  // The number at the start of the text decides. A leading blank is skipped, so " 2: lead blank"
  // gives 2; "Channel 2" starts with no number and gives 1, as do 0 and 5, which lie outside the
  // range.
  const std::pair<const char*, std::int16_t> cases[] = {
      {"4: Channel 4", 4}, {"5: Channel 5", 1}, {"0: none", 1}, {"Channel 2", 1}, {"", 1}, {" 2: lead blank", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    log.clear();
    // Starting from channel 3, which none of the cases ends on, makes the fallback to 1 visible as
    // a real move.
    choose(3, c.first);
    EXPECT_EQ(c.second, instrument.selChan);
    // An assertion that stops the test, since the two lines after it index into the log.
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("frmIntegEvents.GetLUI@3", log[0]);
    EXPECT_EQ("frmIntegEvents.SetLUI@" + std::to_string(c.second), log[1]);
  }
}

// Three states of channel 3's window are tried: present but closed, present and open, and absent.
// Only the closed one is shown and set up anew; an open one keeps its contents, and an absent one
// is not created by the switch.
TEST_F(ChannelSwitchFixture, ClosedChromatogramWindowOfTheNewChannelIsShownEmptied) {
  struct Case {
    const char* name;
    bool exists;
    bool shown;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"exists, closed", true, false,
       {"frmChannelData.SetNormalState", "frmChannelData.SetChannel 3", "frmChannelData.Show",
        "frmChannelData.InitChart", "frmChannelData.SetRunviewParams 2 0 0", "frmChannelData.SetChromOffsetParams 5 5"}},
      {"exists, open", true, true, {}},
      {"none made here", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the window left by the case before, or removes it when the case has none.
    gui.ChannelData(3, c.exists ? std::make_shared<StubChannelEditor>(gui, chromLog) : nullptr);
    gui.Show().InstChanChrom(3, c.shown);
    chromLog->clear();
    choose(2, "3: C6+");
    EXPECT_EQ(c.expected, *chromLog);
    EXPECT_EQ(c.exists, gui.ChannelData(3) != nullptr);
    // The flag ends up equal to existence: the switch sets it for the closed window, it was
    // already set for the open one, and it stays clear where there is no window.
    EXPECT_EQ(c.exists, gui.Show().InstChanChrom(3));
    EXPECT_EQ(3, instrument.selChan);
  }
}

// The selector is filled while the main window loads: that choice changes nothing.
TEST_F(ChannelSwitchFixture, NothingWhileLoading) {
  // Clicks from within the filling of the selector, the way a combo box can signal while its
  // entries are being set.
  struct LoadingView : SwitchView {
    MainFrame* frame = nullptr;
    void SetChannelEntries(const std::vector<std::string>& e) override {
      SwitchView::SetChannelEntries(e);
      // The pointer stays null until the frame has been built, because the frame needs the view
      // first.
      if (frame) frame->ChannelClick();
    }
  } loadingView;
  instrument.appPath = "/nonexistent-wb116/";
  // Entry 2 is channel 3, the only one set up here, so the selector's first text is "3: C6+". The
  // selection starts at 2, so a switch made during loading would show up as a change to 3.
  instrument.channels[2] = {true, "C6+"};
  instrument.selChan = 2;
  gui.ChannelData(3, std::make_shared<StubChannelEditor>(gui, chromLog));
  MainFrame loading{{instrument, loadingView, commands, messages, gui, windows, mainForm, files, settings}};
  loadingView.frame = &loading;
  // An open editor and a closed chromatogram window for channel 3 are both in place, so a switch
  // that was not held back would leave notes in both logs.
  windows.Load(FormKind::PkTable);
  loading.Load();
  EXPECT_EQ("3: C6+", loadingView.channelText);
  EXPECT_EQ(2, instrument.selChan);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(chromLog->empty());
  // Once loaded, the same choice switches.
  loading.ChannelClick();
  EXPECT_EQ(3, instrument.selChan);
  // The peak table's GetLUI and SetLUI, noted by this one switch.
  EXPECT_EQ(2u, log.size());
}

}  // namespace
