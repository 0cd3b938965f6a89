// The peak generator: a fixed 64-value half shape mirrored into a 128-sample peak, scaled by each
// peak's height, on a 2500-sample cycle.
#include <algorithm>
#include <cmath>

#include "SimGas.h"

namespace simgas {

namespace {
constexpr std::array<std::int32_t, 64> kShape = {
    1000, 998, 992, 983, 971, 955, 936, 913, 889, 861, 832, 800, 767, 733, 697, 661,
    624,  588, 551, 515, 479, 444, 411, 378, 347, 317, 288, 262, 236, 213, 191, 171,
    152,  135, 119, 105, 92,  80,  70,  61,  52,  45,  39,  33,  28,  24,  20,  17,
    14,   12,  10,  8,   6,   5,   4,   3,   3,   2,   2,   1,   1,   1,   0,   0};
constexpr std::array<std::int32_t, kMaxPeaks> kPatternHeights = {32000, 16000, 8000, 4000, 2000, 1000, 4000, 1000};
constexpr std::array<std::int32_t, kMaxPeaks> kPatternPositions = {100, 264, 500, 800, 1100, 1400, 1700, 2000};
}  // namespace

void setFixedPattern(PeakTrain& train) {
  train.Shape = kShape;
  train.Amplitude = kPatternHeights;
  train.Position = kPatternPositions;
  train.PeakCount = kMaxPeaks;
  restart(train);
}

void setPeaks(PeakTrain& train, const std::vector<std::int32_t>& positions, const std::vector<std::int32_t>& heights) {
  train.Shape = kShape;
  train.Amplitude.fill(0);
  train.Position.fill(0);
  const std::size_t n = std::min({positions.size(), heights.size(), static_cast<std::size_t>(kMaxPeaks)});
  for (std::size_t i = 0; i < n; ++i) {
    train.Position[i] = std::clamp(positions[i], 0, kCycleSamples - 1);
    train.Amplitude[i] = std::clamp(heights[i], 0, kMaxHeight);
  }
  train.PeakCount = static_cast<std::int32_t>(n);
  restart(train);
}

void restart(PeakTrain& train) {
  train.SampleCount = 0;
  train.PeakIndex = 0;
  train.HoldSamples = 0;
}

void holdFor(PeakTrain& train, std::int32_t samples) { train.HoldSamples = std::max(samples, 0); }

std::uint32_t nextSample(PeakTrain& train) {
  if (train.HoldSamples > 0) {
    --train.HoldSamples;
    return kBaseline;
  }
  std::int32_t v = 0;
  if (train.PeakCount > 0) {
    const std::int32_t d = train.SampleCount - train.Position[static_cast<std::size_t>(train.PeakIndex)];
    if (d >= 0 && d < kPeakSamples) {
      const std::int32_t k = d < 64 ? 64 - d : d - 63;  // 1-based into the half shape
      const std::int32_t height = train.Amplitude[static_cast<std::size_t>(train.PeakIndex)];
      v = (train.Shape[static_cast<std::size_t>(k - 1)] * height + 500) / 1000;
    }
    if (d == kPeakSamples) train.PeakIndex = (train.PeakIndex + 1) % train.PeakCount;
  }
  train.SampleCount = (train.SampleCount + 1) % kCycleSamples;
  // A peak that ends at the cycle's last samples never reaches its d = 128: every cycle starts
  // again from the first peak (as the fixed pattern does on its own).
  if (train.SampleCount == 0) train.PeakIndex = 0;
  return kBaseline + static_cast<std::uint32_t>(std::clamp(v, 0, kMaxHeight));
}

std::int32_t positionForTop(double seconds) {
  return static_cast<std::int32_t>(std::lround(seconds * kSamplesPerSecond)) - 64;
}

}  // namespace simgas
