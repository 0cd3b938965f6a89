// The Modbus table file (.kmbs): the 272-byte header, the settings and the table with its 1000 lines.
#include "FileHeader.h"
#include "NeededObject.h"
#include "FileNumbers.h"
#include "MainServer.h"
#include "ModbusTableModule.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

namespace ModbusTable {

std::int32_t OpenModbusTable(const std::string& strFile, std::string& strErrMessage) {
  // Tested ahead of the try block so that an absent file gives 1 with its own text, and not the -1
  // of a run-time error.
  if (!PcFileIo::FileExists(strFile)) {
    strErrMessage = "Can't open modbus conversion table file " + strFile;
    return 1;
  }
  try {
    const auto settings = needed(GetModbusSettings(), "ModbusTable module not initialised");
    const auto table = needed(GetModbusTable(), "ModbusTable module not initialised");
    // Stays 1 when the header is refused, since the reading step then returns early without
    // throwing; only a complete read sets it to 0.
    std::int32_t result = 1;
    PcFileIo::Read(strFile, kFileSize, [&](std::int16_t nFile) {
      CKeldaDFileHeader header;
      if (!header.ReadDataAndValidate(nFile, ftMODBUSTable, fvMODBUSTable, strErrMessage)) return;
      // Both records must be there whole before either changes.
      const std::size_t records = kFileSize - CKeldaDFileHeader::kHeaderLen;
      // The table's DataGet checks its own length too, but by then the settings would already be
      // overwritten.
      if (FileNumbers::Remaining(nFile) < static_cast<std::int64_t>(records))
        throw RuntimeError(RuntimeError::InputPastEndOfFile,
                           std::to_string(FileNumbers::Length(nFile)) + " of " + std::to_string(kFileSize) + " bytes");
      settings->DataGet(nFile);
      table->DataGet(nFile, true);
      result = 0;
    });
    return result;
  } catch (const RuntimeError& e) {
    strErrMessage = PcFileIo::RuntimeErrorMessage("OpenModbusTable", e);
    return -1;
  }
}

void SaveModbusTable(const std::string& strFile) {
  try {
    const auto settings = needed(GetModbusSettings(), "ModbusTable module not initialised");
    const auto table = needed(GetModbusTable(), "ModbusTable module not initialised");
    // The objects are fetched before Save starts, and the header is filled in outside the writing
    // step, which then only puts finished records.
    CKeldaDFileHeader header;
    header.Initialize(ftMODBUSTable, fvMODBUSTable, OleDate::Now(), "");
    PcFileIo::Save(strFile, [&](std::int16_t nFile) {
      // The order must match the reads in OpenModbusTable. Passing true adds the 1000 lines;
      // without them the file would fail the length check there.
      header.DataPut(nFile);
      settings->DataPut(nFile);
      table->DataPut(nFile, true);
    });
  } catch (const RuntimeError& e) {
    MainServer::RaiseMessage(PcFileIo::RuntimeErrorMessage("SaveModbusTable", e), MainServer::kError);
  }
}

}  // namespace ModbusTable
