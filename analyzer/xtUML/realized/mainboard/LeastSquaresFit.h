#pragma once
// Unweighted polynomial least squares (degree 1-3) of quantity against detector response, by the
// normal equations solved with Gauss-Jordan elimination and full pivoting. Arrays are 1-based.
#include <vector>

namespace pekr {

class LeastSquares {
 public:
  explicit LeastSquares(int nP);
  LeastSquares(const LeastSquares&) = delete;
  LeastSquares& operator=(const LeastSquares&) = delete;

  void ClearPoints() { nPoints = 0; }
  bool AnyPoints() const { return nPoints != 0; }
  // False (nothing stored) beyond the capacity given to the constructor.
  bool AppendPoint(double px, double py);
  int CountLevels() const;
  bool EnoughLevels() const { return CountLevels() > 0; }
  void ClearCoefficients();
  // Sets which coefficients are fitted and may add the origin as a point; the mode to fit with.
  int AdjustOrigin(int nOrigin);
  // Lowers the degree when there are too few distinct responses.
  int AdjustFit(int nFit);
  void PolyNomial(double px);
  int GaussJordanElimination(int n);
  int Fit(int nFit, int nOrigin);
  bool ReplaceCoefficients(int nFit, int nOrigin);
  // 0 without points (coefficients kept), 1 after a good fit, -1 after a failed one (coefficients 0).
  int ComputePeakCoefficients(int nFit, int nOrigin);

  double intercept() const { return a[1]; }
  double linear() const { return a[2]; }
  double quadratic() const { return a[3]; }
  double cubic() const { return a[4]; }
  double coefficient(int i) const { return a[i]; }
  double chiSquare() const { return chisq; }
  int pointCount() const { return nPoints; }

 private:
  static constexpr int kTerms = 4;
  int nTerms = kTerms;
  int nPoints = 0;
  int nMaxPoints;
  int indxc[kTerms + 1] = {};
  int indxr[kTerms + 1] = {};
  int ipiv[kTerms + 1] = {};
  double beta[kTerms + 1] = {};
  double afunc[kTerms + 1] = {};
  int lista[kTerms + 1] = {};
  double chisq = 0.0;
  double covar[kTerms + 1][kTerms + 1] = {};
  double a[kTerms + 1] = {};
  std::vector<double> x;  // 1-based in use: x[i - 1] holds point i
  std::vector<double> y;
};

// A calibration point.
class Point {
 public:
  Point() = default;
  Point(double px, double py) : mX(px), mY(py) {}
  bool operator==(const Point& o) const { return mX == o.mX && mY == o.mY; }
  bool operator!=(const Point& o) const { return !(*this == o); }
  double getX() const { return mX; }
  void setX(double v) { mX = v; }
  double getY() const { return mY; }
  void setY(double v) { mY = v; }

 private:
  double mX = 0.0;
  double mY = 0.0;
};

// Distinct points in insertion order.
class Curve {
 public:
  void addPoint(double px, double py);
  // 0 and the extreme value, or -1 for an empty curve (the reference untouched).
  long getMinX(double& v) const;
  long getMaxX(double& v) const;
  long getMinY(double& v) const;
  long getMaxY(double& v) const;
  const std::vector<Point>& getPoints() const { return mPoints; }

 private:
  std::vector<Point> mPoints;
};

}  // namespace pekr
