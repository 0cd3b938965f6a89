// The emulated IO controller's cost per tick, and the pacing of its records through the model loop.
//   EMULATOR_PACING_SECONDS (default 2, 0.3 in the smoke run): how long the running loop is measured
//   (60 for the figures).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "AllocationCount.h"
#include "BenchRun.h"
#include "HardwareServices.h"
#include "IOCSH_emulator.h"
#include "IocEmulator.h"
#include "xtUMLMain.h"

namespace {
using testsupport::gAllocations;
}  // namespace


// The records are only queued and counted here.
void HDW_BRIDGE_ReceivePeriodicData(int, int, bool, bool, bool, bool, bool, bool, bool, bool, int, int, int, int, int,
                                    int, int, int) {}

namespace {

void drainQueue() {
  sPeriodicData r{};
  while (GetLastPeriodicData(0, &r)) {
  }
}

// One tick: four detector samples, one identifier, one record into the queue.
void BM_Tick(benchmark::State& state) {
  UserInitializationCalloutf();
  IOCSH_emulator_RegisterDomain();
  Escher_RuntimeInit();
  IOCSH_emulator_SetGasProfilePath("");
  iocProtoInit(nullptr, 0, nullptr);
  iocDiscreteWrite(11, 64, 64);
  IOCSH_emulator_PeriodicSim* periodic = IOCSH_emulator_periodic();
  for (int i = 0; i < 2000; ++i) IOCSH_emulator_ProduceRecord(periodic);  // warm-up
  drainQueue();
  const unsigned long allocationsBefore = gAllocations;
  std::int64_t ticks = 0;
  for (auto _ : state) {
    IOCSH_emulator_ProduceRecord(periodic);
    if (++ticks % 100 == 0) {  // the model loop takes them as they come
      state.PauseTiming();
      drainQueue();
      state.ResumeTiming();
    }
  }
  state.counters["allocations_per_tick"] =
      static_cast<double>(gAllocations - allocationsBefore) / static_cast<double>(std::max<std::int64_t>(ticks, 1));
  drainQueue();
  IOCSH_emulator_Depopulate();
  GiveDataLock();
  IOCSH_emulator_UnregisterDomain();
}
BENCHMARK(BM_Tick);

// The idle wait of the loop takes the records as AnalyzerCore's start-up source does, noting when each came.
class TimedSource : public PeriodicRecordSource {
 public:
  bool waitForRecord(int timeoutMs) override { return GetLastPeriodicData(timeoutMs, &record_); }
  void processRecord() override {
    arrivals.push_back(std::chrono::steady_clock::now());
    if (!hits.empty() && record_.dTotalHits != hits.back() + 1) ++gaps;
    hits.push_back(record_.dTotalHits);
  }
  unsigned queuedRecords() override { return GetExternalEventCount(); }
  std::vector<std::chrono::steady_clock::time_point> arrivals;
  std::vector<std::uint32_t> hits;
  int gaps = 0;

 private:
  sPeriodicData record_{};
};

TimedSource* gSource = nullptr;
std::atomic<bool> gRunning{false};
double gCpuAtStart = 0;

double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void startEmulation() {
  iocProtoInit(nullptr, 0, nullptr);
  iocDiscreteWrite(11, 64, 64);
  iocPeriodicRestart();
  gCpuAtStart = processCpuSeconds();
  gRunning = true;
}

// The running emulator: the model loop with domain 8, records paced by the 10 ms model timer.
void BM_RunningEmulator(benchmark::State& state) {
  const char* env = std::getenv("EMULATOR_PACING_SECONDS");
  const double seconds = env != nullptr ? std::max(1, std::atoi(env)) : testsupport::fullOrSmoke(2.0, 0.3);
  for (auto _ : state) {
    TimedSource source;
    gSource = &source;
    gRunning = false;
    IOCSH_emulator_RegisterDomain();
    IOCSH_emulator_SetGasProfilePath("");
    Escher_SetPeriodicRecordSource(&source);
    ModelRuntimeHooks hooks;
    hooks.postOoaInit = startEmulation;
    Escher_SetRuntimeHooks(hooks);
    std::thread model([] { xtUML_Main(0, nullptr); });
    while (!gRunning) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu = processCpuSeconds() - gCpuAtStart;
    const auto stop = std::chrono::steady_clock::now();
    Escher_run_flag = false;
    model.join();
    const double wall = std::chrono::duration<double>(stop - start).count();
    while (!source.arrivals.empty() && source.arrivals.back() > stop) source.arrivals.pop_back();
    // Records in the measured window, bursts (records less than 5 ms apart) and the inter-arrival p99.
    std::vector<double> gaps;
    int bursts = source.arrivals.empty() ? 0 : 1;
    for (std::size_t i = 1; i < source.arrivals.size(); ++i) {
      const double ms = std::chrono::duration<double, std::milli>(source.arrivals[i] - source.arrivals[i - 1]).count();
      gaps.push_back(ms);
      if (ms >= 5.0) ++bursts;
    }
    std::sort(gaps.begin(), gaps.end());
    state.counters["records_per_s"] = static_cast<double>(source.arrivals.size()) / wall;
    state.counters["records"] = static_cast<double>(source.arrivals.size());
    state.counters["burst_size"] = bursts > 0 ? static_cast<double>(source.arrivals.size()) / bursts : 0;
    state.counters["interarrival_p99_ms"] = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100];
    state.counters["lost_records"] = source.gaps;
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    Escher_SetPeriodicRecordSource(nullptr);
    Escher_SetRuntimeHooks(ModelRuntimeHooks{});
    IOCSH_emulator_Depopulate();
    drainQueue();
    IOCSH_emulator_UnregisterDomain();
  }
}
BENCHMARK(BM_RunningEmulator)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
