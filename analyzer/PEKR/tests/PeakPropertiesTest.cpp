// Peak properties of peaks whose limits and baseline are given, checked against analytic shapes.
#include "AnalyticSignals.h"
#include "BaselineCurves.h"
#include "CandidateBaseLine.h"
#include "CandidatePeak.h"
#include "PeakComputer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The area under a Gaussian is height * sigma * sqrt(2 pi), so a height of 1000 and a sigma of
// 0.05 give 125.3.
const double kRootTwoPi = std::sqrt(2 * M_PI);

// Full width of a Gaussian at `ratio` of its height.
double gaussWidth(double ratio, double sigma) { return 2 * sigma * std::sqrt(2 * std::log(1 / ratio)); }

// A straight baseline from sample `start` to `end` following `base`.
TCandidateBaseLine straightLine(int start, int end, const std::function<double(double)>& base) {
  // Both times belong to whole samples, so the line holds exactly `base` at samples `start` and
  // `end`. Values taken at a time before its rounding to a sample would shift a sloping line.
  TCandidateBaseLine line(start, end);
  line.StartTime = start * kDt;
  line.EndTime = end * kDt;
  line.StartValue = base(line.StartTime);
  line.EndValue = base(line.EndTime);
  return line;
}

// `base` both raises the signal and sets the line under it, so a correct subtraction leaves the
// bare Gaussian. `name` becomes part of the test's name, which limits it to letters, digits and
// underscores.
struct BaselineCase {
  const char* name;
  std::function<double(double)> base;
};

class GaussianOnBaseline : public ::testing::TestWithParam<BaselineCase> {};

