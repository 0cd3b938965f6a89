// Whole integrations of analytic chromatograms: the result record's peaks, skimming and rejection by
// events, and the recomputation of edited results.
#include "AnalyticSignals.h"
#include "Integrator.h"
#include "OwnedRecords.h"
#include "SyntheticChromatogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A Gaussian of height h and width sigma has the area h * sigma * sqrt(2 pi), the factor being
// about 2.5066; the expected areas in these tests come from it.
const double kSqrt2Pi = std::sqrt(2 * M_PI);
// Full width at half height of a Gaussian, in units of sigma: 2 * sqrt(2 ln 2), about 2.355.
const double kHalfWidthPerSigma = 2 * std::sqrt(2 * std::log(2.0));

// An event row reads start time in minutes, event code, numeric value, on/off flag. For example
// {0.0, 401, 5.0, false} puts a minimum area of 5 in force from the start, and {1.5, 321, 0, true}
// switches rear tangent skimming on at 1.5 min.
Params settings(const std::vector<INT_EVENT>& events = {}, double deadTime = 0) {
  return noiseReducedSettings(kDt, events, deadTime);
}

// The raw record from Integrate goes straight into its owner, so an ASSERT that ends a test early
// does not lose it.
Results integrate(std::vector<double>& signal, const Params& p) {
  return Results(Integrate(signal.data(), static_cast<int>(signal.size()), p.get()));
}

TEST(IntegrateResults, OneGaussianMatchesItsAnalyticProperties) {
  const double rt = 2.0, sigma = 0.05, h = 1000;
  std::vector<double> signal = sampled(24000, [&](double t) { return gaussian(t, rt, sigma, h); });
  Results r = integrate(signal, settings());
  ASSERT_EQ(r->NumberOfPeaks, 1);
  const INT_RESULT_PEAK& p = r->Peaks[0];
  EXPECT_NEAR(p.RetentionTime, rt, kDt);
  EXPECT_NEAR(p.Height, h, 1e-3 * h);
  // 1000 * 0.05 * 2.5066 = 125.3, so the tolerance of one per mille is about 0.125.
  EXPECT_NEAR(p.Area, h * sigma * kSqrt2Pi, 1e-3 * h * sigma * kSqrt2Pi);
  EXPECT_NEAR(p.Width_50p, kHalfWidthPerSigma * sigma, kDt);
  // At the fraction f of its height a Gaussian is 2 * sigma * sqrt(2 ln(1/f)) wide. The fractions
  // 0.607, 0.324 and 0.044 give almost exactly 2, 3 and 5 sigma. 0.134 gives 4.01 sigma, so the
  // formula is written out for that width instead of a round 4.
  EXPECT_NEAR(p.Width_60p7, 2 * sigma, kDt);
  EXPECT_NEAR(p.Width_32p4, 3 * sigma, kDt);
  EXPECT_NEAR(p.Width_13p4, 2 * sigma * std::sqrt(2 * std::log(1 / 0.134)), kDt);
  EXPECT_NEAR(p.Width_4p4, 5 * sigma, kDt);
  // The second moment is the variance, here 0.05 squared = 0.0025, not the standard deviation.
  EXPECT_NEAR(p.Moment2, sigma * sigma, 2e-3 * sigma * sigma);
  EXPECT_NEAR(p.Skew, 0, 0.01);
  // The expected zero means excess kurtosis: the plain fourth-moment ratio of a Gaussian would be
  // 3.
  EXPECT_NEAR(p.Kurtosis, 0, 0.02);
  for (double a : {p.ASYMETRY_PHARMACOP_EUROP, p.ASYMETRY_USP_EMG_EP_ASTM, p.ASYMETRY_HALF_WIDTHS_44,
                   p.ASYMETRY_HALF_WIDTHS_10})
    EXPECT_NEAR(a, 1.0, 5e-3);
  // (2.0 / 0.05) squared = 1600 plates. On a true Gaussian the formulas in this list agree,
  // whichever width they start from, so one expected value with 2 percent (32 plates) of room
  // serves them together.
  const double plates = (rt / sigma) * (rt / sigma);
  for (double n : {p.THPLATES_SIGMA2, p.THPLATES_SIGMA3, p.THPLATES_SIGMA4, p.THPLATES_SIGMA5, p.THPLATES_EP_ASTM,
                   p.THPLATES_EMG, p.THPLATES_AREAHEIGHT})
    EXPECT_NEAR(n, plates, 0.02 * plates);
  // The left tangent is fitted over a tenth of the long start-to-inflexion run, which flattens it: the
  // tangent plate number comes out a few percent low on a noise-free signal.
  EXPECT_NEAR(p.THPLATES_USP, plates, 0.1 * plates);
  // Integrate leaves the percentage at zero, even for a lone peak that holds the whole area. The
  // percentages are filled in by UpdatePeakProperties, as the tests further down show.
  EXPECT_EQ(p.pcArea, 0.0);
  EXPECT_EQ(p.MotherIdx, -1);
  ASSERT_NE(p.code, nullptr);
  EXPECT_STREQ(p.code, "|SS");
  EXPECT_EQ(p.separationCode, 0);
  // BaselineIdx is a position in the record's Lines array, so a peak with a baseline must point
  // below NumberOfLines.
  ASSERT_GE(p.BaselineIdx, 0);
  ASSERT_LT(p.BaselineIdx, r->NumberOfLines);
}

