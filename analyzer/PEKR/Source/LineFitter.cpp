/*
 * Solves the least-squares normal equations from the running sums, without revisiting the points.
 */
#include "LineFitter.h"

bool LINE_FITTER::GetCoefs(INT_FLOAT& a, INT_FLOAT& b) const {
  const INT_FLOAT delta = Sxx * S - Sx * Sx;
  if (delta == 0) {
    a = b = 0;
    return false;
  }
  a = (Sxx * Sy - Sx * Sxy) / delta;
  b = (S * Sxy - Sx * Sy) / delta;
  return true;
}
