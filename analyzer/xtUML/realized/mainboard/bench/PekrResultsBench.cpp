// Reading every result field of 99 peaks on 4 channels through the accessors, as the normalisation
// cycle, the reports and the parameter server do after a run.
#include <benchmark/benchmark.h>

#include "PekrAccessors.h"
#include "PekrStore.h"

namespace {

// Publishes the same result set on all four channels. Peaks 0 to 29 carry table indexes 1 to 30
// and the others carry 0, so each indexed read in the bench has a peak that refers to its entry.
void fillStore() {
  pekr::Results r{};
  r.NumberPeakResults = r.NumPeaksDetected = 99;
  r.NumIdentifiedPeaksDetected = 30;
  for (int i = 0; i < 99; ++i) {
    r.peakResults[i].RetentionTime = 0.1 * i;
    r.peakResults[i].Area = i;
    r.peakResults[i].PeakIDTblIdx = i < 30 ? i + 1 : 0;
  }
  for (int c = 1; c <= 4; ++c) pekr::publishChannel(c, r);
}

// With 99 peaks, one channel costs 26 x 99 = 2574 peak reads, 60 indexed reads and 4 channel
// reads, so an iteration makes 10552 accessor calls.
void BM_ReadAllPeakResults(benchmark::State& state) {
  fillStore();
  for (auto _ : state) {
    double sum = 0;
    for (int c = 1; c <= 4; ++c) {
      // The count comes from the store, and peaks are addressed from 1, hence p <= n.
      const int n = GetNumberPeakResults(c);
      sum += GetNumUnIdentifiedPeaksDetected(c) + GetTotalAreaCalculatedForRun(c) + GetNoise(c);
      for (int p = 1; p <= n; ++p) {
        sum += GetPeakStartTime(c, p) + GetPeakResultRetentionTime(c, p) + GetPeakEndTime(c, p) + GetPeakArea(c, p) +
               GetPeakHeight(c, p) + GetLeftInflexionPointTime(c, p) + GetRightInflexionPointTime(c, p) +
               GetPeakAsymmetry(c, p) + GetPeakCalculatedAmount(c, p) + GetPeakSeparationCode(c, p) +
               GetPeakWidth(c, p) + GetPeakRRT(c, p) + GetPeakIdentifiedYesNo(c, p) +
               GetPeakErrorOrExceptions(c, p) + GetVerificationResults(c, p) + GetResultsPeakIDTableIndex(c, p) +
               GetQuantity(c, p) + GetPeakBaselineIndex(c, p) + GetMotherPeakIndex(c, p) + GetNewRF(c, p) +
               GetUsedRF(c, p) + GetPreviousRF(c, p) + GetCalibPeakAlarm(c, p) + GetRetWindowLeft(c, p) +
               GetRetWindowRight(c, p) + GetRetWindowShift(c, p);
      }
      for (int e = 1; e <= 30; ++e) sum += GetPeakAreaIndexed(c, e) + GetPeakResultRetentionTimeIndexed(c, e);
    }
    // Using the sum keeps the compiler from dropping the reads.
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadAllPeakResults)->Unit(benchmark::kMicrosecond);

}  // namespace