TEST(IntegrateResults, TwoGaussiansHaveTheHalfWidthResolution) {
  const double rt1 = 2.0, s1 = 0.03, rt2 = 2.4, s2 = 0.05;
  std::vector<double> signal =
      sampled(24000, [&](double t) { return gaussian(t, rt1, s1, 800) + gaussian(t, rt2, s2, 500); });
  // The second argument is the dead time, 0.5 min. Selectivity and capacity are measured from it,
  // not from time zero.
  Results r = integrate(signal, settings({}, 0.5));
  ASSERT_EQ(r->NumberOfPeaks, 2);
  const INT_RESULT_PEAK& first = r->Peaks[0];
  const INT_RESULT_PEAK& second = r->Peaks[1];
  // 1.18 * 0.4 / (2.355 * 0.08) is about 2.51. With the dead time taken off, the selectivity below
  // is 1.9 / 1.5 = 1.267 and the capacity 1.9 / 0.5 = 3.8.
  const double expected = 1.18 * (rt2 - rt1) / (kHalfWidthPerSigma * (s1 + s2));
  EXPECT_NEAR(second.Resolution_HalfWidth, expected, 0.01 * expected);
  EXPECT_NEAR(second.Selectivity, (rt2 - 0.5) / (rt1 - 0.5), 1e-3);
  EXPECT_NEAR(second.Capacity, (rt2 - 0.5) / 0.5, 1e-3);
  // These values compare a peak with the one before it. The first peak has no such neighbour, so
  // they must be exactly zero.
  for (double v : {first.Resolution_HalfWidth, first.Resolution_USP, first.Resolution_Valleys, first.Selectivity})
    EXPECT_EQ(v, 0.0);
}

TEST(IntegrateResults, MinimalAreaRemovesSmallPeaks) {
  std::vector<double> signal = sampled(24000, [&](double t) {
    return gaussian(t, 1.0, 0.03, 1000) + gaussian(t, 2.0, 0.03, 20) + gaussian(t, 3.0, 0.03, 500);
  });
  Results all = integrate(signal, settings());
  // Without the event the small peak is found, which proves that its absence in the next run is
  // the work of the minimum area and not of detection.
  ASSERT_EQ(all->NumberOfPeaks, 3);
  // 20 * 0.03 * 2.5 = 1.5: below a minimum of 5, the others far above it.
  Results kept = integrate(signal, settings({{0.0, 401, 5.0, false}}));
  ASSERT_EQ(kept->NumberOfPeaks, 2);
  EXPECT_NEAR(kept->Peaks[0].RetentionTime, 1.0, kDt);
  EXPECT_NEAR(kept->Peaks[1].RetentionTime, 3.0, kDt);
  // A minimum set after the small peak starts leaves it.
  Results late = integrate(signal, settings({{2.5, 401, 5.0, false}}));
  EXPECT_EQ(late->NumberOfPeaks, 3);
}

