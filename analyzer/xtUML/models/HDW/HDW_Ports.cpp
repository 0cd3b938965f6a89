// Ports of directly driven channels: readings handed up to the channel-control domains, and their
// requests turned into IO-controller commands on the channel's blocks.
#include <algorithm>
#include <cmath>

#include "ChannelControlServices.h"
#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "InstrumentServices.h"
#include "IocShell.h"
#include "LogBridges.h"

namespace {

// Pulse operations address block 16n + b, which for n outside 1-4 is another controller's block.
bool validChannel(i_t channel) { return channel >= 1 && channel <= 4; }
// Channel 2 with inner block 3 gives block 35.
i_t block(i_t channel, i_t inChannel) { return channel * 16 + inChannel; }
// Guards the detector requests. A channel from 1 to 4 without a record is let through; only one
// whose record is marked as proxy is refused.
bool detectorIo(i_t channel) {
  if (!validChannel(channel)) return false;
  const HDW_CHAN* chan = hdw::findChannel(channel);
  return chan == nullptr || !chan->UsedAsProxy;
}

constexpr i_t kValveBlock = 3;
constexpr i_t kHeaterBlock = 6;
constexpr i_t kInletHeaterBlock = 9;
// Stored as the PWM value of a valve that is switched fully open. Modulation stores at most 250,
// so the two can be told apart.
constexpr i_t kValveFullyOpen = 270;
constexpr i_t kPressureOffsetSamples = 8;
constexpr r_t kPressureOffsetLimit = 0.153;  // V

// Heater on-time in a period of 100, rounded half up; the duty is held to 0-100 % so the off part
// never goes negative.
void heaterPulse(i_t blockId, i_t mask, r_t duty, i_t channel, SYS_TZONE_t zone, bool hasZone) {
  const r_t clamped = std::clamp(duty, 0.0, 100.0);
  // A duty of 33.5 gives 34 on and 66 off; 99.7 gives 100 on and 0 off.
  const i_t onTime = static_cast<i_t>(clamped * 100.0 / 100.0 + 0.5);
  IOCSH_BRIDGE_DiscretePulseToggle(blockId, mask, 100 - onTime, onTime);
  if (!hasZone) return;
  // The zone keeps the rounded and limited duty that was sent, not the one requested. Zones
  // without a record are skipped, but the heater is still driven.
  if (HDW_TemperatureZone* z = hdw::findZone(channel, zone)) z->DutyCycle = onTime;
}

void channelHeater(i_t channel, i_t mask, r_t duty, SYS_TZONE_t zone, bool hasZone) {
  // The inlet heater calls heaterPulse directly, because its block does not belong to a channel
  // and would not pass this check.
  if (!validChannel(channel)) return;
  heaterPulse(block(channel, kHeaterBlock), mask, duty, channel, zone, hasZone);
}

void valveWrite(i_t channel, i_t mask, bool open, i_t HDW_CHAN::*pwm) {
  HDW_CHAN* chan = hdw::findChannel(channel);
  // Without a channel record nothing is sent, as there would be no place to keep the valve's
  // state.
  if (chan == nullptr) return;
  IOCSH_BRIDGE_DiscreteWrite(block(channel, kValveBlock), mask, open ? mask : 0);
  // The pointer to member selects the inlet or outlet field, so it has to match the valve named by
  // the mask.
  chan->*pwm = open ? kValveFullyOpen : 0;
}

// Period 250 at full duty, else 270 with the on part held to 230. Duty is held to 0-250 so the
// off part never goes negative.
void valveModulate(i_t channel, i_t mask, i_t duty, i_t HDW_CHAN::*pwm) {
  HDW_CHAN* chan = hdw::findChannel(channel);
  if (chan == nullptr) return;
  // A duty of 100 gives 170 off and 100 on; 240 is cut to 230 and gives 40 off and 230 on; 250
  // gives 0 off and 250 on.
  i_t d = std::clamp(duty, 0, 250);
  i_t period = 250;
  if (d < 250) {
    period = 270;
    d = std::min(d, 230);
  }
  IOCSH_BRIDGE_DiscretePulseToggle(block(channel, kValveBlock), mask, period - d, d);
  // Stores the limited duty, so a request for 240 is kept as 230.
  chan->*pwm = d;
}

struct GainBits {
  int code;
  int autorange;
};
// Splits a gain into the two values that HDW_TCD_HW_SetGain writes to separate blocks: the range
// code and the autorange bit. Fixed gains carry a zero autorange bit, which switches autorange off
// again.
GainBits gainBits(SYS_PGA_SETTING_t gain) {
  switch (gain) {
    case SYS_PGA_SETTING_ZERO_TWENTYFIVE_e: return {7, 0};
    case SYS_PGA_SETTING_ONE_e: return {0, 0};
    case SYS_PGA_SETTING_FOUR_e: return {1, 0};
    case SYS_PGA_SETTING_SIXTEEN_e: return {2, 0};
    case SYS_PGA_SETTING_SIXTYFOUR_e: return {3, 0};
    case SYS_PGA_SETTING_TWOFIFTYSIX_e: return {4, 0};
    case SYS_PGA_SETTING_TENTWENTYFOUR_e: return {5, 0};
    case SYS_PGA_SETTING_AUTORANGE_e: return {0, 0x04};
    // An unlisted setting gives the same bits as a gain of one.
    default: return {0, 0};
  }
}

}  // namespace

