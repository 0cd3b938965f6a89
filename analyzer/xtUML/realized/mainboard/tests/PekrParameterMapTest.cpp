// The parameter numbers reach the accessors the parameter server's list names, in its order.
#include <string>
#include <vector>

#include "PekrParameterMap.h"
#include "PekrShellFixture.h"

using namespace pekrtest;

namespace {

// Consecutive numbers from `first`, one operation name each ("" = none).
struct NumberRun {
  // Parameter number of names[0]; names[k] belongs to first + k, so the third name of the run
  // starting at 1156 is expected at 1158.
  int first;
  std::vector<const char*> names;
};

// Expected read names. A range that shares one accessor is listed by its ends:
// GetCalibrationPointX stands at 1258 and 1287 for points 1 and 30, and GetCalibrationPointY runs
// from there to 1317. The numbers between such ends are not looked up by this test. An empty name
// means that the number cannot be read; 1104, for instance, has a writer but no reader.
const NumberRun kReads[] = {
    {153, {"GetOverallCalibAlarm"}},
    {1100, {"GetPEKROnOff", "GetPEKRRunType", "GetPEKRCalculationType", "GetBlankBaselineSubtractYesNo", ""}},
    {1156, {"GetEventID", "GetEventTime", "GetEventIntegerValue", "GetEventRealValue", "GetNumberOfDetectedPeaks",
            "GetPeakStartTime", "GetCorePeakRetentionTime", "GetPeakEndTime", "GetCorePeakArea", "GetCorePeakHeight",
            "GetLeftInflexionPointTime", "GetRightInflexionPointTime", "GetNoise", "GetNoiseReductionParam",
            "GetUseRelativeThresholdParam", "GetComputeBaselinesParam", "GetSpikeReductionParam", "GetDeltaTimeParam",
            "GetDelayTimeParam", "GetReferenceMode", "GetPeakName"}},
    {1195, {"GetPeakName", "GetPeakRetentionTime", "GetWindowAbsolutePart", "GetWindowPercentagePart",
            "GetCalibratePeak", "GetReferencePeak", "GetSelectPeakMode", "GetNumberPeakResults", "GetPeakArea",
            "GetPeakHeight", "GetPeakCalculatedAmount", "GetPeakSeparationCode", "GetPeakWidth", "GetPeakRRT",
            "GetPeakIdentifiedYesNo", "GetPeakErrorOrExceptions", "GetVerificationResults",
            "GetRunErrorsOrExceptions", "GetNumPeaksDetected", "GetNumIdentifiedPeaksDetected",
            "GetNumUnIdentifiedPeaksDetected", "GetTotalAreaCalculatedForRun", "GetTotalHeightCalculatedForRun",
            "GetResultsPeakIDTableIndex", "GetPeakResultRetentionTime", "GetTotalRunErrorsOrExceptions",
            "GetResponseMode", "GetCalibrationType", "GetNormalizeToYesNo", "GetNormalizeToPercentage",
            "GetFactorType", "GetUseRefYesNo", "GetNumberLevels", "GetInverseRFYesNo", "GetManCoefUpdateLock",
            "GetLevelQuantity", "GetLevelQuantity", "GetLevelQuantity", "GetLevelQuantity", "GetLevelQuantity",
            "GetLevelQuantity", "GetInverseRFValue", "GetModel", "GetForceThruOriginYesNo", "GetWeightingModel",
            "GetUseRespFactorFromOther", "GetInterceptCoef", "GetLinearCoef", "GetCubicCoef", "GetQuadraticCoef",
            "GetManualRespFactor", "GetVerificationMinimumPercent", "GetVerificationMaximumPercent",
            "GetCalibrationCurveType", "GetNumberLines", "GetLineStartTime", "GetLineEndTime", "GetLineStartValue",
            "GetLineEndValue", "GetLineType", "GetPeakBaselineIndex", "GetMotherPeakIndex",
            "GetNumberCalibrationSamples", "GetCalibrationPointX"}},
    {1287, {"GetCalibrationPointX", "GetCalibrationPointY"}},
    {1317, {"GetCalibrationPointY", "GetPeakAsymmetry", "GetUseManualResponseFactor", "GetRRTPeakNumber",
            "GetRetentionTimeUpdatePercent", "GetInitialRF", "GetCurrentRF", "GetNewRF", "GetInitialRFMode",
            "GetRFUnknownPeaks", "GetCalibAlarmMode", "GetInitialRFCheckPerc", "GetCurrentRFCheckPerc",
            "GetCalibPeakAlarm", "GetOverallCalibAlarm", "GetRetWindowLeft", "GetRetWindowRight", "GetRetWindowShift",
            "GetTotalMethodWindows", "GetMethodRetWindowLeft", "GetMethodRetWindowRight", "GetCalibTotalLevels",
            "GetRunTypeRetUpdate", "GetCalibrationPointLevel"}},
    {1369, {"GetCalibrationPointLevel", "", "", "", "", "", "GetPeakAreaIndexed", "GetPeakHeightIndexed",
            "GetPeakCalculatedAmountIndexed", "GetPeakResultRetentionTimeIndexed", "GetUsedRF", "GetPeakWidthIndexed",
            "GetPeakStartIndexed", "GetPeakEndIndexed", "GetPeakAsymIndexed", "GetCalibrationPointY",
            "GetCalibrationPointX", "GetCalibrationPointLevel", "GetCalibrationMethod", ""}},
    {1400, {"GetLevelQuantity", "GetLevelQuantity", "GetFieldCalibFactor", "GetRelativeRF"}},
    {1420, {"GetRelativRwLimit"}},
    {1471, {"GetGOSTExpectedUncertaintyMeasurementCoeffA", "GetGOSTExpectedUncertaintyMeasurementCoeffB",
            "GetGOSTExpectedUncertaintyMetrologyCoeffA", "GetGOSTExpectedUncertaintyMetrologyCoeffB", ""}},
};

// Expected write names, kept apart from the reads because a number may have just one of the two:
// 1370 to 1373 can be written but not read, and measured results such as 1318 have a reader but no
// writer. "step setter" is compared literally, like the other names; it covers the 51 numbers from
// 1105 to 1155, again listed by its ends.
const NumberRun kWrites[] = {
    {1100, {"SetPEKROnOff", "SetPEKRRunType", "SetPEKRCalculationType", "SetBlankBaselineSubtractYesNo",
            "SetPeakEventTime", "step setter"}},
    {1155, {"step setter", "", "", "", "", "", "", "", "", "", "", "", "", "", "SetNoiseReductionParam",
            "SetUseRelativeThresholdParam", "SetComputeBaselinesParam", "SetSpikeReductionParam", "SetDeltaTimeParam",
            "SetDelayTimeParam", "SetReferenceMode", "SetPeakName"}},
    {1195, {"SetPeakName", "SetPeakRetentionTime", "SetWindowAbsolutePart", "SetWindowPercentagePart",
            "SetCalibratePeak", "SetReferencePeak", "SetSelectPeakMode", ""}},
    {1221, {"SetResponseMode", "SetCalibrationType", "SetNormalizeToYesNo", "SetNormalizeToPercentage",
            "SetFactorType", "SetUseRefYesNo", "SetNumberLevels", "SetInverseRFYesNo", "SetManCoefUpdateLock",
            "SetLevelQuantity", "SetLevelQuantity", "SetLevelQuantity", "SetLevelQuantity", "SetLevelQuantity",
            "SetLevelQuantity", "SetInverseRFValue", "SetModel", "SetForceThruOriginYesNo", "SetWeightingModel",
            "SetUseRespFactorFromOther", "SetInterceptCoef", "SetLinearCoef", "SetCubicCoef", "SetQuadraticCoef",
            "SetManualRespFactor", "SetVerificationMinimumPercent", "SetVerificationMaximumPercent",
            "SetCalibrationCurveType", ""}},
    {1318, {"", "SetUseManualResponseFactor", "SetRRTPeakNumber", "SetRetentionTimeUpdatePercent", "", "", "",
            "SetInitialRFMode", "SetRFUnknownPeaks", "SetCalibAlarmMode", "SetInitialRFCheckPerc",
            "SetCurrentRFCheckPerc", "", "", "", "", "", "", "", "", "SetCalibTotalLevels", "SetRunTypeRetUpdate", ""}},
    {1370, {"SetCalibrationPointY", "SetCalibrationPointX", "SetCalibrationPointLevel", "SetTotalCalibrationPoints",
            ""}},
    {1386, {"", "SetCalibrationMethod", ""}},
    {1400, {"SetLevelQuantity", "SetLevelQuantity", "SetFieldCalibFactor", "SetRelativeRF"}},
    {1420, {"SetRelativRwLimit"}},
    {1471, {"SetGOSTExpectedUncertaintyMeasurementCoeffA", "SetGOSTExpectedUncertaintyMeasurementCoeffB",
            "SetGOSTExpectedUncertaintyMetrologyCoeffA", "SetGOSTExpectedUncertaintyMetrologyCoeffB", ""}},
};

// Turns a null name into "", so that an operation missing from an entry compares equal to the
// empty strings in the tables.
std::string nameOf(const char* n) { return n ? n : ""; }

}  // namespace

