/*
 * Supplies the slope tests and the running state for peak detection. Samples pass through
 * TAlgoState::ProcessCurrentData, which may mirror or clamp them, and bunch averages are pushed
 * into TPeakDetector, whose tests look at the last five. TParameterState keeps the thresholds and
 * bunch size in force, and TPeakState keeps the progress of the current peak. All three states
 * change through ProcessEvent, so the result depends on events and samples being handled in time
 * order.
 */
#pragma once
// The state objects of peak detection: the five-point slope detector and the parameter, algorithm and
// peak states that the timed events drive during the walk over the signal.
#include "GeneralState.h"
#include "TimeAndValue.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

enum TSlopeType : int32_t { PositiveSlope = 0, NegativeSlope = 1, ZeroSlope = 2 };
enum TSlopeChangeType : int32_t { PosThenNeg = 0, NegThenPos = 1, DontKnow = 2 };
enum TPeakType : int32_t { PositivePeak = 0, NegativePeak = 1 };
// ON means armed: ProcessCurrentData takes its next sample as the reference level and moves on to
// RUNNING. The inversion and clamping modes follow the same steps.
enum TNegPeaksDetection : int32_t {
  NEGPEAKS_DETECTION_ON = 0,
  NEGPEAKS_DETECTION_RUNNING = 1,
  NEGPEAKS_DETECTION_OFF = 2
};
enum TNegPeaksInversion : int32_t {
  NEGPEAKS_INVERSION_ON = 0,
  NEGPEAKS_INVERSION_RUNNING = 1,
  NEGPEAKS_INVERSION_OFF = 2
};
enum TNegPeaksClamping : int32_t {
  NEGPEAKS_CLAMPING_ON = 0,
  NEGPEAKS_CLAMPING_RUNNING = 1,
  NEGPEAKS_CLAMPING_OFF = 2
};

// Slope tests on the last five bunch averages, oldest (BM1) first.
class TPeakDetector {
 public:
  void Push(INT_FLOAT val) {
    BM1 = B0;
    B0 = B1;
    B1 = B2;
    B2 = B3;
    B3 = val;
  }
  bool PotentialStart() const;
  bool PotentialEnd() const;
  bool PotentialApex() const;
  bool PotentialValley() const;
  bool PotentialShoulder() const;
  TSlopeChangeType SlopeChange() const;
  TSlopeType SlopeType() const;
  TSlopeType SlopeTypeNoZero() const;
  INT_FLOAT EstimatedDeriv1() const { return B2 - B0; }
  INT_FLOAT EstimatedDeriv2() const { return B3 - 2 * B1 + BM1; }
  void ShoulderReset() {
    PreviousNonZeroSlope = ZeroSlope;
    ZeroSlopeFound = false;
  }

  INT_FLOAT FShoulderSensitivity = 0;
  INT_FLOAT FSlopeSensitivity = 0;
  // With this default no ordinary average comes within 1 % of the maximum, so nothing counts as
  // saturated until a real maximum is set.
  INT_FLOAT FSignalMaxValue = 1e38;
  INT_FLOAT BM1 = 0, B0 = 0, B1 = 0, B2 = 0, B3 = 0;
  bool NegPeaksAllowed = false;
  TSlopeType PreviousNonZeroSlope = ZeroSlope;
  bool ZeroSlopeFound = false;

 private:
  // A bunch within 1 % of the largest sample is taken as a saturated detector.
  bool NotSaturated() const { return std::abs(B3 - FSignalMaxValue) > 0.01 * FSignalMaxValue; }
};

// Called for every bunch of the walk, so defined here where the walk can inline them.
inline bool TPeakDetector::PotentialStart() const {
  // The last step and the mean of the last two must both reach the threshold, so one jump after a
  // dip is not enough. With a threshold of 2, averages 10, 12, 15 pass (3 and 2.5), but 10, 9, 12
  // fail (3 and 1).
  const INT_FLOAT S = FSlopeSensitivity;
  if (!NotSaturated()) return false;
  if (B3 - B2 >= S && (B3 - B1) / 2 >= S) return true;
  return NegPeaksAllowed && B3 - B2 <= -S && (B3 - B1) / 2 <= -S;
}

