/*
 * Converts values between units of measurement and finds the rate unit that belongs to a unit, and
 * the reverse. The kUnits table gives each unit its group, magnitude and display text, and nearly
 * everything else looks units up there. A conversion first scales by the two magnitudes;
 * temperatures and pressures then also pass through kelvin or pascal. The translateValue overloads
 * all end in translateFromToValue and differ in how they cut the result back to the type of the
 * input. Failed conversions mostly log and return the value unchanged, and failed unit lookups
 * return eUnknown.
 */
#include "UnitTranslation.h"

#include <ace/Log_Msg.h>

#include <cmath>
#include <cstdint>

#include "FlexVar.h"

namespace {

struct UnitInfo {
  UnitTranslation::GroupType mGroup;
  // Must not be 0, because translateFromToValue divides by the magnitude of the target unit.
  double mMagnitude;
  // Never null; units without a text have an empty one. The degree and micro signs are single
  // bytes, and their literals are split because a hex escape swallows following hex digits, so
  // "\xB0" and "C" written together would be one escape.
  const char* mText;
};

typedef UnitTranslation U;

// Magnitudes are the unit's size in its group's base unit. A per-minute rate is a sixtieth of the
// same per-second rate (a per-minute-squared one a 3600th), and the time units carry their seconds,
// so conversions across prefixes and time bases come out right.
const double kPerMin = 1.0 / 60.0;
const double kPerMin2 = 1.0 / 3600.0;

// Indexed by Type; entry 0 is eNone.
const UnitInfo kUnits[] = {
    {U::eGTNone, 1.0, ""},                                 // 0 eNone
    {U::eGTPercentage, 1.0, "%"},                          // 1
    {U::eGTTemperature, 1.0, "\xB0" "C"},                  // 2
    {U::eGTTemperature, 1.0, "K"},                         // 3
    {U::eGTTemperature, 1.0, "\xB0" "F"},                  // 4
    {U::eGTTemperatureRate, kPerMin, "\xB0" "C/min"},      // 5
    {U::eGTTemperatureRate, 1.0, "\xB0" "C/s"},            // 6
    {U::eGTTemperatureRate, kPerMin, "K/min"},             // 7
    {U::eGTTemperatureRate, 1.0, "\xB0" "K/s"},            // 8
    {U::eGTTemperatureRate, kPerMin, "\xB0" "F/min"},      // 9
    {U::eGTTemperatureRate, 1.0, "\xB0" "F/s"},            // 10
    {U::eGTVoltage, 1.0, "V"},                             // 11
    {U::eGTVoltage, 1e-3, "mV"},                           // 12
    {U::eGTVoltage, 1e-6, "\xB5" "V"},                     // 13
    {U::eGTVoltageRate, kPerMin, "V/min"},                 // 14
    {U::eGTVoltageRate, 1.0, "V/s"},                       // 15
    {U::eGTVoltageRate, 1e-3 * kPerMin, "mV/min"},         // 16
    {U::eGTVoltageRate, 1e-3, "mV/s"},                     // 17
    {U::eGTVoltageRate, 1e-6 * kPerMin, "\xB5" "V/min"},   // 18
    {U::eGTVoltageRate, 1e-6, "\xB5" "V/s"},               // 19
    {U::eGTAmpere, 1.0, "A"},                              // 20
    {U::eGTAmpere, 1e-3, "mA"},                            // 21
    {U::eGTAmpere, 1e-12, "pA"},                           // 22
    {U::eGTAmpereRate, kPerMin, "A/min"},                  // 23
    {U::eGTAmpereRate, 1.0, "A/s"},                        // 24
    {U::eGTAmpereRate, 1e-3 * kPerMin, "mA/Min"},          // 25
    {U::eGTAmpereRate, 1e-3, "mA/s"},                      // 26
    {U::eGTAmpereRate, 1e-12 * kPerMin, "pA/min"},         // 27
    {U::eGTAmpereRate, 1e-12, "pA/s"},                     // 28
    {U::eGTCapacity, 1.0, "W"},                            // 29
    {U::eGTTime, 3600.0, "hr"},                            // 30
    {U::eGTTime, 60.0, "min"},                             // 31
    {U::eGTTime, 1.0, "s"},                                // 32
    {U::eGTTime, 1e-3, "ms"},                              // 33
    {U::eGTPressure, 1e-3, "mbar"},                        // 34
    {U::eGTPressure, 1.0, "bar"},                          // 35
    {U::eGTPressure, 1.0, "psi"},                          // 36
    {U::eGTUnknown, 1.0, ""},                              // 37 Pa
    {U::eGTPressure, 1000.0, "kPa"},                       // 38
    {U::eGTPressureRate, 1e-3 * kPerMin, "mbar/min"},      // 39
    {U::eGTPressureRate, 1e-3, "mbar/sec"},                // 40
    {U::eGTPressureRate, kPerMin, "bar/min"},              // 41
    {U::eGTPressureRate, 1.0, "bar/s"},                    // 42
    {U::eGTPressureRate, kPerMin, "psi/min"},              // 43
    {U::eGTPressureRate, 1.0, "psi/s"},                    // 44
    {U::eGTUnknown, 1.0, ""},                              // 45 Pa/min
    {U::eGTUnknown, 1.0, ""},                              // 46 Pa/s
    {U::eGTPressureRate, 1000.0 * kPerMin, "kPa/min"},     // 47
    {U::eGTPressureRate, 1000.0, "kPa/s"},                 // 48
    {U::eGTFlow, 1e-3 * kPerMin, "mL/min"},                // 49
    {U::eGTFlow, 1e-3, "mL/s"},                            // 50
    {U::eGTFlow, 1e-6 * kPerMin, "\xB5" "L/min"},          // 51
    {U::eGTFlow, 1e-6, "\xB5" "L/s"},                      // 52
    {U::eGTFlowRate, 1e-3 * kPerMin2, "mL/min2"},          // 53
    {U::eGTFlowRate, 1e-3, "mL/s2"},                       // 54
    {U::eGTFlowRate, 1e-6 * kPerMin2, "\xB5" "L/min2"},    // 55
    {U::eGTFlowRate, 1e-6, "\xB5" "L/s2"},                 // 56
    {U::eGTVolume, 1e-6, "mm3"},                           // 57
    {U::eGTUnknown, 1.0, "L"},                             // 58
    {U::eGTVolume, 1e-3, "mL"},                            // 59
    {U::eGTVolume, 1e-6, "\xB5" "L"},                      // 60
    {U::eGTLength, 1.0, "m"},                              // 61
    {U::eGTLength, 1e-3, "mm"},                            // 62
    {U::eGTLength, 1e-6, "\xB5" "m"},                      // 63
    {U::eGTLengthRate, kPerMin, "m/min"},                  // 64
    {U::eGTLengthRate, 1.0, "m/s"},                        // 65
    {U::eGTLengthRate, 1e-3 * kPerMin, "mm/min"},          // 66
    {U::eGTLengthRate, 1e-3, "mm/s"},                      // 67
    {U::eGTLengthRate, 1e-6 * kPerMin, "\xB5" "m/min"},    // 68
    {U::eGTLengthRate, 1e-6, "\xB5" "m/s"},                // 69
    {U::eGTUnknown, 0.01, "cm/s"},                         // 70
    {U::eGTUnknown, 1.0, ""},                              // 71
    {U::eGTUnknown, 1.0, ""},                              // 72
    {U::eGTUnknown, 1.0, ""},                              // 73
    {U::eGTDateFormat, 1.0, ""},                           // 74
    {U::eGTDateFormat, 1.0, ""},                           // 75
    {U::eGTDateFormat, 1.0, ""},                           // 76
    {U::eGTDateFormat, 1.0, ""},                           // 77
};
const int kUnitCount = sizeof kUnits / sizeof kUnits[0];
// This checks the number of entries, not their order. A row inserted in the middle would shift all
// later units, so the order must follow the enum values.
static_assert(sizeof kUnits / sizeof kUnits[0] == 78, "one entry per unit 0-77");

const UnitInfo kUnknownUnit = {U::eGTUnknown, 1.0, ""};

// Values outside the table get kUnknownUnit, so callers can use the magnitude and text without a
// check of their own.
const UnitInfo& info(U::Type aType) {
  const int lIndex = static_cast<int>(aType);
  return (lIndex >= 0 && lIndex < kUnitCount) ? kUnits[lIndex] : kUnknownUnit;
}

// Truncation toward zero that never overflows: NaN gives 0, out-of-range values saturate.
std::int64_t truncateToInt64(double aValue) {
  if (std::isnan(aValue)) return 0;
  // The literal rounds up to 2^63 as a double, the first value that no longer fits, so >= is
  // needed. The lower limit of -2^63 is exact.
  if (aValue >= 9223372036854775807.0) return INT64_MAX;
  if (aValue <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(aValue);
}

// A whole number translated and cut back to a whole number; the caller narrows it to its width.
std::int64_t translateWhole(double aValue, U::Type aFrom, U::Type aTo) {
  // For example, 1500 mV in V is 1.5 and comes back as 1.
  return truncateToInt64(U::translateFromToValue(aValue, aFrom, aTo));
}

// Tells which column of a RateUnits row a rate unit stands in; eNoTimeBase means it is not in the
// table searched.
enum TimeBase { eNoTimeBase, ePerMinute, ePerSecond };

// Each unit with its per-minute and per-second rate units: the one place these pairs are listed.
struct RateUnits {
  U::Type unit;
  U::Type perMinute;
  U::Type perSecond;
};
const RateUnits kTemperatureRates[] = {
    {U::eTemperature_Celsius, U::eTemperatureRate_CelsiusMin, U::eTemperatureRate_CelsiusSec},
    {U::eTemperature_Kelvin, U::eTemperatureRate_KelvinMin, U::eTemperatureRate_KelvinSec},
    {U::eTemperature_Fahrenheit, U::eTemperatureRate_FahrenheitMin, U::eTemperatureRate_FahrenheitSec},
};
const RateUnits kPressureRates[] = {
    {U::ePressure_mBar, U::ePressureRate_mBarMin, U::ePressureRate_mBarSec},
    {U::ePressure_Bar, U::ePressureRate_BarMin, U::ePressureRate_BarSec},
    {U::ePressure_PSI, U::ePressureRate_PSIMin, U::ePressureRate_PSISec},
    {U::ePressure_Pa, U::ePressureRate_PaMin, U::ePressureRate_PaSec},
    {U::ePressure_KPa, U::ePressureRate_KPaMin, U::ePressureRate_KPaSec},
};

// Searches by the plain unit and rowOfRate by either rate unit. Both return null when nothing
// matches, so callers must check before using the row.
template <std::size_t N>
const RateUnits* rowOfUnit(const RateUnits (&aTable)[N], U::Type aUnit) {
  for (const RateUnits& r : aTable) {
    if (r.unit == aUnit) return &r;
  }
  return nullptr;
}

template <std::size_t N>
const RateUnits* rowOfRate(const RateUnits (&aTable)[N], U::Type aRate) {
  for (const RateUnits& r : aTable) {
    if (r.perMinute == aRate || r.perSecond == aRate) return &r;
  }
  return nullptr;
}

// Takes the table as an argument because a rate counts only within its own quantity: a temperature
// rate looked up among the pressures gives eNoTimeBase.
template <std::size_t N>
TimeBase rateBase(const RateUnits (&aTable)[N], U::Type aRate) {
  const RateUnits* r = rowOfRate(aTable, aRate);
  if (r == nullptr) return eNoTimeBase;
  return r->perMinute == aRate ? ePerMinute : ePerSecond;
}

TimeBase temperatureRateBase(U::Type aRate) { return rateBase(kTemperatureRates, aRate); }

// The rate unit of aUnit on the time base of aOrgRateUnit; `aName` names the caller in the messages.
template <std::size_t N>
U::Type correspondingRate(const RateUnits (&aTable)[N], U::Type aUnit, U::Type aOrgRateUnit, const char* aName) {
  const RateUnits* row = rowOfUnit(aTable, aUnit);
  if (row == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%N:%l UnitTranslation::%s: Unknown Unit[%d: %s]\n"), aName,
               static_cast<int>(aUnit), U::getDisplayUnit(aUnit)));
    return U::eUnknown;
  }
  // The row fixes the unit and the original rate only the time base: Fahrenheit with a per-second
  // Celsius rate gives Fahrenheit per second.
  switch (rateBase(aTable, aOrgRateUnit)) {
    case ePerMinute: return row->perMinute;
    case ePerSecond: return row->perSecond;
    default:
      ACE_ERROR((LM_ERROR, ACE_TEXT("%N:%l UnitTranslation::%s: Own Original RateUnit[%d: %s] unknown!\n"), aName,
                 static_cast<int>(aOrgRateUnit), U::getDisplayUnit(aOrgRateUnit)));
      return U::eUnknown;
  }
}

}  // namespace

