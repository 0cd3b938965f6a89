// AnalyzerEmulator as a program: from exec to the first answered ReadParam of 500 over 6120 (split into
// the domains' initialisation, up to the service start, and the service start), ReadParam latency
// over 6120 while it runs its model loop, and (with EMULATOR_CYCLE_BENCH=1, some minutes) the wall time
// of one analysis cycle at real pacing as `make run` starts it.
// A start takes about a second: the smoke run (--benchmark_min_time=0.001) makes one;
// --benchmark_min_time=10 gives the medians of ten.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "AnalyzerClient.h"
#include "BenchRun.h"
#include "ChildProcess.h"
#include "PortRange.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// A working folder of its own, entered for the emulator's start and left again.
struct Folder {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  std::string previous;
  Folder() {
    char here[4096] = {};
    if (::getcwd(here, sizeof here) != nullptr) previous = here;
    if (::chdir(root.dir().c_str()) != 0) previous.clear();
  }
  ~Folder() { leave(); }
  // Back to the folder the program was in (once).
  void leave() {
    const std::string back = previous;
    previous.clear();
    if (!back.empty() && ::chdir(back.c_str()) != 0) previous.clear();
  }
  std::unique_ptr<testsupport::ChildProcess> start() {
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerEmulator"), "-stderr"},
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + root.dir()});
  }
};

// One answered ReadParam of 500 on a fresh connection; false while nothing serves.
bool readOnce() {
  char name[] = "bench", none[] = "";
  unsigned long handle = 0;
  if (EstablishConnection(1, name, none, &handle) != 0) return false;
  double real = 0;
  long integer = 0;
  const bool answered = ReadParam(handle, 0, 0, 0, 500, &real, &integer) == 0;
  BreakConnection(handle);
  return answered;
}

void BM_StartToServing(benchmark::State& state) {
  startupGC(1, 0x0100007F, 0, 0, 1, nullptr);
  std::vector<double> total, domains, services;
  for (auto _ : state) {
    Folder folder;
    const Clock::time_point exec = Clock::now();
    auto emulator = folder.start();
    Clock::time_point serviceStart{}, reactor{};
    bool served = false;
    while (!served && Clock::now() - exec < 20s) {
      if (serviceStart == Clock::time_point{} && emulator->err().find("Calling HRPCInit") != std::string::npos) {
        serviceStart = Clock::now();
      }
      if (reactor == Clock::time_point{} && emulator->err().find("Started reactor task") != std::string::npos) {
        reactor = Clock::now();
      }
      served = readOnce();
      if (!served) std::this_thread::sleep_for(2ms);
    }
    const Clock::time_point end = Clock::now();
    if (!served) {
      state.SkipWithError("the emulator did not serve within 20 s");
      break;
    }
    if (serviceStart == Clock::time_point{}) serviceStart = end;
    state.SetIterationTime(seconds(end - exec));
    total.push_back(seconds(end - exec));
    domains.push_back(seconds(serviceStart - exec));
    services.push_back(seconds(end - serviceStart));
    emulator->signal(SIGKILL);  // its end is not measured
    emulator->wait(10s);
  }
  shutdownGC();
  state.counters["median_s"] = percentile(total, 0.5);
  state.counters["domains_init_median_s"] = percentile(domains, 0.5);
  state.counters["service_start_median_s"] = percentile(services, 0.5);
}
BENCHMARK(BM_StartToServing)->UseManualTime()->Unit(benchmark::kMillisecond);

// From SIGTERM to the end of the process, once the emulator serves: on a fresh folder (Arg 0: its
// first start has just committed the whole new database, 684 blocks to each file) and on a folder
// it started in before (Arg 1). The PC launcher kills a program that has not ended after 5 s.
void BM_SigtermToExit(benchmark::State& state) {
  startupGC(1, 0x0100007F, 0, 0, 1, nullptr);
  std::vector<double> ends;
  for (auto _ : state) {
    Folder folder;
    if (state.range(0) == 1) {
      auto first = folder.start();
      if (!first->waitForOutput("Started reactor task", 20s)) {
        state.SkipWithError("the emulator did not start");
        break;
      }
      first->signal(SIGTERM);
      first->wait(20s);
    }
    auto emulator = folder.start();
    bool served = false;
    for (const Clock::time_point begin = Clock::now(); !served && Clock::now() - begin < 20s;) {
      served = readOnce();
      if (!served) std::this_thread::sleep_for(2ms);
    }
    if (!served) {
      state.SkipWithError("the emulator did not serve within 20 s");
      break;
    }
    const Clock::time_point signalled = Clock::now();
    emulator->signal(SIGTERM);
    if (!emulator->wait(20s)) {
      state.SkipWithError("the emulator did not end within 20 s of SIGTERM");
      break;
    }
    state.SetIterationTime(seconds(Clock::now() - signalled));
    ends.push_back(seconds(Clock::now() - signalled));
  }
  shutdownGC();
  state.counters["median_s"] = percentile(ends, 0.5);
  state.counters["max_s"] = percentile(ends, 1.0);
}
BENCHMARK(BM_SigtermToExit)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(testsupport::onePassWhenSmoke);

