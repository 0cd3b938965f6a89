// Discrete outputs, LEDs, pulses and reads through the IO controller, as one table of operations.
#include <gtest/gtest.h>

#include <functional>

#include "HardwareFixture.h"

namespace {

using doubles::line;

// A write is logged with an address, a bit mask and the new value of the masked bits: 7, 12, 12
// sets two bits and 52, 2, 0 clears one.
const std::string W = "IOCSH_BRIDGE_DiscreteWrite";
// A pulse carries its state as 1 or 0 instead of a mask value, followed by its two times.
const std::string P = "IOCSH_BRIDGE_DiscretePulseWrite";
// A toggle carries the address, the mask and two times, but no state.
const std::string T = "IOCSH_BRIDGE_DiscretePulseToggle";
// The first number is the LED (0 ready, 1 error, 2 run, 3 power) and the second its state (0 off,
// 1 on, 2 slow blink, 3 fast blink).
const std::string LED = "SDCSH_BRIDGE_RefreshLED";

// One operation and the complete call log it must leave, in order. An empty list means that the
// operation must not call a neighbour at all.
struct OpCase {
  const char* name;
  std::function<void()> op;
  std::vector<std::string> expected;
};

class IoBridge : public hdwtest::HardwareFixture {};

// Channel addresses lie 16 apart: channel 3's valves are at 3 x 16 + 3 = 51 and 3 x 16 + 4 = 52,
// and channel 4's switch valve is at 4 x 16 + 3 = 67. Addresses such as 7, 9 and 10 belong to
// outputs that take no channel.
TEST_F(IoBridge, EveryOperationSendsItsCommand) {
  direct(3);  // channel 2 is absent
  hdw::createChannel(4, true);  // a CAN channel board: no direct-IO block on the IO controller
  // Some outputs are active low: the LEDs, the charger enable and the start-run output write 0 for
  // on and the mask for off, whereas valves, pumps and relays write the mask for on. Direct valve
  // writes are skipped for absent and CAN channels, but pulses go out for channels 2 and 4 too and
  // are refused just for 0, -1 and 5. An invalid LED state writes no output but is still handed to
  // the display refresh.
  const OpCase cases[] = {
      {"sample valve", [] { HDW_HDW_BRG_op_ActivateSampleValve(3, true); }, {line(W, 52, 1, 1)}},
      {"inject valve off", [] { HDW_HDW_BRG_op_ActivateInjectValve(3, false); }, {line(W, 52, 2, 0)}},
      {"backflush", [] { HDW_HDW_BRG_op_ActivateBackflushValve(3, true); }, {line(W, 51, 8, 8)}},
      {"switch valve", [] { HDW_HDW_BRG_op_ActivateSwitchValve(3, true); }, {line(W, 51, 128, 128)}},
      {"spare valve 1", [] { HDW_HDW_BRG_op_ActivateSpareValve1(3, true); }, {line(W, 51, 4, 4)}},
      {"spare valve 3", [] { HDW_HDW_BRG_op_ActivateSpareValve3(3, true); }, {line(W, 51, 1, 1)}},
      {"excitation", [] { HDW_HDW_BRG_op_SetTCDExcitationControl(3, SYS_ON_OFF_ON_e); }, {line(W, 50, 32, 32)}},
      {"absent channel valve", [] { HDW_HDW_BRG_op_ActivateSampleValve(2, true); }, {}},
      {"channel 5 valve", [] { HDW_HDW_BRG_op_ActivateBackflushValve(5, true); }, {}},
      {"CAN channel sample valve", [] { HDW_HDW_BRG_op_ActivateSampleValve(4, true); }, {}},
      {"CAN channel inject valve", [] { HDW_HDW_BRG_op_ActivateInjectValve(4, false); }, {}},
      {"CAN channel switch valve", [] { HDW_HDW_BRG_op_ActivateSwitchValve(4, false); }, {}},
      {"CAN channel backflush", [] { HDW_HDW_BRG_op_ActivateBackflushValve(4, false); }, {}},
      {"CAN channel spare valve 2", [] { HDW_HDW_BRG_op_ActivateSpareValve2(4, true); }, {}},
      {"CAN channel excitation", [] { HDW_HDW_BRG_op_SetTCDExcitationControl(4, SYS_ON_OFF_OFF_e); }, {}},
      {"vent open", [] { HDW_PressureBridge_op_OpenEGCVentValve(3); }, {line(W, 51, 0x40, 0x40)}},
      {"CAN channel vent open", [] { HDW_PressureBridge_op_OpenEGCVentValve(4); }, {}},
      {"CAN channel vent close", [] { HDW_PressureBridge_op_CloseEGCVentValve(4); }, {}},
      {"both pumps", [] { HDW_HDW_BRG_op_ActivateBothPumps(SYS_ON_OFF_ON_e); }, {line(W, 7, 12, 12)}},
      {"pump valves", [] { HDW_HDW_BRG_op_ActivateBothPumpValves(true); }, {line(W, 7, 3, 3)}},
      {"pump 2", [] { HDW_HDW_BRG_op_SetPump2State(SYS_ON_OFF_ON_e); }, {line(W, 7, 8, 8)}},
      {"dig out 2", [] { HDW_HDW_BRG_op_SetExtDigOut2(true); }, {line(W, 7, 128, 128)}},
      {"relay 2", [] { HDW_HDW_BRG_op_SetExtRelay2(true); }, {line(W, 9, 2, 2)}},
      {"ready out", [] { HDW_HDW_BRG_op_SetReadyOut(SYS_READY_NOTREADY_READY_e); }, {line(W, 9, 8, 8)}},
      {"switch 1 close", [] { HDW_HDW_BRG_op_SetInternalSwitch1(SYS_OPEN_CLOSE_CLOSE_e); }, {line(W, 9, 16, 16)}},
      {"switch 2 open", [] { HDW_HDW_BRG_op_SetInternalSwitch2(SYS_OPEN_CLOSE_OPEN_e); }, {line(W, 9, 32, 0)}},
      {"charger enable", [] { HDW_HDW_BRG_op_SetBatteryChargerControl(SYS_ENABLE_DISABLE_ENABLE_e); }, {line(W, 9, 128, 0)}},
      {"buzzer", [] { HDW_HDW_BRG_op_SetBuzzerState(SYS_ON_OFF_ON_e); }, {line(W, 3, 64, 64)}},
      {"start-run out", [] { HDW_HDW_BRG_op_SetStartRunOutState(); }, {line(W, 3, 1, 0)}},
      {"serv comm on", [] { HDW_HDW_BRG_op_SetServCommLEDState(SYS_LED_STATE_ON_e); }, {line(W, 3, 32, 0)}},
      {"serv error off", [] { HDW_HDW_BRG_op_SetServErrorLEDState(SYS_LED_STATE_OFF_e); }, {line(W, 1, 4, 4)}},
      {"spare LED blink", [] { HDW_HDW_BRG_op_SetSpareLED1State(SYS_LED_STATE_BLINK_FAST_e); }, {}},
      {"error LED on", [] { HDW_HDW_BRG_op_SetErrorLEDState(SYS_LED_STATE_ON_e); }, {line(W, 10, 4, 0), line(LED, 1, 1)}},
      {"error LED fast", [] { HDW_HDW_BRG_op_SetErrorLEDState(SYS_LED_STATE_BLINK_FAST_e); },
       {line(T, 10, 4, 100, 100), line(LED, 1, 3)}},
      {"ready LED fast", [] { HDW_HDW_BRG_op_SetReadyLEDState(SYS_LED_STATE_BLINK_FAST_e); },
       {line(T, 10, 1, 100, 150), line(LED, 0, 3)}},
      {"run LED slow", [] { HDW_HDW_BRG_op_SetRunLEDState(SYS_LED_STATE_BLINK_SLOW_e); },
       {line(T, 10, 2, 512, 512), line(LED, 2, 2)}},
      {"power LED off", [] { HDW_HDW_BRG_op_SetPowerLEDState(SYS_LED_STATE_OFF_e); }, {line(W, 10, 8, 8), line(LED, 3, 0)}},
      {"power LED bad state", [] { HDW_HDW_BRG_op_SetPowerLEDState(static_cast<SYS_LED_STATE_t>(-1)); }, {line(LED, 3, -1)}},
      {"pulse inject absent", [] { HDW_HDW_BRG_op_PulseInjectValve(2, false, 1000, 200); }, {line(P, 36, 2, 0, 1000, 200)}},
      {"pulse switch", [] { HDW_HDW_BRG_op_PulseSwitchValve(4, true, 5, 6); }, {line(P, 67, 128, 1, 5, 6)}},
      {"pulse channel 5", [] { HDW_HDW_BRG_op_PulseBackflushValve(5, true, 5, 6); }, {}},
      {"pulse channel 0", [] { HDW_HDW_BRG_op_PulseSampleValve(0, true, 5, 6); }, {}},
      {"pulse channel -1", [] { HDW_HDW_BRG_op_PulseInjectValve(-1, true, 5, 6); }, {}},
      {"pulse pumps", [] { HDW_HDW_BRG_op_PulseBothPumps(true, 1, 2); }, {line(P, 7, 12, 1, 1, 2)}},
      {"pulse start out", [] { HDW_HDW_BRG_op_PulseStartOutRelay(true, 20, 0); }, {line(P, 9, 4, 1, 20, 0)}},
      {"buzzer toggle", [] { HDW_HDW_BRG_op_SetBuzzerToggle(300, 700); }, {line(T, 3, 64, 300, 700)}},
      {"notify error toggling",
       [] { HDW_HDW_BRG_op_NotifyError(true); },
       {line(W, 10, 1, 1), line(LED, 0, 0), line(W, 10, 2, 2), line(LED, 2, 0), line(W, 10, 4, 0), line(LED, 1, 1),
        line(W, 10, 8, 8), line(LED, 3, 0), line(T, 3, 64, 1000, 1000)}},
      {"contactor on", [] { HDW_HDW_BRG_op_SetContactorState(SYS_ON_OFF_ON_e); }, {line(W, 8, 64, 64)}},
      {"start run out", [] { HDW_HDW_BRG_op_StartRunOut(); }, {"IOCSH_BRIDGE_StartRun()"}},
      {"channel detect 5", [] { EXPECT_FALSE(HDW_HDW_BRG_op_GetChannelDetect(5)); }, {line("IOCSH_BRIDGE_DiscreteRead", 11, 0)}},
      {"register GC", [] { HDW_HDW_BRG_op_RegisterForGCStatus(); }, {"IOCSH_BRIDGE_PeriodicRestart()"}},
  };
  for (const auto& c : cases) {
    // The whole log is compared, so calls left from the previous operation, or from creating the
    // channels, would fail the case.
    doubles::reset();
    c.op();
    EXPECT_EQ(doubles::calls(), c.expected) << c.name;
  }
}

TEST_F(IoBridge, StatefulOperations) {
  HDW_HDW_BRG_op_SetContactorState(SYS_ON_OFF_ON_e);
  // This answers the last commanded state. No periodic record has arrived, so it does not depend
  // on a measured contactor state.
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadContactorTurnedOn());
  HDW_HDW_BRG_op_SetContactorState(SYS_ON_OFF_OFF_e);
  EXPECT_FALSE(HDW_HDW_BRG_op_ReadContactorTurnedOn());
  HDW_HDW_BRG_op_StartRunOut();
  // Starting the run output arms the wait for the start signal. Switching the start/stop output on
  // leaves it armed; switching it off disarms it.
  EXPECT_TRUE(ioc().wait4start);
  HDW_HDW_BRG_op_SetStartStopOut(true);
  EXPECT_TRUE(ioc().wait4start);
  HDW_HDW_BRG_op_SetStartStopOut(false);
  EXPECT_FALSE(ioc().wait4start);
  HDW_HDW_BRG_op_DelayDataStreamStart(2);
  // The delay is kept as a count on the record, which the periodic records later count down before
  // a run start is reported.
  EXPECT_EQ(dd().StartDelayCount, 2);
  // Without the IO-controller record the commands still go out.
  hdw::records().ioc.reset();
  // Clears the log so that the size check below counts just the two commands sent without the
  // record.
  doubles::reset();
  HDW_HDW_BRG_op_SetContactorState(SYS_ON_OFF_ON_e);
  HDW_HDW_BRG_op_StartRunOut();
  EXPECT_EQ(doubles::calls().size(), 2u);
  // True is also the answer expected when there are no records at all.
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadContactorTurnedOn());
}

