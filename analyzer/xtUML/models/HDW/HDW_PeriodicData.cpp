// Periodic data processing: each record of the IO controller becomes detector samples, discrete
// states, the run-start report and one converted, range-checked ADC reading.
#include <algorithm>
#include <numeric>

#include "ApplicationServices.h"
#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "InstrumentServices.h"
#include "IocShell.h"
#include "LogBridges.h"
#include "OsifBridge.h"
#include "RunControlServices.h"

namespace {

using hdw::records;

// A channel whose PCB type reads as this value gets its own pressure formula and range window in
// processPressureReading.
constexpr i_t kHighResolutionPcb = 512;
// Passed to HDW_INTERNAL_HDW_op_IsADCfault: the tenth bad temperature reading of a slot without a
// reset in between is the one passed on as fatal.
constexpr i_t kSensorFaultLimit = 10;

void outOfRange(i_t slot, r_t value) {
  MSTR_BRIDGE_OutputMessageIntegerAndRealInput(SYS_MSG_ADC_READING_OUT_OF_RANGE_e, slot, value);
}

// Outputs the out-of-range message when value is outside [low, high]; true when inside.
bool inRange(i_t slot, r_t value, r_t low, r_t high) {
  // Both limits count as inside. A NaN fails both comparisons and is therefore output as out of
  // range.
  if (value >= low && value <= high) return true;
  outOfRange(slot, value);
  return false;
}

bool contactorActivated() {
  // Without a DD record the contactor counts as off, so the checks that depend on it are skipped.
  const HDW_DD* dd = records().dd.get();
  return dd != nullptr && dd->ContactorActivated;
}

bool externalSupplyOK() {
  // Without a DD record the external supply counts as not OK, so the battery slots are then
  // range-checked.
  const HDW_DD* dd = records().dd.get();
  return dd != nullptr && dd->ExternalSupplyOK;
}

void storeDd(r_t HDW_DD::*field, r_t value) {
  // The pointer to member lets one null check serve all the mainboard supply fields; without a DD
  // record the value is dropped.
  if (HDW_DD* dd = records().dd.get()) dd->*field = value;
}

void processTemperatureReading(i_t slot, i_t channel, bool contactor, r_t degrees, bool periodic, SYS_TZONE_t zone,
                               r_t volts) {
  // An injector or inlet sensor is judged by its voltage only when the matching heated hardware is
  // installed. An unjudged slot outputs no message and leaves its fault count alone; column
  // readings are judged in every case.
  const bool judged = (zone != SYS_TZONE_INJECTOR_e || GC_BRIDGE_ReadAnalyticalModuleHeatedInjectorInstalled(channel)) &&
                      (zone != SYS_TZONE_INLET1_e || GC_BRIDGE_ReadHeatedSampleLineInstalled());
  bool bad = false;
  if (judged) {
    // The accepted window is 0.4 to 1.0 V. A reading of 1.5 V is output as out of range, one of
    // 2.6 V as a disconnected RTD.
    if (volts < 0.4 || volts > 1.0) {
      bad = true;
      MSTR_BRIDGE_OutputMessageIntegerAndRealInput(
          volts > 2.48 ? SYS_MSG_RTD_DISCONNECTED_e : SYS_MSG_ADC_READING_OUT_OF_RANGE_e, slot, volts);
    } else {
      // One reading inside the window drops the slot's fault entry, so the count towards
      // kSensorFaultLimit starts again from zero. This also happens outside periodic mode.
      HDW_INTERNAL_HDW_op_ResetADCfault(slot, channel);
    }
  }
  // A check outside periodic mode stops here, so it neither passes on a temperature nor adds to
  // the fault count.
  if (!periodic) return;
  // The degrees are checked apart from the voltage, because an unjudged slot gets here with bad
  // still false. Both limits are exclusive.
  if (!bad && degrees > -20.0 && degrees < 300.0) {
    HDW_TEMP_HW_TemperatureReading(channel, zone, degrees);
  } else if (contactor) {
    // Errors are passed on only while the contactor is on. The fatal flag is the result of the
    // fault count, which is raised as a side effect of this call; the final false keeps the count
    // from reporting a sensor error itself.
    HDW_TEMP_HW_ErrorReading(
        channel, HDW_INTERNAL_HDW_op_IsADCfault(slot, channel, kSensorFaultLimit, SYS_MSG_CHAN_INJECTOR_SENSOR_FAULT_e, false),
        zone);
  }
}

void processPressureReading(i_t slot, HDW_CHAN& chan, bool contactor, bool periodic, r_t volts) {
  const i_t channel = chan.ChannelID;
  // Each pressure reading passes through here, which is how a running offset calibration collects
  // its samples. The returned offset is used for this same reading, so the sample that completes a
  // calibration is already converted with the new offset.
  const r_t offset = HDW_CHAN_op_CalibratePressureOffset(channel, volts);
  const bool highResolution = GC_BRIDGE_ReadChannelPCBType(channel) == kHighResolutionPcb;
  // The high-resolution formula does not use the offset: 1.0 V gives 0 and 2.5 V gives 1.5 *
  // 689476 / 3 = 344738.
  const r_t pressure = highResolution ? (volts - 1.0) * 689476.0 / 3.0
                                      : HDW_INTERNAL_HDW_op_ConvertPressureSensor2Pascal(offset, volts);
  bool good = true;
  // With the contactor off the voltage is not checked and good stays true, so the pressure is
  // passed on as a normal reading.
  if (contactor) good = highResolution ? inRange(slot, volts, 1.0, 2.7) : inRange(slot, volts, 0.0, 1.8);
  if (!periodic) return;
  if (good) {
    HDW_PM_HW_PressureReading(channel, pressure);
  } else {
    HDW_PM_HW_ErrorReading(channel, false);
  }
}

// Filament current and excitation voltages; checked only while the filament is powered.
void processFilament(i_t slot, const HDW_CHAN& chan, bool contactor, bool periodic, r_t value, r_t low, r_t high,
                     void (*passOn)(i_t, r_t)) {
  // The result is dropped on purpose of the callers, which return true: a value out of range
  // outputs the message but is still passed on below.
  if (contactor && chan.TcdPowered) inRange(slot, value, low, high);
  if (periodic) passOn(chan.ChannelID, value);
}

// Mainboard slots 0-15 and 113-120; false when the reading is out of range.
bool computeMainboard(i_t slot, bool periodic, r_t v) {
  // This is the state from the latest status word. The caller handles the status bits before the
  // ADC reading, so a change in the same record already counts here.
  const bool contactor = contactorActivated();
  switch (slot) {
    case 0:
      // The factor undoes the input divider: 2.115 V at the ADC gives about 10.0 V. The value is
      // stored before the check, so the record also shows a reading that is out of range.
      storeDd(&HDW_DD::MainBoard00_10VoltReference, v * 10400.0 / 2200.0);
      return inRange(slot, v * 10400.0 / 2200.0, 9.8, 10.2);
    case 1: case 2: case 3: case 4: case 5: case 6: {
      // An input of 2.5 V becomes 10.0 V. The value is passed on in periodic mode even when it
      // fails the range check.
      const r_t value = v * 4.0;
      const bool ok = inRange(slot, value, -0.5, 10.5);
      if (periodic) GC_BRIDGE_AcceptExternalAnalogInput(slot, value);
      return ok;
    }
    case 7:
      // The mainboard sensor is converted with a fixed 5.0 V reference and channel number 0; the
      // channel sensors use their own measured reference.
      processTemperatureReading(slot, 0, contactor, HDW_INTERNAL_HDW_op_ConvertPT100Reading2DegreesC(v, 5.0),
                                periodic, SYS_TZONE_INLET1_e, v);
      // Temperature faults are passed on by processTemperatureReading itself, so the slot is not
      // also reported as out of range.
      return true;
    case 9:
      // This supply needs a shift as well as a factor: 0.3622 V gives 2.727 - 17.727 = -15.0 V.
      storeDd(&HDW_DD::MainBoardMinus15VoltSupply, v * 7.529 - 17.727);
      return inRange(slot, v * 7.529 - 17.727, -15.5, -14.5);
    case 10:
      storeDd(&HDW_DD::MainBoardPlus15VoltSupply, v * 14200.0 / 2200.0);
      return inRange(slot, v * 14200.0 / 2200.0, 14.5, 15.5);
    case 11:
      storeDd(&HDW_DD::MainBoard5_25VoltSupply, v * 22000.0 / 10000.0);
      return inRange(slot, v * 22000.0 / 10000.0, 4.95, 5.4);
    case 12: {
      const r_t value = v * 14200.0 / 2200.0;
      storeDd(&HDW_DD::MainBoard12VoltSupply, value);
      const bool ok = inRange(slot, value, 10.0, 14.0);
      if (periodic) GC_BRIDGE_AcceptExternalSupplyVoltage(value);
      return ok;
    }
    case 13:
      storeDd(&HDW_DD::MainBoard5VoltSupply, v * 22000.0 / 10000.0);
      return inRange(slot, v * 22000.0 / 10000.0, 4.75, 5.25);
    case 114:
      storeDd(&HDW_DD::MainBoardHeaterSupply, v * 14200.0 / 2200.0);
      // The supply is stored in either case, but checked only with the contactor on; with it off
      // the slot counts as good.
      return !contactor || inRange(slot, v * 14200.0 / 2200.0, 10.0, 14.0);
    case 115:
      storeDd(&HDW_DD::MainBoardValveSupply, v * 14200.0 / 2200.0);
      return !contactor || inRange(slot, v * 14200.0 / 2200.0, 11.5, 15.5);
    case 116:
      storeDd(&HDW_DD::MainBoard74_10VoltReference, v * 10400.0 / 2200.0);
      return inRange(slot, v * 10400.0 / 2200.0, 9.8, 10.2);
    case 117: case 118: case 119: {
      // Slot 117 is doubled, so 1.6 V gives 3.2 V; slots 118 and 119 are multiplied by 9.33, so
      // 1.3 V gives about 12.1 V.
      const r_t value = slot == 117 ? 2.0 * v : v * 112000.0 / 12000.0;
      // The batteries are checked only while the external supply is not OK. Their voltages are
      // passed on below in either case.
      const bool ok = externalSupplyOK() || inRange(slot, value, 0.0, slot == 117 ? 3.5 : 14.0);
      if (periodic) {
        if (slot == 117) GC_BRIDGE_AcceptBackupBatteryVoltage(value);
        if (slot == 118) GC_BRIDGE_AcceptBattery1Voltage(value);
        if (slot == 119) GC_BRIDGE_AcceptBattery2Voltage(value);
      }
      return ok;
    }
    // Slots 8, 14, 15, 113 and 120 end here. Of these, 15 and 120 are offset slots, which
    // HDW_INTERNAL_HDW_op_UpdateOffset averages.
    default:
      return true;
  }
}

// Channel slots 16n + k of a directly driven channel; false when the reading is out of range.
bool computeChannel(HDW_CHAN& chan, i_t slot, bool periodic, r_t v) {
  const i_t n = chan.ChannelID;
  const bool contactor = contactorActivated();
  // Removing the channel's base leaves the position within its 16 slots: slot 37 of channel 2
  // gives 37 - 32 = 5, the pressure input.
  switch (slot - 16 * n) {
    case 0:
    case 1:
      // The conversion uses the 5 V reference last stored by position 13 of this channel, so the
      // two slots depend on each other across records.
      processTemperatureReading(slot, n, contactor,
                                HDW_INTERNAL_HDW_op_ConvertPT100Reading2DegreesC(v, chan.Channel5VoltReference),
                                periodic, slot == 16 * n ? SYS_TZONE_COLUMN_e : SYS_TZONE_INJECTOR_e, v);
      return true;
    case 3:
      chan.Channel5VoltSupply = v * 22100.0 / 10000.0;
      return inRange(slot, chan.Channel5VoltSupply, 4.75, 5.25);
    case 5:
      processPressureReading(slot, chan, contactor, periodic, v);
      return true;
    case 6:
      processFilament(slot, chan, contactor, periodic, v * 5.0, 0.0, 13.0, HDW_TCD_HW_FilamentPositiveVoltageReading);
      return true;
    case 7:
      // The input is shifted before scaling, so 2.42 V stands for 0 V and 0.42 V for -10 V.
      processFilament(slot, chan, contactor, periodic, (v - 2.42) * 5.0, -13.0, 0.0,
                      HDW_TCD_HW_FilamentNegativeVoltageReading);
      return true;
    case 8:
      processFilament(slot, chan, contactor, periodic, v * 13.3, 0.0, 400.0, HDW_TCD_HW_FilamentCurrentReading);
      return true;
    case 9:
      chan.Channel10VoltReference = v * 10450.0 / 2200.0;
      return inRange(slot, chan.Channel10VoltReference, 9.8, 10.2);
    case 10: {
      // A shorted sensor (V <= 0) or an open one (V >= 2.5) has no resistance to convert.
      if (v <= 0.0 || v >= 2.5) {
        outOfRange(slot, v);
        return false;
      }
      // This window is narrower than the one above. A reading of 2.3 V is output as out of range,
      // yet still converted and passed on in periodic mode.
      const bool ok = inRange(slot, v, 0.16, 2.12);
      if (periodic) {
        const i_t degrees = HDW_INTERNAL_HDW_op_ConvertNTCReading2DegreesC(v);
        GC_BRIDGE_AcceptAmbientTemp(n, degrees);
        HDW_PM_HW_AmbientTemperatureReading(n, degrees);
      }
      return ok;
    }
    case 11:
      // The factor is 6.5, so 2.0 V gives 13.0 V. As on the mainboard, the valve and heater
      // supplies are checked only with the contactor on.
      chan.ChannelValveSupply = v * 14300.0 / 2200.0;
      return !contactor || inRange(slot, chan.ChannelValveSupply, 11.5, 15.5);
    case 12:
      chan.ChannelHeaterSupply = v * 14300.0 / 2200.0;
      return !contactor || inRange(slot, chan.ChannelHeaterSupply, 10.0, 14.0);
    case 13:
      // The stored value feeds the temperature conversion of positions 0 and 1, even when it fails
      // the check.
      chan.Channel5VoltReference = v * 22100.0 / 10000.0;
      return inRange(slot, chan.Channel5VoltReference, 4.8, 5.2);
    case 14:
      chan.Channel5_25VoltSupply = v * 22100.0 / 10000.0;
      return inRange(slot, chan.Channel5_25VoltSupply, 4.95, 5.4);
    // Positions 2, 4 and 15 have no reading to convert here; position 15 is the offset slot.
    default:
      return true;
  }
}

SYS_MSG_t dmdMessage(int statusByte) {
  switch (statusByte) {
    case 1: return SYS_MSG_DMD_WARM_UP_PROCESS_e;
    case 2: return SYS_MSG_DMD_START_RUN_e;
    case 3: return SYS_MSG_DMD_STOP_RUN_e;
    case 4: return SYS_MSG_DMD_START_TUNING_e;
    case 5: return SYS_MSG_DMD_TUNE_PROC_ERROR_e;
    case 50: return SYS_MSG_DMD_CASE_TEMP_ERROR_e;
    case 51: return SYS_MSG_DMD_SENS_PRESS_ERROR_e;
    case 52: return SYS_MSG_DMD_GAS_FLOW_ERROR_e;
    case 100: return SYS_MSG_DMD_SENS_VOLT_ERROR_e;
    case 101: return SYS_MSG_DMD_RF_VOLT_ERROR_e;
    case 102: return SYS_MSG_DMD_VC_VOLT_ERROR_e;
    case 103: return SYS_MSG_DMD_SENS_TEMP_ERROR_e;
    case 104: return SYS_MSG_DMD_SYS_VOLT_ERROR_e;
    case 105: return SYS_MSG_DMD_COMM_ERROR_e;
    case 106: return SYS_MSG_DMD_SENS_ERROR_e;
    case 107: return SYS_MSG_DMD_METH_FILE_ERROR_e;
    // A status byte of 0 also ends here, which checkDmdStatus uses for a failed read.
    default: return SYS_MSG_NO_MESSAGE_e;
  }
}

// Status byte of each channel's micro-machined detector: bank 9-12 for channels 1-4, offset 2.
void checkDmdStatus() {
  for (const HDW_CHAN& chan : records().channels) {
    if (GC_BRIDGE_ReadAnalyticalModuleDetectorType(chan.ChannelID) != SYS_DET_TYPE_DMD_e) continue;
    // Channel 1 gives 0x9002 and channel 4 gives 0xC002.
    const int address = 0x8002 + chan.ChannelID * 0x1000;
    int statusByte = IOCSH_BRIDGE_MemReadByte(address, 0);
    // The response must be fetched before the next IO command. A failed read is treated as status
    // 0, so it results in no message rather than a false error.
    if (IOCSH_BRIDGE_GetCmdResponse() != 0) statusByte = 0;
    const SYS_MSG_t msg = dmdMessage(statusByte);
    if (records().dmdErr) records().dmdErr->strTempErrCode = msg;
    // Called on each pass, also with SYS_MSG_NO_MESSAGE_e, so the receiver also learns that a
    // status is gone.
    GC_BRIDGE_HandleDMDError(chan.ChannelID, msg);
  }
}

void detectRunStart(HDW_DD& dd, bool bit6) {
  // Bit 6 is latched, so a pulse seen in a single record survives while the delay runs down.
  if (bit6) dd.RunStartDetected = true;
  if (!dd.RunStartDetected) return;
  HDW_IOC_OBJ* ioc = records().ioc.get();
  if (ioc == nullptr || !ioc->wait4start) {
    // A start that nobody waits for is dropped; otherwise the latch would fire as soon as
    // wait4start is set later.
    dd.RunStartDetected = false;
  } else if (dd.StartDelayCount != 0) {
    // One count goes per record. With a count of 3 the records seen first to third only count
    // down, and the fourth announces the start.
    --dd.StartDelayCount;
  } else {
    // Clearing wait4start makes the announcement happen once: further set bits are dropped above
    // until it is set again.
    ioc->wait4start = false;
    GC_BRIDGE_RunStartDetected();
    dd.RunStartDetected = false;
    ANYAPP_BRIDGE_AcceptInjectionStarted();
    RUNMODE_BRIDGE_AcceptInjectionStarted();
  }
}

void statusWord(HDW_DD& dd, const bool bit[7]) {
  // The bit is low on power failure while the field is true on failure, so they differ when this
  // record agrees with the stored state. A change is therefore passed on from the second matching
  // record, not the first.
  if (bit[5] != dd.PowerFailed) OSIF_SetPowerFailSeq(dd.PowerFailed);
  dd.PowerFailed = !bit[5];
  dd.ContactorActivated = bit[4];
  GC_BRIDGE_AcceptContactorState(dd.ContactorActivated);
  dd.OptoInputActive = bit[3];
  GC_BRIDGE_AcceptExternalOptoIn(dd.OptoInputActive);
  // Like bit 5 this bit is inverted: low means that the external supply is OK.
  dd.ExternalSupplyOK = !bit[2];
  GC_BRIDGE_AcceptExternalSupplyOK(dd.ExternalSupplyOK);
  dd.ExternalReadyInputActive = bit[1];
  GC_BRIDGE_AcceptExternalReadyIn(dd.ExternalReadyInputActive);
  dd.ExternalStartStopDetected = bit[0];
  // There is no edge detection here: each status word with bit 0 set calls this again.
  if (bit[0]) RUNMODE_BRIDGE_AcceptExternalStartIn();
}

void extendedWord(HDW_DD& dd, const bool bit[7]) {
  // Bits 4 and 5 select what the lower bits mean. With both low, or without the enhanced protocol,
  // they are the channels' temperature limits; with both high the word is ignored.
  if (!dd.EnhancedProtocolEnabled || (!bit[4] && !bit[5])) {
    for (i_t n = 1; n <= 4; ++n) {
      // Channel n uses bit n - 1, inverted: a low bit 2 gives channel 3 the value true.
      if (hdw::findDirectChannel(n) != nullptr) HDW_TCD_HW_TempLimitBitReading(n, !bit[n - 1]);
    }
  } else if (bit[4] && !bit[5]) {
    dd.ExternalDigitalIn1Active = bit[0];
    dd.ExternalDigitalIn2Active = bit[1];
  } else if (!bit[4] && bit[5]) {
    dd.ContactorControlSwitchActive = bit[0];
    dd.ResyncMechanismActive = bit[1];
    dd.ServiceSwitchActive = bit[2];
  }
}

// True for 15, 31, 47, 63, 79 and 120, the same slots that HDW_INTERNAL_HDW_op_UpdateOffset stores
// a mean for.
bool isOffsetSlot(i_t slot) { return slot == 120 || (slot >= 15 && slot <= 79 && slot % 16 == 15); }

}  // namespace