UnitTranslation::GroupType UnitTranslation::getGroup(Type aType) { return info(aType).mGroup; }

double UnitTranslation::getMagnitude(Type aType) { return info(aType).mMagnitude; }

const char* UnitTranslation::getDisplayUnit(Type aType) { return info(aType).mText; }

// Only the voltage units have a step here. V and units of other groups come back unchanged, so a
// caller that steps repeatedly must stop when the type no longer changes.
UnitTranslation::Type UnitTranslation::upMagnitude(Type aType) {
  switch (aType) {
    case eVoltage_uV: return eVoltage_mV;
    case eVoltage_mV: return eVoltage_V;
    default: return aType;
  }
}

UnitTranslation::Type UnitTranslation::downMagnitude(Type aType) {
  switch (aType) {
    case eVoltage_V: return eVoltage_mV;
    case eVoltage_mV: return eVoltage_uV;
    default: return aType;
  }
}

// The common path for all conversions. The value is scaled from one magnitude to the other, and
// then temperature and pressure units get their own conversion on top.
double UnitTranslation::translateFromToValue(double aValue, Type aFrom, Type aTo) {
  // Equal units return the exact input and skip the rounding of the steps below.
  if (aFrom == aTo) return aValue;
  const GroupType lFromGroup = getGroup(aFrom);
  const GroupType lToGroup = getGroup(aTo);
  if (lFromGroup != lToGroup) {
    // A unit of group eGTUnknown is passed through silently; a message appears only when two known
    // groups do not match. In both cases the number is returned as it came.
    if (lFromGroup != eGTUnknown && lToGroup != eGTUnknown) {
      ACE_ERROR((LM_ERROR,
                 ACE_TEXT("%N:%l UnitTranslation::translateFromToValue: From GroupType[%d] and To GroupType[%d] do not "
                          "belong to the same group: FromType = %d, ToType = %d\n"),
                 static_cast<int>(lFromGroup), static_cast<int>(lToGroup), static_cast<int>(aFrom),
                 static_cast<int>(aTo)));
    }
    return aValue;
  }
  // This step covers prefixes and time bases: 60 V/min to mV/s is 60 * (1/60) / 0.001 = 1000.
  const double lScaled = aValue * getMagnitude(aFrom) / getMagnitude(aTo);
  switch (lFromGroup) {
    case eGTTemperature:
    case eGTTemperatureRate:
      // Scaling before the offsets works because the plain temperature units all have magnitude 1;
      // any other magnitude would make the 273.15 and 32 offsets wrong.
      return ConvertToTemperature(ConvertToKelvin(lScaled, aFrom), aTo);
    case eGTPressure:
    case eGTPressureRate:
      // 1000 mbar to psi: scaling gives 1 (bar), ConvertToPascal gives 100000, and dividing by
      // 6894.76 gives about 14.5.
      return ConvertToPressure(ConvertToPascal(lScaled, aFrom), aTo);
    default:
      return lScaled;
  }
}

