#include "PeakComputer.h"

#include "BaselineCurves.h"
#include "CandidateBaseLine.h"
#include "CandidatePeak.h"
#include "IndexRounding.h"
#include "Recycling.h"
#include "SampleScans.h"
#include "StraightLineValues.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Widths and plate numbers are taken at these fractions of the height.
constexpr INT_FLOAT kRatio4p4 = 0.044, kRatio5 = 0.05, kRatio10 = 0.1, kRatio13p4 = 0.134, kRatio32p4 = 0.324,
                    kRatio50 = 0.5, kRatio60p7 = 0.607;
// 8 ln 2: turns the half-height width into sigma-based plates.
constexpr INT_FLOAT kHalfWidthPlateFactor = 5.545177444479562;

struct GridSums {
  INT_FLOAT area = 0;
  INT_FLOAT m[4] = {0, 0, 0, 0};
};

using V4 = double __attribute__((vector_size(32)));
using V4u = double __attribute__((vector_size(32), aligned(8)));  // V4 at any position of a double array
inline V4u& vec(double* p) { return *reinterpret_cast<V4u*>(p); }
inline const V4u& vec(const double* p) { return *reinterpret_cast<const V4u*>(p); }

// Adds the trapezoids (negative ones as 0 for a slice) and the moment terms about rt of the n grid
// intervals after sample `first`, whose heights are h[0..n]. The terms are computed several at a time,
// each with the operations of the one-interval form; the five sums still add them in sample order.
__attribute__((target_clones("avx2", "default"))) void AddGridSums(const INT_FLOAT* h, int32_t first, int32_t n,
                                                                  INT_FLOAT dt, INT_FLOAT rt, bool slice,
                                                                  GridSums& sums) {
  constexpr int32_t kBlock = 128;
  double p1[kBlock + 4], p2[kBlock + 4], p3[kBlock + 4], p4[kBlock + 4];
  double a[kBlock + 4], t1[kBlock + 4], t2[kBlock + 4], t3[kBlock + 4], t4[kBlock + 4];
  INT_FLOAT area = sums.area, m1 = sums.m[0], m2 = sums.m[1], m3 = sums.m[2], m4 = sums.m[3];
  for (int32_t b = 0; b < n; b += kBlock) {
    const int32_t m = std::min(kBlock, n - b);  // intervals b+1..b+m: samples b..b+m
    const INT_FLOAT* hb = h + b;
    int32_t j = 0;
    for (; j + 4 <= m + 1; j += 4) {
      const V4 ti = (V4{0, 1, 2, 3} + static_cast<double>(first + b + j)) * dt - rt;
      const V4 q1 = 1 * ti, q2 = q1 * ti, q3 = q2 * ti, q4 = q3 * ti;
      vec(p1 + j) = q1;
      vec(p2 + j) = q2;
      vec(p3 + j) = q3;
      vec(p4 + j) = q4;
    }
    for (; j <= m; ++j) {
      const INT_FLOAT ti = static_cast<double>(first + b + j) * dt - rt;
      p1[j] = 1 * ti;
      p2[j] = p1[j] * ti;
      p3[j] = p2[j] * ti;
      p4[j] = p3[j] * ti;
    }
    // Term of interval j (1-based in the block): samples j - 1 and j.
    j = 1;
    const V4 zero = {0, 0, 0, 0};
    for (; j + 4 <= m + 1; j += 4) {
      const V4 hp = vec(hb + j - 1), hc = vec(hb + j);
      const V4 half = (hp + hc) / 2;
      vec(a + j) = slice ? (half < 0 ? zero : half) : half;
      vec(t1 + j) = (hp * vec(p1 + j - 1) + hc * vec(p1 + j)) / 2;
      vec(t2 + j) = (hp * vec(p2 + j - 1) + hc * vec(p2 + j)) / 2;
      vec(t3 + j) = (hp * vec(p3 + j - 1) + hc * vec(p3 + j)) / 2;
      vec(t4 + j) = (hp * vec(p4 + j - 1) + hc * vec(p4 + j)) / 2;
    }
    for (; j <= m; ++j) {
      const INT_FLOAT hp = hb[j - 1], hc = hb[j];
      const INT_FLOAT half = (hp + hc) / 2;
      a[j] = slice && half < 0 ? 0.0 : half;
      t1[j] = (hp * p1[j - 1] + hc * p1[j]) / 2;
      t2[j] = (hp * p2[j - 1] + hc * p2[j]) / 2;
      t3[j] = (hp * p3[j - 1] + hc * p3[j]) / 2;
      t4[j] = (hp * p4[j - 1] + hc * p4[j]) / 2;
    }
    for (j = 1; j <= m; ++j) {
      area += a[j];
      m1 += t1[j];
      m2 += t2[j];
      m3 += t3[j];
      m4 += t4[j];
    }
  }
  sums.area = area;
  sums.m[0] = m1;
  sums.m[1] = m2;
  sums.m[2] = m3;
  sums.m[3] = m4;
}

