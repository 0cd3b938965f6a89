// The launcher's start-up over recording ports, with the real settings lock, root objects and file
// layer in a test environment of its own.
#include "LauncherModule.h"

#include "ProgramTestSupport.h"
#include "IInstrMain.h"
#include "InstrumentLinkEnums.h"
#include "PcTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using launcher::LauncherModule;
namespace fs = std::filesystem;

struct Ports : launcher::LoginPort, launcher::SplashPort, launcher::MainWindowPort {
  std::vector<std::string> log;
  Result login{true, launcher::kService};
  std::function<void()> onLoad;
  Result Login() override {
    log.push_back("login");
    return login;
  }
  void ShowModal() override { log.push_back("splash"); }
  void Unload() override { log.push_back("unload splash"); }
  void Load() override {
    log.push_back("load");
    if (onLoad) onLoad();
  }
  void Show() override { log.push_back("show"); }
};

struct Rig {
  testsupport::PcTestEnv env;
  frametest::MapSettings settings;
  workbench::Branding branding;
  Ports ports;
  frametest::RecordingMessages messages;
  std::ostringstream log;
  std::string program = env.dir() + "/program/";
  std::string app = env.dir() + "/app/";
  Rig() {
    fs::create_directories(program);
    fs::create_directories(app);
  }
  std::unique_ptr<LauncherModule> make() {
    return std::make_unique<LauncherModule>(
        LauncherModule::Parts{settings, branding, ports, ports, ports, messages, log}, program);
  }
};

TEST(LauncherModule, StartsInOrderWithTheRootsThePathAndTheRole) {
  Rig rig;
  rig.settings.values["Path"] = "  " + rig.app + std::string("\0", 1);
  std::ofstream(rig.program + "quorvane.oem") << "ApplicationName=Lumbrel\nInstrumentName=Quorvane\n";
  auto module = rig.make();
  rig.ports.onLoad = [&] { module->ReadInstControl(); };
  ASSERT_EQ(LauncherModule::Outcome::Running, module->Main());
  EXPECT_TRUE(module->InstrMain() && module->InstrConfig());
  EXPECT_EQ((std::vector<std::string>{"login", "splash", "load", "unload splash", "show"}), rig.ports.log);
  EXPECT_EQ(rig.app, module->InstrMain()->IKeldaData()->AppPath());
  EXPECT_EQ(launcher::kService, module->UserType());
  EXPECT_EQ("Lumbrel", module->ApplicationName());
  EXPECT_EQ("Quorvane", module->InstrumentName());
  // No control file: four empty tiles, no message, and nothing written until a tile changes.
  EXPECT_EQ(launcher::InstControlFile::kEmpty, module->Slots());
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_FALSE(fs::exists(rig.app + "InstControl.dat"));
  module->SetControlSlot(2, 1001);
  module->SetControlSlot(4, 1002);  // no such tile
  module->SetControlSlot(-1, 1003);
  EXPECT_EQ(288u, fs::file_size(rig.app + "InstControl.dat"));
  module->ReadInstControl();
  EXPECT_EQ((launcher::ControlSlots{-1, -1, 1001, -1}), module->Slots());
  EXPECT_TRUE(rig.messages.shown.empty());
}