long UnitTranslation::translateValue(long aValue, Type aFrom, Type aTo) {
  // The value goes through double even when the units are equal, so whole numbers beyond 2^53 can
  // lose their last digits. The result is cut toward zero.
  return static_cast<long>(truncateToInt64(translateFromToValue(static_cast<double>(aValue), aFrom, aTo)));
}

double UnitTranslation::translateValue(double aValue, Type aFrom, Type aTo) {
  return translateFromToValue(aValue, aFrom, aTo);
}

FlexVar UnitTranslation::translateValue(const FlexVar& aValue, Type aFrom, Type aTo) {
  // Starting from a copy means that types without a case below return unchanged, with no message.
  FlexVar lResult(aValue);
  switch (aValue.getType()) {
    case FlexVar::FlexVar_Char:
      // A char is converted as a number from 0 to 255, so a stored -1 counts as 255.
      lResult.setChar(static_cast<char>(
          static_cast<std::uint8_t>(translateWhole(static_cast<unsigned char>(aValue.getChar()), aFrom, aTo))));
      break;
    case FlexVar::FlexVar_UChar:
      // Narrowing keeps the low bits and does not saturate: 2 V to mV is 2000, which an unsigned
      // 8-bit value stores as 208.
      lResult.setUChar(static_cast<std::uint8_t>(translateWhole(aValue.getUChar(), aFrom, aTo)));
      break;
    case FlexVar::FlexVar_UShort:
      lResult.setUShort(static_cast<std::uint16_t>(translateWhole(aValue.getUShort(), aFrom, aTo)));
      break;
    case FlexVar::FlexVar_UInt:
      lResult.setUInt(static_cast<std::uint32_t>(translateWhole(aValue.getUInt(), aFrom, aTo)));
      break;
    case FlexVar::FlexVar_ULong:
      // ULong and Long results are cut to 32 bits, whatever the width of long on the platform.
      lResult.setULong(static_cast<std::uint32_t>(translateWhole(static_cast<double>(aValue.getULong()), aFrom, aTo)));
      break;
    case FlexVar::FlexVar_Short:
      lResult.setShort(static_cast<std::int16_t>(translateWhole(aValue.getShort(), aFrom, aTo)));
      break;
    case FlexVar::FlexVar_Int:
      lResult.setInt(static_cast<std::int32_t>(translateWhole(aValue.getInt(), aFrom, aTo)));
      break;
    case FlexVar::FlexVar_Long:
      lResult.setLong(static_cast<std::int32_t>(translateWhole(static_cast<double>(aValue.getLong()), aFrom, aTo)));
      break;
    case FlexVar::FlexVar_Float:
      lResult.setFloat(static_cast<float>(translateFromToValue(static_cast<double>(aValue.getFloat()), aFrom, aTo)));
      break;
    case FlexVar::FlexVar_Double:
      lResult.setDouble(translateFromToValue(aValue.getDouble(), aFrom, aTo));
      break;
    default:
      break;
  }
  return lResult;
}

