/*
 * Checks the REPSH_BRIDGE_ functions from both sides: the text of the calls that come out behind
 * them, as recorded by the doubles, and the values that end up in anal, em and Component. A table
 * drives the plain forwarding check, and separate tests cover index limits, narrowing and
 * overwriting. The last two tests go on to copyReportRecords, first on one thread and then against
 * a writer that holds the data lock for a whole analysis. Records and recorder are shared by the
 * tests, so the fixture resets the doubles before each one.
 */
#include "ReportBridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DataLock.h"
#include "NeighbourDoubles.h"
#include "ReportRecordsCopy.h"
#include "ResultsArchiveServices.h"

namespace {

// One row of the forwarding table. The text in reaches is the name of the function behind the
// bridge with its arguments, which need not match the bridge's own name: CreateReport arrives as
// AnyAppResultsWrite and ReportError as ERRORLogError. Booleans show as 0 or 1.
struct ForwardCase {
  std::function<void()> call;
  std::string reaches;
};

// Turns a plain number into one of the model's enum types, so that the number in the call can be
// compared by eye with the one in the expected text, including -1 for the calibration method.
template <typename E>
E as(int v) {
  return static_cast<E>(v);
}

const std::vector<ForwardCase>& forwardCases() {
  // Doubles are expected with up to 17 significant digits: 0.25 is exact in binary and stays
  // short, while 0.9975 becomes 0.99750000000000005. Most values were therefore picked as sums of
  // powers of two. Indexed rows often use the last valid index, such as 5 for the computed
  // signals, 7 for DI status, 37 for alarms, 99 with character 20 for peak names and 9 for groups.
  static const std::vector<ForwardCase> cases = {
      {[] { REPSH_BRIDGE_CreateReport(as<SYS_EM_CALC_METHOD_t>(2), true); }, "AnyAppResultsWrite(2,1)"},
      {[] { REPSH_BRIDGE_ReportError(30994); }, "ERRORLogError(30994)"},
      {[] { REPSH_BRIDGE_WriteInstSerial(4711); }, "WriteInstSerial(4711)"},
      {[] { REPSH_BRIDGE_WriteCabinetPressure(1.5); }, "WriteCabinetPressure(1.5)"},
      {[] { REPSH_BRIDGE_WriteCabinetTemperature(-3); }, "WriteCabinetTemperature(-3)"},
      {[] { REPSH_BRIDGE_WriteInstrumentError(21003); }, "WriteInstrumentError(21003)"},
      {[] { REPSH_BRIDGE_WriteAnyAppDisabled(true); }, "WriteAnyAppDisabled(1)"},
      {[] { REPSH_BRIDGE_WriteAnalysisCounter(99); }, "WriteAnalysisCounter(99)"},
      {[] { REPSH_BRIDGE_WriteSampleType(as<SYS_RUN_TYPE_t>(2)); }, "WriteSampleType(2)"},
      {[] { REPSH_BRIDGE_WriteCalibLevel(3); }, "WriteCalibLevel(3)"},
      {[] { REPSH_BRIDGE_WriteCalibStatus(as<SYS_CALIBRATION_STATUS_t>(3)); }, "WriteCalibStatus(3)"},
      {[] { REPSH_BRIDGE_WriteCalibMethod(as<SYS_CALIBRATION_METHOD_t>(-1)); }, "WriteCalibMethod(-1)"},
      {[] { REPSH_BRIDGE_WriteCalibError(false); }, "WriteCalibError(0)"},
      {[] { REPSH_BRIDGE_WriteSamplingComputedSignal(5, 0.25); }, "WriteSamplingComputedSignal(5,0.25)"},
      {[] { REPSH_BRIDGE_WriteDIStatus(7, 1); }, "WriteDIStatus(7,1)"},
      {[] { REPSH_BRIDGE_WriteOverallVerfStatus(2); }, "WriteOverallVerfStatus(2)"},
      {[] { REPSH_BRIDGE_WriteOverallAlarmStatus(1); }, "WriteOverallAlarmStatus(1)"},
      {[] { REPSH_BRIDGE_WriteAlarmIndexed(37, true); }, "WriteAlarmIndexed(37,1)"},
      {[] { REPSH_BRIDGE_WriteStreamOK(1); }, "WriteStreamOK(1)"},
      {[] { REPSH_BRIDGE_WriteCompIndexMet(0, 12); }, "WriteCompIndexMet(0,12)"},
      {[] { REPSH_BRIDGE_WritePeakName(99, 20, 0x41); }, "WritePeakName(99,20,65)"},
      {[] { REPSH_BRIDGE_WriteChannel(4, 2); }, "WriteChannel(4,2)"},
      {[] { REPSH_BRIDGE_WriteRetention(4, 61.5); }, "WriteRetention(4,61.5)"},
      {[] { REPSH_BRIDGE_WriteArea(4, 1234.5); }, "WriteArea(4,1234.5)"},
      {[] { REPSH_BRIDGE_WriteHeight(4, 7.75); }, "WriteHeight(4,7.75)"},
      {[] { REPSH_BRIDGE_WriteRawConc(4, 89.5); }, "WriteRawConc(4,89.5)"},
      {[] { REPSH_BRIDGE_WriteNormConc(4, 90.25); }, "WriteNormConc(4,90.25)"},
      {[] { REPSH_BRIDGE_WriteNewRF(4, 1.125); }, "WriteNewRF(4,1.125)"},
      {[] { REPSH_BRIDGE_WriteCurrentRF(4, 1.0625); }, "WriteCurrentRF(4,1.0625)"},
      {[] { REPSH_BRIDGE_WriteInitialRF(4, 1.03125); }, "WriteInitialRF(4,1.03125)"},
      {[] { REPSH_BRIDGE_WriteFieldCalibFactor(4, 0.5); }, "WriteFieldCalibFactor(4,0.5)"},
      {[] { REPSH_BRIDGE_WriteTotalPeaks(11); }, "WriteTotalPeaks(11)"},
      {[] { REPSH_BRIDGE_WriteSumAreas(5000.5); }, "WriteSumAreas(5000.5)"},
      {[] { REPSH_BRIDGE_WriteSumUnnormConc(99.75); }, "WriteSumUnnormConc(99.75)"},
      {[] { REPSH_BRIDGE_WriteBridge1Factor(0.875); }, "WriteBridge1Factor(0.875)"},
      {[] { REPSH_BRIDGE_WriteGroupESTD(9, 2.5); }, "WriteGroupESTD(9,2.5)"},
      {[] { REPSH_BRIDGE_WriteGroupNorm(0, 3.5); }, "WriteGroupNorm(0,3.5)"},
      {[] { REPSH_BRIDGE_WriteSumEstimates(0.125); }, "WriteSumEstimates(0.125)"},
      {[] { REPSH_BRIDGE_WriteUnknownPeaks(2); }, "WriteUnknownPeaks(2)"},
      {[] { REPSH_BRIDGE_WriteIsStartupRun(1); }, "WriteIsStartupRun(1)"},
      {[] { REPSH_BRIDGE_WriteActualStream(6); }, "WriteActualstream(6)"},
      {[] { REPSH_BRIDGE_WriteEMCompressibility(0.9975); }, "WriteEMCompressibility(0.99750000000000005)"},
      {[] { REPSH_BRIDGE_WriteEMMolarMass(16.5); }, "WriteEMMolarMass(16.5)"},
      {[] { REPSH_BRIDGE_WriteEMMolarRatio(0.5625); }, "WriteEMMolarRatio(0.5625)"},
      {[] { REPSH_BRIDGE_WriteEMWobbe(50.25); }, "WriteEMWobbe(50.25)"},
      {[] { REPSH_BRIDGE_WriteISOHs(39.75); }, "WriteISOHs(39.75)"},
      {[] { REPSH_BRIDGE_WriteISOHi(35.75); }, "WriteISOHi(35.75)"},
      {[] { REPSH_BRIDGE_WriteISOAbsDensity(0.75); }, "WriteISOAbsDensity(0.75)"},
      {[] { REPSH_BRIDGE_WriteISORelDensity(0.625); }, "WriteISORelDensity(0.625)"},
      {[] { REPSH_BRIDGE_WriteBTUHvAct(1020.5); }, "WriteBTUHvAct(1020.5)"},
      {[] { REPSH_BRIDGE_WriteBTUHvDry(1030.5); }, "WriteBTUHvDry(1030.5)"},
      {[] { REPSH_BRIDGE_WriteBTUHvWet(1010.5); }, "WriteBTUHvWet(1010.5)"},
      {[] { REPSH_BRIDGE_WriteBTUSG(0.5875); }, "WriteBTUSG(0.58750000000000002)"},
      {[] { REPSH_BRIDGE_WriteBTUDensitylbft3(0.0440); }, "WriteBTUDensitylbft3(0.043999999999999997)"},
      {[] { REPSH_BRIDGE_WriteBTUSpecVolume(22.75); }, "WriteBTUSpecVolume(22.75)"},
      {[] { REPSH_BRIDGE_WriteStream(3); }, "WriteStream(3)"},
      {[] { REPSH_BRIDGE_WriteCalorificUnits(as<SYS_CALORIE_UNITS_t>(1)); }, "WriteCalorificUnits(1)"},
      {[] { REPSH_BRIDGE_WriteCalorificUnits_BTU(as<SYS_CALORIE_UNITS_t>(2)); }, "WriteCalorificUnits_BTU(2)"},
      {[] { REPSH_BRIDGE_WriteCalorificUnits_BTU_MASS(as<SYS_CALORIE_UNITS_t>(0)); },
       "WriteCalorificUnits_BTU_MASS(0)"},
  };
  return cases;
}

class ReportBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { doubles::reset(); }
};

