#pragma once
// How many registers a row's value takes, as the address after it: the one rule the clash check,
// the line operations and the map wizard count register addresses by.
#include <cstdint>

namespace workbench::modbus {

// The address after a register row by its width: coils and inputs 1; under the Daniel convention
// (protocol 1) 1 from address 5000 on; otherwise 2 for Int32 and Float (data types 2 and 3), else 1.
std::int64_t GetNextRegAddress(std::int64_t address, std::int32_t regType, std::int32_t dataType,
                               std::int16_t protocol);

}  // namespace workbench::modbus
