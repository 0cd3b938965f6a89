// Open in Emulation Mode with the real AnalyzerEmulator in a temporary folder of its own: it serves
// the record's instrument to the client library, and Close Emulator ends it.
#include "LauncherMain.h"

#include "EmulatorFolder.h"
#include "ProgramTestSupport.h"
#include "IInstrMain.h"
#include "LauncherTestKit.h"
#include "PcTestEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <signal.h>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace launcher {
namespace {

// Starts the emulator program through LauncherMain, reads the instrument's serial back over a
// client connection, then closes the emulator and checks that its process is gone. The launcher
// module has to reach Running before the window is built on it, and the instrument has to be on a
// tile before emulation can open. NoDialog fills the two dialog ports the window requires: it
// answers Cancel and chooses no file.
struct NoDialog : ConfigureDialogPort, FileChooserPort {
  bool Show(ConfigureDialogState&, const std::function<void()>&) override { return false; }
  std::string OpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
};

TEST(LauncherOnEmulator, OpenInEmulationModeServesTheInstrumentAndCloseEndsIt) {
  emutest::EmulatorFolder folder;
  folder.configure();  // Config/1001.cfg
  testsupport::PcTestEnv env;
  const std::string app = folder.dir() + "/";
  const std::string emulatorFolder = folder.dir() + "/emulator/";
  fs::create_directories(emulatorFolder);
  // The link gives the program the name and folder the launcher starts it from.
  fs::create_symlink(testsupport::builtProgram(kEmulatorProgram), emulatorFolder + kEmulatorProgram);

  frametest::MapSettings settings;
  settings.values["Path"] = app;
  workbench::Branding branding;
  launchertest::QuietStartup ports;
  frametest::RecordingMessages messages;
  NoDialog dialog;
  std::ostringstream log;
  LauncherModule module({settings, branding, ports, ports, ports, messages, log}, env.dir() + "/");
  ASSERT_EQ(LauncherModule::Outcome::Running, module.Main());
  LauncherMain main({module, messages, dialog, dialog, emulatorFolder, {}});
  main.Load();
  ASSERT_EQ(1u, main.Grid().size());
  main.MoveToControl(1001, false);
  main.OpenEmulation();
  ASSERT_TRUE(main.EmulatorRunning()) << ::testing::PrintToString(messages.shown.size());
  const pid_t pid = main.EmulatorPid();
  // The link in /proc names the working directory without a trailing slash, so the slash is cut
  // off before comparing.
  EXPECT_EQ(emulatorFolder.substr(0, emulatorFolder.size() - 1), fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd"));

  long serial = -1;
  // The process exists before it can serve, so a new connection is tried every 200 ms for up to 40
  // s. The serial stays -1 until a read succeeds.
  for (auto end = std::chrono::steady_clock::now() + 40s; std::chrono::steady_clock::now() < end && serial != 1001;
       std::this_thread::sleep_for(200ms)) {
    emutest::Connection connection;
    double real = 0;
    long integer = 0;
    if (connection.status() == 0 && connection.read(601, 0, 0, &real, &integer) == 0) serial = integer;
  }
  EXPECT_EQ(1001, serial);

  // CloseEmulator asks first, so the answer must be queued before the call.
  messages.answers.push_back(workbench::MsgAnswer::OK);
  main.CloseEmulator();
  EXPECT_FALSE(main.EmulatorRunning());
  EXPECT_EQ(-1, ::kill(pid, 0));
  // ESRCH tells a process that no longer exists from one that merely may not be signalled.
  EXPECT_EQ(ESRCH, errno) << "no emulator process left";
}

}  // namespace
}  // namespace launcher
