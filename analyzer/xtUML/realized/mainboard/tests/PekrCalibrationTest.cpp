// Quantities, level calibration, RF checks, field factors, the GOST test and the maintenance commands.
#include <cmath>
#include <limits>

#include "LeastSquaresFit.h"
#include "PekrCalibrationFixture.h"

namespace {

using pekrtest::CalibrationTest;
using pekrtest::PeakIn;

constexpr int kC = 1;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// ---- Quantities -------------------------------------------------------------------------------------

TEST_F(CalibrationTest, QuantityFromManualCurveOrBoth) {
  // Expectations are for a response of 1000. useOther names the entry whose factor is borrowed,
  // with 0 meaning the entry's own. The field factor scales the whole curve result but only the
  // slope goes into usedRF: with 1.1 the quantity is 1.1 x (0.1 + 2.0) = 2.31 and usedRF is
  // 0.0022, without the intercept.
  struct Case {
    const char* what;
    int factorType, useManual, useOther;
    double relative, field;
    double quantity, usedRF;
  } cases[] = {
      {"manual", 0, 0, 0, 0, 1, 1000 * 0.5, 0.5},
      {"manual borrowed from entry 5", 0, 0, 5, 0, 1, 1000 * 0.25, 0.25},
      {"curve", 1, 0, 0, 0, 1, 0.1 + 0.002 * 1000, 0.002},
      {"curve, field factor 1.1", 1, 0, 0, 0, 1.1, 1.1 * (0.1 + 0.002 * 1000), 1.1 * 0.002},
      {"curve, field factor 0.000005 counts as 1", 1, 0, 0, 0, 0.000005, 0.1 + 0.002 * 1000, 0.002},
      {"curve borrowed, relative RF 0 counts as 1", 1, 0, 5, 0, 1, 0.004 * 1000, 0.004},
      {"curve borrowed, relative RF 2", 1, 0, 5, 2, 1, 2 * 0.004 * 1000, 2 * 0.004},
      {"both, manual", 2, 1, 0, 0, 1, 1000 * 0.5, 0.5},
      {"both, curve", 2, 0, 0, 0, 1, 0.1 + 0.002 * 1000, 0.002},
      {"both, use-manual 7: nothing", 2, 7, 0, 0, 1, 0, 0},
      {"factor type 3: nothing", 3, 0, 0, 0, 1, 0, 0},
  };
  // Each case sets every input again, so nothing carries over from the case before it and the
  // order of the rows does not matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(SetFactorType(kC, c.factorType));
    ASSERT_TRUE(SetManualRespFactor(kC, 1, 0.5));
    ASSERT_TRUE(SetManualRespFactor(kC, 5, 0.25));
    ASSERT_TRUE(SetUseManualResponseFactor(kC, 1, c.useManual));
    ASSERT_TRUE(SetUseRespFactorFromOther(kC, 1, c.useOther));
    ASSERT_TRUE(SetRelativeRF(kC, 1, c.relative));
    ASSERT_TRUE(SetFieldCalibFactor(kC, 1, c.field));
    // Entry 5 differs from entry 1 in both slope and intercept, so a borrowed result (0.004 x 1000
    // = 4.0) cannot be mistaken for entry 1's own 2.1.
    curve(kC, 1, 0.1, 0.002);
    curve(kC, 5, 0.0, 0.004);
    publish(kC, {{1, 1000}});
    CalculatePEKRResults(kC);
    EXPECT_NEAR(c.quantity, GetQuantity(kC, 1), 1e-12);
    EXPECT_NEAR(c.quantity, GetPeakCalculatedAmount(kC, 1), 1e-12);
    EXPECT_NEAR(c.usedRF, GetUsedRF(kC, 1), 1e-15);
    // An analysis only applies factors. The new RF is a result of calibration and has to stay 0
    // here.
    EXPECT_EQ(0.0, GetNewRF(kC, 1));
  }
}

TEST_F(CalibrationTest, HeightIsTheResponseInHeightMode) {
  ASSERT_TRUE(SetResponseMode(kC, 1));
  curve(kC, 1, 0, 0.01);
  // The third value is the height. 40 x 0.01 gives 0.4, while the area of 1000 would give 10, so
  // the result shows which response was used.
  publish(kC, {{1, 1000, 40}});
  CalculatePEKRResults(kC);
  EXPECT_DOUBLE_EQ(0.4, GetQuantity(kC, 1));
}

