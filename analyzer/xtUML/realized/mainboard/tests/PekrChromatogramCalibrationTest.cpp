// Whole runs: synthetic chromatograms through the integrator, identification with reference peaks,
// calibration from the areas found and quantities of a later analysis.
#include <cmath>
#include <vector>

#include "IdentificationProcess.h"
#include "Integrator.h"
#include "OwnedRecords.h"
#include "PekrCalibrationFixture.h"
#include "SyntheticChromatogram.h"

namespace {

using pekrtest::CalibrationTest;

constexpr int kC = 3;
constexpr int kComponents = 8;
const double kSqrt2Pi = std::sqrt(2 * M_PI);
constexpr double kSigma = 0.03;
constexpr double kDrift = 1.03;  // the column runs 3 % slow

const double kExpected[kComponents] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};  // minutes
const double kRF[kComponents] = {2e-3, 1e-3, 5e-3, 4e-3, 1.5e-3, 3e-3, 2.5e-3, 6e-3};

// Prepares an identification table of eight entries and offers run(), which takes component areas
// through integration, identification and publishing. Each run replaces the contents of measured
// and peakOf, so a test has to copy what it needs later.
class ChromatogramCalibration : public CalibrationTest {
 protected:
  void SetUp() override {
    CalibrationTest::SetUp();
    ASSERT_TRUE(PresetPeakIdentificationTable(kC));
    ASSERT_TRUE(SetReferenceMode(kC, 1));
    for (int k = 1; k <= kComponents; ++k) {
      ASSERT_TRUE(AddPeakIdTableEntry(kC));
      const bool reference = k == 2 || k == 6;
      ASSERT_TRUE(SetPeakRetentionTime(kC, k, kExpected[k - 1]));
      // The reference entries need the wide window because they are looked for at their
      // uncorrected times: entry 6 arrives at 6.18, which is 0.18 late. The other entries keep a
      // narrow one.
      ASSERT_TRUE(SetWindowAbsolutePart(kC, k, reference ? 0.3 : 0.05));
      ASSERT_TRUE(SetWindowPercentagePart(kC, k, 0));
      ASSERT_TRUE(SetReferencePeak(kC, k, reference));
      // When several peaks fall into one window the largest area wins, so a small noise peak in a
      // wide reference window does not take the entry.
      ASSERT_TRUE(SetSelectPeakMode(kC, k, pekr::kSelectMaxArea));
    }
  }

  // Integrates a run whose component k has area `areas[k]`, identifies it and publishes it.
  void run(const std::vector<double>& areas) {
    synthetic::Chromatogram chrom;
    chrom.samples = 60000;
    chrom.noise = 0.01;
    for (int k = 0; k < kComponents; ++k)
      chrom.peaks.push_back({kExpected[k] * kDrift, kSigma, areas[k] / (kSigma * kSqrt2Pi)});
    std::vector<double> signal = chrom.generate();
    Params p(Alloc_Parameters(0));
    p->ReduceNoise = true;
    p->UseRelativeThreshold = true;
    p->ComputeBaselines = true;
    p->SpikeReduction = 1.0;
    p->DeltaTime = chrom.deltaTime;
    ::Results integrated(Integrate(signal.data(), static_cast<int>(signal.size()), p.get()));
    // The noise may add a small peak of its own; identification has to pass it by.
    ASSERT_GE(integrated->NumberOfPeaks, kComponents);
    // The result record has room for kStoredPeaks peaks, so this has to hold before the copy loop
    // below writes to it.
    ASSERT_LE(integrated->NumberOfPeaks, pekr::kStoredPeaks);
    pekr::Results r{};
    r.NumberPeakResults = integrated->NumberOfPeaks;
    for (int n = 0; n < integrated->NumberOfPeaks; ++n) {
      r.peakResults[n].RetentionTime = integrated->Peaks[n].RetentionTime;
      r.peakResults[n].Area = integrated->Peaks[n].Area;
      r.peakResults[n].Height = integrated->Peaks[n].Height;
    }
    pekr::PeakIdentificationWindowTable table{};
    // The order matters: old assignments are cleared, then the peaks are identified, then the
    // result is published. The getters below read the published channel, not the local record.
    pekr::ClearPeaks(kC, &r);
    pekr::IdentifyPeaks(kC, &r, &table);
    pekr::publishChannel(kC, r);
    ASSERT_EQ(kComponents, GetNumIdentifiedPeaksDetected(kC));
    for (int k = 1; k <= kComponents; ++k) {
      peakOf[k - 1] = GetResultPeakWithIndexNumber(kC, k);
      ASSERT_GT(peakOf[k - 1], 0) << "entry " << k;
      ASSERT_NEAR(kExpected[k - 1] * kDrift, GetPeakResultRetentionTime(kC, peakOf[k - 1]), 0.001) << "entry " << k;
      measured[k - 1] = GetPeakArea(kC, peakOf[k - 1]);
    }
  }

  // Inverts amount = RF x area, so 0.5 of component 3 becomes an area of 0.5 / 0.005 = 100.
  std::vector<double> areasOf(const std::vector<double>& amounts) const {
    std::vector<double> a;
    for (int k = 0; k < kComponents; ++k) a.push_back(amounts[k] / kRF[k]);
    return a;
  }

