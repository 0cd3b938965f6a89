// The table sections build private maps row by row; the map handed to init stays unused.
#include "SecTables.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "SecCommands.h"
#include "SecStatus.h"
#include "TableFile.h"

namespace {

using Alloc = rapidjson::Document::AllocatorType;
// Shared by the run type text and the refusal message, both of which are built in a local buffer
// of this size.
constexpr std::size_t kTextSize = 128;

// A list-item status lets the read go on, and the getters below are each given a fallback value.
// Any other nonzero status ends the table. The writes do not use this test: there, every nonzero
// status is a refusal.
bool readFailed(unsigned long status) { return status != 0 && status != ISRV_CLIENT_LIST_ITEM; }

// The peak name of 20 one-character parameters: low 8 bits each, ending at the first zero.
std::string peakName(const ParameterMap& map) {
  // The keys must match those bound in SecCalibTbl::readGC, mNameC0 to mNameC19. Values 67, 52, 0
  // give "C4", and whatever follows the zero is ignored. With no zero the name is the full 20
  // characters, and a missing first entry reads as 0 and gives an empty name.
  std::string name;
  for (int n = 0; n < 20; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "mNameC%d", n);
    const char c = static_cast<char>(getIntValue(map, key, 0) & 0xFF);
    if (c == '\0') break;
    name.push_back(c);
  }
  return name;
}

}  // namespace

// The position in kTypes is the number sent to the server, so the order of the words must not
// change. The match is case-sensitive: "blank" gives 0, the same as "Analysis".
int getRunTypeFromString(const char* text) {
  static const char* const kTypes[] = {"Analysis", "Calibration", "Blank", "Verification"};
  for (int i = 0; i < 4; ++i)
    if (text != nullptr && std::strcmp(text, kTypes[i]) == 0) return i;
  return 0;
}

// ---- sequence table ----

void SecSequenceTbl::init(ParameterMap* aMap, unsigned long aHandle) {
  mMap = aMap;
  mHandle = aHandle;
}

// Fills dom4write, which writeGC downloads, so one of the two parse methods has to run first. Text
// that fails to parse leaves the document null, and writeGC then refuses it before it sends
// anything.
int SecSequenceTbl::parseFile(char* path) { return parseTableFile(path, dom4write); }

void SecSequenceTbl::parseText(const char* data, std::size_t size) { parseTableText(data, size, dom4write); }

// Reads the table-wide values first, because they decide how many steps to ask for, then makes one
// request per step. The document is printed only after the last step is read, so a failed request
// returns its status with no partial table printed.
int SecSequenceTbl::readGC() {
  PrivateMap map(20);
  map.bind("mTableRepeat", new Parameter(0, 15));
  map.bind("mContinuous", new Parameter(0, 12));
  map.bind("mStreamConfigured", new Parameter(0, 525));
  map.bind("mTotalLines", new Parameter(0, 144));
  unsigned long status = readParams(*map, mHandle);
  if (readFailed(status)) return static_cast<int>(status);

  rapidjson::Document doc(rapidjson::kObjectType);
  Alloc& a = doc.GetAllocator();
  doc.AddMember("Table_repeat", getIntValue(*map, "mTableRepeat", 0), a);
  doc.AddMember("Continuous", getIntValue(*map, "mContinuous", 0) != 0, a);
  // With no stream configured the stored line count is ignored and exactly one line is shown.
  // Otherwise the count is taken as it is, and a count of zero or less leaves "rows" out of the
  // document.
  const int total = getIntValue(*map, "mStreamConfigured", 0) < 1 ? 1 : getIntValue(*map, "mTotalLines", 0);
  doc.AddMember("total", total, a);
  if (total > 0) {
    rapidjson::Value rows(rapidjson::kArrayType);
    // Only the rows are capped, not the printed total: a count of 25 prints "total" 25 with 20
    // rows.
    const int lines = total < SEQUENCE_MAX_LINES ? total : SEQUENCE_MAX_LINES;
    char text[kTextSize];
    for (int i = 1; i <= lines; ++i) {
      const unsigned long step = static_cast<unsigned long>(i);
      // The map is reused for each step, so the previous entries have to go before the same keys
      // are bound with the new step number.
      map.clear();
      map.bind("mRunType", new Parameter(0, 23, 0, 0.0, step, 0));
      map.bind("mRepeat", new Parameter(0, 24, 0, 0.0, step, 0));
      map.bind("mStream", new Parameter(0, 22, 0, 0.0, step, 0));
      map.bind("mSolution", new Parameter(1, 1010, 0, 0.0, step, 0));
      map.bind("mFlushTime", new Parameter(0, 26, 0, 0.0, step, 0));
      status = readParams(*map, mHandle);
      if (readFailed(status)) return static_cast<int>(status);
      rapidjson::Value row(rapidjson::kObjectType);
      printRun_Type(getIntValue(*map, "mRunType", 0), text, *map);
      // Passing the allocator makes the value copy the text. Without the copy every row would
      // point into the one buffer that the next step overwrites.
      row.AddMember("Type", rapidjson::Value(text, a), a);
      row.AddMember("Repeat", getIntValue(*map, "mRepeat", 0), a);
      row.AddMember("Stream", getIntValue(*map, "mStream", 0), a);
      row.AddMember("Slot", getIntValue(*map, "mSolution", 0), a);
      row.AddMember("Flush_time", jsonReal(getRealValue(*map, "mFlushTime", 0.0)), a);
      rows.PushBack(row, a);
    }
    doc.AddMember("rows", rows, a);
  }
  ::printJson(doc);
  return 0;
}

