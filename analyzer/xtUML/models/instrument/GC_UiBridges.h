/*
 * Gives clients and neighbouring domains free functions, with no instance to pass, for setting up
 * the instrument, feeding it measurements and reading back its state. On the status side an Accept
 * call stores a value in the shared instance records and may also raise a logged maximum, send an
 * event or complete a data-stream frame. A Read call returns what was stored or asks the hardware
 * or pressure domain for it. A missing record is no error there: nothing is stored, and the reads
 * fall back on 0, false, not ready or -1. Channels are numbered from 1 to 4.
 */
#pragma once
// The method, status and setup bridges of the instrument domain: class operations without instances,
// through which clients change the method and setup and the hardware, pressure and detector domains
// report measurements. All run with the data lock held; events they send are only queued.
#include "Escher.h"
#include "SYS_Enums.h"

// --- Method bridge ----------------------------------------------------------------------------
i_t GC_UI_MBRG_op_ReadRunTime(i_t p_Channel);
i_t GC_UI_MBRG_op_ReadInjectionPeriod(i_t p_Channel);
i_t GC_UI_MBRG_op_ReadPostSwitchValveDelayPeriod(i_t p_Channel);
SYS_ON_OFF_t GC_UI_MBRG_op_ReadTCDPowerState(i_t p_Channel);
bool GC_UI_MBRG_op_ReadChannelDisable(i_t p_Channel);
// A real number, unlike the other periods read here; held in an i_t it would lose its fraction.
r_t GC_UI_MBRG_op_ReadBackflushPeriod(i_t p_Channel);
bool GC_UI_MBRG_op_ReadChanToClean(i_t p_Channel);
i_t GC_UI_MBRG_op_ReadCleaningCycleMinutes();
i_t GC_UI_MBRG_op_ReadStabilizationTime();
i_t GC_UI_MBRG_op_ReadSamplingTime();
i_t GC_UI_MBRG_op_ReadEquilibrationTime();
i_t GC_UI_MBRG_op_ReadPressurizationTime();
i_t GC_UI_MBRG_op_ReadPostPumpDelayTime();
i_t GC_UI_MBRG_op_ReadBFMinimalSamplingPeriod();
SYS_START_RUN_MODE_t GC_UI_MBRG_op_ReadStartRunMode();
bool GC_UI_MBRG_op_ForceClearAllErrors();
// Times are refused (false, nothing stored) when negative or too long for the run cycle's timing.
bool GC_UI_MBRG_op_WriteStabilizationTime(i_t p_iTime);
bool GC_UI_MBRG_op_WriteSamplingTime(i_t p_iTime);
bool GC_UI_MBRG_op_WriteEquilibrationTime(i_t p_iTime);
bool GC_UI_MBRG_op_WritePressurizationTime(i_t p_iTime);
bool GC_UI_MBRG_op_WritePostPumpDelayTime(i_t p_iTime);
bool GC_UI_MBRG_op_WriteBFMinimalSamplingPeriod(i_t p_Period);
bool GC_UI_MBRG_op_WriteRunTime(i_t p_Channel, i_t p_Period);
bool GC_UI_MBRG_op_WriteInjectionPeriod(i_t p_Channel, i_t p_Period);
bool GC_UI_MBRG_op_WritePostSwitchValveDelayPeriod(i_t p_Channel, i_t p_Period);
// The period comes first and the channel second, the reverse of the neighbouring writes. Both are
// numbers, so swapped arguments would compile without an error.
bool GC_UI_MBRG_op_WriteBackflushPeriod(r_t p_BackFlushPeriod, i_t p_Channel);
bool GC_UI_MBRG_op_WriteColumnTempSetpoint(i_t p_Channel, i_t p_iTemperature);
bool GC_UI_MBRG_op_WriteInjectorTempSetpoint(i_t p_Channel, i_t p_iTemperature);
bool GC_UI_MBRG_op_WriteSampleLineTempSetpoint(i_t p_Channel, i_t p_iTemperature);
bool GC_UI_MBRG_op_WriteChannelDisable(i_t p_Channel, bool p_Disable);
bool GC_UI_MBRG_op_WriteChanToClean(i_t p_Channel, bool p_Enable);
bool GC_UI_MBRG_op_WriteTCDPowerState(i_t p_Channel, SYS_ON_OFF_t p_OnOff);
bool GC_UI_MBRG_op_WriteStartRunMode(SYS_START_RUN_MODE_t p_StartRunMode);

