// The sample report's costs: building the text of 100 components and the energy block (the time
// the write task holds the data lock), and writing SAMPRSLT.TXT (replaced whole, flushed).
#include <benchmark/benchmark.h>

#include "DataLock.h"
#include "ReportFixture.h"
#include "TempRoot.h"

namespace {

void loadFullReport() {
  reportfixture::loadBase();
  WriteTotalPeaks(100);
  for (int p = 0; p < 100; ++p) {
    reportfixture::writeName(p, "Component-" + std::to_string(p));
    WriteCompIndexMet(p, p + 1);
    WriteChannel(p, 1 + p % 4);
    WriteRetention(p, 10.0 + p);
    WriteArea(p, 12345.678 * (p + 1));
    WriteHeight(p, 123.4 * (p + 1));
    WriteRawConc(p, 0.987654 * p);
    WriteNormConc(p, 0.98 * p);
    WriteCurrentRF(p, 1.2345e-5 * (p + 1));
    WriteFieldCalibFactor(p, 1.0);
  }
  AnyAppResultsWrite(7, true);
}

void BM_BuildReportUnderTheLock(benchmark::State& state) {
  InitDataLock();
  loadFullReport();
  ReportRecordsCopy copy;
  std::size_t bytes = 0;
  for (auto _ : state) {
    DataLockGuard lock;
    copyReportRecordsHeld(copy);
    bytes = buildSampleReport(copy, gCalcMethod, gbEnergyMeter).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildReportUnderTheLock)->Unit(benchmark::kMicrosecond);

void BM_WriteReportFile(benchmark::State& state) {
  InitDataLock();
  loadFullReport();
  testsupport::TempRoot root;
  root.prepare(kReportFile);
  for (auto _ : state) benchmark::DoNotOptimize(AnyAppResultsWriteFile());
}
BENCHMARK(BM_WriteReportFile)->Unit(benchmark::kMillisecond);

}  // namespace
