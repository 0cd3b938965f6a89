#pragma once
// The rules of the "Setup Ethernet Connection" window as plain functions: the address check, the
// found-instruments lines, the host name sent over BOOTP, the BOOTP record and the closing boxes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct BootpAssignment;
struct RlpServerStatus;
namespace workbench {
class SettingsPort;
}

namespace configurator {

inline constexpr const char* kWirelessAddress = "192.168.0.2";
inline constexpr const char* kDefaultHostName = "FACTORY_DEFAULT";
inline constexpr const char* kDefaultBroadcast = "255.255.255.255";
inline constexpr std::uint32_t kBootpWaitMs = 60000;
inline constexpr std::uint32_t kDiscoveryTimeoutMs = 500;
inline constexpr std::uint16_t kMaxHosts = 100;
inline constexpr std::size_t kBootpErrorLength = 256;  // of the responder's error text, as shown

// Four dot-separated parts, each a number 0..255 (a fraction is rounded half to even first).
bool CheckAddress(const std::string& text);
// Dotted text of an address in network byte order (the first byte in memory first).
std::string AddressToText(std::uint32_t networkOrder);
// inet_pton's strict dotted form; false for anything else.
bool ParseDotted(const std::string& text, std::uint32_t* networkOrder);
// The address of a typed text as the standard parser gives it: INADDR_NONE for no address.
std::uint32_t ParseAddressOrNone(const std::string& text);

// "1." + two blanks + address padded to 18 + serial padded to 11 + status.
std::string HostLine(int index, const std::string& address, const std::string& serial, const std::string& status);
// The address of a clicked line, or empty when the line holds none.
std::string AddressOfLine(const std::string& line);
// The status shown for a host: the controlling workstation when one holds it, else "free" (flags
// 0x0F) or "occupied" (flags 0) from a reply, else empty (no reply or any other flags).
std::string HostStatus(bool statusReplied, const RlpServerStatus& status, std::uint32_t controlClient);

// Letters, digits, "_" and "-" of the typed name, at most 63 of them; "FACTORY_DEFAULT" when none.
std::string BootpHostName(const std::string& typed);
// The record as the responder reads it; addresses as the standard parser gives them.
void FillAssignment(BootpAssignment& record, const std::string& address, const std::string& subnetMask,
                    const std::string& gateway, const std::string& hostName);
// "0.A.3F.12.B4.5": the six bytes in upper-case hexadecimal without leading zeros.
std::string HardwareAddressText(const std::uint8_t* bytes);

// The four address labels of the main window from the accepted text.
std::array<std::string, 4> SplitAddress(const std::string& text);

// How an assignment ended, and the box it shows.
struct AssignOutcome {
  bool socketsStarted = false;   // InitWinsock gave 0
  bool responderCreated = false;  // CreateBootpResponder was called (-1 counts as created)
  bool ok = false;                // a reply went out
  bool aborted = false;
  int quitResult = 0;             // QuitWinsock
  std::string errorText;          // BootpGetLastError, at most kBootpErrorLength characters
  std::uint8_t hardwareAddress[6] = {};
};
std::string AssignOutcomeText(const AssignOutcome& outcome, const std::string& address);

}  // namespace configurator

namespace configurator {

// What the window shows and, closed with "Close", hands back.
struct IpAssignValues {
  std::string address, gateway, subnetMask, hostName;
  bool wireless = false;
};

class ConfigPresenter;
// The broadcast address of the search (setting "DiscoveryBroadcast"); 255.255.255.255 when unset or
// no dotted address.
std::uint32_t BroadcastSetting(const workbench::SettingsPort& settings);

// The opening: the main window's network settings stored, then its address labels and the record's
// wireless flag, gateway, mask and host name.
IpAssignValues IpAssignOpening(ConfigPresenter& form);
// Closed with "Close": the address into the labels, the rest into the record.
void IpAssignTakeOver(ConfigPresenter& form, const IpAssignValues& values);

}  // namespace configurator
