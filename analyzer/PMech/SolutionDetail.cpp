// Builds DETAIL.JSON from the domains' live values. Nothing here touches the database image.
#include "SolutionDetail.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ApplicationServices.h"
#include "ChannelControlServices.h"
#include "HardwareServices.h"
#include "InstrumentServices.h"
#include "IntegratorServices.h"

namespace pmech {
namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Counts from the domains are bounded before they drive a loop.
constexpr int kMaxPeakRows = 100;
constexpr int kMaxComponents = 100;
constexpr int kMaxAlarms = 54;  // rows of the alarm table

void key(Writer& w, const char* k) { w.Key(k); }
// The length is passed explicitly, so the text needs no terminator and an empty string is written
// as an empty JSON string.
void str(Writer& w, const std::string& s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }
// JSON has no NaN or infinity: such a setting is written as null, so the document stays readable.
void real(Writer& w, double v) {
  if (std::isfinite(v)) {
    w.Double(v);
  } else {
    w.Null();
  }
}

// Characters from `read(i)` for i in [first, last] up to the first zero.
template <typename Read>
std::string textUpToZero(int first, int last, Read read) {
  // Only the low byte of a value counts, both for the stop test and for the output: 0x141 gives
  // 'A' and 0x100 ends the text. Without a zero the text ends after position last, so a range of 1
  // to 20 gives at most 20 characters.
  std::string out;
  for (int i = first; i <= last; ++i) {
    const int c = read(i);
    if ((c & 0xFF) == 0) break;
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

// Maps a code to a text by its position in the list, so inserting a name in the middle shifts the
// codes of the later ones. Negative codes and codes past the end give `other`. The list is gone
// after the call, but the returned pointer stays valid because the callers pass string literals.
const char* pick(int value, std::initializer_list<const char*> names, const char* other) {
  if (value >= 0 && value < static_cast<int>(names.size())) return names.begin()[value];
  return other;
}

const char* gasName(int gas) { return pick(gas, {"Helium", "Hydrogen", "Nitrogen", "Argon"}, "Unknown"); }
const char* pressureMode(int mode) { return pick(mode, {"manual", "static", "programmed"}, "unknown"); }
const char* sensitivity(int gain) {
  // Several codes share a label: 0 to 2 are low, 3 is medium, 4 and 5 are high, 6 is ultrahigh and
  // 7 is auto.
  return pick(gain, {"low", "low", "low", "medium", "high", "high", "ultrahigh", "auto"}, "unknown");
}
const char* invertText(int v) { return pick(v, {"disable", "enable"}, "unknown"); }
const char* energyMeter(int m) {
  // Code 0 and codes outside the list give the same text. buildSolutionDetail leaves the entry out
  // for 0, so "N/A" in the document stems from a code outside the list.
  return pick(m, {"N/A", "ISO", "GPA", "ASTM", "GOST", "GOST-31369", "GOST_31369_AC"}, "N/A");
}
const char* sampleType(int all, int type) {
  // A nonzero `all` overrides the type, and types 4 and -3 have the same effect. The test must
  // come before pick, which would turn both into "None". With `all` at 0, type 2 gives "Blank".
  if (all != 0 || type == 4 || type == -3) return "All";
  return pick(type, {"Analysis", "Calibration", "Blank", "Verification"}, "None");
}
const char* paramType(int t) {
  return pick(t,
              {"0. None", "1. ESTD Amounts", "2. NORM Amounts", "3. Sample results", "4. Verification",
               "5. Analog inputs", "6. ISO/GOST Results", "7. ASTM/GPA Results", "8. GC Status",
               "9. Digital Inputs", "10. Any Alarm", "11. Verification Failure", "12. Start Run Error"},
              "Unknown");
}

// fmt must consume exactly two ints. snprintf cuts the text at 63 characters, which the formats
// used here don't reach even with two 11-character numbers.
std::string format(const char* fmt, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), fmt, a, b);
  return buf;
}

// Name positions run from 1 to 20. The Application list and alarm types 1 and 2 both take their
// text from here, so an alarm shows a component under the name listed there.
std::string componentName(int k) {
  return textUpToZero(1, 20, [k](int i) { return ANYAPP_BRIDGE_ReadNormPeakName(i, k); });
}

void writeChannelConfig(Writer& w, int c) {
  // Writes only the value, an object. The caller must have written the member's key just before,
  // as JSON members need key and value in turn; the same holds for writeChannelMethod.
  w.StartObject();
  key(w, "desc");
  // Characters of the description are counted from 0, up to 40 of them, unlike peak and component
  // names, which start at 1.
  str(w, textUpToZero(0, 39, [c](int i) { return GC_BRIDGE_ReadAnalyticalModuleColDescrChar(c, i); }));
  key(w, "PN");
  w.Int(GC_BRIDGE_ReadAnalyticalModuleAMPartNumber(c));
  key(w, "gas");
  w.String(gasName(GC_BRIDGE_ReadCarrierGas(c)));
  w.EndObject();
}

void writeChannelMethod(Writer& w, int c) {
  w.StartObject();
  key(w, "Col_temp");
  real(w, GC_BRIDGE_ReadColumnTempSetpoint(c));
  key(w, "Inj_temp");
  real(w, GC_BRIDGE_ReadInjectorTempSetpoint(c));
  key(w, "Pressure");
  w.StartObject();
  key(w, "mode");
  w.String(pressureMode(PM_BRIDGE_ReadControlMode(c)));
  key(w, "press");
  real(w, PM_BRIDGE_ReadInitialSetpoint(c));
  key(w, "init_time");
  w.Int(PM_BRIDGE_ReadInitialTime(c));
  key(w, "rate");
  w.Int(PM_BRIDGE_ReadRampRate(c));
  key(w, "final_press");
  real(w, PM_BRIDGE_ReadFinalSetpoint(c));
  w.EndObject();
  key(w, "Inject_time");
  w.Int(GC_BRIDGE_ReadInjectionPeriod(c));
  key(w, "Run_time");
  w.Int(GC_BRIDGE_ReadRunTime(c));
  key(w, "Backflush_time");
  real(w, GC_BRIDGE_ReadBackflushPeriod(c));
  key(w, "TCD_enabled");
  // Only state 1 is reported as enabled; other values give false.
  w.Bool(GC_BRIDGE_ReadTCDPowerState(c) == 1);
  key(w, "TCD_sensitivity");
  w.String(sensitivity(static_cast<int>(TCD_BRIDGE_ReadGainSetting(c))));
  key(w, "Invert_signal");
  w.String(invertText(static_cast<int>(TCD_BRIDGE_ReadInvertSignal(c))));
  w.EndObject();
}

void writeAlarm(Writer& w, int a) {
  // Read once, because the type labels the parameter and also decides how alarmParamText
  // interprets the component number.
  const int type = ANYAPP_BRIDGE_ReadAlarmParamType(a);
  w.StartObject();
  key(w, "SampleType");
  w.String(sampleType(ANYAPP_BRIDGE_ReadAlarmOnAllSampleTypes(a), ANYAPP_BRIDGE_ReadAlarmSampleType(a)));
  key(w, "ParamType");
  w.String(paramType(type));
  key(w, "Param");
  str(w, alarmParamText(type, ANYAPP_BRIDGE_ReadAlarmCompID(a)));
  key(w, "Min");
  real(w, ANYAPP_BRIDGE_ReadAlarmMinValue(a));
  key(w, "Max");
  real(w, ANYAPP_BRIDGE_ReadAlarmMaxValue(a));
  key(w, "InvertAlarm");
  w.Bool(ANYAPP_BRIDGE_ReadAlarmInvert(a) != 0);
  w.EndObject();
}

}  // namespace

