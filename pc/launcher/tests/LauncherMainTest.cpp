// The launcher's main window without a display, over the real file store and real processes: a
// stand-in program records the argument list and folder of each workbench, configurator and emulator
// it stands for.
#include "LauncherMain.h"

#include "ProgramTestSupport.h"
#include "LauncherTestKit.h"
#include "IInstrConfig.h"
#include "PcTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace launcher {
namespace {

using workbench::MsgAnswer;

// dlgSelInst: presses Configure `configures` times, edits the title, answers OK or Cancel.
struct ScriptedDialog : ConfigureDialogPort {
  // The presses happen inside Show, so the configurator runs while the dialog is open, before the
  // title is changed and the answer given.
  int configures = 0;
  bool ok = true;
  // Left empty, the title stays as the launcher passed it in.
  std::optional<std::string> title;
  // Copies made on entry, before any press or edit, so they hold what the launcher offered. The
  // size tells how often the dialog was opened.
  std::vector<ConfigureDialogState> shown;
  bool Show(ConfigureDialogState& state, const std::function<void()>& configure) override {
    shown.push_back(state);
    for (int i = 0; i < configures; ++i) configure();
    if (title) state.title = *title;
    return ok;
  }
};

struct ScriptedFiles : FileChooserPort {
  std::string chosen;
  std::string OpenFile(const std::string&, const std::string&, const std::string&) override { return chosen; }
};

using launchertest::RecordIn;

// Lays out an application folder and an emulator folder and holds the parts a launcher needs.
// SetUp starts nothing: each test calls Start or Restart itself and then Load, so it can write
// configuration files in between. The window refers to the module, so `main` is declared after
// `module` and is destroyed first.
struct LauncherMainTest : ::testing::Test {
  testsupport::PcTestEnv env;
  frametest::MapSettings settings;
  workbench::Branding branding;
  launchertest::QuietStartup ports;
  frametest::RecordingMessages messages;
  ScriptedDialog dialog;
  ScriptedFiles files;
  std::ostringstream log;
  // The blank in the name makes the tests notice a path that is split into two arguments. The
  // trailing slash is needed because file names are appended directly.
  std::string app = env.dir() + "/app dir/";
  std::string emu = env.dir() + "/emulator/";
  std::unique_ptr<LauncherModule> module;
  std::unique_ptr<LauncherMain> main;

  void SetUp() override {
    ::setenv("STUB_MODE", "exit", 1);
    ::setenv("STUB_RUNTIME_DIR", env.runtime().c_str(), 1);
    fs::create_directories(app);
    fs::create_directories(emu);
    for (const std::string& program : {app + kWorkbenchProgram, app + kConfiguratorProgram, emu + kEmulatorProgram})
      fs::copy_file(STUB_PROGRAM, program);
    settings.values["Path"] = app;
  }
  // An emulator in "stay" mode would outlive the test, so one still running is closed here, with
  // the OK queued for the question CloseEmulator asks. `main` is null when a test ended before
  // Start built it.
  void TearDown() override {
    if (main && main->EmulatorRunning()) {
      messages.answers.push_back(MsgAnswer::OK);
      main->CloseEmulator();
    }
    // The environment belongs to the whole process, so values left set would reach the next test's
    // children.
    for (const char* name : {"STUB_MODE", "STUB_RUNTIME_DIR", "STUB_COPY", "STUB_MODE_AnalyzerEmulator"}) ::unsetenv(name);
  }
  // A launcher started afresh on an empty configuration folder and no control slots.
  void Restart(std::int16_t role = kAdministrator) {
    // The window goes first because it uses the module. The dialog script and queued answers are
    // not reset, so a test that loops over cases has to set them for each one.
    main.reset();
    module.reset();
    messages.shown.clear();
    fs::remove(app + "InstControl.dat");
    fs::remove_all(app + "Config");
    Start(role);
  }
  void Start(std::int16_t role = kAdministrator) {
    ports.role = role;
    // The window can only be built on a module whose Main has returned Running. `ports` stands in
    // for three of the parts at once, and the role set on it just before is the one this launcher
    // works with.
    module = std::make_unique<LauncherModule>(
        LauncherModule::Parts{settings, branding, ports, ports, ports, messages, log}, env.dir() + "/");
    ASSERT_EQ(LauncherModule::Outcome::Running, module->Main());
    main = std::make_unique<LauncherMain>(LauncherMain::Parts{*module, messages, dialog, files, emu, {}});
    // The shared folders exist from here on, so configuration files can be written before Load.
    module->InstrMain()->IKeldaData()->DKeldaDFilePaths()->SetAppDirNames(app, 0);
    fs::create_directories(app + "Config");
  }
  std::string Config() const { return app + "Config/"; }
  // A configuration file for `serial` in the configuration folder under `name`.
  void WriteCfg(std::int32_t serial, const std::string& name, bool ethernet = true, const std::string& title = "Line") {
    launchertest::WriteConfiguration(*module->InstrMain(), serial, name, ethernet, title);
  }
  // Reads in binary mode, so two files compare byte for byte; a file that cannot be opened gives
  // an empty string.
  std::string Text(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Returns the texts in the order shown, so one comparison checks number, order and wording.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& m : messages.shown) texts.push_back(m.text);
    return texts;
  }
};

