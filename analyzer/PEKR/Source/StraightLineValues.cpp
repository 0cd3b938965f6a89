/*
 * Fills an array with a straight line's values at evenly spaced indexes or times, four per step,
 * with a one-value loop for the remaining 0 to 3. Both loops apply the same operations in the same
 * order, so a value does not depend on which loop produced it.
 */
#include "StraightLineValues.h"

namespace {

using V4 = double __attribute__((vector_size(32)));
using V4u = double __attribute__((vector_size(32), aligned(8)));  // V4 at any position of a double array

// The 8-byte alignment of V4u matters: out + k need not lie on a 32-byte boundary, which a plain
// V4 access may assume.
inline V4u& vec(double* p) { return *reinterpret_cast<V4u*>(p); }

}  // namespace

// Whole numbers below 2^53 are exact in a double, so the index offsets are built by adding 1.0.
__attribute__((target_clones("avx2", "default"))) void StraightLineAtIndexes(int32_t I1, INT_FLOAT Y1, int32_t I2,
                                                                             INT_FLOAT Y2, int32_t first, int32_t n,
                                                                             INT_FLOAT* out) {
  const INT_FLOAT span = I2 - I1;
  const INT_FLOAT rise = Y2 - Y1;
  // I1 and I2 must differ, as span is a divisor. For a line from (10, 100) to (20, 200) and first
  // = 12, base is 2 and out[0] is 120.
  const INT_FLOAT base = static_cast<INT_FLOAT>(first) - I1;
  int32_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const V4 offset = V4{0, 1, 2, 3} + (base + k);
    vec(out + k) = Y1 + offset / span * rise;
  }
  for (; k < n; ++k) out[k] = Y1 + (base + k) / span * rise;
}

__attribute__((target_clones("avx2", "default"))) void StraightLineAtTimes(INT_FLOAT T1, INT_FLOAT V1, INT_FLOAT T2,
                                                                           INT_FLOAT V2, INT_FLOAT t0, INT_FLOAT dt,
                                                                           int32_t k0, int32_t n, INT_FLOAT* out) {
  if (T2 == T1) {
    for (int32_t k = 0; k < n; ++k) out[k] = V1;
    return;
  }
  const INT_FLOAT span = T2 - T1;
  const INT_FLOAT rise = V2 - V1;
  int32_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const V4 steps = V4{0, 1, 2, 3} + static_cast<INT_FLOAT>(k0 + k);
    // Each time comes from its own step number, not by adding dt repeatedly, so rounding errors do
    // not build up.
    const V4 t = t0 + steps * dt;
    vec(out + k) = V1 + (t - T1) / span * rise;
  }
  for (; k < n; ++k) {
    const INT_FLOAT t = t0 + static_cast<INT_FLOAT>(k0 + k) * dt;
    out[k] = V1 + (t - T1) / span * rise;
  }
}
