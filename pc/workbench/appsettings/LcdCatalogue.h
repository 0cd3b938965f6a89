#pragma once
// The parameters that a row of the LCD table can show ("Parameter" list of the LCD table window),
// the channel list a row's "Channel#" cell offers, and the defaults that a parameter's name implies.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::appsettings {

// The firmware features that add or rename catalogue entries (True: supported).
struct LcdFirmware {
  bool iso2016 = false;         // CheckVersionISO2016_Support
  bool gpaAstmNet = false;      // CheckVersionGPA_ASTM_NET_Support
  bool volumeFactor = false;    // CheckVersionGPA_ASTM_VOLUME_FACTOR_Support
  bool massMolar = false;       // CheckEM_MASS_MOL_Support
};

// Asked of the open instrument's firmware.
LcdFirmware LcdFirmwareOf(IInstrument& instrument);

class LcdCatalogue {
 public:
  explicit LcdCatalogue(const LcdFirmware& firmware);

  const std::vector<std::string>& Entries() const { return entries_; }
  // The first entry numbered value; empty when there is none.
  std::string FindParamText(std::int32_t value) const;

 private:
  std::vector<std::string> entries_;
};

enum class LcdChannelKind { Board = 0, IoChannel = 1, Stream = 2, ResultHistory = 3 };

constexpr int kLcdIoChannels = 64;  // the I/O channel list the window always asks for

std::vector<std::string> LcdChannelList(LcdChannelKind kind, int count = kLcdIoChannels);
// The list a row's channel cell offers, from the catalogue text of its parameter.
LcdChannelKind LcdChannelKindOf(const std::string& paramText);

// Channels 1 to 4 installed (index 0 is channel 1).
using InstalledChannels = std::array<bool, 4>;

// A "chan#" parameter with channel 0 takes the first installed channel (1 when none is); an
// "index#"/"peak#" parameter with peak 0 takes peak 1.
std::uint8_t LcdDefaultChannel(const std::string& paramText, std::uint8_t channel, const InstalledChannels& installed);
std::int16_t LcdDefaultPeak(const std::string& paramText, std::int16_t peak);

}  // namespace workbench::appsettings
