/*
 * Gives callers outside the domain one traced function per energy-metering or stream value. Most
 * declarations come from X-macro lists shared with the operations themselves, so an entry added to
 * a list is declared here too and needs a matching bridge definition once it is called. The lists
 * share the prefix ANYAPP_BRIDGE_Read, so a name must be unique across all of them.
 */
#pragma once
// The provided operations of the energy-metering readers and writers and of the stream results: each writes a bridge-trace line
// (when bridge tracing is on for the application domain), calls the operation of the same name and
// returns its result unchanged. Callers hold the data lock.
#include "EnergyMetering.h"
#include "StreamResults.h"

// Component constants.
i_t ANYAPP_BRIDGE_ReadEM_IndexNormMet(i_t p_CompID);
// Yields -1 for a missing row, so a plain non-zero test would take that row for air.
i_t ANYAPP_BRIDGE_ReadEM_IsAir(i_t p_CompID);
i_t ANYAPP_BRIDGE_ReadEM_IsWater(i_t p_CompID);
i_t ANYAPP_BRIDGE_ReadISO_BJ(i_t p_CompID);
// With 13 rows present, p_CompID 14 appends a row, while 15 returns false.
bool ANYAPP_BRIDGE_WriteEM_IndexNormMet(i_t p_CompID, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteEM_IsAir(i_t p_CompID, r_t p_rValue);
bool ANYAPP_BRIDGE_WriteEM_IsWater(i_t p_CompID, i_t p_iValue);
bool ANYAPP_BRIDGE_WriteISO_BJ(i_t p_CompID, i_t p_iValue);
// FIELD is ignored: X(EM_MW, MW) becomes ReadEM_MW and WriteEM_MW.
#define ANYAPP_EM_DECLARE_BRIDGE_CONST(NAME, FIELD) \
  r_t ANYAPP_BRIDGE_Read##NAME(i_t p_CompID);       \
  bool ANYAPP_BRIDGE_Write##NAME(i_t p_CompID, r_t p_rValue);
// Names such as GPA_Hv and GPA_hv differ only in case and are separate functions.
ANYAPP_EM_CONSTS_REALS(ANYAPP_EM_DECLARE_BRIDGE_CONST)
#undef ANYAPP_EM_DECLARE_BRIDGE_CONST

// Method settings.
SYS_EM_CALC_METHOD_t ANYAPP_BRIDGE_ReadEMCalcMet();
SYS_CALORIE_UNITS_t ANYAPP_BRIDGE_ReadEMCalorieUnits();
SYS_CALORIE_UNITS_t ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA();
SYS_CALORIE_UNITS_t ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA_mass();
i_t ANYAPP_BRIDGE_ReadEMTotalComponents();
bool ANYAPP_BRIDGE_WriteEMCalcMet(SYS_EM_CALC_METHOD_t p_EMCalcMet);
bool ANYAPP_BRIDGE_WriteEMCalorieUnits(SYS_CALORIE_UNITS_t p_CalorieUnits);
bool ANYAPP_BRIDGE_WriteEMCalorieUnits_GPA(SYS_CALORIE_UNITS_t p_CalorieUnits);
bool ANYAPP_BRIDGE_WriteEMCalorieUnits_GPA_mass(SYS_CALORIE_UNITS_t p_CalorieUnits);
bool ANYAPP_BRIDGE_WriteEMTotalComponents(i_t p_IVal);
#define ANYAPP_EM_DECLARE_BRIDGE_SETTING(NAME, CLASS, FIELD) \
  r_t ANYAPP_BRIDGE_Read##NAME();                            \
  bool ANYAPP_BRIDGE_Write##NAME(r_t p_dVal);
// A true from these writers does not prove storage, since it is also returned when the instance is
// absent.
ANYAPP_EM_METBRG_REALS(ANYAPP_EM_DECLARE_BRIDGE_SETTING)
#undef ANYAPP_EM_DECLARE_BRIDGE_SETTING

// Results.
SYS_EM_CALC_METHOD_t ANYAPP_BRIDGE_ReadEMActiveMethod();
i_t ANYAPP_BRIDGE_ReadEMTotalComps();
r_t ANYAPP_BRIDGE_ReadEMPkParams(i_t p_CompNr, i_t p_Index);
r_t ANYAPP_BRIDGE_ReadEMDryZmix();
r_t ANYAPP_BRIDGE_ReadEMDryMolarMass();
r_t ANYAPP_BRIDGE_ReadEMDryMolarMassRatio();
r_t ANYAPP_BRIDGE_ReadEMDryWobbe();
#define ANYAPP_EM_DECLARE_BRIDGE_READER(NAME, CLASS, FIELD) r_t ANYAPP_BRIDGE_Read##NAME();
// WatMole reads the same attribute as the EMWaterAmount setting.
ANYAPP_EM_RSLT_REALS(ANYAPP_EM_DECLARE_BRIDGE_READER)
#undef ANYAPP_EM_DECLARE_BRIDGE_READER

// Stream results.
bool ANYAPP_BRIDGE_ReadStreamOverallAlarm(i_t p_Stream);
i_t ANYAPP_BRIDGE_ReadStreamCalorieUnit(i_t p_Stream);
// Component first, then stream; both are i_t, so swapped arguments still compile.
r_t ANYAPP_BRIDGE_ReadStreamCompESTD(i_t p_CompNr, i_t p_Stream);
r_t ANYAPP_BRIDGE_ReadStreamCompNorm(i_t p_CompNr, i_t p_Stream);
bool ANYAPP_BRIDGE_ReadStreamAlarmIndex(i_t p_AlarmIndex, i_t p_Stream);
// Only the third column forms the function name.
#define ANYAPP_STREAM_DECLARE_BRIDGE(FIELD, READER, BRIDGE) r_t ANYAPP_BRIDGE_ReadStream##BRIDGE(i_t p_Stream);
ANYAPP_STREAM_REALS(ANYAPP_STREAM_DECLARE_BRIDGE)
#undef ANYAPP_STREAM_DECLARE_BRIDGE
