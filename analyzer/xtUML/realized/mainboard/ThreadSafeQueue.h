#pragma once
// An unbounded queue between threads: producers append, a consumer takes the oldest item, waiting
// without limit or up to a time-out.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <queue>

template <typename T>
class ThreadSafeQueue {
 public:
  void enqueue(const T& item) {
    {
      std::lock_guard<std::mutex> guard(lock);
      queue.push(item);
    }
    condition.notify_one();
  }

  void dequeue(T& item) {
    std::unique_lock<std::mutex> guard(lock);
    condition.wait(guard, [this] { return !queue.empty(); });
    item = queue.front();
    queue.pop();
  }

  // False when nothing came within timeoutMs. The deadline is monotonic and a wake-up without an
  // item waits again for the rest of the time.
  bool dequeue(int timeoutMs, T& item) {
    std::unique_lock<std::mutex> guard(lock);
    // Nothing to wait for: a wait on a deadline already past can still sleep until a timer tick.
    if (timeoutMs <= 0 && queue.empty()) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!condition.wait_until(guard, deadline, [this] { return !queue.empty(); })) return false;
    item = queue.front();
    queue.pop();
    return true;
  }

  // Waits until an item comes (true) or `stop` is raised and wakeWaiters() called (false, also
  // with items left).
  bool dequeueUnless(const std::atomic<bool>& stop, T& item) {
    std::unique_lock<std::mutex> guard(lock);
    condition.wait(guard, [this, &stop] { return !queue.empty() || stop.load(); });
    if (stop.load()) return false;
    item = queue.front();
    queue.pop();
    return true;
  }

  // Wakes every waiter to look at its stop flag (raised before this call).
  void wakeWaiters() {
    { std::lock_guard<std::mutex> guard(lock); }
    condition.notify_all();
  }

  std::size_t size() {
    std::lock_guard<std::mutex> guard(lock);
    return queue.size();
  }

 private:
  std::queue<T, std::deque<T>> queue;
  std::mutex lock;
  std::condition_variable condition;
};