TEST_F(LauncherMainTest, NoConfigurationGivesAnEmptyGridNoTilesAndTheHint) {
  Start();
  main->Load();
  EXPECT_TRUE(main->Grid().empty());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(-1, main->Tiles().Serial(i));
  EXPECT_EQ("Select 'File' - 'New Instrument' to configure a new instrument.", main->Hint());
  EXPECT_TRUE(fs::is_directory(app + "WorkSpace"));
  // An empty configuration folder is a normal first start, not an error, so nothing may be
  // reported.
  EXPECT_TRUE(messages.shown.empty());
}

// InstrumentLink's Message events of both root objects, in the style they name.
TEST_F(LauncherMainTest, RootObjectsMessagesAreShownInTheirStyle) {
  Start();
  main->Load();
  // The style is a sum of icon and buttons: 48 gives the exclamation icon with OK alone, and 16 +
  // 1 gives the critical icon with OK and Cancel.
  module->InstrMain()->FireMessage("Disk full", 48);
  module->InstrConfig()->FireMessage("Cannot store", 16 + 1);
  ASSERT_EQ(2u, messages.shown.size());
  EXPECT_EQ("Disk full", messages.shown[0].text);
  EXPECT_EQ(workbench::MsgIcon::Exclamation, messages.shown[0].icon);
  EXPECT_EQ(workbench::MsgButtons::OK, messages.shown[0].buttons);
  EXPECT_EQ(workbench::MsgIcon::Critical, messages.shown[1].icon);
  EXPECT_EQ(workbench::MsgButtons::OKCancel, messages.shown[1].buttons);
  // The module outlives the window here. Without an end to the subscription, the next event would
  // call into a destroyed window.
  main.reset();
  module->InstrMain()->FireMessage("After the window", 0);
  EXPECT_EQ(2u, messages.shown.size()) << "the window's end ends its subscription";
}

