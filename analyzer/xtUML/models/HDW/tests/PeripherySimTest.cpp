// The periphery over the real IO-controller link against the simulated IO controller's extension
// bus: the scan, paced writes, inputs with their latches, a bus error, and the safety control
// switching the simulator's contactor off.
#include <chrono>
#include <future>

#include "HDW_Bridge.h"
#include "IocApi.h"
#include "IocShell.h"
#include "IocSimPty.h"
#include "MainboardSensors.h"
#include "PeripheryFixture.h"
#include "TempRoot.h"

// Drives the periphery through its bridge calls and checks the effect in the simulator's own
// registers, so the link between them is exercised too. The fixture points the link at the
// simulator's device path and opens it after the base set-up, and shuts it down before the base
// clean-up. Outputs are queued and reach the bus only when runFor moves the fake clock past a
// pass, while scans and input reads take effect during the call. The link's error callback does
// nothing here.
void SetIocError(int) {}

namespace {

class PeripheryOnSimulator : public hdwtest::PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    OverrideIocLocation(line.devicePath().c_str());
    IOCSH_BRIDGE_ProtoInit();
  }
  void TearDown() override {
    // The shutdown runs on a second thread so that this one can keep sending bytes to the link
    // until it has finished.
    auto done = std::async(std::launch::async, iocProtoShutdown);
    const std::uint8_t wake = 140;
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) line.sendRaw(&wake, 1);
    PeripheryTest::TearDown();
  }
  // Has to be declared before the front end, which is built from it and is destroyed first.
  iocsim::Model model;
  iocsim::PtyFrontEnd line{model};
};

TEST_F(PeripheryOnSimulator, ScanAndPacedWrites) {
  model.setBoard(2, 3);
  model.setBoard(5, 2);
  HDW_BRIDGE_GetExtBoardConfig();
  EXPECT_EQ(2, HDW_BRIDGE_GetTotalBoards());
  EXPECT_EQ(10, HDW_BRIDGE_GetTotalDigOutChan());
  EXPECT_EQ(8, HDW_BRIDGE_GetTotalAnalogChan());
  for (int n : {1, 2, 5}) ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(n, true));
  ASSERT_TRUE(HDW_BRIDGE_SetAnalogChannel(3, 50.0));
  runFor(hdwtest::kDigitalPassMs);
  // Channels 1, 2 and 5 are bits 0, 1 and 4, or 0x13, and this board type takes the byte in both
  // halves of the word.
  EXPECT_EQ(0x1313, model.busRegister(34));
  runFor(hdwtest::kDigitalPassMs);
  // 50 % of 65535 is 32767.5, cut to 32767, which reads back as 49.9992 %. The second pass is
  // needed because 21 ms is short of the analog pass of 41 ms.
  EXPECT_EQ(32767, model.busRegister(85));
  EXPECT_NEAR(49.9992, HDW_BRIDGE_ReadAnalogChannel(3), 0.00005);
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigitalChannel(5));
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigitalChannel(3));
}

TEST_F(PeripheryOnSimulator, FerrimontBoardStartsWithItsOutputsOff) {
  model.setBoard(0, 14);
  // Writes 0x7FFF to address 32, low byte first. The last two bytes are the sum of the others, 564
  // or 0x0234, sent as 0x34 and 0x02. The outputs are thus on before the scan, which has to clear
  // them.
  const std::uint8_t frame[] = {150, 32, 0xFF, 0x7F, static_cast<std::uint8_t>(150 + 32 + 0xFF + 0x7F),
                                static_cast<std::uint8_t>((150 + 32 + 0xFF + 0x7F) >> 8)};
  model.receive(frame, sizeof frame);
  ASSERT_EQ(0x7FFF, model.busRegister(32));
  HDW_BRIDGE_GetExtBoardConfig();
  EXPECT_EQ(0, model.busRegister(32));
  ASSERT_TRUE(HDW_BRIDGE_SetDigitalChannel(9, true));
  runFor(hdwtest::kDigitalPassMs);
  EXPECT_EQ(0x0200, model.busRegister(32));
}

TEST_F(PeripheryOnSimulator, InputsLevelsAndLatches) {
  model.setBoard(1, 1);
  HDW_BRIDGE_GetExtBoardConfig();
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigitalInput(3));
  model.setBoardInputs(1, 0xFB);  // input 3 becomes active
  // Starts a new reading session; the level of 0 read above would otherwise be kept. Inputs are
  // active low, so the cleared bit 2 of 0xFB is input 3.
  HDW_BRIDGE_SetNewSessionReadExtBus();
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigitalInput(3));
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigNegInput(3));
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigPosInput(3));
  HDW_BRIDGE_SetNewSessionReadExtBus();
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigNegInput(3));  // the latch cleared when read
  model.setBoardEdges(1, 0x01, 0);
  EXPECT_EQ(1, HDW_BRIDGE_ReadDigPosInput(1));
}

TEST_F(PeripheryOnSimulator, BusErrorReadsAsNoReading) {
  model.setBoard(1, 3);
  HDW_BRIDGE_GetExtBoardConfig();
  model.inject(149, {iocsim::Fault::ErrorReply, 5, 167});
  EXPECT_EQ(-1, HDW_BRIDGE_ReadDigitalInput(1));
  EXPECT_EQ(0, HDW_BRIDGE_ReadDigitalInput(1));  // read again: not cached
  EXPECT_EQ(0, HDW_BRIDGE_ReadExtensionBus(99));  // nothing answers there
}

TEST_F(PeripheryOnSimulator, CabinetAlarmSwitchesTheContactorOff) {
  testsupport::TempRoot root;
  root.writeFile("/sys/devices/platform/mxs-i2c.0/i2c-0/0-0060/temperature_C", "25.0");
  root.writeFile("/sys/devices/platform/mxs-i2c.0/i2c-0/0-0060/pressure_Pa", "111000");
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(hdw::mainboardSensors().readOnce());
  // The base fixture creates no controller record, so the contactor test adds its own.
  hdw::records().ioc = std::make_unique<HDW_IOC_OBJ>();
  HDW_HDW_BRG_op_SetContactorState(SYS_ON_OFF_ON_e);
  ASSERT_EQ(64, model.discrete(8) & 64);
  HDW_MBSENSHND_Start();
  testsupport::drainModelQueues();
  // The first pass ran at the start. The contactor must survive passes 2 to 9 and drop on the
  // tenth, with a single error report.
  for (int pass = 2; pass <= 9; ++pass) runFor(hdwtest::kSensorPassMs, 1000);
  EXPECT_EQ(64, model.discrete(8) & 64);
  runFor(hdwtest::kSensorPassMs, 1000);
  EXPECT_EQ(0, model.discrete(8) & 64);
  EXPECT_EQ(std::vector<std::string>{"GC_BRIDGE_HandleSafeCtrlError(56)"},
            doubles::callsTo("GC_BRIDGE_HandleSafeCtrlError"));
}

}  // namespace
