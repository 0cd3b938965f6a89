#include "BaselineGeometry.h"

#include "SampleScans.h"
#include "StraightLineValues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr INT_FLOAT kEpsilon = 1e-5;

// The hull walk classifies at every sample: kept inline there.
inline __attribute__((always_inline)) CLASSIFY_RESULT ClassifyInline(INT_FLOAT p0x, INT_FLOAT p1x, INT_FLOAT p2x,
                                                                     INT_FLOAT p0y, INT_FLOAT p1y, INT_FLOAT p2y) {
  const INT_FLOAT ax = p1x - p0x, ay = p1y - p0y;
  const INT_FLOAT bx = p2x - p0x, by = p2y - p0y;
  const INT_FLOAT s = ax * by - bx * ay;
  if (s > kEpsilon) return LEFT;
  if (s < -kEpsilon) return RIGHT;
  if (ax * bx < -kEpsilon || ay * by < -kEpsilon) return BEHIND;
  if (bx * bx + by * by > ax * ax + ay * ay) return BEYOND;
  if (std::fabs(p2x - p0x) < kEpsilon && std::fabs(p2y - p0y) < kEpsilon) return ORIGIN;
  if (std::fabs(p2x - p1x) < kEpsilon && std::fabs(p2y - p1y) < kEpsilon) return DESTINATION;
  return BETWEEN;
}

}  // namespace

CLASSIFY_RESULT Classify(INT_FLOAT p0x, INT_FLOAT p1x, INT_FLOAT p2x, INT_FLOAT p0y, INT_FLOAT p1y, INT_FLOAT p2y) {
  return ClassifyInline(p0x, p1x, p2x, p0y, p1y, p2y);
}

