// The instrument-command menus on the main window (offscreen): the read-only Control menu, the
// cleaning state on screen, the toolbar following the menu, and status events that change nothing
// touching no action.
#include "ControlWindowKit.h"

#include "IEventControl.h"
#include "InstrumentLinkEnums.h"
#include "OffscreenQtApp.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <map>

// Qt loads the system font configuration once per process and keeps it to the end; the leak checker
// of the sanitizer build would report it as ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace workbench;

// The visible entries of a menu, separators included, by their object names.
QStringList visibleEntries(QMenu* menu) {
  QStringList names;
  for (QAction* a : menu->actions())
    if (a->isVisible()) names << a->objectName();
  return names;
}

struct ControlMenusGui : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  testsupport::TempRoot root;
  std::string appPath = root.dir() + "/app/";
  void SetUp() override { testsupport::makeDirs(appPath + "Config"); }
};

TEST_F(ControlMenusGui, ReadOnlyControlMenuHoldsUploadAndInstrumentStatusAlone) {
  controltest::ControlWindow w(appPath, armReadOnly);
  w.frame.Load();
  QMenu* control = w.window.menu("mnuControl");
  ASSERT_NE(nullptr, control);
  EXPECT_EQ((QStringList{"mnuControlUpload", "mnuControlInstStatus"}), visibleEntries(control));
  // A status event in any state leaves them as they are.
  for (std::int32_t state : {isINST_STATE_CLEANING, isINST_STATE_BROKEN, isINST_STATE_READY}) {
    w.statusEvent(state);
    EXPECT_EQ((QStringList{"mnuControlUpload", "mnuControlInstStatus"}), visibleEntries(control)) << state;
    EXPECT_TRUE(w.window.action("mnuControlUpload")->isEnabled()) << state;
  }
}

TEST_F(ControlMenusGui, CleaningShowsItsStopAndTheToolbarFollowsTheMenu) {
  controltest::ControlWindow w(appPath, armControl);
  w.frame.Load();
  w.statusEvent(isINST_STATE_READY);
  QAction* stop = w.window.action("mnuControlStopColumnReconditioning");
  ASSERT_NE(nullptr, stop);
  EXPECT_FALSE(stop->isVisible());
  EXPECT_TRUE(w.window.action("mnuControlUpload")->isEnabled());

  w.statusEvent(isINST_STATE_CLEANING);
  EXPECT_TRUE(stop->isVisible());
  EXPECT_FALSE(w.window.action("mnuControlUpload")->isEnabled());
  EXPECT_FALSE(w.window.action("mnuControlDownload")->isEnabled());
  EXPECT_TRUE(w.window.action("mnuControlStart")->isEnabled());
  // The toolbar's Upload and Start run their entries only while these are enabled.
  w.commands.runs.clear();
  w.frame.ToolbarButtonClick("Upload");
  w.frame.ToolbarButtonClick("StartAut");
  EXPECT_EQ((std::vector<std::string>{"mnuControlStart"}), w.commands.runs);
}

TEST_F(ControlMenusGui, StatusEventsThatChangeNothingTouchNoAction) {
  controltest::ControlWindow w(appPath, armControl);
  w.frame.Load();
  w.statusEvent(isINST_STATE_READY);
  std::map<QString, int> changes;
  for (QAction* a : w.window.findChildren<QAction*>())
    QObject::connect(a, &QAction::changed, [&changes, a] { ++changes[a->objectName()]; });
  for (int i = 0; i < 5; ++i) w.statusEvent(isINST_STATE_READY);
  EXPECT_TRUE(changes.empty());
  // A run starts: the run items change, nothing else.
  w.root->DAutomStatus()->RunMode(2);
  w.statusEvent(isINST_STATE_RUN);
  std::set<QString> changed;
  for (const auto& [name, count] : changes) changed.insert(name);
  EXPECT_EQ((std::set<QString>{"mnuFile", "mnuControlStart", "mnuControlDownload", "mnuControlSetStream",
                               "mnuControlPresetIO", "mnuControlResetAlarms", "mnuControlTestIO", "mnuControlReboot"}),
            changed);
}

// The status poll's event, raised through the engine's own source, reaches the frame and its menus;
// a start forced into the running rows lasts until such an event finds the automation idle.
TEST_F(ControlMenusGui, TheEnginesStatusEventRefreshesTheMenus) {
  controltest::ControlWindow w(appPath, armControl);
  w.root->IEventControl()->Events().advise(std::shared_ptr<IEventControlEvents>(std::shared_ptr<void>(), &w.frame));
  w.frame.Load();
  auto statusPoll = [&w] {
    w.root->IEventControl()->Events().raise("UpdateInstrumentStatus",
                                           [](IEventControlEvents& s) { s.UpdateInstrumentStatus(); });
  };
  w.root->DStatus()->InstrumentState(isINST_STATE_CLEANING);
  statusPoll();
  EXPECT_TRUE(w.window.action("mnuControlStopColumnReconditioning")->isVisible());

  w.root->DStatus()->InstrumentState(isINST_STATE_READY);
  w.commands.ControlMainMenu(true);  // the start command has queued a start
  EXPECT_FALSE(w.window.action("mnuControlStart")->isEnabled());
  EXPECT_FALSE(w.window.action("mnuFile")->isEnabled());
  w.root->DAutomStatus()->RunMode(1);
  statusPoll();
  EXPECT_FALSE(w.window.action("mnuControlStart")->isEnabled());
  w.root->DAutomStatus()->RunMode(0);
  statusPoll();
  EXPECT_TRUE(w.window.action("mnuControlStart")->isEnabled());
  EXPECT_TRUE(w.window.action("mnuFile")->isEnabled());
  EXPECT_FALSE(w.window.action("mnuControlStopColumnReconditioning")->isVisible());
}

// Firmware without USB storage: the document status bar's USB panel goes with the USB entries.
TEST_F(ControlMenusGui, TheUsbPanelFollowsUsbStorageSupport) {
  for (bool usb : {true, false}) {
    controltest::ControlWindow w(appPath, armControl);
    w.instrument.modes.usbStorageSupported = usb;
    w.frame.Load();
    EXPECT_EQ(usb, w.window.filePanel(kUsbFilePanel)->isVisibleTo(&w.window)) << usb;
    EXPECT_EQ(usb, w.window.action("mnuFileUSB")->isVisible()) << usb;
    EXPECT_TRUE(w.window.filePanel(6)->isVisibleTo(&w.window)) << usb;
  }
}

}  // namespace
