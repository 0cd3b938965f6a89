// KeldaInst's start-up and exit as logic over recording ports: the command line, the settings Path
// and Owner, the branding file, the launcher's named events, InstrumentLink's start-up and its
// failure, the start-up connection by run mode, the reopening of the last documents, the close
// request, the exit path and the shutdown.
#include "MainModule.h"
#include "PcTestEnv.h"

#include "CalibChangeList.h"
#include "DocumentCommands.h"
#include "InstrumentFolders.h"
#include "FrameTestSupport.h"
#include "ShellTestSupport.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "LinkInstrument.h"
#include "LinkShell.h"
#include "NamedEvent.h"
#include "ChildProcess.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

using namespace workbench;
using frametest::RecordingMessages;
using namespace shelltest;

// One set of recording ports and the module over them; each case of a table makes a fresh one.
struct ModuleRig {
  // Declaring the copy constructor, even as deleted, takes away the implicit default one. Copying
  // is barred because the ports are built on this rig's own log, and a copy's ports would go on
  // writing to the original's.
  ModuleRig() = default;
  ModuleRig(const ModuleRig&) = delete;
  ModuleRig& operator=(const ModuleRig&) = delete;

  // Members are built in the order they stand, so the log has to come before the ports that take
  // it. The module stands last and is therefore destroyed first, while its ports still exist.
  Log log;
  ShellSettings settings;
  Branding branding;
  ShellEvents events{log};
  ShellSession session{log};
  ShellEngine engine{log};
  ShellPortFake view{log};
  RecordingMessages messages;
  ShellHooksFake hooks{log};
  CFormProperties mainForm;
  std::ostringstream err;
  std::string programFolder = "/opt/kelda/";
  std::unique_ptr<MainModule> module;

