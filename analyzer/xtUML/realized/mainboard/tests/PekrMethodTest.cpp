// The default method, the table row counts, and the setters' handling of failed writes and
// non-finite values.
#include <cmath>
#include <functional>
#include <limits>

#include "PekrShellFixture.h"

using namespace pekrtest;

// Exercises the stored method: the defaults that PresetPEKRMethod writes, the row counts of three
// tables, and what the setters report when a write fails or a value is not finite. The fixture's
// failWritesOf makes writes of one data id fail, for one channel if a second argument is given,
// and a call with -1 lifts this again. Results are read back mostly through the public getters, so
// the tests see what a caller would see. Tables of closures let accessors with different arguments
// share one loop.
class PekrMethodTest : public PekrShellTest {};

namespace {

// What the default method leaves alone, read through the accessors.
struct Untouched {
  int refMode, rrtPeak, retUpdatePercent;
  // Step 3 is the first event row after the two that the default method writes, so a preset that
  // overwrote further rows would show here.
  double step3Time;
  int step3Code;
  double peak1Rt, cal1Linear, cal1Level7;
  int point1Level;
  // The reals are compared exactly, since a value left alone must come back bit for bit. A NaN in
  // one of them would make two equal snapshots differ.
  bool operator==(const Untouched& o) const {
    return refMode == o.refMode && rrtPeak == o.rrtPeak && retUpdatePercent == o.retUpdatePercent &&
           step3Time == o.step3Time && step3Code == o.step3Code && peak1Rt == o.peak1Rt &&
           cal1Linear == o.cal1Linear && cal1Level7 == o.cal1Level7 && point1Level == o.point1Level;
  }
};
// The initialisers go by position, so their order must follow the fields of Untouched. Many
// neighbours are of the same type, and a swap would compile.
Untouched untouched(int c) {
  return {GetReferenceMode(c),       GetRRTPeakNumber(c),          GetRetentionTimeUpdatePercent(c),
          GetEventTime(c, 3),        GetEventID(c, 3),             GetPeakRetentionTime(c, 1),
          GetLinearCoef(c, 1),       GetLevelQuantity(c, 1, 7),    GetCalibrationPointLevel(c, 1, 1)};
}

// The counterpart for settings without a channel argument, again filled by position.
struct SystemUntouched {
  int totalLevels, retUpdate, gost;
  double rwLimit;
};

// Holds the expected default for one channel in one place. The preset test and the failed-write
// test both use it, so a changed default is edited here once.
void expectDefaultMethod(int c) {
  SCOPED_TRACE("channel " + std::to_string(c));
  EXPECT_EQ(1, GetPEKRCalculationType(c));
  EXPECT_EQ(0, GetBlankBaselineSubtractYesNo(c));
  // With a wrong count the helper returns here and skips the remaining checks, but the calling
  // test goes on to its next channel.
  ASSERT_EQ(2, GetNumberOfEvents(c));
  EXPECT_EQ(0.0, GetEventTime(c, 1));
  EXPECT_EQ(0, GetEventID(c, 1));
  EXPECT_EQ(1.0, GetEventRealValue(c, 1));
  EXPECT_EQ(0.0, GetEventTime(c, 2));
  EXPECT_EQ(5, GetEventID(c, 2));
  EXPECT_EQ(1, GetEventIntegerValue(c, 2));
  EXPECT_EQ(1.0, GetEventRealValue(c, 2));
  EXPECT_EQ(1, GetNoiseReductionParam(c));
  EXPECT_EQ(1, GetUseRelativeThresholdParam(c));
  EXPECT_EQ(1, GetComputeBaselinesParam(c));
  EXPECT_EQ(1.0, GetSpikeReductionParam(c));
  // GetDeltaTimeParam also gives this value for a stored step of zero or less, so the check holds
  // for either stored form.
  EXPECT_EQ(1.0 / 6000.0, GetDeltaTimeParam(c));
  EXPECT_EQ(0.0, GetDelayTimeParam(c));
  EXPECT_EQ(0, GetNumberPeakTableEntries(c));
  EXPECT_EQ(0, GetResponseMode(c));
  EXPECT_EQ(2, GetCalibrationType(c));
  EXPECT_EQ(0, GetNormalizeToYesNo(c));
  EXPECT_EQ(100, GetNormalizeToPercentage(c));
  EXPECT_EQ(0, GetFactorType(c));
  EXPECT_EQ(0, GetUseRefYesNo(c));
  EXPECT_EQ(0, GetInverseRFYesNo(c));
  EXPECT_EQ(1, GetManCoefUpdateLock(c));
  EXPECT_EQ(0, GetNumberCalibrationTableEntries(c));
  // Sample counts are kept per entry, apart from the number of table rows, so all 30 are checked
  // although the table is empty.
  for (int e = 1; e <= 30; ++e) EXPECT_EQ(0, GetNumberCalibrationSamples(c, e)) << e;
  EXPECT_EQ(0.0, GetRFUnknownPeaks(c));
}

}  // namespace

