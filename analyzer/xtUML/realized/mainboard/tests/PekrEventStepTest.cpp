// The PC's numbered timed events: what each setter stores, and how a stored step maps back.
#include <functional>

#include "PekrBridge.h"
#include "PekrEventSteps.h"
#include "PekrShellFixture.h"

using namespace pekrtest;

namespace {

// The markers start above every code and value in the table, so they cannot be confused with a
// literal 0 or 1 that a setter stores.
constexpr int kKeep = 1 << 30;  // the field is not written
constexpr int kReal = kKeep + 1;   // the real value (real column) or the real truncated (int column)
constexpr int kInt = kKeep + 2;    // the integer value

using Setter = std::function<bool(int channel, int step, double value)>;
#define R(name) [](int c, int s, double v) { return name(c, s, v); }
#define I(name) [](int c, int s, double v) { return name(c, s, static_cast<int>(v)); }
#define P(name) [](int c, int s, double) { return name(c, s); }

// The numbered list as the PC knows it: number, setter, code, intValue, realValue.
struct Step {
  // intValue and realValue hold either the literal that is stored or one of the markers above. On
  // and off forms share a code and differ only in intValue.
  int number;
  Setter set;
  int code, intValue, realValue;
} const kSteps[] = {
    {1, R(SetPeakWidth), 0, kKeep, kReal},
    {2, R(SetThreshold), 5, kReal, kReal},
    {3, P(DoublePeakWidthNow), 1, kKeep, kKeep},
    {4, P(HalvePeakWidthNow), 2, kKeep, kKeep},
    {5, P(EstimateThreshold), 101, kKeep, kKeep},
    {6, P(ComputeNoiseOn), 1000, 1, kKeep},
    {7, P(ComputeNoiseOff), 1000, 0, kKeep},
    {8, R(AddToThreshold), 6, kReal, kReal},
    {9, I(SetMinimalHeight), 402, kInt, kInt},
    {10, R(SetMinimalArea), 401, kReal, kReal},
    {11, I(SetMinimalHeightPercent), 404, kInt, kInt},
    {12, I(SetMinimalAreaPercent), 403, kInt, kInt},
    {13, P(TurnIntegrationOn), 10, 1, kKeep},
    {14, P(TurnIntegrationOff), 10, 0, kKeep},
    {15, P(StartPeakNow), 201, kKeep, kKeep},
    {16, P(EndPeakNow), 202, kKeep, kKeep},
    {17, P(SplitPeakNow), 203, kKeep, kKeep},
    {18, P(DetectNegativePeaksOn), 104, 1, kKeep},
    {19, P(DetectNegativePeaksOff), 104, 0, kKeep},
    {20, P(AddPeaksOn), 501, 1, kKeep},
    {21, P(AddPeaksOff), 501, 0, kKeep},
    {22, P(BaselineValleyToValleyOn), 350, 1, kKeep},
    {23, P(BaselineValleyToValleyOff), 350, 0, kKeep},
    {24, P(HorizontalBaselineOn), 301, 1, kKeep},
    {25, P(HorizontalBaselineOff), 301, 0, kKeep},
    {26, P(HorizBaselineByPeakOn), 306, 1, kKeep},
    {27, P(HorizBaselineByPeakOff), 306, 0, kKeep},
    {28, P(BackwardHorizBaselineOn), 302, 1, kKeep},
    {29, P(BackwardHorizBaselineOff), 302, 0, kKeep},
    {30, P(HorizBackByPeakOn), 307, 1, kKeep},
    {31, P(HorizBackByPeakOff), 307, 0, kKeep},
    {32, P(ForceBaselineOn), 303, 1, kKeep},
    {33, P(ForceBaselineOff), 303, 0, kKeep},
    {34, P(ForceBaselineByPeakOn), 304, 1, kKeep},
    {35, P(ForceBaselineByPeakOff), 304, 0, kKeep},
    {36, P(BaselineNow), 351, kKeep, kKeep},
    {37, P(BaselineNextValley), 352, kKeep, kKeep},
    {38, I(SetSkimRatio), 7, kInt, kInt},
    {39, P(TangentSkimNextPeaksOn), 320, 1, kKeep},
    {40, P(TangentSkimNextPeaksOff), 320, 0, kKeep},
    {41, P(TangentSkimRearOn), 321, 1, kKeep},
    {42, P(TangentSkimRearOff), 321, 0, kKeep},
    {43, P(TangentSkimFrontOn), 322, 1, kKeep},
    {44, P(TangentSkimFrontOff), 322, 0, kKeep},
    {45, P(ExponentialSkimNextPeaksOn), 323, 1, kKeep},
    {46, P(ExponentialSkimNextPeaksOff), 323, 0, kKeep},
    {47, P(ExponentialSkimRearOn), 324, 1, kKeep},
    {48, P(ExponentialSkimRearOff), 324, 0, kKeep},
    {49, P(ExponentialSkimFrontOn), 325, 1, kKeep},
    {50, P(ExponentialSkimFrontOff), 325, 0, kKeep},
    {51, R(SetSolventThreshold), 8, kReal, kReal},
};
#undef R
#undef I
#undef P

// Neither old value is written by a setter in these tests, so finding it afterwards proves that
// the field was left alone.
constexpr int kOldInt = 777;
constexpr double kOldReal = 777.25;

// Writes the table directly, so the setters under test have no part in the preparation. Steps
// count from 1 but table rows from 0, hence s - 1, while the channel is passed unchanged.
void plantOldStep(int c, int s) {
  ASSERT_EQ(0, PMechWriteTableInt(SYS_PDB_INDEX_PEKR_EVENT_CODE_e, c, s - 1, 9999));
  ASSERT_EQ(0, PMechWriteTableInt(SYS_PDB_INDEX_PEKR_EVENT_INTVALUE_e, c, s - 1, kOldInt));
  ASSERT_EQ(0, PMechWriteTableD(SYS_PDB_INDEX_PEKR_EVENT_REALVALUE_e, c, s - 1, kOldReal));
  ASSERT_EQ(0, PMechWriteTableD(SYS_PDB_INDEX_PEKR_EVENT_TIME_e, c, s - 1, 4.5));
}

}  // namespace