// The meaning of i depends on the type: a component number for 1 and 2, a choice from a fixed set
// for 3 to 9, where numbers without an entry give "--". Types 10 to 12 ignore i, and type 0 or an
// unlisted type gives "0. None".
std::string alarmParamText(int type, int i) {
  switch (type) {
    case 1:
    case 2: {
      return std::to_string(i) + ". " + componentName(i);
    }
    case 3:
      // Two runs of ten groups follow the four fixed entries: 4 becomes "4. ESTD total group 1"
      // and 13 is group 10, then 14 becomes "14. Norm total group 1" and 23 is group 10. This
      // leaves 0 to 3 for pick, and "--" for the rest.
      if (i >= 4 && i <= 13) return format("%d. ESTD total group %d", i, i - 3);
      if (i >= 14 && i <= 23) return format("%d. Norm total group %d", i, i - 13);
      if (i == 24) return "24. Total peaks detected";
      return pick(i, {"0. None", "1. Sum Unnormalized", "2. Sum Estimates", "3. Bridge comp. factor"}, "--");
    case 4:
      return pick(i,
                  {"0. None", "1. Verification failure", "2. Stream selection failure", "3. Unknown peaks detected",
                   "4. Calibration alarm"},
                  "--");
    case 5:
      return i == 0 ? "0. None" : i == 1 ? format("%d. Input# %d", 1, 1) : "--";
    case 6:
      return pick(i,
                  {"0. None", "1. Compressibility", "2. Molar Mass", "3. Molar Mass Ratio", "4. Wobbe Superior",
                   "5. Hs", "6. Hi", "7. Abs. Density", "8. rel. Density"},
                  "--");
    case 7:
      return pick(i,
                  {"0. None", "1. Compressibility", "2. Molar Mass", "3. Molar Mass Ratio", "4. Wobbe",
                   "5. Hv actual", "6. Hv dry", "7. Hv wet", "8. S.G.", "9. Density lb/ft3",
                   "10. Spec.Vol.ft3/lb", "11. Hv act MJ/m3", "12. Zair"},
                  "--");
    case 8:
      return pick(i, {"0. None", "1. Instrument Error", "2. Cabinet Temperature", "3. Ambient Pressure"}, "--");
    case 9:
      return i == 0 ? "0. None" : i == 1 ? format("%d. Digital# %d", 1, 1) : "--";
    case 10:
      return "0. Any Alarm";
    case 11:
      return "0. Verification failure";
    case 12:
      return "0. Start failure";
    default:
      return "0. None";
  }
}