TEST_F(LauncherMainTest, GridListsReadableFilesWithTheirListingPositions) {
  Start();
  // Without Ethernet the connection column shows the serial port instead of an address, and serial
  // 1 is marked as virtual.
  WriteCfg(1, "1.cfg", false, "Hand made");
  WriteCfg(100, "100.cfg");
  std::ofstream(Config() + "200.cfg") << "not a configuration";
  std::ofstream(Config() + "400.cfg") << std::string(300, 'x');
  WriteCfg(500, "500.cfg");
  std::ofstream(Config() + "notes.txt") << "not listed";
  main->Load();
  EXPECT_EQ(2u, messages.shown.size());
  ASSERT_EQ(3u, main->Grid().size());
  struct Row { int position; std::string serial, title, connection; };
  // Positions count the listed .cfg files, readable or not. Files 200 and 400 take positions 3 and
  // 4 but get no row, so 500 keeps position 5; "notes.txt" takes none. Code that uses a row's
  // position must not treat it as the row's index.
  const Row expected[] = {{1, "1 (Virtual)", "Hand made", "Com3"}, {2, "100", "Line", "10.0.0.7"}, {5, "500", "Line", "10.0.0.7"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i].position, main->Grid()[i].position);
    EXPECT_EQ(expected[i].serial, main->Grid()[i].serialText);
    EXPECT_EQ(expected[i].title, main->Grid()[i].title);
    EXPECT_EQ(expected[i].connection, main->Grid()[i].connection);
  }
  EXPECT_EQ("Click right mouse button on an instruments icon to perform instrument operations.", main->Hint());
}

TEST_F(LauncherMainTest, TilesTakeFourAndDropADeletedFile) {
  Start();
  for (std::int32_t s : {101, 102, 103, 104, 105}) WriteCfg(s, std::to_string(s) + ".cfg");
  main->Load();
  for (std::int32_t s : {101, 102, 103, 104}) main->MoveToControl(s, true);
  EXPECT_TRUE(messages.shown.empty());
  // With all four tiles taken, 105 finds no place. 102 gets the other message although the window
  // is just as full, so a duplicate is recognised before the lack of space.
  main->MoveToControl(105, true);
  main->MoveToControl(102, true);
  EXPECT_EQ((std::vector<std::string>{
                "No place left in 'Control' window. Remove first an instrument from the 'Control' window.",
                "Instrument 102 is already in 'Control' window."}),
            Messages());
  // Selected counts from 0: the refused second move of 102 leaves its existing tile, the second
  // one, selected.
  EXPECT_EQ(1, main->Tiles().Selected());
  EXPECT_EQ((ControlSlots{101, 102, 103, 104}), module->Slots());

  fs::remove(Config() + "103.cfg");
  main->ShowControlTiles();
  EXPECT_EQ(-1, main->Tiles().Serial(2));
  // Reads the slots from disk again, so the comparison shows that the file was rewritten and not
  // just the window's state. The gap is not closed up: 104 keeps the last slot.
  module->ReadInstControl();
  EXPECT_EQ((ControlSlots{101, 102, -1, 104}), module->Slots()) << "InstControl.dat drops it";
  EXPECT_EQ("Line", main->TileTitle(3));
}

TEST_F(LauncherMainTest, MenusByRole) {
  // The braces fill RoleMenus in the order its fields are declared, so adding or moving a field
  // there shifts the meaning of these rows.
  struct Case { std::int16_t role; RoleMenus menus; std::string suffix; };
  const Case cases[] = {
      {kResearch, {true, true, true, true, true, true, true}, " (R&D)"},
      {kAdministrator, {true, true, true, true, true, true, true}, " (Admin)"},
      {kService, {true, true, false, true, false, false, true}, " (Service)"},
      {kReadOnly, {false, false, false, false, false, true, false}, " (Read Only)"},
  };
  for (const Case& c : cases) {
    const RoleMenus m = MenusForRole(c.role);
    // The tuples compare all seven flags in one check, and the role is printed when one differs.
    EXPECT_EQ(std::make_tuple(c.menus.open, c.menus.configure, c.menus.gridConfigure, c.menus.gridNew, c.menus.gridDelete,
                              c.menus.offline, c.menus.emulator),
              std::make_tuple(m.open, m.configure, m.gridConfigure, m.gridNew, m.gridDelete, m.offline, m.emulator))
        << c.role;
    EXPECT_EQ(c.suffix, RoleSuffix(c.role));
  }
}

