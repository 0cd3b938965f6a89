#pragma once
// Analytic test signals: Gaussian peaks sampled at the detector's usual spacing.
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

constexpr double kDt = 1.0 / 6000;  // minutes per sample

// A Gaussian of `height` at `apex` with standard deviation `sigma`, at `x` (any one unit for all three).
inline double gaussian(double x, double apex, double sigma, double height) {
  const double z = (x - apex) / sigma;
  return height * std::exp(-0.5 * z * z);
}

// `n` samples of f(t), t in minutes.
inline std::vector<double> sampled(int n, const std::function<double(double)>& f) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = f(i * kDt);
  return v;
}

// The sample nearest time t.
inline int idx(double t) { return static_cast<int>(std::lround(t / kDt)); }
