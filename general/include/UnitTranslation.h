#pragma once
// Physical units of the analyser's settings: their kind, display text and conversions between
// units of the same kind. Display texts are ISO 8859-1 (degree sign 0xB0, micro sign 0xB5).
class FlexVar;

class UnitTranslation {
 public:
  enum GroupType {
    eGTUnknown = -1,
    eGTNone = 0,
    eGTPercentage = 1,
    eGTTemperature = 2,
    eGTTemperatureRate = 3,
    eGTVoltage = 4,
    eGTVoltageRate = 5,
    eGTAmpere = 6,
    eGTAmpereRate = 7,
    eGTCapacity = 8,
    eGTTime = 9,
    eGTPressure = 10,
    eGTPressureRate = 11,
    eGTFlow = 12,
    eGTFlowRate = 13,
    eGTVolume = 14,
    eGTLength = 15,
    eGTLengthRate = 16,
    eGTDateFormat = 17
  };

  enum Type {
    eUnknown = -1,
    eNone = 0,
    ePercentage = 1,
    eTemperature_Celsius = 2,
    eTemperature_Kelvin = 3,
    eTemperature_Fahrenheit = 4,
    eTemperatureRate_CelsiusMin = 5,
    eTemperatureRate_CelsiusSec = 6,
    eTemperatureRate_KelvinMin = 7,
    eTemperatureRate_KelvinSec = 8,
    eTemperatureRate_FahrenheitMin = 9,
    eTemperatureRate_FahrenheitSec = 10,
    eVoltage_V = 11,
    eVoltage_mV = 12,
    eVoltage_uV = 13,
    eVoltageRate_VMin = 14,
    eVoltageRate_VSec = 15,
    eVoltageRate_mVMin = 16,
    eVoltageRate_mVSec = 17,
    eVoltageRate_uVMin = 18,
    eVoltageRate_uVSec = 19,
    eAmpere_A = 20,
    eAmpere_mA = 21,
    eAmpere_pA = 22,
    eAmpereRate_AMin = 23,
    eAmpereRate_ASec = 24,
    eAmpereRate_mAMin = 25,
    eAmpereRate_mASec = 26,
    eAmpereRate_pAMin = 27,
    eAmpereRate_pASec = 28,
    eCapacity_Watt = 29,
    eTime_Hours = 30,
    eTime_Minutes = 31,
    eTime_Seconds = 32,
    eTime_mSeconds = 33,
    ePressure_mBar = 34,
    ePressure_Bar = 35,
    ePressure_PSI = 36,
    ePressure_Pa = 37,
    ePressure_KPa = 38,
    ePressureRate_mBarMin = 39,
    ePressureRate_mBarSec = 40,
    ePressureRate_BarMin = 41,
    ePressureRate_BarSec = 42,
    ePressureRate_PSIMin = 43,
    ePressureRate_PSISec = 44,
    ePressureRate_PaMin = 45,
    ePressureRate_PaSec = 46,
    ePressureRate_KPaMin = 47,
    ePressureRate_KPaSec = 48,
    eFlow_mlMin = 49,
    eFlow_mlSec = 50,
    eFlow_ulMin = 51,
    eFlow_ulSec = 52,
    eFlowRate_mlMin2 = 53,
    eFlowRate_mlSec2 = 54,
    eFlowRate_ulMin2 = 55,
    eFlowRate_ulSec2 = 56,
    eVolume_mm3 = 57,
    eVolume_l = 58,
    eVolume_ml = 59,
    eVolume_ul = 60,
    eLength_m = 61,
    eLength_mm = 62,
    eLength_um = 63,
    eLengthRate_mMin = 64,
    eLengthRate_mSec = 65,
    eLengthRate_mmMin = 66,
    eLengthRate_mmSec = 67,
    eLengthRate_umMin = 68,
    eLengthRate_umSec = 69,
    eSpeed_cmSec = 70,
    eBool_YesNo = 71,
    eBool_OnOff = 72,
    eBool_TrueFalse = 73,
    eDateFormat_MMDDYY = 74,
    eDateFormat_MMDDYYYY = 75,
    eDateFormat_DDMMYY = 76,
    eDateFormat_DDMMYYYY = 77
  };

  UnitTranslation() : mType(eNone) {}
  explicit UnitTranslation(Type aType) : mType(aType) {}
  UnitTranslation(const UnitTranslation&) = default;
  UnitTranslation& operator=(const UnitTranslation&) = default;
  virtual ~UnitTranslation() = default;

  static GroupType getGroup(Type aType);
  // Factor of the unit within its group (base unit 1; a per-minute rate carries the 1/60).
  static double getMagnitude(Type aType);
  // Voltage only: the next larger / smaller unit; anything else comes back unchanged.
  static Type upMagnitude(Type aType);
  static Type downMagnitude(Type aType);
  // Static text; empty for units without one.
  static const char* getDisplayUnit(Type aType);

  // Units of different groups: the value comes back unchanged (logged when both groups are known).
  static double translateFromToValue(double aValue, Type aFrom, Type aTo);
  // Truncated toward zero.
  static long translateValue(long aValue, Type aFrom, Type aTo);
  static double translateValue(double aValue, Type aFrom, Type aTo);
  // Numeric kinds are translated and kept in their kind; other kinds come back unchanged.
  static FlexVar translateValue(const FlexVar& aValue, Type aFrom, Type aTo);

  // The unit of which aRateUnit is the rate; eUnknown (logged) for other units.
  static Type getCorrespondingUnit(Type aRateUnit);
  // The rate unit of aUnit with the time base (per minute / per second) of aOrgRateUnit.
  static Type getCorrespondingRateUnit(Type aUnit, Type aOrgRateUnit);
  static Type getCorrespondingTemperatureRateUnit(Type aUnit, Type aOrgRateUnit);
  static Type getCorrespondingPressureRateUnit(Type aUnit, Type aOrgRateUnit);

  Type getType() const { return mType; }
  void setType(Type aType) { mType = aType; }
  GroupType getGroup() const { return getGroup(mType); }
  const char* getDisplayUnit() const { return getDisplayUnit(mType); }
  long translateValue(long aValue, Type aTo) const { return translateValue(aValue, mType, aTo); }
  double translateValue(double aValue, Type aTo) const { return translateValue(aValue, mType, aTo); }
  FlexVar translateValue(const FlexVar& aValue, Type aTo) const;

 private:
  Type mType;
};

double ConvertToPascal(double aValue, UnitTranslation::Type aFrom);
double ConvertToPressure(double aPascal, UnitTranslation::Type aTo);
double ConvertToKelvin(double aValue, UnitTranslation::Type aFrom);
double ConvertToTemperature(double aKelvin, UnitTranslation::Type aTo);
