// The test kit's analyser side: the emulator in a folder of its own, configured by emucfg from the
// source tree's arguments for instrument 1001, serves a controller's connection.
#include "EmulatorFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(ControlKitEmulator, ConfiguredByEmucfgItServesAController) {
  emutest::EmulatorFolder folder;
  const std::string config = folder.configure();
  EXPECT_EQ(folder.dir() + "/Config/1001.cfg", config);
  struct stat info {};
  ASSERT_EQ(0, ::stat(config.c_str(), &info));
  EXPECT_GT(info.st_size, 0);
  // The emulator refuses a configuration it cannot read; this one it serves.
  const auto emulator = folder.startServing({"-ProConfig", config});
  emutest::Connection controller(0);
  EXPECT_EQ(0u, controller.status()) << emulator->err();
}

}  // namespace
