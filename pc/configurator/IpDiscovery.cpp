/*
 * Searches the subnet for instruments and turns the answers into the text lines of a list.
 * FindInstruments drops repeated addresses from the browse and lets a pool of threads run
 * probeHost on the rest. The lines are built only after the threads are joined, so their order
 * follows the browse and not the speed of the hosts. HelperDiscoveryPort maps the port's calls
 * onto the C helper functions and their return codes.
 */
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
  // Capped at maxHosts, so a larger returned count cannot carry the loop past the buffer.
  for (std::size_t i = 0; i < std::min<std::size_t>(n, maxHosts); ++i) found.push_back(hosts[i].address);
  return found;
}

bool HelperDiscoveryPort::status(std::uint32_t address, RlpServerStatus& status, std::uint32_t timeoutMs) {
  std::memset(&status, 0, sizeof status);
  return ZephyrGetModuleServerStatus(nullptr, 2024, 1, address, &status, timeoutMs) == 1;
}

std::uint32_t HelperDiscoveryPort::controlClient(std::uint32_t address) {
  std::uint32_t client = 0;
  // A failed query gives 0, the same value as a host that no workstation controls.
  if (ZephyrGetModuleServerControlClient(nullptr, 2024, address, &client) != 1) return 0;
  return client;
}

namespace {

struct Probe {
  bool listed = false;
  std::string serial, status;
};

Probe probeHost(DiscoveryPort& port, SerialReader& reader, std::uint32_t address) {
  Probe probe;
  RlpServerStatus record{};
  const bool replied = port.status(address, record, kDiscoveryTimeoutMs);
  probe.status = HostStatus(replied, record, port.controlClient(address));
  std::int32_t serial = 0;
  switch (reader.read(address, serial)) {
    case SerialReader::Result::ReadFailed:
      return probe;  // answered the connection but not the read: left out
    case SerialReader::Result::Read:
      probe.serial = std::to_string(serial);
      break;
    case SerialReader::Result::NotConnected:
      break;
  }
  probe.listed = true;
  return probe;
}

}  // namespace

std::vector<std::string> FindInstruments(DiscoveryPort& port, SerialReader& reader, std::uint32_t broadcast,
                                         const std::string& instrumentName) {
  std::vector<std::string> lines;
  if (port.startSockets() != 0) {
    lines.push_back("Cannot create an ethernet socket!");
  } else {
    // One analyser answers once per query, and the search queries from every local address: each
    // address is listed once, in the order of its first answer.
    std::vector<std::uint32_t> hosts;
    for (const std::uint32_t address : port.browse(broadcast, kMaxHosts, kDiscoveryTimeoutMs))
      if (std::find(hosts.begin(), hosts.end(), address) == hosts.end()) hosts.push_back(address);
    if (hosts.empty()) {
      lines.push_back("No " + instrumentName + " found!");
    } else {
      // Sized before the threads start and not resized afterwards, so workers can write their own
      // elements without a lock.
      std::vector<Probe> probes(hosts.size());
      std::atomic<std::size_t> next{0};
      const auto work = [&] {
        // The atomic next++ gives each index to a single worker; one that draws an index past the
        // end stops. Port and reader are shared, so their calls must bear running concurrently.
        for (std::size_t i = next++; i < hosts.size(); i = next++) probes[i] = probeHost(port, reader, hosts[i]);
      };
      std::vector<std::thread> workers;
      // 3 hosts get 3 threads; 40 get 16, and the 17th host goes to whichever worker is free
      // first.
      const std::size_t count = std::min<std::size_t>(hosts.size(), kMaxProbesAtOnce);
      for (std::size_t w = 0; w < count; ++w) workers.emplace_back(work);
      for (std::thread& t : workers) t.join();
      // HostLine gets the host's index, not the line's: if the second of three hosts is left out,
      // the lines carry 0 and 2.
      for (std::size_t i = 0; i < hosts.size(); ++i)
        if (probes[i].listed)
          lines.push_back(HostLine(static_cast<int>(i), AddressToText(hosts[i]), probes[i].serial, probes[i].status));
    }
  }
  port.stopSockets();
  return lines;
}

}  // namespace configurator
