/*
 * Fits a polynomial through stored points and finds the extremes of a set of distinct points. A
 * fit runs in a fixed order: the origin mode is settled first, then the degree is lowered to suit
 * the distinct x values, the coefficients are cleared, and the normal equations are built and
 * solved. These steps pass their data through members, above all the index list that puts fitted
 * coefficients before held ones, so one object serves one fit at a time. The curve part is
 * separate and shares no state with the fit.
 */
#include "LeastSquaresFit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pekr {
namespace {

// Fitted coefficients by degree (linear, quadratic, cubic) and origin mode (through, as point, free).
constexpr int kCoefficients[3][3] = {{1, 2, 2}, {2, 3, 3}, {3, 4, 4}};

}  // namespace

// A negative capacity becomes 0. The vectors are sized from nMaxPoints, which must stay declared
// before them.
LeastSquares::LeastSquares(int nP) : nMaxPoints(std::max(nP, 0)), x(nMaxPoints), y(nMaxPoints) {}

bool LeastSquares::AppendPoint(double px, double py) {
  if (nPoints >= nMaxPoints) return false;
  x[nPoints] = px;
  y[nPoints] = py;
  ++nPoints;
  return true;
}

int LeastSquares::CountLevels() const {
  int levels = 0;
  for (int i = 0; i < nPoints; ++i) {
    bool seen = false;
    // Exact comparison: repeated injections at one x count as one level, but values differing in
    // the last bit count as two.
    for (int j = 0; j < i && !seen; ++j) seen = x[j] == x[i];
    if (!seen) ++levels;
  }
  return levels;
}

void LeastSquares::ClearCoefficients() {
  for (int i = 1; i <= kTerms; ++i) a[i] = 0.0;
}

int LeastSquares::AdjustOrigin(int nOrigin) {
  switch (nOrigin) {
    case 0:
      // Listing the constant term last leaves it out of the fitted ones, so it stays at the 0 set
      // by ClearCoefficients. The added point changes no sum, as x, x² and x³ are 0 there, but it
      // counts as a level in AdjustFit.
      lista[1] = 2, lista[2] = 3, lista[3] = 4, lista[4] = 1;
      AppendPoint(0.0, 0.0);
      return 0;
    case 1:
      for (int i = 1; i <= kTerms; ++i) lista[i] = i;
      AppendPoint(0.0, 0.0);
      return 1;
    case 2:
      for (int i = 1; i <= kTerms; ++i) lista[i] = i;
      // One level cannot fix a free line, so the origin serves as second point. It stays stored:
      // call ClearPoints before loading the next fit.
      if (CountLevels() == 1) {
        AppendPoint(0.0, 0.0);
        return 1;
      }
      return 2;
    default:
      return nOrigin;
  }
}

// Two levels support a line and three a parabola, so a cubic (nFit 2) over three levels is fitted
// as a parabola (1).
int LeastSquares::AdjustFit(int nFit) {
  const int levels = CountLevels();
  if (nFit == 1 && levels == 2) return 0;
  if (nFit == 2 && levels == 2) return 0;
  if (nFit == 2 && levels == 3) return 1;
  return nFit;
}

void LeastSquares::PolyNomial(double px) {
  if (nTerms >= 1) afunc[1] = 1.0;
  if (nTerms >= 2) afunc[2] = px;
  if (nTerms >= 3) afunc[3] = px * px;
  if (nTerms >= 4) afunc[4] = (px * px) * px;
}

// Solves in place: covar becomes its inverse and beta the solution. Returns 0 when no usable pivot
// is left.
int LeastSquares::GaussJordanElimination(int n) {
  for (int j = 1; j <= n; ++j) ipiv[j] = 0;
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    int irow = 0, icol = 0;
    for (int j = 1; j <= n; ++j) {
      if (ipiv[j] == 1) continue;
      for (int k = 1; k <= n; ++k) {
        if (ipiv[k] == 0) {
          // With >= an all-zero remainder still yields a pivot, which the zero test below rejects;
          // a NaN fails the comparison.
          if (std::fabs(covar[j][k]) >= big) {
            big = std::fabs(covar[j][k]);
            irow = j;
            icol = k;
          }
        } else if (ipiv[k] > 1) {
          return 0;
        }
      }
    }
    // No pivot at all: every candidate was not a number.
    if (icol == 0) return 0;
    ++ipiv[icol];
    if (irow != icol) {
      for (int l = 1; l <= n; ++l) std::swap(covar[irow][l], covar[icol][l]);
      std::swap(beta[irow], beta[icol]);
    }
    indxr[i] = irow;
    indxc[i] = icol;
    if (covar[icol][icol] == 0.0) return 0;
    const double pivinv = 1.0 / covar[icol][icol];
    // Setting the pivot to 1 before scaling builds the inverse in the same storage.
    covar[icol][icol] = 1.0;
    for (int l = 1; l <= n; ++l) covar[icol][l] *= pivinv;
    beta[icol] *= pivinv;
    for (int ll = 1; ll <= n; ++ll) {
      if (ll == icol) continue;
      const double dum = covar[ll][icol];
      covar[ll][icol] = 0.0;
      for (int l = 1; l <= n; ++l) covar[ll][l] -= covar[icol][l] * dum;
      beta[ll] -= beta[icol] * dum;
    }
  }
  // Undoes the row swaps as column swaps in reverse order, for the inverse; beta is already in
  // place.
  for (int l = n; l >= 1; --l) {
    if (indxr[l] == indxc[l]) continue;
    for (int k = 1; k <= n; ++k) std::swap(covar[k][indxr[l]], covar[k][indxc[l]]);
  }
  return 1;
}

