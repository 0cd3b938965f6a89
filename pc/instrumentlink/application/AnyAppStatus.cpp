/*
 * Builds, once on first use, the table naming the status object's properties, methods and event;
 * reading and writing the record itself is done inline in the class.
 */
#include "AnyAppStatus.h"

const MemberTable& CAnyAppStatus::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAnyAppStatus");
    t.property("AnalysisCounter", "Long");
    t.property("DigitalInput", "Boolean", MemberTable::Access::GetLet, {{"lIndex", "Long"}});
    t.property("SlotNum", "Byte").property("SlotName", "String");
    const MemberTable::Argument file{"nFile", "Integer"};
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {file}).method("DataGet", "", {file});
    t.event("DataChanged");
    return t;
  }();
  return table;
}
