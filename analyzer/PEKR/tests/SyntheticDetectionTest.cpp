// Detection and baselines on synthetic chromatograms whose peaks and baseline are known analytically.
#include "IntegrationManager.h"
#include "SyntheticChromatogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using synthetic::Chromatogram;

struct Integration {
  std::vector<double> signal;
  std::unique_ptr<TIntegration_Manager_Cstruct> manager;
  std::vector<INT_EVENT> events;
  INT_PARAMETERS params{};

  Integration(const Chromatogram& c, double peakWidth, double threshold, bool reduceNoise) : signal(c.generate()) {
    events = {{0.0, IEV_SET_PEAK_WIDTH, peakWidth, false}, {0.0, IEV_SET_THRESHOLD, threshold, false}};
    params.NumberOfEvents = static_cast<int32_t>(events.size());
    params.events = events.data();
    params.ReduceNoise = reduceNoise;
    params.UseRelativeThreshold = false;
    params.ComputeBaselines = true;
    params.SpikeReduction = 1.0;
    params.DeltaTime = c.deltaTime;
    manager.reset(new TIntegration_Manager_Cstruct(signal.data(), static_cast<int32_t>(signal.size()), &params));
    manager->integrate();
  }
  const TInternalIntegrator& engine() const { return manager->FIntegrator; }
};

TEST(SyntheticChromatogram, TenSeparatedPeaksAreFoundWithTheirApexesAndFullSpans) {
  const Chromatogram c = synthetic::separatedPeaks(10);
  for (bool reduceNoise : {false, true}) {
    SCOPED_TRACE(reduceNoise ? "smoothed" : "raw");
    Integration run(c, 0.1, 0.2, reduceNoise);
    const auto& peaks = run.engine().FCandidPeaks;
    ASSERT_EQ(peaks.size(), 10u);
    for (std::size_t k = 0; k < peaks.size(); ++k) {
      SCOPED_TRACE(k);
      const TCandidatePeak& p = *peaks[k];
      const synthetic::GaussianPeak& truth = c.peaks[k];
      const double apex = truth.apex / c.deltaTime;
      const double threeSigma = 3 * truth.sigma / c.deltaTime;
      EXPECT_LE(std::fabs(p.ApexIndex - apex), p.BunchSize);
      EXPECT_LE(p.StartIndex, apex - threeSigma);
      EXPECT_GE(p.EndIndex, apex + threeSigma);
      EXPECT_TRUE(p.FisPositive);
      ASSERT_NE(p.pFmyLine, nullptr);
    }
  }
}

TEST(SyntheticChromatogram, BaselinesFollowALinearDriftWithinThreeNoiseSigma) {
  Chromatogram c = synthetic::separatedPeaks(10);
  // The slope detector starts from zero averages, so the baseline starts at zero too.
  c.drift = 2;  // per minute: 20 % of the smallest peak over the run, well below the threshold per bunch
  // Smoothed, so that a line's ends sit on the baseline rather than on the lowest noise spikes; the
  // threshold is low enough that the tallest peak's tails have fallen below the noise where it ends.
  {
    Integration run(c, 0.1, 0.05, true);
    const auto& peaks = run.engine().FCandidPeaks;
    ASSERT_EQ(peaks.size(), 10u);
    for (std::size_t k = 0; k < peaks.size(); ++k) {
      SCOPED_TRACE(k);
      const TCandidateBaseLine* line = peaks[k]->pFmyLine;
      ASSERT_NE(line, nullptr);
      EXPECT_NEAR(line->StartValue, c.baselineAt(line->StartTime), 3 * c.noise);
      EXPECT_NEAR(line->EndValue, c.baselineAt(line->EndTime), 3 * c.noise);
      // The line passes under the peak's apex at the true baseline there.
      const double t = peaks[k]->ApexIndex * c.deltaTime;
      const double under = line->StartValue + (t - line->StartTime) / (line->EndTime - line->StartTime) *
                                                  (line->EndValue - line->StartValue);
      EXPECT_NEAR(under, c.baselineAt(t), 3 * c.noise);
    }
  }
}

}  // namespace
