// Messages per second through one queue between a sending and a receiving thread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "osxMessage.h"

static void BM_MessageQueueThroughput(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  osxHANDLE queue = nullptr;
  osxMsgQueueInit(64 * 1024, 0, &queue, "q_bench");
  // stop asks the sender to finish; done tells that it has left its last send, which join could
  // only report by blocking.
  std::atomic<bool> stop{false}, done{false};
  std::thread sender([&] {
    std::vector<char> msg(size, 'm');
    while (!stop.load(std::memory_order_relaxed)) osxMsgSend(queue, msg.data(), msg.size(), nullptr);
    done = true;
  });

  std::vector<char> buf(size);
  unsigned long n = 0;
  for (auto _ : state) {
    osxMsgRecv(queue, buf.data(), buf.size(), &n, 1000);
    benchmark::DoNotOptimize(n);
  }
  stop = true;
  while (!done) osxMsgRecv(queue, buf.data(), buf.size(), &n, 10);  // unblock a sender at the mark
  sender.join();
  osxMsgQueueDelete(queue);
  // One iteration is one receive, so 1000 iterations at Arg(64) report 1000 items and 64000 bytes.
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
// Real time is the measure because the receiving thread's CPU time would leave out the sender's
// share and the waits.
BENCHMARK(BM_MessageQueueThroughput)->Arg(16)->Arg(64)->Arg(512)->UseRealTime();
