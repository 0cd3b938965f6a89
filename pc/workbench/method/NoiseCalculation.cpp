/*
 * Checks the inputs, splits the time range into regions and reports each region's noise and their
 * mean. Data is pulled on demand: a region asks for points at the calculation frequency, and each
 * of these averages raw points fetched through the reader. Nothing is cached, so the reader is
 * called several times for the same index and must give the same value each time. Values stay in
 * raw units until they are written as text.
 */
#include "NoiseCalculation.h"

#include "GenericNumber.h"
#include "MethodText.h"
#include "NumberForms.h"

#include <cmath>
#include <limits>

namespace workbench::method {

namespace {

constexpr const char* kChromFrequencyMessage = "Frequency chrom >=50!";
constexpr const char* kFrequencyMessage = "Frequency > 10!";
constexpr const char* kPeriodMessage = "PeriodTime > 0!";
constexpr const char* kRangeMessage = "error starttime, endtime";
constexpr std::int32_t kMinChromFrequency = 50;
constexpr std::int32_t kMinFrequency = 10;

double roundEven(double v) { return std::nearbyint(v); }  // the default rounding mode: halves to even

std::int32_t readPoint(const PointReader& point, std::int64_t k) {
  // An index that does not fit the reader's 32-bit parameter reads as 0, like a point that is not
  // stored, instead of wrapping to some other point.
  if (k < std::numeric_limits<std::int32_t>::min() || k > std::numeric_limits<std::int32_t>::max()) return 0;
  return point(static_cast<std::int32_t>(k));
}

// The noise of one region of m points from xr on, 4 standard deviations of the residuals of the
// region's straight line. Each pass reads the points again: nothing is held per region.
template <class Y>
double regionNoise(const Y& y, std::int64_t xr, std::int64_t m) {
  // The centre is a whole point number: xr 2750 and m 250 give 2875. The checks in CalculateNoise
  // guarantee at least 10 points per region, so neither sxx nor the later m - 1 is zero.
  const double mid = roundEven(static_cast<double>(xr) + static_cast<double>(m) / 2.0);
  double sumY = 0;
  for (std::int64_t x = xr; x < xr + m; ++x) sumY += y(x);
  const double meanY = sumY / static_cast<double>(m);
  double sxx = 0, sxy = 0;
  for (std::int64_t x = xr; x < xr + m; ++x) {
    const double dx = static_cast<double>(x) - mid;
    sxx += dx * dx;
    sxy += (y(x) - meanY) * dx;
  }
  const double slope = sxy / sxx;
  // The residuals against slope × x alone: the line's offset goes with the residuals' mean.
  double sumE = 0;
  for (std::int64_t x = xr; x < xr + m; ++x) sumE += y(x) - slope * static_cast<double>(x);
  const double meanE = sumE / static_cast<double>(m);
  double ss = 0;
  for (std::int64_t x = xr; x < xr + m; ++x) {
    const double d = y(x) - slope * static_cast<double>(x) - meanE;
    ss += d * d;
  }
  return 4.0 * std::sqrt(ss / static_cast<double>(m - 1));
}

// GetAveragedPoint over 64-bit indexes, so no product leaves its range.
double averagedPoint(const PointReader& point, std::int64_t index, std::int32_t frequency,
                     std::int32_t chromFrequency) {
  const double ratio = static_cast<double>(chromFrequency) / static_cast<double>(frequency);
  const auto a = static_cast<std::int64_t>(
      roundEven(static_cast<double>(index * chromFrequency) / frequency));
  // Both ends are inclusive. At 100 Hz raw and 50 Hz calculated, index 2750 gives a = 5500 and b =
  // 5501, the mean of two points. At 40 Hz the ratio is 2.5 and index 1 gives a = 2 and b = 4,
  // three points; hence the division by the actual count and not by the ratio.
  const auto b = static_cast<std::int64_t>(roundEven(ratio + static_cast<double>(a) - 1.0));
  std::int64_t sum = 0;
  for (std::int64_t k = a; k <= b; ++k) sum += readPoint(point, k);
  return static_cast<double>(sum) / static_cast<double>(b - a + 1);
}

}  // namespace

std::int32_t NoiseInputNumber(const std::string& text) {
  return RoundToInt32(WorkbenchGeneric::LeadingNumber(WorkbenchGeneric::CellValue{text}));
}

double GetAveragedPoint(const PointReader& point, std::int32_t index, std::int32_t frequency,
                        std::int32_t chromFrequency) {
  return averagedPoint(point, index, frequency, chromFrequency);
}

NoiseResult CalculateNoise(const NoiseInputs& in, std::int32_t totalPoints, const PointReader& point) {
  NoiseResult result;
  // Replaces the lines with the single message and leaves the average at 0. The first check that
  // fails decides the message.
  const auto refuse = [&result](const char* message) {
    result.lines.assign(1, message);
    return result;
  };
  if (in.chromFrequency < kMinChromFrequency) return refuse(kChromFrequencyMessage);
  if (in.frequency < kMinFrequency) return refuse(kFrequencyMessage);
  // Must precede the region count, which divides by the period.
  if (in.period <= 0) return refuse(kPeriodMessage);
  const std::int64_t span = static_cast<std::int64_t>(in.end) - in.start;
  // The count is rounded, not cut: with a period of 5, a span of 12 s gives 2 regions and ends 2 s
  // early, while 13 s gives 3 and ends 2 s late.
  const auto n = static_cast<std::int64_t>(roundEven(static_cast<double>(span) / in.period));
  // The last region ends at S + n × P, which may lie past E: every point it reads must be stored.
  const std::int64_t lastSecond = in.start + n * in.period;
  if (span < 0 || n <= 0 || in.start < 0 || lastSecond * in.chromFrequency > totalPoints) return refuse(kRangeMessage);

  // From here on x counts points at the calculation frequency. The default inputs give regions of
  // 50 × 5 = 250 points, starting at 50 × 55 = 2750.
  const std::int64_t m = static_cast<std::int64_t>(in.frequency) * in.period;
  const std::int64_t x0 = static_cast<std::int64_t>(in.frequency) * in.start;
  const auto y = [&](std::int64_t x) {
    return averagedPoint(point, x, in.frequency, in.chromFrequency);
  };
  double sum = 0;
  for (std::int64_t r = 0; r < n; ++r) {
    const std::int64_t xr = x0 + r * m;
    const double noise = regionNoise(y, xr, m);
    sum += noise;
    // Raw units are 10 nV, so dividing by 100 gives microvolts: 250 is shown as 2.5. The result's
    // average keeps the raw unit.
    result.lines.push_back("Region Noise " + std::to_string(r + 1) + " = " + GeneralFormat(noise / 100.0));
  }
  result.average = sum / static_cast<double>(n);
  result.lines.push_back("Average Noise = " + GeneralFormat(result.average / 100.0) + " uV");
  return result;
}

std::string GeneralFormat(double value) {
  // Handled first because neither value has digits to format.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  return vocabulary::GeneralNumber(value, false, vocabulary::UserNumberStyle(), true);
}

}  // namespace workbench::method
