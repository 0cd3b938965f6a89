// Discrete outputs, LEDs, pulses and mainboard reads through the IO controller.
#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "InstrumentServices.h"
#include "IocShell.h"
#include "OsifBridge.h"
#include "SerialDeviceBridge.h"

namespace {

using hdw::records;

// Blocks on the mainboard's IO controller.
constexpr i_t kServiceErrorBlock = 1;
// Besides the buzzer on bit 64, this block carries the service communication LED (32) and the
// start-run output (1).
constexpr i_t kBuzzerBlock = 3;
// Shared by the pump valves (bits 1 and 2), the pumps (4 and 8) and the external digital outputs
// (64 and 128).
constexpr i_t kPumpBlock = 7;
constexpr i_t kResetContactorBlock = 8;
constexpr i_t kRelayBlock = 9;
constexpr i_t kLedBlock = 10;
constexpr i_t kDetectBlock = 11;

// Channel n owns the blocks from 16n on, so 1-4 keeps a computed block between 16 and 79.
bool validChannel(i_t channel) { return channel >= 1 && channel <= 4; }

// Sends activeValue when active and 0 otherwise, always together with the mask of the bits meant.
// Outputs with reversed sense are handled by the caller, which inverts the condition.
void write(i_t blockId, i_t mask, bool active, i_t activeValue) {
  IOCSH_BRIDGE_DiscreteWrite(blockId, mask, active ? activeValue : 0);
}

// Channel outputs act only on a channel that is present and driven directly: a CAN channel board
// drives its own valves, and the IO controller refuses the block it does not have.
void channelWrite(i_t channel, i_t inChannel, i_t mask, bool active) {
  // A channel that is absent or not driven directly is skipped silently; the caller gets no sign
  // of it.
  if (hdw::findDirectChannel(channel) == nullptr) return;
  // Channel 2 with the inject valve (offset 4, mask 2) becomes block 36, mask 2, value 2 or 0.
  write(channel * 16 + inChannel, mask, active, mask);
}

// Pulses address block 16n + b, which for n outside 1-4 reaches another controller.
void channelPulse(i_t channel, i_t inChannel, i_t mask, bool polarity, i_t t1, i_t t2) {
  if (!validChannel(channel)) return;
  // Polarity goes out as 1 or 0, not as the mask value that a plain write uses; the two times are
  // passed on unchanged.
  IOCSH_BRIDGE_DiscretePulseWrite(channel * 16 + inChannel, mask, polarity ? 1 : 0, t1, t2);
}

// LEDs lit when low; blink states are not offered for these.
void simpleLed(i_t blockId, i_t mask, SYS_LED_STATE_t state) {
  if (state == SYS_LED_STATE_ON_e) IOCSH_BRIDGE_DiscreteWrite(blockId, mask, 0);
  if (state == SYS_LED_STATE_OFF_e) IOCSH_BRIDGE_DiscreteWrite(blockId, mask, mask);
}

// One front LED: its bit in the LED block, the two times of its fast blink and its index for the
// panel refresh. Bit order and panel order differ, as the run LED has bit 2 but index 2 while the
// error LED has bit 4 and index 1.
struct BlinkLed {
  i_t mask;
  i_t fast1, fast2;
  int panelIndex;
};
constexpr BlinkLed kReadyLed{1, 100, 150, 0};
constexpr BlinkLed kErrorLed{4, 100, 100, 1};
constexpr BlinkLed kRunLed{2, 100, 100, 2};
constexpr BlinkLed kPowerLed{8, 100, 100, 3};

// These LEDs are lit when low too, so ON writes 0 and OFF writes the mask. Slow blinking uses
// 512/512 for each LED, fast blinking the times of the LED itself.
void blinkLed(const BlinkLed& led, SYS_LED_STATE_t state) {
  switch (state) {
    case SYS_LED_STATE_ON_e: IOCSH_BRIDGE_DiscreteWrite(kLedBlock, led.mask, 0); break;
    case SYS_LED_STATE_OFF_e: IOCSH_BRIDGE_DiscreteWrite(kLedBlock, led.mask, led.mask); break;
    case SYS_LED_STATE_BLINK_SLOW_e: IOCSH_BRIDGE_DiscretePulseToggle(kLedBlock, led.mask, 512, 512); break;
    case SYS_LED_STATE_BLINK_FAST_e: IOCSH_BRIDGE_DiscretePulseToggle(kLedBlock, led.mask, led.fast1, led.fast2); break;
    default: break;
  }
  // Runs for each state, also one that matched no case above, so the panel is told of the request
  // even when the controller was sent nothing.
  SDCSH_BRIDGE_RefreshLED(led.panelIndex, state);
}

}  // namespace

