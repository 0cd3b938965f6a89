#pragma once
// Helpers the instrument domain's own sources share: stored values checked before use.
#include "EscherTypes.h"
#include "SYS_Enums.h"

namespace gcsafe {

// A stored time (or count) that is negative is replaced by its start value, with one log line.
i_t time(i_t stored, i_t startValue, i_t channel, const char* name);
// A stored carrier gas outside helium..argon is helium, with one log line.
SYS_CARRIER_GAS_TYPE_t carrierGas(SYS_CARRIER_GAS_TYPE_t stored, i_t channel);
// A stored TCD state other than off or on is off, with one log line.
SYS_ON_OFF_t onOff(SYS_ON_OFF_t stored, i_t channel);
// Data-sheet types outside their values count as OTHER.
SYS_DET_TYPE_t detectorType(SYS_DET_TYPE_t read);
SYS_INJ_TYPE_t injectorType(SYS_INJ_TYPE_t read);

}  // namespace gcsafe

// The module's first set point of a zone's program (the value the method's set point is).
void GC_WriteZoneSetpoint(i_t p_Channel, SYS_TZONE_t p_Zone, i_t p_Setpoint);
// The zone's first set point, as stored in its program.
i_t GC_ReadZoneSetpoint(i_t p_Channel, SYS_TZONE_t p_Zone);
// The database's three serial numbers of the channel are those of its data sheets.
bool GC_StoredSerialsMatch(i_t p_Channel);
// Before the instrument is operational a method set point or detector power written is kept in a
// valid database only, and applied when it becomes operational: its reads answer that pending value.
bool GC_MethodPendingInDatabase();
