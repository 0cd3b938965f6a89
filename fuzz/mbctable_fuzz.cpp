// MBCTABLE.DAT as it may be found after a crash or from elsewhere: loaded, then every address rule
// walked over what was loaded.
#include <ace/Log_Msg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "IpParams.h"
#include "ModbusConvTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process number in the path keeps parallel runs from overwriting each other's table; the
  // variable must be set before the table path is asked for.
  static const std::string root = [] {
    ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
    const std::string dir = "/tmp/mbctable-fuzz-" + std::to_string(::getpid());
    setenv("ANALYZER_ROOT", dir.c_str(), 1);
    std::filesystem::create_directories(dir + "/var/halvex");
    return dir;
  }();
  FILE* f = std::fopen(ModbusConvTablePath().c_str(), "wb");
  if (f == nullptr) abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // The mode comes from the input's length, so the file holds the input unaltered.
  IpParamsModbusProtocolModeSet(size & 1);
  if (ReadModbusConvTableFromFlash() == 0) {
    const unsigned n = NrOfRowsInConvTable();
    xModbusConvTableRec r{};
    // Rows count from 1, and every row up to the reported number must be readable.
    for (unsigned row = 1; row <= n; ++row) {
      if (!ModbusConvTableRow(row, r)) abort();
      // Drops the leading digit of a five-digit address: 40001 becomes 1.
      const unsigned rel = r.ulModbusAddress % 10000;
      for (unsigned type = 0; type < 4; ++type) {
        // The count runs from 1 to 130: row 129 gives 130, row 130 gives 1.
        AddressesAvailableInISRV(rel, 1 + row % 130, type);
        IsValidRegisterRange(static_cast<int>(rel), static_cast<int>(1 + row % 130), type);
      }
      unsigned v = 0;
      ReadMCTValue(0, r.ulModbusAddress, &v);
    }
    // A table that loaded must also be writable again.
    if (WriteModbusConvTableToFlash() != 0) abort();
  }
  return 0;
}
