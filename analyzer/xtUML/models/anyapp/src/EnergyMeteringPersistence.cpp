// Loading and storing the energy-metering settings in the parameter database. Row i of the constants
// table holds the row with CompNumber i + 1; everything lives in the instrument-wide record.
#include "EnergyMetering.h"
#include "PdbshBridge.h"

namespace {

// Every PDBSH call in the load and the store passes this same record argument. Both sides must
// keep using it, or the store would write where the load does not look.
constexpr i_t kSystem = 0;

// Pairs a database index with a pointer to the row field it fills. The load and the store both
// walk the same list of pairs, so a field added there is read and written without touching either
// function.
struct RealItem {
  SYS_PDB_INDEX_t index;
  r_t ANYAPP_METCOMPS::*field;
};
// The pairing alone decides which column feeds which field, and the compiler cannot check it
// because every entry has the same types. Several names differ only in the case of one letter,
// such as Hv_gpa and hv_gpa, and they are separate columns and separate fields. A swapped pair
// would still survive a store and a load, but would misread a database written earlier.
const RealItem kRowReals[] = {
    {SYS_PDB_INDEX_APP_EMCONSTS_MW_e, &ANYAPP_METCOMPS::MW},
    {SYS_PDB_INDEX_APP_EMCONSTS_HS_ISO_e, &ANYAPP_METCOMPS::Hs_iso},
    {SYS_PDB_INDEX_APP_EMCONSTS_HI_ISO_e, &ANYAPP_METCOMPS::Hi_iso},
    {SYS_PDB_INDEX_APP_EMCONSTS_SF_ISO_e, &ANYAPP_METCOMPS::SF_iso},
    {SYS_PDB_INDEX_APP_EMCONSTS_DENSITY_ISO_e, &ANYAPP_METCOMPS::Density_iso},
    {SYS_PDB_INDEX_APP_EMCONSTS_HV_GPA_e, &ANYAPP_METCOMPS::Hv_gpa},
    {SYS_PDB_INDEX_APP_EMCONSTS_SF_GPA_e, &ANYAPP_METCOMPS::SF_gpa},
    {SYS_PDB_INDEX_APP_EMCONSTS_HV_ASTM_e, &ANYAPP_METCOMPS::Hv_astm},
    {SYS_PDB_INDEX_APP_EMCONSTS_SF_ASTM_e, &ANYAPP_METCOMPS::SF_astm},
    {SYS_PDB_INDEX_APP_EMCONSTS_hv_GPA_e, &ANYAPP_METCOMPS::hv_gpa},
    {SYS_PDB_INDEX_APP_EMCONSTS_hv_ASTM_e, &ANYAPP_METCOMPS::hv_astm},
    {SYS_PDB_INDEX_APP_EMCONSTS_VOLUME_FACTOR_GPA_e, &ANYAPP_METCOMPS::VolumeFactor_gpa},
    {SYS_PDB_INDEX_APP_EMCONSTS_VOLUME_FACTOR_ASTM_e, &ANYAPP_METCOMPS::VolumeFactor_astm},
    {SYS_PDB_INDEX_APP_EMCONSTS_HS_ISO_MASS_e, &ANYAPP_METCOMPS::Hs_m_iso},
    {SYS_PDB_INDEX_APP_EMCONSTS_HI_ISO_MASS_e, &ANYAPP_METCOMPS::Hi_m_iso},
    {SYS_PDB_INDEX_APP_EMCONSTS_HS_ISO_MOL_e, &ANYAPP_METCOMPS::Hs_mol_iso},
    {SYS_PDB_INDEX_APP_EMCONSTS_HI_ISO_MOL_e, &ANYAPP_METCOMPS::Hi_mol_iso},
    {SYS_PDB_INDEX_APP_EMCONSTS_Hv_GPA_MASS_e, &ANYAPP_METCOMPS::Hv_m_gpa},
    {SYS_PDB_INDEX_APP_EMCONSTS_hv_GPA_MASS_e, &ANYAPP_METCOMPS::hv_m_gpa},
    {SYS_PDB_INDEX_APP_EMCONSTS_Hv_ASTM_MASS_e, &ANYAPP_METCOMPS::Hv_m_astm},
    {SYS_PDB_INDEX_APP_EMCONSTS_hv_ASTM_MASS_e, &ANYAPP_METCOMPS::hv_m_astm},
    {SYS_PDB_INDEX_APP_EMCONSTS_Hv_ASTM_MOL_e, &ANYAPP_METCOMPS::Hv_mol_astm},
    {SYS_PDB_INDEX_APP_EMCONSTS_hv_ASTM_MOL_e, &ANYAPP_METCOMPS::hv_mol_astm},
};

// Settings go through their reader and writer instead of a field pointer, because they are spread
// over several instances and the writers check the value first.
struct SettingItem {
  SYS_PDB_INDEX_t index;
  r_t (*read)();
  bool (*write)(r_t);
};
// Each entry must name the reader and the writer of the same setting, since the load uses only
// write and the store uses only read. The order of the entries does not matter, as each writer
// sets a single field of its own.
const SettingItem kSettings[] = {
    {SYS_PDB_INDEX_APP_EM_WATER_AMOUNT_e, ANYAPP_EM_METBRG_op_ReadEMWaterAmount, ANYAPP_EM_METBRG_op_WriteEMWaterAmount},
    {SYS_PDB_INDEX_APP_EM_ISO_REF_P_e, ANYAPP_EM_METBRG_op_ReadISORefPressure, ANYAPP_EM_METBRG_op_WriteISORefPressure},
    {SYS_PDB_INDEX_APP_EM_ISO_REF_T_e, ANYAPP_EM_METBRG_op_ReadISORefTemperature,
     ANYAPP_EM_METBRG_op_WriteISORefTemperature},
    {SYS_PDB_INDEX_APP_EM_ISO_REF_BASE_P_e, ANYAPP_EM_METBRG_op_ReadISOBasePressure,
     ANYAPP_EM_METBRG_op_WriteISOBasePressure},
    {SYS_PDB_INDEX_APP_EM_ISO_REF_BASE_T_e, ANYAPP_EM_METBRG_op_ReadISOBaseTemperature,
     ANYAPP_EM_METBRG_op_WriteISOBaseTemperature},
    {SYS_PDB_INDEX_APP_EM_ISO_ZAIR_e, ANYAPP_EM_METBRG_op_ReadISOZAir, ANYAPP_EM_METBRG_op_WriteISOZAir},
    {SYS_PDB_INDEX_APP_EM_ISO_COMB_T_e, ANYAPP_EM_METBRG_op_ReadISOCombustionTemperature,
     ANYAPP_EM_METBRG_op_WriteISOCombustionTemperature},
    {SYS_PDB_INDEX_APP_EM_ISO_SATURED_WATER_CONC_e, ANYAPP_EM_METBRG_op_ReadISOSaturatedWaterConc,
     ANYAPP_EM_METBRG_op_WriteISOSaturatedWaterConc},
    {SYS_PDB_INDEX_APP_EM_GPA_HV_REF_P_e, ANYAPP_EM_METBRG_op_ReadGPAHvRefPressure,
     ANYAPP_EM_METBRG_op_WriteGPAHvRefPressure},
    {SYS_PDB_INDEX_APP_EM_GPA_BASE_P_e, ANYAPP_EM_METBRG_op_ReadGPABasePressure, ANYAPP_EM_METBRG_op_WriteGPABasePressure},
    {SYS_PDB_INDEX_APP_EM_GPA_BASE_T_e, ANYAPP_EM_METBRG_op_ReadGPABaseTemperature,
     ANYAPP_EM_METBRG_op_WriteGPABaseTemperature},
    {SYS_PDB_INDEX_APP_EM_GPA_PWATER_e, ANYAPP_EM_METBRG_op_ReadGPA_Pwater, ANYAPP_EM_METBRG_op_WriteGPA_Pwater},
    {SYS_PDB_INDEX_APP_EM_GPA_SATURED_WATER_CONC_e, ANYAPP_EM_METBRG_op_ReadGPASaturatedWaterConc,
     ANYAPP_EM_METBRG_op_WriteGPASaturatedWaterConc},
    {SYS_PDB_INDEX_APP_EM_ASTM_HV_REF_P_e, ANYAPP_EM_METBRG_op_ReadASTMHvRefPressure,
     ANYAPP_EM_METBRG_op_WriteASTMHvRefPressure},
    {SYS_PDB_INDEX_APP_EM_ASTM_BASE_P_e, ANYAPP_EM_METBRG_op_ReadASTMBasePressure,
     ANYAPP_EM_METBRG_op_WriteASTMBasePressure},
    {SYS_PDB_INDEX_APP_EM_ASTM_BASE_T_e, ANYAPP_EM_METBRG_op_ReadASTMBaseTemperature,
     ANYAPP_EM_METBRG_op_WriteASTMBaseTemperature},
    {SYS_PDB_INDEX_APP_EM_ASTM_PWATER_e, ANYAPP_EM_METBRG_op_ReadASTM_Pwater, ANYAPP_EM_METBRG_op_WriteASTM_Pwater},
    {SYS_PDB_INDEX_APP_EM_ASTM_SATURED_WATER_CONC_e, ANYAPP_EM_METBRG_op_ReadASTMSaturatedWaterConc,
     ANYAPP_EM_METBRG_op_WriteASTMSaturatedWaterConc},
};

}  // namespace

