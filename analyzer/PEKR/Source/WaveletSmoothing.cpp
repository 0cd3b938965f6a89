#include "WaveletSmoothing.h"

#include "Median.h"

#include <algorithm>
#include <climits>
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

using V4 = double __attribute__((vector_size(32)));
using V4i = long long __attribute__((vector_size(32)));
using V4u = double __attribute__((vector_size(32), aligned(8)));  // V4 at any position of a double array

// The four doubles from p on, as one vector.
inline const V4u& vec(const double* p) { return *reinterpret_cast<const V4u*>(p); }
inline V4u& vec(double* p) { return *reinterpret_cast<V4u*>(p); }

// Vectors of L doubles (4 or 8), and the same at any position of a double array.
using V8 = double __attribute__((vector_size(64)));
using V8i = long long __attribute__((vector_size(64)));
using V8u = double __attribute__((vector_size(64), aligned(8)));

template <class VU>
inline VU& lanes(double* p) {
  return *reinterpret_cast<VU*>(p);
}
template <class VU>
inline const VU& lanes(const double* p) {
  return *reinterpret_cast<const VU*>(p);
}

// Forward step for the blocks of 4L pairs from mFirst on, none of which wraps, as far as mEnd allows;
// returns the first pair not done. even[i] and odd[i] hold a at 1-based positions 2i and 2i + 1, so
// the term k of L neighbouring pairs is one contiguous load. Each lane adds its terms in the order of
// the scalar step, multiplication and addition rounded apart.
template <class V, class VU, int L>
inline __attribute__((always_inline)) long forwardBlocksOf(const double* even, const double* odd, const double* c,
                                                           const double* r, long nc, long h, long mFirst, long mEnd,
                                                           double* out, long nh) {
  long m = mFirst;
  for (; m + 4 * L <= mEnd; m += 4 * L) {
    V s0 = {}, s1 = s0, s2 = s0, s3 = s0, d0 = s0, d1 = s0, d2 = s0, d3 = s0;
    for (long k = 1; k <= nc; ++k) {
      const long p = 2 * m + 2 - h + k;  // 1-based position of term k of pair m
      const double* x = (p & 1) != 0 ? odd + (p - 1) / 2 : even + p / 2;
      const V x0 = lanes<VU>(x), x1 = lanes<VU>(x + L), x2 = lanes<VU>(x + 2 * L), x3 = lanes<VU>(x + 3 * L);
      const double ck = c[k], rk = r[k];
      s0 += ck * x0;
      d0 += rk * x0;
      s1 += ck * x1;
      d1 += rk * x1;
      s2 += ck * x2;
      d2 += rk * x2;
      s3 += ck * x3;
      d3 += rk * x3;
    }
    const V zero = {};
    lanes<VU>(out + m + 1) = zero + s0;
    lanes<VU>(out + m + 1 + L) = zero + s1;
    lanes<VU>(out + m + 1 + 2 * L) = zero + s2;
    lanes<VU>(out + m + 1 + 3 * L) = zero + s3;
    lanes<VU>(out + m + 1 + nh) = zero + d0;
    lanes<VU>(out + m + 1 + L + nh) = zero + d1;
    lanes<VU>(out + m + 1 + 2 * L + nh) = zero + d2;
    lanes<VU>(out + m + 1 + 3 * L + nh) = zero + d3;
  }
  return m;
}

__attribute__((target_clones("avx2", "default"))) long forwardBlocks(const double* even, const double* odd,
                                                                    const double* c, const double* r, long nc,
                                                                    long h, long mFirst, long mEnd, double* out,
                                                                    long nh) {
  return forwardBlocksOf<V4, V4u, 4>(even, odd, c, r, nc, h, mFirst, mEnd, out, nh);
}

// The same step with eight pairs to a vector, where the processor has 512-bit vectors.
__attribute__((target("avx512f"))) long forwardBlocksWide(const double* even, const double* odd, const double* c,
                                                          const double* r, long nc, long h, long mFirst, long mEnd,
                                                          double* out, long nh) {
  return forwardBlocksOf<V8, V8u, 8>(even, odd, c, r, nc, h, mFirst, mEnd, out, nh);
}

