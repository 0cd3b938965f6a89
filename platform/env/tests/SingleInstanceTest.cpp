// The named lock: one holder at a time, freed with its holder, never through a planted link.
#include "SingleInstance.h"


#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each test a runtime folder of its own through XDG_RUNTIME_DIR, so its locks cannot meet
// those of programs running on the same machine, and puts the variable back afterwards.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/single-instance-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(dir));
    folder = dir;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because the setenv below may invalidate the pointer from getenv. The flag
    // tells a variable that was set but empty from one that was not set.
    if (old != nullptr) saved = old, hadSaved = true;
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
  void TearDown() override {
    if (hadSaved) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    // rmdir removes only an empty folder, so the names the tests may leave go first; unlinking one
    // that is absent merely fails.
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
    // The same process asks twice, so the refusal must hold between two objects and not just
    // between processes.
    SingleInstance second("lock.a");
    EXPECT_FALSE(second.acquired());
    SingleInstance other("lock.b");
    EXPECT_TRUE(other.acquired());
    struct stat st {};
    ASSERT_EQ(0, ::stat(first.path().c_str(), &st));
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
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
    // Proves the file was there, without which its absence after the block would show nothing.
    ASSERT_EQ(0, ::stat((folder + "/lock.a").c_str(), &st));
    SingleInstance refused("lock.a");
    EXPECT_FALSE(refused.acquired());
  }
  EXPECT_NE(0, ::stat((folder + "/lock.a").c_str(), &st)) << "the lock file stayed";
}

TEST_F(SingleInstanceTest, APlantedLinkIsNotFollowed) {
  // The link dangles: creating a file through it would make the target appear, which the last
  // check looks for.
  ASSERT_EQ(0, ::symlink((folder + "/target").c_str(), (folder + "/planted").c_str()));
  SingleInstance lock("planted");
  EXPECT_FALSE(lock.acquired());
  struct stat st {};
  EXPECT_NE(0, ::stat((folder + "/target").c_str(), &st)) << "the link's target was created";
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheLockLivesInTmp) {
  ::unsetenv("XDG_RUNTIME_DIR");
  // /tmp is shared, so the process id keeps parallel runs of this test apart.
  SingleInstance lock("single-instance-test." + std::to_string(::getpid()));
  // Position 0 means the path begins with "/tmp/".
  EXPECT_EQ(0u, lock.path().find("/tmp/"));
  EXPECT_TRUE(lock.acquired());
  ::unlink(lock.path().c_str());
}

}  // namespace

namespace {

// The machine's lock holds for every account and runtime folder of the PC: a process of another
// account, with a runtime folder of its own, cannot take it while it is held, and takes it after.
TEST(SingleInstanceMachineTest, OneHolderForTheWholePcWhateverTheAccountOrRuntimeFolder) {
  char dir[] = "/tmp/single-instance-root-XXXXXX";
  ASSERT_NE(nullptr, ::mkdtemp(dir));
  const std::string root = dir;
  // mkdtemp makes the folder with mode 0700, which the child could not enter once it runs as
  // "nobody".
  ASSERT_EQ(0, ::chmod(root.c_str(), 0755));
  const char* oldRoot = std::getenv("ANALYZER_ROOT");
  const std::string savedRoot = oldRoot != nullptr ? oldRoot : "";
  ::setenv("ANALYZER_ROOT", root.c_str(), 1);
  EXPECT_EQ(root + "/var/lock/lumbrel", SingleInstance::MachineFolder());

  // 0: taken, 1: refused; the child runs as "nobody" with its own runtime folder.
  const auto otherAccount = [&]() {
    // A child process is needed because a full change of account cannot be undone in the test
    // itself.
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime", 1);
      const passwd* nobody = ::getpwnam("nobody");
      // The group changes first, since after setuid the process no longer has the right to do it.
      // Status 3 is neither taken nor refused, so a failed switch cannot pass for an answer.
      if (nobody == nullptr || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(3);
      SingleInstance lock("analyser-controller-10.0.0.5", SingleInstance::Scope::Machine);
      ::_exit(lock.acquired() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal gives -1, which matches neither expected result.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  {
    SingleInstance held("analyser-controller-10.0.0.5", SingleInstance::Scope::Machine);
    ASSERT_TRUE(held.acquired());
    EXPECT_EQ(root + "/var/lock/lumbrel/analyser-controller-10.0.0.5", held.path());
    struct stat st {};
    ASSERT_EQ(0, ::stat(SingleInstance::MachineFolder().c_str(), &st));
    // The wider mask keeps the sticky bit: any account may create a lock file here, but an
    // ordinary one cannot delete another's.
    EXPECT_EQ(01777u, st.st_mode & 07777u);
    EXPECT_EQ(1, otherAccount()) << "held by another account";
    // The default scope with the same name, taken while the machine's lock is still held.
    SingleInstance user("analyser-controller-10.0.0.5");
    EXPECT_TRUE(user.acquired()) << "the user's scope is another lock";
  }
  EXPECT_EQ(0, otherAccount()) << "free again";
  // The child left through _exit, which runs no destructors, so the name must be free again
  // without an orderly release.
  SingleInstance again("analyser-controller-10.0.0.5", SingleInstance::Scope::Machine);
  EXPECT_TRUE(again.acquired());

  if (oldRoot != nullptr) ::setenv("ANALYZER_ROOT", savedRoot.c_str(), 1);
  else ::unsetenv("ANALYZER_ROOT");
  // Recursive, because the machine's lock folders were created below the root.
  std::filesystem::remove_all(root);
}

}  // namespace