// The signal is cut 5 sigma either side of the apex, at 1.75 and 2.25. Less than a millionth of
// the area lies outside, so formulas for the whole curve can serve as expected values.
TEST_P(GaussianOnBaseline, MatchesTheAnalyticGaussian) {
  const double rt = 2.0, sigma = 0.05, h = 1000;
  const auto base = GetParam().base;
  std::vector<double> signal = sampled(24000, [&](double t) { return base(t) + gaussian(t, rt, sigma, h); });
  const int start = idx(rt - 5 * sigma), end = idx(rt + 5 * sigma);
  TCandidateBaseLine line = straightLine(start, end, base);
  // The third argument is the apex index the peak starts with. Sample 0 lies outside the limits,
  // so the right retention time has to come from Integrate.
  TCandidatePeak peak(start, end, 0, 1);
  peak.pFmyLine = &line;

  // The raw signal goes first and the detection signal third. One array serves as both here, so
  // the apex is sought in the same values the height is read from.
  PEAK_COMPUTER computer(signal.data(), 24000, signal.data(), kDt);
  computer.Integrate(&peak);

  EXPECT_NEAR(peak.StartTime, rt - 5 * sigma, kDt);
  EXPECT_NEAR(peak.EndTime, rt + 5 * sigma, kDt);
  EXPECT_NEAR(peak.RetentionTime, rt, kDt);
  // This bound demands the exact apex sample. With about 300 samples per sigma, a neighbour is
  // lower by 0.5 * (1/300)^2, or 5.6e-6 of the height.
  EXPECT_NEAR(peak.Height, h, 1e-6 * h);
  // The fixed part keeps the bound above zero when the baseline is 0; at 250 the relative part
  // widens it to about 2.5e-7.
  EXPECT_NEAR(peak.BaseLineHeight_AtRetTime, base(rt), 1e-9 + 1e-9 * std::fabs(base(rt)));
  const double area = h * sigma * kRootTwoPi;
  EXPECT_NEAR(peak.Area, area, 1e-3 * area);

  // Widths at the analytic crossing points, within one sample.
  const struct {
    // The table copies the widths out of the peak, so it has to be built after Integrate. At ratio
    // 0.1 the half width is sqrt(2 ln 10) = 2.146 sigma, which makes the full width 0.2146.
    double ratio, width, left;
  } widths[] = {
      {0.5, peak.Width_50p, peak.Left_Width_50p},     {0.607, peak.Width_60p7, peak.Left_Width_60p7},
      {0.324, peak.Width_32p4, peak.Left_Width_32p4}, {0.134, peak.Width_13p4, peak.Left_Width_13p4},
      {0.044, peak.Width_4p4, peak.Left_Width_4p4},   {0.05, peak.Width_5p, peak.Left_Width_5p},
      {0.1, peak.Width_10p, peak.Left_Width_10p},
  };
  for (const auto& w : widths) {
    EXPECT_NEAR(w.width, gaussWidth(w.ratio, sigma), kDt) << "ratio " << w.ratio;
    EXPECT_NEAR(w.left, gaussWidth(w.ratio, sigma) / 2, kDt) << "ratio " << w.ratio;
  }
  // The named sigma multiples: 2.3548, 2, 3 and 5 sigma within a sample; 13.4 % of the height lies
  // 0.01 sigma (three samples here) beyond 4 sigma.
  EXPECT_NEAR(peak.Width_50p, 2.3548 * sigma, kDt);
  EXPECT_NEAR(peak.Width_60p7, 2 * sigma, kDt);
  EXPECT_NEAR(peak.Width_32p4, 3 * sigma, kDt);
  EXPECT_NEAR(peak.Width_13p4, 4 * sigma, 0.011 * sigma);
  EXPECT_NEAR(peak.Width_4p4, 5 * sigma, kDt);

  // Moment1 is counted from the apex, hence 0 and not 2.0, and Kurtosis is the excess over a
  // Gaussian's 3. Cutting the wings at 5 sigma takes only about 4e-4 off the fourth moment, well
  // inside the bound.
  EXPECT_NEAR(peak.Moment1, 0, 1e-6);
  EXPECT_NEAR(peak.Moment2, sigma * sigma, 1e-3 * sigma * sigma);
  EXPECT_NEAR(peak.Skew, 0, 1e-3);
  EXPECT_NEAR(peak.Kurtosis, 0, 1e-2);

  for (double asym : {peak.ASYMETRY_PHARMACOP_EUROP, peak.ASYMETRY_USP_EMG_EP_ASTM, peak.ASYMETRY_HALF_WIDTHS_44,
                      peak.ASYMETRY_HALF_WIDTHS_10})
    EXPECT_NEAR(asym, 1.0, 2e-3);

  // Inflexion points at one sigma; tangents meet the baseline two sigma out.
  EXPECT_EQ(peak.LeftInflexionPointErrorCode, -1);
  // Code -1 goes with an inflexion that was found. Where there is none the code is 0 and the time
  // is -1, as in the test of a peak that starts on its apex.
  EXPECT_EQ(peak.RightInflexionPointErrorCode, -1);
  EXPECT_NEAR(peak.LeftInflexionPointTime, rt - sigma, 2 * kDt);
  EXPECT_NEAR(peak.RightInflexionPointTime, rt + sigma, 2 * kDt);
  // The left tangent is fitted over a window reaching a tenth of the start-to-inflexion span before the
  // inflexion, which flattens it slightly; the right one over five samples.
  EXPECT_NEAR(peak.InterTgLb_X1, rt - 2 * sigma, 0.04 * sigma);
  EXPECT_NEAR(peak.InterTgLb_X2, rt + 2 * sigma, 0.005 * sigma);
  // The width spans both tangent crossings, 4 sigma = 0.2, so it needs the looser bound of the
  // left one.
  EXPECT_NEAR(peak.Width_TgBase, 4 * sigma, 0.04 * sigma);
  // The first sample lies 5 sigma out, where the Gaussian is still 1000 * exp(-12.5) = 0.0037
  // high. The baseline is taken off, so an offset of 250 changes nothing.
  EXPECT_NEAR(peak.PrevValleyHeight, gaussian(start * kDt, rt, sigma, h), 1e-9);

  // For a Gaussian, each of these plate figures comes down to (rt / sigma)^2, here 40^2 = 1600,
  // and may be off by 32.
  const double plates = (rt / sigma) * (rt / sigma);
  const struct {
    const char* name;
    double value;
  } plateFigures[] = {
      {"SIGMA2", peak.THPLATES_SIGMA2}, {"SIGMA3", peak.THPLATES_SIGMA3},     {"SIGMA4", peak.THPLATES_SIGMA4},
      {"SIGMA5", peak.THPLATES_SIGMA5}, {"USP", peak.THPLATES_USP},           {"EP_ASTM", peak.THPLATES_EP_ASTM},
      {"EMG", peak.THPLATES_EMG},       {"AREAHEIGHT", peak.THPLATES_AREAHEIGHT},
  };
  for (const auto& p : plateFigures) EXPECT_NEAR(p.value, plates, 0.02 * plates) << p.name;
}