// Adds no state of its own; the started database is needed because the later tests write through
// the parameter map and read the values back.
class PekrParameterMapTest : public PekrShellTest {};

TEST_F(PekrParameterMapTest, NumbersReachTheListedOperations) {
  for (const NumberRun& run : kReads) {
    for (std::size_t k = 0; k < run.names.size(); ++k) {
      const int n = run.first + static_cast<int>(k);
      const pekr::ParamAccess* p = pekr::findParameter(n);
      // A number without an entry and an entry without a read name both count as "", so an empty
      // string in the table does not tell the two apart.
      EXPECT_EQ(std::string(run.names[k]), p ? nameOf(p->readName) : "") << n;
    }
  }
  // Same walk for the write names, over its own runs, since the gaps lie elsewhere than for
  // reading.
  for (const NumberRun& run : kWrites) {
    for (std::size_t k = 0; k < run.names.size(); ++k) {
      const int n = run.first + static_cast<int>(k);
      const pekr::ParamAccess* p = pekr::findParameter(n);
      EXPECT_EQ(std::string(run.names[k]), p ? nameOf(p->writeName) : "") << n;
    }
  }
  // Stricter than an empty name: these numbers must have no entry at all. Most lie directly beside
  // a listed run, such as 1099 before 1100 and 1404 after 1403, so a range that is one too long
  // shows up here. 1374 and 1388 also stand in the tables, where "" alone would accept an entry
  // without operations.
  for (int n : {94, 152, 1099, 1374, 1388, 1399, 1404, 1470, 1475, 2301}) EXPECT_EQ(nullptr, pekr::findParameter(n)) << n;
}

