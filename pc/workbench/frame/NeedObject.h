#pragma once
// An object the library hands out that the caller cannot go on without: run-time error 91 when the
// library has none (a count from a file or the instrument pointing past its collection).
#include "ComObject.h"
#include "RuntimeError.h"

namespace workbench {

template <typename T>
T& NeedObject(const ComRef<T>& object) {
  if (!object) throw RuntimeError(RuntimeError::ObjectVariableNotSet);
  return *object;
}

}  // namespace workbench
