// Getters read memory; setters check the value and change memory only (callers save the file).
#include "SettingsStore.h"

#include <cstdio>
#include <cstring>

using namespace ipparams;

namespace {

using Lock = std::lock_guard<std::mutex>;

// The caller's live() yields just a reference; the value is copied under the lock, so a setter
// that uses write cannot change it halfway through.
template <typename T>
T read(const T& field) {
  Lock lock(settingsMutex());
  return field;
}

// Both arguments must have exactly the same type T, which is why narrow fields need a cast at the
// call. Range checks come before the call, as nothing is checked here.
template <typename T>
void write(T& field, T value) {
  Lock lock(settingsMutex());
  field = value;
}

// Texts whose setter refuses a value that is too long.
void setBoundedText(char* field, std::size_t maxLen, const char* text) {
  // A refused text leaves the old one in place. maxLen does not count the terminator: the field
  // needs maxLen + 1 bytes, as gInstrumentName shows.
  if (!acceptableText(text, maxLen)) return;
  Lock lock(settingsMutex());
  copyText(field, maxLen, text);
}

// Texts whose setter cuts a long value to the field.
void setCutText(char* field, std::size_t maxLen, const char* text) {
  // The largest size_t as limit means that length alone never refuses a text here; copyText then
  // gets maxLen as the place to cut.
  if (!acceptableText(text, static_cast<std::size_t>(-1))) return;
  Lock lock(settingsMutex());
  copyText(field, maxLen, text);
}

// A folder line must fit the reader's line, or its tail would be read back as a line of its own.
constexpr std::size_t kFtpServerDirMax = kLineMax - sizeof("FTPC_SERVERDIR:") + 1;
// sizeof counts the terminator, and the + 1 gives it back: the key has 15 characters, so the
// folder may have kLineMax - 15. Key and folder together then reach kLineMax exactly, which
// SettingsParser::feed still takes as one line.
constexpr std::size_t kUsbServerDirMax = kLineMax - sizeof("USBC_SERVERDIR:") + 1;

// 0 is allowed; IpParamsGetSerialProtocol treats a Modbus port of 0 as not assigned. The reader
// clamps to the same 256 where the setters refuse.
bool validComPort(std::uint32_t port) { return port <= 256; }

char gInstrumentName[kSiteTextLen + 1];

}  // namespace

// Channels count from 1 and map to index 0 to 3. Another number is ignored here and reads as 0 in
// the getter; the ASn pair follows the same rule.
void IpParamsCSnSet(int channel, std::uint32_t value) {
  if (channel >= 1 && channel <= 4) write(live().csn[channel - 1], value);
}
std::uint32_t IpParamsCSnGet(int channel) { return channel >= 1 && channel <= 4 ? read(live().csn[channel - 1]) : 0; }
void IpParamsASnSet(int module, std::uint32_t value) {
  if (module >= 1 && module <= 4) write(live().asn[module - 1], value);
}
std::uint32_t IpParamsASnGet(int module) { return module >= 1 && module <= 4 ? read(live().asn[module - 1]) : 0; }

// dsDivisor has four slots: 0 and 1 for mode 0, 2 and 3 for mode 1. Channel 2 in mode 1 is slot 2
// + 2 - 1 = 3. An unknown channel gets 64 or 4 by mode, and an unknown mode gets 4.
unsigned char GetDSDivisorFactor(int channel, unsigned char mode) {
  const bool known = channel == 1 || channel == 2;
  if (mode == 0) return known ? read(live().dsDivisor[channel - 1]) : 64;
  if (mode == 1) return known ? read(live().dsDivisor[2 + channel - 1]) : 4;
  return 4;
}

// Gives 0 when the factor is stored and 1 when channel, mode or factor is refused; on refusal
// nothing changes.
unsigned char SetDSDivisorFactor(int channel, unsigned char mode, unsigned char factor) {
  if (channel != 1 && channel != 2) return 1;
  int slot;
  if (mode == 0 && (factor == 32 || factor == 64 || factor == 128)) {
    slot = channel - 1;
  } else if (mode == 1 && (factor == 2 || factor == 4 || factor == 8 || factor == 16)) {
    slot = 2 + channel - 1;
  } else {
    return 1;
  }
  write(live().dsDivisor[slot], static_cast<std::uint8_t>(factor));
  // The only setter here that calls IpParamsFlashUpdate itself; write has already released the
  // settings mutex.
  IpParamsFlashUpdate();
  return 0;
}

