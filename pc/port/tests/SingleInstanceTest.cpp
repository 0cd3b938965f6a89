// The named lock: one holder at a time, freed with its holder, never through a planted link.
#include "SingleInstance.h"


#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test runs in a new runtime folder of its own, so locks from other runs cannot interfere.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This has to be a writable array, because mkdtemp replaces the six X's in place.
    char dir[] = "/tmp/single-instance-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(dir));
    folder = dir;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // The value is copied before setenv, which may invalidate the pointer from getenv. The flag
    // keeps a variable that was unset apart from one that was empty.
    if (old != nullptr) saved = old, hadSaved = true;
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
  void TearDown() override {
    if (hadSaved) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    // rmdir removes only an empty folder, so a test that uses a new file name has to add it here.
    // Unlinking a name the test never made fails without effect.
    for (const char* name : {"/lock.a", "/lock.b", "/planted", "/target"}) ::unlink((folder + name).c_str());
    ::rmdir(folder.c_str());
  }
  std::string folder, saved;
  bool hadSaved = false;
};

TEST_F(SingleInstanceTest, OneHolderPerNameUntilItEnds) {
  {
    SingleInstance first("lock.a");
    ASSERT_TRUE(first.acquired());
    EXPECT_EQ(folder + "/lock.a", first.path());
    // The second attempt comes from the same process, so the lock must exclude by object and not
    // merely by process.
    SingleInstance second("lock.a");
    EXPECT_FALSE(second.acquired());
    SingleInstance other("lock.b");
    EXPECT_TRUE(other.acquired());
    struct stat st {};
    ASSERT_EQ(0, ::stat(first.path().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
  }
  SingleInstance again("lock.a");
  EXPECT_TRUE(again.acquired());
}

// An orderly release removes the file, so no lock of an ended run stays in the shared folder.
TEST_F(SingleInstanceTest, AReleasedLockLeavesNoFileBehind) {
  struct stat st {};
  {
    SingleInstance lock("lock.a");
    ASSERT_TRUE(lock.acquired());
    ASSERT_EQ(0, ::stat((folder + "/lock.a").c_str(), &st));
    // The refused object is destroyed before the holder, and the check after the block covers the
    // state once both are gone.
    SingleInstance refused("lock.a");
    EXPECT_FALSE(refused.acquired());
  }
  EXPECT_NE(0, ::stat((folder + "/lock.a").c_str(), &st)) << "the lock file stayed";
}

TEST_F(SingleInstanceTest, APlantedLinkIsNotFollowed) {
  // The target does not exist, so following the link while creating the lock would bring it into
  // being.
  ASSERT_EQ(0, ::symlink((folder + "/target").c_str(), (folder + "/planted").c_str()));
  SingleInstance lock("planted");
  EXPECT_FALSE(lock.acquired());
  struct stat st {};
  EXPECT_NE(0, ::stat((folder + "/target").c_str(), &st)) << "the link's target was created";
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheLockLivesInTmp) {
  ::unsetenv("XDG_RUNTIME_DIR");
  // /tmp is shared with other runs, so the process id goes into the name.
  SingleInstance lock("single-instance-test." + std::to_string(::getpid()));
  // Position 0 means the path starts with /tmp/; a path without it would give npos.
  EXPECT_EQ(0u, lock.path().find("/tmp/"));
  EXPECT_TRUE(lock.acquired());
  ::unlink(lock.path().c_str());
}

}  // namespace
