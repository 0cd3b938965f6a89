// The status and clock windows on Qt, offscreen, over a real InstrumentLink root: what a poll
// writes into the labels and their colours, that an unchanged poll writes nothing, the clock's
// boxes through an upload, the check box and a download, and the factory in front of the others.
#include "ClockWindow.h"
#include "ControlWindows.h"
#include "FrameTestSupport.h"
#include "MainWindow.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"
#include "StatusWindow.h"
#include "StatusWindowsKit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Qt keeps the font configuration to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace workbench;
using namespace workbench::control;

// The editor works on the root it is given. It is declared after the root and so destroyed before
// it. SetUp makes the Qt application first, since no widget can exist without one, and fills the
// root before the editor is built.
struct StatusShown : ::testing::Test {
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  std::unique_ptr<StatusEditor> editor;
  void SetUp() override {
    frametest::offscreenQtApp();
    controltest::StatusPictureFixture(*root);
    editor = std::make_unique<StatusEditor>(*root, nullptr);
  }
  // Names carry the index of a label in its group, as in LblColTemp(3). A name that finds nothing
  // is reported with the failure.
  QLabel* label(const char* name) const {
    QLabel* l = editor->widget()->label(name);
    EXPECT_NE(nullptr, l) << name;
    return l;
  }
  // Reads the colour of the active group even for a disabled label, so it gives the colour set on
  // the label and not the style's grey.
  QColor colour(const char* name) const {
    return label(name)->palette().color(QPalette::Active, QPalette::WindowText);
  }
};

TEST_F(StatusShown, PollWritesTextsAndColoursIntoTheLabels) {
  // An argument of 0 is a poll that succeeded. Any values shown come from the root, not from the
  // call.
  editor->SetDeviceStatus(0);
  EXPECT_EQ(label("LblState")->text(), "Running 42 s");
  EXPECT_EQ(colour("LblState"), QColor(0, 0, 255));
  EXPECT_EQ(label("lblPowerSupply")->text(), "9.0");
  EXPECT_EQ(colour("lblPowerSupply"), QColor(192, 0, 0));
  // The literal is split before the C because C is also a hex digit and would otherwise be read as
  // part of the escape.
  EXPECT_EQ(label("lblhColTemp")->text(), QString::fromUtf8("Column/Transf. temp. [\xC2\xB0" "C]:"));
  EXPECT_EQ(label("LblColTemp(0)")->text(), "80.0");
  EXPECT_EQ(label("LblColTemp(3)")->text(), "n/a");
  EXPECT_FALSE(label("LblColTemp(3)")->isEnabled());
  // The window is never shown in this test, so isVisible would be false for every label. isHidden
  // and isVisibleTo give the label's own setting.
  EXPECT_TRUE(label("LblSetColP(1)")->isHidden());
  EXPECT_EQ(colour("LblColTemp(3)"), editor->widget()->palette().color(QPalette::ButtonText));
  // Greyed by the style, not in its own colour.
  EXPECT_NE(label("LblColTemp(3)")->palette().color(QPalette::Disabled, QPalette::WindowText), colour("LblColTemp(3)"));
  EXPECT_FALSE(editor->widget()->findChild<QGroupBox*>("frmEnhChan")->isVisibleTo(editor->widget()));
}

TEST_F(StatusShown, UnchangedPollWritesNoLabelAgain) {
  editor->SetDeviceStatus(0);
  // The widget counts its label writes, so a repeated poll can be told from one that writes the
  // same text again.
  const std::size_t after = editor->widget()->writes();
  editor->SetDeviceStatus(0);
  EXPECT_EQ(editor->widget()->writes(), after);
  // The run time appears in the state label only, so going from 42 to 43 must cost exactly one
  // write.
  root->DStatus()->CurrentRunTime(43);
  editor->SetDeviceStatus(0);
  EXPECT_EQ(editor->widget()->writes(), after + 1);
  EXPECT_EQ(label("LblState")->text(), "Running 43 s");
}

TEST_F(StatusShown, FailedPollShowsTheCommunicationErrorInDarkRed) {
  editor->SetDeviceStatus(0);
  // The failed poll follows a good one, so "Running 42 s" has to be replaced by "n/a" and not just
  // left unset. The 5 is repeated in the message, and the first failure counts as try 1.
  editor->SetDeviceStatus(5);
  EXPECT_EQ(label("lblErrorState")->text(), "Communication Error 5. Reconnecting, try 1");
  EXPECT_EQ(colour("lblErrorState"), QColor(192, 0, 0));
  EXPECT_EQ(label("LblState")->text(), "n/a");
}