// The language does not enforce the array size in the parameter, so the caller must supply that
// many bytes.
void IpParamsHeronMemoryGet(std::uint8_t out[IPPARAMS_HERON_MEMORY_SIZE]) {
  Lock lock(settingsMutex());
  std::memcpy(out, live().heron, IPPARAMS_HERON_MEMORY_SIZE);
}
void IpParamsHeronMemorySet(const std::uint8_t in[IPPARAMS_HERON_MEMORY_SIZE]) {
  Lock lock(settingsMutex());
  std::memcpy(live().heron, in, IPPARAMS_HERON_MEMORY_SIZE);
}

std::uint32_t IpParamsModbusSerialBaudrateGet() { return read(live().mbBaudrate); }
// Setters refuse what the reader replaces: 0 is ignored here and the old rate stays, while a 0 in
// the file becomes 9600.
void IpParamsModbusSerialBaudrateSet(std::uint32_t baud) {
  if (baud != 0) write(live().mbBaudrate, baud);
}
std::uint32_t IpParamsModbusSerialDataBitsGet() { return read(live().mbDataBits); }
void IpParamsModbusSerialDataBitsSet(std::uint32_t bits) {
  // The range is checked on the full 32 bits, before the cast: cut to a byte first, 264 would pass
  // as 8.
  if (bits >= 4 && bits <= 8) write(live().mbDataBits, static_cast<std::uint8_t>(bits));
}
std::uint32_t IpParamsModbusSerialStopBitsGet() { return read(live().mbStopBits); }
void IpParamsModbusSerialStopBitsSet(std::uint32_t code) {
  if (code <= 2) write(live().mbStopBits, static_cast<std::uint8_t>(code));
}
std::uint32_t IpParamsModbusSerialParityGet() { return read(live().mbParity); }
void IpParamsModbusSerialParitySet(std::uint32_t code) {
  if (code <= 4) write(live().mbParity, static_cast<std::uint8_t>(code));
}
unsigned int IpParamsModbusSlaveAddressGet() { return read(live().mbSlaveAddress); }
void IpParamsModbusSlaveAddressSet(unsigned int address) {
  // 1 to 247 is the Modbus range for single slaves, so the broadcast address 0 cannot be set, nor
  // the 255 that the reader stores for a bad entry.
  if (address >= 1 && address <= 247) write(live().mbSlaveAddress, address);
}
unsigned int IpParamsModbusTransmissionModeGet() { return read(live().mbTransmissionMode); }
void IpParamsModbusTransmissionModeSet(unsigned int mode) {
  if (mode <= 1) write(live().mbTransmissionMode, mode);
}
unsigned int IpParamsModbusRealTypeGet() { return read(live().mbRealType); }
void IpParamsModbusRealTypeSet(unsigned int type) {
  if (type <= 1) write(live().mbRealType, type);
}
unsigned int IpParamsModbusLongTypeGet() { return read(live().mbLongType); }
void IpParamsModbusLongTypeSet(unsigned int type) {
  if (type <= 1) write(live().mbLongType, type);
}
int IpParamsModbusShiftRegistersGet() { return read(live().mbShiftRegisters); }
void IpParamsModbusShiftRegistersSet(int shift) {
  if (shift >= -1 && shift <= 1) write(live().mbShiftRegisters, shift);
}
std::uint32_t IpParamsModbusProtocolModeGet() { return read(live().mbProtocolMode); }
void IpParamsModbusProtocolModeSet(std::uint32_t mode) {
  if (mode <= 1) write(live().mbProtocolMode, mode);
}

