/*
 * Forwards opening and saving of the Modbus table file to the ModbusTable module, passing its
 * result and message through unchanged, and describes both calls in a member table built once for
 * all instances.
 */
#include "IModbusTable.h"

#include "ModbusTableModule.h"

const MemberTable& IModbusTable::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IModbusTable");
    t.method("OpenModbusTable", "Long", {{"strFile", "String"}, {"strErrMessage", "String"}});
    t.method("SaveModbusTable", "", {{"strFile", "String"}});
    return t;
  }();
  return table;
}

std::int32_t IModbusTable::OpenModbusTable(const std::string& strFile, std::string& strErrMessage) {
  return ModbusTable::OpenModbusTable(strFile, strErrMessage);
}

void IModbusTable::SaveModbusTable(const std::string& strFile) { ModbusTable::SaveModbusTable(strFile); }