// Inverse step for the blocks of 8L positions from xFirst on (0-based), none of whose terms wraps, as far
// as xEnd allows; returns the first position not done. Positions of one parity in lanes: position
// x + 2j takes pair m0 + j + t as its term t, with the same coefficient in every lane. Each lane adds
// smooth then detail, pair after pair, as the scalar step.
template <class V, class VI, class VU, int L>
inline __attribute__((always_inline)) long inverseBlocksOf(const double* lo, const double* hi, const double* c,
                                                           const double* r, long nc, long h, long xFirst, long xEnd,
                                                           double* out) {
  const long terms = nc / 2;
  long x = xFirst;
  for (; x + 8 * L <= xEnd; x += 8 * L) {
    // x - h is even (x starts at ncof and moves by 8L), so positions x and x + 1 share their first pair.
    const long kTopEven = x + h - 1, kTopOdd = x + h;
    const long m0 = (x - h) / 2;
    V e0 = {}, e1 = e0, e2 = e0, e3 = e0, o0 = e0, o1 = e0, o2 = e0, o3 = e0;
    // Shrinkage leaves most details at 0. A sum that starts at +0 is never -0, so adding a product of 0
    // (of either sign) leaves it as it is: a block whose details are all 0 takes the smooth terms only.
    bool detailsZero = true;
    const long qEnd = m0 + terms + 4 * L - 1;  // the block reads hi[m0] to hi[qEnd - 1]
    long q = m0;
    for (; q + 4 <= qEnd && detailsZero; q += 4) {
      const V4 d = vec(hi + q);
      detailsZero = d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 0;
    }
    for (; q < qEnd && detailsZero; ++q) detailsZero = hi[q] == 0;
    if (detailsZero) {
      for (long t = 0; t < terms; ++t) {
        const long m = m0 + t;
        const double ce = c[kTopEven - 2 * m], co = c[kTopOdd - 2 * m];
        const V l0 = lanes<VU>(lo + m), l1 = lanes<VU>(lo + m + L), l2 = lanes<VU>(lo + m + 2 * L),
                l3 = lanes<VU>(lo + m + 3 * L);
        e0 += ce * l0;
        e1 += ce * l1;
        e2 += ce * l2;
        e3 += ce * l3;
        o0 += co * l0;
        o1 += co * l1;
        o2 += co * l2;
        o3 += co * l3;
      }
    } else {
      for (long t = 0; t < terms; ++t) {
        const long m = m0 + t;
        const double ce = c[kTopEven - 2 * m], re = r[kTopEven - 2 * m];
        const double co = c[kTopOdd - 2 * m], ro = r[kTopOdd - 2 * m];
        const V l0 = lanes<VU>(lo + m), l1 = lanes<VU>(lo + m + L), l2 = lanes<VU>(lo + m + 2 * L),
                l3 = lanes<VU>(lo + m + 3 * L);
        const V h0 = lanes<VU>(hi + m), h1 = lanes<VU>(hi + m + L), h2 = lanes<VU>(hi + m + 2 * L),
                h3 = lanes<VU>(hi + m + 3 * L);
        e0 += ce * l0;
        e1 += ce * l1;
        e2 += ce * l2;
        e3 += ce * l3;
        o0 += co * l0;
        o1 += co * l1;
        o2 += co * l2;
        o3 += co * l3;
        e0 += re * h0;
        e1 += re * h1;
        e2 += re * h2;
        e3 += re * h3;
        o0 += ro * h0;
        o1 += ro * h1;
        o2 += ro * h2;
        o3 += ro * h3;
      }
    }
    // Even and odd lanes interleaved back into positions: low halves first, then high halves.
    VI low, high;
    for (int j = 0; j < L / 2; ++j) {
      low[2 * j] = j;
      low[2 * j + 1] = j + L;
      high[2 * j] = j + L / 2;
      high[2 * j + 1] = j + L / 2 + L;
    }
    double* o = out + x + 1;
    lanes<VU>(o) = __builtin_shuffle(e0, o0, low);
    lanes<VU>(o + L) = __builtin_shuffle(e0, o0, high);
    lanes<VU>(o + 2 * L) = __builtin_shuffle(e1, o1, low);
    lanes<VU>(o + 3 * L) = __builtin_shuffle(e1, o1, high);
    lanes<VU>(o + 4 * L) = __builtin_shuffle(e2, o2, low);
    lanes<VU>(o + 5 * L) = __builtin_shuffle(e2, o2, high);
    lanes<VU>(o + 6 * L) = __builtin_shuffle(e3, o3, low);
    lanes<VU>(o + 7 * L) = __builtin_shuffle(e3, o3, high);
  }
  return x;
}