// Each start's argument list: the role's mode, offline for a virtual instrument, the token last.
TEST_F(LauncherMainTest, WorkbenchStartsByCommandRoleAndInstrument) {
  struct Case {
    std::int16_t role;
    std::int32_t serial;
    // A pointer to the command's method lets one loop run the three ways to open a workbench.
    void (LauncherMain::*command)();
    std::vector<std::string> modes;
  };
  const Case cases[] = {
      {kService, 12345, &LauncherMain::Open, {"/Mservice"}},
      {kResearch, 12345, &LauncherMain::Open, {"/Mresearch"}},
      {kService, 1, &LauncherMain::Open, {"/Moffline"}},
      {kResearch, 1, &LauncherMain::Open, {"/Moffline"}},
      {kAdministrator, 12345, &LauncherMain::OpenReadOnly, {"/Mreadonly"}},
      {kAdministrator, 12345, &LauncherMain::OpenOffline, {"/Moffline"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.role) + " " + std::to_string(c.serial) + " " + c.modes[0]);
    Restart(c.role);
    WriteCfg(c.serial, std::to_string(c.serial) + ".cfg");
    main->Load();
    main->MoveToControl(c.serial, false);
    // Every case uses the same application folder, so an old record has to go, or RecordIn could
    // return the arguments of the case before.
    fs::remove(app + "stub-record.txt");
    (main.get()->*c.command)();
    const auto args = RecordIn(app);
    // Program, "/I" argument and token make three; with one mode the list has four entries, and
    // the modes are what lies between the second entry and the last.
    ASSERT_EQ(3 + c.modes.size(), args.size());
    EXPECT_EQ(app + kWorkbenchProgram, args[0]);
    EXPECT_EQ("/I" + std::to_string(c.serial), args[1]);
    EXPECT_EQ(c.modes, std::vector<std::string>(args.begin() + 2, args.end() - 1));
    // rfind with start 0 matches only at the beginning, so this checks the prefix and leaves the
    // token's own text open.
    EXPECT_EQ(0u, args.back().rfind("/T", 0));
    EXPECT_TRUE(main->Tiles().Active(0));
    // An active tile starts nothing, silently: with the program no longer startable, a start tried
    // would say "Cannot start" at once.
    fs::permissions(app + kWorkbenchProgram, fs::perms::owner_read);
    (main.get()->*c.command)();
    fs::permissions(app + kWorkbenchProgram, fs::perms::owner_all);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  }
}

TEST_F(LauncherMainTest, RefusalsOfTheControlMenu) {
  Start(kService);
  WriteCfg(12345, "12345.cfg");
  main->Load();
  // Nothing is selected yet, so these three commands must each refuse with a message instead of
  // working on a missing tile.
  main->Open();
  main->ConfigureTile();
  main->OpenEmulation();
  main->MoveToControl(12345, false);
  // Cutting the file after the tile was filled shows that both starts look at the file again and
  // do not rely on what was read when the tile was set.
  fs::resize_file(Config() + "12345.cfg", 100);
  main->Open();
  main->OpenEmulation();
  // Removing works on a corrupted instrument as well and adds no message, so the user can always
  // clear the tile.
  main->RemoveFromControl();
  EXPECT_EQ((std::vector<std::string>{
                "Select first an instrument from the 'Control' window.",
                "Select first an instrument from the Control window.",
                "Select first an instrument from the 'Control' window.",
                "Instrument configuration corrupted. Delete instrument from database and configure again",
                "Instrument configuration corrupted. Delete instrument from database and configure again",
            }),
            Messages());
  EXPECT_EQ((ControlSlots{-1, -1, -1, -1}), module->Slots()) << "removed";
}

