#include "SampleScans.h"

#include "CandidatePeak.h"
#include "DetectionStates.h"

#include <algorithm>
#include <cmath>

namespace {

using V4 = double __attribute__((vector_size(32)));
using V4l = long long __attribute__((vector_size(32)));
using V4u = double __attribute__((vector_size(32), aligned(8)));  // V4 at any position of a double array

inline const V4u& vec(const double* p) { return *reinterpret_cast<const V4u*>(p); }
inline V4u& vec(double* p) { return *reinterpret_cast<V4u*>(p); }

// Sign bits cleared: fabs, four at a time.
constexpr long long kNoSign = 0x7fffffffffffffffLL;

inline bool all(V4l m) { return (m[0] & m[1] & m[2] & m[3]) != 0; }

}  // namespace

// The largest of non-negative values that are not NaN is one number, whichever order finds it.
__attribute__((target_clones("avx2", "default"))) INT_FLOAT LargestMagnitude(const INT_FLOAT* x, int32_t n) {
  V4 m0 = {0, 0, 0, 0}, m1 = m0;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const V4 a0 = reinterpret_cast<V4>(reinterpret_cast<V4l>(vec(x + i)) & kNoSign);
    const V4 a1 = reinterpret_cast<V4>(reinterpret_cast<V4l>(vec(x + i + 4)) & kNoSign);
    m0 = m0 < a0 ? a0 : m0;
    m1 = m1 < a1 ? a1 : m1;
  }
  INT_FLOAT m = 0;
  for (int l = 0; l < 4; ++l) m = std::max(std::max(m, m0[l]), m1[l]);
  for (; i < n; ++i) m = std::max(m, std::fabs(x[i]));
  return m;
}

__attribute__((target_clones("avx2", "default"))) int32_t CountPairsOnOneSide(const INT_FLOAT* x, INT_FLOAT level,
                                                                             int32_t first, int32_t step,
                                                                             int32_t count) {
  const V4 lv = {level, level, level, level};
  const V4 zero = {0, 0, 0, 0};
  int32_t j = 0;
  if (step > 0) {
    for (; j + 4 <= count; j += 4) {
      const int32_t k = first + j;
      const V4l above = (vec(x + k) - lv) * (vec(x + k + 1) - lv) > zero;
      if (!all(above)) break;
    }
  } else {
    for (; j + 4 <= count; j += 4) {
      const int32_t k = first - j - 3;  // lanes k..k+3 hold the walk's steps j+3..j
      const V4l above = (vec(x + k) - lv) * (vec(x + k + 1) - lv) > zero;
      if (!all(above)) break;
    }
  }
  for (; j < count; ++j) {
    const int32_t k = first + j * step;
    if (!((x[k] - level) * (x[k + 1] - level) > 0)) break;
  }
  return j;
}

// Each lane keeps the first of its extremes; lanes are then combined by value, the earliest index
// taking equal ones (the sequential walk replaces only on a strict comparison).
__attribute__((target_clones("avx2", "default"))) int32_t FirstExtremeIndex(const INT_FLOAT* x, int32_t start,
                                                                           int32_t end, bool smallest) {
  if (end < start + 1) return start;
  const double sign = smallest ? 1.0 : -1.0;  // the largest is the smallest of the negated values
  const double first = sign * x[start];
  V4 best = {first, first, first, first};
  V4l at = {start, start, start, start};
  int32_t i = start + 1;
  for (; i + 3 <= end; i += 4) {
    const V4 v = sign * vec(x + i);
    const V4l idx = V4l{0, 1, 2, 3} + i;
    const V4l better = v < best;
    best = better ? v : best;
    at = better ? idx : at;
  }
  int32_t result = static_cast<int32_t>(at[0]);
  double value = best[0];
  for (int l = 1; l < 4; ++l) {
    if (best[l] < value || (best[l] == value && at[l] < result)) {
      value = best[l];
      result = static_cast<int32_t>(at[l]);
    }
  }
  // Negation is exact and keeps NaN a NaN, so comparisons on the negated values decide as on the values.
  for (; i <= end; ++i) {
    if (smallest ? x[i] < x[result] : x[i] > x[result]) result = i;
  }
  return result;
}

