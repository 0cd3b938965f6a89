/*
 * Maps a units code to a number of decimals and a method code to an energy family, with a marker
 * (-1 or None) for codes it does not know.
 */
#include "EnergyUnits.h"

namespace workbench::vocabulary {

int EnergyDecimals(EnergyUnitRule rule, std::int32_t code) {
  switch (rule) {
    case EnergyUnitRule::G:
      if (code == 5 || code == 6) return 1;
      if (code == 7 || code == 8) return 6;
      if (code == 9) return 2;
      return -1;
    case EnergyUnitRule::W:
      if (code < 0 || code > 4) return -1;
      // Under W, code 2 gives 3 and codes 0, 1, 3 and 4 give 1.
      return code == 2 ? 3 : 1;
    case EnergyUnitRule::H:
      if (code < 0 || code > 4) return -1;
      return code == 2 ? 3 : 2;
    case EnergyUnitRule::M:
      return code < 0 || code > 4 ? -1 : 2;
  }
  return -1;
}

EnergyFamily EnergyFamilyOf(std::int32_t methodMode) {
  if (methodMode == 2 || methodMode == 3) return EnergyFamily::GPA;
  if (methodMode == 1 || (methodMode >= 4 && methodMode <= 7)) return EnergyFamily::ISO;
  return EnergyFamily::None;
}

}  // namespace workbench::vocabulary
