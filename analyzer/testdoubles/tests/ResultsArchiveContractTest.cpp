// What callers rely on from the report records' setters. Uses nothing of the doubles, so the same
// source runs against the real report code once it links in its place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ResultsArchiveServices.h"

namespace {

// One row of the setter table. The name serves failure messages only; write calls the setter with
// a fixed value, and stored reads the global record back and compares it with that same value. The
// lambdas capture nothing, so stored can be asked again at any time after write has run.
struct SetterCase {
  const char* setter;
  std::function<void()> write;
  std::function<bool()> stored;
};

// Builds one row per setter declared for the report records. Every value differs from zero or
// false, so a field still in its initial state cannot pass for a stored one. Where a setter takes
// an index, several rows use the last valid one: 5 of 6 computed signals, 7 of 8 digital inputs,
// 37 of 38 alarm items, 99 of 100 peaks and 9 of 10 groups.
std::vector<SetterCase> setterCases() {
  // Comparing doubles with == is right here, because the setter must hand the value on unchanged:
  // 0.044 has no exact binary form, yet it equals itself as long as it stays a double, while a
  // detour through float would alter it. Some setters and fields differ in name, so the pairing
  // has to be kept: WriteRawConc fills dESTD, WriteStream fills nStreamPos and WriteActualstream
  // fills nActStream. The peak name row passes 0x141, whose low byte 0x41 is 'A'.
  return {
      {"WriteInstSerial", [] { WriteInstSerial(4711); }, [] { return anal.nInstSerial == 4711; }},
      {"WriteCabinetPressure", [] { WriteCabinetPressure(1.5); }, [] { return anal.dCabPressure == 1.5; }},
      {"WriteCabinetTemperature", [] { WriteCabinetTemperature(-4); }, [] { return anal.nCabTemperature == -4; }},
      {"WriteInstrumentError", [] { WriteInstrumentError(21003); }, [] { return anal.nInstError == 21003; }},
      {"WriteAnyAppDisabled", [] { WriteAnyAppDisabled(true); }, [] { return anal.bAnyAppDisabled; }},
      {"WriteAnalysisCounter", [] { WriteAnalysisCounter(77); }, [] { return anal.nAnalysisCounter == 77; }},
      {"WriteSampleType", [] { WriteSampleType(2); }, [] { return anal.nSampleType == 2; }},
      {"WriteCalibLevel", [] { WriteCalibLevel(3); }, [] { return anal.nCalLevel == 3; }},
      {"WriteCalibStatus", [] { WriteCalibStatus(static_cast<SYS_CALIBRATION_STATUS_t>(3)); },
       [] { return anal.nCalibrationStatus == 3; }},
      {"WriteCalibMethod", [] { WriteCalibMethod(static_cast<SYS_CALIBRATION_METHOD_t>(-1)); },
       [] { return anal.nCalibrationMethod == -1; }},
      {"WriteCalibError", [] { WriteCalibError(true); }, [] { return anal.bPEKRCalibError; }},
      {"WriteSamplingComputedSignal", [] { WriteSamplingComputedSignal(5, 0.25); },
       [] { return anal.dSamplingComputedSignal[5] == 0.25; }},
      {"WriteDIStatus", [] { WriteDIStatus(7, 9); }, [] { return anal.nDIStatus[7] == 9; }},
      {"WriteOverallVerfStatus", [] { WriteOverallVerfStatus(2); }, [] { return anal.nOverallVerfStatus == 2; }},
      {"WriteOverallAlarmStatus", [] { WriteOverallAlarmStatus(5); }, [] { return anal.nOverallAlarmStatus == 5; }},
      {"WriteAlarmIndexed", [] { WriteAlarmIndexed(37, true); }, [] { return anal.bAlarmItemStatus[37]; }},
      {"WriteStreamOK", [] { WriteStreamOK(1); }, [] { return anal.nStreamOK == 1; }},
      {"WriteCompIndexMet", [] { WriteCompIndexMet(0, 12); }, [] { return Component[0].nCompIndexMet == 12; }},
      {"WritePeakName", [] { WritePeakName(3, 0, 0x141); }, [] { return Component[3].pkname[0] == 'A'; }},
      {"WriteChannel", [] { WriteChannel(99, 4); }, [] { return Component[99].nChannel == 4; }},
      {"WriteRetention", [] { WriteRetention(1, 61.5); }, [] { return Component[1].dRetention == 61.5; }},
      {"WriteArea", [] { WriteArea(2, 1234.5); }, [] { return Component[2].dArea == 1234.5; }},
      {"WriteHeight", [] { WriteHeight(3, 7.75); }, [] { return Component[3].dHeight == 7.75; }},
      {"WriteRawConc", [] { WriteRawConc(4, 89.5); }, [] { return Component[4].dESTD == 89.5; }},
      {"WriteNormConc", [] { WriteNormConc(5, 90.25); }, [] { return Component[5].dNormConc == 90.25; }},
      {"WriteNewRF", [] { WriteNewRF(6, 1.125); }, [] { return Component[6].dNewRF == 1.125; }},
      {"WriteCurrentRF", [] { WriteCurrentRF(7, 1.0625); }, [] { return Component[7].dCurrentRF == 1.0625; }},
      {"WriteInitialRF", [] { WriteInitialRF(8, 1.5); }, [] { return Component[8].dInitialRF == 1.5; }},
      {"WriteFieldCalibFactor", [] { WriteFieldCalibFactor(9, 0.5); },
       [] { return Component[9].dFieldCalibFactor == 0.5; }},
      {"WriteTotalPeaks", [] { WriteTotalPeaks(11); }, [] { return anal.nTotalPeaks == 11; }},
      {"WriteSumAreas", [] { WriteSumAreas(5000.5); }, [] { return anal.dSumAreas == 5000.5; }},
      {"WriteSumUnnormConc", [] { WriteSumUnnormConc(99.75); }, [] { return anal.dSumUnnorm == 99.75; }},
      {"WriteBridge1Factor", [] { WriteBridge1Factor(0.875); }, [] { return anal.dBridge1Factor == 0.875; }},
      {"WriteGroupESTD", [] { WriteGroupESTD(9, 2.5); }, [] { return anal.dGroupESTD[9] == 2.5; }},
      {"WriteGroupNorm", [] { WriteGroupNorm(0, 3.5); }, [] { return anal.dGroupNorm[0] == 3.5; }},
      {"WriteSumEstimates", [] { WriteSumEstimates(0.125); }, [] { return anal.dSumEstim == 0.125; }},
      {"WriteUnknownPeaks", [] { WriteUnknownPeaks(2); }, [] { return anal.nUnknownPeaks == 2; }},
      {"WriteIsStartupRun", [] { WriteIsStartupRun(1); }, [] { return anal.nStartupRun == 1; }},
      {"WriteActualstream", [] { WriteActualstream(6); }, [] { return anal.nActStream == 6; }},
      {"WriteEMCompressibility", [] { WriteEMCompressibility(0.5); }, [] { return em.dCompressibility == 0.5; }},
      {"WriteEMMolarMass", [] { WriteEMMolarMass(16.5); }, [] { return em.dMolarMass == 16.5; }},
      {"WriteEMMolarRatio", [] { WriteEMMolarRatio(0.5625); }, [] { return em.dMolarMassRatio == 0.5625; }},
      {"WriteEMWobbe", [] { WriteEMWobbe(50.25); }, [] { return em.dWobbe == 50.25; }},
      {"WriteISOHs", [] { WriteISOHs(39.75); }, [] { return em.dISOHs == 39.75; }},
      {"WriteISOHi", [] { WriteISOHi(35.75); }, [] { return em.dISOHi == 35.75; }},
      {"WriteISOAbsDensity", [] { WriteISOAbsDensity(0.75); }, [] { return em.dISOAbsDensity == 0.75; }},
      {"WriteISORelDensity", [] { WriteISORelDensity(0.625); }, [] { return em.dISORelDensity == 0.625; }},
      {"WriteBTUHvAct", [] { WriteBTUHvAct(1020.5); }, [] { return em.dBTUHvAct == 1020.5; }},
      {"WriteBTUHvDry", [] { WriteBTUHvDry(1030.5); }, [] { return em.dBTUHvDry == 1030.5; }},
      {"WriteBTUHvWet", [] { WriteBTUHvWet(1010.5); }, [] { return em.dBTUHvWet == 1010.5; }},
      {"WriteBTUSG", [] { WriteBTUSG(0.5875); }, [] { return em.dBTUSG == 0.5875; }},
      {"WriteBTUDensitylbft3", [] { WriteBTUDensitylbft3(0.044); }, [] { return em.dBTUDensitylbft3 == 0.044; }},
      {"WriteBTUSpecVolume", [] { WriteBTUSpecVolume(22.75); }, [] { return em.dBTUSpecVolume == 22.75; }},
      {"WriteStream", [] { WriteStream(3); }, [] { return anal.nStreamPos == 3; }},
      {"WriteCalorificUnits", [] { WriteCalorificUnits(1); }, [] { return em.nCalUnit == 1; }},
      {"WriteCalorificUnits_BTU", [] { WriteCalorificUnits_BTU(2); }, [] { return em.nCalUnit_gpa == 2; }},
      {"WriteCalorificUnits_BTU_MASS", [] { WriteCalorificUnits_BTU_MASS(4); },
       [] { return em.nCalUnit_gpa_mass == 4; }},
  };
}

// Each setter stores its value into its own field and touches no other.
TEST(ResultsArchiveContract, EachSetterStoresIntoItsOwnField) {
  const auto cases = setterCases();
  // The count is fixed by hand, so a row lost from the table stops the test instead of quietly
  // shrinking it. Whoever adds a setter adds its row and raises this number.
  ASSERT_EQ(cases.size(), 57u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    cases[i].write();
    // After each write all rows up to and including it are checked again, which is how a setter
    // that overwrites an earlier field shows up. After the third write, for example, rows 0, 1 and
    // 2 are read; over 57 rows that makes 57 * 58 / 2 = 1653 checks. Rows beyond i are left out
    // because their setters have not run yet.
    for (std::size_t j = 0; j <= i; ++j) {
      // The message names the field's own setter first and the setter that ran last second. If the
      // two differ, the later one disturbed the field; if they are the same, the setter did not
      // store its own value.
      EXPECT_TRUE(cases[j].stored()) << cases[j].setter << " after " << cases[i].setter;
    }
  }
}

// Nothing resets the records between the tests of this file, so each check writes the value it
// reads and does not depend on which test ran before.
TEST(ResultsArchiveContract, SecondWriteWinsAndPeakNameTakesTheLowByte) {
  WriteArea(7, 1.0);
  WriteArea(7, 2.0);
  EXPECT_EQ(Component[7].dArea, 2.0);
  // Position 20 is the last of the 21 characters in a peak name. Of 0x7F42 only the low byte 0x42,
  // 'B', is kept and 0x7F is dropped.
  WritePeakName(4, 20, 0x7F42);
  EXPECT_EQ(Component[4].pkname[20], 'B');
}

// Zero means that the request was taken. The report file itself is written later by the
// data-stream write task, so this check says nothing about its content.
TEST(ResultsArchiveContract, ReportRequestAnswersZero) { EXPECT_EQ(AnyAppResultsWrite(0, false), 0u); }

}  // namespace
