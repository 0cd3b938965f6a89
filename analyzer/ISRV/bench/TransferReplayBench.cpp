// The PC's transfers against AnalyzerCore with its simulators, sent again as fast as the server answers:
// the replay scripts run once and record their requests, then the application's download (every list
// and the display refresh) and upload and the configuration upload's six lists are sent from here,
// one iteration being one whole transfer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "EchoServer.h"
#include "IsrvRequests.h"
#include "PortRange.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

struct Request {
  std::uint32_t service;
  std::string body;  // begins with the recording connection's handle
};

using isrvload::be32;
using isrvload::frame;

std::string unhex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// One response frame, whatever its length; its status, or -1 when the connection failed.
long roundTrip(int fd, const std::string& request, std::string& reply) {
  if (!loadgen::sendAll(fd, request) || !loadgen::recvExactly(fd, reply, HRPC_HEADER_SIZE)) return -1;
  const std::uint32_t n = hrpcwire::getBE32(reinterpret_cast<const unsigned char*>(reply.data()) + 16);
  if (n < 24 || !loadgen::recvExactly(fd, reply, n)) return -1;
  return hrpcwire::getBE32(reinterpret_cast<const unsigned char*>(reply.data()) + 20);
}

// AnalyzerCore with the simulated IO controller (channel 1 fitted); the scripts' requests by step.
struct Core {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  std::unique_ptr<testsupport::ChildProcess> ioc, core;
  std::map<std::string, std::vector<Request>> steps;
  std::string error;
  Core() {
    root.prepare("/var/halvex/trace.txt");
    ioc = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("IocSimulator"), "--fitted", "1"});
    if (!ioc->waitForOutput("linked as", 10s)) {
      error = "no IO controller";
      return;
    }
    core = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"});
    if (!core->waitForOutput("Started reactor task", 20s)) {
      error = "AnalyzerCore did not start";
      return;
    }
    const std::string record = root.path("/requests.txt");
    for (const char* script : {"application.py", "configuration.py"}) {
      testsupport::ChildProcess replay(
          {"/usr/bin/env", "TRANSFER_RECORD=" + record, "/usr/bin/python3",
           testsupport::sourcePath(std::string("analyzer/ISRV/tests/transfers/") + script),
           std::to_string(ports.port(6120)), testsupport::sourcePath("analyzer/Inst/tests"), "0"});
      if (!replay.wait(60s) || replay.exitCode() != 0) {
        error = std::string(script) + " failed: " + replay.err();
        return;
      }
    }
    std::ifstream in(record);
    std::string line;
    while (std::getline(in, line)) {
      const auto a = line.find('\t'), b = line.find('\t', a + 1);
      steps[line.substr(0, a)].push_back(
          {static_cast<std::uint32_t>(std::stoul(line.substr(a + 1, b - a - 1))), unhex(line.substr(b + 1))});
    }
  }
  ~Core() {
    if (!core) return;
    core->signal(SIGTERM);
    core->wait(20s);
  }
};

Core& core() {
  static Core c;
  return c;
}

// Sends a step's requests, patched to this connection's handle, once per iteration; every list must be
// served (0, or 28 for the items the analyser does not serve yet).
void replayStep(benchmark::State& state, const std::string& step) {
  Core& c = core();
  const auto it = c.steps.find(step);
  if (!c.error.empty() || it == c.steps.end()) {
    state.SkipWithError(c.error.empty() ? ("no requests recorded for " + step).c_str() : c.error.c_str());
    return;
  }
  const int fd = benchecho::connectTo(c.ports.port(6120));
  std::string reply;
  if (fd < 0 || roundTrip(fd, frame(ISRV_ESTABLISH_CONNECTION, be32(0) + be32(0) + std::string(LOGIN_INFO_WIRE_SIZE, '\0')),
                          reply) != 0) {
    state.SkipWithError("no controller connection");
    if (fd >= 0) ::close(fd);
    return;
  }
  const std::string handle = reply.substr(24, 4);
  std::vector<std::string> requests;
  std::size_t lists = 0;
  for (const Request& r : it->second) {
    requests.push_back(frame(r.service, handle + r.body.substr(4)));
    lists += (r.service == ISRV_READ_PARAM_LIST || r.service == ISRV_WRITE_PARAM_LIST) ? 1 : 0;
  }
  for (auto _ : state) {
    for (const std::string& request : requests) {
      const long status = roundTrip(fd, request, reply);
      if (status != 0 && status != 28) {
        state.SkipWithError(("a request answered " + std::to_string(status)).c_str());
        ::close(fd);
        return;
      }
    }
  }
  state.counters["requests"] = static_cast<double>(requests.size());
  state.counters["lists"] = static_cast<double>(lists);
  ::close(fd);
}

void BM_ApplicationDownload(benchmark::State& state) { replayStep(state, "method 1: download lists taken"); }
BENCHMARK(BM_ApplicationDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_DisplayRefreshCommand(benchmark::State& state) { replayStep(state, "display refresh 11004"); }
BENCHMARK(BM_DisplayRefreshCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ApplicationUpload(benchmark::State& state) { replayStep(state, "method 1: upload gives the settings sent"); }
BENCHMARK(BM_ApplicationUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ConfigurationUploadSixLists(benchmark::State& state) { replayStep(state, "the six lists read"); }
BENCHMARK(BM_ConfigurationUploadSixLists)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