// The last argument names the cases Zero and Offset in the test output; without it they would
// appear as 0 and 1.
INSTANTIATE_TEST_SUITE_P(Baselines, GaussianOnBaseline,
                         ::testing::Values(BaselineCase{"Zero", [](double) { return 0.0; }},
                                           BaselineCase{"Offset", [](double) { return 250.0; }}),
                         [](const ::testing::TestParamInfo<BaselineCase>& info) { return info.param.name; });

// The slope moves the maximum of the raw signal by about 400 * 0.05^2 / 1000 = 0.001, some six
// samples late. The one-sample bound on the retention time therefore holds only if the apex is
// sought after subtraction.
TEST(PeakProperties, DriftingBaselineIsSubtractedSampleBySample) {
  const double rt = 2.0, sigma = 0.05, h = 1000;
  auto base = [](double t) { return 250.0 + 400.0 * t; };
  std::vector<double> signal = sampled(24000, [&](double t) { return base(t) + gaussian(t, rt, sigma, h); });
  const int start = idx(rt - 5 * sigma), end = idx(rt + 5 * sigma);
  TCandidateBaseLine line = straightLine(start, end, base);
  TCandidatePeak peak(start, end, 0, 1);
  peak.pFmyLine = &line;
  PEAK_COMPUTER computer(signal.data(), 24000, signal.data(), kDt);
  computer.Integrate(&peak);
  EXPECT_NEAR(peak.RetentionTime, rt, kDt);
  EXPECT_NEAR(peak.Height, h, 1e-6 * h);
  // The baseline is evaluated at the time found, not at `rt`: on this slope a single sample of
  // difference would already exceed 1e-6.
  EXPECT_NEAR(peak.BaseLineHeight_AtRetTime, base(peak.RetentionTime), 1e-6);
  EXPECT_NEAR(peak.Area, h * sigma * kRootTwoPi, 1e-3 * h * sigma * kRootTwoPi);
  EXPECT_NEAR(peak.Moment2, sigma * sigma, 1e-3 * sigma * sigma);
  EXPECT_NEAR(peak.Skew, 0, 1e-3);
}

TEST(PeakProperties, TailedPeakHasItsAsymmetryAndPositiveSkew) {
  // Half Gaussians: sigma 0.04 before the apex, 0.08 after it.
  const double rt = 1.0, sl = 0.04, sr = 0.08, h = 500;
  std::vector<double> signal =
      sampled(12000, [&](double t) { return gaussian(t, rt, t < rt ? sl : sr, h); });
  const int start = idx(rt - 6 * sl), end = idx(rt + 6 * sr);
  TCandidateBaseLine line = straightLine(start, end, [](double) { return 0.0; });
  TCandidatePeak peak(start, end, 0, 1);
  peak.pFmyLine = &line;
  PEAK_COMPUTER computer(signal.data(), 12000, signal.data(), kDt);
  computer.Integrate(&peak);

  EXPECT_NEAR(peak.RetentionTime, rt, kDt);
  EXPECT_NEAR(peak.Area, h * kRootTwoPi * (sl + sr) / 2, 1e-3 * h * (sl + sr));
  // At any fraction of the height each side's width is proportional to its own sigma, so right
  // over left is 0.08 / 0.04 = 2 at both levels.
  EXPECT_NEAR(peak.ASYMETRY_HALF_WIDTHS_10, sr / sl, 0.01);
  EXPECT_NEAR(peak.ASYMETRY_HALF_WIDTHS_44, sr / sl, 0.01);
  // This figure divides the full width by twice the left part: 0.12 / 0.08 = 1.5.
  EXPECT_NEAR(peak.ASYMETRY_PHARMACOP_EUROP, (sl + sr) / (2 * sl), 0.01);
  // Mean offset of the split Gaussian: sqrt(2/pi) (sr - sl).
  EXPECT_NEAR(peak.Moment1, std::sqrt(2 / M_PI) * (sr - sl), 1e-3 * sr);
  EXPECT_GT(peak.Skew, 0.1);
}