// A request holds channel, entry or step, point and value, in that order. The accessor also gets
// the distance of the number from the first number of its entry, and this test shows which of the
// two selects the character, level or point.
TEST_F(PekrParameterMapTest, IndexesComeFromTheNumberOrTheRequest) {
  // The lookup result is used without a null check here and in the reader below, so n must be a
  // mapped number that has the operation.
  auto write = [](int n, pekr::ParamRequest q) { return pekr::findParameter(n)->write(q, n - pekr::findParameter(n)->first); };
  auto read = [](int n, pekr::ParamRequest q) { return pekr::findParameter(n)->read(q, n - pekr::findParameter(n)->first); };
  // PC number 2 (parameter 1106) with 12.7 on step 3 of channel 2.
  ASSERT_TRUE(write(1106, {2, 3, 0, 12.7}));
  // The number chose the kind of event, read back as code 5, while the request supplied the step
  // and the value.
  EXPECT_EQ(5.0, read(1156, {2, 3, 0, 0}));
  // The integer view of the same value drops the fraction, 12.7 to 12; the real view on the next
  // line keeps it.
  EXPECT_EQ(12.0, read(1158, {2, 3, 0, 0}));
  EXPECT_EQ(12.7, read(1159, {2, 3, 0, 0}));
  ASSERT_TRUE(write(1155, {2, 4, 0, -7.9}));  // PC number 51
  // 1155 is the last of the step numbers, 50 past 1105, and leaves event code 8 on its step.
  EXPECT_EQ(8.0, read(1156, {2, 4, 0, 0}));
  // The name characters take the numbers 1176 to 1195, one each, so 1195 is 19 past the first and
  // means character 20.
  ASSERT_TRUE(write(1195, {1, 5, 0, 'Q'}));
  EXPECT_EQ('Q', GetPeakName(1, 5, 20));
  // The level quantities are split over two ranges: 1230 to 1235 come first and 1400 and 1401
  // continue them, so 1401 has to reach level 8 and not level 2.
  ASSERT_TRUE(write(1401, {3, 2, 0, 8.5}));
  EXPECT_EQ(8.5, GetLevelQuantity(3, 2, 8));
  // 1232 is two past 1230, hence level 3.
  ASSERT_TRUE(write(1232, {3, 2, 0, 3.5}));
  EXPECT_EQ(3.5, GetLevelQuantity(3, 2, 3));
  // Points 1-30 by number, any point by the request.
  ASSERT_TRUE(write(1370, {4, 30, 30, 6.25}));
  // The request names no point here; 1317 is 29 past 1288, the first Y number, which gives point
  // 30.
  EXPECT_EQ(6.25, read(1317, {4, 30, 0, 0}));
  // Point 80 lies beyond the 30 points that have numbers of their own, so it is read through 1384,
  // which takes the point from the request.
  ASSERT_TRUE(write(1370, {4, 30, 80, 5.75}));
  EXPECT_EQ(5.75, read(1384, {4, 30, 80, 0}));
  ASSERT_TRUE(write(1371, {4, 30, 1, 1.25}));
  // 1258 is the first X number and so means point 1, the point written through 1371 above.
  EXPECT_EQ(1.25, read(1258, {4, 30, 0, 0}));
  // 80 is the highest point; one more is refused and not clipped.
  EXPECT_FALSE(write(1372, {4, 30, 81, 1}));
  ASSERT_TRUE(write(1372, {4, 30, 30, 7}));
  // Levels follow the same pattern from 1340 on, and 1369 is 29 past it, point 30.
  EXPECT_EQ(7.0, read(1369, {4, 30, 0, 0}));
}

