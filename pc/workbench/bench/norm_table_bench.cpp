// The normalisation table without a display: the write-back of a full grid of 100 rows whose first
// half is inactive (the compaction's widest move), and the comparison of 100 rows with 100 component
// constants records, the last matching the first row.
#include "FrameTestSupport.h"
#include "NormTable.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using workbench::gasquality::NormTable;

struct FullNormTable {
  CAnyApp app;
  frametest::RecordingMessages messages;
  std::unique_ptr<NormTable> table;
  FullNormTable() {
    for (std::int16_t i = 1; i <= 100; ++i) {
      const std::string name = "Component " + std::to_string(i);
      app.NormComp(i)->PkName(name);
      app.NormComp(i)->Channel(1);
      app.NormComp(i)->Enabled(true);
      auto r = app.EMComp(101 - i);
      r->CleanUp();
      r->Index(i);
      r->Enabled(true);
      r->PkName(name);
    }
    table = std::make_unique<NormTable>(app, false, messages, NormTable::Ports{});
    table->Load();
  }
  void halfInactive() {
    for (std::int32_t r = 1; r <= 50; ++r) table->grid().SetCheck(r, NormTable::kActive, false);
  }
};

void BM_NormWriteBackCompacting100(benchmark::State& state) {
  FullNormTable t;
  for (auto _ : state) {
    state.PauseTiming();
    t.table->SetLUI();
    t.halfInactive();
    state.ResumeTiming();
    t.table->GetLUI();
    state.PauseTiming();
    // The records back to 100 active components for the next round.
    for (std::int16_t i = 1; i <= 100; ++i) {
      t.app.NormComp(i)->PkName("Component " + std::to_string(i));
      t.app.NormComp(i)->Channel(1);
      t.app.NormComp(i)->Enabled(true);
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NormWriteBackCompacting100)->Unit(benchmark::kMicrosecond);

void BM_NormCompare100(benchmark::State& state) {
  FullNormTable t;
  for (auto _ : state) benchmark::DoNotOptimize(t.table->Compare());
}
BENCHMARK(BM_NormCompare100)->Unit(benchmark::kMicrosecond);

}  // namespace