TEST_F(CalibrationTest, QuadraticCurveLeavesUsedRFZeroAndItsBorrowerGetsNothing) {
  ASSERT_TRUE(SetModel(kC, 1, 1));
  curve(kC, 1, 0, 0.001, 1e-7);
  // A negative value selects borrowing from a neighbour instead of a fixed factor. Peak 1 has
  // entry number 0, which makes it unknown, and its only neighbour is the quadratic peak 2.
  ASSERT_TRUE(SetRFUnknownPeaks(kC, -1));
  publish(kC, {{0, 500}, {1, 1000}});
  CalculatePEKRResults(kC);
  // 1.0 from the linear term and 0.1 from the quadratic one give 1.1. A bent curve has no single
  // factor to report, so usedRF stays 0 and the unknown peak, which borrows that factor, ends up
  // with quantity 0.
  EXPECT_DOUBLE_EQ(0.001 * 1000 + 1e-7 * 1000 * 1000, GetQuantity(kC, 2));
  EXPECT_EQ(0.0, GetUsedRF(kC, 2));
  EXPECT_EQ(0.0, GetQuantity(kC, 1));
}

TEST_F(CalibrationTest, UnknownPeaksTakeTheFixedOrANeighboursRF) {
  curve(kC, 1, 0, 0.001);
  curve(kC, 2, 0, 0.003);
  curve(kC, 3, 0, 0.005);
  // Normalisation components 1, 2, 3 take their peaks from entries 1, 2, 3 of this channel. Each
  // look-up walks the components from 1 until the entry matches; the doubles answer in call order.
  struct Case {
    const char* what;
    double unknownRF;
    std::vector<double> tableNumbers, exclusions;
    double usedRF;
  } cases[] = {
      {"fixed RF", 0.02, {}, {}, 0.0},
      {"borrowed: the neighbour after wins", -1, {1, 2}, {0}, 0.003},
      {"borrowed: an excluded neighbour after is skipped", -1, {1, 2, 1, 2, 3}, {1, 0}, 0.005},
      {"borrowed: both after excluded, the one before", -1, {1, 2, 1, 2, 3, 1}, {1, 1, 0}, 0.001},
  };
  // exclusions holds one answer for each neighbour that is expected to be asked about, so its size
  // is also the expected number of calls.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Answers are consumed in call order, so one left over from the previous case would shift all
    // later look-ups. The reset also makes the call count at the end of the loop cover this case
    // only.
    doubles::reset();
    doubles::queueResults("ANYAPP_BRIDGE_ReadNormPEKRPkTableNr", c.tableNumbers);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormChannel", kC);
    doubles::queueResults("ANYAPP_BRIDGE_ReadNormExcludeFromC6Summation", c.exclusions);
    ASSERT_TRUE(SetRFUnknownPeaks(kC, c.unknownRF));
    // The unknown peak is number 2, between entry 1 before it and entries 2 and 3 after it. In the
    // third case the look-up for entry 2 reads 1, 2 and finds it excluded, then the look-up for
    // entry 3 reads 1, 2, 3 and finds it usable, which gives RF 0.005.
    publish(kC, {{1, 1000}, {0, 2000}, {2, 1000}, {3, 1000}});
    CalculatePEKRResults(kC);
    // A fixed RF gives 2000 x 0.02 = 40 but is not reported as used RF, which stays 0. A borrowed
    // RF appears in both values, for example 2000 x 0.003 = 6.
    EXPECT_DOUBLE_EQ(2000 * (c.unknownRF >= 0 ? c.unknownRF : c.usedRF), GetQuantity(kC, 2));
    EXPECT_DOUBLE_EQ(c.usedRF, GetUsedRF(kC, 2));
    // The count shows that the search stops at the first usable neighbour and that a fixed RF asks
    // about none.
    EXPECT_EQ(c.exclusions.size(), doubles::count("ANYAPP_BRIDGE_ReadNormExcludeFromC6Summation"));
  }
}

// ---- Level calibration ------------------------------------------------------------------------------

