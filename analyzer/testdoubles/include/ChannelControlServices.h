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
