#pragma once
// Records handed out by the integrator, released by its own functions when the owner goes.
#include "Integrator.h"

#include <memory>

struct ResultsDeleter {
  void operator()(INT_RESULTS* r) const { Free_Results(r); }
};
using Results = std::unique_ptr<INT_RESULTS, ResultsDeleter>;

struct ParamsDeleter {
  void operator()(INT_PARAMETERS* p) const { Free_Parameters(p); }
};
using Params = std::unique_ptr<INT_PARAMETERS, ParamsDeleter>;
