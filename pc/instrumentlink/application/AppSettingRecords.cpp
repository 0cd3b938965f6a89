/*
 * Publishes, for each setting record, a table of its properties, methods and event by name and
 * type, and supplies the resets and range-checked setters that are more than plain field access.
 * The values live in fixed-offset record bytes, so the tables describe members while the accessors
 * move data. The resets overwrite a few marker fields and leave the rest of the record as it was.
 * The gas component constants differ from the others: they span two records, and the revision byte
 * in the first decides whether the second takes part in file reads and copies.
 */
#include "AppSettingRecords.h"
#include "MemberArguments.h"

#include <algorithm>
#include <limits>

namespace {

// Adds the name and type pairs in list order and hands back the same table, so a call can be
// chained.
MemberTable& properties(MemberTable& t, std::initializer_list<std::pair<const char*, const char*>> list) {
  for (const auto& p : list) t.property(p.first, p.second);
  return t;
}
void dataMethods(MemberTable& t) {
  t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
}
// The argument type is the class name behind an underscore: CAAAlarmRec gives _CAAAlarmRec.
void copyMethod(MemberTable& t, const std::string& className) {
  t.method("Copy", "", {{"Source", "_" + className}});
}

}  // namespace

// Raises error 91. The copy routines call it before they assign anything, so the target keeps its
// contents.
void appRecord::throwNoSource(const char* className) {
  throw RuntimeError(91, std::string(className) + ".Copy without a Source object");
}

// ---- CAAAnalogInput

const MemberTable& CAAAnalogInput::memberTable() const {
  // Built by the lambda on the first call and then shared by all instances; the other memberTable
  // methods follow the same pattern. A property added to the class has to be listed here as well
  // to appear in the table.
  static const MemberTable table = [] {
    MemberTable t("CAAAnalogInput");
    properties(t, {{"Offset", "Double"}, {"ScaleFac", "Double"}});
    dataMethods(t);
    t.method("SetUnused").event("DataChanged");
    return t;
  }();
  return table;
}

// Leaves a neutral scaling, offset 0 and factor 1. Bytes 16 to 31 of the record are not touched.
void CAAAnalogInput::SetUnused() {
  Offset(0.0);
  ScaleFac(1.0);
}

// ---- CAADigitalInput

const MemberTable& CAADigitalInput::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAADigitalInput");
    properties(t, {{"DIAssignedFunction", "Byte"}, {"DInumber", "Integer"}, {"DISeqLine", "Integer"}});
    dataMethods(t);
    t.method("SetUnused").event("DataChanged");
    return t;
  }();
  return table;
}

// The line number goes back to 1, not 0 like the other two fields.
void CAADigitalInput::SetUnused() {
  DIAssignedFunction(0);
  DInumber(0);
  DISeqLine(1);
}

// ---- CAATXEvents

const MemberTable& CAATXEvents::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAATXEvents");
    properties(t, {{"EventID", "Integer"}, {"ActionTimeSeconds", "Integer"}, {"RelayNr", "Byte"},
                   {"RelayActivated", "Boolean"}});
    dataMethods(t);
    t.method("SetUnused");
    copyMethod(t, "CAATXEvents");
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// EventID alone marks the entry; time and relay fields keep their old values, so they say nothing
// about whether it is in use.
void CAATXEvents::SetUnused() { EventID(-1); }

// ---- CAAAlarmRec

const MemberTable& CAAAlarmRec::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAAAlarmRec");
    properties(t, {{"Enabled", "Boolean"}, {"ParamType", "Byte"}, {"CompID", "Integer"}, {"MinimumValue", "Double"},
                   {"MaximumValue", "Double"}, {"OutOnSampleType", "Integer"}, {"OutOnAllSampleTypes", "Boolean"},
                   {"InvertAlarm", "Boolean"}, {"InvertRelay", "Boolean"}, {"ToRelay", "Boolean"},
                   {"RelayNr", "Byte"}});
    dataMethods(t);
    copyMethod(t, "CAAAlarmRec");
    t.method("SetUnused").event("DataChanged");
    return t;
  }();
  return table;
}

