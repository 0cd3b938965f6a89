// The status section: 67 parameters in one list read, the application object, and the document.
#include "SecStatus.h"

#include <cstdio>
#include <string>

#include "CloneFactory.h"
#include "RemoteObject.h"
#include "SiteInfoTag.h"
#include "osxTime.h"

namespace {

// The size every text function below assumes for its buffer. They receive a bare pointer and
// cannot check it, so callers must supply at least this many bytes.
constexpr std::size_t kTextSize = 128;

// Pairs a map name with a parameter id; the name is a string literal, so the pointer stays valid.
struct Entry {
  const char* key;
  unsigned long id;
};

// These are bound on channel 0 under exactly these names. The lookups below repeat the names as
// text, and a misspelt one gives the default value instead of an error.
const Entry kInstrument[] = {
    {"mInstalled1", 502},        {"mInstalled2", 503},
    {"mInstalled3", 504},        {"mInstalled4", 505},
    {"mHeatedSampleLineInstalled", 602},
    {"mSampleLineTemp", 100},    {"mSampleLineTempSP", 1},
    {"mAmbientTemp", 103},       {"mAmbientPressure", 104},
    {"mServiceSwitch", 70},      {"mAutoState", 138},
    {"mExtReady", 131},          {"mGC_State", 102},
    {"mCurrentStream", 58},      {"mGC_Error_Status", 132},
    {"mGC_CurRunTime", 161},     {"mGC_FlushingStream", 134},
    {"mGC_WaitingBetweenRuns", 162},
    {"mGC_CleaningTimeLeft", 96},
    {"mAnalysisCounter", 2202},  {"mContinuous", 12},
    {"mSeq_line", 136},          {"mLine_replicate", 137},
    {"mSeq_replicate", 135},     {"mRunType", 141},
    {"mAlarmOverall", 2211},     {"mHasController", 173},
};

// Bound once per channel with the channel number appended: for channel 3, "mColumnTemp" becomes
// "mColumnTemp3" with channel 3 and id 300. Together with the 27 instrument entries this makes 27
// + 4 * 10 = 67.
const Entry kChannel[] = {
    {"mColumnTemp", 300}, {"mColumnTempSP", 202}, {"mInjTemp", 302},  {"mInjTempSP", 203},
    {"mPress", 304},      {"mPressSP", 342},      {"mRunTimeSP", 204}, {"mAutoZero", 307},
    {"mDetState", 215},   {"mDetCalibrated", 323},
};

std::string key(const char* base, int n) { return std::string(base) + std::to_string(n); }

using Alloc = rapidjson::Document::AllocatorType;

// Copies the text into the document's allocator, so the caller may reuse its buffer at once.
rapidjson::Value text(const char* s, Alloc& a) { return rapidjson::Value(s, a); }

// The member name is kept by reference, so it must outlive the document; the callers pass
// literals. The two map names are needed only during the call. A value that is not finite becomes
// null.
void AddSetpointAndActual(const ParameterMap& map, const char* name, const std::string& setpoint,
                          const std::string& actual, rapidjson::Value& parent, Alloc& a) {
  rapidjson::Value o(rapidjson::kObjectType);
  o.AddMember("Setpoint", jsonReal(getRealValue(map, setpoint.c_str(), 0.0)), a);
  o.AddMember("Actual", jsonReal(getRealValue(map, actual.c_str(), 0.0)), a);
  parent.AddMember(rapidjson::StringRef(name), o, a);
}

// Keeps the same two members as the measured form but with "-" as text, so a reader has to accept
// a string where a number normally stands.
void AddEmptySetpointAndActual(const char* name, rapidjson::Value& parent, Alloc& a) {
  rapidjson::Value o(rapidjson::kObjectType);
  o.AddMember("Setpoint", "-", a);
  o.AddMember("Actual", "-", a);
  parent.AddMember(rapidjson::StringRef(name), o, a);
}

// Reads the names that init bound with the same number. A name missing from the map gives 0.0,
// "Off" or "X".
void AddChannel(const ParameterMap& map, int n, rapidjson::Value& parent, Alloc& a) {
  rapidjson::Value block(rapidjson::kObjectType);
  AddSetpointAndActual(map, "Column_temp", key("mColumnTempSP", n), key("mColumnTemp", n), block, a);
  AddSetpointAndActual(map, "Column_press", key("mPressSP", n), key("mPress", n), block, a);
  AddSetpointAndActual(map, "Injector_temp", key("mInjTempSP", n), key("mInjTemp", n), block, a);
  rapidjson::Value tcd(rapidjson::kObjectType);
  tcd.AddMember("Auto_zero", jsonReal(getRealValue(map, key("mAutoZero", n).c_str(), 0.0)), a);
  tcd.AddMember("State", rapidjson::StringRef(getIntValue(map, key("mDetState", n).c_str(), 0) != 0 ? "On" : "Off"), a);
  tcd.AddMember("Calibrated", rapidjson::StringRef(getIntValue(map, key("mDetCalibrated", n).c_str(), 0) != 0 ? "OK" : "X"), a);
  block.AddMember("TCD", tcd, a);
  // The block is moved into the parent, and the name is copied because key() returns a temporary.
  parent.AddMember(rapidjson::Value(key("Channel", n).c_str(), a), block, a);
}

}  // namespace