bool sampleIsInDaughter(const TCandidatePeak& peak, int32_t i) {
  if (peak.pFDaughters == nullptr) return false;
  for (const TCandidatePeak* d : *peak.pFDaughters)
    if (i >= d->StartIndex && i < d->EndIndex) return true;
  return false;
}

}  // namespace

PEAK_COMPUTER::PEAK_COMPUTER(INT_SIGNAL Signal, int32_t SignalSize, INT_SIGNAL SignalSmooth,
                             INT_FLOAT DeltaTimeMinutes)
    : m_signal(Signal),
      m_signalSmooth(SignalSmooth),
      m_signalsize(Signal == nullptr || SignalSmooth == nullptr ? 0 : std::max<int32_t>(SignalSize, 0)),
      m_deltaTimeMinutes(DeltaTimeMinutes) {
  LineFitter.ClearPoints();
  recycling::reuseBuffer<recycling::LongLists>(m_firstDeriv);
}

PEAK_COMPUTER::~PEAK_COMPUTER() { recycling::keepBuffer<recycling::LongLists>(m_firstDeriv); }

void PEAK_COMPUTER::Reset() {
  m_firstDeriv.clear();
  PrevValleyHeight = 0;
}

// Called for every sample of a peak: the straight line, the usual case, is evaluated without a virtual call.
inline INT_FLOAT PEAK_COMPUTER::Baseline(INT_FLOAT t) const {
  if (pCurStraight != nullptr) return pCurStraight->TStraightLineTool::ValueAtTime(t);
  return pCurLine == nullptr ? 0 : pCurLine->ValueAtTime(t);
}

void PEAK_COMPUTER::Integrate(TCandidatePeak* peak) {
  pCurpeak = peak;
  peak->StartTime = peak->StartIndex * m_deltaTimeMinutes;
  peak->EndTime = peak->EndIndex * m_deltaTimeMinutes;
  // The sample walks below read from the start's predecessor to the end's successor.
  if (peak->StartIndex >= peak->EndIndex || peak->StartIndex < 0 || peak->EndIndex >= m_signalsize ||
      !(m_deltaTimeMinutes > 0)) {
    Reset();
    return;
  }

  const TCandidateBaseLine* line = peak->pFmyLine;
  TStraightLineTool straight(0, 0, 0, 0);
  TExpLineTool exponential(0, 0, 0);
  pCurLine = nullptr;
  pCurStraight = nullptr;
  if (line != nullptr) {
    if (line->type == BASELINE_EXPONENTIAL) {
      GetExponentialCoefficients(*line, exponential.FA, exponential.FB, exponential.Ft0);
      pCurLine = &exponential;
    } else {
      straight = TStraightLineTool(line->StartTime, line->StartValue, line->EndTime, line->EndValue);
      pCurLine = &straight;
      pCurStraight = &straight;
    }
  }

  Initialize();
  LocateInflexionPoints();
  m_walkCount = 0;
  ComputeAsymetry();
  ComputePlates();
  pCurLine = nullptr;
  pCurStraight = nullptr;
}

