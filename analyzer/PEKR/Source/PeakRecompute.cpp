// Recomputation of the properties of peaks that a caller edited in a result record.
#include "IntegrationManager.h"
#include "Integrator.h"
#include "ResultPeaks.h"
#include "Skimming.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Index from a caller's time: saturates instead of overflowing; NaN gives 0.
int32_t SaturatedIndex(double x) {
  // NaN fails both comparisons below and would reach the cast, where converting it to an integer
  // is undefined.
  if (std::isnan(x)) return 0;
  // A double outside the integer range is undefined in the cast too, so the bounds come first:
  // 1e12 gives 2147483647.
  if (x >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (x <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

}  // namespace

// Loads a record into the engine in two passes: lines and peaks first, then the mother links,
// since a daughter may name a mother that comes later in the record. Record indexes become list
// positions by adding the list sizes found before loading.
void TIntegration_Manager_Cstruct::SetResults(const INT_RESULTS* res) {
  TInternalIntegrator& eng = FIntegrator;
  if (res == nullptr) return;
  // A null array or a negative count reads as empty; with no lines, every BaselineIdx below is out
  // of range and no peak is linked to one.
  const int32_t nLines = res->Lines == nullptr ? 0 : std::max<int32_t>(res->NumberOfLines, 0);
  const int32_t nPeaks = res->Peaks == nullptr ? 0 : std::max<int32_t>(res->NumberOfPeaks, 0);
  const std::size_t firstLine = eng.FCandidLines.size();

  for (int32_t i = 0; i < nLines; ++i) {
    const INT_RESULT_LINE& l = res->Lines[i];
    auto* line = new TCandidateBaseLine();
    eng.FCandidLines.push_back(line);
    line->StartTime = l.StartTime;
    line->StartValue = l.StartValue;
    line->EndTime = l.EndTime;
    line->EndValue = l.EndValue;
    line->type = l.LineType == BASELINE_EXPONENTIAL ? BASELINE_EXPONENTIAL : BASELINE_STRAIGHT;
  }

  const std::size_t firstPeak = eng.FCandidPeaks.size();
  const INT_FLOAT dt = eng.DeltaTime;
  for (int32_t i = 0; i < nPeaks; ++i) {
    const INT_RESULT_PEAK& r = res->Peaks[i];
    auto* p = new TCandidatePeak();
    eng.FCandidPeaks.push_back(p);
    eng.AddCandidatePeak(p);
    // Links outside the record, or from a peak to itself, are ignored.
    p->MotherIndex = r.MotherIdx >= 0 && r.MotherIdx < nPeaks && r.MotherIdx != i ? r.MotherIdx : -1;
    p->isUserSlice = r.isUserSlice;
    p->BaseLineHeight_AtRetTime = r.BaseLineHeight_AtRetTime;
    p->StartTime = r.StartTime;
    p->RetentionTime = r.RetentionTime;
    p->EndTime = r.EndTime;
    // Limits are kept inside the signal at both ends.
    p->StartIndex = std::max(SaturatedIndex(std::ceil(r.StartTime / dt)), 0);
    const int32_t last = eng.SignalSize - 1;
    // The start rounds up and the end rounds down, so only samples within the edited times count:
    // with dt 0.5, times 1.2 to 4.8 give indexes 3 to 9, and a signal of 8 samples cuts the end to
    // 7.
    const int32_t end = SaturatedIndex(std::floor(r.EndTime / dt));
    p->EndIndex = end >= last ? last : end;
    p->code = r.code == nullptr ? std::string() : std::string(r.code);
    p->separationCode = r.separationCode;
    if (r.BaselineIdx >= 0 && r.BaselineIdx < nLines)
      p->pFmyLine = eng.FCandidLines[firstLine + static_cast<std::size_t>(r.BaselineIdx)];
  }

  for (std::size_t k = firstPeak; k < eng.FCandidPeaks.size(); ++k) {
    TCandidatePeak* p = eng.FCandidPeaks[k];
    if (p->MotherIndex < 0) continue;
    TCandidatePeak* mother = eng.FCandidPeaks[firstPeak + static_cast<std::size_t>(p->MotherIndex)];
    // The list is made at the first daughter; as it comes from newVector, it is to be released
    // with deleteVector.
    if (mother->pFDaughters == nullptr) mother->pFDaughters = recycling::newVector<std::vector<TCandidatePeak*>>();
    mother->pFDaughters->push_back(p);
    mother->FisMother = true;
  }
}

// Measures and corrects as detection does, but runs no rejection or coding step, so a peak below
// the minimums is not dropped here.
void TIntegration_Manager_Cstruct::RecomputePeakProperties() {
  TInternalIntegrator& eng = FIntegrator;
  eng.Initialize();
  INT_FLOAT totArea = 0, totHeight = 0;
  ComputePeaksProperties(eng, totArea, totHeight);
  CorrectForSkimming(eng);
  // The first totals predate the skimming correction, so they are taken again from the corrected
  // peaks.
  totArea = totHeight = 0;
  for (const TCandidatePeak* p : eng.FCandidPeaks) {
    totArea += std::fabs(p->Area);
    totHeight += std::fabs(p->Height);
  }
  // Percentages of a zero total are 0, not a division by zero.
  for (TCandidatePeak* p : eng.FCandidPeaks) {
    // Areas of 30 and -10 total 40 and give 75 and 25 percent.
    p->pcArea = totArea > 0 ? std::fabs(p->Area) * 100 / totArea : 0;
    p->pcHeight = totHeight > 0 ? std::fabs(p->Height) * 100 / totHeight : 0;
  }
}

void UpdatePeakProperties(INT_SIGNAL signal, int signalsize, INT_PARAMETERS* params, INT_RESULTS* res) {
  FPUcw guard(kIntegratorFPUcw);
  if (res == nullptr) return;
  TIntegration_Manager_Cstruct manager(signal, signalsize, params);
  // Without sample times no property can be recomputed: the record stays as it was.
  if (!manager.FIntegrator.HasTimeAxis()) return;
  // The record is input and output: it must be loaded before the computation and is filled again
  // only after it.
  manager.SetResults(res);
  manager.RecomputePeakProperties();
  manager.FillResults(res);
}