// Limits, relay and sample type settings survive the reset.
void CAAAlarmRec::SetUnused() {
  Enabled(false);
  CompID(-1);
}

// ---- CAAVerificationRec

const MemberTable& CAAVerificationRec::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAAVerificationRec");
    // CompID is a 32-bit Long here, against 16 bits in the alarm record, which puts the limits at
    // offsets 7 and 15 instead of 5 and 13.
    properties(t, {{"Enabled", "Boolean"}, {"ParamType", "Byte"}, {"CompID", "Long"}, {"MinimumValue", "Double"},
                   {"MaximumValue", "Double"}});
    dataMethods(t);
    copyMethod(t, "CAAVerificationRec");
    t.method("SetUnused").event("DataChanged");
    return t;
  }();
  return table;
}

void CAAVerificationRec::SetUnused() {
  Enabled(false);
  CompID(-1);
}

// ---- CAAAnalogOutRec

const MemberTable& CAAAnalogOutRec::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAAAnalogOutRec");
    properties(t, {{"Enabled", "Boolean"}, {"ParamType", "Byte"}, {"CompID", "Integer"}, {"AnalogChan", "EChannel"},
                   {"LowSignal", "Single"}, {"HighSignal", "Single"}, {"LowConc", "Double"}, {"HighConc", "Double"},
                   {"OutOnSampleType", "Integer"}, {"StartupSignal", "Single"}});
    dataMethods(t);
    copyMethod(t, "CAAAnalogOutRec");
    t.method("SetUnused").event("DataChanged");
    return t;
  }();
  return table;
}

// The test must precede the narrowing cast, which would turn 256 into channel 0 and -1 into 255. A
// rejected value leaves the record unchanged.
void CAAAnalogOutRec::AnalogChan(std::int32_t value) {
  if (value < 0 || value > 255) throw RuntimeError(RuntimeError::Overflow, "AnalogChan " + std::to_string(value));
  record_.letByte(5, static_cast<std::uint8_t>(value));
}

void CAAAnalogOutRec::SetUnused() {
  Enabled(false);
  CompID(-1);
}

// ---- CAANormRec

const MemberTable& CAANormRec::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAANormRec");
    properties(t, {{"Enabled", "Boolean"}, {"PkName", "String"}, {"PkID", "Integer"}, {"Channel", "EChannel"},
                   {"Ignore", "Boolean"}, {"BridgeCompNr", "Integer"}, {"EstimatedConc", "Boolean"},
                   {"EstConc", "Double"}, {"TestConc", "Double"}, {"PEKRPkTableNr", "Integer"},
                   {"EqualsOtherPeakNr", "Integer"}, {"EqualsOtherPeakConcPerc", "Double"}, {"GroupNr", "Integer"},
                   {"IndexUnnorm", "Integer"}, {"ExcludeFromC6Summation", "Boolean"}, {"IsUsd", "Boolean"}});
    dataMethods(t);
    copyMethod(t, "CAANormRec");
    t.method("SetUnused").event("DataChanged");
    return t;
  }();
  return table;
}

// Without the test, 40000 would be stored as -25536.
void CAANormRec::Channel(std::int32_t value) {
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    throw RuntimeError(RuntimeError::Overflow, "Channel " + std::to_string(value));
  record_.letInt16(24, static_cast<std::int16_t>(value));
}

void CAANormRec::SetUnused() {
  Enabled(false);
  // Offset 24 is the Channel field, which then reads back as -1. PkID and PkName stay.
  record_.letInt16(24, -1);
}

// ---- CAAEnergyMeasurement