TEST_F(PekrMethodTest, PresetWritesTheDefaultMethodAndLeavesTheRestAsItWas) {
  // Five slots let the channel number serve as the index; slot 0 is not read.
  Untouched before[5];
  for (int c = 1; c <= 4; ++c) before[c] = untouched(c);
  const SystemUntouched sys{GetCalibTotalLevels(), GetRunTypeRetUpdate(), GetCalibrationMethod(), GetRelativRwLimit()};
  PresetPEKRMethod();
  EXPECT_EQ(1, GetPEKROnOff());
  EXPECT_EQ(0, GetPEKRRunType());
  EXPECT_EQ(0, GetCalibAlarmMode());
  EXPECT_EQ(0, GetInitialRFMode());
  EXPECT_EQ(1, GetNumberLevels());
  for (int c = 1; c <= 4; ++c) {
    expectDefaultMethod(c);
    // The comparison yields one bool for all the fields, so a failure names the channel but not
    // the field that changed.
    EXPECT_TRUE(before[c] == untouched(c)) << c;
  }
  EXPECT_EQ(sys.totalLevels, GetCalibTotalLevels());
  EXPECT_EQ(sys.retUpdate, GetRunTypeRetUpdate());
  EXPECT_EQ(sys.gost, GetCalibrationMethod());
  EXPECT_EQ(sys.rwLimit, GetRelativRwLimit());
  // A failed step would leave a line with this name, as the next test shows, so a count of 0 means
  // that no failure was reported.
  EXPECT_EQ(0u, log.count("PresetPEKRMethod"));
}

TEST_F(PekrMethodTest, PresetLogsAFailedWriteAndStillWritesTheLaterChannels) {
  // The second argument limits the failure to channel 2, which is why one failed write is counted
  // below and not four.
  failWritesOf(SYS_PDB_INDEX_PEKR_CALCULATION_TYPE_e, 2);
  PresetPEKRMethod();
  EXPECT_EQ(1, gFailedWrites.load());
  // The expected text holds the call as written, with its variable c, and gives the channel number
  // separately.
  EXPECT_EQ(1u, log.count("PresetPEKRMethod: SetPEKRCalculationType(c, 1) failed for channel 2"));
  expectDefaultMethod(1);
  expectDefaultMethod(3);
  expectDefaultMethod(4);
  // The failed step does not end the work on its own channel either: these settings of channel 2
  // are still written. The full helper is not used for this channel, because its first check is
  // the very value whose write failed.
  EXPECT_EQ(0, GetBlankBaselineSubtractYesNo(2));
  EXPECT_EQ(2, GetNumberOfEvents(2));
}

