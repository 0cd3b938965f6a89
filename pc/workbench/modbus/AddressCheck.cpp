/*
 * Finds pairs of register rows that claim the same address and describes them as text.
 * CheckDuplicateAddresses first collects the rows in use, then hands pairs of one register type to
 * IsAddressOverlap, which learns each value's width through twoRegisters. The table is only read;
 * the outcome is the returned flag together with the text.
 */
#include "AddressCheck.h"

#include "ModbusTableObjects.h"
#include "RegisterWidth.h"

#include <vector>

namespace workbench::modbus {

namespace {

bool twoRegisters(std::int32_t address, std::uint8_t regType, std::uint8_t dataType, std::int16_t protocol) {
  return GetNextRegAddress(address, regType, dataType, protocol) == std::int64_t{address} + 2;
}

struct Row {
  std::int32_t line;
  std::int32_t address;
  std::uint8_t regType;
  std::uint8_t dataType;
};

}  // namespace

std::string GetRegTypeName(std::uint8_t regType) {
  switch (regType) {
    case 0: return "Coil Status";
    case 1: return "Input Status";
    case 2: return "Holding Register";
    case 3: return "Input Register";
    default: return "";
  }
}

bool IsAddressOverlap(std::int32_t address1, std::int32_t address2, std::uint8_t regType, std::uint8_t dataType1,
                      std::uint8_t dataType2, std::int16_t protocol, bool& identical) {
  identical = false;
  // A code outside the lists names no width: such a row clashes with nothing.
  if (regType > 3 || dataType1 > 3 || dataType2 > 3) return false;
  // Equality is settled before any width, so rows that take one register, coils included, still
  // clash here.
  if (address1 == address2) {
    identical = true;
    return true;
  }
  // Either row's second register may be the other's address, whichever stands first in the table.
  if (twoRegisters(address1, regType, dataType1, protocol) && address2 == address1 + 1) return true;
  // With a two-register value at address2 = 100 and address1 = 101, the test above fails and this
  // one hits; address1 = 102 passes both.
  return twoRegisters(address2, regType, dataType2, protocol) && address1 == address2 + 1;
}

bool CheckDuplicateAddresses(const CModbusTable& table, std::int16_t protocol, std::string& text) {
  text = "The following table entries contain duplicate addresses or overlapping data:\r\n";
  // The rows read once: the pairs number about half a million for a full table.
  std::vector<Row> rows;
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(CModbusTable::kLineCount); ++i) {
    const auto reg = table.Reg(i);
    // Skipped rows leave gaps, so each Row carries its own table line for the report.
    if (reg && reg->ParamID() > 0 && reg->Enabled())
      rows.push_back({i, reg->ModbusReg(), reg->RegType(), reg->MODBUSDataType()});
  }
  bool found = false;
  for (std::size_t a = 0; a < rows.size(); ++a) {
    for (std::size_t b = a + 1; b < rows.size(); ++b) {
      const Row& r1 = rows[a];
      const Row& r2 = rows[b];
      bool identical = false;
      // Addresses count per register type: holding register 100 and input register 100 do not
      // clash. The types must be compared first, because IsAddressOverlap takes one type for both
      // rows.
      if (r1.regType != r2.regType ||
          !IsAddressOverlap(r1.address, r2.address, r1.regType, r1.dataType, r2.dataType, protocol, identical))
        continue;
      text += ", Line " + std::to_string(r1.line) + " " + GetRegTypeName(r1.regType) + " " + std::to_string(r1.address) +
              (identical ? " identical address with line " : " data overlap with line ") + std::to_string(r2.line) +
              "\r\n";
      found = true;
    }
  }
  return found;
}

}  // namespace workbench::modbus
