#pragma once
// A benchmark's own root, settings folder and working folder, and the instrument it drives.
#include "ChildProcess.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"
#include "PortRange.h"
#include "SettingsStore.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <csignal>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace linkbench {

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
  // Binds the client library at `library` from the next call on.
  void use(const std::string& library) {
    ClientLibrary::Unbind();
    pcport::SettingsStore(pcport::SettingsStore::Scope::User).write("Link", "ClientLibrary", library);
  }
};

// Binds the fake client library at `library`, connects as controller and turns its store mode on (an
// upload then reads back what a download sent); false when any step fails.
inline bool storeModeOn(Session& session, const std::string& library) {
  session.use(library);
  void* lib = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return false;
  auto store = reinterpret_cast<void (*)(int)>(::dlsym(lib, "FakeClient_SetStoreMode"));
  if (store == nullptr || GC::MakeConnection(0) != 0) return false;
  store(1);
  return true;
}

// Times `call` (a transfer returning its status) once an iteration: the run is skipped with
// `notReached` unless `ready`, and marked `failed` when a call returns other than 0.
template <class State, class Call>
void timeCalls(State& state, bool ready, const char* notReached, Call call, const char* failed) {
  if (!ready) {
    state.SkipWithError(notReached);
    return;
  }
  for (auto _ : state) {
    if (call() != 0) state.SkipWithError(failed);
  }
}

// AnalyzerCore and its simulated controller on loopback, reached through the real library.
struct Core {
  testsupport::SimulatedIoc ioc;
  std::unique_ptr<testsupport::ChildProcess> core;
  // Starts both (the controller with `iocOptions`, AnalyzerCore with `env` added) and points the
  // session at 127.0.0.1; false when AnalyzerCore did not come up.
  bool launch(Session& session, const std::vector<std::string>& iocOptions = {},
              const std::vector<std::string>& env = {}) {
    using namespace std::chrono_literals;
    session.use(CLIENT_DLL);
    ioc.start(iocOptions);
    core = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"}, env);
    if (!core->waitForOutput("Started reactor task", 20s)) return false;
    const auto config = (*session.instrument)->DConfig();
    config->EthernetSelected(true);
    for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    return true;
  }
  // launch() and the controller's connection through the library; false when either fails.
  bool connect(Session& session, const std::vector<std::string>& iocOptions = {},
               const std::vector<std::string>& env = {}) {
    return launch(session, iocOptions, env) && GC::StartAnalyzerCore() == 0 && GC::MakeConnection(0) == 0;
  }
  ~Core() {
    using namespace std::chrono_literals;
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
    ClientLibrary::Unbind();
    if (core == nullptr) return;
    core->signal(SIGTERM);
    core->wait(20s);
  }
};

}  // namespace linkbench
