// CALIBR<c>.DAT: the record's fields and alarm bits, the ring, the chromatogram copy and failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturedLog.h"
#include "DataLock.h"
#include "FrxAnalysisData.h"
#include "FrxCalibrationData.h"
#include "FrxTestDevices.h"
#include "FrxTestFiles.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace {

using frx::getFloat;
namespace cal = frx::calibration;

// Below the 19 components that run() scripts, so components 13 to 19 have results at hand and the
// tests can show that the record leaves them out.
constexpr int kComponents = 12;

// Makes the argument part of a double's key: arg(3) gives "(3)", which limits a result to that one
// argument.
std::string arg(int i) { return "(" + std::to_string(i) + ")"; }

// Fixture that scripts one calibration run through the neighbour doubles, lets the code under test
// build its record from them, and reads records back from memory or from the files below a
// temporary root. A test calls run() again for each further calibration and then overrides single
// results where it needs a deviation.
class FrxCalibration : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDataLock();
    doubles::reset();
    root.prepare("/var/halvex/x");
    SetEnabledWritingFilesToFlash(true);
    // The run and the data root are in place before initialisation, which looks for the last
    // stored record; the root is still empty here, so the ring starts at slot 1.
    run(7, 20.0);
    ASSERT_EQ(InitializeCalibrationData(), 0u);
  }
  void TearDown() override { doubles::reset(); }

  // A calibration run with every component found and free of alarms; `base` tells runs apart.
  void run(int counter, double base, int level = 3) {
    doubles::setResult("ANYAPP_BRIDGE_ReadAnalysisCounter", counter);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormTotalComponents", kComponents);
    doubles::setResult("ANYAPP_BRIDGE_ReadCalibLevel", level);
    // The factor 61 gives minute and second the same value while the counter is below 60: counter
    // 41 gives 2501 s, which is 41 min 41 s.
    const xDateTime at = frxtest::dateAt(static_cast<std::uint32_t>(counter) * 61u);  // later with every counter
    const int date[6] = {at._Date.usYear, at._Date.ucMonth, at._Date.ucDay, at._Time.ucHour, at._Time.ucMinute,
                         at._Time.ucSecond};
    const char* parts[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
    for (int k = 0; k < 6; ++k) doubles::setResult(std::string("ANYAPP_BRIDGE_Read") + parts[k] + "OfInjection", date[k]);
    // The values differ by field and by component, so a swapped field or a wrong index shows up in
    // the comparison.
    for (int i = 1; i <= 19; ++i) {
      doubles::setResult("ANYAPP_BRIDGE_ReadCompRetention" + arg(i), base + i + 0.5);
      doubles::setResult("ANYAPP_BRIDGE_ReadCompArea" + arg(i), base * 100 + i);
      doubles::setResult("ANYAPP_BRIDGE_ReadCompInitialRF" + arg(i), 2.0 * i);
      doubles::setResult("ANYAPP_BRIDGE_ReadCompCurrentRF" + arg(i), 4.0 * i);
      doubles::setResult("ANYAPP_BRIDGE_ReadCompNewRF" + arg(i), 5.0 * i);
      doubles::setResult("ANYAPP_BRIDGE_ReadCompFieldCalibFactor" + arg(i), 3.0 * i);
      // From here to the end of the loop the keys form a chain from component to peak alarm.
      // Component 4 has peak 34, which leads to table number 4 and channel 1; these give result
      // peak 54, whose alarm is keyed "(1,54)". Even components lie on channel 1, odd ones on
      // channel 2. A wrong link in the chain ends at a key that was not scripted.
      doubles::setResult("ANYAPP_BRIDGE_ReadCompPeakNr" + arg(i), 30 + i);
      doubles::setResult("ANYAPP_BRIDGE_ReadPEKRPkTableNr" + arg(30 + i), i);
      doubles::setResult("ANYAPP_BRIDGE_ReadChannel" + arg(30 + i), 1 + i % 2);
      doubles::setResult("GetResultPeakWithIndexNumber(" + std::to_string(1 + i % 2) + "," + std::to_string(i) + ")", 50 + i);
      doubles::setResult("GetCalibPeakAlarm(" + std::to_string(1 + i % 2) + "," + std::to_string(50 + i) + ")", 0);
    }
  }
  // Copies record n of ring file c. Slots count from 1, so slot 2 starts one record size into the
  // file. A file too short to hold the whole slot gives an empty vector.
  std::vector<std::uint8_t> slot(int c, std::uint32_t n) {
    const auto bytes = frxtest::readBytes(frx::numberedPath("CALIBR", c));
    const std::size_t at = (n - 1) * kCalibrationDataSize;
    if (bytes.size() < at + kCalibrationDataSize) return {};
    return std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + kCalibrationDataSize));
  }

  testsupport::TempRoot root;
};

