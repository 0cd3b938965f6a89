#pragma once
// The shared object a transfer or a helper cannot go on without: a missing one is run-time error 91
// naming what is missing. File-local in each source that includes it, so nothing is exported.
#include "ComObject.h"
#include "RuntimeError.h"

namespace {

template <class T>
ComRef<T> needed(ComRef<T> object, const char* what) {
  if (!object) throw RuntimeError(RuntimeError::ObjectVariableNotSet, what);
  return object;
}

}  // namespace
