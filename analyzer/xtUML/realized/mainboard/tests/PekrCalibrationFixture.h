/*
 * Gives calibration tests a known starting state and short helpers to fill it. Setup starts the
 * database through the base fixture, resets the doubles, then sets the global modes and clears
 * each channel's method rows. A test then stores curves or sample points, publishes a channel's
 * peaks as its results, and can compare byte images taken before and after an operation. Channels,
 * rows, levels and points all count from 1.
 */
#pragma once
// A started database with a clean calibration method on every channel, and a channel's result
// peaks published from a short list.
#include <cstring>
#include <vector>

#include "Calibration.h"
#include "NeighbourDoubles.h"
#include "PekrShellFixture.h"

namespace pekrtest {

struct PeakIn {
  int entry;  // 0 = not identified
  double area;
  double height = 0;
};

class CalibrationTest : public PekrShellTest {
 protected:
  static constexpr int kEntries = 8;

  void SetUp() override {
    PekrShellTest::SetUp();
    doubles::reset();
    ASSERT_TRUE(SetInitialRFMode(0));
    ASSERT_TRUE(SetCalibAlarmMode(0));
    ASSERT_TRUE(SetCalibTotalLevels(1));
    ASSERT_TRUE(SetRelativRwLimit(5.0));
    SetOverallCalibAlarm(false);
    SetCalibrationStatus(SYS_CALIBRATION_STATUS_OK_e);
    for (int c = 1; c <= pekr::kChannels; ++c) {
      // The table is preset before the eight entries are added to it.
      ASSERT_TRUE(PresetPeakIdentificationTable(c));
      for (int k = 1; k <= kEntries; ++k) ASSERT_TRUE(AddPeakIdTableEntry(c));
      ASSERT_TRUE(SetFactorType(c, SYS_FACTOR_TYPE_CURVE_e));
      ASSERT_TRUE(SetResponseMode(c, 0));
      ASSERT_TRUE(SetRFUnknownPeaks(c, 0.0));
      for (int k = 1; k <= pekr::kMethodRows; ++k) cleanEntry(c, k);
    }
  }

  // Resets a row to neutral values: zero throughout, except the field factor, which is 1.0. A
  // failed assertion leaves only this helper, so the caller's loop goes on to the next row.
  static void cleanEntry(int c, int k) {
    for (int level = 1; level <= pekr::kLevels; ++level) ASSERT_TRUE(SetLevelQuantity(c, k, level, 0.0));
    ASSERT_TRUE(SetManualRespFactor(c, k, 0.0));
    ASSERT_TRUE(SetModel(c, k, 0));
    ASSERT_TRUE(SetForceThruOriginYesNo(c, k, 0));
    ASSERT_TRUE(SetUseRespFactorFromOther(c, k, 0));
    ASSERT_TRUE(SetUseManualResponseFactor(c, k, 0));
    ASSERT_TRUE(SetInterceptCoef(c, k, 0.0));
    ASSERT_TRUE(SetLinearCoef(c, k, 0.0));
    ASSERT_TRUE(SetQuadraticCoef(c, k, 0.0));
    ASSERT_TRUE(SetCubicCoef(c, k, 0.0));
    ASSERT_TRUE(SetInitialRF(c, k, 0.0));
    ASSERT_TRUE(SetCurrentRF(c, k, 0.0));
    ASSERT_TRUE(SetInitialRFCheckPerc(c, k, 0));
    ASSERT_TRUE(SetCurrentRFCheckPerc(c, k, 0));
    ASSERT_TRUE(SetFieldCalibFactor(c, k, 1.0));
    ASSERT_TRUE(SetRelativeRF(c, k, 0.0));
    ASSERT_TRUE(SetTotalCalibrationPoints(c, k, 0));
  }

  // Stores the coefficients in rising order of power, a + b*x + cq*x^2 + d*x^3. The row's model
  // setting stays as it was.
  static void curve(int c, int k, double a, double b, double cq = 0, double d = 0) {
    ASSERT_TRUE(SetInterceptCoef(c, k, a));
    ASSERT_TRUE(SetLinearCoef(c, k, b));
    ASSERT_TRUE(SetQuadraticCoef(c, k, cq));
    ASSERT_TRUE(SetCubicCoef(c, k, d));
  }

  // Each inner vector needs three values, x, y and level, as in {1000, 2.5, 1}; its size is not
  // checked.
  static void samples(int c, int k, const std::vector<std::vector<double>>& xyLevel) {
    for (const auto& s : xyLevel)
      ASSERT_TRUE(SetCalibrationPointXandY(c, k, s[0], s[1], static_cast<int>(s[2])));
  }

  // Peaks get retention times 1.0, 2.0 and so on in list order. {{2, 100}, {0, 50}} publishes two
  // peaks, of which one is identified, as entry 2. The list must fit the result array.
  static void publish(int c, const std::vector<PeakIn>& peaks) {
    pekr::Results r{};
    r.NumberPeakResults = static_cast<int>(peaks.size());
    for (std::size_t n = 0; n < peaks.size(); ++n) {
      r.peakResults[n].RetentionTime = 1.0 + static_cast<double>(n);
      r.peakResults[n].Area = peaks[n].area;
      r.peakResults[n].Height = peaks[n].height;
      r.peakResults[n].IdentifiedYesNo = peaks[n].entry > 0;
      r.peakResults[n].PeakIDTblIdx = peaks[n].entry;
      if (peaks[n].entry > 0) ++r.NumIdentifiedPeaksDetected;
    }
    pekr::publishChannel(c, r);
  }

  // Every stored calibration value of a channel's entries, as raw bytes.
  static std::vector<unsigned char> calibrationImage(int c) {
    std::vector<double> v;
    for (int k = 1; k <= pekr::kMethodRows; ++k) {
      v.push_back(GetNumberCalibrationSamples(c, k));
      // Reads all point slots, not just the counted ones, so a change beyond the sample count
      // shows too.
      for (int i = 1; i <= pekr::kCalibPoints; ++i) {
        v.push_back(GetCalibrationPointX(c, k, i));
        v.push_back(GetCalibrationPointY(c, k, i));
        v.push_back(GetCalibrationPointLevel(c, k, i));
      }
      v.push_back(GetInterceptCoef(c, k));
      v.push_back(GetLinearCoef(c, k));
      v.push_back(GetQuadraticCoef(c, k));
      v.push_back(GetCubicCoef(c, k));
      v.push_back(GetInitialRF(c, k));
      v.push_back(GetCurrentRF(c, k));
      v.push_back(GetFieldCalibFactor(c, k));
    }
    // A flat array of doubles has no padding, so equal bytes mean bit-identical values; 0.0 and
    // -0.0 differ.
    std::vector<unsigned char> bytes(v.size() * sizeof(double));
    std::memcpy(bytes.data(), v.data(), bytes.size());
    return bytes;
  }
};

}  // namespace pekrtest
