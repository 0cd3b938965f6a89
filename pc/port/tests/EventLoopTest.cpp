// The manual message pump: timers fire in the order they fall due on a clock the test moves, and
// posted work runs at the next pass, never inside post().
#include "EventLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using pcport::EventLoop;
using pcport::ManualEventLoop;

TEST(ManualEventLoopTest, TimersFireInDueOrder) {
  ManualEventLoop loop;
  std::string fired;
  loop.startTimer(30ms, [&] { fired += "A"; });
  loop.startTimer(10ms, [&] { fired += "B"; });
  loop.startTimer(20ms, [&] { fired += "C"; });
  loop.startTimer(10ms, [&] { fired += "D"; });
  loop.advance(9ms);
  loop.processPendingEvents();
  EXPECT_EQ("", fired);
  loop.advance(26ms);  // 35: all due once, missed periods coalesced
  loop.processPendingEvents();
  EXPECT_EQ("BDCA", fired);
  loop.processPendingEvents();
  EXPECT_EQ("BDCA", fired) << "a timer fired twice without the clock moving";
  loop.advance(10ms);  // 45: B and D again (rescheduled at 35 + 10)
  loop.processPendingEvents();
  EXPECT_EQ("BDCABD", fired);
}

TEST(ManualEventLoopTest, AStoppedTimerDoesNotFireLaterInThePass) {
  ManualEventLoop loop;
  std::string fired;
  int second = 0;
  loop.startTimer(5ms, [&] {
    fired += "1";
    loop.stopTimer(second);
  });
  second = loop.startTimer(5ms, [&] { fired += "2"; });
  loop.advance(5ms);
  loop.processPendingEvents();
  loop.advance(5ms);
  loop.processPendingEvents();
  EXPECT_EQ("11", fired);
}

TEST(ManualEventLoopTest, PostedWorkRunsAtTheNextPass) {
  ManualEventLoop loop;
  std::string ran;
  loop.post([&] {
    ran += "a";
    loop.post([&] { ran += "c"; });
  });
  loop.post([&] { ran += "b"; });
  EXPECT_EQ("", ran);
  loop.processPendingEvents();
  EXPECT_EQ("ab", ran);
  loop.processPendingEvents();
  EXPECT_EQ("abc", ran);
}

TEST(ManualEventLoopTest, EachThreadNamesItsOwnLoop) {
  ManualEventLoop mine;
  EventLoop::setCurrent(&mine);
  EventLoop* seenByOther = &mine;
  std::thread([&] { seenByOther = EventLoop::current(); }).join();
  EXPECT_EQ(&mine, EventLoop::current());
  EXPECT_EQ(nullptr, seenByOther);
  EventLoop::setCurrent(nullptr);
}

}  // namespace
