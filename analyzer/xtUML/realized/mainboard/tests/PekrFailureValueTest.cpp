// Every accessor family's answer to an argument out of range, and the documented odd values.
#include <functional>

#include "PekrBridge.h"
#include "PekrShellFixture.h"

using namespace pekrtest;

// Calls the accessors with channel, entry, level, point and character arguments just outside their
// ranges and compares each answer with the failure value expected of that accessor. The getters
// are wrapped in closures that share one (channel, entry) signature, so a single loop can walk
// functions with different return types and argument counts. Results are published for the
// channels first, so that an unchecked read finds data instead of an empty record. Setters are
// judged by their bool result, and the last test pins stored values together with what reads back.
class PekrFailureValueTest : public PekrShellTest {};

namespace {

// Integer, byte and real results are all widened to double so that one comparison serves every
// row. The failure values used, such as -1, 1 and 255, are exact in a double, so EXPECT_EQ needs
// no tolerance.
struct Getter {
  const char* what;
  // Takes both indices even for getters that need the channel alone; the CH wrapper drops the
  // second.
  std::function<double(int c, int e)> get;
  // Each pair has one index out of range and the other in range, so a failure value can be traced
  // to a single check.
  std::vector<std::pair<int, int>> bad;  // (channel, entry)
  double fail;
};

// Channel 0 and 5; for rows also entry 0 and 31, for result peaks and lines 0 and 101.
#define CH(fn) #fn, [](int c, int) { return static_cast<double>(fn(c)); }, {{0, 1}, {5, 1}}
// Expands to the first three initialisers of a Getter, and the table row adds the failure value.
// The pairs with channel 1 can be refused only for their entry, and those with entry 1 only for
// their channel.
#define ROW(fn) #fn, [](int c, int e) { return static_cast<double>(fn(c, e)); }, {{0, 1}, {5, 1}, {1, 0}, {1, 31}}
// The in-range index is 2 here, which lies within the 5 peaks and lines that the test publishes,
// so a missing peak cannot be the cause of the failure value.
#define PEAK(fn) \
  #fn, [](int c, int e) { return static_cast<double>(fn(c, e)); }, {{0, 2}, {5, 2}, {2, 0}, {2, 101}}

}  // namespace