  // Builds a new module over the same ports and drops the one before it. The program folder is
  // handed over here, so a test that changes it does so before calling this.
  MainModule& make() {
    module = std::make_unique<MainModule>(
        MainModule::Parts{settings, branding, events, session, engine, view, messages, hooks, mainForm, err},
        programFolder);
    return *module;
  }
  // The entries of the log from the first that starts with `from`.
  Log after(const std::string& from) const {
    // Searching backwards from position 0 can match at the start of the entry alone, which makes
    // this a prefix test.
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i].rfind(from, 0) == 0) return Log(log.begin() + static_cast<long>(i), log.end());
    // No entry with that start gives an empty log, so a comparison with expected entries fails
    // instead of reading past the end.
    return {};
  }
  // Compares whole entries, unlike after(), which takes a prefix.
  bool logged(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

// Inheriting the rig lets a test body use its members by name. The framework makes a new fixture
// for each test, so nothing logged carries over; a test that loops over cases has to clear the log
// or make its own rig.
struct MainModuleFixture : ::testing::Test, ModuleRig {};

// The launcher's role token decides whether the mode asked for stands; without one the workbench
// runs read-only and says so once.
TEST(MainModuleCommandLine, AnEmptyCommandLineIsRefusedAndNoTokenMeansReadOnly) {
  testsupport::PcTestEnv env;
  const pcport::RoleToken tokens;
  // When no token is issued, "?" stands in, and the row that expects control mode to stand then
  // fails rather than the test ending on an empty optional.
  const std::string token = tokens.Issue("KeldaInst", 10, 3).value_or("?");
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> command;
    const char* said;  // the start of standard error
  };
  // The row order matters: the fifth row uses up the token, and the sixth presents the same one
  // and is told there is no such token. Without a valid token /Mcontrol turns into /Mreadonly in
  // its place among the arguments, while /Moffline stands as asked. The /T argument does not reach
  // the resulting command in either case.
  const Case cases[] = {
      {{}, std::nullopt, "usage: KeldaInst /I<serial> /M<"},
      {{"", " "}, std::nullopt, "usage: KeldaInst /I<serial> /M<"},
      {{"/I12345", "/Moffline"}, "/I12345 /Moffline", "KeldaInst: runs read-only: no role token"},
      {{"/Mcontrol", "/I010", "/Emu"}, "/Mreadonly /I010 /Emu", "KeldaInst: runs read-only: no role token"},
      {{"/Mcontrol", "/I010", "/Emu", "/T" + token}, "/Mcontrol /I010 /Emu", ""},
      {{"/Mcontrol", "/I010", "/T" + token}, "/Mreadonly /I010", "KeldaInst: runs read-only: no such token"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(MainModule::AcceptCommandLine(c.args, err, tokens), c.command) << c.args.size();
    // Position 0 means standard error begins with the expected text; whatever follows it is not
    // compared.
    EXPECT_EQ(0u, err.str().find(c.said)) << err.str();
  }
}

TEST_F(MainModuleFixture, StartsInTheOrderTheLauncherAndTheWindowRelyOn) {
  // The stored Path turns up below as the second half of the Startup entry, after the bar.
  settings.values["Path"] = "/srv/lumbrel/";
  EXPECT_EQ(make().Main("/I12345 /Moffline"), 0);
  // Both events are opened before started is set, and started is set before the window shows. The
  // engine runs before the start-up connection writes its panel text, and status events are
  // switched on after that. A change of order in Main shows up here as a failed comparison.
  const Log expected = {
      "Startup /I12345 /Moffline | /srv/lumbrel/",
      "open 12345_started",
      "open 12345_stopped",
      "set 12345_started",
      "Show",
      "engine Startup",
      "panel 2 Off-line",
      "engine StatusEvents True",
      "StatusButton 1",
      "UpdateEntry 1",
      "engine Interval 2",
      "HidePolling",
  };
  EXPECT_EQ(log, expected);
  // Handles count up from 1 in the order of opening: started was opened first and has 1, stopped
  // has 2.
  EXPECT_EQ(session.status.EventRun(), 1);
  EXPECT_EQ(session.status.EventExit(), 2);
  EXPECT_TRUE(session.status.ClientReadyToReceive());
  // Off-line mode has no connection or upload to queue.
  EXPECT_TRUE(engine.queued.empty());
  EXPECT_TRUE(messages.shown.empty());
  // Both values are read from the one key of the workbench.
  EXPECT_EQ(settings.reads, (Log{"SOFTWARE\\Halvex, Inc.\\Lumbrel|Path", "SOFTWARE\\Halvex, Inc.\\Lumbrel|Owner"}));
}

TEST_F(MainModuleFixture, StatusButtonShowsWhatTheEngineReadsBack) {
  // Ignores the value asked for and keeps status events off. The button can then come out
  // unpressed only if the module reads the state back from the engine instead of repeating its own
  // request.
  struct RefusingEngine : ShellEngine {
    using ShellEngine::ShellEngine;
    void EnableStatusEvents(bool) override { statusEvents = false; }
  } refusing{log};
  // Built by hand because make() passes the rig's own engine.
  module = std::make_unique<MainModule>(
      MainModule::Parts{settings, branding, events, session, refusing, view, messages, hooks, mainForm, err},
      programFolder);
  module->Main("/I12345 /Moffline");
  EXPECT_TRUE(logged("StatusButton 0"));
}

// Application path, edition and branding file from Path, Owner and the program's folder.
TEST(MainModuleBranding, PathOwnerAndTheBrandingFileTogether) {
  namespace fs = std::filesystem;
  // The process number in the name keeps test programs that run at the same time out of each
  // other's folder.
  const fs::path base = fs::temp_directory_path() / ("wb115-branding-" + std::to_string(::getpid()));
  const std::string program = (base / "program").string() + "/";
  const std::string app = (base / "app").string() + "/";
  struct Case {
    const char* name;
    std::optional<std::string> path;
    std::optional<std::string> owner;
    const char* trekka;  // "file", "dir" or ""
    std::string appPath;
    bool branded;
    std::string brandingFile;
  };
  // The first row has no Path, so the program's folder serves as application path. The second
  // shows that a branded owner decides before the file beside the program is looked at, and the
  // third that the owner's name is compared with its case. In the fourth that file wins over the
  // application path, and in the fifth a folder of the same name does not count. The last row
  // gives explicit lengths because a plain literal would end at its first NUL.
  const Case cases[] = {
      {"no values", std::nullopt, std::nullopt, "", program, false, program + "quorvane.oem"},
      {"branded", app, "ferrimont", "file", app, true, app + "ferrimont.oem"},
      {"capital F", app, "Ferrimont", "", app, false, app + "quorvane.oem"},
      {"trekka beside the program", app, "Halvex", "file", app, false, program + "trekka.oem"},
      {"trekka as a folder", app, std::nullopt, "dir", app, false, app + "quorvane.oem"},
      {"blanks and NULs around", std::string("  ") + app + std::string("\0\0", 2), std::string(" ferrimont\0 ", 12),
       "", app, true, app + "ferrimont.oem"},
  };
  for (const Case& c : cases) {
    // The folders are made afresh for each case, or the file beside the program from one row would
    // decide the next.
    fs::remove_all(base);
    fs::create_directories(base / "program");
    fs::create_directories(base / "app");
    if (std::string(c.trekka) == "file") std::ofstream(program + "trekka.oem") << "AppName=Trekka\n";
    if (std::string(c.trekka) == "dir") fs::create_directories(program + "trekka.oem");
    ModuleRig rig;
    if (c.path) rig.settings.values["Path"] = *c.path;
    if (c.owner) rig.settings.values["Owner"] = *c.owner;
    // Has to come before make(), which passes the folder to the module's constructor.
    rig.programFolder = program;
    MainModule& module = rig.make();
    module.Main("/I12345 /Moffline");
    // Start-up of the root object is the first thing logged, so the path it receives is already
    // the cleaned one.
    EXPECT_EQ(rig.log.front(), "Startup /I12345 /Moffline | " + c.appPath) << c.name;
    EXPECT_EQ(module.AppPath(), c.appPath) << c.name;
    EXPECT_EQ(module.BrandedEdition(), c.branded) << c.name;
    EXPECT_EQ(rig.branding.path(), c.brandingFile) << c.name;
  }
  fs::remove_all(base);
}

TEST(MainModuleRegAccess, ValuesAreCleanedAndLimitedTo127Characters) {
  const std::string longText(200, 'v');
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    std::string expected;
  };
  // The fallback stands in for a missing value; a stored value of blanks comes back as empty text.
  // The last row shows that the cut comes before the trimming: the first 127 characters are 126 x
  // and one blank, and trimming that blank leaves 126. Trimming first would have left the blank at
  // the end. The length 16 in the third row takes in the literal's closing NUL as well.
  const Case cases[] = {
      {"missing", std::nullopt, "fallback"},
      {"plain", "C:/data/", "C:/data/"},
      {"NULs and blanks", std::string("\0 two words \0\0 ", 16), "two words"},
      {"only blanks", "   ", ""},
      {"long", longText, std::string(127, 'v')},
      {"blanks past the limit", std::string(126, 'x') + "  yy", std::string(126, 'x')},
  };
  for (const Case& c : cases) {
    ShellSettings settings;
    if (c.stored) settings.values["Owner"] = *c.stored;
    EXPECT_EQ(RegAccess::GetRegString(settings, RegAccess::kKey, "Owner", "fallback"), c.expected) << c.name;
  }
  ShellSettings settings;
  // On writing, key, name and value are each cut to 127 characters: 130, 130 and 200 go in.
  RegAccess::SetRegString(settings, std::string(130, 'k'), std::string(130, 'n'), longText);
  // The settings fake logs writes in the same list as reads, marked by "write ".
  EXPECT_EQ(settings.reads.back(), "write " + std::string(127, 'k') + "|" + std::string(127, 'n'));
  EXPECT_EQ(settings.values[std::string(127, 'n')], std::string(127, 'v'));
}