TEST_F(PekrMethodTest, RowsAreAddedUpToThirtyAndStoredCountsReadClamped) {
  // The three tables follow the same rules for adding and counting, so one sequence of checks runs
  // on each.
  struct Table {
    const char* name;
    std::function<bool(int)> preset, add;
    std::function<int(int)> count;
    // Data id of the stored row count. It lets the test store counts that adding rows would not
    // produce, and make the write of the count fail.
    int countId;
  } tables[] = {
      {"events", PresetPeakEventTable, AddPeakEventStep, GetNumberOfEvents, SYS_PDB_INDEX_PEKR_NUMBER_PEAK_EVENT_ENTRIES_e},
      {"peak table", PresetPeakIdentificationTable, AddPeakIdTableEntry, GetNumberPeakTableEntries,
       SYS_PDB_INDEX_PEKR_NUMBER_PEAK_ID_ENTRIES_e},
      {"calibration", PresetCalibrationTable, AddCalibrationTableEntry, GetNumberCalibrationTableEntries,
       SYS_PDB_INDEX_PEKR_NUMBER_CALIB_ENTRIES_e},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(t.preset(3));
    for (int i = 1; i <= 30; ++i) ASSERT_TRUE(t.add(3)) << i;
    EXPECT_EQ(30, t.count(3));
    // The 31st row is refused, and the count has to stay at 30.
    EXPECT_FALSE(t.add(3));
    EXPECT_EQ(30, t.count(3));
    // These counts are written past the accessors and read back limited to 0 to 30, so 45 gives 30
    // and -3 gives 0. The 7 must remain the last pair, because the failed add below expects to
    // find it.
    for (const auto& [stored, read] : std::vector<std::pair<int, int>>{{45, 30}, {31, 30}, {-3, 0}, {7, 7}}) {
      ASSERT_EQ(0, PMechWriteInt(t.countId, 3, stored));
      EXPECT_EQ(read, t.count(3)) << stored;
    }
    EXPECT_FALSE(t.add(0));
    // A bad channel gives -1, which keeps it apart from the 0 of an empty table.
    EXPECT_EQ(-1, t.count(5));
    // A count that cannot be written adds nothing.
    failWritesOf(t.countId);
    EXPECT_FALSE(t.add(3));
    EXPECT_EQ(7, t.count(3));
    // Lifts the failure so that it does not stay in force beyond this table.
    failWritesOf(-1);
  }
}

TEST_F(PekrMethodTest, SettersReportAFailedWrite) {
  struct Case {
    const char* what;
    // The item whose write is made to fail. SetThreshold has two rows, one for the event code and
    // one for the integer value, since a failure of either write must reach the caller.
    int id;
    std::function<bool()> set;
  } cases[] = {
      {"GOST measurement A", SYS_PDB_INDEX_PEKR_PKID_GOST_EXP_UNC_MEAS_COEFF_A_e,
       [] { return SetGOSTExpectedUncertaintyMeasurementCoeffA(1, 2, 0.5); }},
      {"GOST measurement B", SYS_PDB_INDEX_PEKR_PKID_GOST_EXP_UNC_MEAS_COEFF_B_e,
       [] { return SetGOSTExpectedUncertaintyMeasurementCoeffB(1, 2, 0.5); }},
      {"GOST metrology A", SYS_PDB_INDEX_PEKR_PKID_GOST_EXP_UNC_METR_COEFF_A_e,
       [] { return SetGOSTExpectedUncertaintyMetrologyCoeffA(1, 2, 0.5); }},
      {"GOST metrology B", SYS_PDB_INDEX_PEKR_PKID_GOST_EXP_UNC_METR_COEFF_B_e,
       [] { return SetGOSTExpectedUncertaintyMetrologyCoeffB(1, 2, 0.5); }},
      {"initial RF", SYS_PDB_INDEX_PEKR_CT_INITIALRF_e, [] { return SetInitialRF(1, 5, 0.8); }},
      {"current RF", SYS_PDB_INDEX_PEKR_CT_CURRENTRF_e, [] { return SetCurrentRF(1, 5, 0.8); }},
      {"field factor", SYS_PDB_INDEX_PEKR_CT_PEAK_FIELD_CALIB_FACTOR_e, [] { return SetFieldCalibFactor(1, 5, 0.8); }},
      {"relative RF", SYS_PDB_INDEX_PEKR_CT_PEAK_RELATIVE_RF_e, [] { return SetRelativeRF(1, 5, 0.8); }},
      {"total points", SYS_PDB_INDEX_PEKR_CALIB_NUMBER_OF_SAMPLES_e, [] { return SetTotalCalibrationPoints(1, 5, 4); }},
      {"decrement points", SYS_PDB_INDEX_PEKR_CALIB_NUMBER_OF_SAMPLES_e,
       [] { return DecrementNumberCalibrationSamples(1, 5); }},
      {"event code", SYS_PDB_INDEX_PEKR_EVENT_CODE_e, [] { return SetThreshold(1, 2, 3.5); }},
      {"event int after code", SYS_PDB_INDEX_PEKR_EVENT_INTVALUE_e, [] { return SetThreshold(1, 2, 3.5); }},
      {"on/off", SYS_PDB_INDEX_PEKR_EVENT_INTVALUE_e, [] { return TurnIntegrationOn(1, 2); }},
      {"run type", SYS_PDB_INDEX_PEKR_RUN_TYPE_e, [] { return SetPEKRRunType(1); }},
      {"delta time", SYS_PDB_INDEX_PEKR_DELTA_TIME_e, [] { return SetDeltaTimeParam(2, 0.5); }},
      {"level 8", SYS_PDB_INDEX_PEKR_CALIB_LEVEL_QUANTITY_e, [] { return SetLevelQuantity(2, 3, 8, 1.5); }},
  };
  // Entry 5 needs a count above zero, because the decrement refuses at zero. By the time its row
  // runs, the total points row has set the count to 4, so the decrement that succeeds leaves 3.
  ASSERT_TRUE(SetTotalCalibrationPoints(1, 5, 3));
  for (const Case& c : cases) {
    // The call must succeed first. Otherwise the false expected below could come from bad
    // arguments and not from the failed write.
    EXPECT_TRUE(c.set()) << c.what;
    failWritesOf(c.id);
    EXPECT_FALSE(c.set()) << c.what;
    // Needed in every pass, since the next row may write the same id, as the total points and
    // decrement points rows do.
    failWritesOf(-1);
  }
}

