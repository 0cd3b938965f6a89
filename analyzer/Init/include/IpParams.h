#pragma once
// Site settings that survive a restart: /var/AnalyzerCore.ini (under ANALYZER_ROOT).
// Getters read memory, setters validate and change memory only; callers save the whole file
// with IpParamsFlashUpdate(). Network values forward to NetworkConfiguration.
#include <cstdint>
#include <vector>

// Protocol on the first serial port (COM1).
enum eSerialProtocol_t : std::int32_t {
  eOsprey = 0,
  eWren = 1,
  eFinch = 2,
  eHeron = 3,
  eMODBUS = 4,
  eNONESP = 5,
};

// Status of the file operations (the comm interface's file codes).
constexpr unsigned long IPPARAMS_FILE_OPEN_FAILED = 10101;
constexpr unsigned long IPPARAMS_FILE_OP_FAILED = 10108;
constexpr unsigned long IPPARAMS_SHORT_READ = 10117;

// The name an empty instrument type stands for.
extern const char* const IPPARAMS_DEFAULT_MODEL_NAME;

// Reads the settings file once at start-up; 0 when read or when there is none (defaults apply).
unsigned long IpParamsInit();
// Writes every setting to the file (temporary file, fsync, rename); 0 on success.
unsigned long IpParamsFlashUpdate();

// Serial numbers of channels and analytical modules 1-4.
void IpParamsCSnSet(int channel, std::uint32_t value);
std::uint32_t IpParamsCSnGet(int channel);
void IpParamsASnSet(int module, std::uint32_t value);
std::uint32_t IpParamsASnGet(int module);

// Data-stream divisors. Mode 0 low sensitivity, 1 medium sensitivity.
unsigned char GetDSDivisorFactor(int channel, unsigned char mode);
// Stores an accepted factor and saves the file at once; 0 accepted, 1 refused.
unsigned char SetDSDivisorFactor(int channel, unsigned char mode, unsigned char factor);

// User memory of the emulated Heron command set: nine bytes.
constexpr int IPPARAMS_HERON_MEMORY_SIZE = 9;
void IpParamsHeronMemoryGet(std::uint8_t out[IPPARAMS_HERON_MEMORY_SIZE]);
void IpParamsHeronMemorySet(const std::uint8_t in[IPPARAMS_HERON_MEMORY_SIZE]);

// Modbus serial line.
std::uint32_t IpParamsModbusSerialBaudrateGet();
void IpParamsModbusSerialBaudrateSet(std::uint32_t baud);
std::uint32_t IpParamsModbusSerialDataBitsGet();
void IpParamsModbusSerialDataBitsSet(std::uint32_t bits);
std::uint32_t IpParamsModbusSerialStopBitsGet();
void IpParamsModbusSerialStopBitsSet(std::uint32_t code);
std::uint32_t IpParamsModbusSerialParityGet();
void IpParamsModbusSerialParitySet(std::uint32_t code);
unsigned int IpParamsModbusSlaveAddressGet();
void IpParamsModbusSlaveAddressSet(unsigned int address);
unsigned int IpParamsModbusTransmissionModeGet();   // 0 RTU, 1 ASCII
void IpParamsModbusTransmissionModeSet(unsigned int mode);
unsigned int IpParamsModbusRealTypeGet();           // 0 normal, 1 reverse
void IpParamsModbusRealTypeSet(unsigned int type);
unsigned int IpParamsModbusLongTypeGet();
void IpParamsModbusLongTypeSet(unsigned int type);
int IpParamsModbusShiftRegistersGet();
void IpParamsModbusShiftRegistersSet(int shift);
std::uint32_t IpParamsModbusProtocolModeGet();      // 0 Modicon, 1 Daniel
void IpParamsModbusProtocolModeSet(std::uint32_t mode);

// FTP export client. Text setters refuse too-long texts and control characters.
char* IpParamsFTPCServerGet();
void IpParamsFTPCServerSet(const char* text);
char* IpParamsFTPCLoginGet();
void IpParamsFTPCLoginSet(const char* text);
char* IpParamsFTPCPasswordGet();
void IpParamsFTPCPasswordSet(const char* text);
char* IpParamsFTPCServerDirGet();
void IpParamsFTPCServerDirSet(const char* text);
std::uint32_t IpParamsFTPCClientOnGet();
void IpParamsFTPCClientOnSet(std::uint32_t mask);
std::uint32_t IpParamsFTPCMaxSeqNrGet();
void IpParamsFTPCMaxSeqNrSet(std::uint32_t value);
std::uint32_t IpParamsFTPCTCPortNrGet();
void IpParamsFTPCTCPPortNrSet(std::uint32_t port);

