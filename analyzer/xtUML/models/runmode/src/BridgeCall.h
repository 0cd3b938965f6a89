#pragma once
// The one way run control writes a bridge-trace record: "B,0,<interface>,<function>:<arguments>",
// each argument "%d" (integers, enumerations, booleans as 0/1) or "%f" (reals), joined by ",".
#include <string>
#include <type_traits>

#include "EscherTypes.h"
#include "ModelTrace.h"

namespace runmode {

void writeBridgeRecord(int interfaceNumber, int function, const std::string& arguments);

inline void appendArgument(std::string& out, double value) { out += std::to_string(value); }  // "%f"
inline void appendArgument(std::string& out, long long value) { out += std::to_string(value); }

template <typename... Args>
void traceCall(int interfaceNumber, int function, Args... args) {
  if (!XtUmlBridgeTraceEnabled(RUNMODE_DOMAIN_ID)) return;
  std::string text;
  bool first = true;
  auto add = [&](auto value) {
    if (!first) text += ",";
    first = false;
    using V = decltype(value);
    if constexpr (std::is_floating_point_v<V>) {
      appendArgument(text, static_cast<double>(value));
    } else {
      appendArgument(text, static_cast<long long>(static_cast<int>(value)));
    }
  };
  (add(args), ...);
  (void)add;
  writeBridgeRecord(interfaceNumber, function, text);
}

// Traces the call, then calls the target with the same arguments and returns its result.
template <typename R, typename... Params, typename... Args>
R forward(int interfaceNumber, int function, R (*target)(Params...), Args... args) {
  traceCall(interfaceNumber, function, args...);
  return target(args...);
}

}  // namespace runmode
