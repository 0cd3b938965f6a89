// The application's results uploads. The run-end results upload with 100 peaks and every gate open (sample
// list, inputs and alarms at their clamps, peak index, 100 peak lists, the energy-metering list: 104
// lists) on the scripted fake client library (CPU); the same 104 lists through the real library against
// AnalyzerCore on loopback (wall time), and the status poll's two lists there.
#include <dlfcn.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "AnyAppModule.h"
#include "AppResultsUpload.h"
#include "BenchRun.h"
#include "BenchSession.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"
#include "StreamResults.h"

namespace {

using linkbench::Session;

Session& session() {
  static Session s;
  return s;
}

// The fullest stream upload: 38 alarm records and 100 peaks, each with a component (with every gate
// open: the stream list of 124 items, then concentration lists of 198 and 2).
void fullestStreamUpload() {
  AnyApp::GetAnyApp()->AlarmTotalComp(38);
  const auto sample = AnyApp::GetSampleResults();
  sample->TotalPeaks(100);
  for (int p = 0; p < 100; ++p) sample->Peak(p)->PeakIndexInNormMethod(static_cast<std::int16_t>(p + 1));
}
constexpr std::int32_t kBenchStream = 2;

// The lists of the fullest upload as they left the PC, kept for the run against AnalyzerCore.
std::vector<std::vector<ParamList>>& fullestLists() {
  static std::vector<std::vector<ParamList>> lists;
  return lists;
}

#ifdef FAKE_CLIENT
struct Fake {
  void* lib = nullptr;
  void (*reset)() = nullptr;
  void (*setValue)(unsigned long, unsigned long, unsigned long, unsigned long, double, long, unsigned long) = nullptr;
  int (*listCount)() = nullptr;
  int (*listBytes)(int, void*, int) = nullptr;
  Fake() {
    lib = ::dlopen(FAKE_CLIENT, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return;
    reset = reinterpret_cast<decltype(reset)>(::dlsym(lib, "FakeClient_Reset"));
    setValue = reinterpret_cast<decltype(setValue)>(::dlsym(lib, "FakeClient_SetValue"));
    listCount = reinterpret_cast<decltype(listCount)>(::dlsym(lib, "FakeClient_ListCount"));
    listBytes = reinterpret_cast<decltype(listBytes)>(::dlsym(lib, "FakeClient_ListBytes"));
  }
  ~Fake() {
    if (lib != nullptr) ::dlclose(lib);
  }
  bool ok() const { return reset != nullptr && setValue != nullptr && listCount != nullptr && listBytes != nullptr; }
  // A run with every list at its longest: 16 inputs, 38 alarms, 44 verifications, 20 outputs, 100
  // peaks each with a component, a GPA method.
  void fullestRun() {
    const std::vector<std::pair<unsigned long, long>> counts = {{2000, 16}, {2028, 1}, {2029, 38}, {2039, 1},
                                                                {2040, 44}, {2009, 1}, {2010, 20}, {2216, 100},
                                                                {2260, 3}};
    for (const auto& [parm, v] : counts) setValue(0, 0, 0, parm, 0, v, 0);
    for (unsigned long p = 1; p <= 100; ++p) setValue(0, 0, p, 2247, 0, static_cast<long>(p), 0);
  }
};

// The fake client library bound and the firmware that opens every gate; nullptr (the run skipped)
// without the library.
Fake* boundFake(benchmark::State& state) {
  session().use(FAKE_CLIENT);
  static Fake fake;
  if (!fake.ok()) {
    state.SkipWithError("no fake client library");
    return nullptr;
  }
  (*session().instrument)->DConfig()->InstrInfo()->MPUFirmware(5.0);
  return &fake;
}

void BM_ResultsUploadFullestRunOnTheFake(benchmark::State& state) {
  Fake* const bound = boundFake(state);
  if (bound == nullptr) return;
  Fake& fake = *bound;
  for (auto _ : state) {
    state.PauseTiming();
    fake.reset();
    fake.fullestRun();
    const bool connected = GC::MakeConnection(0) == 0;
    state.ResumeTiming();
    if (!connected || AnyApp::UploadApplicationResults() != 0) state.SkipWithError("upload failed");
  }
  if (fake.listCount() != 104) state.SkipWithError("not the fullest upload");
  auto& lists = fullestLists();
  lists.clear();
  for (int i = 0; i < fake.listCount(); ++i) {
    const int bytes = fake.listBytes(i, nullptr, 0);
    std::vector<ParamList> list(static_cast<std::size_t>(bytes) / sizeof(ParamList));
    fake.listBytes(i, list.data(), bytes);
    lists.push_back(std::move(list));
  }
  state.counters["lists"] = static_cast<double>(lists.size());
  ClientLibrary::Unbind();
}
BENCHMARK(BM_ResultsUploadFullestRunOnTheFake)->Unit(benchmark::kMicrosecond)->Iterations(testsupport::fullOrSmoke(500, 3));

void BM_StreamUploadFullestOnTheFake(benchmark::State& state) {
  Fake* const bound = boundFake(state);
  if (bound == nullptr) return;
  Fake& fake = *bound;
  fullestStreamUpload();
  for (auto _ : state) {
    state.PauseTiming();
    fake.reset();
    const bool connected = GC::MakeConnection(0) == 0;
    state.ResumeTiming();
    if (!connected || AnyApp::UploadStreamSpecificResults(kBenchStream) != 0) state.SkipWithError("upload failed");
  }
  if (fake.listCount() != 3) state.SkipWithError("not the fullest stream upload");
  state.counters["lists"] = static_cast<double>(fake.listCount());
  ClientLibrary::Unbind();
}
BENCHMARK(BM_StreamUploadFullestOnTheFake)->Unit(benchmark::kMicrosecond)->Iterations(testsupport::fullOrSmoke(2000, 3));
#endif

struct Core : linkbench::Core {
  bool ready = false;
  Core() { ready = connect(session()); }
};
// One AnalyzerCore for every benchmark that needs it.
Core& core() {
  static Core c;
  return c;
}

// The fullest upload's 104 lists, as the fake received them, sent through the real library.
void BM_ResultsUploadFullestListsOnAnalyzerCore(benchmark::State& state) {
  const Core& core = ::core();
  const auto& lists = fullestLists();
  if (!core.ready || lists.empty()) {
    state.SkipWithError(core.ready ? "no lists (the fake library's run did not run)" : "AnalyzerCore not reached");
    return;
  }
  std::vector<ParamList> buffer(GC::kListLength);
  for (auto _ : state) {
    for (const auto& list : lists) {
      std::memcpy(buffer.data(), list.data(), list.size() * sizeof(ParamList));
      const std::int32_t status = ClientLibrary::ReadParamList(ClientLibrary::ConnectionHandle(), buffer.data(),
                                                               static_cast<std::int32_t>(list.size()));
      if (status != 0 && status != GC::kListItemFailure) state.SkipWithError("list refused");
    }
  }
}
BENCHMARK(BM_ResultsUploadFullestListsOnAnalyzerCore)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(50, 1));

// The status poll's lists: the counter and the digital-input count, then the inputs.
void BM_StatusUploadOnAnalyzerCore(benchmark::State& state) {
  linkbench::timeCalls(state, core().ready, "AnalyzerCore not reached",
                       AnyApp::UploadApplicationStatus, "upload failed");
}
BENCHMARK(BM_StatusUploadOnAnalyzerCore)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(500, 2));

// The fullest stream upload's three lists through the real library (a stream that never ran: every
// value 0, every list answered).
void BM_StreamUploadFullestOnAnalyzerCore(benchmark::State& state) {
  if (core().ready) {
    (*session().instrument)->DConfig()->InstrInfo()->MPUFirmware(5.0);
    fullestStreamUpload();
  }
  linkbench::timeCalls(state, core().ready, "AnalyzerCore not reached",
                       [] { return AnyApp::UploadStreamSpecificResults(kBenchStream); }, "upload failed");
}
BENCHMARK(BM_StreamUploadFullestOnAnalyzerCore)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(200, 1));

}  // namespace