TEST(PeakProperties, NegativePeakHasNegativeHeightAndArea) {
  const double rt = 1.0, sigma = 0.05, h = -800;
  std::vector<double> signal = sampled(12000, [&](double t) { return 100 + gaussian(t, rt, sigma, h); });
  const int start = idx(rt - 5 * sigma), end = idx(rt + 5 * sigma);
  TCandidateBaseLine line = straightLine(start, end, [](double) { return 100.0; });
  TCandidatePeak peak(start, end, 0, 1);
  peak.FisPositive = false;
  peak.pFmyLine = &line;
  PEAK_COMPUTER computer(signal.data(), 12000, signal.data(), kDt);
  computer.Integrate(&peak);
  EXPECT_NEAR(peak.RetentionTime, rt, kDt);
  // `h` is negative, so the bounds use -h; EXPECT_NEAR cannot pass with a negative tolerance.
  EXPECT_NEAR(peak.Height, h, 1e-6 * -h);
  EXPECT_NEAR(peak.Area, h * sigma * kRootTwoPi, 1e-3 * -h * sigma);
  EXPECT_NEAR(peak.Width_50p, gaussWidth(0.5, sigma), kDt);
  // MinHeight is a raw signal value with the baseline left in: 100 - 800 = -700, whereas Height is
  // -800.
  EXPECT_NEAR(peak.MinHeight, 100 + h, 1e-6);
  EXPECT_NEAR(peak.ASYMETRY_HALF_WIDTHS_10, 1.0, 2e-3);
}

TEST(PeakProperties, PeakOnAnExponentialSkimLineIsMeasuredAboveTheCurve) {
  // A daughter on the tail of a large peak: the tail is the exponential through the line's two ends.
  const double t1 = 1.0, t2 = 1.6, rt = 1.3, sigma = 0.03, h = 50;
  const double y1 = 400, y2 = 60;
  double A = 0, B = 0, t0 = 0;
  // A, B and t0 are filled in by this call. The signal is then built on the same curve, so the
  // Gaussian is all that remains above the skim line.
  Integr_ComputeBaselineExponentialCoefficients(t1, t2, y1, y2, A, B, t0);
  auto tail = [&](double t) { return A * std::exp(B * t) + t0; };
  std::vector<double> signal = sampled(12000, [&](double t) { return tail(t) + gaussian(t, rt, sigma, h); });
  // Both limits are 10 sigma from the apex, where the Gaussian has vanished, so the signal there
  // equals y1 and y2, the values the line is given.
  const int start = idx(t1), end = idx(t2);
  TCandidateBaseLine line(start, end);
  line.StartTime = t1;
  line.EndTime = t2;
  line.StartValue = y1;
  line.EndValue = y2;
  // The type decides how the line runs between its ends. Left at its default, as in the
  // straight-line tests, it is subtracted as a straight line.
  line.type = BASELINE_EXPONENTIAL;
  TCandidatePeak peak(start, end, 0, 1);
  peak.pFmyLine = &line;
  PEAK_COMPUTER computer(signal.data(), 12000, signal.data(), kDt);
  computer.Integrate(&peak);
  EXPECT_NEAR(peak.RetentionTime, rt, 2 * kDt);
  EXPECT_NEAR(peak.Height, h, 0.01 * h);
  EXPECT_NEAR(peak.BaseLineHeight_AtRetTime, tail(peak.RetentionTime), 1e-6);
  EXPECT_NEAR(peak.Area, h * sigma * kRootTwoPi, 2e-3 * h * sigma);
}

TEST(PeakProperties, UserSliceBelowItsBaselineKeepsANonNegativeAreaAndItsMiddleAsRetentionTime) {
  // The slice dips 10 below a baseline at 0, with a bump of 5 in it.
  std::vector<double> signal(400, -10.0);
  for (int i = 150; i < 160; ++i) signal[static_cast<std::size_t>(i)] = 5.0;
  // The line's two values are not set here. The expected area of 5 per bump sample relies on them
  // being 0.
  TCandidateBaseLine line(100, 201);
  line.StartTime = 100 * kDt;
  line.EndTime = 201 * kDt;
  TCandidatePeak peak(100, 201, 0, 1);
  peak.isUserSlice = true;
  peak.pFmyLine = &line;
  PEAK_COMPUTER computer(signal.data(), 400, signal.data(), kDt);
  computer.Integrate(&peak);
  EXPECT_GE(peak.Area, 0.0);
  // Only the trapezoids of the bump count: 9 full ones at 5 and the two half-negative edges clamp to 0.
  EXPECT_NEAR(peak.Area, 9 * 5 * kDt, 1e-12);
  // The middle of 100 and 201 is 150.5, so one sample of tolerance admits either neighbour.
  EXPECT_NEAR(peak.RetentionTime, 150 * kDt, kDt + 1e-12);  // the middle sample of the slice
}

