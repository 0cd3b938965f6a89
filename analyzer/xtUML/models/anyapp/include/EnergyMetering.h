#pragma once
// Energy metering of the application domain: the component constants and method settings, the result
// instances the cycle leaves, their readers and writers. The cycle itself is the state machine of
// ANYAPP_EMRSLT (EnergyMeteringCycle.cpp). All operations run under the global data lock.
#include "AnyAppDomain.h"

enum : Escher_ClassNumber_t {
  ANYAPP_EMCOMPRSLT_CLASS = 27,
  ANYAPP_ISOPKRSLT_CLASS = 28,
  ANYAPP_BTUPKRSLT_CLASS = 29,
  ANYAPP_ISORSLT_CLASS = 30,
  ANYAPP_BTURSLT_CLASS = 31,
  ANYAPP_EMMET_CLASS = 32,
  ANYAPP_ISOMET_CLASS = 34,
  ANYAPP_GPAMET_CLASS = 35,
  ANYAPP_ASTMMET_CLASS = 36,
  ANYAPP_METCOMPS_CLASS = 37,
  ANYAPP_WATAIR_CLASS = 38,
};

constexpr i_t EMRSLT_PROGRESS_BASE = 20500;
constexpr i_t ANYAPP_MAX_EM_COMPONENTS = 100;  // rows of the stored constants table

// ---- Settings ----------------------------------------------------------------------------------
struct ANYAPP_METCOMPS {
  i_t CompNumber;
  const void* EMMet_ID;
  i_t CompIndexInNormMet;
  r_t MW;
  r_t Hs_iso, Hi_iso, SF_iso, Density_iso;
  r_t Hv_gpa, SF_gpa, Hv_astm, SF_astm;
  bool IsAir, IsWater;
  r_t hv_gpa, hv_astm;
  r_t VolumeFactor_gpa, VolumeFactor_astm;
  r_t Hs_m_iso, Hi_m_iso, Hi_mol_iso, Hs_mol_iso;
  r_t Hv_m_gpa, hv_m_gpa, Hv_m_astm, hv_m_astm, Hv_mol_astm, hv_mol_astm;
  i_t BJ_iso;
};

struct ANYAPP_ISOMET {
  const void* ID;
  r_t RefPressure, RefTemperature, BasePressure, BaseTemperature, ZAir, PAir, SaturatedWaterConc;
  r_t CombustionTemperature;
};

// GPA and ASTM method data share one shape.
struct ANYAPP_BTUMET {
  const void* ID;
  r_t HvRefPressure, BasePressure, BaseTemperature, Pwater, SaturatedWaterConc;
};

struct ANYAPP_EMMET {
  const void* ID;
  SYS_EM_CALC_METHOD_t ActiveMethod;
  i_t TotalComp;
  r_t WaterAmount;
  SYS_CALORIE_UNITS_t CalorieUnits, CalorieUnits_gpa, CalorieUnits_gpa_mass;
  Escher_ObjectSet_s METCOMPS_R6_Is_part_of;
  ANYAPP_ISOMET* ISOMET_R203_contains;
  ANYAPP_BTUMET* GPAMET_R204_contains;
  ANYAPP_BTUMET* ASTMMET_R205_contains;
};

// ---- Results -----------------------------------------------------------------------------------
struct ANYAPP_EMCOMPRSLT {
  i_t CompNumber;
  const void* ID;
  const void* NormRslt_ID;
  i_t CompIndexInEMMet;
  i_t CompIndexInPEKR;
  r_t NormConc, SF, RelDensity, MolarMass, MolarMassRatio;
  void* R201_subtype;
  std::uint16_t R201_object_id;
  ANYAPP_EMRSLT* EMRSLT_R202_Is_part_of;
};

struct ANYAPP_ISOPKRSLT {
  i_t CompNumber;
  r_t Hs, Hi, Density, Hs_m, Hi_m, Hi_mol, Hs_mol;
  ANYAPP_EMCOMPRSLT* EMCOMPRSLT_R201;
};