// Readings up to the channel-control domains.
void HDW_TEMP_HW_TemperatureReading(i_t p_Channel, SYS_TZONE_t p_Position, r_t p_Temperature) {
  TZ_TEMP_HW_TemperatureReading(p_Channel, p_Position, p_Temperature);
}
void HDW_TEMP_HW_ErrorReading(i_t p_Channel, bool p_ConsideredFatal, SYS_TZONE_t p_Position) {
  TZ_TEMP_HW_ErrorReading(p_Channel, p_ConsideredFatal, p_Position);
}
void HDW_TCD_HW_DetectorSignalReading(bool p_AutoZeroUpdateSlot, i_t p_Channel, i_t p_MeasurementId,
                                      SYS_PGA_SETTING_t p_Range, i_t p_Signal) {
  TCD_TCD_HW_DetectorSignalReading(p_AutoZeroUpdateSlot, p_Channel, p_MeasurementId, p_Range, p_Signal);
}
void HDW_TCD_HW_ErrorReading(bool p_AutoZeroUpdateSlot, i_t p_Channel, SYS_PGA_SETTING_t p_Range, i_t p_Signal) {
  TCD_TCD_HW_ErrorReading(p_AutoZeroUpdateSlot, p_Channel, p_Range, p_Signal);
}
void HDW_TCD_HW_FilamentCurrentReading(i_t p_Channel, r_t p_Value) { TCD_TCD_HW_FilamentCurrentReading(p_Channel, p_Value); }
void HDW_TCD_HW_FilamentPositiveVoltageReading(i_t p_Channel, r_t p_Value) {
  TCD_TCD_HW_FilamentPositiveVoltageReading(p_Channel, p_Value);
}
void HDW_TCD_HW_FilamentNegativeVoltageReading(i_t p_Channel, r_t p_Value) {
  TCD_TCD_HW_FilamentNegativeVoltageReading(p_Channel, p_Value);
}
void HDW_TCD_HW_TempLimitBitReading(i_t p_Channel, bool p_Value) { TCD_TCD_HW_TempLimitBitReading(p_Channel, p_Value); }
void HDW_PM_HW_PressureReading(i_t p_Channel, r_t p_Pressure) { PM_PRESSURE_HW_PressureReading(p_Channel, p_Pressure); }
void HDW_PM_HW_ErrorReading(i_t p_Channel, bool p_ConsideredFatal) {
  PM_PRESSURE_HW_ErrorReading(p_Channel, p_ConsideredFatal);
}
void HDW_PM_HW_AmbientTemperatureReading(i_t p_Channel, i_t p_Temperature) {
  PM_PRESSURE_HW_AmbientTemperatureReading(p_Channel, p_Temperature);
}