TEST(PeakProperties, DaughterSamplesCountForTheAreaButNotForApexOrExtremes) {
  const double h = 100, hd = 500;
  std::vector<double> signal = sampled(12000, [&](double t) {
    return gaussian(t, 1.0, 0.05, h) + gaussian(t, 1.3, 0.02, hd);
  });
  const int start = idx(0.7), end = idx(1.45);
  // The daughter's limits lie 5 sigma either side of its apex. Wider than that, its remaining
  // signal is under 0.01, so skipping the samples between them hides the taller peak completely.
  TCandidatePeak daughter(idx(1.2), idx(1.4), idx(1.3), 1);
  TCandidateBaseLine line = straightLine(start, end, [](double) { return 0.0; });
  TCandidatePeak mother(start, end, 0, 1);
  mother.pFmyLine = &line;
  mother.FisMother = true;
  mother.pFDaughters = new std::vector<TCandidatePeak*>{&daughter};
  PEAK_COMPUTER computer(signal.data(), 12000, signal.data(), kDt);
  computer.Integrate(&mother);
  EXPECT_NEAR(mother.RetentionTime, 1.0, kDt);
  EXPECT_NEAR(mother.Height, h, 1e-3);
  EXPECT_LT(mother.MaxHeight, h + 1);
  // The mother contributes 100 * 0.05 = 5 and the daughter 500 * 0.02 = 10, so leaving out the
  // daughter's samples would lose two thirds of the area.
  EXPECT_NEAR(mother.Area, (h * 0.05 + hd * 0.02) * kRootTwoPi, 2e-3 * (h * 0.05 + hd * 0.02) * kRootTwoPi);
}

TEST(PeakProperties, ApexCloseToTheStartHasNoLeftInflexionOrTangentWidth) {
  // A peak that starts on its own apex (a falling half Gaussian).
  std::vector<double> signal = sampled(12000, [&](double t) { return gaussian(t, 1.0, 0.05, 300); });
  const int start = idx(1.0), end = idx(1.3);
  TCandidateBaseLine line = straightLine(start, end, [](double) { return 0.0; });
  TCandidatePeak peak(start, end, 0, 1);
  peak.pFmyLine = &line;
  PEAK_COMPUTER computer(signal.data(), 12000, signal.data(), kDt);
  computer.Integrate(&peak);
  EXPECT_EQ(peak.ApexIndex, start);
  EXPECT_EQ(peak.LeftInflexionPointTime, -1);
  // Code 0 together with time -1 reports that there is no inflexion. The missing left tangent then
  // leaves the tangent width at 0, and the USP plate number, which is based on that width, at 0
  // too.
  EXPECT_EQ(peak.LeftInflexionPointErrorCode, 0);
  EXPECT_EQ(peak.InterTgLb_X1, 0.0);
  EXPECT_EQ(peak.Width_TgBase, 0.0);
  EXPECT_EQ(peak.THPLATES_USP, 0.0);
  EXPECT_EQ(peak.RightInflexionPointErrorCode, -1);
  EXPECT_NEAR(peak.RightInflexionPointTime, 1.05, 2 * kDt);
}

