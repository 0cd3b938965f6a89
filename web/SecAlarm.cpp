// The alarm section: two parameters, then five per alarm, and the group and parameter text tables.
#include "SecAlarm.h"

#include <cstdio>

#include "SecCommands.h"

namespace {

using Alloc = rapidjson::Document::AllocatorType;

// The pattern must consume exactly two ints, because both are always passed on to snprintf. Text
// longer than 127 characters is cut.
std::string format(const char* pattern, int a, int b) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// Texts of a group whose ids 0..N-1 are listed; any other id "--".
std::string listed(const char* const* texts, int count, int id) { return id >= 0 && id < count ? texts[id] : "--"; }

// The position in the table is the id, and each text repeats it as its leading number. Entries run
// 0 to 32, so the count of 33 that getParamString hands to listed() must change with the table.
const char* const kIsoResults[] = {
    "0. None",
    "1. Dry.Zmix", "2. Dry.Molar Mass", "3. Dry.Rel.Dens.Ideal", "4. Dry.Rel.Dens.Real", "5. Dry.Gas.Dens.Ideal",
    "6. Dry.Gas.Dens.Real", "7. Dry.Hs.v.Ideal", "8. Dry.Hs.v.Real", "9. Dry.Hs.v.Mass", "10. Dry.Hs.v.Molar",
    "11. Dry.Hi.v.Ideal", "12. Dry.Hi.v.Real", "13. Dry.Hi.Mass", "14. Dry.Hi.Molar", "15. Dry.Wobbe index",
    "16. Dry.Wobbe Inferior", "17. Sat.Zmix", "18. Sat.Molar Mass", "19. Sat.Rel.Dens.Ideal",
    "20. Sat.Rel.Dens.Real", "21. Sat.Gas.Dens.Ideal", "22. Sat.Gas.Dens.Real", "23. Sat.Hs.v.Ideal",
    "24. Sat.Hs.v.Real", "25. Sat.Hs.v.Mass", "26. Sat.Hs.v.Molar", "27. Sat.Hi.v.Ideal", "28. Sat.Hi.v.Real",
    "29. Sat.Hi.Mass", "30. Sat.Hi.Molar", "31. Sat.Wobbe index", "32. Sat.Wobbe Inferior"};

// Indexed by id in the same way, with entries 0 to 58; getParamString passes 59 as the count. An
// entry inserted in the middle would shift every later id away from its printed number.
const char* const kAstmResults[] = {
    "0. None",
    "1. Act.Zmix", "2. Act.Molar Mass", "3. Act.Rel.Dens.Ideal", "4. Act.Rel.Dens.Real", "5. Act.Gas.Dens.Ideal",
    "6. Act.Gas.Dens.Real", "7. Act.Hv.Ideal", "8. Act.Hv.Real", "9. Act.Hmass", "10. Act.Hmolar",
    "11. Act.hv.ideal", "12. Act.hv.real", "13. Act.hmass", "14. Act.hmolar", "15. Act.Wobbe index",
    "16. Act.Spec.Volume", "17. Act.GPM Total[gal/1000ft3]", "18. Act.Hv.MJ/m3", "19. Act.hv.MJ/m3",
    "20. Dry.Zmix", "21. Dry.Molar Mass", "22. Dry.Rel.Dens.Ideal", "23. Dry.Rel.Dens.Real",
    "24. Dry.Gas.Dens.Ideal", "25. Dry.Gas.Dens.Real", "26. Dry.Hv.Ideal", "27. Dry.Hv.Real", "28. Dry.Hmass",
    "29. Dry.Hmolar", "30. Dry.hv.ideal", "31. Dry.hv.real", "32. Dry.hmass", "33. Dry.hmolar",
    "34. Dry.Wobbe index", "35. Dry.Spec.Volume", "36. Dry.GPM Total[gal/1000ft3]", "37. Dry.Hv.MJ/m3",
    "38. Dry.hv.MJ/m3", "39. Sat.Zmix", "40. Sat.Molar Mass", "41. Sat.Rel.Dens.Ideal", "42. Sat.Rel.Dens.Real",
    "43. Sat.Gas.Dens.Ideal", "44. Sat.Gas.Dens.Real", "45. Sat.Hv.Ideal", "46. Sat.Hv.Real", "47. Sat.Hmass",
    "48. Sat.Hmolar", "49. Sat.hv.ideal", "50. Sat.hv.real", "51. Sat.hmass", "52. Sat.hmolar",
    "53. Sat.Wobbe index", "54. Sat.Spec.Volume", "55. Sat.GPM Total[gal/1000ft3]", "56. Sat.Hv.MJ/m3",
    "57. Sat.hv.MJ/m3", "58. Zair"};

// Ids 0 to 4, matched by the count 5 in getParamString.
const char* const kVerification[] = {"0. None", "1. Verification failure", "2. Stream selection failure",
                                     "3. Unknown peaks detected", "4. Calibration alarm"};
// Ids 0 to 3, matched by the count 4 in getParamString.
const char* const kGcStatus[] = {"0. None", "1. Instrument Error", "2. Cabinet Temperature", "3. Ambient Pressure"};

// Ids 4 to 23 are computed rather than listed: the text shows the id and then the group number,
// which is id minus 3. Id 4 gives "4. ESTD total group 1" and id 13 gives "13. ESTD total group
// 10".
std::string sampleResult(int id) {
  if (id == 0) return "0. None";
  if (id == 1) return "1. Sum Unnormalized";
  if (id == 2) return "2. Sum Estimates";
  if (id == 3) return "3. Bridge comp. factor";
  // Groups 14-23 continue the group numbers of 4-13 (11-20).
  if (id >= 4 && id <= 13) return format("%d. ESTD total group %d", id, id - 3);
  // Id 14 gives "14. Norm total group 11" and id 23 gives "23. Norm total group 20".
  if (id >= 14 && id <= 23) return format("%d. Norm total group %d", id, id - 3);
  if (id == 24) return "24. Total peaks detected";
  return "--";
}

}  // namespace

