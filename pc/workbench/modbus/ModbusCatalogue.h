#pragma once
// The lists of the Modbus setup window's in-place editors: register types, data types, the location
// lists by location kind (the parameter catalogue is ModbusParameters'); and the rules that read a
// catalogue entry back into a register row (data type, location, API21 peak numbers). Plain
// functions, nothing kept between calls.
#include "ModbusParameters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workbench::modbus {

const std::vector<std::string>& RegTypeEntries();   // "0. Coil Status (RW)" ... "3. Input Register (R)"
const std::vector<std::string>& DataTypeEntries();  // "0. Bit" ... "3. Float"

// Location kinds: 0 main board or channel, 1 analog input, 2 stream, 3 digital input, 4 result generation.
std::int16_t LocationKind(std::int32_t paramId);
// The counts the lists of kinds 1 to 3 read from the configuration.
struct LocationCounts {
  std::int32_t analogInputs = 0;   // CConfig.MaxAnalogInputs
  std::int32_t streams = 0;        // CConfig.SamplerMaxStreams
  std::int32_t digitalInputs = 0;  // CConfig.MaxDigitalInputs
};
std::vector<std::string> LocationEntries(std::int16_t kind, const LocationCounts& counts);

std::uint8_t GetParamDataType(const std::string& entry);
// 0 a main-board value ("MB", or neither word), 1 a value chosen in the "Channel" column ("CHAN").
std::uint8_t GetParamChanType(const std::string& entry);
// Parameters 12004 to 12015 name another parameter in the peak number: 1-100 an integer, 101-1019 a float.
std::uint8_t AdjustParamDataType(std::int32_t paramId, std::int16_t peakNr, std::uint8_t type);
}  // namespace workbench::modbus