TEST(PeakProperties, SymmetricTriangleIsSymmetricAndTiesGoToTheSamplesNextToTheApex) {
  // Rises from 0 at sample 100 to 100 at sample 200 and falls back to 0 at sample 300.
  std::vector<double> signal(400, 0.0);
  for (int i = 100; i <= 300; ++i) signal[static_cast<std::size_t>(i)] = 100.0 - std::abs(i - 200);
  TCandidateBaseLine line = straightLine(100, 300, [](double) { return 0.0; });
  TCandidatePeak peak(100, 300, 0, 1);
  peak.pFmyLine = &line;
  PEAK_COMPUTER computer(signal.data(), 400, signal.data(), kDt);
  computer.Integrate(&peak);
  EXPECT_EQ(peak.ApexIndex, 200);
  // Half of 200 samples times 100. The trapezoid sum is exact on straight flanks, which allows
  // such a small tolerance.
  EXPECT_NEAR(peak.Area, 100 * 100 * kDt, 1e-9);
  EXPECT_NEAR(peak.Moment1, 0, 1e-12);
  EXPECT_NEAR(peak.Skew, 0, 1e-9);
  for (double a : {peak.ASYMETRY_HALF_WIDTHS_10, peak.ASYMETRY_HALF_WIDTHS_44, peak.ASYMETRY_PHARMACOP_EUROP})
    EXPECT_NEAR(a, 1.0, 1e-9);
  // The 50 % and 10 % levels fall exactly on samples: those samples are the crossings.
  EXPECT_NEAR(peak.Width_50p, 100 * kDt, 1e-9);
  // The 10 % level is reached at samples 110 and 290, 180 apart; the 50 % level at 150 and 250.
  EXPECT_NEAR(peak.Width_10p, 180 * kDt, 1e-9);
  // Every slope sample ties: the ones next to the apex win.
  EXPECT_NEAR(peak.LeftInflexionPointTime, 199 * kDt, 1e-12);
  EXPECT_NEAR(peak.RightInflexionPointTime, 201 * kDt, 1e-12);
  // The tangents are the flanks themselves and meet the baseline at the peak's limits.
  EXPECT_NEAR(peak.Width_TgBase, 200 * kDt, 1e-9);
}

TEST(PeakProperties, APeakCutOnItsRiseHasItsApexAtItsEnd) {
  std::vector<double> signal = sampled(12000, [&](double t) { return gaussian(t, 1.0, 0.05, 300); });
  const int start = idx(0.8), end = idx(0.95);
  TCandidateBaseLine line = straightLine(start, end, [](double) { return 0.0; });
  TCandidatePeak peak(start, end, 0, 1);
  peak.pFmyLine = &line;
  PEAK_COMPUTER computer(signal.data(), 12000, signal.data(), kDt);
  computer.Integrate(&peak);
  // The Gaussian's own apex at 1.0 lies outside the limits, so the highest sample inside is the
  // last one, which also counts as part of the peak.
  EXPECT_EQ(peak.ApexIndex, end);
  EXPECT_NEAR(peak.RetentionTime, peak.EndTime, 1e-12);
  // The cut is one sigma before the top: 300 * exp(-0.5) = 182.
  EXPECT_NEAR(peak.Height, gaussian(0.95, 1.0, 0.05, 300), 1e-6);
  EXPECT_EQ(peak.RightInflexionPointTime, -1);
}

TEST(PeakProperties, PeakWithoutBaselineIsMeasuredFromZero) {
  std::vector<double> signal = sampled(12000, [&](double t) { return gaussian(t, 1.0, 0.05, 300); });
  // pFmyLine stays unset, which is the case under test.
  TCandidatePeak peak(idx(0.7), idx(1.3), 0, 1);
  PEAK_COMPUTER computer(signal.data(), 12000, signal.data(), kDt);
  computer.Integrate(&peak);
  EXPECT_NEAR(peak.Area, 300 * 0.05 * kRootTwoPi, 1e-3 * 300 * 0.05 * kRootTwoPi);
  EXPECT_EQ(peak.BaseLineHeight_AtRetTime, 0.0);
  // Without a baseline the tangents have nothing to meet: no tangent width.
  EXPECT_EQ(peak.Width_TgBase, 0.0);
}

TEST(PeakProperties, PeaksThatCannotBeMeasuredGetOnlyTheirTimes) {
  std::vector<double> signal = sampled(1000, [&](double t) { return gaussian(t, 0.08, 0.01, 100); });
  const struct {
    const char* what;
    int start, end;
  } cases[] = {
      {"start equals end", 400, 400},
      {"start after end", 500, 400},
      {"end beyond the signal", 300, 1000},
      {"start before the signal", -5, 600},
  };
  for (const auto& c : cases) {
    TCandidatePeak peak(c.start, c.end, 7, 1);
    // These marker values all differ, so any field that Integrate overwrites shows up in the
    // checks below.
    peak.Area = 11;
    peak.Height = 12;
    peak.RetentionTime = 13;
    peak.Width_50p = 14;
    // Each case gets its own computer, so the PrevValleyHeight of 0 checked below cannot be left
    // over from an earlier peak.
    PEAK_COMPUTER computer(signal.data(), 1000, signal.data(), kDt);
    computer.Integrate(&peak);
    // The times are plain index * kDt, even for an index outside the signal: a start of -5 gives a
    // negative time.
    EXPECT_DOUBLE_EQ(peak.StartTime, c.start * kDt) << c.what;
    EXPECT_DOUBLE_EQ(peak.EndTime, c.end * kDt) << c.what;
    EXPECT_EQ(peak.Area, 11) << c.what;
    EXPECT_EQ(peak.Height, 12) << c.what;
    EXPECT_EQ(peak.RetentionTime, 13) << c.what;
    EXPECT_EQ(peak.Width_50p, 14) << c.what;
    // The constructor's apex index of 7 has to survive as well.
    EXPECT_EQ(peak.ApexIndex, 7) << c.what;
    EXPECT_EQ(computer.PrevValleyHeight, 0.0) << c.what;
  }
}

