#pragma once
// An engine over a hand-made signal, for driving single detection and baseline stages.
#include "AnalyticSignals.h"
#include "IntegrationEvents.h"
#include "InternalIntegrator.h"

#include <cmath>
#include <vector>

struct StageEngine {
  std::vector<double> raw, smooth;
  TInternalIntegrator eng;
  TIntegrationEventsFactory factory;

  // The same samples serve as raw and smoothed signal; integration is on everywhere.
  void setSignal(const std::vector<double>& s, double deltaTime = 0.01) {
    raw = s;
    smooth = s;
    eng.Signal = raw.data();
    eng.SignalSmooth = smooth.data();
    eng.SignalSize = static_cast<int32_t>(s.size());
    eng.DeltaTime = deltaTime;
    eng.FOnIndexes.assign(s.size(), true);
  }
  TCandidatePeak* addPeak(int32_t start, int32_t apex, int32_t end, int32_t bunch = 1) {
    auto* p = new TCandidatePeak(start, end, apex, bunch);
    eng.FCandidPeaks.push_back(p);
    p->myIndexInTheWholeList = static_cast<int32_t>(eng.FCandidPeaks.size()) - 1;
    return p;
  }
  // Valley-joins each peak to the next, as detection leaves peaks split at valleys.
  void joinAtValleys() {
    for (std::size_t k = 0; k + 1 < eng.FCandidPeaks.size(); ++k) {
      eng.FCandidPeaks[k]->FEndIsValley = true;
      eng.FCandidPeaks[k + 1]->FStartIsValley = true;
    }
  }
  // Events owned by the engine, split into the stage lists as integration does.
  void addEvent(int32_t code, double time, double value = 0, bool on = true) {
    eng.Events.push_back(factory.CreateEvent(code, time, value, on));
  }
  void splitEvents() { eng.SplitEvents(); }
  // Splits the events and draws the baselines they ask for, with the usual skim ratio.
  void createEventBaselines(bool computeBaseLines = true) {
    splitEvents();
    eng.FComputeBaseLines = computeBaseLines;
    eng.CreateEventBaselines(TTimeAndValue(4.0));
  }
};