__attribute__((target_clones("avx2", "default"))) int32_t FirstLargestIndexWalking(const INT_FLOAT* x, int32_t from,
                                                                                  int32_t to, int32_t step) {
  const int32_t count = step > 0 ? to - from : from - to;
  if (count <= 0) return -1;
  const int32_t lo = step > 0 ? from : to + 1;  // the walk covers lo..lo+count-1
  V4 best = {-1e38, -1e38, -1e38, -1e38};
  V4l at = {-1, -1, -1, -1};
  int32_t j = 0;
  // Each lane meets its samples in walking order and keeps the first of its largest.
  if (step > 0) {
    for (; j + 4 <= count; j += 4) {
      const V4 v = vec(x + lo + j);
      const V4l better = v > best;
      best = better ? v : best;
      at = better ? V4l{0, 1, 2, 3} + (lo + j) : at;
    }
  } else {
    for (; j + 4 <= count; j += 4) {
      const int32_t base = lo + count - 4 - j;  // the walk's next four, from the top down
      const V4 v = vec(x + base);
      const V4l better = v > best;
      best = better ? v : best;
      at = better ? V4l{0, 1, 2, 3} + base : at;
    }
  }
  int32_t found = -1;
  double value = -1e38;
  for (int l = 0; l < 4; ++l) {
    if (at[l] < 0) continue;
    const bool earlier = found < 0 || (step > 0 ? at[l] < found : at[l] > found);
    if (best[l] > value || (best[l] == value && earlier)) {
      value = best[l];
      found = static_cast<int32_t>(at[l]);
    }
  }
  for (; j < count; ++j) {
    const int32_t k = step > 0 ? lo + j : lo + count - 1 - j;
    if (x[k] > value) {
      value = x[k];
      found = k;
    }
  }
  return found;
}

__attribute__((target_clones("avx2", "default"))) int32_t EndOfRunOnOneSide(const INT_FLOAT* curve, int32_t I1,
                                                                           INT_FLOAT Y1, int32_t I2, INT_FLOAT Y2,
                                                                           int32_t from, int32_t to, bool above,
                                                                           INT_FLOAT eps) {
  const INT_FLOAT span = I2 - I1;
  const INT_FLOAT rise = Y2 - Y1;
  // Index offsets are whole numbers below 2^53: exact in a double, as StraightLineAtIndexes builds them.
  const double limit = above ? eps : -eps;
  const V4 e = {limit, limit, limit, limit};
  int32_t k = from;
  for (; k + 4 <= to; k += 4) {
    const V4 offset = V4{0, 1, 2, 3} + static_cast<INT_FLOAT>(k - I1);
    const V4 d = vec(curve + k) - (Y1 + offset / span * rise);
    const V4l onSide = above ? d >= e : d <= e;
    if (!all(onSide)) break;
  }
  for (; k < to; ++k) {
    const INT_FLOAT d = curve[k] - (Y1 + static_cast<INT_FLOAT>(k - I1) / span * rise);
    if (!(above ? d >= eps : d <= -eps)) break;
  }
  return k;
}