TEST(PeakProperties, PrevValleyHeightIsTheDetectionSignalAboveTheBaselineAtTheStart) {
  std::vector<double> raw(300, 0.0), smooth(300, 0.0);
  for (int i = 0; i < 300; ++i) {
    raw[static_cast<std::size_t>(i)] = 20 + 100 * std::exp(-0.5 * std::pow((i - 150) / 20.0, 2));
    // The constant shift of 3 leaves the apex where it is but makes every reading show which array
    // it came from.
    smooth[static_cast<std::size_t>(i)] = raw[static_cast<std::size_t>(i)] + 3;
  }
  TCandidateBaseLine line = straightLine(100, 200, [](double) { return 20.0; });
  TCandidatePeak peak(100, 200, 0, 1);
  peak.pFmyLine = &line;
  PEAK_COMPUTER computer(raw.data(), 300, smooth.data(), kDt);
  computer.Integrate(&peak);
  // The raw signal stands 4.39 above the baseline at sample 100 and the detection signal 7.39, so
  // reading the wrong array would miss by 3.
  EXPECT_NEAR(computer.PrevValleyHeight, smooth[100] - 20, 1e-9);
  EXPECT_EQ(peak.PrevValleyHeight, computer.PrevValleyHeight);
  // The height is read from the raw signal even though the apex was found in the detection signal.
  EXPECT_NEAR(peak.Height, 100, 1e-9);
}

}  // namespace

namespace {

// The raw signal's extremes over a peak's samples, from its start to its end.
TEST(PeakProperties, MaxAndMinHeightAreTheRawExtremesBetweenTheLimits) {
  const struct {
    const char* what;
    double h;
    bool exponential;  // an exponential skim line instead of a straight one
  } cases[] = {{"positive, straight line", 300, false},
               {"negative, straight line", -300, false},
               {"positive, exponential line", 300, true}};
  for (const auto& c : cases) {
    // A dip below the baseline before the apex and noise on top, so that neither extreme is at a limit.
    std::vector<double> signal = sampled(12000, [&](double t) {
      // At 0.92 the positive peak is only about 8.6 high, so the dip of 40 takes the signal down
      // to roughly 69, well under the baseline.
      return 100 + gaussian(t, 1.0, 0.03, c.h) - gaussian(t, 0.92, 0.005, 40) + 0.5 * std::sin(t * 9000);
    });
    const int start = idx(0.85), end = idx(1.15);
    TCandidateBaseLine line = straightLine(start, end, [](double) { return 100.0; });
    // The line now falls from 100 to 90, yet the expected extremes are computed as before, because
    // no line is subtracted from them.
    if (c.exponential) {
      line.type = BASELINE_EXPONENTIAL;
      line.EndValue = 90;
    }
    TCandidatePeak peak(start, end, 0, 1);
    peak.pFmyLine = &line;
    PEAK_COMPUTER computer(signal.data(), 12000, signal.data(), kDt);
    computer.Integrate(&peak);
    // `last` points one past sample `end`, since the range is half open and the end sample belongs
    // to the peak.
    const auto first = signal.begin() + start, last = signal.begin() + end + 1;
    // Exact equality is right here: both extremes are samples taken unchanged from the signal,
    // without interpolation.
    EXPECT_EQ(peak.MaxHeight, *std::max_element(first, last)) << c.what;
    EXPECT_EQ(peak.MinHeight, *std::min_element(first, last)) << c.what;
  }
}

}  // namespace
