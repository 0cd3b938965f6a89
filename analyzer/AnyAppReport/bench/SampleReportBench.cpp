// The sample report's costs: building the text of 100 components and the energy block (the time
// the write task holds the data lock), and writing SAMPRSLT.TXT (replaced whole, flushed).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DataLock.h"
#include "HostEnv.h"
#include "ReplaceFile.h"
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

// The same steps without the flush to the medium (temporary file, all rows, rename): what the
// fsync costs in the figure above.
void BM_WriteReportFileWithoutFsync(benchmark::State& state) {
  InitDataLock();
  loadFullReport();
  testsupport::TempRoot root;
  root.prepare(kReportFile);
  const std::string path = hostenv::path(kReportFile);
  const std::string temporary = path + ".nosync";
  ReportRecordsCopy copy;
  for (auto _ : state) {
    std::vector<std::string> rows;
    {
      DataLockGuard lock;
      copyReportRecordsHeld(copy);
      rows = buildSampleReportRows(copy, gCalcMethod, gbEnergyMeter);
    }
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (const std::string& row : rows) ok = ok && osxfile::writeAll(fd, row.data(), row.size());
    ok = fd >= 0 && ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) state.SkipWithError("report not written");
  }
}
BENCHMARK(BM_WriteReportFileWithoutFsync)->Unit(benchmark::kMillisecond);

}  // namespace
