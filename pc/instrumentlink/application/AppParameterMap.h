#pragma once
// The application settings as the analyser numbers them: every parameter number the download and
// the upload use, the firmware gates that decide which of them travel, and the record counts that
// size their lists.
#include "InstrumentLinkEnums.h"

#include <cstdint>

namespace AnyApp {
namespace AppParm {

// Inputs, timed relays.
constexpr std::uint32_t AnalogInputTotal = 2045, AnalogInputOffset = 2003, AnalogInputScale = 2004;
constexpr std::uint32_t DigitalInputTotal = 2000, DigitalInputFunction = 2001, DigitalInputSignalNr = 2054,
                        DigitalInputSequenceLine = 2002;
constexpr std::uint32_t TxEventId = 2005, TxActionTime = 2006, TxRelayNr = 2008, TxRelayActivate = 2007;
// Alarms and verification.
constexpr std::uint32_t AlarmActivated = 2028, AlarmTotal = 2029, AlarmParamType = 2031, AlarmCompId = 2032,
                        AlarmMinimum = 2033, AlarmMaximum = 2034, AlarmSampleType = 2030, AlarmAllSampleTypes = 2038,
                        AlarmInvert = 2035, AlarmToRelay = 2036, AlarmRelayNr = 2037, AlarmInvertRelay = 2058;
constexpr std::uint32_t VerifActivated = 2039, VerifTotal = 2040, VerifParamType = 2041, VerifCompId = 2042,
                        VerifMinimum = 2043, VerifMaximum = 2044;
// Analog outputs.
constexpr std::uint32_t OutActivated = 2009, OutTotal = 2010, OutIgnoreZeroConc = 2059,
                        OutIgnoreOutOfRangeConc = 2060, OutParamType = 2011, OutCompId = 2012, OutLowSignal = 2013,
                        OutHighSignal = 2014, OutLowConc = 2015, OutHighConc = 2016, OutChannel = 2017,
                        OutSampleType = 2018, OutStartupSignal = 2061;
// Normalisation and the C6+ settings.
constexpr std::uint32_t NormTotal = 2019, NormUseBridge = 2020, ChannelNrC6 = 2056, PeakNrC6 = 2057,
                        EnableCompByDiff = 2062, ChannelNrCompByDiff = 2063, PeakNrCompByDiff = 2064,
                        C6PlusSplit = 2067, C6PlusValue = 2068;
constexpr std::uint32_t NormPeakName = 2021, NormChannel = 2022, NormBridgeCompNr = 2023, NormIgnore = 2024,
                        NormUseEstimate = 2025, NormEstimate = 2026, NormTestConc = 2027, NormPkTableNr = 2051,
                        NormEqualsPeakNr = 2052, NormEqualsPeakConc = 2053, NormGroupNr = 2055,
                        NormIsolateFromC6 = 2066;
// Local display.
constexpr std::uint32_t LcdContrast = 11004, LcdBacklight = 11005, LcdInterval = 11006, LcdTotal = 11007,
                        LcdParamId = 11008, LcdChannel = 11009, LcdPeakNr = 11010, LcdScroll = 11011,
                        LcdLine = 11013, LcdValueType = 11012;
// Energy meter settings.
constexpr std::uint32_t EmMethod = 2100, EmTotal = 2101, EmWaterAmount = 2102, IsoRefPressure = 2103,
                        IsoRefTemp = 2104, IsoBasePressure = 2105, IsoBaseTemp = 2106, IsoZair = 2107,
                        IsoSaturatedWater = 2145, IsoCombustionTemp = 2149, CalorieUnits = 2130,
                        CalorieUnitsGpa = 2146, CalorieUnitsGpaMass = 2147;
constexpr std::uint32_t GpaRefPressure = 2108, GpaBasePressure = 2109, GpaBaseTemp = 2110, GpaPWater = 2111,
                        GpaSaturatedWater = 2112;
constexpr std::uint32_t AstmRefPressure = 2113, AstmBasePressure = 2114, AstmBaseTemp = 2115, AstmPWater = 2116,
                        AstmSaturatedWater = 2117;
// Energy meter components.
constexpr std::uint32_t EmCompIndex = 2118, EmCompMW = 2119, EmCompHsIso = 2120, EmCompHiIso = 2121,
                        EmCompSfIso = 2122, EmCompDensity = 2123, EmCompHsMassIso = 2135, EmCompHiMassIso = 2136,
                        EmCompHsMolIso = 2137, EmCompHiMolIso = 2138, EmCompBj = 2148, EmCompGpaGross = 2124,
                        EmCompGpaSf = 2125, EmCompGpaNet = 2131, EmCompGpaVolume = 2133, EmCompGpaGrossMass = 2139,
                        EmCompGpaNetMass = 2140, EmCompAstmGross = 2126, EmCompAstmSf = 2127, EmCompAstmNet = 2132,
                        EmCompAstmVolume = 2134, EmCompAstmGrossMass = 2141, EmCompAstmNetMass = 2142,
                        EmCompAstmGrossMol = 2143, EmCompAstmNetMol = 2144, EmCompIsAir = 2129,
                        EmCompIsWater = 2128;

// The display refresh that ends a download.
constexpr std::int32_t CmdLcdRefreshNow = 11004;

}  // namespace AppParm

// The firmware features that decide which items travel, asked once per transfer.
struct AppGates {
  bool alarmInvertRelay = false;  // 2058
  bool ignoreAnalogOutput = false;  // 2059-2061
  bool gost31369 = false;  // 2062-2064
  bool net = false;  // 2131, 2132
  bool c6Summation = false;  // 2066
  bool volume = false;  // 2133, 2134
  bool lcdIndex = false;  // 11013 in place of 11011
  bool massMol = false;  // 2135-2147 mass and molar values
  bool c6Plus = false;  // 2067, 2068
  bool iso2016 = false;  // 2149, 2148 read
  static AppGates Current();
};

// The energy meter's calculation methods (EAnyAppEnergyMeterConstant).
constexpr std::int16_t kMethodIso = 1, kMethodGpa = 2, kMethodAstm = 3, kMethodGost = 4, kMethodGost31369 = 5,
                       kMethodGost31369AreaCorr = 6, kMethodIso2016 = 7;
inline bool IsIsoFamily(std::int32_t method) {
  return method == kMethodIso || method == kMethodGost || method == kMethodGost31369 ||
         method == kMethodGost31369AreaCorr || method == kMethodIso2016;
}

// Records each list walks; counts from the configuration or the analyser are clamped to these.
constexpr std::int32_t kAnalogInputs = 6;
constexpr std::int32_t kDigitalInputs = mvMAX_DIGITAL_INPUTS;
constexpr std::int32_t kTxEvents = mvMAX_TX_EVENTS;
constexpr std::int32_t kAlarmRecords = mvMAX_ALARM_RECORDS;
constexpr std::int32_t kVerfRecords = mvMAX_VERF_RECORDS;
constexpr std::int32_t kAnalogOutputs = mvMax_ANALOG_OUT_RECORDS;
constexpr std::int32_t kNormComps = mvMAX_NORM_COMP;
constexpr std::int32_t kEMComps = mvMAX_EM_COMP_ISO2016;
constexpr std::int32_t kDisplayRows = mvMAX_LUI_TABLE_PARAMS;
constexpr std::int32_t kDisplayRowsPerList = 10;
constexpr int kNameItems = 20;

}  // namespace AnyApp
