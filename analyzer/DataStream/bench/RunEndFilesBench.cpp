// The run-end files of one run on the write task: from the stop of a run of 4 x 120000 points to the
// run cycle's stored notice, and the chromatogram plus the sample report (both flushed) together.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "BenchRun.h"
#include "DataLock.h"
#include "DataStream.h"
#include "DsInternal.h"
#include "NeighbourDoubles.h"
#include "ResultsArchiveServices.h"
#include "TempRoot.h"

namespace {

using Clock = std::chrono::steady_clock;

void fillRun(int points) {
  for (int c = 1; c <= 4; ++c) WriteDSRunTime(c, points / 100);
  DataStreamStartRun();
  for (int i = 0; i < points; ++i) DataStreamAcceptData(i * 0.01, true, 1.0, true, 2.0, true, 3.0, true);
}

void waitStored(std::size_t n) {
  while (doubles::count("GC_BRIDGE_ChromatogramIsStored") < n) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The stop flag to the stored notice (the write task wakes on the stop).
void BM_StopToChromatogramStored(benchmark::State& state) {
  InitDataLock();
  doubles::reset();
  DataStreamServiceInit();
  testsupport::TempRoot root;
  root.prepare("/var/halvex/CHROM.DAT");
  std::atomic<bool> stop{false};
  std::thread task(DataStreamWriteDataTask, &stop);
  std::size_t runs = 0;
  for (auto _ : state) {
    fillRun(static_cast<int>(state.range(0)));
    const auto start = Clock::now();
    DataStreamStopRun();
    waitStored(++runs);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  stop = true;
  dsinternal::wakeWriteTask();  // it sleeps until woken
  task.join();
  DataStreamBufferReset();
}
BENCHMARK(BM_StopToChromatogramStored)
    ->Arg(120000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(5, 1));

}  // namespace
