// Periodic records through the hardware domain: conversions and range checks by slot, sensor
// faults, run start, discrete words, offset averaging and the detector status.
#include <gtest/gtest.h>

#include <cmath>

#include "CapturedLog.h"
#include "HardwareFixture.h"
#include "OsifBridge.h"

namespace {

using doubles::callsTo;
using doubles::count;
using doubles::line;
using hdwtest::Bits;

class PeriodicData : public hdwtest::HardwareFixture {};

// The log line of a range fault on this slot, for exact counting with times().
std::string outOfRange(int slot) { return line("GC_BRIDGE_ADCReadingOutOfRange", slot); }

// One reading of a main-board slot. The member pointer names the field of the record that must
// receive the converted value, so one loop can check different fields.
struct SlotCase {
  int slot;
  double volts;
  double HDW_DD::*stored;
  double expected;
  const char* passedOn;  // call name, or nullptr
  bool inRange;
};

TEST_F(PeriodicData, MainboardSlotsStoreCheckAndPassOn) {
  // Slots scale by their own factor: slot 13 reads 2.0 V x 2.2 = 4.4 V, which is too low, while
  // slot 11 with the same factor reads 2.3 V x 2.2 = 5.06 V, which is in range. Slot 9 turns a
  // positive input into a negative supply.
  const SlotCase cases[] = {
      {12, 1.9, &HDW_DD::MainBoard12VoltSupply, 12.264, "GC_BRIDGE_AcceptExternalSupplyVoltage", true},
      {12, 1.4, &HDW_DD::MainBoard12VoltSupply, 9.036, "GC_BRIDGE_AcceptExternalSupplyVoltage", false},
      {0, 2.1, &HDW_DD::MainBoard00_10VoltReference, 9.927, nullptr, true},
      {0, 2.2, &HDW_DD::MainBoard00_10VoltReference, 10.4, nullptr, false},
      {9, 0.37, &HDW_DD::MainBoardMinus15VoltSupply, -14.941, nullptr, true},
      {10, 2.5, &HDW_DD::MainBoardPlus15VoltSupply, 16.136, nullptr, false},
      {11, 2.3, &HDW_DD::MainBoard5_25VoltSupply, 5.06, nullptr, true},
      {13, 2.0, &HDW_DD::MainBoard5VoltSupply, 4.4, nullptr, false},
      {116, 2.1, &HDW_DD::MainBoard74_10VoltReference, 9.927, nullptr, true},
  };
  for (const auto& c : cases) {
    doubles::reset();
    // In periodic mode the answer is true even for a bad value. The fault goes out as a separate
    // call, and the value is still stored and passed on, as for slot 12 at 1.4 V.
    EXPECT_TRUE(HDW_INTERNAL_HDW_op_ComputeADCSignal(c.slot, true, c.volts));
    EXPECT_NEAR(dd().*c.stored, c.expected, 0.001) << c.slot << " " << c.volts;
    EXPECT_EQ(hdwtest::times(outOfRange(c.slot)), c.inRange ? 0u : 1u) << c.slot << " " << c.volts;
    if (c.passedOn) {
      EXPECT_EQ(count(c.passedOn), 1u);
    }
    EXPECT_EQ(ioc().LastAdcId, c.slot);
    // Outside periodic mode nothing is passed on and a bad reading answers false.
    doubles::reset();
    // The same reading outside periodic mode: the range verdict is now the return value, and no
    // fault call is made.
    EXPECT_EQ(HDW_INTERNAL_HDW_op_ComputeADCSignal(c.slot, false, c.volts), c.inRange);
    EXPECT_TRUE(callsTo("GC_BRIDGE_ADCReadingOutOfRange").empty());
    if (c.passedOn) {
      EXPECT_EQ(count(c.passedOn), 0u);
    }
  }
}

// Non-periodic mode is used because there the return value is the range verdict. The voltages stay
// the same and just the flags change, so a different answer can come from the flags alone.
TEST_F(PeriodicData, SupplyChecksDependOnContactorAndExternalSupply) {
  // 1.0 V on slot 114 is 6.45 V: a fault only while the contactor is on.
  EXPECT_TRUE(HDW_INTERNAL_HDW_op_ComputeADCSignal(114, false, 1.0));
  dd().ContactorActivated = true;
  EXPECT_FALSE(HDW_INTERNAL_HDW_op_ComputeADCSignal(114, false, 1.0));
  // 2.0 V on battery slot 118 is 18.7 V: a fault only while running on batteries.
  dd().ExternalSupplyOK = true;
  EXPECT_TRUE(HDW_INTERNAL_HDW_op_ComputeADCSignal(118, false, 2.0));
  dd().ExternalSupplyOK = false;
  EXPECT_FALSE(HDW_INTERNAL_HDW_op_ComputeADCSignal(118, false, 2.0));
}

TEST_F(PeriodicData, ChannelSlotsOnlyForDirectChannels) {
  direct(1);
  hdw::createChannel(2, true);
  // Slot 26 is 16 + 10, channel 1's ambient sensor. 1.0 V is 7485 ohm or 14.73 degrees, rounded to
  // 15, and it goes to two receivers.
  EXPECT_TRUE(HDW_INTERNAL_HDW_op_ComputeADCSignal(26, true, 1.0));
  EXPECT_EQ(hdwtest::times(line("GC_BRIDGE_AcceptAmbientTemp", 1, 15)), 1u);
  EXPECT_EQ(hdwtest::times(line("PM_PRESSURE_HW_AmbientTemperatureReading", 1, 15)), 1u);
  doubles::reset();
  // Channel 2 is on a channel board, channel 3 absent: their slots do nothing.
  for (const int slot : {42, 58, 45, 61}) EXPECT_TRUE(HDW_INTERNAL_HDW_op_ComputeADCSignal(slot, true, 0.0));
  EXPECT_TRUE(doubles::calls().empty());
  EXPECT_DOUBLE_EQ(hdw::findChannel(2)->Channel5VoltSupply, 0.0);
}

TEST_F(PeriodicData, ChannelSuppliesUseTheChannelDividers) {
  HDW_CHAN& chan = direct(2);
  HDW_INTERNAL_HDW_op_ComputeADCSignal(32 + 3, true, 2.25);
  HDW_INTERNAL_HDW_op_ComputeADCSignal(32 + 9, true, 2.1);
  HDW_INTERNAL_HDW_op_ComputeADCSignal(32 + 13, true, 2.3);
  HDW_INTERNAL_HDW_op_ComputeADCSignal(32 + 12, true, 1.9);
  EXPECT_NEAR(chan.Channel5VoltSupply, 4.9725, 1e-9);
  EXPECT_NEAR(chan.Channel10VoltReference, 9.975, 1e-9);
  EXPECT_NEAR(chan.Channel5VoltReference, 5.083, 1e-9);
  EXPECT_NEAR(chan.ChannelHeaterSupply, 12.35, 1e-9);
  EXPECT_TRUE(callsTo("GC_BRIDGE_ADCReadingOutOfRange").empty());
}

TEST_F(PeriodicData, ShortedOrOpenNtcIsOutOfRangeAndPassesNothingOn) {
  direct(1);
  // The resistance follows from 4990 x (2.5 / V - 1), which divides by zero at 0 V and gives zero
  // or less from 2.5 V up. Both ends must be caught before the conversion, or a meaningless
  // temperature would reach the receivers.
  for (const double v : {0.0, -0.2, 2.5, 3.0}) {
    doubles::reset();
    EXPECT_TRUE(HDW_INTERNAL_HDW_op_ComputeADCSignal(26, true, v));
    EXPECT_EQ(hdwtest::times(outOfRange(26)), 1u) << v;
    EXPECT_EQ(count("GC_BRIDGE_AcceptAmbientTemp"), 0u) << v;
    EXPECT_EQ(count("PM_PRESSURE_HW_AmbientTemperatureReading"), 0u) << v;
  }
  // A code below the multiplexer offset is a negative voltage: the same through a record.
  hdw::records().amux->Offset_S1 = 1000;
  doubles::reset();
  // 900 - 1000 = -100 codes, or about -0.004 V.
  record(26, 900);
  EXPECT_EQ(hdwtest::times(outOfRange(26)), 1u);
  EXPECT_EQ(count("GC_BRIDGE_AcceptAmbientTemp"), 0u);
}

TEST_F(PeriodicData, TemperaturesAndPressurePassedOn) {
  // The channel's offset is subtracted before scaling: 0.5 V - 0.1 V = 0.4 V, and at 100 psi per
  // 2.15 V this is 128274.6 Pa.
  direct(1).PressureOffset = 0.1;
  HDW_INTERNAL_HDW_op_ComputeADCSignal(7, true, 0.5);
  const auto inlet = callsTo("TZ_TEMP_HW_TemperatureReading");
  ASSERT_EQ(inlet.size(), 1u);
  // rfind from position 0 compares just the start of the line, so further decimals of the value do
  // not matter.
  EXPECT_EQ(inlet[0].rfind("TZ_TEMP_HW_TemperatureReading(0,0,28.86", 0), 0u) << inlet[0];
  HDW_INTERNAL_HDW_op_ComputeADCSignal(21, true, 0.5);
  const auto pressure = callsTo("PM_PRESSURE_HW_PressureReading");
  ASSERT_EQ(pressure.size(), 1u);
  EXPECT_EQ(pressure[0].rfind("PM_PRESSURE_HW_PressureReading(1,128274.6", 0), 0u) << pressure[0];
  // With the contactor on, a pressure voltage above 1.8 V is a sensor fault.
  dd().ContactorActivated = true;
  // The log is not reset, so the count of one pressure reading below is the earlier good one; the
  // faulty voltage adds an error reading instead.
  HDW_INTERNAL_HDW_op_ComputeADCSignal(21, true, 1.9);
  EXPECT_EQ(hdwtest::times(line("PM_PRESSURE_HW_ErrorReading", 1, false)), 1u);
  EXPECT_EQ(count("PM_PRESSURE_HW_PressureReading"), 1u);
}

// The high-resolution pressure board reads 1 V at zero gauge and 689476 Pa over the next 3 V; its
// range with the contactor on is 1.0-2.7 V.
TEST_F(PeriodicData, HighResolutionPressureBoardSubtractsItsOneVoltZero) {
  struct Case {
    double volts;
    bool contactor;
    const char* reading;  // expected start of the pressure reading, or nullptr for a sensor fault
  };
  // The 1 V zero is subtracted and the rest scaled: (1.6 - 1.0) / 3 x 689476 = 137895.2 Pa, and
  // 2.5 V gives half the range, 344738 Pa. The last two cases lie just outside the limits.
  const Case cases[] = {
      {1.0, false, "PM_PRESSURE_HW_PressureReading(1,0"},
      {1.6, false, "PM_PRESSURE_HW_PressureReading(1,137895.2"},
      {2.5, true, "PM_PRESSURE_HW_PressureReading(1,344738"},
      {2.8, true, nullptr},
      {0.9, true, nullptr},
  };
  for (const auto& c : cases) {
    // The channel offset must play no part for this board: if it were subtracted as well, 1.0 V
    // would not read 0.
    direct(1).PressureOffset = 0.1;
    doubles::reset();
    // The board type is set again after the reset in each round, before the reading that depends
    // on it.
    doubles::setResult("GC_BRIDGE_ReadChannelPCBType(1)", 512);
    dd().ContactorActivated = c.contactor;
    HDW_INTERNAL_HDW_op_ComputeADCSignal(21, true, c.volts);
    const auto pressure = callsTo("PM_PRESSURE_HW_PressureReading");
    if (c.reading) {
      ASSERT_EQ(pressure.size(), 1u) << c.volts;
      EXPECT_EQ(pressure[0].rfind(c.reading, 0), 0u) << pressure[0];
    } else {
      EXPECT_TRUE(pressure.empty()) << c.volts;
      EXPECT_EQ(hdwtest::times(line("PM_PRESSURE_HW_ErrorReading", 1, false)), 1u) << c.volts;
    }
  }
}

// Slot 16 is channel 1's column sensor, and 0.3 V is a fault while the contactor is on. The flag
// in the error reading is true for the tenth bad reading in a row and false again for the
// eleventh, so the fatal error is raised once.
TEST_F(PeriodicData, TenthBadTemperatureIsFatalOnceAndOneGoodClearsIt) {
  direct(1);
  dd().ContactorActivated = true;
  for (int i = 1; i <= 11; ++i) {
    doubles::reset();
    HDW_INTERNAL_HDW_op_ComputeADCSignal(16, true, 0.3);
    EXPECT_EQ(doubles::lastCall(), line("TZ_TEMP_HW_ErrorReading", 1, i == 10, static_cast<int>(SYS_TZONE_COLUMN_e)))
        << i;
    EXPECT_EQ(count("GC_BRIDGE_HandleSensorError"), 0u);
  }
  doubles::reset();
  // One good reading ends the fault: the error is cleared and the temperature is passed on again.
  HDW_INTERNAL_HDW_op_ComputeADCSignal(16, true, 0.6);
  EXPECT_EQ(callsTo("GC_BRIDGE_HandleSensorErrorCleared"), std::vector<std::string>{line("GC_BRIDGE_HandleSensorErrorCleared", 1)});
  EXPECT_EQ(count("TZ_TEMP_HW_TemperatureReading"), 1u);
  doubles::reset();
  // A second good reading has nothing left to clear, and the slot is no longer listed as faulty.
  HDW_INTERNAL_HDW_op_ComputeADCSignal(16, true, 0.6);
  EXPECT_EQ(count("GC_BRIDGE_HandleSensorErrorCleared"), 0u);
  EXPECT_TRUE(hdw::records().faultySlots.empty());
}

TEST_F(PeriodicData, InjectorSensorJudgedOnlyWithHeatedInjector) {
  direct(1);
  testsupport::ProcessLogCapture log;
  HDW_INTERNAL_HDW_op_ComputeADCSignal(17, true, 2.6);  // disconnected, but no heated injector
  EXPECT_EQ(log.count("RTD"), 0u);
  // The heated injector is looked up through the neighbour, so setting its answer is enough to
  // make the same 2.6 V count.
  doubles::setResult("GC_BRIDGE_ReadAnalyticalModuleHeatedInjectorInstalled(1)", 1);
  HDW_INTERNAL_HDW_op_ComputeADCSignal(17, true, 2.6);
  // The capture has run since before the first reading, so one line in total also shows that the
  // first reading logged nothing.
  EXPECT_EQ(log.lines().size(), 1u);
}

// With a delay count of 2 the start bit is seen in the first record and the report comes with the
// third. The bit need not stay set in between.
TEST_F(PeriodicData, RunStartReportedAfterTheDelayThenInjectionCalls) {
  ioc().wait4start = true;
  dd().StartDelayCount = 2;
  Bits start;
  start.b6 = true;
  record(100, 0, start);
  record(100, 0);
  EXPECT_EQ(count("GC_BRIDGE_RunStartDetected"), 0u);
  // Nothing was reported during the delay; the log is reset so that the comparison covers the
  // third record alone.
  doubles::reset();
  record(100, 0);
  const std::vector<std::string> expected = {"GC_BRIDGE_RunStartDetected()", "ANYAPP_BRIDGE_AcceptInjectionStarted()",
                                             "RUNMODE_BRIDGE_AcceptInjectionStarted()"};
  std::vector<std::string> got;
  // A record makes other calls too, so just the run-start and injection calls are kept. Their
  // order matters: the run start is reported before the two injection calls.
  for (const auto& c : doubles::calls()) {
    if (c.find("Injection") != std::string::npos || c.find("RunStart") != std::string::npos) got.push_back(c);
  }
  EXPECT_EQ(got, expected);
  // The report disarms the wait, so the next start bit is ignored until a run start is awaited
  // again.
  EXPECT_FALSE(ioc().wait4start);
  doubles::reset();
  record(100, 0, start);  // not armed any more
  record(100, 0);
  EXPECT_EQ(count("GC_BRIDGE_RunStartDetected"), 0u);
  EXPECT_FALSE(dd().RunStartDetected);
}

struct WordCase {
  Bits bits;
  bool enhanced;
  std::vector<std::string> expectedCalls;  // in order, of the discrete reports
};

TEST_F(PeriodicData, StatusAndExtendedWords) {
  direct(1);
  direct(3);
  // Slot 100 carries the discrete bits. With select clear they are the status word; with select
  // set they are the extended word.
  Bits status;  // Bit5 set: no power failure; Bit2 clear: external supply good
  status.b5 = true;
  status.b4 = true;
  status.b0 = true;
  record(100, 0, status);
  EXPECT_FALSE(dd().PowerFailed);
  EXPECT_TRUE(dd().ContactorActivated);
  EXPECT_TRUE(dd().ExternalSupplyOK);
  EXPECT_TRUE(dd().ExternalStartStopDetected);
  EXPECT_EQ(count("RUNMODE_BRIDGE_AcceptExternalStartIn"), 1u);
  EXPECT_EQ(hdwtest::times(line("GC_BRIDGE_AcceptContactorState", true)), 1u);

  Bits ext;
  ext.select = true;
  ext.b0 = true;  // channel 1's limit bit set: reported inverted
  doubles::reset();
  // Without the enhanced protocol the extended word holds the detector temperature limits. They
  // are told for the direct channels 1 and 3, inverted: channel 1's set bit gives false, channel
  // 3's clear bit gives true.
  record(100, 0, ext);
  EXPECT_EQ(callsTo("TCD_TCD_HW_TempLimitBitReading"),
            (std::vector<std::string>{line("TCD_TCD_HW_TempLimitBitReading", 1, false),
                                      line("TCD_TCD_HW_TempLimitBitReading", 3, true)}));
  EXPECT_EQ(count("GC_BRIDGE_AcceptContactorState"), 0u);

  // The enhanced protocol gives the extended word another meaning, so the limit calls stop. With
  // b4 set the word updates the digital inputs.
  dd().EnhancedProtocolEnabled = true;
  ext.b4 = true;
  ext.b1 = true;
  doubles::reset();
  record(100, 0, ext);
  EXPECT_EQ(count("TCD_TCD_HW_TempLimitBitReading"), 0u);
  EXPECT_TRUE(dd().ExternalDigitalIn1Active);
  EXPECT_TRUE(dd().ExternalDigitalIn2Active);
  EXPECT_FALSE(dd().ServiceSwitchActive);

  // With b4 clear the word updates the switches and must leave the digital inputs from the
  // previous record as they are.
  Bits switches;
  switches.select = true;
  switches.b5 = true;
  switches.b2 = true;
  record(100, 0, switches);
  EXPECT_TRUE(dd().ServiceSwitchActive);
  EXPECT_FALSE(dd().ContactorControlSwitchActive);
  EXPECT_TRUE(dd().ExternalDigitalIn1Active);  // untouched
}

// A clear b5 means that power fails. The record's own PowerFailed changes at once, but the system
// flag takes the value from the record before, so it takes a second record to set it and a second
// good one to clear it.
TEST_F(PeriodicData, PowerFailFlagFollowsOneRecordLate) {
  Bits ok;
  ok.b5 = true;
  Bits failing;
  record(100, 0, ok);
  EXPECT_EQ(OSIF_IsPowerFailSeqActive(), 0);
  record(100, 0, failing);
  EXPECT_TRUE(dd().PowerFailed);
  EXPECT_EQ(OSIF_IsPowerFailSeqActive(), 0);  // the flag lags one record
  record(100, 0, failing);
  EXPECT_NE(OSIF_IsPowerFailSeqActive(), 0);
  record(100, 0, ok);
  record(100, 0, ok);
  EXPECT_EQ(OSIF_IsPowerFailSeqActive(), 0);
}

TEST_F(PeriodicData, OffsetsBecomeTheMovingMeanOfEightCodes) {
  // The offset stays 0 until eight codes are in. A mean over fewer codes must not be used for
  // conversions.
  for (int i = 0; i < 7; ++i) record(15, 1000 + i);
  EXPECT_EQ(hdw::records().amux->Offset_S0, 0);
  record(15, 1007);
  EXPECT_EQ(hdw::records().amux->Offset_S0, 1003);  // 8028 / 8 truncated
  record(15, 2000);                                  // replaces 1000
  // The oldest code drops out of the window: 8028 - 1000 + 2000 = 9028, and 9028 / 8 is truncated
  // to 1128.
  EXPECT_EQ(hdw::records().amux->Offset_S0, 1128);
  // Slot 120 feeds a different offset from slot 15, and an offset whose slot had no record stays
  // 0.
  for (int i = 0; i < 8; ++i) record(120, 500);
  EXPECT_EQ(hdw::records().amux->Offset_P, 500);
  EXPECT_EQ(hdw::records().amux->Offset_S1, 0);
}

// A record carries one sample for each of four channels. Channel 2 is a CAN channel and channel 4
// is absent, so 22 and 44 are dropped. The leading flag is true just for channel 3 in slot 48, the
// first slot of its block.
TEST_F(PeriodicData, DetectorSamplesOfDirectChannels) {
  direct(1);
  hdw::createChannel(2, true);
  direct(3);
  int det[4] = {11, 22, 33, 44};
  record(48, 0, Bits{}, det);
  record(17, 0, Bits{}, det);
  const auto samples = callsTo("TCD_TCD_HW_DetectorSignalReading");
  const std::vector<std::string> expected = {line("TCD_TCD_HW_DetectorSignalReading", false, 1, 0, 1, 11),
                                             line("TCD_TCD_HW_DetectorSignalReading", true, 3, 0, 1, 33),
                                             line("TCD_TCD_HW_DetectorSignalReading", false, 1, 1, 1, 11),
                                             line("TCD_TCD_HW_DetectorSignalReading", false, 3, 1, 1, 33)};
  EXPECT_EQ(samples, expected);
}

TEST_F(PeriodicData, SlotTriggersAndDmdStatus) {
  direct(2);
  doubles::setResult("GC_BRIDGE_ReadAnalyticalModuleDetectorType(2)", SYS_DET_TYPE_DMD_e);
  doubles::setResult("IOCSH_BRIDGE_MemReadByte(40962,0)", 51);
  // Slot 56 raises the B2 trigger but does not read the detector status; slot 0 does that and also
  // requests the digital inputs.
  record(56, 0);
  EXPECT_EQ(count("GC_BRIDGE_B2Trigger"), 1u);
  EXPECT_EQ(count("IOCSH_BRIDGE_MemReadByte"), 0u);
  record(0, 0);
  EXPECT_EQ(count("ANYAPP_BRIDGE_AcceptReadDIRequest"), 1u);
  // Status 51 is translated into a message, told for channel 2 and remembered in the error record.
  EXPECT_EQ(callsTo("GC_BRIDGE_HandleDMDError"),
            std::vector<std::string>{line("GC_BRIDGE_HandleDMDError", 2, static_cast<int>(SYS_MSG_DMD_SENS_PRESS_ERROR_e))});
  EXPECT_EQ(hdw::records().dmdErr->strTempErrCode, SYS_MSG_DMD_SENS_PRESS_ERROR_e);
  // A failed read counts as status 0.
  doubles::reset();
  // The results are given again after the reset, so that the failed command response below is the
  // one difference from the first read.
  doubles::setResult("GC_BRIDGE_ReadAnalyticalModuleDetectorType(2)", SYS_DET_TYPE_DMD_e);
  doubles::setResult("IOCSH_BRIDGE_MemReadByte(40962,0)", 51);
  // The byte would still read 51, but the failed response makes it count as 0, which is told as no
  // message.
  doubles::setResult("IOCSH_BRIDGE_GetCmdResponse", 2);
  record(0, 0);
  EXPECT_EQ(doubles::lastCall(), line("GC_BRIDGE_HandleDMDError", 2, static_cast<int>(SYS_MSG_NO_MESSAGE_e)));
}

// No conversion or range check takes place for this slot, but the record still counts as received:
// the last slot is noted and periodic data is marked as started.
TEST_F(PeriodicData, SlotAbove120DoesNothing) {
  record(121, 60000);
  EXPECT_TRUE(callsTo("GC_BRIDGE_ADCReadingOutOfRange").empty());
  EXPECT_EQ(ioc().LastAdcId, 121);
  EXPECT_TRUE(ioc().PeriodicDataStarted);
}

// The three steps meet missing records here: slot 12 would store a supply, slot 15 would average
// an offset, and b6 would look for an awaited run start.
TEST_F(PeriodicData, MissingRecordsMakeStepsDoNothing) {
  hdw::clearRecords();
  Bits b;
  b.b6 = true;
  record(12, 1000, b);
  record(15, 1000, b);
  EXPECT_EQ(count("GC_BRIDGE_RunStartDetected"), 0u);
}

}  // namespace
