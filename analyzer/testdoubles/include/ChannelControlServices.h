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
// Puts a zone on its minimal temperature of 30 degC (enable) or back on its program.
void TZ_BRIDGE_UseMinimalTemperature(int p_Channel, bool p_Enable, SYS_TZONE_t p_Type);
