#pragma once
// Services of the instrument domain (instrument state, run cycle, data sheets) that the frame and
// run control call. Read operations are called with the data lock held.
#include "SYS_Enums.h"

// Runs the instrument's initialisation, which initialises the other domains and then itself.
void GC_execute_initialization();

int GC_BRIDGE_ReadInstrumentSerialNumber();
int GC_BRIDGE_ReadInstrumentPCBSerialNumber();
// BROKEN (7) when no instrument object exists.
SYS_INSTRUMENT_STATUS_t GC_BRIDGE_ReadInstrumentStatus();
// Cabinet temperature (degrees C, 0 when unknown) and ambient pressure (0.0 when unknown).
int GC_BRIDGE_ReadCabinetTempStatus();
double GC_BRIDGE_ReadCabinetPressStatus();
// severity x 10000 + channel x 1000 + message number; 0 when no instrument object exists.
int GC_BRIDGE_ReadErrorCodeStatus();
// The run's chromatogram file is stored: the run cycle goes on. Called with the data lock held.
void GC_BRIDGE_ChromatogramIsStored();

// Character p_Index (0-39) of the channel's column description; 0 when none or out of range.
int GC_BRIDGE_ReadAnalyticalModuleColDescrChar(int p_Channel, int p_Index);
// -1 when the channel has no data sheet.
int GC_BRIDGE_ReadAnalyticalModuleAMPartNumber(int p_Channel);
SYS_CARRIER_GAS_TYPE_t GC_BRIDGE_ReadCarrierGas(int p_Channel);
double GC_BRIDGE_ReadSampleLineTempSetpoint();
int GC_BRIDGE_ReadSamplingTime();
int GC_BRIDGE_ReadStabilizationTime();
double GC_BRIDGE_ReadColumnTempSetpoint(int p_Channel);
double GC_BRIDGE_ReadInjectorTempSetpoint(int p_Channel);
int GC_BRIDGE_ReadInjectionPeriod(int p_Channel);  // milliseconds
int GC_BRIDGE_ReadRunTime(int p_Channel);          // seconds
double GC_BRIDGE_ReadBackflushPeriod(int p_Channel);
SYS_ON_OFF_t GC_BRIDGE_ReadTCDPowerState(int p_Channel);

// Manual run; false only when no instrument object exists.
bool GC_BRIDGE_StartRun();
// Run without waiting for stabilisation (every automation run).
bool GC_BRIDGE_StartRunNow();
bool GC_BRIDGE_AbortRun();
void GC_BRIDGE_AcceptExternalStartIn();

// The parameter database was valid at start-up.
bool GC_BRIDGE_ReadPDBOkay();
// The instrument's start-up ended good; false after one that left the hardware in its safe state.
bool GC_BRIDGE_ReadStartupSucceeded();
// Present voltage of external analog input 1-6.
double GC_BRIDGE_ReadExternalAnalogInput(int p_ExternalAnalogInput);
void GC_BRIDGE_ReadPersistentData();
// Writes every domain's persistent items and commits the parameter database.
void GC_BRIDGE_WritePersistentData();

// Pressure ports of the instrument domain (the pressure domain's readings, ready states and errors).
void GC_PM_PressureReading(int p_Channel, double p_Pressure);
void GC_PM_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone);
void GC_PM_RUN_Error(int p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone);
// Milliseconds since the start of the current run; 0 when none runs.
int GC_PM_RUN_RunTimeMsecStatus();
void GC_PM_RUN_ClearError(int p_Channel, SYS_TZONE_t p_Zone);
void GC_PM_RUN_Message(int p_Channel, SYS_MSG_t p_MsgID, SYS_TZONE_t p_Zone);
void GC_PM_RUN_HandleError(int p_Channel, SYS_MSG_t p_Msg);

// Temperature-zone ports of the instrument domain (the zone domain's readiness, faults, messages
// and presented temperatures).
void GC_TZ_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone);
void GC_TZ_RUN_Error(int p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone);
void GC_TZ_RUN_Message(int p_Channel, SYS_MSG_t p_MsgID, SYS_TZONE_t p_Zone);
// Milliseconds since the injection of the running run; 0 when none runs.
int GC_TZ_RUN_RunTimeMsecStatus();
void GC_TZ_TemperatureReading(int p_Channel, double p_Temperature, SYS_TZONE_t p_Zone);

// What the hardware domain's periodic data and channel ports report to the instrument domain.
void GC_BRIDGE_AcceptContactorState(bool p_Activated);
void GC_BRIDGE_AcceptExternalOptoIn(bool p_Activated);
void GC_BRIDGE_AcceptExternalSupplyOK(bool p_OK);
void GC_BRIDGE_AcceptExternalReadyIn(bool p_Activated);
void GC_BRIDGE_RunStartDetected();
void GC_BRIDGE_B2Trigger();
void GC_BRIDGE_AcceptAmbientTemp(int p_Channel, int p_Temperature);
void GC_BRIDGE_AcceptExternalAnalogInput(int p_InputID, double p_Voltage);
void GC_BRIDGE_AcceptExternalSupplyVoltage(double p_Voltage);
void GC_BRIDGE_AcceptBackupBatteryVoltage(double p_Voltage);
void GC_BRIDGE_AcceptBattery1Voltage(double p_Voltage);
void GC_BRIDGE_AcceptBattery2Voltage(double p_Voltage);
void GC_BRIDGE_ADCReadingOutOfRange(int p_Slot);
void GC_BRIDGE_HandleSensorError(int p_Channel, SYS_MSG_t p_Msg);
void GC_BRIDGE_HandleSensorErrorCleared(int p_Channel);
void GC_BRIDGE_HandleDMDError(int p_Channel, SYS_MSG_t p_Msg);
void GC_BRIDGE_HandleSafeCtrlError(SYS_MSG_t p_Msg);
// The cabinet's mean pressure (kPa) and temperature (degrees C) every 10 s.
void GC_BRIDGE_AcceptCabinetPressure(double p_Pressure);
void GC_BRIDGE_AcceptCabinetTemp(int p_Temperature);
// Data-sheet reads; -1, DET_TYPE_NONE or false when the channel has no data sheet.
int GC_BRIDGE_ReadChannelPCBType(int p_Channel);
SYS_DET_TYPE_t GC_BRIDGE_ReadAnalyticalModuleDetectorType(int p_Channel);
bool GC_BRIDGE_ReadAnalyticalModuleHeatedInjectorInstalled(int p_Channel);
bool GC_BRIDGE_ReadHeatedSampleLineInstalled();
// Stores the channel's pressure offset (mV) in its data sheet; false when refused.
bool GC_BRIDGE_WriteChannelPressureOffset(int p_Channel, int p_PressureOffset);
// The channel's pressure offset (mV) from its data sheet; 0 when none.
int GC_BRIDGE_ReadChannelPressureOffset(int p_Channel);
// Run port of the channel boards: readiness, errors and messages reported by a board.
void GC_PROXY_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone);
void GC_PROXY_RUN_Error(int p_Channel, SYS_MSG_t p_Message, SYS_TZONE_t p_Zone);
void GC_PROXY_RUN_ClearError(int p_Channel, SYS_TZONE_t p_Zone);
void GC_PROXY_RUN_HandleError(int p_Channel, SYS_MSG_t p_Message);
void GC_PROXY_RUN_Message(int p_Channel);
// Milliseconds since the run started.
int GC_PROXY_RUN_RunTimeMsecStatus();
