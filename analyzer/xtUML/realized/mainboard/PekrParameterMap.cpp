// The parameter numbers of the integrator and the accessors behind them.
#include "PekrParameterMap.h"

#include <cmath>
#include <limits>

#include "PekrAccessors.h"
#include "PekrEventSteps.h"
#include "PekrStore.h"

namespace pekr {
namespace {

// A request's value as an integer, toward zero; out-of-range values saturate.
int iv(const ParamRequest& q) {
  // Must come first: NaN fails both comparisons below and would reach the cast, where the result
  // is undefined.
  if (std::isnan(q.value)) return 0;
  // Both limits are exact as doubles, so 3e9 gives 2147483647 and -3e9 gives -2147483648 without
  // an overflowing cast.
  if (q.value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (q.value <= -2147483648.0) return std::numeric_limits<int>::min();
  // The fraction is dropped, not rounded: 7.9 becomes 7 and -7.9 becomes -7.
  return static_cast<int>(q.value);
}

}  // namespace

// Expands to two neighbouring initialisers, the name as text and a function that evaluates expr.
// The lambda captures nothing, so it converts to a plain function pointer; expr may use only q, i
// and names visible at file level. Here i is the offset of the requested number from the first
// number of its row. Integer results become doubles without loss.
#define RD(name, expr) #name, [](const ParamRequest& q, int i) -> double { (void)q; (void)i; return static_cast<double>(expr); }
// The setter's own result is returned, so a refused argument or a failed write reaches whoever
// made the request.
#define WR(name, expr) #name, [](const ParamRequest& q, int i) -> bool { (void)q; (void)i; return expr; }
// Marks a number that can only be written. Name and function are both null, so the read pointer
// has to be tested before it is called.
#define NO_RD nullptr, nullptr
// The counterpart for numbers that can only be read: the write pointer is null and needs the same
// test.
#define NO_WR nullptr, nullptr
// Read and write of a per-channel setting.
#define CH_RW(n, Get, Set) {n, n, RD(Get, Get(q.channel)), WR(Set, Set(q.channel, iv(q)))}
// Hands over the value without iv(), so fractions survive. With CH_RW a setting of 0.5 would
// arrive as 0, so the choice of macro must match the setter's type.
#define CH_RW_REAL(n, Get, Set) {n, n, RD(Get, Get(q.channel)), WR(Set, Set(q.channel, q.value))}
// Read and write of an entry's value.
#define ROW_RW(n, Get, Set) {n, n, RD(Get, Get(q.channel, q.entry)), WR(Set, Set(q.channel, q.entry, iv(q)))}
// The entry selects the table row and the value is passed as a real. The macro checks no bounds;
// channel and entry go to the accessor as requested.
#define ROW_RW_REAL(n, Get, Set) {n, n, RD(Get, Get(q.channel, q.entry)), WR(Set, Set(q.channel, q.entry, q.value))}
// The entry and point of the request are ignored, as the value exists once per channel.
#define CH_R(n, Get) {n, n, RD(Get, Get(q.channel)), NO_WR}
// Uses channel and entry but not the point; rows that need a point or an offset are written out in
// full in the table.
#define ROW_R(n, Get) {n, n, RD(Get, Get(q.channel, q.entry)), NO_WR}

// Each row covers an inclusive range of numbers and holds the name and function for reading, then
// for writing. findParameter picks the row, and the caller supplies the offset i = number - first.
// For example, 1114 falls in 1105 to 1155 with i = 9, which writes PC number 10, SetMinimalArea;
// 1401 has i = 1 and so addresses level 8. Ranges must not overlap, since the first match wins.
// Gaps such as 1374 are unknown numbers. Some values have two numbers: 153 and 1331 read the same
// alarm.
const ParamAccess kParameterMap[] = {
    {153, 153, RD(GetOverallCalibAlarm, GetOverallCalibAlarm()), NO_WR},
    {1100, 1100, RD(GetPEKROnOff, GetPEKROnOff()), WR(SetPEKROnOff, SetPEKROnOff(iv(q)))},
    {1101, 1101, RD(GetPEKRRunType, GetPEKRRunType()), WR(SetPEKRRunType, SetPEKRRunType(iv(q)))},
    CH_RW(1102, GetPEKRCalculationType, SetPEKRCalculationType),
    CH_RW(1103, GetBlankBaselineSubtractYesNo, SetBlankBaselineSubtractYesNo),
    {1104, 1104, NO_RD, WR(SetPeakEventTime, SetPeakEventTime(q.channel, q.entry, q.value))},
    // PC number = parameter - 1104.
    {1105, 1155, NO_RD, WR(step setter, writeEventStep(q.channel, q.entry, i + 1, q.value))},
    ROW_R(1156, GetEventID),
    ROW_R(1157, GetEventTime),
    ROW_R(1158, GetEventIntegerValue),
    ROW_R(1159, GetEventRealValue),
    CH_R(1160, GetNumberOfDetectedPeaks),
    ROW_R(1161, GetPeakStartTime),
    ROW_R(1162, GetCorePeakRetentionTime),
    ROW_R(1163, GetPeakEndTime),
    ROW_R(1164, GetCorePeakArea),
    ROW_R(1165, GetCorePeakHeight),
    ROW_R(1166, GetLeftInflexionPointTime),
    ROW_R(1167, GetRightInflexionPointTime),
    CH_R(1168, GetNoise),
    CH_RW(1169, GetNoiseReductionParam, SetNoiseReductionParam),
    CH_RW(1170, GetUseRelativeThresholdParam, SetUseRelativeThresholdParam),
    CH_RW(1171, GetComputeBaselinesParam, SetComputeBaselinesParam),
    CH_RW_REAL(1172, GetSpikeReductionParam, SetSpikeReductionParam),
    CH_RW_REAL(1173, GetDeltaTimeParam, SetDeltaTimeParam),
    CH_RW_REAL(1174, GetDelayTimeParam, SetDelayTimeParam),
    CH_RW(1175, GetReferenceMode, SetReferenceMode),
    // Name character = parameter - 1175.
    {1176, 1195, RD(GetPeakName, GetPeakName(q.channel, q.entry, i + 1)),
     WR(SetPeakName, SetPeakName(q.channel, q.entry, i + 1, iv(q)))},
    ROW_RW_REAL(1196, GetPeakRetentionTime, SetPeakRetentionTime),
    ROW_RW_REAL(1197, GetWindowAbsolutePart, SetWindowAbsolutePart),
    ROW_RW(1198, GetWindowPercentagePart, SetWindowPercentagePart),
    ROW_RW(1199, GetCalibratePeak, SetCalibratePeak),
    ROW_RW(1200, GetReferencePeak, SetReferencePeak),
    ROW_RW(1201, GetSelectPeakMode, SetSelectPeakMode),
    CH_R(1202, GetNumberPeakResults),
    ROW_R(1203, GetPeakArea),
    ROW_R(1204, GetPeakHeight),
    ROW_R(1205, GetPeakCalculatedAmount),
    ROW_R(1206, GetPeakSeparationCode),
    ROW_R(1207, GetPeakWidth),
    ROW_R(1208, GetPeakRRT),
    ROW_R(1209, GetPeakIdentifiedYesNo),
    ROW_R(1210, GetPeakErrorOrExceptions),
    ROW_R(1211, GetVerificationResults),
    ROW_R(1212, GetRunErrorsOrExceptions),
    CH_R(1213, GetNumPeaksDetected),
    CH_R(1214, GetNumIdentifiedPeaksDetected),
    CH_R(1215, GetNumUnIdentifiedPeaksDetected),
    CH_R(1216, GetTotalAreaCalculatedForRun),
    CH_R(1217, GetTotalHeightCalculatedForRun),
    ROW_R(1218, GetResultsPeakIDTableIndex),
    ROW_R(1219, GetPeakResultRetentionTime),
    CH_R(1220, GetTotalRunErrorsOrExceptions),
    CH_RW(1221, GetResponseMode, SetResponseMode),
    CH_RW(1222, GetCalibrationType, SetCalibrationType),
    CH_RW(1223, GetNormalizeToYesNo, SetNormalizeToYesNo),
    CH_RW(1224, GetNormalizeToPercentage, SetNormalizeToPercentage),
    CH_RW(1225, GetFactorType, SetFactorType),
    CH_RW(1226, GetUseRefYesNo, SetUseRefYesNo),
    {1227, 1227, RD(GetNumberLevels, GetNumberLevels()), WR(SetNumberLevels, SetNumberLevels(iv(q)))},
    CH_RW(1228, GetInverseRFYesNo, SetInverseRFYesNo),
    CH_RW(1229, GetManCoefUpdateLock, SetManCoefUpdateLock),
    // Level = parameter - 1229 (1400 and 1401: levels 7 and 8).
    {1230, 1235, RD(GetLevelQuantity, GetLevelQuantity(q.channel, q.entry, i + 1)),
     WR(SetLevelQuantity, SetLevelQuantity(q.channel, q.entry, i + 1, q.value))},
    ROW_RW_REAL(1236, GetInverseRFValue, SetInverseRFValue),
    ROW_RW(1237, GetModel, SetModel),
    ROW_RW(1238, GetForceThruOriginYesNo, SetForceThruOriginYesNo),
    ROW_RW(1239, GetWeightingModel, SetWeightingModel),
    ROW_RW(1240, GetUseRespFactorFromOther, SetUseRespFactorFromOther),
    ROW_RW_REAL(1241, GetInterceptCoef, SetInterceptCoef),
    ROW_RW_REAL(1242, GetLinearCoef, SetLinearCoef),
    ROW_RW_REAL(1243, GetCubicCoef, SetCubicCoef),
    ROW_RW_REAL(1244, GetQuadraticCoef, SetQuadraticCoef),
    ROW_RW_REAL(1245, GetManualRespFactor, SetManualRespFactor),
    ROW_RW(1246, GetVerificationMinimumPercent, SetVerificationMinimumPercent),
    ROW_RW(1247, GetVerificationMaximumPercent, SetVerificationMaximumPercent),
    ROW_RW(1248, GetCalibrationCurveType, SetCalibrationCurveType),
    CH_R(1249, GetNumberLines),
    ROW_R(1250, GetLineStartTime),
    ROW_R(1251, GetLineEndTime),
    ROW_R(1252, GetLineStartValue),
    ROW_R(1253, GetLineEndValue),
    ROW_R(1254, GetLineType),
    ROW_R(1255, GetPeakBaselineIndex),
    ROW_R(1256, GetMotherPeakIndex),
    ROW_R(1257, GetNumberCalibrationSamples),
    // Point = parameter - 1257, - 1287 and - 1339.
    {1258, 1287, RD(GetCalibrationPointX, GetCalibrationPointX(q.channel, q.entry, i + 1)), NO_WR},
    {1288, 1317, RD(GetCalibrationPointY, GetCalibrationPointY(q.channel, q.entry, i + 1)), NO_WR},
    ROW_R(1318, GetPeakAsymmetry),
    ROW_RW(1319, GetUseManualResponseFactor, SetUseManualResponseFactor),
    CH_RW(1320, GetRRTPeakNumber, SetRRTPeakNumber),
    CH_RW(1321, GetRetentionTimeUpdatePercent, SetRetentionTimeUpdatePercent),
    ROW_R(1322, GetInitialRF),
    ROW_R(1323, GetCurrentRF),
    ROW_R(1324, GetNewRF),
    {1325, 1325, RD(GetInitialRFMode, GetInitialRFMode()), WR(SetInitialRFMode, SetInitialRFMode(iv(q)))},
    CH_RW_REAL(1326, GetRFUnknownPeaks, SetRFUnknownPeaks),
    {1327, 1327, RD(GetCalibAlarmMode, GetCalibAlarmMode()), WR(SetCalibAlarmMode, SetCalibAlarmMode(iv(q)))},
    ROW_RW(1328, GetInitialRFCheckPerc, SetInitialRFCheckPerc),
    ROW_RW(1329, GetCurrentRFCheckPerc, SetCurrentRFCheckPerc),
    ROW_R(1330, GetCalibPeakAlarm),
    {1331, 1331, RD(GetOverallCalibAlarm, GetOverallCalibAlarm()), NO_WR},
    ROW_R(1332, GetRetWindowLeft),
    ROW_R(1333, GetRetWindowRight),
    ROW_R(1334, GetRetWindowShift),
    CH_R(1335, GetTotalMethodWindows),
    ROW_R(1336, GetMethodRetWindowLeft),
    ROW_R(1337, GetMethodRetWindowRight),
    {1338, 1338, RD(GetCalibTotalLevels, GetCalibTotalLevels()), WR(SetCalibTotalLevels, SetCalibTotalLevels(iv(q)))},
    {1339, 1339, RD(GetRunTypeRetUpdate, GetRunTypeRetUpdate()), WR(SetRunTypeRetUpdate, SetRunTypeRetUpdate(iv(q)))},
    {1340, 1369, RD(GetCalibrationPointLevel, GetCalibrationPointLevel(q.channel, q.entry, i + 1)), NO_WR},
    {1370, 1370, NO_RD, WR(SetCalibrationPointY, SetCalibrationPointY(q.channel, q.entry, q.point, q.value))},
    {1371, 1371, NO_RD, WR(SetCalibrationPointX, SetCalibrationPointX(q.channel, q.entry, q.point, q.value))},
    {1372, 1372, NO_RD, WR(SetCalibrationPointLevel, SetCalibrationPointLevel(q.channel, q.entry, q.point, iv(q)))},
    {1373, 1373, NO_RD, WR(SetTotalCalibrationPoints, SetTotalCalibrationPoints(q.channel, q.entry, iv(q)))},
    ROW_R(1375, GetPeakAreaIndexed),
    ROW_R(1376, GetPeakHeightIndexed),
    ROW_R(1377, GetPeakCalculatedAmountIndexed),
    ROW_R(1378, GetPeakResultRetentionTimeIndexed),
    ROW_R(1379, GetUsedRF),
    ROW_R(1380, GetPeakWidthIndexed),
    ROW_R(1381, GetPeakStartIndexed),
    ROW_R(1382, GetPeakEndIndexed),
    ROW_R(1383, GetPeakAsymIndexed),
    {1384, 1384, RD(GetCalibrationPointY, GetCalibrationPointY(q.channel, q.entry, q.point)), NO_WR},
    {1385, 1385, RD(GetCalibrationPointX, GetCalibrationPointX(q.channel, q.entry, q.point)), NO_WR},
    {1386, 1386, RD(GetCalibrationPointLevel, GetCalibrationPointLevel(q.channel, q.entry, q.point)), NO_WR},
    {1387, 1387, RD(GetCalibrationMethod, GetCalibrationMethod()),
     WR(SetCalibrationMethod, SetCalibrationMethod(iv(q)))},
    {1400, 1401, RD(GetLevelQuantity, GetLevelQuantity(q.channel, q.entry, i + 7)),
     WR(SetLevelQuantity, SetLevelQuantity(q.channel, q.entry, i + 7, q.value))},
    ROW_RW_REAL(1402, GetFieldCalibFactor, SetFieldCalibFactor),
    ROW_RW_REAL(1403, GetRelativeRF, SetRelativeRF),
    {1420, 1420, RD(GetRelativRwLimit, GetRelativRwLimit()), WR(SetRelativRwLimit, SetRelativRwLimit(q.value))},
    ROW_RW_REAL(1471, GetGOSTExpectedUncertaintyMeasurementCoeffA, SetGOSTExpectedUncertaintyMeasurementCoeffA),
    ROW_RW_REAL(1472, GetGOSTExpectedUncertaintyMeasurementCoeffB, SetGOSTExpectedUncertaintyMeasurementCoeffB),
    ROW_RW_REAL(1473, GetGOSTExpectedUncertaintyMetrologyCoeffA, SetGOSTExpectedUncertaintyMetrologyCoeffA),
    ROW_RW_REAL(1474, GetGOSTExpectedUncertaintyMetrologyCoeffB, SetGOSTExpectedUncertaintyMetrologyCoeffB),
};
// Taken from the array itself, so adding or removing a row needs no second change.
const int kParameterMapSize = static_cast<int>(sizeof(kParameterMap) / sizeof(kParameterMap[0]));

#undef RD
#undef WR
#undef NO_RD
#undef NO_WR
#undef CH_RW
#undef CH_RW_REAL
#undef ROW_RW
#undef ROW_RW_REAL
#undef CH_R
#undef ROW_R

// Returns a pointer into the constant table, which the caller must not free. The row does not
// record which number was asked for, so the caller has to keep it to work out the offset.
const ParamAccess* findParameter(int number) {
  for (int i = 0; i < kParameterMapSize; ++i) {
    // Both ends belong to the range. 1233 matches the row 1230 to 1235 and has offset 3, which
    // that row turns into level 4.
    if (number >= kParameterMap[i].first && number <= kParameterMap[i].last) return &kParameterMap[i];
  }
  // Reached for numbers below, above or between the ranges, so callers must handle nullptr before
  // using the row.
  return nullptr;
}

// Selects the reset function by table kind and passes on its result. The channel is not checked
// here but handed to the chosen function.
bool tablePreset(int channel, int kind) {
  switch (kind) {
    case 0: return PresetPeakEventTable(channel);
    case 1: return PresetPeakIdentificationTable(channel);
    // Kinds 2 and 3 both concern the calibration table: this one calls the function for its number
    // of entries, the next the preset of the table.
    case 2: return ClearNumberCalibrationTableEntries(channel);
    case 3: return PresetCalibrationTable(channel);
    // An unknown kind is refused without calling anything, so no table changes.
    default: return false;
  }
}

// Kinds 0 to 2 mean the same tables as in tablePreset. Kind 3 exists only there, so it is refused
// here. Renumbering a kind means changing all three functions together.
bool tableInsert(int channel, int kind) {
  switch (kind) {
    case 0: return AddPeakEventStep(channel);
    case 1: return AddPeakIdTableEntry(channel);
    // The new entry's position is not returned; a caller that needs the resulting number of
    // entries can ask tableInfo with the same kind.
    case 2: return AddCalibrationTableEntry(channel);
    default: return false;
  }
}

// Fills both outputs only on success; after false they keep their earlier contents. Neither
// pointer is tested, so both must be valid.
bool tableInfo(int channel, int kind, int* count, int* maximum) {
  // Starts at the failure value, so a kind added without an assignment would be reported as failed
  // rather than as an empty table.
  int n = -1;
  switch (kind) {
    case 0: n = GetNumberOfEvents(channel); break;
    case 1: n = GetNumberPeakTableEntries(channel); break;
    case 2: n = GetNumberCalibrationTableEntries(channel); break;
    // Leaves before the outputs are touched, so an unknown kind looks the same to the caller as a
    // failed count.
    default: return false;
  }
  // A negative count is taken as failure. Zero passes, so an empty table is reported as a success
  // with count 0.
  if (n < 0) return false;
  *count = n;
  *maximum = kMethodRows;
  // The maximum is kMethodRows for all three kinds, the same limit that bounds the step number in
  // writeEventStep, so maximum - count gives the rows still free.
  return true;
}

}  // namespace pekr
