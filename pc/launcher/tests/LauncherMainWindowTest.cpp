// The launcher's main window on the offscreen platform for a read-only user: the grid's cells, the
// menus the role may not use, a tile going "Busy" and "Off" from a workbench's real run events, the
// double-click's read-only start and the exit question while a tile runs.
#include "LauncherMainWindow.h"

#include "ProgramTestSupport.h"
#include "LauncherTestKit.h"
#include "NamedEvent.h"
#include "OffscreenQtApp.h"
#include "PcTestEnv.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace launcher {
namespace {

// The machine's settings by key and name.
struct KeyedSettings : workbench::SettingsPort {
  std::map<std::pair<std::string, std::string>, std::string> values;
  std::optional<std::string> read(const std::string& key, const std::string& name) const override {
    const auto it = values.find({key, name});
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool write(const std::string& key, const std::string& name, const std::string& value) override {
    values[{key, name}] = value;
    return true;
  }
};

struct LauncherMainWindowTest : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  testsupport::PcTestEnv env;
  KeyedSettings settings;
  workbench::Branding branding;
  launchertest::QuietStartup ports;
  frametest::RecordingMessages messages;
  std::ostringstream log;
  std::string folder = env.dir() + "/app/";
  LauncherModule module{LauncherModule::Parts{settings, branding, ports, ports, ports, messages, log}, env.dir() + "/"};
  LauncherMainWindow window{messages, settings};