__attribute__((target_clones("avx2", "default"))) long inverseBlocks(const double* lo, const double* hi,
                                                                    const double* c, const double* r, long nc,
                                                                    long h, long xFirst, long xEnd, double* out) {
  return inverseBlocksOf<V4, V4i, V4u, 4>(lo, hi, c, r, nc, h, xFirst, xEnd, out);
}

__attribute__((target("avx512f"))) long inverseBlocksWide(const double* lo, const double* hi, const double* c,
                                                          const double* r, long nc, long h, long xFirst, long xEnd,
                                                          double* out) {
  return inverseBlocksOf<V8, V8i, V8u, 8>(lo, hi, c, r, nc, h, xFirst, xEnd, out);
}

// 512-bit vectors where the processor has them; results are the same either way.
bool wideVectors() {
  static const bool wide = __builtin_cpu_supports("avx512f");
  return wide;
}

// even[i] = a[2i] for i <= nh and odd[i] = a[2i + 1] for i < nh, four of each at a time.
__attribute__((target_clones("avx2", "default"))) void splitEvenOdd(const double* a, unsigned long nh, double* even,
                                                                   double* odd) {
  const V4i evenLanes = {0, 2, 4, 6}, oddLanes = {1, 3, 5, 7};
  unsigned long i = 0;
  for (; i + 4 <= nh; i += 4) {
    const V4 x0 = vec(a + 2 * i), x1 = vec(a + 2 * i + 4);
    vec(even + i) = __builtin_shuffle(x0, x1, evenLanes);
    vec(odd + i) = __builtin_shuffle(x0, x1, oddLanes);
  }
  for (; i < nh; ++i) {
    even[i] = a[2 * i];
    odd[i] = a[2 * i + 1];
  }
  even[nh] = a[2 * nh];
}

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

