/*
 * Checks the roots of polynomials up to degree three, the choice of the lowest non-negative real
 * root, the dump of a solution and the complex number type itself. Coefficients go in from the
 * highest power down, and the roots come back in a set that is walked in insertion order. That
 * order matters, because the tables and the dump test refer to roots by position. Most comparisons
 * are exact, so a change in the order of arithmetic inside the solver can fail them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CapturedLog.h"
#include "PolynomialSolver.h"

namespace {

// Copies the solver's set into a vector so that roots can be indexed. The set drops equal values,
// which is why x^2 - 2x + 1 is expected to give one root rather than two.
std::vector<ComplexNumber> roots(double a, double b, double c, double d, long* aResult = nullptr) {
  ACE_Unbounded_Set<ComplexNumber> lSet;
  const long lResult = PolynomialSolver::calcX_i(lSet, a, b, c, d);
  if (aResult != nullptr) *aResult = lResult;
  std::vector<ComplexNumber> lRoots;
  for (ACE_Unbounded_Set<ComplexNumber>::iterator lIt = lSet.begin(); lIt != lSet.end(); ++lIt) {
    lRoots.push_back(*lIt);
  }
  return lRoots;
}

struct Case {
  const char* what;
  double a, b, c, d;
  std::vector<ComplexNumber> expected;  // exact doubles, in insertion order
  // Result of the search for the lowest root: 0 when one was found, -1 when there is none, in
  // which case lowest is 0.0.
  long lowestResult;
  double lowest;
};

// The values of the closed-form solver with its own constants, to the last digit.
const Case kCases[] = {
    {"x - 2", 0, 0, 1, -2, {{2.0, 0.0}}, 0, 2.0},
    {"x^2 - 3x + 2", 0, 1, -3, 2, {{2.0, 0.0}, {1.0, 0.0}}, 0, 1.0},
    {"x^2 - 2x + 1", 0, 1, -2, 1, {{1.0, 0.0}}, 0, 1.0},
    {"x^2 + 1", 0, 1, 0, 1, {{-0.0, 1.0}, {-0.0, -1.0}}, -1, 0.0},
    {"x^3 - 8", 1, 0, 0, -8, {{2.0, 0.0}, {-1.0, 1.7320508075688772}, {-1.0, -1.7320508075688772}}, 0, 2.0},
    {"x^3 - 3x^2 + 3x - 1", 1, -3, 3, -1, {{1.0, 0.0}}, 0, 1.0},
    {"x^3 - 6x^2 + 11x - 6", 1, -6, 11, -6, {{3.0, 0.0}, {0.9999999998421114, 0.0}, {2.0000000006315553, 0.0}}, 0,
     0.9999999998421114},
    {"x^3 - x", 1, 0, -1, 0, {{1.0, 0.0}, {-1.0000000001578886, 0.0}, {6.315550898385831e-10, 0.0}}, 0,
     6.315550898385831e-10},
    {"2x^3 - 16 (leading factor divided out)", 2, 0, 0, -16,
     {{2.0, 0.0}, {-1.0, 1.7320508075688772}, {-1.0, -1.7320508075688772}}, 0, 2.0},
};

TEST(PolynomialSolverTest, RootsInInsertionOrder) {
  for (const Case& c : kCases) {
    // Starts at a value that is neither success nor failure, so a result that was never stored
    // cannot pass.
    long lResult = -2;
    const std::vector<ComplexNumber> lRoots = roots(c.a, c.b, c.c, c.d, &lResult);
    EXPECT_EQ(lResult, 0) << c.what;
    // Must stop the test on a mismatch, because the loop below indexes both vectors with the same
    // counter.
    ASSERT_EQ(lRoots.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < lRoots.size(); ++i) {
      // Exact comparison, yet -0.0 equals 0.0, so the sign of a zero is not checked here; the dump
      // test sees it in the printed text.
      EXPECT_EQ(lRoots[i].getReal(), c.expected[i].getReal()) << c.what << " root " << i;
      EXPECT_EQ(lRoots[i].getImaginair(), c.expected[i].getImaginair()) << c.what << " root " << i;
    }
    ACE_Unbounded_Set<ComplexNumber> lSet;
    PolynomialSolver::calcX_i(lSet, c.a, c.b, c.c, c.d);
    // A negative start value shows that the output is written even on failure: x^2 + 1 has no real
    // root, returns -1 and still sets 0.0.
    double lLowest = -5.0;
    EXPECT_EQ(PolynomialSolver::getLowestPositivRealSolution(lSet, lLowest), c.lowestResult) << c.what;
    EXPECT_EQ(lLowest, c.lowest) << c.what;
  }
}

TEST(PolynomialSolverTest, ConstantPolynomialHasNoRoots) {
  long lResult = 0;
  EXPECT_TRUE(roots(0, 0, 0, 5, &lResult).empty());
  EXPECT_EQ(lResult, -1);
}

TEST(PolynomialSolverTest, LowestPositiveRealSolution) {
  ACE_Unbounded_Set<ComplexNumber> lSet;
  double lResult = 9.0;
  EXPECT_EQ(PolynomialSolver::getLowestPositivRealSolution(lSet, lResult), -1);
  EXPECT_EQ(lResult, 0.0);

  lSet.insert(ComplexNumber(-3.0, 0.0));
  lSet.insert(ComplexNumber(0.5, 1e-300));  // not real
  lSet.insert(ComplexNumber(4.0, 0.0));
  lSet.insert(ComplexNumber(0.0, 0.0));  // zero counts
  lSet.insert(ComplexNumber(2.0, 0.0));
  EXPECT_EQ(PolynomialSolver::getLowestPositivRealSolution(lSet, lResult), 0);
  EXPECT_EQ(lResult, 0.0);

  // A NaN compares false with everything, so it must not be taken for a solution even though its
  // imaginary part is zero.
  ACE_Unbounded_Set<ComplexNumber> lNan;
  lNan.insert(ComplexNumber(std::nan(""), 0.0));
  EXPECT_EQ(PolynomialSolver::getLowestPositivRealSolution(lNan, lResult), -1);
}

// Cubics with a double root sit on the boundary between the three-real-roots branch and the
// others, where the cosine quotient can round past 1 on builds with extended-precision or fused
// arithmetic (with plain SSE2 doubles it cannot): no root may come out as NaN.
TEST(PolynomialSolverTest, NearlyDoubleRootsStayFinite) {
  int lChecked = 0;
  for (int i = -40; i <= 40; ++i) {
    // The step of 3 from -40 never reaches a multiple of 3, so q is never zero and never equals r:
    // each cubic has a double root and a separate single one.
    for (int j = -40; j <= 40; j += 3) {
      const double r = i / 7.0;
      const double q = j / 3.0;
      for (double lScale : {1.0, 3.0, -0.7}) {
        // lScale * (x - r)^2 (x - q)
        const double a = lScale;
        // Expanded coefficients: with r = 1, q = 2 and scale 3 they are 3, -12, 15 and -6.
        const double b = -lScale * (2 * r + q);
        const double c = lScale * (r * r + 2 * r * q);
        const double d = -lScale * r * r * q;
        for (const ComplexNumber& lRoot : roots(a, b, c, d)) {
          ASSERT_TRUE(std::isfinite(lRoot.getReal()) && std::isfinite(lRoot.getImaginair()))
              << "r=" << r << " q=" << q << " scale=" << lScale;
          ++lChecked;
        }
      }
    }
  }
  // Guards against passing on empty root sets: 81 * 27 * 3 = 6561 cubics must give more than 10000
  // roots together.
  EXPECT_GT(lChecked, 10000);
}

TEST(PolynomialSolverTest, DumpLogsEachRoot) {
  ACE_Unbounded_Set<ComplexNumber> lSet;
  PolynomialSolver::calcX_i(lSet, 0, 1, 0, 1);
  // Capture starts after solving, so the text holds only what is logged from the dump onwards.
  testsupport::ThreadLogCapture lLog;
  PolynomialSolver::dumpSolution(lSet);
  EXPECT_TRUE(lLog.contains("PolynomialSolver::dumpSolution: Solution [0] Real[-0.000000] Imaginary[1.000000] "));
  EXPECT_TRUE(lLog.contains("PolynomialSolver::dumpSolution: Solution [1] Real[-0.000000] Imaginary[-1.000000] "));
}

TEST(ComplexNumberTest, ExactEqualityAndCopies) {
  ComplexNumber lA(1.5, -2.0);
  ComplexNumber lB(lA);
  EXPECT_TRUE(lA == lB);
  // This is the double next to -2.0, so equality with any tolerance would fail the following
  // check.
  lB.setImaginair(-2.0000000000000004);
  EXPECT_TRUE(lA != lB);
  lB = lA;
  EXPECT_EQ(lB.getReal(), 1.5);
  EXPECT_EQ(lB.getImaginair(), -2.0);
  // The reference makes the next line a self-assignment, which must leave both parts intact.
  const ComplexNumber& lSelf = lB;
  lB = lSelf;
  EXPECT_TRUE(lA == lB);
  ComplexNumber lZero;
  EXPECT_EQ(lZero.getReal(), 0.0);
  EXPECT_EQ(lZero.getImaginair(), 0.0);
}

}  // namespace
