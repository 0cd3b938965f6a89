// The run buffer: how points are stored and scaled, the status choices, the reads of the integrator,
// the file writer and the Modbus registers, and the ends of a run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "DataStream.h"
#include "HrpcWire.h"
#include "NeighbourDoubles.h"

namespace {

// The run buffer and its settings are global to the process, so they are reset both before and
// after a test; otherwise factors, status choices or points would carry over into the next one.
class DataStreamBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doubles::reset();
    DataStreamServiceInit();
    DataStreamBufferReset();
  }
  void TearDown() override { DataStreamBufferReset(); }
  // The result of the read is dropped and `p` starts zeroed, so an index with no stored point
  // comes back as zeros with no valid bits.
  static chanData_t point(int index) {
    chanData_t p{};
    DataStreamPointGet(index, p);
    return p;
  }
};

// `stored` is the expected channel 1 value in hundredths, `valid` the expected state of its bit in
// `ucValidChans`.
struct StoreCase {
  const char* name;
  double value;
  int stored;
  bool valid;
};

// 1.2345 becomes 123.45 and is stored as 123; -0.019 becomes -1.9 and is stored as -1, where
// rounding down would give -2. 3.0e8 becomes 3.0e10, past the int32 limit of 2147483647, so it is
// clamped but stays valid, unlike infinity and NaN.
TEST_F(DataStreamBufferTest, DetectorValuesAreHundredthsTruncatedTowardZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const StoreCase cases[] = {
      {"1.2345", 1.2345, 123, true},
      {"-0.019", -0.019, -1, true},
      {"zero", 0.0, 0, true},
      {"beyond int32 clamps high", 3.0e8, std::numeric_limits<int>::max(), true},
      {"beyond int32 clamps low", -3.0e8, std::numeric_limits<int>::min(), true},
      {"infinite stores 0, not valid", inf, 0, false},
      {"NaN stores 0, not valid", std::nan(""), 0, false},
  };
  for (const StoreCase& c : cases) {
    // A new run puts the next point back at index 0, which is why each row can check `point(0)`.
    DataStreamStartRun();
    DataStreamAcceptData(c.value, true, 0, false, 0, false, 0, false);
    const chanData_t p = point(0);
    EXPECT_EQ(p.ichan1data, c.stored) << c.name;
    EXPECT_EQ((p.ucValidChans & 1) != 0, c.valid) << c.name;
  }
}

// Bit 0 stands for channel 1 up to bit 3 for channel 4, so channels 2 and 4 give 0x02 + 0x08 =
// 0x0A.
TEST_F(DataStreamBufferTest, ValidBitsFollowTheChannelsAndSequenceNumbersCount) {
  DataStreamStartRun();
  DataStreamAcceptData(1.0, false, 2.0, true, 3.0, false, 4.0, true);
  DataStreamAcceptData(1.0, true, 2.0, true, 3.0, true, 4.0, true);
  EXPECT_EQ(point(0).ucValidChans, 0x0A);
  EXPECT_EQ(point(0).ichan2data, 200);
  EXPECT_EQ(point(0).ichan4data, 400);
  EXPECT_EQ(point(1).ucValidChans, 0x0F);
  EXPECT_EQ(point(0).iSeqNum, 0);
  EXPECT_EQ(point(1).iSeqNum, 1);
  EXPECT_EQ(DataStreamGetNumberRecords(), 2);
}

// One setting of the factor logic; `stored` is in hundredths, so with a value of 1.0 it reads as
// 100 times the factor applied.
struct FactorCase {
  const char* name;
  bool factorsOn;
  double simMode;
  int runType;
  int level;
  double value;
  int stored;
};

// The expected 350 and 300 are the start-up factors 3.5 and 3.0 of levels 8 and 3. The other rows
// come out at 100, a factor of 1.0, each for its own reason: level out of range, run type 0,
// detector not simulated, or factors off.
TEST_F(DataStreamBufferTest, SimulationFactorsScaleOnlyChannelsInSimulationMode) {
  const FactorCase cases[] = {
      {"calibration level 8", true, 1, 1, 8, 1.0, 350},
      {"calibration level 3", true, 1, 1, 3, 1.0, 300},
      {"calibration, level outside 1-8", true, 1, 1, 9, 1.0, 100},
      {"analysis run uses the run factor", true, 1, 0, 8, 1.0, 100},
      {"detector not simulated", true, 0, 1, 8, 1.0, 100},
      {"factors off", false, 1, 1, 8, 1.0, 100},
  };
  for (const FactorCase& c : cases) {
    // The reset restores the start-up settings, so it has to come before the row's own settings or
    // it would wipe them.
    DataStreamBufferReset();
    doubles::setResult("TCD_BRIDGE_ReadSimMode", c.simMode);
    setEnableSimulationFactors(c.factorsOn);
    WriteDSRunType(c.runType);
    WriteDSCalibLevel(c.level);
    DataStreamStartRun();
    DataStreamAcceptData(c.value, true, 0, false, 0, false, 0, false);
    EXPECT_EQ(point(0).ichan1data, c.stored) << c.name;
  }
}