void PEAK_COMPUTER::Initialize() {
  TCandidatePeak& p = *pCurpeak;
  const INT_FLOAT dt = m_deltaTimeMinutes;
  const INT_SIGNAL raw = m_signal;
  const INT_SIGNAL smooth = m_signalSmooth;
  const int32_t last = m_signalsize - 1;
  // Rounding of the times can move the limits by one sample; keep them inside the signal.
  const int32_t S = std::clamp(RoundToIndex(std::ceil(p.StartTime / dt)), 0, last);
  const int32_t E = std::clamp(RoundToIndex(std::floor(p.EndTime / dt)), 0, last);

  // Apex search over the samples that are not a daughter's.
  INT_FLOAT hmax = smooth[S] - Baseline(p.StartTime);
  int32_t imax = S;
  p.MaxHeight = p.MinHeight = raw[S];
  PrevValleyHeight = std::fabs(hmax);
  p.PrevValleyHeight = PrevValleyHeight;
  INT_FLOAT tLast = p.StartTime;
  INT_FLOAT maxHeight = p.MaxHeight, minHeight = p.MinHeight;
  const bool daughters = p.pFDaughters != nullptr && !p.pFDaughters->empty();
  // A straight baseline's values over the peak, all at once; other lines one by one.
  const bool batch = pCurStraight != nullptr && E > S;
  thread_local std::vector<INT_FLOAT> baseline;  // per thread: grows to the longest peak once
  if (batch) {
    if (baseline.size() < static_cast<std::size_t>(E - S)) baseline.resize(static_cast<std::size_t>(E - S));
    StraightLineAtTimes(pCurStraight->FTime1, pCurStraight->FValue1, pCurStraight->FTime2, pCurStraight->FValue2,
                        p.StartTime, dt, 1, E - S, baseline.data());
  }
  if (E > S) tLast = p.StartTime + (E - S) * dt;
  // The extremes of the raw signal: a sample above the highest cannot be below the lowest, so the two
  // are kept apart, without a branch on noise.
  auto extremes = [&](int32_t i) {
    const INT_FLOAT r = raw[i];
    maxHeight = r > maxHeight ? r : maxHeight;
    minHeight = r < minHeight ? r : minHeight;
  };
  if (batch && !daughters) {
    // baseline[k] is the line at sample S + 1 + k.
    const int32_t k = FirstLargestDeviation(smooth + S + 1, baseline.data(), E - S, hmax);
    if (k >= 0) {
      imax = S + 1 + k;
      hmax = smooth[imax] - baseline[static_cast<std::size_t>(k)];
    }
    RunningExtremes(raw + S + 1, E - S, maxHeight, minHeight);
  } else {
    for (int32_t i = S + 1; i <= E; ++i) {
      if (daughters && sampleIsInDaughter(p, i)) continue;
      const INT_FLOAT h = smooth[i] - (batch ? baseline[static_cast<std::size_t>(i - S - 1)]
                                             : Baseline(p.StartTime + (i - S) * dt));
      if (std::fabs(h) > std::fabs(hmax)) {
        hmax = h;
        imax = i;
      }
      extremes(i);
    }
  }
  p.MaxHeight = maxHeight;
  p.MinHeight = minHeight;

  // Heights at the exact start and end times, interpolated in the raw signal.
  const INT_FLOAT rawAtStart =
      S == 0 ? raw[0] : raw[S - 1] + ((p.StartTime - (S - 1) * dt) / dt) * (raw[S] - raw[S - 1]);
  const INT_FLOAT hS = rawAtStart - Baseline(p.StartTime);
  const INT_FLOAT next = raw[std::min(E + 1, last)];
  const INT_FLOAT hE = raw[E] + ((p.EndTime - tLast) / dt) * (next - raw[E]) - Baseline(p.EndTime);

  // Apex: the highest inner sample, unless an end of the peak stands higher.
  enum { kInner, kStart, kEnd } apex;
  if (std::fabs(hS) > std::fabs(hmax))
    apex = std::fabs(hS) < std::fabs(hE) ? kEnd : kStart;
  else if (std::fabs(hmax) < std::fabs(hE))
    apex = kEnd;
  else if (S < E)
    apex = kInner;
  else
    apex = std::fabs(hS) > std::fabs(hE) ? kStart : kEnd;
  switch (apex) {
    case kInner:
      p.ApexIndex = imax;
      p.RetentionTime = imax * dt;
      p.Height = raw[imax] - Baseline(p.RetentionTime);
      if (p.isUserSlice) p.RetentionTime = ((S + E) / 2) * dt;
      break;
    case kStart:
      p.ApexIndex = S;
      p.RetentionTime = p.StartTime;
      p.Height = hS;
      break;
    case kEnd:
      p.ApexIndex = E;
      p.RetentionTime = p.EndTime;
      p.Height = hE;
      break;
  }

  // Area and moment sums about the retention time: trapezoids on the sample grid plus the partial
  // intervals between the exact start and end times and the grid.
  const INT_FLOAT rt = p.RetentionTime;
  const bool slice = p.isUserSlice;
  auto clampSlice = [slice](INT_FLOAT a) { return slice && a < 0 ? 0.0 : a; };
  INT_FLOAT areaSum = 0;
  INT_FLOAT mom[5] = {0, 0, 0, 0, 0};    // sums over the grid, k = 1..4
  INT_FLOAT parts[5] = {0, 0, 0, 0, 0};  // start and end pieces, k = 1..4
  if (S <= E) {
    const INT_FLOAT tS = S * dt;
    const INT_FLOAT hs = raw[S] - Baseline(tS);
    // A slice clamps its negative area pieces; its moment terms are taken unclamped.
    const INT_FLOAT a0 = tS > p.StartTime ? (hs + hS) / 2 * (tS - p.StartTime) : 0;
    INT_FLOAT tau = tS - rt, pw = 1;
    for (int k = 1; k <= 4; ++k) parts[k] += a0 * (pw *= tau);

    // Heights over the grid, then the sums over its intervals in sample order.
    thread_local std::vector<INT_FLOAT> heights;  // per thread: grows to the longest peak once
    if (heights.size() < static_cast<std::size_t>(E - S) + 1) heights.resize(static_cast<std::size_t>(E - S) + 1);
    INT_FLOAT* H = heights.data();
    H[0] = hs;
    // Times i * dt here (0 + i * dt is the same number: never -0 for i >= 0 and dt > 0).
    if (batch) {
      StraightLineAtTimes(pCurStraight->FTime1, pCurStraight->FValue1, pCurStraight->FTime2, pCurStraight->FValue2,
                          0.0, dt, S + 1, E - S, baseline.data());
      for (int32_t k = 1; k <= E - S; ++k) H[k] = raw[S + k] - baseline[static_cast<std::size_t>(k - 1)];
    } else {
      for (int32_t k = 1; k <= E - S; ++k) H[k] = raw[S + k] - Baseline((S + k) * dt);
    }
    GridSums sums;
    AddGridSums(H, S, E - S, dt, rt, slice, sums);
    areaSum = sums.area;
    for (int k = 1; k <= 4; ++k) mom[k] = sums.m[k - 1];
    const INT_FLOAT hPrev = H[E - S];

    const INT_FLOAT tE = E * dt;
    INT_FLOAT aE = 0;
    if (p.EndTime > tE) {
      const INT_FLOAT hEnd = raw[E] + ((p.EndTime - tE) / dt) * (next - raw[E]) - Baseline(p.EndTime);
      aE = (hPrev + hEnd) / 2 * (p.EndTime - tE);
    }
    tau = tE - rt;
    pw = 1;
    for (int k = 1; k <= 4; ++k) parts[k] += aE * (pw *= tau);
    p.Area = areaSum * dt + clampSlice(a0) + clampSlice(aE);
  } else {
    // The whole peak lies between two samples.
    p.Area = clampSlice((hS + hE) / 2 * (p.EndTime - p.StartTime));
    const INT_FLOAT t1 = p.StartTime - rt, t2 = p.EndTime - rt;
    INT_FLOAT p1 = 1, p2 = 1;
    for (int k = 1; k <= 4; ++k) {
      p1 *= t1;
      p2 *= t2;
      mom[k] = (hS * p1 + hE * p2) / 2;
    }
  }

  if (std::fabs(p.Area) > 0) {
    INT_FLOAT* moments[5] = {nullptr, &p.Moment1, &p.Moment2, &p.Moment3, &p.Moment4};
    for (int k = 1; k <= 4; ++k) *moments[k] = (mom[k] * dt + parts[k]) / p.Area;
    if (p.Moment2 > EPSILON_ZERO) {
      p.Skew = p.Moment3 / std::pow(p.Moment2, 1.5);
      p.Kurtosis = p.Moment4 / (p.Moment2 * p.Moment2) - 3;
    } else {
      p.Skew = p.Kurtosis = 0;
    }
  } else {
    p.Moment1 = p.Moment2 = p.Moment3 = p.Moment4 = p.Skew = p.Kurtosis = 0;
  }
  p.BaseLineHeight_AtRetTime = Baseline(p.RetentionTime);
}

