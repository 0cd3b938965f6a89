#pragma once
// Every enumerator of the shared model enumerations by type, name and value, in declaration order
// (each type's -1 entry first). For read-outs and for checks against the data file.
#include <cstddef>
#include <cstdint>

struct SysEnumerator {
  const char* type;   // "SYS_BOARD_TYPE_t"
  const char* name;   // "SYS_BOARD_TYPE_FERRIMONT_e"
  std::int32_t value;
};

const SysEnumerator* sysEnumerators(std::size_t* count);
