#pragma once
// The integration engine: one object per integration. Its stages live one per file:
// SignalPreparation.cpp (Initialize), then detection and the stages after it, then the noise interval
// (ComputeNoiseFromProcessedIntegrationEvents, in InternalIntegrator.cpp).
#include "CandidateBaseLine.h"
#include "CandidatePeak.h"
#include "GeneralState.h"
#include "IntegrationEvents.h"
#include "LineTools.h"
#include "NoiseComputer.h"
#include "OwningList.h"

#include <cstdint>
#include <vector>

struct TAutoThresholdResult {
  INT_FLOAT Time;
  INT_FLOAT Threshold;
  INT_FLOAT RelativeThreshold;
};

class TInternalIntegrator {
 public:
  TInternalIntegrator();
  ~TInternalIntegrator();
  TInternalIntegrator(const TInternalIntegrator&) = delete;
  TInternalIntegrator& operator=(const TInternalIntegrator&) = delete;

  // Stage 1: noise computer set-up, wavelet smoothing, raw-or-smoothed choice, event split.
  void Initialize();
  // Last stage: noise, RMS noise and drift of the "Compute Noise" interval.
  void ComputeNoiseFromProcessedIntegrationEvents();

  void ClearEventList();
  void SplitEvents();
  void ExtractOffIndexes();

  // Index operations shared by the later stages.
  int32_t AdjustIndexToSignal(int32_t index) const;
  int32_t AdjustLimit(int32_t limit, int32_t step) const;
  INT_FLOAT NormalizingValue() const;
  bool IsOn(int32_t index) const { return FOnIndexes[static_cast<std::size_t>(index)]; }

  INT_SIGNAL Signal = nullptr;        // caller's raw samples, not owned
  INT_SIGNAL SignalSmooth = nullptr;  // owned by the manager, filled by Initialize
  int32_t SignalSize = 0;
  INT_FLOAT DeltaTime = 0;
  INT_FLOAT DeadTime = 0;
  INT_FLOAT PeakSat_min = 0, PeakSat_max = 0;
  INT_FLOAT FNoiseValue = 0;  // noise level detection compares against
  INT_FLOAT FnoiseSDev = 0;   // noise standard deviation of the smoothing
  OwningList<TIntegrationEvent> Events;
  std::vector<TAutoThresholdResult> AutoThresholdResults;
  bool FReduceNoise = false;
  bool FComputeBaseLines = false;
  bool FUseRelativeThreshold = false;
  INT_FLOAT FSpikeReduceParameter = 1.0;
  TNoiseComputer FNoiseComputer;
  TIntegrationEventList FParameterEvents, FAlgoEvents, FPeakEvents, FBaseLineEvents, FAddPeaksEvents,
      FRejectionEvents;
  OwningList<TCandidatePeak> FCandidPeaks;
  OwningList<TCandidateBaseLine> FCandidLines;
  std::vector<bool> FOnIndexes;  // integration on (true) or off at each sample
  TStraightLineTool_Integer* pCurNegLine = nullptr;
};
