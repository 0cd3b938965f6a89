// The hardware domain, unchanged, on the emulated IO controller: its start-up checks pass, the
// controller's revision switches the extended data on, and the records reach the domain through the
// periodic-data queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "HardwareRuntime.h"
#include "IOCSH_emulator.h"
#include "IocEmulator.h"
#include "IocShell.h"
#include "NeighbourDoubles.h"
#include "ThreadCount.h"

// Runs the hardware domain against the emulated controller from start-up to delivered readings.
// Records travel in two stages: the moving model clock makes the simulation queue them, then
// deliver() takes them off the queue, passes them to ProcessPeriodicData and drains the model
// queues so that the resulting calls reach the recording doubles. The fixture registers the
// emulator domain before the runtime starts and empties the record queue on both sides of a test,
// because queue, domain and channel mask are shared by the whole process.
void SetIocError(int) {}

namespace {

using testsupport::threadCount;

class HardwareOnEmulator : public ::testing::Test {
 protected:
  void SetUp() override {
    IOCSH_emulator_RegisterDomain();
    hdwtest::startRuntime();
    doubles::reset();
    hdw::clearRecords();
    IOCSH_emulator_SetGasProfilePath("");
    // Binary 101: channels 1 and 3 are fitted, 2 and 4 are not.
    SimChannelMask = 5;
    sPeriodicData r{};
    // Records left from an earlier test would add to the count deliver() returns.
    while (GetLastPeriodicData(0, &r)) {
    }
  }
  void TearDown() override {
    // The population goes first, then the records it left queued. The boards are released here,
    // not in the fixture's destructor, so that they are gone before the runtime ends.
    IOCSH_emulator_Depopulate();
    sPeriodicData r{};
    while (GetLastPeriodicData(0, &r)) {
    }
    boards.reset();
    hdwtest::endRuntime();
    IOCSH_emulator_UnregisterDomain();
    IOCSH_emulator_SetGasProfilePath("./SimGas.txt");
    SimChannelMask = 15;
  }
  // Moves the model clock by `ms` and hands every queued record to the domain.
  int deliver(std::uint64_t ms) {
    testsupport::advanceModelClock(ms, 10);
    int n = 0;
    sPeriodicData r{};
    while (GetLastPeriodicData(0, &r)) {
      ProcessPeriodicData(&r);
      ++n;
    }
    // Draining comes after the hand-over, so the effects are complete when the caller checks the
    // doubles.
    testsupport::drainModelQueues();
    return n;
  }
  std::unique_ptr<hdwtest::CanBoards> boards = std::make_unique<hdwtest::CanBoards>(std::set<int>{});
};

TEST_F(HardwareOnEmulator, StartUpPassesEveryCheckWithChannelsOneAndThree) {
  HDW_BRIDGE_InitDomain();
  EXPECT_FALSE(HDW_BRIDGE_GetIocErrorOnStartup());
  ASSERT_NE(nullptr, hdw::records().dd);
  EXPECT_TRUE(hdw::records().dd->OffsetsOK);
  EXPECT_TRUE(hdw::records().dd->PowerSupplyOK);
  EXPECT_TRUE(hdw::records().dd->EnhancedProtocolEnabled);  // revision 0x0263 = 611
  EXPECT_TRUE(IOCSH_emulator_periodic()->ExtendedDigital);
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadChannelDetect(1));
  EXPECT_FALSE(HDW_HDW_BRG_op_ReadChannelDetect(2));
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadChannelDetect(3));
  EXPECT_FALSE(HDW_HDW_BRG_op_ReadChannelDetect(4));
  ASSERT_NE(nullptr, hdw::findDirectChannel(1));
  ASSERT_NE(nullptr, hdw::findDirectChannel(3));
  EXPECT_EQ(nullptr, hdw::findChannel(2));
  EXPECT_TRUE(HDW_HDW_BRG_op_InitializeChannel(1));
  EXPECT_TRUE(hdw::records().dd->PowerSupplyOK);
  EXPECT_EQ(0u, doubles::count("MSTR_BRIDGE_OutputMessageIntegerAndRealInput"));
}

TEST_F(HardwareOnEmulator, RecordsReachTheDomainThroughTheQueue) {
  HDW_BRIDGE_InitDomain();
  HDW_HDW_BRG_op_InitializeChannel(1);
  doubles::reset();
  iocPeriodicRestart();
  // One record falls due every 10 ms, so 501 ms gives 50 and the extra millisecond does not
  // complete another.
  EXPECT_EQ(50, deliver(501));
  // Record 0 is channel 1's column at duty 0: code 12228 on the 5 V reference, about 7.5 C.
  const auto readings = doubles::callsTo("TZ_TEMP_HW_TemperatureReading");
  ASSERT_FALSE(readings.empty());
  // rfind from position 0 is a prefix test; only the start of the recorded call has to match.
  EXPECT_EQ(0u, readings[0].rfind("TZ_TEMP_HW_TemperatureReading(1,2,7.5", 0)) << readings[0];
  EXPECT_GE(doubles::count("TCD_TCD_HW_DetectorSignalReading"), 50u);
  EXPECT_TRUE(hdw::records().dd->PowerSupplyOK);
}

TEST_F(HardwareOnEmulator, EmulationStartsNoThread) {
  const int before = threadCount();
  iocProtoInit(nullptr, 0, nullptr);
  iocPeriodicRestart();
  EXPECT_EQ(before, threadCount());
  EXPECT_EQ(10, deliver(101));
  EXPECT_EQ(before, threadCount());
}

}  // namespace
