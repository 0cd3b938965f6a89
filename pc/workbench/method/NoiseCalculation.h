#pragma once
// The research tool of the advanced method settings that estimates the noise of a chromatogram on
// screen: the range [start, end] is cut into regions of one period, each region's points (at the
// calculation frequency, each the mean of the chromatogram's own points it covers) get a straight
// line fitted, and the region's noise is four standard deviations of what is left. No display:
// the points come through a reader, so the window's store and a plain array serve alike.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace workbench::method {

// A chromatogram point by its number (raw, 10 nV); 0 outside the stored points.
using PointReader = std::function<std::int32_t(std::int32_t index)>;

// The inputs as whole numbers: seconds, and frequencies in Hz.
struct NoiseInputs {
  std::int32_t channel = 1;
  std::int32_t start = 55;
  std::int32_t end = 155;
  std::int32_t period = 5;
  std::int32_t frequency = 50;        // the calculation frequency
  std::int32_t chromFrequency = 100;  // the chromatogram's point frequency
};

struct NoiseResult {
  // The result list's lines: one check message, or one line per region and the average line.
  std::vector<std::string> lines;
  // The average noise in 10 nV; 0 when a check refused the inputs.
  double average = 0;
};

// A noise input's text as a whole number: as far as it reads as a number (0 when it does not),
// rounded half to even and held within 32 bits.
std::int32_t NoiseInputNumber(const std::string& text);

// One point at the calculation frequency F: the mean of the chromatogram points (at F0) that it
// covers, summed in 64 bits.
double GetAveragedPoint(const PointReader& point, std::int32_t index, std::int32_t frequency,
                        std::int32_t chromFrequency);

// The checks, then the regions. `totalPoints` is the count of the noise channel's window (0 when
// it has none); a range that needs points beyond it is refused, since the missing points would
// read 0 and show as noise.
NoiseResult CalculateNoise(const NoiseInputs& in, std::int32_t totalPoints, const PointReader& point);

// A double as the method windows show it in general format: up to 15 significant digits, fixed
// while that form needs no more than 15 digit places and the exponent lies in -4..14, otherwise
// mantissa, "E", sign and two exponent digits (1/6000: "1.66666666666667E-04"); the user's
// decimal separator.
std::string GeneralFormat(double value);

}  // namespace workbench::method
