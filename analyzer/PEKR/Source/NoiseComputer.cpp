/*
 * Fits a straight line to the samples of an interval, then takes noise from the residuals around
 * it and drift from its slope. Initialize must come first, because events are turned into indexes
 * with its spacing and size. A failed computation clears FWasSuccessful, which makes the getters
 * return 0.
 */
#include "NoiseComputer.h"

#include "IndexRounding.h"
#include "LineFitter.h"

#include <algorithm>
#include <cmath>

void TNoiseComputer::Initialize(const INT_FLOAT* Signal, int32_t SignalSize, INT_FLOAT DeltaTime) {
  FSignal = Signal;
  FSignalSize = SignalSize;
  FDeltaTime = DeltaTime;
}

void TNoiseComputer::ProcessEvent(TIntegrationEvent* theEvent) {
  auto* evt = dynamic_cast<TIntegrationEvent_OnOff*>(theEvent);
  if (evt == nullptr || evt->Code() != IEV_COMPUTE_NOISE) return;
  const int32_t index = RoundToIndex(evt->Time() / FDeltaTime);
  if (evt->m_on) {
    FiStart = std::max(index, 0);
  } else {
    FiEnd = std::min(index, FSignalSize - 1);
  }
}

bool TNoiseComputer::ComputationIsFeasible() const {
  // Requires at least three samples, such as 5 to 7: two would lie exactly on the fitted line and
  // leave no residual.
  return FiStart >= 0 && FiEnd >= 0 && FiStart < FSignalSize && FiEnd < FSignalSize && FiStart < FiEnd - 1;
}

bool TNoiseComputer::ComputeNoiseInInterval() {
  if (!ComputationIsFeasible()) {
    FWasSuccessful = false;
    return false;
  }
  ComputeNoiseValues(FiStart, FiEnd);
  return FWasSuccessful;
}

void TNoiseComputer::ComputeNoiseValues(int32_t i1, int32_t i2) {
  if (FSignal == nullptr || i1 < 0 || i2 >= FSignalSize || i1 > i2) {
    FWasSuccessful = false;
    return;
  }
  LINE_FITTER fitter;
  for (int32_t i = i1; i <= i2; ++i) fitter.AddPoint(i, FSignal[i]);
  INT_FLOAT intercept, slope;
  if (!fitter.GetCoefs(intercept, slope)) {
    FWasSuccessful = false;
    return;
  }
  INT_FLOAT rmin = 0, rmax = 0, sumSq = 0;
  for (int32_t i = i1; i <= i2; ++i) {
    const INT_FLOAT r = FSignal[i] - (slope * i + intercept);
    if (i == i1 || r < rmin) rmin = r;
    if (i == i1 || r > rmax) rmax = r;
    sumSq += r * r;
  }
  FNoise = rmax - rmin;
  // The fit runs over sample indexes, so its slope is per sample: 0.5 with a spacing of 0.01
  // becomes 50 per time unit.
  FDrift = slope / FDeltaTime;
  FRMSNoise = std::sqrt(sumSq / (i2 - i1 + 1));
  FWasSuccessful = true;
}
