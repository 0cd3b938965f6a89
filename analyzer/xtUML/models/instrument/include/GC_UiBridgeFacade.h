/*
 * Offers the instrument's settings, readings and run state as one flat set of free functions,
 * whose signatures use only plain numbers, flags and the shared SYS_ types, so a caller needs none
 * of the model's classes. Settings have a Read and a Write, and nearly every Write answers with a
 * bool that the caller has to look at. Measured values enter through the Accept functions, which
 * return nothing, and are asked for through status reads. Because the caller holds the data lock,
 * values that must belong together, such as a ramp's rate, setpoint and hold time, have to be read
 * within one hold of it.
 */
#pragma once
// The instrument domain's interface operations of its method, status and setup bridges (the
// arguments in the order of the names: GC_BRIDGE_WriteCarrierGas(p_CarrierGas, p_Channel)).
// Called with the data lock held.
#include "EscherTypes.h"
#include "SYS_Enums.h"

i_t GC_BRIDGE_ReadRunTime(i_t p_Channel);
i_t GC_BRIDGE_ReadInjectionPeriod(i_t p_Channel);
i_t GC_BRIDGE_ReadPostSwitchValveDelayPeriod(i_t p_Channel);
SYS_ON_OFF_t GC_BRIDGE_ReadTCDPowerState(i_t p_Channel);
bool GC_BRIDGE_ReadChannelDisable(i_t p_Channel);
// Fractional, unlike the run, injection and valve-delay periods around it, which are whole
// numbers. Keep the result in an r_t: assigned to an i_t, 2.5 becomes 2.
r_t GC_BRIDGE_ReadBackflushPeriod(i_t p_Channel);
bool GC_BRIDGE_ReadChanToClean(i_t p_Channel);
i_t GC_BRIDGE_ReadCleaningCycleMinutes();
i_t GC_BRIDGE_ReadStabilizationTime();
i_t GC_BRIDGE_ReadSamplingTime();
i_t GC_BRIDGE_ReadEquilibrationTime();
i_t GC_BRIDGE_ReadPressurizationTime();
i_t GC_BRIDGE_ReadPostPumpDelayTime();
i_t GC_BRIDGE_ReadBFMinimalSamplingPeriod();
SYS_START_RUN_MODE_t GC_BRIDGE_ReadStartRunMode();
bool GC_BRIDGE_ForceClearAllErrors();
bool GC_BRIDGE_WriteStabilizationTime(i_t p_iTime);
bool GC_BRIDGE_WriteSamplingTime(i_t p_iTime);
bool GC_BRIDGE_WriteEquilibrationTime(i_t p_iTime);
bool GC_BRIDGE_WritePressurizationTime(i_t p_iTime);
bool GC_BRIDGE_WritePostPumpDelayTime(i_t p_iTime);
bool GC_BRIDGE_WriteBFMinimalSamplingPeriod(i_t p_Period);
bool GC_BRIDGE_WriteRunTime(i_t p_Channel, i_t p_Period);
bool GC_BRIDGE_WriteInjectionPeriod(i_t p_Channel, i_t p_Period);
bool GC_BRIDGE_WritePostSwitchValveDelayPeriod(i_t p_Channel, i_t p_Period);
// The period comes before the channel here, while the other period writes take the channel first.
// Both arguments are numbers that convert into each other, so a swapped call still compiles: (2,
// 7.5) would mean period 2 on channel 7.
bool GC_BRIDGE_WriteBackflushPeriod(r_t p_BackFlushPeriod, i_t p_Channel);
// The three setpoint writes take whole degrees although the matching reads return r_t. A
// fractional argument is cut at the call, so 80.9 arrives as 80.
bool GC_BRIDGE_WriteColumnTempSetpoint(i_t p_Channel, i_t p_iTemperature);
bool GC_BRIDGE_WriteInjectorTempSetpoint(i_t p_Channel, i_t p_iTemperature);
bool GC_BRIDGE_WriteSampleLineTempSetpoint(i_t p_Channel, i_t p_iTemperature);
bool GC_BRIDGE_WriteChannelDisable(i_t p_Channel, bool p_Disable);
bool GC_BRIDGE_WriteChanToClean(i_t p_Channel, bool p_Enable);
bool GC_BRIDGE_WriteTCDPowerState(i_t p_Channel, SYS_ON_OFF_t p_OnOff);
bool GC_BRIDGE_WriteStartRunMode(SYS_START_RUN_MODE_t p_StartRunMode);
// The Accept functions give their sender no answer, so a sender cannot learn from the call whether
// the value was used.
void GC_BRIDGE_AcceptCabinetTemp(i_t p_Temperature);
void GC_BRIDGE_AcceptAmbientTemp(i_t p_Channel, i_t p_Temperature);
void GC_BRIDGE_AcceptColumnPressureStatus(i_t p_Channel, r_t p_PressStatus);
void GC_BRIDGE_AcceptCabinetPressure(r_t p_Pressure);
void GC_BRIDGE_AcceptBackupBatteryVoltage(r_t p_Voltage);
void GC_BRIDGE_AcceptBattery1Voltage(r_t p_Voltage);
void GC_BRIDGE_AcceptBattery2Voltage(r_t p_Voltage);
void GC_BRIDGE_AcceptExternalSupplyVoltage(r_t p_Voltage);
// The input number comes first and the voltage second; the matching read,
// GC_BRIDGE_ReadExternalAnalogInput, takes the same kind of input number.
void GC_BRIDGE_AcceptExternalAnalogInput(i_t p_InputID, r_t p_Voltage);
void GC_BRIDGE_AcceptContactorState(bool p_Activated);
void GC_BRIDGE_AcceptExternalOptoIn(bool p_Activated);
void GC_BRIDGE_AcceptExternalSupplyOK(bool p_OK);
void GC_BRIDGE_AcceptExternalReadyIn(bool p_Activated);
void GC_BRIDGE_AcceptExternalStartIn();
void GC_BRIDGE_AcceptNewInitialPressure();
// Takes the same arguments in the same order as the status bridge's own
// GC_UI_STBRG_op_AcceptTCDSignal. The measurement id and the channel are both i_t, so the compiler
// does not catch an exchange of the two.
void GC_BRIDGE_AcceptTCDSignal(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal);
void GC_BRIDGE_RunStartDetected();
void GC_BRIDGE_ChromatogramIsStored();
i_t GC_BRIDGE_ReadCabinetTempStatus();
r_t GC_BRIDGE_ReadCabinetPressStatus();
r_t GC_BRIDGE_ReadSupplyVoltageStatus();
r_t GC_BRIDGE_ReadBackupBatteryVoltage();
r_t GC_BRIDGE_ReadBattery1Voltage();
r_t GC_BRIDGE_ReadBattery2Voltage();
bool GC_BRIDGE_ReadContactorState();
bool GC_BRIDGE_ReadExternalOptoIn();
bool GC_BRIDGE_ReadExternalReadyIn(i_t p_Channel);
bool GC_BRIDGE_ReadExternalStartReceived();
bool GC_BRIDGE_ReadExternalStopReceived();
bool GC_BRIDGE_ReadExternalSupplyOK();
r_t GC_BRIDGE_ReadExternalAnalogInput(i_t p_ExternalAnalogInput);
i_t GC_BRIDGE_ReadAmbientTempStatus(i_t p_Channel);
r_t GC_BRIDGE_ReadColumnHeadPressureActual(i_t p_Channel);
SYS_READY_NOTREADY_t GC_BRIDGE_ReadColumnHeadPressureStatus(i_t p_Channel);
SYS_READY_NOTREADY_t GC_BRIDGE_ReadColumnTempReadyStatus(i_t p_Channel);
SYS_READY_NOTREADY_t GC_BRIDGE_ReadInjectorTempReadyStatus(i_t p_Channel);
SYS_READY_NOTREADY_t GC_BRIDGE_ReadSampleLineTempReadyStatus(i_t p_Channel);
bool GC_BRIDGE_TCDcalibrated(i_t p_Channel);
r_t GC_BRIDGE_ReadTCDsignalStatus(i_t p_Channel);
i_t GC_BRIDGE_ReadRunTimeMsecStatus();
// The three Debug state reads return a bare integer and no enumeration, so a value has meaning
// only against the state numbers of the model class concerned.
i_t GC_BRIDGE_DebugReadINSState();
i_t GC_BRIDGE_DebugReadTCDState(i_t p_Channel);
i_t GC_BRIDGE_DebugReadPMState(i_t p_Channel);
SYS_CARRIER_GAS_TYPE_t GC_BRIDGE_ReadCarrierGas(i_t p_Channel);
// Gas first, then channel, the reverse of most writes here. An integer does not convert implicitly
// to an enumeration in C++, so a swapped call with a plain channel number is rejected by the
// compiler if the gas type is one.
bool GC_BRIDGE_WriteCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel);
bool GC_BRIDGE_ReadExternalReadyWaitEnabled();
bool GC_BRIDGE_ReadFlushCycleActive();
bool GC_BRIDGE_ReadInContinuousFlowMode();
i_t GC_BRIDGE_ReadNumberOfFlushCycles();
bool GC_BRIDGE_WriteExternalReadyWaitEnabled(bool p_Enable);
bool GC_BRIDGE_WriteFlushCycleActive(bool p_Active);
bool GC_BRIDGE_WriteNumberOfFlushCycles(i_t p_Cycles);
bool GC_BRIDGE_WriteInContinuousFlowMode(bool p_Mode);
// One integer carries the whole address, and the same holds for the mask and the gateway, so the
// code that packs the bytes and the code that unpacks them must agree on their order.
i_t GC_BRIDGE_ReadInstrumentIP();
i_t GC_BRIDGE_ReadInstrumentSubnetMask();
i_t GC_BRIDGE_ReadInstrumentDefaultGateway();
bool GC_BRIDGE_WriteInstrumentIP(i_t p_IP);
bool GC_BRIDGE_WriteInstrumentSubnetMask(i_t p_SubnetMask);
bool GC_BRIDGE_WriteInstrumentDefaultGateway(i_t p_Gateway);
// The name travels one character per call. A caller loops over the positions and assembles the
// text itself, under one hold of the lock if the name must not change halfway.
i_t GC_BRIDGE_ReadInstrumentName(i_t p_CharacterPosition);
// Character value first, position second. Both are i_t, so a swapped call compiles and would
// address the position given by the character's code: 'A' (65) meant for position 3 would become
// character 3 at position 65.
bool GC_BRIDGE_WriteInstrumentName(i_t p_AsciiValue, i_t p_CharacterPosition);
void GC_BRIDGE_ReadInstrumentSoftwareVersion();

