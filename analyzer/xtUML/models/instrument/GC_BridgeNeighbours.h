#pragma once
// Operations of the pressure, temperature-zone, detector and hardware domains that the instrument's
// bridges and interface call and that the shared service headers do not declare (the domains' own
// headers hold the same declarations). The hardware domain's channel operations come from their
// service header.
#include "ChannelRunServices.h"
#include "EscherTypes.h"
#include "SYS_Enums.h"

void PM_BRIDGE_WriteRunTime(i_t p_Channel, i_t p_RunTime);
void PM_BRIDGE_WriteStabilizationTime(i_t p_StabTime);
void PM_BRIDGE_WriteStartRunMode(SYS_START_RUN_MODE_t p_Mode);
void PM_BRIDGE_WriteUseLargeLockband(bool p_Use);
r_t PM_BRIDGE_ReadActualPressure(i_t p_Channel);
bool PM_BRIDGE_ChangeControlType(i_t p_Channel, SYS_PRESSURE_CONTROL_TYPE_t p_Type);
SYS_PRESSURE_CONTROL_TYPE_t PM_BRIDGE_ReadPressureControlType(i_t p_Channel);
bool PM_BRIDGE_WriteFeedForwardControlParams(i_t p_Channel, r_t p_FFlimit, r_t p_Ilimit, r_t p_Kd_ff, r_t p_Ki,
                                             r_t p_Kp, r_t p_Kp_ff, r_t p_Plimit);
bool PM_BRIDGE_WriteLinearizationCoefficientsFFC(i_t p_Channel, r_t p_InCoeffA, r_t p_InPref, r_t p_InPsat,
                                                 r_t p_OutCoeffA, r_t p_OutN, r_t p_OutPref);
r_t TZ_BRIDGE_GetTemperature(i_t p_Channel, SYS_TZONE_t p_Type);
i_t TZ_BRIDGE_GetCurrentRampNumber(i_t p_Channel, SYS_TZONE_t p_Type);
void TCD_BRIDGE_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel);
SYS_ON_OFF_t TCD_BRIDGE_ReadAutozeroState(i_t p_Channel);
r_t HDW_BRIDGE_ReadMainBoardHeaterSupply();
bool HDW_BRIDGE_ReadOptoInputActive();
