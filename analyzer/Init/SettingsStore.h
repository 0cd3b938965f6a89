#pragma once
// The in-memory settings behind the IpParams accessors, the file's key table and the helpers
// that the reader, the writer and the accessors share.
#include "IpParams.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace ipparams {

// Text fields: the stated length plus the terminating zero.
constexpr std::size_t kServerLen = 41;
constexpr std::size_t kLoginLen = 63;
constexpr std::size_t kServerDirLen = 254;
constexpr std::size_t kSiteTextLen = 20;
constexpr int kStreamCount = 16;

// Longest line the reader keeps whole; a longer line is split. A service entry's line is read whole
// up to kServiceLineMax characters; a longer one is not understood.
constexpr std::size_t kLineMax = 100;
constexpr std::size_t kServiceLineMax = 4096;

// The services and access rules the file switches: entries whose value must parse, else the default
// holds and the entry's text is written back as it stood.
enum ServiceEntry { kRlpServer, kModbusTcpWriters, kModbusSerialWrite, kLocalControlAddress, kServiceEntryCount };
struct ServiceSettings {
  bool rlpServer = false;
  std::vector<std::uint32_t> modbusTcpWriters;  // IPv4, first octet most significant; empty: any master
  bool modbusSerialWrite[2] = {true, true};      // primary, secondary Modbus line
  std::uint32_t localControlAddress = 0x7F000001u;
  std::string unparsed[kServiceEntryCount];     // the value text of an entry that did not parse
};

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
  ServiceSettings services;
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
// Splits lines as the file reader does: CR skipped, at most kLineMax characters per line, a last
// line without a line feed ignored. A service entry's line is read whole, also as the last line:
// cut, a list of masters could name another master or fall back to "every master".
class SettingsParser {
 public:
  explicit SettingsParser(Settings& s) : s_(s) {}
  void feed(const char* data, std::size_t n);
  // The end of the file: a service entry on a last line without a line feed is handled.
  void finish();
  // Handles one complete line (without its line feed).
  void handleLine(const std::string& line);

 private:
  Settings& s_;
  std::string line_;
  bool overlong_ = false;  // a service entry's line ran past kServiceLineMax
  int lineNumber_ = 0;
};

// The service entries' keys, their readers and their writer (ServiceSettings.cpp). A reader answers
// false when the value does not parse; the entry then keeps its default.
struct ServiceKey {
  const char* key;
  ServiceEntry entry;
  bool (*parse)(ServiceSettings&, const char* value);
  const char* whenNotUnderstood;  // what then holds, for the log line
};
const std::vector<ServiceKey>& serviceKeys();
void resetServiceEntry(ServiceSettings& s, ServiceEntry entry);
void appendServiceSettings(std::string& out, const ServiceSettings& s);
// "a.b.c.d" as first octet most significant; false for anything else.
bool parseAddress(const std::string& text, std::uint32_t& address);
std::string addressText(std::uint32_t address);

// The file image that IpParamsFlashUpdate writes.
std::string formatSettings(const Settings& s);

// Text checks shared by the setters: no control characters, at most `maxLen` characters.
bool acceptableText(const char* text, std::size_t maxLen);
// Copies at most `maxLen` characters and terminates.
void copyText(char* dst, std::size_t maxLen, const char* src);

// The instrument type, or the default model name when it is empty.
const char* effectiveInstrumentType(const Settings& s);

}  // namespace ipparams