// Temperature requests.
void HDW_TEMP_HW_SetHeaterDutyCycle(i_t p_Channel, r_t p_DutyCycle, SYS_TZONE_t p_Position) {
  // Spreads the request over the heater functions by zone. The inlet heaters are not tied to a
  // channel, so p_Channel is not used for them; a zone not listed is ignored.
  switch (p_Position) {
    case SYS_TZONE_INLET1_e: HDW_TemperatureBridge_op_SetInletHeater1DutyCycle(p_DutyCycle); break;
    case SYS_TZONE_INLET2_e: HDW_TemperatureBridge_op_SetInletHeater2DutyCycle(p_DutyCycle); break;
    case SYS_TZONE_COLUMN_e: HDW_TemperatureBridge_op_SetColumnHeaterDutyCycle(p_Channel, p_DutyCycle); break;
    case SYS_TZONE_INJECTOR_e: HDW_TemperatureBridge_op_SetInjectorHeaterDutyCycle(p_Channel, p_DutyCycle); break;
    case SYS_TZONE_HEATER1_e: HDW_TemperatureBridge_op_SetSpareHeater1DutyCycle(p_Channel, p_DutyCycle); break;
    case SYS_TZONE_HEATER2_e: HDW_TemperatureBridge_op_SetSpareHeater2DutyCycle(p_Channel, p_DutyCycle); break;
    default: break;
  }
}
void HDW_TEMP_HW_SetFanPWM(i_t, r_t) {}

void HDW_TemperatureBridge_op_SetColumnHeaterDutyCycle(i_t p_Channel, r_t p_DutyCycle) {
  // The four heaters of a channel share one block and differ only in their mask: 0x01, 0x02, 0x04
  // and 0x10.
  channelHeater(p_Channel, 0x01, p_DutyCycle, SYS_TZONE_COLUMN_e, true);
}
void HDW_TemperatureBridge_op_SetInjectorHeaterDutyCycle(i_t p_Channel, r_t p_DutyCycle) {
  channelHeater(p_Channel, 0x02, p_DutyCycle, SYS_TZONE_INJECTOR_e, true);
}
void HDW_TemperatureBridge_op_SetSpareHeater1DutyCycle(i_t p_Channel, r_t p_DutyCycle) {
  // The false means that the zone is not looked up, so the duty of a spare heater is sent but not
  // recorded.
  channelHeater(p_Channel, 0x04, p_DutyCycle, SYS_TZONE_HEATER1_e, false);
}
void HDW_TemperatureBridge_op_SetSpareHeater2DutyCycle(i_t p_Channel, r_t p_DutyCycle) {
  channelHeater(p_Channel, 0x10, p_DutyCycle, SYS_TZONE_HEATER2_e, false);
}
void HDW_TemperatureBridge_op_SetInletHeater1DutyCycle(r_t p_DutyCycle) {
  // Channel 0 serves only to find the zone record; the mainboard's sensor reading for this zone
  // uses the same number.
  heaterPulse(kInletHeaterBlock, 0x40, p_DutyCycle, 0, SYS_TZONE_INLET1_e, true);
}
void HDW_TemperatureBridge_op_SetInletHeater2DutyCycle(r_t) {}

