#pragma once
// Helpers the instrument domain's own sources share: stored values checked before use.
#include "EscherTypes.h"
#include "SYS_Enums.h"

struct GC_INSTR;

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
// A method item a client writes while the stored method is still to be applied goes into the database
// too, so that applying the stored method when the instrument becomes operational keeps the write.
void GC_KeepPendingInteger(i_t p_Channel, SYS_PDB_INDEX_t p_Index, i_t p_Value);
void GC_KeepPendingBoolean(i_t p_Channel, SYS_PDB_INDEX_t p_Index, bool p_Value);
void GC_KeepPendingReal(i_t p_Channel, SYS_PDB_INDEX_t p_Index, r_t p_Value);
// The instrument's own stored items (times, flush cycle, flow and ready-wait settings), read from a
// valid database into the instrument.
void GC_ReadStoredInstrumentItems(GC_INSTR* p_Instr);
// The channels' stored times (run, injection, post-switch delay), read from a valid database into
// each enabled channel that the database was written for.
void GC_ReadStoredChannelTimes();
