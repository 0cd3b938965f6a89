// The instrument domain's interface for the method, status and setup bridges: each operation
// forwards unchanged to the bridge's operation of the same name. The pressure and detector domains'
// reading ports end in the status bridge too.
#include "GC_UiBridgeFacade.h"
#include "GC_UiBridges.h"
#include "InstrumentServices.h"

// Gives callers one flat set of functions and hands each call to one of three groups of
// operations: method settings first, then status values and events, then setup. It holds no state
// and checks nothing, so channel numbers and values arrive below as the caller gave them, and a
// result comes back untouched. Most write calls return a bool that is passed up and must be looked
// at by the caller. Measured values enter through the accept calls and are fetched through the
// read calls, both ending in the status group.
i_t GC_BRIDGE_ReadRunTime(i_t p_Channel) { return GC_UI_MBRG_op_ReadRunTime(p_Channel); }
i_t GC_BRIDGE_ReadInjectionPeriod(i_t p_Channel) { return GC_UI_MBRG_op_ReadInjectionPeriod(p_Channel); }
i_t GC_BRIDGE_ReadPostSwitchValveDelayPeriod(i_t p_Channel) { return GC_UI_MBRG_op_ReadPostSwitchValveDelayPeriod(p_Channel); }
SYS_ON_OFF_t GC_BRIDGE_ReadTCDPowerState(i_t p_Channel) { return GC_UI_MBRG_op_ReadTCDPowerState(p_Channel); }
// True means the channel is switched off, the same sense as IsDisabled in the state machine, which
// skips such channels.
bool GC_BRIDGE_ReadChannelDisable(i_t p_Channel) { return GC_UI_MBRG_op_ReadChannelDisable(p_Channel); }
// A real number, unlike the whole-number periods around it. The injection timing multiplies its
// backflush time by 1000 and truncates to ms, so 0.25 s gives 250 ms.
r_t GC_BRIDGE_ReadBackflushPeriod(i_t p_Channel) { return GC_UI_MBRG_op_ReadBackflushPeriod(p_Channel); }
bool GC_BRIDGE_ReadChanToClean(i_t p_Channel) { return GC_UI_MBRG_op_ReadChanToClean(p_Channel); }
i_t GC_BRIDGE_ReadCleaningCycleMinutes() { return GC_UI_MBRG_op_ReadCleaningCycleMinutes(); }
i_t GC_BRIDGE_ReadStabilizationTime() { return GC_UI_MBRG_op_ReadStabilizationTime(); }
// Units differ between the method's times. The injection timing multiplies SamplingTime by 1000
// but adds EquilibrationTime, PressurizingTime and PostPumpDelayTime as they are: 2 and 500 stand
// for 2000 ms and 500 ms.
i_t GC_BRIDGE_ReadSamplingTime() { return GC_UI_MBRG_op_ReadSamplingTime(); }
i_t GC_BRIDGE_ReadEquilibrationTime() { return GC_UI_MBRG_op_ReadEquilibrationTime(); }
i_t GC_BRIDGE_ReadPressurizationTime() { return GC_UI_MBRG_op_ReadPressurizationTime(); }
i_t GC_BRIDGE_ReadPostPumpDelayTime() { return GC_UI_MBRG_op_ReadPostPumpDelayTime(); }
// In the injection timing this minimum, in seconds, counts only when there is a backflush: with
// sampling 5 and minimum 8, sampling starts at 3000 ms and ends at 8000 ms.
i_t GC_BRIDGE_ReadBFMinimalSamplingPeriod() { return GC_UI_MBRG_op_ReadBFMinimalSamplingPeriod(); }
SYS_START_RUN_MODE_t GC_BRIDGE_ReadStartRunMode() { return GC_UI_MBRG_op_ReadStartRunMode(); }
// An action among the reads: it takes no channel, so a caller cannot limit it to one.
bool GC_BRIDGE_ForceClearAllErrors() { return GC_UI_MBRG_op_ForceClearAllErrors(); }
bool GC_BRIDGE_WriteStabilizationTime(i_t p_iTime) { return GC_UI_MBRG_op_WriteStabilizationTime(p_iTime); }
bool GC_BRIDGE_WriteSamplingTime(i_t p_iTime) { return GC_UI_MBRG_op_WriteSamplingTime(p_iTime); }
bool GC_BRIDGE_WriteEquilibrationTime(i_t p_iTime) { return GC_UI_MBRG_op_WriteEquilibrationTime(p_iTime); }
bool GC_BRIDGE_WritePressurizationTime(i_t p_iTime) { return GC_UI_MBRG_op_WritePressurizationTime(p_iTime); }
bool GC_BRIDGE_WritePostPumpDelayTime(i_t p_iTime) { return GC_UI_MBRG_op_WritePostPumpDelayTime(p_iTime); }
bool GC_BRIDGE_WriteBFMinimalSamplingPeriod(i_t p_Period) { return GC_UI_MBRG_op_WriteBFMinimalSamplingPeriod(p_Period); }
bool GC_BRIDGE_WriteRunTime(i_t p_Channel, i_t p_Period) { return GC_UI_MBRG_op_WriteRunTime(p_Channel, p_Period); }
bool GC_BRIDGE_WriteInjectionPeriod(i_t p_Channel, i_t p_Period) { return GC_UI_MBRG_op_WriteInjectionPeriod(p_Channel, p_Period); }
bool GC_BRIDGE_WritePostSwitchValveDelayPeriod(i_t p_Channel, i_t p_Period) { return GC_UI_MBRG_op_WritePostSwitchValveDelayPeriod(p_Channel, p_Period); }
// The value comes first and the channel second, the reverse of the other channel writes here. Both
// are numbers that convert into each other, so swapped arguments still compile.
bool GC_BRIDGE_WriteBackflushPeriod(r_t p_BackFlushPeriod, i_t p_Channel) { return GC_UI_MBRG_op_WriteBackflushPeriod(p_BackFlushPeriod, p_Channel); }
bool GC_BRIDGE_WriteColumnTempSetpoint(i_t p_Channel, i_t p_iTemperature) { return GC_UI_MBRG_op_WriteColumnTempSetpoint(p_Channel, p_iTemperature); }
bool GC_BRIDGE_WriteInjectorTempSetpoint(i_t p_Channel, i_t p_iTemperature) { return GC_UI_MBRG_op_WriteInjectorTempSetpoint(p_Channel, p_iTemperature); }
bool GC_BRIDGE_WriteSampleLineTempSetpoint(i_t p_Channel, i_t p_iTemperature) { return GC_UI_MBRG_op_WriteSampleLineTempSetpoint(p_Channel, p_iTemperature); }
// True switches the channel off, while in the next function true selects the channel. Take care
// when passing the same flag to both.
bool GC_BRIDGE_WriteChannelDisable(i_t p_Channel, bool p_Disable) { return GC_UI_MBRG_op_WriteChannelDisable(p_Channel, p_Disable); }
bool GC_BRIDGE_WriteChanToClean(i_t p_Channel, bool p_Enable) { return GC_UI_MBRG_op_WriteChanToClean(p_Channel, p_Enable); }
bool GC_BRIDGE_WriteTCDPowerState(i_t p_Channel, SYS_ON_OFF_t p_OnOff) { return GC_UI_MBRG_op_WriteTCDPowerState(p_Channel, p_OnOff); }
bool GC_BRIDGE_WriteStartRunMode(SYS_START_RUN_MODE_t p_StartRunMode) { return GC_UI_MBRG_op_WriteStartRunMode(p_StartRunMode); }
// From here on calls go to the status group. The accept functions return nothing, so a caller gets
// no sign of whether a value was used.
void GC_BRIDGE_AcceptCabinetTemp(i_t p_Temperature) { GC_UI_STBRG_op_AcceptCabinetTemp(p_Temperature); }
void GC_BRIDGE_AcceptAmbientTemp(i_t p_Channel, i_t p_Temperature) { GC_UI_STBRG_op_AcceptAmbientTemp(p_Channel, p_Temperature); }
void GC_BRIDGE_AcceptColumnPressureStatus(i_t p_Channel, r_t p_PressStatus) { GC_UI_STBRG_op_AcceptColumnPressureStatus(p_Channel, p_PressStatus); }
void GC_BRIDGE_AcceptCabinetPressure(r_t p_Pressure) { GC_UI_STBRG_op_AcceptCabinetPressure(p_Pressure); }
void GC_BRIDGE_AcceptBackupBatteryVoltage(r_t p_Voltage) { GC_UI_STBRG_op_AcceptBackupBatteryVoltage(p_Voltage); }
void GC_BRIDGE_AcceptBattery1Voltage(r_t p_Voltage) { GC_UI_STBRG_op_AcceptBattery1Voltage(p_Voltage); }
void GC_BRIDGE_AcceptBattery2Voltage(r_t p_Voltage) { GC_UI_STBRG_op_AcceptBattery2Voltage(p_Voltage); }
void GC_BRIDGE_AcceptExternalSupplyVoltage(r_t p_Voltage) { GC_UI_STBRG_op_AcceptExternalSupplyVoltage(p_Voltage); }
// The first argument is the number of an analog input, not a channel.
void GC_BRIDGE_AcceptExternalAnalogInput(i_t p_InputID, r_t p_Voltage) { GC_UI_STBRG_op_AcceptExternalAnalogInput(p_InputID, p_Voltage); }
void GC_BRIDGE_AcceptContactorState(bool p_Activated) { GC_UI_STBRG_op_AcceptContactorState(p_Activated); }
void GC_BRIDGE_AcceptExternalOptoIn(bool p_Activated) { GC_UI_STBRG_op_AcceptExternalOptoIn(p_Activated); }
void GC_BRIDGE_AcceptExternalSupplyOK(bool p_OK) { GC_UI_STBRG_op_AcceptExternalSupplyOK(p_OK); }
void GC_BRIDGE_AcceptExternalReadyIn(bool p_Activated) { GC_UI_STBRG_op_AcceptExternalReadyIn(p_Activated); }
// Takes no level, unlike the opto and ready inputs: the call itself is the message, so it should
// be made once per start signal.
void GC_BRIDGE_AcceptExternalStartIn() { GC_UI_STBRG_op_AcceptExternalStartIn(); }
void GC_BRIDGE_AcceptNewInitialPressure() { GC_UI_STBRG_op_AcceptNewInitialPressure(); }
// The measurement id travels with the signal and must stay between channel and value; channel and
// id have the same type, so the compiler does not notice a swap.
void GC_BRIDGE_AcceptTCDSignal(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal) { GC_UI_STBRG_op_AcceptTCDSignal(p_Channel, p_MeasurementId, p_Signal); }
void GC_BRIDGE_RunStartDetected() { GC_UI_STBRG_op_RunStartDetected(); }
void GC_BRIDGE_ChromatogramIsStored() { GC_UI_STBRG_op_ChromatogramIsStored(); }
i_t GC_BRIDGE_ReadCabinetTempStatus() { return GC_UI_STBRG_op_ReadCabinetTempStatus(); }
r_t GC_BRIDGE_ReadCabinetPressStatus() { return GC_UI_STBRG_op_ReadCabinetPressStatus(); }
r_t GC_BRIDGE_ReadSupplyVoltageStatus() { return GC_UI_STBRG_op_ReadSupplyVoltageStatus(); }
r_t GC_BRIDGE_ReadBackupBatteryVoltage() { return GC_UI_STBRG_op_ReadBackupBatteryVoltage(); }
r_t GC_BRIDGE_ReadBattery1Voltage() { return GC_UI_STBRG_op_ReadBattery1Voltage(); }
r_t GC_BRIDGE_ReadBattery2Voltage() { return GC_UI_STBRG_op_ReadBattery2Voltage(); }
bool GC_BRIDGE_ReadContactorState() { return GC_UI_STBRG_op_ReadContactorState(); }
bool GC_BRIDGE_ReadExternalOptoIn() { return GC_UI_STBRG_op_ReadExternalOptoIn(); }
// The argument is unnamed and dropped: the operation below takes none, so each value passed gives
// the same reading. The parameter only keeps the signature.
bool GC_BRIDGE_ReadExternalReadyIn(i_t) { return GC_UI_STBRG_op_ReadExternalReadyIn(); }
bool GC_BRIDGE_ReadExternalStartReceived() { return GC_UI_STBRG_op_ReadExternalStartReceived(); }
bool GC_BRIDGE_ReadExternalStopReceived() { return GC_UI_STBRG_op_ReadExternalStopReceived(); }
bool GC_BRIDGE_ReadExternalSupplyOK() { return GC_UI_STBRG_op_ReadExternalSupplyOK(); }
r_t GC_BRIDGE_ReadExternalAnalogInput(i_t p_ExternalAnalogInput) { return GC_UI_STBRG_op_ReadExternalAnalogInput(p_ExternalAnalogInput); }
i_t GC_BRIDGE_ReadAmbientTempStatus(i_t p_Channel) { return GC_UI_STBRG_op_ReadAmbientTempStatus(p_Channel); }
// Returns the measured figure as a real number, whereas the next function returns a ready or
// not-ready verdict for the same channel.
r_t GC_BRIDGE_ReadColumnHeadPressureActual(i_t p_Channel) { return GC_UI_STBRG_op_ReadColumnHeadPressureActual(p_Channel); }
SYS_READY_NOTREADY_t GC_BRIDGE_ReadColumnHeadPressureStatus(i_t p_Channel) { return GC_UI_STBRG_op_ReadColumnHeadPressureStatus(p_Channel); }
SYS_READY_NOTREADY_t GC_BRIDGE_ReadColumnTempReadyStatus(i_t p_Channel) { return GC_UI_STBRG_op_ReadColumnTempReadyStatus(p_Channel); }
SYS_READY_NOTREADY_t GC_BRIDGE_ReadInjectorTempReadyStatus(i_t p_Channel) { return GC_UI_STBRG_op_ReadInjectorTempReadyStatus(p_Channel); }
// The channel is dropped here too, so the answer is the same for channel 1 and channel 4, although
// the sample line set point is written per channel.
SYS_READY_NOTREADY_t GC_BRIDGE_ReadSampleLineTempReadyStatus(i_t) { return GC_UI_STBRG_op_ReadSampleLineTempReadyStatus(); }
bool GC_BRIDGE_TCDcalibrated(i_t p_Channel) { return GC_UI_STBRG_op_TCDcalibrated(p_Channel); }
r_t GC_BRIDGE_ReadTCDsignalStatus(i_t p_Channel) { return GC_UI_STBRG_op_ReadTCDsignalStatus(p_Channel); }
i_t GC_BRIDGE_ReadRunTimeMsecStatus() { return GC_UI_STBRG_op_ReadRunTimeMsecStatus(); }
// Returns a bare number, so a caller must know the state numbering to read it.
i_t GC_BRIDGE_DebugReadINSState() { return GC_UI_STBRG_op_DebugReadINSState(); }
i_t GC_BRIDGE_DebugReadINSOPERState() { return GC_UI_STBRG_op_DebugReadINSOPERState(); }
bool GC_BRIDGE_ReadInstrumentEDSIntegrity() { return GC_UI_STBRG_op_ReadInstrumentEDSIntegrity(); }
bool GC_BRIDGE_ReadChannelEDSIntegrity(i_t p_Channel) { return GC_UI_STBRG_op_ReadChannelEDSIntegrity(p_Channel); }
bool GC_BRIDGE_ReadAnalyticalModuleEDSIntegrity(i_t p_Channel) {
  return GC_UI_STBRG_op_ReadAnalyticalModuleEDSIntegrity(p_Channel);
}
i_t GC_BRIDGE_DebugReadTCDState(i_t p_Channel) { return GC_UI_STBRG_op_DebugReadTCDState(p_Channel); }
i_t GC_BRIDGE_DebugReadPMState(i_t p_Channel) { return GC_UI_STBRG_op_DebugReadPMState(p_Channel); }
// The setup group starts here.
SYS_CARRIER_GAS_TYPE_t GC_BRIDGE_ReadCarrierGas(i_t p_Channel) { return GC_UI_SUBRG_op_ReadCarrierGas(p_Channel); }
// The value again comes before the channel, as in the backflush write.
bool GC_BRIDGE_WriteCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel) { return GC_UI_SUBRG_op_WriteCarrierGas(p_CarrierGas, p_Channel); }
bool GC_BRIDGE_ReadExternalReadyWaitEnabled() { return GC_UI_SUBRG_op_ReadExternalReadyWaitEnabled(); }
bool GC_BRIDGE_ReadFlushCycleActive() { return GC_UI_SUBRG_op_ReadFlushCycleActive(); }
bool GC_BRIDGE_ReadInContinuousFlowMode() { return GC_UI_SUBRG_op_ReadInContinuousFlowMode(); }
i_t GC_BRIDGE_ReadNumberOfFlushCycles() { return GC_UI_SUBRG_op_ReadNumberOfFlushCycles(); }
bool GC_BRIDGE_WriteExternalReadyWaitEnabled(bool p_Enable) { return GC_UI_SUBRG_op_WriteExternalReadyWaitEnabled(p_Enable); }
// The instrument tests its FlushCycleActive field once, on entering its flushing state; a later
// change does not alter the choice made there.
bool GC_BRIDGE_WriteFlushCycleActive(bool p_Active) { return GC_UI_SUBRG_op_WriteFlushCycleActive(p_Active); }
bool GC_BRIDGE_WriteNumberOfFlushCycles(i_t p_Cycles) { return GC_UI_SUBRG_op_WriteNumberOfFlushCycles(p_Cycles); }
// The instrument's field of this name decides the sample valves when it becomes operational and is
// copied into each injection's method, where it turns the pumps off and keeps the sample valve on.
bool GC_BRIDGE_WriteInContinuousFlowMode(bool p_Mode) { return GC_UI_SUBRG_op_WriteInContinuousFlowMode(p_Mode); }
i_t GC_BRIDGE_ReadInstrumentIP() { return GC_UI_SUBRG_op_ReadInstrumentIP(); }
i_t GC_BRIDGE_ReadInstrumentSubnetMask() { return GC_UI_SUBRG_op_ReadInstrumentSubnetMask(); }
i_t GC_BRIDGE_ReadInstrumentDefaultGateway() { return GC_UI_SUBRG_op_ReadInstrumentDefaultGateway(); }
// The whole address travels in one integer. Address, mask and gateway are three separate writes,
// each with its own result, so one may be refused after another has been accepted.
bool GC_BRIDGE_WriteInstrumentIP(i_t p_IP) { return GC_UI_SUBRG_op_WriteInstrumentIP(p_IP); }
bool GC_BRIDGE_WriteInstrumentSubnetMask(i_t p_SubnetMask) { return GC_UI_SUBRG_op_WriteInstrumentSubnetMask(p_SubnetMask); }
bool GC_BRIDGE_WriteInstrumentDefaultGateway(i_t p_Gateway) { return GC_UI_SUBRG_op_WriteInstrumentDefaultGateway(p_Gateway); }
// Gives one character per call, so a caller reads the name position by position.
i_t GC_BRIDGE_ReadInstrumentName(i_t p_CharacterPosition) { return GC_UI_SUBRG_op_ReadInstrumentName(p_CharacterPosition); }
// The character code comes first and the position second. Both are i_t, so a swap compiles without
// a warning. A name needs one call per character, and a reader in between can see a mix of old and
// new.
bool GC_BRIDGE_WriteInstrumentName(i_t p_AsciiValue, i_t p_CharacterPosition) { return GC_UI_SUBRG_op_WriteInstrumentName(p_AsciiValue, p_CharacterPosition); }
// Returns nothing despite its name, so the version does not come back to the caller as a result.
void GC_BRIDGE_ReadInstrumentSoftwareVersion() { GC_UI_SUBRG_op_ReadInstrumentSoftwareVersion(); }

