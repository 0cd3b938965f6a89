/*
 * Converts the fixed-width texts of the start-run record, and saves, loads and reports changes for
 * the three choice records as one group. CInstSettings keeps no changed flag of its own: it asks
 * its records, which compare their bytes with a saved copy. Loading takes no such copy, so loaded
 * values can count as changes until RaiseDataChanged or SaveDataCopy runs. The member tables
 * describe the same properties by name and type.
 */
#include "InstSettings.h"

#include "Cp1252.h"
#include "RuntimeError.h"

#include <cstring>

// The 64 bytes are one character each in the record, but the UTF-8 result can be longer than 64
// bytes when it holds non-ASCII characters.
std::string CStartRun::getPadded(std::size_t offset) const {
  const std::string field(reinterpret_cast<const char*>(record_.data() + offset), kTextChars);
  return Cp1252::toUtf8(field);
}

// Converting before cutting makes the limit count record characters and keeps the cut from
// splitting a UTF-8 sequence. "abc" becomes 3 bytes and 61 blanks; 70 letters keep their first 64.
void CStartRun::letPadded(std::size_t offset, const std::string& utf8) {
  std::string bytes = Cp1252::fromUtf8(utf8);
  bytes.resize(kTextChars, ' ');
  std::memcpy(record_.data() + offset, bytes.data(), kTextChars);
}

bool CInstSettings::IsDataChanged(bool InclusiveSubParts) const {
  return InclusiveSubParts && (upload_.IsDataChanged() || download_.IsDataChanged() || startRun_.IsDataChanged());
}

// This object's event must come before the record's own call, which takes the new saved copy:
// after it IsDataChanged is false and the event would be lost.
void CInstSettings::RaiseDataChanged() {
  if (upload_.IsDataChanged()) events_.raise("DataChangedUpload", [](InstSettingsEvents& s) { s.DataChangedUpload(); });
  upload_.RaiseDataChanged();
  if (download_.IsDataChanged())
    events_.raise("DataChangedDownload", [](InstSettingsEvents& s) { s.DataChangedDownload(); });
  download_.RaiseDataChanged();
  if (startRun_.IsDataChanged())
    events_.raise("DataChangedStartRun", [](InstSettingsEvents& s) { s.DataChangedStartRun(); });
  startRun_.RaiseDataChanged();
}

void CInstSettings::DataPut(std::int16_t nFile, bool InclusiveSubParts) const {
  if (nFile <= 0 || !InclusiveSubParts) return;
  upload_.DataPut(nFile);
  download_.DataPut(nFile);
  startRun_.DataPut(nFile);
}

void CInstSettings::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0 || !InclusiveSubParts) return;
  upload_.DataGet(nFile);
  download_.DataGet(nFile);
  // Only the last record is guarded. A failure in Upload or Download still reaches the caller, and
  // what was read before a start-run failure stays in place.
  try {
    startRun_.DataGet(nFile);
  } catch (const RuntimeError&) {
    // The start-run record came last to the file; a file without it keeps the old choices.
  }
}

namespace {

void addRecordMethods(MemberTable& t) {
  t.method("IsDataChanged", "Boolean").method("DataPut", "", {{"nFile", "Integer"}});
  t.method("DataGet", "", {{"nFile", "Integer"}}).method("SaveDataCopy").method("RaiseDataChanged");
  t.event("DataChanged");
}

}  // namespace

// The table is built on the first call and shared by all objects of the class. Its order is
// independent of the byte layout: USBClient is listed before SiteInfo, though the record stores it
// after.
const MemberTable& CUploadDownload::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CUploadDownload");
    for (const char* name : {"InstMethod", "Automation", "Application", "ModbusConvTable", "ChromData", "FTPClient",
                             "USBClient", "SiteInfo", "Solution"})
      t.property(name, "Boolean");
    addRecordMethods(t);
    return t;
  }();
  return table;
}

// The types follow the field widths: "Integer" for 16 bits, "Long" for the 32 bits of KeepRuns. A
// property's type here has to change together with its accessor in the class.
const MemberTable& CStartRun::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CStartRun");
    for (const char* name : {"FullAutomation", "ExecuteCalibBlock", "ExecuteVerifBlock", "ExecuteSingleLine"})
      t.property(name, "Boolean");
    t.property("SingleLineRunNumber", "Integer");
    for (const char* name : {"SingleRunWithoutRunType", "RecalcSingleRun", "RecalcSequence"}) t.property(name, "Boolean");
    t.property("SampleType", "Integer").property("CalLevel", "Integer").property("StreamNr", "Integer");
    t.property("KeepRuns", "Long").property("ExportFile", "String").property("ChromFilePrefix", "String");
    t.property("RFCalcMode", "Integer").property("Replicates", "Integer").property("CurrentReplicate", "Integer");
    t.property("InitialRFRun", "Boolean").property("ManuallyStreamSelected", "Integer");
    t.property("RecalcCalibrationCurve", "Boolean");
    t.property("CalibCurveAction", "String").property("UseRealTime", "Boolean");
    addRecordMethods(t);
    return t;
  }();
  return table;
}

// The three records are get-only: callers change the fields inside them but cannot put another
// record in their place.
const MemberTable& CInstSettings::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CInstSettings");
    t.property("Upload", "CUploadDownload", MemberTable::Access::GetOnly);
    t.property("Download", "CUploadDownload", MemberTable::Access::GetOnly);
    t.property("StartRun", "CStartRun", MemberTable::Access::GetOnly);
    t.method("IsDataChanged", "Boolean", {{"InclusiveSubParts", "Boolean"}});
    t.method("DataPut", "", {{"nFile", "Integer"}, {"InclusiveSubParts", "Boolean"}});
    t.method("DataGet", "", {{"nFile", "Integer"}, {"InclusiveSubParts", "Boolean"}});
    t.method("RaiseDataChanged");
    t.event("DataChangedUpload").event("DataChangedDownload").event("DataChangedStartRun");
    return t;
  }();
  return table;
}