void HDW_INTERNAL_HDW_op_DebugStoreIocState(i_t p_Index) {
  // The last value stored shows how far record processing got: 1 to 6 mark the steps of
  // HDW_PDR_op_ReceivePeriodicData, 100 the start of the ADC computation.
  if (records().ioc) records().ioc->DebugState = p_Index;
}

void HDW_INTERNAL_HDW_op_DebugStoreIOCLastAdc(i_t p_Index) {
  if (records().ioc) records().ioc->LastAdcId = p_Index;
}

bool HDW_INTERNAL_HDW_op_ComputeADCSignal(i_t p_ADCid, bool p_InPeriodicMode, r_t p_Volts) {
  HDW_INTERNAL_HDW_op_DebugStoreIocState(100);
  HDW_INTERNAL_HDW_op_DebugStoreIOCLastAdc(p_ADCid);
  bool ok = true;
  if ((p_ADCid >= 0 && p_ADCid <= 15) || (p_ADCid >= 113 && p_ADCid <= 120)) {
    ok = computeMainboard(p_ADCid, p_InPeriodicMode, p_Volts);
  } else if (p_ADCid >= 16 && p_ADCid <= 79) {
    // Slot / 16 is the channel number, 1 to 4. A slot without a directly driven channel is skipped
    // and counts as good, as do slots 80 to 112.
    if (HDW_CHAN* chan = hdw::findDirectChannel(p_ADCid / 16)) ok = computeChannel(*chan, p_ADCid, p_InPeriodicMode, p_Volts);
  }
  if (ok) return true;
  // Outside periodic mode the caller gets the verdict. In periodic mode a bad slot is reported
  // through the bridge instead and the result is true.
  if (!p_InPeriodicMode) return false;
  GC_BRIDGE_ADCReadingOutOfRange(p_ADCid);
  return true;
}