// Start-up integrity of the data-sheet records and the run cycle's state.
i_t GC_BRIDGE_DebugReadINSOPERState();
bool GC_BRIDGE_ReadInstrumentEDSIntegrity();
bool GC_BRIDGE_ReadChannelEDSIntegrity(i_t p_Channel);
bool GC_BRIDGE_ReadAnalyticalModuleEDSIntegrity(i_t p_Channel);

// Channels, zones and the column ramp. A ramp element outside 0-41 reads -1.0, -1, -1.0.
SYS_sdt_CHANNEL_STATE GC_BRIDGE_GetChannelStatus(i_t p_Channel);
bool GC_BRIDGE_GetChannelIsProxy(i_t p_Channel);
bool GC_BRIDGE_GetChannelDetectLTMPower(i_t p_Channel);
bool GC_BRIDGE_GetChannelLTMCompatible(i_t p_Channel);
bool GC_BRIDGE_GetOpenLoopControl(i_t p_Channel);
bool GC_BRIDGE_SetOpenLoopControl(i_t p_Channel, bool p_Enable);
SYS_ON_OFF_t GC_BRIDGE_ReadAutoZeroState(i_t p_Channel);
bool GC_BRIDGE_ReadOptoInputActive();
r_t GC_BRIDGE_ReadColumnTempActual(i_t p_Channel);
r_t GC_BRIDGE_ReadInjectorTempActual(i_t p_Channel);
r_t GC_BRIDGE_ReadSampleLineTempActual(i_t p_Channel);
r_t GC_BRIDGE_GetInjectorColumnTransferTempActual(i_t p_Channel);
r_t GC_BRIDGE_GetColumnDetectorTransferTempActual(i_t p_Channel);
r_t GC_BRIDGE_GetInjectorColumnTransferTempSetpoint(i_t p_Channel);
r_t GC_BRIDGE_GetColumnDetectorTransferTempSetpoint(i_t p_Channel);
bool GC_BRIDGE_GetInjectorColumnTransferTempReady(i_t p_Channel);
bool GC_BRIDGE_GetColumnDetectorTransferTempReady(i_t p_Channel);
// Unlike the column, injector and sample-line setpoint writes, these two setters return nothing. A
// caller that needs to know the outcome has to read the setpoint back with the matching getter.
void GC_BRIDGE_SetInjectorColumnTransferTempSetpoint(i_t p_Channel, i_t p_Value);
void GC_BRIDGE_SetColumnDetectorTransferTempSetpoint(i_t p_Channel, i_t p_Value);
r_t GC_BRIDGE_ReadColumnTempSetpoint(i_t p_Channel);
r_t GC_BRIDGE_ReadInjectorTempSetpoint(i_t p_Channel);
// Takes no channel, although the sample-line setpoint write does, so a caller cannot ask for the
// value of one particular channel.
r_t GC_BRIDGE_ReadSampleLineTempSetpoint();
i_t GC_BRIDGE_GetColumnTemperatureRampCount(i_t p_Channel);
// Valid ids run from 0 to 41, so id 42 already reads as outside. The rate and hold time are r_t
// and the setpoint is i_t, which is why their "outside" values are -1.0 and -1.
r_t GC_BRIDGE_GetColumnTemperatureRampRate(i_t p_Channel, i_t p_RampId);
i_t GC_BRIDGE_GetColumnTemperatureRampSetpoint(i_t p_Channel, i_t p_RampId);
r_t GC_BRIDGE_GetColumnTemperatureRampHoldtime(i_t p_Channel, i_t p_RampId);
// A ramp element is set by three separate calls, each with its own result, so one part can be
// refused while the others are taken; check all three before confirming the program.
bool GC_BRIDGE_SetColumnTemperatureRampRate(i_t p_Channel, i_t p_RampId, r_t p_Value);
bool GC_BRIDGE_SetColumnTemperatureRampSetpoint(i_t p_Channel, i_t p_RampId, i_t p_Value);
bool GC_BRIDGE_SetColumnTemperatureRampHoldtime(i_t p_Channel, i_t p_RampId, r_t p_Value);
bool GC_BRIDGE_ConfirmUseColumnRampProgram(i_t p_Channel);

