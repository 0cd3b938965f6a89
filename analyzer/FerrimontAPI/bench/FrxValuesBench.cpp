// The archive's values for the parameter server (running records and history items, alone and while
// the average task writes), queuing a parameter change inside a write, draining 49 changes and a
// burst of 1000.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "BenchRun.h"
#include "DataLock.h"
#include "FrxAnalysisData.h"
#include "FrxArchiveValues.h"
#include "FrxAverages.h"
#include "FrxParameterChanges.h"
#include "FrxTestFiles.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace {

struct Values {
  Values() {
    root.prepare("/var/halvex/x");
    InitDataLock();
    doubles::reset();
    doubles::setResult("ANYAPP_BRIDGE_ReadStreamPosition", 2);
    InitializeAnalysisData();
    InitializeAverageMinMax();
    InitializeParameterChanges();
    GetDateTime(&dt);
    frx::encodeDateTime(dt, analysis.raw);
    analysis.raw[11] = 2;
    for (std::uint32_t o = 12; o < 212; o += 4) frx::putFloat(analysis.raw, o, 1.5f);
    frx::sealRecord(analysis.raw, kAnalysisDataSize);
    AddNewAnalysisDataRecToBuffer(&analysis);
    HandleNewAnalysisDataRecord();
    HandleNewAnalysisData();
  }
  testsupport::TempRoot root;
  xDateTime dt{};
  xAnalysisData analysis{};
};

// Arg 1: an average task runs passes of stream 2 all the time.
void BM_GetLastAMMData(benchmark::State& state) {
  Values v;
  std::atomic<bool> stop{false};
  std::thread writer;
  if (state.range(0) != 0) {
    writer = std::thread([&] {
      while (!stop) {
        AddNewAnalysisDataRecToBuffer(&v.analysis);
        HandleNewAnalysisDataRecord();
      }
    });
  }
  long integer = 0;
  double real = 0;
  for (auto _ : state) {
    if (GetLastAMMData(2, 0, 0, 101, &integer, &real) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(real);
  }
  stop = true;
  if (writer.joinable()) writer.join();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetLastAMMData)->Arg(0)->Arg(1);

void BM_GetAnalysisHistoryDataItem(benchmark::State& state) {
  Values v;
  long integer = 0;
  double real = 0;
  for (auto _ : state) {
    if (GetAnalysisHistoryDataItem(0, 101, &integer, &real) != 0) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(real);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetAnalysisHistoryDataItem);

// What a parameter write adds: one change queued (no file work); the queue drained between batches.
void BM_AddNewGenParamChangeRecToBuffer(benchmark::State& state) {
  Values v;
  int queued = 0;
  for (auto _ : state) {
    if (AddNewGenParamChangeRecToBuffer(0, 2, 0, 202, 80.0, 80, 85.5, 85) != 0) state.SkipWithError("queue full");
    if (++queued == 49) {
      state.PauseTiming();
      long remaining = 1;
      while (remaining > 0) HandleNewParameterChangeRecord(&remaining);
      ResetParameterChanges();
      queued = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_AddNewGenParamChangeRecToBuffer);

// 49 queued changes drained: 49 appends to PARAMCHN.DAT and 49 refreshes of an unchanged CONFDATA.DAT.
void BM_DrainFortyNineChanges(benchmark::State& state) {
  Values v;
  for (auto _ : state) {
    state.PauseTiming();
    ResetParameterChanges();
    for (int i = 0; i < 49; ++i) AddNewGenParamChangeRecToBuffer(0, 2, 0, 202, 80.0 + i, 80, 85.5, 85);
    state.ResumeTiming();
    frx::parameterChangesPass();
  }
}
BENCHMARK(BM_DrainFortyNineChanges)->Unit(benchmark::kMillisecond);

// A burst queued while the parameter-change task runs (its waker set, so the queue takes it whole),
// then drained: appends to PARAMCHN.DAT with their refreshes of CONFDATA.DAT. Changes per second.
void noWake() {}
void BM_DrainBurst(benchmark::State& state) {
  Values v;
  frx::setParameterChangeWaker(noWake);
  const int burst = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ResetParameterChanges();
    for (int i = 0; i < burst; ++i) AddNewGenParamChangeRecToBuffer(0, 2, 0, 202, 80.0 + i, 80, 81.0 + i, 85);
    state.ResumeTiming();
    frx::parameterChangesPass();
  }
  frx::setParameterChangeWaker(nullptr);
  state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_DrainBurst)->Arg(1000)->Unit(benchmark::kMillisecond)->Apply(testsupport::onePassWhenSmoke);

}  // namespace