namespace {

// Whether the walk drops the top point h (the one below it is p) when sample c comes: Classify(c, h, p)
// is the inner side, BEYOND or BETWEEN. With c > h > p as indexes ORIGIN and DESTINATION never come,
// and BEHIND never does while the cross product is within the tolerance: heights on both sides of c
// would make it at least as large as either difference, so their product stays far above -kEpsilon.
// What is left is the cross product alone (NaN drops the point, as BETWEEN did).
template <bool Bottom>
inline __attribute__((always_inline)) bool DropsTop(INT_FLOAT c, INT_FLOAT h, INT_FLOAT p, INT_FLOAT yc, INT_FLOAT yh,
                                                    INT_FLOAT yp) {
  const INT_FLOAT ax = h - c, ay = yh - yc;
  const INT_FLOAT bx = p - c, by = yp - yc;
  const INT_FLOAT s = ax * by - bx * ay;
  return Bottom ? !(s < -kEpsilon) : !(s > kEpsilon);
}

// One sample of the walk on a stack of n points (indexes with their heights beside them); returns the
// new size. `bottomedOut` tells whether every point above the stack's first was dropped: the first
// one was then not tested.
template <bool Bottom>
inline __attribute__((always_inline)) std::size_t WalkStep(int32_t c, INT_FLOAT yc, int32_t* hull, INT_FLOAT* heights,
                                                           std::size_t n, bool& bottomedOut) {
  // Most samples drop none, one or two points, in about equal shares: the first three tests are made
  // at once and their outcome taken with no branch on it. Three drops or more go on one at a time.
  if (n >= 4) {
    const bool t1 = DropsTop<Bottom>(c, hull[n - 1], hull[n - 2], yc, heights[n - 1], heights[n - 2]);
    const bool t2 = DropsTop<Bottom>(c, hull[n - 2], hull[n - 3], yc, heights[n - 2], heights[n - 3]);
    const bool t3 = DropsTop<Bottom>(c, hull[n - 3], hull[n - 4], yc, heights[n - 3], heights[n - 4]);
    if (!(t1 & t2 & t3)) {
      const std::size_t j = n - 1 - static_cast<std::size_t>(t1) - static_cast<std::size_t>(t1 & t2);
      bottomedOut = false;
      hull[j + 1] = c;
      heights[j + 1] = yc;
      return j + 2;
    }
  }
  std::size_t j = n - 1;
  while (j >= 1 && DropsTop<Bottom>(c, hull[j], hull[j - 1], yc, heights[j], heights[j - 1])) --j;
  bottomedOut = j == 0;
  hull[j + 1] = c;
  heights[j + 1] = yc;
  return j + 2;
}

template <bool Bottom>
std::size_t WalkOn(const INT_FLOAT* Signal, int32_t from, int32_t last, int32_t* hull, INT_FLOAT* heights,
                   std::size_t n) {
  bool bottomedOut;
  for (int32_t c = from; c <= last; ++c) n = WalkStep<Bottom>(c, Signal[c], hull, heights, n, bottomedOut);
  return n;
}

// Below this many samples the walk is not split.
constexpr int32_t kSplitWalkFrom = 512;

// A point of the middle third that lies lowest (highest for the upper hull) against the chord of the
// whole range: a hull point in all likelihood, so the second half's walk seldom has to be redone.
template <bool Bottom>
int32_t SplitPoint(const INT_FLOAT* Signal, int32_t first, int32_t last) {
  const int32_t lo = first + (last - first) / 3, hi = last - (last - first) / 3;
  const INT_FLOAT slope = (Signal[last] - Signal[first]) / (last - first);
  int32_t best = lo;
  INT_FLOAT bestValue = Signal[lo] - slope * (lo - first);
  for (int32_t i = lo + 1; i <= hi; ++i) {
    const INT_FLOAT v = Signal[i] - slope * (i - first);
    if (Bottom ? v < bestValue : v > bestValue) {
      bestValue = v;
      best = i;
    }
  }
  // NaN heights can leave the first point of the third: any point but the first of the range will do.
  return std::max(best, first + 1);
}

struct WalkBuffers {
  std::vector<int32_t> hull;
  std::vector<INT_FLOAT> heights;
  std::vector<int32_t> deferred;
};

// The walk over first..last as two walks, first..m and one that starts afresh at m, run side by side
// (their steps overlap). The second one is the whole walk's upper part for as long as the point at m
// stays: whenever it came down to m, the whole walk would have tested m against the point below it,
// which only the first walk knows. Those samples are kept and tested once the first walk is done; at the
// first one that drops m the whole walk goes on from there, otherwise from where the second one is.
template <bool Bottom>
std::size_t SplitWalk(const INT_FLOAT* Signal, int32_t first, int32_t last, WalkBuffers& buf) {
  const int32_t m = SplitPoint<Bottom>(Signal, first, last);
  int32_t* a = buf.hull.data();
  INT_FLOAT* ha = buf.heights.data();
  // The first walk needs at most m - first + 1 places, the second last - m + 1: together the room.
  int32_t* b = a + (m - first + 1);
  INT_FLOAT* hb = ha + (m - first + 1);
  int32_t* deferred = buf.deferred.data();
  std::size_t na = 1, nb = 1, nd = 0;
  a[0] = first;
  ha[0] = Signal[first];
  b[0] = m;
  hb[0] = Signal[m];
  int32_t ca = first + 1, cb = m + 1;
  bool outA, outB;
  for (; ca <= m && cb <= last; ++ca, ++cb) {
    na = WalkStep<Bottom>(ca, Signal[ca], a, ha, na, outA);
    nb = WalkStep<Bottom>(cb, Signal[cb], b, hb, nb, outB);
    deferred[nd] = cb;
    nd += outB;
  }
  for (; ca <= m; ++ca) na = WalkStep<Bottom>(ca, Signal[ca], a, ha, na, outA);
  // The first walk ends on m, with at least `first` below it.
  const int32_t p = a[na - 2];
  const INT_FLOAT ym = ha[na - 1], yp = ha[na - 2];
  for (std::size_t k = 0; k < nd; ++k) {
    const int32_t c = deferred[k];
    if (DropsTop<Bottom>(c, m, p, Signal[c], ym, yp)) return WalkOn<Bottom>(Signal, c, last, a, ha, na);
  }
  // The two stacks together are the whole walk's so far: it goes on from there.
  for (std::size_t k = 1; k < nb; ++k) {
    a[na] = b[k];
    ha[na++] = hb[k];
  }
  return WalkOn<Bottom>(Signal, cb, last, a, ha, na);
}

template <bool Bottom>
std::size_t WalkHalfHull(const INT_FLOAT* Signal, int32_t first, int32_t last, WalkBuffers& buf) {
  if (last - first >= kSplitWalkFrom) return SplitWalk<Bottom>(Signal, first, last, buf);
  buf.hull[0] = first;
  buf.heights[0] = Signal[first];
  return WalkOn<Bottom>(Signal, first + 1, last, buf.hull.data(), buf.heights.data(), 1);
}

}  // namespace