TEST_F(PekrMethodTest, AppendedCalibrationPointIsCountedOnlyWhenItIsComplete) {
  // With 3 points counted, the append goes to point 4.
  ASSERT_TRUE(SetTotalCalibrationPoints(2, 4, 3));
  ASSERT_TRUE(SetCalibrationPointXandY(2, 4, 1.5, 2.5, 3));
  EXPECT_EQ(4, GetNumberCalibrationSamples(2, 4));
  EXPECT_EQ(1.5, GetCalibrationPointX(2, 4, 4));
  EXPECT_EQ(2.5, GetCalibrationPointY(2, 4, 4));
  EXPECT_EQ(3, GetCalibrationPointLevel(2, 4, 4));
  // X, Y and level fail in turn. Whichever part is lost, the count must stay at 4, so that no
  // reader takes a half-written point as valid.
  for (int id : {SYS_PDB_INDEX_PEKR_CALIB_X_e, SYS_PDB_INDEX_PEKR_CALIB_Y_e, SYS_PDB_INDEX_PEKR_CALIB_LEVEL_e}) {
    failWritesOf(id);
    EXPECT_FALSE(SetCalibrationPointXandY(2, 4, 9.0, 9.0, 1)) << id;
    EXPECT_EQ(4, GetNumberCalibrationSamples(2, 4)) << id;
  }
  failWritesOf(-1);
  // A full entry takes no further point.
  ASSERT_TRUE(SetTotalCalibrationPoints(2, 4, 80));
  // Read before the refused append, to show afterwards that the last point was not overwritten.
  const double x80 = GetCalibrationPointX(2, 4, 80);
  EXPECT_FALSE(SetCalibrationPointXandY(2, 4, 7.0, 7.0, 1));
  EXPECT_EQ(80, GetNumberCalibrationSamples(2, 4));
  EXPECT_EQ(x80, GetCalibrationPointX(2, 4, 80));
  EXPECT_FALSE(SetCalibrationPointXandY(2, 31, 7.0, 7.0, 1));
  // Decrement stops at zero.
  ASSERT_TRUE(SetTotalCalibrationPoints(2, 4, 1));
  EXPECT_TRUE(DecrementNumberCalibrationSamples(2, 4));
  EXPECT_FALSE(DecrementNumberCalibrationSamples(2, 4));
  EXPECT_EQ(0, GetNumberCalibrationSamples(2, 4));
}

TEST_F(PekrMethodTest, TotalCalibrationPointsLogsOnlyAcceptedCallsAndAtDebugLevel) {
  // -1 and 81 lie just outside the accepted 0 to 80; both limits themselves are accepted further
  // down.
  for (int n : {-1, 81}) EXPECT_FALSE(SetTotalCalibrationPoints(1, 1, n));
  EXPECT_FALSE(SetTotalCalibrationPoints(0, 1, 3));
  EXPECT_FALSE(SetTotalCalibrationPoints(1, 31, 3));
  EXPECT_EQ(0u, log.count("SetTotalCalibrationPoints"));
  EXPECT_TRUE(SetTotalCalibrationPoints(1, 1, 0));
  EXPECT_TRUE(SetTotalCalibrationPoints(1, 1, 80));
  // The accepted calls may not appear in the captured lines either. The search covers the whole
  // text of each line, not just its start.
  for (const std::string& l : log.lines()) EXPECT_EQ(std::string::npos, l.find("SetTotalCalibrationPoints")) << l;
}

