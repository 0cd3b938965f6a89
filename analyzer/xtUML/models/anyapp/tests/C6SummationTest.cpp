// The C6+ summation of unidentified peaks on the C6 channel.
#include "AnyAppFixture.h"

namespace anyapptest {
namespace {

class C6SummationTest : public AnyAppTest {
 protected:
  // Components 1-4 light, 5 C5, 6 C6, 7 C7, 8 C8, all on channel 1; C6 is component 6.
  void heavyMethod(bool excludeC7 = false, bool byDifference = false) {
    method({{2, "N2"}, {2, "CO2"}, {1, "C1"}, {1, "C4"}, {1, "C5"}, {1, "C6"},
            {1, "C7", 0, false, false, 0, 0, 0, excludeC7}, {1, "C8"}});
    ANYAPP_NRM_MET_op_WriteChannelC6(1);
    ANYAPP_NRM_MET_op_WritePeakNrC6(6);
    ANYAPP_NormMet()->EnableComponentByDiff = byDifference;
  }
  static double raw(i_t comp) { return ANYAPP_COMPRSLT_op_ReadCompRawConc(comp); }
};

// C5 250 s, C6 300 s, C7 420 s, C8 540 s; unknowns at 290, 350, 500 and 600 s.
std::vector<SynthPeak> heavyRun() {
  return {{1, "C5", 250 / 60.0, 1.0},   {1, "", 290 / 60.0, 0.01}, {1, "C6", 300 / 60.0, 0.5},
          {1, "", 350 / 60.0, 0.02},    {1, "C7", 420 / 60.0, 0.3}, {1, "", 500 / 60.0, 0.04},
          {1, "C8", 540 / 60.0, 0.2},   {1, "", 600 / 60.0, 0.08},  {1, "", 200 / 60.0, 0.16}};
}

TEST_F(C6SummationTest, UnknownsGoToTheCarbonNumberTheyEluteWith) {
  heavyMethod();
  integration(heavyRun());
  runCycle();
  EXPECT_DOUBLE_EQ(raw(5), 1.0);          // before C5's retention: never moved (the 200 s peak)
  EXPECT_DOUBLE_EQ(raw(6), 0.5 + 0.01);   // 290 s, after C5
  EXPECT_DOUBLE_EQ(raw(7), 0.3 + 0.02);   // 350 s
  EXPECT_DOUBLE_EQ(raw(8), 0.2 + 0.04 + 0.08);  // 500 s and 600 s (the last summation peak found)
  EXPECT_NEAR(ANYAPP_NormRslt()->SumUnknownConcs, 0.01 + 0.02 + 0.04 + 0.08 + 0.16, 1e-12);
}

TEST_F(C6SummationTest, ExcludedComponentIsSkippedAsASummationPeak) {
  heavyMethod(/*excludeC7*/ true);
  integration(heavyRun());
  runCycle();
  EXPECT_DOUBLE_EQ(raw(7), 0.3);                       // excluded: keeps its own amount
  EXPECT_DOUBLE_EQ(raw(8), 0.2 + 0.02 + 0.04 + 0.08);  // C8 stands for C7 now
  EXPECT_DOUBLE_EQ(raw(6), 0.5 + 0.01);
}

TEST_F(C6SummationTest, WithoutAC6PeakANewC6ResultCollectsAfterComponentFive) {
  heavyMethod();
  integration({{1, "C1", 100 / 60.0, 80.0}, {1, "C5", 250 / 60.0, 1.0}, {1, "", 250.5 / 60.0, 0.03},
               {1, "", 400 / 60.0, 0.05}, {1, "", 240 / 60.0, 0.07}});
  runCycle();
  const i_t c6 = ANYAPP_COMPRSLT_op_ReadCompPeakNr(6);
  ASSERT_GT(c6, 0);
  EXPECT_EQ(peakName(c6), "C6");
  EXPECT_EQ(ANYAPP_PKRSLT_op_ReadChannel(c6), 1);
  EXPECT_DOUBLE_EQ(raw(6), 0.03 + 0.05);
  EXPECT_DOUBLE_EQ(ANYAPP_PKRSLT_op_ReadRetention(c6), 0.0);
}

TEST_F(C6SummationTest, ByDifferenceTakesTheMovedAmountsOutOfTheUnknowns) {
  heavyMethod(false, /*byDifference*/ true);
  integration(heavyRun());
  runCycle();
  EXPECT_NEAR(ANYAPP_NormRslt()->SumUnknownConcs, 0.16, 1e-12);  // only the peak before C5 stays unknown
}

TEST_F(C6SummationTest, CalibrationRunChangesNothing) {
  heavyMethod();
  integration(heavyRun());
  runCycle(SYS_RUN_TYPE_CALIBRATION_e);
  EXPECT_DOUBLE_EQ(raw(6), 0.5);
  EXPECT_DOUBLE_EQ(raw(7), 0.3);
  EXPECT_DOUBLE_EQ(raw(8), 0.2);
}

// The C6 result made by the summation counts against the 99 results like every other.
TEST_F(C6SummationTest, NoC6ResultBeyondTheLimitOfNinetyNine) {
  heavyMethod();
  std::vector<SynthPeak> peaks = {{1, "C1", 100 / 60.0, 80.0}, {1, "C5", 250 / 60.0, 1.0}, {1, "", 260 / 60.0, 0.03}};
  for (int i = 0; i < 97; ++i) peaks.push_back({2, "X", 1.0 + i * 0.01, 0.01});
  integration(peaks);
  runCycle();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadTotalPeaks(), 99);
  EXPECT_EQ(ANYAPP_COMPRSLT_op_ReadCompPeakNr(6), 0);
}

}  // namespace
}  // namespace anyapptest
