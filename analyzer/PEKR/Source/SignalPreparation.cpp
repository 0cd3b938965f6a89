// Stage 1 of the engine: smoothing, noise level, per-sample integration flags and the event split.
#include "IndexRounding.h"
#include "InternalIntegrator.h"
#include "WaveletSmoothing.h"

#include <algorithm>

// Prepares what the later stages read: the smoothed signal, the noise value, one integration flag
// per sample and the events split into lists by code. FnoiseSDev keeps the noise value as it was
// before the possible halving. FOnIndexes must have its size before SplitEvents runs, because that
// call ends in ExtractOffIndexes, which writes the flags in place and relies on FParameterEvents
// being in time order.
void TInternalIntegrator::Initialize() {
  FNoiseComputer.Initialize(Signal, SignalSize, DeltaTime);
  SmoothWithWaveletsProc(Signal, SignalSize, SignalSmooth, FSpikeReduceParameter, FNoiseValue);
  FnoiseSDev = FNoiseValue;
  if (!FReduceNoise) {
    // Every later stage reads SignalSmooth; without noise reduction it must see the raw signal.
    if (SignalSize > 0) std::copy(Signal, Signal + SignalSize, SignalSmooth);
    FNoiseValue /= 2;
  }
  FOnIndexes.assign(static_cast<std::size_t>(std::max(SignalSize, 0)), false);
  SplitEvents();
}

// Clearing first makes a repeated call rebuild the lists instead of doubling them. An event whose
// code fits no branch lands in no list.
void TInternalIntegrator::SplitEvents() {
  for (TIntegrationEventList* list : {&FParameterEvents, &FAlgoEvents, &FPeakEvents, &FBaseLineEvents,
                                      &FAddPeaksEvents, &FRejectionEvents, &FNoiseComputer.Events}) {
    list->clear();
  }
  for (TIntegrationEvent* evt : Events) {
    const int32_t code = evt->Code();
    if (code >= 0 && code <= 99) {
      FParameterEvents.push_back(evt);
    } else if (code >= 100 && code <= 199) {
      FAlgoEvents.push_back(evt);
    } else if (code >= 200 && code <= 299) {
      FPeakEvents.push_back(evt);
    } else if (code >= 300 && code <= 399) {
      FBaseLineEvents.push_back(evt);
    } else if (code >= 400 && code <= 499) {
      FRejectionEvents.push_back(evt);
    } else if (code == IEV_ADD_PEAKS) {
      FAddPeaksEvents.push_back(evt);
    } else if (code == IEV_COMPUTE_NOISE) {
      FNoiseComputer.Events.push_back(evt);
    }
  }
  for (TIntegrationEventList* list :
       {&FParameterEvents, &FAlgoEvents, &FPeakEvents, &FBaseLineEvents, &FAddPeaksEvents, &FRejectionEvents}) {
    // Stable by insertion: lists are short, and std::stable_sort would allocate its buffer.
    for (auto it = list->begin(); it != list->end(); ++it) {
      TIntegrationEvent* evt = *it;
      auto hole = it;
      for (; hole != list->begin() && SortEventsByTime(evt, *(hole - 1)); --hole) *hole = *(hole - 1);
      *hole = evt;
    }
  }
  ExtractOffIndexes();
}

// Integration starts on, and each switch event fills the samples up to its index with the state
// before it. With 10 samples and events at index 3 (off) and 6 (on), 0..3 become true, 4..6 false
// and 7..9 true.
void TInternalIntegrator::ExtractOffIndexes() {
  bool state = true;
  int32_t lastFilled = -1;
  for (TIntegrationEvent* evt : FParameterEvents) {
    if (evt->Code() != IEV_TURN_INTEGRATION) continue;
    auto* onOff = dynamic_cast<TIntegrationEvent_OnOff*>(evt);
    if (onOff == nullptr) continue;
    // The cap keeps the fill inside FOnIndexes; an event before sample 0 fills nothing but still
    // sets the state.
    const int32_t index = std::min(RoundToIndex(evt->Time() / DeltaTime), SignalSize - 1);
    // The sample at the event's own index keeps the state before the event.
    const int32_t from = std::max(lastFilled + 1, 0);
    if (from <= index) std::fill(FOnIndexes.begin() + from, FOnIndexes.begin() + index + 1, state);
    lastFilled = index;
    state = onOff->m_on;
  }
  const int32_t from = std::max(lastFilled + 1, 0);
  if (from < SignalSize) std::fill(FOnIndexes.begin() + from, FOnIndexes.begin() + SignalSize, state);
}
