/*
 * Keeps one in-memory image of the PC configuration file and answers the data-sheet reads from
 * fixed little-endian offsets in it. ProConfigLoad fills the image through the commIf file device
 * and marks it loaded only after its size and type have been checked. The read functions test that
 * mark, and the channel number where there is one, and otherwise return built-in values.
 * ProConfigImageOf goes the other way: it builds a complete file from a ProConfigContents with the
 * same offsets and leaves the loaded image alone. An offset changed here therefore changes reading
 * and writing together.
 */
#include "ProConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "commIf.h"

namespace {

// Field offsets of the file (header, configured-instrument record, then the configuration records).
constexpr std::size_t kFileVersion = 4;
constexpr std::size_t kStoreConfigured = 272 + 2;
constexpr std::size_t kStoreSerialText = 272 + 8, kStoreSerialTextSize = 20;
constexpr std::size_t kEthernetSelected = 340;  // the first field of the PC's configuration record
// Four fields of three bytes, one for each byte of the address: 344, 347, 350 and 353.
constexpr std::size_t kIpAddress = 344, kIpAddressByteSize = 3;  // after the serial port's number
constexpr std::size_t kHeatedSampleInlet = 2160;
// The I/O counts and the display port of the PC's configuration record (340 + the record's offsets).
constexpr std::size_t kMaxTXEvents = 2188, kMaxDigitalInputs = 2190, kMax420mASignals = 2192, kMaxAnalogInputs = 2194;
constexpr std::size_t kLCDComport = 2232;
constexpr std::size_t kMPUFirmware = 4080;  // in the instrument record after the serial number
// Four records of 342 bytes run from 2692 to 4060, exactly where the instrument's serial number
// begins, so neither the size nor the channel count can grow without overlapping it.
constexpr std::size_t kChannelConfig = 2692;
constexpr std::size_t kChannelConfigSize = 342;
// Offsets within one channel's configuration record. The 256-byte name starts at 12 and ends at
// 268, just below the temperature at 270.
constexpr std::size_t kInstalled = 0, kInjHeat = 4, kBackflush = 6, kName = 12, kMaxColTemp = 270;
constexpr std::size_t kInstSerial = 4060;
// Four records of 88 bytes from 4160 end at 4512, which is the whole file size.
constexpr std::size_t kChannelInfo = 4160;
constexpr std::size_t kChannelInfoSize = 88;
constexpr std::size_t kModuleSerial = 0, kModulePart = 16, kChannelPart = 20;

// The bytes mean something only while loaded is true; a load that fails the format check can leave
// bytes behind with the mark still false.
struct Image {
  std::uint8_t bytes[kProConfigSize] = {};
  bool loaded = false;
};
Image gImage;

// Assembles the value byte by byte, so neither the host's byte order nor the field's alignment
// matters. Each byte is widened to unsigned first, because shifting a promoted int by 24 could
// reach the sign bit.
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
// Collects the bits from the highest byte down and copies them into the double. A pointer cast
// would break aliasing rules and alignment: channel 1's temperature lies at 2692 + 270 = 2962,
// which is not a multiple of 8.
double leDouble(const std::uint8_t* p) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}
void putDouble(std::uint8_t* p, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i) p[i] = std::uint8_t(bits >> (8 * i));
}

// A fixed-length text as the PC writes it: the text, then one NUL when it is shorter than the
// field, then blanks to the end.
void putFixedText(std::uint8_t* field, std::size_t size, const std::string& text) {
  // With "1001" in a 20-byte field this gives four digits, one NUL and 15 blanks. A text that
  // fills the field gets no NUL, as that would land in the next field.
  const std::size_t n = std::min(text.size(), size);
  std::memcpy(field, text.data(), n);
  if (n == size) return;
  field[n] = 0;
  std::memset(field + n + 1, ' ', size - n - 1);
}
// The PC's Booleans: true is -1.
void putBool(std::uint8_t* p, bool value) { put16(p, value ? 0xFFFF : 0); }

bool validChannel(int n) { return n >= 1 && n <= kProConfigChannels; }
// Channels count from 1, so channel 2's record starts at 2692 + 342 = 3034. The number is not
// checked here; callers go through fromFile or loop over 1 to 4.
const std::uint8_t* channelConfig(int n) { return gImage.bytes + kChannelConfig + kChannelConfigSize * (n - 1); }
const std::uint8_t* channelInfo(int n) { return gImage.bytes + kChannelInfo + kChannelInfoSize * (n - 1); }
bool fromFile(int n) { return gImage.loaded && validChannel(n); }

}  // namespace