TEST(MainModuleBrandingFile, PlainNameValueLinesAreRead) {
  const std::string file = std::filesystem::temp_directory_path() / ("wb115-oem-" + std::to_string(::getpid()));
  // The lines cover a comment, blanks around the equals sign with a carriage return at the end, a
  // line without an equals sign, one without a name, and a value of 300 characters that has to
  // come back as 127.
  std::ofstream(file) << "# company texts\nAppName = Trekka Workbench \r\nno equals sign\n=nameless\nLong="
                      << std::string(300, 'L') << "\nHtml=<b>x</b>\n";
  Branding b;
  ASSERT_TRUE(b.Open(file));
  EXPECT_EQ(b.Text("AppName"), "Trekka Workbench");
  EXPECT_EQ(b.Text("Long"), std::string(127, 'L'));
  EXPECT_EQ(b.Text("Html"), "<b>x</b>");  // text as written, shown as plain text
  // A line that is not a name and a value leaves no entry, so asking for it yields the caller's
  // fallback.
  EXPECT_EQ(b.Text("no equals sign", "none"), "none");
  EXPECT_EQ(b.Text("", "none"), "none");
  std::filesystem::remove(file);
  // A failed Open also drops what an earlier one had read: the name that gave a text above now
  // yields the fallback.
  EXPECT_FALSE(b.Open(file));
  EXPECT_EQ(b.Text("AppName", "built-in"), "built-in");
}

// The branding file that ships beside the program names the application and the instrument, so the
// data dialog's filter reads "<application> data files" and "<instrument> files".
TEST(MainModuleBrandingFile, TheShippedFileBesideTheProgramGivesTheDataFilter) {
  for (const std::string& file :
       {testsupport::sourcePath("pc/common/quorvane.oem"), std::string(KELDAINST_FOLDER "/quorvane.oem")}) {
    // Adds the file's path to a failure message, which would otherwise not tell the two copies
    // apart.
    SCOPED_TRACE(file);
    Branding b;
    ASSERT_TRUE(b.Open(file));
    EXPECT_EQ("Lumbrel data files (*.kdat)|*.kdat|Quorvane files (*.dat)|*.dat",
              DataOpenFilter(b.Text(Branding::kApplicationName), b.Text(Branding::kInstrumentName)));
  }
  // The application path does not exist here, and the file beside the program is chosen. In the
  // branding table neither folder holds this file, and there the name under the application path
  // comes back.
  EXPECT_EQ(std::string(KELDAINST_FOLDER "/quorvane.oem"), BrandingFilePath(KELDAINST_FOLDER "/", "/nowhere/", false));
}

// A start without the launcher makes the instrument's folders, one level at a time and in order, and
// leaves alone what exists; a file where a folder belongs stops it with its name.
TEST(MainModuleInstrumentFolders, MadeWhenMissingKeptWhenThere) {
  testsupport::TempRoot root;
  CKeldaDFilePaths paths;
  paths.SetAppDirNames(root.dir() + "/app", 12345);
  // Parents stand before their children, "12345" before "12345/Method". Since one level is made at
  // a time, a child listed first could not be made.
  const std::vector<std::string> want = {"Config", "WorkSpace", "12345", "12345/Method", "12345/Application",
                                         "12345/Sequence", "12345/Modbus", "12345/FTP", "12345/USB", "12345/Data",
                                         "12345/Reprocess", "12345/Export", "12345/SiteInfo"};
  std::vector<std::string> names;
  // Cuts off the temporary root and the five characters of "/app/", so that "12345/Method" remains
  // for the comparison.
  for (const std::string& f : InstrumentFolders(paths)) names.push_back(f.substr(root.dir().size() + 5));
  EXPECT_EQ(want, names);

  std::string failure;
  // The application folder itself is not made: that is the installation's.
  EXPECT_FALSE(MakeInstrumentFolders(paths, failure));
  // The first folder in the list is the one named, since its parent is the missing application
  // folder; the work stops there.
  EXPECT_EQ(root.dir() + "/app/Config: No such file or directory", failure);
  // Supplies the application folder that was missing and, in the same step, a folder with a
  // document in it that the next run has to leave alone.
  testsupport::makeDirs(root.dir() + "/app/12345/Method");
  std::ofstream(root.dir() + "/app/12345/Method/gas.kmet") << "m";
  ASSERT_TRUE(MakeInstrumentFolders(paths, failure)) << failure;
  for (const std::string& f : want) EXPECT_TRUE(std::filesystem::is_directory(root.dir() + "/app/" + f)) << f;
  EXPECT_TRUE(std::filesystem::exists(root.dir() + "/app/12345/Method/gas.kmet"));
  // Run again on a complete tree it succeeds, so an existing folder is not taken for a failure.
  EXPECT_TRUE(MakeInstrumentFolders(paths, failure));

  // This call removes a folder only when it is empty, which Data still is; the file written next
  // takes its name.
  std::filesystem::remove(root.dir() + "/app/12345/Data");
  std::ofstream(root.dir() + "/app/12345/Data") << "not a folder";
  EXPECT_FALSE(MakeInstrumentFolders(paths, failure));
  // The text tells of something other than a folder in the way, not merely that the name exists.
  EXPECT_EQ(root.dir() + "/app/12345/Data: Not a directory", failure);
}