// Must run once before readGC or buildDocument, since both use the map through mMap. The map takes
// over the new parameters.
void SecStatus::init(ParameterMap* aMap, unsigned long aHandle) {
  mMap = aMap;
  mHandle = aHandle;
  for (const Entry& e : kInstrument) bindParameter(*mMap, e.key, new Parameter(0, e.id));
  for (int n = 1; n <= 4; ++n)
    for (const Entry& e : kChannel)
      bindParameter(*mMap, key(e.key, n).c_str(), new Parameter(static_cast<unsigned long>(n), e.id));
}

// Takes the largest run time setpoint of the four channels, installed or not, and never less than
// 0. Setpoints of 120, 300, 0 and 180 give 300.
int GetMaxRunTime(const ParameterMap& map) {
  int best = getIntValue(map, "mRunTimeSP1", 0);
  if (best < 0) best = 0;
  for (int n = 2; n <= 4; ++n) {
    const int v = getIntValue(map, key("mRunTimeSP", n).c_str(), 0);
    if (v > best) best = v;
  }
  return best;
}

// Values 0 to 3 index the table and all others give "None". The map is not needed here.
void printRun_Type(int value, char* buffer, const ParameterMap&) {
  static const char* const kTexts[] = {"Analysis", "Calibration", "Blank", "Verification"};
  std::snprintf(buffer, kTextSize, "%s", value >= 0 && value <= 3 ? kTexts[value] : "None");
}

// State 2 adds the elapsed seconds and state 10 the remaining minutes, both from the map; the
// other states are plain table texts.
void printGC_State(int value, char* buffer, const ParameterMap& map) {
  static const char* const kTexts[] = {"Initializing", "Flushing",          "Running",
                                       "Stabilizing",  "Ready",             "Error",
                                       "Recoverable Error", "Unrecoverable Error", "Not Ready",
                                       "Wait Ext Rdy"};
  if (value == 2) {
    const int runTime = getIntValue(map, "mGC_CurRunTime", 0);
    // With 45 the text is "Running 45s". A run time of 0 falls through to the table, whose entry 2
    // is plain "Running".
    if (runTime != 0) {
      std::snprintf(buffer, kTextSize, "Running %ds", runTime);
      return;
    }
  }
  // State 10 lies beyond the ten table entries, so it has to be handled before the range check
  // below, which would call it "Unknown".
  if (value == 10) {
    std::snprintf(buffer, kTextSize, "Cleaning %d min", getIntValue(map, "mGC_CleaningTimeLeft", 0));
    return;
  }
  std::snprintf(buffer, kTextSize, "%s", value >= 0 && value <= 9 ? kTexts[value] : "Unknown");
}

// States 2 and 6 choose between a countdown and a plain text according to a time held in minutes;
// the others are fixed.
void printAutoState(int value, char* buffer, const ParameterMap& map) {
  switch (value) {
    case 0: std::snprintf(buffer, kTextSize, "Idle"); break;
    case 1: std::snprintf(buffer, kTextSize, "Running - Single Run"); break;
    case 2: {
      const double waiting = getRealValue(map, "mGC_WaitingBetweenRuns", 0.0);
      // The product is formed before the cut to whole seconds, so 1.5 minutes shows "Run Delay
      // 90s". Zero or less means no delay is running.
      if (waiting > 0)
        std::snprintf(buffer, kTextSize, "Run Delay %ds", static_cast<int>(waiting * 60));
      else
        std::snprintf(buffer, kTextSize, "Running Sequence");
      break;
    }
    case 3: std::snprintf(buffer, kTextSize, "Running Calibration"); break;
    case 4: std::snprintf(buffer, kTextSize, "Running Verification"); break;
    case 5: std::snprintf(buffer, kTextSize, "Recalculating"); break;
    case 6: {
      // Minutes are cut to whole minutes before the conversion (0.5 minutes shows 0s).
      const double flushing = getRealValue(map, "mGC_FlushingStream", 0.0);
      // Here 1.5 minutes shows "Flushing Stream 60s", and zero or less gives the text without a
      // time.
      if (flushing > 0)
        std::snprintf(buffer, kTextSize, "Flushing Stream %ds", static_cast<int>(flushing) * 60);
      else
        std::snprintf(buffer, kTextSize, "Flushing Stream");
      break;
    }
    default: std::snprintf(buffer, kTextSize, "Unknown"); break;
  }
}

// Reads object 4 and returns its tag name, or an empty text when no object of that type comes
// back. The status of the read does not reach the caller.
std::string GetInstrumentApplication(unsigned long handle) {
  CLONEFACTORY::instance()->registerObject(SiteInfoTag());
  RemoteObject* object = nullptr;
  ReadObject(handle, 4, object);
  std::string result;
  // The text must be copied before the delete below frees the object it comes from.
  if (const SiteInfoTag* tag = dynamic_cast<const SiteInfoTag*>(object)) result = tag->getTagName().c_str();
  delete object;
  return result;
}

