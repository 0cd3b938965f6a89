#pragma once
// Lines evaluated at sample indexes.
#include "IntegratorRecords.h"
#include "Recycling.h"

#include <cstdint>

class TLineTool_Integer : public recycling::Recycled {
 public:
  virtual ~TLineTool_Integer() = default;
  virtual INT_FLOAT ValueAt(int32_t I) const = 0;
};

// The straight line through (I1, Y1) and (I2, Y2).
class TStraightLineTool_Integer : public TLineTool_Integer {
 public:
  TStraightLineTool_Integer(int32_t I1, INT_FLOAT Y1, int32_t I2, INT_FLOAT Y2)
      : Fline_I1(I1), Fline_I2(I2), Fline_Y1(Y1), Fline_Y2(Y2) {}
  INT_FLOAT ValueAt(int32_t I) const override {
    return Fline_Y1 + static_cast<INT_FLOAT>(I - Fline_I1) / (Fline_I2 - Fline_I1) * (Fline_Y2 - Fline_Y1);
  }
  int32_t Fline_I1, Fline_I2;
  INT_FLOAT Fline_Y1, Fline_Y2;
};
