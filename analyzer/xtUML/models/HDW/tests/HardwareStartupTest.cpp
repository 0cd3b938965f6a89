// The hardware start-up against a recording IO-controller shell and simulated CAN boards: command
// order, offsets, supply checks, channel detection, the CAN hand-shake and the silent IO controller.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "HardwareFixture.h"
#include "HardwareRuntime.h"

namespace {

using doubles::callsTo;
using doubles::line;

// Runs the hardware start-up, HDW_BRIDGE_InitDomain, on programmed answers, then checks the calls
// it logged and the records it left. SetUp programs nominal answers: the offset inputs return this
// raw code and slotVolts adds it to every voltage, so an unchanged start-up finds good offsets and
// supplies. A test changes single answers or places CAN boards before it calls InitDomain, because
// the start-up reads them there. Tests that loop over cases call TearDown and SetUp themselves to
// return to the defaults. Hand-shake frames can arrive after the start-up has returned, so
// handshakeFrames polls for them.
constexpr int kOffset = 1000;

// Answers an analog read of the slot with the code of `volts` above the offset.
void slotVolts(int slot, double volts) {
  // Full scale is 2.5 V at code 65535. Slot 12 at 12 V: the divider leaves 12 * 2200 / 14200 =
  // 1.859 V, which gives 48736, and with the offset the read answers 49736.
  doubles::setResult(line("IOCSH_BRIDGE_AnalogRead", 0, slot, 0), std::lround(volts / 2.5 * 65535.0) + kOffset);
}

class Startup : public ::testing::Test {
 protected:
  // The answers are programmed after doubles::reset(), and the call log is empty when the test
  // body begins.
  void SetUp() override {
    hdwtest::startRuntime();
    boardsOn({});
    doubles::reset();
    hdw::clearRecords();
    // The offset inputs: slot 120, slot 15 of the mainboard and slot 16 * n + 15 of each channel n
    // from 1 to 4. They answer the bare offset, with no voltage on top.
    for (const int slot : {120, 15, 31, 47, 63, 79}) {
      doubles::setResult(line("IOCSH_BRIDGE_AnalogRead", 0, slot, 0), kOffset);
    }
    // Mainboard supplies and references at their nominal values.
    slotVolts(12, 12.0 * 2200 / 14200);
    slotVolts(0, 10.0 * 2200 / 10400);
    slotVolts(116, 10.0 * 2200 / 10400);
    // The negative supply is shifted into the input's positive range: -15 V appears as (17.727 -
    // 15) / 7.529 = 0.362 V.
    slotVolts(9, (-15.0 + 17.727) / 7.529);
    slotVolts(10, 15.0 * 2200 / 14200);
    slotVolts(11, 5.2 * 10000 / 22000);
    slotVolts(13, 5.0 * 10000 / 22000);
    slotVolts(114, 12.0 * 2200 / 14200);
    slotVolts(115, 13.5 * 2200 / 14200);
    // Each channel has a block of 16 slots starting at 16 * n, so channel 3 is read on slots 51,
    // 62, 57, 61, 59 and 60. All four channels get good supplies here, whether or not a test fits
    // them.
    for (int n = 1; n <= 4; ++n) {
      slotVolts(16 * n + 3, 5.0 * 10000 / 22100);
      slotVolts(16 * n + 14, 5.2 * 10000 / 22100);
      slotVolts(16 * n + 9, 10.0 * 2200 / 10450);
      slotVolts(16 * n + 13, 5.0 * 10000 / 22100);
      slotVolts(16 * n + 11, 13.5 * 2200 / 14300);
      slotVolts(16 * n + 12, 12.0 * 2200 / 14300);
    }
    // With its bytes swapped this is 0x010E, the highest revision in these tests that leaves the
    // enhanced protocol off.
    doubles::setResult("IOCSH_BRIDGE_IDRead(0)", 0x0E01);
  }
  void TearDown() override {
    boards.reset();
    hdwtest::endRuntime();
  }
  // Channel boards that answer the CAN hand-shake; none unless a test places some.
  void boardsOn(const std::set<int>& channels) {
    // The old boards are destroyed first. Assignment alone would build the new set while the old
    // one still existed.
    boards.reset();
    boards = std::make_unique<hdwtest::CanBoards>(channels);
  }
  // Set from SetUp to TearDown, even when no channel has a board, so tests may use boards->bus
  // with an empty set.
  std::unique_ptr<hdwtest::CanBoards> boards;