TEST_F(MainModuleFixture, AFailedStartupShowsInstrumentLinksMessagesAndSetsStopped) {
  session.startupResult = false;
  session.serial = 777;
  // Runs inside the fake's Startup, while Main is still under way. The module is looked up when
  // the function runs, so it may be set here although make() comes later.
  session.duringStartup = [this] {
    module->RootMessage("Configuration file 777.cfg not found.");
    module->RootMessage("This instrument is not configured.");
  };
  EXPECT_EQ(make().Main("/I777 /Mcontrol"), MainModule::kStartupFailedStatus);
  // The started event is neither opened nor set, and the window is not shown. Stopped is set
  // before the shutdown steps run, and no engine shutdown is logged because the engine was not
  // started.
  EXPECT_EQ(after("open"), (Log{"open 777_stopped", "set 777_stopped", "engine StatusEvents False",
                                "IInstrument.Shutdown", "ReleaseGlobals"}));
  EXPECT_FALSE(logged("Show"));
  // With stopped the one event opened, it gets the first handle, and the run event keeps 0.
  EXPECT_EQ(session.status.EventExit(), 1);
  EXPECT_EQ(session.status.EventRun(), 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  // The two messages are joined by a line break in the box and by a blank on standard error, where
  // the report stays on one line.
  EXPECT_EQ(messages.shown[0].text, "Configuration file 777.cfg not found.\nThis instrument is not configured.");
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Critical);
  EXPECT_EQ(err.str(),
            "KeldaInst: start-up failed: Configuration file 777.cfg not found. This instrument is not configured.\n");
  // Once started, the root's messages are the window's.
  module->RootMessage("later");
  EXPECT_EQ(messages.shown.size(), 1u);
}

// The stopped event's number: the configuration's, or the command line's when nothing was loaded.
TEST_F(MainModuleFixture, AFailedStartupSetsStoppedOfTheLaunchersSerial) {
  struct Case {
    std::optional<std::int32_t> configured;
    std::int32_t inst;
    const char* stopped;
  };
  // The configured serial 777 goes before the 4242 of the command line, and a configured 0 gives
  // way to it. In the last row both are 0 and the event is "0_stopped" although the text passed to
  // Main says 4242: the number is taken from the session and not read again from the text.
  const Case cases[] = {{0, 4242, "set 4242_stopped"}, {777, 4242, "set 777_stopped"}, {0, 0, "set 0_stopped"}};
  for (const Case& c : cases) {
    // The fixture is shared by the rows, so entries of the row before would satisfy the check on
    // this one.
    log.clear();
    session.startupResult = false;
    session.configured = c.configured;
    session.serial = c.inst;
    make().Main("/I4242 /Mcontrol");
    EXPECT_TRUE(logged(c.stopped)) << c.stopped;
  }
}

TEST_F(MainModuleFixture, AStartupRefusedWithoutAMessageNamesTheCommandLine) {
  session.startupResult = false;
  EXPECT_EQ(make().Main("/I12345 /Mfast"), 1);
  ASSERT_EQ(messages.shown.size(), 1u);
  // The box quotes the refused command line as it was given; the usage text goes to standard error
  // on a line of its own.
  EXPECT_NE(messages.shown[0].text.find("\"/I12345 /Mfast\""), std::string::npos);
  EXPECT_NE(err.str().find("\nusage: KeldaInst"), std::string::npos) << err.str();
}

// The real root object: a missing configuration file is refused with InstrumentLink's messages,
// which reach the failure message although no window has subscribed yet.
TEST(MainModuleOnInstrumentLink, AnUnconfiguredInstrumentFailsWithItsMessage) {
  testsupport::TempRoot root;
  const std::string app = root.dir() + "/app/";
  testsupport::makeDirs(app + "Config");
  // A real root object behind the real session port, while the other ports stay recording fakes.
  auto instrument = createObject<IInstrument>();
  LinkSession session(*instrument);
  Log log;
  ShellSettings settings;
  settings.values["Path"] = app;
  Branding branding;
  ShellEvents events{log};
  ShellEngine engine{log};
  ShellPortFake view{log};
  RecordingMessages messages;
  ShellHooksFake hooks{log};
  CFormProperties mainForm;
  std::ostringstream err;
  MainModule module({settings, branding, events, session, engine, view, messages, hooks, mainForm, err}, app);
  // Holds a plain pointer, which has to be set before the first message arrives. Hence the order
  // below: module, sink, advise, and then Main.
  struct Collect : IInstrumentEvents {
    MainModule* module;
    void Message(const std::string& text, std::int32_t) override { module->RootMessage(text); }
  };
  auto sink = std::make_shared<Collect>();
  sink->module = &module;
  instrument->Events().advise(sink);
  EXPECT_EQ(module.Main("/I4242 /Moffline"), 1);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("not configured"), std::string::npos) << messages.shown[0].text;
  // The real session does not write to this log, so the opening of the event comes first here and
  // no Startup entry stands before it.
  EXPECT_EQ(log.front(), "open 4242_stopped");  // nothing loaded: the command line's serial
}