TEST_F(CalibrationTest, SingleLevelCalibrationThroughTheOrigin) {
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 1, 2.3));
  ASSERT_TRUE(SetCurrentRF(kC, 1, 0.002));
  ASSERT_TRUE(SetLinearCoef(kC, 1, 0.002));
  publish(kC, {{1, 1000}});
  // One sample at one level gives a line through the origin with slope 2.3 / 1000 = 0.0023. That
  // slope also becomes the current and the new RF, and the old current RF of 0.002 moves to the
  // previous RF.
  CalculateLeastSquareCoefs(kC, 1, SYS_RFCALCTYPE_AVERAGE_e, 1, 1);
  EXPECT_EQ(1, GetNumberCalibrationSamples(kC, 1));
  EXPECT_DOUBLE_EQ(2.3 / 1000, GetLinearCoef(kC, 1));
  EXPECT_EQ(0.0, GetInterceptCoef(kC, 1));
  EXPECT_DOUBLE_EQ(2.3 / 1000, GetCurrentRF(kC, 1));
  EXPECT_EQ(0.0, GetInitialRF(kC, 1));
  EXPECT_DOUBLE_EQ(2.3 / 1000, GetNewRF(kC, 1));
  EXPECT_DOUBLE_EQ(0.002, GetPreviousRF(kC, 1));
  EXPECT_DOUBLE_EQ(2.3, GetQuantity(kC, 1));
  EXPECT_EQ(SYS_CALIBRATION_STATUS_OK_e, GetCalibrationStatus());
}

TEST_F(CalibrationTest, CurrentRFCheckRejectsAnRFOutsideItsLimit) {
  // The old RF is 2.0, so 2300 gives 2.3, a change of 15 %, and 2500 gives 2.5, a change of 25 %.
  // A change equal to the limit is still accepted, and a limit of 0 switches the check off.
  struct Case {
    int percent;
    double quantity;  // for a response of 1000
    bool rejected;
  } cases[] = {{10, 2300, true}, {15, 2300, false}, {0, 2300, false}, {25, 2500, false}, {24, 2500, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    cleanEntry(kC, 1);
    // The overall alarm and the status belong to the whole run, not to one entry. They are set
    // back by hand, or a rejected case would still show in the next one.
    SetOverallCalibAlarm(false);
    SetCalibrationStatus(SYS_CALIBRATION_STATUS_OK_e);
    ASSERT_TRUE(SetCalibAlarmMode(1));
    ASSERT_TRUE(SetLevelQuantity(kC, 1, 1, c.quantity));
    ASSERT_TRUE(SetCurrentRF(kC, 1, 2.0));
    ASSERT_TRUE(SetCurrentRFCheckPerc(kC, 1, c.percent));
    publish(kC, {{1, 1000}});
    // The check on its own has to reach the same verdict as the calibration that follows. The
    // image is taken after it, so the later comparison covers CalculateLeastSquareCoefs alone.
    EXPECT_EQ(c.rejected, LeastSquareCoefsFailed(kC, 1, SYS_RFCALCTYPE_AVERAGE_e, 1, 1));
    const auto before = calibrationImage(kC);
    CalculateLeastSquareCoefs(kC, 1, SYS_RFCALCTYPE_AVERAGE_e, 1, 1);
    EXPECT_EQ(c.rejected, GetCalibPeakAlarm(kC, 1) == 2);
    EXPECT_EQ(c.rejected, GetOverallCalibAlarm());
    EXPECT_EQ(c.rejected ? SYS_CALIBRATION_STATUS_FAILED_e : SYS_CALIBRATION_STATUS_OK_e, GetCalibrationStatus());
    if (c.rejected) {
      EXPECT_EQ(before, calibrationImage(kC));
      EXPECT_EQ(0.0, GetQuantity(kC, 1));
      EXPECT_EQ(0.0, GetNewRF(kC, 1));
    } else {
      EXPECT_DOUBLE_EQ(c.quantity / 1000, GetCurrentRF(kC, 1));
      EXPECT_DOUBLE_EQ(c.quantity / 1000, GetNewRF(kC, 1));
    }
  }
}

TEST_F(CalibrationTest, BadCalibrationInputIsRejectedAndChangesNothing) {
  struct Case {
    const char* what;
    double area, quantity;
  } cases[] = {
      {"area 0", 0, 2}, {"negative area", -5, 2}, {"area NaN", kNaN, 2},
      {"area infinite", kInf, 2}, {"quantity NaN", 1000, kNaN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cleanEntry(kC, 1);
    SetOverallCalibAlarm(false);
    SetCalibrationStatus(SYS_CALIBRATION_STATUS_OK_e);
    // A stored sample, a curve and a current RF are planted first, so that a rejected run has
    // something it could damage.
    samples(kC, 1, {{900, 1.9, 1}});
    curve(kC, 1, 0, 0.0021);
    ASSERT_TRUE(SetCurrentRF(kC, 1, 0.0021));
    if (std::isnan(c.quantity)) {
      // The accessor refuses a non-finite quantity; only a damaged database holds one.
      ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pekr::db().writeIndexedD(SYS_PDB_INDEX_PEKR_CALIB_LEVEL_QUANTITY_e, kC, 0, 1, c.quantity));
    } else {
      ASSERT_TRUE(SetLevelQuantity(kC, 1, 1, c.quantity));
    }
    ASSERT_TRUE(SetLevelQuantity(kC, 2, 1, 5.0));  // calibrated, but missing from this run
    publish(kC, {{1, c.area}});
    const auto before = calibrationImage(kC);
    // Messages from the preparation are dropped, so the count below covers the calibration run
    // only.
    log.clear();
    CalculateLeastSquareCoefs(kC, 1, SYS_RFCALCTYPE_AVERAGE_e, 1, 1);
    EXPECT_EQ(before, calibrationImage(kC));
    EXPECT_EQ(0.0, GetQuantity(kC, 1));
    EXPECT_EQ(0.0, GetNewRF(kC, 1));
    EXPECT_EQ(2, GetCalibPeakAlarm(kC, 1));
    EXPECT_TRUE(GetOverallCalibAlarm());
    EXPECT_EQ(SYS_CALIBRATION_STATUS_FAILED_e, GetCalibrationStatus());
    // Exactly one message is expected: entry 2 has a level quantity but no peak in this run, and
    // it must not add a second rejection.
    EXPECT_EQ(1u, log.count("rejected"));
  }
}

TEST_F(CalibrationTest, FullEntryIsReportedAndKeepsItsSamples) {
  ASSERT_TRUE(SetModel(kC, 1, 1));
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 1, 2.0));
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 2, 4.0));
  // Fills every sample slot of the entry, alternating between levels 1 and 2, so the run below has
  // no place for its own sample. It must fail without overwriting or dropping an old one.
  for (int i = 0; i < pekr::kCalibPoints; ++i) samples(kC, 1, {{1000.0 + i, 2.0, 1.0 + i % 2}});
  publish(kC, {{1, 1000}});
  const auto before = calibrationImage(kC);
  CalculateLeastSquareCoefs(kC, 1, SYS_RFCALCTYPE_AVERAGE_e, 3, 2);
  EXPECT_EQ(before, calibrationImage(kC));
  EXPECT_EQ(0.0, GetQuantity(kC, 1));
  EXPECT_EQ(2, GetCalibPeakAlarm(kC, 1));
  EXPECT_EQ(SYS_CALIBRATION_STATUS_FAILED_e, GetCalibrationStatus());
  EXPECT_TRUE(log.contains("80 samples"));
}