// Replaces the analyser's table in a fixed order: the repeat settings, the clear command, then the
// rows one at a time. The first refusal ends the download with its status, and nothing here undoes
// the steps already carried out.
int SecSequenceTbl::writeGC() {
  if (!dom4write.IsObject() || !dom4write.HasMember("Table_repeat") || !dom4write.HasMember("total")) {
    printErroMsg(0, "Format Invalid");
    return -1;
  }
  PrivateMap map(20);
  map.bind("mTableRepeat", new Parameter(0, 15, getIntJsonMember(dom4write, "Table_repeat", 0), 0.0, 0, 0));
  // "Continuous" is optional in the file, and a document without it writes 0. "Table_repeat" and
  // "total" were required above.
  map.bind("mContinuous", new Parameter(0, 12, getBooleanJsonMember(dom4write, "Continuous", false) ? 1 : 0, 0.0, 0, 0));
  unsigned long status = writeParams(*map, mHandle);
  if (status != 0) {
    printErroMsg(static_cast<unsigned int>(status), "Refused: unable to set table repeat");
    return static_cast<int>(status);
  }
  status = ExecuteCommand(mHandle, 0, CMD_CLEAR_SEQUENCE_TABLE);
  if (status != 0) {
    printErroMsg(static_cast<unsigned int>(status), "Refused: unabled to clear orignal table");
    return static_cast<int>(status);
  }
  if (dom4write.HasMember("rows") && dom4write["rows"].IsArray()) {
    const rapidjson::Value& rows = dom4write["rows"];
    const int total = getIntJsonMember(dom4write, "total", 0);
    // The shortest of "total", 20 and the array's length decides: "total" 5 with 3 rows writes 3.
    // The index is unsigned, so it is widened to a signed type for the comparison; otherwise a
    // negative total would turn into a huge limit instead of writing no rows.
    for (rapidjson::SizeType i = 0; static_cast<long long>(i) < total && i < SEQUENCE_MAX_LINES && i < rows.Size(); ++i) {
      // The first row is written to step 1 without an append, and each later row appends its step
      // before filling it. Three rows therefore take two appends.
      if (i > 0) {
        status = ExecuteCommand(mHandle, 0, CMD_APPEND_DEFAULT_SEQUENCE_STEP);
        if (status != 0) {
          printErroMsg(static_cast<unsigned int>(status), "Refused: unable to insert new sequence");
          return static_cast<int>(status);
        }
      }
      const rapidjson::Value& row = rows[i];
      // Array rows count from 0 and table steps from 1, so rows[0] goes to step 1.
      const unsigned long step = i + 1;
      const ACE_CString type = getStringJsonMember(row, "Type", "Analysis");
      map.clear();
      map.bind("mRunType", new Parameter(0, 23, getRunTypeFromString(type.c_str()), 0.0, step, 0));
      map.bind("mRepeat", new Parameter(0, 24, getIntJsonMember(row, "Repeat", 0), 0.0, step, 0));
      // This value is fixed at 1 for every row and does not come from the file.
      map.bind("mCalib", new Parameter(0, 25, 1, 0.0, step, 0));
      map.bind("mStream", new Parameter(0, 22, getIntJsonMember(row, "Stream", 0), 0.0, step, 0));
      map.bind("mSolution", new Parameter(1, 1010, getIntJsonMember(row, "Slot", 0), 0.0, step, 0));
      // The flush time travels in the real-number argument, with the integer one left at 0. The
      // other parameters of the row do the opposite.
      map.bind("mFlushTime", new Parameter(0, 26, 0, getRealJsonMember(row, "Flush_time", 0.0), step, 0));
      status = writeParams(*map, mHandle);
      if (status != 0) {
        printErroMsg(static_cast<unsigned int>(status), "Refused: unable to set sequence line params");
        return static_cast<int>(status);
      }
    }
  }
  printErroMsg(0, "Success!");
  return 0;
}

// ---- calibration table ----

void SecCalibTbl::init(ParameterMap*, unsigned long aHandle) { mHandle = aHandle; }

int SecCalibTbl::parseFile(char* path) { return parseTableFile(path, dom4write); }

void SecCalibTbl::parseText(const char* data, std::size_t size) { parseTableText(data, size, dom4write); }

