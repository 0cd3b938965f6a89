// The IO-controller link's throughput and latency over a real pty:
//  - periodic frames written to the pty, read by the receive thread, folded into the running
//    record, queued and taken by the model thread's timed dequeue: frames/s and p99 latency;
//  - a command's round trip against the simulated IO controller: p50 and p99.
#include "IocApi.h"
#include "IocFrames.h"
#include "IocShell.h"
#include "IocSimPty.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <pty.h>
#include <thread>
#include <unistd.h>
#include <vector>

void SetIocError(int) {}

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void closeLink(int wakeFd) {
  auto done = std::async(std::launch::async, iocProtoShutdown);
  const std::uint8_t wake = 140;
  while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) (void)!::write(wakeFd, &wake, 1);
}

void BM_PeriodicFramesToDequeue(benchmark::State& state) {
  int master = -1, slave = -1;
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    state.SkipWithError("openpty failed");
    return;
  }
  iocProtoInit(name, 115200, IocPeriodicDataReport);
  const int kBatch = static_cast<int>(state.range(0));  // frames per write (the pty buffers a few kilobytes)
  std::vector<std::uint8_t> batch(kBatch * IOC_PERIODIC_FRAME_SIZE);
  std::vector<double> latencyUs;
  sPeriodicData record{};
  std::uint16_t seq = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      std::uint8_t* f = batch.data() + i * IOC_PERIODIC_FRAME_SIZE;
      std::fill(f, f + 14, 0);
      f[0] = static_cast<std::uint8_t>(i % 128);
      iocframe::put16(f + 1, seq++);
      iocframe::seal(f, 14);
    }
    const auto sent = Clock::now();
    std::size_t done = 0;
    while (done < batch.size()) {
      const ssize_t n = ::write(master, batch.data() + done, batch.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    for (int i = 0; i < kBatch; ++i) {
      if (!GetLastPeriodicData(1000, &record)) {
        state.SkipWithError("a frame was lost");
        break;
      }
    }
    // The last frame of the batch waited longest: the batch's latency.
    latencyUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["p99_batch_latency_us"] = percentile(latencyUs, 0.99);
  state.counters["p50_batch_latency_us"] = percentile(latencyUs, 0.50);
  closeLink(master);
  ::close(master);
  ::close(slave);
}
BENCHMARK(BM_PeriodicFramesToDequeue)->Arg(1)->Arg(200)->UseRealTime();  // 1: one frame's latency

void BM_RecordCopyThroughQueue(benchmark::State& state) {
  sPeriodicData record{};
  for (auto _ : state) {
    IocPeriodicDataReport(5, 1, 2, 3, 4, 5, 0x4321, 0x20);
    GetLastPeriodicData(0, &record);
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordCopyThroughQueue);

void BM_CommandRoundTrip(benchmark::State& state) {
  iocsim::Model model;
  iocsim::PtyFrontEnd line(model);
  iocProtoInit(line.devicePath().c_str(), 115200, nullptr);
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    const unsigned long rc = iocDiscretePulseWrite(0x24, 2, 0, 1000, 200);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (rc != 0) {
      state.SkipWithError("command failed");
      break;
    }
  }
  state.counters["p50_us"] = percentile(us, 0.50);
  state.counters["p99_us"] = percentile(us, 0.99);
  auto done = std::async(std::launch::async, iocProtoShutdown);
  const std::uint8_t wake = 140;
  while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) line.sendRaw(&wake, 1);
}
BENCHMARK(BM_CommandRoundTrip)->UseRealTime();

}  // namespace
