// The site information: one download and one upload of a full site
// information (four full texts and 16 full stream names: three write lists, then 17 read lists), on
// the scripted stand-in library (CPU) and through the real library against AnalyzerCore on loopback
// (wall time).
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
#include "GC.h"
#include "IInstrument.h"
#include "PortRange.h"
#include "SettingsStore.h"
#include "SimulatedIoc.h"
#include "SiteInfo.h"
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

// The fullest site: 425 items down, 85 + 16 x 20 up. Values within the analyser's limits.
void fullSite() {
  const auto instrument = *session().instrument;
  const auto config = instrument->DConfig();
  config->InstrInfo()->MPUFirmware(5.0);
  config->AutoSamplerIndex(1);
  config->SamplerMaxStreams(16);
  const auto site = instrument->DSiteInfo();
  site->CustomerID("Customer 0123456789A");
  site->TAGNumber("TAG-0123456789-ABCDE");
  site->Cylinder1TAG("CYL1-0123456789-ABCD");
  site->Cylinder2TAG("CYL2-0123456789-ABCD");
  site->ContractHour(6);
  site->ContractMinute(30);
  site->DensityStorage(1);
  site->CalGasHV(38.265);
  site->CalGasRelDens(0.5832);
  for (int s = 0; s < 16; ++s) site->StreamTAG(s, "Stream name number " + std::to_string(s % 10));
}

#ifdef FAKE_CLIENT
void BM_SiteInfoDownloadUploadOnTheFake(benchmark::State& state) {
  session().use(FAKE_CLIENT);
  // The same loaded copy the binding uses: its record of calls is emptied between iterations.
  void* fake = ::dlopen(FAKE_CLIENT, RTLD_NOW | RTLD_LOCAL);
  auto reset = fake != nullptr ? reinterpret_cast<void (*)()>(::dlsym(fake, "FakeClient_Reset")) : nullptr;
  if (reset == nullptr) {
    state.SkipWithError("no stand-in library");
    return;
  }
  fullSite();
  for (auto _ : state) {
    state.PauseTiming();
    reset();
    const bool connected = GC::MakeConnection(0) == 0;
    state.ResumeTiming();
    if (!connected || SiteInfo::DownloadSiteInfo() != 0 || SiteInfo::UploadSiteInfo() != 0)
      state.SkipWithError("transfer failed");
  }
  ClientLibrary::Unbind();
  ::dlclose(fake);
}
BENCHMARK(BM_SiteInfoDownloadUploadOnTheFake)->Iterations(testsupport::fullOrSmoke(2000, 3));
#endif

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
    ready = GC::StartAnalyzerCore() == 0 && GC::MakeConnection(0) == 0;
  }
  ~Core() {
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
    ClientLibrary::Unbind();
    core->signal(SIGTERM);
    core->wait(20s);
  }
};

void BM_SiteInfoDownloadUploadOnAnalyzerCore(benchmark::State& state) {
  static Core core;
  if (!core.ready) {
    state.SkipWithError("AnalyzerCore not reached");
    return;
  }
  fullSite();
  for (auto _ : state) {
    if (SiteInfo::DownloadSiteInfo() != 0 || SiteInfo::UploadSiteInfo() != 0) state.SkipWithError("transfer failed");
  }
}
BENCHMARK(BM_SiteInfoDownloadUploadOnAnalyzerCore)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(200, 2));

}  // namespace
