// Requests of the channel-control domains on directly driven channels, and the pressure-offset
// calibration.
#include <gtest/gtest.h>

#include "CapturedLog.h"
#include "HardwareFixture.h"

namespace {

using doubles::callsTo;
using doubles::count;
using doubles::line;

// Calls the hardware operations for heaters, valves, pressure and detectors, and compares the
// bridge commands they cause, recorded by the doubles as text lines, with the expected lines in
// order. SetUp lays down zone records; a test that needs a channel makes it with direct(), acts on
// it, and checks the recorded calls and often the fields left in the record. The recording grows
// within a test, so the loops over command cases reset it before each one. Channel blocks lie 16
// apart: the valves are at 19 for channel 1 and at 35 for channel 2.
class Ports : public hdwtest::HardwareFixture {
 protected:
  void SetUp() override {
    HardwareFixture::SetUp();
    // The heater tests read DutyCycle back from the inlet record of channel 0 and the column
    // record of channel 1, so both must exist before a duty is set.
    auto& zones = hdw::records().zones;
    zones.push_back({0, SYS_TZONE_INLET1_e, 0});
    zones.push_back({1, SYS_TZONE_COLUMN_e, 0});
    zones.push_back({1, SYS_TZONE_INJECTOR_e, 0});
  }
  // t1 is the off time and t2 the on time: a heater duty of 25 is expected as 75, 25.
  std::string toggle(int block, int mask, int t1, int t2) {
    return line("IOCSH_BRIDGE_DiscretePulseToggle", block, mask, t1, t2);
  }
};

TEST_F(Ports, HeaterDutyRoundsHalfUpAndIsHeldToZeroToHundred) {
  direct(1);
  struct Case {
    double duty;
    int on;
  };
  // The on time is the rounded duty and the off time the rest of 100: 49.5 gives 50 on and 50 off,
  // 49.4 gives 49 on and 51 off. A request outside the range ends at the nearer limit, so -5 is
  // sent as 100 off, 0 on.
  const Case cases[] = {{0, 0}, {100, 100}, {49.5, 50}, {49.4, 49}, {150, 100}, {-5, 0}};
  for (const auto& c : cases) {
    doubles::reset();
    HDW_TEMP_HW_SetHeaterDutyCycle(1, c.duty, SYS_TZONE_COLUMN_e);
    EXPECT_EQ(callsTo("IOCSH_BRIDGE_DiscretePulseToggle"), std::vector<std::string>{toggle(22, 0x01, 100 - c.on, c.on)})
        << c.duty;
    // The zone keeps the duty as sent, not as requested: 150 is recorded as 100.
    EXPECT_EQ(hdw::findZone(1, SYS_TZONE_COLUMN_e)->DutyCycle, c.on);
  }
}

TEST_F(Ports, HeaterZonesMapToTheirBlocksAndMasks) {
  struct Case {
    int channel;
    SYS_TZONE_t zone;
    const char* expected;  // nullptr: no command
  };
  // These strings must outlive the case table, which holds only their c_str() pointers.
  const std::string injector = toggle(38, 0x02, 75, 25), spare1 = toggle(38, 0x04, 75, 25),
                    spare2 = toggle(38, 0x10, 75, 25), inlet = toggle(9, 0x40, 75, 25);
  // Channel and zone together choose the output: the first inlet is reached through channel 0,
  // while a column there, or the second inlet on channel 2, has none.
  const Case cases[] = {
      {2, SYS_TZONE_INJECTOR_e, injector.c_str()}, {2, SYS_TZONE_HEATER1_e, spare1.c_str()},
      {2, SYS_TZONE_HEATER2_e, spare2.c_str()},    {0, SYS_TZONE_INLET1_e, inlet.c_str()},
      {2, SYS_TZONE_INLET2_e, nullptr},            {2, SYS_TZONE_SAMPLELINE_e, nullptr},
      {5, SYS_TZONE_COLUMN_e, nullptr},            {-1, SYS_TZONE_INJECTOR_e, nullptr},
      {0, SYS_TZONE_COLUMN_e, nullptr},
  };
  for (const auto& c : cases) {
    doubles::reset();
    HDW_TEMP_HW_SetHeaterDutyCycle(c.channel, 25.0, c.zone);
    const auto sent = callsTo("IOCSH_BRIDGE_DiscretePulseToggle");
    if (c.expected) {
      EXPECT_EQ(sent, std::vector<std::string>{c.expected}) << c.channel << " zone " << c.zone;
    } else {
      EXPECT_TRUE(sent.empty()) << c.channel << " zone " << c.zone;
    }
  }
  // Left by the fourth case; the later column request on channel 0 has no output and does not
  // disturb it.
  EXPECT_EQ(hdw::findZone(0, SYS_TZONE_INLET1_e)->DutyCycle, 25);
}

TEST_F(Ports, ValveDutyPeriodsAndClamp) {
  HDW_CHAN& chan = direct(2);
  struct Case {
    int duty;
    int off, on;
  };
  // Off and on time add up to 270 below a duty of 250. From 230 to 249 the on time stays at 230,
  // so the off time never falls below 40 while the valve is pulsing: 249 gives 40, 230. From 250
  // the off time drops to 0 and the on time is held at 250.
  const Case cases[] = {{0, 270, 0},    {229, 41, 229}, {230, 40, 230}, {249, 40, 230},
                        {250, 0, 250},  {300, 0, 250},  {-5, 270, 0}};
  for (const auto& c : cases) {
    doubles::reset();
    HDW_PM_HW_ModulateEGCInValve(2, c.duty);
    HDW_PM_HW_ModulateEGCOutValve(2, c.duty);
    EXPECT_EQ(callsTo("IOCSH_BRIDGE_DiscretePulseToggle"),
              (std::vector<std::string>{toggle(35, 0x20, c.off, c.on), toggle(35, 0x10, c.off, c.on)}))
        << c.duty;
    // The record takes the on time after clamping, so a request of 249 reads back as 230.
    EXPECT_EQ(chan.InValvePWMValue, c.on);
    EXPECT_EQ(chan.OutValvePWMValue, c.on);
  }
}

TEST_F(Ports, ValvesOpenCloseAndRecordTheirState) {
  HDW_CHAN& chan = direct(1);
  HDW_PM_HW_OpenEGCInValve(1);
  HDW_PM_HW_OpenEGCVentValve(1);
  // Opening writes a steady level instead of pulses and records the full period of 270, more than
  // the 250 that modulation can reach.
  EXPECT_EQ(chan.InValvePWMValue, 270);
  EXPECT_TRUE(chan.VentValveOpen);
  HDW_PM_HW_CloseEGCInValve(1);
  HDW_PM_HW_CloseEGCVentValve(1);
  HDW_PM_HW_SetPressureSetpoint(1, 150000, 3);
  EXPECT_EQ(chan.InValvePWMValue, 0);
  EXPECT_FALSE(chan.VentValveOpen);
  // Each discrete write names a mask and then a value: the mask repeated sets the bit, 0 clears
  // it. The in valve and the vent valve share block 19 and differ only in their mask.
  EXPECT_EQ(doubles::calls(), (std::vector<std::string>{
                                  line("IOCSH_BRIDGE_DiscreteWrite", 19, 0x20, 0x20),
                                  line("IOCSH_BRIDGE_DiscreteWrite", 19, 0x40, 0x40),
                                  line("IOCSH_BRIDGE_DiscreteWrite", 19, 0x20, 0),
                                  line("IOCSH_BRIDGE_DiscreteWrite", 19, 0x40, 0),
                                  line("IOCSH_BRIDGE_SetptWrite", 21, 150000, 3),
                              }));
}

TEST_F(Ports, ChannelsWithoutRecordGetNothing) {
  direct(1);
  // Channels 0 and 2 have no record because only channel 1 was made; 5 and -1 lie outside the
  // channel range.
  for (const int channel : {0, 2, 5, -1}) {
    HDW_PM_HW_OpenEGCInValve(channel);
    HDW_PM_HW_CloseEGCVentValve(channel);
    HDW_PM_HW_ModulateEGCOutValve(channel, 100);
    HDW_PM_HW_SetPressureSetpoint(channel, 1, 1);
    HDW_HDW_BRG_op_CalibratePressureOffset(channel);
  }
  // Channel 2 is left out here because a missing record does not hold back every detector request:
  // DetectorOutputs gets tuning writes for channels 1 and 4 with only channel 3 made.
  for (const int channel : {0, 5, -1}) {
    HDW_TCD_HW_SetGain(channel, SYS_PGA_SETTING_ONE_e);
    HDW_TCD_HW_SetPower(channel, true);
    HDW_TCD_HW_SetDmdTuningEnabled(channel, true);
    HDW_TCD_HW_SetAutoZeroDAC(channel, 1);
    EXPECT_EQ(HDW_TCD_HW_GetDetectorValue(channel), 0);
  }
  EXPECT_TRUE(doubles::calls().empty()) << doubles::lastCall();
  EXPECT_FALSE(HDW_CHAN_op_getChannelIsProxy(5));
}

// A channel board's detector is driven by the board: its channel gets no detector IO here.
TEST_F(Ports, ChannelOnABoardGetsNoDetectorIo) {
  direct(3);
  hdw::createChannel(4, true);
  HDW_TCD_HW_SetGain(4, SYS_PGA_SETTING_ONE_e);
  HDW_TCD_HW_SetPower(4, true);
  HDW_TCD_HW_SetSimEnabled(4, false);
  HDW_TCD_HW_SetDmdTuningEnabled(4, true);
  HDW_TCD_HW_SetAutoZeroDAC(4, 1);
  HDW_TCD_HW_SetExcitationVoltage(4, 100);
  HDW_TCD_HW_SetMaxTempLimit(4, 7);
  EXPECT_EQ(HDW_TCD_HW_GetDetectorValue(4), 0);
  EXPECT_TRUE(doubles::calls().empty()) << doubles::lastCall();
  // The directly driven channel beside it still gets its write, so the block applies per channel
  // and not to the detector operations as a whole.
  HDW_TCD_HW_SetPower(3, true);
  EXPECT_EQ(doubles::calls(), (std::vector<std::string>{line("IOCSH_BRIDGE_DiscreteWrite", 50, 0x20, 0x20)}));
}

TEST_F(Ports, GainCodeThenAutorangeBit) {
  direct(2);
  struct Case {
    SYS_PGA_SETTING_t gain;
    int code, autorange;
  };
  // The codes do not follow the order of the gains. Autorange sends code 0 and sets the extra bit;
  // an unknown gain ends as code 0 with the bit cleared, the same as gain one. Neighbouring cases
  // must differ in gain, since a repeated gain would not be sent.
  const Case cases[] = {{SYS_PGA_SETTING_ZERO_TWENTYFIVE_e, 7, 0}, {SYS_PGA_SETTING_ONE_e, 0, 0},
                        {SYS_PGA_SETTING_FOUR_e, 1, 0},            {SYS_PGA_SETTING_TENTWENTYFOUR_e, 5, 0},
                        {SYS_PGA_SETTING_AUTORANGE_e, 0, 4},       {static_cast<SYS_PGA_SETTING_t>(-1), 0, 0}};
  for (const auto& c : cases) {
    doubles::reset();
    HDW_TCD_HW_SetGain(2, c.gain);
    EXPECT_EQ(doubles::calls(), (std::vector<std::string>{line("IOCSH_BRIDGE_DiscreteWrite", 37, 7, c.code),
                                                          line("IOCSH_BRIDGE_DiscreteWrite", 42, 4, c.autorange)}))
        << c.gain;
  }
}

// A method download repeats the detector's temperature limit and gain: what the IO controller took
// last is not sent again, unless the command failed or the channel was set up anew.
TEST_F(Ports, ARepeatedLimitOrGainIsNotSentAgainUnlessItFailed) {
  direct(2);
  const std::string limit = line("IOCSH_BRIDGE_AnalogWrite", 103, 35);
  const std::string code = line("IOCSH_BRIDGE_DiscreteWrite", 37, 7, 1);
  const std::string autorange = line("IOCSH_BRIDGE_DiscreteWrite", 42, 4, 0);
  struct Step {
    const char* what;
    int limit;
    SYS_PGA_SETTING_t gain;
    std::vector<double> answers;  // the IO controller's status for each command, 0 by default
    std::vector<std::string> sent;
  };
  // The steps build on each other, so their order matters. A new limit leaves the gain alone, and
  // a new gain sends both of its writes even when the autorange bit stays 0. After the refusal the
  // autorange write is sent again too, although it was answered with 0: one failed write makes the
  // whole gain count as not taken.
  const Step steps[] = {
      {"first", 103, SYS_PGA_SETTING_FOUR_e, {}, {limit, code, autorange}},
      {"repeated", 103, SYS_PGA_SETTING_FOUR_e, {}, {}},
      {"another limit", 104, SYS_PGA_SETTING_FOUR_e, {}, {line("IOCSH_BRIDGE_AnalogWrite", 104, 35)}},
      {"another gain", 104, SYS_PGA_SETTING_ONE_e, {}, {line("IOCSH_BRIDGE_DiscreteWrite", 37, 7, 0), autorange}},
      {"back, limit and gain code refused", 103, SYS_PGA_SETTING_FOUR_e, {5, 5, 0}, {limit, code, autorange}},
      {"sent again after the refusal", 103, SYS_PGA_SETTING_FOUR_e, {}, {limit, code, autorange}},
      {"taken now", 103, SYS_PGA_SETTING_FOUR_e, {}, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    doubles::reset();
    // The answers are used up in command order, limit first and then the two gain writes, so 5, 5,
    // 0 refuses the limit and the code but accepts autorange.
    if (!s.answers.empty()) doubles::queueResults("IOCSH_BRIDGE_GetCmdResponse", s.answers);
    HDW_TCD_HW_SetMaxTempLimit(2, s.limit);
    HDW_TCD_HW_SetGain(2, s.gain);
    EXPECT_EQ(callsTo("IOCSH_BRIDGE_AnalogWrite").size() + callsTo("IOCSH_BRIDGE_DiscreteWrite").size(), s.sent.size());
    std::vector<std::string> writes;
    for (const std::string& c : doubles::calls()) {
      // The status queries are recorded among the writes and have to be dropped before comparing.
      if (c.rfind("IOCSH_BRIDGE_GetCmdResponse", 0) != 0) writes.push_back(c);
    }
    EXPECT_EQ(writes, s.sent);
  }
  // A channel set up anew (a new start of the hardware domain) knows nothing of the controller.
  hdw::clearRecords();
  direct(2);
  doubles::reset();
  // These are the values the last step had accepted, so only the new channel record can explain
  // their being sent.
  HDW_TCD_HW_SetMaxTempLimit(2, 103);
  HDW_TCD_HW_SetGain(2, SYS_PGA_SETTING_FOUR_e);
  EXPECT_EQ(callsTo("IOCSH_BRIDGE_AnalogWrite"), std::vector<std::string>{limit});
  EXPECT_EQ(callsTo("IOCSH_BRIDGE_DiscreteWrite"), (std::vector<std::string>{code, autorange}));
}

TEST_F(Ports, DetectorOutputs) {
  HDW_CHAN& chan = direct(3);
  // The arguments are part of the key, so only a read of exactly this input gets 4321.
  doubles::setResult("IOCSH_BRIDGE_AnalogRead(0,123,0)", 4321);
  EXPECT_EQ(HDW_TCD_HW_GetDetectorValue(3), 4321);
  HDW_TCD_HW_SetExcitationVoltage(3, 100);
  HDW_TCD_HW_SetMaxTempLimit(3, 7);
  HDW_TCD_HW_SetPower(3, true);
  EXPECT_TRUE(chan.TcdPowered);
  HDW_TCD_HW_SetSimEnabled(3, true);
  // The address follows the channel, 0x8004 plus 0x1000 for each: 0x9004 for channel 1 and 0xC004
  // for channel 4. Enabling writes 0xCC, disabling 0.
  HDW_TCD_HW_SetDmdTuningEnabled(1, true);
  HDW_TCD_HW_SetDmdTuningEnabled(4, false);
  const std::vector<std::string> expected = {
      line("IOCSH_BRIDGE_AnalogRead", 0, 123, 0),     line("IOCSH_BRIDGE_AnalogWrite", 2404, 49),
      line("IOCSH_BRIDGE_AnalogWrite", 7, 51),        line("IOCSH_BRIDGE_DiscreteWrite", 50, 0x20, 0x20),
      line("IOCSH_BRIDGE_DiscreteWrite", 58, 1, 1),   line("IOCSH_BRIDGE_MemWriteByte", 0x9004, 0, 0xCC),
      line("IOCSH_BRIDGE_MemWriteByte", 0xC004, 0, 0)};
  EXPECT_EQ(doubles::calls(), expected);
}

TEST_F(Ports, PressureOffsetCalibration) {
  HDW_CHAN& chan = direct(1);
  chan.PressureOffset = 0.05;
  EXPECT_DOUBLE_EQ(HDW_CHAN_op_CalibratePressureOffset(1, 0.125), 0.05);  // none running
  struct Case {
    double sample;
    int storeAnswer;
    double offsetAfter;
    const char* message;
    const char* written;  // expected data-sheet write, or nullptr
  };
  const std::string stored = line("GC_BRIDGE_WriteChannelPressureOffset", 1, 125);
  // The store takes thousandths, so 0.125 is written as 125. If storing fails, the new offset is
  // still used and only the message differs. A sample of 0.153 is rejected: the old 0.05 stays and
  // nothing is written.
  const Case cases[] = {
      {0.125, 1, 0.125, "Pressure Offset Calibration complete.", stored.c_str()},
      {0.125, 0, 0.125, "Unable to store Pressure Offset.", stored.c_str()},
      {0.153, 1, 0.05, "Pressure Offset Calibration failed.", nullptr},
  };
  for (const auto& c : cases) {
    doubles::reset();
    doubles::setResult("GC_BRIDGE_WriteChannelPressureOffset", c.storeAnswer);
    // A completed case leaves its own offset behind, so each one starts again from 0.05.
    chan.PressureOffset = 0.05;
    testsupport::ProcessLogCapture log;
    HDW_HDW_BRG_op_CalibratePressureOffset(1);
    // Seven samples are collected while callers still get the old offset.
    for (int i = 1; i < 8; ++i) EXPECT_DOUBLE_EQ(HDW_CHAN_op_CalibratePressureOffset(1, c.sample), 0.05);
    // The eighth sample completes it and already uses the outcome.
    EXPECT_NEAR(HDW_CHAN_op_CalibratePressureOffset(1, c.sample), c.offsetAfter, 1e-12) << c.message;
    EXPECT_FALSE(chan.PressOffsetCalibInProgress);
    EXPECT_EQ(log.count(c.message), 1u) << c.message;
    EXPECT_EQ(hdwtest::times(stored), c.written ? 1u : 0u);
    // With the calibration over, a further sample is ignored and the offset in force comes back.
    EXPECT_NEAR(HDW_CHAN_op_CalibratePressureOffset(1, 0.9), c.offsetAfter, 1e-12);
  }
}

TEST_F(Ports, ReadingsAreForwardedUnchanged) {
  HDW_TEMP_HW_ErrorReading(2, true, SYS_TZONE_INJECTOR_e);
  HDW_TCD_HW_ErrorReading(true, 3, SYS_PGA_SETTING_FOUR_e, -7);
  HDW_PM_HW_ErrorReading(4, true);
  // Enumerations appear as their numbers: the injector zone as 3 and gain four as 2, which is not
  // the code 1 that SetGain writes for the same gain.
  EXPECT_EQ(doubles::calls(), (std::vector<std::string>{line("TZ_TEMP_HW_ErrorReading", 2, true, 3),
                                                        line("TCD_TCD_HW_ErrorReading", true, 3, 2, -7),
                                                        line("PM_PRESSURE_HW_ErrorReading", 4, true)}));
}

}  // namespace
