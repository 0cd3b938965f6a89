// A PC test program writes nothing into the home it was started with: Qt's file dialogs keep their
// state in the XDG configuration folder, which every PC test program puts under a folder of its own
// and removes at its end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "TempRoot.h"

using namespace std::chrono_literals;

namespace {

bool emptyFolder(const std::string& dir) { return std::filesystem::is_empty(dir); }

TEST(PcTestHome, AProgramWithFileDialogsLeavesTheHomeAndTheTemporaryFolderAsItFoundThem) {
  testsupport::TempRoot root;
  const std::string home = root.dir() + "/home", tmp = root.dir() + "/tmp";
  testsupport::makeDirs(home);
  testsupport::makeDirs(tmp);
  // As a user's shell starts it: a home, no XDG folders.
  testsupport::ChildProcess dialogs({"/usr/bin/env", "-C", root.dir(), "-u", "XDG_CONFIG_HOME", "-u", "XDG_RUNTIME_DIR",
                                     "-u", "XDG_DATA_HOME", "-u", "XDG_CACHE_HOME", "-u", "XDG_STATE_HOME", "HOME=" + home,
                                     "TMPDIR=" + tmp, "QT_QPA_PLATFORM=offscreen",
                                     testsupport::builtProgram("WorkbenchDocumentsGuiTest"),
                                     "--gtest_filter=RealDialogsFixture.OpenDialogAcceptedAndCancelled"});
  ASSERT_TRUE(dialogs.wait(60s)) << dialogs.out() << dialogs.err();
  ASSERT_EQ(0, dialogs.exitCode()) << dialogs.out() << dialogs.err();
  ASSERT_NE(std::string::npos, dialogs.out().find("[  PASSED  ] 1 test")) << dialogs.out();
  EXPECT_TRUE(emptyFolder(home)) << "written into the home: "
                                 << std::filesystem::recursive_directory_iterator(home)->path().string();
  EXPECT_TRUE(emptyFolder(tmp)) << "left in the temporary folder: "
                                << std::filesystem::directory_iterator(tmp)->path().string();
}

}  // namespace