int32_t PEAK_COMPUTER::LocateMaxDeriv(int32_t idxfrom, int32_t idxto, int32_t step, int32_t& errCode) const {
  errCode = 0;
  if (idxfrom == idxto) return -1;
  const int32_t found = FirstLargestIndexWalking(m_firstDeriv.data(), idxfrom, idxto, step);
  if (found >= 0) errCode = -1;
  return found;
}

bool PEAK_COMPUTER::FitTangent(int32_t from, int32_t to, INT_FLOAT& slope, INT_FLOAT& intercept) {
  LineFitter.ClearPoints();
  for (int32_t j = std::max(from, 0); j <= std::min(to, m_signalsize - 1); ++j)
    LineFitter.AddPoint(j * m_deltaTimeMinutes, m_signalSmooth[j]);
  return LineFitter.GetCoefs(intercept, slope);
}

void PEAK_COMPUTER::LocateInflexionPoints() {
  TCandidatePeak& p = *pCurpeak;
  const int32_t S = p.StartIndex, A = p.ApexIndex, E = p.EndIndex;
  const INT_FLOAT dt = m_deltaTimeMinutes;
  // Every entry but the first is written below.
  m_firstDeriv.resize(static_cast<std::size_t>(E - S));
  if (E > S) m_firstDeriv[0] = 0.0;
  for (int32_t k = 1; k < E - S; ++k)
    m_firstDeriv[static_cast<std::size_t>(k)] = std::fabs(m_signalSmooth[S + k] - m_signalSmooth[S + k - 1]);

  if (A - S > 6) {
    int32_t err = 0;
    const int32_t k = LocateMaxDeriv(A - S - 1, 0, -1, err);
    if (k >= 0) {
      p.LeftInflexionPointErrorCode = err;
      const int32_t L = S + k;
      p.LeftInflexionPointTime = L * dt;
      const int32_t before = L - S < 2 ? 0 : (L - S >= 30 ? (L - S) / 10 : 2);
      const int32_t after = A - L < 2 ? 0 : (A - L >= 30 ? (A - L) / 10 : 2);
      if (FitTangent(L - before, L + after, p.LeftTgCoeffA, p.LeftTgCoeffB))
        p.InterTgLb_X1 = std::clamp(ComputeTgIntersectionWithBL(p.LeftTgCoeffA, p.LeftTgCoeffB), p.StartTime,
                                    p.EndTime);
    }
  } else {
    p.LeftInflexionPointTime = -1;
  }

  if (E - A > 6) {
    int32_t err = 0;
    const int32_t k = LocateMaxDeriv(A - S + 1, E - S, 1, err);
    if (k >= 0) {
      p.RightInflexionPointErrorCode = err;
      const int32_t R = S + k;
      p.RightInflexionPointTime = R * dt;
      const int32_t before = R - A >= 2 ? 2 : 0;
      const int32_t after = E - R >= 2 ? 2 : 0;
      if (FitTangent(R - before, R + after, p.RightTgCoeffA, p.RightTgCoeffB))
        p.InterTgLb_X2 = std::clamp(ComputeTgIntersectionWithBL(p.RightTgCoeffA, p.RightTgCoeffB), p.StartTime,
                                    p.EndTime);
    }
  } else {
    p.RightInflexionPointTime = -1;
  }
}