// The numbering starts at 1, while readGC holds a value one lower and adds 1 before the call. Both
// 5 and -2 mean "All"; 0 and unlisted values give "None".
std::string getSampleTypeString(int value) {
  switch (value) {
    case 1: return "Analysis";
    case 2: return "Calibration";
    case 3: return "Blank";
    case 4: return "Verification";
    case 5:
    case -2: return "All";
    default: return "None";
  }
}

std::string getGroupString(int group) {
  static const char* const kGroups[] = {"0. None",          "1. ESTD Amounts",     "2. NORM Amounts",
                                        "3. Sample results", "4. Verification",     "5. Analog inputs",
                                        "6. ISO/GOST Results", "7. ASTM/GPA Results", "8. GC Status",
                                        "9. Digital Inputs", "10. Any Alarm",       "11. Verification Failure",
                                        "12. Start Run Error"};
  // The bound 12 is the last index of the table above, so a new group text needs a new bound as
  // well.
  return group >= 0 && group <= 12 ? kGroups[group] : "Unknown";
}

// The name arrives one character per record: Channel carries the character position 1 to 20 and
// Step the component index. A name therefore has at most 20 characters. Any nonzero status gives
// "Unknown", even the list item status that readGC tolerates for its rows.
std::string getCompNameByNormIdx(int index, unsigned long handle) {
  ParamList list[20] = {};
  for (std::uint32_t p = 0; p < 20; ++p) {
    list[p].Channel = p + 1;
    list[p].Step = static_cast<std::uint32_t>(index);
    list[p].ParmID = 2021;
  }
  if (ReadParamList(handle, list, 20) != 0) return "Unknown";
  std::string name;
  for (const ParamList& r : list) {
    // Only the low byte of the value is the character, so 0x41 adds 'A'. The first zero byte ends
    // the name, and the records after it are ignored.
    const char c = static_cast<char>(r.intvalue & 0xFF);
    if (c == '\0') break;
    name.push_back(c);
  }
  return name;
}

// Groups 1 and 2 cost an extra list read for each call, the other groups only look up or format a
// text. Ids outside a group's table give "--", while an unlisted group gives "0. None".
std::string getParamString(int group, int id, unsigned long handle) {
  switch (group) {
    case 1:
    case 2: {
      char text[128];
      std::snprintf(text, sizeof text, "%d. %s", id, getCompNameByNormIdx(id, handle).c_str());
      return text;
    }
    case 3: return sampleResult(id);
    case 4: return listed(kVerification, 5, id);
    case 5: return id == 0 ? "0. None" : id == 1 ? format("%d. Input# %d", 1, 1) : "--";
    case 6: return listed(kIsoResults, 33, id);
    case 7: return listed(kAstmResults, 59, id);
    case 8: return listed(kGcStatus, 4, id);
    case 9: return id == 0 ? "0. None" : id == 1 ? format("%d. Digital# %d", 1, 1) : "--";
    // Groups 10 to 12 have a single text each, so the id is ignored.
    case 10: return "0. Any Alarm";
    case 11: return "0. Verification failure";
    case 12: return "0. Start failure";
    default: return "0. None";
  }
}

