#pragma once
// Model reads of the archive go through the global data lock, never held across file work.
#include "DataLock.h"

namespace frx {

// Runs fn with the data lock held; false (fn not run) when the lock cannot be taken.
template <typename Fn>
bool withDataLock(Fn&& fn) {
  if (TakeDataLock() != 0) return false;
  struct Give {
    ~Give() { GiveDataLock(); }
  } give;
  fn();
  return true;
}

}  // namespace frx
