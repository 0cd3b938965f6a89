// The fuzzy controller against worked values of every configuration, and a monotony sweep that
// catches a mistyped table cell.
#include <gtest/gtest.h>

#include "FuzzyPressureController.h"

namespace {

// One set point from inside each band; the exact band limits have rows of their own in kCases.
constexpr i_t kLowBand = 75000;    // 50000-100000 Pa
constexpr i_t kMidBand = 150000;   // 100001-180000 Pa
constexpr i_t kHighBand = 200000;  // above 180000 Pa

// One call and its expected result. A positive error gives a positive output or 0, a negative one
// a negative output or 0. The set point picks the band, unless inRamp selects the ramp
// configuration.
struct Case {
  const char* what;
  bool inRamp;
  i_t error;
  i_t setpoint;
  i_t output;
};

// The low band's zero zone is not symmetric: errors from -11 to 13 give 0, while -12 gives -1 and
// 14 gives 1. The edge rows use set points on both sides of a limit, such as 100000 and 100001, so
// a limit moved by one shows up.
const Case kCases[] = {
    {"low band, sets 2 and 3 nearly halved", false, 20000, kLowBand, 6248},
    {"low band, sets 0 and 1 halved", false, -17500, kLowBand, -18750},
    {"low band, exactly zero", false, 0, kLowBand, 0},
    {"low band, -11 rounds to zero", false, -11, kLowBand, 0},
    {"low band, 13 rounds to zero", false, 13, kLowBand, 0},
    {"low band, -12 first negative step", false, -12, kLowBand, -1},
    {"low band, 14 first positive step", false, 14, kLowBand, 1},
    {"low band, far below", false, 60000, kLowBand, 25000},
    {"low band, far above", false, -30000, kLowBand, -25000},
    {"low band lower edge", false, 20000, 50000, 6248},
    {"low band upper edge", false, 20000, 100000, 6248},
    {"mid band, 201 is still zero", false, 201, kMidBand, 0},
    {"mid band, -201 is still zero", false, -201, kMidBand, 0},
    {"mid band lower edge", false, 201, 100001, 0},
    {"mid band upper edge", false, -201, 180000, 0},
    {"ramp, 250 is zero", true, 250, kLowBand, 0},
    {"ramp, -250 is zero", true, -250, kHighBand, 0},
    {"ramp, 1000", true, 1000, kLowBand, 4166},
    {"ramp, -1000", true, -1000, kLowBand, -4166},
    {"ramp, 6000", true, 6000, kMidBand, 25000},
    {"high band, -1000 truncated toward zero", false, -1000, kHighBand, -235},
    {"high band lower edge", false, -1000, 180001, -235},
    // Below the low band outside a ramp: the low band, whatever an earlier call used.
    {"below the bands uses the low band", false, 20000, 45000, 6248},
    {"below the bands, -12", false, -12, 0, -1},
};

TEST(FuzzyPressureController, WorkedValues) {
  for (const Case& c : kCases) {
    EXPECT_EQ(c.output, FPC_BRIDGE_ComputeOutput(c.inRamp, c.error, c.setpoint)) << c.what;
    // The second entry point has to return the same whole number as a double, so nothing may be
    // scaled or rounded between the two.
    EXPECT_EQ(static_cast<double>(c.output), PM_Realized_FuzzyComputeOutput(3, c.inRamp, c.error, c.setpoint))
        << c.what;
  }
}

TEST(FuzzyPressureController, BelowTheBandsDoesNotReuseThePreviousCallsConfiguration) {
  // A ramp call, then a low set point outside a ramp: the ramp configuration would give 25000 here.
  EXPECT_EQ(25000, FPC_BRIDGE_ComputeOutput(true, 6000, 45000));
  EXPECT_EQ(FPC_BRIDGE_ComputeOutput(false, 6000, kLowBand), FPC_BRIDGE_ComputeOutput(false, 6000, 45000));
  EXPECT_EQ(FPC_BRIDGE_ComputeOutput(true, 6000, 45000), 25000);
  EXPECT_EQ(FPC_BRIDGE_ComputeOutput(false, 6000, 200000), FPC_BRIDGE_ComputeOutput(false, 6000, 190000));
  // At the same error the high band must differ from the result below the bands; otherwise falling
  // into the wrong band would go unnoticed here.
  EXPECT_NE(FPC_BRIDGE_ComputeOutput(false, 6000, 200000), FPC_BRIDGE_ComputeOutput(false, 6000, 45000));
}

// Steps through all whole errors from -60000 to 60000 in each configuration. A larger error may
// never lower the output, so one wrong table value shows up as a step back.
TEST(FuzzyPressureController, SweepIsMonotoneAndSpansTheFullRange) {
  struct Config {
    const char* name;
    bool inRamp;
    i_t setpoint;
  };
  const Config configs[] = {{"ramp", true, kLowBand},
                            {"low band", false, kLowBand},
                            {"mid band", false, kMidBand},
                            {"high band", false, kHighBand}};
  for (const Config& c : configs) {
    i_t previous = FPC_BRIDGE_ComputeOutput(c.inRamp, -60000, c.setpoint);
    EXPECT_EQ(-25000, previous) << c.name;
    for (i_t e = -59999; e <= 60000; ++e) {
      const i_t out = FPC_BRIDGE_ComputeOutput(c.inRamp, e, c.setpoint);
      // An ASSERT ends the test at the first step back, which keeps one bad cell from printing
      // thousands of failures.
      ASSERT_GE(out, previous) << c.name << " at error " << e;
      ASSERT_GE(out, -25000) << c.name;
      ASSERT_LE(out, 25000) << c.name;
      if (e == 0) {
        EXPECT_EQ(0, out) << c.name;
      }
      previous = out;
    }
    // After the loop this holds the output for error 60000, which must have reached the upper
    // limit.
    EXPECT_EQ(25000, previous) << c.name;
  }
}

}  // namespace