// The emulator that the latency benchmark reads from: started at its first run and ended with the
// program, since the library may run a benchmark several times on its way to the minimum time.
struct ServingEmulator {
  Folder folder;
  std::unique_ptr<testsupport::ChildProcess> child = folder.start();
  const bool serving = child->waitForOutput("Started reactor task", 20s);
  ServingEmulator() { folder.leave(); }
  ~ServingEmulator() {
    child->signal(SIGKILL);  // its end is not measured
    child->wait(10s);
  }
};

void BM_ReadParamWhileRunning(benchmark::State& state) {
  static ServingEmulator emulator;
  if (!emulator.serving) {
    state.SkipWithError("the emulator did not start");
    return;
  }
  // Its port range, whatever another benchmark's range did to the variable since.
  ::setenv("ANALYZER_PORT_OFFSET", std::to_string(emulator.folder.ports.offset()).c_str(), 1);
  startupGC(1, 0x0100007F, 0, 0, 1, nullptr);
  char name[] = "bench", none[] = "";
  unsigned long handle = 0;
  if (EstablishConnection(1, name, none, &handle) != 0) {
    state.SkipWithError("no connection");
    shutdownGC();
    return;
  }
  std::vector<double> latencies;
  for (auto _ : state) {
    double real = 0;
    long integer = 0;
    const Clock::time_point t0 = Clock::now();
    if (ReadParam(handle, 0, 0, 0, 500, &real, &integer) != 0) state.SkipWithError("read failed");
    latencies.push_back(seconds(Clock::now() - t0) * 1e3);
  }
  BreakConnection(handle);
  shutdownGC();
  state.counters["p50_ms"] = percentile(latencies, 0.5);
  state.counters["p99_ms"] = percentile(latencies, 0.99);
}
BENCHMARK(BM_ReadParamWhileRunning)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One analysis cycle at real pacing: the emulator as `make run` starts it (natural-gas.method applied,
// automation running continuously), the time between consecutive results, seen as steps of the
// analysis counter (2202) read over 6120 every 50 ms. Three results give two cycles.
void BM_CycleAtRealPacing(benchmark::State& state) {
  constexpr unsigned long kCounter = 2202;
  constexpr int kCycles = 2;
  for (auto _ : state) {
    testsupport::TempRoot root;
    testsupport::PortRange ports;
    const std::string program = testsupport::builtProgram("AnalyzerEmulator");
    testsupport::ChildProcess script(
        std::vector<std::string>{"/bin/bash", testsupport::sourcePath("tools/run-emulator.sh"),
                                 program.substr(0, program.rfind("/bin/"))},
        std::vector<std::string>{"EMULATOR_FOLDER=" + root.dir() + "/emulator", "XDG_RUNTIME_DIR=" + root.dir()});
    if (!script.waitForOutput("natural-gas.method applied with paramload", 120s)) {
      script.signal(SIGINT);  // the script ends the emulator and waits for it
      script.wait(30s);
      state.SkipWithError("the method was not applied within 120 s");
      break;
    }
    startupGC(1, 0x0100007F, 0, 0, 1, nullptr);
    char name[] = "bench", none[] = "";
    unsigned long handle = 0;
    std::vector<double> cycles;
    if (EstablishConnection(1, name, none, &handle) == 0) {
      auto counter = [&]() {
        double real = 0;
        long integer = -1;
        return ReadParam(handle, 0, 0, 0, kCounter, &real, &integer) == 0 ? integer : -1;
      };
      long last = counter();
      Clock::time_point lastStep{};
      const Clock::time_point deadline = Clock::now() + 120s * (kCycles + 2);
      while (static_cast<int>(cycles.size()) < kCycles && Clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        const long now = counter();
        if (now == last || now < 0) continue;
        const Clock::time_point at = Clock::now();
        if (lastStep != Clock::time_point{}) cycles.push_back(seconds(at - lastStep));
        lastStep = at;
        last = now;
      }
      BreakConnection(handle);
    }
    shutdownGC();
    script.signal(SIGINT);  // the script ends the emulator and waits for it
    script.wait(30s);
    if (static_cast<int>(cycles.size()) < kCycles) {
      state.SkipWithError("fewer results than expected within the time allowed");
      break;
    }
    double sum = 0;
    for (double c : cycles) sum += c;
    state.SetIterationTime(sum / static_cast<double>(cycles.size()));
    state.counters["cycle_min_s"] = *std::min_element(cycles.begin(), cycles.end());
    state.counters["cycle_max_s"] = *std::max_element(cycles.begin(), cycles.end());
  }
}
// Minutes long: registered only when asked for, so the smoke run of the benchmarks stays short.
const bool gCycleAtRealPacing = std::getenv("EMULATOR_CYCLE_BENCH") != nullptr &&
                                benchmark::RegisterBenchmark("BM_CycleAtRealPacing", BM_CycleAtRealPacing)
                                        ->Iterations(1)
                                        ->UseManualTime()
                                        ->Unit(benchmark::kSecond) != nullptr;

}  // namespace
