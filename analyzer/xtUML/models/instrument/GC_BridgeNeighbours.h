#pragma once
// Operations of the pressure, detector and hardware domains that the method, status and setup
// bridges call and that the shared service headers do not declare (the domains' own headers hold
// the same declarations).
#include "EscherTypes.h"
#include "SYS_Enums.h"

void PM_BRIDGE_WriteRunTime(i_t p_Channel, i_t p_RunTime);
void PM_BRIDGE_WriteStabilizationTime(i_t p_StabTime);
void PM_BRIDGE_WriteStartRunMode(SYS_START_RUN_MODE_t p_Mode);
void PM_BRIDGE_WriteUseLargeLockband(bool p_Use);
r_t PM_BRIDGE_ReadActualPressure(i_t p_Channel);
void TCD_BRIDGE_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel);
r_t HDW_BRIDGE_ReadMainBoardHeaterSupply();
r_t HDW_CHANNEL_GetAmbientTemperature(i_t p_Channel);
SYS_sdt_READY_STATE_COMPONENTS HDW_CHANNEL_GetState(i_t p_Channel);
void HDW_CHANNEL_SetChannelDetectorEnabled(i_t p_Channel, bool p_Value);
void HDW_CHANNEL_SetChannelInjectionTime(i_t p_Channel, i_t p_Value);
void HDW_CHANNEL_SetChannelPostSwitchValveDelayTime(i_t p_Channel, i_t p_Ms);
void HDW_CHANNEL_SetSystemSamplingTime(i_t p_Seconds);
void HDW_CHANNEL_SetSystemEquilibrationTime(i_t p_Time);
void HDW_CHANNEL_SetSystemPressurizingTime(i_t p_Time);
void HDW_CHANNEL_SetSystemContinuousFlowEnabled(bool p_Value);
