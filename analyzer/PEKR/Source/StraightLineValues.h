#pragma once
// A straight line's values at many consecutive points at once: each value the very number the
// one-point evaluation gives, several computed together.
#include "IntegratorRecords.h"

#include <cstdint>

// out[k] = Y1 + (first + k - I1) / (I2 - I1) * (Y2 - Y1) for k = 0..n-1, as
// TStraightLineTool_Integer::ValueAt and Local_LineValueAt give it at index first + k.
void StraightLineAtIndexes(int32_t I1, INT_FLOAT Y1, int32_t I2, INT_FLOAT Y2, int32_t first, int32_t n,
                           INT_FLOAT* out);

// out[k] = the line through (T1, V1) and (T2, V2) at time t0 + (k0 + k) * dt, for k = 0..n-1, as
// TStraightLineTool::ValueAtTime gives it (V1 where T1 equals T2).
void StraightLineAtTimes(INT_FLOAT T1, INT_FLOAT V1, INT_FLOAT T2, INT_FLOAT V2, INT_FLOAT t0, INT_FLOAT dt,
                         int32_t k0, int32_t n, INT_FLOAT* out);