TEST_F(PekrFailureValueTest, GettersGiveTheirFailureValueOutOfRange) {
  // Some result to read, so a getter that ignores its range check is seen.
  pekr::Results r{};
  r.NumberPeakResults = r.NumPeaksDetected = r.NumIdentifiedPeaksDetected = r.NumberOfLines = 5;
  // 7 matches none of the failure values in the table below, so an area or table index read from a
  // wrong slot cannot pass for a refusal.
  for (auto& p : r.peakResults) p.Area = p.PeakIDTblIdx = 7;
  // Channels count from 1 to 4, which makes 0 and 5 the nearest values outside.
  for (int c = 1; c <= 4; ++c) pekr::publishChannel(c, r);
  // The number that ends a row belongs to that getter alone: GetInverseRFYesNo fails with 1,
  // GetModel with 255, GetDeltaTimeParam with 0.0. A caller has to know which getter it asked
  // before it can recognise a failure.
  const Getter cases[] = {
      {CH(GetPEKRCalculationType), 0},      {CH(GetBlankBaselineSubtractYesNo), 0},
      {CH(GetNoiseReductionParam), -1},     {CH(GetUseRelativeThresholdParam), -1},
      {CH(GetComputeBaselinesParam), -1},   {CH(GetSpikeReductionParam), -1.0},
      {CH(GetDeltaTimeParam), 0.0},         {CH(GetDelayTimeParam), -1.0},
      {CH(GetResponseMode), -1},            {CH(GetCalibrationType), -1},
      {CH(GetNormalizeToYesNo), -1},        {CH(GetNormalizeToPercentage), -1},
      {CH(GetFactorType), -1},              {CH(GetUseRefYesNo), -1},
      {CH(GetInverseRFYesNo), 1},           {CH(GetManCoefUpdateLock), 255},
      {CH(GetRFUnknownPeaks), -1.0},        {CH(GetNumberOfEvents), -1},
      {CH(GetNumberPeakTableEntries), -1},  {CH(GetReferenceMode), 0},
      {CH(GetRRTPeakNumber), -1},           {CH(GetRetentionTimeUpdatePercent), -1},
      {CH(GetNumberCalibrationTableEntries), -1},
      {CH(GetNumberOfDetectedPeaks), -1},   {CH(GetNoise), -1.0},
      {CH(GetNumberLines), -1},             {CH(GetNumberPeakResults), -1},
      {CH(GetNumPeaksDetected), -1},        {CH(GetNumIdentifiedPeaksDetected), -1},
      {CH(GetNumUnIdentifiedPeaksDetected), -1},
      {CH(GetTotalAreaCalculatedForRun), -1.0}, {CH(GetTotalHeightCalculatedForRun), -1.0},
      {CH(GetTotalRunErrorsOrExceptions), -1},  {CH(GetTotalMethodWindows), -1.0},
      {ROW(GetInitialRFCheckPerc), 0},      {ROW(GetCurrentRFCheckPerc), 0},
      {ROW(GetEventID), -1},                {ROW(GetEventTime), -1.0},
      {ROW(GetEventIntegerValue), -1},      {ROW(GetEventRealValue), -1.0},
      {ROW(GetPeakRetentionTime), -1.0},    {ROW(GetWindowAbsolutePart), -1.0},
      {ROW(GetWindowPercentagePart), -1},   {ROW(GetCalibratePeak), 0},
      {ROW(GetReferencePeak), 0},           {ROW(GetSelectPeakMode), 0},
      {ROW(GetGOSTExpectedUncertaintyMeasurementCoeffA), 0.0},
      {ROW(GetGOSTExpectedUncertaintyMetrologyCoeffB), 0.0},
      {ROW(GetManualRespFactor), -1.0},     {ROW(GetInverseRFValue), -1.0},
      {ROW(GetModel), 255},                 {ROW(GetForceThruOriginYesNo), 255},
      {ROW(GetWeightingModel), 255},        {ROW(GetUseRespFactorFromOther), 255},
      {ROW(GetLinearCoef), -1.0},           {ROW(GetInterceptCoef), -1.0},
      {ROW(GetQuadraticCoef), -1.0},        {ROW(GetCubicCoef), -1.0},
      {ROW(GetVerificationMinimumPercent), 255}, {ROW(GetVerificationMaximumPercent), 255},
      {ROW(GetCalibrationCurveType), 255},  {ROW(GetUseManualResponseFactor), 1},
      {ROW(GetInitialRF), 0.0},             {ROW(GetCurrentRF), 0.0},
      {ROW(GetFieldCalibFactor), 0.0},      {ROW(GetRelativeRF), 0.0},
      {ROW(GetNumberCalibrationSamples), -1},
      {ROW(GetResultPeakWithIndexNumber), 0},  {ROW(GetPeakAreaIndexed), 0.0},
      {ROW(GetPeakResultRetentionTimeIndexed), 0.0},
      {PEAK(GetPeakStartTime), -1.0},       {PEAK(GetCorePeakRetentionTime), -1.0},
      {PEAK(GetPeakEndTime), -1.0},         {PEAK(GetCorePeakArea), -1.0},
      {PEAK(GetCorePeakHeight), -1.0},      {PEAK(GetLeftInflexionPointTime), -1.0},
      {PEAK(GetRightInflexionPointTime), -1.0},
      {PEAK(GetLineStartTime), -1.0},       {PEAK(GetLineEndTime), -1.0},
      {PEAK(GetLineStartValue), -1.0},      {PEAK(GetLineEndValue), -1.0},
      {PEAK(GetLineType), -1},              {PEAK(GetPeakBaselineIndex), -1},
      {PEAK(GetMotherPeakIndex), -1},       {PEAK(GetPeakArea), -1.0},
      {PEAK(GetPeakHeight), -1.0},          {PEAK(GetPeakCalculatedAmount), -1.0},
      {PEAK(GetPeakWidth), -1.0},           {PEAK(GetPeakRRT), -1.0},
      {PEAK(GetPeakResultRetentionTime), -1.0}, {PEAK(GetPeakAsymmetry), -1.0},
      {PEAK(GetQuantity), -1.0},            {PEAK(GetNewRF), -1.0},
      {PEAK(GetUsedRF), -1.0},              {PEAK(GetPreviousRF), -1.0},
      {PEAK(GetRetWindowLeft), -1.0},       {PEAK(GetRetWindowRight), -1.0},
      {PEAK(GetRetWindowShift), -1.0},      {PEAK(GetPeakSeparationCode), -1},
      {PEAK(GetPeakIdentifiedYesNo), -1},   {PEAK(GetPeakErrorOrExceptions), -1},
      {PEAK(GetResultsPeakIDTableIndex), -1}, {PEAK(GetVerificationResults), -1},
      {PEAK(GetRunErrorsOrExceptions), -1}, {PEAK(GetCalibPeakAlarm), -1},
      {PEAK(GetMethodRetWindowLeft), -1.0}, {PEAK(GetMethodRetWindowRight), -1.0},
      {PEAK(PEKRSH_BRIDGE_GetPeakArea), -1.0}, {PEAK(PEKRSH_BRIDGE_GetBaselineIndex), -1},
  };
  for (const Getter& g : cases) {
    // EXPECT lets the loop go on, so one run lists every getter and pair that disagrees.
    for (auto [c, e] : g.bad) EXPECT_EQ(g.fail, g.get(c, e)) << g.what << "(" << c << ", " << e << ")";
  }
}