// --- Status bridge ----------------------------------------------------------------------------
void GC_UI_STBRG_op_AcceptCabinetTemp(i_t p_Temperature);
void GC_UI_STBRG_op_AcceptAmbientTemp(i_t p_Channel, i_t p_Temperature);
// The value is divided by 1000 before it is compared with the maximum in kPa, so callers pass
// pascals.
void GC_UI_STBRG_op_AcceptColumnPressureStatus(i_t p_Channel, r_t p_PressStatus);
void GC_UI_STBRG_op_AcceptCabinetPressure(r_t p_Pressure);
void GC_UI_STBRG_op_AcceptBackupBatteryVoltage(r_t p_Voltage);
// Only stores the voltage. A battery that runs low raises no error until the next external supply
// reading.
void GC_UI_STBRG_op_AcceptBattery1Voltage(r_t p_Voltage);
void GC_UI_STBRG_op_AcceptBattery2Voltage(r_t p_Voltage);
// The low-power decision is made in this call alone, from the battery voltages stored last, so
// fresh battery readings should be reported before it.
void GC_UI_STBRG_op_AcceptExternalSupplyVoltage(r_t p_Voltage);
void GC_UI_STBRG_op_AcceptExternalAnalogInput(i_t p_InputID, r_t p_Voltage);
void GC_UI_STBRG_op_AcceptContactorState(bool p_Activated);
void GC_UI_STBRG_op_AcceptExternalOptoIn(bool p_Activated);
void GC_UI_STBRG_op_AcceptExternalSupplyOK(bool p_OK);
void GC_UI_STBRG_op_AcceptExternalReadyIn(bool p_Activated);
// A pulse, where the ready input is a level: each call that is accepted requests a run.
void GC_UI_STBRG_op_AcceptExternalStartIn();
void GC_UI_STBRG_op_AcceptNewInitialPressure();
// p_MeasurementId is ignored. Samples of different channels are matched by their order of arrival
// alone, so each channel's samples must come in order and without gaps.
void GC_UI_STBRG_op_AcceptTCDSignal(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal);
// Must come before the run's first sample: it zeroes the frame count and discards what the rings
// still hold.
void GC_UI_STBRG_op_RunStartDetected();
void GC_UI_STBRG_op_ChromatogramIsStored();
i_t GC_UI_STBRG_op_ReadCabinetTempStatus();
r_t GC_UI_STBRG_op_ReadCabinetPressStatus();
r_t GC_UI_STBRG_op_ReadSupplyVoltageStatus();
r_t GC_UI_STBRG_op_ReadBackupBatteryVoltage();
r_t GC_UI_STBRG_op_ReadBattery1Voltage();
r_t GC_UI_STBRG_op_ReadBattery2Voltage();
bool GC_UI_STBRG_op_ReadContactorState();
bool GC_UI_STBRG_op_ReadExternalOptoIn();
bool GC_UI_STBRG_op_ReadExternalReadyIn();
bool GC_UI_STBRG_op_ReadExternalStartReceived();
bool GC_UI_STBRG_op_ReadExternalStopReceived();
bool GC_UI_STBRG_op_ReadExternalSupplyOK();
r_t GC_UI_STBRG_op_ReadExternalAnalogInput(i_t p_ExternalAnalogInput);
i_t GC_UI_STBRG_op_ReadAmbientTempStatus(i_t p_Channel);
// Asked from the pressure domain at each call, not taken from the last accepted pressure status.
r_t GC_UI_STBRG_op_ReadColumnHeadPressureActual(i_t p_Channel);
SYS_READY_NOTREADY_t GC_UI_STBRG_op_ReadColumnHeadPressureStatus(i_t p_Channel);
SYS_READY_NOTREADY_t GC_UI_STBRG_op_ReadColumnTempReadyStatus(i_t p_Channel);
SYS_READY_NOTREADY_t GC_UI_STBRG_op_ReadInjectorTempReadyStatus(i_t p_Channel);
SYS_READY_NOTREADY_t GC_UI_STBRG_op_ReadSampleLineTempReadyStatus();
// A proxy channel answers with the detector flag of its hardware state, another channel with its
// own TCDstatus.
bool GC_UI_STBRG_op_TCDcalibrated(i_t p_Channel);
r_t GC_UI_STBRG_op_ReadTCDsignalStatus(i_t p_Channel);
// Derived from the frames sent and not from a clock, so it stands still while no samples arrive.
// Outside a run it is 0.
i_t GC_UI_STBRG_op_ReadRunTimeMsecStatus();
i_t GC_UI_STBRG_op_DebugReadINSState();
i_t GC_UI_STBRG_op_DebugReadTCDState(i_t p_Channel);
i_t GC_UI_STBRG_op_DebugReadPMState(i_t p_Channel);
i_t GC_UI_STBRG_op_DebugReadINSOPERState();
// Whether the record passed its integrity check at start-up; false without the record.
bool GC_UI_STBRG_op_ReadInstrumentEDSIntegrity();
bool GC_UI_STBRG_op_ReadChannelEDSIntegrity(i_t p_Channel);
bool GC_UI_STBRG_op_ReadAnalyticalModuleEDSIntegrity(i_t p_Channel);