// Pressure control of a channel: the data sheet first, then the pressure domain. Reads give -1.0
// throughout without the channel controller's record.
bool GC_BRIDGE_ReadChannelNewStylePressureControl(i_t p_Channel);
bool GC_BRIDGE_WriteChannelNewStylePressureControl(i_t p_Channel, bool p_Use);
// The function is void, so -1.0 in the outputs is the caller's only sign that the record is
// missing. The seven pointers share one type and stand in the order of their names, with Kd_ff
// before Ki and Kp, not in the usual P, I, D order.
void GC_BRIDGE_ReadAnalyticalModulePressControlParams(i_t p_Channel, r_t* p_FFlimit, r_t* p_Ilimit, r_t* p_Kd_ff,
                                                       r_t* p_Ki, r_t* p_Kp, r_t* p_Kp_ff, r_t* p_Plimit);
// Same order as the read. All seven values are r_t, so exchanged gains compile without complaint
// and would be stored under the wrong names.
bool GC_BRIDGE_WriteAnalyticalModulePressControlParams(i_t p_Channel, r_t p_FFlimit, r_t p_Ilimit, r_t p_Kd_ff,
                                                        r_t p_Ki, r_t p_Kp, r_t p_Kp_ff, r_t p_Plimit);
void GC_BRIDGE_ReadAnalyticalModulePressControlLinCoeffs(i_t p_Channel, r_t* p_InCoeffA, r_t* p_InPref,
                                                          r_t* p_InPsat, r_t* p_OutCoeffA, r_t* p_OutN,
                                                          r_t* p_OutPref);
bool GC_BRIDGE_WriteAnalyticalModulePressControlLinCoeffs(i_t p_Channel, r_t p_InCoeffA, r_t p_InPref, r_t p_InPsat,
                                                           r_t p_OutCoeffA, r_t p_OutN, r_t p_OutPref);
