// The client library against AnalyzerCore: a 199-item ReadParamList round trip beside a bare TCP
// echo of the same bytes, ReadParam calls from 5 threads on 5 handles, and a whole webjson status run
// from process start to exit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "AnalyzerClient.h"
#include "ChildProcess.h"
#include "EchoServer.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

struct Core {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::SimulatedIoc ioc;  // AnalyzerCore starts its reactor only with an IO controller
  std::unique_ptr<testsupport::ChildProcess> core;
  unsigned long handles[5] = {};
  Core() {
    root.prepare("/var/halvex/trace.txt");
    ioc.start();
    core = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"});
    core->waitForOutput("Started reactor task", 20s);
    startupGC(1, 0x0100007F, 0, 0, 1, nullptr);
    char name[] = "bench", credential[] = "";
    for (unsigned long& h : handles) EstablishConnection(1, name, credential, &h);
  }
  ~Core() {
    for (unsigned long h : handles) BreakConnection(h);
    shutdownGC();
    core->signal(SIGTERM);
    core->wait(20s);
  }
};

Core& core() {
  static Core c;
  return c;
}

void BM_ReadParamList199(benchmark::State& state) {
  const unsigned long h = core().handles[0];
  std::vector<ParamList> list(199);
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = ParamList{0, 0, 0, 104, 0, 0, 0};
  for (auto _ : state) {
    if (ReadParamList(h, list.data(), 199) != 0) state.SkipWithError("list read failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadParamList199)->UseRealTime();

// The same request and reply sizes (3240 and 3232 bytes with the frame) echoed by a bare server.
void BM_BareEchoOfListBytes(benchmark::State& state) {
  const int fd = benchecho::connectTo(benchecho::echoPort());
  std::vector<char> out(3240, 'x'), in(3240);
  for (auto _ : state) {
    ::send(fd, out.data(), out.size(), 0);
    std::size_t got = 0;
    while (got < in.size()) {
      const ssize_t n = ::recv(fd, in.data() + got, in.size() - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareEchoOfListBytes)->UseRealTime();

void BM_ReadParamFiveThreadsFiveHandles(benchmark::State& state) {
  const unsigned long h = core().handles[state.thread_index() % 5];
  double real = 0;
  long integer = 0;
  for (auto _ : state) {
    if (ReadParam(h, 0, 1, 0, 204, &real, &integer) != 0) state.SkipWithError("read failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadParamFiveThreadsFiveHandles)->Threads(5)->UseRealTime();

void BM_WebjsonStatusRun(benchmark::State& state) {
  core();
  for (auto _ : state) {
    testsupport::ChildProcess run({testsupport::builtProgram("webjson")});
    if (!run.wait(20s) || run.exitCode() != 0) state.SkipWithError("webjson failed");
  }
}
BENCHMARK(BM_WebjsonStatusRun)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
