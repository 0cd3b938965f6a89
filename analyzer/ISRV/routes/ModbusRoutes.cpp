// The Modbus server (Inst): the conversion table's records and size, the message counters and the
// table and line commands, registered by the Modbus service when it starts.
#include "Routes.h"

namespace psroutes {

Owner modbusOwner() {
  return Owner{"Modbus server",
               {{8004, 8004, "ReadMCTValue", "WriteMCTValue", {}, true},
                {8005, 8008, "ModbusCounter", nullptr, {}, true},
                {8012, 8012, "NrOfRowsInConvTable", nullptr, {}, true}},
               {{8001, "ClearModbusConvTable", true},
                {8002, "InstModbusSerialBreakConnection", true},
                {8003, "ModbusResetAllCounters", true},
                {8004, "WriteModbusConvTableToFlash", true}},
               nullptr};
}

}  // namespace psroutes
