// The Modbus conversion table in memory and in MBCTABLE.DAT.
#include "ModbusConvTable.h"

#include <ace/Log_Msg.h>
#include <algorithm>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>

#include "HostEnv.h"
#include "IpParams.h"
#include "LittleEndian.h"
#include "ReplaceFile.h"

namespace {

// Guards gRows and gLength together. It is not recursive, so a function holding it may call only
// the Locked helpers, not the public functions that take it themselves.
std::mutex gTableLock;
// Rows numbered from 1 live at index row - 1; the vector's size is the storage reserved.
std::vector<xModbusConvTableRec> gRows;
// Rows in use, at most gRows.size(); the rows reserved beyond it are zero.
unsigned gLength = 0;

// Binary search as the table has always done it: the candidate is checked last.
unsigned findLocked(std::uint32_t address) {
  // The caller holds gTableLock; 0 means not found. The rows must ascend by Modbus address, and
  // nothing here sorts them, so the file and the callers of WriteMCTValue have to supply that
  // order.
  if (gLength == 0) return 0;
  // Signed, because hi can drop to 0 when the address lies below the first row.
  long lo = 1, hi = gLength;
  while (lo < hi) {
    const long mid = (lo + hi) / 2;
    const std::uint32_t a = gRows[mid - 1].ulModbusAddress;
    if (address < a) {
      hi = mid - 1;
    } else if (address == a) {
      return static_cast<unsigned>(mid);
    } else {
      lo = mid + 1;
    }
  }
  // The loop ends without comparing the last candidate. With addresses 1, 2 and 40000, a search
  // for 40000 tests row 2, moves lo to 3 and stops there; the match is found only here.
  return lo >= 1 && lo <= static_cast<long>(gLength) && gRows[lo - 1].ulModbusAddress == address
             ? static_cast<unsigned>(lo)
             : 0;
}

// Makes room without changing gLength, which the caller sets afterwards. It never shrinks, and
// when memory runs out the rows stay as they were.
bool growLocked(unsigned newLength) {
  if (newLength <= gRows.size()) return true;
  try {
    // 60 rows reserve 70, and 100 rows reserve exactly 100. New rows are zeroed.
    gRows.resize(newLength + newLength % 50, xModbusConvTableRec{0, 0, 0});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}


}  // namespace

std::string ModbusConvTablePath() { return hostenv::path("/var/halvex/MBCTABLE.DAT"); }

// Returns 0 on success and 1 on failure. For items 1 to 3 row is a row number and the item picks a
// field; for item 0 row is a Modbus address and the result is the number of its row.
std::uint32_t ReadMCTValue(unsigned item, unsigned row, unsigned* value) {
  if (item > 3 || value == nullptr) return 1;
  std::lock_guard<std::mutex> lock(gTableLock);
  if (item == 0) {
    const unsigned found = findLocked(row);
    if (found == 0) return 1;
    *value = found;
    return 0;
  }
  if (row < 1 || row > gLength) return 1;
  const xModbusConvTableRec& r = gRows[row - 1];
  *value = item == 1 ? r.ulModbusAddress : item == 2 ? r.ulISRVAddress : r.ulConversionType;
  return 0;
}

// Item 0 places a row: row then carries the Modbus address and value the position, 0 meaning
// append. Items 1 to 3 change one field of a row that exists, so a new row needs item 0 first.
std::uint32_t WriteMCTValue(unsigned item, unsigned row, unsigned value) {
  if (item > 3) return 1;
  std::lock_guard<std::mutex> lock(gTableLock);
  if (item == 0) {
    const unsigned position = value == 0 ? gLength + 1 : value;
    if (position == 0) return 1;  // an append past the largest row number
    // A position past the end extends the table. With 5 rows, position 9 makes the length 9 and
    // leaves rows 6 to 8 zero; a position within the table keeps the length.
    const unsigned newLength = position > gLength ? position : gLength;
    if (!growLocked(newLength)) return 1;
    // Replaces the whole row, so both other fields must be written again even where the row
    // existed before.
    gRows[position - 1] = xModbusConvTableRec{row, 0, 0};
    gLength = newLength;
    return 0;
  }
  if (row < 1 || row > gLength) return 1;
  xModbusConvTableRec& r = gRows[row - 1];
  (item == 1 ? r.ulModbusAddress : item == 2 ? r.ulISRVAddress : r.ulConversionType) = value;
  return 0;
}

unsigned NrOfRowsInConvTable() {
  std::lock_guard<std::mutex> lock(gTableLock);
  return gLength;
}

unsigned ModbusConvTableReserved() {
  std::lock_guard<std::mutex> lock(gTableLock);
  return static_cast<unsigned>(gRows.size());
}

std::uint32_t ClearModbusConvTable() {
  std::lock_guard<std::mutex> lock(gTableLock);
  if (gLength == 0 && !gRows.empty()) return 1;
  // Swapping with an empty vector releases the memory; clear() would keep it.
  std::vector<xModbusConvTableRec>().swap(gRows);
  gLength = 0;
  return 0;
}

std::uint32_t ReadModbusConvTableFromFlash() {
  // The old table goes first, so every failure after this leaves an empty table and not the
  // previous one.
  if (const std::uint32_t st = ClearModbusConvTable()) return st;
  std::ifstream in(ModbusConvTablePath(), std::ios::binary);
  if (!in) return 1;
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The length is tested first, so the version is not read from a file shorter than the header.
  if (bytes.size() < MBC_HEADER_SIZE || osxbytes::getLe32(bytes.data()) != MBC_FILE_VERSION) {
    ACE_ERROR((LM_ERROR, "%t ReadModbusConvTableFromFlash: %s is not a conversion table\n",
               ModbusConvTablePath().c_str()));
    return 1;
  }
  const auto announced = static_cast<std::int32_t>(osxbytes::getLe32(bytes.data() + 12));
  // Whole rows only; an incomplete one at the end of the file is not counted.
  const std::size_t present = (bytes.size() - MBC_HEADER_SIZE) / MBC_ROW_SIZE;
  // The count is the file's word: never more rows than the file holds, never a negative count.
  if (announced < 0 || static_cast<std::size_t>(announced) > present) {
    ACE_ERROR((LM_ERROR, "%t ReadModbusConvTableFromFlash: %d rows announced, %d present\n",
               static_cast<int>(announced), static_cast<int>(present)));
    return 1;
  }
  // Rows are decoded into a local vector and swapped in under the lock, so other threads see
  // either the empty table or the complete one.
  std::vector<xModbusConvTableRec> rows(static_cast<std::size_t>(announced));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const unsigned char* p = bytes.data() + MBC_HEADER_SIZE + i * MBC_ROW_SIZE;
    rows[i] = xModbusConvTableRec{osxbytes::getLe32(p), osxbytes::getLe32(p + 4), osxbytes::getLe32(p + 8)};
  }
  std::lock_guard<std::mutex> lock(gTableLock);
  gRows.swap(rows);
  gLength = static_cast<unsigned>(gRows.size());
  return 0;
}

