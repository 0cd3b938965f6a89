/*
 * Checks how fixed paths and ports are moved by the environment, and that host actions go to a log
 * or a recorder instead of the machine. The tests steer this through process-wide state:
 * ANALYZER_ROOT, ANALYZER_PORT_OFFSET and the working-folder switch. TempRoot, PortRange and
 * RecordingSystemActions change what the code sees for one scope, so the inner braces matter: the
 * checks after them prove that the former state came back. A test that turns the working-folder
 * policy on must turn it off again, or later tests in the same process would get its paths.
 */
#include "HostEnv.h"
#include "CapturedLog.h"
#include "PortRange.h"
#include "RecordingSystemActions.h"
#include "SystemActions.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

// Without ANALYZER_ROOT only the analyser's own build uses the host's paths; any other build keeps
// them under ./run-root of the folder it started in.
TEST(HostEnv, PathsMoveUnderTheRootAndOffTheHostWithoutOne) {
#ifdef ANALYZER_TARGET_BUILD
  // Empty here, so path() has to return fixed paths unchanged and sandboxed() has to be false.
  const std::string unrooted;
#else
  char here[4096] = {};
  ASSERT_NE(nullptr, ::getcwd(here, sizeof here));
  const std::string unrooted = std::string(here) + "/run-root";
#endif
  // Null stands for an unset variable and "" for one set to nothing; both must count as no root.
  // The cast gives both list elements the same type, without which the loop would not compile.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    if (value == nullptr) unsetenv("ANALYZER_ROOT");
    else setenv("ANALYZER_ROOT", value, 1);
    EXPECT_EQ(hostenv::path("/var/AnalyzerCore.ini"), unrooted + "/var/AnalyzerCore.ini");
    EXPECT_EQ(hostenv::path("/dev/watchdog"), unrooted + "/dev/watchdog");
    EXPECT_EQ(hostenv::sandboxed(), !unrooted.empty());
  }
  {
    TempRoot root;
    EXPECT_EQ(hostenv::path("/var/AnalyzerCore.ini"), root.dir() + "/var/AnalyzerCore.ini");
    // A relative path is not a fixed host path, so it stays as it is even under a root.
    EXPECT_EQ(hostenv::path("relative/x"), "relative/x");
    EXPECT_TRUE(hostenv::sandboxed());
  }
  EXPECT_EQ(hostenv::path("/dev/ioc"), unrooted + "/dev/ioc");
}

