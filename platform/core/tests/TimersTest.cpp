/*
 * Creates timers with osxCreateTimer and checks when, how often and in which thread their
 * callbacks run, and what cancelling and destroying do. ReactorRunner supplies the thread that
 * runs the reactor; without one a due timer stays pending. Callbacks record into a Fired on the
 * test's stack, so a timer must be finished or destroyed before its record goes. Tests poll with
 * eventually where only the outcome counts and sleep where nothing may happen.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Elapsed.h"
#include "CapturedLog.h"
#include "ReactorRunner.h"
#include "osxTimer.h"

using testsupport::Elapsed;
using testsupport::ReactorRunner;
using testsupport::eventually;

namespace {

// The count is atomic so that tests can poll it without the lock; the other fields are guarded by
// it.
struct Fired {
  std::atomic<int> count{0};
  std::mutex lock;
  std::set<std::thread::id> threads;
  const void* lastData = nullptr;
  osxHANDLE self = nullptr;  // for the timer that destroys itself
};

void countFire(const void* data) {
  // Casting const away is allowed because the record passed to osxCreateTimer is itself not const.
  auto* fired = static_cast<Fired*>(const_cast<void*>(data));
  std::lock_guard<std::mutex> l(fired->lock);
  fired->threads.insert(std::this_thread::get_id());
  fired->lastData = data;
  // Raised last, so a test that sees the new count and then takes the lock finds the thread and
  // data recorded.
  ++fired->count;
}

void destroyMyself(const void* data) {
  auto* fired = static_cast<Fired*>(const_cast<void*>(data));
  // The handle is shared with the test's thread: under the lock, taken there while it is stored.
  std::lock_guard<std::mutex> l(fired->lock);
  ++fired->count;
  osxDestroyTimer(fired->self);
}

TEST(TimerTest, PeriodicTimerFiresAboutTenTimesASecondInTheReactorThread) {
  ReactorRunner runner;
  Fired fired;
  osxHANDLE timer = osxCreateTimer(countFire, &fired, 100, 1);
  ASSERT_NE(timer, nullptr);
  // At 100 ms a firing, ten are due by 1000 ms; the bounds 8 and 11 allow for late scheduling.
  osxSleep(1050);
  osxCancelTimer(timer);
  const int count = fired.count;
  EXPECT_GE(count, 8);
  EXPECT_LE(count, 11);
  {
    std::lock_guard<std::mutex> l(fired.lock);
    EXPECT_EQ(fired.threads, std::set<std::thread::id>{runner.threadId()});
    EXPECT_EQ(fired.lastData, &fired);
  }
  // Two and a half periods, long enough for a timer that is still alive to show itself.
  osxSleep(250);
  EXPECT_EQ(fired.count, count) << "a cancelled timer fired";
  osxDestroyTimer(timer);
  EXPECT_EQ(timer, nullptr);
}

TEST(TimerTest, OneShotFiresOnceAndALaterCancelChangesNothing) {
  ReactorRunner runner;
  Fired fired;
  Elapsed t;
  osxHANDLE timer = osxCreateTimer(countFire, &fired, 100, 0);
  ASSERT_TRUE(eventually([&] { return fired.count == 1; }, 2000));
  EXPECT_GE(t.ms(), 95);
  // Started after the firing, so that it holds the lines of the late cancel.
  testsupport::ProcessLogCapture log;
  osxCancelTimer(timer);
  osxSleep(250);
  EXPECT_EQ(fired.count, 1);
  EXPECT_TRUE(log.lines().empty());
  osxDestroyTimer(timer);
}

TEST(TimerTest, CancellingAFiredOneShotLeavesLaterTimersRunning) {
  ReactorRunner runner;
  Fired once;
  osxHANDLE first = osxCreateTimer(countFire, &once, 10, 0);
  ASSERT_TRUE(eventually([&] { return once.count == 1; }, 2000));
  // Enough live timers that one of them holds the fired timer's old id.
  constexpr int kTimers = 80;
  std::vector<Fired> periodic(kTimers);
  std::vector<osxHANDLE> timers;
  for (Fired& f : periodic) timers.push_back(osxCreateTimer(countFire, &f, 20, 1));
  osxCancelTimer(first);
  osxDestroyTimer(first);
  // Cleared after the cancel: firings from before it would otherwise hide a timer that it stopped.
  for (Fired& f : periodic) f.count = 0;
  EXPECT_TRUE(eventually(
      [&] {
        for (Fired& f : periodic) {
          if (f.count < 3) return false;
        }
        return true;
      },
      3000))
      << "the late cancel stopped another timer";
  // The reactor thread outlives periodic, as runner is declared first, so these timers must be
  // gone before their records are freed.
  for (osxHANDLE& t : timers) osxDestroyTimer(t);
}

TEST(TimerTest, OneShotMayDestroyItselfInItsCallback) {
  ReactorRunner runner;
  Fired fired;
  testsupport::ProcessLogCapture log;
  {
    // A timer that fires before its handle is stored would destroy nothing and run on.
    std::lock_guard<std::mutex> l(fired.lock);
    fired.self = osxCreateTimer(destroyMyself, &fired, 20, 0);
  }
  ASSERT_TRUE(eventually([&] { return fired.count == 1; }, 2000));
  // The count rises before the handle is cleared, so the handle needs a wait of its own.
  ASSERT_TRUE(eventually(
      [&] {
        std::lock_guard<std::mutex> l(fired.lock);
        return fired.self == nullptr;
      },
      2000));
  osxSleep(100);
  EXPECT_EQ(fired.count, 1);
  EXPECT_TRUE(log.lines().empty());
}

TEST(TimerTest, TimerFiresOnlyOnceAThreadRunsTheReactor) {
  // Sets the reactor up without running it, so the timer can be registered but not dispatched.
  OSX_Reactor::instance()->initReactor();
  Fired fired;
  osxHANDLE timer = osxCreateTimer(countFire, &fired, 10, 0);
  osxSleep(100);
  EXPECT_EQ(fired.count, 0);
  {
    ReactorRunner runner;
    EXPECT_TRUE(eventually([&] { return fired.count == 1; }, 2000));
  }
  osxDestroyTimer(timer);
}

TEST(TimerTest, NullHandlesWriteErrorLines) {
  testsupport::ProcessLogCapture log;
  osxHANDLE none = nullptr;
  osxCancelTimer(none);
  osxDestroyTimer(none);
  EXPECT_EQ(log.count("osxCancelTimer: lTimeoutHandler==0."), 1u);
  EXPECT_EQ(log.count("osxDestroyTimer: lTimeoutHandler==0."), 1u);
}

TEST(TimerTest, NullCallbackIsLoggedNotCalled) {
  ReactorRunner runner;
  testsupport::ProcessLogCapture log;
  osxHANDLE timer = osxCreateTimer(nullptr, nullptr, 10, 0);
  // The error line is the only sign that the timer came due, as there is no callback to count.
  EXPECT_TRUE(eventually([&] { return log.count("osxTimeoutHandler::handle_timeout: mFnc == 0") == 1; }, 2000));
  osxDestroyTimer(timer);
}

}  // namespace
