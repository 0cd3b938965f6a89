#pragma once
// What the data-sheet bridges ask of the hardware domain's CAN channel boards and tell the detector
// domain (their own headers belong to those domains).
#include "EscherTypes.h"

bool HDW_CHANNEL_GetChannelControllerLTMCompatible(i_t p_Channel);
bool HDW_CHANNEL_GetAnalyticalModuleLTMCompatible(i_t p_Channel);
bool HDW_CHANNEL_GetColumnLTMCompatible(int p_Channel);
void TCD_BRIDGE_SetBoostFactor(i_t p_BoostFactor, i_t p_Channel);
void TCD_BRIDGE_SetFilamentResistance(i_t p_Channel, i_t p_Resistance);