// The date is day-month-year without padding, while hours, minutes and seconds have two digits:
// hour 9, minute 7, second 2 prints as 09:07:02.
std::string statusTime() {
  unsigned int h = 0, mi = 0, s = 0, d = 0, mo = 0, y = 0;
  osxGetTime(&h, &mi, &s, &d, &mo, &y, nullptr);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d-%d-%d %02d:%02d:%02d", d, mo, y, h, mi, s);
  return buffer;
}

// Sends no parameter or object request of its own; the values come from the map and the
// application and time from the caller. One buffer serves all the composed texts, so each must be
// copied with text() before the next one is written.
void SecStatus::buildDocument(rapidjson::Document& doc, const std::string& application,
                              const std::string& gcTime) const {
  const ParameterMap& map = *mMap;
  doc.SetObject();
  Alloc& a = doc.GetAllocator();
  char buffer[kTextSize];
  doc.AddMember("GC_time", rapidjson::Value(gcTime.c_str(), a), a);
  doc.AddMember("Application", rapidjson::Value(application.c_str(), a), a);
  doc.AddMember("Host", rapidjson::StringRef(getIntValue(map, "mHasController", 0) != 0 ? "monitoring" : "online"), a);
  doc.AddMember("Total_run_time", GetMaxRunTime(map), a);
  doc.AddMember("Run_time", getIntValue(map, "mGC_CurRunTime", 0), a);
  // The default -1 keeps a missing entry apart from code 0, which is looked up in the catalogue.
  const int errorCode = getIntValue(map, "mGC_Error_Status", -1);
  doc.AddMember("Error_code", errorCode, a);
  // Emptied first because a negative code skips the lookup, and "Error_str" is then an empty text
  // instead of uninitialised bytes.
  buffer[0] = '\0';
  if (errorCode >= 0) {
    getErrorCatalog(errorCode, buffer, sizeof buffer);
  }
  doc.AddMember("Error_str", text(buffer, a), a);
  doc.AddMember("Alarm_overall", getIntValue(map, "mAlarmOverall", 0) != 0, a);
  doc.AddMember("Curr_stream", getIntValue(map, "mCurrentStream", 0), a);
  doc.AddMember("Last_counter", getIntValue(map, "mAnalysisCounter", 0), a);
  doc.AddMember("Continuous", getIntValue(map, "mContinuous", 0) != 0, a);
  doc.AddMember("Seq_line", getIntValue(map, "mSeq_line", 0), a);
  doc.AddMember("Line_replicate", getIntValue(map, "mLine_replicate", 0), a);
  doc.AddMember("Seq_replicate", getIntValue(map, "mSeq_replicate", 0), a);
  printRun_Type(getIntValue(map, "mRunType", 0), buffer, map);
  doc.AddMember("Run_type", text(buffer, a), a);
  printGC_State(getIntValue(map, "mGC_State", 0), buffer, map);
  doc.AddMember("GC_state", text(buffer, a), a);
  doc.AddMember("Ext_ready_in", rapidjson::StringRef(getIntValue(map, "mExtReady", 0) != 0 ? "Ready" : "Not Ready"), a);
  printAutoState(getIntValue(map, "mAutoState", 0), buffer, map);
  doc.AddMember("Auto_state", text(buffer, a), a);
  doc.AddMember("Service_switch", rapidjson::StringRef(getIntValue(map, "mServiceSwitch", 0) != 0 ? "On" : "Off"), a);
  doc.AddMember("Ambient_press", jsonReal(getRealValue(map, "mAmbientPressure", 0.0)), a);
  doc.AddMember("Ambient_temp", getIntValue(map, "mAmbientTemp", 0), a);
  // The member is present in both cases; without a heated line it holds the dashes.
  if (getIntValue(map, "mHeatedSampleLineInstalled", 0) != 0)
    AddSetpointAndActual(map, "Sample_line_temp", "mSampleLineTempSP", "mSampleLineTemp", doc, a);
  else
    AddEmptySetpointAndActual("Sample_line_temp", doc, a);
  // A channel that is not installed gets no block, so the ChannelN members may have gaps.
  for (int n = 1; n <= 4; ++n)
    if (getIntValue(map, key("mInstalled", n).c_str(), 0) != 0) AddChannel(map, n, doc, a);
}

// The parameters are read first, because a failure there ends the section before the application
// object is requested and nothing is printed.
int SecStatus::readGC() {
  const unsigned long status = readParams(*mMap, mHandle);
  // A list item status means the list was processed with a bad item, so the document is still
  // built. Other nonzero values go back to the caller.
  if (status != 0 && status != ISRV_CLIENT_LIST_ITEM) return static_cast<int>(status);
  rapidjson::Document doc;
  // Application and time are obtained after the list read, so the printed time is later than the
  // values it accompanies.
  buildDocument(doc, GetInstrumentApplication(mHandle), statusTime());
  ::printJson(doc);
  return 0;
}
