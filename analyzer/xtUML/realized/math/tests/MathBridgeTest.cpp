/*
 * Pins the numeric results of the math bridge, edge cases included, and the way it talks to the
 * parameter server. Two tables drive the single-argument integer functions and the real-to-integer
 * conversions, while the other groups check values directly. The parameter tests run against a
 * double of ReadParam_i whose outputs are set by key and whose last call can be read back as text.
 */
#include "MathBridge.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "CapturedLog.h"
#include "NeighbourDoubles.h"

namespace {

// One table row: op applied to in must give out, and what names the row in a failure message. A
// plain function pointer is enough, because the listed functions take one int and return one.
struct IntCase {
  const char* what;
  int (*op)(int);
  int in;
  int out;
};

const IntCase kUnary[] = {
    {"abs of negative", MATH_IntegerAbsoluteValue, -42, 42},
    {"abs of positive", MATH_IntegerAbsoluteValue, 42, 42},
    {"abs of most negative wraps", MATH_IntegerAbsoluteValue, INT_MIN, INT_MIN},
    {"INV of 0 is 15 bits", MATH_BitwiseINV, 0, 32767},
    {"INV of 0x7FFF", MATH_BitwiseINV, 0x7FFF, 0},
    {"INV drops bit 15", MATH_BitwiseINV, 0x8000, 0x7FFF},
    {"INV of -1", MATH_BitwiseINV, -1, 0},
    {"INV of 0x1234", MATH_BitwiseINV, 0x1234, 0x6DCB},
    {"swap drops high bits", MATH_SwapBytes, 0x10203, 0x302},
    {"swap of 0xABCD", MATH_SwapBytes, 0xABCD, 0xCDAB},
    {"swap of 0x12", MATH_SwapBytes, 0x12, 0x1200},
    // Division, not a shift: -1 / 256 is 0, so the high byte of a negative value is lost.
    {"swap of -1", MATH_SwapBytes, -1, 0xFF00},
    {"swap of -256", MATH_SwapBytes, -256, 0x00FF},
};

TEST(MathBridge, UnaryIntegerOperations) {
  for (const auto& c : kUnary) {
    EXPECT_EQ(c.op(c.in), c.out) << c.what;
  }
}

// One input with both expected results, so the two conversions stand side by side: 2.5 truncates
// to 2 but rounds to 3.
struct RoundCase {
  double in;
  int truncated;
  int rounded;
};

// The rounding adds 0.5 and truncates toward zero: negative halves move toward zero.
const RoundCase kRounding[] = {
    {2.5, 2, 3},   {2.4, 2, 2},   {-2.7, -2, -2}, {-0.4, 0, 0}, {-0.6, 0, 0},
    {-1.5, -1, -1}, {-1.6, -1, -1}, {0.49999, 0, 0}, {1e6 + 0.5, 1000000, 1000001},
};

// The row for -1.6 shows the effect: -1.6 + 0.5 is -1.1, which truncates to -1 and not to -2.
TEST(MathBridge, TruncationAndRoundingKeepTheirOddSigns) {
  for (const auto& c : kRounding) {
    EXPECT_EQ(MATH_RealToInteger(c.in), c.truncated) << c.in;
    EXPECT_EQ(MATH_RealToRoundedInteger(c.in), c.rounded) << c.in;
  }
}

TEST(MathBridge, RealsAndBooleans) {
  EXPECT_DOUBLE_EQ(MATH_RealAbsoluteValue(-3.25), 3.25);
  // A comparison with 0.0 would pass either way, since -0.0 == 0.0; only the sign bit shows that
  // it was cleared.
  EXPECT_FALSE(std::signbit(MATH_RealAbsoluteValue(-0.0)));
  EXPECT_DOUBLE_EQ(MATH_RealSquareRoot(2.25), 1.5);
  // NaN compares unequal even to itself, hence isnan instead of an equality check.
  EXPECT_TRUE(std::isnan(MATH_RealSquareRoot(-1.0)));
  EXPECT_DOUBLE_EQ(MATH_IntegerToReal(-7), -7.0);
  EXPECT_EQ(MATH_BooleanToInteger(true), 1);
  EXPECT_EQ(MATH_BooleanToInteger(false), 0);
  EXPECT_TRUE(MATH_IntegerToBoolean(-5));
  EXPECT_FALSE(MATH_IntegerToBoolean(0));
  EXPECT_EQ(MATH_BitwiseAND(0x0F0F, 0x00FF), 0x000F);
  EXPECT_EQ(MATH_BitwiseOR(0x0F00, 0x00F0), 0x0FF0);
}

TEST(MathBridge, ChecksumFoldsAllFourBytesWithXor) {
  EXPECT_EQ(MATH_ChecksumOR(0, 0x01020304), 4);  // 1 ^ 2 ^ 3 ^ 4
  // Folding the same word in twice cancels it: 4 ^ 4 is 0.
  EXPECT_EQ(MATH_ChecksumOR(MATH_ChecksumOR(0, 0x01020304), 0x01020304), 0);
  EXPECT_EQ(MATH_ChecksumOR(0, static_cast<int>(0xFF000000u)), 0xFF);  // top byte of a negative value
  // The running value is not cut to 8 bits: high bits of the checksum survive.
  EXPECT_EQ(MATH_ChecksumOR(0x1200, 0x00000034), 0x1234);
  // A data-sheet section folded field by field.
  int sum = 0;
  // The fields grow from one byte to four; the missing upper bytes are zero and leave the XOR
  // unchanged.
  for (int field : {0x11, 0x2233, 0x445566, 0x778899AA}) sum = MATH_ChecksumOR(sum, field);
  EXPECT_EQ(sum, 0x11 ^ 0x22 ^ 0x33 ^ 0x44 ^ 0x55 ^ 0x66 ^ 0x77 ^ 0x88 ^ 0x99 ^ 0xAA);
}

TEST(MathBridge, EnumerationsPassUnchangedIncludingUninitialised) {
  // The first two types have a bridge function in both directions; the others are entered with a
  // cast because only their way to int exists.
  for (int v : {-1, 0, 1, 5}) {
    EXPECT_EQ(MATH_DetTypeToInteger(MATH_IntegerToDetType(v)), v);
    EXPECT_EQ(MATH_InjTypeToInteger(MATH_IntegerToInjType(v)), v);
    EXPECT_EQ(MATH_CalorieTypeToInteger(static_cast<SYS_CALORIE_UNITS_t>(v)), v);
    EXPECT_EQ(MATH_ChannelSettingToInteger(static_cast<SYS_CHANNEL_SETTING_t>(v)), v);
    EXPECT_EQ(MATH_EDSAMISettingToInteger(static_cast<SYS_EDS_AMI_t>(v)), v);
    EXPECT_EQ(MATH_EDSCCBSettingToInteger(static_cast<SYS_EDS_CCB_t>(v)), v);
    EXPECT_EQ(MATH_EDSCOLSettingToInteger(static_cast<SYS_EDS_COL_REF_t>(v)), v);
    EXPECT_EQ(MATH_InstrumentStatusToInteger(static_cast<SYS_INSTRUMENT_STATUS_t>(v)), v);
    EXPECT_EQ(MATH_RunmodeStateToInteger(static_cast<SYS_RUNMODE_STATE_t>(v)), v);
    EXPECT_EQ(MATH_RunTypeToInteger(static_cast<SYS_RUN_TYPE_t>(v)), v);
    EXPECT_EQ(MATH_EMMethodToInteger(static_cast<SYS_EM_CALC_METHOD_t>(v)), v);
  }
}

class MathBridgeReadParam : public ::testing::Test {
 protected:
  // Runs before each test, so that a result set for ReadParam_i in one is not carried into the
  // next.
  void SetUp() override { doubles::reset(); }
};

TEST_F(MathBridgeReadParam, AsksTheParameterServerWithClassTwoAndPeakAsStep) {
  doubles::setResult("ReadParam_i.real", 12.5);
  // Three different arguments, so a swap of channel, peak or parameter ID would show in the
  // recorded call.
  EXPECT_DOUBLE_EQ(MATH_ReadParamReal(3, 179, 7), 12.5);
  // ConnectionClass, MethodID, Channel, StepID (the peak), ParmID.
  EXPECT_EQ(doubles::lastCall(), "ReadParam_i(2,0,3,7,179)");
}

TEST_F(MathBridgeReadParam, IntegerParameterAnswersThroughIntegerOutput) {
  doubles::setResult("ReadParam_i.int", 7);  // real output stays at its preset -1
  EXPECT_DOUBLE_EQ(MATH_ReadParamReal(1, 10, 0), 7.0);
}

TEST_F(MathBridgeReadParam, FailureReturnsTheRealOutput) {
  testsupport::ThreadLogCapture log;
  doubles::setResult("ReadParam_i", 5);
  // The integer output is filled on purpose: getting -1.0 and not 7 proves that the integer
  // fallback is skipped after a failure.
  doubles::setResult("ReadParam_i.int", 7);
  EXPECT_DOUBLE_EQ(MATH_ReadParamReal(1, 10, 4), -1.0);
  EXPECT_EQ(log.count("MATH_ReadParamReal: ReadParam_i failed aChannel [1] aParamID [10] aPeakNr[4]\n"), 1u);
}

}  // namespace
