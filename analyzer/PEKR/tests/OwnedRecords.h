#pragma once
// Records handed out by the integrator, released by its own functions when the owner goes.
#include "Integrator.h"

#include <memory>
#include <vector>

struct ResultsDeleter {
  void operator()(INT_RESULTS* r) const { Free_Results(r); }
};
using Results = std::unique_ptr<INT_RESULTS, ResultsDeleter>;

struct ParamsDeleter {
  void operator()(INT_PARAMETERS* p) const { Free_Parameters(p); }
};
using Params = std::unique_ptr<INT_PARAMETERS, ParamsDeleter>;

// Parameters with noise reduction, relative thresholds and baselines on, spikes reduced, the given
// events, samples `dt` minutes apart.
inline Params noiseReducedSettings(double dt, const std::vector<INT_EVENT>& events = {}, double deadTime = 0) {
  Params p(Alloc_Parameters(static_cast<int>(events.size())));
  for (std::size_t k = 0; k < events.size(); ++k) p->events[k] = events[k];
  p->ReduceNoise = true;
  p->UseRelativeThreshold = true;
  p->ComputeBaselines = true;
  p->SpikeReduction = 1.0;
  p->DeltaTime = dt;
  p->DeadTime = deadTime;
  p->PeakSat_Min = p->PeakSat_Max = 0;
  return p;
}
