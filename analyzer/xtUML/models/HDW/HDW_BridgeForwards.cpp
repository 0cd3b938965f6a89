// The hardware domain's provided operations of the discrete and analog I/O: each forwards to the
// class operation of the same name and returns its result unchanged.
#include "HDW_Bridge.h"

// The channel number goes through without a range check at this level, as in the other operations
// here that take p_Channel. Whatever limits apply must be kept by the caller or by the class
// operation.
void HDW_BRIDGE_CalibratePressureOffset(i_t p_Channel) { HDW_HDW_BRG_op_CalibratePressureOffset(p_Channel); }
// The valve operations take the wanted state as a plain bool, while the pump, buzzer and contactor
// operations take SYS_ON_OFF_t. The two are different types, so keep each signature in step with
// its class operation when changing one.
void HDW_BRIDGE_ActivateBackflushValve(i_t p_Channel, bool p_ValveState) { HDW_HDW_BRG_op_ActivateBackflushValve(p_Channel, p_ValveState); }
void HDW_BRIDGE_ActivateInjectValve(i_t p_Channel, bool p_ValveState) { HDW_HDW_BRG_op_ActivateInjectValve(p_Channel, p_ValveState); }
void HDW_BRIDGE_ActivateSampleValve(i_t p_Channel, bool p_ValveState) { HDW_HDW_BRG_op_ActivateSampleValve(p_Channel, p_ValveState); }
void HDW_BRIDGE_ActivateSpareValve1(i_t p_Channel, bool p_ValveState) { HDW_HDW_BRG_op_ActivateSpareValve1(p_Channel, p_ValveState); }
void HDW_BRIDGE_ActivateSpareValve2(i_t p_Channel, bool p_ValveState) { HDW_HDW_BRG_op_ActivateSpareValve2(p_Channel, p_ValveState); }
void HDW_BRIDGE_ActivateSpareValve3(i_t p_Channel, bool p_ValveState) { HDW_HDW_BRG_op_ActivateSpareValve3(p_Channel, p_ValveState); }
void HDW_BRIDGE_ActivateSwitchValve(i_t p_Channel, bool p_ValveState) { HDW_HDW_BRG_op_ActivateSwitchValve(p_Channel, p_ValveState); }
void HDW_BRIDGE_SetTCDExcitationControl(i_t p_Channel, SYS_ON_OFF_t p_OnOffState) { HDW_HDW_BRG_op_SetTCDExcitationControl(p_Channel, p_OnOffState); }
// There is no channel argument because the pumps are addressed as a pair here; the two operations
// for a single pump carry the pump's number in their names instead.
void HDW_BRIDGE_ActivateBothPumps(SYS_ON_OFF_t p_OnOffState) { HDW_HDW_BRG_op_ActivateBothPumps(p_OnOffState); }
// Takes a bool like the channel valves, although the matching operation for the pumps themselves
// takes SYS_ON_OFF_t.
void HDW_BRIDGE_ActivateBothPumpValves(bool p_ValveState) { HDW_HDW_BRG_op_ActivateBothPumpValves(p_ValveState); }
void HDW_BRIDGE_SetPump1State(SYS_ON_OFF_t p_OnOffState) { HDW_HDW_BRG_op_SetPump1State(p_OnOffState); }
void HDW_BRIDGE_SetPump2State(SYS_ON_OFF_t p_OnOffState) { HDW_HDW_BRG_op_SetPump2State(p_OnOffState); }
void HDW_BRIDGE_SetExtDigOut1(bool p_DigitalState) { HDW_HDW_BRG_op_SetExtDigOut1(p_DigitalState); }
void HDW_BRIDGE_SetExtDigOut2(bool p_DigitalState) { HDW_HDW_BRG_op_SetExtDigOut2(p_DigitalState); }
void HDW_BRIDGE_SetExtRelay1(bool p_RelayState) { HDW_HDW_BRG_op_SetExtRelay1(p_RelayState); }
void HDW_BRIDGE_SetExtRelay2(bool p_RelayState) { HDW_HDW_BRG_op_SetExtRelay2(p_RelayState); }
// Ready, open/close and enable/disable each have their own enumeration. The forward hands the
// enumerator on as it is, so any mapping to an output level happens below this layer.
void HDW_BRIDGE_SetReadyOut(SYS_READY_NOTREADY_t p_ReadyState) { HDW_HDW_BRG_op_SetReadyOut(p_ReadyState); }
void HDW_BRIDGE_SetInternalSwitch1(SYS_OPEN_CLOSE_t p_OpenClose) { HDW_HDW_BRG_op_SetInternalSwitch1(p_OpenClose); }
void HDW_BRIDGE_SetInternalSwitch2(SYS_OPEN_CLOSE_t p_OpenClose) { HDW_HDW_BRG_op_SetInternalSwitch2(p_OpenClose); }
void HDW_BRIDGE_SetBatteryChargerControl(SYS_ENABLE_DISABLE_t p_EnabDisab) { HDW_HDW_BRG_op_SetBatteryChargerControl(p_EnabDisab); }
void HDW_BRIDGE_SetBuzzerState(SYS_ON_OFF_t p_OnOffState) { HDW_HDW_BRG_op_SetBuzzerState(p_OnOffState); }
// Takes no state argument, unlike the other Set operations around it, so the caller cannot choose
// a level here.
void HDW_BRIDGE_SetStartRunOutState() { HDW_HDW_BRG_op_SetStartRunOutState(); }
void HDW_BRIDGE_SetServCommLEDState(SYS_LED_STATE_t p_LEDState) { HDW_HDW_BRG_op_SetServCommLEDState(p_LEDState); }
void HDW_BRIDGE_SetServErrorLEDState(SYS_LED_STATE_t p_LEDState) { HDW_HDW_BRG_op_SetServErrorLEDState(p_LEDState); }
void HDW_BRIDGE_SetSpareLED1State(SYS_LED_STATE_t p_LEDState) { HDW_HDW_BRG_op_SetSpareLED1State(p_LEDState); }
void HDW_BRIDGE_SetSpareLED2State(SYS_LED_STATE_t p_LEDState) { HDW_HDW_BRG_op_SetSpareLED2State(p_LEDState); }
void HDW_BRIDGE_SetReadyLEDState(SYS_LED_STATE_t p_LEDState) { HDW_HDW_BRG_op_SetReadyLEDState(p_LEDState); }
void HDW_BRIDGE_SetErrorLEDState(SYS_LED_STATE_t p_LEDState) { HDW_HDW_BRG_op_SetErrorLEDState(p_LEDState); }
void HDW_BRIDGE_SetRunLEDState(SYS_LED_STATE_t p_LEDState) { HDW_HDW_BRG_op_SetRunLEDState(p_LEDState); }
void HDW_BRIDGE_SetPowerLEDState(SYS_LED_STATE_t p_LEDState) { HDW_HDW_BRG_op_SetPowerLEDState(p_LEDState); }
// The pulse operations take the polarity first and then two times of the same type i_t. Swapped
// times would still compile, so the order p_Time1, p_Time2 has to be kept by hand along the whole
// call chain. The unit of the times is not converted here.
void HDW_BRIDGE_PulseBackflushValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2) { HDW_HDW_BRG_op_PulseBackflushValve(p_Channel, p_Polarity, p_Time1, p_Time2); }
void HDW_BRIDGE_PulseInjectValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2) { HDW_HDW_BRG_op_PulseInjectValve(p_Channel, p_Polarity, p_Time1, p_Time2); }
void HDW_BRIDGE_PulseSampleValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2) { HDW_HDW_BRG_op_PulseSampleValve(p_Channel, p_Polarity, p_Time1, p_Time2); }
void HDW_BRIDGE_PulseSwitchValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2) { HDW_HDW_BRG_op_PulseSwitchValve(p_Channel, p_Polarity, p_Time1, p_Time2); }
// Same argument order as the valve pulses but without the channel, so the polarity moves to first
// place. A channel number passed by mistake in that place would convert silently to bool.
void HDW_BRIDGE_PulseBothPumps(bool p_Polarity, i_t p_Time1, i_t p_Time2) { HDW_HDW_BRG_op_PulseBothPumps(p_Polarity, p_Time1, p_Time2); }
void HDW_BRIDGE_PulseBothPumpValves(bool p_Polarity, i_t p_Time1, i_t p_Time2) { HDW_HDW_BRG_op_PulseBothPumpValves(p_Polarity, p_Time1, p_Time2); }
void HDW_BRIDGE_PulseStartOutRelay(bool p_Polarity, i_t p_Time1, i_t p_Time2) { HDW_HDW_BRG_op_PulseStartOutRelay(p_Polarity, p_Time1, p_Time2); }
// Takes the two times without a polarity, in contrast to the pulse operations above.
void HDW_BRIDGE_SetBuzzerToggle(i_t p_Time1, i_t p_Time2) { HDW_HDW_BRG_op_SetBuzzerToggle(p_Time1, p_Time2); }
// The argument only says whether the buzzer is to toggle; the error itself is not passed along.
void HDW_BRIDGE_NotifyError(bool p_BuzzerToggle) { HDW_HDW_BRG_op_NotifyError(p_BuzzerToggle); }
void HDW_BRIDGE_SetContactorState(SYS_ON_OFF_t p_OnOffState) { HDW_HDW_BRG_op_SetContactorState(p_OnOffState); }
void HDW_BRIDGE_SetStartStopOut(bool p_DigitalState) { HDW_HDW_BRG_op_SetStartStopOut(p_DigitalState); }
void HDW_BRIDGE_StartRunOut() { HDW_HDW_BRG_op_StartRunOut(); }
void HDW_BRIDGE_ResetIOES() { HDW_HDW_BRG_op_ResetIOES(); }
void HDW_BRIDGE_SafeShutdown() { HDW_HDW_BRG_op_SafeShutdown(); }
void HDW_BRIDGE_RegisterForGCStatus() { HDW_HDW_BRG_op_RegisterForGCStatus(); }
void HDW_BRIDGE_RegisterForTZStatus() { HDW_HDW_BRG_op_RegisterForTZStatus(); }
// The bool result is the caller's only sign of the outcome at this level, so it should not be
// dropped without thought. Nothing is retried or logged here.
bool HDW_BRIDGE_InitializeChannel(i_t p_Channel) { return HDW_HDW_BRG_op_InitializeChannel(p_Channel); }
void HDW_BRIDGE_DelayDataStreamStart(i_t p_Counts) { HDW_HDW_BRG_op_DelayDataStreamStart(p_Counts); }
void HDW_BRIDGE_EnableSimulationMode() { HDW_HDW_BRG_op_EnableSimulationMode(); }
// The Get and the Read form of the channel detection go to two separate class operations. They are
// not aliases, so do not replace one with the other without comparing the two operations behind
// them.
bool HDW_BRIDGE_GetChannelDetect(i_t p_Channel) { return HDW_HDW_BRG_op_GetChannelDetect(p_Channel); }
bool HDW_BRIDGE_ReadChannelDetect(i_t p_Channel) { return HDW_HDW_BRG_op_ReadChannelDetect(p_Channel); }
// The software revisions also exist in a Get and a Read form, each with its own class operation.
// Both return r_t, so compare them with the usual care for floating-point values.
r_t HDW_BRIDGE_GetIOCSWRevision() { return HDW_HDW_BRG_op_GetIOCSWRevision(); }
// This revision is asked for per channel, whereas the IOC revision above needs no channel.
r_t HDW_BRIDGE_GetIOESWRevision(i_t p_Channel) { return HDW_HDW_BRG_op_GetIOESWRevision(p_Channel); }
bool HDW_BRIDGE_ReadContactorActivated() { return HDW_HDW_BRG_op_ReadContactorActivated(); }
bool HDW_BRIDGE_ReadContactorTurnedOn() { return HDW_HDW_BRG_op_ReadContactorTurnedOn(); }
bool HDW_BRIDGE_ReadExternalSupplyOK() { return HDW_HDW_BRG_op_ReadExternalSupplyOK(); }
// The supply, reference and offset readings are returned as r_t without scaling or rounding, so a
// caller sees exactly the number that the class operation computed.
r_t HDW_BRIDGE_ReadMainBoard12VoltSupply() { return HDW_HDW_BRG_op_ReadMainBoard12VoltSupply(); }
i_t HDW_BRIDGE_ReadIOCDebugState() { return HDW_HDW_BRG_op_ReadIOCDebugState(); }
r_t HDW_BRIDGE_ReadIOESWRevision(i_t p_Channel) { return HDW_HDW_BRG_op_ReadIOESWRevision(p_Channel); }
r_t HDW_BRIDGE_ReadIOCSWRevision() { return HDW_HDW_BRG_op_ReadIOCSWRevision(); }
bool HDW_BRIDGE_ReadOptoInputActive() { return HDW_HDW_BRG_op_ReadOptoInputActive(); }
bool HDW_BRIDGE_ReadExternalDigitalIn1Active() { return HDW_HDW_BRG_op_ReadExternalDigitalIn1Active(); }
bool HDW_BRIDGE_ReadExternalDigitalIn2Active() { return HDW_HDW_BRG_op_ReadExternalDigitalIn2Active(); }
bool HDW_BRIDGE_ReadExternalReadyInputActive() { return HDW_HDW_BRG_op_ReadExternalReadyInputActive(); }
bool HDW_BRIDGE_ReadContactorControlSwitchActive() { return HDW_HDW_BRG_op_ReadContactorControlSwitchActive(); }
bool HDW_BRIDGE_ReadResyncMechanismActive() { return HDW_HDW_BRG_op_ReadResyncMechanismActive(); }
bool HDW_BRIDGE_ReadServiceSwitchActive() { return HDW_HDW_BRG_op_ReadServiceSwitchActive(); }
r_t HDW_BRIDGE_ReadMainBoardMinus15VoltSupply() { return HDW_HDW_BRG_op_ReadMainBoardMinus15VoltSupply(); }
r_t HDW_BRIDGE_ReadMainBoardPlus15VoltSupply() { return HDW_HDW_BRG_op_ReadMainBoardPlus15VoltSupply(); }
r_t HDW_BRIDGE_ReadMainBoard5_25VoltSupply() { return HDW_HDW_BRG_op_ReadMainBoard5_25VoltSupply(); }
r_t HDW_BRIDGE_ReadMainBoard5VoltSupply() { return HDW_HDW_BRG_op_ReadMainBoard5VoltSupply(); }
r_t HDW_BRIDGE_ReadMainBoardHeaterSupply() { return HDW_HDW_BRG_op_ReadMainBoardHeaterSupply(); }
r_t HDW_BRIDGE_ReadMainBoardValveSupply() { return HDW_HDW_BRG_op_ReadMainBoardValveSupply(); }
r_t HDW_BRIDGE_ReadMainBoard00_10VoltReference() { return HDW_HDW_BRG_op_ReadMainBoard00_10VoltReference(); }
r_t HDW_BRIDGE_ReadMainBoard74_10VoltReference() { return HDW_HDW_BRG_op_ReadMainBoard74_10VoltReference(); }
r_t HDW_BRIDGE_ReadMainBoardPrimaryMuxOffset() { return HDW_HDW_BRG_op_ReadMainBoardPrimaryMuxOffset(); }
r_t HDW_BRIDGE_ReadMainBoardSecondaryMuxOffset() { return HDW_HDW_BRG_op_ReadMainBoardSecondaryMuxOffset(); }
// Alarm temperatures are whole numbers of type i_t, while alarm pressures are r_t. The cabinet
// check follows the same split: it compares an i_t temperature and an r_t pressure with their
// limits.
i_t HDW_BRIDGE_ReadUpperAlarmTemp() { return HDW_HDW_BRG_op_ReadUpperAlarmTemp(); }
i_t HDW_BRIDGE_ReadLowerAlarmTemp() { return HDW_HDW_BRG_op_ReadLowerAlarmTemp(); }
r_t HDW_BRIDGE_ReadUpperAlarmPressure() { return HDW_HDW_BRG_op_ReadUpperAlarmPressure(); }
r_t HDW_BRIDGE_ReadLowerAlarmPressure() { return HDW_HDW_BRG_op_ReadLowerAlarmPressure(); }
// The temperature limits are written without a result, so a caller gets no answer on whether the
// value was taken. The pressure limits below do return a bool.
void HDW_BRIDGE_WriteUpperAlarmTemp(i_t p_AlarmTemp) { HDW_HDW_BRG_op_WriteUpperAlarmTemp(p_AlarmTemp); }
void HDW_BRIDGE_WriteLowerAlarmTemp(i_t p_AlarmTemp) { HDW_HDW_BRG_op_WriteLowerAlarmTemp(p_AlarmTemp); }
// The two limits are written one at a time and no check against the other limit is made here. The
// cabinet check raises an alarm above the upper limit and releases it below the lower one, so the
// pair works as a hysteresis only while lower stays under upper.
bool HDW_BRIDGE_WriteUpperAlarmPressure(r_t p_Pressure) { return HDW_HDW_BRG_op_WriteUpperAlarmPressure(p_Pressure); }
bool HDW_BRIDGE_WriteLowerAlarmPressure(r_t p_Pressure) { return HDW_HDW_BRG_op_WriteLowerAlarmPressure(p_Pressure); }
// HDW_SAFECTRL_ReadAlarmStatus calls the same class operation directly, so both ways of asking
// give the same answer.
bool HDW_BRIDGE_ReadPressureTempAlarmStatus() { return HDW_HDW_BRG_op_ReadPressureTempAlarmStatus(); }