void FindConvexHalfHull(const INT_FLOAT* Signal, int32_t SignalSize, int32_t idxOrigin, int32_t idxExtr, bool bottom,
                        std::vector<int32_t>& HalfHull) {
  HalfHull.clear();
  if (idxOrigin < 0 || idxOrigin >= SignalSize) return;
  const int32_t last = std::min(idxExtr, SignalSize - 1);
  // The walk's stacks live in buffers of this thread that only grow: a long line costs no clearing of
  // stacks it mostly pops again.
  thread_local WalkBuffers buf;
  const std::size_t room = static_cast<std::size_t>(std::max(last - idxOrigin, 0)) + 2;
  if (buf.hull.size() < room) {
    buf.hull.resize(room);
    buf.heights.resize(room);
    buf.deferred.resize(room);
  }
  const std::size_t n = bottom ? WalkHalfHull<true>(Signal, idxOrigin, last, buf)
                               : WalkHalfHull<false>(Signal, idxOrigin, last, buf);
  HalfHull.assign(buf.hull.begin(), buf.hull.begin() + static_cast<std::ptrdiff_t>(n));
}

void FindIntersectLineCurve_NotContact(const INT_FLOAT* Curve, int32_t I1, int32_t I2, INT_FLOAT Y1, INT_FLOAT Y2,
                                       TLineCurveIntersectType& IntersectType, int32_t& prevI, int32_t& nextI) {
  // Distances are taken in blocks (the line's values several at a time), as the walk reaches them; it
  // only goes forward, from I1 + 1 to I2 at most.
  constexpr int32_t kBlock = 64;
  INT_FLOAT line[kBlock], block[kBlock];
  int32_t blockFirst = 0, blockSize = 0;
  auto d = [&](int32_t i) {
    if (i < blockFirst || i >= blockFirst + blockSize) {
      blockFirst = i;
      blockSize = std::min(kBlock, I2 - i + 1);
      StraightLineAtIndexes(I1, Y1, I2, Y2, i, blockSize, line);
      for (int32_t j = 0; j < blockSize; ++j) block[j] = Local_CurveAt(Curve, i + j) - line[j];
    }
    return block[i - blockFirst];
  };
  IntersectType = INTERSECT_NONE;
  prevI = I1 + 1;
  while (prevI < I2 - 1 && std::fabs(d(prevI)) < kEpsilon) ++prevI;
  nextI = prevI + 1;
  // Each sample's distance is taken once: the one just reached is the next step's starting point.
  bool known = false;
  INT_FLOAT dp = 0;
  while (nextI < I2) {
    if (known && std::fabs(dp) >= kEpsilon) {
      // A run of samples on dp's side, none touching the line, crosses nothing: each would only move
      // the pair on. The walk goes to its last sample at once.
      const int32_t end = EndOfRunOnOneSide(Curve, I1, Y1, I2, Y2, nextI, I2, dp > 0, kEpsilon);
      if (end > nextI) {
        prevI = end - 1;
        nextI = end;
        dp = d(prevI);
        if (nextI >= I2) break;
      }
    }
    INT_FLOAT dn;
    for (;;) {
      dn = d(nextI);
      if (nextI < I2 && std::fabs(dn) < kEpsilon) {
        ++nextI;
      } else {
        break;
      }
    }
    if (!known) dp = d(prevI);
    if (std::fabs(dp) >= kEpsilon && std::fabs(dn) >= kEpsilon && (dp < 0) != (dn < 0)) {
      IntersectType = INTERSECT_BETWEEN;
      return;
    }
    prevI = nextI;
    nextI = prevI + 1;
    dp = dn;
    known = true;
  }
}
