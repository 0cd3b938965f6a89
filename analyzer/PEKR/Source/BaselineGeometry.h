#pragma once
// Geometry on sampled curves for the baselines: convex half hulls, point classification and the first
// place where a curve crosses a straight line.
#include "IntegratorRecords.h"

#include <cstdint>
#include <vector>

enum CLASSIFY_RESULT : int32_t { LEFT = 0, RIGHT = 1, BEYOND = 2, BEHIND = 3, BETWEEN = 4, ORIGIN = 5, DESTINATION = 6 };
enum TLineCurveIntersectType : int32_t { INTERSECT_NONE = 0, INTERSECT_EXACT = 1, INTERSECT_BETWEEN = 2 };

// Where p2 lies against the directed segment p0 -> p1.
CLASSIFY_RESULT Classify(INT_FLOAT p0x, INT_FLOAT p1x, INT_FLOAT p2x, INT_FLOAT p0y, INT_FLOAT p1y, INT_FLOAT p2y);

// Indexes of the lower (bottom) or upper convex hull of the samples idxOrigin..idxExtr, left to right.
void FindConvexHalfHull(const INT_FLOAT* Signal, int32_t SignalSize, int32_t idxOrigin, int32_t idxExtr, bool bottom,
                        std::vector<int32_t>& HalfHull);

inline INT_FLOAT Local_LineValueAt(int32_t I, int32_t line_I1, int32_t line_I2, INT_FLOAT line_Y1, INT_FLOAT line_Y2) {
  return line_Y1 + static_cast<INT_FLOAT>(I - line_I1) / (line_I2 - line_I1) * (line_Y2 - line_Y1);
}
inline INT_FLOAT Local_CurveAt(const INT_FLOAT* Curve, int32_t I) { return Curve[I]; }

// First pair of samples in (line_I1, line_I2] that lie on opposite sides of the line; samples touching the
// line are stepped over. The caller keeps line_I1 < line_I2 inside the curve.
void FindIntersectLineCurve_NotContact(const INT_FLOAT* Curve, int32_t line_I1, int32_t line_I2, INT_FLOAT line_Y1,
                                       INT_FLOAT line_Y2, TLineCurveIntersectType& IntersectType, int32_t& prevI,
                                       int32_t& nextI);