__attribute__((target_clones("avx2", "default"))) void DeviationsFromChord(const INT_FLOAT* signal,
                                                                          const INT_FLOAT* chord, int32_t n,
                                                                          INT_FLOAT* v, DeviationStats& stats) {
  const V4 zero = {0, 0, 0, 0};
  V4 largest = {-1, -1, -1, -1}, maxPos = zero, maxNeg = zero;
  V4l at = {-1, -1, -1, -1}, changes = {0, 0, 0, 0};
  int32_t k = 0;
  if (n >= 5) {
    // The first sample has no predecessor: it is taken alone, below.
    for (k = 1; k + 4 <= n; k += 4) {
      const V4 x = vec(signal + k) - vec(chord + k);
      const V4 before = vec(signal + k - 1) - vec(chord + k - 1);
      vec(v + k) = x;
      const V4 a = reinterpret_cast<V4>(reinterpret_cast<V4l>(x) & kNoSign);
      const V4l notSmaller = a >= largest;
      largest = notSmaller ? a : largest;
      at = notSmaller ? V4l{0, 1, 2, 3} + k : at;
      maxPos = maxPos < x ? x : maxPos;
      maxNeg = x < maxNeg ? x : maxNeg;
      changes -= before * x < zero;
    }
  }
  DeviationStats s;
  // Lanes: the largest magnitude with its last index, the largest and smallest values (all of them
  // non-negative, or non-positive, and never -0 unless equal to the start's +0).
  for (int l = 0; l < 4; ++l) {
    if (largest[l] > s.largest || (largest[l] == s.largest && at[l] > s.largestAt)) {
      s.largest = largest[l];
      s.largestAt = static_cast<int32_t>(at[l]);
    }
    s.maxPos = std::max(s.maxPos, maxPos[l]);
    s.maxNeg = std::min(s.maxNeg, maxNeg[l]);
    s.signChanges += static_cast<int32_t>(changes[l]);
  }
  auto one = [&](int32_t i) {
    const INT_FLOAT x = signal[i] - chord[i];
    v[i] = x;
    if (std::fabs(x) >= s.largest) {
      s.largest = std::fabs(x);
      s.largestAt = i;
    }
    s.maxPos = std::max(s.maxPos, x);
    s.maxNeg = std::min(s.maxNeg, x);
    if (i > 0 && v[i - 1] * x < 0) ++s.signChanges;
  };
  if (n >= 5) {
    // Sample 0 comes before every lane's samples: it wins a tie of magnitudes only if none follows.
    const INT_FLOAT x = signal[0] - chord[0];
    v[0] = x;
    if (std::fabs(x) > s.largest || (std::fabs(x) == s.largest && s.largestAt < 0)) {
      s.largest = std::fabs(x);
      s.largestAt = 0;
    }
    s.maxPos = std::max(s.maxPos, x);
    s.maxNeg = std::min(s.maxNeg, x);  // its pair with sample 1 is the lanes' first
  } else {
    k = 0;
  }
  for (; k < n; ++k) one(k);
  stats = s;
}

