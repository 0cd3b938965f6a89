#pragma once
// Time-to-sample conversion shared by every stage.
#include <cmath>
#include <cstdint>
#include <limits>

// Nearest integer, halves away from zero; saturates instead of overflowing (a zero sample spacing gives
// infinite quotients) and maps NaN to 0, so the result can always be clamped into the signal.
inline int32_t RoundToIndex(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}