const MemberTable& CAAEnergyMeasurement::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAAEnergyMeasurement");
    properties(t, {{"MethodMode", "Integer"}, {"TotalComp", "Integer"}, {"RefPressure", "Double"},
                   {"RefTemp", "Double"}, {"CombustionTemp", "Double"}, {"BasePressure", "Double"},
                   {"BaseTemp", "Double"}, {"WaterAmount", "Double"}, {"PWaterConstant", "Double"},
                   {"SaturatedWaterConstant", "Double"}, {"Zair", "Double"}, {"CalorieUnits", "Integer"},
                   {"CalorieUnits_gpa", "Integer"}, {"CalorieUnits_gpa_mass", "Integer"}});
    dataMethods(t);
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// ---- CAAEMCompConstRec

const MemberTable& CAAEMCompConstRec::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAAEMCompConstRec");
    properties(t, {{"Enabled", "Boolean"}, {"Index", "Integer"}});
    // These names are all Double but come from both records: Hs_iso lies in the base record,
    // Hs_m_iso in the extension.
    for (const char* name :
         {"Hs_iso", "Hi_iso", "SF_iso", "Hi_m_iso", "Hs_m_iso", "Hi_mol_iso", "Hs_mol_iso", "Hv_gpa_gross", "SF_gpa",
          "hv_gpa_net", "gpa_volume_factor", "Hv_m_gpa_gross", "Hv_m_gpa_net", "Hv_astm_gross", "SF_astm",
          "hv_astm_net", "astm_volume_factor", "Hv_mol_astm_gross", "Hv_mol_astm_net", "Hv_m_astm_gross"})
      t.property(name, "Double");
    properties(t, {{"Bj", "Integer"}, {"Hv_m_astm_net", "Double"}, {"MW", "Double"}, {"Density", "Double"},
                   {"CompType", "EAnyAppComponent"}, {"revision", "Byte"}, {"IsUsed", "Boolean"},
                   {"PkName", "String"}});
    dataMethods(t);
    copyMethod(t, "CAAEMCompConstRec");
    t.method("SetUnused").method("CleanUp").event("DataChanged");
    return t;
  }();
  return table;
}

void CAAEMCompConstRec::DataPut(std::int16_t nFile) {
  // Set before the base record is written, because this byte in the file tells DataGet that 256
  // extension bytes follow the 129 base bytes.
  revision(1);
  if (nFile <= 0) return;
  PutRecord(nFile);
  FileNumbers::PutBytes(nFile, ext_.data(), ext_.size());
}

void CAAEMCompConstRec::DataGet(std::int16_t nFile) {
  if (nFile <= 0) return;
  GetRecord(nFile);
  // The revision tested is the one just read from the file. For any other value the read ends
  // after the base record.
  if (revision() == 1) FileNumbers::GetBytes(nFile, ext_.data(), ext_.size());
}

void CAAEMCompConstRec::Copy(const ComRef<CAAEMCompConstRec>& Source) {
  if (!Source) appRecord::throwNoSource("CAAEMCompConstRec");
  if (revision() == 1) {
    if (Source->revision() == 1)
      ext_ = Source->ext_;
    else
      ext_.clear();
  }
  // Comes last because it replaces this object's revision with Source's, and the test above needs
  // the revision held before the copy.
  record_ = Source->record_;
}

// Touches the base record only; the constants and the extension stay, unlike in CleanUp.
void CAAEMCompConstRec::SetUnused() {
  Enabled(false);
  Index(-1);
}

void CAAEMCompConstRec::CleanUp() {
  // Every value field 0: IsUsed (110) and Spare (112..) stay.
  std::fill(record_.data(), record_.data() + 110, std::uint8_t{0});
  // Index and revision lie inside the range just zeroed, so both must be set after the fill.
  Index(-1);
  revision(1);
  // A plain assignment of "": 20 blanks, no NUL.
  std::memset(ext_.data(), ' ', 20);
  // Covers the ten doubles at 20 to 99 and Bj at 100 and 101; the extension bytes from 102 on are
  // kept.
  std::fill(ext_.data() + 20, ext_.data() + 102, std::uint8_t{0});
}
