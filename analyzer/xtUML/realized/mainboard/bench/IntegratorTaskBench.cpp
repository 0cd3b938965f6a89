// The integrator task: a whole request (four channels of 60000 samples, sleeps at 0) from the start
// request to the report, with its peak heap; and the time a channel holds the data lock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "Calibration.h"
#include "DataLock.h"
#include "DataStreamDouble.h"
#include "HeapCounter.h"
#include "Integrator.h"
#include "IntegratorTask.h"
#include "MemoryDbOps.h"
#include "NeighbourDoubles.h"
#include "PekrAccessors.h"
#include "PekrStore.h"
#include "SyntheticChromatogram.h"

namespace {

constexpr int kPeaks = 12;

std::vector<double> signalOf(int c) {
  // Raw detector counts: large enough that rounding to integers stays below the noise.
  synthetic::Chromatogram chrom = synthetic::separatedPeaks(kPeaks);
  chrom.offset = 100000;
  chrom.noise *= 100;
  for (auto& p : chrom.peaks) p.height *= 100.0 * c;
  return chrom.generate(static_cast<unsigned>(c));
}

// Method in memory, every channel with a peak table of its peaks and a level-1 curve; the run buffer
// filled; the task started once.
void setUp() {
  static bool done = [] {
    InitDataLock();
    pekrtask::setSleep([](unsigned long) {});
    pekr::setDbOps(&pekrbench::kMemoryOps);
    doubles::setResult("GC_BRIDGE_ReadPDBOkay", 1);
    const synthetic::Chromatogram layout = synthetic::separatedPeaks(kPeaks);
    chanData_t* b = doubles::dataStreamRunBuffer();
    for (int c = 1; c <= 4; ++c) {
      SetDeltaTimeParam(c, layout.deltaTime);
      SetComputeBaselinesParam(c, 1);
      SetNoiseReductionParam(c, 1);
      SetSpikeReductionParam(c, 1.0);
      SetFactorType(c, SYS_FACTOR_TYPE_CURVE_e);
      for (int k = 1; k <= kPeaks; ++k) {
        AddPeakIdTableEntry(c);
        SetPeakRetentionTime(c, k, layout.peaks[k - 1].apex);
        SetWindowAbsolutePart(c, k, 0.05);
        SetSelectPeakMode(c, k, 2);
        SetLinearCoef(c, k, 0.001);
      }
      const std::vector<double> s = signalOf(c);
      for (std::size_t r = 0; r < s.size(); ++r) {
        int* slot[] = {&b[r].ichan1data, &b[r].ichan2data, &b[r].ichan3data, &b[r].ichan4data};
        *slot[c - 1] = static_cast<int>(std::lround(s[r]));
      }
      WriteDSRunTime(c, static_cast<int>(s.size() / 100));
    }
    b[0].ucValidChans = 0x0F;
    SetPEKRRunType(SYS_RUN_TYPE_ANALYSIS_e);
    MC_PEKR_StartTASKPEKR();
    return true;
  }();
  (void)done;
}

void BM_RequestToReport(benchmark::State& state) {
  setUp();
  long long peak = 0;
  for (auto _ : state) {
    const std::size_t before = doubles::count("RUNMODE_BRIDGE_PEKR_Results");
    const long long start = heapcounter::startStretch();
    PEKRSH_BRIDGE_DoPEKR();
    while (doubles::count("RUNMODE_BRIDGE_PEKR_Results") == before) std::this_thread::yield();
    peak = std::max(peak, heapcounter::peakAbove(start));
  }
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["identified_ch1"] = GetNumIdentifiedPeaksDetected(1);
}
BENCHMARK(BM_RequestToReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a channel does under the lock: empty, read back, identify, quantify.
void BM_LockHeldPerChannel(benchmark::State& state) {
  setUp();
  std::vector<double> s = signalOf(1);
  INT_PARAMETERS params{};
  INT_EVENT events[pekrtask::kMaxEvents];
  pekrtask::ReadParams(1, &params, events);
  INT_RESULTS* results = Integrate(s.data(), static_cast<int>(s.size()), &params);
  for (auto _ : state) {
    TakeDataLock();
    pekrtask::StoreChannel(1, results, [](int c) { CalculatePEKRResults(c); });
    GiveDataLock();
  }
  Free_Results(results);
  state.counters["identified"] = GetNumIdentifiedPeaksDetected(1);
}
BENCHMARK(BM_LockHeldPerChannel)->Unit(benchmark::kMicrosecond);

}  // namespace
