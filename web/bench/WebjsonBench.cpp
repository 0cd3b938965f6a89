// Whole webjson runs, process start to exit, with the sections' value fixture (channel 1 with 3 peaks,
// channel 2 with 130 of which 100 print): reads against AnalyzerCore, the sequence download against the
// recording peer, which carries out its clear and append commands.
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

// One server at a time under its own root and port range: AnalyzerCore for what the analyser answers,
// or the recording peer (the 6120 server over the stand-in) where a download needs its commands carried out.
// CoreFull: AnalyzerCore with four channels of 100 peaks each (the most -c prints).
enum class Kind { Core, CoreFull, Peer };

struct Server {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  std::unique_ptr<testsupport::ChildProcess> ioc, server;
  std::string sequenceFile;
  Kind kind_;
  explicit Server(Kind kind) : kind_(kind) {
    root.prepare("/var/halvex/trace.txt");
    std::string fixture =
        "ANALYZER_PS_FIXTURE=" + testsupport::sourcePath("web/tests/fixtures/sections/main_fixture.json");
    if (kind == Kind::CoreFull) {
      const std::string path = root.path("/full_tables.json");
      std::ofstream(path) << R"({"programs":[)"
                          << R"({"channel":1,"program":1,"steps":100},{"channel":2,"program":1,"steps":100},)"
                          << R"({"channel":3,"program":1,"steps":100},{"channel":4,"program":1,"steps":100}]})";
      fixture = "ANALYZER_PS_FIXTURE=" + path;
    }
    if (kind != Kind::Peer) {
      ioc = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{testsupport::builtProgram("IocSimulator")});
      ioc->waitForOutput("linked as", 10s);
      server = std::make_unique<testsupport::ChildProcess>(
          std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"},
          std::vector<std::string>{fixture});
      server->waitForOutput("Started reactor task", 20s);
    } else {
      server = std::make_unique<testsupport::ChildProcess>(
          std::vector<std::string>{testsupport::builtProgram("IsrvStandInPeer")}, std::vector<std::string>{fixture});
      server->waitForOutput("ready", 20s);
    }
    sequenceFile = root.path("/sequence.json");
    std::ofstream out(sequenceFile);
    out << R"({"Table_repeat": 1, "total": 20, "rows": [)";
    for (int i = 0; i < 20; ++i) out << (i ? "," : "") << R"({"Type": "Analysis", "Repeat": 1, "Stream": 2})";
    out << "]}";
  }
  ~Server() {
    // Killed, not stopped: a stop soon after the start waits for the parameter database's first
    // writes, seconds that nothing here measures, and the folder goes with the server.
    server->signal(kind_ == Kind::Peer ? SIGTERM : SIGKILL);
    server->wait(20s);
    if (ioc) {
      ioc->signal(SIGTERM);
      ioc->wait(10s);
    }
  }
};

Server& server(Kind kind) {
  static std::unique_ptr<Server> current;
  static Kind currentKind = Kind::Core;
  if (!current || currentKind != kind) {
    current.reset();
    current = std::make_unique<Server>(kind);
    currentKind = kind;
  }
  return *current;
}

// `expected`: a text the output must hold, so a refused run is not timed as a success.
void runWebjson(benchmark::State& state, Kind kind, std::vector<std::string> args, const std::string& expected = "") {
  server(kind);
  args.insert(args.begin(), testsupport::builtProgram("webjson"));
  for (auto _ : state) {
    testsupport::ChildProcess run(args);
    if (!run.wait(30s) || run.exitCode() != 0 || run.out().empty() ||
        run.out().find(expected) == std::string::npos) {
      state.SkipWithError("webjson run failed");
      break;
    }
  }
}

void BM_Status(benchmark::State& state) { runWebjson(state, Kind::Core, {"-t"}); }
void BM_Config(benchmark::State& state) { runWebjson(state, Kind::Core, {"-g"}); }
void BM_SequenceRead(benchmark::State& state) { runWebjson(state, Kind::Core, {"-q"}); }
void BM_Alarms(benchmark::State& state) { runWebjson(state, Kind::Core, {"-a"}); }
void BM_CalibrationRead103Peaks(benchmark::State& state) { runWebjson(state, Kind::Core, {"-c"}); }
void BM_CalibrationRead400Peaks(benchmark::State& state) { runWebjson(state, Kind::CoreFull, {"-c"}, "\"total\": 400"); }
void BM_SequenceWrite20Lines(benchmark::State& state) {
  runWebjson(state, Kind::Peer, {"-Q", server(Kind::Peer).sequenceFile}, "Success!");
}
BENCHMARK(BM_Status)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Config)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SequenceRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Alarms)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CalibrationRead103Peaks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CalibrationRead400Peaks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SequenceWrite20Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace


