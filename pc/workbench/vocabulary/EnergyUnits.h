#pragma once
// The decimals of the unit-dependent energy values: one function of the calorific-value units code,
// shared by the results export, the report window and the report printout.
#include <cstdint>

namespace workbench::vocabulary {

// The four rules: G (GPA and ASTM volume values, codes 5-9), W (ISO Wobbe indices), H (ISO volume
// values) and M (ISO mass and molar values), the last three over codes 0-4.
enum class EnergyUnitRule { G, W, H, M };

// The decimals for the units code, or -1 when the code lies outside the rule's codes.
// MMBtu (codes 7 and 8) gets six decimals: one would show natural gas as 0.0.
int EnergyDecimals(EnergyUnitRule rule, std::int32_t unitsCode);

// The energy families of the calculation methods: 2 and 3 GPA, 1 and 4-7 ISO, anything else none.
enum class EnergyFamily { None, ISO, GPA };
EnergyFamily EnergyFamilyOf(std::int32_t methodMode);

}  // namespace workbench::vocabulary