TEST(IntegrateResults, RearSkimMakesTheTailPeakADaughter) {
  // A small peak on the falling tail of a large one.
  const double rtM = 2.0, sM = 0.05, hM = 1000, rtD = 2.2, sD = 0.015, hD = 40;
  std::vector<double> signal =
      sampled(24000, [&](double t) { return gaussian(t, rtM, sM, hM) + gaussian(t, rtD, sD, hD); });
  // About 1.50 for the daughter and 125.3 for the mother. At 2.2 min the large peak has fallen by
  // four sigma to about 0.3, so the small one stands almost free on the tail.
  const double areaD = hD * sD * kSqrt2Pi, areaM = hM * sM * kSqrt2Pi;
  Results plain = integrate(signal, settings());
  // The control run: both peaks are detected without a skim event, and the second one has no
  // mother.
  ASSERT_EQ(plain->NumberOfPeaks, 2);
  EXPECT_EQ(plain->Peaks[1].MotherIdx, -1);

  // The tail is convex: the tangent (a chord) cuts the daughter short, the exponential follows the tail.
  const struct {
    int32_t code;
    const char* codes;
    int32_t lineType;
    // Bounds on the measured daughter area as a share of its analytic area. The two ranges meet at
    // 0.9, about 1.35 area units, and the comparisons are strict, so a tangent result cannot pass
    // for an exponential one or the reverse.
    double minShare, maxShare;
  } cases[] = {
      {321, "|TT", BASELINE_STRAIGHT, 0.75, 0.9},
      {324, "|EE", BASELINE_EXPONENTIAL, 0.9, 1.0},
  };
  for (const auto& c : cases) {
    // The event starts at 1.5 min, ahead of the mother's apex at 2.0 min, so skimming is already
    // on when the tail is reached.
    Results r = integrate(signal, settings({{1.5, c.code, 0, true}}));
    ASSERT_EQ(r->NumberOfPeaks, 2) << c.code;
    const INT_RESULT_PEAK& mother = r->Peaks[0];
    const INT_RESULT_PEAK& daughter = r->Peaks[1];
    EXPECT_EQ(mother.MotherIdx, -1) << c.code;
    EXPECT_EQ(daughter.MotherIdx, 0) << c.code;
    ASSERT_NE(daughter.code, nullptr);
    EXPECT_STREQ(daughter.code, c.codes);
    EXPECT_NEAR(daughter.RetentionTime, rtD, 2 * kDt) << c.code;
    EXPECT_GT(daughter.Area, c.minShare * areaD) << c.code;
    EXPECT_LT(daughter.Area, c.maxShare * areaD) << c.code;
    // The mother keeps the rest of the combined area and loses its moments.
    EXPECT_NEAR(mother.Area + daughter.Area, areaM + areaD, 0.01 * (areaM + areaD)) << c.code;
    EXPECT_EQ(mother.Moment2, 0.0) << c.code;
    // The mother runs on underneath the daughter instead of stopping at the valley between them.
    EXPECT_GT(mother.EndTime, daughter.RetentionTime) << c.code;
    ASSERT_GE(daughter.BaselineIdx, 0) << c.code;
    ASSERT_LT(daughter.BaselineIdx, r->NumberOfLines) << c.code;
    // The daughter is measured on its own skim line, and the type of that line tells a chord from
    // an exponential curve.
    EXPECT_EQ(r->Lines[daughter.BaselineIdx].LineType, c.lineType) << c.code;
  }
}

TEST(IntegrateResults, SkimRatioEventsDecideWhichTailPeaksAreSkimmed) {
  // The tail peak stands about a third of the large one above their meeting point: refused at the default
  // ratio 4, accepted at 2 when that ratio is in force where it starts (about 2.15 min).
  std::vector<double> signal =
      sampled(24000, [&](double t) { return gaussian(t, 2.0, 0.05, 1000) + gaussian(t, 2.2, 0.015, 350); });
  // The two peaks meet at roughly 12 units near 2.15 min, so the heights above that point relate
  // as 988 / 338, about 2.9. This lies between the ratios 2 and 4 and makes the outcome depend on
  // which of them is in force.
  const struct {
    const char* what;
    std::vector<INT_EVENT> events;
    bool skimmed;
  } cases[] = {
      {"default ratio", {{1.5, 321, 0, true}}, false},
      {"ratio 2 from 1.5 min", {{1.5, 7, 2.0, false}, {1.5, 321, 0, true}}, true},
      {"ratio 2 only after the peak starts", {{2.19, 7, 2.0, false}, {1.5, 321, 0, true}}, false},
  };
  for (const auto& c : cases) {
    Results r = integrate(signal, settings(c.events));
    ASSERT_EQ(r->NumberOfPeaks, 2) << c.what;
    EXPECT_EQ(r->Peaks[1].MotherIdx, c.skimmed ? 0 : -1) << c.what;
    // An unskimmed pair carries the codes of two peaks split at a valley. Once the second is
    // skimmed, the first reports the same code as a peak standing alone.
    EXPECT_STREQ(r->Peaks[1].code, c.skimmed ? "|TT" : "FS|VS") << c.what;
    EXPECT_STREQ(r->Peaks[0].code, c.skimmed ? "|SS" : "FE|SV") << c.what;
  }
}