TEST_F(CalibrationTest, FailedFitKeepsThePreviousCurve) {
  // A stored response so large that its powers overflow: the fit gives no finite curve.
  ASSERT_TRUE(SetModel(kC, 1, 2));
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 1, 2.0));
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 2, 4.0));
  // The cube of 1e120 is 1e360, beyond the largest double of about 1.8e308, so the sums of a cubic
  // fit cannot stay finite.
  samples(kC, 1, {{1e120, 4.0, 2}});
  curve(kC, 1, 0.5, 0.002, 1e-9, 1e-15);
  publish(kC, {{1, 1000}});
  CalculateLeastSquareCoefs(kC, 1, SYS_RFCALCTYPE_AVERAGE_e, 3, 2);
  // The coefficients are compared exactly because they must be the stored values themselves, not a
  // refit that comes close to them.
  EXPECT_EQ(0.5, GetInterceptCoef(kC, 1));
  EXPECT_EQ(0.002, GetLinearCoef(kC, 1));
  EXPECT_EQ(1e-9, GetQuadraticCoef(kC, 1));
  EXPECT_EQ(1e-15, GetCubicCoef(kC, 1));
  EXPECT_EQ(2, GetCalibPeakAlarm(kC, 1));
  EXPECT_TRUE(GetOverallCalibAlarm());
  EXPECT_EQ(SYS_CALIBRATION_STATUS_FAILED_e, GetCalibrationStatus());
  EXPECT_TRUE(log.contains("previous curve is kept"));
  log.clear();
  // The huge sample is still stored, so a refit of all entries meets the same overflow. This
  // second path must keep the curve too, and it reports that with its own wording.
  RecalcCalibrationCurve();
  EXPECT_EQ(0.002, GetLinearCoef(kC, 1));
  EXPECT_TRUE(log.contains("previous one is kept"));
}