// Detector requests. A channel board keeps its detector to itself: its channel has no detector
// blocks on the IO controller, which refuses them.
i_t HDW_TCD_HW_GetDetectorValue(i_t p_Channel) {
  // The caller cannot tell this 0 from a reading that is really 0.
  if (!detectorIo(p_Channel)) return 0;
  // Channels 1 to 4 are read from slots 121 to 124, just above the range that the periodic
  // computation handles.
  return IOCSH_BRIDGE_AnalogRead(0, 120 + p_Channel, 0);
}
void HDW_TCD_HW_SetAutoZeroDAC(i_t p_Channel, i_t p_DACsetting) {
  if (detectorIo(p_Channel)) IOCSH_BRIDGE_AnalogWrite(p_DACsetting, block(p_Channel, 2));
}
void HDW_TCD_HW_SetExcitationVoltage(i_t p_Channel, i_t p_data) {
  // The code is shifted by a fixed base, so a p_data of 0 is written as 2304.
  if (detectorIo(p_Channel)) IOCSH_BRIDGE_AnalogWrite(p_data + 2304, block(p_Channel, 1));
}
void HDW_TCD_HW_SetMaxTempLimit(i_t p_Channel, i_t p_data) {
  if (!detectorIo(p_Channel)) return;
  HDW_CHAN* chan = hdw::findChannel(p_Channel);
  // The same code is not sent twice. Without a channel record there is nothing to compare with and
  // the write takes place each time.
  if (chan != nullptr && chan->SentTempLimitCode == p_data) return;
  IOCSH_BRIDGE_AnalogWrite(p_data, block(p_Channel, 3));
  if (chan == nullptr) return;
  // The code is remembered only if the controller took it. After a failure the memory is emptied,
  // so that a repeat of the same request is sent again.
  chan->SentTempLimitCode = IOCSH_BRIDGE_GetCmdResponse() == 0 ? std::optional<i_t>(p_data) : std::nullopt;
}
void HDW_TCD_HW_SetGain(i_t p_Channel, SYS_PGA_SETTING_t p_Gain) {
  if (!detectorIo(p_Channel)) return;
  HDW_CHAN* chan = hdw::findChannel(p_Channel);
  // A gain already in effect needs neither of the two writes below.
  if (chan != nullptr && chan->SentGain == p_Gain) return;
  const GainBits bits = gainBits(p_Gain);
  IOCSH_BRIDGE_DiscreteWrite(block(p_Channel, 5), 0x07, bits.code);
  // The response has to be fetched between the two writes, since it belongs to the latest command
  // and the second write would replace it.
  const bool codeTaken = IOCSH_BRIDGE_GetCmdResponse() == 0;
  // Written for fixed gains too. Going from autorange to sixteen writes code 2 above and clears
  // the autorange bit here; selecting autorange writes code 0 and sets it.
  IOCSH_BRIDGE_DiscreteWrite(block(p_Channel, 10), 0x04, bits.autorange);
  if (chan == nullptr) return;
  // The gain is remembered only when both writes succeeded; if either failed the next request
  // sends both again.
  chan->SentGain = codeTaken && IOCSH_BRIDGE_GetCmdResponse() == 0 ? std::optional<SYS_PGA_SETTING_t>(p_Gain) : std::nullopt;
}
void HDW_TCD_HW_SetPower(i_t p_Channel, bool p_Enable) {
  if (!detectorIo(p_Channel)) return;
  IOCSH_BRIDGE_DiscreteWrite(block(p_Channel, 2), 0x20, p_Enable ? 0x20 : 0);
  // The periodic data uses this flag: the filament voltages and current are range-checked only
  // while it is set.
  if (HDW_CHAN* chan = hdw::findChannel(p_Channel)) chan->TcdPowered = p_Enable;
}
void HDW_TCD_HW_SetSimEnabled(i_t p_Channel, bool p_Enable) {
  if (detectorIo(p_Channel)) IOCSH_BRIDGE_DiscreteWrite(block(p_Channel, 10), 0x01, p_Enable ? 1 : 0);
}
void HDW_TCD_HW_SetDmdTuningEnabled(i_t p_Channel, bool p_Enable) {
  if (!detectorIo(p_Channel)) return;
  // Channel 1 gives 0x9004 and channel 3 gives 0xB004, in the same bank as the detector's status
  // byte. The value 0xCC switches tuning on and 0 switches it off.
  IOCSH_BRIDGE_MemWriteByte(0x9004 + (p_Channel - 1) * 0x1000, 0, p_Enable ? 0xCC : 0x00);
}