  static void fit(std::initializer_list<int> channels) {
    // A fitted channel answers its own mask bit: channel 3 is asked with mask 4 and returns 4.
    // Each channel has its own entry, so repeated calls add channels.
    for (const int n : channels) doubles::setResult(line("IOCSH_BRIDGE_DiscreteRead", 11, 1 << (n - 1)), 1 << (n - 1));
  }
  // Takes the slot numbers back out of the logged call text, in call order, so a test can compare
  // the whole read sequence with one list.
  static std::vector<int> analogReads() {
    std::vector<int> slots;
    for (const auto& c : callsTo("IOCSH_BRIDGE_AnalogRead")) {
      int gain, slot, polarity;
      std::sscanf(c.c_str(), "IOCSH_BRIDGE_AnalogRead(%d,%d,%d)", &gain, &slot, &polarity);
      slots.push_back(slot);
    }
    return slots;
  }
};

TEST_F(Startup, ChannelsOneAndThreeFollowTheSteps) {
  fit({1, 3});
  HDW_BRIDGE_InitDomain();
  const auto calls = doubles::calls();
  // The exact opening of the call log. Only this prefix is compared in full; later steps are
  // checked by count or by their analog reads, so new calls may follow it but not come between.
  const std::vector<std::string> head = {
      "IOCSH_BRIDGE_ProtoInit()",
      line("IOCSH_BRIDGE_DiscreteWrite", 8, 32, 0),
      line("IOCSH_BRIDGE_DiscreteWrite", 8, 32, 32),
      "IOCSH_BRIDGE_ResetIOC()",
      line("IOCSH_BRIDGE_DiscretePulseToggle", 10, 15, 500, 500),
      line("IOCSH_BRIDGE_IDRead", 0),
      line("IOCSH_BRIDGE_DiscreteWrite", 3, 64, 0),
      line("IOCSH_BRIDGE_DiscreteWrite", 7, 4, 0),
      line("IOCSH_BRIDGE_DiscreteWrite", 7, 8, 0),
      line("IOCSH_BRIDGE_DiscreteWrite", 7, 3, 0),
      line("IOCSH_BRIDGE_DiscreteWrite", 9, 1, 0),
      line("IOCSH_BRIDGE_DiscreteWrite", 9, 2, 0),
      line("IOCSH_BRIDGE_DiscreteWrite", 9, 4, 0),
      line("IOCSH_BRIDGE_DiscreteWrite", 9, 8, 0),
      "IOCSH_BRIDGE_StartRun()",
      line("IOCSH_BRIDGE_DiscreteWrite", 9, 16, 0),
      line("IOCSH_BRIDGE_DiscreteWrite", 9, 32, 0),
      line("IOCSH_BRIDGE_DiscreteWrite", 9, 128, 128),
  };
  // Stops the test if the log is shorter than the prefix, because the iterator range below would
  // otherwise run past its end.
  ASSERT_GE(calls.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<long>(head.size())), head);
  // The offset inputs come first, with 120 read twice, then nine mainboard supplies, then six
  // supplies for each detected channel. Slots 35 to 44 of channel 2 are absent because it is not
  // fitted.
  const std::vector<int> reads = {120, 120, 15, 31, 47, 63, 79, 12, 0, 116, 9, 10, 11, 13, 114, 115,
                                  19,  30,  25, 29, 27, 28, 51, 62, 57, 61, 59, 60};
  EXPECT_EQ(analogReads(), reads);
  // One read for each possible channel, fitted or not.
  EXPECT_EQ(callsTo("IOCSH_BRIDGE_DiscreteRead").size(), 4u);
  EXPECT_EQ(HDW_BRIDGE_GetIOCLastAdcId(), 60);
  EXPECT_FALSE(HDW_BRIDGE_GetIocErrorOnStartup());
  EXPECT_TRUE(hdw::records().dd->OffsetsOK);
  EXPECT_TRUE(hdw::records().dd->PowerSupplyOK);
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadChannelDetect(1));
  EXPECT_FALSE(HDW_HDW_BRG_op_ReadChannelDetect(2));
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadChannelDetect(3));
  // One mainboard zone plus two for each of the two channels.
  EXPECT_EQ(hdw::records().zones.size(), 5u);
  EXPECT_EQ(doubles::count("IOCSH_BRIDGE_IDRead"), 4u);  // controller twice, both channel extensions
  EXPECT_EQ(hdwtest::times(line("IOCSH_BRIDGE_DiscretePulseToggle", 54, 1, 100, 0)), 1u);  // column heater 0 %
  EXPECT_EQ(hdwtest::times(line("IOCSH_BRIDGE_DiscretePulseToggle", 9, 0x40, 100, 0)), 1u);  // inlet heater 0 %
}

