#pragma once
// What every application transfer shares: the longest list the client library takes, and the
// convention for received values that a property does not accept (stored as 0, not an error).
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Generic.h"
#include "GC.h"
#include "MainServer.h"
#include "RuntimeError.h"

namespace AnyApp {

// The client library refuses a list of 200 records with 27; no application list holds more.
constexpr int kMaxListItems = 199;

// What the result objects hold: counts received from the analyser are clamped to these before they
// size a list or address an array.
constexpr int kMaxDigitalInputs = 16;
constexpr int kMaxAlarms = 38;
constexpr int kMaxVerifications = 44;
constexpr int kMaxAnalogOutputs = 20;
constexpr int kMaxPeaks = 100;

// A received value that does not fit the target type (NaN, infinite, outside the range) becomes 0.
template <typename T>
T ValueOrZero(double value) {
  static_assert(std::numeric_limits<T>::is_integer, "integer targets only");
  if (!std::isfinite(value)) return 0;
  const double t = std::trunc(value);
  if (t < static_cast<double>(std::numeric_limits<T>::min()) || t > static_cast<double>(std::numeric_limits<T>::max()))
    return 0;
  return static_cast<T>(t);
}
template <typename T>
T ValueOrZero(std::int64_t value) {
  static_assert(std::numeric_limits<T>::is_integer, "integer targets only");
  if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      value > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
    return 0;
  return static_cast<T>(value);
}


// An object the transfer cannot go on without: a missing one stops it (ObjectVariableNotSet, naming its module).
template <class T>
ComRef<T> Required(ComRef<T> object, const char* module) {
  if (!object) throw RuntimeError(RuntimeError::ObjectVariableNotSet, module);
  return object;
}

// A flag item is True exactly when its intvalue is 1.
inline bool IsSet(const ParamList& item) { return item.intvalue == 1; }

// A received value kept when it lies from low to high inclusive, otherwise 0.
inline std::int32_t WithinOrZero(std::int64_t value, std::int64_t low, std::int64_t high) {
  return value >= low && value <= high ? static_cast<std::int32_t>(value) : 0;
}
inline double RealWithinOrZero(double value, double low, double high) {
  return value >= low && value <= high ? value : 0.0;
}
// The same for a real the target holds in single precision (through Generic.SafeSingle).
inline float SingleWithinOrZero(double value, double low, double high) {
  return Generic::SafeSingle(RealWithinOrZero(value, low, high));
}

// The list calls of the application transfers with the longest list checked here, not assumed: a
// list above kMaxListItems goes nowhere and gives the library's own refusal, 27, reported as a
// refused call is ("<operation>; WriteParamList error=27"; a read's caller reports its result).
constexpr std::int32_t kListTooLong = 27;
inline std::int32_t WriteAppList(GC::WorkingList& list, const std::string& operation) {
  if (list.Count() > kMaxListItems) {
    MainServer::RaiseMessage(operation + "; WriteParamList error=" + std::to_string(kListTooLong), MainServer::kPlain);
    return kListTooLong;
  }
  return GC::WriteList(list, operation);
}
inline std::int32_t ReadAppList(GC::WorkingList& list, const GC::Stage& stage, const std::string& operation,
                                const GC::KeepAs& keepAs = GC::KeepAs()) {
  if (list.Count() > kMaxListItems) return kListTooLong;
  return GC::ReadList(list, stage, operation, keepAs);
}

}  // namespace AnyApp