INT_FLOAT PEAK_COMPUTER::ComputeTgIntersectionWithBL(INT_FLOAT A, INT_FLOAT B) const {
  const TCandidateBaseLine* line = pCurpeak->pFmyLine;
  if (line == nullptr || line->StartTime == line->EndTime) return -1;
  const INT_FLOAT s = (line->StartValue - line->EndValue) / (line->StartTime - line->EndTime);
  if (A == s) return -1;
  return (line->StartValue - line->StartTime * s - B) / (A - s);
}

void PEAK_COMPUTER::ComputeWidthsAtHeight(INT_FLOAT ratio, INT_FLOAT& left, INT_FLOAT& right) const {
  const TCandidatePeak& p = *pCurpeak;
  const INT_SIGNAL raw = m_signal;
  const INT_FLOAT dt = m_deltaTimeMinutes;
  const INT_FLOAT level = ratio * p.Height + p.BaseLineHeight_AtRetTime;
  const int32_t A = p.ApexIndex;

  // Pairs already known to stay on one side of this level (see m_walks): both samples lie strictly
  // beyond a level that is itself beyond this one, so their differences from this level are at least
  // as large, and so is the rounded product of two of them.
  int32_t knownLeft = 0, knownRight = 0;
  for (int w = 0; w < m_walkCount; ++w) {
    const WidthWalk& k = m_walks[w];
    if (k.above ? level <= k.level : level >= k.level) {
      knownLeft = std::max(knownLeft, k.left);
      knownRight = std::max(knownRight, k.right);
    }
  }
  const int32_t roomLeft = std::max(A - p.StartIndex, 0), roomRight = std::max(p.EndIndex - A, 0);
  const int32_t stepsLeft = knownLeft + CountPairsOnOneSide(raw, level, A - 1 - knownLeft, -1, roomLeft - knownLeft);
  const int32_t stepsRight =
      knownRight + CountPairsOnOneSide(raw, level, A + knownRight, +1, roomRight - knownRight);
  const INT_FLOAT apexOff = raw[A] - level;
  if (m_walkCount < 8 && (apexOff > 0 || apexOff < 0)) m_walks[m_walkCount++] = {level, stepsLeft, stepsRight, apexOff > 0};

  // A sample exactly on the level is a crossing too: walking past it would measure to the peak's limit.
  int32_t i = A - 1 - stepsLeft;
  if (i >= p.StartIndex) {
    if (raw[i + 1] != raw[i])
      left = (A - i - (level - raw[i]) / (raw[i + 1] - raw[i])) * dt;
    else
      left = (A - i) * dt;
  } else {
    left = p.StartTime < p.StartIndex * dt ? A * dt - p.StartTime : (A - p.StartIndex) * dt;
  }

  i = A + 1 + stepsRight;
  if (i <= p.EndIndex) {
    if (raw[i] != raw[i - 1])
      right = (i - 1 - A + (level - raw[i - 1]) / (raw[i] - raw[i - 1])) * dt;
    else
      right = (i - A) * dt;
  } else {
    right = p.EndTime > p.EndIndex * dt ? p.EndTime - A * dt : (p.EndIndex - A) * dt;
  }
}

