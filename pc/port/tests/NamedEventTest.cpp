// Named manual-reset events between processes of one user.
#include "NamedEvent.h"

#include "Elapsed.h"
#include "Forked.h"
#include "PcTestEnv.h"
#include "RuntimeNames.h"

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

// Opens the same named event from several processes and checks who sees a set, who wakes and who
// is kept apart. Children open the event by name themselves, report through pipes when they are
// ready, and return their verdict as an exit code that the parent compares with 0. uniqueName
// joins the process id and a counter, so neither another test nor another test program running at
// the same time meets a leftover event.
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
    // The mark is sent only after the event is open, so the parent cannot set it before the child
    // has joined.
    NamedEvent mine(name);
    (void)!::write(ready[1], "w", 1);
    testsupport::Elapsed elapsed;
    if (!mine.wait(5s)) return 2;
    // A wait that merely ran out would take five seconds and return 2; 3 means the wake came, but
    // too late.
    return elapsed.ms() < 2000 ? 0 : 3;
  });
  char mark;
  ASSERT_EQ(1, ::read(ready[0], &mark, 1));
  // The mark arrives just before the child starts to wait, so this gives it time to block. An
  // earlier set would still end the wait, since the event stays set, but then nothing would have
  // been woken.
  std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(event.set());
  EXPECT_EQ(0, testsupport::waitChild(waiter, 5s));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(NamedEventTest, AWaitTimesOutAfterItsTimeAndResetClears) {
  NamedEvent event(uniqueName());
  ASSERT_TRUE(event.isOpen());
  // Zero must return without blocking. Each wait may overshoot its time by less than 100 ms but
  // never end early.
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
  // Opened before the setter starts and held throughout, so the event has a living user when the
  // setter dies.
  NamedEvent watcher(name);
  const pid_t setter = testsupport::forkChild([&] {
    // SIGKILL ends the process without running this object's destructor, so the state has to
    // survive without any cleanup by its setter.
    NamedEvent mine(name);
    mine.set();
    ::raise(SIGKILL);
    return 0;
  });
  // waitChild gives a child ended by a signal as the negative signal number.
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
  // One read may return the marks of several children at once, so bytes are counted and not reads.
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
  // This spells out the segment name the class uses. It has to match exactly: a wrong name would
  // fail with ENOENT instead of EACCES, and the child would return 4.
  const std::string mySegment = "/event." + name + "-" + std::to_string(::geteuid()) + "." + pcport::runtimeScope();
  const pid_t other = testsupport::forkChild([&] {
    // Groups before users, as the right to change groups goes with root. Setting the real,
    // effective and saved ids together leaves no way back.
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) return 2;
    char folder[] = "/tmp/pc-other-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return 3;
    ::setenv("XDG_RUNTIME_DIR", folder, 1);
    // Neither this user's segment nor its lock file opens for the other account.
    if (::shm_open(mySegment.c_str(), O_RDWR, 0) >= 0 || errno != EACCES) return 4;
    {
      // The inner block closes this event before its lock file and folder are removed.
      NamedEvent theirs(name);
      if (!theirs.isOpen()) return 5;
      theirs.set();
    }
    ::unlink((std::string(folder) + "/event." + name + "-65534.lock").c_str());
    ::rmdir(folder);
    return 0;
  });
  ASSERT_EQ(0, testsupport::waitChild(other, 5s));
  EXPECT_FALSE(mine.isSet()) << "the other account's set reached this user's event";
}

// The event's segment and its lock have one scope, the runtime folder: an opener with another
// folder has an event of its own, and neither takes the other's live one for a crash's leftover.
TEST_F(NamedEventTest, OpenersWithOtherRuntimeFoldersKeepTheirEventsApart) {
  const std::string name = uniqueName();
  NamedEvent mine(name);
  ASSERT_TRUE(mine.isOpen()) << mine.error();
  ASSERT_TRUE(mine.set());
  const std::string folder = env.dir() + "/other-runtime";
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
  // "ready" tells the parent that the other event is open, and "go" holds the child until the
  // parent has finished, so both events are alive during the checks between.
  int ready[2], go[2];
  ASSERT_EQ(0, ::pipe(ready));
  ASSERT_EQ(0, ::pipe(go));
  const pid_t other = testsupport::forkChild([&] {
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    NamedEvent theirs(name);
    if (!theirs.isOpen()) return 2;
    if (theirs.isSet()) return 3;
    (void)!::write(ready[1], "r", 1);
    char mark;
    if (::read(go[0], &mark, 1) != 1) return 4;
    return theirs.isSet() ? 5 : 0;
  });
  char mark;
  ASSERT_EQ(1, ::read(ready[0], &mark, 1));
  // Both open at once: this event is still the one its setter set, and a second opener here shares it.
  EXPECT_TRUE(mine.isSet()) << "the other folder's opener replaced this event";
  {
    // The second opener clears and sets the event once more while the other folder's event is
    // open, so a shared state would be seen by the child as 5. It ends set, which the last check
    // on this event relies on.
    NamedEvent again(name);
    ASSERT_TRUE(again.isOpen());
    EXPECT_TRUE(again.isSet()) << "a second opener of this folder found a fresh event";
    ASSERT_TRUE(again.reset());
    ASSERT_TRUE(again.set());
  }
  ASSERT_EQ(1, ::write(go[1], "g", 1));
  EXPECT_EQ(0, testsupport::waitChild(other, 5s)) << "3 or 5: this folder's set reached the other folder's event";
  EXPECT_TRUE(mine.isSet());
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

TEST_F(NamedEventTest, ANameWithASlashIsRefused) {
  NamedEvent event("a/b");
  EXPECT_FALSE(event.isOpen());
  EXPECT_NE(std::string::npos, event.error().find("a/b"));
  // On an event that did not open, set and wait report failure, and wait does not pass for a
  // signalled event.
  EXPECT_FALSE(event.set());
  EXPECT_FALSE(event.wait(1ms));
}

}  // namespace
