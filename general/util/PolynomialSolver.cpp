/*
 * Finds the roots of polynomials up to the third degree and picks the smallest real root that is
 * not negative. calcX_i chooses the solver by the first coefficient that is not zero, and the
 * cubic solver gets its equation divided by the leading coefficient. The solvers add their roots
 * to the caller's set without clearing it, so a reused set still holds earlier roots.
 */
#include "PolynomialSolver.h"

#include <ace/Log_Msg.h>

#include <cmath>

namespace {

// The decimal constants are part of the results callers have calibrated against: keep them.
const double kOneThird = 0.3333333333333333;
const double kSqrt3 = 1.7320508075688772;
const double kTwoPi = 6.283185308;
const double kFourPi = 12.566370616;

// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken off
// first and put back afterwards.
double cubeRoot(double y) { return y >= 0.0 ? std::pow(y, kOneThird) : -std::pow(-y, kOneThird); }

}  // namespace

long PolynomialSolver::calcX_i(ACE_Unbounded_Set<ComplexNumber>& aSolution, double a, double b, double c, double d) {
  if (a != 0.0) return calcX3_i(aSolution, b / a, c / a, d / a);
  if (b != 0.0) return calcX2_i(aSolution, b, c, d);
  if (c != 0.0) return calcX1_i(aSolution, c, d);
  // With a, b and c all zero there is no unknown left; the set stays as it was.
  return -1;
}

long PolynomialSolver::getLowestPositivRealSolution(const ACE_Unbounded_Set<ComplexNumber>& aSolution, double& aResult) {
  aResult = 0.0;
  bool lFound = false;
  for (ACE_Unbounded_Set<ComplexNumber>::const_iterator lIt = aSolution.begin(); lIt != aSolution.end(); ++lIt) {
    const ComplexNumber& lRoot = *lIt;
    // Only an imaginary part of exactly 0 counts as real. The negated comparison also drops NaN,
    // and a root of 0 is accepted.
    if (lRoot.getImaginair() != 0.0 || !(lRoot.getReal() >= 0.0)) continue;
    if (!lFound || lRoot.getReal() < aResult) {
      aResult = lRoot.getReal();
      lFound = true;
    }
  }
  return lFound ? 0 : -1;
}

void PolynomialSolver::dumpSolution(const ACE_Unbounded_Set<ComplexNumber>& aSolution) {
  int lIndex = 0;
  for (ACE_Unbounded_Set<ComplexNumber>::const_iterator lIt = aSolution.begin(); lIt != aSolution.end(); ++lIt, ++lIndex) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("PolynomialSolver::dumpSolution: Solution [%d] Real[%f] Imaginary[%f] \n"), lIndex,
               (*lIt).getReal(), (*lIt).getImaginair()));
  }
}

long PolynomialSolver::calcX1_i(ACE_Unbounded_Set<ComplexNumber>& aSolution, double a, double b) {
  aSolution.insert(ComplexNumber(-b / a, 0.0));
  return 0;
}

long PolynomialSolver::calcX2_i(ACE_Unbounded_Set<ComplexNumber>& aSolution, double a, double b, double c) {
  // For 1, -3, 2 this gives D = 9 - 8 = 1 and the roots (1 + 3) / 2 = 2 and (3 - 1) / 2 = 1.
  const double D = b * b - (a * 4.0) * c;
  if (D >= 0.0) {
    const double r = std::sqrt(D);
    aSolution.insert(ComplexNumber((r - b) / (a + a), 0.0));
    aSolution.insert(ComplexNumber((-b - r) / (a + a), 0.0));
  } else {
    const double r = std::sqrt(-D);
    aSolution.insert(ComplexNumber(-b / (a + a), r / (a + a)));
    aSolution.insert(ComplexNumber(-b / (a + a), -r / (a + a)));
  }
  return 0;
}

// Cardano's method for x^3 + A x^2 + B x + C, where the sign of D selects the case and s shifts
// the roots back. For A = -6, B = 11, C = -6: Q = -1/3, R = 0, D = -1/27 and s = -2, so the cosine
// branch yields about 3, 1 and 2.
long PolynomialSolver::calcX3_i(ACE_Unbounded_Set<ComplexNumber>& aSolution, double A, double B, double C) {
  const double Q = (B * 3.0 - A * A) / 9.0;
  const double R = (C * (-27.0) + A * (B * 9.0 - (A * A + A * A))) / 54.0;
  const double D = R * R + std::pow(Q, 3.0);
  const double s = A / 3.0;
  if (D > 0.0) {
    const double S = cubeRoot(R + std::sqrt(D));
    const double T = cubeRoot(R - std::sqrt(D));
    aSolution.insert(ComplexNumber(T + (S - s), 0.0));
    const double lReal = -((S + T) * 0.5 + s);
    const double lImaginair = (S - T) * kSqrt3 * 0.5;
    aSolution.insert(ComplexNumber(lReal, lImaginair));
    aSolution.insert(ComplexNumber(lReal, -lImaginair));
  } else if (D == 0.0) {
    const double v = cubeRoot(R);
    aSolution.insert(ComplexNumber((v + v) - s, 0.0));
    // The double root is inserted twice, but ACE_Unbounded_Set does not store an equal element
    // again, so the set can hold fewer than three entries.
    aSolution.insert(ComplexNumber(-(v + s), 0.0));
    aSolution.insert(ComplexNumber(-(v + s), 0.0));
  } else {
    // Rounding can put the quotient just outside [-1, 1], where acos gives NaN.
    double lCosine = R / std::sqrt(std::pow(-Q, 3.0));
    if (lCosine > 1.0) lCosine = 1.0;
    if (lCosine < -1.0) lCosine = -1.0;
    const double theta = std::acos(lCosine);
    const double m = std::sqrt(-Q) + std::sqrt(-Q);
    aSolution.insert(ComplexNumber(std::cos(theta / 3.0) * m - s, 0.0));
    aSolution.insert(ComplexNumber(std::cos((theta + kTwoPi) / 3.0) * m - s, 0.0));
    aSolution.insert(ComplexNumber(std::cos((theta + kFourPi) / 3.0) * m - s, 0.0));
  }
  return 0;
}
