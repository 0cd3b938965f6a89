// The half hull walk, with its drop test cut down to the cross product, gives the hull of the walk
// that classifies each top point in turn, to the last index: on noise, ties, heights at the tolerance,
// signed zeros, NaN and infinities, over short, long and odd ranges.
#include "BaselineGeometry.h"
#include "SyntheticChromatogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

const double kHullNaN = std::numeric_limits<double>::quiet_NaN();
const double kHullInf = std::numeric_limits<double>::infinity();

// The walk as first written: each top point classified against the new sample and the point below.
std::vector<int32_t> plainHalfHull(const std::vector<double>& s, int32_t origin, int32_t extr, bool bottom) {
  std::vector<int32_t> h;
  const int32_t size = static_cast<int32_t>(s.size());
  if (origin < 0 || origin >= size) return h;
  const int32_t last = std::min(extr, size - 1);
  const CLASSIFY_RESULT inside = bottom ? LEFT : RIGHT;
  h.push_back(origin);
  for (int32_t c = origin + 1; c <= last; ++c) {
    while (h.size() >= 2) {
      const int32_t hj = h[h.size() - 1], hp = h[h.size() - 2];
      const CLASSIFY_RESULT r = Classify(c, hj, hp, s[static_cast<std::size_t>(c)], s[static_cast<std::size_t>(hj)],
                                         s[static_cast<std::size_t>(hp)]);
      if (r != inside && r != BEYOND && r != BETWEEN) break;
      h.pop_back();
    }
    h.push_back(c);
  }
  return h;
}

struct HullSignal {
  std::string what;
  std::vector<double> x;
};

// Chromatogram-like runs and sets that make every rule of the classification matter: ties and
// collinear points, cross products at exactly the tolerance, signed zeros, NaN and infinities.
std::vector<HullSignal> hullSignals(int n) {
  std::mt19937 gen(11);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::uniform_int_distribution<int> coarse(-2, 2);
  const auto z = static_cast<std::size_t>(n);
  std::vector<HullSignal> out;
  auto add = [&](const std::string& what, auto f) {
    HullSignal s{what, std::vector<double>(z)};
    for (int i = 0; i < n; ++i) s.x[static_cast<std::size_t>(i)] = f(i);
    out.push_back(s);
  };
  for (const int peaks : {3, 10, 40}) {
    const synthetic::Chromatogram c = synthetic::spacedPeaksOnADrift(n, peaks);
    HullSignal s{std::to_string(peaks) + " peaks on a drift", c.generate(static_cast<unsigned>(peaks))};
    out.push_back(s);
    for (double& v : s.x) v = 100 - v;
    s.what += ", upside down";
    out.push_back(s);
  }
  add("noise", [&](int) { return noise(gen); });
  add("coarse values, many equal", [&](int) { return static_cast<double>(coarse(gen)); });
  add("a straight line", [&](int i) { return 0.25 * i - 3; });
  add("a constant", [&](int) { return 7.0; });
  // Two steps of 5e-6 make a cross product of exactly the tolerance; the neighbours of 5e-6 just miss it.
  add("heights at the tolerance", [&](int) { return 5e-6 * coarse(gen); });
  add("heights around the tolerance", [&](int i) {
    const double h = 5e-6;
    const double v[] = {0.0, h, -h, std::nextafter(h, 0.0), std::nextafter(h, 1.0), -std::nextafter(h, 1.0)};
    return i % 2 == 0 ? 0.0 : v[static_cast<std::size_t>(coarse(gen) + 3) % 6];
  });
  add("zeros of both signs", [&](int i) { return i % 3 == 0 ? -0.0 : (i % 3 == 1 ? 0.0 : (i % 7 == 0 ? 1.0 : -1.0)); });
  add("NaN between values", [&](int i) { return i % 5 == 2 ? kHullNaN : 0.5 * coarse(gen); });
  add("NaN now and then in noise", [&](int i) { return i % 97 == 50 ? kHullNaN : noise(gen); });
  add("all NaN", [&](int) { return kHullNaN; });
  add("infinities of both signs", [&](int i) { return i % 11 == 3 ? kHullInf : (i % 13 == 5 ? -kHullInf : noise(gen)); });
  add("a V and an upside-down V", [&](int i) { return std::abs(i - n / 2) + (i > n / 3 && i < n / 3 + 9 ? 50.0 : 0.0); });
  return out;
}

TEST(HalfHullWalk, GivesThePlainWalksHullOverEveryRange) {
  const int n = 2500;
  const std::vector<HullSignal> signals = hullSignals(n);
  // Short ones, long ones, and the odd ones: a single sample, an end past the signal, an end before
  // the start, a start outside.
  const struct {
    int32_t origin, extr;
  } ranges[] = {{0, 0},    {0, 1},    {0, 2},       {4, 17},       {0, 510},      {0, 511}, {0, 512},  {7, 520},
                {3, 1200}, {0, n - 1}, {9, n - 40}, {1500, n + 30}, {n - 3, n + 5}, {20, 19}, {-1, 100}, {n, n + 4}};
  std::vector<int32_t> hull;
  for (const HullSignal& s : signals) {
    for (const auto& r : ranges) {
      for (const bool bottom : {true, false}) {
        hull.assign(3, -7);  // what the walk leaves in its vector is only the hull
        FindConvexHalfHull(s.x.data(), n, r.origin, r.extr, bottom, hull);
        EXPECT_EQ(hull, plainHalfHull(s.x, r.origin, r.extr, bottom))
            << s.what << " " << r.origin << ".." << r.extr << (bottom ? " lower" : " upper");
      }
    }
  }
}

// A hull point within the tolerance of its neighbours' chord is dropped, one beyond it kept: the drop
// test decides at exactly the tolerance as the classification does.
TEST(HalfHullWalk, DropsAPointAtTheToleranceAndKeepsOneBeyond) {
  const double h = 5e-6;  // with neighbours one sample away, twice this is the cross product
  const struct {
    double middle;
    std::vector<int32_t> lower, upper;
  } cases[] = {
      {h, {0, 2}, {0, 2}},
      {-h, {0, 2}, {0, 2}},
      {std::nextafter(h, 1.0), {0, 2}, {0, 1, 2}},
      {-std::nextafter(h, 1.0), {0, 1, 2}, {0, 2}},
      {0.0, {0, 2}, {0, 2}},
      {-0.0, {0, 2}, {0, 2}},
      {kHullNaN, {0, 2}, {0, 2}},
  };
  std::vector<int32_t> hull;
  for (const auto& c : cases) {
    // Alone, and repeated along a long range.
    for (const int n : {3, 1501}) {
      std::vector<double> s(static_cast<std::size_t>(n), 0.0);
      for (int i = 1; i < n; i += 2) s[static_cast<std::size_t>(i)] = c.middle;
      for (const bool bottom : {true, false}) {
        FindConvexHalfHull(s.data(), n, 0, n - 1, bottom, hull);
        EXPECT_EQ(hull, plainHalfHull(s, 0, n - 1, bottom)) << c.middle << " n=" << n << (bottom ? " lower" : " upper");
        if (n == 3) {
          EXPECT_EQ(hull, bottom ? c.lower : c.upper) << c.middle << (bottom ? " lower" : " upper");
        }
      }
    }
  }
}

}  // namespace
