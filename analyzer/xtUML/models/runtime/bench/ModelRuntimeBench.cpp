// Throughput of the dispatch loop, latency from a periodic record to its events, and allocations in
// the steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "TestDomain.h"

// Counts heap allocations while `gCounting` is set.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<unsigned long> gAllocations{0};
}  // namespace

// Replacing the global operators with malloc and free is allowed; GCC's inliner cannot tell.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Sends a batch of events to a few lamps and lets the loop dispatch them (switch on, switch off,
// and a ping whose action sends a self event: four dispatches per lamp and round).
void BM_DispatchThroughTestDomain(benchmark::State& state) {
  const int lamps = 8;
  UserInitializationCalloutf();
  registerTestDomain();
  setTestActionRecording(false);
  std::vector<TestLamp*> all;
  for (int i = 0; i < lamps; ++i) all.push_back(createLamp(i));
  auto round = [&] {
    for (TestLamp* lamp : all) {
      lamp->followUp = LAMP_SWITCH_OFF;
      Escher_SendEvent(newLampEvent(lamp, LAMP_SWITCH_ON));
      Escher_SendEvent(newLampEvent(lamp, LAMP_PING));
      Escher_SendEvent(newLampEvent(lamp, LAMP_SWITCH_ON));
    }
    while (Escher_LoopPass(0)) {
    }
  };
  for (int i = 0; i < 10; ++i) round();  // warm-up
  gAllocations = 0;
  gCounting = true;
  for (auto _ : state) round();
  gCounting = false;
  const double events = static_cast<double>(state.iterations()) * lamps * 4;
  state.SetItemsProcessed(static_cast<std::int64_t>(events));
  state.counters["allocations_per_event"] = static_cast<double>(gAllocations) / events;
  state.counters["event_pool_growth"] = Escher_EventPoolGrowth();
  setTestActionRecording(true);
  GiveDataLock();
  unregisterTestDomain();
}
BENCHMARK(BM_DispatchThroughTestDomain);

// Periodic records queued by another thread, as the IO controller's receive thread queues them.
class QueuedRecords : public PeriodicRecordSource {
 public:
  void push() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::chrono::steady_clock::now());
    }
    arrived_.notify_one();
    Escher_nonbusy_wake(0);
  }
  bool waitForRecord(int timeoutMs) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !queue_.empty(); })) return false;
    queue_.pop_front();
    return true;
  }
  void processRecord() override { Escher_SendEvent(newLampEvent(target, LAMP_PING)); }
  unsigned queuedRecords() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<unsigned>(queue_.size());
  }
  TestLamp* target = nullptr;

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::chrono::steady_clock::time_point> queue_;
};

// From queuing a record to the end of the action of the event it raised, with the loop in its own thread.
void BM_PeriodicRecordToDispatch(benchmark::State& state) {
  QueuedRecords source;
  std::atomic<bool> ready{false};
  std::thread model([&] {
    UserInitializationCalloutf();
    registerTestDomain();
    setTestActionRecording(false);
    source.target = createLamp(1);
    source.target->current_state = LAMP_ON;
    Escher_SetPeriodicRecordSource(&source);
    UserPostOoaInitializationCalloutf();
    ready = true;
    ooa_loop(0);
    GiveDataLock();
  });
  while (!ready) std::this_thread::yield();
  for (auto _ : state) {
    const unsigned long before = testActionCount();
    const auto start = std::chrono::steady_clock::now();
    source.push();
    while (testActionCount() == before) {
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Escher_run_flag = false;
  model.join();
  Escher_SetPeriodicRecordSource(nullptr);
  setTestActionRecording(true);
  unregisterTestDomain();
}
BENCHMARK(BM_PeriodicRecordToDispatch)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
