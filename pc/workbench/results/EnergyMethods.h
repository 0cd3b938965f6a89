#pragma once
// The energy meter's calculation methods as the reports show them: the codes of the energy
// results' CalcMethod (EAnyAppEnergyMeterConstant).
#include "AppSettingRecords.h"
#include "EnergyTemperatures.h"

#include <cstdint>
#include <limits>

namespace workbench::results::energy {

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

// The energy-metering settings a report shows beside results: those the results were computed with.
// The workbench's application object holds them only when it holds an application of the results'
// method (uploaded, or opened from a file); otherwise, as in control mode before any upload, every
// value reads NaN, which the reports show as an empty cell, never a zero the analyser does not hold.
// Temperatures read in kelvin, whatever unit the application holds them in.
struct Conditions {
  double refTempK, zair, combustionK, saturatedWater, basePressure, baseTemp, refPressure;
};
inline bool SameMethod(std::int32_t settings, std::int32_t results) {
  auto gost31369 = [](std::int32_t m) { return m == kGost31369a || m == kGost31369b; };
  return settings == results || (gost31369(settings) && gost31369(results));
}
inline Conditions ConditionsOf(const CAAEnergyMeasurement& set, std::int32_t resultsMethod) {
  if (!SameMethod(set.MethodMode(), resultsMethod)) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    return {none, none, none, none, none, none, none};
  }
  return {energytemp::Kelvin(set.RefTemp()), set.Zair(), energytemp::Kelvin(set.CombustionTemp()),
          set.SaturatedWaterConstant(), set.BasePressure(), set.BaseTemp(), set.RefPressure()};
}

}  // namespace workbench::results::energy