TEST_F(Startup, FourChannelsEndOnInputSeventySix) {
  fit({1, 2, 3, 4});
  HDW_BRIDGE_InitDomain();
  // The last supply read belongs to the highest channel: 16 * 4 + 12 = 76, where channels 1 and 3
  // ended on 60.
  EXPECT_EQ(HDW_BRIDGE_GetIOCLastAdcId(), 76);
  EXPECT_EQ(hdw::records().channels.size(), 4u);
}

TEST_F(Startup, SilentIocStopsAfterTheRevisionRead) {
  fit({1});
  // This response makes the start-up treat the controller as silent. It must then signal the
  // error, switch the contactor off and stop before any analog or channel-detect read.
  doubles::setResult("IOCSH_BRIDGE_GetCmdResponse", 163);
  HDW_BRIDGE_InitDomain();
  EXPECT_TRUE(HDW_BRIDGE_GetIocErrorOnStartup());
  EXPECT_FALSE(HDW_HDW_BRG_op_ReadChannelDetect(1));
  EXPECT_TRUE(analogReads().empty());
  EXPECT_EQ(doubles::count("IOCSH_BRIDGE_DiscreteRead"), 0u);
  EXPECT_EQ(hdwtest::times(line("IOCSH_BRIDGE_DiscreteWrite", 10, 4, 0)), 1u);   // error LED on
  EXPECT_EQ(hdwtest::times(line("IOCSH_BRIDGE_DiscreteWrite", 3, 64, 64)), 1u);  // buzzer on
  EXPECT_EQ(hdwtest::times(line("IOCSH_BRIDGE_DiscreteWrite", 8, 64, 0)), 1u);   // contactor off
  EXPECT_EQ(doubles::lastCall(), "IOCSH_BRIDGE_PeriodicStop()");
  EXPECT_FALSE(hdw::records().dd);
  EXPECT_TRUE(hdw::records().zones.empty());
}

TEST_F(Startup, OffsetsDecideWhetherChannelsAreDetected) {
  struct Case {
    int offsetP, offsetS0;
    bool ok;
  };
  // The accepted range is 0 to 5243 inclusive, about 0.2 V. Both ends and the values just outside
  // them are tried, on slot 120 or slot 15, while the other offset inputs keep 1000.
  const Case cases[] = {{5243, 1000, true}, {5244, 1000, false}, {1000, 5244, false}, {1000, -1, false},
                        {0, 0, true},       {-1, 1000, false}};
  for (const auto& c : cases) {
    // Restarts the runtime for each case. The fixture's own SetUp is undone by the first pass, and
    // its own TearDown ends the last one.
    TearDown();
    SetUp();
    fit({2});
    doubles::setResult(line("IOCSH_BRIDGE_AnalogRead", 0, 120, 0), c.offsetP);
    doubles::setResult(line("IOCSH_BRIDGE_AnalogRead", 0, 15, 0), c.offsetS0);
    HDW_BRIDGE_InitDomain();
    EXPECT_EQ(hdw::records().dd->OffsetsOK, c.ok) << c.offsetP << " " << c.offsetS0;
    EXPECT_EQ(HDW_HDW_BRG_op_ReadChannelDetect(2), c.ok);
    // Detection asks for all four channels or, with a bad offset, for none.
    EXPECT_EQ(doubles::count("IOCSH_BRIDGE_DiscreteRead"), c.ok ? 4u : 0u);
    if (!c.ok) {
      EXPECT_EQ(hdw::records().zones.size(), 1u);  // the mainboard inlet only
    }
  }
}

