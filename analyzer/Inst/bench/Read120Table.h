#pragma once
// The Modbus benchmarks' read of 120 holding registers: the table (registers 1-120 as Short rows, each
// on stored parameter 102) and the server's own work for the request, without the transport.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ModbusConvTable.h"
#include "ModbusServer.h"
#include "ParameterServerServices.h"

namespace benchmodbus {

inline void writeRead120Table() {
  for (unsigned a = 1; a <= 120; ++a) {
    WriteMCTValue(0, 40000 + a, 0);
    WriteMCTValue(2, a, 102);
    WriteMCTValue(3, a, eMBDataType_Short << 4);
  }
}

// The request's PDU (function 3, registers 1-120) through ModbusProcessPdu, on a connection of the
// parameter server the program links; the table written beforehand.
inline void runRead120Pdu(benchmark::State& state) {
  unsigned long handle = 0;
  char name[] = "bench";
  char credential[] = "";
  if (EstablishConnection(PS_CLASS_READER_PLUS, name, credential, &handle) != 0) {
    state.SkipWithError("no parameter server connection");
    return;
  }
  const std::uint8_t pdu[] = {0x03, 0x00, 0x01, 0x00, 0x78};
  std::uint8_t response[MODBUS_PDU_BUFFER];
  const ModbusRequestRights rights{};
  for (auto _ : state) {
    if (ModbusProcessPdu(handle, pdu, sizeof pdu, response, false, rights) != 2 + 240) {
      state.SkipWithError("not answered with 120 registers");
      break;
    }
    benchmark::DoNotOptimize(response);
  }
  BreakConnection(handle);
}

}  // namespace benchmodbus