std::string buildSolutionDetail(const std::string& name) {
  // Indexed directly by channel number 1 to 4, so entry 0 stays unused. Detection is read once up
  // front, which makes Config, Method and Identification cover the same channels.
  bool present[5] = {false, false, false, false, false};
  for (int c = 1; c <= 4; ++c) present[c] = HDW_BRIDGE_ReadChannelDetect(c);

  // The writer keeps a reference to the buffer, so the buffer must be declared first and outlive
  // it.
  rapidjson::StringBuffer buffer;
  Writer w(buffer);
  w.SetIndent(' ', 4);
  w.StartObject();
  key(w, "Solution");
  str(w, name);

  key(w, "Config");
  w.StartObject();
  for (int c = 1; c <= 4; ++c) {
    if (!present[c]) continue;
    // The temporary string lives until the end of this statement, and Key has written its
    // characters to the buffer by then.
    key(w, ("Channel" + std::to_string(c)).c_str());
    writeChannelConfig(w, c);
  }
  w.EndObject();

  key(w, "Method");
  w.StartObject();
  key(w, "Sampleline_temp");
  real(w, GC_BRIDGE_ReadSampleLineTempSetpoint());
  key(w, "Sample_time");
  w.Int(GC_BRIDGE_ReadSamplingTime());
  key(w, "Stabilization_time");
  w.Int(GC_BRIDGE_ReadStabilizationTime());
  for (int c = 1; c <= 4; ++c) {
    if (!present[c]) continue;
    key(w, ("Channel" + std::to_string(c)).c_str());
    writeChannelMethod(w, c);
  }
  w.EndObject();

  key(w, "Identification");
  w.StartArray();
  for (int c = 1; c <= 4; ++c) {
    if (!present[c]) continue;
    // A count above 100 is cut to 100, and a zero or negative count adds no rows. Rows of the
    // detected channels share one array, so each row carries its channel number.
    const int rows = std::min(GetNumberPeakTableEntries(c), kMaxPeakRows);
    for (int e = 1; e <= rows; ++e) {
      w.StartObject();
      key(w, "peak_name");
      str(w, textUpToZero(1, 20, [c, e](int i) { return GetPeakName(c, e, i); }));
      key(w, "channel");
      w.Int(c);
      key(w, "ret_time");
      real(w, GetPeakRetentionTime(c, e));
      key(w, "linear_coeff");
      real(w, GetLinearCoef(c, e));
      w.EndObject();
    }
  }
  w.EndArray();

  key(w, "Application");
  w.StartArray();
  // Components have one numbering across the channels, starting at 1. The list isn't filtered by
  // `present`, so it can name a channel that has no Config entry.
  const int components = std::min(ANYAPP_BRIDGE_ReadNormTotalComponents(), kMaxComponents);
  for (int k = 1; k <= components; ++k) {
    w.StartObject();
    key(w, "comp_name");
    str(w, componentName(k));
    key(w, "channel");
    w.Int(ANYAPP_BRIDGE_ReadNormChannel(k));
    key(w, "bridge_Nr");
    w.Int(ANYAPP_BRIDGE_ReadNormBridgeCompNr(k));
    key(w, "group");
    w.Int(ANYAPP_BRIDGE_ReadGroupNr(k));
    w.EndObject();
  }
  w.EndArray();

  // With alarms off the Alarms member is absent; with alarms on and a count of 0 it is an empty
  // array. Readers of the document must cope with both.
  if (ANYAPP_BRIDGE_ReadAlarmActivated() != 0) {
    key(w, "Alarms");
    w.StartArray();
    const int alarms = std::min(ANYAPP_BRIDGE_ReadAlarmTotalParams(), kMaxAlarms);
    for (int a = 1; a <= alarms; ++a) writeAlarm(w, a);
    w.EndArray();
  }

  const int em = ANYAPP_BRIDGE_ReadEMCalcMet();
  if (em != 0) {
    key(w, "Energy_meter");
    w.String(energyMeter(em));
  }
  w.EndObject();
  // Copies the text out, since the buffer ends with this function.
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace pmech
