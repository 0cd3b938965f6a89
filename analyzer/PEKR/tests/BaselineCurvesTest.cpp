// The straight and exponential lines under a peak.
#include "BaselineCurves.h"
#include "CandidateBaseLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The asymptote t0 is the lower end minus a quarter of its magnitude: 5 - 1.25 = 3.75, and -10 -
// 2.5 = -12.5. Taking the magnitude keeps it below the curve for negative values too.
TEST(ExponentialLine, PassesThroughBothEndsWithItsAsymptoteAQuarterBelowTheLowerOne) {
  const struct {
    double t1, t2, y1, y2, t0;
  } cases[] = {
      {1, 2, 10, 5, 3.75},       // falling tail
      {0.5, 3, 2, 40, 1.5},      // rising front
      {2, 4, -10, -2, -12.5},    // negative values: the asymptote lies below the lower end
      {1, 1.5, 7, 7, 5.25},      // equal ends: a constant
  };
  // The free function and TExpLineTool evaluate the same coefficients, so a change to one formula
  // alone fails here.
  for (const auto& c : cases) {
    double A = 0, B = 0, t0 = 0;
    Integr_ComputeBaselineExponentialCoefficients(c.t1, c.t2, c.y1, c.y2, A, B, t0);
    EXPECT_DOUBLE_EQ(t0, c.t0);
    EXPECT_NEAR(Integr_ComputeBaselineExponentialValue(c.t1, A, B, t0), c.y1, 1e-9 * std::fabs(c.y1));
    EXPECT_NEAR(Integr_ComputeBaselineExponentialValue(c.t2, A, B, t0), c.y2, 1e-9 * std::fabs(c.y2));
    const TExpLineTool tool(A, B, t0);
    EXPECT_NEAR(tool.ValueAtTime(c.t1), c.y1, 1e-9 * std::fabs(c.y1));
    EXPECT_NEAR(tool.ValueAtTime(c.t2), c.y2, 1e-9 * std::fabs(c.y2));
  }
}

// The curve is t0 + A * exp(B * t). Above the asymptote the ends are 6.25 and 1.25 high, one time
// unit apart, so B = ln(0.2) and A = 6.25 / 0.2 = 31.25.
TEST(ExponentialLine, CoefficientsOfTheFallingTailExample) {
  double A = 0, B = 0, t0 = 0;
  Integr_ComputeBaselineExponentialCoefficients(1, 2, 10, 5, A, B, t0);
  EXPECT_DOUBLE_EQ(t0, 3.75);
  EXPECT_NEAR(B, std::log(1.25 / 6.25), 1e-12);
  EXPECT_NEAR(B, -1.6094, 1e-4);
  EXPECT_NEAR(A, 6.25 / std::exp(B), 1e-9);
}

// Equal times leave no span to divide by, and an end at 0 puts the asymptote on that end, where
// the logarithm has no finite value. Starting from 99 shows that all three outputs are written
// even without a fit.
TEST(ExponentialLine, WithoutAFitTheCurveIsTheConstantAsymptote) {
  const struct {
    const char* what;
    double t1, t2, y1, y2, t0;
  } cases[] = {
      {"equal times", 1, 1, 10, 5, 3.75},
      {"start on the asymptote", 1, 2, 0, 5, 0},
      {"end on the asymptote", 1, 2, 5, 0, 0},
      {"end on the asymptote at time 0", 0, 2, 5, 0, 0},
  };
  for (const auto& c : cases) {
    double A = 99, B = 99, t0 = 99;
    Integr_ComputeBaselineExponentialCoefficients(c.t1, c.t2, c.y1, c.y2, A, B, t0);
    EXPECT_EQ(A, 0.0) << c.what;
    EXPECT_EQ(B, 0.0) << c.what;
    EXPECT_EQ(t0, c.t0) << c.what;
    for (double t : {0.0, c.t1, c.t2, 10.0}) {
      EXPECT_EQ(TExpLineTool(A, B, t0).ValueAtTime(t), c.t0) << c.what;
      EXPECT_EQ(Integr_ComputeBaselineExponentialValue(t, A, B, t0), c.t0) << c.what;
    }
  }
}

TEST(ExponentialLine, ExponentBeyondTheDoubleRangeGivesTheAsymptote) {
  // A steep start far from time 0 cannot be expressed: A is 0.
  double A = 1, B = 0, t0 = 0;
  // Here t0 is 0.75 and B about -16.6, so A would need a factor of about e^1659, far beyond the
  // largest double.
  Integr_ComputeBaselineExponentialCoefficients(100, 100.5, 1000, 1, A, B, t0);
  EXPECT_EQ(A, 0.0);
  // The exponent is B * t. e^709 still fits a double, so the tool turns to the asymptote slightly
  // before real overflow.
  const TExpLineTool tool(2.0, 10.0, 1.5);
  EXPECT_EQ(tool.ValueAtTime(70.9), 1.5);   // x = 709
  EXPECT_EQ(tool.ValueAtTime(-70.6), 1.5);  // x = -706
  EXPECT_NEAR(tool.ValueAtTime(1.0), 1.5 + 2.0 * std::exp(10.0), 1e-6);
}

// The sample indices 10 and 20 differ from the times 1 and 2 on purpose: a fit over the indices
// would not give 5 at time 2.
TEST(ExponentialLine, CoefficientsOfABaselineComeFromItsEnds) {
  TCandidateBaseLine line(10, 20);
  line.StartTime = 1;
  line.EndTime = 2;
  line.StartValue = 10;
  line.EndValue = 5;
  double A = 0, B = 0, t0 = 0;
  GetExponentialCoefficients(line, A, B, t0);
  EXPECT_DOUBLE_EQ(t0, 3.75);
  EXPECT_NEAR(Integr_ComputeBaselineExponentialValue(2, A, B, t0), 5, 1e-12);
}

// The slope is (20 - 10) / (3 - 1) = 5, so time 5, beyond the second point, gives 10 + 5 * 4 = 30.
TEST(StraightLine, InterpolatesAndExtrapolatesThroughItsTwoPoints) {
  const TStraightLineTool line(1.0, 10.0, 3.0, 20.0);
  EXPECT_DOUBLE_EQ(line.ValueAtTime(1.0), 10.0);
  EXPECT_DOUBLE_EQ(line.ValueAtTime(2.0), 15.0);
  EXPECT_DOUBLE_EQ(line.ValueAtTime(5.0), 30.0);
  // A line of no duration (an edited result record) stays finite.
  EXPECT_DOUBLE_EQ(TStraightLineTool(2.0, 7.0, 2.0, 9.0).ValueAtTime(2.5), 7.0);
}

}  // namespace