// This and the other text getters that return a field of live() hand out the field itself, not a
// copy. The caller must not free it, and a later setter or IpParamsInit changes the text behind
// the pointer.
char* IpParamsFTPCServerGet() { return live().ftpcServer; }
void IpParamsFTPCServerSet(const char* text) { setBoundedText(live().ftpcServer, kServerLen, text); }
char* IpParamsFTPCLoginGet() { return live().ftpcLogin; }
void IpParamsFTPCLoginSet(const char* text) { setBoundedText(live().ftpcLogin, kLoginLen, text); }
char* IpParamsFTPCPasswordGet() { return live().ftpcPassword; }
void IpParamsFTPCPasswordSet(const char* text) { setBoundedText(live().ftpcPassword, kLoginLen, text); }
char* IpParamsFTPCServerDirGet() { return live().ftpcServerDir; }
void IpParamsFTPCServerDirSet(const char* text) { setBoundedText(live().ftpcServerDir, kFtpServerDirMax, text); }
std::uint32_t IpParamsFTPCClientOnGet() { return read(live().ftpcClientOn); }
// Each bit is one switch: the reader's switchMask maps character n of the file's value to bit n,
// counted from 0.
void IpParamsFTPCClientOnSet(std::uint32_t mask) { write(live().ftpcClientOn, mask); }
std::uint32_t IpParamsFTPCMaxSeqNrGet() { return read(live().ftpcMaxSeqNr); }
void IpParamsFTPCMaxSeqNrSet(std::uint32_t value) {
  // Four digits at most: 10000 is refused here, while the reader turns it into 9999.
  if (value < 10000) write(live().ftpcMaxSeqNr, value);
}
std::uint32_t IpParamsFTPCTCPortNrGet() { return read(live().ftpcPortNr); }
void IpParamsFTPCTCPPortNrSet(std::uint32_t port) { write(live().ftpcPortNr, port); }

char* IpParamsUSBCPasswordGet() { return live().usbcPassword; }
void IpParamsUSBCPasswordSet(const char* text) { setBoundedText(live().usbcPassword, kLoginLen, text); }
char* IpParamsUSBCServerDirGet() { return live().usbcServerDir; }
void IpParamsUSBCServerDirSet(const char* text) { setBoundedText(live().usbcServerDir, kUsbServerDirMax, text); }
std::uint32_t IpParamsUSBCClientOnGet() { return read(live().usbcClientOn); }
void IpParamsUSBCClientOnSet(std::uint32_t mask) { write(live().usbcClientOn, mask); }
std::uint32_t IpParamsUSBCMaxSeqNrGet() { return read(live().usbcMaxSeqNr); }
void IpParamsUSBCMaxSeqNrSet(std::uint32_t value) {
  if (value < 10000) write(live().usbcMaxSeqNr, value);
}

std::uint32_t IpParamsMBComPortPriGet() { return read(live().mbComPortPri); }
void IpParamsMBComPortPriSet(std::uint32_t port) {
  if (validComPort(port)) write(live().mbComPortPri, port);
}
std::uint32_t IpParamsMBComPortSecGet() { return read(live().mbComPortSec); }
void IpParamsMBComPortSecSet(std::uint32_t port) {
  if (validComPort(port)) write(live().mbComPortSec, port);
}
std::uint32_t IpParamsLCDComPortGet() { return read(live().lcdComPort); }
void IpParamsLCDComPortSet(std::uint32_t port) {
  if (validComPort(port)) write(live().lcdComPort, port);
}
std::uint32_t IpParamsStreamSelectorComPortGet() { return read(live().ssComPort); }
void IpParamsStreamSelectorComPortSet(std::uint32_t port) {
  if (validComPort(port)) write(live().ssComPort, port);
}
std::uint32_t IpParamsFieldCaseComPortGet() { return read(live().fieldCaseComPort); }
void IpParamsFieldCaseComPortSet(std::uint32_t port) {
  if (validComPort(port)) write(live().fieldCaseComPort, port);
}
// Just ports 3 and 4 have a stored type; another port reads as 0 and is ignored by the setter.
std::uint32_t IpParamsComportTypeGet(int port) {
  if (port == 3) return read(live().comType3);
  if (port == 4) return read(live().comType4);
  return 0;
}
void IpParamsComportTypeSet(int port, std::uint32_t type) {
  if (type > 3) return;
  if (port == 3) write(live().comType3, type);
  if (port == 4) write(live().comType4, type);
}
std::uint32_t IpParamsNetworkServicesGet() { return read(live().networkServices); }
void IpParamsNetworkServicesSet(std::uint32_t mask) { write(live().networkServices, mask); }