// Every link of a result record stays inside it and every code string is there.
void expectConsistentRecord(const INT_RESULTS& r) {
  for (int i = 0; i < r.NumberOfPeaks; ++i) {
    const INT_RESULT_PEAK& p = r.Peaks[i];
    // A failed ASSERT leaves this helper but not the test that called it, so the caller carries on
    // with its next statement.
    ASSERT_NE(p.code, nullptr) << i;
    // -1 stands for no line, and for no mother below. Any other value has to be a valid index, so
    // a record without lines passes only with -1.
    EXPECT_GE(p.BaselineIdx, -1) << i;
    EXPECT_LT(p.BaselineIdx, r.NumberOfLines) << i;
    EXPECT_GE(p.MotherIdx, -1) << i;
    EXPECT_LT(p.MotherIdx, r.NumberOfPeaks) << i;
    EXPECT_LE(p.StartTime, p.RetentionTime) << i;
    EXPECT_LE(p.RetentionTime, p.EndTime) << i;
    EXPECT_FALSE(std::isnan(p.Area) || std::isnan(p.Height) || std::isnan(p.Moment2)) << i;
  }
}

// A rider skimmed off its mother by "Tangent Skim Next Peaks" inside a horizontal event baseline must get
// its own skim line: measured from zero it would take the 100-unit offset from the mother.
TEST(IntegrateResults, NextPeaksSkimInsideAHorizontalBaselineMeasuresTheDaughterOnItsSkimLine) {
  const double offset = 100;
  std::vector<double> signal = sampled(12000, [&](double t) {
    return offset + gaussian(t, 1.0, 0.05, 1000) + gaussian(t, 1.2, 0.02, 100);
  });
  // About 125.3 and 5.01. Measured from zero over as little as 0.1 min, the offset alone would add
  // 100 * 0.1 = 10 to the rider, twice its own area and far outside the 25 percent allowed below.
  const double motherArea = 1000 * 0.05 * kSqrt2Pi, daughterArea = 100 * 0.02 * kSqrt2Pi;
  double plainDaughterArea = 0;
  // The order of the passes matters: the first runs without the horizontal baseline and leaves its
  // daughter area as the reference for the second.
  for (bool horizontal : {false, true}) {
    std::vector<INT_EVENT> events = {{0.0, 5, 10.0, false}, {0.5, 320, 0, true}};
    if (horizontal) events.push_back({0.5, 301, 0, true});
    Results r = integrate(signal, settings(events));
    ASSERT_EQ(r->NumberOfPeaks, 2) << horizontal;
    const INT_RESULT_PEAK& m = r->Peaks[0];
    const INT_RESULT_PEAK& d = r->Peaks[1];
    EXPECT_NEAR(m.RetentionTime, 1.0, kDt);
    EXPECT_NEAR(d.RetentionTime, 1.2, 2 * kDt);
    EXPECT_EQ(d.MotherIdx, 0) << horizontal;
    ASSERT_GE(d.BaselineIdx, 0) << horizontal;
    EXPECT_STREQ(d.code, "|TT");
    // The tangent under the mother's tail takes a little of the rider; the offset must not count.
    EXPECT_NEAR(d.Area, daughterArea, 0.25 * daughterArea) << horizontal;
    // Three percent of the mother is about 3.8, less than the rider's 5.0, so a mother that
    // swallowed the whole rider would fail here.
    EXPECT_NEAR(m.Area, motherArea, 0.03 * motherArea) << horizontal;
    if (!horizontal) plainDaughterArea = d.Area;
    else EXPECT_NEAR(d.Area, plainDaughterArea, 1e-9 * daughterArea);
  }
}

