// The heartbeat's own thread: it beats while the thread that turned it on is held, waits one
// interval before the first beat, and once turned off no beat is under way and none follows. The
// intervals run on a clock the test moves; nothing sleeps to show that a beat did not come.
#include <gtest/gtest.h>

#include "HeartbeatThread.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using workbench::HeartbeatThread;

// Waits (at most 5 s) for a state another thread brings about.
template <class Condition>
bool Eventually(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!condition() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  return condition();
}

// Time moves only when the test says so. The beat's thread parks in WaitFor; Advance moves the time
// under the heartbeat's own lock and returns once the thread has looked at it and is parked again
// (after a beat, that is in the next interval's wait), so what it did is done when Advance returns.
class ManualBeatClock : public workbench::BeatClock {
 public:
  bool WaitFor(std::unique_lock<std::mutex>& guard, std::condition_variable& changed, std::chrono::milliseconds interval,
               const std::function<bool()>& wake) override {
    const std::int64_t deadline = now_ + interval.count();
    lock_ = guard.mutex();
    changed_ = &changed;
    ++waits_;
    changed.wait(guard, [&] {
      const bool go = wake() || now_ >= deadline;
      // Parked first: a look the test counts has its outcome already.
      parked_ = !go;
      ++looks_;
      return go;
    });
    return wake();
  }
  int waits() const { return waits_; }
  // Moves the time; `settle`: the beat's thread is in an interval's wait, and this returns once it
  // has looked again.
  void Advance(std::chrono::milliseconds by, bool settle = true) {
    std::int64_t seen = 0;
    if (std::mutex* lock = lock_) {
      std::lock_guard<std::mutex> hold(*lock);
      now_ += by.count();
      seen = looks_;
    } else {
      now_ += by.count();
    }
    if (std::condition_variable* changed = changed_) changed->notify_all();
    if (settle) {
      EXPECT_TRUE(Eventually([&] { return looks_ > seen && parked_; })) << "the beat's thread did not look";
    }
  }

 private:
  std::atomic<std::int64_t> now_{0};
  std::atomic<std::mutex*> lock_{nullptr};
  std::atomic<std::condition_variable*> changed_{nullptr};
  std::atomic<int> waits_{0};
  std::atomic<std::int64_t> looks_{0};
  std::atomic<bool> parked_{false};
};

TEST(HeartbeatThread, BeatsOnTheSteadyClockWhileTheThreadThatTurnedItOnIsHeld) {
  std::atomic<int> beats{0};
  HeartbeatThread heart([&] { ++beats; }, 20ms);
  EXPECT_FALSE(heart.Enabled());
  heart.Enable(true);
  EXPECT_TRUE(heart.Enabled());
  // This thread does nothing for the beats: they come all the same.
  EXPECT_TRUE(Eventually([&] { return beats >= 3; })) << beats;
}

TEST(HeartbeatThread, BeatsOncePerIntervalAndNotWhileOff) {
  ManualBeatClock clock;
  std::atomic<int> beats{0};
  HeartbeatThread heart([&] { ++beats; }, 20ms, clock);
  clock.Advance(1h, false);
  heart.Enable(true);
  ASSERT_TRUE(Eventually([&] { return clock.waits() == 1; }));
  EXPECT_EQ(beats, 0) << "the hour while off gave a beat";
  for (int k = 1; k <= 3; ++k) {
    clock.Advance(20ms);
    EXPECT_EQ(beats, k);
    EXPECT_EQ(clock.waits(), k + 1);
  }
}

TEST(HeartbeatThread, TheFirstBeatComesOneIntervalAfterItIsTurnedOn) {
  ManualBeatClock clock;
  std::atomic<int> beats{0};
  HeartbeatThread heart([&] { ++beats; }, 10s, clock);
  heart.Enable(true);
  ASSERT_TRUE(Eventually([&] { return clock.waits() == 1; }));
  EXPECT_EQ(beats, 0) << "a beat when turned on";
  clock.Advance(9999ms);
  EXPECT_EQ(beats, 0) << "a beat before the interval";
  clock.Advance(1ms);
  EXPECT_EQ(beats, 1);
}

TEST(HeartbeatThread, OffWaitsForARunningBeatAndNoneFollows) {
  ManualBeatClock clock;
  std::atomic<int> beats{0};
  std::atomic<bool> inBeat{false};
  HeartbeatThread heart(
      [&] {
        inBeat = true;
        // A long beat: a transfer that holds the link.
        std::this_thread::sleep_for(100ms);
        ++beats;
        inBeat = false;
      },
      5ms, clock);
  heart.Enable(true);
  ASSERT_TRUE(Eventually([&] { return clock.waits() == 1; }));
  clock.Advance(5ms, false);
  ASSERT_TRUE(Eventually([&] { return inBeat.load(); }));
  heart.Enable(false);
  EXPECT_FALSE(inBeat.load()) << "turned off while a beat ran";
  const int after = beats;
  const int waits = clock.waits();
  clock.Advance(1h, false);
  heart.Enable(true);
  ASSERT_TRUE(Eventually([&] { return clock.waits() > waits && !inBeat; }));
  EXPECT_EQ(beats, after) << "a beat came after it was turned off";
  clock.Advance(5ms, false);
  EXPECT_TRUE(Eventually([&] { return beats == after + 1; })) << "on again: it beats again";
}

}  // namespace