TEST_F(FrxCalibration, EveryFieldOfTheRecord) {
  // Levels 7 and 8 are the two sides of the limit: up to 7 the new factor comes from
  // ReadCompNewRF, above it from ReadCompFieldCalibFactor.
  for (int level : {3, 7, 8}) {
    SCOPED_TRACE("level " + std::to_string(level));
    run(41, 20.0, level);
    xCalibrationData r{};
    ASSERT_EQ(GetAllCalibrationData(&r), 0u);
    const xDateTime dt = frx::decodeDateTime(r.raw);
    const xDateTime expected = frxtest::dateAt(41u * 61u);
    EXPECT_EQ(CompareDateTime(&dt, &expected), 0);
    EXPECT_EQ(dt._Time.ucMinute, 41);
    EXPECT_EQ(dt._Time.ucSecond, 41);
    EXPECT_EQ(frx::getU32(r.raw, cal::kAnalysisNr), 41u);
    EXPECT_EQ(r.raw[cal::kCalStream], 1);
    EXPECT_EQ(frx::getU32(r.raw, cal::kAlarm), 0u);
    for (int i = 1; i <= 19; ++i) {
      const std::uint8_t* c = r.raw + cal::kComponents + (i - 1) * cal::kComponentSize;
      // Places beyond the method stay zero over all 28 bytes, which are seven floats of 4 bytes,
      // although run() scripted values for them.
      if (i > kComponents) {
        EXPECT_EQ(std::vector<std::uint8_t>(c, c + 28), std::vector<std::uint8_t>(28, 0)) << i;
        continue;
      }
      // For component 2 this is 10 at level 3 and 6 at level 8. Against a current factor of 8 and
      // an initial factor of 4, the differences are 25 and 150 percent at level 3, and -25 and 50
      // percent at level 8.
      const float fresh = level > 7 ? 3.0f * i : 5.0f * i;
      EXPECT_EQ(getFloat(c, cal::kRT), static_cast<float>(20.0 + i + 0.5)) << i;
      EXPECT_EQ(getFloat(c, cal::kArea), static_cast<float>(2000.0 + i));
      EXPECT_EQ(getFloat(c, cal::kInitRF), 2.0f * i);
      EXPECT_EQ(getFloat(c, cal::kCurRF), 4.0f * i);
      EXPECT_EQ(getFloat(c, cal::kNewRF), fresh);
      // The comparison is exact, so the expected value must be worked out in float and in this
      // order of steps; another order could round differently in the last bit.
      EXPECT_EQ(getFloat(c, cal::kDiffPrev), (fresh - 4.0f * i) / (4.0f * i) * 100.0f);
      EXPECT_EQ(getFloat(c, cal::kDiffInit), (fresh - 2.0f * i) / (2.0f * i) * 100.0f);
    }
    EXPECT_TRUE(frx::recordCrcMatches(r.raw, kCalibrationDataSize));
  }
}

// The second argument is the reference. A reference of 0 gives 0 instead of a division by zero.
TEST_F(FrxCalibration, DiffPercentage) {
  EXPECT_EQ(CalculateDiffPerc(5.0f, 0.0f), 0.0f);
  EXPECT_EQ(CalculateDiffPerc(5.0f, 4.0f), 25.0f);
  EXPECT_EQ(CalculateDiffPerc(3.0f, 4.0f), -25.0f);
  // A current factor of 0 leaves the difference to it at 0.
  doubles::setResult("ANYAPP_BRIDGE_ReadCompCurrentRF(2)", 0.0);
  xCalibrationData r{};
  GetAllCalibrationData(&r);
  EXPECT_EQ(getFloat(r.raw, cal::kComponents + cal::kComponentSize + cal::kDiffPrev), 0.0f);
}

// Bit 0 is the overall alarm, bits 1 to 12 belong to the components by number, and bits 20 and 21
// report the GOST calibration status, which counts only while the calibration method is 1.
TEST_F(FrxCalibration, AlarmBits) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, double>> set;
    std::uint32_t bits;
  };
  const std::vector<Case> cases = {
      {"none", {}, 0u},
      {"overall", {{"GetOverallCalibAlarm", 1}}, 1u},
      {"component 3 without a peak", {{"ANYAPP_BRIDGE_ReadCompPeakNr(3)", 0}}, 1u << 3},
      {"component 5 with a negative peak", {{"ANYAPP_BRIDGE_ReadCompPeakNr(5)", -1}}, 1u << 5},
      {"peak alarm of component 4", {{"GetCalibPeakAlarm(1,54)", 3}}, 1u << 4},
      {"component 13 is not a method component", {{"ANYAPP_BRIDGE_ReadCompPeakNr(13)", 0}}, 0u},
      {"GOST busy", {{"GetCalibrationMethod", 1}, {"PEKRSH_BRIDGE_GetCalibrationStatus", 2}}, 1u << 20},
      {"GOST acceptance failed", {{"GetCalibrationMethod", 1}, {"PEKRSH_BRIDGE_GetCalibrationStatus", 3}}, 1u << 21},
      {"GOST accepted", {{"GetCalibrationMethod", 1}, {"PEKRSH_BRIDGE_GetCalibrationStatus", 1}}, 0u},
      {"default method busy", {{"GetCalibrationMethod", 0}, {"PEKRSH_BRIDGE_GetCalibrationStatus", 2}}, 0u},
      {"all at once",
       {{"GetOverallCalibAlarm", 1}, {"ANYAPP_BRIDGE_ReadCompPeakNr(1)", 0}, {"GetCalibPeakAlarm(1,62)", 1},
        {"GetCalibrationMethod", 1}, {"PEKRSH_BRIDGE_GetCalibrationStatus", 3}},
       1u | 1u << 1 | 1u << 12 | 1u << 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Results stay scripted until a reset; without it, a calibration method of 1 would carry over
    // into the next case.
    doubles::reset();
    run(9, 1.0);
    // The overrides must follow run(), which sets some of the same keys: it would put peak 33 back
    // for component 3 and so clear that case's alarm.
    for (const auto& [name, value] : c.set) doubles::setResult(name, value);
    xCalibrationData r{};
    GetAllCalibrationData(&r);
    EXPECT_EQ(frx::getU32(r.raw, cal::kAlarm), c.bits);
  }
}

