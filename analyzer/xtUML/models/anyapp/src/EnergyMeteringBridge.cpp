// The provided operations of the energy-metering readers and writers and of the stream results, one
// per operation.
#include "EnergyMeteringBridge.h"

#include "ModelTrace.h"

namespace {
// Called first in each bridge function, so the trace shows an operation even if the call behind it
// does not return. Callers pass __func__, which inside the macro is the name of the generated
// function, for example ANYAPP_BRIDGE_ReadEM_IsAir. The name goes in as an argument to "%s" and
// not as the format itself, so its text is never read for conversions. Neither the arguments nor
// the result of the operation are traced; someone who needs them has to extend EM_BRIDGE, since
// this function sees only the name.
void trace(const char* operation) { XtUmlBridgeTrace(ANYAPP_DOMAIN_ID, 0, 0, "%s", operation); }
}  // namespace

// A provided operation: trace, then forward every argument to TARGET.
#define EM_BRIDGE(RET, NAME, TARGET, PARAMS, ARGS) \
  RET ANYAPP_BRIDGE_##NAME PARAMS {                \
    trace(__func__);                               \
    return TARGET ARGS;                            \
  }

// Expands to ANYAPP_BRIDGE_ReadEM_IndexNormMet(i_t p_CompID), which returns
// ANYAPP_EM_CONSTS_op_ReadEM_IndexNormMet(p_CompID). The parentheses around PARAMS and ARGS keep
// their commas inside one macro argument. Both lists need the same order: the compiler would
// accept two swapped i_t values. Further down, each _REALS list feeds its entries to a small
// helper macro that makes a reader and a writer, or just a reader for EM_RSLT and the streams, so
// a new list entry gets its bridge without an edit here. In STREAM_BRIDGE, READER names the target
// and BRIDGE the public function, so the two may differ.
EM_BRIDGE(i_t, ReadEM_IndexNormMet, ANYAPP_EM_CONSTS_op_ReadEM_IndexNormMet, (i_t p_CompID), (p_CompID))
EM_BRIDGE(i_t, ReadEM_IsAir, ANYAPP_EM_CONSTS_op_ReadEM_IsAir, (i_t p_CompID), (p_CompID))
EM_BRIDGE(i_t, ReadEM_IsWater, ANYAPP_EM_CONSTS_op_ReadEM_IsWater, (i_t p_CompID), (p_CompID))
EM_BRIDGE(i_t, ReadISO_BJ, ANYAPP_EM_CONSTS_op_ReadISO_BJ, (i_t p_CompID), (p_CompID))
EM_BRIDGE(bool, WriteEM_IndexNormMet, ANYAPP_EM_CONSTS_op_WriteEM_IndexNormMet, (i_t p_CompID, i_t p_iValue),
          (p_CompID, p_iValue))
EM_BRIDGE(bool, WriteEM_IsAir, ANYAPP_EM_CONSTS_op_WriteEM_IsAir, (i_t p_CompID, r_t p_rValue), (p_CompID, p_rValue))
EM_BRIDGE(bool, WriteEM_IsWater, ANYAPP_EM_CONSTS_op_WriteEM_IsWater, (i_t p_CompID, i_t p_iValue),
          (p_CompID, p_iValue))
