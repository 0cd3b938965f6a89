// The settings file's entries for the dormant services and the access rules: the resource-location
// server's switch, the Modbus masters that may write, and the 6120 local control address.
#include "SettingsStore.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

namespace ipparams {

bool parseAddress(const std::string& text, std::uint32_t& address) {
  in_addr a{};
  if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
  address = ntohl(a.s_addr);
  return true;
}

std::string addressText(std::uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  const in_addr a{htonl(address)};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

namespace {

bool parseRlp(ServiceSettings& s, const char* v) {
  if (std::strcmp(v, "0") != 0 && std::strcmp(v, "1") != 0) return false;
  s.rlpServer = v[0] == '1';
  return true;
}

// Addresses separated by commas; an empty value is the empty list (any master).
bool parseWriters(ServiceSettings& s, const char* v) {
  // Collected aside so that a bad entry in the middle leaves the stored list as it was.
  std::vector<std::uint32_t> writers;
  const std::string text(v);
  if (!text.empty()) {
    std::string::size_type start = 0;
    for (;;) {
      const std::string::size_type comma = text.find(',', start);
      std::uint32_t address = 0;
      // A doubled or trailing comma yields an empty piece, which is refused like a malformed
      // address and fails the whole list.
      if (!parseAddress(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), address)) {
        return false;
      }
      writers.push_back(address);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  s.modbusTcpWriters = writers;
  return true;
}

bool parseSerialWrite(ServiceSettings& s, const char* v) {
  if (std::strlen(v) != 2) return false;
  for (int i = 0; i < 2; ++i) {
    if (v[i] != '0' && v[i] != '1') return false;
  }
  for (int i = 0; i < 2; ++i) s.modbusSerialWrite[i] = v[i] == '1';
  return true;
}

bool parseLocalAddress(ServiceSettings& s, const char* v) { return parseAddress(v, s.localControlAddress); }

}  // namespace

// One table serves reading and writing: SettingsParser finds the entry by its key and calls the
// parser, and appendServiceSettings writes the lines in this order. The last text ends the log
// message for a value that was not understood.
const std::vector<ServiceKey>& serviceKeys() {
  // Write rights fail closed: a list of masters that cannot be read grants nobody.
  static const std::vector<ServiceKey> keys = {
      {"RLPSERVER:", kRlpServer, parseRlp, "the default is used"},
      {"MBTCPWRITERS:", kModbusTcpWriters, parseWriters, "no Modbus TCP master may write"},
      {"MBSERWRITE:", kModbusSerialWrite, parseSerialWrite, "the default is used"},
      {"LOCALCONTROLADDR:", kLocalControlAddress, parseLocalAddress, "the default is used"},
  };
  return keys;
}

// Takes the value from a freshly built ServiceSettings. It does not touch unparsed; handleLine
// fills that after the reset.
void resetServiceEntry(ServiceSettings& s, ServiceEntry entry) {
  const ServiceSettings defaults;
  switch (entry) {
    case kRlpServer:
      s.rlpServer = defaults.rlpServer;
      break;
    case kModbusTcpWriters:
      s.modbusTcpWriters = defaults.modbusTcpWriters;
      break;
    case kModbusSerialWrite:
      s.modbusSerialWrite[0] = defaults.modbusSerialWrite[0];
      s.modbusSerialWrite[1] = defaults.modbusSerialWrite[1];
      break;
    case kLocalControlAddress:
      s.localControlAddress = defaults.localControlAddress;
      break;
    case kServiceEntryCount:
      break;
  }
}

void appendServiceSettings(std::string& out, const ServiceSettings& s) {
  for (const ServiceKey& k : serviceKeys()) {
    out += k.key;
    // Text that was not understood wins over the value in force, which is then just the default.
    if (!s.unparsed[k.entry].empty()) {
      // Kept as the site wrote it: a rewrite does not turn a mistyped entry into a silent default.
      out += s.unparsed[k.entry];
    } else {
      switch (k.entry) {
        case kRlpServer:
          out += s.rlpServer ? "1" : "0";
          break;
        case kModbusTcpWriters:
          // No writers gives an empty value, which parseWriters reads back as the empty list.
          for (std::size_t i = 0; i < s.modbusTcpWriters.size(); ++i) {
            if (i != 0) out += ',';
            out += addressText(s.modbusTcpWriters[i]);
          }
          break;
        case kModbusSerialWrite:
          out += s.modbusSerialWrite[0] ? '1' : '0';
          out += s.modbusSerialWrite[1] ? '1' : '0';
          break;
        case kLocalControlAddress:
          out += addressText(s.localControlAddress);
          break;
        case kServiceEntryCount:
          break;
      }
    }
    out += '\n';
  }
}

}  // namespace ipparams

using namespace ipparams;

bool IpParamsRlpServerOnGet() {
  std::lock_guard<std::mutex> lock(settingsMutex());
  return live().services.rlpServer;
}

std::vector<std::uint32_t> IpParamsModbusTcpWritersGet() {
  std::lock_guard<std::mutex> lock(settingsMutex());
  return live().services.modbusTcpWriters;
}

// The list alone cannot say "nobody", because an empty list stands for any master. This is true
// while the entry's text is kept as not understood, so ask it before using the list.
bool IpParamsModbusTcpWritersRefuseAll() {
  std::lock_guard<std::mutex> lock(settingsMutex());
  return !live().services.unparsed[kModbusTcpWriters].empty();
}

bool IpParamsModbusSerialWriteGet(int line) {
  // Lines count from 1; another number has no right to write.
  if (line != 1 && line != 2) return false;
  std::lock_guard<std::mutex> lock(settingsMutex());
  return live().services.modbusSerialWrite[line - 1];
}

std::uint32_t IpParamsLocalControlAddressGet() {
  std::lock_guard<std::mutex> lock(settingsMutex());
  return live().services.localControlAddress;
}
