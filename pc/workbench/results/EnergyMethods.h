#pragma once
// The energy meter's calculation methods as the reports show them: the codes of the energy
// results' CalcMethod (EAnyAppEnergyMeterConstant).
#include <cstdint>

namespace workbench::energy {

enum Method : std::int16_t {
  kNone = 0,
  kIso1995 = 1,
  kGpa = 2,
  kAstm = 3,
  kGost22667 = 4,
  kGost31369a = 5,
  kGost31369b = 6,
  kIso2016 = 7,
};

// The methods whose rows the reports lay out as ISO 6976's: ISO 6976 and GOST 31369.
inline bool IsoGroup(std::int32_t m) { return m == kIso1995 || m == kGost31369a || m == kGost31369b || m == kIso2016; }
// The methods with an "Actual" column and GPM rows: GPA 2172 and ASTM D3588.
inline bool GpaGroup(std::int32_t m) { return m == kGpa || m == kAstm; }

}  // namespace workbench::energy