// The backflush, spare and switch valves share block offset 3, the inject and sample valves offset
// 4. The offset and mask of a valve must agree with those in its Pulse function below, or the two
// would act on different outputs.
void HDW_HDW_BRG_op_ActivateBackflushValve(i_t p_Channel, bool p_ValveState) { channelWrite(p_Channel, 3, 8, p_ValveState); }
void HDW_HDW_BRG_op_ActivateInjectValve(i_t p_Channel, bool p_ValveState) { channelWrite(p_Channel, 4, 2, p_ValveState); }
void HDW_HDW_BRG_op_ActivateSampleValve(i_t p_Channel, bool p_ValveState) { channelWrite(p_Channel, 4, 1, p_ValveState); }
void HDW_HDW_BRG_op_ActivateSpareValve1(i_t p_Channel, bool p_ValveState) { channelWrite(p_Channel, 3, 4, p_ValveState); }
void HDW_HDW_BRG_op_ActivateSpareValve2(i_t p_Channel, bool p_ValveState) { channelWrite(p_Channel, 3, 2, p_ValveState); }
void HDW_HDW_BRG_op_ActivateSpareValve3(i_t p_Channel, bool p_ValveState) { channelWrite(p_Channel, 3, 1, p_ValveState); }
void HDW_HDW_BRG_op_ActivateSwitchValve(i_t p_Channel, bool p_ValveState) { channelWrite(p_Channel, 3, 128, p_ValveState); }
// Only ON switches the excitation on; any other value writes 0. For channel 1 this is block 18,
// bit 32.
void HDW_HDW_BRG_op_SetTCDExcitationControl(i_t p_Channel, SYS_ON_OFF_t p_OnOffState) {
  channelWrite(p_Channel, 2, 32, p_OnOffState == SYS_ON_OFF_ON_e);
}

// Mask 12 combines the bits of pump 1 (4) and pump 2 (8), so both switch with a single write.
void HDW_HDW_BRG_op_ActivateBothPumps(SYS_ON_OFF_t p_OnOffState) { write(kPumpBlock, 12, p_OnOffState == SYS_ON_OFF_ON_e, 12); }
void HDW_HDW_BRG_op_ActivateBothPumpValves(bool p_ValveState) { write(kPumpBlock, 3, p_ValveState, 3); }
void HDW_HDW_BRG_op_SetPump1State(SYS_ON_OFF_t p_OnOffState) { write(kPumpBlock, 4, p_OnOffState == SYS_ON_OFF_ON_e, 4); }
void HDW_HDW_BRG_op_SetPump2State(SYS_ON_OFF_t p_OnOffState) { write(kPumpBlock, 8, p_OnOffState == SYS_ON_OFF_ON_e, 8); }
void HDW_HDW_BRG_op_SetExtDigOut1(bool p_DigitalState) { write(kPumpBlock, 64, p_DigitalState, 64); }
void HDW_HDW_BRG_op_SetExtDigOut2(bool p_DigitalState) { write(kPumpBlock, 128, p_DigitalState, 128); }
void HDW_HDW_BRG_op_SetExtRelay1(bool p_RelayState) { write(kRelayBlock, 1, p_RelayState, 1); }
void HDW_HDW_BRG_op_SetExtRelay2(bool p_RelayState) { write(kRelayBlock, 2, p_RelayState, 2); }
void HDW_HDW_BRG_op_SetReadyOut(SYS_READY_NOTREADY_t p_ReadyState) {
  write(kRelayBlock, 8, p_ReadyState == SYS_READY_NOTREADY_READY_e, 8);
}
// The sense is reversed: OPEN writes 0 and any other value writes the bit.
void HDW_HDW_BRG_op_SetInternalSwitch1(SYS_OPEN_CLOSE_t p_OpenClose) {
  write(kRelayBlock, 16, p_OpenClose != SYS_OPEN_CLOSE_OPEN_e, 16);
}
void HDW_HDW_BRG_op_SetInternalSwitch2(SYS_OPEN_CLOSE_t p_OpenClose) {
  write(kRelayBlock, 32, p_OpenClose != SYS_OPEN_CLOSE_OPEN_e, 32);
}
// Reversed as well: ENABLE writes 0, and any other value sets bit 128.
void HDW_HDW_BRG_op_SetBatteryChargerControl(SYS_ENABLE_DISABLE_t p_EnabDisab) {
  write(kRelayBlock, 128, p_EnabDisab != SYS_ENABLE_DISABLE_ENABLE_e, 128);
}
void HDW_HDW_BRG_op_SetBuzzerState(SYS_ON_OFF_t p_OnOffState) { write(kBuzzerBlock, 64, p_OnOffState == SYS_ON_OFF_ON_e, 64); }
void HDW_HDW_BRG_op_SetStartRunOutState() { IOCSH_BRIDGE_DiscreteWrite(kBuzzerBlock, 1, 0); }

void HDW_HDW_BRG_op_SetServCommLEDState(SYS_LED_STATE_t p_LEDState) { simpleLed(kBuzzerBlock, 32, p_LEDState); }
// The one LED on the service error block; it is lit when low like the others.
void HDW_HDW_BRG_op_SetServErrorLEDState(SYS_LED_STATE_t p_LEDState) { simpleLed(kServiceErrorBlock, 4, p_LEDState); }
void HDW_HDW_BRG_op_SetSpareLED1State(SYS_LED_STATE_t p_LEDState) { simpleLed(kLedBlock, 16, p_LEDState); }
// The second spare LED sits on the next bit of the LED block.
void HDW_HDW_BRG_op_SetSpareLED2State(SYS_LED_STATE_t p_LEDState) { simpleLed(kLedBlock, 32, p_LEDState); }
void HDW_HDW_BRG_op_SetReadyLEDState(SYS_LED_STATE_t p_LEDState) { blinkLed(kReadyLed, p_LEDState); }
void HDW_HDW_BRG_op_SetErrorLEDState(SYS_LED_STATE_t p_LEDState) { blinkLed(kErrorLed, p_LEDState); }
void HDW_HDW_BRG_op_SetRunLEDState(SYS_LED_STATE_t p_LEDState) { blinkLed(kRunLed, p_LEDState); }
void HDW_HDW_BRG_op_SetPowerLEDState(SYS_LED_STATE_t p_LEDState) { blinkLed(kPowerLed, p_LEDState); }

