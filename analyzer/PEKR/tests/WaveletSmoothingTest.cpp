/*
 * Checks wavelet smoothing layer by layer: filter coefficients, one transform step, whole
 * transforms, shrinkage, the median, and finally the complete smoothing against a plain version of
 * it. The transforms work on arrays counted from 1, so buffers have C + 1 slots and slot 0 is not
 * part of the data. After a forward transform the finest details fill slots C/2 + 1 to C, with
 * coarser coefficients before them. Mathematical properties are checked with tolerances; faster
 * code paths are compared by memcmp, which tells -0.0 from 0.0 and lets a NaN equal itself.
 */
#include "Integrator.h"
#include "Median.h"
#include "WaveletSmoothing.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A seed repeats its sequence within one standard library, but the standard leaves the algorithm
// of normal_distribution open. Expectations therefore need tolerances or values computed in the
// same run, not stored numbers.
std::vector<double> gaussianNoise(std::size_t n, double sigma, unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> dist(0.0, sigma);
  std::vector<double> v(n);
  for (double& x : v) x = dist(gen);
  return v;
}

// Needs a non-empty a and a b at least as long; an empty a would give 0 / 0.
double rms(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (std::size_t i = 0; i < a.size(); ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(s / static_cast<double>(a.size()));
}

TEST(Wavefilt, CoefficientsAgreeWithThePublishedFilters) {
  // Fixture written once from PyWavelets (db2, db6, db10), see fixtures/make-daubechies-fixture.py.
  std::ifstream in(testsupport::sourcePath("analyzer/PEKR/tests/fixtures/daubechies-filters.txt"));
  ASSERT_TRUE(in.good());
  std::string text;
  int rows = 0;
  while (std::getline(in, text)) {
    std::istringstream line(text);
    int n = 0;
    // Each fixture row starts with the filter length, followed by that many coefficients.
    line >> n;
    Wavefilt filter(n);
    ASSERT_EQ(filter.ncof, static_cast<uint32_t>(n));
    for (int k = 1; k <= n; ++k) {
      double want = 0;
      ASSERT_TRUE(line >> want);
      EXPECT_NEAR(filter.cc[static_cast<std::size_t>(k)], want, 1e-15) << "n " << n << " k " << k;
      // The detail filter is the smoothing filter reversed with alternating signs. For n = 4, k =
      // 1 gives cr[4] = -cc[1] and k = 2 gives cr[3] = +cc[2].
      const double sign = (k % 2 == 0) ? 1.0 : -1.0;
      EXPECT_DOUBLE_EQ(filter.cr[static_cast<std::size_t>(n + 1 - k)], sign * want);
    }
    ++rows;
  }
  // Also catches an empty or cut fixture, for which the loop would pass without checking much.
  EXPECT_EQ(rows, 3);
}

TEST(Wavefilt, D4MatchesItsClosedForm) {
  Wavefilt d4(4);
  const double s3 = std::sqrt(3.0), d = 4 * std::sqrt(2.0);
  // The square roots of 3 cancel in the sum, leaving 8 / (4 * sqrt(2)) = sqrt(2), the sum that the
  // next test asks of the filters.
  const double want[] = {(1 + s3) / d, (3 + s3) / d, (3 - s3) / d, (1 - s3) / d};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(d4.cc[static_cast<std::size_t>(k + 1)], want[k], 1e-15);
}

TEST(Wavefilt, FiltersAreOrthonormalWithVanishingMoments) {
  for (int n : {4, 12, 20}) {
    Wavefilt f(n);
    double sum = 0;
    for (int k = 1; k <= n; ++k) sum += f.cc[static_cast<std::size_t>(k)];
    EXPECT_NEAR(sum, std::sqrt(2.0), 1e-12) << n;
    // The step moves the filter by two samples per output, so orthogonality is needed at even
    // shifts; shift 0 is the squared length and must be 1.
    for (int shift = 0; shift < n; shift += 2) {
      double dot = 0;
      for (int k = 1; k + shift <= n; ++k) dot += f.cc[static_cast<std::size_t>(k)] * f.cc[static_cast<std::size_t>(k + shift)];
      EXPECT_NEAR(dot, shift == 0 ? 1.0 : 0.0, 1e-12) << n << " shift " << shift;
    }
    // A filter of n coefficients has n / 2 vanishing moments: for 20, details ignore polynomials
    // up to degree 9.
    for (int p = 0; p < n / 2; ++p) {
      double moment = 0, scale = 0;
      for (int k = 1; k <= n; ++k) {
        const double term = f.cr[static_cast<std::size_t>(k)] * std::pow(k, p);
        moment += term;
        scale += std::fabs(term);
      }
      // The tolerance follows the size of the terms: with k = 20 and p = 9 the power alone is
      // 5.12e11, and rounding in such a cancelling sum is far above any fixed small bound.
      EXPECT_NEAR(moment, 0.0, 1e-10 * scale) << n << " moment " << p;
    }
  }
}

TEST(WaveletTransform, ForwardThenInverseReproducesARandomSignal) {
  // Lengths 2 and 4 are shorter than the 20 coefficients, so the filter wraps round the data
  // several times.
  for (unsigned long C : {2ul, 4ul, 64ul, 4096ul}) {
    const std::vector<double> signal = gaussianNoise(C, 100.0, 7);
    std::vector<double> work(C + 1, 0.0);
    std::copy(signal.begin(), signal.end(), work.begin() + 1);
    Wavefilt filter(20);
    WaveletTransform(filter, work.data(), C, +1);
    double energy = 0, energyIn = 0;
    for (unsigned long i = 1; i <= C; ++i) energy += work[i] * work[i];
    for (double x : signal) energyIn += x * x;
    // An orthonormal transform keeps the sum of squares. The bound is relative because that sum
    // grows with C, to around 4e7 at 4096.
    EXPECT_NEAR(energy, energyIn, 1e-9 * energyIn) << "orthonormal, C " << C;
    WaveletTransform(filter, work.data(), C, -1);
    for (unsigned long i = 0; i < C; ++i) ASSERT_NEAR(work[i + 1], signal[i], 1e-9) << "C " << C << " i " << i;
  }
}

// The forward transform that reads the signal itself gives the transform of the padded copy to the
// last bit: short lengths (no vector step), every padding from none to almost half, odd and even
// sizes, signed zeros and NaN among the samples.
TEST(WaveletTransform, ForwardFromTheSignalIsTheTransformOfItsPaddedCopy) {
  const struct {
    unsigned long C, size;
  } cases[] = {{2, 2},      {4, 3},      {8, 5},       {16, 16},     {32, 17},    {64, 33},   {64, 64},
               {128, 65},   {128, 127},  {256, 128},   {256, 200},   {512, 257},  {512, 511}, {4096, 2049},
               {4096, 4095}, {4096, 4096}, {65536, 60000}, {65536, 60001}, {65536, 32769}};
  for (const auto& c : cases) {
    for (const bool odd : {false, true}) {
      std::vector<double> signal = gaussianNoise(c.size, 100.0, 5);
      if (odd) {
        // Samples 0 and 14 become 0.0 and sample 7 becomes -0.0, so a path that treats padding or
        // zeros differently can show up in a sign bit.
        for (unsigned long i = 0; i < c.size; i += 7) signal[i] = (i % 2 != 0) ? -0.0 : 0.0;
        signal[c.size / 2] = std::numeric_limits<double>::quiet_NaN();
      }
      std::vector<double> padded(c.C + 1, 0.0);
      std::copy(signal.begin(), signal.end(), padded.begin() + 1);
      Wavefilt filter(20);
      WaveletTransform(filter, padded.data(), c.C, +1);
      // A slot that the call fails to write would keep its 7 and fail the comparison.
      std::vector<double> direct(c.C + 1, 7.0);  // what an earlier call left
      WaveletForwardFrom(filter, signal.data(), c.size, direct.data(), c.C);
      // Slot 0 is left out: it started as 7 in one array and 0 in the other, and carries no
      // coefficient.
      EXPECT_EQ(0, std::memcmp(direct.data() + 1, padded.data() + 1, c.C * sizeof(double)))
          << "C " << c.C << " size " << c.size << (odd ? " with zeros and NaN" : "");
    }
  }
}

// The inverse left in the filter's buffers is the in-place inverse, to the last bit, at every length
// (the single step of length 2, an odd and an even number of steps), and the details stay in place.
TEST(WaveletTransform, InverseInTheStepBuffersIsTheInPlaceInverse) {
  for (unsigned long C : {2ul, 4ul, 8ul, 64ul, 128ul, 4096ul, 65536ul}) {
    std::vector<double> work(C + 1, 0.0);
    const std::vector<double> signal = gaussianNoise(C, 100.0, 3);
    std::copy(signal.begin(), signal.end(), work.begin() + 1);
    Wavefilt filter(20);
    WaveletTransform(filter, work.data(), C, +1);
    const std::vector<double> coefficients = work;
    const double* result = WaveletInverse(filter, work.data(), C);
    EXPECT_EQ(0, std::memcmp(work.data(), coefficients.data(), work.size() * sizeof(double))) << "C " << C;
    // Copy before the next call: the result points into buffers of the same filter that the
    // in-place inverse is about to use. It counts from 0, while work counts from 1.
    const std::vector<double> kept(result, result + C);
    WaveletTransform(filter, work.data(), C, -1);
    EXPECT_EQ(0, std::memcmp(kept.data(), work.data() + 1, C * sizeof(double))) << "C " << C;
  }
}

// The periodic transform step by its definition: every term scattered to its position modulo n,
// pair after pair, into sums that start from zero.
void definitionStep(const Wavefilt& f, std::vector<double>& a, unsigned long n, int isign) {
  // Results are gathered in a separate array because every output needs the old values of a.
  std::vector<double> w(n + 1, 0.0);
  const long h = static_cast<long>(f.ncof) / 2;
  const long nl = static_cast<long>(n);
  // The remainder of a negative number is negative in C++, hence the second step. With n = 4, h =
  // 10, i = 1 and k = 2 the position is -7; its remainder -3 plus 4 is 1, and counting from 1
  // gives slot 2.
  auto at = [&](long i, unsigned long k) { return static_cast<unsigned long>(((i - h + static_cast<long>(k)) % nl + nl) % nl) + 1; };
  for (unsigned long m = 0; m < n / 2; ++m) {
    const long i = static_cast<long>(2 * m + 1);
    // Forward, each pair of outputs gathers its inputs: smooths go to the first half, details to
    // the second.
    if (isign >= 0) {
      double smooth = 0.0, detail = 0.0;
      for (unsigned long k = 1; k <= f.ncof; ++k) {
        smooth += f.cc[k] * a[at(i, k)];
        detail += f.cr[k] * a[at(i, k)];
      }
      w[m + 1] += smooth;
      w[m + 1 + n / 2] += detail;
    } else {
      for (unsigned long k = 1; k <= f.ncof; ++k) {
        // Two separate additions, in this order. Adding the two products first would round
        // differently and break the bitwise comparison. When n is below the filter length, several
        // k land on the same slot, so the order of k matters too.
        w[at(i, k)] += f.cc[k] * a[m + 1];
        w[at(i, k)] += f.cr[k] * a[m + 1 + n / 2];
      }
    }
  }
  std::copy(w.begin() + 1, w.end(), a.begin() + 1);
}

// The step's fast paths change no result: each filter, each length, both directions, bit for bit.
TEST(Wavefilt, StepEqualsItsDefinitionToTheLastBit) {
  for (int filterSize : {4, 12, 20}) {
    Wavefilt fast(filterSize);
    // A separate const filter, so nothing that pwt leaves in the fast one can reach the expected
    // values.
    const Wavefilt reference(filterSize);
    for (unsigned long n : {2ul, 4ul, 8ul, 16ul, 32ul, 64ul, 128ul, 2048ul}) {
      for (int isign : {+1, -1}) {
        const std::vector<double> noise = gaussianNoise(n, 50.0, static_cast<unsigned>(n + filterSize));
        std::vector<double> expected(n + 1, 0.0), got(n + 1, 0.0);
        std::copy(noise.begin(), noise.end(), expected.begin() + 1);
        got = expected;
        definitionStep(reference, expected, n, isign);
        fast.pwt(got.data(), n, isign);
        for (unsigned long i = 1; i <= n; ++i) {
          ASSERT_EQ(std::memcmp(&expected[i], &got[i], sizeof(double)), 0)
              << "filter " << filterSize << " n " << n << " isign " << isign << " position " << i << ": "
              << expected[i] << " against " << got[i];
        }
      }
    }
  }
}

TEST(WaveletSmoothing, NoiseEstimateOfUnitGaussianNoiseIsOne) {
  const std::vector<double> noise = gaussianNoise(65536, 1.0, 12345);
  std::vector<double> smooth(noise.size());
  double sigma = 0;
  SmoothWithWaveletsProc(noise.data(), static_cast<int>(noise.size()), smooth.data(), 1.0, sigma);
  // The estimate is a median over 32768 finest details, whose scatter is about 1.17 / sqrt(32768),
  // or 0.006, so 0.03 leaves ample room.
  EXPECT_NEAR(sigma, 1.0, 0.03);
}

// Factors of zero or less act like 1. A positive factor multiplies the reported noise, and since
// the thresholds are in units of that noise, 3 also smooths more strongly.
TEST(WaveletSmoothing, FactorScalesTheEstimateOnlyWhenPositive) {
  const std::vector<double> noise = gaussianNoise(4096, 2.0, 3);
  std::vector<double> smooth(noise.size());
  double one = 0, three = 0, zero = 0, negative = 0;
  SmoothWithWaveletsProc(noise.data(), 4096, smooth.data(), 1.0, one);
  SmoothWithWaveletsProc(noise.data(), 4096, smooth.data(), 3.0, three);
  SmoothWithWaveletsProc(noise.data(), 4096, smooth.data(), 0.0, zero);
  SmoothWithWaveletsProc(noise.data(), 4096, smooth.data(), -2.0, negative);
  EXPECT_NEAR(one, 2.0, 0.15);
  EXPECT_DOUBLE_EQ(three, 3 * one);
  EXPECT_DOUBLE_EQ(zero, one);
  EXPECT_DOUBLE_EQ(negative, one);
}

TEST(WaveletSmoothing, RemovesMostOfTheNoiseFromASmoothSignal) {
  const int n = 6000;
  std::vector<double> clean(n), noisy(n), smooth(n);
  const std::vector<double> noise = gaussianNoise(n, 5.0, 99);
  for (int i = 0; i < n; ++i) {
    const double t = (i - 3000) / 120.0;
    clean[i] = 1000 * std::exp(-t * t / 2);  // a peak of 1000 with sigma 120 samples
    noisy[i] = clean[i] + noise[static_cast<std::size_t>(i)];
  }
  double sigma = 0;
  SmoothWithWaveletsProc(noisy.data(), n, smooth.data(), 1.0, sigma);
  EXPECT_NEAR(sigma, 5.0, 0.5);
  // The noisy signal is off by about 5, so the smoothed one must be within about 2.5.
  EXPECT_LT(rms(smooth, clean), rms(noisy, clean) / 2);
}

TEST(WaveletSmoothing, SignalWithoutNoiseIsLeftUnshrunk) {
  // The noise is taken with zero padding, whose edge only a few of the finest details see: the
  // median stays 0.
  for (int n : {2, 4, 100, 1024}) {
    std::vector<double> constant(static_cast<std::size_t>(n), 42.5), smooth(static_cast<std::size_t>(n), -1);
    double sigma = -1;
    SmoothWithWaveletsProc(constant.data(), n, smooth.data(), 1.0, sigma);
    EXPECT_LE(sigma, 1e-5) << n;
    // The output started at -1, so a sample left unwritten fails here.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(smooth[static_cast<std::size_t>(i)], 42.5, 1e-9) << n;
  }
}

// Lengths that leave nothing to transform: one sample is copied with a noise of 0, and no samples
// set the noise to 0 without touching the output.
TEST(WaveletSmoothing, ShortSignals) {
  double sigma = -1;
  double one[1] = {7.25}, out1[1] = {0};
  SmoothWithWaveletsProc(one, 1, out1, 1.0, sigma);
  EXPECT_EQ(out1[0], 7.25);
  EXPECT_EQ(sigma, 0.0);

  sigma = -1;
  double untouched = 3.0;
  SmoothWithWaveletsProc(one, 0, &untouched, 1.0, sigma);
  EXPECT_EQ(sigma, 0.0);
  EXPECT_EQ(untouched, 3.0);
  SmoothWithWaveletsProc(one, -4, &untouched, 1.0, sigma);
  EXPECT_EQ(untouched, 3.0);

  // Two and three samples pad to 2 and 4: the sanitizer build shows nothing is written past the work array.
  for (int n : {2, 3}) {
    std::vector<double> in = {1.0, 5.0, -2.0}, out(static_cast<std::size_t>(n), 0);
    in.resize(static_cast<std::size_t>(n));
    SmoothWithWaveletsProc(in.data(), n, out.data(), 1.0, sigma);
    EXPECT_TRUE(std::isfinite(sigma)) << n;
    EXPECT_GT(sigma, 0) << n;
    for (double x : out) EXPECT_TRUE(std::isfinite(x)) << n;
  }
}

TEST(WaveletSmoothing, SmoothEntryPointWritesTheSmoothedSignal) {
  const std::vector<double> noise = gaussianNoise(1000, 1.0, 5);
  std::vector<double> viaSmooth(noise.size()), direct(noise.size());
  double sigma = 0;
  // Smooth takes a non-const pointer but must not write through it: the vector is const, and the
  // direct call below reads the same samples.
  Smooth(const_cast<double*>(noise.data()), 1000, viaSmooth.data(), 1.0);
  SmoothWithWaveletsProc(noise.data(), 1000, direct.data(), 1.0, sigma);
  EXPECT_EQ(viaSmooth, direct);
}

// The result is the smallest k with 2^k at least the size: 64 stays at 6, while 65 needs 128 and
// gives 7.
TEST(WaveletSmoothing, PaddedLengthIsTheNextPowerOfTwo) {
  const struct {
    int size, k;
  } cases[] = {{2, 1}, {3, 2}, {4, 2}, {5, 3}, {64, 6}, {65, 7}, {128, 7}, {129, 8}, {65536, 16}, {65537, 17}};
  for (const auto& c : cases) EXPECT_EQ(WaveletPaddedLog2(c.size), c.k) << c.size;
}

// The table covers k from 6 to 16 and holds its end values outside: 1 gives the row of 6, and 17
// and 30 give that of 16. L1 rises with k while L2 falls or stays.
TEST(WaveletSmoothing, ShrinkThresholdsByLevel) {
  const struct {
    int k;
    double L1, L2;
  } rows[] = {{1, 1.678, 8.004},  {6, 1.678, 8.004},  {7, 1.893, 7.98},  {8, 2.116, 7.549},  {9, 2.331, 7.259},
              {10, 2.538, 7.069}, {11, 2.737, 6.939}, {12, 2.93, 6.848}, {13, 3.116, 6.799}, {14, 3.296, 6.76},
              {15, 3.471, 6.748}, {16, 3.64, 6.748},  {17, 3.64, 6.748}, {30, 3.64, 6.748}};
  for (const auto& r : rows) {
    double L1 = 0, L2 = 0;
    WaveletShrinkThresholds(r.k, L1, L2);
    EXPECT_DOUBLE_EQ(L1, r.L1) << r.k;
    EXPECT_DOUBLE_EQ(L2, r.L2) << r.k;
  }
}

// Builds a signal from chosen transform coefficients: all finest details of size 1 (so the noise
// estimate is 1 / 0.6745), and one coarse detail of `ratio` times that estimate.
std::vector<double> signalFromCoefficients(unsigned long C, double ratio, double sigma) {
  std::vector<double> work(C + 1, 0.0);
  // The signs alternate but each magnitude is 1, so the median of the magnitudes is exactly 1. The
  // slots between these and the first two stay zero.
  for (unsigned long i = C / 2 + 1; i <= C; ++i) work[i] = (i % 2) ? 1.0 : -1.0;
  work[2] = ratio * sigma;
  work[1] = 50.0 * sigma;  // coarsest smooth: far above every threshold
  Wavefilt filter(20);
  WaveletTransform(filter, work.data(), C, -1);
  return std::vector<double>(work.begin() + 1, work.end());
}

TEST(WaveletSmoothing, ShrinksWithTheThresholdsOfThePaddedLength) {
  const double sigma = 1.0 / 0.6745;
  // For C = 64 and ratio 1.8 the shrunk ratio is 8.004 * (1.8 - 1.678) / (8.004 - 1.678), about
  // 0.154. The same ratio at C = 128 lies below 1.893 and gives 0, so a threshold taken from the
  // wrong length is noticed.
  const struct {
    unsigned long C;
    double ratio, L1, L2;
  } cases[] = {
      {64, 1.8, 1.678, 8.004},   // k = 6: above L1, shrunk
      {128, 1.8, 1.893, 7.98},   // k = 7: below L1, removed
      {128, 5.0, 1.893, 7.98},
      {128, 9.0, 1.893, 7.98},   // above L2: kept
      {65536, 3.5, 3.64, 6.748}, // k = 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("C " + std::to_string(c.C) + " ratio " + std::to_string(c.ratio));
    // The signal fills the padded length exactly, so no padding disturbs the chosen coefficients.
    const std::vector<double> signal = signalFromCoefficients(c.C, c.ratio, sigma);
    std::vector<double> smooth(c.C);
    double estimate = 0;
    SmoothWithWaveletsProc(signal.data(), static_cast<int>(c.C), smooth.data(), 1.0, estimate);
    EXPECT_NEAR(estimate, sigma, 1e-9);
    std::vector<double> work(c.C + 1, 0.0);
    std::copy(smooth.begin(), smooth.end(), work.begin() + 1);
    Wavefilt filter(20);
    // Transforming the smoothed signal again undoes the smoothing's own inverse and shows the
    // coefficients as they were after shrinking.
    WaveletTransform(filter, work.data(), c.C, +1);
    EXPECT_NEAR(work[2], sigma * semisoftshrink(c.L1, c.L2, c.ratio), 1e-8);
    EXPECT_NEAR(work[1], 50.0 * sigma, 1e-8);
    EXPECT_NEAR(work[c.C], 0.0, 1e-8);  // finest details of 1 sigma fall below every L1
  }
}

// With limits 2 and 8, magnitudes up to 2 become 0, those from 8 stay, and between them the value
// is 8 * (|x| - 2) / 6 with the sign of x: 5 gives 4. The middle line reaches 0 at 2 and 8 at 8,
// so there is no jump at either limit.
TEST(SemiSoftShrink, FirmShrinkageBands) {
  const struct {
    double x, want;
  } cases[] = {{0, 0},    {1.0, 0},         {-2.0, 0},          {2.0000001, 8 * (2.0000001 - 2) / 6},
               {5.0, 4.0}, {-5.0, -4.0},    {8.0, 8.0},         {8.5, 8.5},
               {-9.0, -9.0}};
  for (const auto& c : cases) EXPECT_NEAR(semisoftshrink(2.0, 8.0, c.x), c.want, 1e-12) << c.x;
}

// The rank counts from 0: four values give rank 2, the 3 of 1, 2, 3, 4, and ten give rank 5.
TEST(ComputeMedian, SelectsTheElementOfRankHalfN) {
  const struct {
    std::vector<double> values;
    double want;
  } cases[] = {
      {{5}, 5},
      {{3, 1, 2}, 2},
      {{4, 1, 3, 2}, 3},  // even count: the upper middle, no averaging
      {{2, 2, 2, 1, 3}, 2},
      {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 5},
      {{-1, -5, 10, 0.5, 0.25, 7, -3}, 0.25},
  };
  for (const auto& c : cases) {
    // A working copy, because ComputeMedian takes a mutable pointer and the table is const.
    std::vector<double> v = c.values;
    EXPECT_EQ(ComputeMedian(v.data(), static_cast<int>(v.size())), c.want);
  }
  EXPECT_EQ(ComputeMedian(nullptr, 0), 0.0);
}

// Magnitudes (the smoothing's case) take a faster selection than mixed signs; it must pick the same
// element, bit for bit, whatever the spread, ties, zeros, infinities or subnormals.
TEST(ComputeMedian, MagnitudesGiveTheElementOfRankHalfNBitForBit) {
  std::mt19937 gen(120);
  std::normal_distribution<double> normal(0.0, 3.0);
  std::uniform_int_distribution<int> few(0, 3);
  // The literal rounds to the smallest positive double, so multiples of it are subnormal.
  const double tiny = 4.9e-324;
  const struct {
    const char* name;
    std::function<double(int)> value;
  } kinds[] = {
      {"gaussian magnitudes", [&](int) { return std::fabs(normal(gen)); }},
      {"four values, many ties", [&](int) { return static_cast<double>(few(gen)); }},
      {"all equal", [](int) { return 2.5; }},
      {"zeros and infinity", [&](int i) { return i % 3 == 0 ? HUGE_VAL : (i % 3 == 1 ? 0.0 : std::fabs(normal(gen))); }},
      {"subnormals", [&](int i) { return tiny * (i % 7) + (i % 11 == 0 ? 1e-310 : 0.0); }},
      {"one low bit apart", [](int i) { return std::nextafter(1.0, 2.0 + i % 2) ; }},
  };
  for (const auto& kind : kinds) {
    for (int n : {1, 2, 3, 10, 1001, 30000}) {
      std::vector<double> v(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = kind.value(i);
      // Copied before the call, since a selection may reorder v.
      std::vector<double> sorted = v;
      std::sort(sorted.begin(), sorted.end());
      const double want = sorted[static_cast<std::size_t>(n / 2)];
      const double got = ComputeMedian(v.data(), n);
      EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << kind.name << " n " << n << ": " << got << " against " << want;
    }
  }
}

// The whole smoothing, bit for bit, against a plain form of it: the record padded by a straight line
// from its last sample back to its first, the transform step by its definition, the noise from the
// finest details of the record padded with zeros, the median by sorting, each coefficient shrunk one
// at a time.
TEST(WaveletSmoothing, EqualsItsPlainFormToTheLastBit) {
  // These pad to 1024, 8192 and 65536: little padding, a moderate amount, and almost half of the
  // array.
  for (const int n : {1000, 6000, 33000}) {
    std::vector<double> signal = gaussianNoise(static_cast<std::size_t>(n), 2.0, static_cast<unsigned>(n));
    for (int i = 0; i < n; ++i) {
      const double x = (i % 700 - 350) / 40.0;  // a peak every 700 samples, some coefficients in every band
      signal[static_cast<std::size_t>(i)] += 400.0 * std::exp(-x * x) + 0.01 * i;
    }
    const int k = WaveletPaddedLog2(n);
    const unsigned long C = 1ul << k;
    std::vector<double> work(C + 1, 0.0);
    std::copy(signal.begin(), signal.end(), work.begin() + 1);
    std::vector<double> zeroPadded = work;
    // The C - n padded slots leave C - n + 1 steps from the last sample round to the first. For n
    // = 1000 that is 24 slots and 25 steps, so the final slot lies one step short of the first
    // sample and the periodic transform meets no jump.
    const double gap = (signal.front() - signal.back()) / static_cast<double>(C - static_cast<unsigned long>(n) + 1);
    for (unsigned long q = static_cast<unsigned long>(n); q < C; ++q)
      work[q + 1] = signal.back() + gap * static_cast<double>(q - static_cast<unsigned long>(n) + 1);
    const Wavefilt filter(20);
    // Each step works on the smooth half left by the one before, down to length 4.
    for (unsigned long m = C; m >= 4; m >>= 1) definitionStep(filter, work, m, +1);
    // One step is enough here, because the finest details come from the first step alone.
    definitionStep(filter, zeroPadded, C, +1);
    std::vector<double> details;
    // Just the first n / 2 details, those over real samples. For n = 33000 they are 16500 of
    // 32768; the rest see mostly zeros and would pull the median down.
    for (int i = 0; i < n / 2; ++i)
      details.push_back(std::fabs(zeroPadded[C / 2 + 1 + static_cast<unsigned long>(i)]));
    std::sort(details.begin(), details.end());
    // The same rank as ComputeMedian takes. 0.6745 is the median magnitude of unit Gaussian noise,
    // so the quotient estimates the standard deviation.
    const double sigma = details[details.size() / 2] / 0.6745;
    double L1 = 0, L2 = 0;
    WaveletShrinkThresholds(k, L1, L2);
    // Shrinking happens in units of the noise, which must not be zero; the random part of the
    // signal sees to that. The division and multiplication round, so their order is part of the
    // expected bits.
    for (unsigned long i = 1; i <= C; ++i) work[i] = sigma * semisoftshrink(L1, L2, work[i] / sigma);
    // The inverse takes the lengths in the opposite order, from 4 up to C.
    for (unsigned long m = 4; m <= C; m <<= 1) definitionStep(filter, work, m, -1);

    std::vector<double> smooth(static_cast<std::size_t>(n));
    double noise = 0;
    // A factor of 0 leaves the noise estimate unscaled, so it can be compared with sigma directly.
    SmoothWithWaveletsProc(signal.data(), n, smooth.data(), 0.0, noise);
    // Checked before the samples: a wrong noise would alter the shrinking throughout and hide
    // where the difference began.
    ASSERT_EQ(std::memcmp(&noise, &sigma, sizeof noise), 0) << n;
    // The first n values are compared; the padded tail of work has no counterpart in the output.
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(std::memcmp(&smooth[static_cast<std::size_t>(i)], &work[static_cast<std::size_t>(i) + 1], sizeof(double)), 0)
          << "n " << n << " sample " << i << ": " << smooth[static_cast<std::size_t>(i)] << " against "
          << work[static_cast<std::size_t>(i) + 1];
    }
  }
}

}  // namespace