int ProConfigLoad(const char* path) {
  std::printf("Loading configuration file: %s\n", path != nullptr ? path : "");
  std::memset(gImage.bytes, 0, sizeof gImage.bytes);
  // Cleared before anything can fail, so each early return leaves the built-in values in force.
  gImage.loaded = false;
  commIfDevParams_t params;
  std::memset(&params, 0, sizeof params);
  params.devType = eFILE;
  params.u.fileParams.openFlags = COMMIF_O_RDONLY;
  int fd = -1;
  // Preset so that a null or overlong path, which skips the open, is reported as a file that was
  // not found.
  int status = COMMIF_ERR_FILE_OPEN;
  // Strictly less, because the copy below includes the terminating NUL.
  if (path != nullptr && std::strlen(path) < COMMIF_PATH_SIZE) {
    std::memcpy(params.u.fileParams.fname, path, std::strlen(path) + 1);
    status = commIfOpen(&fd, &params, "proconfig");
  }
  if (status != 0 || fd < 0) {
    std::printf(status == COMMIF_ERR_FILE_OPEN ? "The configuration file not found.\n"
                                               : "Failed to read the configuration file.\n");
    return 5;
  }
  // A file device reads what it can; gather until the image is full or the file ends.
  unsigned long total = 0;
  bool failed = false;
  while (total < kProConfigSize) {
    unsigned long got = 0;
    // A read of no bytes can mean the end of the file or an error. Clearing errno first keeps an
    // older error from being mistaken for one of this read.
    errno = 0;
    commIfRead(fd, gImage.bytes + total, kProConfigSize - total, &got);
    if (got == 0) {
      failed = errno != 0;  // an error (a directory), not the end of the file
      break;
    }
    total += got;
  }
  if (failed) {
    // A directory opens but cannot be read.
    commIfClose(fd);
    std::memset(gImage.bytes, 0, sizeof gImage.bytes);
    std::printf("Failed to read the configuration file.\n");
    return 5;
  }
  // Only the first 4512 bytes are read, so a longer file is accepted if its type matches. A
  // shorter one returns 6, as does a wrong type.
  if (total < kProConfigSize || le32(gImage.bytes) != kProConfigFileType) {
    std::printf("Format invalid of the configuration file.\n");
    commIfClose(fd);
    return 6;
  }
  gImage.loaded = true;
  commIfClose(fd);
  return 0;
}

bool ProConfigLoaded() { return gImage.loaded; }

int ProConfigInstalledMask() {
  if (!gImage.loaded) return 0;
  int mask = 0;
  for (int n = 1; n <= kProConfigChannels; ++n) {
    // Any nonzero value counts as installed. Channels 1 and 3 give 1 + 4 = 5.
    if (le16(channelConfig(n) + kInstalled) != 0) mask |= 1 << (n - 1);
  }
  return mask;
}

std::int32_t ProConfigInstrumentSerialNumber() {
  return gImage.loaded ? std::int32_t(le32(gImage.bytes + kInstSerial)) : 1001;
}
// A 16-bit Boolean is a signed 16-bit value: the PC's True is -1.
std::int32_t ProConfigHeatedSampleLine() {
  // The signed cast turns 0xFFFF into -1 instead of 65535. The built-in value is 1, so code that
  // tests for true should compare with 0.
  return gImage.loaded ? static_cast<std::int16_t>(le16(gImage.bytes + kHeatedSampleInlet)) : 1;
}
std::int32_t ProConfigMainConfigCksm() { return gImage.loaded ? 0 : 234; }
bool ProConfigBackflush(int n) { return fromFile(n) ? le16(channelConfig(n) + kBackflush) != 0 : true; }
bool ProConfigInjectorHeating(int n) { return fromFile(n) ? le16(channelConfig(n) + kInjHeat) != 0 : true; }
double ProConfigMaxTemperature(int n) {
  if (!fromFile(n)) return 250.0;
  const double t = leDouble(channelConfig(n) + kMaxColTemp);
  // A stored 150 reads as 180 and a stored 250 stays 250. The floor applies to file values only.
  return t > 180.0 ? t : 180.0;  // a NaN reads as the floor too
}
std::int32_t ProConfigModuleSerialNumber(int n) {
  return fromFile(n) ? std::int32_t(le32(channelInfo(n) + kModuleSerial)) : 20002;
}
std::int32_t ProConfigModulePartNumber(int n) {
  return fromFile(n) ? std::int32_t(le32(channelInfo(n) + kModulePart)) : 740107;
}
std::int32_t ProConfigChannelPartNumber(int n) {
  return fromFile(n) ? std::int32_t(le32(channelInfo(n) + kChannelPart)) : 20003;
}
std::int8_t ProConfigColumnDescrChar(int n, int i) {
  if (i < 0 || i >= kProConfigColumnChars) return 0;
  if (!fromFile(n)) {
    static const char kDefault[] = "Simulation";
    // The size without its NUL is 10, so index 9 gives the final n and 10 to 39 give 0.
    return i < int(sizeof kDefault - 1) ? std::int8_t(kDefault[i]) : 0;
  }
  // Returns the raw byte. A short name is followed by a NUL and then blanks, so the text ends at
  // the first NUL and not at the first 0 seen from the end.
  return std::int8_t(channelConfig(n)[kName + std::size_t(i)]);
}

