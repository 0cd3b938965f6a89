// Signals are only recorded by their handlers; the signal thread does the work.
#include "ShutdownHooks.h"
#include "SignalHandling.h"

#include "NeighbourDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

// Raises signals in the test process and checks what follows through replaced hooks and recording
// doubles. The end hook stores the signal number instead of ending the process, and the tests poll
// that number because the work is done on another thread. The fixture clears the shared flags
// before it installs the handlers, and removes the handlers before it takes the hooks away. The
// abort test runs in a child process, whose exit code carries the result.
std::atomic<int> gEndedWith{0};
std::atomic<bool> gWaitedForCommits{false};

void recordEnd(int signum) { gEndedWith = signum; }
bool recordCommitWait(std::chrono::milliseconds) {
  gWaitedForCommits = true;
  return true;
}

// Zero means "not yet", so this suits only values that become nonzero. The last load still counts
// a value that arrives just at the deadline.
bool waitFor(const std::atomic<int>& value, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (value.load() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return value.load() != 0;
}

class SignalHandling : public ::testing::Test {
 protected:
  void SetUp() override {
    doubles::reset();
    gEndedWith = 0;
    gWaitedForCommits = false;
    setTerminateEnd(recordEnd);
    setPendingCommitWaiter(recordCommitWait);
    installSignalHandlers();
  }
  void TearDown() override {
    removeSignalHandlers();
    setTerminateEnd(nullptr);
    setPendingCommitWaiter(nullptr);
  }
};

class TerminatingSignal : public SignalHandling, public ::testing::WithParamInterface<int> {};

TEST_P(TerminatingSignal, WaitsForCommitsHoldsTheIoControllerInResetAndEnds) {
  std::raise(GetParam());
  ASSERT_TRUE(waitFor(gEndedWith, std::chrono::seconds(5)));
  EXPECT_EQ(GetParam(), gEndedWith.load());
  EXPECT_TRUE(gWaitedForCommits.load());
  EXPECT_EQ(1u, doubles::count("iocHoldReset"));
}

// SIGABRT can be raised here because std::raise returns after the handler, whereas std::abort
// would still end the process.
INSTANTIATE_TEST_SUITE_P(Signals, TerminatingSignal, ::testing::Values(SIGTERM, SIGINT, SIGABRT));

bool gSlowCommitWaitDone = false;
bool slowCommitWait(std::chrono::milliseconds) {
  // Long enough that a handler returning at once would let abort() end the child first, without
  // exit code 42.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  gSlowCommitWaitDone = true;
  return true;
}
void exitWithWhatTheSignalThreadDid(int signum) {
  // 42 needs the wait and the reset hold to be complete before the end hook runs.
  const bool done = signum == SIGABRT && gSlowCommitWaitDone && doubles::count("iocHoldReset") == 1;
  _exit(done ? 42 : 43);
}

// abort() ends the process as soon as its handler returns: the signal thread must still get to
// wait for the commits, hold the IO controller in reset and end the process itself.
TEST(SignalHandlingDeathTest, AbortLeavesTheWorkToTheSignalThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        doubles::reset();
        setTerminateEnd(exitWithWhatTheSignalThreadDid);
        setPendingCommitWaiter(slowCommitWait);
        installSignalHandlers();
        std::abort();
      },
      ::testing::ExitedWithCode(42), "Caught signal 6");
}

TEST_F(SignalHandling, BrokenPipeIsLoggedAndIgnored) {
  std::raise(SIGPIPE);
  std::raise(SIGTERM);  // handled after the SIGPIPE, in order
  ASSERT_TRUE(waitFor(gEndedWith, std::chrono::seconds(5)));
  EXPECT_EQ(SIGTERM, gEndedWith.load());
  // A second hold would show that SIGPIPE had taken the ending path too.
  EXPECT_EQ(1u, doubles::count("iocHoldReset"));
}

}  // namespace