FlexVar UnitTranslation::translateValue(const FlexVar& aValue, Type aTo) const {
  // Uses the unit held by this object as the source unit.
  return translateValue(aValue, mType, aTo);
}

// Goes from a rate back to its plain unit, for example from Celsius per minute or per second to
// Celsius. The group decides which table is searched, and units outside the two rate groups are
// logged and give eUnknown.
UnitTranslation::Type UnitTranslation::getCorrespondingUnit(Type aRateUnit) {
  const GroupType lGroup = getGroup(aRateUnit);
  if (lGroup == eGTTemperatureRate || lGroup == eGTPressureRate) {
    const bool lTemperature = lGroup == eGTTemperatureRate;
    const RateUnits* row = lTemperature ? rowOfRate(kTemperatureRates, aRateUnit) : rowOfRate(kPressureRates, aRateUnit);
    if (row != nullptr) return row->unit;
    ACE_ERROR((LM_ERROR, ACE_TEXT("%N:%l UnitTranslation::getCorrespondingUnit: Unknown %s RateUnit[%d: %s]\n"),
               lTemperature ? "Temperature" : "Pressure", static_cast<int>(aRateUnit), getDisplayUnit(aRateUnit)));
    return eUnknown;
  }
  ACE_ERROR((LM_ERROR, ACE_TEXT("%N:%l UnitTranslation::getCorrespondingUnit: Group[%d] of RateUnit[%d: %s] not supported.\n"),
             static_cast<int>(lGroup), static_cast<int>(aRateUnit), getDisplayUnit(aRateUnit)));
  return eUnknown;
}

