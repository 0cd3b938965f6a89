/*
 * Lists the machine's IPv4 addresses with netmask and interface name, from the system or from a
 * source set in its place. setSource and read share that source under one mutex, and an empty
 * source means the system.
 */
#include "LocalAddresses.h"

#include <ifaddrs.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>

namespace pcport {
namespace LocalAddresses {
namespace {

std::mutex& sourceGuard() {
  static std::mutex m;
  return m;
}
Source& source() {
  static Source s;
  return s;
}

bool fromSystem(std::vector<LocalAddress>& table) {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    LocalAddress row;
    // Stays in network byte order, as the netmask does.
    row.address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
    if (entry->ifa_netmask != nullptr)
      row.netmask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr;
    if (entry->ifa_name != nullptr) row.interfaceName = entry->ifa_name;
    table.push_back(std::move(row));
  }
  ::freeifaddrs(list);
  return true;
}

}  // namespace

bool read(std::vector<LocalAddress>& table) {
  table.clear();
  Source chosen;
  {
    std::lock_guard<std::mutex> lock(sourceGuard());
    // Copied so that the source runs without the lock and may itself call setSource.
    chosen = source();
  }
  const bool ok = chosen ? chosen(table) : fromSystem(table);
  // A source that fails midway leaves no partial rows.
  if (!ok) table.clear();
  return ok;
}

void setSource(Source s) {
  std::lock_guard<std::mutex> lock(sourceGuard());
  source() = std::move(s);
}

}  // namespace LocalAddresses
}  // namespace pcport
