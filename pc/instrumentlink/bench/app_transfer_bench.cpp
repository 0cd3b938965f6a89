// The application settings' transfers with every record in use and every firmware gate open: the
// download (about 275 calls: 274 lists and the display refresh) and the upload (about 250 lists). CPU
// time on the recording fake client library in its store mode; wall time against AnalyzerCore on
// loopback.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "AppSettingsTestSupport.h"
#include "AppSettingsTransfer.h"
#include "BenchRun.h"
#include "BenchSession.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"

namespace {

// Messages of a failed transfer go to standard error.
struct Printer : IInstrumentEvents {
  void Message(const std::string& text, std::int32_t) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

struct Session : linkbench::Session {
  Session() {
    (*instrument)->Events().advise(std::make_shared<Printer>());
    const auto config = (*instrument)->DConfig();
    config->InstrInfo()->MPUFirmware(5.0);
  }
  // Every record in use, the ISO 2016 method: the longest component lists of the gated items.
  void fill() {
    apptest::configureFull(*(*instrument)->DConfig());
    apptest::fillDense(*(*instrument)->DAppl(), 7);
  }
};

Session& session() {
  static Session s;
  return s;
}

#ifdef FAKE_CLIENT
bool onTheFake() {
  static const bool ready = [] {
    if (!linkbench::storeModeOn(session(), FAKE_CLIENT)) return false;
    session().fill();
    return AnyApp::DownloadApplication() == 0;
  }();
  return ready;
}

void BM_DownloadApplicationOnTheFake(benchmark::State& state) {
  linkbench::timeCalls(state, onTheFake(), "fake library not reached",
                       AnyApp::DownloadApplication, "download failed");
}
BENCHMARK(BM_DownloadApplicationOnTheFake)->Unit(benchmark::kMillisecond)->Iterations(testsupport::fullOrSmoke(200, 2));

void BM_UploadApplicationOnTheFake(benchmark::State& state) {
  linkbench::timeCalls(state, onTheFake(), "fake library not reached", AnyApp::UploadApplication, "upload failed");
  // The upload left the records as read: the next download sends the same.
}
BENCHMARK(BM_UploadApplicationOnTheFake)->Unit(benchmark::kMillisecond)->Iterations(testsupport::fullOrSmoke(200, 2));
#endif

struct Core : linkbench::Core {
  bool ready = false;
  Core() {
    ClientLibrary::ConnectionHandle() = 0;
    if (!connect(session())) {
      std::fprintf(stderr, "AnalyzerCore not reached\n");
      return;
    }
    session().fill();
    const std::int32_t download = AnyApp::DownloadApplication();
    ready = download == 0;
    if (!ready) std::fprintf(stderr, "AnalyzerCore: download %d\n", download);
  }
};
Core& core() {
  static Core c;
  return c;
}

void BM_DownloadApplicationOnAnalyzerCore(benchmark::State& state) {
  linkbench::timeCalls(state, core().ready, "AnalyzerCore not reached", AnyApp::DownloadApplication, "download failed");
}
BENCHMARK(BM_DownloadApplicationOnAnalyzerCore)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(testsupport::fullOrSmoke(20, 1));

void BM_UploadApplicationOnAnalyzerCore(benchmark::State& state) {
  linkbench::timeCalls(state, core().ready, "AnalyzerCore not reached", AnyApp::UploadApplication, "upload failed");
}
BENCHMARK(BM_UploadApplicationOnAnalyzerCore)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(testsupport::fullOrSmoke(20, 1));

}  // namespace