// USB export.
char* IpParamsUSBCPasswordGet();
void IpParamsUSBCPasswordSet(const char* text);
char* IpParamsUSBCServerDirGet();
void IpParamsUSBCServerDirSet(const char* text);
std::uint32_t IpParamsUSBCClientOnGet();
void IpParamsUSBCClientOnSet(std::uint32_t mask);
std::uint32_t IpParamsUSBCMaxSeqNrGet();
void IpParamsUSBCMaxSeqNrSet(std::uint32_t value);

// COM port roles (0 = not used) and the electrical type of COM3/COM4.
std::uint32_t IpParamsMBComPortPriGet();
void IpParamsMBComPortPriSet(std::uint32_t port);
std::uint32_t IpParamsMBComPortSecGet();
void IpParamsMBComPortSecSet(std::uint32_t port);
std::uint32_t IpParamsLCDComPortGet();
void IpParamsLCDComPortSet(std::uint32_t port);
std::uint32_t IpParamsStreamSelectorComPortGet();
void IpParamsStreamSelectorComPortSet(std::uint32_t port);
std::uint32_t IpParamsFieldCaseComPortGet();
void IpParamsFieldCaseComPortSet(std::uint32_t port);
std::uint32_t IpParamsComportTypeGet(int port);
void IpParamsComportTypeSet(int port, std::uint32_t type);
std::uint32_t IpParamsNetworkServicesGet();
void IpParamsNetworkServicesSet(std::uint32_t mask);

// Customer's site data.
char* IpParamsCustomerIDGet();
void IpParamsCustomerIDSet(const char* text);
char* IpParamsTagNumberGet();
void IpParamsTagNumberSet(const char* text);
char* IpParamsCalGasIDGet(int gas);                // null for gases other than 1 and 2
void IpParamsCalGasIDSet(int gas, const char* text);
std::uint32_t IpParamsContractTimeHoursGet();
void IpParamsContractTimeHoursSet(std::uint32_t hours);
std::uint32_t IpParamsContractTimeMinutesGet();
void IpParamsContractTimeMinutesSet(std::uint32_t minutes);
std::uint32_t IpParamsDensityTypeGet();
void IpParamsDensityTypeSet(std::uint32_t type);
const char* IpParamsStreamNameGet(int stream);     // "" for streams outside 1-16
void IpParamsStreamNameSet(int stream, const char* text);
double IpParamsCalGasHVGet();
void IpParamsCalGasHVSet(double value);
double IpParamsCalGasRDGet();
void IpParamsCalGasRDSet(double value);

// Mainboard PCB serial number, instrument type and application.
std::uint32_t getPCBSerial();
void setPCBSerial(std::uint32_t serial);
char* InstrumentTypeGet();                         // fills in the default model name when empty
void InstrumentTypeSet(const char* text);
char* InstrumentApplicationGet();
void InstrumentApplicationSet(const char* text);
void InstrumentApplicationChanged();               // marks the name with a trailing "*"
char* InstrumentNameGet();

// Formats value as a signed 32-bit decimal; the base is ignored.
char* ultoa(unsigned long value, char* buffer, unsigned long base);

// Serial protocol on COM1: the configured choice (0-4, kept in memory; eOsprey until set),
// and the protocol that start-up runs once the display and stream selector are accounted for.
eSerialProtocol_t IpParamsSerialProtocolChoiceGet();
void IpParamsSerialProtocolChoiceSet(eSerialProtocol_t choice);
eSerialProtocol_t IpParamsGetSerialProtocol();
// The COM port the field case actually uses.
std::uint32_t FieldCaseComPortGet();

// Network values, forwarded to NetworkConfiguration. Addresses in network byte order.
int IpParamsIpSet(std::uint32_t address);          // 0 switches DHCP on
std::uint32_t IpParamsIpGet(unsigned long step);   // step 1: the fixed address 192.168.0.2
int IpParamsMaskSet(std::uint32_t mask);
std::uint32_t IpParamsMaskGet();
int IpParamsGwSet(std::uint32_t gateway);
std::uint32_t IpParamsGwGet();
int IpParamsHnSet(const char* name);
void IpParamsHnGet(char* buffer);                  // buffer of at least 100 characters

// Services and access rules, read from the file only: the resource-location server on UDP 39 (off
// unless switched on), the Modbus TCP masters that may write (IPv4, first octet most significant;
// empty: every master), whether Modbus line 1 (primary) or 2 (secondary) may write, and the 6120 peer
// address that holds the control rights without a credential (127.0.0.1 unless set).
bool IpParamsRlpServerOnGet();
std::vector<std::uint32_t> IpParamsModbusTcpWritersGet();
// True when the file holds a Modbus TCP writers entry that was not understood: then no TCP master
// may write, whatever the (empty) list says.
bool IpParamsModbusTcpWritersRefuseAll();
bool IpParamsModbusSerialWriteGet(int line);
std::uint32_t IpParamsLocalControlAddressGet();

// Mainboard revision id from sysfs; 0 when unknown.
int HWGetMBRevisionId();