struct ANYAPP_BTUPKRSLT {
  i_t CompNumber;
  r_t Hv, hv, GPM_i, Hv_m, hv_m, Hv_mol, hv_mol;
  ANYAPP_EMCOMPRSLT* EMCOMPRSLT_R201;
};

struct ANYAPP_ISORSLT {
  r_t Hs_i, Hi_i, Dens_i, RelDens_i, SumFact_i, Hs_r, Hi_r, Dens_r, RelDens_r, WobbeInferior;
  const void* ID;
  const void* NormRslt_ID;
  r_t Hi_m, Hs_m, Hs_mol, Hi_mol;
  r_t Satu_Hs_i, Satu_Hi_i, Satu_Dens_i, Satu_RelDens_i, Satu_Dens_r, Satu_RelDens_r, Satu_Hs_r, Satu_Hi_r;
  r_t Satu_WobbeInferior, Satu_Hi_m, Satu_Hs_m, Satu_Hi_mol, Satu_Hs_mol;
  r_t WobbeSuperior_i, Satu_WobbeSuperior_i, WobbeInferior_i, Satu_WobbeInferior_i;
};

struct ANYAPP_BTURSLT {
  r_t Hv_i, SF_i, SG_i, Hv_actual, Hv_dry, Hv_wet, SG, Density_lbft3, SpecificVolume, Hv_act_MJM3, ZAir;
  const void* ID;
  const void* NormRslt_ID;
  r_t hv_actual, hv_dry, hv_wet, hv_i, hv_act_MJM3, total_gpm, Hv_i_dry, Hv_i_wet, hv_i_dry, hv_i_wet;
  r_t Hv_mass_actual, Hv_mol_actual, Hv_mass_dry, Hv_mol_dry, Hv_mass_wet, Hv_mol_wet;
  r_t hv_mass_actual, hv_mass_dry, hv_mass_wet, hv_mol_actual, hv_mol_dry, hv_mol_wet;
  r_t SG_dry, SG_wet, Density_lbft3_dry, Density_lbft3_wet, gas_density_r_actual, gas_density_r_dry;
  r_t gas_density_r_wet, SpecificVolume_dry, SpecificVolume_wet, total_gpm_dry, total_gpm_wet;
  r_t Hv_dry_MJM3, hv_dry_MJM3, Hv_wet_MJM3, hv_wet_MJM3;
};

struct ANYAPP_WATAIR {
  const void* ID;
  const void* NormRslt_ID;
  r_t MW_Air, SF_Air, MW_Water, SF_Water, Hv_Water, hv_Water, water_mole, Hv_mol_Water, Hv_mass_Water;
};

// The class extents of energy metering, for the domain's class table.
extern Escher_Extent_t ANYAPP_EMCOMPRSLT_extent, ANYAPP_ISOPKRSLT_extent, ANYAPP_BTUPKRSLT_extent,
    ANYAPP_ISORSLT_extent, ANYAPP_BTURSLT_extent, ANYAPP_EMMET_extent, ANYAPP_ISOMET_extent, ANYAPP_GPAMET_extent,
    ANYAPP_ASTMMET_extent, ANYAPP_METCOMPS_extent, ANYAPP_WATAIR_extent;

// The energy-metering part of the domain initialisation: the method with its three method-data
// instances, linked to the energy-metering result.
void ANYAPP_InitEnergyMetering(ANYAPP_EMRSLT* em);
ANYAPP_EMMET* ANYAPP_EmMet();

void ANYAPP_METCOMPS_R6_Link_Is_part_of(ANYAPP_EMMET* method, ANYAPP_METCOMPS* row);
void ANYAPP_METCOMPS_R6_Unlink_Is_part_of(ANYAPP_EMMET* method, ANYAPP_METCOMPS* row);