  // The fatal assertions in run() need a function that returns void, so its results are handed
  // over in these members.
  double measured[kComponents] = {};  // area of each entry's peak
  int peakOf[kComponents] = {};        // result peak of each entry
};

TEST_F(ChromatogramCalibration, LevelOneCalibrationThenAnAnalysisGivesTheAmountsPutIn) {
  const std::vector<double> standard = {1.0, 2.0, 0.5, 4.0, 1.2, 3.0, 0.8, 2.5};
  for (int k = 1; k <= kComponents; ++k) ASSERT_TRUE(SetLevelQuantity(kC, k, 1, standard[k - 1]));
  run(areasOf(standard));
  CalculateLeastSquareCoefs(kC, 1, SYS_RFCALCTYPE_AVERAGE_e, 1, 1);
  EXPECT_EQ(SYS_CALIBRATION_STATUS_OK_e, GetCalibrationStatus());
  for (int k = 1; k <= kComponents; ++k) {
    SCOPED_TRACE(k);
    // Two separate checks: the slope is within 0.1 % of the true factor, which tests the
    // integrated area, and the next line ties it to the measured area, which tests the arithmetic
    // alone.
    EXPECT_NEAR(kRF[k - 1], GetLinearCoef(kC, k), 1e-3 * kRF[k - 1]);
    EXPECT_DOUBLE_EQ(standard[k - 1] / measured[k - 1], GetLinearCoef(kC, k));
    EXPECT_DOUBLE_EQ(GetLinearCoef(kC, k), GetCurrentRF(kC, k));
    EXPECT_EQ(0.0, GetInterceptCoef(kC, k));
  }
  const std::vector<double> sample = {0.3, 5.0, 1.1, 0.9, 2.2, 0.4, 1.7, 0.6};
  // Overwrites peakOf, which the loop below needs because quantities are read by result peak and
  // not by table entry.
  run(areasOf(sample));
  CalculatePEKRResults(kC);
  for (int k = 1; k <= kComponents; ++k)
    EXPECT_NEAR(sample[k - 1], GetQuantity(kC, peakOf[k - 1]), 5e-3 * sample[k - 1]) << k;
}

TEST_F(ChromatogramCalibration, ThreeLevelsWithAQuadraticResponseGiveTheInterpolatingParabola) {
  // The detector saturates: area = amount / RF x (1 - 0.05 amount).
  const double levels[3] = {1.0, 3.0, 6.0};
  for (int k = 1; k <= kComponents; ++k) {
    ASSERT_TRUE(SetModel(kC, k, 1));
    // Each entry has its own amounts: entry 4 uses 1, 3 and 6, while entry 8 uses 2, 6 and 12.
    for (int l = 0; l < 3; ++l) ASSERT_TRUE(SetLevelQuantity(kC, k, l + 1, levels[l] * k / 4));
  }
  double area[3][kComponents];
  for (int l = 0; l < 3; ++l) {
    std::vector<double> amounts, areas;
    for (int k = 0; k < kComponents; ++k) {
      const double q = levels[l] * (k + 1) / 4;
      amounts.push_back(q);
      // The areas still grow with the level at the largest amounts: for entry 8 the products q x
      // (1 - 0.05 q) are 1.8, 4.2 and 4.8. The three points therefore stay distinct, which the
      // divisions below need.
      areas.push_back(q / kRF[k] * (1 - 0.05 * q));
    }
    run(areas);
    for (int k = 0; k < kComponents; ++k) area[l][k] = measured[k];
    // Every level is calibrated right after its run, while its peaks are the published ones. Only
    // the third call completes the points for a parabola.
    CalculateLeastSquareCoefs(kC, l + 1, SYS_RFCALCTYPE_AVERAGE_e, 1, 1);
  }
  EXPECT_EQ(SYS_CALIBRATION_STATUS_OK_e, GetCalibrationStatus());
  for (int k = 1; k <= kComponents; ++k) {
    SCOPED_TRACE(k);
    // The parabola through the three (area, amount) level points, by Lagrange.
    const double x0 = area[0][k - 1], x1 = area[1][k - 1], x2 = area[2][k - 1];
    const double y0 = levels[0] * k / 4, y1 = levels[1] * k / 4, y2 = levels[2] * k / 4;
    const double d0 = (x0 - x1) * (x0 - x2), d1 = (x1 - x0) * (x1 - x2), d2 = (x2 - x0) * (x2 - x1);
    const double c2 = y0 / d0 + y1 / d1 + y2 / d2;
    const double c1 = -(y0 * (x1 + x2) / d0 + y1 * (x0 + x2) / d1 + y2 * (x0 + x1) / d2);
    const double c0 = y0 * x1 * x2 / d0 + y1 * x0 * x2 / d1 + y2 * x0 * x1 / d2;
    // Three points fix three coefficients, so the least squares fit must pass through them and
    // match the interpolation. The intercept can be close to 0, so its tolerance is taken from the
    // top amount instead of from itself.
    EXPECT_NEAR(c2, GetQuadraticCoef(kC, k), 1e-7 * std::fabs(c2));
    EXPECT_NEAR(c1, GetLinearCoef(kC, k), 1e-7 * std::fabs(c1));
    EXPECT_NEAR(c0, GetInterceptCoef(kC, k), 1e-7 * y2);
    EXPECT_EQ(0.0, GetCubicCoef(kC, k));
  }
}

}  // namespace