TEST(HostEnv, TheEmulatorKeepsEveryFixedPathInItsWorkingFolder) {
  TempRoot root;  // not used by the emulator
  // From here the policy outranks the root that TempRoot has set.
  hostenv::useWorkingFolder();
  // Near misses matter as much as hits: "/var/halvex" matches as a whole folder name, so
  // "/var/halvexx/a" falls through to the plain "./" prefix, as does "AnalyzerCore.ini.bak", which
  // merely begins like a known file. The mainboard's id and name share one file.
  const std::pair<const char*, const char*> cases[] = {
      {"/var/AnalyzerCore.ini", "./AnalyzerCore.ini"},
      {"/var/AnalyzerCore.tmp", "./AnalyzerCore.tmp"},
      {"/etc/rc.d/init.d/network.conf", "./sys_fs/init.d/network.conf"},
      {"/sys/bus/platform/drivers/mainboard/mainboard.20/id", "./sys_fs/mainboard/id"},
      {"/sys/bus/platform/drivers/mainboard/mainboard.20/name", "./sys_fs/mainboard/id"},
      {"/sys/bus/iio/devices/iio:device0/in_temp_raw", "./sys_fs/mainboard/in_temp_raw"},
      {"/var/halvex/PDBASE.DAT", "./PDBASE.DAT"},
      {"/var/halvex/trace.txt", "./trace.txt"},
      {"/var/halvex", "."},
      {"/var/halvexx/a", "./var/halvexx/a"},
      {"/var/AnalyzerCore.ini.bak", "./var/AnalyzerCore.ini.bak"},
      {"/dev/watchdog", "./dev/watchdog"},
      {"relative/x", "relative/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, hostenv::path(c.first)) << c.first;
  EXPECT_EQ(".", hostenv::root());
  EXPECT_TRUE(hostenv::sandboxed()) << "host actions only log";
  // The switch is process-wide. With it off, the root set before it applies again, so the policy
  // has hidden that root and not cleared it.
  hostenv::useWorkingFolder(false);
  EXPECT_EQ(root.dir() + "/var/AnalyzerCore.ini", hostenv::path("/var/AnalyzerCore.ini"));
}

TEST(HostEnv, ServersListenOnLoopbackOutsideTheAnalysersOwnBuild) {
  // With no root set, the answer comes from the build and the policy alone.
  unsetenv("ANALYZER_ROOT");
#ifdef ANALYZER_TARGET_BUILD
  EXPECT_FALSE(hostenv::loopbackOnly()) << "the analyser listens on every interface, as its hosts expect";
  hostenv::useWorkingFolder();
  EXPECT_TRUE(hostenv::loopbackOnly()) << "the emulator's policy";
  hostenv::useWorkingFolder(false);
#else
  EXPECT_TRUE(hostenv::loopbackOnly());
  hostenv::useWorkingFolder();
  EXPECT_TRUE(hostenv::loopbackOnly());
  hostenv::useWorkingFolder(false);
  EXPECT_TRUE(hostenv::loopbackOnly()) << "no root given changes nothing";
#endif
}

TEST(HostEnv, PortOffsetIsAppliedAndBadValuesAreIgnored) {
  // A value counts whole or not at all: "1000" moves 6120 to 7120, while "12x" gives 0 and not 12.
  // "70000" is a clean number but lies beyond the highest port, 65535.
  struct Case { const char* value; int expected; } cases[] = {
      {"", 0}, {"1000", 1000}, {"abc", 0}, {"-5", 0}, {"12x", 0}, {"70000", 0}};
  for (const auto& c : cases) {
    setenv("ANALYZER_PORT_OFFSET", c.value, 1);
    EXPECT_EQ(hostenv::port(6120), 6120 + c.expected) << c.value;
  }
  unsetenv("ANALYZER_PORT_OFFSET");
  // Declared outside the block because the file is checked again once the range is gone.
  std::string lock;
  {
    PortRange range;
    EXPECT_EQ(hostenv::port(12311), 12311 + range.offset());
    // The moved port must still be a valid one, so the offset may be at most 65535 - 12311 =
    // 53224.
    EXPECT_LE(hostenv::port(12311), 65535);
    lock = "/tmp/analyzer-port-range-" + std::to_string(range.offset()) + ".lock";
    EXPECT_EQ(0, ::access(lock.c_str(), F_OK)) << "the range is held through its file";
  }
  EXPECT_NE(0, ::access(lock.c_str(), F_OK)) << "a released range left " << lock;
}

// A relay's range inside a test's range: once the relay goes, programs must look for the test's
// own (stopped) server again, never at the fixed ports where another program may be listening.
TEST(HostEnv, AReleasedInnerRangeGivesTheOuterOffsetBack) {
  unsetenv("ANALYZER_PORT_OFFSET");
  {
    PortRange outer;
    {
      PortRange inner;
      // The outer range is still held, so the inner one has to settle on another offset.
      EXPECT_NE(inner.offset(), outer.offset());
      EXPECT_EQ(hostenv::port(6120), inner.port(6120));
    }
    EXPECT_EQ(hostenv::port(6120), outer.port(6120)) << "the inner range's release left no offset";
    {
      PortRange again;  // a second inner range: the outer offset survives it too
      EXPECT_EQ(hostenv::port(6120), again.port(6120));
    }
    EXPECT_EQ(hostenv::port(6120), outer.port(6120));
  }
  // The variable was unset before the outer range, so it must be absent again, not left empty or
  // "0".
  EXPECT_EQ(nullptr, std::getenv("ANALYZER_PORT_OFFSET")) << "no range held: no offset";
  EXPECT_EQ(hostenv::port(6120), 6120);
}

TEST(SystemActions, SandboxDefaultDoesNothingAndRecorderSeesEveryAction) {
  TempRoot root;  // sandboxed: the default must not touch the host
  // Compares addresses: the seam must hand out the dry-run object itself.
  EXPECT_EQ(&systemActions(), &dryRunSystemActions());
  EXPECT_EQ(systemActions().reboot(), 0);
  {
    // While it lives, the recorder takes the place of the default behind systemActions(); the
    // check after the block shows the default is back.
    RecordingSystemActions rec;
    systemActions().runCommand({"/sbin/hwclock", "--systohc"});
    systemActions().setSystemClock(1000);
    systemActions().reboot();
    EXPECT_EQ(rec.actions(), (std::vector<std::string>{"run /sbin/hwclock --systohc", "clock 1000", "reboot"}));
  }
  EXPECT_EQ(&systemActions(), &dryRunSystemActions());
}

TEST(SystemActions, DefaultBuildOnlyLogsEvenWithoutASandboxRoot) {
#ifdef ANALYZER_TARGET_BUILD
  GTEST_SKIP() << "built for the analyser: the default seam acts on this machine";
#endif
  unsetenv("ANALYZER_ROOT");
  // Nothing below may run if this build could act on the host.
  ASSERT_FALSE(systemActionsActOnHost());
  // An assertion and not an expectation, because the test goes on to call reboot() and set the
  // clock through this object.
  ASSERT_EQ(&systemActions(), &dryRunSystemActions());

  // A writable array, since mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/host-actions-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string marker = std::string(dir) + "/ran";
  ProcessLogCapture log;
  EXPECT_EQ(systemActions().runCommand({"/usr/bin/touch", marker}), 0);
  struct stat st {};
  // Stored before the clean-up, so the folder is removed even when the assertion below ends the
  // test.
  const bool ran = ::stat(marker.c_str(), &st) == 0;
  ::unlink(marker.c_str());
  ::rmdir(dir);
  ASSERT_FALSE(ran) << "the default seam ran a command";
  EXPECT_EQ(log.count("host action not performed: run \"/usr/bin/touch " + marker + "\""), 1u) << log.text();

  EXPECT_EQ(systemActions().reboot(), 0);
  EXPECT_EQ(log.count("host action not performed: reboot"), 1u) << log.text();
  EXPECT_EQ(systemActions().setSystemClock(1000), 0);
  // Time 1000 is 16 minutes 40 seconds into 1970, so a clock really set to it would fail this
  // check.
  EXPECT_GT(std::time(nullptr), 1000);
  EXPECT_EQ(log.count("host action not performed: set the clock to 1000"), 1u) << log.text();
}