TEST_F(Startup, RevisionWordSwappedEnablesTheEnhancedProtocol) {
  // The bytes are swapped before the comparison: 0x0F01 becomes 0x010F and enables the protocol,
  // 0x0E01 becomes 0x010E and does not. 0x1001 becomes 0x0110, so later revisions count as well.
  const std::pair<int, bool> cases[] = {{0x0F01, true}, {0x0E01, false}, {0x1001, true}, {0x0000, false}};
  for (const auto& [word, enhanced] : cases) {
    TearDown();
    SetUp();
    doubles::setResult("IOCSH_BRIDGE_IDRead(0)", word);
    HDW_BRIDGE_InitDomain();
    EXPECT_EQ(hdw::records().dd->EnhancedProtocolEnabled, enhanced) << word;
    EXPECT_EQ(hdwtest::times(line("IOCSH_BRIDGE_DiscreteWrite", 11, 64, 64)), enhanced ? 1u : 0u);
  }
}

TEST_F(Startup, FailedSupplyCheckStopsChecksAndBlocksChannelInitialisation) {
  fit({1});
  // 9 V on the first mainboard supply to be checked. The other eight are then not read, yet
  // channel 1 is still detected and its six supplies are read.
  slotVolts(12, 9.0 * 2200 / 14200);
  HDW_BRIDGE_InitDomain();
  const std::vector<int> reads = {120, 120, 15, 31, 47, 63, 79, 12, 19, 30, 25, 29, 27, 28};
  EXPECT_EQ(analogReads(), reads);
  EXPECT_FALSE(hdw::records().dd->PowerSupplyOK);
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadChannelDetect(1));
  // Empties the log, so the check below shows that InitializeChannel refuses without making a
  // single logged call.
  doubles::reset();
  EXPECT_FALSE(HDW_HDW_BRG_op_InitializeChannel(1));
  EXPECT_TRUE(doubles::calls().empty());
}

}  // namespace