TEST(IntegrateResults, SeparatedSyntheticPeaksKeepTheirAreas) {
  const synthetic::Chromatogram c = synthetic::separatedPeaks(10);
  std::vector<double> signal = c.generate();
  Results r = integrate(signal, settings());
  expectConsistentRecord(*r);
  for (const synthetic::GaussianPeak& g : c.peaks) {
    // Counts the detected peaks within two sigma of the known apex. A missed peak gives 0 and a
    // split one 2 or more, and both fail the check after the loop.
    int matches = 0;
    for (int i = 0; i < r->NumberOfPeaks; ++i) {
      const INT_RESULT_PEAK& p = r->Peaks[i];
      if (std::fabs(p.RetentionTime - g.apex) > 2 * g.sigma) continue;
      ++matches;
      const double area = g.height * g.sigma * kSqrt2Pi;
      EXPECT_NEAR(p.Area, area, 5e-3 * area) << "apex " << g.apex;
      EXPECT_NEAR(p.RetentionTime, g.apex, kDt) << "apex " << g.apex;
      EXPECT_NEAR(p.Width_50p, kHalfWidthPerSigma * g.sigma, 0.01 * g.sigma) << "apex " << g.apex;
    }
    EXPECT_EQ(matches, 1) << "apex " << g.apex;
  }
}

TEST(IntegrateResults, CrowdedAndDriftingSyntheticRunsGiveConsistentRecords) {
  for (int count : {30, 99}) {
    for (double drift : {0.0, 20.0}) {
      synthetic::Chromatogram c = synthetic::separatedPeaks(count);
      c.offset = 100;
      c.drift = drift;
      std::vector<double> signal = c.generate();
      // The run combines a minimum area of 1 with a dead time of 0.2 min. No exact peak count is
      // expected, just some peaks and a record whose links and times hold together.
      Results r = integrate(signal, settings({{0.0, 401, 1.0, false}}, 0.2));
      SCOPED_TRACE(testing::Message() << count << " peaks, drift " << drift);
      EXPECT_GT(r->NumberOfPeaks, 0);
      expectConsistentRecord(*r);
    }
  }
}

// Copies a string into a buffer that the library may release.
char* libraryString(const char* s) {
  // One byte more than strlen for the terminating zero: "|SS" takes 4.
  char* out = Alloc_String(static_cast<int>(std::strlen(s)) + 1);
  std::memcpy(out, s, std::strlen(s) + 1);
  return out;
}

TEST(UpdatePeakProperties, RecomputesEditedPeaksAndTheirPercentages) {
  std::vector<double> signal =
      sampled(24000, [&](double t) { return gaussian(t, 1.0, 0.03, 600) + gaussian(t, 2.0, 0.05, 400); });
  Params p = settings();
  Results r = integrate(signal, p);
  ASSERT_EQ(r->NumberOfPeaks, 2);
  // Kept aside because the recomputation overwrites the area in the same record.
  const double area0 = r->Peaks[0].Area;
  // Narrow the first peak to +-1 sigma; the second stays as it was.
  r->Peaks[0].StartTime = 0.97;
  r->Peaks[0].EndTime = 1.03;
  // A leftover value that the recomputation has to reset to zero.
  r->Noise = 123;
  UpdatePeakProperties(signal.data(), 24000, p.get(), r.get());
  // A Gaussian holds about 68 percent of its area within one sigma either side of the apex, here
  // about 30.8 of 45.1, so the narrowed peak must fall below three quarters.
  EXPECT_LT(r->Peaks[0].Area, 0.75 * area0);
  EXPECT_NEAR(r->Peaks[0].StartTime, 0.97, kDt);
  EXPECT_NEAR(r->Peaks[1].Area, 400 * 0.05 * kSqrt2Pi, 2e-3 * 400 * 0.05 * kSqrt2Pi);
  EXPECT_NEAR(r->Peaks[0].pcArea + r->Peaks[1].pcArea, 100, 1e-9);
  EXPECT_NEAR(r->Peaks[0].pcHeight + r->Peaks[1].pcHeight, 100, 1e-9);
  EXPECT_NEAR(r->Peaks[1].pcArea, 100 * r->Peaks[1].Area / (r->Peaks[0].Area + r->Peaks[1].Area), 1e-9);
  EXPECT_EQ(r->Noise, 0.0);
  EXPECT_EQ(r->NumberOfPeaks, 2);
}

