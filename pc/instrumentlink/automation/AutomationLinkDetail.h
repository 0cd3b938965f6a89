#pragma once
// What the automation module's transfers share: the objects they need, the firmware gates and the
// command call. Internal to the module's sources.
#include "Automation.h"
#include "ClientLibrary.h"
#include "Compatibility.h"
#include "OspreyModule.h"
#include "RuntimeError.h"

namespace Automation::detail {

template <class T>
ComRef<T> needed(ComRef<T> object, const char* what) {
  if (!object) throw RuntimeError(RuntimeError::ObjectVariableNotSet, what);
  return object;
}

inline bool ignoreCycleTimeGate() { return Compatibility::CheckVersionIgnoreRunCycleTime(etTrueIfValid); }
inline bool solutionSlotGate() { return Compatibility::CheckVersionMulti_Solutions(etTrueIfValid); }

// A command for the instrument as a whole.
inline std::int32_t command(std::int32_t number) {
  return ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, number);
}

// A count the analyser reports, taken as far as the PC's table reaches.
inline std::int32_t clampCount(std::int32_t count, std::int32_t limit) {
  return count < 0 ? 0 : count > limit ? limit : count;
}

}  // namespace Automation::detail
