// The hardware start-up over the real IO-controller link against the simulated IO controller, and over
// the serial CAN link against simulated channel boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "CapturedLog.h"
#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "HardwareRuntime.h"
#include "IocApi.h"
#include "IocShell.h"
#include "IocSimPty.h"
#include "NeighbourDoubles.h"

void SetIocError(int) {}

namespace {

using Commands = std::vector<std::uint8_t>;

void append(Commands& to, std::initializer_list<std::uint8_t> what, int times = 1) {
  for (int i = 0; i < times; ++i) to.insert(to.end(), what);
}

// What the start-up sends for the fitted channels (the simulator reports an enhanced-protocol revision).
Commands expectedCommands(std::initializer_list<int> fitted) {
  Commands c;
  append(c, {136, 136, 145, 128});  // extension reset pulse, LEDs blinking, revision
  append(c, {136}, 8);              // outputs at rest
  append(c, {146});
  append(c, {136}, 3);
  append(c, {137}, 7);  // offsets, the primary one twice
  append(c, {128, 136});
  append(c, {137}, 9);  // mainboard checks
  for (int n = 1; n <= 4; ++n) {
    append(c, {135});
    if (std::find(fitted.begin(), fitted.end(), n) != fitted.end()) append(c, {137}, 6);
  }
  append(c, {145});  // inlet heater 0 %
  for (std::size_t i = 0; i < fitted.size(); ++i) {
    append(c, {128});
    append(c, {145}, 4);
    append(c, {136}, 11);
  }
  return c;
}

class StartupOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    hdwtest::startRuntime();
    doubles::reset();
    hdw::clearRecords();
    OverrideIocLocation(line.devicePath().c_str());
  }
  void TearDown() override {
    auto done = std::async(std::launch::async, iocProtoShutdown);
    const std::uint8_t wake = 140;
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) line.sendRaw(&wake, 1);
    boards.reset();
    hdwtest::endRuntime();
  }
  iocsim::Model model;
  iocsim::PtyFrontEnd line{model};
  std::unique_ptr<hdwtest::CanBoards> boards = std::make_unique<hdwtest::CanBoards>(std::set<int>{});
};

TEST_F(StartupOnSimulator, ChannelsOneAndThreeWithEveryCheckPassing) {
  model.setFittedChannels(0x05);
  testsupport::ProcessLogCapture log;
  HDW_BRIDGE_InitDomain();
  const Commands commands = model.commandLog();
  EXPECT_EQ(commands, expectedCommands({1, 3}));
  // The start-up takes its fixed waits and one round trip per command. The round trips are the
  // machine's: no command may wait out its reply, which the link logs. The waits are measured at the
  // controller, each from the command before it to the one after it; load adds a wake-up or two to
  // each, never takes anything away.
  EXPECT_EQ(log.count("iocRespWait"), 0u) << log.text();
  const auto times = model.commandTimesMs();
  ASSERT_EQ(times.size(), commands.size());
  ASSERT_GE(times.size(), 3u);
  constexpr long long kWakeUpsMs = 200;
  // 200 ms after the extension reset, 200 ms after the controller reset (which sends nothing).
  EXPECT_GE(times[2] - times[1], 400);
  EXPECT_LT(times[2] - times[1], 400 + kWakeUpsMs);
  // The CAN hand-shake's 200 ms, before the inlet heater's duty cycle (the next pulse-width command).
  const auto inlet = std::find(commands.begin() + 3, commands.end(), 145) - commands.begin();
  ASSERT_LT(static_cast<std::size_t>(inlet), commands.size());
  EXPECT_GE(times[inlet] - times[inlet - 1], 200);
  EXPECT_LT(times[inlet] - times[inlet - 1], 200 + kWakeUpsMs);
  EXPECT_FALSE(HDW_BRIDGE_GetIocErrorOnStartup());
  EXPECT_TRUE(hdw::records().dd->OffsetsOK);
  EXPECT_TRUE(hdw::records().dd->PowerSupplyOK);
  EXPECT_TRUE(hdw::records().dd->EnhancedProtocolEnabled);
  EXPECT_EQ(HDW_BRIDGE_GetIOCLastAdcId(), 60);
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadChannelDetect(1));
  EXPECT_FALSE(HDW_HDW_BRG_op_ReadChannelDetect(2));
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadChannelDetect(3));
  EXPECT_DOUBLE_EQ(HDW_HDW_BRG_op_ReadIOESWRevision(3), 0x0103);
  EXPECT_EQ(model.discrete(9) & 0x3F, 0);  // relays, outputs and switches at rest, charger disabled
  EXPECT_EQ(model.discrete(9) & 0x80, 0x80);
}

