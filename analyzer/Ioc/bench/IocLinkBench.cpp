// The IO-controller link's throughput and latency over a real pty:
//  - periodic frames written to the pty, read by the receive thread, folded into the running
//    record, queued and taken by the model thread's timed dequeue: frames/s and p99 latency;
//  - a command's round trip against the simulated IO controller: p50 and p99;
//  - the CPU the link and its taker spend on frames at the IO controller's own pace (one every
//    10 ms), beside the floor of that pace on this machine: a bare thread that wakes once a frame.
#include "IocApi.h"
#include "IocFrames.h"
#include "IocShell.h"
#include "IocSimPty.h"
#include "BenchRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <pthread.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <time.h>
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

// The IO-controller link on a fresh pty, periodic frames to the running record; `master` is the
// controller's side. Shut down and closed at the end of the scope.
struct PeriodicLink {
  explicit PeriodicLink(benchmark::State& state) {
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
      state.SkipWithError("openpty failed");
      return;
    }
    iocProtoInit(name, 115200, IocPeriodicDataReport);
  }
  ~PeriodicLink() {
    if (master < 0) return;
    closeLink(master);
    ::close(master);
    ::close(slave);
  }
  PeriodicLink(const PeriodicLink&) = delete;
  PeriodicLink& operator=(const PeriodicLink&) = delete;
  bool open() const { return master >= 0; }
  int master = -1, slave = -1;
};

void BM_PeriodicFramesToDequeue(benchmark::State& state) {
  PeriodicLink link(state);
  if (!link.open()) return;
  const int master = link.master;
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

// The IO controller's frame period: between runs its periodic frames are the link's whole load.
constexpr auto kFramePeriod = std::chrono::milliseconds(10);

double processCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Writes `frames` periodic frames to `master`, one per frame period on a monotonic schedule, in
// this thread; returns the CPU this thread spent (the writer stands for the IO controller, so its
// CPU is taken off the process's).
double writePaced(int master, int frames) {
  const double cpu0 = threadCpuSeconds();
  std::uint8_t f[IOC_PERIODIC_FRAME_SIZE];
  auto due = Clock::now();
  for (int i = 0; i < frames; ++i) {
    due += kFramePeriod;
    std::this_thread::sleep_until(due);
    std::fill(f, f + 14, 0);
    f[0] = static_cast<std::uint8_t>(i % 128);
    iocframe::put16(f + 1, static_cast<std::uint16_t>(i));
    iocframe::seal(f, 14);
    if (::write(master, f, sizeof f) != static_cast<ssize_t>(sizeof f)) break;
  }
  return threadCpuSeconds() - cpu0;
}

void reportPacedCpu(benchmark::State& state, double cpu, double wall, int frames) {
  state.counters["cpu_pct_of_core"] = 100.0 * cpu / wall;
  state.counters["cpu_us_per_frame"] = 1e6 * cpu / frames;
}

// The link at the pace it runs between analyses: receive thread, running record, queue and the
// taker's timed dequeue (the model thread's part). CPU of the process minus the writer's. The
// argument: how long frames may gather on the line (AnalyzerCore lets them gather 100 ms between runs).
void BM_PacedFramesCpu(benchmark::State& state) {
  PeriodicLink link(state);
  if (!link.open()) return;
  const int master = link.master;
  iocPaceReceive(static_cast<unsigned>(state.range(0)));
  const int frames = testsupport::fullOrSmoke(500, 5);
  for (auto _ : state) {
    std::atomic<int> taken{0};
    std::thread taker([&] {
      sPeriodicData record{};
      while (taken.load() < frames && GetLastPeriodicData(1000, &record)) taken.fetch_add(1);
    });
    const double cpu0 = processCpuSeconds();
    const auto start = Clock::now();
    const double writerCpu = writePaced(master, frames);
    taker.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    if (taken.load() != frames) state.SkipWithError("a frame was lost");
    reportPacedCpu(state, processCpuSeconds() - cpu0 - writerCpu, wall, frames);
  }
  iocPaceReceive(0);
}
BENCHMARK(BM_PacedFramesCpu)->Arg(0)->Arg(100)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor of that pace here: one thread that sleeps in a blocking read and wakes once a frame,
// doing nothing else. What a wake-up costs depends on the machine (a virtual machine's is dear).
void BM_PacedFramesCpuFloor(benchmark::State& state) {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    state.SkipWithError("openpty failed");
    return;
  }
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(slave, TCSANOW, &raw);
  const int frames = testsupport::fullOrSmoke(500, 5);
  for (auto _ : state) {
    std::thread reader([&] {
      std::uint8_t buf[256];
      std::size_t got = 0;
      while (got < static_cast<std::size_t>(frames) * IOC_PERIODIC_FRAME_SIZE) {
        const ssize_t n = ::read(slave, buf, sizeof buf);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
    });
    const double cpu0 = processCpuSeconds();
    const auto start = Clock::now();
    const double writerCpu = writePaced(master, frames);
    reader.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    reportPacedCpu(state, processCpuSeconds() - cpu0 - writerCpu, wall, frames);
  }
  ::close(master);
  ::close(slave);
}
BENCHMARK(BM_PacedFramesCpuFloor)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