// The step is written as gathers: each output sums its terms in the very order in which the plain
// periodic scatter (positions taken modulo n, every sum starting from zero) would add them, so the
// results are the same to the last bit. Outputs whose terms never wrap around the ends take a
// straight path without index masks; the few near the ends take the general one.
void Wavefilt::pwt(double* a, unsigned long n, int isign, const double* from, unsigned long fromSize) {
  if (n < 2) return;
  if (wksp.size() < n + 1) wksp.resize(n + 1);  // grows once; every position is written below
  const long nl = static_cast<long>(n);
  const long nc = static_cast<long>(ncof);
  const long h = nc / 2;
  const unsigned long nh = n >> 1;
  const double* c = cc.data();
  const double* r = cr.data();
  double* out = wksp.data();
  // A forward step with vector blocks reads every input from the even and odd halves it splits off
  // first, so it writes its outputs straight into a: no copy back. in(p): a at 1-based position p.
  // Pairs vecBegin..vecEnd-1 take no term across either end; whole blocks of them go to the vector step.
  const long vecBegin = std::max(0L, h / 2 - 1);
  const long top = nl + h - 2 - nc;
  const long vecEnd = top < 0 ? 0 : std::min(static_cast<long>(nh), top / 2 + 1);
  const bool split = isign >= 0 && vecEnd - vecBegin >= 16;
  if (from != nullptr && !split) {
    const unsigned long kept = std::min(fromSize, n);
    std::copy(from, from + kept, a + 1);
    std::fill(a + 1 + kept, a + 1 + n, 0.0);
  }
  if (split) {
    if (evens.size() < nh + 1) evens.resize(nh + 1);
    if (odds.size() < nh + 1) odds.resize(nh + 1);
    if (from == nullptr) {
      splitEvenOdd(a, nh, evens.data(), odds.data());
    } else {
      // Position p of the padded input is from[p - 1] (0 past its end): odd positions go to odds, even
      // ones to evens[p / 2]. Position 0 is a's own, as above.
      double* E = evens.data();
      double* O = odds.data();
      const unsigned long kept = std::min(fromSize, n);
      const unsigned long pairs = kept == 0 ? 0 : (kept - 1) / 2;  // from[0..2 * pairs] in whole
      if (kept > 0) splitEvenOdd(from, pairs, O, E + 1);
      E[0] = a[0];
      for (unsigned long q = kept == 0 ? 0 : 2 * pairs + 1; q < n; ++q) {
        const double v = q < kept ? from[q] : 0.0;
        if (q % 2 == 0) {
          O[q / 2] = v;
        } else {
          E[(q + 1) / 2] = v;
        }
      }
    }
    out = a;
  }
  const double* E = evens.data();
  const double* O = odds.data();
  auto in = [&](long p) { return !split ? a[p] : ((p & 1) != 0 ? O[(p - 1) >> 1] : E[p >> 1]); };
  // n is a power of two: a value modulo n, taken into 0..n-1 also when negative, is its low bits.
  const long mask = nl - 1;
  // The position (1-based) of term k of pair m: (2m + 1 - h + k) modulo n, plus one.
  auto wrapped = [&](long m, long k) { return static_cast<unsigned long>((2 * m + 1 - h + k) & mask) + 1; };
  auto forwardOne = [&](long m) {
    double smooth = 0.0;
    double detail = 0.0;
    const long first = 2 * m + 1 - h + 1;  // 0-based position of term 1
    if (first >= 0 && first + nc - 1 <= nl - 1) {
      for (long k = 1; k <= nc; ++k) {
        const double v = in(first + k);  // a at 1-based position first + k
        smooth += c[k] * v;
        detail += r[k] * v;
      }
    } else {
      for (long k = 1; k <= nc; ++k) {
        const double v = in(static_cast<long>(wrapped(m, k)));
        smooth += c[k] * v;
        detail += r[k] * v;
      }
    }
    out[m + 1] = 0.0 + smooth;
    out[m + 1 + static_cast<long>(nh)] = 0.0 + detail;
  };
  if (isign >= 0) {
    long m = 0;
    if (split) {
      for (; m < vecBegin; ++m) forwardOne(m);
      m = vecBegin;
      if (wideVectors()) m = forwardBlocksWide(evens.data(), odds.data(), c, r, nc, h, m, vecEnd, out, static_cast<long>(nh));
      m = forwardBlocks(evens.data(), odds.data(), c, r, nc, h, m, vecEnd, out, static_cast<long>(nh));
    }
    while (m < static_cast<long>(nh)) {
      // Four pairs at a time where none of them wraps: eight independent sums keep the adder busy,
      // each still adding its terms in order.
      const long blockFirst = 2 * m + 1 - h + 1;
      if (m + 3 >= static_cast<long>(nh) || blockFirst < 0 || blockFirst + 6 + nc - 1 > nl - 1) {
        forwardOne(m);
        ++m;
        continue;
      }
      double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0, d0 = 0.0, d1 = 0.0, d2 = 0.0, d3 = 0.0;
      for (long k = 1; k <= nc; ++k) {
        const long p = blockFirst + k;  // x[k] at 1-based position p, x[k + 2] at p + 2, ...
        const double x0 = in(p), x2 = in(p + 2), x4 = in(p + 4), x6 = in(p + 6);
        s0 += c[k] * x0;
        d0 += r[k] * x0;
        s1 += c[k] * x2;
        d1 += r[k] * x2;
        s2 += c[k] * x4;
        d2 += r[k] * x4;
        s3 += c[k] * x6;
        d3 += r[k] * x6;
      }
      out[m + 1] = 0.0 + s0;
      out[m + 2] = 0.0 + s1;
      out[m + 3] = 0.0 + s2;
      out[m + 4] = 0.0 + s3;
      out[m + 1 + static_cast<long>(nh)] = 0.0 + d0;
      out[m + 2 + static_cast<long>(nh)] = 0.0 + d1;
      out[m + 3 + static_cast<long>(nh)] = 0.0 + d2;
      out[m + 4 + static_cast<long>(nh)] = 0.0 + d3;
      m += 4;
    }
  } else {
    inverseInto(a + 1, a + 1 + static_cast<long>(nh), n, out);
  }
  if (out != a) std::copy(out + 1, out + n + 1, a + 1);
}

