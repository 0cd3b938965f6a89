#pragma once
// The lines under a peak evaluated at any time: the straight chord and the exponential skim curve
// y(t) = A * e^(B * t) + t0, with the coefficients that make the curve pass through a line's two ends.
#include "Integrator.h"  // Integr_ComputeBaselineExponentialCoefficients and Integr_ComputeBaselineExponentialValue
#include "IntegratorRecords.h"

class TCandidateBaseLine;

// The exponential coefficients for a baseline's start and end.
void GetExponentialCoefficients(const TCandidateBaseLine& line, INT_FLOAT& A, INT_FLOAT& B, INT_FLOAT& t0);

class TLineTool {
 public:
  virtual INT_FLOAT ValueAtTime(INT_FLOAT t) const = 0;
  virtual ~TLineTool() = default;
};

class TStraightLineTool : public TLineTool {
 public:
  TStraightLineTool(INT_FLOAT Time1, INT_FLOAT Value1, INT_FLOAT Time2, INT_FLOAT Value2)
      : FTime1(Time1), FValue1(Value1), FTime2(Time2), FValue2(Value2) {}
  // A line of zero duration (possible in an edited result record) is the constant start value.
  INT_FLOAT ValueAtTime(INT_FLOAT t) const override {
    if (FTime2 == FTime1) return FValue1;
    return FValue1 + (t - FTime1) / (FTime2 - FTime1) * (FValue2 - FValue1);
  }

  INT_FLOAT FTime1, FValue1, FTime2, FValue2;
};

class TExpLineTool : public TLineTool {
 public:
  TExpLineTool(INT_FLOAT A, INT_FLOAT B, INT_FLOAT t0) : FA(A), FB(B), Ft0(t0) {}
  // Beyond the range of e^x the curve is taken as its asymptote.
  INT_FLOAT ValueAtTime(INT_FLOAT t) const override;

  INT_FLOAT FA, FB, Ft0;
};