char* IpParamsCustomerIDGet() { return live().customerId; }
void IpParamsCustomerIDSet(const char* text) { setCutText(live().customerId, kSiteTextLen, text); }
char* IpParamsTagNumberGet() { return live().tagNumber; }
void IpParamsTagNumberSet(const char* text) { setCutText(live().tagNumber, kSiteTextLen, text); }
// nullptr for a gas other than 1 or 2 is what makes IpParamsCalGasIDSet ignore such a number.
char* IpParamsCalGasIDGet(int gas) {
  if (gas == 1) return live().calGas1Id;
  if (gas == 2) return live().calGas2Id;
  return nullptr;
}
void IpParamsCalGasIDSet(int gas, const char* text) {
  if (char* field = IpParamsCalGasIDGet(gas)) setCutText(field, kSiteTextLen, text);
}
std::uint32_t IpParamsContractTimeHoursGet() { return read(live().contractHours); }
void IpParamsContractTimeHoursSet(std::uint32_t hours) { write(live().contractHours, hours); }
std::uint32_t IpParamsContractTimeMinutesGet() { return read(live().contractMinutes); }
void IpParamsContractTimeMinutesSet(std::uint32_t minutes) { write(live().contractMinutes, minutes); }
std::uint32_t IpParamsDensityTypeGet() { return read(live().densityType); }
void IpParamsDensityTypeSet(std::uint32_t type) { write(live().densityType, type); }
const char* IpParamsStreamNameGet(int stream) {
  return stream >= 1 && stream <= kStreamCount ? live().streamName[stream - 1] : "";
}
void IpParamsStreamNameSet(int stream, const char* text) {
  if (stream >= 1 && stream <= kStreamCount) setCutText(live().streamName[stream - 1], kSiteTextLen, text);
}
double IpParamsCalGasHVGet() { return read(live().calGasHV); }
void IpParamsCalGasHVSet(double value) { write(live().calGasHV, value); }
double IpParamsCalGasRDGet() { return read(live().calGasRD); }
void IpParamsCalGasRDSet(double value) { write(live().calGasRD, value); }

std::uint32_t getPCBSerial() { return read(live().pcbSerial); }
void setPCBSerial(std::uint32_t serial) { write(live().pcbSerial, serial); }

char* InstrumentTypeGet() {
  Lock lock(settingsMutex());
  Settings& s = live();
  // This getter writes too, so it needs the lock: an empty type is filled with the default name,
  // which then stays in the settings.
  if (s.instrumentType[0] == '\0') copyText(s.instrumentType, kSiteTextLen, IPPARAMS_DEFAULT_MODEL_NAME);
  return s.instrumentType;
}
void InstrumentTypeSet(const char* text) { setCutText(live().instrumentType, kSiteTextLen, text); }
char* InstrumentApplicationGet() { return live().instrumentAppl; }
void InstrumentApplicationSet(const char* text) { setCutText(live().instrumentAppl, kSiteTextLen, text); }

void InstrumentApplicationChanged() {
  Lock lock(settingsMutex());
  char* name = live().instrumentAppl;
  const std::size_t len = std::strlen(name);
  // A name already marked stays as it is, so repeated changes add a single star.
  if (len > 0 && name[len - 1] == '*') return;
  // The mark goes at the end, or replaces the last character of a name that fills the field.
  const std::size_t at = len < kSiteTextLen ? len : kSiteTextLen - 1;
  name[at] = '*';
  name[at + 1] = '\0';
}

char* InstrumentNameGet() {
  Lock lock(settingsMutex());
  copyText(gInstrumentName, kSiteTextLen, effectiveInstrumentType(live()));
  return gInstrumentName;
}

char* ultoa(unsigned long value, char* buffer, unsigned long /*base*/) {
  // Keeps the low 32 bits and writes them as a signed decimal, whatever base is passed: 3000000000
  // becomes "-1294967296", which number32 reads back as 3000000000. That text has 11 characters,
  // so with the terminator it fills the 12 bytes that buffer must offer.
  std::snprintf(buffer, 12, "%d", static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))));
  return buffer;
}