// Works in two passes: the first counts the peaks of the four channels, since "total" is added
// ahead of the rows, and the second reads each peak with its own request. With no peaks it still
// prints an empty "rows" array.
int SecCalibTbl::readGC() {
  unsigned long sum = 0;
  for (unsigned long c = 1; c <= 4; ++c) {
    unsigned long used = 0, maximum = 0;
    const unsigned long status = ReadProgramInfo(mHandle, 0, c, 1, &used, &maximum);
    // A channel whose peak table cannot be counted would print a partial table: end with the status.
    if (status != 0) return static_cast<int>(status);
    // The capped count is kept because the second pass loops over it, so "total" and the number of
    // rows agree. Counts of 3, 130, 0 and 0 are kept as 3, 100, 0 and 0, and give a total of 103.
    peakcount[c - 1] = used < CALIB_MAX_PEAKS ? used : CALIB_MAX_PEAKS;
    sum += peakcount[c - 1];
  }
  rapidjson::Document doc(rapidjson::kObjectType);
  Alloc& a = doc.GetAllocator();
  doc.AddMember("total", static_cast<unsigned>(sum), a);
  rapidjson::Value rows(rapidjson::kArrayType);
  for (unsigned long c = 1; c <= 4; ++c) {
    for (unsigned long k = 1; k <= peakcount[c - 1]; ++k) {
      PrivateMap map(25);
      for (int n = 0; n < 20; ++n) {
        char key[16];
        std::snprintf(key, sizeof key, "mNameC%d", n);
        // Each character of the name is a parameter of its own, numbered 1176 to 1195 for n from 0
        // to 19. The peak number k selects the table row.
        map.bind(key, new Parameter(c, 1176 + static_cast<unsigned long>(n), 0, 0.0, k, 0));
      }
      map.bind("mRT", new Parameter(c, 1196, 0, 0.0, k, 0));
      map.bind("mLevelAmt", new Parameter(c, 1230, 0, 0.0, k, 0));
      map.bind("mLinearCoef", new Parameter(c, 1242, 0, 0.0, k, 0));
      const unsigned long status = readParams(*map, mHandle);
      if (readFailed(status)) return static_cast<int>(status);
      rapidjson::Value row(rapidjson::kObjectType);
      row.AddMember("Channel", static_cast<unsigned>(c), a);
      row.AddMember("ID", static_cast<unsigned>(k), a);
      row.AddMember("PkName", rapidjson::Value(peakName(*map).c_str(), a), a);
      // The file shows the retention time multiplied by 60, so a stored 1.5 prints as 90.
      row.AddMember("Ret_time", jsonReal(getRealValue(*map, "mRT", 0.0) * 60), a);
      row.AddMember("Level_amt", jsonReal(getRealValue(*map, "mLevelAmt", 0.0)), a);
      row.AddMember("Linear", jsonReal(getRealValue(*map, "mLinearCoef", 0.0)), a);
      rows.PushBack(row, a);
    }
  }
  doc.AddMember("rows", rows, a);
  ::printJson(doc);
  return 0;
}

// Clears the calibration levels first and then writes one level amount per row. Of a row's members
// only "Channel", "ID" and "Level_amt" are used, so a printed table can be given back with its
// other columns, which are ignored.
int SecCalibTbl::writeGC() {
  if (!dom4write.IsObject() || !dom4write.HasMember("total")) {
    printErroMsg(2, "Format invalid");
    return -1;
  }
  unsigned long status = ExecuteCommand(mHandle, 0, CMD_PEKR_CLEAR_ALL_CALIBRATION_LEVELS);
  if (status != 0) {
    printErroMsg(static_cast<unsigned int>(status), "Refused: unable to clear original table");
    return static_cast<int>(status);
  }
  if (dom4write.HasMember("rows") && dom4write["rows"].IsArray()) {
    const rapidjson::Value& rows = dom4write["rows"];
    const int total = getIntJsonMember(dom4write, "total", 0);
    // A row skipped below still uses up one of the "total" rows: with "total" 2 and a malformed
    // first row, only the second is written.
    for (rapidjson::SizeType i = 0; static_cast<long long>(i) < total && i < CALIB_MAX_FILE_ROWS && i < rows.Size(); ++i) {
      const rapidjson::Value& row = rows[i];
      // The types are checked before the getters because rapidjson asserts on a mismatch.
      // "Channel" and "ID" must be written as integers, so 1.0 is skipped, while "Level_amt" may
      // be an integer or a real.
      if (!row.IsObject() || !row.HasMember("Channel") || !row["Channel"].IsInt() || !row.HasMember("ID") ||
          !row["ID"].IsInt() || !row.HasMember("Level_amt") || !row["Level_amt"].IsNumber())
        continue;
      // Channel and peak go to the server as given; it refuses the ones it does not have.
      const int channel = row["Channel"].GetInt();
      const int peak = row["ID"].GetInt();
      PrivateMap map(10);
      map.bind("mLvlamt", new Parameter(static_cast<unsigned long>(channel), 1230, 0, row["Level_amt"].GetDouble(),
                                        static_cast<unsigned long>(peak), 0));
      status = writeParams(*map, mHandle);
      if (status != 0) {
        char text[kTextSize];
        std::snprintf(text, sizeof text, "Refused: Unable to set new level for chan[%d] peak[%d]", channel, peak);
        printErroMsg(static_cast<unsigned int>(status), text);
        return static_cast<int>(status);
      }
    }
  }
  printErroMsg(0, "Success");
  return 0;
}
