#include "WaveletSmoothing.h"

#include "Median.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

const double kD4[4] = {0.48296291314453416, 0.8365163037378079, 0.2241438680420134, -0.12940952255126037};

const double kD12[12] = {0.11154074335010947,  0.49462389039845306,   0.7511339080210954,    0.31525035170919763,
                         -0.22626469396543983, -0.12976686756726194,  0.09750160558732304,   0.027522865530305727,
                         -0.03158203931748603, 0.0005538422011614961, 0.004777257510945511, -0.0010773010853084796};

const double kD20[20] = {0.026670057900555554,   0.1881768000776915,    0.5272011889317256,
                         0.6884590394536035,     0.2811723436605775,    -0.24984642432731538,
                         -0.19594627437737705,   0.12736934033579325,   0.09305736460357235,
                         -0.07139414716639708,   -0.029457536821875813, 0.033212674059341,
                         0.0036065535669561697,  -0.010733175483330575, 0.001395351747052901,
                         0.001992405295185056,   -0.0006858566949597116, -0.00011646685512928545,
                         9.358867032006959e-05,  -1.3264202894521244e-05};

// Samples divided by this turn the median absolute finest detail into a Gaussian standard deviation.
constexpr double kMadToSigma = 0.6745;
constexpr double kNoNoise = 1e-5;

}  // namespace

Wavefilt::Wavefilt(int n)
    : ncof(static_cast<uint32_t>(n > 0 ? n : 0)),
      ioff(0u - ncof / 2),
      joff(0u - ncof / 2),
      cc(ncof + 1, 0.0),
      cr(ncof + 1, 0.0) {
  const double* coeffs = n == 4 ? kD4 : n == 12 ? kD12 : n == 20 ? kD20 : nullptr;
  if (coeffs == nullptr) return;  // other lengths are never used; they stay zero
  double sig = -1.0;
  for (uint32_t k = 1; k <= ncof; ++k) {
    cc[k] = coeffs[k - 1];
    cr[ncof + 1 - k] = sig * cc[k];
    sig = -sig;
  }
}

void Wavefilt::pwt(double* a, unsigned long n, int isign) {
  if (n < 2) return;
  wksp.assign(n + 1, 0.0);
  const unsigned long nmod = static_cast<unsigned long>(ncof) * n;
  const unsigned long n1 = n - 1;
  const unsigned long nh = n >> 1;
  // ioff/joff are negative offsets held unsigned; adding them wraps exactly as the signed sum would.
  const unsigned long off = static_cast<unsigned long>(static_cast<int32_t>(ioff));
  const unsigned long joffl = static_cast<unsigned long>(static_cast<int32_t>(joff));
  if (isign >= 0) {
    for (unsigned long ii = 1, i = 1; i <= n; i += 2, ++ii) {
      const unsigned long ni = i + nmod + off;
      const unsigned long nj = i + nmod + joffl;
      double smooth = 0.0;
      double detail = 0.0;
      for (unsigned long k = 1; k <= ncof; ++k) {
        smooth += cc[k] * a[(n1 & (ni + k)) + 1];
        detail += cr[k] * a[(n1 & (nj + k)) + 1];
      }
      wksp[ii] += smooth;
      wksp[ii + nh] += detail;
    }
  } else {
    for (unsigned long ii = 1, i = 1; i <= n; i += 2, ++ii) {
      const double ai = a[ii];
      const double ai1 = a[ii + nh];
      const unsigned long ni = i + nmod + off;
      const unsigned long nj = i + nmod + joffl;
      for (unsigned long k = 1; k <= ncof; ++k) {
        wksp[(n1 & (ni + k)) + 1] += cc[k] * ai;
        wksp[(n1 & (nj + k)) + 1] += cr[k] * ai1;
      }
    }
  }
  std::copy(wksp.begin() + 1, wksp.begin() + static_cast<std::ptrdiff_t>(n) + 1, a + 1);
}

void WaveletTransform(Wavefilt& filter, double* a, unsigned long C, int isign) {
  // With C = 2 the transform is a single step, and the inverse must undo exactly that step: starting
  // the inverse at length 4 would run past the padded array.
  const unsigned long smallest = C == 2 ? 2 : 4;
  if (isign >= 0) {
    for (unsigned long n = C; n >= smallest; n >>= 1) filter.pwt(a, n, +1);
  } else {
    for (unsigned long n = smallest; n <= C; n <<= 1) filter.pwt(a, n, -1);
  }
}

double semisoftshrink(double L1, double L2, double x) {
  const double ax = std::fabs(x);
  if (ax <= L1) return 0.0;
  if (ax > L2) return x;
  return std::copysign(L2 * (ax - L1) / (L2 - L1), x);
}

int WaveletPaddedLog2(int SignalSize) {
  int k = 1;
  while ((1l << k) < static_cast<long>(SignalSize)) ++k;
  return k;
}

void WaveletShrinkThresholds(int k, double& L1, double& L2) {
  static const double kRows[][2] = {
      {1.678, 8.004},  // k <= 6
      {1.893, 7.98},   {2.116, 7.549}, {2.331, 7.259}, {2.538, 7.069}, {2.737, 6.939},
      {2.93, 6.848},   {3.116, 6.799}, {3.296, 6.76},  {3.471, 6.748},
      {3.64, 6.748},  // k >= 16
  };
  const int row = std::min(std::max(k, 6), 16) - 6;
  L1 = kRows[row][0];
  L2 = kRows[row][1];
}

namespace {

void SmoothWithWaveletsProc_Standard(const INT_FLOAT* Signal, int SignalSize, INT_FLOAT* SignalSmooth,
                                     INT_FLOAT ThresFactor, INT_FLOAT& NoiseStdDev) {
  Wavefilt filter(20);
  const int k = WaveletPaddedLog2(SignalSize);
  const unsigned long C = 1ul << k;

  std::vector<double> work(C + 1, 0.0);  // used from index 1
  std::copy(Signal, Signal + SignalSize, work.begin() + 1);

  WaveletTransform(filter, work.data(), C, +1);

  const int nDetails = SignalSize / 2;
  std::vector<double> details(static_cast<std::size_t>(nDetails));
  for (int i = 0; i < nDetails; ++i) details[i] = std::fabs(work[C / 2 + 1 + i]);
  double sigma = ComputeMedian(details.data(), nDetails) / kMadToSigma;
  if (ThresFactor > 0) sigma *= ThresFactor;
  NoiseStdDev = sigma;

  if (sigma > kNoNoise) {
    double L1, L2;
    WaveletShrinkThresholds(k, L1, L2);
    for (unsigned long i = 1; i <= C; ++i) work[i] = sigma * semisoftshrink(L1, L2, work[i] / sigma);
  }

  WaveletTransform(filter, work.data(), C, -1);
  std::copy(work.begin() + 1, work.begin() + 1 + SignalSize, SignalSmooth);
}

}  // namespace

void SmoothWithWaveletsProc(const INT_FLOAT* Signal, int SignalSize, INT_FLOAT* SignalSmooth, INT_FLOAT ThresFactor,
                            INT_FLOAT& NoiseStdDev) {
  NoiseStdDev = 0;
  if (SignalSize <= 0 || Signal == nullptr || SignalSmooth == nullptr) return;
  if (SignalSize == 1) {
    SignalSmooth[0] = Signal[0];
    return;
  }
  SmoothWithWaveletsProc_Standard(Signal, SignalSize, SignalSmooth, ThresFactor, NoiseStdDev);
}