__attribute__((target_clones("avx2", "default"))) int32_t FirstChangeInPeak(const INT_FLOAT* s, int32_t from,
                                                                           int32_t to, int32_t lastAdded,
                                                                           const InPeakTests& t,
                                                                           INT_FLOAT& maxSlope) {
  // One sample's tests, as the detector and the walk write them.
  auto fires = [&t, lastAdded](const INT_FLOAT* w, int32_t j) {
    const INT_FLOAT BM1 = w[0], B0 = w[1], B1 = w[2], B2 = w[3], B3 = w[4];
    const INT_FLOAT d1 = B2 - B0, d2 = B3 - 2 * B1 + BM1;
    const bool potentialEnd = std::fabs(B2 - B1) <= t.slope && std::fabs(B3 - B2) <= t.slope &&
                              std::fabs(B1 - B0) <= t.slope;
    const bool end = !t.slicing && (((t.apexFound || t.forcedStart) && potentialEnd && d1 * d2 < 0) ||
                                    !t.integrationOn || t.mustEndStartOrSplit);
    const INT_FLOAT turn = (B1 - BM1) * (B3 - B1);
    const int32_t slopeChange = (B1 - BM1 > 0 && B3 - B1 < 0) ? 0 : 1;
    const bool potentialApex = !(turn >= 0) && !(B3 - B1 > 0);
    const bool curved = t.positivePeak ? d2 < 0 : d2 > 0;
    const bool apex = !t.apexFound && potentialApex && t.integrationOn && !t.slicing && curved &&
                      t.change != slopeChange;
    const bool notSaturated = std::abs(B3 - t.signalMax) > 0.01 * t.signalMax;
    const bool valley = t.apexFound && turn < 0 && notSaturated && t.integrationOn && !t.slicing &&
                        t.change != slopeChange;
    const INT_FLOAT e0 = B0 - BM1, e1 = B1 - B0, e2 = B2 - B1, e3 = B3 - B2;
    const INT_FLOAT T = t.shoulder;
    const bool shoulder = (std::fabs(e1) < T || std::fabs(e2) < T) && std::fabs(e0) > T && std::fabs(e3) > T &&
                          e3 * e0 > 0 && t.integrationOn && !t.startIsShoulder;
    return (j > lastAdded && (end || apex || valley)) || shoulder;
  };
  using V4b = V4l;
  const V4 S = {t.slope, t.slope, t.slope, t.slope};
  const V4 T = {t.shoulder, t.shoulder, t.shoulder, t.shoulder};
  const double limit = 0.01 * t.signalMax;
  const V4 L = {limit, limit, limit, limit}, M = {t.signalMax, t.signalMax, t.signalMax, t.signalMax};
  const V4 zero = {0, 0, 0, 0};
  const long long yes = -1;
  auto flag = [yes](bool b) { return b ? yes : 0LL; };
  // The fixed parts of the four tests, as lane masks.
  const long long endAlways = flag(!t.slicing && (!t.integrationOn || t.mustEndStartOrSplit));
  const long long endNatural = flag(!t.slicing && (t.apexFound || t.forcedStart));
  const long long apexAllowed = flag(!t.apexFound && t.integrationOn && !t.slicing);
  const long long valleyAllowed = flag(t.apexFound && t.integrationOn && !t.slicing);
  const long long shoulderAllowed = flag(t.integrationOn && !t.startIsShoulder);
  const bool shoulderPossible = shoulderAllowed != 0 && t.shoulder > 0;
  const long long posThenNegDiffers = flag(t.change != 0), negThenPosDiffers = flag(t.change != 1);
  V4 best = {maxSlope, maxSlope, maxSlope, maxSlope};
  int32_t j = from;
  for (; j + 4 <= to; j += 4) {
    const V4 BM1 = vec(s + j - 4), B0 = vec(s + j - 3), B1 = vec(s + j - 2), B2 = vec(s + j - 1), B3 = vec(s + j);
    const V4 d1 = B2 - B0, d2 = B3 - 2 * B1 + BM1;
    const V4 f21 = B2 - B1, f32 = B3 - B2, f10 = B1 - B0;
    const V4 a21 = reinterpret_cast<V4>(reinterpret_cast<V4l>(f21) & kNoSign);
    const V4 a32 = reinterpret_cast<V4>(reinterpret_cast<V4l>(f32) & kNoSign);
    const V4 a10 = reinterpret_cast<V4>(reinterpret_cast<V4l>(f10) & kNoSign);
    const V4b potentialEnd = (a21 <= S) & (a32 <= S) & (a10 <= S);
    const V4 rise = B1 - BM1, next = B3 - B1;
    const V4 turn = rise * next;
    // An end needs a potential end (or holds everywhere), an apex or a valley a turn (a product not
    // at least 0): on a peak's flanks most blocks have neither, and the remaining tests are left out.
    const V4b mayFire = potentialEnd | ~(turn >= zero);
    if (!shoulderPossible && endAlways == 0 && (mayFire[0] | mayFire[1] | mayFire[2] | mayFire[3]) == 0) {
      best = best < a32 ? a32 : best;
      continue;
    }
    const V4b end = endAlways | (endNatural & potentialEnd & (d1 * d2 < zero));
    const V4b posThenNeg = (rise > zero) & (next < zero);
    const V4b changeDiffers = (posThenNeg & posThenNegDiffers) | (~posThenNeg & negThenPosDiffers);
    const V4b potentialApex = ~(turn >= zero) & ~(next > zero);
    const V4b curved = t.positivePeak ? d2 < zero : d2 > zero;
    const V4b apex = apexAllowed & potentialApex & curved & changeDiffers;
    const V4 offMax = B3 - M;
    const V4b notSaturated = reinterpret_cast<V4>(reinterpret_cast<V4l>(offMax) & kNoSign) > L;
    const V4b valley = valleyAllowed & (turn < zero) & notSaturated & changeDiffers;
    // A magnitude is never below a sensitivity of 0 or less (the usual one): no shoulder then.
    V4b shoulder = {0, 0, 0, 0};
    if (shoulderPossible) {
      const V4 e0 = B0 - BM1;
      const V4 ae0 = reinterpret_cast<V4>(reinterpret_cast<V4l>(e0) & kNoSign);
      shoulder = shoulderAllowed & ((a10 < T) | (a21 < T)) & (ae0 > T) & (a32 > T) & (f32 * e0 > zero);
    }
    const V4l idx = V4l{0, 1, 2, 3} + j;
    const V4b after = idx > lastAdded;
    const V4b any = (after & (end | apex | valley)) | shoulder;
    if ((any[0] | any[1] | any[2] | any[3]) != 0) break;
    best = best < a32 ? a32 : best;
  }
  // The largest of values that are not NaN (and never -0) does not depend on the order of taking them.
  for (int l = 0; l < 4; ++l) maxSlope = std::max(maxSlope, best[l]);
  for (; j < to; ++j) {
    if (fires(s + j - 4, j)) return j;
    maxSlope = std::max(maxSlope, std::fabs(s[j] - s[j - 1]));
  }
  return j;
}

