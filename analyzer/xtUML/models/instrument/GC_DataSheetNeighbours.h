#pragma once
// What the data-sheet bridges ask of the hardware domain's CAN channel boards (their service header)
// and tell the detector domain (its own header belongs to that domain).
#include "ChannelRunServices.h"
#include "EscherTypes.h"

void TCD_BRIDGE_SetBoostFactor(i_t p_BoostFactor, i_t p_Channel);
void TCD_BRIDGE_SetFilamentResistance(i_t p_Channel, i_t p_Resistance);
