// The calibration fit against references computed outside (numpy, closed forms), and its edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LeastSquaresFit.h"

namespace {

using pekr::LeastSquares;

struct Reference {
  int degree, origin;
  double coef[4];
  std::vector<double> x, y;
};

std::vector<Reference> loadReferences() {
  std::ifstream in(testsupport::sourcePath("analyzer/xtUML/realized/mainboard/tests/fixtures/lsq_numpy.txt"));
  std::vector<Reference> refs;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    Reference r{};
    int n = 0;
    s >> r.degree >> r.origin >> n;
    for (double& c : r.coef) s >> c;
    for (int i = 0; i < n; ++i) {
      double x = 0, y = 0;
      s >> x >> y;
      r.x.push_back(x);
      r.y.push_back(y);
    }
    refs.push_back(r);
  }
  return refs;
}

TEST(LeastSquaresFit, AgreesWithNumpyForEveryDegreeAndOriginMode) {
  const std::vector<Reference> refs = loadReferences();
  ASSERT_EQ(126u, refs.size());
  for (const Reference& r : refs) {
    LeastSquares fit(80);
    for (std::size_t i = 0; i < r.x.size(); ++i) ASSERT_TRUE(fit.AppendPoint(r.x[i], r.y[i]));
    ASSERT_EQ(1, fit.ComputePeakCoefficients(r.degree, r.origin));
    // Coefficients relative to what their term contributes over the points' range: a coefficient that
    // is zero in exact arithmetic (an interpolation through the origin) comes out near 1e-16 here and
    // near 1e-11 in numpy, so a plain relative test would compare rounding noise. The normal equations
    // of a cubic in responses up to 1e7 square a condition number near 1e5, so cubic coefficients
    // agree to 1e-6 only; the quantities the curve gives agree to 1e-9 for every degree.
    double xMax = 0, yMax = 0;
    for (std::size_t i = 0; i < r.x.size(); ++i) {
      xMax = std::max(xMax, std::fabs(r.x[i]));
      yMax = std::max(yMax, std::fabs(r.y[i]));
    }
    const double coefTol = r.degree == 2 ? 1e-6 : 1e-9;
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(r.coef[k], fit.coefficient(k + 1), coefTol * yMax / std::pow(xMax, k))
          << "degree " << r.degree << " origin " << r.origin << " points " << r.x.size() << " coefficient " << k;
    }
    for (double x : r.x) {
      const double want = ((r.coef[0] + r.coef[1] * x) + r.coef[2] * x * x) + r.coef[3] * x * x * x;
      const double got = ((fit.intercept() + fit.linear() * x) + fit.quadratic() * x * x) + fit.cubic() * x * x * x;
      EXPECT_NEAR(want, got, 1e-9 * yMax) << "degree " << r.degree << " origin " << r.origin << " x " << x;
    }
  }
}

TEST(LeastSquaresFit, ThroughOriginSlopeIsSumXyOverSumXx) {
  const std::vector<std::pair<double, double>> pts = {{1234.5, 0.011}, {98765.0, 1.07}, {4.5e6, 47.9}};
  LeastSquares fit(80);
  double sxy = 0, sxx = 0;
  for (auto [x, y] : pts) {
    fit.AppendPoint(x, y);
    sxy += x * y;
    sxx += x * x;
  }
  ASSERT_EQ(1, fit.ComputePeakCoefficients(0, 0));
  EXPECT_NEAR(sxy / sxx, fit.linear(), 1e-15 * sxy / sxx);
  EXPECT_EQ(0.0, fit.intercept());
  EXPECT_EQ(0.0, fit.quadratic());
  EXPECT_EQ(0.0, fit.cubic());
}

TEST(LeastSquaresFit, TwoPointsThroughOrigin) {
  LeastSquares fit(80);
  fit.AppendPoint(2, 4);
  fit.AppendPoint(4, 8);
  ASSERT_EQ(1, fit.ComputePeakCoefficients(0, 0));
  EXPECT_DOUBLE_EQ(2.0, fit.linear());
  EXPECT_EQ(0.0, fit.intercept());
}