inline bool TPeakDetector::PotentialEnd() const {
  // Three steps in a row must be flat, so a single flat step on a slope does not end the peak.
  const INT_FLOAT S = FSlopeSensitivity;
  return std::fabs(B2 - B1) <= S && std::fabs(B3 - B2) <= S && std::fabs(B1 - B0) <= S;
}

inline bool TPeakDetector::PotentialApex() const {
  // Compares the change over two bunches before and after B1, so a turn is seen two bunches late.
  // Averages 1, 5 and 3 for BM1, B1 and B3 give 4 times -2, a turn; a flat side gives 0 and no
  // turn. Without negative peaks only a turn from rising to falling passes.
  if ((B1 - BM1) * (B3 - B1) >= 0) return false;
  return NegPeaksAllowed || !(B3 - B1 > 0);
}

// Accepts a turn in either direction; SlopeChange tells which one it is.
inline bool TPeakDetector::PotentialValley() const { return (B1 - BM1) * (B3 - B1) < 0 && NotSaturated(); }

inline bool TPeakDetector::PotentialShoulder() const {
  const INT_FLOAT T = FShoulderSensitivity;
  // A shoulder is a flat step between two steep ones of the same direction. With a threshold of 1,
  // steps 3, 0.5, 2, 4 qualify; with -4 as the last step the signal has turned and they do not.
  const INT_FLOAT d0 = B0 - BM1, d1 = B1 - B0, d2 = B2 - B1, d3 = B3 - B2;
  return (std::fabs(d1) < T || std::fabs(d2) < T) && std::fabs(d0) > T && std::fabs(d3) > T && d3 * d0 > 0;
}

inline TSlopeChangeType TPeakDetector::SlopeChange() const {
  // Anything but a clear rise followed by a fall is reported as NegThenPos, flat signal included,
  // so DontKnow is not returned.
  return (B1 - BM1 > 0 && B3 - B1 < 0) ? PosThenNeg : NegThenPos;
}

inline TSlopeType TPeakDetector::SlopeType() const {
  // A step exactly equal to the threshold is still zero slope here, although PotentialStart
  // accepts it.
  if (B3 - B2 > FSlopeSensitivity) return PositiveSlope;
  if (B3 - B2 < -FSlopeSensitivity) return NegativeSlope;
  return ZeroSlope;
}

inline TSlopeType TPeakDetector::SlopeTypeNoZero() const {
  if (B3 - B2 > 0) return PositiveSlope;
  if (B3 - B2 < 0) return NegativeSlope;
  return ZeroSlope;
}

class TParameterState : public TGeneralState {
 public:
  explicit TParameterState(INT_FLOAT deltat) : FDeltaTime(deltat), pFSkimRatios(new TTimeAndValue(4.0)) {}

  void SetPeakWidth(INT_FLOAT peakwidth);
  // The scale is applied when the threshold is stored: 10 at a scale of 0.5 is kept as 5. A later
  // SetThresScale does not change stored thresholds, so the scale has to be set first.
  void SetThreshold(INT_FLOAT thres, bool ReScale) { FThres = ReScale ? thres * FThresScale : thres; }
  void AddThreshold(INT_FLOAT thres, bool Rescale) { FThres += Rescale ? thres * FThresScale : thres; }
  void SetThresholdShoulder(INT_FLOAT thres, bool ReScale) { FThresShoulder = ReScale ? thres * FThresScale : thres; }
  void SetThresholdSolvent(INT_FLOAT thres) { FThresSolvent = thres; }
  void SetThresScale(INT_FLOAT scale) { FThresScale = scale; }
  void ProcessEvent(TIntegrationEvent* theEvent) override;