TEST_F(CalibrationTest, CurvePathClearsOnlyThePeaksOwnAlarms) {
  // An earlier peak failed; a later curve-path peak must not report the run as OK.
  ASSERT_TRUE(SetModel(kC, 2, 1));
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 1, 2.0));
  ASSERT_TRUE(SetLevelQuantity(kC, 2, 1, 2.0));
  ASSERT_TRUE(SetLevelQuantity(kC, 2, 2, 4.0));
  // The area of 0 makes entry 1 fail first. Entry 2 has model 1 and therefore goes through the
  // curve path after the failure is already recorded.
  publish(kC, {{1, 0}, {2, 1000}});
  CalculateLeastSquareCoefs(kC, 1, SYS_RFCALCTYPE_AVERAGE_e, 1, 1);
  EXPECT_EQ(2, GetCalibPeakAlarm(kC, 1));
  EXPECT_EQ(0, GetCalibPeakAlarm(kC, 2));
  EXPECT_TRUE(GetOverallCalibAlarm());
  EXPECT_EQ(SYS_CALIBRATION_STATUS_FAILED_e, GetCalibrationStatus());
  // The failure of entry 1 does not stop entry 2 from storing its sample. Having only one of its
  // two levels so far is no alarm for entry 2.
  EXPECT_EQ(1, GetNumberCalibrationSamples(kC, 2));
}

TEST_F(CalibrationTest, ReplicatesAverageAndNoAverageReplaces) {
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 1, 2.0));
  publish(kC, {{1, 1000}});
  CalculateLeastSquareCoefs(kC, 1, SYS_RFCALCTYPE_AVERAGE_e, 2, 1);
  publish(kC, {{1, 1100}});
  CalculateLeastSquareCoefs(kC, 1, SYS_RFCALCTYPE_AVERAGE_e, 2, 2);
  EXPECT_EQ(2, GetNumberCalibrationSamples(kC, 1));
  // The responses are averaged, not the factors: the mean response is 1050 and the slope 2 / 1050
  // = 0.0019048. The mean of 2 / 1000 and 2 / 1100 would be 0.0019091.
  EXPECT_DOUBLE_EQ(2.0 / 1050, GetLinearCoef(kC, 1));
  publish(kC, {{1, 800}});
  // Without averaging, the new sample replaces both stored samples of its level, so the slope
  // depends on the response of 800 alone.
  CalculateLeastSquareCoefs(kC, 1, SYS_RFCALCTYPE_NO_AVERAGE_e, 2, 1);
  EXPECT_EQ(1, GetNumberCalibrationSamples(kC, 1));
  EXPECT_DOUBLE_EQ(2.0 / 800, GetLinearCoef(kC, 1));
}

// ---- Field calibration ------------------------------------------------------------------------------

TEST_F(CalibrationTest, FieldFactorLimitsAreInclusive) {
  // A limit of 5 % allows 0.95 to 1.05 with both ends included. In doubles (1.05 - 1) x 100 comes
  // out slightly above 5, so a bare comparison of that difference with the limit would refuse the
  // upper end.
  ASSERT_TRUE(SetRelativRwLimit(5.0));
  struct Case {
    double factor;
    bool within;
  } cases[] = {{0.95, true}, {1.05, true}, {1.0, true}, {1.0501, false}, {0.9499, false}};
  for (const Case& c : cases) EXPECT_EQ(c.within, isFieldCalibrationFactorWithinLimits(c.factor)) << c.factor;
}

TEST_F(CalibrationTest, FieldCalibrationStoresTheFactorOrRejectsIt) {
  curve(kC, 1, 0, 0.002);
  // Field calibration takes its expected amount from level 8. The curve gives 0.002 x 1000 = 2.0,
  // and the factor is the expected amount divided by that.
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 8, 2.1));
  ASSERT_TRUE(SetCalibAlarmMode(1));
  publish(kC, {{1, 1000}});
  // F = 2.1 / 2.0 = 1.05: inside 5 %.
  EXPECT_TRUE(CalculateFieldCalibrationFactor(kC, 8, false));
  EXPECT_DOUBLE_EQ(1.05, GetFieldCalibFactor(kC, 1));
  EXPECT_EQ(1, GetNumberCalibrationSamples(kC, 1));
  // The quantity stays what the curve alone gives. The new factor is stored but not applied to the
  // run that produced it.
  EXPECT_DOUBLE_EQ(2.0, GetQuantity(kC, 1));
  // 2.2 / 2.0 = 1.1 is outside: rejected, nothing stored.
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 8, 2.2));
  // The sample of the accepted run is removed before the image is taken, so a sample stored by the
  // rejected run would show as a difference.
  ASSERT_TRUE(clearCalibrationLevel(8, kC));
  const auto before = calibrationImage(kC);
  EXPECT_FALSE(CalculateFieldCalibrationFactor(kC, 8, false));
  EXPECT_EQ(before, calibrationImage(kC));
  // A rejected field factor raises alarm value 4, while the rejected level calibrations in the
  // tests above raise 2.
  EXPECT_EQ(4, GetCalibPeakAlarm(kC, 1));
  EXPECT_EQ(SYS_CALIBRATION_STATUS_FAILED_e, GetCalibrationStatus());
  // The factor is measured against the bare curve. On top of a factor of 1.05 it would be 2.2 /
  // 2.1 = 1.048 and would pass.
  EXPECT_TRUE(log.contains("lCalibFactor[1.100000] rejected"));
}