// Requested degree, origin mode, the points' x values: the degree the fit is made with shows in
// which coefficients come out non-zero for data that has a cubic term.
TEST(LeastSquaresFit, DegreeIsLoweredWhenLevelsAreFew) {
  struct Case {
    int degree, origin;
    std::vector<double> x;
    int fittedDegree;  // 1 line, 2 parabola, 3 cubic
  } cases[] = {
      {2, 2, {1, 2}, 1},        // two levels, cubic: a line
      {2, 2, {1, 2, 3}, 2},     // three levels, cubic: a parabola
      {1, 2, {1, 2}, 1},        // two levels, quadratic: a line
      {2, 2, {1, 2, 3, 4}, 3},  // enough levels
      {2, 1, {1, 2}, 2},        // the origin counts as a level
      {1, 2, {3, 3, 3}, 1},     // one level: the origin is added and makes the second
  };
  for (const Case& c : cases) {
    LeastSquares fit(80);
    for (double x : c.x) fit.AppendPoint(x, 1 + x + x * x + x * x * x);
    fit.ComputePeakCoefficients(c.degree, c.origin);
    const int degree = fit.cubic() != 0 ? 3 : fit.quadratic() != 0 ? 2 : 1;
    EXPECT_EQ(c.fittedDegree, degree) << "degree " << c.degree << " origin " << c.origin << " levels " << c.x.size();
  }
}

TEST(LeastSquaresFit, OneLevelWithFreeOriginIsTheLineThroughTheOrigin) {
  LeastSquares fit(80);
  fit.AppendPoint(5000, 2.5);
  fit.AppendPoint(5000, 2.5);
  ASSERT_EQ(1, fit.ComputePeakCoefficients(0, 2));
  EXPECT_NEAR(0.0, fit.intercept(), 1e-15);
  EXPECT_DOUBLE_EQ(2.5 / 5000, fit.linear());
}

TEST(LeastSquaresFit, AllResponsesZeroThroughOriginFailsWithZeroCoefficients) {
  LeastSquares fit(80);
  fit.AppendPoint(1000, 1);
  ASSERT_EQ(1, fit.ComputePeakCoefficients(0, 2));
  ASSERT_NE(0.0, fit.linear());
  fit.ClearPoints();
  fit.AppendPoint(0, 3);
  fit.AppendPoint(0, 4);
  EXPECT_EQ(-1, fit.ComputePeakCoefficients(0, 0));
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(0.0, fit.coefficient(k));
}

TEST(LeastSquaresFit, SameResponseThroughOriginIsSolvable) {
  LeastSquares fit(80);
  fit.AppendPoint(400, 2);
  fit.AppendPoint(400, 4);
  ASSERT_EQ(1, fit.ComputePeakCoefficients(0, 0));
  EXPECT_DOUBLE_EQ(3.0 / 400, fit.linear());
}

TEST(LeastSquaresFit, NoPointsKeepsTheCoefficients) {
  LeastSquares fit(80);
  fit.AppendPoint(10, 20);
  ASSERT_EQ(1, fit.ComputePeakCoefficients(0, 0));
  fit.ClearPoints();
  EXPECT_FALSE(fit.AnyPoints());
  EXPECT_EQ(0, fit.ComputePeakCoefficients(0, 0));
  EXPECT_DOUBLE_EQ(2.0, fit.linear());
}

TEST(LeastSquaresFit, AppendPointStopsAtCapacity) {
  LeastSquares fit(3);
  EXPECT_TRUE(fit.AppendPoint(1, 1));
  EXPECT_TRUE(fit.AppendPoint(2, 2));
  EXPECT_TRUE(fit.AppendPoint(3, 3));
  EXPECT_FALSE(fit.AppendPoint(4, 4));
  EXPECT_EQ(3, fit.pointCount());
  // The origin point does not fit either; the fit still runs on what is there.
  EXPECT_EQ(1, fit.ComputePeakCoefficients(0, 1));
  EXPECT_EQ(3, fit.pointCount());
}

TEST(Curve, KeepsDistinctPointsAndTheirExtremes) {
  pekr::Curve c;
  double v = 42;
  EXPECT_EQ(-1, c.getMinX(v));
  EXPECT_EQ(42, v);
  c.addPoint(3, -1);
  c.addPoint(1, 5);
  c.addPoint(3, -1);
  ASSERT_EQ(2u, c.getPoints().size());
  EXPECT_EQ(pekr::Point(3, -1), c.getPoints()[0]);
  EXPECT_EQ(0, c.getMinX(v));
  EXPECT_EQ(1, v);
  c.getMaxX(v);
  EXPECT_EQ(3, v);
  c.getMinY(v);
  EXPECT_EQ(-1, v);
  c.getMaxY(v);
  EXPECT_EQ(5, v);
  pekr::Curve copy = c;
  copy.addPoint(9, 9);
  EXPECT_EQ(2u, c.getPoints().size());
}

}  // namespace
