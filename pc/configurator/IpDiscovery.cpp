#include "IpDiscovery.h"

#include "DiscoveryClient.h"
#include "IpAssignRules.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

extern "C" int InitWinsock();
extern "C" int QuitWinsock();

namespace configurator {

int HelperDiscoveryPort::startSockets() { return InitWinsock(); }
int HelperDiscoveryPort::stopSockets() { return QuitWinsock(); }

std::vector<std::uint32_t> HelperDiscoveryPort::browse(std::uint32_t broadcast, std::uint16_t maxHosts,
                                                       std::uint32_t timeoutMs) {
  std::vector<RlpHostRecord> hosts(static_cast<std::size_t>(maxHosts) + 1);
  const std::uint16_t n = ZephyrBrowseModuleHosts(nullptr, 2024, broadcast, hosts.data(), maxHosts, timeoutMs);
  std::vector<std::uint32_t> found;
  for (std::size_t i = 0; i < std::min<std::size_t>(n, maxHosts); ++i) found.push_back(hosts[i].address);
  return found;
}

bool HelperDiscoveryPort::status(std::uint32_t address, RlpServerStatus& status, std::uint32_t timeoutMs) {
  std::memset(&status, 0, sizeof status);
  return ZephyrGetModuleServerStatus(nullptr, 2024, 1, address, &status, timeoutMs) == 1;
}

std::uint32_t HelperDiscoveryPort::controlClient(std::uint32_t address) {
  std::uint32_t client = 0;
  if (ZephyrGetModuleServerControlClient(nullptr, 2024, address, &client) != 1) return 0;
  return client;
}

namespace {

struct Probe {
  bool listed = true;  // a host never probed is listed by its address
  std::string serial, status;
};

Probe probeHost(DiscoveryPort& port, SerialReader& reader, std::uint32_t address, const SearchStop& stop) {
  Probe probe;
  RlpServerStatus record{};
  const bool replied = port.status(address, record, kDiscoveryTimeoutMs);
  if (stop()) return probe;
  probe.status = HostStatus(replied, record, port.controlClient(address));
  if (stop()) return probe;
  std::int32_t serial = 0;
  switch (reader.read(address, serial)) {
    case SerialReader::Result::ReadFailed:
      probe.listed = false;  // answered the connection but not the read: left out
      return probe;
    case SerialReader::Result::Read:
      probe.serial = std::to_string(serial);
      break;
    case SerialReader::Result::NotConnected:
      break;
  }
  return probe;
}

// The browse's hosts, each once, in the order they first answered.
std::vector<std::uint32_t> distinct(const std::vector<std::uint32_t>& hosts) {
  std::vector<std::uint32_t> once;
  for (std::uint32_t h : hosts)
    if (std::find(once.begin(), once.end(), h) == once.end()) once.push_back(h);
  return once;
}

}  // namespace

SearchStop SearchStopFromNow(const std::atomic<bool>* cancelled) {
  const auto end = std::chrono::steady_clock::now() + kSearchLimit;
  return SearchStop{cancelled, [end] { return std::chrono::steady_clock::now() >= end; }};
}

std::vector<std::string> FindInstruments(DiscoveryPort& port, SerialReader& reader, std::uint32_t broadcast,
                                         const std::string& instrumentName, const SearchStop& stop) {
  std::vector<std::string> lines;
  if (port.startSockets() != 0) {
    lines.push_back("Cannot create an ethernet socket!");
  } else {
    const std::vector<std::uint32_t> hosts = distinct(port.browse(broadcast, kMaxHosts, kDiscoveryTimeoutMs));
    if (hosts.empty()) {
      lines.push_back("No " + instrumentName + " found!");
    } else {

      reader.stopWhen([&stop] { return stop(); });
      std::vector<Probe> probes(hosts.size());
      std::atomic<std::size_t> next{0};
      const auto work = [&] {
        for (std::size_t i = next++; i < hosts.size() && !stop(); i = next++)
          probes[i] = probeHost(port, reader, hosts[i], stop);
      };
      std::vector<std::thread> workers;
      const std::size_t count = std::min<std::size_t>(hosts.size(), kMaxProbesAtOnce);
      for (std::size_t w = 0; w < count; ++w) workers.emplace_back(work);
      for (std::thread& t : workers) t.join();
      reader.stopWhen(nullptr);
      for (std::size_t i = 0; i < hosts.size(); ++i)
        if (probes[i].listed)
          lines.push_back(HostLine(static_cast<int>(i), AddressToText(hosts[i]), probes[i].serial, probes[i].status));
    }
  }
  port.stopSockets();
  return lines;
}

}  // namespace configurator
