#pragma once
// A chromatogram to look at: `seconds` of points (100 per second) on a 0.2 mV baseline with three
// Gaussian peaks of 4, 10 and 6 mV at 15, 30 and 45 s (for 60 s; they scale with the length).
#include <cmath>
#include <cstdint>
#include <vector>

namespace chromtest {

struct Peak {
  double at, height, width;  // seconds, mV, seconds (sigma)
};

inline std::vector<Peak> ThreePeaks(double seconds = 60) {
  const double s = seconds / 60;
  return {{15 * s, 4, 0.8 * s}, {30 * s, 10, 1.0 * s}, {45 * s, 6, 1.2 * s}};
}

inline std::vector<std::int32_t> ThreeGaussians(double seconds = 60) {
  const auto n = static_cast<std::size_t>(seconds * 100);
  std::vector<std::int32_t> raw(n);
  const std::vector<Peak> peaks = ThreePeaks(seconds);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / 100;
    double mv = 0.2;
    for (const Peak& p : peaks) mv += p.height * std::exp(-0.5 * std::pow((t - p.at) / p.width, 2));
    raw[i] = static_cast<std::int32_t>(std::lround(mv * 100000));
  }
  return raw;
}

// A chromatogram window's bulk load, as the data-file module gives it: run view, open-fast, every
// point, open-fast off.
template <class Window>
void BulkLoad(Window& window, const std::vector<std::int32_t>& raw) {
  window.SetRunviewParams(2, static_cast<std::int32_t>(raw.size()), 0);
  window.SelectOpenFast(true);
  for (std::int32_t v : raw) window.AddChromPoint(v);
  window.SelectOpenFast(false);
}

}  // namespace chromtest