TEST(UpdatePeakProperties, LinksOutsideTheRecordAreIgnored) {
  std::vector<double> signal = sampled(12000, [&](double t) { return gaussian(t, 1.0, 0.03, 600); });
  Params p = settings();
  // The counts are lines, peaks, thresholds. With one line and two peaks the valid indices are 0
  // for a baseline and 0 or 1 for a mother.
  Results r(Alloc_Results(1, 2, 0));
  r->Lines[0] = {0.8, 1.2, 0.0, 0.0, BASELINE_STRAIGHT};
  const struct {
    double start, end;
    int baseline, mother;
  } peaks[] = {{0.85, 1.15, 7, 2}, {0.9, 1.1, -3, 99}};
  for (int i = 0; i < 2; ++i) {
    INT_RESULT_PEAK& q = r->Peaks[i];
    q.StartTime = peaks[i].start;
    q.EndTime = peaks[i].end;
    q.BaselineIdx = peaks[i].baseline;
    q.MotherIdx = peaks[i].mother;
    q.code = libraryString("|SS");
  }
  UpdatePeakProperties(signal.data(), 12000, p.get(), r.get());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(r->Peaks[i].BaselineIdx, -1) << i;
    EXPECT_EQ(r->Peaks[i].MotherIdx, -1) << i;
    EXPECT_NEAR(r->Peaks[i].RetentionTime, 1.0, kDt) << i;
    EXPECT_STREQ(r->Peaks[i].code, "|SS") << i;
  }
}

TEST(UpdatePeakProperties, PeaksWithNothingToMeasureGetZeroPercentages) {
  std::vector<double> signal(1000, 0.0);
  Params p = settings();
  Results r(Alloc_Results(0, 2, 0));
  r->Peaks[0].StartTime = 0.01;
  r->Peaks[0].EndTime = 0.05;
  // No link has to be written as -1, since 0 would name the first peak as a mother.
  r->Peaks[0].MotherIdx = r->Peaks[1].MotherIdx = -1;
  r->Peaks[0].BaselineIdx = r->Peaks[1].BaselineIdx = -1;
  r->Peaks[1].StartTime = -1.0;  // before the signal
  r->Peaks[1].EndTime = 99.0;    // beyond it
  UpdatePeakProperties(signal.data(), 1000, p.get(), r.get());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(r->Peaks[i].Area, 0.0) << i;
    // Both areas are zero, so their sum is zero too, and a plain division would give 0 / 0, which
    // is NaN.
    EXPECT_EQ(r->Peaks[i].pcArea, 0.0) << i;
    EXPECT_EQ(r->Peaks[i].pcHeight, 0.0) << i;
    EXPECT_FALSE(std::isnan(r->Peaks[i].pcArea)) << i;
    ASSERT_NE(r->Peaks[i].code, nullptr) << i;
    // The code was left unset, and the recomputation gives the peak an empty string in place of a
    // null pointer.
    EXPECT_STREQ(r->Peaks[i].code, "") << i;
  }
  // An end past the signal is pulled back to the last sample, which is index 999 of 1000.
  EXPECT_NEAR(r->Peaks[1].EndTime, 999 * kDt, 1e-12);
}

TEST(UpdatePeakProperties, DaughterLinksAreRestoredAndSubtracted) {
  const double rtM = 2.0, sM = 0.05, hM = 1000, rtD = 2.2, sD = 0.015, hD = 40;
  std::vector<double> signal =
      sampled(24000, [&](double t) { return gaussian(t, rtM, sM, hM) + gaussian(t, rtD, sD, hD); });
  Params p = settings({{1.5, 321, 0, true}});
  Results r = integrate(signal, p);
  ASSERT_EQ(r->NumberOfPeaks, 2);
  ASSERT_EQ(r->Peaks[1].MotherIdx, 0);
  const double mother = r->Peaks[0].Area, daughter = r->Peaks[1].Area;
  UpdatePeakProperties(signal.data(), 24000, p.get(), r.get());
  // Recomputing an unedited record must change nothing. If the daughter were not subtracted again,
  // the mother would grow by roughly one percent, ten thousand times the tolerance.
  EXPECT_NEAR(r->Peaks[0].Area, mother, 1e-6 * mother);
  EXPECT_NEAR(r->Peaks[1].Area, daughter, 1e-6 * daughter);
  EXPECT_EQ(r->Peaks[1].MotherIdx, 0);
}

}  // namespace