TEST_F(LauncherMainTest, AStartThatFailsSaysSoAndLeavesTheTileInactive) {
  Start();
  WriteCfg(12345, "12345.cfg");
  main->Load();
  main->MoveToControl(12345, false);
  fs::permissions(app + kWorkbenchProgram, fs::perms::owner_read);
  main->Open();
  ASSERT_EQ(1u, messages.shown.size());
  // Only the start of the text is compared, since the reason after the colon comes from the
  // system.
  EXPECT_EQ(0u, messages.shown[0].text.rfind("Cannot start " + app + kWorkbenchProgram + ": ", 0)) << messages.shown[0].text;
  EXPECT_FALSE(main->Tiles().Active(0));
  // The emulator likewise: said, no session, and no workbench started after it.
  fs::permissions(app + kWorkbenchProgram, fs::perms::owner_all);
  // The workbench can be started again by now, so the inactive tile at the end means that it was
  // not tried after the emulator failed.
  fs::permissions(emu + kEmulatorProgram, fs::perms::owner_read);
  main->OpenEmulation();
  ASSERT_EQ(2u, messages.shown.size());
  EXPECT_EQ(0u, messages.shown[1].text.rfind("Cannot start " + emu + kEmulatorProgram + ": ", 0)) << messages.shown[1].text;
  EXPECT_FALSE(main->EmulatorRunning());
  EXPECT_EQ(-1, main->EmulatorSerial());
  EXPECT_FALSE(main->Tiles().Active(0));
}

// The variable with the program's name in it applies to the emulator alone: it stays running,
// while the workbench still follows STUB_MODE and exits at once.
TEST_F(LauncherMainTest, EmulationStartsOneEmulatorAndCloseEndsIt) {
  ::setenv("STUB_MODE_AnalyzerEmulator", "stay", 1);
  Start(kService);
  WriteCfg(12345, "12345.cfg");
  WriteCfg(1, "1.cfg");
  WriteCfg(777, "777.cfg");
  main->Load();
  main->MoveToControl(12345, false);
  main->MoveToControl(1, false);
  main->MoveToControl(777, false);
  // Adding tiles may move the selection, so the first tile is chosen explicitly before the command
  // that works on the selected one.
  main->SelectTile(0);
  main->OpenEmulation();
  ASSERT_TRUE(main->EmulatorRunning());
  EXPECT_EQ((std::vector<std::string>{emu + kEmulatorProgram, "-ProConfig", Config() + "12345.cfg"}), RecordIn(emu));
  const auto workbench = RecordIn(app);
  // The list must be long enough before entries 2 and 3 are taken from it; they are the modes
  // after program and "/I" argument.
  ASSERT_GE(workbench.size(), 4u);
  EXPECT_EQ((std::vector<std::string>{"/Mservice", "/Emu"}), std::vector<std::string>(workbench.begin() + 2, workbench.begin() + 4));

  // The same tile again: no second emulator, nor workbench (either start tried would say "Cannot
  // start" at once, neither program being startable now).
  const pid_t first = main->EmulatorPid();
  fs::permissions(emu + kEmulatorProgram, fs::perms::owner_read);
  fs::permissions(app + kWorkbenchProgram, fs::perms::owner_read);
  main->OpenEmulation();
  fs::permissions(emu + kEmulatorProgram, fs::perms::owner_all);
  fs::permissions(app + kWorkbenchProgram, fs::perms::owner_all);
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
  EXPECT_EQ(12345, main->EmulatorSerial());
  // The same pid shows that the session was kept, not ended and started anew.
  EXPECT_EQ(first, main->EmulatorPid());

  // Another instrument while it runs: refused.
  main->SelectTile(2);
  // The running emulator belongs to 12345 and tile 2 holds 777, so the session answers for another
  // instrument.
  main->OpenEmulation();
  EXPECT_EQ("Error. There might be another emulator session open. Please close this first from the right click menu and try again.",
            Messages().back());

  // Close with Cancel changes nothing; with OK the emulator ends.
  main->CloseEmulator();
  // No answer was queued for the first call, which counts as Cancel.
  EXPECT_TRUE(main->EmulatorRunning());
  messages.answers.push_back(MsgAnswer::OK);
  main->CloseEmulator();
  EXPECT_FALSE(main->EmulatorRunning());

  // A virtual instrument emulates in control mode for any role.
  fs::remove(app + "stub-record.txt");
  main->SelectTile(1);
  // The close above freed the session, so a different instrument can start now. The old workbench
  // record was removed first, so the one read next belongs to this start.
  main->OpenEmulation();
  const auto virtualBench = RecordIn(app);
  ASSERT_GE(virtualBench.size(), 4u);
  EXPECT_EQ((std::vector<std::string>{"/Mcontrol", "/Emu"}), std::vector<std::string>(virtualBench.begin() + 2, virtualBench.begin() + 4));
  EXPECT_EQ(1, main->EmulatorSerial());
}