// aOrgRateUnit supplies only the time base and must be a rate of the same quantity as aUnit: a
// pressure unit combined with a temperature rate gives eUnknown.
UnitTranslation::Type UnitTranslation::getCorrespondingRateUnit(Type aUnit, Type aOrgRateUnit) {
  const GroupType lGroup = getGroup(aUnit);
  if (lGroup == eGTTemperature) {
    // Celsius reports an unusable original rate here under this method's name. The other
    // temperature units reach the same eUnknown result through correspondingRate.
    if (aUnit == eTemperature_Celsius && temperatureRateBase(aOrgRateUnit) == eNoTimeBase) {
      ACE_ERROR((LM_ERROR,
                 ACE_TEXT("%N:%l UnitTranslation::getCorrespondingRateUnit: TemperatureRate own Original RateUnit[%d: %s] unknown!\n"),
                 static_cast<int>(aOrgRateUnit), getDisplayUnit(aOrgRateUnit)));
      return eUnknown;
    }
    return getCorrespondingTemperatureRateUnit(aUnit, aOrgRateUnit);
  }
  if (lGroup == eGTPressure) {
    return getCorrespondingPressureRateUnit(aUnit, aOrgRateUnit);
  }
  ACE_ERROR((LM_ERROR, ACE_TEXT("%N:%l UnitTranslation::getCorrespondingRateUnit: Group[%d] of Unit[%d: %s] not supported.\n"),
             static_cast<int>(lGroup), static_cast<int>(aUnit), getDisplayUnit(aUnit)));
  return eUnknown;
}

