// Waits that a handled signal interrupts again and again still last to their deadline or their event.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <pthread.h>
#include <thread>

#include "Elapsed.h"
#include "SignalPump.h"
#include "osxMessage.h"
#include "osxTask.h"

using testsupport::Elapsed;

namespace {

constexpr long kWaitMs = 200;

TEST(InterruptedWaitTest, EachWaitEndsOnItsDeadlineOrEventNotOnTheSignal) {
  osxHANDLE sema = nullptr;
  ASSERT_EQ(osxCreateSemaphore(0, 1, &sema, nullptr), 0u);
  osxHANDLE queue = nullptr;
  ASSERT_EQ(osxMsgQueueInit(1024, 8, &queue, nullptr), 0u);
  char buffer[16];
  unsigned long got = 0;
  struct Case {
    const char* name;
    std::function<unsigned long()> wait;
    unsigned long expected;
    std::function<void()> event;  // what ends a wait without deadline, after kWaitMs; empty: none
  } cases[] = {
      {"sleep", [] { osxSleep(kWaitMs); return 0UL; }, 0UL, {}},
      {"timed semaphore", [&] { return osxAcquireSemaphore(sema, eOSX_WAIT_TIMEOUT, kWaitMs); },
       static_cast<unsigned long>(OSX_ERR_WAIT_TIMEOUT), {}},
      {"semaphore forever", [&] { return osxAcquireSemaphore(sema, eOSX_WAIT_FOREVER, 0); }, 0UL,
       [&] { osxReleaseSemaphore(sema); }},
      {"timed queue receive", [&] { return osxMsgRecv(queue, buffer, sizeof buffer, &got, kWaitMs); },
       static_cast<unsigned long>(OSX_ERR_QUEUE_RECEIVE), {}},
      {"queue receive forever", [&] { return osxMsgRecv(queue, buffer, sizeof buffer, &got, OSX_INFINITE_TIMEOUT); },
       0UL, [&] { osxMsgSend(queue, const_cast<char*>("x"), 1, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> started{false};
    unsigned long result = 99;
    long elapsed = 0;
    std::thread waiter([&] {
      started = true;
      Elapsed t;
      result = c.wait();
      elapsed = t.ms();
    });
    while (!started) std::this_thread::yield();
    [[maybe_unused]] const int deliveredBefore = SignalPump::delivered();
    {
      SignalPump pump(waiter.native_handle());
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
      if (c.event) c.event();
      waiter.join();
    }
    EXPECT_EQ(c.expected, result);
    EXPECT_GE(elapsed, kWaitMs - 5);
#if !defined(__SANITIZE_THREAD__)
    // ThreadSanitizer holds a signal back until the thread reaches a point of its own (a plain sleep
    // has none), so there the count says nothing.
    EXPECT_GT(SignalPump::delivered() - deliveredBefore, 10) << "the wait was hardly interrupted";
#endif
  }
  osxMsgQueueDelete(queue);
  osxDeleteSemaphore(sema);
}

}  // namespace