TEST_F(ReportBridgeTest, EveryOperationReachesTheReportCodeUnchanged) {
  // Pins the table's length, so a row that is added or lost fails here until the number is changed
  // with it.
  ASSERT_EQ(forwardCases().size(), 59u);
  for (const auto& c : forwardCases()) {
    // Cleared again for each row, because the comparison below expects the recorder to hold this
    // row's call and nothing else.
    doubles::reset();
    c.call();
    // Comparing the whole list also catches a bridge function that makes a second call, not just
    // one that passes a wrong argument.
    EXPECT_EQ(doubles::calls(), std::vector<std::string>{c.reaches});
  }
}

// Calls with an index outside the record arrays never reach the report code; the bounds themselves do.
TEST_F(ReportBridgeTest, OutOfRangeIndexesAreIgnored) {
  // Most of these sit one step outside a limit that the forwarding table or the calls below show
  // as accepted: 6 against 5, 8 against 7, 38 against 37, 100 against 99, 10 against 9, and -1
  // against 0. Peak names have two indexes, and each is tried out of range while the other is
  // valid.
  const std::vector<std::function<void()>> refused = {
      [] { REPSH_BRIDGE_WriteSamplingComputedSignal(6, 1.0); },
      [] { REPSH_BRIDGE_WriteSamplingComputedSignal(-1, 1.0); },
      [] { REPSH_BRIDGE_WriteDIStatus(8, 1); },
      [] { REPSH_BRIDGE_WriteAlarmIndexed(38, true); },
      [] { REPSH_BRIDGE_WriteAlarmIndexed(-1, true); },
      [] { REPSH_BRIDGE_WriteCompIndexMet(100, 1); },
      [] { REPSH_BRIDGE_WritePeakName(-1, 0, 'A'); },
      [] { REPSH_BRIDGE_WritePeakName(0, 21, 'A'); },
      [] { REPSH_BRIDGE_WritePeakName(0, -1, 'A'); },
      [] { REPSH_BRIDGE_WriteChannel(100, 1); },
      [] { REPSH_BRIDGE_WriteRetention(100, 1.0); },
      [] { REPSH_BRIDGE_WriteArea(-5, 1.0); },
      [] { REPSH_BRIDGE_WriteHeight(1000, 1.0); },
      [] { REPSH_BRIDGE_WriteRawConc(100, 1.0); },
      [] { REPSH_BRIDGE_WriteNormConc(100, 1.0); },
      [] { REPSH_BRIDGE_WriteNewRF(100, 1.0); },
      [] { REPSH_BRIDGE_WriteCurrentRF(100, 1.0); },
      [] { REPSH_BRIDGE_WriteInitialRF(100, 1.0); },
      [] { REPSH_BRIDGE_WriteFieldCalibFactor(100, 1.0); },
      [] { REPSH_BRIDGE_WriteGroupESTD(10, 1.0); },
      [] { REPSH_BRIDGE_WriteGroupNorm(-1, 1.0); },
  };
  for (const auto& call : refused) call();
  // Nothing may have been recorded so far, which also lets the six calls below be counted from
  // zero.
  EXPECT_TRUE(doubles::calls().empty());

  // The accepted side of the limits: index 0 for signals, DI status, alarms and both peak name
  // indexes, and the top index for a peak (99) and a group (9).
  REPSH_BRIDGE_WriteSamplingComputedSignal(0, 1.0);
  REPSH_BRIDGE_WriteDIStatus(0, 1);
  REPSH_BRIDGE_WriteAlarmIndexed(0, true);
  REPSH_BRIDGE_WriteArea(99, 1.0);
  REPSH_BRIDGE_WritePeakName(0, 0, 'A');
  REPSH_BRIDGE_WriteGroupESTD(9, 1.0);
  EXPECT_EQ(doubles::calls().size(), 6u);
}

