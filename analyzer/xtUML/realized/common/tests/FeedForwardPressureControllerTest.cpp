// The feed-forward controller: worked values, the limits and the dead band, the per-channel state
// and rows, and results that are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FeedForwardPressureController.h"

namespace {

class FeedForwardTest : public ::testing::Test {
 protected:
  void SetUp() override { PM_Realized_InitPMrealized(); }

  // The defaults of a newly created feed-forward channel.
  static void creationDefaults(i_t channel) {
    ASSERT_TRUE(PM_Realized_FFSetControlParams(channel, 0, 0, 0, 0, 0.5, 0, 50));
    ASSERT_TRUE(PM_Realized_FFSetLinModelParams(channel, 67, 480, 180, 0.25, 0.95, 0));
  }
  static r_t compute(i_t channel, i_t pressure, i_t setpoint) {
    r_t ff = -1, i = -1, p = -1;
    return PM_Realized_FFComputeOutput(channel, pressure, setpoint, &ff, &i, &p);
  }
  static r_t integrator(i_t channel) {
    r_t i = 0, prev = 0;
    EXPECT_TRUE(ffc::state(channel, &i, &prev));
    return i;
  }
};

TEST_F(FeedForwardTest, WorkedValues) {
  creationDefaults(1);
  struct Case {
    const char* what;
    i_t pressure, setpoint;
    r_t result;
  } cases[] = {
      {"below the set point drives the inlet", 90000, 100000, 4696.87},
      {"above the set point drives the outlet", 101000, 100000, -623.54},
      {"inside the dead band", 99900, 100000, 0.0},
      {"inside the dead band, above", 100140, 100000, 0.0},
      {"no error", 100000, 100000, 0.0},
      {"far below saturates", 10000, 100000, 25000.0},
      {"exactly at the dead band's edge (0.15 kPa)", 0, 150, 0.0},
      {"above the inlet's reference the inlet gain is floored", 500000, 600000, 25000.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.result, compute(1, c.pressure, c.setpoint), 0.01) << c.what;
}

TEST_F(FeedForwardTest, PartsAreReportedAndOnlyThePiSumIsLimited) {
  creationDefaults(2);
  r_t ff = -1, i = -1, p = -1;
  // Error 200 kPa: P = 100, limited to 50 in the sum; the reported P part is not limited.
  EXPECT_EQ(25000.0, PM_Realized_FFComputeOutput(2, 50000, 250000, &ff, &i, &p));
  EXPECT_DOUBLE_EQ(100.0, p);
  EXPECT_EQ(0.0, i);
  EXPECT_EQ(0.0, ff);
}

TEST_F(FeedForwardTest, ZeroPidOutputGivesZeroAtAnyPressure) {
  ASSERT_TRUE(PM_Realized_FFSetControlParams(1, 0, 0, 0, 0, 0, 0, 50));
  for (i_t pressure : {0, 20000, 99000, 101000, 400000}) EXPECT_EQ(0.0, compute(1, pressure, 100000)) << pressure;
}

TEST_F(FeedForwardTest, IntegratorStaysWithinItsLimitAndIntegratesInsideTheDeadBand) {
  // Ki 1 per reading, ILimit 3: error 1 kPa adds 1 each call until the limit.
  ASSERT_TRUE(PM_Realized_FFSetControlParams(1, 0, 3.0, 0, 1.0, 0, 0, 50));
  const r_t expected[] = {1.0, 2.0, 3.0, 3.0};
  for (r_t e : expected) {
    compute(1, 99000, 100000);
    EXPECT_DOUBLE_EQ(e, integrator(1));
  }
  for (int k = 0; k < 10; ++k) compute(1, 101000, 100000);
  EXPECT_DOUBLE_EQ(-3.0, integrator(1));
  // 100 Pa below the set point is inside the dead band: the result is 0, the integrator moves on.
  r_t ff = 0, i = 0, p = 0;
  EXPECT_EQ(0.0, PM_Realized_FFComputeOutput(1, 99900, 100000, &ff, &i, &p));
  EXPECT_NEAR(-2.9, integrator(1), 1e-12);
  EXPECT_NEAR(-2.9, i, 1e-12);
}

TEST_F(FeedForwardTest, FirstCallUsesFourHundredAsThePreviousScaledSetPoint) {
  // Kd_ff 1 with a wide limit, everything else 0: FF = 4a - previous.
  ASSERT_TRUE(PM_Realized_FFSetControlParams(3, 1000, 0, 1.0, 0, 0, 0, 50));
  r_t ff = 0, i = 0, p = 0;
  PM_Realized_FFComputeOutput(3, 100000, 120000, &ff, &i, &p);
  EXPECT_DOUBLE_EQ(480.0 - 400.0, ff);
  PM_Realized_FFComputeOutput(3, 100000, 130000, &ff, &i, &p);
  EXPECT_DOUBLE_EQ(520.0 - 480.0, ff);
  // Limited to FFLimit.
  ASSERT_TRUE(PM_Realized_FFSetControlParams(3, 10, 0, 1.0, 0, 0, 0, 50));
  PM_Realized_FFComputeOutput(3, 100000, 50000, &ff, &i, &p);
  EXPECT_DOUBLE_EQ(-10.0, ff);
}

TEST_F(FeedForwardTest, ChannelsKeepTheirOwnIntegratorAndPreviousSetPoint) {
  ASSERT_TRUE(PM_Realized_FFSetControlParams(1, 1000, 100, 1.0, 1.0, 0, 0, 50));
  ASSERT_TRUE(PM_Realized_FFSetControlParams(2, 1000, 100, 1.0, 1.0, 0, 0, 50));
  r_t ff = 0, i = 0, p = 0;
  PM_Realized_FFComputeOutput(1, 90000, 100000, &ff, &i, &p);  // channel 1: I = 10, prev = 400
  PM_Realized_FFComputeOutput(2, 200000, 200000, &ff, &i, &p);
  EXPECT_DOUBLE_EQ(0.0, i) << "channel 2 starts from its own integrator";
  EXPECT_DOUBLE_EQ(800.0 - 400.0, ff) << "and its own previous set point";
  PM_Realized_FFComputeOutput(1, 90000, 100000, &ff, &i, &p);
  EXPECT_DOUBLE_EQ(20.0, i);
  EXPECT_DOUBLE_EQ(0.0, ff);
}

TEST_F(FeedForwardTest, RowsExistForChannelsOneToFourOnly) {
  for (i_t channel : {0, 5, -1}) {
    EXPECT_FALSE(PM_Realized_FFSetControlParams(channel, 0, 0, 0, 0, 1, 0, 50)) << channel;
    EXPECT_FALSE(PM_Realized_FFSetLinModelParams(channel, 1, 1, 1, 1, 1, 1)) << channel;
    r_t ff = 9, i = 9, p = 9;
    EXPECT_EQ(0.0, PM_Realized_FFComputeOutput(channel, 0, 100000, &ff, &i, &p)) << channel;
    EXPECT_EQ(0.0, ff + i + p);
    EXPECT_EQ(nullptr, ffc::pidRow(channel));
  }
  for (i_t channel = 1; channel <= 4; ++channel) {
    ASSERT_NE(nullptr, ffc::pidRow(channel));
    EXPECT_EQ(0.9, ffc::pidRow(channel)->Kp) << "built-in row";
    EXPECT_EQ(230.0, ffc::linRow(channel)->InValvePsat);
  }
}

TEST_F(FeedForwardTest, ValveModelsAreWrittenToTheirNamesakes) {
  ASSERT_TRUE(PM_Realized_FFSetLinModelParams(4, 1, 2, 3, 4, 5, 6));
  const ffc::LinModelParams* lin = ffc::linRow(4);
  EXPECT_EQ(1, lin->InValveCoeffA);
  EXPECT_EQ(2, lin->InValvePref);
  EXPECT_EQ(3, lin->InValvePsat);
  EXPECT_EQ(4, lin->OutValveCoeffA);
  EXPECT_EQ(5, lin->OutValveN);
  EXPECT_EQ(6, lin->OutValvePref);
  ASSERT_TRUE(PM_Realized_FFSetControlParams(4, 1, 2, 3, 4, 5, 6, 7));
  const ffc::PidControlParams* pid = ffc::pidRow(4);
  EXPECT_EQ(1, pid->FFLimit);
  EXPECT_EQ(2, pid->ILimit);
  EXPECT_EQ(3, pid->Kd_ff);
  EXPECT_EQ(4, pid->Ki);
  EXPECT_EQ(5, pid->Kp);
  EXPECT_EQ(6, pid->Kp_ff);
  EXPECT_EQ(7, pid->PLimit);
}

TEST_F(FeedForwardTest, ResultsThatAreNotNumbersCountAsZero) {
  creationDefaults(1);
  // Saturation scale 0 with the pressure at the reference: exp(0/0) is not a number.
  ASSERT_TRUE(PM_Realized_FFSetLinModelParams(1, 67, 480, 0, 0.25, 0.95, 0));
  EXPECT_EQ(0.0, compute(1, 480000, 500000));
  // An outlet gain of 0 saturates at the outlet's end.
  ASSERT_TRUE(PM_Realized_FFSetLinModelParams(1, 67, 480, 180, 0.0, 0.95, 0));
  EXPECT_EQ(-25000.0, compute(1, 101000, 100000));
  // Pressure at or below the outlet reference: D is 0, the outlet gain 0.
  ASSERT_TRUE(PM_Realized_FFSetLinModelParams(1, 67, 480, 180, 0.25, 0.95, 200));
  EXPECT_EQ(-25000.0, compute(1, 101000, 100000));
  EXPECT_FALSE(std::isnan(compute(1, 0, 0)));
}

TEST_F(FeedForwardTest, InitRestoresBuiltInRowsAndState) {
  ASSERT_TRUE(PM_Realized_FFSetControlParams(2, 0, 10, 0, 1, 0, 0, 50));
  compute(2, 90000, 100000);
  ASSERT_NE(0.0, integrator(2));
  PM_Realized_InitPMrealized();
  r_t i = -1, prev = -1;
  ASSERT_TRUE(ffc::state(2, &i, &prev));
  EXPECT_EQ(0.0, i);
  EXPECT_EQ(400.0, prev);
  EXPECT_EQ(0.9, ffc::pidRow(2)->Kp);
}

}  // namespace