namespace {

struct HandshakeEnd {
  int channel;
  int powerSlot;
  // Needed to compare whole vectors of ends with EXPECT_EQ, which also fixes their order.
  bool operator==(const HandshakeEnd& o) const { return channel == o.channel && powerSlot == o.powerSlot; }
};

// The hand-shake frames the boards received: starts counted, ends decoded. The send task may still
// be busy when the start-up returns.
std::pair<int, std::vector<HandshakeEnd>> handshakeFrames(canboardsim::Bus& bus, std::size_t ends) {
  int starts = 0;
  std::vector<HandshakeEnd> out;
  // Polls for up to about a second. Both results are rebuilt in each round, so a frame seen in two
  // rounds is not counted twice.
  for (int i = 0; i < 100; ++i) {
    starts = 0;
    out.clear();
    for (const auto& f : bus.framesFromHost()) {
      if (f.id == 4) ++starts;
      if (f.id == 5) {
        out.push_back({static_cast<int>(canboardsim::field(f, 0, 0, 3)), static_cast<int>(canboardsim::field(f, 0, 3, 1))});
      }
    }
    // With no ends expected this leaves after the first look, so a caller that wants to prove
    // silence has to wait beforehand.
    if (out.size() >= ends) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {starts, out};
}

TEST_F(Startup, CanHandshakeDecidesWhichChannelsSitOnBoards) {
  struct Case {
    std::set<int> fitted, boards;
    std::vector<std::pair<int, bool>> channels;  // channel, on a board
    std::vector<HandshakeEnd> ends;
  };
  // A board makes its channel present even when the detect input says nothing, as in the first
  // case. The expected power slots alternate in channel order: 1 gets 0, 3 gets 1 and 4 gets 0
  // again, while a lone channel 2 gets 0.
  const Case cases[] = {
      {{}, {1, 3, 4}, {{1, true}, {3, true}, {4, true}}, {{1, 0}, {3, 1}, {4, 0}}},
      {{2}, {2}, {{2, true}}, {{2, 0}}},
      {{1, 3}, {}, {{1, false}, {3, false}}, {}},
      {{1}, {2}, {{1, false}, {2, true}}, {{2, 0}}},
      {{}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    // Replaces the empty set that SetUp placed, and has to come before InitDomain, which runs the
    // hand-shake.
    boardsOn(c.boards);
    for (const int n : c.fitted) fit({n});
    HDW_BRIDGE_InitDomain();
    std::vector<std::pair<int, bool>> channels;
    for (const auto& chan : hdw::records().channels) {
      channels.emplace_back(chan.ChannelID, chan.UsedAsProxy);
      EXPECT_NE(hdw::canMessages(chan.ChannelID), nullptr) << chan.ChannelID;
      if (chan.UsedAsProxy) {
        EXPECT_DOUBLE_EQ(chan.SoftwareRevision, 3.0);
        EXPECT_EQ(doubles::count(line("IOCSH_BRIDGE_IDRead", 16 * chan.ChannelID)), 0u);  // no extender read
      }
    }
    EXPECT_EQ(channels, c.channels);
    const auto [starts, ends] = handshakeFrames(boards->bus, c.ends.size());
    // One start goes out even when no board is there to answer it.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, c.ends);
    EXPECT_EQ(hdw::records().zones.size(), 1 + 2 * c.channels.size());
    EXPECT_EQ(HDW_BRIDGE_ReadChannelDetect(5), false);
  }
}

TEST_F(Startup, OffsetsOutOfRangeSendNoHandshake) {
  boardsOn({1});
  fit({1});
  // One above the highest accepted offset. Channel 1 is both fitted and on a board, so only the
  // offset can keep it from being found.
  doubles::setResult(line("IOCSH_BRIDGE_AnalogRead", 0, 120, 0), 5244);
  HDW_BRIDGE_InitDomain();
  // Gives an unwanted hand-shake time to show up, since handshakeFrames does not wait when it is
  // asked for zero ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto [starts, ends] = handshakeFrames(boards->bus, 0);
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(ends.empty());
  EXPECT_TRUE(hdw::records().channels.empty());
  EXPECT_EQ(hdw::records().zones.size(), 1u);
  EXPECT_NE(hdw::records().safeCtrl, nullptr);  // the rest of the start-up still runs
}

TEST_F(Startup, SilentIocLeavesOnlyTheControllerRecord) {
  boardsOn({1});
  doubles::setResult("IOCSH_BRIDGE_GetCmdResponse", 163);
  HDW_BRIDGE_InitDomain();
  EXPECT_EQ(hdw::records().safeCtrl, nullptr);
  EXPECT_EQ(hdw::canMessages(1), nullptr);
  // Without a safety-control record the readers return -1 or false and the writer refuses.
  EXPECT_EQ(HDW_BRIDGE_ReadUpperAlarmTemp(), -1);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadLowerAlarmPressure(), -1.0);
  EXPECT_FALSE(HDW_BRIDGE_ReadPressureTempAlarmStatus());
  EXPECT_FALSE(HDW_BRIDGE_WriteUpperAlarmPressure(100.0));
  // Covers the valid channels 1 to 4 and the numbers just outside them.
  for (int n = -1; n <= 5; ++n) EXPECT_FALSE(HDW_BRIDGE_ReadChannelDetect(n)) << n;
  EXPECT_EQ(HDW_BRIDGE_GetIOCLastAdcId(), 0);
  HDW_BRIDGE_DestroyDomain();
  // Zero above meant a controller record without any analog read; -1 means there is no record
  // left.
  EXPECT_EQ(HDW_BRIDGE_GetIOCLastAdcId(), -1);
  EXPECT_FALSE(HDW_BRIDGE_GetIocErrorOnStartup());
  EXPECT_TRUE(HDW_BRIDGE_ReadContactorTurnedOn());  // no controller record
}

TEST_F(Startup, ShutdownSwitchesOffThenResetsTheControllers) {
  fit({2});
  HDW_BRIDGE_InitDomain();
  // Drops the start-up's calls, so the list below holds only what the shutdown does.
  doubles::reset();
  HDW_Shutdown();
  std::vector<std::string> calls;
  for (const auto& call : doubles::calls()) {
    // Keeps calls whose name starts with the prefix; other doubles write to the same log.
    if (call.rfind("IOCSH_BRIDGE_", 0) == 0) calls.push_back(call);
  }
  ASSERT_EQ(calls.size(), 6u);  // the third closes channel 2's inlet valve
  EXPECT_EQ(calls[0], line("IOCSH_BRIDGE_DiscreteWrite", 8, 64, 0));  // contactor off
  EXPECT_EQ(calls[1], "IOCSH_BRIDGE_PeriodicStop()");
  EXPECT_NE(calls[2].find("(35,"), std::string::npos) << calls[2];
  EXPECT_EQ(calls[3], "IOCSH_BRIDGE_ResetIOC()");
  // The same low-then-high pair on bit 32 that the start-up sends.
  EXPECT_EQ(calls[4], line("IOCSH_BRIDGE_DiscreteWrite", 8, 32, 0));
  EXPECT_EQ(calls[5], line("IOCSH_BRIDGE_DiscreteWrite", 8, 32, 32));
}

}  // namespace