TEST_F(ReportBridgeTest, PeakNameTakesTheLowByte) {
  // 0x141 is 321, or 256 + 65. The recorded call still shows 321, so the bridge passes the number
  // on whole, while the stored character keeps just the low byte 0x41, which is 'A'.
  REPSH_BRIDGE_WritePeakName(3, 0, 0x141);
  EXPECT_EQ(Component[3].pkname[0], 'A');
  EXPECT_EQ(doubles::lastCall(), "WritePeakName(3,0,321)");
}

// Writes replace the stored value and do not add to it: areas 1.0 and then 2.0 must leave 2.0, not
// 3.0. One field is taken from the peak array and one from the common record.
TEST_F(ReportBridgeTest, SecondWriteOfAFieldWins) {
  REPSH_BRIDGE_WriteArea(7, 1.0);
  REPSH_BRIDGE_WriteArea(7, 2.0);
  REPSH_BRIDGE_WriteInstSerial(1);
  REPSH_BRIDGE_WriteInstSerial(2);
  EXPECT_EQ(Component[7].dArea, 2.0);
  EXPECT_EQ(anal.nInstSerial, 2);
}

// The bridge asks for the report even when no field was written before, and passes method 0 and
// false on like other values.
TEST_F(ReportBridgeTest, CreateReportWithoutSettersStillAsksForTheFile) {
  REPSH_BRIDGE_CreateReport(as<SYS_EM_CALC_METHOD_t>(0), false);
  EXPECT_EQ(doubles::calls(), std::vector<std::string>{"AnyAppResultsWrite(0,0)"});
}

