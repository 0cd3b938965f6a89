// The site information: one download and one upload of a full site
// information (four full texts and 16 full stream names: three write lists, then 17 read lists), on
// the scripted fake client library (CPU) and through the real library against AnalyzerCore on loopback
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
#include "BenchSession.h"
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

using linkbench::Session;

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
    state.SkipWithError("no fake client library");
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

struct Core : linkbench::Core {
  bool ready = false;
  Core() { ready = connect(session()); }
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
