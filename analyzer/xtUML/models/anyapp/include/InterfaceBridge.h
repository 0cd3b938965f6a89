#pragma once
// Provided operations of the application interface beyond those the neighbours' contract
// (ApplicationServices.h) lists: the alarm and verification settings' readers and writers, the
// configuration's writers, the test actions and the commands that preset the alarm relays (32) and
// reset every alarm (35). Each writes a bridge-trace line and calls the operation of the same name.
#include "EscherTypes.h"
#include "SYS_Enums.h"

i_t ANYAPP_BRIDGE_ReadAlarmToRelay(i_t p_Index);
i_t ANYAPP_BRIDGE_ReadAlarmRelayNr(i_t p_Index);
i_t ANYAPP_BRIDGE_ReadAlarmInvertRelay(i_t p_Index);
bool ANYAPP_BRIDGE_WriteAlarmActivated(i_t p_iActivate);
bool ANYAPP_BRIDGE_WriteAlarmTotalParams(i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAlarmOnAllSampleTypes(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAlarmSampleType(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAlarmParamType(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAlarmCompID(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAlarmMinValue(i_t p_Index, r_t p_rValue);
bool ANYAPP_BRIDGE_WriteAlarmMaxValue(i_t p_Index, r_t p_rValue);
bool ANYAPP_BRIDGE_WriteAlarmInvert(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAlarmToRelay(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAlarmRelayNr(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteAlarmInvertRelay(i_t p_Index, i_t p_iValue);

i_t ANYAPP_BRIDGE_ReadVerfActivated();
i_t ANYAPP_BRIDGE_ReadVerfTotalParams();
i_t ANYAPP_BRIDGE_ReadVerfParamType(i_t p_Index);
i_t ANYAPP_BRIDGE_ReadVerfCompID(i_t p_Index);
r_t ANYAPP_BRIDGE_ReadVerfMinValue(i_t p_Index);
r_t ANYAPP_BRIDGE_ReadVerfMaxValue(i_t p_Index);
bool ANYAPP_BRIDGE_WriteVerfActivated(i_t p_iActivate);
bool ANYAPP_BRIDGE_WriteVerfTotalParams(i_t p_iValue);
bool ANYAPP_BRIDGE_WriteVerfParamType(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteVerfCompID(i_t p_Index, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteVerfMinValue(i_t p_Index, r_t p_rValue);
bool ANYAPP_BRIDGE_WriteVerfMaxValue(i_t p_Index, r_t p_rValue);

void ANYAPP_BRIDGE_WriteAnyAppDisabled(bool p_Disabled);
bool ANYAPP_BRIDGE_WriteAnalysisCounter(i_t p_iValue);
void ANYAPP_BRIDGE_AcceptTestSample(bool p_IsTestSample);
void ANYAPP_BRIDGE_PresetAlarmRelays();
void ANYAPP_BRIDGE_ResetAllAlarms();