// The energy-metering part of loading the built-in default method: the rows are replaced by the
// thirteen default rows (ISO 6976:1995 at 25 degC) and the method data take their default values.
void ANYAPP_EM_METBRG_SetDefaultMethod();
// The default method's water content of the saturated gas for GPA and ASTM, mol %.
constexpr r_t kBtuSaturatedWater = 1.74;
// The constants-file code of default row p_CompID (1 to 13), null for any other number.
const char* ANYAPP_EM_DefaultRowCode(i_t p_CompID);

// Kelvin for a stored reference or combustion temperature. The stored unit is degrees Celsius (the
// default method's 25.0); a value of 200 or more was written in kelvin and is taken as it stands.
r_t ANYAPP_EM_Kelvin(r_t stored);

// ---- Component constants (ANYAPP_EM_CONSTS) ----------------------------------------------------
// Readers: the row with CompNumber p_CompID; -1.0 (-1) when there is none. Writers: true when stored.
// A row that does not exist is appended only when p_CompID is one past the present count and at
// most 100; NaN and infinities are refused.
i_t ANYAPP_EM_CONSTS_op_ReadEM_IndexNormMet(i_t p_CompID);
i_t ANYAPP_EM_CONSTS_op_ReadEM_IsAir(i_t p_CompID);
i_t ANYAPP_EM_CONSTS_op_ReadEM_IsWater(i_t p_CompID);
i_t ANYAPP_EM_CONSTS_op_ReadISO_BJ(i_t p_CompID);
bool ANYAPP_EM_CONSTS_op_WriteEM_IndexNormMet(i_t p_CompID, i_t p_iValue);
bool ANYAPP_EM_CONSTS_op_WriteEM_IsAir(i_t p_CompID, r_t p_rValue);
bool ANYAPP_EM_CONSTS_op_WriteEM_IsWater(i_t p_CompID, i_t p_iValue);
bool ANYAPP_EM_CONSTS_op_WriteISO_BJ(i_t p_CompID, i_t p_iValue);

#define ANYAPP_EM_CONSTS_REALS(X)                                                                      \
  X(EM_MW, MW)                                                                                         \
  X(ISO_Hs, Hs_iso) X(ISO_Hi, Hi_iso) X(ISO_SF, SF_iso) X(ISO_Density, Density_iso)                   \
  X(ISO_Hs_mass, Hs_m_iso) X(ISO_Hi_mass, Hi_m_iso) X(ISO_Hs_mol, Hs_mol_iso) X(ISO_Hi_mol, Hi_mol_iso) \
  X(GPA_Hv, Hv_gpa) X(GPA_hv, hv_gpa) X(GPA_SF, SF_gpa) X(GPA_VolumeFactor, VolumeFactor_gpa)          \
  X(GPA_Hv_mass, Hv_m_gpa) X(GPA_hv_mass, hv_m_gpa)                                                    \
  X(ASTM_Hv, Hv_astm) X(ASTM_hv, hv_astm) X(ASTM_SF, SF_astm) X(ASTM_VolumeFactor, VolumeFactor_astm)  \
  X(ASTM_Hv_mass, Hv_m_astm) X(ASTM_hv_mass, hv_m_astm) X(ASTM_Hv_mol, Hv_mol_astm)                    \
  X(ASTM_hv_mol, hv_mol_astm)

#define ANYAPP_EM_DECLARE_CONST(NAME, FIELD)          \
  r_t ANYAPP_EM_CONSTS_op_Read##NAME(i_t p_CompID); \
  bool ANYAPP_EM_CONSTS_op_Write##NAME(i_t p_CompID, r_t p_rValue);
ANYAPP_EM_CONSTS_REALS(ANYAPP_EM_DECLARE_CONST)
#undef ANYAPP_EM_DECLARE_CONST