TEST_F(LauncherMainTest, ExitWithARunningTileAndCancelChangesNothing) {
  ::setenv("STUB_MODE_AnalyzerEmulator", "stay", 1);
  Start();
  WriteCfg(12345, "12345.cfg");
  main->Load();
  main->MoveToControl(12345, false);
  main->OpenEmulation();
  ASSERT_TRUE(main->Tiles().Active(0));
  // With no answer queued the question counts as Cancel: Exit returns false, and the caller must
  // keep the window open.
  EXPECT_FALSE(main->Exit());
  EXPECT_EQ((std::vector<std::string>{"There are still instruments active!\nDo you still want to exit?"}), Messages());
  EXPECT_TRUE(main->EmulatorRunning());
  messages.answers.push_back(MsgAnswer::OK);
  EXPECT_TRUE(main->Exit());
  // Confirming the exit also ends the emulator, so it does not stay behind without a launcher to
  // close it.
  EXPECT_FALSE(main->EmulatorRunning());
}

// New, Configure (the configurator leaves "0.cfg" of analyser 12345 and sets its event), OK.
TEST_F(LauncherMainTest, NewInstrumentConfiguredIsStoredWithItsFolderTree) {
  Start(kService);
  WriteCfg(12345, "template.bin");
  fs::rename(Config() + "template.bin", env.dir() + "/template.bin");
  fs::create_directories(app + "Default");
  std::ofstream(app + "Default/a.kmet") << "default method";
  std::ofstream(app + "Default/b.ksi") << "site";
  main->Load();
  main->MoveToControl(0, false);
  ::setenv("STUB_MODE", "set-event:KeldaConfig0", 1);
  ::setenv("STUB_COPY", (env.dir() + "/template.bin|" + Config() + "0.cfg").c_str(), 1);
  dialog.configures = 1;
  // Longer than a title may be: of these 25 characters the first 20 are stored, as the grid shows
  // at the end.
  dialog.title = std::string(25, 'T');
  main->NewInstrument();
  ASSERT_EQ(1u, dialog.shown.size());
  // A placeholder, because the serial is known only after the configurator has run. ImportedSerial
  // refuses this text, so it cannot be mistaken for a number.
  EXPECT_EQ("xxxxxxx", dialog.shown[0].serial);
  const auto args = RecordIn(app);
  ASSERT_EQ(3u, args.size());
  // The third argument is the token, which differs from run to run, so only the first two are
  // compared. The serial is 0 because the instrument has no number yet.
  EXPECT_EQ((std::vector<std::string>{app + kConfiguratorProgram, "/I0/Mservice"}), std::vector<std::string>(args.begin(), args.begin() + 2));
  EXPECT_TRUE(messages.shown.empty()) << Messages()[0];
  // The file is stored under the serial it contains, and the scratch name is free again for the
  // next new instrument.
  EXPECT_FALSE(fs::exists(Config() + "0.cfg"));
  ASSERT_TRUE(fs::exists(Config() + "12345.cfg"));
  for (const char* sub : {"Method", "Application", "Sequence", "Modbus", "FTP", "USB", "Data", "Reprocess", "Export", "SiteInfo"})
    EXPECT_TRUE(fs::is_directory(app + "12345/" + sub)) << sub;
  EXPECT_EQ("default method", Text(app + "12345/Method/a.kmet"));
  EXPECT_EQ("site", Text(app + "12345/SiteInfo/b.ksi"));
  EXPECT_EQ(12345, main->Tiles().Serial(0));
  ASSERT_EQ(1u, main->Grid().size());
  EXPECT_EQ("12345", main->Grid()[0].serialText);
  EXPECT_EQ(std::string(20, 'T'), main->Grid()[0].title);
}

