// Whole webjson runs, process start to exit, against AnalyzerCore with the parameter-server stand-in
// and the sections' value fixture (channel 1 with 3 peaks, channel 2 with 130 of which 100 print).
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PortRange.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

struct Core {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  std::unique_ptr<testsupport::ChildProcess> ioc, core;
  std::string sequenceFile;
  Core() {
    root.prepare("/var/halvex/trace.txt");
    ioc = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{testsupport::builtProgram("IocSimulator")});
    ioc->waitForOutput("linked as", 10s);
    core = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"},
        std::vector<std::string>{"ANALYZER_PS_FIXTURE=" +
                                 testsupport::sourcePath("web/tests/fixtures/sections/main_fixture.json")});
    core->waitForOutput("Started reactor task", 20s);
    sequenceFile = root.path("/sequence.json");
    std::ofstream out(sequenceFile);
    out << R"({"Table_repeat": 1, "total": 20, "rows": [)";
    for (int i = 0; i < 20; ++i) out << (i ? "," : "") << R"({"Type": "Analysis", "Repeat": 1, "Stream": 2})";
    out << "]}";
  }
  ~Core() {
    core->signal(SIGTERM);
    core->wait(20s);
    ioc->signal(SIGTERM);
    ioc->wait(10s);
  }
};

Core& core() {
  static Core c;
  return c;
}

void runWebjson(benchmark::State& state, std::vector<std::string> args) {
  core();
  args.insert(args.begin(), testsupport::builtProgram("webjson"));
  for (auto _ : state) {
    testsupport::ChildProcess run(args);
    if (!run.wait(30s) || run.exitCode() != 0 || run.out().empty()) state.SkipWithError("webjson run failed");
  }
}

void BM_Status(benchmark::State& state) { runWebjson(state, {"-t"}); }
void BM_Config(benchmark::State& state) { runWebjson(state, {"-g"}); }
void BM_SequenceRead(benchmark::State& state) { runWebjson(state, {"-q"}); }
void BM_Alarms(benchmark::State& state) { runWebjson(state, {"-a"}); }
void BM_CalibrationRead103Peaks(benchmark::State& state) { runWebjson(state, {"-c"}); }
void BM_SequenceWrite20Lines(benchmark::State& state) { runWebjson(state, {"-Q", core().sequenceFile}); }

BENCHMARK(BM_Status)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Config)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SequenceRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Alarms)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CalibrationRead103Peaks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SequenceWrite20Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace


