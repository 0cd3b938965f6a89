// Live network values of this host, read from the kernel: interface addresses, the route table and
// the node name.
#include "NetworkConfiguration.h"

#include "AddressText.h"

#include "HostEnv.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/utsname.h>

namespace {

// Addresses stay in network byte order, ready for IPtoStr; flags holds the RTF_ bits.
struct Route {
  std::string iface;
  std::uint32_t destination = 0;
  std::uint32_t gateway = 0;
  unsigned flags = 0;
};

// Rows of /proc/net/route; addresses there are the raw network-order words in hexadecimal.
std::vector<Route> routes(const std::string& table) {
  std::vector<Route> out;
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);  // header
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    // A row with fewer than four fields is skipped, and columns after the flags are not read.
    if (!(fields >> iface >> destination >> gateway >> flags)) continue;
    Route r;
    r.iface = iface;
    r.destination = static_cast<std::uint32_t>(std::strtoul(destination.c_str(), nullptr, 16));
    r.gateway = static_cast<std::uint32_t>(std::strtoul(gateway.c_str(), nullptr, 16));
    r.flags = static_cast<unsigned>(std::strtoul(flags.c_str(), nullptr, 16));
    out.push_back(r);
  }
  return out;
}

std::string readRouteTable() {
  // If the table cannot be opened the text is empty, no routes are found, and reportedInterface
  // falls back to the interface list.
  std::ifstream in(hostenv::path("/proc/net/route"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The interface whose address the instrument reports.
std::string reportedInterface() {
  std::string iface;
  // The interface of the default route wins. Without one, the first IPv4 interface that is up and
  // not loopback is taken, and an empty name means none was found.
  if (defaultRouteInterface(readRouteTable(), iface)) return iface;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::string();
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    // ifa_addr can be null for an interface without an address, so it is tested before the family
    // is read.
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
    iface = i->ifa_name;
    break;
  }
  // The name was copied into a std::string, so it outlives the list.
  freeifaddrs(list);
  return iface;
}

// Each call reads the kernel's values again, so a changed address shows at once. A value that
// cannot be found is an empty string.
class HostLiveNetwork : public LiveNetwork {
 public:
  std::string ipAddress() override {
    std::string address, mask;
    return interfaceIPv4(reportedInterface(), address, mask) ? address : std::string();
  }
  std::string netMask() override {
    std::string address, mask;
    return interfaceIPv4(reportedInterface(), address, mask) ? mask : std::string();
  }
  std::string gateway() override {
    std::string iface, gw;
    return gatewayFromRouteTable(readRouteTable(), iface, gw) ? gw : std::string();
  }
  std::string hostName() override {
    utsname names{};
    if (uname(&names) != 0) return std::string();
    // Only the first word of the node name is returned, and an empty name stays empty.
    std::istringstream words(names.nodename);
    std::string first;
    words >> first;
    return first;
  }
};

}  // namespace

bool gatewayFromRouteTable(const std::string& routeTable, std::string& iface, std::string& gatewayDotted) {
  for (const Route& r : routes(routeTable)) {
    // A host route's gateway serves a single destination, so such rows are passed over. The first
    // matching row wins, and the outputs are untouched if there is none.
    if ((r.flags & RTF_UP) && (r.flags & RTF_GATEWAY) && !(r.flags & RTF_HOST)) {
      iface = r.iface;
      gatewayDotted = IPtoStr(r.gateway);
      return true;
    }
  }
  return false;
}

bool defaultRouteInterface(const std::string& routeTable, std::string& iface) {
  for (const Route& r : routes(routeTable)) {
    // Destination 0 is the default route. No gateway is required, so a default route straight onto
    // a link counts too.
    if (r.destination == 0 && (r.flags & RTF_UP)) {
      iface = r.iface;
      return true;
    }
  }
  return false;
}

bool interfaceIPv4(const std::string& iface, std::string& address, std::string& mask) {
  if (iface.empty()) return false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i != nullptr && !found; i = i->ifa_next) {
    // One interface can have several entries, one per address; the first IPv4 entry with this name
    // is used.
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || iface != i->ifa_name) continue;
    address = IPtoStr(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    // A missing netmask gives an empty mask, and the call still succeeds with the address.
    mask = i->ifa_netmask != nullptr ? IPtoStr(reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr)
                                     : std::string();
    found = true;
  }
  freeifaddrs(list);
  return found;
}

LiveNetwork& hostLiveNetwork() {
  // Created on the first call and kept until the program ends; callers must not delete it.
  static HostLiveNetwork host;
  return host;
}
