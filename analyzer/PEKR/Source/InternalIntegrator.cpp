/*
 * Sets up and tears down the engine's storage and holds small helpers for sample indexes and
 * scaling. Events owns the event objects and the split lists merely point to them, so they are
 * emptied together. The index helpers need SignalSize set, and the walk over on and off samples
 * also needs FOnIndexes filled.
 */
#include "InternalIntegrator.h"

#include "Recycling.h"
#include "SampleScans.h"

#include <algorithm>
#include <cmath>

TInternalIntegrator::TInternalIntegrator() {
  recycling::reuseBuffer<recycling::LongLists>(FOnIndexes);
  recycling::reuseBuffer(AutoThresholdResults);
}

TInternalIntegrator::~TInternalIntegrator() {
  delete pCurNegLine;
  ClearEventList();
  FCandidLines.clear();
  FCandidPeaks.clear();
  recycling::keepBuffer<recycling::LongLists>(FOnIndexes);
  recycling::keepBuffer(AutoThresholdResults);
}

void TInternalIntegrator::ClearEventList() {
  // The split lists point into Events: empty them too so nothing dangles until the next split.
  for (TIntegrationEventList* list : {&FParameterEvents, &FAlgoEvents, &FPeakEvents, &FBaseLineEvents,
                                      &FAddPeaksEvents, &FRejectionEvents, &FNoiseComputer.Events}) {
    list->clear();
  }
  Events.clear();
}

void TInternalIntegrator::ComputeNoiseFromProcessedIntegrationEvents() { FNoiseComputer.ComputeNoiseInInterval(); }

int32_t TInternalIntegrator::AdjustIndexToSignal(int32_t index) const {
  if (index < 0) return 0;
  if (index >= SignalSize) return SignalSize - 1;
  return index;
}

// Walks by step to the first sample with integration on. If the signal's edge comes first, the
// last index tried is returned although it is off.
int32_t TInternalIntegrator::AdjustLimit(int32_t limit, int32_t step) const {
  int32_t i = std::max(0, limit);
  if (i >= SignalSize) return i - step;
  while (!IsOn(i)) {
    const int32_t next = i + step;
    if (next < 0 || next >= SignalSize) return i;
    i = next;
  }
  return i;
}

INT_FLOAT TInternalIntegrator::NormalizingValue() const {
  const INT_FLOAT m = LargestMagnitude(Signal, SignalSize);
  // A largest magnitude of 250000 gives 2.5; a signal of zeros gives 1, so the result is never 0.
  return m > 0 ? m / 100000 : 1;
}