// Covers the accessors that take a third index. Most rows keep channel and entry valid, so the
// level, point or character index is the sole reason for the failure value.
TEST_F(PekrFailureValueTest, ElementGettersAndSettersCheckLevelPointAndCharacter) {
  struct Case {
    const char* what;
    std::function<double()> get;
    double fail;
  } cases[] = {
      {"level 0", [] { return GetLevelQuantity(1, 1, 0); }, -1.0},
      {"level 9", [] { return GetLevelQuantity(1, 1, 9); }, -1.0},
      {"level entry 31", [] { return GetLevelQuantity(1, 31, 1); }, -1.0},
      {"point 0", [] { return GetCalibrationPointX(4, 30, 0); }, -1.0},
      {"point 81", [] { return GetCalibrationPointY(4, 30, 81); }, -1.0},
      {"point level 81", [] { return static_cast<double>(GetCalibrationPointLevel(4, 30, 81)); }, 0},
      {"point channel 5", [] { return GetCalibrationPointX(5, 1, 1); }, -1.0},
      {"char 0", [] { return static_cast<double>(GetPeakName(1, 1, 0)); }, 0},
      {"char 21", [] { return static_cast<double>(GetPeakName(1, 1, 21)); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fail, c.get()) << c.what;
  // Levels 0 and 9 lie on either side of the accepted 1 to 8.
  EXPECT_FALSE(SetLevelQuantity(1, 1, 0, 1.0));
  EXPECT_FALSE(SetLevelQuantity(1, 1, 9, 1.0));
  EXPECT_FALSE(SetCalibrationPointX(4, 30, 81, 1.0));
  // Point 80 is a valid index, so it is the level value 9 that is refused here. The next line
  // turns this round, with level 1 and point 0.
  EXPECT_FALSE(SetCalibrationPointLevel(4, 30, 80, 9));
  EXPECT_FALSE(SetCalibrationPointLevel(4, 30, 0, 1));
  EXPECT_FALSE(SetPeakName(1, 1, 21, 'A'));
  EXPECT_FALSE(SetInitialRFCheckPerc(1, 31, 5));
  // The highest channel, entry and point must be accepted together, which guards against a limit
  // set one too low.
  EXPECT_TRUE(SetCalibrationPointX(4, 30, 80, 1.0));
  EXPECT_TRUE(SetLevelQuantity(4, 30, 8, 2.0));
}

TEST_F(PekrFailureValueTest, DocumentedValues) {
  EXPECT_FALSE(SetPEKRCalculationType(5, 1));
  EXPECT_TRUE(SetInitialRF(1, 5, 0.8));
  EXPECT_FALSE(SetInitialRF(1, 31, 0.8));
  ASSERT_TRUE(SetDeltaTimeParam(2, 0.0));
  // The setter accepts zero and negative steps, but they read back as 1/6000, about 0.000167. A
  // reading of 0.0 therefore still means a channel out of range.
  EXPECT_EQ(1.0 / 6000.0, GetDeltaTimeParam(2));
  ASSERT_TRUE(SetDeltaTimeParam(2, -1.0));
  EXPECT_EQ(1.0 / 6000.0, GetDeltaTimeParam(2));
  ASSERT_TRUE(SetDeltaTimeParam(2, 0.002));
  EXPECT_EQ(0.002, GetDeltaTimeParam(2));
  // Run settings in memory are plain stores.
  EXPECT_TRUE(SetRFCalcType(2));
  // The setter takes a plain number while the bridge getter is compared as the enum type, hence
  // the cast.
  EXPECT_EQ(SYS_RFCALCTYPE_t(2), PEKRSH_BRIDGE_GetRFCalcType());
  EXPECT_TRUE(SetCalibrationStatus(3));
  EXPECT_EQ(SYS_CALIBRATION_STATUS_t(3), PEKRSH_BRIDGE_GetCalibrationStatus());
  // A clamp or range check would show at once with a negative count, either as false or as another
  // value read back.
  EXPECT_TRUE(SetTotalReplicates(-4));
  EXPECT_EQ(-4, GetTotalReplicates());
}