TEST_F(LauncherMainTest, NewWithoutConfigureOrALeftConfiguratorStoresNothing) {
  struct Case { std::string mode; int configures; std::string message; };
  const std::string failed = "Instrument configuration failed. Configuration Manager was not exited by selecting 'OK'";
  // Pressing no Configure stores nothing and says nothing. The other three fail alike: the event
  // set without a new file, and an exit or a crash without the event. Both the event and the file
  // are needed for success.
  const Case cases[] = {{"exit", 0, ""}, {"set-event:KeldaConfig0", 1, failed}, {"exit", 1, failed}, {"crash", 1, failed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + " " + std::to_string(c.configures));
    Restart();
    main->Load();
    ::setenv("STUB_MODE", c.mode.c_str(), 1);
    dialog.configures = c.configures;
    // A leftover from an earlier run must not pass for the configurator's result; in the second
    // case the event is set, and only this old file is there to be found.
    std::ofstream(Config() + "0.cfg") << "left over";
    main->NewInstrument();
    EXPECT_EQ(c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message}, Messages());
    EXPECT_TRUE(fs::is_empty(Config()));
    // No folder tree may be made for serial 0, because the instrument never got its number.
    EXPECT_FALSE(fs::exists(app + "0"));
    EXPECT_EQ(-1, main->Tiles().Serial(0));
  }
}

TEST_F(LauncherMainTest, ImportOfAnExistingSerial) {
  struct Case { MsgAnswer overwrite; bool ok; bool imported; };
  // The three ways through: overwriting refused, overwriting agreed and the dialog confirmed, and
  // overwriting agreed but the dialog cancelled. Only the second may change the stored file.
  const Case cases[] = {{MsgAnswer::No, true, false}, {MsgAnswer::Yes, true, true}, {MsgAnswer::Yes, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.overwrite)) + (c.ok ? " OK" : " Cancel"));
    // The second case makes this tree, and the third expects none, so it is removed before each
    // case.
    fs::remove_all(app + "12345");
    Restart();
    WriteCfg(12345, "new.bin", true, "Imported");
    // The file to import is written with the same serial and moved outside, so that the old
    // configuration can take its place under the regular name.
    fs::rename(Config() + "new.bin", env.dir() + "/import me.cfg");
    WriteCfg(12345, "12345.cfg", true, "Old");
    const std::string old = Text(Config() + "12345.cfg");
    main->Load();
    files.chosen = env.dir() + "/import me.cfg";
    messages.answers.push_back(c.overwrite);
    dialog.ok = c.ok;
    main->ImportInstrument();
    EXPECT_EQ("This instrument does already exist. Overwrite its configuration file?", messages.shown.at(0).text);
    EXPECT_EQ("Configuration Exists", messages.shown.at(0).title);
    if (c.imported) {
      // Filling the grid again reads the files, so the title checked comes from the stored
      // configuration.
      main->FillInstrumentGrid();
      ASSERT_EQ(1u, main->Grid().size());
      EXPECT_EQ("Imported", main->Grid()[0].title);
    } else {
      EXPECT_EQ(old, Text(Config() + "12345.cfg"));
    }
    EXPECT_EQ(c.imported, fs::is_directory(app + "12345/Method"));
    // On each of the three ways exactly one file may remain, so a working copy made for the import
    // has to be removed on refusal and on Cancel too.
    EXPECT_EQ((std::vector<std::string>{"12345.cfg"}), [&] {
      std::vector<std::string> names;
      for (const auto& e : fs::directory_iterator(Config())) names.push_back(e.path().filename().string());
      return names;
    }()) << "no scratch copy left";
  }
}