// Needs lista from AdjustOrigin; a list still all zero is refused by the checks below.
int LeastSquares::Fit(int nFit, int nOrigin) {
  if (nFit < 0 || nFit > 2 || nOrigin < 0 || nOrigin > 2) return 0;
  const int mfit = kCoefficients[nFit][nOrigin];
  const int ma = nTerms;
  // Every coefficient once: the fitted ones first, then those held.
  int count = mfit;
  for (int k = 1; k <= ma; ++k) {
    int seen = 0;
    for (int j = 1; j <= mfit; ++j) seen += lista[j] == k;
    if (seen == 0) {
      if (count >= ma) return 0;
      lista[++count] = k;
    } else if (seen > 1) {
      return 0;
    }
  }
  if (count != ma) return 0;
  for (int j = 1; j <= mfit; ++j) {
    beta[j] = 0.0;
    for (int k = 1; k <= mfit; ++k) covar[j][k] = 0.0;
  }
  for (int i = 0; i < nPoints; ++i) {
    PolyNomial(x[i]);
    double ym = y[i];
    // Held terms move to the left side, so only the fitted ones are solved for.
    for (int j = mfit + 1; j <= ma; ++j) ym -= a[lista[j]] * afunc[lista[j]];
    for (int j = 1; j <= mfit; ++j) {
      const double wt = afunc[lista[j]];
      // Only the lower triangle is summed; the loop after the points mirrors it.
      for (int k = 1; k <= j; ++k) covar[j][k] += wt * afunc[lista[k]];
      beta[j] += ym * wt;
    }
  }
  for (int j = 2; j <= mfit; ++j)
    for (int k = 1; k < j; ++k) covar[k][j] = covar[j][k];
  if (!GaussJordanElimination(mfit)) return 0;
  for (int j = 1; j <= mfit; ++j) a[lista[j]] = beta[j];
  chisq = 0.0;
  for (int i = 0; i < nPoints; ++i) {
    PolyNomial(x[i]);
    double sum = 0.0;
    for (int j = 1; j <= ma; ++j) sum += a[j] * afunc[j];
    chisq += (y[i] - sum) * (y[i] - sum);
  }
  return 1;
}

bool LeastSquares::ReplaceCoefficients(int nFit, int nOrigin) {
  // The origin comes first because it may add a level that AdjustFit counts. Points (1,2) and
  // (2,4) with nFit 2, origin 0 make three levels, so a parabola is fitted: linear 2, quadratic 0.
  const int origin = AdjustOrigin(nOrigin);
  if (!EnoughLevels()) return false;
  const int fit = AdjustFit(nFit);
  ClearCoefficients();
  return Fit(fit, origin) != 0;
}

int LeastSquares::ComputePeakCoefficients(int nFit, int nOrigin) {
  if (!AnyPoints()) return 0;
  return ReplaceCoefficients(nFit, nOrigin) ? 1 : -1;
}

void Curve::addPoint(double px, double py) {
  const Point p(px, py);
  // Both coordinates must match exactly, so equal x with different y stays as two points.
  if (std::find(mPoints.begin(), mPoints.end(), p) == mPoints.end()) mPoints.push_back(p);
}

namespace {
template <typename Key, typename Better>
long extreme(const std::vector<Point>& pts, double& v, Key key, Better better) {
  if (pts.empty()) return -1;
  double best = key(pts.front());
  for (const Point& p : pts)
    if (better(key(p), best)) best = key(p);
  v = best;
  return 0;
}
const auto kX = [](const Point& p) { return p.getX(); };
const auto kY = [](const Point& p) { return p.getY(); };
}  // namespace

long Curve::getMinX(double& v) const { return extreme(mPoints, v, kX, std::less<double>()); }
long Curve::getMaxX(double& v) const { return extreme(mPoints, v, kX, std::greater<double>()); }
long Curve::getMinY(double& v) const { return extreme(mPoints, v, kY, std::less<double>()); }
long Curve::getMaxY(double& v) const { return extreme(mPoints, v, kY, std::greater<double>()); }

}  // namespace pekr
