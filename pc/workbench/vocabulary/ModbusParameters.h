#pragma once
// The Modbus parameter catalogue, kept once: the Modbus setup window lists it behind the firmware
// gates, and the Modbus table printout names each register's parameter from it, so that a register
// reads the same in the window and on paper. Plain functions, nothing kept between calls.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::vocabulary {

// What the instrument's main-processor firmware supports, asked when the catalogue is built.
struct FirmwareGates {
  bool invertSignal = false;         // CheckVersionINVERT_SIGNAL_Support
  bool gpaAstmNet = false;           // CheckVersionGPA_ASTM_NET_Support
  bool gpaAstmVolumeFactor = false;  // CheckVersionGPA_ASTM_VOLUME_FACTOR_Support
  bool massMole = false;             // CheckEM_MASS_MOL_Support
  bool iso2016 = false;              // CheckVersionISO2016_Support
};

// The gates as the instrument's compatibility object answers them now.
FirmwareGates FirmwareGatesOf(IInstrument& instrument);

// Parameter data type codes (EModbusTableISRVDataType).
enum ParamDataTypeCode : std::uint8_t { kLong = 0, kDouble = 1, kExecCmd = 2, kFixedValue = 3 };

// The window's selection list: every entry whose gate passes, in list order.
std::vector<std::string> ParamCatalogue(const FirmwareGates& gates);
// The first entry of the catalogue with this number that fits the type; -1 when none does.
std::int32_t FindParamListIndex(const std::vector<std::string>& catalogue, std::int32_t paramId, std::uint8_t type);
// How the window shows a row whose parameter no entry fits: its number kept, never another entry.
std::string NotInCatalogueText(std::int32_t paramId);
// The name of a register's parameter: the entry of the list that fits its number and data type, or
// else the entry of one of the few parameters the list does not offer (2102, 2332 and the remote
// chromatogram data 8013-8016, which the wizard writes); nothing when no entry fits.
std::optional<std::string> RegisterParameterName(std::int32_t paramId, std::uint8_t type, const FirmwareGates& gates);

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
// Named, never listed.
extern const char* const kUnlisted[];
extern const std::size_t kUnlistedSize;
}  // namespace detail

}  // namespace workbench::vocabulary
