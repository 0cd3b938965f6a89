#pragma once
// Shared body of the doubles: log the call, answer the set result or the fallback.
#include <type_traits>

#include "NeighbourDoubles.h"

namespace doubles {

template <typename R, typename... Args>
R answer(const char* name, double fallback, Args... args) {
  note(name, args...);
  maybeThrow(name);
  const double v = result(name, fallback);
  if constexpr (std::is_floating_point_v<R>) {
    return static_cast<R>(v);
  } else if constexpr (std::is_same_v<R, bool>) {
    return v != 0.0;
  } else {
    return static_cast<R>(static_cast<long long>(v));
  }
}

}  // namespace doubles
