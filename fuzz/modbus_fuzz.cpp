// Bytes as a Modbus master would send them: through the RTU, ASCII or MBAP framing core, the request
// processing, the conversion table and the register encodings, with the stand-in parameter server
// behind. The first bytes choose the transport, the convention, the word orders and the shift, and
// build a small table; the rest is the byte stream, cut into frames as a line or socket would.
#include <ace/Log_Msg.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "InstServer.h"
#include "IpParams.h"
#include "ModbusConvTable.h"
#include "ModbusFraming.h"
#include "ModbusServer.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"

namespace {

unsigned long gHandle = 0;

bool quiet() {
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  setenv("ANALYZER_ROOT", "/tmp/modbus-fuzz-root", 0);
  InstServiceInit();
  return true;
}

// Parameters the rows may bind: reals, integers, a text character, a command and unknown numbers.
const std::uint32_t kTargets[] = {1, 39, 100, 102, 1176, 2001, 2005, 41, 0, 99999};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = quiet();
  (void)ready;
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const ModbusTransport& t = (mode & 3) == 0 ? kModbusRtu : (mode & 3) == 1 ? kModbusAscii : kModbusTcp;
  IpParamsModbusProtocolModeSet((mode >> 2) & 1);
  IpParamsModbusLongTypeSet((mode >> 3) & 1);
  IpParamsModbusRealTypeSet((mode >> 4) & 1);
  IpParamsModbusShiftRegistersSet(static_cast<int>((mode >> 5) % 3) - 1);
  IpParamsModbusSlaveAddressSet(1);

  // Table: up to 15 rows of 5 bytes (address 16 bits, target, conversion 16 bits).
  ClearModbusConvTable();
  size_t pos = 2;
  const unsigned rows = data[1] & 0x0F;
  for (unsigned i = 0; i < rows && pos + 5 <= size; ++i, pos += 5) {
    const unsigned address = (static_cast<unsigned>(data[pos]) << 8 | data[pos + 1]) % 50000;
    WriteMCTValue(0, address, (data[1] & 0x10) ? 0 : i + 1);
    const unsigned row = NrOfRowsInConvTable();
    WriteMCTValue(2, row, kTargets[data[pos + 2] % (sizeof kTargets / sizeof kTargets[0])]);
    WriteMCTValue(3, row, static_cast<unsigned>(data[pos + 3]) | static_cast<unsigned>(data[pos + 4]) << 16);
  }

  char name[] = "user";
  char credential[] = "";
  if (gHandle == 0 && EstablishConnection(PS_CLASS_READER_PLUS, name, credential, &gHandle) != 0) abort();
  ModbusFrameAssembler assembler(t);
  ModbusFrameRules rules;
  rules.daniel = IpParamsModbusProtocolModeGet() == 1;
  const size_t chunk = (data[1] >> 5) + 1;
  while (pos < size) {
    const size_t n = size - pos < chunk ? size - pos : chunk;
    pos += assembler.append(data + pos, n);
    for (int guard = 0; guard < 1000; ++guard) {
      const auto r = assembler.next(rules);
      if (r == ModbusFrameAssembler::Result::Incomplete) break;
      if (r == ModbusFrameAssembler::Result::Dropped) {
        if (&t != &kModbusAscii) assembler.clear();
        continue;
      }
      ModbusRequest req;
      if (t.check(assembler.frame().data(), assembler.frame().size(), 1, req) != 0) continue;
      std::uint8_t response[MODBUS_PDU_BUFFER];
      ModbusRequestRights rights;
      rights.write = (mode & 0x80) != 0;
      const size_t length = ModbusProcessPdu(gHandle, req.pdu.data(), req.pdu.size(), response, false, rights);
      if (length > MODBUS_PDU_BUFFER) abort();
      std::vector<std::uint8_t> out;
      t.build(req.slave, response, length, req.mbap, out);
    }
    if (assembler.room() == 0) assembler.clear();
  }
  psstandin::reset();
  gHandle = 0;
  return 0;
}