// ---- GOST -------------------------------------------------------------------------------------------

TEST_F(CalibrationTest, GostTestAgainstItsLimit) {
  // Um = (B + Q A) / Q x 100 = 1 with A = 0.01, B = 0; Ut = 0.1 with C = 0.001, D = 0.
  ASSERT_TRUE(SetGOSTExpectedUncertaintyMeasurementCoeffA(kC, 1, 0.01));
  ASSERT_TRUE(SetGOSTExpectedUncertaintyMeasurementCoeffB(kC, 1, 0.0));
  ASSERT_TRUE(SetGOSTExpectedUncertaintyMetrologyCoeffA(kC, 1, 0.001));
  ASSERT_TRUE(SetGOSTExpectedUncertaintyMetrologyCoeffB(kC, 1, 0.0));
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 1, 2.0));
  struct Case {
    double a1, a2, a3;  // responses of the three runs
    bool fails;
  } cases[] = {
      {1000, 1002, 1001, false},   // range 0.2 %
      {1000, 1010, 995, true},     // range 1.5 %
      {1000, 1000, 1000, false},   // r = 0
      {1000, 1006.9, 1000, false}, // just inside 0.693 %
      {1000, 1007.1, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a2);
    const double rf[3] = {2.0 / c.a1, 2.0 / c.a2, 2.0 / c.a3};
    const double hi = std::max({rf[0], rf[1], rf[2]}), lo = std::min({rf[0], rf[1], rf[2]});
    const double r = (hi - lo) / ((rf[0] + rf[1] + rf[2]) / 3) * 100;
    // Checks the table before the code under test. The bound on r squared is about 0.49 x (1 -
    // 0.02) = 0.4802, so r may reach about 0.693 %. A second response of 1006.9 gives r = 0.687 %
    // and 1007.1 gives 0.707 %.
    ASSERT_EQ(c.fails, r * r > 0.48999999999999994 * (1.0 * 1.0 - 2 * 0.1 * 0.1));
    bool failed = false;
    int cycle = 1;
    // The cycle number starts again at 1 for each case, and the runs have to be published one at a
    // time because each test call takes the peaks published last.
    for (double a : {c.a1, c.a2, c.a3}) {
      publish(kC, {{1, a}});
      TestRFCoefsGOST(kC, SYS_RFCALCTYPE_AVERAGE_e, cycle++, &failed);
    }
    // The entry is not cleaned between cases, yet it holds three samples each time: a series that
    // starts at cycle 1 does not add to the previous one.
    EXPECT_EQ(3, GetNumberCalibrationSamples(kC, 1));
    EXPECT_EQ(c.fails, failed);
    EXPECT_EQ(0, GetCalibPeakAlarm(kC, 1));  // alarms from cycle 5 on
    if (!c.fails) {
      // The test calls only judge the series; this call turns it into a calibration. It takes the
      // mean of the three factors, unlike CalculateLeastSquareCoefs, which divides by the mean
      // response.
      CalculateRFCoefsGOST(kC);
      EXPECT_DOUBLE_EQ((rf[0] + rf[1] + rf[2]) / 3, GetCurrentRF(kC, 1));
      EXPECT_DOUBLE_EQ((rf[0] + rf[1] + rf[2]) / 3, GetLinearCoef(kC, 1));
      // The reported quantity is the level's own amount. For 1000, 1006.9, 1000 the mean factor
      // times the last response would give 1.9954 instead.
      EXPECT_DOUBLE_EQ(2.0, GetQuantity(kC, 1));
    }
  }
}

