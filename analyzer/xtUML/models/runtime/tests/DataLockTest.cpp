/*
 * Exercises the data lock by holding it on the test thread while a second thread tries to take it.
 * Whichever thread gets the lock gives it back, so every test leaves it free for the next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "DataLock.h"
#include "PlatformStatus.h"

namespace {

class DataLockTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitDataLock(), 0u); }
};

TEST_F(DataLockTest, TimedTakeFailsWhileAnotherThreadHoldsTheLock) {
  ASSERT_EQ(TakeDataLock(), 0u);
  auto attempt = std::async(std::launch::async, [] { return TakeDataLockTimeout(100); });
  EXPECT_EQ(attempt.get(), OSX_ERR_WAIT_TIMEOUT);
  GiveDataLock();
  auto second = std::async(std::launch::async, [] {
    GC_STATUS s = TakeDataLockTimeout(100);
    if (s == 0) GiveDataLock();
    return s;
  });
  EXPECT_EQ(second.get(), 0u);
}

TEST_F(DataLockTest, AllBitsSetWaitsWithoutLimit) {
  ASSERT_EQ(TakeDataLock(), 0u);
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    if (TakeDataLockTimeout(DATA_LOCK_WAIT_FOREVER) == 0) {
      got = true;
      GiveDataLock();
    }
  });
  // Gives the waiter time to block. If it has not started yet, the flag is still false, so a slow
  // machine cannot fail the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got);
  GiveDataLock();
  waiter.join();
  EXPECT_TRUE(got);
}

TEST_F(DataLockTest, GuardGivesTheLockBackOnEveryPath) {
  try {
    DataLockGuard guard;
    throw 1;
  } catch (int) {
  }
  auto attempt = std::async(std::launch::async, [] {
    // With a timeout of 0, the lock must already be free when the exception leaves the block.
    GC_STATUS s = TakeDataLockTimeout(0);
    if (s == 0) GiveDataLock();
    return s;
  });
  EXPECT_EQ(attempt.get(), 0u);
}

}  // namespace
