#pragma once
// Module ModbusTable: the shared Modbus settings and conversion table, created by the first user and
// released by the last, per thread; their transfers to and from the analyser and their file (.kmbs).
#include "ComObject.h"
#include "ModbusTableObjects.h"

#include <cstdint>
#include <string>

namespace ModbusTable {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CModbusSettings> GetModbusSettings();
ComRef<CModbusTable> GetModbusTable();

// Parameters and commands of the transfers.
constexpr std::int32_t kParamSlaveAddress = 8001;
constexpr std::int32_t kParamSerialTransmissionMode = 8002;
constexpr std::int32_t kParamRealTypeConversion = 8003;
constexpr std::int32_t kParamConversionTable = 8004;
constexpr std::int32_t kParamProtocol = 8011;
constexpr std::int32_t kParamTotalLines = 8012;
constexpr std::int32_t kParamLongTypeConversion = 8023;
constexpr std::int32_t kParamShiftRegisters = 8024;
constexpr std::int32_t kParamDcsSyncTime = 2305;
constexpr std::int32_t kCmdClearConversionTable = 8001;
constexpr std::int32_t kCmdModbusUpdateFlash = 8004;

// The fields of a line's packed type word.
struct TypeWordFields {
  std::uint8_t ParamDataType = 0;
  std::uint8_t MODBUSDataType = 0;
  std::uint8_t ParamChan = 0;
  std::int16_t PeakNr = 0;
};
// ParamDataType + 16 MODBUSDataType + 256 ParamChan + 65536 PeakNr, in 32-bit two's complement.
std::int32_t PackTypeWord(const TypeWordFields& fields);
// Bits 0-3, 4-7, 8-11 and 16-31 (signed).
TypeWordFields UnpackTypeWord(std::int32_t word);
// The register type and address of a corrected address read from the analyser.
void RegisterOfCorrectedAddress(std::int32_t address, std::uint8_t& regType, std::int32_t& modbusReg);

// Settings list, clear command, then every line in use: the first failure of those, or 0. The
// lines are sent in ascending corrected address, so the shared table is left sorted.
std::int32_t DownloadModbusTable();
// Every line in use, each as append, find, parameter and type word; a failed line ends its own
// requests only. The first failure, or 0 (also when no line is in use).
std::int32_t DownloadConversionTable();
// Settings and line count as one list, then the lines: 0 or the first failure.
std::int32_t UploadModbusTable();
// Lines 1 to `lines` from the analyser until one read fails; every line after the last one read
// is marked out of use (Enabled False, ParamID 0). 0, or the status of the read that stopped it.
std::int32_t UploadConversionTable(std::int32_t lines);
// One line's corrected address, parameter and type-word fields, as one three-item list.
std::int32_t ReadConversionTableLine(std::int32_t line, std::int32_t& address, std::int32_t& paramId,
                                     TypeWordFields& fields);

// The Modbus table file: header, settings record, table record and the 1000 lines.
constexpr std::size_t kFileSize = 272 + CModbusSettings::kRecordSize + CModbusTable::kImageSize;
static_assert(kFileSize == 47418, "the Modbus table file's layout is fixed");
// 0 read; 1 not read (no such file: "Can't open modbus conversion table file <path>", or the header
// check's refusal); -1 a run-time error ("OpenModbusTable: Runtime error nr ..."), a file too short
// for the records included. Unless it gives 0 the settings and the table are unchanged.
std::int32_t OpenModbusTable(const std::string& strFile, std::string& strErrMessage);
// Replaces strFile with exactly kFileSize bytes; a failure raises "SaveModbusTable: Runtime error
// nr ..." with style 16 and leaves the old file as it was.
void SaveModbusTable(const std::string& strFile);

}  // namespace ModbusTable