// Kinds 0 to 2 are tables that can be emptied, counted and extended. Kind 3 can only be preset,
// and kind 4 does not exist.
TEST_F(PekrParameterMapTest, TableOperationsStopAtThirtyRows) {
  for (int kind = 0; kind <= 2; ++kind) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(pekr::tablePreset(2, kind));
    // Starting at -1 makes an output that was never set fail against the expected 0 and 30.
    int count = -1, maximum = -1;
    ASSERT_TRUE(pekr::tableInfo(2, kind, &count, &maximum));
    EXPECT_EQ(0, count);
    EXPECT_EQ(30, maximum);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(pekr::tableInsert(2, kind));
    // The 31st insert must fail and leave the count at 30, which the next query confirms.
    EXPECT_FALSE(pekr::tableInsert(2, kind));
    ASSERT_TRUE(pekr::tableInfo(2, kind, &count, &maximum));
    EXPECT_EQ(30, count);
  }
  // The nine calibration points of entry 7 tell the last two kinds apart: presetting kind 2 leaves
  // them alone, presetting kind 3 sets their count to 0.
  ASSERT_TRUE(SetTotalCalibrationPoints(2, 7, 9));
  ASSERT_TRUE(pekr::tablePreset(2, 2));
  EXPECT_EQ(9, GetNumberCalibrationSamples(2, 7));
  ASSERT_TRUE(pekr::tablePreset(2, 3));
  EXPECT_EQ(0, GetNumberCalibrationSamples(2, 7));
  int count = 0, maximum = 0;
  EXPECT_FALSE(pekr::tableInfo(2, 3, &count, &maximum));
  // Channel 5 is out of range, even with a valid kind.
  EXPECT_FALSE(pekr::tableInfo(5, 0, &count, &maximum));
  EXPECT_FALSE(pekr::tableInsert(2, 3));
  EXPECT_FALSE(pekr::tablePreset(2, 4));
}
