#pragma once
// The integration engine: one object per integration. Its stages live one per file:
// SignalPreparation.cpp (Initialize); PeakDetection.cpp (FindPeaksAverageSlope, which also runs the later
// stages); EventAndPeaks.cpp (which events govern which peaks); Baselines.cpp and EventBaselines.cpp (the
// lines under the peaks); Skimming.cpp (mothers and daughters) and ResultPeaks.cpp (the result peaks, measured
// by PeakComputer.cpp); then the noise interval (ComputeNoiseFromProcessedIntegrationEvents, in
// InternalIntegrator.cpp).
#include "CandidateBaseLine.h"
#include "CandidatePeak.h"
#include "DetectionStates.h"
#include "EventAndPeaks.h"
#include "GeneralState.h"
#include "IndexRounding.h"
#include "IntegrationEvents.h"
#include "LineTools.h"
#include "NoiseComputer.h"
#include "OwningList.h"

#include <cmath>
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
  // Stage 2: detection of the candidate peaks, then their baselines.
  void FindPeaksAverageSlope();
  // Last stage: noise, RMS noise and drift of the "Compute Noise" interval.
  void ComputeNoiseFromProcessedIntegrationEvents();

  void ClearEventList();
  void SplitEvents();
  void ExtractOffIndexes();

  // Index operations shared by the later stages.
  int32_t AdjustIndexToSignal(int32_t index) const;
  // The sample nearest a time, clamped into the signal.
  int32_t TimeToSignalIndex(INT_FLOAT time) const { return AdjustIndexToSignal(RoundToIndex(time / DeltaTime)); }
  int32_t AdjustLimit(int32_t limit, int32_t step) const;
  INT_FLOAT NormalizingValue() const;
  bool IsOn(int32_t index) const { return FOnIndexes[static_cast<std::size_t>(index)] != 0; }

  // Detection (PeakDetection.cpp).
  bool ThereIsaPeakStart(const TPeakDetector& det, const TPeakState& ps, const TParameterState& par,
                         const TAlgoState& algo, INT_FLOAT v) const;
  bool ThereIsaPeakEnd(const TPeakDetector& det, const TPeakState& ps, const TParameterState& par) const;
  bool ThereIsaPeakApex(const TPeakDetector& det, const TPeakState& ps, const TParameterState& par) const;
  bool ThereIsaValley(const TPeakDetector& det, const TPeakState& ps, const TParameterState& par) const;
  bool CurrentPeakIsGood(const TParameterState& paramState) const;
  // Between peaks, with no event left, no negative-peak mode and one-sample bunches, a sample can start a
  // peak and do nothing else.
  bool CanSkipQuietSamples(const TParameterState& par, const TAlgoState& algo, const TPeakState& ps) const;
  // Whether a bunch does anything to the peak in progress `cur` besides raising its largest slope: the
  // tests of the walk in its order (`afterLast`: the bunch lies after the last sample placed).
  bool BunchChangesPeak(const TPeakDetector& det, const TPeakState& ps, const TParameterState& par,
                        const TCandidatePeak& cur, bool afterLast) const;
  void HandleFusedPeaks();
  int32_t FindLocalExtrema(int32_t startIndex, int32_t endIndex, bool searchTheMin) const;
  int32_t ImproveValleyPosition(int32_t startIndex, int32_t endIndex, bool searchTheMin) const;
  INT_FLOAT ComputeLocalThreshold(int32_t curPos, int32_t bunchSize, int32_t searchWidth) const;
  int32_t LocateEndNegLine(int32_t i, const TIntegrationEventList& AlgoEvents) const;
  bool LastTwoPeaksHaveSameSign() const;
  void AddCandidatePeak(TCandidatePeak* peak);
  // Ends the peak in progress: a good one is kept and fused with its neighbour, a bad one dropped. True when kept.
  bool KeepOrDropCurrentPeak(const TParameterState& par, bool endIsValley);
  // Opens the next peak at the valley or shoulder x that ended the previous one.
  void OpenPeakAfter(int32_t x, int32_t bunchSize, bool startIsValley, bool isPositive, bool startIsShoulder);

  // Neighbours in FCandidPeaks, null at either end of the list.
  TCandidatePeak* PreviousPeak(const TCandidatePeak* peak) const;
  TCandidatePeak* NextPeak(const TCandidatePeak* peak) const;

  // Default baselines (Baselines.cpp).
  void CreateDefaultBaseLines();
  void AddCandidateBaseLine(TCandidateBaseLine* NewLine, int32_t leftLimit, int32_t rightLimit, INT_FLOAT level);
  void ImproveLine(TCandidateBaseLine* newLine, int32_t intersecStart, int32_t intersecEnd, INT_FLOAT level);
  void BreakTheCandidateLine(TCandidateBaseLine* NewLine, int32_t leftLimit, int32_t rightLimit, INT_FLOAT level);
  // The hull segment that carries the peak; false when the hull offers none.
  bool FindTestLine(const std::vector<int32_t>& halfhull, const TCandidatePeak* aPeak, int32_t& StartTestLine,
                    int32_t& EndTestLine) const;
  void Local_ComputeLimits(int32_t idxStartPeak, int32_t& leftLimit, int32_t& rightLimit) const;
  void CleanCandidateLines();
  void RejectLinesWithNoPeak();
  void CreateResultLines();
  void CorrectPeaksOfHorizLine(TCandidateBaseLine* baseline, const std::vector<TCandidatePeak*>& AssociatedPeaks);
  void Local_HandleLeftIntersection(TCandidateBaseLine* baseline, TCandidatePeak* thePeak, int32_t intersecIndex);
  void Local_HandleRightIntersection(TCandidateBaseLine* baseline, TCandidatePeak* thePeak, int32_t intersecIndex);
  void PropagateValleyChanges(TCandidatePeak* FirstPeak, TCandidatePeak* LastPeak);
  void PropagatePeakDeletion(TCandidatePeak* curCandidPeak, bool UpdateIndexes);

  // Baseline events (EventBaselines.cpp).
  void CreateEventBaselines(const TTimeAndValue& SkimRatios);
  TEventAndPeaks* AssociateEventsAndPeaks(int32_t idxEvent, const TIntegrationEventList& EventList) const;
  void ProcessEventAndPeaks(TEventAndPeaks* assoc, const TTimeAndValue& SkimRatios);
  void ProcessHorizontalBaseLine(TEventAndPeaks* assoc, bool goForward, bool byPeak);
  void ProcessCommonBaseLine(TEventAndPeaks* assoc, bool StartIsByPeak, bool EndIsByPeak);
  void ProcessValleyToValley(TEventAndPeaks* assoc);
  void ProcessBaseLineNow(TEventAndPeaks* assoc);
  void ProcessAddPeaks(TEventAndPeaks* assoc);

  // Samples have times only with a finite, positive spacing; without one nothing can be detected or measured.
  bool HasTimeAxis() const { return DeltaTime > 0 && std::isfinite(DeltaTime); }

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
  std::vector<uint8_t> FOnIndexes;  // integration on (1) or off (0) at each sample: bytes, searched with memchr
  TStraightLineTool_Integer* pCurNegLine = nullptr;
};

