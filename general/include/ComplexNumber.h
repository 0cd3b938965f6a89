/*
 * Value type for the roots PolynomialSolver collects in an ACE set, where operator== decides
 * whether a new root is a duplicate and is dropped.
 */
#pragma once
// A complex number as a plain pair of doubles; equality is exact.
class ComplexNumber {
 public:
  ComplexNumber() : mReal(0.0), mImaginair(0.0) {}
  ComplexNumber(double aReal, double aImaginair) : mReal(aReal), mImaginair(aImaginair) {}
  ComplexNumber(const ComplexNumber& aObject) : mReal(aObject.mReal), mImaginair(aObject.mImaginair) {}
  virtual ~ComplexNumber() {}

  ComplexNumber& operator=(const ComplexNumber& aObject) {
    if (this != &aObject) {
      copyDataMembers(aObject);
    }
    return *this;
  }
  void copyDataMembers(const ComplexNumber& aObject) {
    mReal = aObject.mReal;
    mImaginair = aObject.mImaginair;
  }

  double getReal() const { return mReal; }
  void setReal(double aReal) { mReal = aReal; }
  double getImaginair() const { return mImaginair; }
  void setImaginair(double aImaginair) { mImaginair = aImaginair; }

  // No tolerance: 1.0 and 1.0000001 differ, 0.0 and -0.0 are equal, and a number with a NaN part
  // differs even from itself.
  bool operator==(const ComplexNumber& aObject) const {
    return mReal == aObject.mReal && mImaginair == aObject.mImaginair;
  }
  // Defined through operator== so the two stay opposites, also for NaN.
  bool operator!=(const ComplexNumber& aObject) const { return !(*this == aObject); }

 private:
  double mReal;
  double mImaginair;
};
