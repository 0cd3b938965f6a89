#pragma once
// The Modbus benchmarks' table: registers 1-120 as Short rows, each on stored parameter 102.
#include "ModbusConvTable.h"

namespace benchmodbus {

inline void writeRead120Table() {
  for (unsigned a = 1; a <= 120; ++a) {
    WriteMCTValue(0, 40000 + a, 0);
    WriteMCTValue(2, a, 102);
    WriteMCTValue(3, a, eMBDataType_Short << 4);
  }
}

}  // namespace benchmodbus
