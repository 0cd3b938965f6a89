// The heartbeat's own thread: it beats while the thread that turned it on is held, waits one
// interval before the first beat, and once turned off no beat is under way and none follows.
#include <gtest/gtest.h>

#include "HeartbeatThread.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using workbench::HeartbeatThread;

bool beatsReach(const std::atomic<int>& beats, int count, std::chrono::milliseconds within) {
  const auto end = std::chrono::steady_clock::now() + within;
  while (beats < count && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  return beats >= count;
}

TEST(HeartbeatThread, BeatsWhileTheThreadThatTurnedItOnIsHeld) {
  std::atomic<int> beats{0};
  HeartbeatThread heart([&] { ++beats; }, 20ms);
  EXPECT_FALSE(heart.Enabled());
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(beats, 0) << "off: no beat";
  heart.Enable(true);
  // This thread does nothing for the beats: they come all the same.
  EXPECT_TRUE(beatsReach(beats, 3, 5s)) << beats;
}

TEST(HeartbeatThread, TheFirstBeatComesOneIntervalAfterItIsTurnedOn) {
  std::atomic<int> beats{0};
  HeartbeatThread heart([&] { ++beats; }, 10s);
  heart.Enable(true);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(beats, 0);
}

TEST(HeartbeatThread, OffWaitsForARunningBeatAndNoneFollows) {
  std::atomic<int> beats{0};
  std::atomic<bool> inBeat{false};
  HeartbeatThread heart(
      [&] {
        inBeat = true;
        std::this_thread::sleep_for(100ms);
        ++beats;
        inBeat = false;
      },
      5ms);
  heart.Enable(true);
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!inBeat && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  ASSERT_TRUE(inBeat.load());
  heart.Enable(false);
  EXPECT_FALSE(inBeat.load()) << "turned off while a beat ran";
  const int after = beats;
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(beats, after) << "a beat came after it was turned off";
  heart.Enable(true);
  EXPECT_TRUE(beatsReach(beats, after + 1, 5s)) << "on again: it beats again";
}

}  // namespace
