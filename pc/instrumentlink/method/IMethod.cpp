/*
 * Builds, on the first call, one shared table that describes this front's three methods by name,
 * result and argument types.
 */
#include "IMethod.h"

const MemberTable& IMethod::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IMethod");
    t.method("OpenMethod", "Long", {{"strFile", "String"}, {"strErrMessage", "String"}});
    t.method("SaveMethod", "", {{"strFile", "String"}});
    t.method("GetExportName", "String", {{"lIndexExport", "EMethodIndexExport"}});
    return t;
  }();
  return table;
}
