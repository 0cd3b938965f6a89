// The safety controller's states and the mainboard reads through the provided operations.
#include <gtest/gtest.h>

#include "HardwareFixture.h"
#include "HardwareRuntime.h"

namespace {

using doubles::line;

// Drives the safety controller's state machine with events and checks its state, the contactor
// command and the error report, then checks the mainboard read operations against the records
// behind them. The controller tests need the model runtime: SetUp starts it before creating the
// controller, and send() queues an event and runs the queues empty, so results can be checked as
// soon as it returns. State 1 is waiting and state 2 is safety mode. The mainboard tests need only
// the records and use the plain fixture.
class SafetyControl : public hdwtest::HardwareFixture {
 protected:
  void SetUp() override {
    hdwtest::startRuntime();
    HardwareFixture::SetUp();
    // The runtime has to be up before the controller exists, because its events travel through the
    // runtime's queues. The reset that follows drops calls recorded during set-up, so tests see
    // only their own.
    safe = &hdw::createSafetyControl();
    doubles::reset();
  }
  void TearDown() override { hdwtest::endRuntime(); }

  void send(const Escher_xtUMLEventConstant_t& event) {
    // Sending only queues the event; the state changes when the queues are drained.
    Escher_SendEvent(Escher_NewxtUMLEvent(safe, &event));
    testsupport::drainModelQueues();
  }
  // Points to the record made in SetUp and is not valid after deleteSafetyControl(), so the test
  // that deletes the controller does not use it.
  HDW_SAFECTRL* safe = nullptr;
};

TEST_F(SafetyControl, StartsWaitingWithTheDefaultLimits) {
  EXPECT_EQ(safe->current_state, 1);
  EXPECT_EQ(HDW_BRIDGE_ReadUpperAlarmTemp(), 70);
  EXPECT_EQ(HDW_BRIDGE_ReadLowerAlarmTemp(), 65);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadUpperAlarmPressure(), 110.0);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadLowerAlarmPressure(), 108.0);
  EXPECT_FALSE(HDW_BRIDGE_ReadPressureTempAlarmStatus());
  // Four different values are written before any is read back, so an upper and a lower limit that
  // were mixed up would show.
  HDW_BRIDGE_WriteUpperAlarmTemp(75);
  HDW_BRIDGE_WriteLowerAlarmTemp(60);
  EXPECT_TRUE(HDW_BRIDGE_WriteUpperAlarmPressure(120.5));
  EXPECT_TRUE(HDW_BRIDGE_WriteLowerAlarmPressure(100.25));
  EXPECT_EQ(HDW_BRIDGE_ReadUpperAlarmTemp(), 75);
  EXPECT_EQ(HDW_BRIDGE_ReadLowerAlarmTemp(), 60);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadUpperAlarmPressure(), 120.5);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadLowerAlarmPressure(), 100.25);
}

TEST_F(SafetyControl, AlarmSwitchesTheContactorOffUntilItClears) {
  // The contactor starts as on, so that the alarm has something to switch off.
  ioc().ContactorTurnedOn = true;
  send(HDW_SAFECTRLevent1c);
  EXPECT_EQ(safe->current_state, 2);
  EXPECT_TRUE(HDW_BRIDGE_ReadPressureTempAlarmStatus());
  EXPECT_FALSE(HDW_BRIDGE_ReadContactorTurnedOn());
  // The contactor is switched off first, by clearing bit 64 of block 8, and error 56 is reported
  // after it. Clearing the alarm repeats the pair with the bit set and error 0.
  EXPECT_EQ(doubles::calls(), (std::vector<std::string>{line("IOCSH_BRIDGE_DiscreteWrite", 8, 64, 0),
                                                        line("GC_BRIDGE_HandleSafeCtrlError", 56)}));
  // A second alarm in safety mode changes nothing.
  doubles::reset();
  send(HDW_SAFECTRLevent1c);
  EXPECT_EQ(safe->current_state, 2);
  EXPECT_TRUE(doubles::calls().empty());
  // Cleared: through normal operation, contactor on, back to waiting.
  send(HDW_SAFECTRLevent2c);
  EXPECT_EQ(safe->current_state, 1);
  EXPECT_FALSE(HDW_BRIDGE_ReadPressureTempAlarmStatus());
  EXPECT_TRUE(HDW_BRIDGE_ReadContactorTurnedOn());
  EXPECT_EQ(doubles::calls(), (std::vector<std::string>{line("IOCSH_BRIDGE_DiscreteWrite", 8, 64, 64),
                                                        line("GC_BRIDGE_HandleSafeCtrlError", 0)}));
}

TEST_F(SafetyControl, ClearWhileWaitingIsIgnored) {
  send(HDW_SAFECTRLevent2c);
  EXPECT_EQ(safe->current_state, 1);
  EXPECT_TRUE(doubles::calls().empty());
  // A new alarm after a full cycle is taken again.
  send(HDW_SAFECTRLevent1c);
  send(HDW_SAFECTRLevent2c);
  // Drops the calls of the first cycle, so the count of one below belongs to the second alarm
  // alone.
  doubles::reset();
  send(HDW_SAFECTRLevent1c);
  EXPECT_EQ(safe->current_state, 2);
  EXPECT_EQ(doubles::count("GC_BRIDGE_HandleSafeCtrlError"), 1u);
}