// Counters 101 to 206 go into a ring of 105 slots. Run k lands in slot k up to 105, and run 106
// wraps round to slot 1.
TEST_F(FrxCalibration, RecordsRingAndChromatogramCopy) {
  const auto chrom = frxtest::chromatogram({30, 4, 0, 0}, 5);
  frxtest::writeBytes(frx::chromatogramPath(), chrom);
  testsupport::ProcessLogCapture log;
  for (int k = 1; k <= 106; ++k) {
    run(100 + k, k);
    ASSERT_EQ(HandleNewCalibrationData(), 0u) << k;
  }
  EXPECT_EQ(frxtest::readBytes(frx::numberedPath("CALIBR", 1)).size(), 105u * kCalibrationDataSize);
  EXPECT_EQ(frx::lastCalibrationSlot(1), 1u);
  EXPECT_EQ(frx::getU32(slot(1, 1).data(), cal::kAnalysisNr), 206u);  // the 106th overwrote slot 1
  EXPECT_EQ(frx::getU32(slot(1, 2).data(), cal::kAnalysisNr), 102u);
  EXPECT_EQ(frx::getU32(slot(1, 105).data(), cal::kAnalysisNr), 205u);
  EXPECT_EQ(frxtest::readBytes(frx::numberedPath("CHROMCL", 1)), chrom);
  EXPECT_TRUE(frxtest::readBytes(frx::numberedPath("CALIBR", 2)).empty());
  EXPECT_TRUE(frxtest::readBytes(frx::numberedPath("CHROMCL", 2)).empty());
  EXPECT_EQ(log.count("FRX CD: HandleNewCalibrationData() End Ret[0], Cal[1], LastWrittenRec[105]"), 1u);
  // A restart finds the last record anew.
  ASSERT_EQ(InitializeCalibrationData(), 0u);
  // The newest record lies in slot 1, in front of the older ones in slots 2 to 105, so the last
  // slot of the file is not the answer. The next run must then go to slot 2.
  EXPECT_EQ(frx::lastCalibrationSlot(1), 1u);
  run(300, 3.0);
  ASSERT_EQ(HandleNewCalibrationData(), 0u);
  EXPECT_EQ(frx::getU32(slot(1, 2).data(), cal::kAnalysisNr), 300u);
}

TEST_F(FrxCalibration, AFailedWriteIsReportedAndSkipsTheCopy) {
  // With a chromatogram present, a missing copy can only come from the skipped step and not from a
  // missing source.
  frxtest::writeBytes(frx::chromatogramPath(), frxtest::chromatogram({30, 4, 0, 0}, 5));
  run(12, 2.0);
  std::uint32_t status = 0;
  {
    frxtest::ShortWriteDevice failing(0);
    frxtest::DeviceScope scope(failing);
    status = HandleNewCalibrationData();
  }
  EXPECT_EQ(status, 10108u);
  // Slot 0 means that no record has been written: the failed write did not move the ring on.
  EXPECT_EQ(frx::lastCalibrationSlot(1), 0u);
  EXPECT_TRUE(frxtest::readBytes(frx::numberedPath("CHROMCL", 1)).empty());
}

// Streams 0 and 3 lie just outside the valid range of 1 to 2.
TEST_F(FrxCalibration, ComponentsDataArguments) {
  xCalComponents comps{};
  EXPECT_EQ(GetComponentsData(&comps, 0, 3), static_cast<std::uint32_t>(FRX_ERR_STREAM));
  EXPECT_EQ(GetComponentsData(&comps, 3, 3), static_cast<std::uint32_t>(FRX_ERR_STREAM));
  EXPECT_EQ(GetComponentsData(nullptr, 1, 3), static_cast<std::uint32_t>(FRX_ERR_ARGUMENT));
  // Level 8 takes the field calibration factor, so component 1 gets 3 and not the 5 of the new
  // factor.
  ASSERT_EQ(GetComponentsData(&comps, 2, 8), 0u);
  EXPECT_EQ(getFloat(comps.raw, cal::kNewRF), 3.0f);
}

}  // namespace
