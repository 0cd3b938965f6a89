// The data stream (DataStream): run time, status recording, simulation factors, the Modbus chromatogram
// feed and the chromatogram pointers, registered by the data stream when it starts.
#include "Routes.h"

namespace psroutes {

Owner dataStreamOwner() {
  return Owner{"data stream",
               {{161, 161, "GetActualRunTime", nullptr, {}, true},
                {222, 222, "GetStatusRecordingParam", "SelectStatusRecordingParam", {}, true},
                {512, 512, "DataStreamActiveCheck", nullptr, {}, true},
                {513, 513, "DataStreamActiveIpAddressGet", nullptr, {}, true},
                {1450, 1460, "SimulationFactor", "SimulationFactor", {}, true},
                {8013, 8013, nullptr, "SetModbusChannel", {}, true},
                {8014, 8014, nullptr, "SetModbusDataRate", {}, true},
                {8015, 8015, nullptr, "SetModbusOffsetPointSec", {}, true},
                {8016, 8016, "ReadModbusChromData", nullptr, {}, true}},
               {{10000, "ResetChromReadPointer", true}, {10001, "ResetChromReadAndWritePointer", true}},
               nullptr};
}

}  // namespace psroutes
