#pragma once
// The Modbus conversion table: rows binding Modbus addresses to parameters, commands and constants,
// kept in memory, edited through parameter 8004 and saved in MBCTABLE.DAT. Its own lock guards the
// rows; readers copy a row out and never hold the lock across a parameter-server call.
#include <cstdint>
#include <string>
#include <vector>

struct xModbusConvTableRec {
  std::uint32_t ulModbusAddress;
  std::uint32_t ulISRVAddress;
  std::uint32_t ulConversionType;
};

enum eISRVTypes : unsigned {
  eISRVType_DataLong = 0,
  eISRVType_DataDouble = 1,
  eISRVType_ExecuteCommand = 2,
  eISRVType_FixedValue = 3,
};
enum eMBDataTypes : unsigned {
  eMBDataType_None = 0,
  eMBDataType_Short = 1,
  eMBDataType_Long = 2,
  eMBDataType_Float = 3,
  eMBDataType_Double = 4,
};
enum eModbusAddressTypes : unsigned {
  eCOILS = 0,
  eDISCRETE_INPUTS = 1,
  eHOLDING_REGISTERS = 2,
  eINPUT_REGISTERS = 3,
};

constexpr std::uint32_t MBC_FILE_VERSION = 0x01000001u;
constexpr std::size_t MBC_HEADER_SIZE = 16;
constexpr std::size_t MBC_ROW_SIZE = 12;

inline unsigned GetISRVTypeFromConvType(std::uint32_t c) { return c & 0xF; }
inline unsigned GetMBTypeFromConvType(std::uint32_t c) { return (c >> 4) & 0xF; }
inline unsigned GetISRVChannelFromConvType(std::uint32_t c) { return (c >> 8) & 0xF; }
inline unsigned GetISRVPeakNumberFromConvType(std::uint32_t c) { return c >> 16; }
inline std::uint16_t GetInt16PeakNumberFromConvType(std::uint32_t c) { return static_cast<std::uint16_t>(c >> 16); }

std::uint32_t ReadMCTValue(unsigned item, unsigned row, unsigned* value);
std::uint32_t WriteMCTValue(unsigned item, unsigned row, unsigned value);
unsigned NrOfRowsInConvTable();
std::uint32_t ClearModbusConvTable();
// 0 loaded; 1 missing, foreign or damaged file (the table stays empty).
std::uint32_t ReadModbusConvTableFromFlash();
// 0 written; 1 failed (the old file stays as it was).
std::uint32_t WriteModbusConvTableToFlash();
// Start-up: loads the table.
void InstModBus();

unsigned TranslateModbusAddress(unsigned relative, unsigned type);
bool DanielRegister(unsigned relative, unsigned type);
// The same under a protocol mode already read (true: the Daniel mode), for a request that reads it once.
bool DanielRegisterIn(bool danielMode, unsigned relative, unsigned type);
bool AddressesAvailableInISRV(unsigned start, unsigned count, unsigned type);
bool IsValidRegisterRange(int start, int count, unsigned type);

// Copy of row `row` (1-based); false beyond the table.
bool ModbusConvTableRow(unsigned row, xModbusConvTableRec& out);
// Row number of a table address; 0 when none.
unsigned ModbusConvTableFind(std::uint32_t tableAddress);
// Copies of the row of a table address and the rows after it, at most `maxRows`, taken together
// under one hold of the table: the number copied, 0 when the address has no row.
unsigned ModbusConvTableSpan(std::uint32_t tableAddress, xModbusConvTableRec* out, unsigned maxRows);
// Registers a row takes for its address type and convention; 0 for a row that cannot be addressed.
unsigned ModbusRowRegisters(std::uint32_t conversionType, unsigned type, bool daniel);
// Rows of storage reserved (tests of the growth rule).
unsigned ModbusConvTableReserved();
// "/var/halvex/MBCTABLE.DAT" under the root.
std::string ModbusConvTablePath();
