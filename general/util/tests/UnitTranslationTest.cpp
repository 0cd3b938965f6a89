/*
 * Checks unit conversion, grouping, display texts and the mapping between units and their rates,
 * mostly with tables walked by one loop. Values convert only between units of one group; otherwise
 * they are expected back unchanged, with or without a log message depending on the groups. Tests
 * that look at messages create a ThreadLogCapture before the call, in a scope of its own where the
 * messages of separate steps must not mix. The numeric values of the enumerators matter as well,
 * since they appear in expected log texts and bound the loop over all pairs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FlexVar.h"
#include "CapturedLog.h"
#include "UnitTranslation.h"

namespace {

typedef UnitTranslation U;

// One row says that value, given in unit from, must become expected in unit to; what names the row
// when it fails.
struct Conversion {
  const char* what;
  double value;
  U::Type from;
  U::Type to;
  // Written as an expression where a decimal would be rounded. One bar is 100000 Pa and one psi
  // 6894.76 Pa, so bar to psi is 100000.0 / 6894.76, about 14.50377.
  double expected;
};

// Published conversion values and the unit family factors.
const Conversion kConversions[] = {
    {"boiling point C->F", 100.0, U::eTemperature_Celsius, U::eTemperature_Fahrenheit, 212.0},
    {"absolute zero K->C", 0.0, U::eTemperature_Kelvin, U::eTemperature_Celsius, -273.15},
    {"freezing point F->K", 32.0, U::eTemperature_Fahrenheit, U::eTemperature_Kelvin, 273.15},
    {"-40 is -40", -40.0, U::eTemperature_Fahrenheit, U::eTemperature_Celsius, -40.0},
    {"rate C/min->F/min", 2.0, U::eTemperatureRate_CelsiusMin, U::eTemperatureRate_FahrenheitMin, 3.6},
    {"rate F/s->K/s", 9.0, U::eTemperatureRate_FahrenheitSec, U::eTemperatureRate_KelvinSec, 5.0},
    {"rate C/min->C/s", 120.0, U::eTemperatureRate_CelsiusMin, U::eTemperatureRate_CelsiusSec, 2.0},
    {"rate F/min->K/s", 108.0, U::eTemperatureRate_FahrenheitMin, U::eTemperatureRate_KelvinSec, 1.0},
    {"mbar->bar", 1500.0, U::ePressure_mBar, U::ePressure_Bar, 1.5},
    {"bar->psi", 1.0, U::ePressure_Bar, U::ePressure_PSI, 100000.0 / 6894.76},
    {"kPa->mbar", 10.0, U::ePressure_KPa, U::ePressure_mBar, 100.0},
    {"psi->kPa", 14.5, U::ePressure_PSI, U::ePressure_KPa, 0.0145 * 6894.76},
    {"mbar/min->bar/min", 60.0, U::ePressureRate_mBarMin, U::ePressureRate_BarMin, 0.06},
    {"bar/min->kPa/s", 6.0, U::ePressureRate_BarMin, U::ePressureRate_KPaSec, 10.0},
    {"psi/s->mbar/min", 1.0, U::ePressureRate_PSISec, U::ePressureRate_mBarMin, 6894.76 * 60.0 / 100.0},
    {"mV->V", 1500.0, U::eVoltage_mV, U::eVoltage_V, 1.5},
    {"V->uV", 2.0, U::eVoltage_V, U::eVoltage_uV, 2e6},
    // A per-minute rate is a sixtieth of the per-second one: 5 V/min is 5/60 V/s.
    {"V/min->V/s", 6.0, U::eVoltageRate_VMin, U::eVoltageRate_VSec, 0.1},
    {"5 V/min->V/s", 5.0, U::eVoltageRate_VMin, U::eVoltageRate_VSec, 5.0 / 60.0},
    {"V/s->mV/min", 1.0, U::eVoltageRate_VSec, U::eVoltageRate_mVMin, 60000.0},
    {"pA/min->pA/s", 60.0, U::eAmpereRate_pAMin, U::eAmpereRate_pASec, 1.0},
    {"kPa/min->kPa/s", 120.0, U::ePressureRate_KPaMin, U::ePressureRate_KPaSec, 2.0},
    {"m/min->mm/s", 6.0, U::eLengthRate_mMin, U::eLengthRate_mmSec, 100.0},
    {"pA->A", 1.0, U::eAmpere_pA, U::eAmpere_A, 1e-12},
    {"mA->pA", 1.0, U::eAmpere_mA, U::eAmpere_pA, 1e9},
    {"pA/s->A/s", 5.0, U::eAmpereRate_pASec, U::eAmpereRate_ASec, 5e-12},
    {"hr->s", 1.0, U::eTime_Hours, U::eTime_Seconds, 3600.0},
    {"min->ms", 1.0, U::eTime_Minutes, U::eTime_mSeconds, 60000.0},
    {"min->hr", 90.0, U::eTime_Minutes, U::eTime_Hours, 1.5},
    {"mm3->uL", 7.0, U::eVolume_mm3, U::eVolume_ul, 7.0},
    {"mL->mm3", 1.0, U::eVolume_ml, U::eVolume_mm3, 1000.0},
    {"mL/min->uL/s", 6.0, U::eFlow_mlMin, U::eFlow_ulSec, 100.0},
    {"mL/min2->mL/s2", 3600.0, U::eFlowRate_mlMin2, U::eFlowRate_mlSec2, 1.0},
    {"mm/s->m/min", 1.0, U::eLengthRate_mmSec, U::eLengthRate_mMin, 0.06},
    {"um->mm", 2500.0, U::eLength_um, U::eLength_mm, 2.5},
};

TEST(UnitTranslationTest, ConvertsBetweenUnitsOfOneGroup) {
  for (const Conversion& c : kConversions) {
    const double lResult = U::translateFromToValue(c.value, c.from, c.to);
    // The tolerance grows with the expected value, because a double has a relative precision:
    // about 2e-10 is allowed at 212 and about 0.001 at 1e9.
    EXPECT_NEAR(lResult, c.expected, std::fabs(c.expected) * 1e-12 + 1e-12) << c.what;
    // Compared exactly: the double overload of translateValue must give the very same result as
    // translateFromToValue, not just a close one.
    EXPECT_EQ(U::translateValue(c.value, c.from, c.to), lResult) << c.what;
  }
}

TEST(UnitTranslationTest, OneBarIsPublishedPsiValue) {
  const double lPsi = U::translateFromToValue(1.0, U::ePressure_Bar, U::ePressure_PSI);
  // The literal is rounded to four decimals, so the ratio is compared with a wider tolerance than
  // the table uses; the computed 14.50377 differs from it by about 2 parts in a million.
  EXPECT_NEAR(lPsi / 14.5038, 1.0, 1e-5);
}

// Every pair of units of one known group converts there and back to the start value.
TEST(UnitTranslationTest, EveryPairOfAGroupRoundTrips) {
  testsupport::ThreadLogCapture lLog;
  int lPairs = 0;
  // The types are walked by number, so a unit numbered above 77 is covered only when both bounds
  // are raised.
  for (int from = 0; from <= 77; ++from) {
    for (int to = 0; to <= 77; ++to) {
      const U::Type lFrom = static_cast<U::Type>(from);
      const U::Type lTo = static_cast<U::Type>(to);
      // The unknown group is left out because it holds unrelated units, such as ePressure_Pa and
      // eVolume_l, so sharing it does not mean that two units can be converted.
      if (U::getGroup(lFrom) != U::getGroup(lTo) || U::getGroup(lFrom) == U::eGTUnknown) continue;
      // 123.25 has an exact binary form, so any difference after the way back comes from the
      // conversions.
      const double lThere = U::translateFromToValue(123.25, lFrom, lTo);
      const double lBack = U::translateFromToValue(lThere, lTo, lFrom);
      EXPECT_TRUE(std::isfinite(lThere)) << from << "->" << to;
      EXPECT_NEAR(lBack, 123.25, 1e-9) << from << "->" << to;
      ++lPairs;
    }
  }
  // Guards against a loop that checks nothing: if getGroup reported the unknown group for every
  // type, each pair would be skipped and the test would pass empty. Both directions and the pairs
  // of a unit with itself are counted.
  EXPECT_GT(lPairs, 200);
  // Pairs within a group must convert without a message, so one stray log entry from any of them
  // fails the test.
  EXPECT_TRUE(lLog.empty()) << lLog.text();
}

TEST(UnitTranslationTest, DifferentGroupsReturnTheValueUnchanged) {
  {
    testsupport::ThreadLogCapture lLog;
    // Celsius and bar have known but different groups, so the 25.0 comes back as it was and the
    // mismatch is logged. The message holds enumerator numbers, here groups 2 and 10 and types 2
    // and 35, so renumbering the enumerators changes the expected text.
    EXPECT_EQ(U::translateFromToValue(25.0, U::eTemperature_Celsius, U::ePressure_Bar), 25.0);
    EXPECT_TRUE(lLog.contains("UnitTranslation::translateFromToValue: From GroupType[2] and To GroupType[10] do not "
                              "belong to the same group: FromType = 2, ToType = 35"))
        << lLog.text();
  }
  {
    testsupport::ThreadLogCapture lLog;
    // A source unit of the unknown group also leaves the value as it was, but without a message.
    // The number 200, which names no known unit, behaves the same way.
    EXPECT_EQ(U::translateFromToValue(25.0, U::ePressure_Pa, U::ePressure_Bar), 25.0);
    EXPECT_EQ(U::translateFromToValue(25.0, static_cast<U::Type>(200), U::eVoltage_V), 25.0);
    EXPECT_TRUE(lLog.empty()) << lLog.text();
  }
  {
    testsupport::ThreadLogCapture lLog;
    // A rate and its unit are different groups.
    EXPECT_EQ(U::translateFromToValue(5.0, U::eVoltageRate_VMin, U::eVoltage_V), 5.0);
    EXPECT_TRUE(lLog.contains("do not belong to the same group"));
  }
}

TEST(UnitTranslationTest, IntegerTranslationTruncatesTowardZero) {
  // The fraction is dropped, not rounded: 1500 mV is 1.5 V and gives 1, -1.5 gives -1 and not -2,
  // and 1.999 still gives 1.
  EXPECT_EQ(U::translateValue(1500L, U::eVoltage_mV, U::eVoltage_V), 1L);
  EXPECT_EQ(U::translateValue(-1500L, U::eVoltage_mV, U::eVoltage_V), -1L);
  EXPECT_EQ(U::translateValue(1999L, U::eVoltage_mV, U::eVoltage_V), 1L);
  // Truncation makes this sensitive to rounding inside the conversion: a result a hair below 212
  // would come out as 211.
  EXPECT_EQ(U::translateValue(100L, U::eTemperature_Celsius, U::eTemperature_Fahrenheit), 212L);
}

// The number inside a FlexVar is converted and put back in the kind it came in, with fractions
// dropped for the integer kinds. Text, bool and empty values have nothing to convert and come back
// as they were.
TEST(UnitTranslationTest, FlexVarKeepsItsKind) {
  struct Case {
    const char* what;
    FlexVar value;
    U::Type from;
    U::Type to;
    FlexVar expected;
  };
  // The uint row starts above 2147483647, so a detour through a signed 32-bit integer would spoil
  // it. The short row shows truncation below zero: -2500 mV is -2.5 V and gives -2.
  const Case kCases[] = {
      {"int", FlexVar(-1500), U::eVoltage_mV, U::eVoltage_V, FlexVar(-1)},
      {"short", FlexVar(static_cast<short>(-2500)), U::eVoltage_mV, U::eVoltage_V, FlexVar(static_cast<short>(-2))},
      {"long", FlexVar(100L), U::eTemperature_Celsius, U::eTemperature_Fahrenheit, FlexVar(212L)},
      {"ushort", FlexVar(static_cast<unsigned short>(1500)), U::eVoltage_mV, U::eVoltage_V,
       FlexVar(static_cast<unsigned short>(1))},
      {"uint", FlexVar(3000000000u), U::eVoltage_uV, U::eVoltage_mV, FlexVar(3000000u)},
      {"ulong", FlexVar(7200UL), U::eTime_Seconds, U::eTime_Hours, FlexVar(2UL)},
      // Cut to the kind's width: 200 mV is 200000 uV, which is 64 modulo 256.
      {"uchar cut", FlexVar(static_cast<unsigned char>(200)), U::eVoltage_mV, U::eVoltage_uV,
       FlexVar(static_cast<unsigned char>(64))},
      // 0xC8 is 200 (not -56): 392 degrees F, cut to 8 bits is 136.
      {"char as unsigned", FlexVar(static_cast<char>(0xC8)), U::eTemperature_Celsius, U::eTemperature_Fahrenheit,
       FlexVar(static_cast<char>(136))},
      {"float", FlexVar(1.5f), U::eVoltage_V, U::eVoltage_mV, FlexVar(1500.0f)},
      {"double", FlexVar(1500.0), U::eVoltage_mV, U::eVoltage_V, FlexVar(1.5)},
      {"text unchanged", FlexVar(ACE_CString("1500")), U::eVoltage_mV, U::eVoltage_V, FlexVar(ACE_CString("1500"))},
      {"bool unchanged", FlexVar(true), U::eVoltage_mV, U::eVoltage_V, FlexVar(true)},
      {"none unchanged", FlexVar(), U::eVoltage_mV, U::eVoltage_V, FlexVar()},
  };
  for (const Case& c : kCases) {
    const FlexVar lResult = U::translateValue(c.value, c.from, c.to);
    // The kind is checked by itself, so the right number returned in another kind fails with a
    // clear message.
    EXPECT_EQ(lResult.getType(), c.expected.getType()) << c.what;
    EXPECT_TRUE(lResult == c.expected) << c.what << ": " << lResult.getValueAsString().c_str();
  }
}

TEST(UnitTranslationTest, HugeAndNanValuesDoNotOverflowIntegers) {
  // 4e18 A is 4e30 pA, far above the largest 64-bit value of about 9.2e18. Converting such a
  // double to an integer is undefined in C++, so the result has to be limited to INT64_MAX first.
  EXPECT_EQ(U::translateValue(static_cast<long>(4e18), U::eAmpere_A, U::eAmpere_pA), INT64_MAX);
  const FlexVar lNan = U::translateValue(FlexVar(std::nan("")), U::eVoltage_V, U::eVoltage_mV);
  // NaN stays NaN because the value is held as a double and no integer conversion takes place.
  EXPECT_TRUE(std::isnan(lNan.getDouble()));
}

// The member overloads of translateValue take only the target unit; the source is the type held by
// the object, here mV, so 1500.0 becomes 1.5 as a double and 1 as a long.
TEST(UnitTranslationTest, InstanceUsesItsOwnTypeAsSource) {
  UnitTranslation lDefault;
  EXPECT_EQ(lDefault.getType(), U::eNone);
  UnitTranslation lUnit(U::eVoltage_mV);
  EXPECT_EQ(lUnit.getGroup(), U::eGTVoltage);
  EXPECT_STREQ(lUnit.getDisplayUnit(), "mV");
  EXPECT_DOUBLE_EQ(lUnit.translateValue(1500.0, U::eVoltage_V), 1.5);
  EXPECT_EQ(lUnit.translateValue(1500L, U::eVoltage_V), 1L);
  EXPECT_EQ(lUnit.translateValue(FlexVar(-1500), U::eVoltage_V).getInt(), -1);
  // The copy is made before setType, so it must keep mV while the original moves on to bar.
  UnitTranslation lCopy(lUnit);
  lUnit.setType(U::ePressure_Bar);
  EXPECT_EQ(lCopy.getType(), U::eVoltage_mV);
  EXPECT_EQ(lUnit.getType(), U::ePressure_Bar);
}

TEST(UnitTranslationTest, DisplayTextsAndGroups) {
  struct Case {
    // An int rather than the enumeration, so that rows can hold numbers without an enumerator,
    // such as 78, 200 and -7.
    int type;
    const char* text;
    U::GroupType group;
  };
  // The degree and micro signs are the single bytes B0 and B5 as in ISO 8859-1, not UTF-8 pairs,
  // and texts are compared byte for byte, so mA/Min and pA/min differ in case on purpose of the
  // row. A text does not imply a known group: eVolume_l shows L but belongs to eGTUnknown.
  const Case kCases[] = {
      {U::eTemperature_Celsius, "\xB0" "C", U::eGTTemperature},
      {U::eTemperatureRate_KelvinSec, "\xB0" "K/s", U::eGTTemperatureRate},
      {U::eTemperatureRate_KelvinMin, "K/min", U::eGTTemperatureRate},
      {U::eVoltage_uV, "\xB5" "V", U::eGTVoltage},
      {U::eAmpereRate_mAMin, "mA/Min", U::eGTAmpereRate},
      {U::eAmpereRate_pAMin, "pA/min", U::eGTAmpereRate},
      {U::ePressureRate_mBarSec, "mbar/sec", U::eGTPressureRate},
      {U::ePressure_Pa, "", U::eGTUnknown},
      {U::ePressureRate_PaSec, "", U::eGTUnknown},
      {U::eVolume_l, "L", U::eGTUnknown},
      {U::eSpeed_cmSec, "cm/s", U::eGTUnknown},
      {U::eFlowRate_ulMin2, "\xB5" "L/min2", U::eGTFlowRate},
      {U::eDateFormat_DDMMYYYY, "", U::eGTDateFormat},
      {U::eNone, "", U::eGTNone},
      {U::eUnknown, "", U::eGTUnknown},
      {78, "", U::eGTUnknown},
      {200, "", U::eGTUnknown},
      {-7, "", U::eGTUnknown},
  };
  for (const Case& c : kCases) {
    const U::Type lType = static_cast<U::Type>(c.type);
    EXPECT_STREQ(U::getDisplayUnit(lType), c.text) << c.type;
    EXPECT_EQ(U::getGroup(lType), c.group) << c.type;
  }
  // A number without a unit gets 1.0, the factor that leaves a value as it is.
  EXPECT_EQ(U::getMagnitude(static_cast<U::Type>(200)), 1.0);
  EXPECT_EQ(U::getMagnitude(U::eAmpere_pA), 1e-12);
  // A cubic millimetre and a microlitre are the same volume, so both need the same factor for 7
  // mm3 to become 7 uL.
  EXPECT_EQ(U::getMagnitude(U::eVolume_mm3), U::getMagnitude(U::eVolume_ul));
}

TEST(UnitTranslationTest, MagnitudeStepsOnlyInTheVoltageGroup) {
  struct Case {
    U::Type type;
    U::Type up;
    U::Type down;
  };
  // Steps stop at the ends of the scale: V has nothing above it and uV nothing below, so each
  // returns itself there. Units outside the voltage group return themselves both ways.
  const Case kCases[] = {
      {U::eVoltage_V, U::eVoltage_V, U::eVoltage_mV},
      {U::eVoltage_mV, U::eVoltage_V, U::eVoltage_uV},
      {U::eVoltage_uV, U::eVoltage_mV, U::eVoltage_uV},
      {U::eAmpere_mA, U::eAmpere_mA, U::eAmpere_mA},
      {U::ePressure_mBar, U::ePressure_mBar, U::ePressure_mBar},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(U::upMagnitude(c.type), c.up) << c.type;
    EXPECT_EQ(U::downMagnitude(c.type), c.down) << c.type;
  }
}

TEST(UnitTranslationTest, CorrespondingUnitOfARate) {
  struct Case {
    U::Type rate;
    U::Type unit;
  };
  // The time base is dropped, so per-second and per-minute rates lead to the same kind of unit:
  // Celsius per minute gives Celsius and Kelvin per second gives Kelvin.
  const Case kCases[] = {
      {U::eTemperatureRate_CelsiusMin, U::eTemperature_Celsius},
      {U::eTemperatureRate_KelvinSec, U::eTemperature_Kelvin},
      {U::eTemperatureRate_FahrenheitMin, U::eTemperature_Fahrenheit},
      {U::ePressureRate_mBarSec, U::ePressure_mBar},
      {U::ePressureRate_BarMin, U::ePressure_Bar},
      {U::ePressureRate_PSISec, U::ePressure_PSI},
      {U::ePressureRate_KPaMin, U::ePressure_KPa},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(U::getCorrespondingUnit(c.rate), c.unit) << c.rate;
  }
  testsupport::ThreadLogCapture lLog;
  // Voltage rates have a group of their own but are not served by this lookup, which answers
  // eUnknown and logs the group number together with the number and display text of the rate.
  EXPECT_EQ(U::getCorrespondingUnit(U::eVoltageRate_VMin), U::eUnknown);
  EXPECT_TRUE(lLog.contains("UnitTranslation::getCorrespondingUnit: Group[5] of RateUnit[14: V/min] not supported."));
}

TEST(UnitTranslationTest, CorrespondingRateUnitTakesTheTimeBase) {
  struct Case {
    U::Type unit;
    // Supplies only the time base. Kelvin with a rate in Celsius per second gives Kelvin per
    // second; the Celsius part is ignored.
    U::Type orgRate;
    U::Type expected;
    const char* log;  // null: nothing logged
  };
  // The failing rows pair a unit with a rate of another family. Celsius and Kelvin are given the
  // same bar/min but expect different messages, so both wordings have to stay. The
  // ePressureRate_PaSec row shows that a rate can supply its time base although getGroup puts it
  // in the unknown group.
  const Case kCases[] = {
      {U::eTemperature_Kelvin, U::eTemperatureRate_CelsiusSec, U::eTemperatureRate_KelvinSec, nullptr},
      {U::eTemperature_Celsius, U::eTemperatureRate_FahrenheitMin, U::eTemperatureRate_CelsiusMin, nullptr},
      {U::eTemperature_Fahrenheit, U::eTemperatureRate_KelvinSec, U::eTemperatureRate_FahrenheitSec, nullptr},
      {U::ePressure_PSI, U::ePressureRate_mBarMin, U::ePressureRate_PSIMin, nullptr},
      {U::ePressure_mBar, U::ePressureRate_KPaSec, U::ePressureRate_mBarSec, nullptr},
      {U::ePressure_KPa, U::ePressureRate_PaSec, U::ePressureRate_KPaSec, nullptr},
      {U::eVoltage_V, U::eVoltageRate_VMin, U::eUnknown,
       "UnitTranslation::getCorrespondingRateUnit: Group[4] of Unit[11: V] not supported."},
      {U::eTemperature_Celsius, U::ePressureRate_BarMin, U::eUnknown,
       "UnitTranslation::getCorrespondingRateUnit: TemperatureRate own Original RateUnit[41: bar/min] unknown!"},
      {U::eTemperature_Kelvin, U::ePressureRate_BarMin, U::eUnknown,
       "UnitTranslation::getCorrespondingTemperatureRateUnit: Own Original RateUnit[41: bar/min] unknown!"},
      {U::ePressure_Bar, U::eTemperatureRate_CelsiusMin, U::eUnknown,
       "UnitTranslation::getCorrespondingPressureRateUnit: Own Original RateUnit[5: \xB0" "C/min] unknown!"},
  };
  for (const Case& c : kCases) {
    // Created anew for each row, so the check for an empty log sees only the messages of this
    // row's call.
    testsupport::ThreadLogCapture lLog;
    EXPECT_EQ(U::getCorrespondingRateUnit(c.unit, c.orgRate), c.expected) << c.unit << "/" << c.orgRate;
    if (c.log == nullptr) {
      EXPECT_TRUE(lLog.empty()) << lLog.text();
    } else {
      EXPECT_TRUE(lLog.contains(c.log)) << lLog.text();
    }
  }
}

TEST(UnitTranslationTest, LookupsRefuseUnitsTheyDoNotServe) {
  testsupport::ThreadLogCapture lLog;
  // The rate suits the lookup and the unit does not, so the message has to name the unit. This is
  // the reverse of the failing rows in the test above, where the rate is the part that does not
  // fit.
  EXPECT_EQ(U::getCorrespondingTemperatureRateUnit(U::ePressure_Bar, U::eTemperatureRate_CelsiusMin), U::eUnknown);
  EXPECT_TRUE(lLog.contains("UnitTranslation::getCorrespondingTemperatureRateUnit: Unknown Unit[35: bar]"));
  EXPECT_EQ(U::getCorrespondingPressureRateUnit(U::eVoltage_V, U::ePressureRate_BarMin), U::eUnknown);
  EXPECT_TRUE(lLog.contains("UnitTranslation::getCorrespondingPressureRateUnit: Unknown Unit[11: V]"));
  // Pascal is served here although getGroup reports it as unknown, so this lookup cannot depend on
  // the group of the unit.
  EXPECT_EQ(U::getCorrespondingPressureRateUnit(U::ePressure_Pa, U::ePressureRate_BarMin), U::ePressureRate_PaMin);
}

// These free functions each accept one family of units. Three of them hand the value back when
// given volts, while ConvertToTemperature answers 0.0, so a caller cannot recognise a refusal by
// an unchanged value alone.
TEST(UnitTranslationTest, FamilyConversionsRefuseOtherUnits) {
  testsupport::ThreadLogCapture lLog;
  EXPECT_EQ(ConvertToPascal(7.0, U::eVoltage_V), 7.0);
  EXPECT_TRUE(lLog.contains("ConvertToPascal()::Unknown type to convert from!"));
  EXPECT_EQ(ConvertToPressure(7.0, U::eVoltage_V), 7.0);
  EXPECT_TRUE(lLog.contains("ConvertToPressure()::Unknown type to convert to!"));
  EXPECT_EQ(ConvertToKelvin(7.0, U::eVoltage_V), 7.0);
  EXPECT_TRUE(lLog.contains("ConvertToKelvin()::Unknown type to convert from!"));
  EXPECT_EQ(ConvertToTemperature(7.0, U::eVoltage_V), 0.0);
  EXPECT_TRUE(lLog.contains("ConvertToTemperature()::Unknown type to convert to!"));
}

}  // namespace
