/*
 * Applies timed events to the three detection states and records the peak starts and apexes that
 * the walk reports. Events mostly change settings or raise request flags; the flags are acted on
 * later, when a sample is processed or a peak starts or ends.
 */
#include "DetectionStates.h"

#include "IndexRounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

void TParameterState::SetPeakWidth(INT_FLOAT peakwidth) {
  FPeakWidth = peakwidth;
  // Capped so that the few-bunch offsets of the walk stay within 32 bits even for a tiny sample interval.
  constexpr int32_t kMaxBunch = std::numeric_limits<int32_t>::max() / 16;
  // Aims at 15 bunches per peak width: a width of 0.3 at an interval of 0.01 gives 2 samples per
  // bunch. A narrower peak still gets 1.
  FbunchSize = std::min(kMaxBunch, std::max<int32_t>(1, RoundToIndex(peakwidth / (FDeltaTime * 15))));
}

void TParameterState::ProcessEvent(TIntegrationEvent* theEvent) {
  // An event that carries no value leaves the setting it names unchanged.
  auto* valued = dynamic_cast<TIntegrationEvent_VALUE1*>(theEvent);
  const INT_FLOAT value = valued != nullptr ? valued->m_userValue : 0;
  switch (theEvent->Code()) {
    case IEV_SET_PEAK_WIDTH:
      if (valued != nullptr) SetPeakWidth(value);
      break;
    case IEV_DOUBLE_PEAK_WIDTH:
      SetPeakWidth(2 * FPeakWidth);
      break;
    case IEV_HALVE_PEAK_WIDTH:
      SetPeakWidth(0.5 * FPeakWidth);
      break;
    case IEV_SET_THRESHOLD:
      if (valued != nullptr) SetThreshold(value, true);
      break;
    case IEV_ADD_TO_THRESHOLD:
      if (valued != nullptr) AddThreshold(value, true);
      break;
    case IEV_SET_SKIM_RATIO:
      // Ratios are added with their event time instead of replacing one another, so earlier ones
      // remain.
      if (valued != nullptr) pFSkimRatios->Add(theEvent->Time(), value);
      break;
    case IEV_SET_SOLVENT_THRESHOLD:
      if (valued != nullptr) SetThresholdSolvent(value);
      break;
    case IEV_SET_SHOULDER_THRESHOLD:
      if (valued != nullptr) SetThresholdShoulder(value, true);
      break;
    case IEV_TURN_INTEGRATION:
      if (auto* onOff = dynamic_cast<TIntegrationEvent_OnOff*>(theEvent)) FIntegrationOn = onOff->m_on;
      break;
    default:
      break;
  }
}

void TAlgoState::ProcessEvent(TIntegrationEvent* theEvent) {
  auto* onOff = dynamic_cast<TIntegrationEvent_OnOff*>(theEvent);
  // An event without an on/off part counts as off.
  const bool on = onOff != nullptr && onOff->m_on;
  switch (theEvent->Code()) {
    case IEV_ESTIMATE_THRESHOLD:
      FEstimateThresholdNow = true;
      break;
    case IEV_INVERT_NEGATIVE_PEAKS:
      // On merely arms the mode. ProcessCurrentData takes the reference level from a sample and
      // then sets it running.
      FInvertNegativePeaks = on ? NEGPEAKS_INVERSION_ON : NEGPEAKS_INVERSION_OFF;
      break;
    case IEV_CLAMP_NEGATIVE_PEAKS:
      FClampNegativePeaks = on ? NEGPEAKS_CLAMPING_ON : NEGPEAKS_CLAMPING_OFF;
      break;
    case IEV_DETECT_NEGATIVE_PEAKS:
      FDetectNegativePeaks = on ? NEGPEAKS_DETECTION_ON : NEGPEAKS_DETECTION_OFF;
      break;
    default:
      break;
  }
}

void TPeakState::FoundPeakStart(TSlopeType ch, bool PreserveOldState) {
  // The slice request has to be copied before it is cleared below, or the new peak would not be
  // marked as a slice.
  FSlicing = FStartingSlice;
  PeakInProgress = true;
  FMustStartNow = false;
  FMustSplitNow = false;
  FStartingSlice = false;
  // Apex, direction and type survive when the caller asks for it; the pending start and split
  // requests are cleared either way.
  if (PreserveOldState) return;
  ApexFound = false;
  if (ch == NegativeSlope) {
    Change = PosThenNeg;
    peaktype = NegativePeak;
  } else {
    Change = NegThenPos;
    peaktype = PositivePeak;
  }
}

void TPeakState::FoundApex(TSlopeChangeType ch) {
  ++NbPeaks;
  Change = ch;
  ApexFound = true;
  // A turn from falling to rising is the apex of a negative peak.
  if (ch == NegThenPos) ++NbNegativePeaks;
}

void TPeakState::ProcessEvent(TIntegrationEvent* theEvent) {
  switch (theEvent->Code()) {
    case IEV_START_PEAK_NOW:
      FMustStartNow = true;
      FMustEndNow = false;
      FMustSplitNow = false;
      break;
    case IEV_STOP_PEAK_NOW:
      FMustStartNow = false;
      FMustEndNow = true;
      FMustSplitNow = false;
      break;
    case IEV_SPLIT_PEAK_NOW:
      // A split is requested as a start with the split flag added, without an end request.
      FMustStartNow = true;
      FMustEndNow = false;
      FMustSplitNow = true;
      break;
    case IEV_SLICE_INTEGRATION: {
      auto* onOff = dynamic_cast<TIntegrationEvent_OnOff*>(theEvent);
      const bool on = onOff != nullptr && onOff->m_on;
      // Switching on asks for an end and a start together, so one slice closes and the next opens;
      // switching off asks only for the end.
      FMustStartNow = on;
      FMustEndNow = true;
      FMustSplitNow = false;
      FStartingSlice = on;
      FSlicing = false;
      break;
    }
    default:
      break;
  }
}
