#pragma once
// Operations of the hardware domain (domain 6): the periodic-data entry, the ADC conversions and
// the ports of directly driven channels. All run on the model thread with the data lock held.
#include "EscherTypes.h"
#include "SYS_Enums.h"

// One periodic record of the IO controller: the newest code of one ADC slot, the eight digital
// bits and one sample of each detector.
void HDW_PDR_op_ReceivePeriodicData(i_t p_ADCdata, i_t p_ADCid, bool p_Bit0, bool p_Bit1, bool p_Bit2, bool p_Bit3,
                                    bool p_Bit4, bool p_Bit5, bool p_Bit6, bool p_BitSelect, i_t p_Det1data,
                                    i_t p_Det1range, i_t p_Det2data, i_t p_Det2range, i_t p_Det3data,
                                    i_t p_Det3range, i_t p_Det4data, i_t p_Det4range);

// Converts one slot voltage and hands it on; false only outside periodic mode for a reading out
// of range.
bool HDW_INTERNAL_HDW_op_ComputeADCSignal(i_t p_ADCid, bool p_InPeriodicMode, r_t p_Volts);
// Reads the slot from the IO controller and checks it outside periodic mode.
bool HDW_INTERNAL_HDW_op_IsADCReadingOK(i_t p_ADCid);
// Code of a slot in volts, after its multiplexer's offset. A direct read divides codes of PCB
// type 512 by 65535 instead of 1048575.
r_t HDW_INTERNAL_HDW_op_CodeToVolts(i_t p_ADCcode, i_t p_ADCid, bool p_InPeriodicMode);
// Only meaningful for 0 < V < 2.5 (callers check).
i_t HDW_INTERNAL_HDW_op_ConvertNTCReading2DegreesC(r_t p_Volts);
r_t HDW_INTERNAL_HDW_op_ConvertPT100Reading2DegreesC(r_t p_Volts, r_t p_VoltsRef);
r_t HDW_INTERNAL_HDW_op_ConvertPressureSensor2Pascal(r_t p_Offset, r_t p_Volts);
SYS_PGA_SETTING_t HDW_INTERNAL_HDW_op_ConvertIntToGain(i_t p_Value);
i_t HDW_INTERNAL_HDW_op_UpdateOffset(i_t p_ADCcode, i_t p_ADCid);
bool HDW_INTERNAL_HDW_op_IsADCfault(i_t p_ADCid, i_t p_channel, i_t p_limit, SYS_MSG_t p_msg, bool p_reportfault);
void HDW_INTERNAL_HDW_op_ResetADCfault(i_t p_ADCid, i_t p_channel);
void HDW_INTERNAL_HDW_op_DebugStoreIocState(i_t p_Index);
void HDW_INTERNAL_HDW_op_DebugStoreIOCLastAdc(i_t p_Index);

// Readings handed up to the channel-control domains.
void HDW_TEMP_HW_TemperatureReading(i_t p_Channel, SYS_TZONE_t p_Position, r_t p_Temperature);
void HDW_TEMP_HW_ErrorReading(i_t p_Channel, bool p_ConsideredFatal, SYS_TZONE_t p_Position);
void HDW_TCD_HW_DetectorSignalReading(bool p_AutoZeroUpdateSlot, i_t p_Channel, i_t p_MeasurementId,
                                      SYS_PGA_SETTING_t p_Range, i_t p_Signal);
void HDW_TCD_HW_ErrorReading(bool p_AutoZeroUpdateSlot, i_t p_Channel, SYS_PGA_SETTING_t p_Range, i_t p_Signal);
void HDW_TCD_HW_FilamentCurrentReading(i_t p_Channel, r_t p_Value);
void HDW_TCD_HW_FilamentPositiveVoltageReading(i_t p_Channel, r_t p_Value);
void HDW_TCD_HW_FilamentNegativeVoltageReading(i_t p_Channel, r_t p_Value);
void HDW_TCD_HW_TempLimitBitReading(i_t p_Channel, bool p_Value);
void HDW_PM_HW_PressureReading(i_t p_Channel, r_t p_Pressure);
void HDW_PM_HW_ErrorReading(i_t p_Channel, bool p_ConsideredFatal);
void HDW_PM_HW_AmbientTemperatureReading(i_t p_Channel, i_t p_Temperature);

