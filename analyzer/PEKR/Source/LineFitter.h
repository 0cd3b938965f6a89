#pragma once
// Least-squares straight line through a running set of points.
#include "IntegratorRecords.h"

class LINE_FITTER {
 public:
  LINE_FITTER() { ClearPoints(); }
  void ClearPoints() { S = Sx = Sy = Sxx = Sxy = 0; }
  void AddPoint(INT_FLOAT x, INT_FLOAT y) {
    S += 1;
    Sx += x;
    Sy += y;
    Sxx += x * x;
    Sxy += x * y;
  }
  // Intercept into a, slope into b; false (both 0) when the points have a single distinct x.
  bool GetCoefs(INT_FLOAT& a, INT_FLOAT& b) const;

  INT_FLOAT S, Sx, Sy, Sxx, Sxy;
};