bool HDW_INTERNAL_HDW_op_IsADCReadingOK(i_t p_ADCid) {
  // Reads the slot anew rather than using periodic data. The computation still updates stored
  // supplies and can output a range message, but passes no reading to the other domains.
  const i_t code = IOCSH_BRIDGE_AnalogRead(0, p_ADCid, 0);
  return HDW_INTERNAL_HDW_op_ComputeADCSignal(p_ADCid, false, HDW_INTERNAL_HDW_op_CodeToVolts(code, p_ADCid, false));
}

i_t HDW_INTERNAL_HDW_op_UpdateOffset(i_t p_ADCcode, i_t p_ADCid) {
  HDW_OFF_AVG* avg = hdw::findOffsetAverage(p_ADCid);
  if (avg == nullptr) return 0;
  avg->Idx[static_cast<std::size_t>(avg->CurrentIndex)] = p_ADCcode;
  // The index runs round the eight places, so from the ninth reading on the oldest one is
  // replaced.
  avg->CurrentIndex = (avg->CurrentIndex + 1) % 8;
  avg->NumOfReadingsAveraged = std::min(avg->NumOfReadingsAveraged + 1, 8);
  HDW_AMUX* amux = records().amux.get();
  // No offset is written until eight readings are in; after that each new reading updates it.
  if (avg->NumOfReadingsAveraged < 8 || amux == nullptr) return 0;
  // Integer division drops the remainder: a sum of 8195 gives 1024.
  const i_t mean = std::accumulate(avg->Idx.begin(), avg->Idx.end(), 0) / 8;
  switch (p_ADCid) {
    case 15: amux->Offset_S0 = mean; break;
    case 31: amux->Offset_S1 = mean; break;
    case 47: amux->Offset_S2 = mean; break;
    case 63: amux->Offset_S3 = mean; break;
    case 79: amux->Offset_S4 = mean; break;
    case 120: amux->Offset_P = mean; break;
    default: break;
  }
  return 0;
}

