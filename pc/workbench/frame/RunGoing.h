#pragma once
// Whether a run is going on the instrument: the lock that the editors, tables and setup windows
// share against changes while the instrument runs.
#include "IInstrument.h"

namespace workbench {

// A sequence or a single run is going; no status object (no session yet) is none.
inline bool RunGoing(const IInstrument& root) {
  const auto status = root.DAppStatus();
  return status && (status->RunningSeq() || status->RunningSingleRun());
}

}  // namespace workbench