// The detection tests run at every bunch of the walk: defined here so that the walk inlines them.
inline bool TInternalIntegrator::ThereIsaPeakStart(const TPeakDetector& det, const TPeakState& ps,
                                            const TParameterState& par, const TAlgoState& algo, INT_FLOAT v) const {
  const bool bySlope =
      det.PotentialStart() && (det.SlopeType() == PositiveSlope || algo.FThresholdForNegPeaks > v);
  return (bySlope || ps.FMustStartNow || ps.FMustSplitNow) && par.FIntegrationOn;
}

inline bool TInternalIntegrator::ThereIsaPeakEnd(const TPeakDetector& det, const TPeakState& ps,
                                          const TParameterState& par) const {
  if (ps.FSlicing) return false;
  const bool forcedStart = !FCandidPeaks.empty() && FCandidPeaks.back()->FForcedStart;
  const bool natural = (ps.ApexFound || forcedStart) && det.PotentialEnd() &&
                       det.EstimatedDeriv1() * det.EstimatedDeriv2() < 0;
  return natural || !par.FIntegrationOn || ps.FMustEndNow || ps.FMustStartNow || ps.FMustSplitNow;
}

inline bool TInternalIntegrator::ThereIsaPeakApex(const TPeakDetector& det, const TPeakState& ps,
                                           const TParameterState& par) const {
  if (ps.ApexFound || !det.PotentialApex() || !par.FIntegrationOn || ps.FSlicing) return false;
  const bool curved = ps.peaktype == PositivePeak ? det.EstimatedDeriv2() < 0 : det.EstimatedDeriv2() > 0;
  return curved && ps.Change != det.SlopeChange();
}

inline bool TInternalIntegrator::BunchChangesPeak(const TPeakDetector& det, const TPeakState& ps,
                                                  const TParameterState& par, const TCandidatePeak& cur,
                                                  bool afterLast) const {
  if (afterLast && (ThereIsaPeakEnd(det, ps, par) || ThereIsaPeakApex(det, ps, par) || ThereIsaValley(det, ps, par)))
    return true;
  return det.PotentialShoulder() && par.FIntegrationOn && !cur.FStartIsShoulder;
}

inline bool TInternalIntegrator::ThereIsaValley(const TPeakDetector& det, const TPeakState& ps,
                                         const TParameterState& par) const {
  return ps.ApexFound && det.PotentialValley() && par.FIntegrationOn && !ps.FSlicing &&
         ps.Change != det.SlopeChange();
}
