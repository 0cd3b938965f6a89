// A new analysis (record built, stored, copied), one average pass, the set-up of full files and the
// conversion of a full headerless ANALYSIS.DAT.
#include <benchmark/benchmark.h>

#include "DataLock.h"
#include "FrxAverages.h"
#include "FrxTestFiles.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace {

struct Archive {
  Archive() {
    root.prepare("/var/halvex/x");
    InitDataLock();
    doubles::reset();
    doubles::setResult("ANYAPP_BRIDGE_ReadEMActiveMethod", 1);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormTotalComponents", 19);
    doubles::setResult("ANYAPP_BRIDGE_ReadStreamPosition", 1);
    doubles::setResult("ANYAPP_BRIDGE_ReadISOHs", 38.5);
    InitializeAlarmData();
    InitializeAnalysisData();
    InitializeAverageMinMax();
  }
  ~Archive() { SetEnabledWritingFilesToFlash(true); }
  testsupport::TempRoot root;
};

void BM_HandleNewAnalysisData(benchmark::State& state) {
  Archive a;
  const bool copy = state.range(0) != 0;
  SetEnabledWritingFilesToFlash(copy);
  // 1.92 MB: four channels of 120000 points.
  if (copy) frxtest::writeBytes(frx::chromatogramPath(), frxtest::chromatogram({120000, 120000, 120000, 119892}, 1));
  for (auto _ : state) {
    HandleNewAnalysisData();
    state.PauseTiming();
    HandleNewAnalysisDataRecord();  // keeps the averages' buffer from filling
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HandleNewAnalysisData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AveragePass(benchmark::State& state) {
  Archive a;
  xAnalysisData r{};
  xDateTime dt{};
  GetDateTime(&dt);
  frx::encodeDateTime(dt, r.raw);
  r.raw[11] = 2;
  for (auto _ : state) {
    state.PauseTiming();
    AddNewAnalysisDataRecToBuffer(&r);
    state.ResumeTiming();
    if (HandleNewAnalysisDataRecord() != 0) state.SkipWithError("pass failed");
  }
}
BENCHMARK(BM_AveragePass)->Unit(benchmark::kMicrosecond);

// Full rings: ANALYSIS.DAT of 16800 records and twelve full average files.
void BM_SetUpFullFiles(benchmark::State& state) {
  Archive a;
  auto full = [](const std::string& path, std::uint32_t length, std::uint32_t n) {
    std::vector<std::uint8_t> file = frxtest::header(4003, static_cast<std::uint16_t>(length));
    for (std::uint32_t i = 0; i < n; ++i) {
      auto r = frxtest::record(length, frxtest::dateAt(i * 3600), 1);
      file.insert(file.end(), r.begin(), r.end());
    }
    frxtest::writeBytes(path, file);
  };
  full(frx::dataPath("ANALYSIS.DAT"), 478, 16800);
  const char* bases[3] = {"HOURST", "DAYST", "MONTHST"};
  const std::uint32_t rings[3] = {840, 35, 12};
  for (int p = 0; p < 3; ++p)
    for (int s = 1; s <= 4; ++s) full(frx::numberedPath(bases[p], s), 917, rings[p]);
  for (auto _ : state) {
    if (InitializeAnalysisData() != 0) state.SkipWithError("analysis set-up failed");
    if (InitializeAverageMinMax() != 0) state.SkipWithError("average set-up failed");
  }
}
BENCHMARK(BM_SetUpFullFiles)->Unit(benchmark::kMillisecond);

void BM_ConvertFullHeaderlessAnalysisFile(benchmark::State& state) {
  Archive a;
  std::vector<std::uint8_t> old;
  for (std::uint32_t i = 0; i < 16800; ++i) {
    auto r = frxtest::record(286, frxtest::dateAt(i * 60), 3);
    old.insert(old.end(), r.begin(), r.end());
  }
  for (auto _ : state) {
    state.PauseTiming();
    frxtest::writeBytes(frx::dataPath("ANALYSIS.DAT"), old);
    state.ResumeTiming();
    if (InitializeAnalysisData() != 0) state.SkipWithError("conversion failed");
  }
}
BENCHMARK(BM_ConvertFullHeaderlessAnalysisFile)->Unit(benchmark::kMillisecond);

}  // namespace
