/*
 * Checks mutexes, semaphores and critical sections by their return codes, their log lines and how
 * long they block. In the tests with two threads, one holds or releases the object while the other
 * tries to take it. Time bounds leave slack around the nominal wait for rounding and scheduling.
 * The second thread is joined before the object is deleted, because it still uses the handle until
 * then.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <unistd.h>

#include "Elapsed.h"
#include "CapturedLog.h"
#include "NameTable.h"
#include "osxTask.h"

using testsupport::Elapsed;

namespace {

TEST(MutexTest, TimedAcquireWhileAnotherThreadHoldsItTimesOutAfterTheTimeout) {
  osxHANDLE mutex = nullptr;
  ASSERT_EQ(osxCreateMutex(&mutex, "held"), 0u);
  std::atomic<bool> locked{false}, done{false};
  std::thread holder([&] {
    osxAcquireMutex(mutex, eOSX_WAIT_FOREVER, 0);
    // Set only after the acquire, so the timed attempt below cannot start while the mutex is still
    // free.
    locked = true;
    while (!done) osxSleep(5);
    osxReleaseMutex(mutex);
  });
  while (!locked) osxSleep(1);

  Elapsed t;
  EXPECT_EQ(osxAcquireMutex(mutex, eOSX_WAIT_TIMEOUT, 100), static_cast<unsigned long>(OSX_ERR_WAIT_TIMEOUT));
  // The 100 ms wait may read a little short after rounding, hence 95; 600 leaves room for a busy
  // machine yet catches a wait that ignores its timeout.
  EXPECT_GE(t.ms(), 95);
  EXPECT_LT(t.ms(), 600);

  done = true;
  holder.join();
  // The join guarantees that the holder has released, so this acquire must succeed; it also shows
  // that the earlier timeout left the mutex usable.
  EXPECT_EQ(osxAcquireMutex(mutex, eOSX_WAIT_TIMEOUT, 100), 0u);
  EXPECT_EQ(osxReleaseMutex(mutex), 0u);
  EXPECT_EQ(osxDeleteMutex(mutex), 0u);
}

TEST(MutexTest, WaitForeverFlagAndInfiniteTimeoutWaitForTheRelease) {
  // Two ways to ask for an endless wait: the forever flag, whose 10 ms must be ignored, and the
  // timeout flag with the infinite value.
  for (auto [flag, timeout] : {std::pair{eOSX_WAIT_FOREVER, 10UL}, std::pair{eOSX_WAIT_TIMEOUT, OSX_INFINITE_TIMEOUT}}) {
    osxHANDLE mutex = nullptr;
    ASSERT_EQ(osxCreateMutex(&mutex, nullptr), 0u);
    // The holder takes and releases it in its own thread: a mutex is released by its owner only.
    std::atomic<bool> held{false};
    std::thread releaser([&] {
      osxAcquireMutex(mutex, eOSX_WAIT_FOREVER, 0);
      held = true;
      osxSleep(150);
      osxReleaseMutex(mutex);
    });
    while (!held) osxSleep(1);
    Elapsed t;
    EXPECT_EQ(osxAcquireMutex(mutex, flag, timeout), 0u);  // a 10 ms timeout would have given up
    // The clock starts only once held has been noticed, somewhat into the holder's 150 ms sleep,
    // so the bound is 100.
    EXPECT_GE(t.ms(), 100);
    releaser.join();
    osxReleaseMutex(mutex);
    osxDeleteMutex(mutex);
  }
}

TEST(MutexTest, NullHandlesAnswerWithCodeAndOneLine) {
  testsupport::ProcessLogCapture log;
  EXPECT_EQ(osxAcquireMutex(nullptr, eOSX_WAIT_TIMEOUT, 10), static_cast<unsigned long>(OSX_ERR_MUTEX_HANDLE));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.count("osxAcquireMutex: lMutex == 0"), 1u);
  EXPECT_EQ(osxReleaseMutex(nullptr), static_cast<unsigned long>(OSX_ERR_MUTEX_HANDLE));
  // Deleting a null handle reports success, unlike acquire and release, which return the handle
  // error.
  EXPECT_EQ(osxDeleteMutex(nullptr), 0u);
  // The acquire wrote one line; the release and the delete add two more.
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST(SemaphoreTest, TimedAcquireReturnsWhenAnotherThreadReleases) {
  osxHANDLE sema = nullptr;
  ASSERT_EQ(osxCreateSemaphore(0, 1, &sema, nullptr), 0u);
  std::thread releaser([&] {
    osxSleep(200);
    osxReleaseSemaphore(sema);
  });
  Elapsed t;
  EXPECT_EQ(osxAcquireSemaphore(sema, eOSX_WAIT_TIMEOUT, 5000), 0u);
  // The releaser's 200 ms may begin before this clock does, hence 150; staying under 2000 shows
  // that the release ended the wait, not the 5000 ms timeout.
  EXPECT_GE(t.ms(), 150);
  EXPECT_LT(t.ms(), 2000);
  releaser.join();
  osxDeleteSemaphore(sema);
}

TEST(SemaphoreTest, TimeoutsOnATakenSemaphore) {
  // A zero timeout must return at once instead of waiting; 150 ms must really be waited, give or
  // take rounding and load.
  struct Case {
    unsigned long timeoutMs;
    long minMs, maxMs;
  } cases[] = {{0, 0, 100}, {150, 140, 800}};
  for (const Case& c : cases) {
    osxHANDLE sema = nullptr;
    ASSERT_EQ(osxCreateSemaphore(0, 1, &sema, ""), 0u);
    Elapsed t;
    EXPECT_EQ(osxAcquireSemaphore(sema, eOSX_WAIT_TIMEOUT, c.timeoutMs), static_cast<unsigned long>(OSX_ERR_WAIT_TIMEOUT))
        << c.timeoutMs;
    EXPECT_GE(t.ms(), c.minMs) << c.timeoutMs;
    EXPECT_LT(t.ms(), c.maxMs) << c.timeoutMs;
    osxDeleteSemaphore(sema);
  }
}

TEST(SemaphoreTest, CountsReleasesAndInfiniteTimeoutWaits) {
  osxHANDLE sema = nullptr;
  // The count starts at 2, so two acquires succeed without any release and the third, with zero
  // timeout, finds nothing left.
  ASSERT_EQ(osxCreateSemaphore(2, 5, &sema, nullptr), 0u);
  EXPECT_EQ(osxAcquireSemaphore(sema, eOSX_WAIT_TIMEOUT, 0), 0u);
  EXPECT_EQ(osxAcquireSemaphore(sema, eOSX_WAIT_FOREVER, 0), 0u);
  EXPECT_EQ(osxAcquireSemaphore(sema, eOSX_WAIT_TIMEOUT, 0), static_cast<unsigned long>(OSX_ERR_WAIT_TIMEOUT));

  std::thread releaser([&] {
    osxSleep(150);
    osxReleaseSemaphore(sema);
  });
  Elapsed t;
  EXPECT_EQ(osxAcquireSemaphore(sema, eOSX_WAIT_TIMEOUT, OSX_INFINITE_TIMEOUT), 0u);
  EXPECT_GE(t.ms(), 100);
  releaser.join();
  osxDeleteSemaphore(sema);
}

TEST(SemaphoreTest, NullHandleGives20009AndWritesNothing) {
  testsupport::ProcessLogCapture log;
  EXPECT_EQ(osxAcquireSemaphore(nullptr, eOSX_WAIT_TIMEOUT, 10), static_cast<unsigned long>(OSX_ERR_SEMAPHORE));
  EXPECT_EQ(osxReleaseSemaphore(nullptr), static_cast<unsigned long>(OSX_ERR_SEMAPHORE));
  EXPECT_TRUE(log.lines().empty());
}

TEST(SemaphoreTest, NameGoesToTheNameTableOnlyNotToTheHost) {
  osxNameTableInit();
  // The process id keeps the name apart from those of test runs going on at the same time, so the
  // file check below concerns this semaphore alone.
  const std::string name = "probe_sema_" + std::to_string(getpid());
  osxHANDLE sema = nullptr;
  ASSERT_EQ(osxCreateSemaphore(0, 1, &sema, name.c_str()), 0u);
  EXPECT_EQ(std::string(osxNameTableGetName(sema)), name);
  // A host-wide POSIX semaphore would be shared with every other process using the name.
  EXPECT_NE(access(("/dev/shm/sem." + name).c_str(), F_OK), 0);
  osxDeleteSemaphore(sema);
  // Deleting also removes the table entry; the old handle serves here only as a lookup key.
  EXPECT_STREQ(osxNameTableGetName(sema), "name not found");
}

TEST(CriticalSectionTest, EnteredTwiceNeedsTwoLeavesBeforeAnotherThreadEnters) {
  osxCriticalSection_t cs{};
  ASSERT_EQ(osxInitializeCriticalSection(&cs), 0u);
  osxEnterCriticalSection(&cs);
  osxEnterCriticalSection(&cs);

  std::atomic<bool> entered{false};
  std::thread other([&] {
    osxEnterCriticalSection(&cs);
    entered = true;
    osxLeaveCriticalSection(&cs);
  });
  // This takes the depth from 2 to 1, so the other thread must stay blocked; the sleep gives it
  // time to get in wrongly.
  osxLeaveCriticalSection(&cs);
  osxSleep(100);
  EXPECT_FALSE(entered) << "one leave released a section entered twice";
  // The second leave must run even after a failed check, or the join below would never return.
  osxLeaveCriticalSection(&cs);
  other.join();
  EXPECT_TRUE(entered);
  osxDeleteCriticalSection(&cs);
}

TEST(CriticalSectionTest, NullSectionIsLoggedAndNotLocked) {
  // The section is deliberately never initialised, so each call meets an empty one and must log
  // and return instead of locking.
  osxCriticalSection_t cs{};
  testsupport::ProcessLogCapture log;
  osxEnterCriticalSection(&cs);
  osxLeaveCriticalSection(&cs);
  osxDeleteCriticalSection(&cs);
  EXPECT_EQ(log.count("osxEnterCriticalSection: lMutex == 0"), 1u);
  EXPECT_EQ(log.count("osxLeaveCriticalSection: lMutex == 0"), 1u);
  EXPECT_EQ(log.count("osxDeleteCriticalSection: lMutex == 0"), 1u);
}

}  // namespace
