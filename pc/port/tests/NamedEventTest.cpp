// Named manual-reset events between processes of one user.
#include "NamedEvent.h"

#include "Elapsed.h"
#include "Forked.h"
#include "PcTestEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using pcport::NamedEvent;

class NamedEventTest : public ::testing::Test {
 protected:
  std::string uniqueName() {
    static int n = 0;
    return std::to_string(::getpid()) + "0" + std::to_string(++n) + "_started";
  }
  testsupport::PcTestEnv env;
};

TEST_F(NamedEventTest, SetInOneProcessWakesAWaiterInAnother) {
  const std::string name = uniqueName();
  NamedEvent event(name);
  ASSERT_TRUE(event.isOpen()) << event.error();
  EXPECT_FALSE(event.isSet());
  int ready[2];
  ASSERT_EQ(0, ::pipe(ready));
  const pid_t waiter = testsupport::forkChild([&] {
    NamedEvent mine(name);
    (void)!::write(ready[1], "w", 1);
    testsupport::Elapsed elapsed;
    if (!mine.wait(5s)) return 2;
    return elapsed.ms() < 2000 ? 0 : 3;
  });
  char mark;
  ASSERT_EQ(1, ::read(ready[0], &mark, 1));
  std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(event.set());
  EXPECT_EQ(0, testsupport::waitChild(waiter, 5s));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(NamedEventTest, AWaitTimesOutAfterItsTimeAndResetClears) {
  NamedEvent event(uniqueName());
  ASSERT_TRUE(event.isOpen());
  for (const auto timeout : {0ms, 30ms, 150ms}) {
    testsupport::Elapsed elapsed;
    EXPECT_FALSE(event.wait(timeout));
    EXPECT_GE(elapsed.ms(), timeout.count());
    EXPECT_LT(elapsed.ms(), timeout.count() + 100);
  }
  event.set();
  EXPECT_TRUE(event.wait(0ms));
  EXPECT_TRUE(event.wait(0ms)) << "manual reset: the set stays";
  event.reset();
  EXPECT_FALSE(event.isSet());
  EXPECT_FALSE(event.wait(10ms));
}

TEST_F(NamedEventTest, TheStateStaysAfterItsSetterIsKilled) {
  const std::string name = uniqueName();
  NamedEvent watcher(name);
  const pid_t setter = testsupport::forkChild([&] {
    NamedEvent mine(name);
    mine.set();
    ::raise(SIGKILL);
    return 0;
  });
  ASSERT_EQ(-SIGKILL, testsupport::waitChild(setter, 5s));
  EXPECT_TRUE(watcher.isSet());
  EXPECT_TRUE(watcher.wait(0ms));
}

TEST_F(NamedEventTest, EightWaitersAllWakeOnOneSet) {
  const std::string name = uniqueName();
  NamedEvent event(name);
  int ready[2];
  ASSERT_EQ(0, ::pipe(ready));
  std::vector<pid_t> waiters;
  for (int i = 0; i < 8; ++i)
    waiters.push_back(testsupport::forkChild([&] {
      NamedEvent mine(name);
      (void)!::write(ready[1], "w", 1);
      return mine.wait(5s) ? 0 : 2;
    }));
  char marks[8];
  for (int got = 0; got < 8;) {
    const ssize_t n = ::read(ready[0], marks, sizeof marks);
    ASSERT_GT(n, 0);
    got += static_cast<int>(n);
  }
  std::this_thread::sleep_for(20ms);
  testsupport::Elapsed elapsed;
  event.set();
  for (pid_t waiter : waiters) EXPECT_EQ(0, testsupport::waitChild(waiter, 5s));
  EXPECT_LT(elapsed.ms(), 2000);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(NamedEventTest, AnotherUsersEventIsNotVisible) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a second account";
  const std::string name = uniqueName();
  NamedEvent mine(name);
  ASSERT_TRUE(mine.isOpen());
  const std::string mySegment = "/event." + name + "-" + std::to_string(::geteuid());
  const pid_t other = testsupport::forkChild([&] {
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) return 2;
    char folder[] = "/tmp/pc-other-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return 3;
    ::setenv("XDG_RUNTIME_DIR", folder, 1);
    // Neither this user's segment nor its lock file opens for the other account.
    if (::shm_open(mySegment.c_str(), O_RDWR, 0) >= 0 || errno != EACCES) return 4;
    {
      NamedEvent theirs(name);
      if (!theirs.isOpen()) return 5;
      theirs.set();
    }
    ::rmdir(folder);
    return 0;
  });
  ASSERT_EQ(0, testsupport::waitChild(other, 5s));
  EXPECT_FALSE(mine.isSet()) << "the other account's set reached this user's event";
}

// The event is one per user, whatever runtime folder each process has: an opener with another folder
// shares it and neither removes the other's.
TEST_F(NamedEventTest, OpenersWithOtherRuntimeFoldersShareTheEvent) {
  const std::string name = uniqueName();
  NamedEvent mine(name);
  ASSERT_TRUE(mine.isOpen()) << mine.error();
  ASSERT_TRUE(mine.set());
  for (const char* pass : {"first", "second"}) {
    SCOPED_TRACE(pass);
    const std::string folder = env.dir() + "/other-runtime-" + pass;
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
    const pid_t other = testsupport::forkChild([&] {
      ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
      NamedEvent theirs(name);
      if (!theirs.isOpen()) return 2;
      if (!theirs.isSet()) return 3;
      theirs.reset();
      return 0;
    });
    ASSERT_EQ(0, testsupport::waitChild(other, 5s)) << "3: the other folder's opener saw a fresh event";
    EXPECT_FALSE(mine.isSet()) << "the other opener's reset did not reach this event";
    ASSERT_TRUE(mine.set());
  }
  const std::string segment = "/dev/shm/event." + name + "-" + std::to_string(::geteuid());
  EXPECT_EQ(0, ::access(segment.c_str(), F_OK)) << "an opener with another folder removed the live event";
}

TEST_F(NamedEventTest, ANameWithASlashIsRefused) {
  NamedEvent event("a/b");
  EXPECT_FALSE(event.isOpen());
  EXPECT_NE(std::string::npos, event.error().find("a/b"));
  EXPECT_FALSE(event.set());
  EXPECT_FALSE(event.wait(1ms));
}

}  // namespace
