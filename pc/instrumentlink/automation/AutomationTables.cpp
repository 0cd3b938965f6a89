/*
 * Describes the members of the sequence and block tables, their settings and their lines, and
 * copies one line onto another. Two helpers supply what the descriptions share: one for single
 * records, one for whole tables. Each description is built on first use and then kept for all
 * objects of its class. Offsets and storage are fixed in the class declarations, so a new field
 * has to be entered in both places.
 */
#include "AutomationTables.h"
#include "MemberArguments.h"

#include "RuntimeError.h"

#include <string>

namespace {

// Adds what every single record offers besides its properties. lineClass is the type Copy takes as
// its source; the settings classes pass null because they have no Copy.
void recordMembers(MemberTable& t, const char* lineClass) {
  t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
  if (lineClass != nullptr) t.method("Copy", "", {{"Source", lineClass}});
  t.event("DataChanged");
}

// Serves both tables, which differ only in the three class names. Prop and Table are read-only
// since a table creates its parts itself and never replaces them, though the parts can still be
// changed.
MemberTable tableMembers(const char* className, const char* propClass, const char* lineClass) {
  MemberTable t(className);
  t.property("Prop", propClass, Access::GetOnly);
  t.property("Table", lineClass, Access::GetOnly, {{"lIndex", "Long"}});
  // Unlike the single records, a table takes a further argument that decides whether the settings
  // and lines are included.
  t.method("IsDataChanged", "Boolean", {kSubPartsArg})
      .method("DataPut", "", {kFileArg, kSubPartsArg})
      .method("DataGet", "", {kFileArg, kSubPartsArg});
  t.event("DataChanged").event("DataChangedProp").event("DataChangedTable", {{"lIndex", "Long"}});
  return t;
}

}  // namespace

const MemberTable& CAutomMainRecord::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAutomMainRecord");
    t.property("RunType", "Integer").property("Replicates", "Long").property("CalLevel", "Integer");
    t.property("Stream", "Integer").property("FlushTime", "Double").property("Slot", "Integer");
    recordMembers(t, "CAutomMainRecord");
    return t;
  }();
  return table;
}

void CAutomMainRecord::Copy(const ComRef<CAutomMainRecord>& Source) {
  // Must stay ahead of the first assignment, so that a missing Source cannot leave the line half
  // copied.
  if (!Source) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "Copy");
  // Goes field by field and not by whole record: the six fields cover bytes 0 to 19 of the 22, and
  // the last two keep this line's content.
  RunType(Source->RunType());
  Replicates(Source->Replicates());
  CalLevel(Source->CalLevel());
  Stream(Source->Stream());
  FlushTime(Source->FlushTime());
  Slot(Source->Slot());
}

const MemberTable& CAutomationMainProp::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAutomationMainProp");
    t.property("AutoStart", "Boolean").property("EndLessSeq", "Boolean").property("Repeats", "Long");
    t.property("TimeRunCycle", "Double").property("IgnoreCycleTimeCalVerf", "Boolean");
    t.property("StreamHomePos", "Integer").property("RunTypeNonAddressable", "Integer");
    t.property("CalLevelNonAddressable", "Integer").property("StreamAhead", "Boolean");
    t.property("RFCalcTypeNonAddr", "Integer").property("ReplicatesNonAddr", "Integer");
    t.property("CurrentReplicateNonAddr", "Integer");
    // Null, because the settings have no Copy to describe.
    recordMembers(t, nullptr);
    return t;
  }();
  return table;
}

const MemberTable& CAutomationVCRecord::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAutomationVCRecord");
    t.property("Replicates", "Long").property("CalLevel", "Integer").property("Stream", "Integer");
    t.property("FlushTime", "Double").property("RFCalcType", "Integer").property("Slot", "Integer");
    recordMembers(t, "CAutomationVCRecord");
    return t;
  }();
  return table;
}

void CAutomationVCRecord::Copy(const ComRef<CAutomationVCRecord>& Source) {
  if (!Source) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "Copy");
  // These six fields fill all 20 bytes of the record, so nothing of the old line remains. A field
  // added to the class must be copied here as well.
  Replicates(Source->Replicates());
  CalLevel(Source->CalLevel());
  Stream(Source->Stream());
  FlushTime(Source->FlushTime());
  RFCalcType(Source->RFCalcType());
  Slot(Source->Slot());
}

const MemberTable& CAutomationVCProp::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAutomationVCProp");
    t.property("StartOnSeqStart", "Boolean").property("BlockCriteria", "Integer");
    t.property("OnRunsPerformed", "Long").property("OnTimeElapsed", "Double").property("OnFailure", "Boolean");
    t.property("CalFixedHour", "Integer").property("CalFixedMinute", "Integer").property("CalOnceEveryDays", "Integer");
    recordMembers(t, nullptr);
    return t;
  }();
  return table;
}

const MemberTable& CAutomationMain::memberTable() const {
  // The names must match those of the property and line classes given to the table template for
  // this class.
  static const MemberTable table = tableMembers("CAutomationMain", "CAutomationMainProp", "CAutomMainRecord");
  return table;
}

const MemberTable& CAutomationVC::memberTable() const {
  static const MemberTable table = tableMembers("CAutomationVC", "CAutomationVCProp", "CAutomationVCRecord");
  return table;
}