TEST_F(PekrMethodTest, RealSettersRefuseNonFiniteValuesAndWriteNothing) {
  // NaN compares false with every limit, so a plain range check can let it through. The two
  // infinities test the upper and the lower side.
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  // In each row set and get have to address the same item, or an unwanted write would go unseen.
  // The append row watches the sample count instead of a coordinate, since a refused point must
  // not be counted.
  struct Case {
    const char* what;
    std::function<bool(double)> set;
    std::function<double()> get;
  } cases[] = {
      {"spike", [](double v) { return SetSpikeReductionParam(1, v); }, [] { return GetSpikeReductionParam(1); }},
      {"delta", [](double v) { return SetDeltaTimeParam(1, v); }, [] { return GetDeltaTimeParam(1); }},
      {"delay", [](double v) { return SetDelayTimeParam(1, v); }, [] { return GetDelayTimeParam(1); }},
      {"RF unknown", [](double v) { return SetRFUnknownPeaks(1, v); }, [] { return GetRFUnknownPeaks(1); }},
      {"rw limit", [](double v) { return SetRelativRwLimit(v); }, [] { return GetRelativRwLimit(); }},
      {"event time", [](double v) { return SetPeakEventTime(1, 1, v); }, [] { return GetEventTime(1, 1); }},
      {"peak width", [](double v) { return SetPeakWidth(1, 1, v); }, [] { return GetEventRealValue(1, 1); }},
      {"threshold", [](double v) { return SetThreshold(1, 1, v); }, [] { return GetEventRealValue(1, 1); }},
      {"retention", [](double v) { return SetPeakRetentionTime(1, 1, v); }, [] { return GetPeakRetentionTime(1, 1); }},
      {"window", [](double v) { return SetWindowAbsolutePart(1, 1, v); }, [] { return GetWindowAbsolutePart(1, 1); }},
      {"GOST", [](double v) { return SetGOSTExpectedUncertaintyMetrologyCoeffB(1, 1, v); },
       [] { return GetGOSTExpectedUncertaintyMetrologyCoeffB(1, 1); }},
      {"level", [](double v) { return SetLevelQuantity(1, 1, 7, v); }, [] { return GetLevelQuantity(1, 1, 7); }},
      {"manual RF", [](double v) { return SetManualRespFactor(1, 1, v); }, [] { return GetManualRespFactor(1, 1); }},
      {"cubic", [](double v) { return SetCubicCoef(1, 1, v); }, [] { return GetCubicCoef(1, 1); }},
      {"initial RF", [](double v) { return SetInitialRF(1, 1, v); }, [] { return GetInitialRF(1, 1); }},
      {"field factor", [](double v) { return SetFieldCalibFactor(1, 1, v); }, [] { return GetFieldCalibFactor(1, 1); }},
      {"point x", [](double v) { return SetCalibrationPointX(1, 1, 1, v); }, [] { return GetCalibrationPointX(1, 1, 1); }},
      {"point y", [](double v) { return SetCalibrationPointY(1, 1, 1, v); }, [] { return GetCalibrationPointY(1, 1, 1); }},
      {"append", [](double v) { return SetCalibrationPointXandY(1, 1, 1.0, v, 1); },
       [] { return static_cast<double>(GetNumberCalibrationSamples(1, 1)); }},
      {"new RF", [](double v) { return SetNewRF(1, 1, v); }, [] { return GetNewRF(1, 1); }},
      {"quantity", [](double v) { return SetQuantity(1, 1, v); }, [] { return GetQuantity(1, 1); }},
  };
  for (const Case& c : cases) {
    // Taken once per row, so each of the three bad values is held against the same reading.
    const double before = c.get();
    for (double v : bad) {
      EXPECT_FALSE(c.set(v)) << c.what << " " << v;
      // NaN is not equal to itself, so a getter that already read NaN before the call needs the
      // second condition to count as unchanged.
      EXPECT_TRUE(before == c.get() || (std::isnan(before) && std::isnan(c.get()))) << c.what << " " << v;
    }
  }
}
