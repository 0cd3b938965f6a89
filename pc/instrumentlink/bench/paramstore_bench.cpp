// The parameter-store bridge's cost: one status update with four installed channels, the stream
// position and the six inputs (27 stores through the store library and its record locks), alone and
// while a second process reads the same records without pause. The status poll that calls it comes
// every 2 s.
#include "BenchRun.h"
#include "ParamStoreBridge.h"
#include "RuntimeNames.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The parameter store of this run only; its lock file goes with the run.
struct StoreSegment {
  StoreSegment() {
    const std::string name = "ilpsbench." + std::to_string(::getpid());
    ::setenv("PARAMSTORE_SEGMENT", name.c_str(), 1);
    lockFile = pcport::runtimeFolder() + "/" + pcport::perUserName(name) + ".lock";
  }
  ~StoreSegment() { ::unlink(lockFile.c_str()); }
  std::string lockFile;
};
const StoreSegment gSegment;

constexpr int kStoresPerUpdate = 8 + 1 + 6 + 4 * 3;

struct Instrument {
  Instrument() : config(createObject<CConfig>()), status(createObject<CStatus>()) {
    config->InstNrParamStore(1);
    config->AutoSamplerIndex(1);
    config->ScanTraces(true);
    for (int c = 1; c <= 4; ++c) {
      config->Channel(c)->ChanInstalled(true);
      status->Channel(c)->ColumnTemp(60 + c);
    }
    status->VICIstream("Stream 1");
    status->SamplerVial(1);
  }
  ComRef<CConfig> config;
  ComRef<CStatus> status;
};

void UpdateExternalStatusFourChannels(benchmark::State& state) {
  Instrument instrument;
  ParamStoreLibrary& library = ParamStoreLibrary::shared();
  library.GetDLLVersion();  // loads the library and maps the store outside the timing
  for (auto _ : state) ParamStore::UpdateExternalStatus(library, *instrument.config, *instrument.status);
  state.SetItemsProcessed(state.iterations() * kStoresPerUpdate);
  state.SetLabel(std::to_string(kStoresPerUpdate) + " stores");
}
BENCHMARK(UpdateExternalStatusFourChannels)->Unit(benchmark::kMicrosecond);

// The same while another process reads (and consumes) the records the update writes.
void UpdateExternalStatusWithAReader(benchmark::State& state) {
  Instrument instrument;
  ParamStoreLibrary& library = ParamStoreLibrary::shared();
  library.GetDLLVersion();  // maps the store before the fork, so both processes share it
  const pid_t reader = ::fork();
  if (reader == 0) {
    double value = 0;
    for (int address = 1218;; address = address == 1255 ? 1218 : address + 1)
      ParamStoreLibrary::shared().GetParamVal(1, address, value, 2);
  }
  for (auto _ : state) ParamStore::UpdateExternalStatus(library, *instrument.config, *instrument.status);
  ::kill(reader, SIGKILL);
  ::waitpid(reader, nullptr, 0);
  state.SetItemsProcessed(state.iterations() * kStoresPerUpdate);
  state.SetLabel("stores per second in items_per_second");
}
BENCHMARK(UpdateExternalStatusWithAReader)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
