#pragma once
// A hand-built engine: a signal, candidate peaks and lines placed by the test, no detection.
#include "InternalIntegrator.h"

#include <utility>
#include <vector>

class HandBuiltEngine {
 public:
  explicit HandBuiltEngine(double dt) { eng.DeltaTime = dt; }

  void SetSignal(std::vector<double> samples) {
    signal = std::move(samples);
    eng.Signal = signal.data();
    eng.SignalSmooth = signal.data();
    eng.SignalSize = static_cast<int32_t>(signal.size());
  }
  // Linear between (index, value) knots; flat after the last.
  void SetSignalFromKnots(int n, const std::vector<std::pair<int, double>>& knots) {
    std::vector<double> s(static_cast<std::size_t>(n), knots.back().second);
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
      const auto [i0, v0] = knots[k];
      const auto [i1, v1] = knots[k + 1];
      for (int i = i0; i <= i1 && i < n; ++i) s[static_cast<std::size_t>(i)] = v0 + (v1 - v0) * (i - i0) / (i1 - i0);
    }
    SetSignal(std::move(s));
  }
  TCandidatePeak* AddPeak(int start, int end, int apex) {
    auto* p = new TCandidatePeak(start, end, apex, 1);
    eng.FCandidPeaks.push_back(p);
    eng.AddCandidatePeak(p);
    return p;
  }
  // A straight line under the given peaks from the signal at `start` to the signal at `end`.
  TCandidateBaseLine* AddLine(int start, int end, std::vector<TCandidatePeak*> peaks) {
    auto* line = new TCandidateBaseLine(start, end);
    line->StartTime = start * eng.DeltaTime;
    line->EndTime = end * eng.DeltaTime;
    line->StartValue = signal[static_cast<std::size_t>(start)];
    line->EndValue = signal[static_cast<std::size_t>(end)];
    line->FAssociatedPeaks = peaks;
    for (TCandidatePeak* p : peaks) p->pFmyLine = line;
    eng.FCandidLines.push_back(line);
    return line;
  }
  // An event owned by the engine, queued for the stage that reads `list`.
  void AddEvent(TIntegrationEventList& list, int32_t code, double time, double value, bool on = false) {
    TIntegrationEvent* evt = factory.CreateEvent(code, time, value, on);
    eng.Events.push_back(evt);
    list.push_back(evt);
  }

  TInternalIntegrator eng;
  std::vector<double> signal;
  TIntegrationEventsFactory factory;
};