// Writes one field in each of the three records, so that leaving any one of them out of the copy
// fails an expectation.
TEST_F(ReportBridgeTest, CopyHoldsWhatTheModelWrote) {
  REPSH_BRIDGE_WriteAnalysisCounter(17);
  REPSH_BRIDGE_WriteEMWobbe(50.5);
  REPSH_BRIDGE_WritePeakName(2, 0, 'C');
  // Zeroed first, so 17, 50.5 and 'C' can only have come from the copy.
  ReportRecordsCopy copy{};
  copyReportRecords(copy);
  EXPECT_EQ(copy.anal.nAnalysisCounter, 17);
  EXPECT_EQ(copy.em.dWobbe, 50.5);
  EXPECT_EQ(copy.component[2].pkname[0], 'C');
}

// The model thread rewrites a whole analysis under the data lock while a reader copies; every copy
// must show one analysis, never a mix of two.
TEST_F(ReportBridgeTest, CopyNeverSeesAHalfWrittenAnalysis) {
  InitDataLock();
  std::atomic<bool> done{false};
  std::thread model([&] {
    for (int analysis = 1; analysis <= 400; ++analysis) {
      // The lock spans all the writes of one analysis. Taking it per write would let a reader in
      // between the counter and the areas.
      TakeDataLock();
      // The same number goes into all three records, which makes a mix easy to spot. A copy taken
      // in analysis 5 after peak 39 would hold counter 5 but area 4 from peak 40 on.
      REPSH_BRIDGE_WriteAnalysisCounter(analysis);
      for (int p = 0; p < kReportPeaks; ++p) REPSH_BRIDGE_WriteArea(p, analysis);
      REPSH_BRIDGE_WriteEMWobbe(analysis);
      GiveDataLock();
      // Gives the reader a chance to get the lock between two analyses.
      std::this_thread::yield();
    }
    done = true;
  });
  int mixed = 0;
  int copies = 0;
  // A copy may be taken before analysis 1 is written, and it is checked too, so the compared
  // fields must be equal at the start.
  while (!done.load()) {
    ReportRecordsCopy copy{};
    copyReportRecords(copy);
    ++copies;
    const double expect = copy.anal.nAnalysisCounter;
    // Each comparison adds 0 or 1, so mixed counts the fields that disagree with the counter.
    for (int p = 0; p < kReportPeaks; ++p) mixed += copy.component[p].dArea != expect;
    mixed += copy.em.dWobbe != expect;
  }
  model.join();
  // Without at least one copy, a mixed count of zero would prove nothing.
  EXPECT_GT(copies, 0);
  EXPECT_EQ(mixed, 0);
}

}  // namespace
