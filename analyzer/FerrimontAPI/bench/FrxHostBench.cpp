// Against AnalyzerCore running on a seeded archive folder, over 6120: a 199-item ReadParamList of
// archive values (parameters 12001-12015), the client library's round trip, the server's routes and
// the archive's record copies together; and a burst of logged writes until PARAMCHN.DAT has them all.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnalyzerClient.h"
#include "BenchRun.h"
#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

struct Core {
  testsupport::PortRange ports;
  testsupport::TempRoot root;
  testsupport::SimulatedIoc ioc;
  std::unique_ptr<testsupport::ChildProcess> core;
  unsigned long handle = 0;
  bool ready = false;
  Core() {
    root.prepare("/var/halvex/trace.txt");
    testsupport::ChildProcess seed({testsupport::builtProgram("frx_seed")});
    if (!seed.wait(20s) || seed.exitCode() != 0) return;
    ioc.start();
    core = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"},
        std::vector<std::string>{});
    if (!core->waitForOutput("Started reactor task", 20s)) return;
    if (startupGC(1, 0x0100007F, 0, 0, 1, nullptr) != 0) return;
    char name[] = "ArchiveBench", credential[] = "";
    ready = EstablishConnection(0, name, credential, &handle) == 0;
  }
  ~Core() {
    if (handle != 0) BreakConnection(handle);
    shutdownGC();
    if (core) {
      core->signal(SIGTERM);
      core->wait(20s);
    }
  }
};

Core& core() {
  static Core c;
  return c;
}

// 199 items spread over every archive parameter: running records of every stream and history entries.
std::vector<ParamList> archiveList() {
  static const std::uint32_t items[] = {1, 2, 3, 4, 5, 6, 7, 8, 101, 102, 103, 104, 105, 153, 1001, 1002, 1019};
  static const std::uint32_t historyItems[] = {1, 6, 9, 10, 51, 54, 101, 153, 1001, 1019};
  std::vector<ParamList> list;
  for (std::uint32_t n = 0; list.size() < 199; ++n) {
    ParamList p{};
    const std::uint32_t parameter = 12001 + n % 15;
    p.ParmID = parameter;
    if (parameter == 12015) {
      p.Channel = n % 4;
      p.Step = historyItems[n % (sizeof historyItems / sizeof historyItems[0])];
    } else {
      p.Channel = 1 + n % 4;
      p.Step = items[n % (sizeof items / sizeof items[0])];
    }
    if (parameter == 12013 || parameter == 12014) p.Channel = 0, p.Step = 0;
    list.push_back(p);
  }
  return list;
}

void BM_ArchiveReadParamList199(benchmark::State& state) {
  Core& c = core();
  if (!c.ready) {
    state.SkipWithError("AnalyzerCore did not start");
    return;
  }
  const std::vector<ParamList> model = archiveList();
  std::vector<ParamList> list = model;
  for (auto _ : state) {
    list = model;
    if (ReadParamList(c.handle, list.data(), static_cast<unsigned long>(list.size())) != 0) {
      state.SkipWithError("ReadParamList failed");
      break;
    }
  }
  for (const ParamList& p : list)
    if (p.ServiceStatus != 0) state.SkipWithError(("item failed: parameter " + std::to_string(p.ParmID)).c_str());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_ArchiveReadParamList199)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A burst of logged writes from one client (the run time of channel 1, each write a change), timed
// from the first write until the last change is in PARAMCHN.DAT: the audit log's burst throughput
// end to end, changes per second. 1000 a burst (100 in the smoke run).
bool lastRecordIs(const std::string& file, long value) {
  std::ifstream in(file, std::ios::binary);
  const std::string ring((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string want = std::to_string(value);
  for (std::size_t at = 0; at + 78 <= ring.size(); at += 78) {
    const std::string label = ring.substr(at + 11, 25), now = ring.substr(at + 56, 20);
    if (label.compare(0, 13, "Ch#1 Run time") == 0 && now.substr(0, now.find('\0')) == want) return true;
  }
  return false;
}

void BM_LoggedWriteBurst(benchmark::State& state) {
  Core& c = core();
  if (!c.ready || !c.core->waitForOutput("FRX HandlePowerOnOffEvent End", 20s)) {
    state.SkipWithError("AnalyzerCore did not start");
    return;
  }
  const int burst = testsupport::fullOrSmoke(1000, 100);
  const std::string log = c.root.path("/var/halvex/PARAMCHN.DAT");
  static long seq = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    long value = 0;
    for (int k = 0; k < burst; ++k) {
      value = 10 + (seq++ % 3590);  // within the run time's limits, each a change
      if (WriteParam(c.handle, 0, 1, 0, 204, static_cast<double>(value), value) != 0) {
        state.SkipWithError("WriteParam failed");
        return;
      }
    }
    while (!lastRecordIs(log, value)) {
      if (std::chrono::steady_clock::now() - start > 60s) {
        state.SkipWithError("the burst was not logged within 60 s");
        return;
      }
      std::this_thread::sleep_for(1ms);
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_LoggedWriteBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(testsupport::onePassWhenSmoke);

}  // namespace
