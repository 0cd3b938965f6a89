// The data-sheet ports over the real IO-controller link and the simulated controller's board
// memory: the sheets read whole, a field written back and read again, and a byte that cannot be
// read failing the sheet's read instead of giving zeros.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "EdsImage.h"
#include "EdsShell.h"
#include "GC_Classes.h"
#include "GC_DataSheetPorts.h"
#include "IocApi.h"
#include "IocShell.h"
#include "IocSimPty.h"

void SetIocError(int) {}

namespace {

using iocsim::Fault;

class DataSheetPortSim : public ::testing::Test {
 protected:
  void SetUp() override {
    OverrideIocLocation(line_.devicePath().c_str());
    IOCSH_BRIDGE_ProtoInit();
  }
  void TearDown() override {
    auto done = std::async(std::launch::async, iocProtoShutdown);
    const std::uint8_t wake = 140;
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) line_.sendRaw(&wake, 1);
  }
  iocsim::Model model_;
  iocsim::PtyFrontEnd line_{model_};
};

// The controller's default sheets are consistent: the sections read through the ports sum to their
// stored checksums.
TEST_F(DataSheetPortSim, SheetsReadWholeAndAFieldWrittenBackReadsAgain) {
  GC_MAINEDS main{};
  ASSERT_TRUE(GC_EDS_PORT_ReadMainboard(&main));
  EXPECT_EQ(main.StructVerRW, 1);
  EXPECT_NE(main.InstrumentSerialNumber, 0);
  EXPECT_EQ(edsimage::checksum({main.NumberOfRuns, main.SystemOperatingPeriod,
                                edsimage::truncated(main.MaxInstrumentTemp)}),
            main.LogCksm);

  GC_CHANEDS controller{};
  GC_AMEDS module{};
  ASSERT_TRUE(GC_EDS_PORT_ReadChannelController(2, false, &controller));
  ASSERT_TRUE(GC_EDS_PORT_ReadAnalyticalModule(2, false, &module));
  EXPECT_EQ(controller.PCBSerialNumber, EDSSH_CHANNEL_ReadChanPCBSerialNumber(2));
  EXPECT_NE(controller.PCBSerialNumber, 0);
  EXPECT_EQ(module.SerialNumber, EDSSH_AMI_ReadAMSerialNumber(2));
  EXPECT_EQ(edsimage::checksum({controller.OperatingPeriod, edsimage::truncated(controller.MaxControllerTemp)}),
            controller.LogCksm);

  EXPECT_EQ(GC_EDS_PORT_Write(0, false, GC_EDSF_NumberOfRuns, main.NumberOfRuns + 1), 0);
  GC_MAINEDS again{};
  ASSERT_TRUE(GC_EDS_PORT_ReadMainboard(&again));
  EXPECT_EQ(again.NumberOfRuns, main.NumberOfRuns + 1);
  EXPECT_EQ(again.InstrumentSerialNumber, main.InstrumentSerialNumber);
}

// A byte that cannot be read fails the sheet's read (it would otherwise count as zero).
TEST_F(DataSheetPortSim, AnUnreadableByteFailsTheRead) {
  model_.inject(129, {Fault::ErrorReply, 1, 161, 5});  // one byte of the mainboard sheet
  GC_MAINEDS main{};
  EXPECT_FALSE(GC_EDS_PORT_ReadMainboard(&main));
  model_.inject(129, {Fault::ErrorReply, 1, 161, 40});  // one byte of the controller sheet
  GC_CHANEDS controller{};
  EXPECT_FALSE(GC_EDS_PORT_ReadChannelController(1, false, &controller));
  EXPECT_TRUE(GC_EDS_PORT_ReadMainboard(&main)) << "the next read that succeeds counts again";
  EXPECT_NE(main.InstrumentSerialNumber, 0);
}

}  // namespace
