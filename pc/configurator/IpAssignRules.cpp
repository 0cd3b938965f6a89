/*
 * Holds the window-free logic behind assigning an instrument address: checking and converting
 * address text, composing and reading back host lines, filling the BOOTP record and wording the
 * result. Addresses travel as text in the user interface and as 32-bit values in network byte
 * order elsewhere. IpAssignOpening collects the starting values from the main form, and
 * IpAssignTakeOver writes the edited ones back. The functions keep no state of their own between
 * calls.
 */
#include "IpAssignRules.h"

#include "BootpResponder.h"
#include "ConfigPresenter.h"
#include "ConfigTexts.h"
#include "ConfigRecords.h"
#include "DiscoveryClient.h"
#include "GenericNumber.h"
#include "GenericText.h"
#include "RegAccess.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace configurator {
namespace {

// A part of an address: numeric as a whole, rounded half to even, 0..255.
bool byteValue(const std::string& part) {
  double value = 0;
  if (TrimBlanks(part).empty() || !WorkbenchGeneric::IsNumeric(WorkbenchGeneric::CellValue(part), &value)) return false;
  if (!std::isfinite(value)) return false;
  const double rounded = std::nearbyint(value);  // the default rounding is half to even
  // The range is tested after rounding: 254.5 becomes 254 and passes, 255.5 becomes 256 and fails.
  return rounded >= 0 && rounded <= 255;
}

// Text that already fills the width is returned whole, never cut, so a long value shifts the
// columns after it.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

bool CheckAddress(const std::string& text) {
  const auto dot = text.find('.');
  if (dot == std::string::npos || dot + 1 == text.size()) return false;
  std::string rest = TrimBlanks(text);
  for (int part = 0; part < 3; ++part) {
    const auto at = rest.find('.');
    if (at == std::string::npos || !byteValue(rest.substr(0, at))) return false;
    rest = rest.substr(at + 1);
  }
  // Everything after the third dot counts as the last part, so a fraction can reach byteValue only
  // here.
  return byteValue(rest);
}

std::string AddressToText(std::uint32_t networkOrder) {
  unsigned char b[4];
  // Copying the bytes in memory order keeps the network order on any host, so no byte swap is
  // needed.
  std::memcpy(b, &networkOrder, 4);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

bool ParseDotted(const std::string& text, std::uint32_t* networkOrder) {
  in_addr a{};
  // On failure the caller's value is left untouched; callers rely on the return value or on their
  // own preset.
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
  *networkOrder = a.s_addr;
  return true;
}

std::uint32_t ParseAddressOrNone(const std::string& text) {
  std::uint32_t value = 0;
  return ParseDotted(TrimBlanks(text), &value) ? value : INADDR_NONE;
}

std::string HostLine(int index, const std::string& address, const std::string& serial, const std::string& status) {
  return std::to_string(index + 1) + ".  " + padded(address, 18) + padded(serial, 11) + status;
}

std::string AddressOfLine(const std::string& line) {
  const auto dot = line.find('.');
  if (dot == std::string::npos || dot + 1 == line.size()) return {};
  std::string address = TrimBlanks(line.substr(dot + 1));
  const auto blank = address.find(' ');
  if (blank != std::string::npos && blank > 2) address = address.substr(0, blank);
  return address;
}

std::string HostStatus(bool statusReplied, const RlpServerStatus& status, std::uint32_t controlClient) {
  // A known controlling client wins even when the status request got no reply.
  if (controlClient != 0) return AddressToText(controlClient);
  if (!statusReplied) return {};
  if (status.flags == 0x0F) return "free";
  if (status.flags == 0) return "occupied";
  return {};
}

std::string BootpHostName(const std::string& typed) {
  std::string name = WorkbenchGeneric::KeepNameCharacters(typed);
  if (name.empty()) return kDefaultHostName;
  // The record holds 64 characters with the end mark.
  if (name.size() > 63) name.resize(63);
  return name;
}

void FillAssignment(BootpAssignment& record, const std::string& address, const std::string& subnetMask,
                    const std::string& gateway, const std::string& hostName) {
  std::memset(&record, 0, sizeof record);
  record.notRead0 = 0xFFFF;  // a 16-bit True, then two bytes of padding
  record.router = ParseAddressOrNone(gateway);
  record.netmask = ParseAddressOrNone(subnetMask);
  // Blanks fill the field and the end mark goes first, so it reads as an empty string.
  std::memset(record.domainName, ' ', sizeof record.domainName);
  record.domainName[0] = '\0';
  record.notRead268 = 1;
  record.notRead272 = ParseAddressOrNone(address);
  record.notRead276 = 1;
  BootpClientEntry& client = record.clients[0];
  client.address = record.notRead272;
  std::memset(client.hostName, ' ', sizeof client.hostName);
  // One byte is kept back for the end mark, so a longer name is cut rather than written past the
  // field.
  const std::size_t length = std::min(hostName.size(), sizeof client.hostName - 1);
  std::memcpy(client.hostName, hostName.data(), length);
  client.hostName[length] = '\0';
}

std::string HardwareAddressText(const std::uint8_t* bytes) {
  std::string text;
  for (int i = 0; i < 6; ++i) {
    char part[4];
    std::snprintf(part, sizeof part, "%X", bytes[i]);
    if (i > 0) text += '.';
    text += part;
  }
  return text;
}

std::array<std::string, 4> SplitAddress(const std::string& text) {
  std::array<std::string, 4> bytes;
  std::string rest = text;
  for (int i = 0; i < 3; ++i) {
    const auto dot = rest.find('.');
    // Without a dot, substr takes all that is left and the later parts stay empty: "10.0" gives
    // "10", "0", "", "".
    bytes[i] = rest.substr(0, dot);
    rest = dot == std::string::npos ? std::string() : TrimBlanks(rest.substr(dot + 1));
  }
  bytes[3] = rest;
  return bytes;
}

std::string AssignOutcomeText(const AssignOutcome& o, const std::string& address) {
  if (o.socketsStarted && o.responderCreated) {
    // Success needs a sent reply, a clean socket shutdown and no abort. An abort after the
    // responder was created therefore shows the failure text with the responder's error; the
    // "aborted" text below is for one that came earlier.
    if (o.quitResult == 0 && o.ok && !o.aborted)
      return "Succesfully assigned IP address " + address + " to ethernet address " +
             HardwareAddressText(o.hardwareAddress);
    return "IP address assigment failed.\nError: " + o.errorText;
  }
  return o.aborted ? "IP address assigment aborted." : "IP address assigment failed.";
}

std::uint32_t BroadcastSetting(const workbench::SettingsPort& settings) {
  const std::string text =
      workbench::RegAccess::GetRegString(settings, workbench::RegAccess::kKey, "DiscoveryBroadcast", kDefaultBroadcast);
  std::uint32_t address = INADDR_BROADCAST;
  return ParseDotted(text, &address) ? address : INADDR_BROADCAST;
}

IpAssignValues IpAssignOpening(ConfigPresenter& form) {
  form.StoreNetworkSettings(false);
  const ConfigControls& c = form.controls();
  const CConfig& cfg = form.config();
  IpAssignValues v;
  // No address yet: an empty field, so that a typed address is the whole text.
  const bool none = std::all_of(c.ipAddress.begin(), c.ipAddress.end(), [](const auto& l) { return l.text.empty(); });
  if (!none)
    v.address = c.ipAddress[0].text + "." + c.ipAddress[1].text + "." + c.ipAddress[2].text + "." + c.ipAddress[3].text;
  v.wireless = cfg.UseWIFI();
  v.gateway = cfg.Gateway();
  v.subnetMask = cfg.SubnetMask();
  v.hostName = cfg.HostNameOsprey();
  return v;
}

void IpAssignTakeOver(ConfigPresenter& form, const IpAssignValues& values) {
  const std::array<std::string, 4> bytes = SplitAddress(values.address);
  // The address goes into the form's labels alone; the other four values go straight into the
  // configuration record.
  for (std::size_t i = 0; i < 4; ++i) form.controls().ipAddress[i].text = bytes[i];
  CConfig& cfg = form.config();
  cfg.UseWIFI(values.wireless);
  cfg.Gateway(values.gateway);
  cfg.SubnetMask(values.subnetMask);
  cfg.HostNameOsprey(values.hostName);
}

}  // namespace configurator