// Needs the instance that ANYAPP_InitEnergyMetering creates and does nothing without it. The
// results of the writers are not looked at, so a method or unit outside its accepted range leaves
// the current setting as it is and the load goes on with the next one.
void ANYAPP_EM_METBRG_op_LoadPersistentData() {
  ANYAPP_EMMET* met = ANYAPP_EmMet();
  if (met == nullptr) return;
  ANYAPP_EM_METBRG_op_WriteEMCalcMet(PDBSH_ReadEMActiveMethod(kSystem, SYS_PDB_INDEX_APP_EM_ACTIVE_METHOD_e));
  ANYAPP_EM_METBRG_op_WriteEMCalorieUnits(PDBSH_ReadCalorieUnits(kSystem, SYS_PDB_INDEX_APP_EM_CALORIE_UNITS_e));
  for (const SettingItem& s : kSettings) s.write(PDBSH_ReadReal(kSystem, s.index));
  // A count the table cannot hold (a damaged or foreign database) loads no rows.
  i_t total = PDBSH_ReadInteger(kSystem, SYS_PDB_INDEX_APP_EM_TOTAL_PARAMS_e);
  // The writer called next refuses a count out of range and leaves the present rows alone. Turning
  // such a count into 0 makes it delete them instead, so the loop below finds no rows to fill.
  if (total < 0 || total > ANYAPP_MAX_EM_COMPONENTS) total = 0;
  // This has to come before the loop over the rows: it deletes surplus rows and creates missing
  // ones, and the loop only fills rows that exist.
  ANYAPP_EM_METBRG_op_WriteEMTotalComponents(total);
  ANYAPP_ForEachInstance<ANYAPP_METCOMPS>(ANYAPP_METCOMPS_CLASS, [](ANYAPP_METCOMPS* r) {
    // Component numbers start at 1 and table rows at 0, so component 1 reads row 0 and component
    // 13 reads row 12.
    const i_t row = r->CompNumber - 1;
    r->CompIndexInNormMet = PDBSH_ReadTableInteger(kSystem, SYS_PDB_INDEX_APP_EMCONSTS_METHOD_INDEX_e, row);
    r->IsAir = PDBSH_ReadTableBoolean(kSystem, SYS_PDB_INDEX_APP_EMCONSTS_IS_AIR_e, row);
    r->IsWater = PDBSH_ReadTableBoolean(kSystem, SYS_PDB_INDEX_APP_EMCONSTS_IS_WATER_e, row);
    r->BJ_iso = PDBSH_ReadTableInteger(kSystem, SYS_PDB_INDEX_APP_EMCONSTS_BJ_ISO_e, row);
    for (const RealItem& item : kRowReals) r->*item.field = PDBSH_ReadTableReal(kSystem, item.index, row);
  });
}