  void SetUp() override {
    fs::create_directories(folder + "Config");
    fs::copy_file(STUB_PROGRAM, folder + kWorkbenchProgram);
    ::setenv("STUB_MODE", "exit", 1);
    ports.role = kReadOnly;
    settings.values[{workbench::RegAccess::kKey, "Path"}] = folder;
    std::ofstream(env.dir() + "/quorvane.oem") << "ApplicationName=Lumbrel\nInstrumentName=Quorvane\n";
    ASSERT_EQ(LauncherModule::Outcome::Running, module.Main());
    module.InstrMain()->IKeldaData()->DKeldaDFilePaths()->SetAppDirNames(folder, 0);
    window.setModule(&module);
  }
  void TearDown() override { ::unsetenv("STUB_MODE"); }
  std::string Cell(int row, int column) const {
    const QTableWidgetItem* item = window.grid()->item(row, column);
    return item != nullptr ? item->text().toStdString() : std::string();
  }
};

TEST_F(LauncherMainWindowTest, ReadOnlyUserSeesTheGridAndTheTileRunAndOpensReadOnly) {
  launchertest::WriteConfiguration(*module.InstrMain(), 1, "1.cfg", false, "Hand made");
  launchertest::WriteConfiguration(*module.InstrMain(), 12345, "12345.cfg", true, "Line");
  module.SetControlSlot(0, 12345);
  window.Load();
  window.show();

  EXPECT_EQ("Lumbrel (Read Only)", window.windowTitle().toStdString());
  ASSERT_EQ(3, window.grid()->rowCount()) << "two instruments and the empty row";
  EXPECT_EQ((std::vector<std::string>{"1", "1 (Virtual)", "Hand made", "Com3"}),
            (std::vector<std::string>{Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(0, 3)}));
  EXPECT_EQ((std::vector<std::string>{"2", "12345", "Line", "10.0.0.7"}),
            (std::vector<std::string>{Cell(1, 0), Cell(1, 1), Cell(1, 2), Cell(1, 3)}));
  for (const char* name : {"mnuInstOpen", "mnuInstConfigure", "mnuInstDBNew", "mnuInstDBDelete", "mnuInstDBConfigure"})
    EXPECT_FALSE(window.action(name)->isEnabled()) << name;
  EXPECT_FALSE(window.findChild<QMenu*>("mnuSubEmulator")->isEnabled());
  for (const char* name : {"mnuInstOpenReadOnly", "mnuInstRemove", "mnuFileNew"})
    EXPECT_TRUE(window.action(name)->isEnabled()) << name;
  EXPECT_TRUE(window.tile(0)->isVisible());
  EXPECT_EQ("12345", window.tileSerial(0)->text().toStdString());
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(window.tile(i)->isVisible()) << i;

  // A workbench of 12345 announces itself; the next tick shows Busy, the one after its end Off. The
  // ticks are made here, not waited for.
  window.statusTimer()->stop();
  window.Tick();
  EXPECT_EQ("Off", window.tileStatus(0)->text().toStdString());
  pcport::NamedEvent started("12345_started");
  pcport::NamedEvent stopped("12345_stopped");
  started.set();
  EXPECT_EQ("Off", window.tileStatus(0)->text().toStdString()) << "shown at the next tick";
  window.Tick();
  EXPECT_EQ("Busy", window.tileStatus(0)->text().toStdString());
  stopped.set();
  window.Tick();
  EXPECT_EQ("Off", window.tileStatus(0)->text().toStdString());

  // The right button on an idle tile offers the Control menu.
  QMenu* control = window.findChild<QMenu*>("mnuControl");
  QTest::mousePress(window.tile(0), Qt::RightButton);
  EXPECT_TRUE(control->isVisible());
  control->hide();
  EXPECT_EQ(0, window.logic()->Tiles().Selected());

  // A double-click opens read-only, and the tile counts as running at once.
  QTest::mouseDClick(window.tile(0), Qt::LeftButton);
  const auto args = launchertest::RecordIn(folder);
  ASSERT_GE(args.size(), 3u);
  EXPECT_EQ("/Mreadonly", args[2]);
  EXPECT_EQ("Busy", window.tileStatus(0)->text().toStdString());
  QTest::mousePress(window.tile(0), Qt::RightButton);
  EXPECT_FALSE(control->isVisible()) << "a running tile offers no menu";

  // Exit while it runs, answered Cancel (the default): the window stays.
  window.close();
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ("There are still instruments active!\nDo you still want to exit?", messages.shown[0].text);
  EXPECT_TRUE(window.isVisible());
  messages.answers.push_back(workbench::MsgAnswer::OK);
  window.close();
  EXPECT_FALSE(window.isVisible());
}

// dlgSelInst: Configure runs the configurator and shows the serial it leaves; OK takes the title typed.
TEST_F(LauncherMainWindowTest, ConfigureDialogShowsTheConfiguredSerialAndTakesTheTitle) {
  ConfigureDialogState state{"Quorvane", "xxxxxxx", "Quorvane"};
  int runs = 0;
  ConfigureDialog dialog(state, [&] {
    ++runs;
    state.serial = "12345";
  });
  EXPECT_EQ("Configure Instrument", dialog.windowTitle().toStdString());
  EXPECT_TRUE(dialog.serialBox()->isReadOnly());
  EXPECT_EQ("xxxxxxx", dialog.serialBox()->text().toStdString());
  dialog.configureButton()->click();
  EXPECT_EQ(1, runs);
  EXPECT_EQ("12345", dialog.serialBox()->text().toStdString());
  dialog.titleBox()->setText("North line");
  dialog.findChild<QPushButton*>("OKButton")->click();
  EXPECT_EQ(QDialog::Accepted, dialog.result());
  EXPECT_EQ("North line", state.title);
}

// The grid's menu names the row's instrument; a double-click on a row puts it on a tile.
TEST_F(LauncherMainWindowTest, GridMenuAndDoubleClickTakeTheRowsInstrument) {
  launchertest::WriteConfiguration(*module.InstrMain(), 12345, "12345.cfg", true, "Line");
  window.Load();
  window.show();
  const QRect cell = window.grid()->visualItemRect(window.grid()->item(0, 1));
  emit window.grid()->customContextMenuRequested(cell.center());
  QMenu* menu = window.findChild<QMenu*>("mnuOptionsDB");
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
  EXPECT_EQ("Copy Instrument 12345 to Control window", window.action("mnuInstDBMove")->text().toStdString());
  EXPECT_EQ("Delete Instrument 12345", window.action("mnuInstDBDelete")->text().toStdString());
  EXPECT_EQ("Configure Instrument 12345", window.action("mnuInstDBConfigure")->text().toStdString());
  EXPECT_EQ("Create New Instrument", window.action("mnuInstDBNew")->text().toStdString());
  // The empty row has no menu.
  menu->setVisible(false);
  emit window.grid()->customContextMenuRequested(window.grid()->visualRect(window.grid()->model()->index(1, 1)).center());
  EXPECT_FALSE(menu->isVisible());

  EXPECT_FALSE(window.tile(0)->isVisible());
  window.grid()->setCurrentCell(0, 1);
  emit window.grid()->cellDoubleClicked(0, 1);
  EXPECT_TRUE(window.tile(0)->isVisible());
  EXPECT_EQ("12345", window.tileSerial(0)->text().toStdString());
  window.grid()->setCurrentCell(0, 1);
  emit window.grid()->cellDoubleClicked(0, 1);
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ("Instrument 12345 is already in 'Control' window.", messages.shown[0].text);
}

// The Emulator submenu shows only when the emulator's own Path names a folder holding the program.
TEST_F(LauncherMainWindowTest, EmulatorSubmenuFollowsTheEmulatorsPath) {
  const std::string emulator = env.dir() + "/emulator";
  fs::create_directories(emulator);
  fs::copy_file(STUB_PROGRAM, emulator + "/" + kEmulatorProgram);
  settings.values[{kEmulatorKey, "Path"}] = emulator;
  window.setModule(&module);
  window.Load();
  QAction* submenu = window.findChild<QMenu*>("mnuSubEmulator")->menuAction();
  EXPECT_TRUE(submenu->isVisible());
  EXPECT_FALSE(window.action("mnuCloseEmulator")->isEnabled());
  fs::remove(emulator + "/" + kEmulatorProgram);
  window.Refresh();
  EXPECT_FALSE(submenu->isVisible());
}

}  // namespace
}  // namespace launcher