TEST_F(LauncherMainTest, ImportRefusesForeignFilesAndBadSerialsAndKeepsInstrumentTwo) {
  Start();
  WriteCfg(2, "2.cfg", true, "Real two");
  const std::string two = Text(Config() + "2.cfg");
  // This file is a readable configuration, but its serial 0 is outside the accepted range; the
  // other one, 600 times 'z', is no configuration at all.
  WriteCfg(0, "zero.bin");
  fs::rename(Config() + "zero.bin", env.dir() + "/zero.cfg");
  std::ofstream(env.dir() + "/foreign.cfg") << std::string(600, 'z');
  main->Load();
  for (const char* chosen : {"/foreign.cfg", "/zero.cfg"}) {
    messages.shown.clear();
    files.chosen = env.dir() + chosen;
    main->ImportInstrument();
    ASSERT_EQ(1u, messages.shown.size()) << chosen;
    EXPECT_EQ(0u, messages.shown[0].text.rfind("Invalid format of configuration file: ", 0)) << messages.shown[0].text;
    // Text must follow the fixed beginning, so the user learns why the file was refused.
    EXPECT_GT(messages.shown[0].text.size(), std::string("Invalid format of configuration file: ").size());
    // The refusal comes before the dialog, so there is nothing for the user to confirm.
    EXPECT_TRUE(dialog.shown.empty());
  }
  // Both refused imports must leave the stored instrument unchanged to the byte, with no further
  // file beside it.
  EXPECT_EQ(two, Text(Config() + "2.cfg"));
  EXPECT_EQ(1, std::distance(fs::directory_iterator(Config()), fs::directory_iterator()));
  // Configure of the real instrument 2 opens its own record, not an import.
  dialog.ok = false;
  main->ConfigureRow(2);
  ASSERT_EQ(1u, dialog.shown.size());
  EXPECT_EQ("2", dialog.shown[0].serial);
  EXPECT_EQ(two, Text(Config() + "2.cfg"));
}

TEST_F(LauncherMainTest, DeleteEmptiesTheTileAndKeepsTheFolderTree) {
  Start();
  for (std::int32_t s : {101, 102, 103}) WriteCfg(s, std::to_string(s) + ".cfg");
  // Settings kept beside the configuration under the same serial must go with it, or a later
  // instrument with that number would find them.
  std::ofstream(Config() + "103.dat") << "settings";
  main->Load();
  for (std::int32_t s : {101, 102, 103}) main->MoveToControl(s, false);
  fs::create_directories(app + "103/Method");
  // No answer is queued, so this first attempt counts as Cancel and deletes nothing.
  main->DeleteRow(103);
  EXPECT_TRUE(fs::exists(Config() + "103.cfg")) << "Cancel is the default";
  messages.answers.push_back(MsgAnswer::OK);
  main->DeleteRow(103);
  EXPECT_EQ("Delete Instrument 103 ?", messages.shown.back().text);
  EXPECT_FALSE(fs::exists(Config() + "103.cfg"));
  EXPECT_FALSE(fs::exists(Config() + "103.dat"));
  // Deleting removes the configuration only; the instrument's methods and data stay on disk.
  EXPECT_TRUE(fs::is_directory(app + "103/Method"));
  EXPECT_EQ(-1, main->Tiles().Selected());
  EXPECT_EQ(-1, main->Tiles().Serial(2));
  module->ReadInstControl();
  // Read from disk again: 103 leaves an empty third slot, and the other two keep their places.
  EXPECT_EQ((ControlSlots{101, 102, -1, -1}), module->Slots());
  EXPECT_EQ(2u, main->Grid().size());
}

}  // namespace
}  // namespace launcher
