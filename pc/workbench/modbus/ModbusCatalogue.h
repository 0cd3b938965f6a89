#pragma once
// The lists of the Modbus setup window's in-place editors: register types, data types, the
// parameter catalogue behind the firmware gates, the location lists by location kind; and the rules
// that read a catalogue entry back into a register row (data type, location, API21 peak numbers)
// and find the entry that shows a stored row. Plain functions, nothing kept between calls.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace modbus {

// What the instrument's main-processor firmware supports, asked when the catalogue is built.
struct FirmwareGates {
  bool invertSignal = false;         // CheckVersionINVERT_SIGNAL_Support
  bool gpaAstmNet = false;           // CheckVersionGPA_ASTM_NET_Support
  bool gpaAstmVolumeFactor = false;  // CheckVersionGPA_ASTM_VOLUME_FACTOR_Support
  bool massMole = false;             // CheckEM_MASS_MOL_Support
  bool iso2016 = false;              // CheckVersionISO2016_Support
};

const std::vector<std::string>& RegTypeEntries();   // "0. Coil Status (RW)" ... "3. Input Register (R)"
const std::vector<std::string>& DataTypeEntries();  // "0. Bit" ... "3. Float"
std::vector<std::string> ParamCatalogue(const FirmwareGates& gates);

// Location kinds: 0 main board or channel, 1 analog input, 2 stream, 3 digital input, 4 result generation.
std::int16_t LocationKind(std::int32_t paramId);
// The counts the lists of kinds 1 to 3 read from the configuration.
struct LocationCounts {
  std::int32_t analogInputs = 0;   // CConfig.MaxAnalogInputs
  std::int32_t streams = 0;        // CConfig.SamplerMaxStreams
  std::int32_t digitalInputs = 0;  // CConfig.MaxDigitalInputs
};
std::vector<std::string> LocationEntries(std::int16_t kind, const LocationCounts& counts);

// Parameter data type codes (EModbusTableISRVDataType).
enum ParamDataTypeCode : std::uint8_t { kLong = 0, kDouble = 1, kExecCmd = 2, kFixedValue = 3 };

std::uint8_t GetParamDataType(const std::string& entry);
// 0 a main-board value ("MB", or neither word), 1 a value chosen in the "Channel" column ("CHAN").
std::uint8_t GetParamChanType(const std::string& entry);
// Parameters 12004 to 12015 name another parameter in the peak number: 1-100 an integer, 101-1019 a float.
std::uint8_t AdjustParamDataType(std::int32_t paramId, std::int16_t peakNr, std::uint8_t type);
// The first entry of the catalogue with this number that fits the type; -1 when none does.
std::int32_t FindParamListIndex(const std::vector<std::string>& catalogue, std::int32_t paramId, std::uint8_t type);
// How a row is shown whose parameter no entry fits: its number kept, never another entry.
std::string NotInCatalogueText(std::int32_t paramId);

namespace detail {
enum class CatalogueWhen : std::uint8_t {
  Always, Invert, GpaAstmNet, VolumeFactor, MassMole, MassMoleIso2016, MassMoleNotIso2016
};
struct CatalogueEntry {
  CatalogueWhen when;
  const char* text;              // the text, or the wording with ISO 6976:2016 support
  const char* without = nullptr; // the wording without it, for the entries worded by that gate
};
extern const CatalogueEntry kCatalogue[];
extern const std::size_t kCatalogueSize;
}  // namespace detail

}  // namespace modbus
