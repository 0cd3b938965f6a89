/*
 * Keeps the Modbus settings and conversion table in one per-thread SharedModule, so both share a
 * single user count.
 */
#include "ModbusTableModule.h"

#include "SharedModule.h"

namespace ModbusTable {

namespace {
using State = SharedModule<CModbusSettings, CModbusTable>;
State& state() {
  thread_local State s("ModbusTable");
  return s;
}
}  // namespace

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

// The Get index is the type's place in State's list, so reordering that list means changing both
// getters.
ComRef<CModbusSettings> GetModbusSettings() { return state().Get<0>(); }
ComRef<CModbusTable> GetModbusTable() { return state().Get<1>(); }

}  // namespace ModbusTable