// Mirrors the load item by item, so an item added to one must be added to the other unless it sits
// in one of the two shared lists. The settings rely on the method-data instances being there,
// since a reader without its instance gives -1.0.
void ANYAPP_EM_METBRG_op_StorePersistentData() {
  const ANYAPP_EMMET* met = ANYAPP_EmMet();
  if (met == nullptr) return;
  PDBSH_WriteEMActiveMethod(kSystem, SYS_PDB_INDEX_APP_EM_ACTIVE_METHOD_e, met->ActiveMethod);
  // The value comes first in this call and in PDBSH_WriteTableBoolean, while the other writers
  // take the record first.
  PDBSH_WriteCalorieUnits(met->CalorieUnits, kSystem, SYS_PDB_INDEX_APP_EM_CALORIE_UNITS_e);
  // The stored count tells the next load how many rows to build. Table rows above the count are
  // not cleared here; they do no harm, because the load creates no component for them.
  PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_EM_TOTAL_PARAMS_e, met->TotalComp);
  for (const SettingItem& s : kSettings) PDBSH_WriteReal(kSystem, s.index, s.read());
  ANYAPP_ForEachInstance<ANYAPP_METCOMPS>(ANYAPP_METCOMPS_CLASS, [](ANYAPP_METCOMPS* r) {
    // The return leaves only this call of the lambda, so one row is skipped and the others are
    // still stored. The check keeps the row index between 0 and ANYAPP_MAX_EM_COMPONENTS - 1.
    if (r->CompNumber < 1 || r->CompNumber > ANYAPP_MAX_EM_COMPONENTS) return;
    const i_t row = r->CompNumber - 1;
    PDBSH_WriteTableInteger(kSystem, SYS_PDB_INDEX_APP_EMCONSTS_METHOD_INDEX_e, r->CompIndexInNormMet, row);
    PDBSH_WriteTableBoolean(r->IsAir, kSystem, SYS_PDB_INDEX_APP_EMCONSTS_IS_AIR_e, row);
    PDBSH_WriteTableBoolean(r->IsWater, kSystem, SYS_PDB_INDEX_APP_EMCONSTS_IS_WATER_e, row);
    PDBSH_WriteTableInteger(kSystem, SYS_PDB_INDEX_APP_EMCONSTS_BJ_ISO_e, r->BJ_iso, row);
    for (const RealItem& item : kRowReals) PDBSH_WriteTableReal(kSystem, item.index, r->*item.field, row);
  });
}