bool HDW_INTERNAL_HDW_op_IsADCfault(i_t p_ADCid, i_t p_channel, i_t p_limit, SYS_MSG_t p_msg, bool p_reportfault) {
  HDW_VADC* fault = hdw::findFaultySlot(p_ADCid);
  if (fault == nullptr) {
    // A slot gets its entry at its first bad reading, and the count below then makes it 1.
    records().faultySlots.push_back(HDW_VADC{p_ADCid, 0});
    fault = &records().faultySlots.back();
  }
  // True only when the count equals the limit. Later bad readings count on and return false, so a
  // lasting fault is signalled once until HDW_INTERNAL_HDW_op_ResetADCfault removes the entry.
  if (++fault->NumberInvalidReadings != p_limit) return false;
  if (p_reportfault) GC_BRIDGE_HandleSensorError(p_channel, p_msg);
  return true;
}

void HDW_INTERNAL_HDW_op_ResetADCfault(i_t p_ADCid, i_t p_channel) {
  auto& faults = records().faultySlots;
  const auto it = std::find_if(faults.begin(), faults.end(), [p_ADCid](const HDW_VADC& v) { return v.ADCid == p_ADCid; });
  // Without an entry there was no bad reading, so good readings do not send a cleared message each
  // time.
  if (it == faults.end()) return;
  GC_BRIDGE_HandleSensorErrorCleared(p_channel);
  faults.erase(it);
}

