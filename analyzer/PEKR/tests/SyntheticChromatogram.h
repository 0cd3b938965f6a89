#pragma once
// Synthetic chromatograms with known peaks: Gaussian peaks on a straight baseline plus seeded noise.
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace synthetic {

struct GaussianPeak {
  double apex;    // minutes
  double sigma;   // minutes
  double height;  // signal units above the baseline
};

struct Chromatogram {
  double deltaTime = 1.0 / 6000;  // minutes per sample
  std::size_t samples = 60000;
  double offset = 0;  // baseline at time 0
  double drift = 0;   // baseline slope per minute
  double noise = 0;   // standard deviation of the added noise
  std::vector<GaussianPeak> peaks;

  double baselineAt(double t) const { return offset + drift * t; }

  std::vector<double> generate(unsigned seed = 7) const {
    std::mt19937 gen(seed);
    std::normal_distribution<double> dist(0.0, 1.0);
    std::vector<double> s(samples);
    for (std::size_t i = 0; i < samples; ++i) {
      const double t = static_cast<double>(i) * deltaTime;
      double y = baselineAt(t);
      for (const GaussianPeak& p : peaks) {
        const double z = (t - p.apex) / p.sigma;
        if (std::fabs(z) < 12) y += p.height * std::exp(-0.5 * z * z);
      }
      s[i] = y + noise * dist(gen);
    }
    return s;
  }
};

// `count` separated peaks spread over the run; widths cycle through 0.02..0.1 minutes, neighbours
// alternating narrow and wide so that no two wide peaks meet.
inline Chromatogram separatedPeaks(int count, double runMinutes = 10.0) {
  static const double sigmas[] = {0.02, 0.1, 0.03, 0.09, 0.04, 0.08, 0.05, 0.07, 0.06, 0.065};
  static const double heights[] = {400, 1000, 250, 800, 600, 100, 900, 300, 500, 700};
  Chromatogram c;
  c.samples = static_cast<std::size_t>(std::lround(runMinutes / c.deltaTime));
  const double spacing = runMinutes / (count + 0.5);
  for (int k = 0; k < count; ++k) {
    const double sigma = sigmas[k % 10] * (count > 10 ? 10.0 / count : 1.0);
    c.peaks.push_back({spacing * (k + 0.75), sigma, heights[k % 10]});
  }
  c.noise = 0.001 * 100;  // 0.1 % of the smallest height
  return c;
}

// `peaks` separated Gaussians (sigma a twelfth of their spacing) of heights 100 to 1000 on a drifting
// baseline, with noise at 0.1 % of the smallest height: the benchmarks' chromatogram.
inline Chromatogram spacedPeaksOnADrift(int samples, int peaks) {
  Chromatogram c;
  c.samples = static_cast<std::size_t>(samples);
  c.offset = 50;
  c.drift = 0.002 / c.deltaTime;
  c.noise = 0.1;
  const double spacing = samples * c.deltaTime / (peaks + 1);
  for (int k = 1; k <= peaks; ++k) c.peaks.push_back({k * spacing, spacing / 12, 100 + 900.0 * (k % 10) / 9});
  return c;
}

}  // namespace synthetic
