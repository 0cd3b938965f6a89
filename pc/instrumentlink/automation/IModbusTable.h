#pragma once
// The Modbus table front: opens and saves the Modbus table file for the module's shared settings
// and table; it holds no data of its own.
#include "ComObject.h"
#include "MemberTable.h"

#include <cstdint>
#include <string>

class IModbusTable : public ComObject {
 public:
  const MemberTable& memberTable() const override;
  // 0 read, 1 not read (missing file or refused header), -1 run-time error; the message of a
  // failure in strErrMessage.
  std::int32_t OpenModbusTable(const std::string& strFile, std::string& strErrMessage);
  // Failures are raised as the root object's Message with the critical style.
  void SaveModbusTable(const std::string& strFile);
};
