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

void FindConvexHalfHull(const INT_FLOAT* Signal, int32_t SignalSize, int32_t idxOrigin, int32_t idxExtr, bool bottom,
                        std::vector<int32_t>& HalfHull) {
  HalfHull.clear();
  if (idxOrigin < 0 || idxOrigin >= SignalSize) return;
  const int32_t last = std::min(idxExtr, SignalSize - 1);
  // Room for every sample first, so the walk keeps its stack in place.
  const std::size_t room = static_cast<std::size_t>(std::max(last - idxOrigin, 0)) + 1;
  if (HalfHull.size() < room) HalfHull.resize(room);
  int32_t* hull = HalfHull.data();
  std::size_t n = 0;
  hull[n++] = idxOrigin;
  const CLASSIFY_RESULT inside = bottom ? LEFT : RIGHT;
  for (int32_t c = idxOrigin + 1; c <= last; ++c) {
    std::size_t j = n - 1;
    while (j >= 1) {
      const int32_t hj = hull[j], hp = hull[j - 1];
      const CLASSIFY_RESULT r = ClassifyInline(c, hj, hp, Signal[c], Signal[hj], Signal[hp]);
      if (r != inside && r != BEYOND && r != BETWEEN) break;
      --j;
    }
    n = j + 1;
    hull[n++] = c;
  }
  HalfHull.resize(n);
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
