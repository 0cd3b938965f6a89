/*
 * Answers the parameter database's integer and streamer-type calls from one shared map keyed by
 * channel and index, so a value written through either pair is read back by the other. Reading an
 * absent key inserts 0 and returns it.
 */
#include "FakeParameterShell.h"

#include "PdbshBridge.h"

namespace hdwtest {
std::map<std::pair<int, int>, int>& storedItems() {
  static std::map<std::pair<int, int>, int> items;
  return items;
}
}  // namespace hdwtest

using hdwtest::storedItems;

i_t PDBSH_ReadInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index) { return storedItems()[{s_Channel, s_Index}]; }
void PDBSH_WriteInteger(i_t s_Channel, SYS_PDB_INDEX_t s_Index, i_t s_IntegerVal) {
  storedItems()[{s_Channel, s_Index}] = s_IntegerVal;
}
SYS_STREAMER_TYPE_t PDBSH_ReadStreamerType(i_t s_Channel, SYS_PDB_INDEX_t s_Index) {
  return static_cast<SYS_STREAMER_TYPE_t>(storedItems()[{s_Channel, s_Index}]);
}
void PDBSH_WriteStreamerType(i_t s_Channel, SYS_PDB_INDEX_t s_Index, SYS_STREAMER_TYPE_t s_StreamerType) {
  storedItems()[{s_Channel, s_Index}] = s_StreamerType;
}