TEST_F(CalibrationTest, GostNegativeLimitAndZeroResponsesFail) {
  ASSERT_TRUE(SetGOSTExpectedUncertaintyMeasurementCoeffA(kC, 1, 0.001));  // Um 0.1
  ASSERT_TRUE(SetGOSTExpectedUncertaintyMetrologyCoeffA(kC, 1, 0.01));     // Ut 1: limit below 0
  ASSERT_TRUE(SetGOSTExpectedUncertaintyMeasurementCoeffB(kC, 1, 0.0));
  ASSERT_TRUE(SetGOSTExpectedUncertaintyMetrologyCoeffB(kC, 1, 0.0));
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 1, 2.0));
  bool failed = false;
  // Identical responses give r = 0, but the limit is about 0.49 x (0.01 - 2) = -0.975, so even
  // perfect repeatability fails. Five cycles are run because the peak alarm is raised only from
  // the fifth on.
  for (int cycle = 1; cycle <= 5; ++cycle) {
    publish(kC, {{1, 1000}});
    TestRFCoefsGOST(kC, SYS_RFCALCTYPE_AVERAGE_e, cycle, &failed);
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(2, GetCalibPeakAlarm(kC, 1));
  // Responses of 0: no RF can be taken from them.
  failed = false;
  publish(kC, {{1, 0}});
  TestRFCoefsGOST(kC, SYS_RFCALCTYPE_AVERAGE_e, 1, &failed);
  EXPECT_TRUE(failed);
}

// ---- Maintenance ------------------------------------------------------------------------------------

TEST_F(CalibrationTest, DeleteSampleMovesTheLaterOnesDown) {
  samples(kC, 3, {{1, 10, 1}, {2, 20, 2}, {3, 30, 3}});
  // Sample numbers run from 1 to the stored count. Entry 31 and channel 5 below are out of range
  // as well, and no refused call may change the count.
  for (int bad : {0, 4, -1}) EXPECT_FALSE(DeleteSample(kC, 3, bad));
  EXPECT_FALSE(DeleteSample(kC, 31, 1));
  EXPECT_FALSE(DeleteSample(5, 3, 1));
  EXPECT_EQ(3, GetNumberCalibrationSamples(kC, 3));
  EXPECT_TRUE(DeleteSample(kC, 3, 2));
  EXPECT_EQ(2, GetNumberCalibrationSamples(kC, 3));
  EXPECT_EQ(1, GetCalibrationPointX(kC, 3, 1));
  // The former third sample is now number 2, and its response, amount and level have to move
  // together.
  EXPECT_EQ(3, GetCalibrationPointX(kC, 3, 2));
  EXPECT_EQ(30, GetCalibrationPointY(kC, 3, 2));
  EXPECT_EQ(3, GetCalibrationPointLevel(kC, 3, 2));
}

TEST_F(CalibrationTest, ClearingLevelsRemovesOnlyTheirSamples) {
  samples(kC, 1, {{1, 10, 1}, {2, 20, 2}, {3, 30, 1}, {4, 40, 8}});
  samples(kC, 2, {{5, 50, 1}});
  samples(2, 1, {{6, 60, 1}});
  for (int bad : {0, 9}) EXPECT_FALSE(clearCalibrationLevel(bad, kC));
  EXPECT_FALSE(clearCalibrationLevel(1, 0));
  EXPECT_EQ(4, GetNumberCalibrationSamples(kC, 1));
  // Clears level 1 in every entry of this channel: entry 1 keeps its samples of levels 2 and 8 in
  // order, entry 2 becomes empty, and channel 2 is not touched.
  EXPECT_TRUE(clearCalibrationLevel(1, kC));
  EXPECT_EQ(2, GetNumberCalibrationSamples(kC, 1));
  EXPECT_EQ(2, GetCalibrationPointX(kC, 1, 1));
  EXPECT_EQ(4, GetCalibrationPointX(kC, 1, 2));
  EXPECT_EQ(0, GetNumberCalibrationSamples(kC, 2));
  EXPECT_EQ(1, GetNumberCalibrationSamples(2, 1));
  ASSERT_TRUE(SetFieldCalibFactor(kC, 1, 1.2));
  // Puts the field factors back to 1 and removes the level 8 samples they came from. The level 2
  // sample of entry 1 remains, so the count drops from 2 to 1.
  ResetAllRwPeaks();
  EXPECT_EQ(1.0, GetFieldCalibFactor(kC, 1));
  EXPECT_EQ(1, GetNumberCalibrationSamples(kC, 1));
  EXPECT_TRUE(clearAllCalibrationLevels(kC));
  EXPECT_EQ(0, GetNumberCalibrationSamples(kC, 1));
  EXPECT_EQ(1, GetNumberCalibrationSamples(2, 1));
}

