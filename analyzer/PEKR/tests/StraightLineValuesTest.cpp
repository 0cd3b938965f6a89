// A straight line's values computed many at a time are the numbers the one-point evaluations give.
#include "BaselineCurves.h"
#include "BaselineGeometry.h"
#include "LineTools.h"
#include "StraightLineValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Lengths around the four-at-a-time step, lines rising, falling, flat and of no duration.
TEST(StraightLineValues, EveryValueIsTheOnePointValueBitForBit) {
  std::mt19937 gen(120);
  std::uniform_real_distribution<double> value(-500.0, 500.0);
  std::uniform_int_distribution<int> index(0, 60000);
  for (int rep = 0; rep < 200; ++rep) {
    const int n = rep % 11;  // 0..10: empty, shorter than a step, whole steps and a tail
    const int32_t i1 = index(gen), i2 = rep % 5 == 0 ? i1 + 1 : index(gen);
    const double y1 = value(gen), y2 = rep % 7 == 0 ? y1 : value(gen);
    const int32_t first = index(gen);
    std::vector<double> got(static_cast<std::size_t>(n) + 1, 0.0);
    if (i2 != i1) {
      StraightLineAtIndexes(i1, y1, i2, y2, first, n, got.data());
      const TStraightLineTool_Integer line(i1, y1, i2, y2);
      for (int k = 0; k < n; ++k) {
        ASSERT_TRUE(sameBits(got[static_cast<std::size_t>(k)], line.ValueAt(first + k))) << rep << " " << k;
        ASSERT_TRUE(sameBits(got[static_cast<std::size_t>(k)], Local_LineValueAt(first + k, i1, i2, y1, y2)));
      }
    }
    const double t1 = value(gen) / 100, t2 = rep % 9 == 0 ? t1 : value(gen) / 100, t0 = value(gen) / 100;
    const double dt = 0.01 / 6;
    const int32_t k0 = rep % 3;
    StraightLineAtTimes(t1, y1, t2, y2, t0, dt, k0, n, got.data());
    const TStraightLineTool timed(t1, y1, t2, y2);
    for (int k = 0; k < n; ++k) {
      ASSERT_TRUE(sameBits(got[static_cast<std::size_t>(k)], timed.ValueAtTime(t0 + (k0 + k) * dt))) << rep << " " << k;
    }
  }
}

}  // namespace
