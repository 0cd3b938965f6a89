#pragma once
// The register map's clash check: rows in use of one register type whose addresses are identical or
// whose 32-bit values overlap another row's address, reported as one text line per pair.
#include <cstdint>
#include <string>

class CModbusTable;

namespace workbench::modbus {

// "Coil Status", "Input Status", "Holding Register", "Input Register"; empty for other codes.
std::string GetRegTypeName(std::uint8_t regType);

// Two rows of register type regType clash when their addresses are identical, or when either row
// holds a two-register value whose second register is the other row's address. A 32-bit or float
// value in a holding or input register takes two registers, except under the Daniel convention
// (protocol 1) from address 5000. `identical` tells which of the two.
bool IsAddressOverlap(std::int32_t address1, std::int32_t address2, std::uint8_t regType, std::uint8_t dataType1,
                      std::uint8_t dataType2, std::int16_t protocol, bool& identical);

// Rows enabled and with a parameter, each pair once, the lower row first. `text` always gets the
// header line; true when a clash was found.
bool CheckDuplicateAddresses(const CModbusTable& table, std::int16_t protocol, std::string& text);

}  // namespace workbench::modbus