// ---- Method settings (ANYAPP_EM_METBRG) --------------------------------------------------------
SYS_EM_CALC_METHOD_t ANYAPP_EM_METBRG_op_ReadEMCalcMet();
SYS_CALORIE_UNITS_t ANYAPP_EM_METBRG_op_ReadEMCalorieUnits();
SYS_CALORIE_UNITS_t ANYAPP_EM_METBRG_op_ReadEMCalorieUnits_GPA();
SYS_CALORIE_UNITS_t ANYAPP_EM_METBRG_op_ReadEMCalorieUnits_GPA_mass();
i_t ANYAPP_EM_METBRG_op_ReadEMTotalComponents();
// False without a method or for a value outside the type's list.
bool ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_t p_EMCalcMet);
bool ANYAPP_EM_METBRG_op_WriteEMCalorieUnits(SYS_CALORIE_UNITS_t p_CalorieUnits);
bool ANYAPP_EM_METBRG_op_WriteEMCalorieUnits_GPA(SYS_CALORIE_UNITS_t p_CalorieUnits);
bool ANYAPP_EM_METBRG_op_WriteEMCalorieUnits_GPA_mass(SYS_CALORIE_UNITS_t p_CalorieUnits);
// 0 to 100 rows; any other count is refused with false and changes nothing.
bool ANYAPP_EM_METBRG_op_WriteEMTotalComponents(i_t p_IVal);

#define ANYAPP_EM_METBRG_REALS(X)                                                                     \
  X(EMWaterAmount, EMMET, WaterAmount)                                                                \
  X(ISORefPressure, ISOMET, RefPressure) X(ISORefTemperature, ISOMET, RefTemperature)                 \
  X(ISOBasePressure, ISOMET, BasePressure) X(ISOBaseTemperature, ISOMET, BaseTemperature)             \
  X(ISOZAir, ISOMET, ZAir) X(ISOSaturatedWaterConc, ISOMET, SaturatedWaterConc)                       \
  X(ISOCombustionTemperature, ISOMET, CombustionTemperature)                                          \
  X(GPAHvRefPressure, GPAMET, HvRefPressure) X(GPABasePressure, GPAMET, BasePressure)                 \
  X(GPABaseTemperature, GPAMET, BaseTemperature) X(GPA_Pwater, GPAMET, Pwater)                        \
  X(GPASaturatedWaterConc, GPAMET, SaturatedWaterConc)                                                \
  X(ASTMHvRefPressure, ASTMMET, HvRefPressure) X(ASTMBasePressure, ASTMMET, BasePressure)             \
  X(ASTMBaseTemperature, ASTMMET, BaseTemperature) X(ASTM_Pwater, ASTMMET, Pwater)                    \
  X(ASTMSaturatedWaterConc, ASTMMET, SaturatedWaterConc)

// Readers give -1.0 without the instance; writers refuse NaN and infinities with false and otherwise
// return true (storing nothing without the instance).
#define ANYAPP_EM_DECLARE_SETTING(NAME, CLASS, FIELD) \
  r_t ANYAPP_EM_METBRG_op_Read##NAME();               \
  bool ANYAPP_EM_METBRG_op_Write##NAME(r_t p_dVal);
ANYAPP_EM_METBRG_REALS(ANYAPP_EM_DECLARE_SETTING)
#undef ANYAPP_EM_DECLARE_SETTING

// The factor from a calculation's base unit to the chosen unit: type 1 ISO (MJ/m³), type 2 GPA and
// ASTM volume basis (BTU/ft³), type 3 their mass basis (BTU/lbm); 1.0 for anything else.
r_t ANYAPP_INTBRG_op_GetEMConvFactor(i_t p_type);

// Loading and storing the energy-metering settings in the parameter database (the caller commits).
// A stored row count above 100 loads no rows.
void ANYAPP_EM_METBRG_op_LoadPersistentData();
void ANYAPP_EM_METBRG_op_StorePersistentData();

// ---- Results (ANYAPP_EM_RSLT) ------------------------------------------------------------------
SYS_EM_CALC_METHOD_t ANYAPP_EM_RSLT_op_ReadEMActiveMethod();
i_t ANYAPP_EM_RSLT_op_ReadEMTotalComps();
r_t ANYAPP_EM_RSLT_op_ReadEMPkParams(i_t p_CompNr, i_t p_Index);

