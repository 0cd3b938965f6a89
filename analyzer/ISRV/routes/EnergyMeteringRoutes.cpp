// The application's energy-metering method (AnyAppDomain): the calculation method, its reference
// and base conditions, the calorie units and the table of component constants (step: component
// 1-100), and the results of the last calculation. A row that does not exist is created only when it is the next one; a value the method
// refuses (NaN, a method or unit outside its list, a row it cannot create) answers a failure.
#include "EnergyMeteringBridge.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

// Builds the table that ties parameter numbers to the energy-metering functions of the ANYAPP
// bridge, with no calculation or stored state of its own. Rows fall into three kinds: settings
// without an index, component constants picked by the step, and results that can only be read.
// Reads and writes go through the adapter templates, which are bound to one bridge function each
// at compile time; only 2287 needs a handwritten reader, because it takes two indices. Writes use
// the adapters that hand a refusal by the method back to the caller. All rows share this one key.
constexpr const char* kKey = "AnyAppInterface";
// The index the component rows hand to the bridge is the step, not the channel as in the
// detector's table. A read of 2119 with step 5 therefore asks for the constant of component 5. It
// has to be constexpr because it is used as a template argument.
constexpr At kSt = At::kStep;

// The same key is given for the read and the write side, so the row is open in both directions.
// The number is repeated because a route covers a range from first to last, here a range of one.
// The adapter pair must then hold a reader and a writer.
ParameterRoute both(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, kKey, r, false}; }
// The null write key is what makes a row read only. Its rows also carry a null writer, and the two
// belong together: a result that is to become writable needs both a key and a write adapter.
ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }

// A method setting: plain read and write of a real.
#define EM_SETTING(N, NAME) \
  both(N, {readPlain<r_t, ANYAPP_BRIDGE_Read##NAME>, writePlain<r_t, ANYAPP_BRIDGE_Write##NAME>})
// A component constant: real, by component.
#define EM_CONSTANT(N, NAME) \
  both(N, {readAt<kSt, r_t, ANYAPP_BRIDGE_Read##NAME>, writeAt<kSt, r_t, ANYAPP_BRIDGE_Write##NAME>})
// A result of the last calculation: real, read only.
#define EM_RESULT(N, NAME) reads(N, {readPlain<r_t, ANYAPP_BRIDGE_Read##NAME>, nullptr})

// 2287: item `item` (channel, 1-12) of component result `component` (step).
unsigned long readComponentResult(unsigned long, unsigned long item, unsigned long component, double* real, long*) {
  *real = ANYAPP_BRIDGE_ReadEMPkParams(static_cast<i_t>(component), static_cast<i_t>(item));
  // The bridge call yields just a number and no status, so the read always reports success. The
  // indices are passed on unchecked and in swapped order: channel 3 with step 7 asks for component
  // 7, item 3. The value leaves through the real alone; the integer is not set.
  return 0;
}

}  // namespace

// Assembles the owner afresh on each call and returns it by value. The rows hold pointers to
// bridge functions and to string literals, which live as long as the program, so the result stays
// valid after the locals are gone.
Owner energyMeteringOwner() {
  using Method = SYS_EM_CALC_METHOD_t;
  using Units = SYS_CALORIE_UNITS_t;
  // The second empty list means that this owner brings no commands. Unlike the detector's owner it
  // also gives no function that registers limits, so range checks on written values are left to
  // the method behind the bridge.
  Owner o{"application: energy metering", {}, {}, nullptr};
  // The macros paste the name onto the bridge's Read and Write prefixes: EM_CONSTANT(2124, GPA_Hv)
  // binds ReadGPA_Hv and WriteGPA_Hv. Case matters, since Hv and hv are different values with
  // their own numbers, such as 2124 and 2131. A name the bridge lacks fails to compile, but a
  // wrong name that exists there compiles and serves another value under the number. The numbers
  // have gaps, for example 2272-2273 and 2288-2291, so a row's number cannot be worked out from
  // its place in the list.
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
      // The results of the last calculation (0.0 before the first and for the other family's values).
      reads(2261, {readPlain<i_t, ANYAPP_BRIDGE_ReadEMTotalComps>, nullptr}),
      EM_RESULT(2262, EMCompressibility),
      EM_RESULT(2263, EMMolarMass),
      EM_RESULT(2264, EMMolarMassRatio),
      EM_RESULT(2265, EMWobbe),
      EM_RESULT(2266, ISOHs),
      EM_RESULT(2267, ISOHi),
      EM_RESULT(2268, ISOAbsDensity),
      EM_RESULT(2269, ISORelDensity),
      EM_RESULT(2270, ISOSumFactor),
      EM_RESULT(2271, ISOWobbeInferior),
      EM_RESULT(2274, BTUHvAct),
      EM_RESULT(2275, BTUHvDry),
      EM_RESULT(2276, BTUHvWet),
      EM_RESULT(2277, BTUSG),
      EM_RESULT(2278, BTUDensitylbft3),
      EM_RESULT(2279, BTUSpecVolume),
      EM_RESULT(2280, BTUHvActMJM3),
      EM_RESULT(2281, BTUZair),
      EM_RESULT(2282, EMMWair),
      EM_RESULT(2283, EMSFair),
      EM_RESULT(2284, EMMWwater),
      EM_RESULT(2285, EMSFwater),
      EM_RESULT(2286, EMHvWater),
      reads(2287, {readComponentResult, nullptr}),
      EM_RESULT(2292, BTUhvAct),
      EM_RESULT(2293, BTUhvDry),
      EM_RESULT(2294, BTUhvWet),
      EM_RESULT(2295, BTUhvActMJM3),
      EM_RESULT(2296, EMhvWater),
      EM_RESULT(2311, TotalGPM),
      // Saturated (Satu) and dry values; for ISO the dry readers give the gas as analysed.
      EM_RESULT(2313, EMSatuZmix),
      EM_RESULT(2314, EMSatuMolarMass),
      EM_RESULT(2315, EMSatuWobbe),
      EM_RESULT(2316, SatuWatMole),
      EM_RESULT(2317, WatMole),
      EM_RESULT(2318, EMDryZmix),
      EM_RESULT(2319, EMDryMolarMass),
      EM_RESULT(2320, EMDryMolarMassRatio),
      EM_RESULT(2321, EMSatuMolarMassRatio),
      EM_RESULT(2322, EMDryWobbe),
      EM_RESULT(2325, ISOSatuHsReal),
      EM_RESULT(2326, ISOSatuHiReal),
      EM_RESULT(2327, ISOSatuAbsDensityReal),
      EM_RESULT(2328, ISOSatuRelDensityReal),
      EM_RESULT(2329, ISOSatuWobbeInf),
      EM_RESULT(2330, ISOAbsDensityIdeal),
      EM_RESULT(2331, ISOSatuAbsDensityIdeal),
      EM_RESULT(2332, ISOSatuRelDensityIdeal),
      EM_RESULT(2333, ISOHsMass),
      EM_RESULT(2334, ISOHiMass),
      EM_RESULT(2335, ISOSatuHsMass),
      EM_RESULT(2336, ISOSatuHiMass),
      EM_RESULT(2337, ISOHsMol),
      EM_RESULT(2338, ISOHiMol),
      EM_RESULT(2339, ISOSatuHsMol),
      EM_RESULT(2340, ISOSatuHiMol),
      EM_RESULT(2341, ISOHsIdeal),
      EM_RESULT(2342, ISOHiIdeal),
      EM_RESULT(2343, ISOSatuHsIdeal),
      EM_RESULT(2344, ISOSatuHiIdeal),
      EM_RESULT(2345, BTUHvIdealDry),
      EM_RESULT(2346, BTUHvIdealWet),
      EM_RESULT(2347, BTUHvIdeal),
      EM_RESULT(2348, BTUhvIdeal),
      EM_RESULT(2349, BTUhvIdealDry),
      EM_RESULT(2350, BTUhvIdealWet),
      EM_RESULT(2351, BTUHvMass),
      EM_RESULT(2352, BTUHvMol),
      EM_RESULT(2353, BTUHvMassDry),
      EM_RESULT(2354, BTUHvMolDry),
      EM_RESULT(2355, BTUHvMassWet),
      EM_RESULT(2356, BTUHvMolWet),
      EM_RESULT(2357, BTUhvMass),
      EM_RESULT(2358, BTUhvMol),
      EM_RESULT(2359, BTUhvMassDry),
      EM_RESULT(2360, BTUhvMolDry),
      EM_RESULT(2361, BTUhvMassWet),
      EM_RESULT(2362, BTUhvMolWet),
      EM_RESULT(2363, BTUSGDry),
      EM_RESULT(2364, BTUSGWet),
      EM_RESULT(2365, BTUDensitylbft3Dry),
      EM_RESULT(2366, BTUDensitylbft3Wet),
      EM_RESULT(2367, BTUDensityReal),
      EM_RESULT(2368, BTUDensityRealDry),
      EM_RESULT(2369, BTUDensityRealWet),
      EM_RESULT(2370, BTUSpecVolumeDry),
      EM_RESULT(2371, BTUSpecVolumeWet),
      EM_RESULT(2372, BTUTotalGPMDry),
      EM_RESULT(2373, BTUTotalGPMWet),
      EM_RESULT(2374, BTUHvDryMJM3),
      EM_RESULT(2375, BTUhvDryMJM3),
      EM_RESULT(2376, BTUHvWetMJM3),
      EM_RESULT(2377, BTUhvWetMJM3),
      // ISO 6976:2016 Wobbe indices on the ideal gas.
      EM_RESULT(2378, ISOWobbeSuperiorIdeal),
      EM_RESULT(2379, ISOSatuWobbeSuperiorIdeal),
      EM_RESULT(2380, ISOWobbeInferiorIdeal),
      EM_RESULT(2381, ISOSatuWobbeInferiorIdeal),
  };
  return o;
}

#undef EM_SETTING
#undef EM_CONSTANT
#undef EM_RESULT

}  // namespace psroutes