class PekrEventStepTest : public PekrShellTest {};

TEST_F(PekrEventStepTest, EachNumberStoresItsCodeAndValuesAndMapsBackToItself) {
  ASSERT_EQ(51u, sizeof(kSteps) / sizeof(kSteps[0]));
  // Real kinds get 12.7 and -12.7 (truncated toward zero), integer kinds 250 and -3.
  for (const Step& st : kSteps) {
    for (int sign : {1, -1}) {
      const bool realKind = st.realValue == kReal;
      // Setters without a value also receive 250 or -3 here, and their wrapper ignores it.
      const double v = realKind ? 12.7 * sign : (sign > 0 ? 250.0 : -3.0);
      // Spreads the numbers over channels 1 to 4 and steps 1 to 30. Number 30, for example, goes
      // to channel 3, step 1.
      const int c = 1 + st.number % 4, s = 1 + st.number % 30;
      SCOPED_TRACE("number " + std::to_string(st.number) + " value " + std::to_string(v));
      plantOldStep(c, s);
      ASSERT_TRUE(st.set(c, s, v));
      EXPECT_EQ(st.code, GetEventID(c, s));
      // Works out the integer column: the old value, the truncated real, the integer argument or
      // the fixed on/off literal.
      const int wantInt = st.intValue == kKeep ? kOldInt
                          : st.intValue == kReal ? (sign > 0 ? 12 : -12)
                          : st.intValue == kInt  ? static_cast<int>(v)
                                                 : st.intValue;
      EXPECT_EQ(wantInt, GetEventIntegerValue(c, s));
      // Integer setters store their argument in the real column too, so -3 is expected there as
      // -3.0.
      const double wantReal = st.realValue == kKeep ? kOldReal : v;
      EXPECT_EQ(wantReal, GetEventRealValue(c, s));
      EXPECT_EQ(4.5, GetEventTime(c, s));
      // Exactly one number describes the stored step.
      int matches = 0;
      for (const Step& other : kSteps) {
        // Rows with a literal 0 or 1 also need the stored integer to tell on from off: code 10 is
        // number 13 when it is not zero and 14 when it is. For the other rows the code is enough,
        // whatever integer is stored.
        const bool onOff = other.intValue == 0 || other.intValue == 1;
        if (other.code == GetEventID(c, s) && (!onOff || other.intValue == (GetEventIntegerValue(c, s) != 0))) {
          ++matches;
        }
      }
      EXPECT_EQ(1, matches);
      EXPECT_EQ(st.number, pekr::eventStepNumber(GetEventID(c, s), GetEventIntegerValue(c, s)));
    }
  }
}

TEST_F(PekrEventStepTest, ChangedStepKeepsTheFieldsItsNewKindDoesNotWrite) {
  ASSERT_TRUE(SetThreshold(2, 4, 12.7));
  // Switching integration on writes the code and the integer only, so the threshold's 12 becomes 1
  // while its 12.7 stays in the real column.
  ASSERT_TRUE(TurnIntegrationOn(2, 4));
  EXPECT_EQ(10, GetEventID(2, 4));
  EXPECT_EQ(1, GetEventIntegerValue(2, 4));
  EXPECT_EQ(12.7, GetEventRealValue(2, 4));
  ASSERT_TRUE(TurnIntegrationOff(2, 4));
  // Code 10 is stored for both forms; the integer 0 alone makes this number 14 and not 13.
  EXPECT_EQ(14, pekr::eventStepNumber(GetEventID(2, 4), GetEventIntegerValue(2, 4)));
}

