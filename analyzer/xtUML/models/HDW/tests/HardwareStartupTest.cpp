// The hardware start-up against a recording IO-controller shell: command order, offsets, supply
// checks, channel detection and the silent IO controller.
#include <gtest/gtest.h>

#include <cmath>

#include "HardwareFixture.h"

namespace {

using doubles::callsTo;
using doubles::line;

constexpr int kOffset = 1000;

// Answers an analog read of the slot with the code of `volts` above the offset.
void slotVolts(int slot, double volts) {
  doubles::setResult(line("IOCSH_BRIDGE_AnalogRead", 0, slot, 0), std::lround(volts / 2.5 * 65535.0) + kOffset);
}

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    doubles::reset();
    hdw::clearRecords();
    for (const int slot : {120, 15, 31, 47, 63, 79}) {
      doubles::setResult(line("IOCSH_BRIDGE_AnalogRead", 0, slot, 0), kOffset);
    }
    // Mainboard supplies and references at their nominal values.
    slotVolts(12, 12.0 * 2200 / 14200);
    slotVolts(0, 10.0 * 2200 / 10400);
    slotVolts(116, 10.0 * 2200 / 10400);
    slotVolts(9, (-15.0 + 17.727) / 7.529);
    slotVolts(10, 15.0 * 2200 / 14200);
    slotVolts(11, 5.2 * 10000 / 22000);
    slotVolts(13, 5.0 * 10000 / 22000);
    slotVolts(114, 12.0 * 2200 / 14200);
    slotVolts(115, 13.5 * 2200 / 14200);
    for (int n = 1; n <= 4; ++n) {
      slotVolts(16 * n + 3, 5.0 * 10000 / 22100);
      slotVolts(16 * n + 14, 5.2 * 10000 / 22100);
      slotVolts(16 * n + 9, 10.0 * 2200 / 10450);
      slotVolts(16 * n + 13, 5.0 * 10000 / 22100);
      slotVolts(16 * n + 11, 13.5 * 2200 / 14300);
      slotVolts(16 * n + 12, 12.0 * 2200 / 14300);
    }
    doubles::setResult("IOCSH_BRIDGE_IDRead(0)", 0x0E01);
  }
  void TearDown() override { hdw::clearRecords(); }

  static void fit(std::initializer_list<int> channels) {
    for (const int n : channels) doubles::setResult(line("IOCSH_BRIDGE_DiscreteRead", 11, 1 << (n - 1)), 1 << (n - 1));
  }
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
  ASSERT_GE(calls.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<long>(head.size())), head);
  const std::vector<int> reads = {120, 120, 15, 31, 47, 63, 79, 12, 0, 116, 9, 10, 11, 13, 114, 115,
                                  19,  30,  25, 29, 27, 28, 51, 62, 57, 61, 59, 60};
  EXPECT_EQ(analogReads(), reads);
  EXPECT_EQ(callsTo("IOCSH_BRIDGE_DiscreteRead").size(), 4u);
  EXPECT_EQ(HDW_BRIDGE_GetIOCLastAdcId(), 60);
  EXPECT_FALSE(HDW_BRIDGE_GetIocErrorOnStartup());
  EXPECT_TRUE(hdw::records().dd->OffsetsOK);
  EXPECT_TRUE(hdw::records().dd->PowerSupplyOK);
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadChannelDetect(1));
  EXPECT_FALSE(HDW_HDW_BRG_op_ReadChannelDetect(2));
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadChannelDetect(3));
  EXPECT_EQ(hdw::records().zones.size(), 5u);
  EXPECT_EQ(doubles::count("IOCSH_BRIDGE_IDRead"), 4u);  // controller twice, both channel extensions
  EXPECT_EQ(hdwtest::times(line("IOCSH_BRIDGE_DiscretePulseToggle", 54, 1, 100, 0)), 1u);  // column heater 0 %
  EXPECT_EQ(hdwtest::times(line("IOCSH_BRIDGE_DiscretePulseToggle", 9, 0x40, 100, 0)), 1u);  // inlet heater 0 %
}

TEST_F(Startup, FourChannelsEndOnInputSeventySix) {
  fit({1, 2, 3, 4});
  HDW_BRIDGE_InitDomain();
  EXPECT_EQ(HDW_BRIDGE_GetIOCLastAdcId(), 76);
  EXPECT_EQ(hdw::records().channels.size(), 4u);
}

TEST_F(Startup, SilentIocStopsAfterTheRevisionRead) {
  fit({1});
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
  const Case cases[] = {{5243, 1000, true}, {5244, 1000, false}, {1000, 5244, false}, {1000, -1, false},
                        {0, 0, true},       {-1, 1000, false}};
  for (const auto& c : cases) {
    SetUp();
    fit({2});
    doubles::setResult(line("IOCSH_BRIDGE_AnalogRead", 0, 120, 0), c.offsetP);
    doubles::setResult(line("IOCSH_BRIDGE_AnalogRead", 0, 15, 0), c.offsetS0);
    HDW_BRIDGE_InitDomain();
    EXPECT_EQ(hdw::records().dd->OffsetsOK, c.ok) << c.offsetP << " " << c.offsetS0;
    EXPECT_EQ(HDW_HDW_BRG_op_ReadChannelDetect(2), c.ok);
    EXPECT_EQ(doubles::count("IOCSH_BRIDGE_DiscreteRead"), c.ok ? 4u : 0u);
    if (!c.ok) {
      EXPECT_EQ(hdw::records().zones.size(), 1u);  // the mainboard inlet only
    }
  }
}

TEST_F(Startup, RevisionWordSwappedEnablesTheEnhancedProtocol) {
  const std::pair<int, bool> cases[] = {{0x0F01, true}, {0x0E01, false}, {0x1001, true}, {0x0000, false}};
  for (const auto& [word, enhanced] : cases) {
    SetUp();
    doubles::setResult("IOCSH_BRIDGE_IDRead(0)", word);
    HDW_BRIDGE_InitDomain();
    EXPECT_EQ(hdw::records().dd->EnhancedProtocolEnabled, enhanced) << word;
    EXPECT_EQ(hdwtest::times(line("IOCSH_BRIDGE_DiscreteWrite", 11, 64, 64)), enhanced ? 1u : 0u);
  }
}

TEST_F(Startup, FailedSupplyCheckStopsChecksAndBlocksChannelInitialisation) {
  fit({1});
  slotVolts(12, 9.0 * 2200 / 14200);
  HDW_BRIDGE_InitDomain();
  const std::vector<int> reads = {120, 120, 15, 31, 47, 63, 79, 12, 19, 30, 25, 29, 27, 28};
  EXPECT_EQ(analogReads(), reads);
  EXPECT_FALSE(hdw::records().dd->PowerSupplyOK);
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadChannelDetect(1));
  doubles::reset();
  EXPECT_FALSE(HDW_HDW_BRG_op_InitializeChannel(1));
  EXPECT_TRUE(doubles::calls().empty());
}

}  // namespace
