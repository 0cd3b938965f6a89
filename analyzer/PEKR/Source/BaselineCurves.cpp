#include "BaselineCurves.h"

#include "CandidateBaseLine.h"
#include "IntegrationManager.h"

#include <algorithm>
#include <cmath>

namespace {
// Exponents outside this range over- or underflow a double.
constexpr INT_FLOAT kMinExponent = -706;
constexpr INT_FLOAT kMaxExponent = 709;
}  // namespace

void Integr_ComputeBaselineExponentialCoefficients(INT_FLOAT start_time, INT_FLOAT end_time, INT_FLOAT start_value,
                                                   INT_FLOAT end_value, INT_FLOAT& A, INT_FLOAT& B, INT_FLOAT& t0) {
  FPUcw guard(kIntegratorFPUcw);
  const INT_FLOAT lower = std::min(start_value, end_value);
  t0 = lower >= 0 ? lower * 0.75 : lower * 1.25;
  A = 0;
  B = 0;
  if (start_value == t0 || end_time == start_time) return;
  const INT_FLOAT ratio = (end_value - t0) / (start_value - t0);
  // An end value on the asymptote (0 with a positive start) has no finite growth rate: keep the constant t0
  // rather than an infinite B.
  if (!(ratio > 0)) return;
  B = std::log(ratio) / (end_time - start_time);
  const INT_FLOAT x = -B * start_time;
  if (kMinExponent < x && x < kMaxExponent) A = (start_value - t0) * std::exp(x);
}

INT_FLOAT Integr_ComputeBaselineExponentialValue(INT_FLOAT t, INT_FLOAT A, INT_FLOAT B, INT_FLOAT t0) {
  FPUcw guard(kIntegratorFPUcw);
  return A * std::exp(B * t) + t0;
}

void GetExponentialCoefficients(const TCandidateBaseLine& line, INT_FLOAT& A, INT_FLOAT& B, INT_FLOAT& t0) {
  Integr_ComputeBaselineExponentialCoefficients(line.StartTime, line.EndTime, line.StartValue, line.EndValue, A, B,
                                                t0);
}

INT_FLOAT TExpLineTool::ValueAtTime(INT_FLOAT t) const {
  const INT_FLOAT x = t * FB;
  if (x >= kMaxExponent || x <= kMinExponent) return Ft0;
  return Ft0 + FA * std::exp(x);
}