EM_BRIDGE(bool, WriteISO_BJ, ANYAPP_EM_CONSTS_op_WriteISO_BJ, (i_t p_CompID, i_t p_iValue), (p_CompID, p_iValue))
#define EM_BRIDGE_CONST(NAME, FIELD)                                                             \
  EM_BRIDGE(r_t, Read##NAME, ANYAPP_EM_CONSTS_op_Read##NAME, (i_t p_CompID), (p_CompID))         \
  EM_BRIDGE(bool, Write##NAME, ANYAPP_EM_CONSTS_op_Write##NAME, (i_t p_CompID, r_t p_rValue), \
            (p_CompID, p_rValue))
ANYAPP_EM_CONSTS_REALS(EM_BRIDGE_CONST)
#undef EM_BRIDGE_CONST

EM_BRIDGE(SYS_EM_CALC_METHOD_t, ReadEMCalcMet, ANYAPP_EM_METBRG_op_ReadEMCalcMet, (), ())
EM_BRIDGE(SYS_CALORIE_UNITS_t, ReadEMCalorieUnits, ANYAPP_EM_METBRG_op_ReadEMCalorieUnits, (), ())
EM_BRIDGE(SYS_CALORIE_UNITS_t, ReadEMCalorieUnits_GPA, ANYAPP_EM_METBRG_op_ReadEMCalorieUnits_GPA, (), ())
EM_BRIDGE(SYS_CALORIE_UNITS_t, ReadEMCalorieUnits_GPA_mass, ANYAPP_EM_METBRG_op_ReadEMCalorieUnits_GPA_mass, (), ())
EM_BRIDGE(i_t, ReadEMTotalComponents, ANYAPP_EM_METBRG_op_ReadEMTotalComponents, (), ())
EM_BRIDGE(bool, WriteEMCalcMet, ANYAPP_EM_METBRG_op_WriteEMCalcMet, (SYS_EM_CALC_METHOD_t p_EMCalcMet), (p_EMCalcMet))
EM_BRIDGE(bool, WriteEMCalorieUnits, ANYAPP_EM_METBRG_op_WriteEMCalorieUnits, (SYS_CALORIE_UNITS_t p_CalorieUnits),
          (p_CalorieUnits))
EM_BRIDGE(bool, WriteEMCalorieUnits_GPA, ANYAPP_EM_METBRG_op_WriteEMCalorieUnits_GPA,
          (SYS_CALORIE_UNITS_t p_CalorieUnits), (p_CalorieUnits))
EM_BRIDGE(bool, WriteEMCalorieUnits_GPA_mass, ANYAPP_EM_METBRG_op_WriteEMCalorieUnits_GPA_mass,
          (SYS_CALORIE_UNITS_t p_CalorieUnits), (p_CalorieUnits))
EM_BRIDGE(bool, WriteEMTotalComponents, ANYAPP_EM_METBRG_op_WriteEMTotalComponents, (i_t p_IVal), (p_IVal))
#define EM_BRIDGE_SETTING(NAME, CLASS, FIELD)                       \
  EM_BRIDGE(r_t, Read##NAME, ANYAPP_EM_METBRG_op_Read##NAME, (), ()) \
  EM_BRIDGE(bool, Write##NAME, ANYAPP_EM_METBRG_op_Write##NAME, (r_t p_dVal), (p_dVal))
ANYAPP_EM_METBRG_REALS(EM_BRIDGE_SETTING)
#undef EM_BRIDGE_SETTING

EM_BRIDGE(SYS_EM_CALC_METHOD_t, ReadEMActiveMethod, ANYAPP_EM_RSLT_op_ReadEMActiveMethod, (), ())
EM_BRIDGE(i_t, ReadEMTotalComps, ANYAPP_EM_RSLT_op_ReadEMTotalComps, (), ())
EM_BRIDGE(r_t, ReadEMPkParams, ANYAPP_EM_RSLT_op_ReadEMPkParams, (i_t p_CompNr, i_t p_Index), (p_CompNr, p_Index))
EM_BRIDGE(r_t, ReadEMDryZmix, ANYAPP_EM_RSLT_op_ReadEMDryZmix, (), ())
EM_BRIDGE(r_t, ReadEMDryMolarMass, ANYAPP_EM_RSLT_op_ReadEMDryMolarMass, (), ())
EM_BRIDGE(r_t, ReadEMDryMolarMassRatio, ANYAPP_EM_RSLT_op_ReadEMDryMolarMassRatio, (), ())
EM_BRIDGE(r_t, ReadEMDryWobbe, ANYAPP_EM_RSLT_op_ReadEMDryWobbe, (), ())
#define EM_BRIDGE_READER(NAME, CLASS, FIELD) EM_BRIDGE(r_t, Read##NAME, ANYAPP_EM_RSLT_op_Read##NAME, (), ())
ANYAPP_EM_RSLT_REALS(EM_BRIDGE_READER)
#undef EM_BRIDGE_READER

EM_BRIDGE(bool, ReadStreamOverallAlarm, ANYAPP_STRMRS_op_ReadStreamOverallAlarm, (i_t p_Stream), (p_Stream))
EM_BRIDGE(i_t, ReadStreamCalorieUnit, ANYAPP_STRMRS_op_ReadStreamCalorieUnits, (i_t p_Stream), (p_Stream))
EM_BRIDGE(r_t, ReadStreamCompESTD, ANYAPP_STRMRS_op_ReadStreamCompESTD, (i_t p_CompNr, i_t p_Stream),
          (p_CompNr, p_Stream))
EM_BRIDGE(r_t, ReadStreamCompNorm, ANYAPP_STRMRS_op_ReadStreamCompNorm, (i_t p_CompNr, i_t p_Stream),
          (p_CompNr, p_Stream))
EM_BRIDGE(bool, ReadStreamAlarmIndex, ANYAPP_STRMRS_op_ReadStreamAlarmIndex, (i_t p_AlarmIndex, i_t p_Stream),
          (p_AlarmIndex, p_Stream))
#define STREAM_BRIDGE(FIELD, READER, BRIDGE) \
  EM_BRIDGE(r_t, ReadStream##BRIDGE, ANYAPP_STRMRS_op_ReadStream##READER, (i_t p_Stream), (p_Stream))
ANYAPP_STREAM_REALS(STREAM_BRIDGE)
#undef STREAM_BRIDGE