// lo[m]: smooth coefficient of pair m; hi[m]: its detail.
void Wavefilt::inverseInto(const double* lo, const double* hi, unsigned long n, double* out) const {
  const long nl = static_cast<long>(n);
  const long nc = static_cast<long>(ncof);
  const long h = nc / 2;
  const double* c = cc.data();
  const double* r = cr.data();
  // n is a power of two: a value modulo n, taken into 0..n-1 also when negative, is its low bits.
  const long mask = nl - 1;
  // Positions nc..nl-1-nc take exactly ncof / 2 terms, none wrapping; whole blocks go to the vector step.
  const long vecCount = nc > 0 && h % 2 == 0 && nl - 2 * nc >= 32 ? (nl - 2 * nc) / 32 * 32 : 0;
  long x = 0;
  for (; x < nl; ++x) {
    if (x == nc && vecCount > 0) {
      long end = nc;
      if (wideVectors()) end = inverseBlocksWide(lo, hi, c, r, nc, h, end, nc + vecCount, out);
      end = inverseBlocks(lo, hi, c, r, nc, h, end, nc + vecCount, out);
      x = end - 1;
      continue;
    }
    // Four positions at a time inside the ends: each has exactly ncof / 2 terms, m ascending.
    if (x >= nc && x + 3 <= nl - 1 - nc && nc > 0) {
      const long kTop = x + h - 1;
      const long m0 = (kTop - nc + 1) / 2;  // first pair of position x (x + 2 starts one later)
      const long m1 = (kTop + 1 - nc + 1) / 2;
      const long terms = nc / 2;
      double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
      for (long j = 0; j < terms; ++j) {
        const long ma = m0 + j, mb = m1 + j;
        const long ka = kTop - 2 * ma, kb = kTop + 1 - 2 * mb;
        s0 += c[ka] * lo[ma];
        s0 += r[ka] * hi[ma];
        s1 += c[kb] * lo[mb];
        s1 += r[kb] * hi[mb];
        s2 += c[ka] * lo[ma + 1];
        s2 += r[ka] * hi[ma + 1];
        s3 += c[kb] * lo[mb + 1];
        s3 += r[kb] * hi[mb + 1];
      }
      out[x + 1] = s0;
      out[x + 2] = s1;
      out[x + 3] = s2;
      out[x + 4] = s3;
      x += 3;
      continue;
    }
    double sum = 0.0;
    // Terms reach x from pairs m with 2m + 1 - h + k = x (no wrap): k = x + h - 1 - 2m.
    const long kTop = x + h - 1;
    const long mFirst = kTop - nc <= 0 ? 0 : (kTop - nc + 1) / 2;
    const long mLast = (kTop - 1) / 2;
    if (x >= nc && x <= nl - 1 - nc) {
      for (long m = mFirst; m <= mLast; ++m) {
        const long k = kTop - 2 * m;
        sum += c[k] * lo[m];
        sum += r[k] * hi[m];
      }
    } else {
      // Every (m, k) landing on x, in the scatter's order: m ascending, then k ascending. Taken with k
      // descending, m already ascends between the wraps, so the sort has little left to do.
      long ms[64];
      long ks[64];
      int count = 0;
      for (long k = nc; k >= 1; --k) {
        const long twoM = (x - 1 + h - k) & mask;
        if (twoM % 2 != 0) continue;
        ms[count] = twoM / 2;
        ks[count] = k;
        ++count;
      }
      for (int i = 1; i < count; ++i) {  // insertion sort of at most ncof pairs
        for (int j = i; j > 0 && (ms[j - 1] > ms[j] || (ms[j - 1] == ms[j] && ks[j - 1] > ks[j])); --j) {
          std::swap(ms[j - 1], ms[j]);
          std::swap(ks[j - 1], ks[j]);
        }
      }
      for (int i = 0; i < count; ++i) {
        sum += c[ks[i]] * lo[ms[i]];
        sum += r[ks[i]] * hi[ms[i]];
      }
    }
    out[x + 1] = sum;
  }
}

