// The client-library binding: a 199-item list read through GC::ReadList and the real library against
// AnalyzerCore (compare ClientDllBench's BM_ReadParamList199 for the library alone), and a single-value
// read with its message-pump pass on the scripted stand-in library.
#include <dlfcn.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchRun.h"
#include "ChildProcess.h"
#include "ClientLibrary.h"
#include "EventLoop.h"
#include "GC.h"
#include "IInstrument.h"
#include "OspreyModule.h"
#include "PortRange.h"
#include "SettingsStore.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

// A root, a settings folder and a working folder of the benchmark's own.
struct Session {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  // Kept to the end of the process: the modules it holds are per thread and go first at exit.
  ComRef<IInstrument>* instrument;
  Session() {
    root.prepare("/var/halvex/trace.txt");
    root.writeFile("/work/AnalyzerClientDll.ini", "[connect] ping=off\n");
    ::setenv("XDG_CONFIG_HOME", (root.dir() + "/config").c_str(), 1);
    if (::chdir(root.path("/work").c_str()) != 0) std::abort();
    instrument = new ComRef<IInstrument>(createObject<IInstrument>());
  }
  void use(const std::string& library) {
    ClientLibrary::Unbind();
    pcport::SettingsStore(pcport::SettingsStore::Scope::User).write("Link", "ClientLibrary", library);
  }
};

Session& session() {
  static Session s;
  return s;
}

struct Core {
  testsupport::SimulatedIoc ioc;
  std::unique_ptr<testsupport::ChildProcess> core;
  bool ready = false;
  Core() {
    session().use(CLIENT_DLL);
    ioc.start();
    core = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"});
    if (!core->waitForOutput("Started reactor task", 20s)) return;
    const auto config = (*session().instrument)->DConfig();
    config->EthernetSelected(true);
    for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    ready = GC::StartAnalyzerCore() == 0 && GC::MakeConnection(1) == 0;
  }
  ~Core() {
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
    ClientLibrary::Unbind();
    core->signal(SIGTERM);
    core->wait(20s);
  }
};

void BM_ReadList199ThroughTheBinding(benchmark::State& state) {
  static Core core;
  if (!core.ready) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  GC::WorkingList list;
  double sum = 0;
  for (auto _ : state) {
    list.Begin();
    for (int i = 0; i < 199; ++i) list.Add(104);
    if (GC::ReadList(list, [&](const ParamList& item, GC::Staging& s) { s.Store([&sum, v = item.realvalue] { sum += v; }); },
                     "Bench") != 0)
      state.SkipWithError("list read failed");
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadList199ThroughTheBinding)->UseRealTime()->Iterations(testsupport::fullOrSmoke(2000, 5));

#ifdef FAKE_CLIENT
void BM_SingleValueReadWithPumpOnTheFake(benchmark::State& state) {
  session().use(FAKE_CLIENT);
  pcport::ManualEventLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  if (GC::MakeConnection(1) != 0) state.SkipWithError("no connection");
  double real = 0;
  std::int32_t integer = 0;
  for (auto _ : state) {
    loop.post([] {});
    if (Osprey::ReadParam(ClientLibrary::ConnectionHandle(), 0, 1, 0, 204, real, integer) != 0)
      state.SkipWithError("read failed");
  }
  pcport::EventLoop::setCurrent(nullptr);
  ClientLibrary::Unbind();
}
BENCHMARK(BM_SingleValueReadWithPumpOnTheFake)->Iterations(testsupport::fullOrSmoke(100000, 10));
#endif

}  // namespace
