/*
 * Turns the numeric codes of methods, configuration, automation and Modbus registers into the
 * texts shown for them. Most methods take a selector that picks the list and a code that is looked
 * up in a constant table through at(), which gives an empty text for a code outside it. Where the
 * valid codes depend on the instrument, the methods ask its application, configuration,
 * compatibility, automation or Modbus table at the time of the call. Relay and digital input names
 * come through the I/O lookup and also update a position held by the caller.
 */
#include "ComboBoxTypeLib.h"

#include "IInstrument.h"
#include "ModbusParameters.h"
#include "RuntimeError.h"

#include <cstdint>
#include <iterator>

namespace workbench::vocabulary {

namespace {

// In these tables the place of an entry is its code, and the number inside the text is only part
// of the text. An entry put in the middle would shift all later codes, so new ones belong at the
// end.
const char* const kIntegrationEvents[] = {
    "0. None",
    "1. Set Peak Width [s]",
    "2. Set Threshold [10 nV]",
    "3. Double Peak Width Now",
    "4. Halve Peak Width Now",
    "5. Estimate Threshold",
    "6. Compute Noise On",
    "7. Compute Noise Off",
    "8. Add To Threshold",
    "9. Set Minimal Height",
    "10. Set Minimal Area",
    "11. Set Minimal Height %",
    "12. Set Minimal Area %",
    "13. Turn Integration On",
    "14. Turn Integration Off",
    "15. Start Peak Now",
    "16. End Peak Now",
    "17. Split Peak Now",
    "18. Detect Negative Peaks On",
    "19. Detect Negative Peaks Off",
    "20. Add Peaks On",
    "21. Add Peaks Off",
    "22. Baseline Valley To Valley On",
    "23. Baseline Valley To Valley Off",
    "24. Horizontal Baseline On",
    "25. Horizontal Baseline Off",
    "26. Horizontal Baseline By Peak On",
    "27. Horizontal Baseline By Peak Off",
    "28. Backward Horizontal Baseline On",
    "29. Backward Horizontal Baseline Off",
    "30. Horizontal Backward By Peak On",
    "31. Horizontal Backward By Peak Off",
    "32. Force Baseline On",
    "33. Force Baseline Off",
    "34. Force Baseline By Peak On",
    "35. Force Baseline By Peak Off",
    "36. Baseline Now",
    "37. Baseline Next Valley",
    "38. Set Skim Ratio",
    "39. Tangent Skim Next Peaks On",
    "40. Tangent Skim Next Peaks Off",
    "41. Tangent Skim Rear On",
    "42. Tangent Skim Rear Off",
    "43. Tangent Skim Front On",
    "44. Tangent Skim Front Off",
    "45. Exponential Skim Next Peaks On",
    "46. Exponential Skim Next Peaks Off",
    "47. Exponential Skim Rear On",
    "48. Exponential Skim Rear Off",
    "49. Exponential Skim Front On",
    "50. Exponential Skim Front Off",
    "51. Set Solvent Threshold",
};

// Four runs of eight follow the reserved entry: streams by level from 7, streams by edge from 15,
// sequence lines by level from 23 and by edge from 31. Code 17 is therefore the third of the
// second run, stream 3 by negative edge.
const char* const kDigitalInputFunctions[] = {
    "0. None",
    "1. External device status/alarm",
    "2. Start Automation",
    "3. Stop Automation",
    "4. Start Verification Table",
    "5. Start Calibration Table",
    "6. reserved",
    "7. Select Stream 1 (level)",
    "8. Select Stream 2 (level)",
    "9. Select Stream 3 (level)",
    "10. Select Stream 4 (level)",
    "11. Select Stream 5 (level)",
    "12. Select Stream 6 (level)",
    "13. Select Stream 7 (level)",
    "14. Select Stream 8 (level)",
    "15. Select Stream 1 (Neg.edge)",
    "16. Select Stream 2 (Neg.edge)",
    "17. Select Stream 3 (Neg.edge)",
    "18. Select Stream 4 (Neg.edge)",
    "19. Select Stream 5 (Neg.edge)",
    "20. Select Stream 6 (Neg.edge)",
    "21. Select Stream 7 (Neg.edge)",
    "22. Select Stream 8 (Neg.edge)",
    "23. Execute Seq.Line 1 (level)",
    "24. Execute Seq.Line 2 (level)",
    "25. Execute Seq.Line 3 (level)",
    "26. Execute Seq.Line 4 (level)",
    "27. Execute Seq.Line 5 (level)",
    "28. Execute Seq.Line 6 (level)",
    "29. Execute Seq.Line 7 (level)",
    "30. Execute Seq.Line 8 (level)",
    "31. Execute Seq.Line 1 (Neg.edge)",
    "32. Execute Seq.Line 2 (Neg.edge)",
    "33. Execute Seq.Line 3 (Neg.edge)",
    "34. Execute Seq.Line 4 (Neg.edge)",
    "35. Execute Seq.Line 5 (Neg.edge)",
    "36. Execute Seq.Line 6 (Neg.edge)",
    "37. Execute Seq.Line 7 (Neg.edge)",
    "38. Execute Seq.Line 8 (Neg.edge)",
};

// The codes are the same ones that GetResultParameterName takes as parameterType, so this table
// and the cases there have to change together.
const char* const kParameterTypes[] = {
    "0. None",
    "1. ESTD Amounts",
    "2. Normalized Amounts",
    "3. Sample results",
    "4. Verifications",
    "5. Analog inputs",
    "6. ISO 6976 / GOST 31369 Results",
    "7. ASTM / GPA Results",
    "8. GC Status",
    "9. Digital Inputs",
    "10. Any Alarm",
    "11. Verification Failure",
    "12. Start Run Error",
};

// Result names of parameter types 6 and 7, without and with the mass and molar energy values.
const char* const kIsoResultsOld[] = {
    "0. None",
    "1. Compressibility",
    "2. Molar Mass",
    "3. Molar Mass Ratio",
    "4. Wobbe Superior",
    "5. Hs",
    "6. Hi",
    "7. Abs. Density",
    "8. Rel. Density",
};

// The first 32 results are two blocks of 16 in the same order, so a Dry code plus 16 is its Sat
// counterpart: 7 is Dry.Hs.v.Ideal and 23 Sat.Hs.v.Ideal. The ideal Wobbe values at 33 to 36 stand
// outside this pattern.
const char* const kIsoResultsNew[] = {
    "0. None",
    "1. Dry.Zmix",
    "2. Dry.Molar Mass",
    "3. Dry.Rel.Dens.Ideal",
    "4. Dry.Rel.Dens.Real",
    "5. Dry.Gas.Dens.Ideal",
    "6. Dry.Gas.Dens.Real",
    "7. Dry.Hs.v.Ideal",
    "8. Dry.Hs.v.Real",
    "9. Dry.Hs.v.Mass",
    "10. Dry.Hs.v.Molar",
    "11. Dry.Hi.v.Ideal",
    "12. Dry.Hi.v.Real",
    "13. Dry.Hi.Mass",
    "14. Dry.Hi.Molar",
    "15. Dry.Wobbe.Superior.Real",
    "16. Dry.Wobbe.Inferior.Real",
    "17. Sat.Zmix",
    "18. Sat.Molar Mass",
    "19. Sat.Rel.Dens.Ideal",
    "20. Sat.Rel.Dens.Real",
    "21. Sat.Gas.Dens.Ideal",
    "22. Sat.Gas.Dens.Real",
    "23. Sat.Hs.v.Ideal",
    "24. Sat.Hs.v.Real",
    "25. Sat.Hs.v.Mass",
    "26. Sat.Hs.v.Molar",
    "27. Sat.Hi.v.Ideal",
    "28. Sat.Hi.v.Real",
    "29. Sat.Hi.Mass",
    "30. Sat.Hi.Molar",
    "31. Sat.Wobbe.Superior.Real",
    "32. Sat.Wobbe.Inferior.Real",
    "33. Dry.Wobbe.Superior.Ideal",
    "34. Sat.Wobbe.Superior.Ideal",
    "35. Dry.Wobbe.Inferior.Ideal",
    "36. Sat.Wobbe.Inferior.Ideal",
};

// The codes do not carry over to the newer table: Zair is 12 here and 58 there.
const char* const kAstmResultsOld[] = {
    "0. None",
    "1. Compressibility",
    "2. Molar Mass",
    "3. Molar Mass Ratio",
    "4. Wobbe",
    "5. Hv_actual",
    "6. Hv_dry",
    "7. Hv_wet",
    "8. S.G.",
    "9. Density lb/ft3",
    "10. Spec.Vol.ft3/lb",
    "11. Hv_Act MJ/m3",
    "12. Zair",
};

// Three blocks of 19 in the same order: Act from 1, Dry from 20, Sat from 39, then Zair alone at
// 58. Act.Hv.Real is 8, so Dry.Hv.Real is 27 and Sat.Hv.Real 46. Some names differ only in case,
// such as 7 Act.Hv.Ideal and 11 Act.hv.ideal, so they must not be compared without regard to case.
const char* const kAstmResultsNew[] = {
    "0. None",
    "1. Act.Zmix",
    "2. Act.Molar Mass",
    "3. Act.Rel.Dens.Ideal",
    "4. Act.Rel.Dens.Real",
    "5. Act.Gas.Dens.Ideal",
    "6. Act.Gas.Dens.Real",
    "7. Act.Hv.Ideal",
    "8. Act.Hv.Real",
    "9. Act.Hmass",
    "10. Act.Hmolar",
    "11. Act.hv.ideal",
    "12. Act.hv.real",
    "13. Act.hmass",
    "14. Act.hmolar",
    "15. Act.Wobbe index",
    "16. Act.Spec.Volume",
    "17. Act.GPM Total[gal/1000ft3]",
    "18. Act.Hv.MJ/m3",
    "19. Act.hv.MJ/m3",
    "20. Dry.Zmix",
    "21. Dry.Molar Mass",
    "22. Dry.Rel.Dens.Ideal",
    "23. Dry.Rel.Dens.Real",
    "24. Dry.Gas.Dens.Ideal",
    "25. Dry.Gas.Dens.Real",
    "26. Dry.Hv.Ideal",
    "27. Dry.Hv.Real",
    "28. Dry.Hmass",
    "29. Dry.Hmolar",
    "30. Dry.hv.ideal",
    "31. Dry.hv.real",
    "32. Dry.hmass",
    "33. Dry.hmolar",
    "34. Dry.Wobbe index",
    "35. Dry.Spec.Volume",
    "36. Dry.GPM Total[gal/1000ft3]",
    "37. Dry.Hv.MJ/m3",
    "38. Dry.hv.MJ/m3",
    "39. Sat.Zmix",
    "40. Sat.Molar Mass",
    "41. Sat.Rel.Dens.Ideal",
    "42. Sat.Rel.Dens.Real",
    "43. Sat.Gas.Dens.Ideal",
    "44. Sat.Gas.Dens.Real",
    "45. Sat.Hv.Ideal",
    "46. Sat.Hv.Real",
    "47. Sat.Hmass",
    "48. Sat.Hmolar",
    "49. Sat.hv.ideal",
    "50. Sat.hv.real",
    "51. Sat.hmass",
    "52. Sat.hmolar",
    "53. Sat.Wobbe index",
    "54. Sat.Spec.Volume",
    "55. Sat.GPM Total[gal/1000ft3]",
    "56. Sat.Hv.MJ/m3",
    "57. Sat.hv.MJ/m3",
    "58. Zair",
};

const char* const kSelectionModes[] = {"0. Nearest", "1. Max height", "2. Max area", "3. First peak", "4. Last peak"};
const char* const kCurveModels[] = {"0. Linear", "1. Quadratic", "2. Cubic"};
// These texts carry no number, so the code cannot be read back from the text itself.
const char* const kResponseModes[] = {"Area", "Height", "Area%", "Height%"};
const char* const kCalibrationTypes[] = {"Response%", "Normal", "External Standard", "Internal Standard"};
const char* const kFactorTypes[] = {"Manual", "Curve", "Manual and Curve"};
// The codes add up like bits: 1 calibration, 2 verification, 4 analysis. Code 5 is 4 + 1, analysis
// and calibration; 7 is all three.
const char* const kRetentionUpdateRunTypes[] = {"0. None",      "1. Calibration",  "2. Verification", "3. Calib+Verif",
                                                "4. Analysis",  "5. Anal+Calib",   "6. Anal+Verif",   "7. Anal+Calib+Verif"};
const char* const kComponentTypes[] = {"0. Component", "1. Air", "2. Water"};
const char* const kCaloricUnits[] = {"No Conversion", "MJ/m3 -> KJ/m3", "MJ/m3 -> KWH/m3", "MJ/m3 -> KCal/m3",
                                     "MJ/m3 -> BTU/CF"};
const char* const kBridgeComponents[] = {"0. None", "1. Comp.1", "2. Comp.2"};
const char* const kSampleTypes[] = {"0. None", "1. Analysis", "2. Calibration", "3. Blank", "4. Verification", "5. All"};
// Only the first codes of the sample results; GetResultParameterName builds the texts for 4 to 24
// itself.
const char* const kSampleResults[] = {"0. None", "1. Sum Unnnormalized", "2. Sum Estimates", "3. Bridge comp. factor"};
const char* const kVerificationResults[] = {"0. None", "1. Verification failure", "2. Stream selection failure",
                                            "3. Unknown peaks detected"};
const char* const kStatusResults[] = {"0. None", "1. Instrument Error", "2. Cabinet Temperature",
                                      "3. Ambient Pressure"};
const char* const kTriggerEvents[] = {"0. None",           "1. Run Started",         "2. Stream Selected",
                                      "3. Sampling started", "4. Injection Started", "5. Sample Calculation",
                                      "6. New Stream",     "7. New Stream & Injection"};
const char* const kRelayActions[] = {"0. De-energize", "1. Energize"};
const char* const kDensityTypes[] = {"Relative Density", "Specific Gravity", "Absolute Density"};
const char* const kAutoSamplers[] = {"None", "Relays (solenoids)", "Serial (VICI)"};
const char* const kFlushCycles[] = {"None", "1 cycle", "2 cycles", "3 cycles"};
// The record holds 2 for a DMD detector; 1 is the older code of the same detector.
const char* const kDetectors[] = {"TCD", "DMD", "DMD"};
const char* const kRegisterTypes[] = {"0. Coil Status", "1. Input Status", "2. Holding Register", "3. Input Register"};
const char* const kModbusDataTypes[] = {"0. Bit", "1. Int16", "2. Int32", "3. Float", "4. Double"};
const char* const kHistoryColumns[] = {"0. Latest results", "1. Previous results", "2. 2nd Previous results",
                                       "3. 3rd Previous results"};
const char* const kBoardColumns[] = {"0. Main board", "1. Channel 1", "2. Channel 2", "3. Channel 3", "4. Channel 4"};

// N is taken from the table, so the range check follows when entries are added. The 64-bit code
// takes the 16-bit and 32-bit codes of the callers without narrowing. With the three curve models,
// 2 gives "2. Cubic", while 3 and -1 give an empty text.
template <std::size_t N>
std::string at(const char* const (&table)[N], std::int64_t code) {
  return code >= 0 && code < static_cast<std::int64_t>(N) ? table[code] : "";
}

// "n<label>n" for 1..last, "0. None" for 0, "" otherwise.
std::string numbered(std::int64_t code, std::int64_t last, const char* label) {
  // Tested before the range, so "0. None" is given even when `last` is 0. With last 16 and label
  // ". Stream ", code 3 gives "3. Stream 3" and 17 an empty text.
  if (code == 0) return "0. None";
  if (code < 1 || code > last) return "";
  return std::to_string(code) + label + std::to_string(code);
}

// Analyser port numbers: 0 none, 1 COM1, 3 COM2, 4 COM3, 5 COM4, 6 USB; 2 has no port.
std::string portName(std::int32_t code, const char* none, bool com1, bool com3) {
  switch (code) {
    case 0: return none;
    // The two flags blank a port that the calling column does not offer; the other ports are named
    // for all columns.
    case 1: return com1 ? "Comport 1" : "";
    case 3: return "Comport 2";
    case 4: return com3 ? "Comport 3" : "";
    case 5: return "Comport 4";
    case 6: return "USB";
    default: return "";
  }
}

}  // namespace

// Passes the lookup on to the application front. The result is -1 when an argument does not fit in
// 16 bits, and in that case nFoundIOnum and strIO are left as the caller set them.
std::int16_t InstrumentIOPoints::GetIOName(std::int32_t nTypeIO, std::int32_t nIO, std::int16_t& nFoundIOnum,
                                           std::string& strIO) {
  // The application front takes 16-bit arguments: a wider kind or ordinal names no point, rather
  // than another one after truncation.
  const auto fits = [](std::int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
  // Without this test, 65537 would typically be cut to 1 and name the first point.
  if (!fits(nTypeIO) || !fits(nIO)) return -1;
  return instrument_.IAnyApp()->GetIOName(static_cast<std::int16_t>(nTypeIO), static_cast<std::int16_t>(nIO),
                                          nFoundIOnum, strIO);
}

namespace ModbusWizard {
// These ranges include both ends and do not overlap: 2207 is a digital parameter and 2208 already
// an analog one. GetModbusColumnName uses them to choose the list a register's code belongs to,
// and its order of tests matters only as long as no ranges overlap.
bool IsAnalogInputParam(std::int32_t id) { return (id >= 108 && id <= 113) || (id >= 2208 && id <= 2210); }
bool IsStreamParam(std::int32_t id) { return (id >= 2400 && id <= 2500) || (id >= 12004 && id <= 12012); }
bool IsHistoryParam(std::int32_t id) { return id == 12015; }
bool IsDigitalIOParam(std::int32_t id) { return (id >= 52 && id <= 55) || id == 2207; }
}  // namespace ModbusWizard

// The codes skip 2, so the text is one less than the code from 3 on: code 4 is port "3". Other
// codes give a null pointer, which the caller must test before making a std::string of it.
const char* ModbusPortNumber(std::int32_t code) {
  switch (code) {
    case 0: return "0";
    case 1: return "1";
    case 3: return "2";
    case 4: return "3";
    default: return nullptr;
  }
}

std::string ComboBoxTypeLib::GetIntegrationEventName(std::int16_t code) { return at(kIntegrationEvents, code); }

std::string ComboBoxTypeLib::GetPeakTableOptionName(std::int32_t selector, std::int16_t code) {
  switch (selector) {
    case 0: return at(kSelectionModes, code);
    case 1: return at(kCurveModels, code);
    default: return "";
  }
}

std::string ComboBoxTypeLib::GetCalibrationOptionName(std::int32_t selector, std::int16_t code) {
  switch (selector) {
    case 0: return at(kResponseModes, code);
    case 1: return at(kCalibrationTypes, code);
    case 2: return at(kFactorTypes, code);
    case 3: return at(kRetentionUpdateRunTypes, code);
    // The number is its own text, with no range check.
    case 4: return std::to_string(code);
    default: return "";
  }
}

// Unlike the neighbouring lookups, a code outside 0 to 2 gives no value instead of an empty text,
// so the caller can tell it apart. The bound is written out here and must be raised when the table
// grows.
std::optional<std::string> ComboBoxTypeLib::GetBridgeComponentName(std::int16_t code) {
  if (code < 0 || code > 2) return std::nullopt;
  return kBridgeComponents[code];
}

std::string ComboBoxTypeLib::GetSampleTypeName(std::int16_t code) {
  // -2 is a second code for "5. All"; without this case it would fall outside the table and give
  // an empty text.
  return code == -2 ? kSampleTypes[5] : at(kSampleTypes, code);
}

std::string ComboBoxTypeLib::GetParameterTypeName(std::int16_t code) { return at(kParameterTypes, code); }

std::string ComboBoxTypeLib::GetDigitalInputFunctionName(std::int32_t selector, std::int16_t code) {
  return selector == 0 ? at(kDigitalInputFunctions, code) : "";
}

std::string ComboBoxTypeLib::GetDensityTypeName(std::int16_t code) { return at(kDensityTypes, code); }

// Selectors 8 to 11 share the port numbering but offer different ports: 8 leaves out COM3, 9
// leaves out COM1 and COM3, 10 and 11 have them all. Code 4 is thus "Comport 3" under 10 and empty
// under 8.
std::string ComboBoxTypeLib::GetConfigurationValueName(std::int32_t selector, std::int32_t code) {
  switch (selector) {
    case 3: return at(kAutoSamplers, code);
    case 6: return at(kFlushCycles, code);
    case 7: return at(kDetectors, code);
    case 8: return portName(code, "Not used", true, false);
    case 9: return portName(code, "Not connected", false, false);
    case 10: case 11: return portName(code, "Not used", true, true);
    default: return "";
  }
}

// Component codes count from 1 up to the application's total; 0 and codes past the end give an
// empty text. A code in range without a record still gives its number, as "3. " for 3, so an empty
// result means only that the code is out of range.
std::string ComboBoxTypeLib::componentName(std::int32_t code) const {
  const auto app = instrument_.DAppl();
  if (code < 1 || code > app->MetTotalComps()) return "";
  const auto record = app->NormComp(code);
  return std::to_string(code) + ". " + (record ? record->PkName() : std::string());
}

std::string ComboBoxTypeLib::GetEnergyMeterOptionName(std::int32_t selector, std::int32_t code) const {
  switch (selector) {
    case 0: return at(kComponentTypes, code);
    // Both selectors list components and differ only for a code out of range: 1 gives an empty
    // text and 3 a dash.
    case 1: case 3: {
      if (code == 0) return "0. None";
      const std::string name = componentName(code);
      return name.empty() && selector == 3 ? "-" : name;
    }
    case 2: return at(kCaloricUnits, code);
    case 4: {
      if (code == 0) return "0. None";
      // A dash marks a code that can be no channel, while an empty text marks a channel from 1 to
      // 4 that is not installed or has no record.
      if (code < 1 || code > 4) return "-";
      const auto channel = instrument_.DConfig()->Channel(code);
      if (!channel || !channel->ChanInstalled()) return "";
      return std::to_string(code) + ". Channel " + std::to_string(code);
    }
    default: return "";
  }
}

// The parameter type decides what the id counts: components, sample results, inputs or calculated
// values. The same id therefore has a different text for each type, and callers must pass the type
// that belongs to the id.
std::string ComboBoxTypeLib::GetResultParameterName(std::int16_t parameterType, std::int32_t id) const {
  switch (parameterType) {
    // Id 0 gives an empty text here and not "0. None", since componentName starts at 1.
    case 1: case 2: return componentName(id);
    case 3:
      // The ids run on from the fixed sample results in two runs of ten groups: 4 is ESTD group 1
      // and 13 group 10, then 14 is normalized group 1 and 23 group 10. Ids 0 to 3 fall through to
      // the table, and those above 24 give an empty text.
      if (id >= 4 && id <= 13) return std::to_string(id) + ". ESTD total group " + std::to_string(id - 3);
      if (id >= 14 && id <= 23) return std::to_string(id) + ". Normalized total group " + std::to_string(id - 13);
      if (id == 24) return "24. Unknown peaks detected";
      return at(kSampleResults, id);
    case 4: return at(kVerificationResults, id);
    // The upper limit is the configuration's number of inputs, so an id that is valid on one
    // instrument can be empty on another.
    case 5: return numbered(id, instrument_.DConfig()->MaxAnalogInputs(), ". Input# ");
    case 6: case 7: {
      // The instrument's support decides between the tables, and with it the meaning of the id:
      // for type 6, id 5 is "5. Dry.Gas.Dens.Ideal" with support and "5. Hs" without.
      const bool newer = instrument_.ICompatibility()->CheckEM_MASS_MOL_Support(etTrueIfValid);
      if (parameterType == 6) return newer ? at(kIsoResultsNew, id) : at(kIsoResultsOld, id);
      return newer ? at(kAstmResultsNew, id) : at(kAstmResultsOld, id);
    }
    case 8: return at(kStatusResults, id);
    case 9: return numbered(id, instrument_.DConfig()->MaxDigitalInputs(), ". Digital# ");
    // Types 10 to 12 have a single result, so the id is not looked at.
    case 10: return "0. Any Alarm";
    case 11: return "0. Verification Failure";
    case 12: return "0. Start failure";
    default: return "0. None";
  }
}

// `position` is read and changed only by selector 2, the alarm relay list. `parameterType` matters
// only for selector 3, where the code is the id of a result of that type.
std::string ComboBoxTypeLib::GetParameterName(std::int32_t selector, std::int16_t code, std::int32_t& position,
                                              std::int16_t parameterType) const {
  switch (selector) {
    case 0: return GetSampleTypeName(code);
    case 1: return GetParameterTypeName(code);
    case 2: return GetIOPointName(code, position, 1);
    case 3: return GetResultParameterName(parameterType, code);
    default: return "";
  }
}

std::string ComboBoxTypeLib::GetVerificationColumnName(std::int32_t selector, std::int16_t code,
                                                       std::int16_t parameterType) const {
  switch (selector) {
    case 0: return GetParameterTypeName(code);
    case 1: return GetResultParameterName(parameterType, code);
    default: return "";
  }
}

// Selector 2 has no list here and gives an empty text; the result names are under 3.
std::string ComboBoxTypeLib::GetAnalogOutputColumnName(std::int32_t selector, std::int16_t code,
                                                       std::int16_t parameterType) const {
  switch (selector) {
    case 0: return GetSampleTypeName(code);
    case 1: return GetParameterTypeName(code);
    case 3: return GetResultParameterName(parameterType, code);
    default: return "";
  }
}

std::string ComboBoxTypeLib::GetTimedRelayColumnName(std::int32_t selector, std::int16_t code) const {
  switch (selector) {
    case 0: return at(kTriggerEvents, code);
    case 1: {
      // Starts at 0 on each call, so a failed lookup for one row does not make the next one "Not
      // able to display IO".
      std::int32_t position = 0;
      return GetIOPointName(code, position, 2);
    }
    case 2: return at(kRelayActions, code);
    default: return "";
  }
}

// Names a relay or digital input and leaves the result of the I/O lookup in `position`. A caller
// that passes the same variable again carries a failure forward: once it is negative, every number
// but 0 gives the error text without a new lookup, until the caller resets it.
std::string ComboBoxTypeLib::GetIOPointName(std::int16_t number, std::int32_t& position, std::int32_t kind) const {
  // Comes before the test of `position`, so "0. None" can be shown even after a failed lookup;
  // `position` is left as it was.
  if (number == 0) return "0. None";
  if (position < 0) return "Not able to display IO";
  std::int16_t found = 0;
  std::string description;
  switch (kind) {
    case 3:
      position = io_.GetIOName(3, number, found, description);
      // The text is built from the number itself; the lookup serves only to set `position`.
      return " Digital Input " + std::to_string(number);
    case 1: case 2: {
      // Without a point of the kind the lookup leaves `found` at 0, which then counts as the first.
      position = io_.GetIOName(kind, 1, found, description);
      // The stored number counts across points, while the text counts within the kind. `found` is
      // the number of the first point of the kind, so with found 9 the number 11 becomes 11 - 9 +
      // 1 = 3, "3. Alarm Relay 3".
      const std::int32_t ordinal = number - found + 1;
      return std::to_string(ordinal) + (kind == 1 ? ". Alarm Relay " : ". Timed Relay ") + std::to_string(ordinal);
    }
    default: return "";
  }
}

std::string ComboBoxTypeLib::GetAutomationOptionName(std::int32_t selector, std::int16_t code) const {
  switch (selector) {
    case 0: return GetSampleTypeName(code);
    // This list leaves out "0. None" and counts from 0, so the code is moved up by one: 0 gives
    // "1. Analysis" and 4 "5. All".
    case 1: return GetSampleTypeName(static_cast<std::int16_t>(code + 1));
    case 2: {
      // 3, the GOST option that newer instruments offer, is named as the automation names it.
      if (code < 0 || code > 3) return "";
      std::int32_t type = code;
      // Only the number is put in front here; the name is the automation's own, so the two cannot
      // drift apart.
      return std::to_string(code) + ". " + instrument_.IAutomation()->GetRFCalcTypeByName(type);
    }
    default: return "";
  }
}

// Selectors 0 and 1 are plain tables. For 2 and 3 the meaning of the code depends on the parameter
// or data type of the register at registerIndex.
std::string ComboBoxTypeLib::GetModbusColumnName(std::int32_t selector, std::int16_t code,
                                                 std::int32_t registerIndex) const {
  if (selector == 0) return at(kRegisterTypes, code);
  if (selector == 1) return at(kModbusDataTypes, code);
  // Settled before the register is fetched, so an unknown selector gives an empty text even when
  // the index has no register.
  if (selector != 2 && selector != 3) return "";
  const auto reg = instrument_.DMBTable()->Reg(registerIndex);
  // A missing register is an error and not an empty text, because without it the code cannot be
  // tied to a list.
  if (!reg) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "Modbus table register");
  if (selector == 2) {
    const std::int32_t id = reg->ParamID();
    // The parameter's id picks the list for the code. With id 2405, code 3 is "3. Stream 3"; with
    // id 108 it is "3. Analog 3". An id in none of the ranges is taken as a board parameter, where
    // code 3 is "3. Channel 3".
    if (ModbusWizard::IsAnalogInputParam(id)) return numbered(code, 6, ". Analog ");
    if (ModbusWizard::IsStreamParam(id)) return numbered(code, 16, ". Stream ");
    if (ModbusWizard::IsDigitalIOParam(id)) return numbered(code, 16, ". Dig.Input ");
    if (ModbusWizard::IsHistoryParam(id)) return at(kHistoryColumns, code);
    return at(kBoardColumns, code);
  }
  // The window's catalogue names the register, as the window shows it.
  const std::uint8_t type = reg->ParamDataType();
  // Data types past kFixedValue give an empty text before the catalogue is asked.
  if (type > kFixedValue) return "";
  // The instrument's firmware gates go into the lookup, so the answer can depend on the connected
  // instrument. A code without a name becomes an empty text.
  return RegisterParameterName(code, type, FirmwareGatesOf(instrument_)).value_or("");
}

}  // namespace workbench::vocabulary