// The pulse functions take the channel number unchecked and leave the range test to channelPulse:
// channel 3 here gives block 51, channel 5 does nothing.
void HDW_HDW_BRG_op_PulseBackflushValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2) {
  channelPulse(p_Channel, 3, 8, p_Polarity, p_Time1, p_Time2);
}
void HDW_HDW_BRG_op_PulseInjectValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2) {
  channelPulse(p_Channel, 4, 2, p_Polarity, p_Time1, p_Time2);
}
void HDW_HDW_BRG_op_PulseSampleValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2) {
  channelPulse(p_Channel, 4, 1, p_Polarity, p_Time1, p_Time2);
}
void HDW_HDW_BRG_op_PulseSwitchValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2) {
  channelPulse(p_Channel, 3, 128, p_Polarity, p_Time1, p_Time2);
}
// Both pump bits go into one command, so the pumps pulse together.
void HDW_HDW_BRG_op_PulseBothPumps(bool p_Polarity, i_t p_Time1, i_t p_Time2) {
  IOCSH_BRIDGE_DiscretePulseWrite(kPumpBlock, 12, p_Polarity ? 1 : 0, p_Time1, p_Time2);
}
void HDW_HDW_BRG_op_PulseBothPumpValves(bool p_Polarity, i_t p_Time1, i_t p_Time2) {
  IOCSH_BRIDGE_DiscretePulseWrite(kPumpBlock, 3, p_Polarity ? 1 : 0, p_Time1, p_Time2);
}
// Drives the same relay bit (4) as SetStartStopOut, but leaves wait4start untouched.
void HDW_HDW_BRG_op_PulseStartOutRelay(bool p_Polarity, i_t p_Time1, i_t p_Time2) {
  IOCSH_BRIDGE_DiscretePulseWrite(kRelayBlock, 4, p_Polarity ? 1 : 0, p_Time1, p_Time2);
}

// Toggles the same bit that SetBuzzerState sets or clears.
void HDW_HDW_BRG_op_SetBuzzerToggle(i_t p_Time1, i_t p_Time2) {
  IOCSH_BRIDGE_DiscretePulseToggle(kBuzzerBlock, 64, p_Time1, p_Time2);
}

// Leaves the error LED as the only one of the four that is lit, then sounds the buzzer, either
// toggling with 1000/1000 or steadily on. Nothing here ends that state; the LEDs and the buzzer
// stay so until they are set again.
void HDW_HDW_BRG_op_NotifyError(bool p_BuzzerToggle) {
  HDW_HDW_BRG_op_SetReadyLEDState(SYS_LED_STATE_OFF_e);
  HDW_HDW_BRG_op_SetRunLEDState(SYS_LED_STATE_OFF_e);
  HDW_HDW_BRG_op_SetErrorLEDState(SYS_LED_STATE_ON_e);
  HDW_HDW_BRG_op_SetPowerLEDState(SYS_LED_STATE_OFF_e);
  if (p_BuzzerToggle) {
    HDW_HDW_BRG_op_SetBuzzerToggle(1000, 1000);
  } else {
    HDW_HDW_BRG_op_SetBuzzerState(SYS_ON_OFF_ON_e);
  }
}

void HDW_HDW_BRG_op_SetContactorState(SYS_ON_OFF_t p_OnOffState) {
  const bool on = p_OnOffState == SYS_ON_OFF_ON_e;
  write(kResetContactorBlock, 64, on, 64);
  // Remembers the commanded state, not a measured one. ReadContactorTurnedOn returns this value,
  // while ReadContactorActivated comes from the discrete-data record.
  if (records().ioc) records().ioc->ContactorTurnedOn = on;
}

// Clearing the output also ends the wait begun by StartRunOut; setting it leaves the wait flag as
// it is.
void HDW_HDW_BRG_op_SetStartStopOut(bool p_DigitalState) {
  if (!p_DigitalState && records().ioc) records().ioc->wait4start = false;
  write(kRelayBlock, 4, p_DigitalState, 4);
}

// The flag is set before the command goes out, so it already stands when the run start takes
// effect.
void HDW_HDW_BRG_op_StartRunOut() {
  if (records().ioc) records().ioc->wait4start = true;
  IOCSH_BRIDGE_StartRun();
}

// Gives a low pulse on bit 32: low, a delay, then high again. The delay sets the pulse width and
// holds up the caller, and the last write must stay last or the line would remain low.
void HDW_HDW_BRG_op_ResetIOES() {
  IOCSH_BRIDGE_DiscreteWrite(kResetContactorBlock, 32, 0);
  OSIF_Delay(10);
  IOCSH_BRIDGE_DiscreteWrite(kResetContactorBlock, 32, 32);
}

