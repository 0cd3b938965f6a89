/*
 * Gives typed access to single parameters, addressed by channel and index, and for table cells by
 * step as well. Startup comes first; then values are read and written, a commit queues the
 * modified blocks for the write task, and the wait function tells when they have reached the
 * files. Startup, commit and the slot functions do return a code, and they print nothing
 * themselves. C linkage rules out overloading, so each value type has functions with names of
 * their own.
 */
#pragma once
// The bridge through which the model's domains reach the parameter database: typed values instead of
// status codes. Reads return the value (0, 0.0 or false after a failure), writes return nothing; a
// failed access prints one line to standard output. Enumerations and Booleans are stored as one byte.
#include "EscherTypes.h"
#include "SYS_Enums.h"

extern "C" {

// Has to run before the other calls that use the database, as it brings the database up.
SYS_PDB_CODE_t PDBSH_PMechStartup();
// Returns after queueing, not after writing. A caller that must know the data is on disk follows
// it with PDBSH_PMechWaitCommitWritten.
SYS_PDB_CODE_t PDBSH_PMechCommit();
// Waits until every block committed so far is written and flushed to both files; false after
// timeoutMs (the blocks stay queued and are written later).
bool PDBSH_PMechWaitCommitWritten(unsigned long timeoutMs);
// A constant of the build, not a value read from the files.
int PDBSH_ReadPDBVersion();
// Loading changes parameters, and the resulting file writes may still be under way on return. The
// result is the database's code, with 0 for success.
int PDBSH_PMechLoadMethod(i_t s_Slot);
int PDBSH_PMechSaveMethod(i_t s_Slot);

// False may be a stored false or a failed read; only the printed line tells them apart. The same
// holds for the 0 of the other reads.
bool PDBSH_ReadBoolean(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
SYS_CARRIER_GAS_TYPE_t PDBSH_ReadCarrierGas(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
SYS_PGA_SETTING_t PDBSH_ReadGainSetting(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
int PDBSH_ReadInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
SYS_ON_OFF_t PDBSH_ReadOnOff(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
SYS_PCTL_MODE_t PDBSH_ReadPctlMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
double PDBSH_ReadReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
SYS_CALIBRATION_CRITERIA_t PDBSH_ReadBlockUseCriteria(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
SYS_RUN_TYPE_t PDBSH_ReadRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
SYS_YES_NO_t PDBSH_ReadYesNo(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
// The table functions take the row as `s_Step` in addition to channel and index.
bool PDBSH_ReadTableBoolean(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step);
int PDBSH_ReadTableInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step);
double PDBSH_ReadTableReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step);
SYS_RUN_TYPE_t PDBSH_ReadTableRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step);

// The value comes first. A bool and an integer convert to each other silently, so a call with
// value and channel swapped would still compile.
void PDBSH_WriteBoolean(bool s_BooleanVal, i_t s_Channel, SYS_PDB_INDEX_t s_Index);
void PDBSH_WriteCarrierGas(SYS_CARRIER_GAS_TYPE_t s_CarrierGas, i_t s_Channel, SYS_PDB_INDEX_t s_Index);
void PDBSH_WriteGainSetting(i_t s_Channel, SYS_PGA_SETTING_t s_GainSettingVal, SYS_PDB_INDEX_t s_Index);
void PDBSH_WriteInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_IntegerVal);
void PDBSH_WriteOnOff(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_ON_OFF_t s_OnOffVal);
void PDBSH_WritePctlMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_PCTL_MODE_t s_PctlModeVal);
// Changes the database in memory; the new value goes to the files with a later commit.
void PDBSH_WriteReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index, double s_RealVal);
void PDBSH_WriteBlockUseCriteria(i_t s_Channel, SYS_CALIBRATION_CRITERIA_t s_CriteriaVal, SYS_PDB_INDEX_t s_Index);
void PDBSH_WriteRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_RUN_TYPE_t s_RunTypeVal);
void PDBSH_WriteYesNo(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_YES_NO_t s_YesNoVal);
void PDBSH_WriteTableBoolean(bool s_BooleanVal, i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step);
// Value before step, and both are of type i_t, so the compiler does not catch a swap.
// PDBSH_WriteTableByte has them in the opposite order.
void PDBSH_WriteTableInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_IntegerVal, i_t s_Step);
void PDBSH_WriteTableReal(i_t s_Channel, SYS_PDB_INDEX_t s_Index, double s_RealVal, i_t s_Step);
void PDBSH_WriteTableRunType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_RUN_TYPE_t s_RunTypeVal, i_t s_Step);

SYS_STREAMER_TYPE_t PDBSH_ReadStreamerType(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
void PDBSH_WriteStreamerType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_STREAMER_TYPE_t s_StreamerType);
SYS_EM_CALC_METHOD_t PDBSH_ReadEMActiveMethod(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
void PDBSH_WriteEMActiveMethod(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_EM_CALC_METHOD_t s_MethodActive);
SYS_CALORIE_UNITS_t PDBSH_ReadCalorieUnits(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
void PDBSH_WriteCalorieUnits(SYS_CALORIE_UNITS_t s_CalorieUnits, i_t s_Channel, SYS_PDB_INDEX_t s_Index);
SYS_TX_EVENTID_t PDBSH_ReadTableTxEventID(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step);
void PDBSH_WriteTableTxEventID(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step, SYS_TX_EVENTID_t s_TxEventID);
SYS_PARAM_TYPE_t PDBSH_ReadTableParamType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step);
void PDBSH_WriteTableParamType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_PARAM_TYPE_t s_ParamType, i_t s_Step);
SYS_DI_FUNCTION_t PDBSH_ReadTableAssignedFunction(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step);
void PDBSH_WriteTableAssignedFunction(i_t s_Channel, SYS_PDB_INDEX_t s_Index,
                                      SYS_DI_FUNCTION_t s_ParamAssignedFunction, i_t s_Step);
// Returns 0 to 255. A -1 written with PDBSH_WriteTableByte comes back as 255.
int PDBSH_ReadTableByte(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step);
// Step before value, unlike the integer and real table writes.
void PDBSH_WriteTableByte(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step, i_t s_ValByte);
SYS_RFCALCTYPE_t PDBSH_ReadTableRFCalcMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_Step);
void PDBSH_WriteTableRFCalcMode(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_RFCALCTYPE_t s_Byte, i_t s_Step);
int PDBSH_ReadUc(i_t s_Channel, SYS_PDB_INDEX_t s_Index);
// Stores the low 8 bits of `s_ValByte`; a value outside 0 to 255 is cut without a message, so
// callers check the range themselves.
void PDBSH_WriteUc(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_ValByte);

}  // extern "C"