TEST(MainModuleNamedEvents, PortEventsAreSeenByAnotherOpener) {
  testsupport::TempRoot root;
  // Points the runtime folder at the temporary root before the first event is opened, away from
  // the user's own.
  setenv("XDG_RUNTIME_DIR", root.dir().c_str(), 1);
  const std::string name = "wb115probe" + std::to_string(::getpid()) + "_started";
  {
    // The inner block closes port and probe before the variable is taken back.
    PortNamedEvents events;
    // A second opener of the same name, made before the port's. It sees the port's Set only if
    // both reach the same event.
    pcport::NamedEvent probe(name);
    const std::int32_t handle = events.Open(name);
    ASSERT_GT(handle, 0);
    EXPECT_FALSE(probe.isSet());
    events.Set(handle);
    EXPECT_TRUE(probe.isSet());
    // Cleared so that the next check can tell whether an unknown handle set the event by mistake.
    probe.reset();
    events.Set(handle + 1);  // no such handle: nothing
    EXPECT_FALSE(probe.isSet());
    EXPECT_EQ(events.Open("a/b"), 0);  // no such name: no handle
  }
  unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(MainModuleFixture, HeartbeatSetsStartedUntilTheCloseRequest) {
  make().Main("/I12345 /Moffline");
  // Drops the start-up's entries, which hold a started event of their own.
  log.clear();
  module->Heartbeat();
  module->HeartbeatFromAnyThread();  // the beat thread's: the same event
  EXPECT_EQ(log, (Log{"set 12345_started", "set 12345_started"}));
  EXPECT_TRUE(view.heartbeat);
  // False lets the window close. The heartbeat is off from then on, so no later tick sets started
  // again during the exit.
  EXPECT_FALSE(module->QueryUnload());
  EXPECT_FALSE(view.heartbeat);
}

// The close request by run state, connection and mode.
TEST_F(MainModuleFixture, CloseRequestByStateConnectionAndMode) {
  struct Case {
    const char* name;
    std::int32_t mode;
    bool inRun;
    bool connected;
    std::optional<MsgAnswer> answer;  // the run question asked, with this answer
    bool failChildren;
    bool cancel;
    bool aborted;
    bool breakQueued;
  };
  // A run with a connection is the one state that asks. No leaves things as they were; Yes marks
  // the program as aborted and queues the break, yet still cancels this close, since the
  // connection has to end first. A run without a connection closes with no question and no break.
  // In the last row a step fails, and the close goes through rather than leaving a window that
  // cannot be closed.
  const Case cases[] = {
      {"run, connected, No", armControl, true, true, MsgAnswer::No, false, true, false, false},
      {"run, connected, Yes", armControl, true, true, MsgAnswer::Yes, false, true, true, true},
      {"connected", armReadOnly, false, true, std::nullopt, false, true, true, true},
      {"run, not connected", armControl, true, false, std::nullopt, false, false, true, false},
      {"off-line", armOffLine, false, false, std::nullopt, false, false, true, true},
      {"connected, a step fails", armService, false, true, std::nullopt, true, false, true, true},
  };
  for (const Case& c : cases) {
    ModuleRig rig;
    rig.session.runMode = c.mode;
    rig.hooks.failCloseChildren = c.failChildren;
    MainModule& module = rig.make();
    module.Main("/I12345");
    // Set after Main, and queue and panels are cleared below, so the checks see what the close
    // request did and nothing of the start-up.
    rig.session.status.InRunMode(c.inRun);
    rig.session.status.GCConnected(c.connected);
    rig.engine.queued.clear();
    rig.view.panels.clear();
    // The answer has to wait in the fake before the question is asked; rows without one expect no
    // question.
    if (c.answer) rig.messages.answers.push_back(*c.answer);

    EXPECT_EQ(module.QueryUnload(), c.cancel) << c.name;
    const auto& shown = rig.messages.shown;
    if (c.answer) {
      ASSERT_EQ(shown.size(), 1u) << c.name;
      EXPECT_EQ(shown[0].text, "System in Run. Do you really want to quit this instrument control?");
      EXPECT_EQ(shown[0].buttons, MsgButtons::YesNoDefaultNo);
      EXPECT_EQ(shown[0].icon, MsgIcon::Exclamation);
    } else {
      EXPECT_TRUE(shown.empty()) << c.name;
    }
    // An empty optional is unequal to any answer, so rows without a question count as not refused.
    const bool refused = c.answer == MsgAnswer::No;
    EXPECT_EQ(rig.view.heartbeat, refused) << c.name;
    // Counting first keeps the lookup from adding a panel that was not written; such a panel reads
    // as empty text. The heartbeat goes on exactly when the user refused.
    EXPECT_EQ(rig.view.panels.count(4) ? rig.view.panels[4] : "", refused ? "" : "Closing Application") << c.name;
    EXPECT_EQ(rig.session.status.AppAborted(), c.aborted) << c.name;
    // An entry reads as event number, priority and data: event 2 at the high priority, 1, without
    // data.
    EXPECT_EQ(rig.engine.queued, c.breakQueued ? Log{"2 1 none"} : Log{}) << c.name;
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "CloseChildForms"), c.breakQueued ? 1 : 0) << c.name;
  }
}