// The contactor is commanded off first, so that step does not wait for the loop over the channels.
// The loop then closes the EGC inlet valve of each channel that has a record.
void HDW_HDW_BRG_op_SafeShutdown() {
  HDW_HDW_BRG_op_SetContactorState(SYS_ON_OFF_OFF_e);
  IOCSH_BRIDGE_PeriodicStop();
  for (const HDW_CHAN& chan : records().channels) HDW_PressureBridge_op_CloseEGCInValve(chan.ChannelID);
}

// The counterpart of the periodic stop in SafeShutdown.
void HDW_HDW_BRG_op_RegisterForGCStatus() { IOCSH_BRIDGE_PeriodicRestart(); }
void HDW_HDW_BRG_op_RegisterForTZStatus() {}

// Needs good offsets and a good power supply in the discrete-data record as well as an existing
// channel; otherwise it returns false without changing anything.
bool HDW_HDW_BRG_op_InitializeChannel(i_t p_Channel) {
  const HDW_DD* dd = records().dd.get();
  if (dd == nullptr || !dd->OffsetsOK || !dd->PowerSupplyOK) return false;
  HDW_CHAN* chan = hdw::findChannel(p_Channel);
  if (chan == nullptr) return false;
  // Clears the running pressure average and any calibration in progress, so that no samples from
  // before are mixed with the new offset.
  chan->PressAvgCount = 0;
  chan->PressAvgAccum = 0.0;
  chan->PressOffsetCalibInProgress = false;
  // The stored offset is in thousandths: 1250 becomes 1.25.
  chan->PressureOffset = GC_BRIDGE_ReadChannelPressureOffset(p_Channel) / 1000.0;
  // The ADC check decides the result, for channel 2 with 16 * 2 + 5 = 37. When it fails, the
  // averages and the offset above have already been replaced.
  return HDW_INTERNAL_HDW_op_IsADCReadingOK(validChannel(p_Channel) ? 16 * p_Channel + 5 : 0);
}

void HDW_HDW_BRG_op_DelayDataStreamStart(i_t p_Counts) {
  if (records().dd) records().dd->StartDelayCount = p_Counts;
}

void HDW_HDW_BRG_op_EnableSimulationMode() { records().simulation = true; }

bool HDW_HDW_BRG_op_GetChannelDetect(i_t p_Channel) {
  // One bit per channel: channel 3 gives mask 4. A number outside 1-4 gives mask 0 and so selects
  // no bit.
  const i_t mask = validChannel(p_Channel) ? 1 << (p_Channel - 1) : 0;
  return IOCSH_BRIDGE_DiscreteRead(kDetectBlock, mask) != 0;
}

// Tells whether the channel has a record, without asking the IO controller as GetChannelDetect
// does.
bool HDW_HDW_BRG_op_ReadChannelDetect(i_t p_Channel) { return hdw::findChannel(p_Channel) != nullptr; }

// The Get functions ask the hardware, unit 0 for the IO controller and 16n for channel n; the Read
// functions further down return the revision held in the records.
r_t HDW_HDW_BRG_op_GetIOCSWRevision() { return IOCSH_BRIDGE_IDRead(0); }
r_t HDW_HDW_BRG_op_GetIOESWRevision(i_t p_Channel) { return IOCSH_BRIDGE_IDRead(16 * p_Channel); }

namespace {
// Reads of the discrete-data record: the missing record reads false or 0.0.
bool ddFlag(bool HDW_DD::*flag) { return records().dd && records().dd.get()->*flag; }
r_t ddVolts(r_t HDW_DD::*volts) { return records().dd ? records().dd.get()->*volts : 0.0; }
}  // namespace

