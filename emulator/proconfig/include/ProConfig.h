#pragma once
// The PC configuration file that stands in for the boards' data sheets in the emulator: the loaded
// image, the values the data-sheet reads take from it (or their built-in defaults), and a writer for
// the fields the emulator uses.
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kProConfigSize = 4512;
constexpr std::uint32_t kProConfigFileType = 0x7FFF0001;
constexpr int kProConfigChannels = 4;
constexpr int kProConfigNameSize = 256;  // the channel name's text field
constexpr int kProConfigColumnChars = 40;

// Loads the file: 0 loaded, 5 the file cannot be opened, 6 too short or not a configuration file.
// A failed load leaves no file loaded, also when an earlier one had loaded.
int ProConfigLoad(const char* path);
bool ProConfigLoaded();
// Channels installed in the loaded file as a mask (1 channel 1, 2 channel 2, 4 channel 3, 8 channel 4).
int ProConfigInstalledMask();

// Values of the data-sheet reads; the defaults apply without a loaded file and for channels outside 1-4.
std::int32_t ProConfigInstrumentSerialNumber();
std::int32_t ProConfigHeatedSampleLine();  // the file's 16-bit Boolean, signed: True is -1
std::int32_t ProConfigMainConfigCksm();
bool ProConfigBackflush(int channel);
bool ProConfigInjectorHeating(int channel);
double ProConfigMaxTemperature(int channel);  // also the maximum column temperature; at least 180.0
std::int32_t ProConfigModuleSerialNumber(int channel);
std::int32_t ProConfigModulePartNumber(int channel);
std::int32_t ProConfigChannelPartNumber(int channel);
// Character i (0-39) of the column description; 0 beyond it.
std::int8_t ProConfigColumnDescrChar(int channel, int i);

// What `emucfg` writes: everything else in the file is zero.
struct ProConfigChannel {
  bool installed = false;
  bool injectorHeating = true;
  bool backflush = true;
  std::string name;  // up to 256 characters, the whole text field
  double maxColumnTemp = 250.0;
  std::int32_t moduleSerial = 0, modulePart = 0, channelPart = 0;
};
struct ProConfigContents {
  std::int32_t serial = 1001;
  bool heatedSampleInlet = true;
  // The PC's link to the instrument: Ethernet, or (false) the serial port.
  bool ethernetSelected = false;
  // The analyser's address for the PC, byte by byte as decimal texts; empty: none.
  std::string ipAddress[4];
  // The I/O hardware the PC shows editors for: timed relays, digital inputs, analog outputs,
  // analog inputs (counts), and the port of the local display (0: none).
  std::int16_t timedRelays = 0, digitalInputs = 0, analogOutputs = 0, analogInputs = 0;
  std::int16_t lcdComport = 0;
  // The main processor's firmware as the PC last read it (version plus build digits, 4.03312);
  // 0: never read.
  double mpuFirmware = 0;
  ProConfigChannel channels[kProConfigChannels];
};
// The whole 4512-byte file; an empty vector when a name does not fit its field.
std::vector<std::uint8_t> ProConfigImageOf(const ProConfigContents& contents);