// Starts from zeros, so fields not set here stay zero. The size and type written are the ones
// ProConfigLoad checks.
std::vector<std::uint8_t> ProConfigImageOf(const ProConfigContents& c) {
  std::vector<std::uint8_t> out(kProConfigSize, 0);
  std::uint8_t* b = out.data();
  put32(b, kProConfigFileType);
  put32(b + kFileVersion, 1);
  putBool(b + kStoreConfigured, true);
  // The serial number is stored twice, as text here and as a 32-bit value at kInstSerial;
  // ProConfigInstrumentSerialNumber reads the latter.
  putFixedText(b + kStoreSerialText, kStoreSerialTextSize, std::to_string(c.serial));
  putBool(b + kEthernetSelected, c.ethernetSelected);
  for (std::size_t i = 0; i < 4; ++i) {
    // Refuses a text that is too long, since putFixedText would cut it silently. "192" fills its
    // field without a NUL, "5" becomes the digit, a NUL and a blank, and an empty text leaves
    // three zero bytes.
    if (c.ipAddress[i].size() > kIpAddressByteSize) return {};
    if (!c.ipAddress[i].empty()) putFixedText(b + kIpAddress + kIpAddressByteSize * i, kIpAddressByteSize, c.ipAddress[i]);
  }
  putBool(b + kHeatedSampleInlet, c.heatedSampleInlet);
  put32(b + kInstSerial, std::uint32_t(c.serial));
  put16(b + kMaxTXEvents, std::uint16_t(c.timedRelays));
  put16(b + kMaxDigitalInputs, std::uint16_t(c.digitalInputs));
  put16(b + kMax420mASignals, std::uint16_t(c.analogOutputs));
  put16(b + kMaxAnalogInputs, std::uint16_t(c.analogInputs));
  put16(b + kLCDComport, std::uint16_t(c.lcdComport));
  putDouble(b + kMPUFirmware, c.mpuFirmware);
  for (int n = 1; n <= kProConfigChannels; ++n) {
    const ProConfigChannel& ch = c.channels[n - 1];
    // A name of exactly 256 characters fits, without a NUL. One character more gives up the whole
    // image.
    if (ch.name.size() > std::size_t(kProConfigNameSize)) return {};
    std::uint8_t* cfg = b + kChannelConfig + kChannelConfigSize * (n - 1);
    putBool(cfg + kInstalled, ch.installed);
    putBool(cfg + kInjHeat, ch.injectorHeating);
    putBool(cfg + kBackflush, ch.backflush);
    putFixedText(cfg + kName, std::size_t(kProConfigNameSize), ch.name);
    // Written as given; the floor of 180 is applied by ProConfigMaxTemperature when it is read
    // back.
    putDouble(cfg + kMaxColTemp, ch.maxColumnTemp);
    std::uint8_t* info = b + kChannelInfo + kChannelInfoSize * (n - 1);
    put32(info + kModuleSerial, std::uint32_t(ch.moduleSerial));
    put32(info + kModulePart, std::uint32_t(ch.modulePart));
    put32(info + kChannelPart, std::uint32_t(ch.channelPart));
  }
  return out;
}