UnitTranslation::Type UnitTranslation::getCorrespondingTemperatureRateUnit(Type aUnit, Type aOrgRateUnit) {
  return correspondingRate(kTemperatureRates, aUnit, aOrgRateUnit, "getCorrespondingTemperatureRateUnit");
}

UnitTranslation::Type UnitTranslation::getCorrespondingPressureRateUnit(Type aUnit, Type aOrgRateUnit) {
  return correspondingRate(kPressureRates, aUnit, aOrgRateUnit, "getCorrespondingPressureRateUnit");
}

namespace {

// Pascal per unit of each pressure (and pressure rate) type; 0 for a type that is no pressure.
double pascalPerUnit(UnitTranslation::Type aType) {
  switch (aType) {
    case U::ePressure_mBar:
    case U::ePressure_Bar:
    case U::ePressureRate_mBarMin:
    case U::ePressureRate_mBarSec:
    case U::ePressureRate_BarMin:
    case U::ePressureRate_BarSec:
      // mbar and bar share one factor because scaling by magnitude has already turned mbar into
      // bar. Rates share it too, since their time base is part of the magnitude.
      return 100000.0;
    case U::ePressure_PSI:
    case U::ePressureRate_PSIMin:
    case U::ePressureRate_PSISec:
      return 6894.76;
    case U::ePressure_KPa:
    case U::ePressureRate_KPaMin:
    case U::ePressureRate_KPaSec:
      // The magnitude of 1000 has already turned kPa into pascal, so nothing is left to multiply.
      return 1.0;
    default:
      return 0.0;
  }
}

}  // namespace

