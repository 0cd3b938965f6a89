#pragma once
// Services of the channel-control domains (pressure, detector, temperature zones).
#include "SYS_Enums.h"

void PM_execute_initialization();
void TCD_execute_initialization();
void TZ_execute_initialization();

// The pressure domain's hardware requests that close a channel's EGC valves.
void PM_PRESSURE_HW_CloseEGCInValve(int channel);
void PM_PRESSURE_HW_CloseEGCOutValve(int channel);
void PM_PRESSURE_HW_CloseEGCVentValve(int channel);

// 1 (isobaric) when the channel has no pressure controller.
SYS_PCTL_MODE_t PM_BRIDGE_ReadControlMode(int p_Channel);
// -1 when there is nothing to report.
double PM_BRIDGE_ReadInitialSetpoint(int p_Channel);
int PM_BRIDGE_ReadInitialTime(int p_Channel);
int PM_BRIDGE_ReadRampRate(int p_Channel);
double PM_BRIDGE_ReadFinalSetpoint(int p_Channel);
// AUTORANGE when the channel has no detector.
SYS_PGA_SETTING_t TCD_BRIDGE_ReadGainSetting(int p_Channel);
// OFF when the channel has no detector.
SYS_ON_OFF_t TCD_BRIDGE_ReadInvertSignal(int p_Channel);
// Whether the channel's detector runs in simulation mode.
SYS_ON_OFF_t TCD_BRIDGE_ReadSimMode(int p_Channel);

// Readings of directly driven channels that the hardware domain hands up.
void TZ_TEMP_HW_TemperatureReading(int p_Channel, SYS_TZONE_t p_Position, double p_Temperature);
void TZ_TEMP_HW_ErrorReading(int p_Channel, bool p_ConsideredFatal, SYS_TZONE_t p_Position);
void TCD_TCD_HW_DetectorSignalReading(bool p_AutoZeroUpdateSlot, int p_Channel, int p_MeasurementId,
                                      SYS_PGA_SETTING_t p_Range, int p_Signal);
void TCD_TCD_HW_ErrorReading(bool p_AutozeroUpdateSlot, int p_Channel, SYS_PGA_SETTING_t p_Range, int p_Signal);
void TCD_TCD_HW_FilamentCurrentReading(int p_Channel, double p_Value);
void TCD_TCD_HW_FilamentNegativeVoltageReading(int p_Channel, double p_Value);
void TCD_TCD_HW_FilamentPositiveVoltageReading(int p_Channel, double p_Value);
void TCD_TCD_HW_TempLimitBitReading(int p_Channel, bool p_Value);
void PM_PRESSURE_HW_PressureReading(int p_Channel, double p_Pressure);
void PM_PRESSURE_HW_ErrorReading(int p_Channel, bool p_ConsideredFatal);
void PM_PRESSURE_HW_AmbientTemperatureReading(int p_Channel, int p_Temperature);
// Puts a zone on its minimal temperature of 30 degC (enable) or back on its program.
void TZ_BRIDGE_UseMinimalTemperature(int p_Channel, bool p_Enable, SYS_TZONE_t p_Type);
// Whether the detector's temperature protection of a channel is active.
bool TCD_BRIDGE_GetTempProtectionActivated(int p_Channel);

// What the instrument domain's start-up and persistent data call in the channel-control domains.
void PM_BRIDGE_InitDomain();
void TCD_BRIDGE_InitDomain();
void TZ_BRIDGE_InitDomain();
void PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_t p_CCB_Type, int p_Channel,
                                     SYS_PRESSURE_CONTROL_TYPE_t p_ControlType, SYS_PCTL_MODE_t p_Mode);
void PM_BRIDGE_SetChannelPressureType(int p_channel, SYS_CHANNEL_PRESSURE_TYPE_t p_type);
void PM_BRIDGE_WriteInitialSetpoint(int p_Channel, double p_InitialPressure);
void PM_BRIDGE_CloseEGCVentValve(int p_Channel);
void PM_BRIDGE_ReadPersistentData(int p_Channel);
void PM_BRIDGE_WritePersistentData(int p_Channel);
void PM_RUN_EnableControl(int p_Channel, bool p_Enable);
void TCD_BRIDGE_CreateDetectionChannel(int p_BoostFactor, SYS_CARRIER_GAS_TYPE_t p_CarrierGas, int p_Channel,
                                       SYS_DET_TYPE_t p_DetectorType, int p_FilamentResistanceEDS, bool p_IsProxy,
                                       int p_PCB);
void TCD_BRIDGE_ReadPersistentData(int p_Channel);
void TCD_BRIDGE_WritePersistentData(int p_Channel);
void TZ_BRIDGE_CreateZone(int p_Channel, int p_CleaningTemperature, int p_Coefficient_A, int p_Coefficient_B,
                          int p_Coefficient_C, bool p_ControlloopIsInAMI, bool p_IsProxy, double p_ReadyErrorAllowed,
                          SYS_TZONE_t p_Type);
// 0.0 when the zone does not exist.
double TZ_BRIDGE_GetActualSetpoint(int p_Channel, SYS_TZONE_t p_ZoneType);
// 42 elements; without the zone the first elements come back zero.
void TZ_BRIDGE_GetTemperatureProgram(int p_Channel, SYS_sdt_RAMP_PROGRAM_ELEMENT* p_OutParamProgram,
                                     SYS_TZONE_t p_Type);
bool TZ_BRIDGE_SetTemperatureProgram(int p_Channel, const SYS_sdt_RAMP_PROGRAM_ELEMENT* p_Program, SYS_TZONE_t p_Type);
void TZ_RUN_EnableControl(int p_Channel, bool p_Enable);