std::uint32_t WriteModbusConvTableToFlash() {
  // The header starts out zeroed: version at offset 0, date text from 4, row count at 12. Bytes
  // not set below stay 0.
  std::vector<unsigned char> bytes(MBC_HEADER_SIZE);
  osxbytes::putLe32(bytes.data(), MBC_FILE_VERSION);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    char date[32];
    std::snprintf(date, sizeof date, "%d%d%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    // The date has no padding, so 5 March 2024 is written as 532024. At most 7 characters are
    // copied, which fills bytes 4 to 10 and stays clear of the count.
    for (int i = 0; i < 7 && date[i] != '\0'; ++i) bytes[4 + i] = static_cast<unsigned char>(date[i]);
  }
  {
    // Count and rows are taken in one hold of the lock so that they agree; the slower file write
    // follows after it is released.
    std::lock_guard<std::mutex> lock(gTableLock);
    osxbytes::putLe32(bytes.data() + 12, gLength);
    bytes.resize(MBC_HEADER_SIZE + gLength * MBC_ROW_SIZE);
    for (unsigned i = 0; i < gLength; ++i) {
      unsigned char* p = bytes.data() + MBC_HEADER_SIZE + i * MBC_ROW_SIZE;
      osxbytes::putLe32(p, gRows[i].ulModbusAddress);
      osxbytes::putLe32(p + 4, gRows[i].ulISRVAddress);
      osxbytes::putLe32(p + 8, gRows[i].ulConversionType);
    }
  }
  const std::string path = ModbusConvTablePath();
  const auto rc = osxfile::replaceFile(path.c_str(), 0644,
                                       [&](int fd) { return osxfile::writeAll(fd, bytes.data(), bytes.size()); });
  if (rc != osxfile::ReplaceResult::Ok) {
    ACE_ERROR((LM_ERROR, "%t WriteModbusConvTableToFlash: %s not written\n", path.c_str()));
    return 1;
  }
  return 0;
}

// A table that cannot be loaded is not fatal here: it stays empty, and address lookups then find
// no rows.
void InstModBus() {
  const std::uint32_t st = ReadModbusConvTableFromFlash();
  ACE_DEBUG((LM_INFO, "%t InstModBus: conversion table %s, %d rows\n", st == 0 ? "loaded" : "empty",
             static_cast<int>(NrOfRowsInConvTable())));
}

