#include "HostEnv.h"
#include "PortRange.h"
#include "RecordingSystemActions.h"
#include "SystemActions.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace testsupport;

TEST(HostEnv, PathsMoveUnderTheRootOnlyWhileItIsSet) {
  unsetenv("ANALYZER_ROOT");
  EXPECT_EQ(hostenv::path("/var/AnalyzerCore.ini"), "/var/AnalyzerCore.ini");
  EXPECT_FALSE(hostenv::sandboxed());
  {
    TempRoot root;
    EXPECT_EQ(hostenv::path("/var/AnalyzerCore.ini"), root.dir() + "/var/AnalyzerCore.ini");
    EXPECT_EQ(hostenv::path("relative/x"), "relative/x");
    EXPECT_TRUE(hostenv::sandboxed());
  }
  EXPECT_EQ(hostenv::path("/dev/ioc"), "/dev/ioc");
}

TEST(HostEnv, PortOffsetIsAppliedAndBadValuesAreIgnored) {
  struct Case { const char* value; int expected; } cases[] = {
      {"", 0}, {"1000", 1000}, {"abc", 0}, {"-5", 0}, {"12x", 0}, {"70000", 0}};
  for (const auto& c : cases) {
    setenv("ANALYZER_PORT_OFFSET", c.value, 1);
    EXPECT_EQ(hostenv::port(6120), 6120 + c.expected) << c.value;
  }
  unsetenv("ANALYZER_PORT_OFFSET");
  PortRange range;
  EXPECT_EQ(hostenv::port(12311), 12311 + range.offset());
  EXPECT_LE(hostenv::port(12311), 65535);
}

TEST(SystemActions, SandboxDefaultDoesNothingAndRecorderSeesEveryAction) {
  TempRoot root;  // sandboxed: the default must not touch the host
  EXPECT_EQ(&systemActions(), &dryRunSystemActions());
  EXPECT_EQ(systemActions().reboot(), 0);
  {
    RecordingSystemActions rec;
    systemActions().runCommand({"/sbin/hwclock", "--systohc"});
    systemActions().setSystemClock(1000);
    systemActions().reboot();
    EXPECT_EQ(rec.actions(), (std::vector<std::string>{"run /sbin/hwclock --systohc", "clock 1000", "reboot"}));
  }
  EXPECT_EQ(&systemActions(), &dryRunSystemActions());
}