// With run type 0 the run factor applies: 1.0 x 2.5 x 100 = 250. The random part cannot be
// predicted, so the second point is only checked to lie between 0 and that value.
TEST_F(DataStreamBufferTest, RunFactorAndRandomPartApplyOutsideCalibration) {
  doubles::setResult("TCD_BRIDGE_ReadSimMode", 1);
  setEnableSimulationFactors(true);
  setFactorRun(2.5);
  WriteDSRunType(0);
  DataStreamStartRun();
  DataStreamAcceptData(1.0, true, 0, false, 0, false, 0, false);
  EXPECT_EQ(point(0).ichan1data, 250);
  // A random part scales the factor toward 0 (between 0 and the random scale).
  setFactorRandom(1.0);
  WriteDSCalibLevel(5);  // a new level draws a new random part
  DataStreamAcceptData(1.0, true, 0, false, 0, false, 0, false);
  EXPECT_LE(point(1).ichan1data, 250);
  EXPECT_GE(point(1).ichan1data, 0);
}

// `choice` is the status parameter recorded in place of the detector signal; 0 keeps the detector.
struct StatusCase {
  const char* name;
  int choice;
  int stored;
};

// The stored unit depends on the choice: detector values are hundredths (1.5 gives 150), pressure
// is cut to whole units (123456.7 gives 123456) and temperatures are thousandths (80.25 gives
// 80250). An unknown choice stores 0, still marked valid.
TEST_F(DataStreamBufferTest, StatusChoicesRecordStatusValuesAsValid) {
  // The status values are handed over once, before the loop, and must survive the start of each
  // run.
  AcceptColumnPressureData(2, 123456.7);
  AcceptColumnTemperatureData(2, 80.25);
  AcceptInjectorTemperatureData(2, 110.5);
  AcceptSampleLineTemperatureData(60.125);
  const StatusCase cases[] = {
      {"detector", 0, 150}, {"column pressure", 1, 123456}, {"column temperature", 2, 80250},
      {"injector temperature", 3, 110500}, {"sample line", 4, 60125}, {"unknown choice", 7, 0},
  };
  for (const StatusCase& c : cases) {
    SelectStatusRecordingParam(2, c.choice);
    EXPECT_EQ(GetStatusRecordingParam(2), c.choice) << c.name;
    DataStreamStartRun();
    // The detector says invalid, except for the detector row.
    DataStreamAcceptData(0, false, 1.5, c.choice == 0, 0, false, 0, false);
    EXPECT_EQ(point(0).ichan2data, c.stored) << c.name;
    // Bit 1 is set in all rows although only the detector row passes a valid flag, so a status
    // value does not depend on the detector's validity.
    EXPECT_EQ(point(0).ucValidChans, 0x02) << c.name;
  }
  // Channels are numbered 1 to 4; outside that range there is no choice to report and the answer
  // is -1.
  EXPECT_EQ(GetStatusRecordingParam(0), -1);
  EXPECT_EQ(GetStatusRecordingParam(5), -1);
  SelectStatusRecordingParam(5, 2);  // ignored
}

// Points come at 100 a second, so the last of 4567 points, index 4566, lies at 45.66 s and reads
// as 45. Stopping the monitor run zeroes the time but not the record count.
TEST_F(DataStreamBufferTest, ActualRunTimeIsWholeSecondsOfTheLastPoint) {
  EXPECT_EQ(GetActualRunTime(), 0);
  DataStreamStartRun();
  EXPECT_EQ(GetActualRunTime(), 0);
  for (int i = 0; i < 4567; ++i) DataStreamAcceptData(1, true, 0, false, 0, false, 0, false);
  EXPECT_EQ(GetActualRunTime(), 45);
  DataStreamStopMonitorRun();
  EXPECT_EQ(GetActualRunTime(), 0);
  EXPECT_EQ(DataStreamGetNumberRecords(), 4567) << "the points stay for late readers";
}

