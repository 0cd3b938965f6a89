/*
 * Rounds a double to 32 bits, dealing first with the values a plain cast leaves undefined.
 */
#include "WindowFrame.h"

#include <cmath>
#include <limits>

namespace workbench {

std::int32_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  if (value <= lo) return std::numeric_limits<std::int32_t>::min();
  if (value >= hi) return std::numeric_limits<std::int32_t>::max();
  // Only values strictly inside the range get here: 2.5 gives 2, 3.5 gives 4.
  return static_cast<std::int32_t>(std::nearbyint(value));  // the default rounding: halves to even
}

}  // namespace workbench
