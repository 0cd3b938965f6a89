// The built-in default energy-metering method: ISO 6976:1995 at 25 degC with the settings of the
// default method and thirteen component-constant rows.
#include "EnergyMetering.h"

namespace {

struct DefaultRow {
  const char* code;
  r_t MW, SF_iso, Hs_mol_iso, Hi_mol_iso, Hs_iso, Hi_iso, Hs_m_iso, Hi_m_iso, Density_iso;
  i_t BJ_iso;
};

// ISO 6976:1995 values generated from the constants files at build time: molar mass, calorific values
// at the 25 degC combustion temperature, and summation factor, ideal volume-basis values and ideal
// density at 20 degC, the nearest metering temperature the 1995 tables give to the default 25 degC.
const DefaultRow kDefaultRows[] = {
#include "EmDefaultRows.inc"
};

}  // namespace

const char* ANYAPP_EM_DefaultRowCode(i_t p_CompID) {
  constexpr i_t n = sizeof kDefaultRows / sizeof kDefaultRows[0];
  return p_CompID >= 1 && p_CompID <= n ? kDefaultRows[p_CompID - 1].code : nullptr;
}

void ANYAPP_EM_METBRG_SetDefaultMethod() {
  ANYAPP_EMMET* met = ANYAPP_EmMet();
  if (met == nullptr) return;
  ANYAPP_EM_METBRG_op_WriteEMTotalComponents(0);
  met->ActiveMethod = SYS_EM_CALC_METHOD_EM_ISO_e;
  met->WaterAmount = 0.0;
  met->CalorieUnits = SYS_CALORIE_UNITS_MJ_M3_e;
  if (ANYAPP_ISOMET* iso = met->ISOMET_R203_contains) {
    iso->RefPressure = 1.01325;
    iso->RefTemperature = 25.0;
    iso->BasePressure = 0.0;
    iso->BaseTemperature = 25.0;
    iso->ZAir = 0.99941;
    iso->PAir = 1.292923;
    iso->CombustionTemperature = 25.0;
    iso->SaturatedWaterConc = 2.31;
  }
  // The saturated gas holds 1.74 mol % water at 60 degF (Pwater over the base pressure), the value the
  // reports print; 14.73 mol % is no gas at 60 degF and cut the wet values by some 13 %.
  if (ANYAPP_BTUMET* gpa = met->GPAMET_R204_contains) {
    *gpa = ANYAPP_BTUMET{gpa->ID, 14.696, 14.65, 60.0, 0.2564, kBtuSaturatedWater};
  }
  if (ANYAPP_BTUMET* astm = met->ASTMMET_R205_contains) {
    *astm = ANYAPP_BTUMET{astm->ID, 14.696, 14.696, 60.0, 0.25636, kBtuSaturatedWater};
  }
  i_t n = 0;
  for (const DefaultRow& d : kDefaultRows) {
    ++n;
    auto* r = ANYAPP_Create<ANYAPP_METCOMPS>(ANYAPP_METCOMPS_CLASS);
    if (r == nullptr) break;
    *r = ANYAPP_METCOMPS{};
    r->CompNumber = n;
    // Row n serves normalisation component n; a method that orders its components otherwise rewrites it.
    r->CompIndexInNormMet = n;
    r->MW = d.MW;
    r->SF_iso = d.SF_iso;
    r->Hs_mol_iso = d.Hs_mol_iso;
    r->Hi_mol_iso = d.Hi_mol_iso;
    r->Hs_iso = d.Hs_iso;
    r->Hi_iso = d.Hi_iso;
    r->Hs_m_iso = d.Hs_m_iso;
    r->Hi_m_iso = d.Hi_m_iso;
    r->Density_iso = d.Density_iso;
    r->BJ_iso = d.BJ_iso;
    ANYAPP_METCOMPS_R6_Link_Is_part_of(met, r);
  }
  met->TotalComp = n;
}
