// The noise calculation as pure functions: its number texts, the averaged point, the input checks
// in their order, and the regions against a NumPy implementation of the same calculation
// (fixtures/noise_numpy.txt, written by make_noise_fixture.py).
#include "NoiseCalculation.h"

#include "ChildProcess.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace workbench::method;

// GeneralFormat takes the decimal separator from Qt's default locale, which belongs to the whole
// process. Tests that compare or parse its texts set the C locale first, so the machine's language
// cannot change the result.
struct NoiseInCLocale : ::testing::Test {
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

// A chromatogram as a plain array: 0 outside it, as the window's store reads.
PointReader Points(const std::vector<std::int32_t>& raw) {
  // The reader keeps a reference to the array, so the array must outlive it. Pass a named vector,
  // not a temporary, if the reader is kept.
  return [&raw](std::int32_t k) { return k >= 0 && static_cast<std::size_t>(k) < raw.size() ? raw[k] : 0; };
}

struct NumpyFixture {
  NoiseInputs inputs;
  std::int32_t offset = 0, slope = 0;
  std::vector<std::int32_t> noise;
  std::vector<double> regions;
  double average = 0;

  // The file is a run of labels and numbers: inputs, drift, noise points, regions, average. Labels
  // are read into word and dropped, so only the order counts. If the file cannot be opened, the
  // counts stay 0 and the arrays empty, which the check for 20 regions catches.
  NumpyFixture() {
    std::ifstream in(testsupport::sourcePath("pc/workbench/method/tests/fixtures/noise_numpy.txt"));
    std::string word;
    std::size_t count = 0;
    in >> word >> inputs.start >> inputs.end >> inputs.period >> inputs.frequency >> inputs.chromFrequency;
    in >> word >> offset >> slope >> word >> count;
    noise.resize(count);
    for (auto& v : noise) in >> v;
    in >> word >> count;
    regions.resize(count);
    for (auto& v : regions) in >> v;
    in >> word >> average;
  }
  // The drift is a straight line on top of the noise: offset + slope × k for point k. Both
  // variants share the same noise, so any difference in their results comes from the line.
  std::vector<std::int32_t> trace(bool drift) const {
    std::vector<std::int32_t> t(noise);
    if (drift)
      for (std::size_t k = 0; k < t.size(); ++k) t[k] += offset + slope * static_cast<std::int32_t>(k);
    return t;
  }
};

// The number after "= " of a result line, in 10 nV as the calculation holds it.
double LineValue(const std::string& line) { return std::stod(line.substr(line.find("= ") + 2)) * 100.0; }

TEST_F(NoiseInCLocale, GeneralFormatSwitchesToExponentWhenTheFixedFormNeedsMoreThan15Places) {
  // 1/3 needs exactly 15 places and stays fixed. 1/30 would need 16, as 0.0333333333333333, and
  // becomes 3.33333333333333E-02. At the upper end, 123456789012345 has 15 digits and stays, while
  // 1e15 has 16 and takes the exponent.
  const struct {
    double value;
    const char* text;
  } cases[] = {{1.0 / 6000.0, "1.66666666666667E-04"},
               {0.005, "0.005"},
               {1.0, "1"},
               {0.0, "0"},
               {-2.5, "-2.5"},
               {1.0 / 3.0, "0.333333333333333"},
               {1.0 / 30.0, "3.33333333333333E-02"},
               {0.0001, "0.0001"},
               {0.00001, "1E-05"},
               {123456789012345.0, "123456789012345"},
               {1e15, "1E+15"},
               {5.6138792447771, "5.6138792447771"}};
  for (const auto& c : cases) EXPECT_EQ(c.text, GeneralFormat(c.value)) << c.value;
}

TEST(NoiseCalculation, GeneralFormatUsesTheUsersDecimalSeparator) {
  // The default locale is set for the whole process and put back at the end. The checks between
  // are EXPECT, not ASSERT, so a failure cannot skip the reset.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ("1,66666666666667E-04", GeneralFormat(1.0 / 6000.0));
  EXPECT_EQ("0,005", GeneralFormat(0.005));
  QLocale::setDefault(QLocale::c());
}

TEST(NoiseCalculation, InputTextsReadAsFarAsTheyAreNumbersRoundedHalfToEven) {
  // 2.5 gives 2 and 3.5 gives 4, as a half goes to the even neighbour. 1e12 is a proper double
  // outside 32 bits and is held at the largest value, whereas 1e400 fits no double and counts as
  // no number, so 0.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"55", 55},  {"", 0},    {"abc", 0}, {"12abc", 12}, {"2.5", 2},
               {"3.5", 4},  {"-7", -7}, {" 9", 9},  {"1e12", std::numeric_limits<std::int32_t>::max()},
               {"1e400", 0}, {"-1e400", 0}};  // beyond a double: no number
  for (const auto& c : cases) EXPECT_EQ(c.value, NoiseInputNumber(c.text)) << c.text;
}

