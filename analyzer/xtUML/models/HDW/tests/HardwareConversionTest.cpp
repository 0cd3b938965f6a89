// ADC conversions against the formulas' worked values and independent references.
#include <gtest/gtest.h>

#include <cmath>

#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "NeighbourDoubles.h"

namespace {

// NTC voltage for a resistance in the 4990-ohm divider on 2.5 V.
double ntcVolts(double ohms) { return 2.5 * 4990.0 / (ohms + 4990.0); }

struct NtcCase {
  double volts;
  int degrees;
};

TEST(HardwareConversion, NtcInterpolatesRoundsAndExtrapolatesBothEnds) {
  const NtcCase cases[] = {
      {1.0, 15},                 // 7485 ohm: 14.73 rounds to 15
      {ntcVolts(4700), 25},      // a table point
      {ntcVolts(4240), 28},      // 25 - (4240 - 4700) x 5 / 910 = 27.53
      // Rounding adds 0.5 and truncates toward zero, so whole negative degrees read one higher.
      {ntcVolts(25870), -9},     // -10: one cold step below -5
      {ntcVolts(19810), -4},     // -5: the coldest point itself
      {ntcVolts(22840), -7},     // -7.5
      {ntcVolts(270), 105},      // the 95-100 segment extended
      {ntcVolts(370), 95},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HDW_INTERNAL_HDW_op_ConvertNTCReading2DegreesC(c.volts), c.degrees) << c.volts;
  }
}

TEST(HardwareConversion, Pt100MatchesTheWorkedValueAndIec60751) {
  EXPECT_NEAR(HDW_INTERNAL_HDW_op_ConvertPT100Reading2DegreesC(0.5, 5.0), 28.86, 0.005);
  // IEC 60751: R(100 C) = 138.51 ohm; the divider gives V = R x Vref / (1000 + R).
  const double v = 138.51 * 5.0 / (1000.0 + 138.51);
  EXPECT_NEAR(HDW_INTERNAL_HDW_op_ConvertPT100Reading2DegreesC(v, 5.0), 100.0, 0.05);
}

TEST(HardwareConversion, PressureSpansHundredPsiOverTwoPointFifteenVolts) {
  EXPECT_NEAR(HDW_INTERNAL_HDW_op_ConvertPressureSensor2Pascal(0.1, 0.5), 128274.6, 0.05);
  // 100 psi = 689.476 kPa (NIST SP 811 factor 6894.757 Pa/psi).
  EXPECT_NEAR(HDW_INTERNAL_HDW_op_ConvertPressureSensor2Pascal(0.2, 2.35), 100 * 6894.757, 1.0);
}

TEST(HardwareConversion, GainCodesPassZeroAndTwoToSixOthersBecomeOne) {
  const std::pair<int, SYS_PGA_SETTING_t> cases[] = {
      {0, SYS_PGA_SETTING_ZERO_TWENTYFIVE_e}, {1, SYS_PGA_SETTING_ONE_e},     {2, SYS_PGA_SETTING_FOUR_e},
      {6, SYS_PGA_SETTING_TENTWENTYFOUR_e},   {7, SYS_PGA_SETTING_ONE_e},     {-1, SYS_PGA_SETTING_ONE_e},
      {15, SYS_PGA_SETTING_ONE_e}};
  for (const auto& [value, gain] : cases) EXPECT_EQ(HDW_INTERNAL_HDW_op_ConvertIntToGain(value), gain) << value;
}

TEST(HardwareConversion, CodesSubtractTheirMultiplexerOffset) {
  doubles::reset();
  hdw::clearRecords();
  hdw::records().amux = std::make_unique<HDW_AMUX>(HDW_AMUX{1100, 1000, 1010, 1020, 1030, 1040});
  doubles::setResult("GC_BRIDGE_ReadChannelPCBType(3)", 512);
  struct Case {
    int slot;
    bool periodic;
    double volts;
  };
  const int code = 66535;
  const Case cases[] = {
      {12, true, (code - 1000) / 65535.0 * 2.5},   {17, true, (code - 1010) / 65535.0 * 2.5},
      {79, true, (code - 1040) / 65535.0 * 2.5},   {100, true, (code - 1100) / 65535.0 * 2.5},
      {120, true, (code - 1100) / 65535.0 * 2.5},  {121, true, 0.0},
      {50, true, (code - 1030) / 1048575.0 * 5.0}, {50, false, (code - 1030) / 65535.0 * 5.0},
      {40, true, (code - 1020) / 65535.0 * 2.5},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(HDW_INTERNAL_HDW_op_CodeToVolts(code, c.slot, c.periodic), c.volts) << c.slot;
  }
  hdw::clearRecords();
}

}  // namespace
