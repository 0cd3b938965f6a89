// The argument lists of the workbench, the configurator and the emulator, by command, role and
// instrument.
#include "LaunchCommands.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

using Args = std::vector<std::string>;

// Compares the argument lists built for the three programs with expected ones; no process is
// started. A row names the command, role and serial that go in, and `modes` holds only the
// arguments that follow the program and the "/I" argument. The folders contain blanks in places,
// which must stay inside one argument, unquoted.
struct WorkbenchCase {
  WorkbenchStart command;
  std::int16_t role;
  std::int32_t serial;
  Args modes;
};

TEST(LaunchCommands, WorkbenchModeByCommandRoleAndInstrument) {
  const WorkbenchCase cases[] = {
      {WorkbenchStart::Open, 1, 12345, {"/Mreadonly"}},
      {WorkbenchStart::Open, 2, 12345, {"/Mservice"}},
      {WorkbenchStart::Open, 3, 12345, {"/Mcontrol"}},
      {WorkbenchStart::Open, 4, 12345, {"/Mresearch"}},
      {WorkbenchStart::Open, 4, 1, {"/Moffline"}},  // virtual: offline for every role
      {WorkbenchStart::Open, 2, 1, {"/Moffline"}},
      {WorkbenchStart::Open, 2, 2, {"/Mservice"}},  // serial 2 is a real analyser
      {WorkbenchStart::OpenReadOnly, 4, 12345, {"/Mreadonly"}},
      {WorkbenchStart::OpenReadOnly, 3, 1, {"/Mreadonly"}},
      {WorkbenchStart::OpenOffline, 3, 12345, {"/Moffline"}},
      {WorkbenchStart::OpenEmulation, 1, 12345, {"/Mreadonly", "/Emu"}},
      {WorkbenchStart::OpenEmulation, 2, 12345, {"/Mservice", "/Emu"}},
      {WorkbenchStart::OpenEmulation, 4, 12345, {"/Mresearch", "/Emu"}},
      {WorkbenchStart::OpenEmulation, 1, 1, {"/Mcontrol", "/Emu"}},  // virtual: control for every role
      {WorkbenchStart::Open, 0, 12345, {"/Mreadonly"}},               // no role: read-only
      {WorkbenchStart::Open, 7, 12345, {"/Mreadonly"}},
  };
  for (const WorkbenchCase& c : cases) {
    // The first two arguments do not depend on the role: serial 1 with Open gives "/opt/app
    // folder/KeldaInst", "/I1" and then "/Moffline" from the row.
    Args expected = {"/opt/app folder/KeldaInst", "/I" + std::to_string(c.serial)};
    expected.insert(expected.end(), c.modes.begin(), c.modes.end());
    EXPECT_EQ(WorkbenchArguments("/opt/app folder/", c.serial, c.command, c.role), expected)
        << "command " << static_cast<int>(c.command) << " role " << c.role << " serial " << c.serial;
  }
}

// Unlike the workbench, serial and mode are joined: 12345 with role 2 gives "/I12345/Mservice".
// Serial 1 is not special here, so its mode still follows the role.
TEST(LaunchCommands, ConfiguratorTakesSerialAndModeInOneArgument) {
  EXPECT_EQ(ConfiguratorArguments("/app/", 0, 3), (Args{"/app/KeldaConfig", "/I0/Mcontrol"}));
  EXPECT_EQ(ConfiguratorArguments("/app/", 12345, 2), (Args{"/app/KeldaConfig", "/I12345/Mservice"}));
  EXPECT_EQ(ConfiguratorArguments("/app/", 1, 1), (Args{"/app/KeldaConfig", "/I1/Mreadonly"}));
  EXPECT_EQ(ConfiguratorArguments("/app/", 1, 4), (Args{"/app/KeldaConfig", "/I1/Mresearch"}));
  // The name is the fixed text with the serial appended. Launcher and configurator have to arrive
  // at the same name for the signal to be seen, also for serial 0, a new instrument.
  EXPECT_EQ(ConfigDoneEventName(0), "KeldaConfig0");
  EXPECT_EQ(ConfigDoneEventName(12345), "KeldaConfig12345");
}

TEST(LaunchCommands, EmulatorGetsTheConfigurationAsOneArgument) {
  // Both folders bring their own trailing slash; the file name is the serial plus ".cfg".
  EXPECT_EQ(EmulatorArguments("/emu dir/", "/app/Config with blank/", 12345),
            (Args{"/emu dir/AnalyzerEmulator", "-ProConfig", "/app/Config with blank/12345.cfg"}));
}

}  // namespace
}  // namespace launcher
