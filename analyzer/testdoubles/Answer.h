#pragma once
// Shared body of the doubles: log the call, answer the set result or the fallback.
#include <type_traits>

#include "NeighbourDoubles.h"

namespace doubles {

template <typename R>
R converted(double v) {
  if constexpr (std::is_floating_point_v<R>) {
    return static_cast<R>(v);
  } else if constexpr (std::is_same_v<R, bool>) {
    return v != 0.0;
  } else {
    return static_cast<R>(static_cast<long long>(v));
  }
}

template <typename R, typename... Args>
R answer(const char* name, double fallback, Args... args) {
  note(name, args...);
  maybeThrow(name);
  return converted<R>(result(name, fallback));
}

// As answer(), but a result set for the whole call line ("Name(1,3)") comes before the operation's.
template <typename R, typename... Args>
R answerPerCall(const char* name, double fallback, Args... args) {
  const std::string call = line(name, args...);
  record(call);
  maybeThrow(name);
  return converted<R>(hasResult(call) ? result(call, fallback) : result(name, fallback));
}

}  // namespace doubles
