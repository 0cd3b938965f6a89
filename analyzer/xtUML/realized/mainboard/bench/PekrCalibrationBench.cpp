// Identification and calibration of full channels. The method lives in an in-memory table behind the
// shell's database seam, so the figures are those of the shell's own work (the parameter database
// adds its item look-up per access).
#include <benchmark/benchmark.h>

#include "Calibration.h"
#include "IdentificationProcess.h"
#include "MemoryDbOps.h"
#include "PekrAccessors.h"
#include "PekrDb.h"
#include "PekrStore.h"
#include "SYS_Enums.h"

namespace {

using pekrbench::items;
using pekrbench::kMemoryOps;

// 30 entries per channel, every fifth a reference; 99 peaks, 30 of them at the entries' times + 2 %.
pekr::Results setUp() {
  pekr::setDbOps(&kMemoryOps);
  items().clear();
  for (int c = 1; c <= 4; ++c) {
    SetReferenceMode(c, 1);
    SetFactorType(c, SYS_FACTOR_TYPE_CURVE_e);
    SetRFUnknownPeaks(c, 0.001);
    for (int k = 1; k <= 30; ++k) {
      AddPeakIdTableEntry(c);
      SetPeakRetentionTime(c, k, 0.3 * k);
      SetWindowAbsolutePart(c, k, k % 5 == 0 ? 0.1 : 0.03);
      SetReferencePeak(c, k, k % 5 == 0);
      SetModel(c, k, k % 3);
      SetLevelQuantity(c, k, 1, 1.0);
      SetLevelQuantity(c, k, 2, 2.0);
      SetLevelQuantity(c, k, 3, 4.0);
      SetLinearCoef(c, k, 0.001);
      for (int s = 0; s < 80; ++s) SetCalibrationPointXandY(c, k, 1000.0 * (1 + s % 3) + s, 1.0 + s % 3, 1 + s % 3);
    }
  }
  pekr::Results r{};
  r.NumberPeakResults = 99;
  for (int n = 0; n < 99; ++n) {
    r.peakResults[n].RetentionTime = n % 3 == 0 && n / 3 < 30 ? 0.3 * (n / 3 + 1) * 1.02 : 0.1 * n + 0.05;
    r.peakResults[n].Area = 1000 + n;
    r.peakResults[n].Height = 10 + n;
  }
  return r;
}

void BM_IdentifyPeaks(benchmark::State& state) {
  pekr::Results input = setUp();
  pekr::PeakIdentificationWindowTable table{};
  for (auto _ : state) {
    pekr::Results r = input;
    pekr::ClearPeaks(1, &r);
    pekr::IdentifyPeaks(1, &r, &table);
    benchmark::DoNotOptimize(r.NumIdentifiedPeaksDetected);
  }
  pekr::setDbOps(nullptr);
}
BENCHMARK(BM_IdentifyPeaks)->Unit(benchmark::kMicrosecond);

void BM_CalculatePEKRResults(benchmark::State& state) {
  pekr::Results r = setUp();
  pekr::PeakIdentificationWindowTable table{};
  pekr::IdentifyPeaks(1, &r, &table);
  pekr::publishChannel(1, r);
  for (auto _ : state) CalculatePEKRResults(1);
  pekr::setDbOps(nullptr);
}
BENCHMARK(BM_CalculatePEKRResults)->Unit(benchmark::kMicrosecond);

void BM_RecalcCalibrationCurve(benchmark::State& state) {
  setUp();
  for (auto _ : state) RecalcCalibrationCurve();
  pekr::setDbOps(nullptr);
}
BENCHMARK(BM_RecalcCalibrationCurve)->Unit(benchmark::kMillisecond);

}  // namespace