namespace {

// The shortest step: 4, or the single step of length 2 when C is 2 (the inverse must undo exactly that
// step: starting it at length 4 would run past the padded array).
unsigned long smallestStep(unsigned long C) { return C == 2 ? 2 : 4; }

// The forward steps after the first one, down to the shortest.
void forwardBelowFirst(Wavefilt& filter, double* a, unsigned long C) {
  for (unsigned long n = C >> 1; n >= smallestStep(C); n >>= 1) filter.pwt(a, n, +1);
}

}  // namespace

const double* WaveletInverse(Wavefilt& filter, double* a, unsigned long C) {
  // Each step reads the smooth half the step before wrote and the details still in a, and writes into
  // the other of two buffers.
  if (filter.wksp.size() < C + 1) filter.wksp.resize(C + 1);
  if (filter.pong.size() < C + 1) filter.pong.resize(C + 1);
  const double* lo = a + 1;
  double* into = filter.wksp.data();
  for (unsigned long n = smallestStep(C); n <= C; n <<= 1) {
    filter.inverseInto(lo, a + 1 + n / 2, n, into);
    lo = into + 1;
    into = into == filter.wksp.data() ? filter.pong.data() : filter.wksp.data();
  }
  return lo;
}

void WaveletForwardFrom(Wavefilt& filter, const double* signal, unsigned long size, double* a, unsigned long C) {
  filter.pwt(a, C, +1, signal, size);
  forwardBelowFirst(filter, a, C);
}