// --- Setup bridge -----------------------------------------------------------------------------
SYS_CARRIER_GAS_TYPE_t GC_UI_SUBRG_op_ReadCarrierGas(i_t p_Channel);
// The channel is the last argument here, unlike in most writes of the method bridge.
bool GC_UI_SUBRG_op_WriteCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel);
bool GC_UI_SUBRG_op_ReadExternalReadyWaitEnabled();
bool GC_UI_SUBRG_op_ReadFlushCycleActive();
bool GC_UI_SUBRG_op_ReadInContinuousFlowMode();
i_t GC_UI_SUBRG_op_ReadNumberOfFlushCycles();
bool GC_UI_SUBRG_op_WriteExternalReadyWaitEnabled(bool p_Enable);
bool GC_UI_SUBRG_op_WriteFlushCycleActive(bool p_Active);
bool GC_UI_SUBRG_op_WriteNumberOfFlushCycles(i_t p_Cycles);
bool GC_UI_SUBRG_op_WriteInContinuousFlowMode(bool p_Mode);
i_t GC_UI_SUBRG_op_ReadInstrumentIP();
i_t GC_UI_SUBRG_op_ReadInstrumentSubnetMask();
i_t GC_UI_SUBRG_op_ReadInstrumentDefaultGateway();
bool GC_UI_SUBRG_op_WriteInstrumentIP(i_t p_IP);
bool GC_UI_SUBRG_op_WriteInstrumentSubnetMask(i_t p_SubnetMask);
bool GC_UI_SUBRG_op_WriteInstrumentDefaultGateway(i_t p_Gateway);
// Handles one character per call, so a caller goes through the positions to get the whole name.
i_t GC_UI_SUBRG_op_ReadInstrumentName(i_t p_CharacterPosition);
// Value first, position second; both are i_t, so swapping them would go unnoticed by the compiler.
bool GC_UI_SUBRG_op_WriteInstrumentName(i_t p_AsciiValue, i_t p_CharacterPosition);
void GC_UI_SUBRG_op_ReadInstrumentSoftwareVersion();

// --- What the bridges reach elsewhere in the domain ---------------------------------------------
// The channel's detector record: whether it exists, queueing one of its events (the column of the
// detector's matrix, GC_Classes.h; nothing without the record) and its ActiveState (-1 without it).
enum : Escher_EventNumber_t {
  // The values are not the digits of the event names, and no fixed offset links them: event3 has
  // 1, but event10 has 4. Take a new value from the matrix itself.
  GC_DET_EV_CHECK_PRECONDITIONS = 1,  // GC_DETevent3
  GC_DET_EV_SWITCHED_OFF = 4,         // GC_DETevent10
  GC_DET_EV_CHANNEL_DISABLED = 5,     // GC_DETevent11
  GC_DET_EV_CALIBRATE = 7,            // GC_DETevent13
};
bool GC_DET_Exists(i_t p_Channel);
// Gives no sign when the record is missing, so a caller that needs to know asks GC_DET_Exists
// first.
void GC_DET_SendEvent(i_t p_Channel, Escher_EventNumber_t p_Event);
i_t GC_DET_ActiveState(i_t p_Channel);
