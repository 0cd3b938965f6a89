// The shutdown's wait for the database writer (what SIGTERM and the restart do before the process
// ends): every commit on its way when it starts and every packet queued is on disk after the next
// start; and the writer flushes each file once per batch, not once per block.
#include <atomic>
#include <chrono>
#include <thread>

#include "PMechFixture.h"

using namespace pmechtest;
using namespace std::chrono_literals;

namespace {

class ShutdownCommitTest : public PMechTest {
 protected:
  void SetUp() override {
    PMechTest::SetUp();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, startWith(quietImage()));
    drain();
  }
  // What the program does on SIGTERM before it ends, then the next start.
  void terminateAndStartAgain() {
    ASSERT_TRUE(pmech::waitWriterIdle(5000));
    pmech::shutdown();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PMechStartup());
  }
  static double colTemp() {
    double v = -1;
    EXPECT_EQ(0, PMechReadD(SYS_PDB_INDEX_COL_TEMP_e, 2, &v));
    return v;
  }
};

// Fifty cycles of write, commit, terminate, start, read back. Each flush of the primary takes 3 ms,
// so the packets are still in flight when the wait begins. Odd cycles signal once the commit has
// returned (its packets queued); even cycles while the commit is on its way: the commit command
// announces it, then stores the domains' data (2 ms here) and commits.
TEST_F(ShutdownCommitTest, FiftyCommitsQueuedOrOnTheirWayWhenTheShutdownStartsAreReadBackAfterTheRestart) {
  faulty.setFault([](const std::string& path, const std::string& op, std::int64_t) -> unsigned long {
    if (op == "flush" && endsWith(path, "PDBASE.DAT")) std::this_thread::sleep_for(3ms);
    return 0;
  });
  for (int cycle = 1; cycle <= 50; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    const double value = 100.0 + cycle;
    std::atomic<bool> onItsWay{false};
    std::atomic<int> committed{-1};
    std::thread command([&] {
      const pmech::CommitOnItsWay announced;
      onItsWay = true;
      if (cycle % 2 == 0) std::this_thread::sleep_for(2ms);
      committed = PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 2, value) == 0 ? PMechCommit() : -2;
    });
    if (cycle % 2 == 0) {
      while (!onItsWay) std::this_thread::yield();
    } else {
      command.join();
    }
    terminateAndStartAgain();
    if (command.joinable()) command.join();
    EXPECT_EQ(0, committed.load());
    ASSERT_EQ(value, colTemp());
  }
  EXPECT_EQ(0u, log.count("Secondary db used")) << "the primary was whole every time";
}

// A commit announced on the waiting thread itself (the restart command stores the data, then
// restarts) cannot go on while that thread waits: it is not waited for.
TEST_F(ShutdownCommitTest, ACommitOnItsWayOnTheWaitingThreadIsNotWaitedFor) {
  const pmech::CommitOnItsWay announced;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(pmech::waitWriterIdle(3000));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1000ms);
}

// A commit on its way that never ends makes the wait give up at its deadline.
TEST_F(ShutdownCommitTest, TheWaitEndsAtItsDeadlineWhenACommitNeverComes) {
  std::atomic<bool> release{false}, onItsWay{false};
  std::thread stuck([&] {
    const pmech::CommitOnItsWay announced;
    onItsWay = true;
    while (!release) std::this_thread::sleep_for(1ms);
  });
  while (!onItsWay) std::this_thread::yield();
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(pmech::waitWriterIdle(100));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 100ms);
  release = true;
  stuck.join();
  EXPECT_TRUE(pmech::waitWriterIdle(1000));
}

// A first start on an empty folder commits all 684 blocks: each file is flushed once per batch the
// writer takes, a handful of times, not 684 times; both files end whole and equal.
TEST_F(ShutdownCommitTest, AFullCommitFlushesEachFileOncePerBatchNotPerBlock) {
  pmech::shutdown();
  ::unlink(primaryPath().c_str());
  ::unlink(secondaryPath().c_str());
  std::atomic<int> primaryFlushes{0}, secondaryFlushes{0};
  faulty.setFault([&](const std::string& path, const std::string& op, std::int64_t) -> unsigned long {
    if (op == "flush") ++(endsWith(path, "PDBASE.DAT") ? primaryFlushes : secondaryFlushes);
    return 0;
  });
  PMechStartup();
  EXPECT_EQ(0, PMechCommit());
  drain();
  const Bytes p = primary();
  ASSERT_EQ(kFileSize, p.size());
  EXPECT_EQ(p, secondary());
  for (int b = 0; b < kBlocks; ++b) {
    std::uint32_t sum = 0;
    for (int i = 0; i < 504; ++i) sum += p[b * kBlock + i];
    ASSERT_EQ(sum, le32(&p[b * kBlock + 504])) << b;
  }
  EXPECT_GE(primaryFlushes.load(), 1);
  EXPECT_LE(primaryFlushes.load(), 50);
  EXPECT_EQ(primaryFlushes.load(), secondaryFlushes.load());
}

}  // namespace