// Expects a value already scaled by its unit's magnitude, as translateFromToValue passes it.
// Calling it directly with 1000 mbar would treat the number as 1000 bar.
double ConvertToPascal(double aValue, UnitTranslation::Type aFrom) {
  const double lFactor = pascalPerUnit(aFrom);
  if (lFactor == 0.0) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%N:%l ConvertToPascal()::Unknown type to convert from!\n")));
    return aValue;
  }
  return aValue * lFactor;
}

double ConvertToPressure(double aPascal, UnitTranslation::Type aTo) {
  const double lFactor = pascalPerUnit(aTo);
  if (lFactor == 0.0) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("%N:%l ConvertToPressure()::Unknown type to convert to!\n")));
    return aPascal;
  }
  // The zero check above also guards this division.
  return aPascal / lFactor;
}

double ConvertToKelvin(double aValue, UnitTranslation::Type aFrom) {
  switch (aFrom) {
    case U::eTemperature_Celsius:
      return aValue + 273.15;
    case U::eTemperature_Kelvin:
    case U::eTemperatureRate_KelvinMin:
    case U::eTemperatureRate_KelvinSec:
    case U::eTemperatureRate_CelsiusMin:
    case U::eTemperatureRate_CelsiusSec:
      // A rate is a difference over time, so the 273.15 offset drops out, and one degree Celsius
      // equals one kelvin.
      return aValue;
    case U::eTemperature_Fahrenheit:
      // 212 degrees Fahrenheit: 180 * 5 / 9 = 100, plus 273.15 gives 373.15.
      return (aValue - 32.0) * 5.0 / 9.0 + 273.15;
    case U::eTemperatureRate_FahrenheitMin:
    case U::eTemperatureRate_FahrenheitSec:
      // Only the size of the degree matters for a rate: 18 degrees Fahrenheit per minute are 10
      // kelvin per minute.
      return aValue * 5.0 / 9.0;
    default:
      ACE_ERROR((LM_ERROR, ACE_TEXT("%N:%l ConvertToKelvin()::Unknown type to convert from!\n")));
      return aValue;
  }
}

// Reverses ConvertToKelvin: 298.15 becomes 25 for Celsius and 25 * 1.8 + 32 = 77 for Fahrenheit.
double ConvertToTemperature(double aKelvin, UnitTranslation::Type aTo) {
  switch (aTo) {
    case U::eTemperature_Celsius:
      return aKelvin - 273.15;
    case U::eTemperature_Kelvin:
    case U::eTemperatureRate_KelvinMin:
    case U::eTemperatureRate_KelvinSec:
    case U::eTemperatureRate_CelsiusMin:
    case U::eTemperatureRate_CelsiusSec:
      return aKelvin;
    case U::eTemperature_Fahrenheit:
      return (aKelvin - 273.15) * 1.8 + 32.0;
    case U::eTemperatureRate_FahrenheitMin:
    case U::eTemperatureRate_FahrenheitSec:
      return aKelvin * 1.8;
    default:
      ACE_ERROR((LM_ERROR, ACE_TEXT("%N:%l ConvertToTemperature()::Unknown type to convert to!\n")));
      // An unknown target gives 0 here, whereas ConvertToKelvin and the two pressure functions
      // return their input.
      return 0.0;
  }
}