TEST(NoiseCalculation, AveragedPointIsTheMeanOfThePointsItCovers) {
  const std::vector<std::int32_t> raw{10, 20, 31, 41, 50, 60, 2000000000, 2000000000, 7};
  const auto points = Points(raw);
  // One averaged point covers f0 / f stored points, starting at index × f0 / f. For index 1 at 50
  // from 100 these are points 2 and 3, (31 + 41) / 2 = 36.
  const struct {
    std::int32_t index, f, f0;
    double mean;
  } cases[] = {
      {1, 50, 100, 36.0},                    // points 2 and 3
      {0, 50, 100, 15.0},                    // points 0 and 1
      {3, 50, 100, 2000000000.0},            // two points whose sum leaves 32 bits
      {4, 50, 50, 50.0},                     // one point each at the same frequency
      {1, 50, 150, (41.0 + 50.0 + 60.0) / 3},  // points 3 to 5
      {4, 50, 100, 3.5},                     // point 8 and one past the end, which reads 0
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(c.mean, GetAveragedPoint(points, c.index, c.f, c.f0)) << c.index << " " << c.f0;
}

TEST(NoiseCalculation, ChecksRunInOrderAndTheRangeMustLieInTheStoredPoints) {
  const char* chrom = "Frequency chrom >=50!";
  const char* freq = "Frequency > 10!";
  const char* period = "PeriodTime > 0!";
  const char* range = "error starttime, endtime";
  // After the leading 1, the inputs are start, end, period, calculation frequency and chromatogram
  // frequency. The first case breaks every rule at once and must report only the first. The region
  // count is the range over the period, rounded: 100 / 40 gives 2 and 100 / 60 also gives 2. The
  // last region may thus end past the end time, at 55 + 2 × 60 = 175 s, which at 100 points a
  // second needs 17500 points.
  const struct {
    const char* what;
    NoiseInputs in;
    std::int32_t total;
    const char* message;  // nullptr: calculated, `lines` lines
    std::size_t lines;
  } cases[] = {
      {"chromatogram frequency 49 whatever else", {1, 200, 100, 0, 5, 49}, 0, chrom, 1},
      {"calculation frequency 9", {1, 200, 100, 0, 9, 100}, 0, freq, 1},
      {"period 0", {1, 200, 100, 0, 50, 100}, 0, period, 1},
      {"period negative", {1, 55, 155, -5, 50, 100}, 20000, period, 1},
      {"start after end", {1, 155, 55, 5, 50, 100}, 20000, range, 1},
      {"the defaults with every point stored", {1, 55, 155, 5, 50, 100}, 15500, nullptr, 21},
      {"the defaults one point short", {1, 55, 155, 5, 50, 100}, 15499, range, 1},
      {"period 40: 2 regions to 135 s", {1, 55, 155, 40, 50, 100}, 13500, nullptr, 3},
      {"period 40 one point short", {1, 55, 155, 40, 50, 100}, 13499, range, 1},
      {"period 60: 2 regions to 175 s", {1, 55, 155, 60, 50, 100}, 17500, nullptr, 3},
      {"period 60 with points to the end time only", {1, 55, 155, 60, 50, 100}, 17499, range, 1},
      {"no region in the range", {1, 55, 57, 5, 50, 100}, 20000, range, 1},
      {"a start before the chromatogram", {1, -5, 10, 5, 50, 100}, 20000, range, 1},
      {"no chromatogram window", {1, 55, 155, 5, 50, 100}, 0, range, 1},
  };
  // The array holds 20000 points, more than any total that passes. A range error at 15499
  // therefore comes from the total handed in, not from the reader running out of points.
  const std::vector<std::int32_t> raw(20000, 5);
  for (const auto& c : cases) {
    const NoiseResult r = CalculateNoise(c.in, c.total, Points(raw));
    // The count is asserted first because the checks below take the first and the last line. A
    // good run has one line per region and one for the average: 20 + 1 = 21 for the defaults.
    ASSERT_EQ(c.lines, r.lines.size()) << c.what;
    if (c.message) {
      EXPECT_EQ(c.message, r.lines[0]) << c.what;
      EXPECT_EQ(0.0, r.average) << c.what;
    } else {
      EXPECT_EQ("Average Noise = 0 uV", r.lines.back()) << c.what;  // a flat trace has no noise
    }
  }
}

TEST_F(NoiseInCLocale, RegionsAndAverageAgreeWithNumPyAndTheDriftDoesNotShow) {
  const NumpyFixture f;
  ASSERT_EQ(20u, f.regions.size());
  const std::vector<std::int32_t> drifting = f.trace(true);
  NoiseInputs in = f.inputs;
  const NoiseResult r = CalculateNoise(in, static_cast<std::int32_t>(drifting.size()), Points(drifting));
  ASSERT_EQ(21u, r.lines.size());
  for (std::size_t i = 0; i < f.regions.size(); ++i) {
    const std::string prefix = "Region Noise " + std::to_string(i + 1) + " = ";
    ASSERT_EQ(prefix, r.lines[i].substr(0, prefix.size()));
    // The tolerance is relative to the region's own value. The text carries up to 15 significant
    // digits, so 1e-9 leaves ample room for its rounding and still catches a real difference in
    // the calculation.
    EXPECT_NEAR(f.regions[i], LineValue(r.lines[i]), 1e-9 * f.regions[i]) << r.lines[i];
  }
  const std::string& last = r.lines.back();
  ASSERT_EQ("Average Noise = ", last.substr(0, 16));
  ASSERT_EQ(" uV", last.substr(last.size() - 3));
  // The average is checked twice, once as printed, with " uV" cut off and scaled back by
  // LineValue, and once as the number returned beside the lines. The two must not drift apart.
  EXPECT_NEAR(f.average, LineValue(last.substr(0, last.size() - 3)), 1e-9 * f.average);
  EXPECT_NEAR(f.average, r.average, 1e-9 * f.average);

  // The same noise without the drift: the regions' lines take the drift out.
  const std::vector<std::int32_t> flat = f.trace(false);
  const NoiseResult without = CalculateNoise(in, static_cast<std::int32_t>(flat.size()), Points(flat));
  EXPECT_NEAR(without.average, r.average, 1e-5 * r.average);
  EXPECT_GT(r.average, 400.0);  // the noise itself shows: about 4 × 200 / √2
}

}  // namespace