// The exit's questions by run mode, in their order, with the program's title: asked by the close
// request in every mode that edits documents, once; the exit then asks nothing more.
TEST_F(MainModuleFixture, CloseRequestAsksTheSaveQuestionsInEveryModeThatEdits) {
  Log questions;
  // The seven document kinds by their number, in the order in which they are to be asked.
  for (int kind = 0; kind <= 6; ++kind) questions.push_back("exit question " + std::to_string(kind) + " Exit KeldaInst");
  for (std::int32_t mode : {armOffLine, armReadOnly, armService, armControl, armResearch}) {
    ModuleRig rig;
    rig.session.runMode = mode;
    rig.make().Main("/I12345");
    rig.log.clear();
    rig.module->QueryUnload();
    rig.module->QueryUnload();  // the second close request, after the break of the connection
    rig.module->ExitApplication();
    // Collects both sorts of question, so the Yes/No prompts of the exit path would be seen here
    // if they followed the ones already asked.
    Log asked;
    for (const std::string& e : rig.log)
      if (e.rfind("exit question", 0) == 0 || e.rfind("prompt", 0) == 0) asked.push_back(e);
    // Read-only and service do not edit documents and are expected to ask nothing.
    const bool edits = mode == armControl || mode == armOffLine || mode == armResearch;
    EXPECT_EQ(asked, edits ? questions : Log{}) << mode;
  }
}

// Cancel, or a save that did not happen, calls the exit off before any of it has happened: the
// later kinds are not asked, the window stays, the heartbeat goes on, no break is queued.
TEST_F(MainModuleFixture, ACalledOffSaveQuestionKeepsTheProgramAsItWas) {
  for (DocumentKind stop : {DocumentKind::Method, DocumentKind::ModbusTable, DocumentKind::USBService}) {
    for (std::int32_t mode : {armOffLine, armControl, armResearch}) {
      ModuleRig rig;
      rig.session.runMode = mode;
      rig.hooks.stopAt = stop;
      rig.make().Main("/I12345");
      // Connected in the modes that connect, so a close that went on in spite of the refusal would
      // queue a break and be noticed below.
      rig.session.status.GCConnected(mode != armOffLine);
      rig.log.clear();
      rig.engine.queued.clear();
      EXPECT_TRUE(rig.module->QueryUnload()) << static_cast<int>(stop) << " " << mode;
      ASSERT_FALSE(rig.log.empty());
      // The refused question is the last entry: no later kind was asked and no form was closed.
      EXPECT_EQ(rig.log.back(), "exit question " + std::to_string(static_cast<int>(stop)) + " Exit KeldaInst");
      EXPECT_TRUE(rig.view.heartbeat);
      EXPECT_FALSE(rig.session.status.AppAborted());
      EXPECT_TRUE(rig.engine.queued.empty());
      EXPECT_FALSE(rig.module->Exited());
      // Asked again at the next close request, from the first kind.
      rig.hooks.stopAt.reset();
      rig.log.clear();
      rig.module->QueryUnload();
      ASSERT_FALSE(rig.log.empty());
      // The questions start again at kind 0, so answers given before the refusal are not
      // remembered.
      EXPECT_EQ(rig.log.front(), "exit question 0 Exit KeldaInst");
    }
  }
}

// InstrumentLink's ShutdownApplication reaches the exit without a close request: it cannot be called
// off, so the Yes/No questions (with the flags cleared) are asked there, in every mode that edits.
TEST_F(MainModuleFixture, ExitWithoutACloseRequestStillAsks) {
  // These come from SaveModifiedYesNo, which returns nothing and so cannot hold up the exit,
  // unlike the questions of a close request. The word "clear" at the end stands for its clearFlag.
  const Log prompts = {"prompt 0 Exit KeldaInst clear", "prompt 1 Exit KeldaInst clear", "prompt 2 Exit KeldaInst clear",
                       "prompt 3 Exit KeldaInst clear", "prompt 4 Exit KeldaInst clear", "prompt 5 Exit KeldaInst clear",
                       "prompt 6 Exit KeldaInst clear"};
  for (std::int32_t mode : {armOffLine, armReadOnly, armService, armControl, armResearch}) {
    ModuleRig rig;
    rig.session.runMode = mode;
    rig.make().Main("/I12345");
    rig.log.clear();
    // Called without QueryUnload before it, as a shutdown from the root object would.
    rig.module->ExitApplication();
    Log asked;
    for (const std::string& e : rig.log)
      if (e.rfind("prompt", 0) == 0) asked.push_back(e);
    EXPECT_EQ(asked, mode == armReadOnly || mode == armService ? Log{} : prompts) << mode;
  }
}