// The contactor is switched off first, then periodic data is stopped, and then bit 0x20 is cleared
// per existing channel: 1 x 16 + 3 = 19 for channel 1 and 67 for channel 4. A CAN channel is
// included here, unlike in the single valve operations, and the absent channels 2 and 3 get no
// write.
TEST_F(IoBridge, SafeShutdownClosesEveryInletValve) {
  direct(1);
  hdw::createChannel(4, true);
  HDW_HDW_BRG_op_SafeShutdown();
  EXPECT_EQ(doubles::calls(), (std::vector<std::string>{line(W, 8, 64, 0), "IOCSH_BRIDGE_PeriodicStop()",
                                                        line(W, 19, 0x20, 0), line(W, 67, 0x20, 0)}));
}

TEST_F(IoBridge, InitializeChannelChecksSuppliesAndLoadsTheOffset) {
  HDW_CHAN& chan = direct(2);
  dd().OffsetsOK = true;
  // The offset is stored in thousandths of a volt, so 87 becomes 0.087.
  doubles::setResult("GC_BRIDGE_ReadChannelPressureOffset", 87);
  // Slot 37 is 2 x 16 + 5, channel 2's pressure slot, just as slot 21 is channel 1's.
  doubles::setResult(line("IOCSH_BRIDGE_AnalogRead", 0, 37, 0), 0);
  EXPECT_TRUE(HDW_HDW_BRG_op_InitializeChannel(2));
  EXPECT_DOUBLE_EQ(chan.PressureOffset, 0.087);
  // Initializing the channel takes one reading of the pressure slot, no more.
  EXPECT_EQ(hdwtest::times(line("IOCSH_BRIDGE_AnalogRead", 0, 37, 0)), 1u);
  struct Case {
    int channel;
    bool offsets, supply;
  };
  // The first two cases fail on the supply and on the offsets although channel 2 exists. In the
  // other three both conditions are good, so the refusal comes from the channel number: 3 is
  // absent, 5 and 0 are out of range.
  const Case refused[] = {{2, true, false}, {2, false, true}, {3, true, true}, {5, true, true}, {0, true, true}};
  for (const auto& c : refused) {
    doubles::reset();
    // A value that initialization would overwrite, so that the check below can tell that a refusal
    // left it alone.
    chan.PressureOffset = 0.5;
    dd().OffsetsOK = c.offsets;
    dd().PowerSupplyOK = c.supply;
    EXPECT_FALSE(HDW_HDW_BRG_op_InitializeChannel(c.channel)) << c.channel;
    // The conditions are checked before anything is read, so a refusal makes no call to a
    // neighbour.
    EXPECT_TRUE(doubles::calls().empty());
    EXPECT_DOUBLE_EQ(chan.PressureOffset, 0.5);
  }
}

// Without records the reads answer false or 0, with two exceptions: the contactor counts as turned
// on, and the last ADC slot is -1 because 0 is a real slot.
TEST_F(IoBridge, ReadsAnswerDefaultsWithoutTheirRecords) {
  hdw::clearRecords();
  EXPECT_FALSE(HDW_HDW_BRG_op_ReadContactorActivated());
  EXPECT_TRUE(HDW_HDW_BRG_op_ReadContactorTurnedOn());
  EXPECT_DOUBLE_EQ(HDW_HDW_BRG_op_ReadMainBoard12VoltSupply(), 0.0);
  EXPECT_EQ(HDW_HDW_BRG_op_ReadIOCDebugState(), 0);
  EXPECT_DOUBLE_EQ(HDW_HDW_BRG_op_ReadIOESWRevision(1), 0.0);
  EXPECT_EQ(HDW_BRIDGE_GetIOCLastAdcId(), -1);
  EXPECT_FALSE(HDW_BRIDGE_GetIocErrorOnStartup());
  HDW_HDW_BRG_op_DelayDataStreamStart(3);  // nothing to set, no crash
}

}  // namespace
