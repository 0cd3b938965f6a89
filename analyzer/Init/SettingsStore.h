#pragma once
// The in-memory settings behind the IpParams accessors, the file's key table and the helpers
// that the reader, the writer and the accessors share.
#include "IpParams.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace ipparams {

// Text fields: the stated length plus the terminating zero.
constexpr std::size_t kServerLen = 41;
constexpr std::size_t kLoginLen = 63;
constexpr std::size_t kServerDirLen = 254;
constexpr std::size_t kSiteTextLen = 20;
constexpr int kStreamCount = 16;

// Longest line the reader keeps whole; a longer line is split.
constexpr std::size_t kLineMax = 100;

struct Settings {
  std::uint32_t csn[4] = {};
  std::uint32_t asn[4] = {};
  std::uint8_t dsDivisor[4] = {};   // low ch1, low ch2, medium ch1, medium ch2
  std::uint8_t heron[IPPARAMS_HERON_MEMORY_SIZE] = {};
  std::uint32_t mbBaudrate = 0;
  std::uint8_t mbDataBits = 0;
  std::uint8_t mbStopBits = 0;
  std::uint8_t mbParity = 0;
  unsigned int mbSlaveAddress = 0;
  unsigned int mbTransmissionMode = 0;
  unsigned int mbRealType = 0;
  unsigned int mbLongType = 0;
  int mbShiftRegisters = 0;
  char ftpcServer[kServerLen + 1] = {};
  char ftpcLogin[kLoginLen + 1] = {};
  char ftpcPassword[kLoginLen + 1] = {};
  char ftpcServerDir[kServerDirLen + 1] = {};
  std::uint32_t ftpcClientOn = 0;
  std::uint32_t ftpcMaxSeqNr = 0;
  std::uint32_t ftpcPortNr = 0;
  std::uint32_t mbComPortPri = 0;
  std::uint32_t mbComPortSec = 0;
  std::uint32_t lcdComPort = 0;
  std::uint32_t ssComPort = 0;
  std::uint32_t mbProtocolMode = 0;
  std::uint32_t comType3 = 0;
  std::uint32_t comType4 = 0;
  std::uint32_t networkServices = 7;
  char customerId[kSiteTextLen + 1] = {};
  char tagNumber[kSiteTextLen + 1] = {};
  char calGas1Id[kSiteTextLen + 1] = {};
  char calGas2Id[kSiteTextLen + 1] = {};
  std::uint32_t contractHours = 0;
  std::uint32_t contractMinutes = 0;
  std::uint32_t densityType = 0;
  char streamName[kStreamCount][kSiteTextLen + 1] = {};
  std::uint32_t pcbSerial = 0;
  double calGasHV = 0.0;
  double calGasRD = 0.0;
  char instrumentType[kSiteTextLen + 1] = {};
  char instrumentAppl[kSiteTextLen + 1] = {};
  char usbcPassword[kLoginLen + 1] = {};
  char usbcServerDir[kServerDirLen + 1] = {};
  std::uint32_t usbcClientOn = 0;
  std::uint32_t usbcMaxSeqNr = 0;
  std::uint32_t fieldCaseComPort = 0;
};

// The live settings and the lock that setters, the reader and the writer's snapshot take.
Settings& live();
std::mutex& settingsMutex();

// The defaults of a file that lacks a key. The PCB serial number keeps `pcbSerial`.
void applyDefaults(Settings& s, std::uint32_t pcbSerial);

// Roles primary Modbus, secondary Modbus, display, stream selector, field case: a role whose
// port equals that of a role before it becomes 0.
void makeComPortRolesUnique(Settings& s);

// Parses a whole file image into `s` (which already holds the defaults); used by IpParamsInit.
// Splits lines as the file reader does: CR skipped, at most kLineMax characters per line,
// a last line without a line feed ignored.
class SettingsParser {
 public:
  explicit SettingsParser(Settings& s) : s_(s) {}
  void feed(const char* data, std::size_t n);
  // Handles one complete line (without its line feed).
  void handleLine(const std::string& line);

 private:
  Settings& s_;
  std::string line_;
};

// The file image that IpParamsFlashUpdate writes.
std::string formatSettings(const Settings& s);

// Text checks shared by the setters: no control characters, at most `maxLen` characters.
bool acceptableText(const char* text, std::size_t maxLen);
// Copies at most `maxLen` characters and terminates.
void copyText(char* dst, std::size_t maxLen, const char* src);

// The instrument type, or the default model name when it is empty.
const char* effectiveInstrumentType(const Settings& s);

}  // namespace ipparams