TEST_F(CalibrationTest, RecalcRefitsEveryEntryOnItsLevelMeans) {
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 1, 1.0));
  ASSERT_TRUE(SetLevelQuantity(kC, 1, 2, 5.0));
  // The fit uses the amounts stored with the samples, not the level quantities of 1.0 and 5.0 set
  // above. The level 8 sample belongs to field calibration and must stay out, or the point at 9999
  // would bend the line.
  samples(kC, 1, {{1000, 1.0, 1}, {1100, 1.1, 1}, {5000, 5.0, 2}, {5200, 5.3, 2}, {9999, 9, 8}});
  ASSERT_TRUE(SetLevelQuantity(3, 2, 1, 1.0));
  ASSERT_TRUE(SetForceThruOriginYesNo(3, 2, 1));
  // Both samples are at one level with mean (500, 2). Forced through the origin, that single point
  // is enough for a slope of 2 / 500 = 0.004.
  samples(3, 2, {{400, 2, 1}, {600, 2, 1}});
  curve(4, 1, 0.7, 0.7);  // no samples: kept
  RecalcCalibrationCurve();
  // Free origin through the two level means (1050, 1.05) and (5100, 5.15).
  const double b = (5.15 - 1.05) / (5100 - 1050);
  EXPECT_NEAR(b, GetLinearCoef(kC, 1), 1e-15);
  EXPECT_NEAR(1.05 - b * 1050, GetInterceptCoef(kC, 1), 1e-12);
  EXPECT_DOUBLE_EQ(2.0 / 500, GetLinearCoef(3, 2));
  EXPECT_EQ(0.0, GetInterceptCoef(3, 2));
  EXPECT_EQ(0.7, GetLinearCoef(4, 1));
  // An entry without samples is passed over silently and does not count as a failed fit.
  EXPECT_FALSE(log.contains("no curve fits"));
}

// A write that fails part-way through the four coefficients leaves the previous curve whole.
TEST_F(CalibrationTest, CurveIsWrittenWholeOrNotAtAll) {
  for (int failingId : {SYS_PDB_INDEX_PEKR_CALIB_INTERCEPT_COEF_e, SYS_PDB_INDEX_PEKR_CALIB_LINEAR_COEF_e,
                        SYS_PDB_INDEX_PEKR_CALIB_QUADRATIC_COEF_e, SYS_PDB_INDEX_PEKR_CALIB_CUBIC_COEF_e}) {
    SCOPED_TRACE(failingId);
    ASSERT_TRUE(SetLevelQuantity(kC, 1, 1, 1.0));
    ASSERT_TRUE(SetLevelQuantity(kC, 1, 2, 5.0));
    // These points lie on amount = response / 1000, so a successful refit would give intercept 0
    // and slope 0.001. Each planted coefficient differs from its refitted value, and a partly
    // written curve would show.
    samples(kC, 1, {{1000, 1.0, 1}, {5000, 5.0, 2}});
    curve(kC, 1, 0.5, 0.002, 1e-9, 1e-15);
    failWritesOf(failingId, kC);
    RecalcCalibrationCurve();
    // Writing has to work again before the entry is cleaned and the next case prepares its data.
    failWritesOf(-1);
    EXPECT_EQ(0.5, GetInterceptCoef(kC, 1));
    EXPECT_EQ(0.002, GetLinearCoef(kC, 1));
    EXPECT_EQ(1e-9, GetQuadraticCoef(kC, 1));
    EXPECT_EQ(1e-15, GetCubicCoef(kC, 1));
    cleanEntry(kC, 1);
  }
}

TEST_F(CalibrationTest, CurveFromTheLevelsAndItsInverse) {
  samples(kC, 1, {{1000, 1.0, 1}, {1100, 1.2, 1}, {5000, 5.0, 2}});
  pekr::Curve c;
  ASSERT_EQ(0, getCalibrationCurve(c, kC, 1));
  ASSERT_EQ(2u, c.getPoints().size());
  EXPECT_EQ(pekr::Point(1100, 1.1), c.getPoints()[0]);
  EXPECT_EQ(-1, getCalibrationCurve(c, kC, 2));
  // Starts at a value that is no root, so a call that leaves x alone cannot pass.
  double x = -1;
  // x^2 - 3x + 2 = 0: roots 1 and 2.
  EXPECT_EQ(0, getResultFromCurve(x, 0, 1, -3, 2));
  EXPECT_DOUBLE_EQ(1.0, x);
  // With only the constant left there is no x to solve for, and the call reports failure.
  EXPECT_EQ(-1, getResultFromCurve(x, 0, 0, 0, 2));
}

}  // namespace