TEST_F(SafetyControl, LimitsReadTheirDefaultsWithoutAController) {
  hdw::deleteSafetyControl();
  // Without a controller the limits read as -1, which differs from the defaults of 70, 65, 110 and
  // 108.
  EXPECT_EQ(HDW_BRIDGE_ReadUpperAlarmTemp(), -1);
  EXPECT_EQ(HDW_BRIDGE_ReadLowerAlarmTemp(), -1);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadUpperAlarmPressure(), -1.0);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadLowerAlarmPressure(), -1.0);
  EXPECT_FALSE(HDW_BRIDGE_WriteLowerAlarmPressure(90.0));
  // The temperature write gives no result to check, unlike the pressure write above, so the read
  // after it has to show that nothing was stored.
  HDW_BRIDGE_WriteUpperAlarmTemp(80);
  EXPECT_EQ(HDW_BRIDGE_ReadUpperAlarmTemp(), -1);
  EXPECT_FALSE(HDW_BRIDGE_ReadPressureTempAlarmStatus());
}

// The mainboard reads: each returns its own field, and false or 0.0 without the record.
class MainboardReads : public hdwtest::HardwareFixture {};

TEST_F(MainboardReads, FlagsFollowTheirField) {
  struct Case {
    const char* name;
    bool HDW_DD::*field;
    bool (*read)();
  };
  const Case cases[] = {
      {"contactor", &HDW_DD::ContactorActivated, HDW_BRIDGE_ReadContactorActivated},
      {"switch", &HDW_DD::ContactorControlSwitchActive, HDW_BRIDGE_ReadContactorControlSwitchActive},
      {"in1", &HDW_DD::ExternalDigitalIn1Active, HDW_BRIDGE_ReadExternalDigitalIn1Active},
      {"in2", &HDW_DD::ExternalDigitalIn2Active, HDW_BRIDGE_ReadExternalDigitalIn2Active},
      {"ready", &HDW_DD::ExternalReadyInputActive, HDW_BRIDGE_ReadExternalReadyInputActive},
      {"supply", &HDW_DD::ExternalSupplyOK, HDW_BRIDGE_ReadExternalSupplyOK},
      {"opto", &HDW_DD::OptoInputActive, HDW_BRIDGE_ReadOptoInputActive},
      {"resync", &HDW_DD::ResyncMechanismActive, HDW_BRIDGE_ReadResyncMechanismActive},
      {"service", &HDW_DD::ServiceSwitchActive, HDW_BRIDGE_ReadServiceSwitchActive},
  };
  for (const auto& c : cases) {
    // A fresh record clears the flag of the previous case, leaving exactly one set.
    dd() = HDW_DD{};
    dd().*c.field = true;
    // Every read is tried against every field: only the entry at the same address as the current
    // case may return true. With nine entries this makes 81 checks, so a read bound to a
    // neighbouring field fails.
    for (const auto& other : cases) EXPECT_EQ(other.read(), &other == &c) << c.name << " read as " << other.name;
  }
  hdw::records().dd.reset();
  for (const auto& c : cases) EXPECT_FALSE(c.read()) << c.name;
}

TEST_F(MainboardReads, VoltagesAndOffsetsFollowTheirField) {
  struct Case {
    const char* name;
    r_t HDW_DD::*field;
    r_t (*read)();
  };
  const Case cases[] = {
      {"-15", &HDW_DD::MainBoardMinus15VoltSupply, HDW_BRIDGE_ReadMainBoardMinus15VoltSupply},
      {"+15", &HDW_DD::MainBoardPlus15VoltSupply, HDW_BRIDGE_ReadMainBoardPlus15VoltSupply},
      {"5.25", &HDW_DD::MainBoard5_25VoltSupply, HDW_BRIDGE_ReadMainBoard5_25VoltSupply},
      {"12", &HDW_DD::MainBoard12VoltSupply, HDW_BRIDGE_ReadMainBoard12VoltSupply},
      {"5", &HDW_DD::MainBoard5VoltSupply, HDW_BRIDGE_ReadMainBoard5VoltSupply},
      {"heater", &HDW_DD::MainBoardHeaterSupply, HDW_BRIDGE_ReadMainBoardHeaterSupply},
      {"valve", &HDW_DD::MainBoardValveSupply, HDW_BRIDGE_ReadMainBoardValveSupply},
      {"ref00", &HDW_DD::MainBoard00_10VoltReference, HDW_BRIDGE_ReadMainBoard00_10VoltReference},
      {"ref74", &HDW_DD::MainBoard74_10VoltReference, HDW_BRIDGE_ReadMainBoard74_10VoltReference},
  };
  double value = 1.0;
  // Each field gets its own value, 2.25, 3.5 and so on up to 12.25, and the second loop repeats
  // the same steps from 1.0. The steps are exact in binary, so a mismatch means a wrong field and
  // not rounding.
  for (const auto& c : cases) dd().*c.field = (value += 1.25);
  value = 1.0;
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.read(), value += 1.25) << c.name;
  // The offsets come from the amux record and the revision from the IO controller's, not from the
  // mainboard record; the integers are returned as reals, 0x0F01 as 3841.0.
  hdw::records().amux->Offset_P = 1004;
  hdw::records().amux->Offset_S0 = 998;
  ioc().SWRevision = 0x0F01;
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadMainBoardPrimaryMuxOffset(), 1004.0);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadMainBoardSecondaryMuxOffset(), 998.0);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadIOCSWRevision(), 0x0F01);
  // Removes all the records, not just the mainboard one, so the offset and revision reads fall
  // back to 0.0 as well.
  hdw::clearRecords();
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.read(), 0.0) << c.name;
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadMainBoardPrimaryMuxOffset(), 0.0);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadMainBoardSecondaryMuxOffset(), 0.0);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadIOCSWRevision(), 0.0);
  EXPECT_DOUBLE_EQ(HDW_BRIDGE_ReadIOESWRevision(1), 0.0);
}

}  // namespace