void WaveletTransform(Wavefilt& filter, double* a, unsigned long C, int isign) {
  if (isign >= 0) {
    filter.pwt(a, C, +1);
    forwardBelowFirst(filter, a, C);
  } else {
    const double* result = WaveletInverse(filter, a, C);
    std::copy(result, result + C, a + 1);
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

// The filter and the work buffers are kept per thread: after the first call of a length, smoothing
// allocates nothing, and the large buffers are not handed back to the system and faulted in afresh.
struct SmoothingWorkspace {
  Wavefilt filter{20};
  std::vector<double> work;     // used from index 1
  std::vector<double> details;  // magnitudes of the finest details, reordered by the median
  std::vector<double> padded;   // the signal and its padding up to the transform's length
};

// The transform is periodic: past its end the padded record wraps round to its start. Zeros there
// would make a step at both ends of a record on a baseline, and its ringing would be found as small
// peaks; the padding goes straight from the last sample to the first instead.
const double* paddedSignal(const INT_FLOAT* Signal, unsigned long size, unsigned long C, std::vector<double>& padded) {
  if (size >= C) return Signal;
  if (padded.size() < C) padded.resize(C);
  std::copy(Signal, Signal + size, padded.begin());
  const double last = Signal[size - 1];
  const double step = (Signal[0] - last) / static_cast<double>(C - size + 1);
  for (unsigned long q = size; q < C; ++q) padded[q] = last + step * static_cast<double>(q - size + 1);
  return padded.data();
}

// The noise estimate stays that of the record padded with zeros, so that the noise level and every
// threshold after it are as before: the few finest details whose terms reach past the record's end
// (at both ends, as the transform wraps) are taken again with zeros there, term by term in the
// order of the transform step.
void zeroPaddedEdgeDetails(const Wavefilt& filter, const double* signal, unsigned long size, unsigned long C,
                           double* details) {
  if (size >= C) return;
  const long nc = static_cast<long>(filter.ncof);
  const long h = nc / 2;
  const long mask = static_cast<long>(C) - 1;
  const long count = static_cast<long>(size / 2);
  auto redo = [&](long m) {
    bool reaches = false;
    double detail = 0.0;
    for (long k = 1; k <= nc; ++k) {
      const long q = (2 * m + 1 - h + k) & mask;  // 0-based position of term k
      reaches = reaches || q >= static_cast<long>(size);
      detail += filter.cr[static_cast<std::size_t>(k)] * (q < static_cast<long>(size) ? signal[q] : 0.0);
    }
    if (reaches) details[m] = std::fabs(0.0 + detail);
  };
  const long head = std::min(count, h);
  for (long m = 0; m < head; ++m) redo(m);
  for (long m = std::max(head, (static_cast<long>(size) - nc + h - 1) / 2 - 1); m < count; ++m) redo(m);
}

// a[i] = sigma * semisoftshrink(L1, L2, a[i] / sigma) for i < n, four at a time: each lane the same
// division, band tests and products as the one-value form; the middle band only where a lane is in it.
__attribute__((target_clones("avx2", "default"))) void shrinkAll(double* a, unsigned long n, double sigma, double L1,
                                                                double L2) {
  using V4l = long long __attribute__((vector_size(32)));
  const V4l signBit = {LLONG_MIN, LLONG_MIN, LLONG_MIN, LLONG_MIN};
  const V4 zero = {0, 0, 0, 0};
  unsigned long i = 0;
  for (; i + 4 <= n; i += 4) {
    const V4 x = vec(a + i) / sigma;
    const V4 ax = reinterpret_cast<V4>(reinterpret_cast<V4l>(x) & ~signBit);
    const V4l low = ax <= L1;
    const V4l high = ax > L2;
    V4 r = high ? x : zero;
    const V4l middle = ~(low | high);
    if ((middle[0] | middle[1] | middle[2] | middle[3]) != 0) {
      const V4 m = L2 * (ax - L1) / (L2 - L1);
      const V4 signedM = reinterpret_cast<V4>((reinterpret_cast<V4l>(m) & ~signBit) | (reinterpret_cast<V4l>(x) & signBit));
      r = middle ? signedM : r;
    }
    vec(a + i) = sigma * r;
  }
  for (; i < n; ++i) a[i] = sigma * semisoftshrink(L1, L2, a[i] / sigma);
}

void SmoothWithWaveletsProc_Standard(const INT_FLOAT* Signal, int SignalSize, INT_FLOAT* SignalSmooth,
                                     INT_FLOAT ThresFactor, INT_FLOAT& NoiseStdDev) {
  thread_local SmoothingWorkspace space;
  Wavefilt& filter = space.filter;
  const int k = WaveletPaddedLog2(SignalSize);
  const unsigned long C = 1ul << k;

  std::vector<double>& work = space.work;
  if (work.size() < C + 1) work.resize(C + 1);
  WaveletForwardFrom(filter, paddedSignal(Signal, static_cast<unsigned long>(SignalSize), C, space.padded), C,
                     work.data(), C);

  const int nDetails = SignalSize / 2;
  std::vector<double>& details = space.details;
  if (details.size() < static_cast<std::size_t>(nDetails)) details.resize(static_cast<std::size_t>(nDetails));
  for (int i = 0; i < nDetails; ++i) details[i] = std::fabs(work[C / 2 + 1 + i]);
  zeroPaddedEdgeDetails(filter, Signal, static_cast<unsigned long>(SignalSize), C, details.data());
  double sigma = ComputeMedian(details.data(), nDetails) / kMadToSigma;
  if (ThresFactor > 0) sigma *= ThresFactor;
  NoiseStdDev = sigma;

  if (sigma > kNoNoise) {
    double L1, L2;
    WaveletShrinkThresholds(k, L1, L2);
    shrinkAll(work.data() + 1, C, sigma, L1, L2);
  }

  // Straight from the last step's buffer: the padding's tail is not wanted.
  const double* smooth = WaveletInverse(filter, work.data(), C);
  std::copy(smooth, smooth + SignalSize, SignalSmooth);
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