// Requests of the channel-control domains for directly driven channels.
void HDW_TEMP_HW_SetHeaterDutyCycle(i_t p_Channel, r_t p_DutyCycle, SYS_TZONE_t p_Position);
void HDW_TEMP_HW_SetFanPWM(i_t p_Channel, r_t p_Percentage);
i_t HDW_TCD_HW_GetDetectorValue(i_t p_Channel);
void HDW_TCD_HW_SetAutoZeroDAC(i_t p_Channel, i_t p_DACsetting);
void HDW_TCD_HW_SetExcitationVoltage(i_t p_Channel, i_t p_data);
void HDW_TCD_HW_SetMaxTempLimit(i_t p_Channel, i_t p_data);
void HDW_TCD_HW_SetGain(i_t p_Channel, SYS_PGA_SETTING_t p_Gain);
void HDW_TCD_HW_SetPower(i_t p_Channel, bool p_Enable);
void HDW_TCD_HW_SetSimEnabled(i_t p_Channel, bool p_Enable);
void HDW_TCD_HW_SetDmdTuningEnabled(i_t p_Channel, bool p_Enable);
void HDW_PM_HW_OpenEGCInValve(i_t p_Channel);
void HDW_PM_HW_OpenEGCOutValve(i_t p_Channel);
void HDW_PM_HW_OpenEGCVentValve(i_t p_Channel);
void HDW_PM_HW_CloseEGCInValve(i_t p_Channel);
void HDW_PM_HW_CloseEGCOutValve(i_t p_Channel);
void HDW_PM_HW_CloseEGCVentValve(i_t p_Channel);
void HDW_PM_HW_ModulateEGCInValve(i_t p_Channel, i_t p_EGCDutyCycle);
void HDW_PM_HW_ModulateEGCOutValve(i_t p_Channel, i_t p_EGCDutyCycle);
void HDW_PM_HW_SetPressureSetpoint(i_t p_Channel, i_t p_Point, i_t p_Ramp);

// Pressure and temperature bridges of directly driven channels.
void HDW_PressureBridge_op_OpenEGCInValve(i_t p_Channel);
void HDW_PressureBridge_op_OpenEGCOutValve(i_t p_Channel);
void HDW_PressureBridge_op_OpenEGCVentValve(i_t p_Channel);
void HDW_PressureBridge_op_CloseEGCInValve(i_t p_Channel);
void HDW_PressureBridge_op_CloseEGCOutValve(i_t p_Channel);
void HDW_PressureBridge_op_CloseEGCVentValve(i_t p_Channel);
void HDW_PressureBridge_op_ModulateEGCInValve(i_t p_Channel, i_t p_DutyCycle);
void HDW_PressureBridge_op_ModulateEGCOutValve(i_t p_Channel, i_t p_DutyCycle);
void HDW_PressureBridge_op_SetPressure(i_t p_Channel, i_t p_Point, i_t p_Ramp);
void HDW_TemperatureBridge_op_SetColumnHeaterDutyCycle(i_t p_Channel, r_t p_DutyCycle);
void HDW_TemperatureBridge_op_SetInjectorHeaterDutyCycle(i_t p_Channel, r_t p_DutyCycle);
void HDW_TemperatureBridge_op_SetSpareHeater1DutyCycle(i_t p_Channel, r_t p_DutyCycle);
void HDW_TemperatureBridge_op_SetSpareHeater2DutyCycle(i_t p_Channel, r_t p_DutyCycle);
void HDW_TemperatureBridge_op_SetInletHeater1DutyCycle(r_t p_DutyCycle);
void HDW_TemperatureBridge_op_SetInletHeater2DutyCycle(r_t p_DutyCycle);