// A second launcher ends before it creates anything; a cancelled login ends before the splash.
// The role reaches a started program only through a one-time token; before a login there is none.
TEST(LauncherModule, HandsTheRoleOverWithATokenPerStart) {
  Rig rig;
  auto module = rig.make();
  const std::vector<std::string> line = {"/app/KeldaConfig", "/I4711", "/Mservice"};
  EXPECT_EQ(line, module->HandOver("KeldaConfig", 4711, line)) << "no login yet";
  ASSERT_EQ(LauncherModule::Outcome::Running, module->Main());
  const pcport::RoleToken tokens;
  for (int start = 0; start < 2; ++start) {
    const std::vector<std::string> handed = module->HandOver("KeldaConfig", 4711, line);
    ASSERT_EQ(line.size() + 1, handed.size());
    EXPECT_EQ(line, std::vector<std::string>(handed.begin(), handed.end() - 1));
    ASSERT_EQ(34u, handed.back().size()) << handed.back();
    EXPECT_EQ("/T", handed.back().substr(0, 2));
    std::string why;
    EXPECT_EQ(launcher::kService, tokens.Consume(handed.back().substr(2), "KeldaConfig", 4711, &why).value_or(0))
        << why;
  }
  // An argument list gets the switch as one argument of its own.
  const std::vector<std::string> args = module->HandOver("KeldaInst", 12345, {"/app/KeldaInst", "/I12345", "/Mservice"});
  ASSERT_EQ(4u, args.size());
  EXPECT_EQ("/Mservice", args[2]);
  std::string why;
  ASSERT_EQ("/T", args[3].substr(0, 2));
  EXPECT_EQ(launcher::kService, tokens.Consume(args[3].substr(2), "KeldaInst", 12345, &why).value_or(0)) << why;
  // A settings folder this account cannot keep private: no token, the start goes on read-only.
  fs::create_directories(tokens.folder());
  fs::permissions(tokens.folder(), fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
  EXPECT_EQ(line, module->HandOver("KeldaConfig", 4711, line));
  EXPECT_NE(std::string::npos, rig.log.str().find("KeldaConfig starts read-only")) << rig.log.str();
}

TEST(LauncherModule, SecondInstanceAndCancelledLoginEndEarly) {
  {
    Rig rig;
    SingleInstance first(LauncherModule::kInstanceName);
    ASSERT_TRUE(first.acquired());
    auto module = rig.make();
    EXPECT_EQ(LauncherModule::Outcome::AnotherInstance, module->Main());
    EXPECT_FALSE(module->InstrMain());
    EXPECT_FALSE(module->InstrConfig());
    EXPECT_TRUE(rig.ports.log.empty());
    EXPECT_EQ("", rig.branding.path());
  }
  {
    Rig rig;
    rig.ports.login = {false, launcher::kNoUser};
    auto module = rig.make();
    EXPECT_EQ(LauncherModule::Outcome::LoginCancelled, module->Main());
    EXPECT_EQ((std::vector<std::string>{"login"}), rig.ports.log);
    // Once the first launcher has ended, the next one starts.
    module.reset();
    auto next = rig.make();
    rig.ports.login = {true, launcher::kReadOnly};
    EXPECT_EQ(LauncherModule::Outcome::Running, next->Main());
    EXPECT_EQ(launcher::kReadOnly, next->UserType());
  }
}

// The branding file lies beside the launcher, whatever Path says; Owner picks the edition.
TEST(LauncherModule, OwnerChoosesTheBrandingFileBesideTheProgram) {
  struct Case {
    const char* name;
    std::optional<std::string> owner;
    bool trekka;
    const char* file;
    const char* applicationName;
  } const cases[] = {
      {"ferrimont exactly", "ferrimont", true, "ferrimont.oem", "Ferrimont App"},
      {"Ferrimont with a capital", "Ferrimont", false, "quorvane.oem", "Quorvane App"},
      {"trekka.oem present", std::nullopt, true, "trekka.oem", "Trekka App"},
      {"neither", "halvex", false, "quorvane.oem", "Quorvane App"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.settings.values["Path"] = rig.app;
    if (c.owner) rig.settings.values["Owner"] = *c.owner;
    for (const char* edition : {"ferrimont", "quorvane"}) {
      std::string name = std::string(edition) + " App";
      name[0] = static_cast<char>(std::toupper(name[0]));
      std::ofstream(rig.program + edition + ".oem") << "ApplicationName=" << name << "\n";
      // The application folder's copies are never read.
      std::ofstream(rig.app + edition + ".oem") << "ApplicationName=wrong folder\n";
    }
    if (c.trekka) std::ofstream(rig.program + "trekka.oem") << "ApplicationName=Trekka App\n";
    auto module = rig.make();
    ASSERT_EQ(LauncherModule::Outcome::Running, module->Main()) << c.name;
    EXPECT_EQ(rig.program + c.file, rig.branding.path()) << c.name;
    EXPECT_EQ(c.applicationName, module->ApplicationName()) << c.name;
  }
  // No branding file at all: empty texts, and the start goes on.
  Rig rig;
  auto module = rig.make();
  ASSERT_EQ(LauncherModule::Outcome::Running, module->Main());
  EXPECT_EQ(rig.program + "quorvane.oem", rig.branding.path());
  EXPECT_EQ("", module->ApplicationName());
  EXPECT_EQ("", module->InstrumentName());
}

// A refused control file is reported once, titled with the application name, and left as it is.
TEST(LauncherModule, RefusedControlFileIsReportedAndKept) {
  Rig rig;
  rig.settings.values["Path"] = rig.app;
  std::ofstream(rig.program + "quorvane.oem") << "ApplicationName=Lumbrel\n";
  CKeldaDFileHeader header;
  header.Initialize(0x7FFF0003, 1, 46000.0, "");
  std::vector<std::uint8_t> bytes;
  header.GetDataAsBytes(bytes);
  std::ofstream(rig.app + "InstControl.dat", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto module = rig.make();
  ASSERT_EQ(LauncherModule::Outcome::Running, module->Main());
  module->ReadInstControl();
  EXPECT_EQ(launcher::InstControlFile::kEmpty, module->Slots());
  ASSERT_EQ(1u, rig.messages.shown.size());
  EXPECT_EQ("Error: file incompatible\nThis is not a Instrument Control file.", rig.messages.shown[0].text);
  EXPECT_EQ(workbench::MsgIcon::Exclamation, rig.messages.shown[0].icon);
  EXPECT_EQ("Lumbrel", rig.messages.shown[0].title);
  EXPECT_EQ(272u, fs::file_size(rig.app + "InstControl.dat"));

  // A write that fails is shown too, and the old file stays.
  module->InstrMain()->IKeldaData()->AppPath(rig.app + "gone/");
  module->SetControlSlot(0, 1001);
  ASSERT_EQ(2u, rig.messages.shown.size());
  EXPECT_NE(std::string::npos, rig.messages.shown[1].text.find("WriteInstControl: Runtime error nr 76"));
  EXPECT_EQ(workbench::MsgIcon::Critical, rig.messages.shown[1].icon);
}

}  // namespace