TEST_F(StartupOnSimulator, ChannelWiredAndOnABoardBecomesOneBoardChannel) {
  boards.reset();  // the shell ends before the new boards name their adapter
  boards = std::make_unique<hdwtest::CanBoards>(std::set<int>{3});
  model.setFittedChannels(0x05);
  testsupport::ProcessLogCapture log;
  const auto start = std::chrono::steady_clock::now();
  HDW_BRIDGE_InitDomain();
  // About two hundred synchronous fetches from the board follow the fixed waits (0.6 s). None may go
  // unanswered, and none may wait out even a tenth of its 200 ms reply wait as a rule: that would pass
  // 4.6 s; a loaded machine stretches the round trips, not to that.
  EXPECT_EQ(log.count("did not answer"), 0u) << log.text();
  EXPECT_EQ(log.count("iocRespWait"), 0u) << log.text();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4600));
  ASSERT_EQ(hdw::records().channels.size(), 2u);
  const HDW_CHAN& one = hdw::records().channels.front();
  const HDW_CHAN& three = hdw::records().channels.back();
  EXPECT_EQ(one.ChannelID, 1);
  EXPECT_FALSE(one.UsedAsProxy);
  EXPECT_EQ(three.ChannelID, 3);
  EXPECT_TRUE(three.UsedAsProxy);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadIOESWRevision(3), 3.0);
  EXPECT_TRUE(HDW_BRIDGE_ReadChannelDetect(3));
  // The IO extender of channel 3 is left alone: only channel 1 is set up through the controller.
  Commands expected = expectedCommands({1, 3});
  const Commands oneChannelSetUp = [] {
    Commands c;
    append(c, {128});
    append(c, {145}, 4);
    append(c, {136}, 11);
    return c;
  }();
  expected.resize(expected.size() - oneChannelSetUp.size());
  EXPECT_EQ(model.commandLog(), expected);
  EXPECT_TRUE(boards->adapter.channelOpen());
}

TEST_F(StartupOnSimulator, AllFourChannels) {
  model.setFittedChannels(0x0F);
  HDW_BRIDGE_InitDomain();
  EXPECT_EQ(model.commandLog(), expectedCommands({1, 2, 3, 4}));
  EXPECT_EQ(HDW_BRIDGE_GetIOCLastAdcId(), 76);
  EXPECT_TRUE(hdw::records().dd->PowerSupplyOK);
}

TEST_F(StartupOnSimulator, SilentControllerEndsAfterTheRevisionRead) {
  model.inject(RD_ID_CMD, {iocsim::Fault::NoAnswer, 1, 0});
  HDW_BRIDGE_InitDomain();
  EXPECT_TRUE(HDW_BRIDGE_GetIocErrorOnStartup());
  EXPECT_FALSE(HDW_HDW_BRG_op_ReadChannelDetect(1));
  // NotifyError(false): four LED writes and the buzzer on; SafeShutdown: contactor off, periodic stop.
  Commands expected;
  append(expected, {136, 136, 145, 128});
  append(expected, {136}, 5);
  append(expected, {136, 142});
  EXPECT_EQ(model.commandLog(), expected);
  EXPECT_EQ(model.discrete(10) & 0x0F, 0x0B);  // only the error LED lit (lit when low)
  EXPECT_EQ(model.discrete(3) & 64, 64);       // buzzer on
  EXPECT_EQ(model.discrete(8) & 64, 0);        // contactor off
}

}  // namespace
