#pragma once
// A bounded buffer between threads that keeps the newest _maxSize items: a push beyond the bound
// drops the oldest; pop_front waits until an item is there.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <queue>

template <typename T>
class ThreadSafeCircularBuffer {
 public:
  ThreadSafeCircularBuffer() = default;
  explicit ThreadSafeCircularBuffer(std::uint32_t maxSize) : _maxSize(maxSize) {}

  void push_back(const T& item) {
    {
      std::lock_guard<std::mutex> guard(lock);
      queue.push(item);
      if (queue.size() > _maxSize) queue.pop();
    }
    condition.notify_one();
  }

  T pop_front() {
    std::unique_lock<std::mutex> guard(lock);
    condition.wait(guard, [this] { return !queue.empty(); });
    T item = queue.front();
    queue.pop();
    return item;
  }

  std::size_t size() {
    std::lock_guard<std::mutex> guard(lock);
    return queue.size();
  }

 private:
  std::uint32_t _maxSize = 42;  // the size of the per-channel message buffers
  std::queue<T, std::deque<T>> queue;
  std::mutex lock;
  std::condition_variable condition;
};
