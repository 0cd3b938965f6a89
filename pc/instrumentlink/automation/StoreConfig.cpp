/*
 * Lists the record's properties, methods and event by name and type name for callers of
 * memberTable().
 */
#include "StoreConfig.h"

const MemberTable& CKeldaDStoreConfig::memberTable() const {
  // Built on the first call and shared by every instance, so the returned reference outlives the
  // object.
  static const MemberTable table = [] {
    const MemberTable::Argument file{"nFile", "Integer"};
    MemberTable t("CKeldaDStoreConfig");
    t.property("SVER", "Integer").property("Configured", "Boolean").property("InstType", "Integer");
    t.property("Serial", "String").property("Title", "String").property("Caption3", "String");
    t.method("IsDataChanged", "Boolean").method("DataPut", "", {file}).method("DataGet", "", {file});
    t.event("DataChanged");
    return t;
  }();
  return table;
}
