/*
 * Exercises two containers with plain ints: how the circular buffer gives up old entries and
 * blocks on an empty pop, and how the queue keeps order between one writing and one reading
 * thread.
 */
#include "ThreadSafeCircularBuffer.h"
#include "ThreadSafeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(ThreadSafeCircularBuffer, KeepsTheNewestEntries) {
  ThreadSafeCircularBuffer<int> buffer(42);
  // 43 pushes into 42 slots force out the 1, so the reads below start at 2.
  for (int i = 1; i <= 43; ++i) buffer.push_back(i);
  ASSERT_EQ(42u, buffer.size());
  for (int i = 2; i <= 43; ++i) EXPECT_EQ(i, buffer.pop_front());
}

TEST(ThreadSafeCircularBuffer, PopWaitsForAPush) {
  ThreadSafeCircularBuffer<int> buffer(42);
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    std::this_thread::sleep_for(50ms);
    // Set before the push, so a pop that has returned 7 must find it true.
    pushed = true;
    buffer.push_back(7);
  });
  EXPECT_EQ(7, buffer.pop_front());
  EXPECT_TRUE(pushed.load());
  producer.join();
}

TEST(ThreadSafeQueue, BlockingDequeueKeepsOrderAcrossThreads) {
  ThreadSafeQueue<int> queue;
  std::thread producer([&] {
    for (int i = 0; i < 1000; ++i) queue.enqueue(i);
  });
  for (int i = 0; i < 1000; ++i) {
    int v = -1;
    queue.dequeue(v);
    ASSERT_EQ(i, v);
  }
  producer.join();
  int v = 0;
  EXPECT_FALSE(queue.dequeue(10, v));
}

}  // namespace