// Every real reader without an argument, in one list: name, class, attribute.
#define ANYAPP_EM_RSLT_REALS(X)                                                                         \
  X(EMCompressibility, EMRSLT, Compressibility) X(EMMolarMass, EMRSLT, MolarMass)                       \
  X(EMMolarMassRatio, EMRSLT, MolarMassRatio) X(EMWobbe, EMRSLT, Wobbe)                                 \
  X(EMSatuZmix, EMRSLT, Satu_Compressibility) X(EMSatuMolarMass, EMRSLT, Satu_MolarMass)                \
  X(EMSatuMolarMassRatio, EMRSLT, Satu_MolarMassRatio) X(EMSatuWobbe, EMRSLT, Satu_wobbe)               \
  X(ISOHs, ISORSLT, Hs_r) X(ISOHi, ISORSLT, Hi_r) X(ISOHsIdeal, ISORSLT, Hs_i) X(ISOHiIdeal, ISORSLT, Hi_i) \
  X(ISOHsMol, ISORSLT, Hs_mol) X(ISOHiMol, ISORSLT, Hi_mol) X(ISOHsMass, ISORSLT, Hs_m)                 \
  X(ISOHiMass, ISORSLT, Hi_m) X(ISOAbsDensity, ISORSLT, Dens_r) X(ISOAbsDensityIdeal, ISORSLT, Dens_i)  \
  X(ISORelDensity, ISORSLT, RelDens_r) X(ISOSumFactor, ISORSLT, SumFact_i)                              \
  X(ISOWobbeInferior, ISORSLT, WobbeInferior) X(ISOWobbeSuperiorIdeal, ISORSLT, WobbeSuperior_i)        \
  X(ISOWobbeInferiorIdeal, ISORSLT, WobbeInferior_i) X(ISOSatuHsReal, ISORSLT, Satu_Hs_r)               \
  X(ISOSatuHiReal, ISORSLT, Satu_Hi_r) X(ISOSatuHsIdeal, ISORSLT, Satu_Hs_i)                            \
  X(ISOSatuHiIdeal, ISORSLT, Satu_Hi_i) X(ISOSatuHsMol, ISORSLT, Satu_Hs_mol)                           \
  X(ISOSatuHiMol, ISORSLT, Satu_Hi_mol) X(ISOSatuHsMass, ISORSLT, Satu_Hs_m)                            \
  X(ISOSatuHiMass, ISORSLT, Satu_Hi_m) X(ISOSatuAbsDensityReal, ISORSLT, Satu_Dens_r)                   \
  X(ISOSatuAbsDensityIdeal, ISORSLT, Satu_Dens_i) X(ISOSatuRelDensityReal, ISORSLT, Satu_RelDens_r)     \
  X(ISOSatuRelDensityIdeal, ISORSLT, Satu_RelDens_i) X(ISOSatuWobbeInf, ISORSLT, Satu_WobbeInferior)    \
  X(ISOSatuWobbeSuperiorIdeal, ISORSLT, Satu_WobbeSuperior_i)                                           \
  X(ISOSatuWobbeInferiorIdeal, ISORSLT, Satu_WobbeInferior_i)                                           \
  X(BTUHvIdeal, BTURSLT, Hv_i) X(BTUhvIdeal, BTURSLT, hv_i) X(BTUHvAct, BTURSLT, Hv_actual)             \
  X(BTUhvAct, BTURSLT, hv_actual) X(BTUHvDry, BTURSLT, Hv_dry) X(BTUhvDry, BTURSLT, hv_dry)             \
  X(BTUHvWet, BTURSLT, Hv_wet) X(BTUhvWet, BTURSLT, hv_wet) X(BTUHvIdealDry, BTURSLT, Hv_i_dry)         \
  X(BTUhvIdealDry, BTURSLT, hv_i_dry) X(BTUHvIdealWet, BTURSLT, Hv_i_wet) X(BTUhvIdealWet, BTURSLT, hv_i_wet) \
  X(BTUHvActMJM3, BTURSLT, Hv_act_MJM3) X(BTUhvActMJM3, BTURSLT, hv_act_MJM3)                           \
  X(BTUHvDryMJM3, BTURSLT, Hv_dry_MJM3) X(BTUhvDryMJM3, BTURSLT, hv_dry_MJM3)                           \
  X(BTUHvWetMJM3, BTURSLT, Hv_wet_MJM3) X(BTUhvWetMJM3, BTURSLT, hv_wet_MJM3)                           \
  X(BTUHvMass, BTURSLT, Hv_mass_actual) X(BTUhvMass, BTURSLT, hv_mass_actual)                           \
  X(BTUHvMassDry, BTURSLT, Hv_mass_dry) X(BTUhvMassDry, BTURSLT, hv_mass_dry)                           \
  X(BTUHvMassWet, BTURSLT, Hv_mass_wet) X(BTUhvMassWet, BTURSLT, hv_mass_wet)                           \
  X(BTUHvMol, BTURSLT, Hv_mol_actual) X(BTUhvMol, BTURSLT, hv_mol_actual)                               \
  X(BTUHvMolDry, BTURSLT, Hv_mol_dry) X(BTUhvMolDry, BTURSLT, hv_mol_dry)                               \
  X(BTUHvMolWet, BTURSLT, Hv_mol_wet) X(BTUhvMolWet, BTURSLT, hv_mol_wet) X(BTUSG, BTURSLT, SG)         \
  X(BTUSGDry, BTURSLT, SG_dry) X(BTUSGWet, BTURSLT, SG_wet) X(BTUZair, BTURSLT, ZAir)                   \
  X(BTUDensitylbft3, BTURSLT, Density_lbft3) X(BTUDensitylbft3Dry, BTURSLT, Density_lbft3_dry)          \
  X(BTUDensitylbft3Wet, BTURSLT, Density_lbft3_wet) X(BTUDensityReal, BTURSLT, gas_density_r_actual)    \
  X(BTUDensityRealDry, BTURSLT, gas_density_r_dry) X(BTUDensityRealWet, BTURSLT, gas_density_r_wet)     \
  X(BTUSpecVolume, BTURSLT, SpecificVolume) X(BTUSpecVolumeDry, BTURSLT, SpecificVolume_dry)            \
  X(BTUSpecVolumeWet, BTURSLT, SpecificVolume_wet) X(TotalGPM, BTURSLT, total_gpm)                      \
  X(BTUTotalGPMDry, BTURSLT, total_gpm_dry) X(BTUTotalGPMWet, BTURSLT, total_gpm_wet)                   \
  X(EMMWair, WATAIR, MW_Air) X(EMSFair, WATAIR, SF_Air) X(EMMWwater, WATAIR, MW_Water)                  \
  X(EMSFwater, WATAIR, SF_Water) X(EMHvWater, WATAIR, Hv_Water) X(EMhvWater, WATAIR, hv_Water)          \
  X(SatuWatMole, WATAIR, water_mole) X(WatMole, EMMET, WaterAmount)

#define ANYAPP_EM_DECLARE_READER(NAME, CLASS, FIELD) r_t ANYAPP_EM_RSLT_op_Read##NAME();
ANYAPP_EM_RSLT_REALS(ANYAPP_EM_DECLARE_READER)
#undef ANYAPP_EM_DECLARE_READER

// The dry readers give the dry values for GPA and ASTM and the analysed gas's values otherwise.
r_t ANYAPP_EM_RSLT_op_ReadEMDryZmix();
r_t ANYAPP_EM_RSLT_op_ReadEMDryMolarMass();
r_t ANYAPP_EM_RSLT_op_ReadEMDryMolarMassRatio();
r_t ANYAPP_EM_RSLT_op_ReadEMDryWobbe();