// Pressure requests.
void HDW_PM_HW_OpenEGCInValve(i_t p_Channel) { HDW_PressureBridge_op_OpenEGCInValve(p_Channel); }
void HDW_PM_HW_OpenEGCOutValve(i_t p_Channel) { HDW_PressureBridge_op_OpenEGCOutValve(p_Channel); }
void HDW_PM_HW_OpenEGCVentValve(i_t p_Channel) { HDW_PressureBridge_op_OpenEGCVentValve(p_Channel); }
void HDW_PM_HW_CloseEGCInValve(i_t p_Channel) { HDW_PressureBridge_op_CloseEGCInValve(p_Channel); }
void HDW_PM_HW_CloseEGCOutValve(i_t p_Channel) { HDW_PressureBridge_op_CloseEGCOutValve(p_Channel); }
void HDW_PM_HW_CloseEGCVentValve(i_t p_Channel) { HDW_PressureBridge_op_CloseEGCVentValve(p_Channel); }
void HDW_PM_HW_ModulateEGCInValve(i_t p_Channel, i_t p_EGCDutyCycle) {
  HDW_PressureBridge_op_ModulateEGCInValve(p_Channel, p_EGCDutyCycle);
}
void HDW_PM_HW_ModulateEGCOutValve(i_t p_Channel, i_t p_EGCDutyCycle) {
  HDW_PressureBridge_op_ModulateEGCOutValve(p_Channel, p_EGCDutyCycle);
}
void HDW_PM_HW_SetPressureSetpoint(i_t p_Channel, i_t p_Point, i_t p_Ramp) {
  HDW_PressureBridge_op_SetPressure(p_Channel, p_Point, p_Ramp);
}

void HDW_PressureBridge_op_OpenEGCInValve(i_t p_Channel) {
  // The inlet, outlet and vent valves share the channel's valve block under the masks 0x20, 0x10
  // and 0x40.
  valveWrite(p_Channel, 0x20, true, &HDW_CHAN::InValvePWMValue);
}
void HDW_PressureBridge_op_OpenEGCOutValve(i_t p_Channel) {
  valveWrite(p_Channel, 0x10, true, &HDW_CHAN::OutValvePWMValue);
}
void HDW_PressureBridge_op_CloseEGCInValve(i_t p_Channel) {
  valveWrite(p_Channel, 0x20, false, &HDW_CHAN::InValvePWMValue);
}
void HDW_PressureBridge_op_CloseEGCOutValve(i_t p_Channel) {
  valveWrite(p_Channel, 0x10, false, &HDW_CHAN::OutValvePWMValue);
}
void HDW_PressureBridge_op_OpenEGCVentValve(i_t p_Channel) {
  HDW_CHAN* chan = hdw::findDirectChannel(p_Channel);  // a CAN channel board has no vent block here
  if (chan == nullptr) return;
  IOCSH_BRIDGE_DiscreteWrite(block(p_Channel, kValveBlock), 0x40, 0x40);
  // The vent valve is only switched, never modulated, so a flag is kept for it instead of a PWM
  // value.
  chan->VentValveOpen = true;
}
void HDW_PressureBridge_op_CloseEGCVentValve(i_t p_Channel) {
  HDW_CHAN* chan = hdw::findDirectChannel(p_Channel);  // a CAN channel board has no vent block here
  if (chan == nullptr) return;
  IOCSH_BRIDGE_DiscreteWrite(block(p_Channel, kValveBlock), 0x40, 0);
  chan->VentValveOpen = false;
}
void HDW_PressureBridge_op_ModulateEGCInValve(i_t p_Channel, i_t p_DutyCycle) {
  valveModulate(p_Channel, 0x20, p_DutyCycle, &HDW_CHAN::InValvePWMValue);
}
void HDW_PressureBridge_op_ModulateEGCOutValve(i_t p_Channel, i_t p_DutyCycle) {
  valveModulate(p_Channel, 0x10, p_DutyCycle, &HDW_CHAN::OutValvePWMValue);
}
void HDW_PressureBridge_op_SetPressure(i_t p_Channel, i_t p_Point, i_t p_Ramp) {
  // The record is looked up only to see that the channel exists; nothing about the setpoint is
  // kept in it.
  if (hdw::findChannel(p_Channel) == nullptr) return;
  IOCSH_BRIDGE_SetptWrite(block(p_Channel, 5), p_Point, p_Ramp);
}