void HDW_PDR_op_ReceivePeriodicData(i_t p_ADCdata, i_t p_ADCid, bool p_Bit0, bool p_Bit1, bool p_Bit2, bool p_Bit3,
                                    bool p_Bit4, bool p_Bit5, bool p_Bit6, bool p_BitSelect, i_t p_Det1data,
                                    i_t p_Det1range, i_t p_Det2data, i_t p_Det2range, i_t p_Det3data,
                                    i_t p_Det3range, i_t p_Det4data, i_t p_Det4range) {
  if (records().ioc) records().ioc->PeriodicDataStarted = true;
  HDW_INTERNAL_HDW_op_DebugStoreIocState(1);
  const i_t detData[4] = {p_Det1data, p_Det2data, p_Det3data, p_Det4data};
  const i_t detRange[4] = {p_Det1range, p_Det2range, p_Det3range, p_Det4range};
  for (i_t n = 1; n <= 4; ++n) {
    HDW_CHAN* chan = hdw::findDirectChannel(n);
    if (chan == nullptr) continue;
    // The auto-zero flag is set for one channel at a time, when the record carries that channel's
    // first slot: slot 32 flags channel 2.
    HDW_TCD_HW_DetectorSignalReading(p_ADCid == 16 * n, n, chan->MeasurementIdentifier,
                                     HDW_INTERNAL_HDW_op_ConvertIntToGain(detRange[n - 1]), detData[n - 1]);
    // Counts up once per record, so successive samples of a channel carry successive identifiers.
    ++chan->MeasurementIdentifier;
  }
  HDW_INTERNAL_HDW_op_DebugStoreIocState(2);
  const bool bit[7] = {p_Bit0, p_Bit1, p_Bit2, p_Bit3, p_Bit4, p_Bit5, p_Bit6};
  if (HDW_DD* dd = records().dd.get()) {
    // The run start is handled first and for both kinds of word, since bit 6 keeps its meaning
    // whatever p_BitSelect says.
    detectRunStart(*dd, p_Bit6);
    HDW_INTERNAL_HDW_op_DebugStoreIocState(3);
    if (p_BitSelect) {
      extendedWord(*dd, bit);
    } else {
      statusWord(*dd, bit);
    }
  }
  HDW_INTERNAL_HDW_op_DebugStoreIocState(4);
  if (p_ADCid == 56) GC_BRIDGE_B2Trigger();
  if (p_ADCid == 0) ANYAPP_BRIDGE_AcceptReadDIRequest();
  // The average takes the raw code, not volts, and is updated before this record's code is
  // converted.
  if (isOffsetSlot(p_ADCid)) HDW_INTERNAL_HDW_op_UpdateOffset(p_ADCdata, p_ADCid);
  HDW_INTERNAL_HDW_op_DebugStoreIocState(5);
  // The result can be ignored, because in periodic mode it is true and bad slots have already been
  // reported.
  HDW_INTERNAL_HDW_op_ComputeADCSignal(p_ADCid, true, HDW_INTERNAL_HDW_op_CodeToVolts(p_ADCdata, p_ADCid, true));
  // Tied to slot 0 so that the detectors' status bytes are not read over the IO controller with
  // each record.
  if (p_ADCid == 0) checkDmdStatus();
  HDW_INTERNAL_HDW_op_DebugStoreIocState(6);
}