void PEAK_COMPUTER::ComputeAsymetry() {
  TCandidatePeak& p = *pCurpeak;
  p.Width_TgBase = std::fabs(p.InterTgLb_X1) > EPSILON_ZERO && std::fabs(p.InterTgLb_X2) > EPSILON_ZERO &&
                           p.InterTgLb_X2 > p.InterTgLb_X1
                       ? p.InterTgLb_X2 - p.InterTgLb_X1
                       : 0;
  INT_FLOAT left = 0, right = 0;
  ComputeWidthsAtHeight(kRatio5, left, right);
  p.Width_5p = left + right;
  p.Left_Width_5p = left;
  p.ASYMETRY_PHARMACOP_EUROP = left > EPSILON_ZERO ? p.Width_5p / (2 * left) : 0;
  p.ASYMETRY_USP_EMG_EP_ASTM = p.ASYMETRY_PHARMACOP_EUROP;

  ComputeWidthsAtHeight(kRatio50, left, right);
  p.Width_50p = left + right;
  p.Left_Width_50p = left;

  ComputeWidthsAtHeight(kRatio4p4, left, right);
  p.Width_4p4 = left + right;
  p.Left_Width_4p4 = left;
  p.ASYMETRY_HALF_WIDTHS_44 = left > EPSILON_ZERO ? right / left : 0;

  ComputeWidthsAtHeight(kRatio10, left, right);
  m_width10Left = left;
  m_width10Right = right;
  p.Width_10p = left + right;
  p.Left_Width_10p = left;
  p.ASYMETRY_HALF_WIDTHS_10 = left > EPSILON_ZERO ? right / left : 0;
}

