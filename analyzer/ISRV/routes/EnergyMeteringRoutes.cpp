// The application's energy-metering method (AnyAppDomain): the calculation method, its reference
// and base conditions, the calorie units and the table of component constants (step: component
// 1-100). A row that does not exist is created only when it is the next one; a value the method
// refuses (NaN, a method or unit outside its list, a row it cannot create) answers a failure.
#include "EnergyMeteringBridge.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "AnyAppInterface";
constexpr At kSt = At::kStep;

ParameterRoute both(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, kKey, r, false}; }
ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }

// A method setting: plain read and write of a real.
#define EM_SETTING(N, NAME) \
  both(N, {readPlain<r_t, ANYAPP_BRIDGE_Read##NAME>, writePlain<r_t, ANYAPP_BRIDGE_Write##NAME>})
// A component constant: real, by component.
#define EM_CONSTANT(N, NAME) \
  both(N, {readAt<kSt, r_t, ANYAPP_BRIDGE_Read##NAME>, writeAt<kSt, r_t, ANYAPP_BRIDGE_Write##NAME>})

}  // namespace

Owner energyMeteringOwner() {
  using Method = SYS_EM_CALC_METHOD_t;
  using Units = SYS_CALORIE_UNITS_t;
  Owner o{"application: energy metering", {}, {}, nullptr};
  o.parameters = {
      both(2100, {readPlain<Method, ANYAPP_BRIDGE_ReadEMCalcMet>, writePlain<Method, ANYAPP_BRIDGE_WriteEMCalcMet>}),
      both(2101, {readPlain<i_t, ANYAPP_BRIDGE_ReadEMTotalComponents>,
                  writePlain<i_t, ANYAPP_BRIDGE_WriteEMTotalComponents>}),
      reads(2102, {readPlain<r_t, ANYAPP_BRIDGE_ReadEMWaterAmount>, nullptr}),
      EM_SETTING(2103, ISORefPressure),
      EM_SETTING(2104, ISORefTemperature),
      EM_SETTING(2105, ISOBasePressure),
      EM_SETTING(2106, ISOBaseTemperature),
      EM_SETTING(2107, ISOZAir),
      EM_SETTING(2108, GPAHvRefPressure),
      EM_SETTING(2109, GPABasePressure),
      EM_SETTING(2110, GPABaseTemperature),
      EM_SETTING(2111, GPA_Pwater),
      EM_SETTING(2112, GPASaturatedWaterConc),
      EM_SETTING(2113, ASTMHvRefPressure),
      EM_SETTING(2114, ASTMBasePressure),
      EM_SETTING(2115, ASTMBaseTemperature),
      EM_SETTING(2116, ASTM_Pwater),
      EM_SETTING(2117, ASTMSaturatedWaterConc),
      both(2118, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadEM_IndexNormMet>,
                  writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteEM_IndexNormMet>}),
      EM_CONSTANT(2119, EM_MW),
      EM_CONSTANT(2120, ISO_Hs),
      EM_CONSTANT(2121, ISO_Hi),
      EM_CONSTANT(2122, ISO_SF),
      EM_CONSTANT(2123, ISO_Density),
      EM_CONSTANT(2124, GPA_Hv),
      EM_CONSTANT(2125, GPA_SF),
      EM_CONSTANT(2126, ASTM_Hv),
      EM_CONSTANT(2127, ASTM_SF),
      both(2128, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadEM_IsWater>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteEM_IsWater>}),
      // The method takes the air flag as a real (1.0 is air).
      both(2129, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadEM_IsAir>, writeAt<kSt, r_t, ANYAPP_BRIDGE_WriteEM_IsAir>}),
      both(2130, {readPlain<Units, ANYAPP_BRIDGE_ReadEMCalorieUnits>, writePlain<Units, ANYAPP_BRIDGE_WriteEMCalorieUnits>}),
      EM_CONSTANT(2131, GPA_hv),
      EM_CONSTANT(2132, ASTM_hv),
      EM_CONSTANT(2133, GPA_VolumeFactor),
      EM_CONSTANT(2134, ASTM_VolumeFactor),
      EM_CONSTANT(2135, ISO_Hs_mass),
      EM_CONSTANT(2136, ISO_Hi_mass),
      EM_CONSTANT(2137, ISO_Hs_mol),
      EM_CONSTANT(2138, ISO_Hi_mol),
      EM_CONSTANT(2139, GPA_Hv_mass),
      EM_CONSTANT(2140, GPA_hv_mass),
      EM_CONSTANT(2141, ASTM_Hv_mass),
      EM_CONSTANT(2142, ASTM_hv_mass),
      EM_CONSTANT(2143, ASTM_Hv_mol),
      EM_CONSTANT(2144, ASTM_hv_mol),
      EM_SETTING(2145, ISOSaturatedWaterConc),
      both(2146, {readPlain<Units, ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA>,
                  writePlain<Units, ANYAPP_BRIDGE_WriteEMCalorieUnits_GPA>}),
      both(2147, {readPlain<Units, ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA_mass>,
                  writePlain<Units, ANYAPP_BRIDGE_WriteEMCalorieUnits_GPA_mass>}),
      both(2148, {readAt<kSt, i_t, ANYAPP_BRIDGE_ReadISO_BJ>, writeAt<kSt, i_t, ANYAPP_BRIDGE_WriteISO_BJ>}),
      EM_SETTING(2149, ISOCombustionTemperature),
  };
  return o;
}

#undef EM_SETTING
#undef EM_CONSTANT

}  // namespace psroutes