__attribute__((target_clones("avx2", "default"))) int32_t FirstLargestDeviation(const INT_FLOAT* smooth,
                                                                               const INT_FLOAT* line, int32_t n,
                                                                               INT_FLOAT start) {
  const double s0 = std::fabs(start);
  V4 best = {s0, s0, s0, s0};
  V4l at = {-1, -1, -1, -1};
  int32_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const V4 h = vec(smooth + k) - vec(line + k);
    const V4 a = reinterpret_cast<V4>(reinterpret_cast<V4l>(h) & kNoSign);
    const V4l larger = a > best;
    best = larger ? a : best;
    at = larger ? V4l{0, 1, 2, 3} + k : at;
  }
  // Lanes that found one: the largest, the earliest of equal ones (magnitudes: never -0, never NaN here).
  int32_t found = -1;
  double value = s0;
  for (int l = 0; l < 4; ++l) {
    if (at[l] < 0) continue;
    if (found < 0 || best[l] > value || (best[l] == value && at[l] < found)) {
      value = best[l];
      found = static_cast<int32_t>(at[l]);
    }
  }
  for (; k < n; ++k) {
    const double a = std::fabs(smooth[k] - line[k]);
    if (a > (found < 0 ? s0 : value)) {
      value = a;
      found = k;
    }
  }
  return found;
}

// Each lane keeps the first of its extremes with its index; equal values of different signs of zero
// are told apart by the earliest index, as the walk keeps the first.
__attribute__((target_clones("avx2", "default"))) void RunningExtremes(const INT_FLOAT* x, int32_t n, INT_FLOAT& hi,
                                                                      INT_FLOAT& lo) {
  V4 top = {hi, hi, hi, hi}, bottom = {lo, lo, lo, lo};
  V4l topAt = {-1, -1, -1, -1}, bottomAt = topAt;
  int32_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const V4 v = vec(x + k);
    const V4l idx = V4l{0, 1, 2, 3} + k;
    const V4l up = v > top, down = v < bottom;
    top = up ? v : top;
    topAt = up ? idx : topAt;
    bottom = down ? v : bottom;
    bottomAt = down ? idx : bottomAt;
  }
  int32_t hiAt = -1, loAt = -1;
  for (int l = 0; l < 4; ++l) {
    if (topAt[l] >= 0 && (top[l] > hi || (top[l] == hi && (hiAt < 0 || topAt[l] < hiAt)))) {
      hi = top[l];
      hiAt = static_cast<int32_t>(topAt[l]);
    }
    if (bottomAt[l] >= 0 && (bottom[l] < lo || (bottom[l] == lo && (loAt < 0 || bottomAt[l] < loAt)))) {
      lo = bottom[l];
      loAt = static_cast<int32_t>(bottomAt[l]);
    }
  }
  for (; k < n; ++k) {
    hi = x[k] > hi ? x[k] : hi;
    lo = x[k] < lo ? x[k] : lo;
  }
}

InPeakTests InPeakTestsOf(const TPeakDetector& d, const TPeakState& ps, const TParameterState& par,
                          const TCandidatePeak& cur) {
  InPeakTests t;
  t.slope = d.FSlopeSensitivity;
  t.shoulder = d.FShoulderSensitivity;
  t.signalMax = d.FSignalMaxValue;
  t.apexFound = ps.ApexFound;
  t.forcedStart = cur.FForcedStart;
  t.slicing = ps.FSlicing;
  t.integrationOn = par.FIntegrationOn;
  t.mustEndStartOrSplit = ps.FMustEndNow || ps.FMustStartNow || ps.FMustSplitNow;
  t.positivePeak = ps.peaktype == PositivePeak;
  t.startIsShoulder = cur.FStartIsShoulder;
  t.change = ps.Change;
  return t;
}
