#include "EscherThreads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

std::mutex gMutexes[SEMAPHORE_FLAVOR_MAX];
// One model thread, so one condition; a wake that finds nobody waiting is remembered.
std::condition_variable gWakeUp;
bool gWakePending = false;
std::atomic<unsigned long> gWakes{0};

}  // namespace

void Escher_InitializeThreading() {
  std::lock_guard<std::mutex> lock(gMutexes[SEMAPHORE_FLAVOR_NONBUSY]);
  gWakePending = false;
}

void Escher_mutex_lock(std::uint8_t flavour) { gMutexes[flavour % SEMAPHORE_FLAVOR_MAX].lock(); }

void Escher_mutex_unlock(std::uint8_t flavour) { gMutexes[flavour % SEMAPHORE_FLAVOR_MAX].unlock(); }

void Escher_nonbusy_wait(int /*thread*/, unsigned timeoutMs) {
  std::unique_lock<std::mutex> lock(gMutexes[SEMAPHORE_FLAVOR_NONBUSY]);
  gWakeUp.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return gWakePending; });
  gWakePending = false;
}

void Escher_nonbusy_wake(int /*thread*/) {
  gWakes.fetch_add(1, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(gMutexes[SEMAPHORE_FLAVOR_NONBUSY]);
    gWakePending = true;
  }
  gWakeUp.notify_all();
}

unsigned long Escher_WakeCount() { return gWakes.load(std::memory_order_relaxed); }

// The mutexes are static objects; nothing to destroy before exit.
void Escher_thread_shutdown() {}