bool HDW_CHAN_op_getChannelIsProxy(i_t p_Channel) {
  const HDW_CHAN* chan = hdw::findChannel(p_Channel);
  // An unknown channel is answered with false, the same as a directly driven one.
  return chan != nullptr && chan->UsedAsProxy;
}

void HDW_HDW_BRG_op_CalibratePressureOffset(i_t p_Channel) {
  HDW_CHAN* chan = hdw::findChannel(p_Channel);
  if (chan == nullptr) return;
  // This only arms the calibration; the samples come from later pressure readings. A call during a
  // running calibration discards the samples so far and starts again.
  chan->PressAvgCount = 0;
  chan->PressAvgAccum = 0.0;
  chan->PressOffsetCalibInProgress = true;
}

r_t HDW_CHAN_op_CalibratePressureOffset(i_t p_Channel, r_t p_Volts) {
  HDW_CHAN* chan = hdw::findChannel(p_Channel);
  if (chan == nullptr) return 0.0;
  // The normal case: without a calibration running the reading is not used and the stored offset
  // is returned.
  if (!chan->PressOffsetCalibInProgress) return chan->PressureOffset;
  chan->PressAvgAccum += p_Volts;
  // The first seven samples are only summed and the old offset stays in use; the eighth goes on to
  // the evaluation.
  if (++chan->PressAvgCount < kPressureOffsetSamples) return chan->PressureOffset;
  const r_t average = chan->PressAvgAccum / kPressureOffsetSamples;
  // Reset before the average is judged, so the calibration ends here whether it succeeds or fails,
  // and a retry needs a new request.
  chan->PressAvgCount = 0;
  chan->PressOffsetCalibInProgress = false;
  chan->PressAvgAccum = 0.0;
  // An average of 0.100 V is accepted. One of 0.153 V or more is rejected, and the previous offset
  // stays in force.
  if (average < kPressureOffsetLimit) {
    // Takes effect at once, even if storing it below fails; the failure is then only visible in
    // the message.
    chan->PressureOffset = average;
    // The cast cuts off the fraction, so 0.0527 V is stored as 52 mV while the offset in use keeps
    // its full value.
    const i_t millivolts = static_cast<i_t>(average * 1000.0);
    const bool stored = GC_BRIDGE_WriteChannelPressureOffset(p_Channel, millivolts);
    MSTR_BRIDGE_OutputMessageIntegerAndRealInput(
        stored ? SYS_MSG_PRESSURE_OFFSET_CALIB_COMPLETE_e : SYS_MSG_UNABLE_TO_STORE_PRESSURE_OFFSET_e, p_Channel,
        millivolts);
  } else {
    // The failure message carries the average in volts, whereas the two messages above carry
    // millivolts.
    MSTR_BRIDGE_OutputMessageIntegerAndRealInput(SYS_MSG_PRESSURE_OFFSET_CALIB_FAILED_e, p_Channel, average);
  }
  return chan->PressureOffset;
}
