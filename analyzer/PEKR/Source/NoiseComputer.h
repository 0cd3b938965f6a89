#pragma once
// Peak-to-peak noise, RMS noise and drift of the interval set by the "Compute Noise" events.
#include "GeneralState.h"

class TNoiseComputer : public TGeneralState {
 public:
  void Initialize(const INT_FLOAT* Signal, int32_t SignalSize, INT_FLOAT DeltaTime);
  void ProcessEvent(TIntegrationEvent* theEvent) override;

  void SetNoiseIntervalStart(int32_t iStart) { FiStart = iStart; }
  void SetNoiseIntervalEnd(int32_t iEnd) { FiEnd = iEnd; }
  bool ComputationIsFeasible() const;
  void ComputeNoiseValues(int32_t i1, int32_t i2);
  bool ComputeNoiseInInterval();

  INT_FLOAT GetNoise() const { return FWasSuccessful ? FNoise : 0; }
  INT_FLOAT GetDrift() const { return FWasSuccessful ? FDrift : 0; }
  INT_FLOAT GetRMSNoise() const { return FWasSuccessful ? FRMSNoise : 0; }

  const INT_FLOAT* FSignal = nullptr;
  int32_t FSignalSize = 0;
  INT_FLOAT FDeltaTime = 0;
  INT_FLOAT FNoise = 0, FDrift = 0, FRMSNoise = 0;
  bool FWasSuccessful = false;
  int32_t FiStart = 0, FiEnd = 0;
  TIntegrationEventList Events;  // "Compute Noise" events in the order handed in; not owning
};
