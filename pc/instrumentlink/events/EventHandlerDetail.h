#pragma once
// Helpers shared by the sources of module EventHandler.
#include "ComObject.h"
#include "RuntimeError.h"

namespace EventHandler::detail {

// The shared object a step needs; missing, it is run-time error 91 naming the module that owns it.
template <class T>
ComRef<T> needed(ComRef<T> object, const char* module) {
  if (!object) throw RuntimeError(RuntimeError::ObjectVariableNotSet, module);
  return object;
}

}  // namespace EventHandler::detail
