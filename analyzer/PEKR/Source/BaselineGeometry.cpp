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

// The walk over first..last on a stack with each point's height beside it; returns the stack's size.
template <bool Bottom>
std::size_t WalkHalfHull(const INT_FLOAT* Signal, int32_t first, int32_t last, int32_t* hull, INT_FLOAT* heights) {
  std::size_t n = 0;
  hull[n] = first;
  heights[n++] = Signal[first];
  for (int32_t c = first + 1; c <= last; ++c) {
    const INT_FLOAT yc = Signal[c];
    std::size_t j = n - 1;
    while (j >= 1 && DropsTop<Bottom>(c, hull[j], hull[j - 1], yc, heights[j], heights[j - 1])) --j;
    n = j + 1;
    hull[n] = c;
    heights[n++] = yc;
  }
  return n;
}

}  // namespace

void FindConvexHalfHull(const INT_FLOAT* Signal, int32_t SignalSize, int32_t idxOrigin, int32_t idxExtr, bool bottom,
                        std::vector<int32_t>& HalfHull) {
  HalfHull.clear();
  if (idxOrigin < 0 || idxOrigin >= SignalSize) return;
  const int32_t last = std::min(idxExtr, SignalSize - 1);
  // The walk's stack lives in buffers of this thread that only grow: a long line costs no clearing of
  // a stack it mostly pops again.
  thread_local std::vector<int32_t> stack;
  thread_local std::vector<INT_FLOAT> heights;
  const std::size_t room = static_cast<std::size_t>(std::max(last - idxOrigin, 0)) + 1;
  if (stack.size() < room) {
    stack.resize(room);
    heights.resize(room);
  }
  const std::size_t n = bottom ? WalkHalfHull<true>(Signal, idxOrigin, last, stack.data(), heights.data())
                               : WalkHalfHull<false>(Signal, idxOrigin, last, stack.data(), heights.data());
  HalfHull.assign(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(n));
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