// Nothing is bound here, because readGC builds its own map and needs only the handle.
void SecAlarm::init(ParameterMap* aMap, unsigned long aHandle) {
  mMap = aMap;
  mHandle = aHandle;
}

// Reads in two phases: first the enabled flag and the alarm count, then one list request of five
// parameters per alarm. The document is printed only at the end, so an early return leaves
// standard output without a partial one.
int SecAlarm::readGC() {
  PrivateMap own(40);
  ParameterMap& map = *own;
  own.bind("mEnabled", new Parameter(0, 2028));
  own.bind("mTotal", new Parameter(0, 2029));
  unsigned long status = readParams(map, mHandle);
  if (status != 0) return static_cast<int>(status);

  rapidjson::Document doc(rapidjson::kObjectType);
  Alloc& a = doc.GetAllocator();
  // Disabled alarms count as 0, and the document then holds "total" alone, without "rows".
  const int total = getIntValue(map, "mEnabled", 0) != 0 ? getIntValue(map, "mTotal", 0) : 0;
  doc.AddMember("total", total, a);
  if (total > 0) {
    rapidjson::Value rows(rapidjson::kArrayType);
    // Only the rows are limited; "total" keeps the value read. A total of 50 is printed as 50 with
    // 38 rows.
    const int count = total < ALARM_MAX_ROWS ? total : ALARM_MAX_ROWS;
    for (int i = 1; i <= count; ++i) {
      const unsigned long step = static_cast<unsigned long>(i);
      // The same five names are bound again for each alarm, and binding a taken name fails, so the
      // previous entries must go first. The first pass also drops mEnabled and mTotal, which are
      // already evaluated.
      own.clear();
      // The step selects the alarm, counted from 1.
      own.bind("mAlarmOn", new Parameter(0, 2030, 0, 0.0, step, 0));
      own.bind("mAlarmOnAll", new Parameter(0, 2038, 0, 0.0, step, 0));
      own.bind("mGroupID", new Parameter(0, 2031, 0, 0.0, step, 0));
      own.bind("mParamID", new Parameter(0, 2032, 0, 0.0, step, 0));
      own.bind("mTriggered", new Parameter(0, 2212, 0, 0.0, step, 0));
      status = readParams(map, mHandle);
      // A list item status still produces a row from what the entries hold; any other failure ends
      // the section, and the destructor of own frees the entries.
      if (status != 0 && status != ISRV_CLIENT_LIST_ITEM) return static_cast<int>(status);
      const int group = getIntValue(map, "mGroupID", 0);
      const int id = getIntValue(map, "mParamID", 0);
      // The all flag overrides the single type. Without it a stored 0 becomes 1, "Analysis", and a
      // stored 3 becomes 4, "Verification".
      const std::string sampleType =
          getIntValue(map, "mAlarmOnAll", 0) != 0 ? "All" : getSampleTypeString(getIntValue(map, "mAlarmOn", 0) + 1);
      rapidjson::Value row(rapidjson::kObjectType);
      // The allocator makes a copy, which the row needs because the string lasts only for this
      // pass.
      row.AddMember("SampleType", rapidjson::Value(sampleType.c_str(), a), a);
      row.AddMember("GroupID", group, a);
      row.AddMember("GroupStr", rapidjson::Value(getGroupString(group).c_str(), a), a);
      row.AddMember("ParamID", id, a);
      row.AddMember("ParamStr", rapidjson::Value(getParamString(group, id, mHandle).c_str(), a), a);
      row.AddMember("Triggered", getIntValue(map, "mTriggered", 0) != 0, a);
      // PushBack moves the row into the array and leaves it null, so each pass starts with a new
      // object.
      rows.PushBack(row, a);
    }
    doc.AddMember("rows", rows, a);
  }
  ::printJson(doc);
  return 0;
}

// The result document is printed for success and failure alike, and the command status is also the
// return value.
int SecAlarm::writeGC() {
  const unsigned long status = ExecuteCommand(mHandle, 0, CMD_RESET_ALL_ALARMS);
  printCommandResult(status);
  return static_cast<int>(status);
}
