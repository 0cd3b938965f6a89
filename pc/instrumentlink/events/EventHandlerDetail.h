#pragma once
// Helpers shared by the sources of module EventHandler.
#include "ComObject.h"
#include "RuntimeError.h"

class CAppStatus;

namespace EventHandler::detail {

// The shared object a step needs; missing, it is run-time error 91 naming the module that owns it.
template <class T>
ComRef<T> needed(ComRef<T> object, const char* module) {
  if (!object) throw RuntimeError(RuntimeError::ObjectVariableNotSet, module);
  return object;
}

// A run's results (a single run's or a sequence's) came while the data reader still follows its
// points: they wait for the reader to see the run end (read now, they would find no data file and
// the run's chromatogram would never be saved), and the run stays open until then, also through a
// stop and an automation that has gone idle meanwhile.
bool ResultsAheadOfTheRunEnd(CAppStatus& app);

}  // namespace EventHandler::detail
