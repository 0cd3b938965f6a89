/*
 * Steps past one register row; bit types return first. A Float at 7000 gives 7001 under protocol
 * 1, otherwise 7002.
 */
#include "RegisterWidth.h"

namespace workbench::modbus {

std::int64_t GetNextRegAddress(std::int64_t address, std::int32_t regType, std::int32_t dataType,
                               std::int16_t protocol) {
  if (regType == 0 || regType == 1) return address + 1;
  if (protocol == 1 && address >= 5000) return address + 1;
  return address + (dataType == 2 || dataType == 3 ? 2 : 1);
}

}  // namespace workbench::modbus