  int32_t FbunchSize = 1;
  bool FIntegrationOn = true;
  INT_FLOAT FPeakWidth = 0;
  INT_FLOAT FDeltaTime;
  INT_FLOAT FThres = 0;
  INT_FLOAT FThresSolvent = 1e38;
  INT_FLOAT FThresScale = 1;
  INT_FLOAT FThresShoulder = 0;
  std::unique_ptr<TTimeAndValue> pFSkimRatios;
  INT_FLOAT FMinHeight = 0, FMinArea = 0;
};

// The three negative-peak modes share one reference level, so a mode that starts later replaces
// the level of an earlier one.
class TAlgoState : public TGeneralState {
 public:
  // The sample value that detection uses: mirrored or clamped at the reference level when those modes run.
  INT_FLOAT ProcessCurrentData(INT_FLOAT data);
  void ProcessEvent(TIntegrationEvent* theEvent) override;

  TNegPeaksInversion FInvertNegativePeaks = NEGPEAKS_INVERSION_OFF;
  TNegPeaksClamping FClampNegativePeaks = NEGPEAKS_CLAMPING_OFF;
  TNegPeaksDetection FDetectNegativePeaks = NEGPEAKS_DETECTION_OFF;
  // Below every sample until a negative-peak mode takes its first sample, so that the start test
  // "reference above the sample" cannot hold by accident.
  INT_FLOAT FThresholdForNegPeaks = -std::numeric_limits<INT_FLOAT>::infinity();
  bool FEstimateThresholdNow = false;
};

class TPeakState : public TGeneralState {
 public:
  void FoundPeakStart(TSlopeType ch, bool PreserveOldState);
  void FoundApex(TSlopeChangeType ch);
  void FoundValley(TSlopeChangeType ch) {
    // Clearing ApexFound while the peak stays in progress marks the part after the valley as
    // having no apex yet.
    Change = ch;
    ApexFound = false;
  }
  void FoundShoulder() {}
  void FoundPeakEnd() {
    PeakInProgress = false;
    // A pending start request is kept, so a slice event can end one peak and still start the next.
    FMustEndNow = false;
  }
  void ProcessEvent(TIntegrationEvent* theEvent) override;

  bool PeakInProgress = false;
  bool ApexFound = false;
  bool FMustStartNow = false;
  bool FMustEndNow = false;
  bool FMustSplitNow = false;
  TSlopeChangeType Change = DontKnow;
  TPeakType peaktype = PositivePeak;
  int32_t NbPeaks = 0;
  int32_t NbNegativePeaks = 0;
  bool FStartingSlice = false;
  bool FSlicing = false;
};

// Called for every sample of the walk.
inline INT_FLOAT TAlgoState::ProcessCurrentData(INT_FLOAT x) {
  // A reference to the member, so the level taken from one sample is there for the next.
  INT_FLOAT& T = FThresholdForNegPeaks;
  // Detection comes first, then inversion, then clamping. While an earlier mode is on or running,
  // the later ones have no effect and remain armed.
  if (FDetectNegativePeaks == NEGPEAKS_DETECTION_RUNNING) return x;
  if (FDetectNegativePeaks == NEGPEAKS_DETECTION_ON) {
    T = x;
    FDetectNegativePeaks = NEGPEAKS_DETECTION_RUNNING;
    return x;
  }
  // Mirrors values below the level to above it: at a level of 10, a sample of 7 becomes 13 and 12
  // stays 12.
  if (FInvertNegativePeaks == NEGPEAKS_INVERSION_RUNNING) return T + std::fabs(x - T);
  if (FInvertNegativePeaks == NEGPEAKS_INVERSION_ON) {
    T = x;
    FInvertNegativePeaks = NEGPEAKS_INVERSION_RUNNING;
    return x;
  }
  // Lifts values below the level up to it: at a level of 10, a sample of 7 becomes 10.
  if (FClampNegativePeaks == NEGPEAKS_CLAMPING_RUNNING) return std::max(T, x);
  if (FClampNegativePeaks == NEGPEAKS_CLAMPING_ON) {
    T = x;
    FClampNegativePeaks = NEGPEAKS_CLAMPING_RUNNING;
    return x;
  }
  return x;
}
