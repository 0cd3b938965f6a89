// The bridge operations over the real link and the simulated IO controller.
#include "IocApi.h"
#include "IocShell.h"
#include "IocSimPty.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

// Drives the bridge operations over a pseudo-terminal to a simulated controller and checks what
// they return and what the model then holds. The fixture points the link at the simulated device
// before initialising it, so that order matters. Failures are produced by injecting a fault for
// one command number just before the call that sends it.
void SetIocError(int) {}

namespace {

using iocsim::Fault;

class IocShell : public ::testing::Test {
 protected:
  void SetUp() override {
    OverrideIocLocation(line.devicePath().c_str());
    IOCSH_BRIDGE_ProtoInit();
  }
  void TearDown() override {
    // Shutdown runs on its own thread while this one keeps bytes arriving on the line, until the
    // future is ready.
    auto done = std::async(std::launch::async, iocProtoShutdown);
    const std::uint8_t wake = 140;
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) line.sendRaw(&wake, 1);
  }
  iocsim::Model model;
  iocsim::PtyFrontEnd line{model};
};

TEST_F(IocShell, CommandsKeepTheirStatus) {
  EXPECT_EQ(0x6302, IOCSH_BRIDGE_IDRead(0));
  EXPECT_EQ(0, IOCSH_BRIDGE_GetCmdResponse());
  EXPECT_EQ(0, IOCSH_BRIDGE_MemWriteWord(5, 17, 0xCAFE));
  // The bank counts 4096 bytes and the sum wraps at 16 bits: 17 * 4096 + 5 = 69637, less 65536 is
  // 4101. The low byte comes first.
  EXPECT_EQ(0xFE, model.memory(4101));
  EXPECT_EQ(0xCAFE, IOCSH_BRIDGE_MemReadWord(5, 1));
  EXPECT_EQ(0, IOCSH_BRIDGE_MemWriteByte(4096, 15, 0x77));
  EXPECT_EQ(0x77, model.memory(0));
  EXPECT_EQ(0x77, IOCSH_BRIDGE_MemReadByte(0, 0));
  IOCSH_BRIDGE_PwmWrite(2, 0x10000 + 500);  // low 16 bits sent
  // The numbers fit a scale of 1000 to 255: 500 gives 127.5, stored as 128, which reads back as
  // 501.96, so 502.
  EXPECT_EQ(128, model.pwm(2));
  EXPECT_EQ(502, IOCSH_BRIDGE_PwmRead(2));
  IOCSH_BRIDGE_DiscreteWrite(10, 15, 7);
  EXPECT_EQ(7, IOCSH_BRIDGE_DiscreteRead(10, 15));
  model.setAdc(120, 3000);
  EXPECT_EQ(3000, IOCSH_BRIDGE_AnalogRead(0, 120, 0));
  model.setBoard(3, 2);  // an analog board: its output 3 at bus address 83
  IOCSH_BRIDGE_WriteExtensionBus(83, 0xABCD);
  // Only the low 16 bits come from the bus; the upper half is the caller's.
  EXPECT_EQ(0x1234ABCD, IOCSH_BRIDGE_ReadExtensionBus(83, 0x12340000));
  IOCSH_BRIDGE_DiscretePulseToggle(0x10A, 0x1000F, 500, 500);  // block's low 8 bits, mask's low 16
  ASSERT_EQ(1u, model.pulseLog().size());
  EXPECT_EQ(10, model.pulseLog()[0].block);
  EXPECT_EQ(15, model.pulseLog()[0].mask);
}

TEST_F(IocShell, FailedReadsGiveZeroAndLeaveTheirStatus) {
  struct Case {
    const char* what;
    int command;
    iocsim::FaultOrder order;
    int (*run)();
    int value;
    int status;
  };
  const Case cases[] = {
      {"word read refused", 131, {Fault::ErrorReply, 1, 161}, [] { return IOCSH_BRIDGE_MemReadWord(0, 0); }, 0, 1},
      {"word read gets a byte reply", 131, {Fault::OtherEcho, 1, 0}, [] { return IOCSH_BRIDGE_MemReadWord(0, 0); }, 0, 2},
      {"id checksum", 128, {Fault::BadChecksum, 1, 0}, [] { return IOCSH_BRIDGE_IDRead(0); }, 0, 3},
      {"pwm read refused", 134, {Fault::ErrorReply, 1, 161}, [] { return IOCSH_BRIDGE_PwmRead(1); }, 0, 1},
      {"bus read fails", 149, {Fault::ErrorReply, 5, 167}, [] { return IOCSH_BRIDGE_ReadExtensionBus(81, 0x1234); }, 0x1234, 1},
      {"byte write refused", 130, {Fault::ErrorReply, 1, 163}, [] { return IOCSH_BRIDGE_MemWriteByte(0, 0, 1); }, 163, 163},
  };
  // Non-zero memory, so a read that missed its fault would return 257 instead of 0.
  IOCSH_BRIDGE_MemWriteWord(0, 0, 0x0101);
  for (const Case& c : cases) {
    model.inject(c.command, c.order);
    EXPECT_EQ(c.value, c.run()) << c.what;
    EXPECT_EQ(c.status, IOCSH_BRIDGE_GetCmdResponse()) << c.what;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // surplus bytes of the fault go stale
  }
}

}  // namespace