void PEAK_COMPUTER::ComputePlates() {
  TCandidatePeak& p = *pCurpeak;
  const INT_FLOAT rt = p.RetentionTime;
  auto plates = [rt](INT_FLOAT factor, INT_FLOAT w) { return w > EPSILON_ZERO ? factor * (rt / w) * (rt / w) : 0.0; };
  INT_FLOAT left = 0, right = 0;

  ComputeWidthsAtHeight(kRatio60p7, left, right);
  p.Width_60p7 = left + right;
  p.Left_Width_60p7 = left;
  p.THPLATES_SIGMA2 = plates(4, p.Width_60p7);

  ComputeWidthsAtHeight(kRatio32p4, left, right);
  p.Width_32p4 = left + right;
  p.Left_Width_32p4 = left;
  p.THPLATES_SIGMA3 = plates(9, p.Width_32p4);

  ComputeWidthsAtHeight(kRatio13p4, left, right);
  p.Width_13p4 = left + right;
  p.Left_Width_13p4 = left;
  p.THPLATES_SIGMA4 = plates(16, p.Width_13p4);

  p.THPLATES_SIGMA5 = plates(25, p.Width_4p4);
  p.THPLATES_USP = std::fabs(p.Width_TgBase) > EPSILON_ZERO ? 16 * (rt / p.Width_TgBase) * (rt / p.Width_TgBase) : 0;
  p.THPLATES_EP_ASTM = plates(kHalfWidthPlateFactor, p.Width_50p);

  // The 10 % widths again: nothing they depend on has changed since the asymmetries took them.
  left = m_width10Left;
  right = m_width10Right;
  const INT_FLOAT w10 = left + right;
  p.THPLATES_EMG = w10 > EPSILON_ZERO && left > EPSILON_ZERO
                       ? 41.7 * (rt / w10) * (rt / w10) / (right / left + 1.25)
                       : 0;
  p.THPLATES_AREAHEIGHT = std::fabs(p.Area) > EPSILON_ZERO
                              ? 16 * std::pow(rt * p.Height / (p.Area * 1.596), 2)
                              : 0;
}