unsigned TranslateModbusAddress(unsigned relative, unsigned type) {
  // A larger number would run into the next type's block: coil 10005 would come out as discrete
  // input 5. Below the limit, holding register 12 becomes 40012 and input register 12 becomes
  // 30012.
  if (relative >= 10000) return 0;
  switch (type) {
    case eCOILS: return relative;
    case eDISCRETE_INPUTS: return relative + 10000;
    case eHOLDING_REGISTERS: return relative + 40000;
    case eINPUT_REGISTERS: return relative + 30000;
    default: return 0;
  }
}

// Asks for the current setting at each call; code that needs one answer for a whole request takes
// the mode once and uses DanielRegisterIn.
bool DanielRegister(unsigned relative, unsigned type) {
  return DanielRegisterIn(IpParamsModbusProtocolModeGet() == 1, relative, type);
}

bool DanielRegisterIn(bool danielMode, unsigned relative, unsigned type) {
  // Registers from relative address 5000 up are 32 bits wide in this mode; coils and discrete
  // inputs never are.
  return danielMode && (type == eHOLDING_REGISTERS || type == eINPUT_REGISTERS) && relative > 4999;
}

unsigned ModbusRowRegisters(std::uint32_t conversionType, unsigned type, bool daniel) {
  // A coil or discrete input is one bit whatever the row's register type (a map writes "Bit", 0, there).
  if (type == eCOILS || type == eDISCRETE_INPUTS) return 1;
  const unsigned mb = GetMBTypeFromConvType(conversionType);
  // 0 means that the row cannot be used as a register. Callers must stop on it, because they
  // advance by this number.
  if (mb == eMBDataType_None || mb > eMBDataType_Double) return 0;
  switch (mb) {
    case eMBDataType_Short: return 1;
    // A 32-bit value fills one Daniel register or two ordinary ones; a Double takes twice as many.
    case eMBDataType_Long:
    case eMBDataType_Float: return daniel ? 1 : 2;
    default: return daniel ? 2 : 4;
  }
}

bool AddressesAvailableInISRV(unsigned start, unsigned count, unsigned type) {
  // Callers depend on a count of 0 being refused here.
  if (type > eINPUT_REGISTERS || count == 0) return false;
  const bool daniel = DanielRegister(start, type);
  std::lock_guard<std::mutex> lock(gTableLock);
  unsigned row = findLocked(TranslateModbusAddress(start, type));
  // The request must start at a row's own address; one that starts on the second register of a
  // Float finds nothing.
  if (row == 0) return false;
  unsigned found = 0;
  for (;;) {
    const xModbusConvTableRec& r = gRows[row - 1];
    const unsigned regs = ModbusRowRegisters(r.ulConversionType, type, daniel);
    if (regs == 0) return false;
    found += regs;
    // The last value may reach beyond the request. Two Floats at 40000 and 40002 satisfy a count
    // of 4, and also a count of 3.
    if (found >= count) return true;
    // The next row must begin right where this value ends: after a Float at 40000 in ordinary mode
    // that is 40002. Otherwise there is a gap or an overlap.
    if (row + 1 > gLength || gRows[row].ulModbusAddress != r.ulModbusAddress + regs) return false;
    ++row;
  }
}

// True when the first and last register have the same width. In Daniel mode 4998 with a count of 2
// passes, while 4999 with a count of 2 reaches 5000 and fails.
bool IsValidRegisterRange(int start, int count, unsigned type) {
  return DanielRegister(static_cast<unsigned>(start), type) ==
         DanielRegister(static_cast<unsigned>(start + count - 1), type);
}

// Copies the row out, because a reference could dangle once the lock is released and the table
// grows or is replaced.
bool ModbusConvTableRow(unsigned row, xModbusConvTableRec& out) {
  std::lock_guard<std::mutex> lock(gTableLock);
  if (row < 1 || row > gLength) return false;
  out = gRows[row - 1];
  return true;
}

unsigned ModbusConvTableFind(std::uint32_t tableAddress) {
  std::lock_guard<std::mutex> lock(gTableLock);
  return findLocked(tableAddress);
}

// Copies rows by number without checking that their addresses follow on; out must have room for
// maxRows.
unsigned ModbusConvTableSpan(std::uint32_t tableAddress, xModbusConvTableRec* out, unsigned maxRows) {
  std::lock_guard<std::mutex> lock(gTableLock);
  const unsigned row = findLocked(tableAddress);
  if (row == 0) return 0;
  // With 10 rows and a match at row 8, a request for 5 gives 10 - 8 + 1 = 3, so the caller has to
  // check the number returned.
  const unsigned n = std::min(maxRows, gLength - row + 1);
  std::copy(gRows.begin() + (row - 1), gRows.begin() + (row - 1 + n), out);
  return n;
}
