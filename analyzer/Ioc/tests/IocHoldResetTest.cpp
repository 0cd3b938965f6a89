// Holding the IO controller in reset through a sysfs tree under the sandbox root.
#include "IocApi.h"

#include "TempRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

const std::string kDriver = "/sys/bus/platform/drivers/mc_icsp/";

// Each row builds a device directory, calls iocHoldReset once, then checks its result and the mode
// file's content. Just the running controller's file may change.
TEST(IocHoldReset, WritesHaltOnlyWhenTheControllerRuns) {
  struct Case {
    const char* what;
    bool link;
    const char* mode;  // null: no mode file
    unsigned long result;
    // The explicit length 5 in the first row keeps the NUL written after "halt"; a plain literal
    // would end before it.
    std::string after;
  };
  const Case cases[] = {
      {"running", true, "run\n", 0, std::string("halt\0", 5)},
      {"already halted", true, "halt\n", 0, "halt\n"},
      {"being programmed", true, "lvp\n", 0, "lvp\n"},
      {"no driver entry", false, "run\n", 1, "run\n"},
      {"no mode node", true, nullptr, 1, ""},
  };
  for (const Case& c : cases) {
    testsupport::TempRoot root;
    const std::string device = "/sys/devices/platform/icsp.0";
    testsupport::makeDirs(root.path(device));
    testsupport::makeDirs(root.path(kDriver));
    if (c.mode != nullptr) root.writeFile(device + "/mode", c.mode);
    if (c.link) {
      // The link's target is the full sandbox path, because the kernel resolves it and knows
      // nothing of the test's root.
      ASSERT_EQ(0, ::symlink(root.path(device).c_str(), root.path(kDriver + "icsp.0").c_str()));
    }
    EXPECT_EQ(c.result, iocHoldReset()) << c.what;
    EXPECT_EQ(c.after, testsupport::readFile(root.path(device + "/mode"))) << c.what;
  }
}

}  // namespace
