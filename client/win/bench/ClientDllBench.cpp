// libAnalyzerClientDll.so bound by name: start-up with and without the ping, a 199-item ReadParamList
// against AnalyzerCore (compare ClientBench's figure for libAnalyzerClient), ReadParam from 5 threads on
// 5 handles.
#include <dlfcn.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BenchRun.h"
#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using UL = unsigned long;

struct ParamItem {
  std::uint32_t Channel, Method, Step, ParmID;
  double realvalue;
  std::int32_t intvalue;
  std::uint32_t ServiceStatus;
};

struct Dll {
  void* lib = ::dlopen(CLIENT_DLL, RTLD_NOW | RTLD_LOCAL);
  template <class F>
  F fn(const char* name) const {
    return reinterpret_cast<F>(::dlsym(lib, name));
  }
  long (*startupGC)(long, long, long, long, long, char*) = fn<decltype(startupGC)>("startupGC");
  void (*shutdownGC)() = fn<decltype(shutdownGC)>("shutdownGC");
  UL (*EstablishConnection)(UL, char*, char*, UL*) = fn<decltype(EstablishConnection)>("EstablishConnection");
  UL (*BreakConnection)(UL) = fn<decltype(BreakConnection)>("BreakConnection");
  UL (*ReadParam)(UL, UL, UL, UL, UL, double*, long*) = fn<decltype(ReadParam)>("ReadParam");
  UL (*ReadParamList)(UL, ParamItem*, UL) = fn<decltype(ReadParamList)>("ReadParamList");
};

Dll& dll() {
  static Dll d;
  return d;
}

// A working directory of its own (debug files, settings file).
struct Folder {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  Folder() {
    root.prepare("/var/halvex/trace.txt");
    root.writeFile("/off/AnalyzerClientDll.ini", "[connect] ping=off\n");
    root.prepare("/on/x");
  }
};

Folder& folder() {
  static Folder f;
  return f;
}

void startStop(benchmark::State& state, const char* dir) {
  if (::chdir(folder().root.path(dir).c_str()) != 0) state.SkipWithError("chdir");
  for (auto _ : state) {
    if (dll().startupGC(1, 0x0100007F, 0, 0, 0, nullptr) != 0) state.SkipWithError("startupGC failed");
    dll().shutdownGC();
  }
}
void BM_StartupWithPing(benchmark::State& state) { startStop(state, "/on"); }
// Each start-up waits for the ping's two echoes, a second apart.
BENCHMARK(BM_StartupWithPing)->Iterations(testsupport::fullOrSmoke(3, 1))->UseRealTime()->Unit(benchmark::kMillisecond);
void BM_StartupPingOff(benchmark::State& state) { startStop(state, "/off"); }
BENCHMARK(BM_StartupPingOff)->UseRealTime()->Unit(benchmark::kMillisecond);

struct Core {
  testsupport::SimulatedIoc ioc;
  std::unique_ptr<testsupport::ChildProcess> core;
  UL handles[5] = {};
  Core() {
    folder();
    ioc.start();
    core = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"});
    core->waitForOutput("Started reactor task", 20s);
    if (::chdir(folder().root.path("/off").c_str()) != 0) return;
    dll().startupGC(1, 0x0100007F, 0, 0, 1, nullptr);
    char name[] = "bench", credential[] = "";
    for (UL& h : handles) dll().EstablishConnection(1, name, credential, &h);
  }
  ~Core() {
    for (UL h : handles) dll().BreakConnection(h);
    dll().shutdownGC();
    core->signal(SIGTERM);
    core->wait(20s);
  }
};

Core& core() {
  static Core c;
  return c;
}

void BM_ReadParamList199(benchmark::State& state) {
  const UL h = core().handles[0];
  std::vector<ParamItem> list(199);
  for (ParamItem& p : list) p = ParamItem{0, 0, 0, 104, 0, 0, 0};
  for (auto _ : state) {
    if (dll().ReadParamList(h, list.data(), 199) != 0) state.SkipWithError("list read failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadParamList199)->UseRealTime();

void BM_ReadParamFiveThreadsFiveHandles(benchmark::State& state) {
  const UL h = core().handles[state.thread_index() % 5];
  double real = 0;
  long integer = 0;
  for (auto _ : state) {
    if (dll().ReadParam(h, 0, 1, 0, 204, &real, &integer) != 0) state.SkipWithError("read failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadParamFiveThreadsFiveHandles)->Threads(5)->UseRealTime();

}  // namespace