bool HDW_CHAN_op_getChannelIsProxy(i_t p_Channel);
// One pressure-sensor sample of the channel; answers the offset (V) to apply to it.
r_t HDW_CHAN_op_CalibratePressureOffset(i_t p_Channel, r_t p_Volts);
// Starts collecting the channel's zero-offset calibration.
void HDW_HDW_BRG_op_CalibratePressureOffset(i_t p_Channel);

// Discrete and analog I/O through the IO controller (mainboard outputs, channel valves, LEDs).
void HDW_HDW_BRG_op_ActivateBackflushValve(i_t p_Channel, bool p_ValveState);
void HDW_HDW_BRG_op_ActivateInjectValve(i_t p_Channel, bool p_ValveState);
void HDW_HDW_BRG_op_ActivateSampleValve(i_t p_Channel, bool p_ValveState);
void HDW_HDW_BRG_op_ActivateSpareValve1(i_t p_Channel, bool p_ValveState);
void HDW_HDW_BRG_op_ActivateSpareValve2(i_t p_Channel, bool p_ValveState);
void HDW_HDW_BRG_op_ActivateSpareValve3(i_t p_Channel, bool p_ValveState);
void HDW_HDW_BRG_op_ActivateSwitchValve(i_t p_Channel, bool p_ValveState);
void HDW_HDW_BRG_op_SetTCDExcitationControl(i_t p_Channel, SYS_ON_OFF_t p_OnOffState);
void HDW_HDW_BRG_op_ActivateBothPumps(SYS_ON_OFF_t p_OnOffState);
void HDW_HDW_BRG_op_ActivateBothPumpValves(bool p_ValveState);
void HDW_HDW_BRG_op_SetPump1State(SYS_ON_OFF_t p_OnOffState);
void HDW_HDW_BRG_op_SetPump2State(SYS_ON_OFF_t p_OnOffState);
void HDW_HDW_BRG_op_SetExtDigOut1(bool p_DigitalState);
void HDW_HDW_BRG_op_SetExtDigOut2(bool p_DigitalState);
void HDW_HDW_BRG_op_SetExtRelay1(bool p_RelayState);
void HDW_HDW_BRG_op_SetExtRelay2(bool p_RelayState);
void HDW_HDW_BRG_op_SetReadyOut(SYS_READY_NOTREADY_t p_ReadyState);
void HDW_HDW_BRG_op_SetInternalSwitch1(SYS_OPEN_CLOSE_t p_OpenClose);
void HDW_HDW_BRG_op_SetInternalSwitch2(SYS_OPEN_CLOSE_t p_OpenClose);
void HDW_HDW_BRG_op_SetBatteryChargerControl(SYS_ENABLE_DISABLE_t p_EnabDisab);
void HDW_HDW_BRG_op_SetBuzzerState(SYS_ON_OFF_t p_OnOffState);
void HDW_HDW_BRG_op_SetStartRunOutState();
void HDW_HDW_BRG_op_SetServCommLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_HDW_BRG_op_SetServErrorLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_HDW_BRG_op_SetSpareLED1State(SYS_LED_STATE_t p_LEDState);
void HDW_HDW_BRG_op_SetSpareLED2State(SYS_LED_STATE_t p_LEDState);
void HDW_HDW_BRG_op_SetReadyLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_HDW_BRG_op_SetErrorLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_HDW_BRG_op_SetRunLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_HDW_BRG_op_SetPowerLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_HDW_BRG_op_PulseBackflushValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_HDW_BRG_op_PulseInjectValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_HDW_BRG_op_PulseSampleValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_HDW_BRG_op_PulseSwitchValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_HDW_BRG_op_PulseBothPumps(bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_HDW_BRG_op_PulseBothPumpValves(bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_HDW_BRG_op_PulseStartOutRelay(bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_HDW_BRG_op_SetBuzzerToggle(i_t p_Time1, i_t p_Time2);
void HDW_HDW_BRG_op_NotifyError(bool p_BuzzerToggle);
void HDW_HDW_BRG_op_SetContactorState(SYS_ON_OFF_t p_OnOffState);
void HDW_HDW_BRG_op_SetStartStopOut(bool p_DigitalState);
void HDW_HDW_BRG_op_StartRunOut();
void HDW_HDW_BRG_op_ResetIOES();
void HDW_HDW_BRG_op_SafeShutdown();
void HDW_HDW_BRG_op_RegisterForGCStatus();
void HDW_HDW_BRG_op_RegisterForTZStatus();
bool HDW_HDW_BRG_op_InitializeChannel(i_t p_Channel);
void HDW_HDW_BRG_op_DelayDataStreamStart(i_t p_Counts);
void HDW_HDW_BRG_op_EnableSimulationMode();
bool HDW_HDW_BRG_op_GetChannelDetect(i_t p_Channel);
bool HDW_HDW_BRG_op_ReadChannelDetect(i_t p_Channel);
r_t HDW_HDW_BRG_op_GetIOCSWRevision();
r_t HDW_HDW_BRG_op_GetIOESWRevision(i_t p_Channel);
bool HDW_HDW_BRG_op_ReadContactorActivated();
bool HDW_HDW_BRG_op_ReadContactorTurnedOn();
bool HDW_HDW_BRG_op_ReadExternalSupplyOK();
r_t HDW_HDW_BRG_op_ReadMainBoard12VoltSupply();
i_t HDW_HDW_BRG_op_ReadIOCDebugState();
r_t HDW_HDW_BRG_op_ReadIOESWRevision(i_t p_Channel);
r_t HDW_HDW_BRG_op_ReadIOCSWRevision();
bool HDW_HDW_BRG_op_ReadOptoInputActive();
bool HDW_HDW_BRG_op_ReadExternalDigitalIn1Active();
bool HDW_HDW_BRG_op_ReadExternalDigitalIn2Active();
bool HDW_HDW_BRG_op_ReadExternalReadyInputActive();
bool HDW_HDW_BRG_op_ReadContactorControlSwitchActive();
bool HDW_HDW_BRG_op_ReadResyncMechanismActive();
bool HDW_HDW_BRG_op_ReadServiceSwitchActive();
r_t HDW_HDW_BRG_op_ReadMainBoardMinus15VoltSupply();
r_t HDW_HDW_BRG_op_ReadMainBoardPlus15VoltSupply();
r_t HDW_HDW_BRG_op_ReadMainBoard5_25VoltSupply();
r_t HDW_HDW_BRG_op_ReadMainBoard5VoltSupply();
r_t HDW_HDW_BRG_op_ReadMainBoardHeaterSupply();
r_t HDW_HDW_BRG_op_ReadMainBoardValveSupply();
r_t HDW_HDW_BRG_op_ReadMainBoard00_10VoltReference();
r_t HDW_HDW_BRG_op_ReadMainBoard74_10VoltReference();
r_t HDW_HDW_BRG_op_ReadMainBoardPrimaryMuxOffset();
r_t HDW_HDW_BRG_op_ReadMainBoardSecondaryMuxOffset();
// The safety controller's alarm limits (-1 or -1.0 without one) and its alarm status.
i_t HDW_HDW_BRG_op_ReadUpperAlarmTemp();
i_t HDW_HDW_BRG_op_ReadLowerAlarmTemp();
r_t HDW_HDW_BRG_op_ReadUpperAlarmPressure();
r_t HDW_HDW_BRG_op_ReadLowerAlarmPressure();
void HDW_HDW_BRG_op_WriteUpperAlarmTemp(i_t p_AlarmTemp);
void HDW_HDW_BRG_op_WriteLowerAlarmTemp(i_t p_AlarmTemp);
// False when there is no safety controller to take the limit.
bool HDW_HDW_BRG_op_WriteUpperAlarmPressure(r_t p_Pressure);
bool HDW_HDW_BRG_op_WriteLowerAlarmPressure(r_t p_Pressure);
bool HDW_HDW_BRG_op_ReadPressureTempAlarmStatus();
// Keeps the extension-board code's last diagnostic marker (the safety controller's states too).
void HDW_INTERNAL_HDW_op_DebugStoreExtBrdState(i_t p_Index);
// The IO controller failed at start-up: error shown, contactor off, periodic data stopped.
void HDW_INTERNAL_HDW_op_IocErrorOnStartup();

// Domain interface: the hardware start-up and the operations with logic of their own.
// Enters the domain's classes and dispatchers in the model runtime, before the runtime is built.
void HDW_RegisterDomain();
// The start-up's waits for the hardware to settle (after the IO-controller resets, for the channel
// boards' hand-shakes); null restores OSIF_Delay. The emulator, whose controller and channels answer
// at once, waits for none of them.
void HDW_SetStartupSettle(void (*settle)(int milliseconds));
void HDW_execute_initialization();
void HDW_BRIDGE_InitDomain();
// Deletes the domain's instances; sends no command.
void HDW_BRIDGE_DestroyDomain();
// Contactor off, periodic data stopped, inlet valves closed, then the IO controller and the IO
// extenders reset.
void HDW_Shutdown();
bool HDW_BRIDGE_GetIocErrorOnStartup();
i_t HDW_BRIDGE_GetIOCLastAdcId();
void HDW_BRIDGE_ReceivePeriodicData(i_t p_ADCdata, i_t p_ADCid, bool p_Bit0, bool p_Bit1, bool p_Bit2, bool p_Bit3,
                                    bool p_Bit4, bool p_Bit5, bool p_Bit6, bool p_BitSelect, i_t p_Det1data,
                                    i_t p_Det1range, i_t p_Det2data, i_t p_Det2range, i_t p_Det3data,
                                    i_t p_Det3range, i_t p_Det4data, i_t p_Det4range);

// Provided operations of the discrete and analog I/O: each forwards to HDW_HDW_BRG_op_ of the same name.
void HDW_BRIDGE_CalibratePressureOffset(i_t p_Channel);
void HDW_BRIDGE_ActivateBackflushValve(i_t p_Channel, bool p_ValveState);
void HDW_BRIDGE_ActivateInjectValve(i_t p_Channel, bool p_ValveState);
void HDW_BRIDGE_ActivateSampleValve(i_t p_Channel, bool p_ValveState);
void HDW_BRIDGE_ActivateSpareValve1(i_t p_Channel, bool p_ValveState);
void HDW_BRIDGE_ActivateSpareValve2(i_t p_Channel, bool p_ValveState);
void HDW_BRIDGE_ActivateSpareValve3(i_t p_Channel, bool p_ValveState);
void HDW_BRIDGE_ActivateSwitchValve(i_t p_Channel, bool p_ValveState);
void HDW_BRIDGE_SetTCDExcitationControl(i_t p_Channel, SYS_ON_OFF_t p_OnOffState);
void HDW_BRIDGE_ActivateBothPumps(SYS_ON_OFF_t p_OnOffState);
void HDW_BRIDGE_ActivateBothPumpValves(bool p_ValveState);
void HDW_BRIDGE_SetPump1State(SYS_ON_OFF_t p_OnOffState);
void HDW_BRIDGE_SetPump2State(SYS_ON_OFF_t p_OnOffState);
void HDW_BRIDGE_SetExtDigOut1(bool p_DigitalState);
void HDW_BRIDGE_SetExtDigOut2(bool p_DigitalState);
void HDW_BRIDGE_SetExtRelay1(bool p_RelayState);
void HDW_BRIDGE_SetExtRelay2(bool p_RelayState);
void HDW_BRIDGE_SetReadyOut(SYS_READY_NOTREADY_t p_ReadyState);
void HDW_BRIDGE_SetInternalSwitch1(SYS_OPEN_CLOSE_t p_OpenClose);
void HDW_BRIDGE_SetInternalSwitch2(SYS_OPEN_CLOSE_t p_OpenClose);
void HDW_BRIDGE_SetBatteryChargerControl(SYS_ENABLE_DISABLE_t p_EnabDisab);
void HDW_BRIDGE_SetBuzzerState(SYS_ON_OFF_t p_OnOffState);
void HDW_BRIDGE_SetStartRunOutState();
void HDW_BRIDGE_SetServCommLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetServErrorLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetSpareLED1State(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetSpareLED2State(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetReadyLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetErrorLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetRunLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetPowerLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_PulseBackflushValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseInjectValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseSampleValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseSwitchValve(i_t p_Channel, bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseBothPumps(bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseBothPumpValves(bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_PulseStartOutRelay(bool p_Polarity, i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_SetBuzzerToggle(i_t p_Time1, i_t p_Time2);
void HDW_BRIDGE_NotifyError(bool p_BuzzerToggle);
void HDW_BRIDGE_SetContactorState(SYS_ON_OFF_t p_OnOffState);
void HDW_BRIDGE_SetStartStopOut(bool p_DigitalState);
void HDW_BRIDGE_StartRunOut();
void HDW_BRIDGE_ResetIOES();
void HDW_BRIDGE_SafeShutdown();
void HDW_BRIDGE_RegisterForGCStatus();
void HDW_BRIDGE_RegisterForTZStatus();
bool HDW_BRIDGE_InitializeChannel(i_t p_Channel);
void HDW_BRIDGE_DelayDataStreamStart(i_t p_Counts);
void HDW_BRIDGE_EnableSimulationMode();
bool HDW_BRIDGE_GetChannelDetect(i_t p_Channel);
bool HDW_BRIDGE_ReadChannelDetect(i_t p_Channel);
r_t HDW_BRIDGE_GetIOCSWRevision();
r_t HDW_BRIDGE_GetIOESWRevision(i_t p_Channel);
bool HDW_BRIDGE_ReadContactorActivated();
bool HDW_BRIDGE_ReadContactorTurnedOn();
bool HDW_BRIDGE_ReadExternalSupplyOK();
r_t HDW_BRIDGE_ReadMainBoard12VoltSupply();
i_t HDW_BRIDGE_ReadIOCDebugState();
r_t HDW_BRIDGE_ReadIOESWRevision(i_t p_Channel);
r_t HDW_BRIDGE_ReadIOCSWRevision();
bool HDW_BRIDGE_ReadOptoInputActive();
bool HDW_BRIDGE_ReadExternalDigitalIn1Active();
bool HDW_BRIDGE_ReadExternalDigitalIn2Active();
bool HDW_BRIDGE_ReadExternalReadyInputActive();
bool HDW_BRIDGE_ReadContactorControlSwitchActive();
bool HDW_BRIDGE_ReadResyncMechanismActive();
bool HDW_BRIDGE_ReadServiceSwitchActive();
r_t HDW_BRIDGE_ReadMainBoardMinus15VoltSupply();
r_t HDW_BRIDGE_ReadMainBoardPlus15VoltSupply();
r_t HDW_BRIDGE_ReadMainBoard5_25VoltSupply();
r_t HDW_BRIDGE_ReadMainBoard5VoltSupply();
r_t HDW_BRIDGE_ReadMainBoardHeaterSupply();
r_t HDW_BRIDGE_ReadMainBoardValveSupply();
r_t HDW_BRIDGE_ReadMainBoard00_10VoltReference();
r_t HDW_BRIDGE_ReadMainBoard74_10VoltReference();
r_t HDW_BRIDGE_ReadMainBoardPrimaryMuxOffset();
r_t HDW_BRIDGE_ReadMainBoardSecondaryMuxOffset();
i_t HDW_BRIDGE_ReadUpperAlarmTemp();
i_t HDW_BRIDGE_ReadLowerAlarmTemp();
r_t HDW_BRIDGE_ReadUpperAlarmPressure();
r_t HDW_BRIDGE_ReadLowerAlarmPressure();
void HDW_BRIDGE_WriteUpperAlarmTemp(i_t p_AlarmTemp);
void HDW_BRIDGE_WriteLowerAlarmTemp(i_t p_AlarmTemp);
bool HDW_BRIDGE_WriteUpperAlarmPressure(r_t p_Pressure);
bool HDW_BRIDGE_WriteLowerAlarmPressure(r_t p_Pressure);
bool HDW_BRIDGE_ReadPressureTempAlarmStatus();