struct ClockShown : ::testing::Test {
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  frametest::FakeDateTimeClock clock;
  frametest::RecordingMessages messages;
  std::unique_ptr<ClockEditor> editor;
  void SetUp() override {
    frametest::offscreenQtApp();
    // The last argument is the name that begins the frame's title.
    editor = std::make_unique<ClockEditor>(*root, clock, messages, "Kelda");
  }
  QLineEdit* box(ClockBox b) const { return editor->widget()->box(b); }
};

TEST_F(ClockShown, UploadTickAndDownloadThroughTheWidgets) {
  EXPECT_EQ(editor->widget()->frame()->title(), "Kelda Clock");
  EXPECT_EQ(box(kDay)->text(), "1");
  const auto a = root->DAutomStatus();
  a->RTCYear(2031);
  a->RTCMonth(1);
  a->RTCDay(5);
  a->RTCHour(14);
  a->RTCMinute(2);
  a->RTCSecond(9);
  // Copies the clock fields of the root into the boxes without padding, so minute 2 reads "2",
  // while the PC time is written with two digits, as in "07".
  editor->SetLUI();
  EXPECT_EQ(box(kYear)->text(), "2031");
  EXPECT_EQ(box(kMinute)->text(), "2");
  // Typed text reaches the download.
  box(kHour)->selectAll();
  // The old text is selected first, so the key replaces the 14 instead of adding to it.
  QTest::keyClicks(box(kHour), "7");
  ASSERT_EQ(editor->GetLUI(), 0);
  EXPECT_EQ(a->RTCHour(), 7);
  // Ticked: greyed, and the download takes the PC time of the moment.
  clock.now = {2024, 3, 7, 9, 5, 3};
  editor->widget()->takePCTime()->click();
  EXPECT_TRUE(editor->widget()->takePCTime()->isChecked());
  EXPECT_FALSE(box(kDay)->isEnabled());
  EXPECT_EQ(box(kDay)->text(), "07");
  // The PC clock moves on an hour after the box was ticked. The download must give 10, not the 9
  // taken at the tick, in both the root and the box.
  clock.now = {2024, 3, 7, 10, 5, 3};
  ASSERT_EQ(editor->GetLUI(), 0);
  EXPECT_EQ(a->RTCHour(), 10);
  EXPECT_EQ(box(kHour)->text(), "10");
}

TEST_F(ClockShown, RefusedDownloadLeavesTheClockFieldsAlone) {
  root->DAutomStatus()->RTCMonth(3);
  box(kMonth)->selectAll();
  QTest::keyClicks(box(kMonth), "13");
  // Month 13 is refused: the result is 1 instead of 0, one message is shown, and the root keeps
  // its month 3.
  EXPECT_EQ(editor->GetLUI(), 1);
  EXPECT_EQ(root->DAutomStatus()->RTCMonth(), 3);
  ASSERT_EQ(messages.shown.size(), 1u);
}

TEST(ControlWindowsFactory, MakesItsTwoKindsAndNoOther) {
  frametest::offscreenQtApp();
  frametest::FakeCommands commands;
  MainWindow main(commands);
  auto root = createObject<IInstrument>();
  frametest::RecordingMessages messages;
  frametest::FakeDateTimeClock clock;
  CAppStatusGUI gui;
  frametest::TestRegistry registry(gui, main);
  ControlWindows windows({main, *root, messages, clock, [] { return std::string("Kelda"); }, nullptr},
                         registry.registry);
  // The kinds have to be registered before Load can find a maker for them.
  registry.registry.Add(windows.Kinds());
  // Declared last and so destroyed first, while the factory, the registry, the main window and the
  // root still exist.
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  EXPECT_NE(nullptr, dynamic_cast<StatusEditor*>(&registry.windows().Load(FormKind::InstStatus)));
  EXPECT_NE(nullptr, dynamic_cast<ClockEditor*>(&registry.windows().Load(FormKind::DateTime)));
  // A kind that nobody registered throws and does not return an empty window.
  EXPECT_THROW(registry.windows().Load(FormKind::InstMethod), std::logic_error);
}

}  // namespace