// The extra point would be stored as -500. If the buffer wrapped, it would replace the 0 at index
// 0; the last slot must still hold 119999 x 0.5 x 100 = 5999950.
TEST_F(DataStreamBufferTest, TheBufferDoesNotWrapAndDropsLaterPoints) {
  DataStreamStartRun();
  for (int i = 0; i < DS_BUFFER_POINTS; ++i) DataStreamAcceptData(i * 0.5, true, 0, false, 0, false, 0, false);
  DataStreamAcceptData(-5.0, true, 0, false, 0, false, 0, false);
  EXPECT_EQ(DataStreamGetNumberRecords(), DS_BUFFER_POINTS);
  EXPECT_EQ(point(DS_BUFFER_POINTS - 1).ichan1data, 50 * (DS_BUFFER_POINTS - 1));
  EXPECT_EQ(point(0).ichan1data, 0);
}

// The record count comes from the channel's run time, not from the points stored: 120 s x 100
// gives 12000 although only one point exists. A channel that is not valid in the first point has 0
// records, whatever its run time.
TEST_F(DataStreamBufferTest, ChannelRecordsFollowTheRunTimeAndTheFirstPoint) {
  WriteDSRunTime(1, 120);
  WriteDSRunTime(3, 60);
  DataStreamStartRun();
  DataStreamAcceptData(1, true, 0, false, 1, false, 0, false);
  EXPECT_EQ(GetChannelRunTimePoints(1), 12000);
  EXPECT_EQ(DataStreamGetChannelRecords(1), 12000);
  EXPECT_EQ(DataStreamGetChannelRecords(3), 0) << "channel 3 not valid in the first point";
  EXPECT_EQ(DataStreamGetChannelRecords(0), 0);
  EXPECT_EQ(DataStreamGetChannelRecords(5), 0);
}