TEST_F(MainModuleFixture, ExitSetsStoppedFirstStoresThePlacementAndShutsDownOnce) {
  session.runMode = armControl;
  make().Main("/I12345 /Mcontrol");
  log.clear();
  // Taken before the exit, to be compared with the list handed out afterwards.
  const auto before = calibration::SingletonManager::GetCalibChangeList(0);
  // State, top, left, height and width, in that order. The five values differ, so two fields
  // swapped on the way to the form's properties would show.
  view.placement = {1, 310, 420, 6200, 9100};  // minimised
  module->ExitApplication();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "set 12345_stopped");
  // The instrument's settings are saved while the root object still runs. Events go off before the
  // engine stops, the engine stops before the root object, and the globals are released last.
  EXPECT_EQ(after("SaveInstParam"), (Log{"SaveInstParam 12345", "engine StatusEvents False", "engine Shutdown",
                                         "IInstrument.Shutdown", "ReleaseGlobals"}));
  EXPECT_EQ(mainForm.WindowState(), 1);
  EXPECT_EQ(mainForm.Top(), 310);
  EXPECT_EQ(mainForm.Left(), 420);
  EXPECT_EQ(mainForm.Height(), 6200);
  EXPECT_EQ(mainForm.Width(), 9100);
  // The program's one calibration change list went with the globals.
  EXPECT_NE(calibration::SingletonManager::GetCalibChangeList(0), before);

  log.clear();
  module->ExitApplication();  // e.g. ShutdownApplication while closing
  // A second exit sets stopped again and leaves out the rest, so settings are not saved twice and
  // nothing already released is shut down once more.
  EXPECT_EQ(log, (Log{"set 12345_stopped"}));
}

TEST_F(MainModuleFixture, ShutdownStopsOnlyARunningEngine) {
  // Without Main the engine has not been started, and the expected log holds no engine shutdown.
  // The exit test above, which does run Main, has that entry.
  make();
  module->Shutdown();
  EXPECT_EQ(log, (Log{"engine StatusEvents False", "IInstrument.Shutdown", "ReleaseGlobals"}));
}

// The start-up connection by run mode: panel texts in order, what is queued, documents and workspace.
TEST(MainModuleStartupConnection, ByRunMode) {
  // Entries read as event number, priority and data. "1 1 1" asks for the connection at high
  // priority with the reader class; the uploads follow at middle priority, 2, with 0 as their
  // data. Service and control ask with "1 1 0", the controller class.
  const Log readOnlyUploads = {"1 1 1",   "19 2 0", "33 2 0", "31 2 0", "35 2 0",
                               "39 2 0", "46 2 0", "40 2 0"};
  Log withUsb = readOnlyUploads;
  withUsb.push_back("66 2 0");
  struct Case {
    const char* name;
    std::int32_t mode;
    bool emu;
    bool usb;
    Log panels;
    Log queued;
    bool documents;
    bool workspace;
  };
  // Emulation adds a second panel text and changes nothing in what is queued or opened. Off-line
  // queues nothing even with USB support. Service uploads a shorter list and opens neither
  // documents nor workspace.
  const Case cases[] = {
      {"off-line", armOffLine, false, true, {"Off-line"}, {}, true, false},
      {"off-line /Emu", armOffLine, true, true, {"Off-line", "Emulation: 010.0.0.7"}, {}, true, false},
      {"read-only", armReadOnly, false, true, {"Read-only: 010.0.0.7"}, withUsb, false, true},
      {"read-only without USB", armReadOnly, false, false, {"Read-only: 010.0.0.7"}, readOnlyUploads, false, true},
      {"service", armService, false, true, {"On-line: 010.0.0.7"},
       {"1 1 0", "19 2 0", "31 2 0", "46 2 0", "40 2 0"}, false, false},
      {"control", armControl, false, true, {"Control: 010.0.0.7"}, {"1 1 0"}, true, true},
      {"research /Emu", armResearch, true, true, {"Control: 010.0.0.7", "Emulation: 010.0.0.7"}, {"1 1 0"}, true, true},
  };
  for (const Case& c : cases) {
    ModuleRig rig;
    ShellSession& session = rig.session;
    session.runMode = c.mode;
    session.emu = c.emu;
    session.usb = c.usb;
    session.address = {std::string("010\0", 4), " 0", "0 ", "7"};
    // One document and the workspace are named; the readers without a name are skipped, so a
    // single "open" entry tells whether the documents were reopened.
    session.files->Method("last.met");
    session.files->Workspace("mine.wsp");
    rig.make().Main("/I12345");
    const Log& log = rig.log;
    // The history also keeps a text that was overwritten later, which the rows with emulation
    // need.
    EXPECT_EQ(rig.view.panelHistory, c.panels) << c.name;
    EXPECT_EQ(rig.engine.queued, c.queued) << c.name;
    EXPECT_EQ(std::count(log.begin(), log.end(), "open Method last.met"), c.documents ? 1 : 0) << c.name;
    EXPECT_EQ(std::count(log.begin(), log.end(), "OpenWorkSpace mine.wsp"), c.workspace ? 1 : 0) << c.name;
    // Control reopens the documents before it queues the connection; the workspace comes last.
    if (c.mode == armControl) {
      const auto at = std::find(log.begin(), log.end(), "panel 2 Control: 010.0.0.7");
      ASSERT_LE(at + 4, log.end());
      // The end of the range is not included, so these are the three entries right after the panel
      // text.
      EXPECT_EQ(Log(at + 1, at + 4), (Log{"open Method last.met", "queue 1 1 0", "OpenWorkSpace mine.wsp"}));
    }
  }
}

