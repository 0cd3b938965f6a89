#pragma once
// Closed-form roots of polynomials up to degree three. Roots go into an ACE set: an equal root is
// kept once, the others in the order found.
#include <ace/Unbounded_Set.h>

#include "ComplexNumber.h"

class PolynomialSolver {
 public:
  PolynomialSolver() {}
  PolynomialSolver(const PolynomialSolver&) {}
  PolynomialSolver& operator=(const PolynomialSolver&) { return *this; }
  virtual ~PolynomialSolver() {}

  // Roots of a*x^3 + b*x^2 + c*x + d = 0 inserted into aSolution. 0, or -1 when a, b and c are 0.
  static long calcX_i(ACE_Unbounded_Set<ComplexNumber>& aSolution, double a, double b, double c, double d);
  // The smallest real root >= 0 (the first found on a tie). 0, or -1 when there is none (aResult 0.0).
  static long getLowestPositivRealSolution(const ACE_Unbounded_Set<ComplexNumber>& aSolution, double& aResult);
  static void dumpSolution(const ACE_Unbounded_Set<ComplexNumber>& aSolution);

 private:
  static long calcX1_i(ACE_Unbounded_Set<ComplexNumber>& aSolution, double a, double b);
  static long calcX2_i(ACE_Unbounded_Set<ComplexNumber>& aSolution, double a, double b, double c);
  // x^3 + A*x^2 + B*x + C = 0
  static long calcX3_i(ACE_Unbounded_Set<ComplexNumber>& aSolution, double A, double B, double C);
};