// Values come back as the stored hundredths, not divided by 100: 1.5 reads as 150.0.
TEST_F(DataStreamBufferTest, ReadRecordGivesUnscaledValuesAndZeroOutsideTheBuffer) {
  DataStreamStartRun();
  DataStreamAcceptData(1.5, true, -2.5, true, 0.01, true, 7.0, true);
  double a = 9, b = 9, c = 9, d = 9;
  DataStreamReadRecord(0, a, b, c, d);
  EXPECT_EQ(a, 150.0);
  EXPECT_EQ(b, -250.0);
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(d, 700.0);
  for (int bad : {-1, DS_BUFFER_POINTS, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    // The non-zero start values show that a bad index makes the call write zeros rather than leave
    // the caller's variables alone.
    a = b = c = d = 9;
    DataStreamReadRecord(bad, a, b, c, d);
    EXPECT_EQ(a + b + c + d, 0.0) << bad;
  }
}

// The rate is the number of points to step per read. Point i holds 50 i on channel 2, so a
// returned value tells which point was read: 350 is point 7.
TEST_F(DataStreamBufferTest, ModbusReadsStepByTheRateAndRestartAtTheEnd) {
  DataStreamStartRun();
  for (int i = 0; i < DS_BUFFER_POINTS; ++i) DataStreamAcceptData(0, false, i * 0.5, true, 0, false, 0, false);
  SetModbusChannel(2);
  SetModbusDataRate(7);
  SetModbusOffsetPointSec(0);
  EXPECT_EQ(ReadModbusChromData(), 0);
  EXPECT_EQ(ReadModbusChromData(), 50 * 7);
  SetModbusOffsetPointSec(1199);  // point 119900
  // Thirteen reads of 7 points move the position from 119900 to 119991. Two more reads reach
  // 120005, past the last index 119999, so the one after them starts again at 0.
  for (int i = 0; i < 13; ++i) ReadModbusChromData();  // up to 119991
  EXPECT_EQ(ReadModbusChromData(), 50 * 119991);
  EXPECT_EQ(ReadModbusChromData(), 50 * 119998);  // 119998 + 7 reaches the end
  EXPECT_EQ(ReadModbusChromData(), 0) << "restarts at the first point";
  SetModbusChannel(5);
  EXPECT_EQ(ReadModbusChromData(), 0) << "channel outside 1-4";
  // Values outside the buffer leave the settings as they were.
  SetModbusChannel(2);
  SetModbusOffsetPointSec(0);
  SetModbusDataRate(0);
  SetModbusDataRate(DS_BUFFER_POINTS);
  // 1200 s would be point 120000, one past the end; 1199 is the largest offset that fits.
  SetModbusOffsetPointSec(1200);
  SetModbusOffsetPointSec(-1);
  ReadModbusChromData();
  // The second read giving point 7 shows that the rate is still 7 and the offset still 0 after the
  // four refused values.
  EXPECT_EQ(ReadModbusChromData(), 50 * 7);
}

// With nothing recorded there is no file to wait for, so the stop itself sends the stored notice.
// After a recorded run it only raises the new-data flag; no write task runs here, so the count
// stays at 1.
TEST_F(DataStreamBufferTest, StopWithoutRecordingReportsTheChromatogramStoredAtOnce) {
  DataStreamStopRun();
  EXPECT_EQ(doubles::count("GC_BRIDGE_ChromatogramIsStored"), 1u);
  EXPECT_FALSE(DataStreamTakeNewDataToWrite()) << "no file to write";
  DataStreamStartRun();
  DataStreamAcceptData(1, true, 0, false, 0, false, 0, false);
  DataStreamStopRun();
  EXPECT_EQ(doubles::count("GC_BRIDGE_ChromatogramIsStored"), 1u) << "the write task tells it";
  EXPECT_TRUE(DataStreamTakeNewDataToWrite());
  EXPECT_FALSE(DataStreamRunning());
}

// Rewinding the read pointer keeps the points, while the other two resets empty the buffer. The -1
// only says that no host was there to rewind; the second call returns it and still clears the
// points.
TEST_F(DataStreamBufferTest, ResetsEmptyTheBufferAndReportWhetherAHostWasRewound) {
  DataStreamStartRun();
  DataStreamAcceptData(1, true, 0, false, 0, false, 0, false);
  EXPECT_EQ(ResetChromReadPointer(), -1) << "no active session";
  EXPECT_EQ(DataStreamGetNumberRecords(), 1);
  EXPECT_EQ(ResetChromReadAndWritePointer(), -1);
  EXPECT_EQ(DataStreamGetNumberRecords(), 0);
  DataStreamAcceptData(2, true, 0, false, 0, false, 0, false);
  EXPECT_EQ(OOAQueueFlush(), 0u);
  EXPECT_EQ(DataStreamGetNumberRecords(), 0);
  double a, b, c, d;
  DataStreamReadRecord(0, a, b, c, d);
  EXPECT_EQ(a, 0.0) << "the flush zeroes the buffer";
}

// ---- data messages ----
TEST(DataStreamMessageTest, EntriesCarryValuesSequenceAndValidBits) {
  // The fields are the four channel values, the sequence number and the valid bits, in that order.
  chanData_t points[3] = {};
  points[0] = {1, -2, 3, 4, 7, 0x0A};
  points[1] = {0, 0, 0, 0, 16777216, 0x01};
  // The sequence number shares a 32-bit word with the valid bits and keeps only its low 24 bits:
  // 16777216 is 2^24 and becomes 0, and this 16777222 becomes 6.
  points[2] = {0, 0, 0, 0, 16777217 + 5, 0x0F};
  unsigned char m[DS_MAX_RESPONSE];
  ASSERT_EQ(DataStreamBuildDataMessage(points, 3, 42, m), 3u);
  using hrpcwire::getBE32;
  EXPECT_EQ(getBE32(m), 0u);
  EXPECT_EQ(getBE32(m + 8), 20u);
  EXPECT_EQ(getBE32(m + 12), 42u);
  // The length covers the 2-byte count and 50 entries of 20 bytes, 2 + 1000 = 1002, even though
  // only 3 points are carried. The reader must go by the count at byte 20.
  EXPECT_EQ(getBE32(m + 16), 1002u);
  EXPECT_EQ((m[20] << 8) | m[21], 3);
  // Entries start at byte 22, after the 20-byte header and the count, and follow every 20 bytes:
  // 22, 42, 62. Byte 82 is therefore the first unused one.
  EXPECT_EQ(static_cast<std::int32_t>(getBE32(m + 22 + 4)), -2);
  EXPECT_EQ(getBE32(m + 22 + 16), (7u) | (1u << 25) | (1u << 27)) << "channels 2 and 4: bits 25 and 27";
  EXPECT_EQ(getBE32(m + 42 + 16), 1u << 24) << "16777216 wraps to 0";
  EXPECT_EQ(getBE32(m + 62 + 16), 6u | (0xFu << 24));
  EXPECT_EQ(m[82], 0) << "entries after the count are zero";
}

TEST(DataStreamMessageTest, AtMostFiftyPointsAMessage) {
  // More points than fit are not an error: the return value tells the caller how many of the 120
  // went into this message, here 50.
  std::vector<chanData_t> points(120);
  unsigned char m[DS_MAX_RESPONSE];
  EXPECT_EQ(DataStreamBuildDataMessage(points.data(), 120, 1, m), 50u);
  EXPECT_EQ(DataStreamBuildDataMessage(points.data(), 20, 1, m), 20u);
  EXPECT_EQ(DataStreamBuildDataMessage(points.data(), 0, 1, m), 0u);
}

}  // namespace