TEST_F(MainModuleFixture, ReopensTheLastDocumentsInTheirOrder) {
  CKeldaDFiles& f = *session.files;
  f.Method("m.met");
  f.Application("a.app");
  f.Sequence("s.seq");
  f.SiteInfoFile("i.sit");
  f.ModbusTable("t.mbt");
  f.FTPService("f.ftp");
  f.Data("d.chr");
  // Named here but missing from the expected log: the reprocess list is not read at start-up.
  f.ReprocessFile("r.rep");
  f.USBService("u.usb");
  // Called directly and not through Main, so the log holds the readers' entries and nothing else.
  make().OpenStartupFiles();
  EXPECT_EQ(log, (Log{"open Method m.met", "open Application a.app", "open Sequence s.seq", "open SiteInfo i.sit",
                      "open ModbusTable t.mbt", "open FTPService f.ftp", "OpenChromData d.chr",
                      "open USBService u.usb"}));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(f.USBService(), "u.usb");
}

TEST_F(MainModuleFixture, AFailingReaderIsReportedAndTheNextOneRuns) {
  CKeldaDFiles& f = *session.files;
  f.Application("a.app");
  f.Sequence("s.seq");
  f.ModbusTable("t.mbt");
  f.USBService("u.usb");
  session.failures[StartupDocument::Application] = "Application file a.app is damaged.";
  // Makes the fake throw instead of returning a message. The text shown below, "reader broke", is
  // the exception's own.
  session.failures[StartupDocument::Sequence] = "throw";
  session.failures[StartupDocument::USBService] = "USB file unreadable.";
  make().OpenStartupFiles();
  // Sequence and Modbus table are still read after the failures before them, and the method
  // without a name is passed over.
  EXPECT_EQ(log, (Log{"open Application a.app", "open Sequence s.seq", "open ModbusTable t.mbt",
                      "open USBService u.usb"}));
  // Three readers fail and two messages appear, because the failure of the USB file is not shown.
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].text, "Application file a.app is damaged.");
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OK);
  EXPECT_EQ(messages.shown[1].text, "reader broke");
  // A USB storage file that does not read is dropped silently.
  EXPECT_EQ(f.USBService(), "");
}

TEST_F(MainModuleFixture, UsbStorageIsReopenedOnlyWithSupport) {
  session.usb = false;
  session.files->USBService("u.usb");
  make().OpenStartupFiles();
  EXPECT_TRUE(log.empty());
  // Without support the name is kept, unlike after a failed read, which clears it.
  EXPECT_EQ(session.files->USBService(), "u.usb");
}

TEST(MainModuleCalibration, TheProgramsOneChangeList) {
  struct Removed : calibration::CalibChangeListEvents {
    int count = 0;
    void AllItemsRemoved() override { ++count; }
  };
  // Starts from a new list, whatever tests before this one in the same process have left in it.
  calibration::SingletonManager::ReleaseCalibChangeList();
  const auto list = calibration::SingletonManager::GetCalibChangeList(0);
  ASSERT_TRUE(list);
  // Asking again gives the same object, so items added through one caller are seen by the next;
  // numbers other than 0 give no list.
  EXPECT_EQ(calibration::SingletonManager::GetCalibChangeList(0), list);
  EXPECT_EQ(calibration::SingletonManager::GetCalibChangeList(1), nullptr);
  EXPECT_EQ(calibration::SingletonManager::GetCalibChangeList(-1), nullptr);
  auto sink = std::make_shared<Removed>();
  list->Events().advise(sink);
  // The identifiers "10300" and "10301" come from the caller, so this mode is set before the first
  // item is added.
  list->IList_SetListItemIDControl(calibration::IList::kCallerGivesID);
  ASSERT_EQ(list->IList_AddItemByValOverL(std::make_shared<calibration::CCalibChangeListItem>(), "10300"), 0);
  ASSERT_EQ(list->IList_AddItemByValOverL(std::make_shared<calibration::CCalibChangeListItem>(), "10301"), 0);
  ASSERT_EQ(list->IList_NumberOfItemsInList(), 2);
  EXPECT_EQ(list->IList_RemoveAllObjects(), 0);
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 0);
  // One notice for the whole removal, not one for each of the two items.
  EXPECT_EQ(sink->count, 1);
  calibration::SingletonManager::ReleaseCalibChangeList();
  // Releasing makes the next request build a different list instead of handing back the emptied
  // one.
  EXPECT_NE(calibration::SingletonManager::GetCalibChangeList(0), list);
}

// The method editors' refresh empties the program's one list through the frame's instrument.
TEST(MainModuleCalibration, TheFramesRefreshEmptiesTheList) {
  auto root = createObject<IInstrument>();
  // The link gets the clearing as a function, so its own ClearCalibChangeList reaches the
  // program's list through that.
  LinkInstrument link(*root, calibration::SingletonManager::ClearCalibChangeList);
  const auto list = calibration::SingletonManager::GetCalibChangeList(0);
  list->IList_SetListItemIDControl(calibration::IList::kCallerGivesID);
  list->IList_AddItemByValOverL(std::make_shared<calibration::CCalibChangeListItem>(), "10304");
  ASSERT_EQ(list->IList_NumberOfItemsInList(), 1);
  link.ClearCalibChangeList();
  // Checked on the object fetched before the refresh: it was emptied in place, and whoever holds
  // it sees the change.
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 0);
}

}  // namespace