TEST_F(PekrEventStepTest, StepSettersCheckChannelAndStepAndWriteNothingOutOfRange) {
  plantOldStep(1, 30);
  // Each pair is just outside one limit: channels 0 and 5, steps 0 and 31.
  for (auto [c, s] : std::vector<std::pair<int, int>>{{0, 1}, {5, 1}, {1, 0}, {1, 31}}) {
    for (const Step& st : kSteps) EXPECT_FALSE(st.set(c, s, 1.0)) << st.number << " " << c << "/" << s;
  }
  // Step 30 is where a step number of 31 would land if it were cut down to the last one instead of
  // being refused.
  EXPECT_EQ(9999, GetEventID(1, 30));
  // The last step itself is valid, so the refusals above do not come from a limit that is one too
  // low.
  EXPECT_TRUE(SetSkimRatio(1, 30, 3));
  EXPECT_EQ(7, GetEventID(1, 30));
}

TEST_F(PekrEventStepTest, BridgeFormsPassTheirArgumentsInTheModelsOrder) {
  // This form takes channel, step, value. The numbers differ from each other, so swapped arguments
  // would land in another step or store another value.
  ASSERT_TRUE(PEKRSH_BRIDGE_SetThreshold(1, 3, 7));
  EXPECT_EQ(5, GetEventID(1, 3));
  EXPECT_EQ(7, GetEventIntegerValue(1, 3));
  EXPECT_EQ(7.0, GetEventRealValue(1, 3));
  // Here the value stands between channel and step, unlike in the setter it calls, which takes the
  // step second. The area and skim ratio forms below do the same.
  ASSERT_TRUE(PEKRSH_BRIDGE_SetPeakWidth(2, 0.25, 5));
  EXPECT_EQ(0.25, GetEventRealValue(2, 5));
  ASSERT_TRUE(PEKRSH_BRIDGE_SetMinimalArea(3, 40, 6));
  EXPECT_EQ(401, GetEventID(3, 6));
  EXPECT_EQ(40.0, GetEventRealValue(3, 6));
  ASSERT_TRUE(PEKRSH_BRIDGE_SetSkimRatio(4, 9, 7));
  EXPECT_EQ(9, GetEventIntegerValue(4, 7));
  ASSERT_TRUE(PEKRSH_BRIDGE_SetPeakEventTime(1, 2.5, 8));
  EXPECT_EQ(2.5, GetEventTime(1, 8));
  ASSERT_TRUE(PEKRSH_BRIDGE_TurnIntegrationOff(1, 9));
  EXPECT_EQ(0, GetEventIntegerValue(1, 9));
  // The character position comes before the character and the entry last, while GetPeakName takes
  // the entry before the position. The bridge getter keeps the bridge's order.
  ASSERT_TRUE(PEKRSH_BRIDGE_SetPeakName(2, 3, 'M', 4));
  EXPECT_EQ('M', GetPeakName(2, 4, 3));
  EXPECT_EQ('M', PEKRSH_BRIDGE_GetPeakName(2, 3, 4));
  ASSERT_TRUE(PEKRSH_BRIDGE_SetLinearCoef(1, 2.5, 6));
  EXPECT_EQ(2.5, GetLinearCoef(1, 6));
  ASSERT_TRUE(PEKRSH_BRIDGE_SetCalibrationCurveType(1, 3, 6));
  EXPECT_EQ(3, GetCalibrationCurveType(1, 6));
  // The value comes first and the channel second, and the same holds for the baseline form below.
  // Swapped arguments would set channel 3 instead of channel 2.
  ASSERT_TRUE(PEKRSH_BRIDGE_SetCalibrationType(SYS_CALIBRATION_TYPE_IN_STD_e, 2));
  EXPECT_EQ(3, GetCalibrationType(2));
  ASSERT_TRUE(PEKRSH_BRIDGE_SetBlankBaselineSubtractYesNo(SYS_YES_NO_YES_e, 3));
  EXPECT_EQ(1, GetBlankBaselineSubtractYesNo(3));
  ASSERT_TRUE(SetInitialRF(2, 5, 0.8));
  EXPECT_EQ(0.8, PEKRSH_BRIDGE_GetPeakInitialRF(2, 5));
  // The number of levels and the calibration cycle are not kept per channel, so these forms take
  // the value alone.
  ASSERT_TRUE(PEKRSH_BRIDGE_SetNumberLevels(6));
  EXPECT_EQ(6, GetNumberLevels());
  ASSERT_TRUE(PEKRSH_BRIDGE_SetGOSTCalibrationCycle(3));
  EXPECT_EQ(3, GetGOSTCalibrationRunCycle());
  // The stored number is 2, not 1, so this shows that the bridge reports a value other than 1 as
  // accepted too.
  SetGOSTCalibrationAccepted(2);
  EXPECT_TRUE(PEKRSH_BRIDGE_GetGOSTCalibrationAccepted());
  ASSERT_TRUE(SetRunTypeRetUpdate(6));
  EXPECT_EQ(6, PEKRSH_BRIDGE_GetRetUpdateRunType());
}