bool HDW_HDW_BRG_op_ReadContactorActivated() { return ddFlag(&HDW_DD::ContactorActivated); }
// Reads true when there is no IO controller record, unlike the discrete-data flags, which then
// read false.
bool HDW_HDW_BRG_op_ReadContactorTurnedOn() { return !records().ioc || records().ioc->ContactorTurnedOn; }
bool HDW_HDW_BRG_op_ReadExternalSupplyOK() { return ddFlag(&HDW_DD::ExternalSupplyOK); }
bool HDW_HDW_BRG_op_ReadOptoInputActive() { return ddFlag(&HDW_DD::OptoInputActive); }
bool HDW_HDW_BRG_op_ReadExternalDigitalIn1Active() { return ddFlag(&HDW_DD::ExternalDigitalIn1Active); }
bool HDW_HDW_BRG_op_ReadExternalDigitalIn2Active() { return ddFlag(&HDW_DD::ExternalDigitalIn2Active); }
bool HDW_HDW_BRG_op_ReadExternalReadyInputActive() { return ddFlag(&HDW_DD::ExternalReadyInputActive); }
bool HDW_HDW_BRG_op_ReadContactorControlSwitchActive() { return ddFlag(&HDW_DD::ContactorControlSwitchActive); }
bool HDW_HDW_BRG_op_ReadResyncMechanismActive() { return ddFlag(&HDW_DD::ResyncMechanismActive); }
bool HDW_HDW_BRG_op_ReadServiceSwitchActive() { return ddFlag(&HDW_DD::ServiceSwitchActive); }
r_t HDW_HDW_BRG_op_ReadMainBoardMinus15VoltSupply() { return ddVolts(&HDW_DD::MainBoardMinus15VoltSupply); }
r_t HDW_HDW_BRG_op_ReadMainBoardPlus15VoltSupply() { return ddVolts(&HDW_DD::MainBoardPlus15VoltSupply); }
r_t HDW_HDW_BRG_op_ReadMainBoard5_25VoltSupply() { return ddVolts(&HDW_DD::MainBoard5_25VoltSupply); }
r_t HDW_HDW_BRG_op_ReadMainBoard12VoltSupply() { return ddVolts(&HDW_DD::MainBoard12VoltSupply); }
r_t HDW_HDW_BRG_op_ReadMainBoard5VoltSupply() { return ddVolts(&HDW_DD::MainBoard5VoltSupply); }
r_t HDW_HDW_BRG_op_ReadMainBoardHeaterSupply() { return ddVolts(&HDW_DD::MainBoardHeaterSupply); }
r_t HDW_HDW_BRG_op_ReadMainBoardValveSupply() { return ddVolts(&HDW_DD::MainBoardValveSupply); }
r_t HDW_HDW_BRG_op_ReadMainBoard00_10VoltReference() { return ddVolts(&HDW_DD::MainBoard00_10VoltReference); }
r_t HDW_HDW_BRG_op_ReadMainBoard74_10VoltReference() { return ddVolts(&HDW_DD::MainBoard74_10VoltReference); }
r_t HDW_HDW_BRG_op_ReadMainBoardPrimaryMuxOffset() { return records().amux ? records().amux->Offset_P : 0.0; }
r_t HDW_HDW_BRG_op_ReadMainBoardSecondaryMuxOffset() { return records().amux ? records().amux->Offset_S0 : 0.0; }
i_t HDW_HDW_BRG_op_ReadIOCDebugState() { return records().ioc ? records().ioc->DebugState : 0; }
r_t HDW_HDW_BRG_op_ReadIOCSWRevision() { return records().ioc ? records().ioc->SWRevision : 0.0; }
r_t HDW_HDW_BRG_op_ReadIOESWRevision(i_t p_Channel) {
  const HDW_CHAN* chan = hdw::findChannel(p_Channel);
  return chan ? chan->SoftwareRevision : 0.0;
}

// Marks the failed start-up, signals it with the error LED and a steady buzzer, and then shuts
// down. The flag is lost if the record does not exist yet, but the signal and the shutdown still
// happen.
void HDW_INTERNAL_HDW_op_IocErrorOnStartup() {
  if (records().ioc) records().ioc->ErrorOnStartup = true;
  HDW_HDW_BRG_op_NotifyError(false);
  HDW_HDW_BRG_op_SafeShutdown();
}
