// Host name, IPv4 address and hardware address of this machine.
#include "osxTime.h"
#include "HostIdentityChoice.h"

#include "osxLog.h"

#include <ace/INET_Addr.h>
#include <ace/OS_NS_netdb.h>
#include <ace/OS_NS_string.h>
#include <ace/OS_NS_sys_utsname.h>
#include <ace/Sock_Connect.h>

#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <arpa/inet.h>

namespace {

constexpr unsigned long kLoopback = 0x7F000001UL;

// The interface list of the machine; false when it cannot be obtained.
bool localIpv4(unsigned long& ip, bool& found) {
  // The return value tells whether the query worked, while found tells whether the list held an
  // IPv4 address. Both are needed, because a successful query can find none.
  std::size_t count = 0;
  ACE_INET_Addr* addrs = nullptr;
  if (ACE::get_ip_interfaces(count, addrs) != 0) return false;
  found = chooseIpv4Address(addrs, count, ip);
  // The list is allocated by ACE and handed over to the caller; ip already holds a plain number,
  // so nothing refers to it any more.
  delete[] addrs;
  return true;
}

// A failed query gives an empty list, which chooseHardwareAddress treats like a machine without
// usable interfaces.
std::vector<InterfaceHwAddr> hardwareInterfaces() {
  std::vector<InterfaceHwAddr> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
    // getifaddrs gives one entry per address, and ifa_addr may be null. Just the AF_PACKET entries
    // hold a hardware address.
    if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
    // Keeps the copy below within the six bytes of entry.mac; other link types can have longer or
    // shorter addresses.
    if (ll->sll_halen != 6) continue;
    InterfaceHwAddr entry{it->ifa_name ? it->ifa_name : "", (it->ifa_flags & IFF_LOOPBACK) != 0,
                          (it->ifa_flags & IFF_UP) != 0, {}};
    std::memcpy(entry.mac.data(), ll->sll_addr, 6);
    out.push_back(entry);
  }
  ::freeifaddrs(list);
  return out;
}

}  // namespace

bool chooseIpv4Address(const ACE_INET_Addr* addrs, std::size_t count, unsigned long& ip) {
  bool haveFirst = false;
  unsigned long first = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (addrs[i].get_type() != AF_INET) continue;
    const unsigned long a = addrs[i].get_ip_address();
    if (a != kLoopback) {
      ip = a;
      return true;
    }
    if (!haveFirst) {
      haveFirst = true;
      first = a;
    }
  }
  if (haveFirst) ip = first;
  return haveFirst;
}

bool chooseHardwareAddress(const std::vector<InterfaceHwAddr>& interfaces, std::array<unsigned char, 6>& mac) {
  const std::array<unsigned char, 6> zero{};
  // The first pass insists on an interface that is up, the second drops that condition. With eth0
  // down and eth1 up, eth1 wins although it comes later; if both are down, eth0 is taken.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& i : interfaces) {
      if (i.loopback || i.mac == zero) continue;
      if (pass == 0 && !i.up) continue;
      mac = i.mac;
      return true;
    }
  }
  return false;
}

long osxGetHostname(char* aHost, unsigned long aLen) {
  if (aHost == nullptr) {
    ACE_ERROR((LM_ERROR, "%t osxGetHostname: aHost == 0 \n"));
    return -1;
  }
  // There is no room even for a terminator, so nothing is written.
  if (aLen == 0) return 0;
  ACE_utsname name;
  if (ACE_OS::uname(&name) != 0) {
    aHost[0] = '\0';
    return 0;
  }
  // strsncpy cuts a name that is too long and still terminates it, which plain strncpy would not
  // do.
  ACE_OS::strsncpy(aHost, name.nodename, aLen);
  return 0;
}

long osxGetHostname(ACE_CString& aHost) {
  char buf[1024];
  buf[0] = '\0';
  osxGetHostname(buf, sizeof buf);
  aHost = buf;
  return 0;
}

long osxGetIpAddr(unsigned long& aIP) {
  bool found = false;
  if (!localIpv4(aIP, found)) {
    ACE_ERROR((LM_ERROR, "%t osxGetIpAddr: ACE_Sock_Connect::get_ip_interfaces failed. \n"));
    return -1;
  }
  return 0;
}

// The buffer must hold INET_ADDRSTRLEN (16) bytes. A return of 0 with an empty string means the
// query worked but there was no IPv4 address; -1 means a null buffer or a failed query.
long osxGetIpAddr(char* aIP) {
  if (aIP == nullptr) return -1;
  aIP[0] = '\0';
  unsigned long ip = 0;
  bool found = false;
  if (!localIpv4(ip, found)) {
    ACE_ERROR((LM_ERROR, "%t osxGetIpAddr: ACE_Sock_Connect::get_ip_interfaces failed. \n"));
    return -1;
  }
  if (found) {
    in_addr a{};
    // inet_ntop expects network byte order, whereas the chosen address is in host order:
    // 0x0A000005 is printed as 10.0.0.5.
    a.s_addr = htonl(static_cast<uint32_t>(ip));
    ::inet_ntop(AF_INET, &a, aIP, INET_ADDRSTRLEN);
  }
  return 0;
}

long osxGetIpAddr(ACE_CString& aIP) {
  char buf[32];
  buf[0] = '\0';
  long rc = osxGetIpAddr(buf);
  aIP = buf;
  return rc;
}

void osxGetEthernetAddr(unsigned char* ethernetAddress) {
  if (ethernetAddress == nullptr) return;
  // Clearing first makes six zero bytes the answer when no address is found, since the function
  // returns no status.
  std::memset(ethernetAddress, 0, 6);
  ACE_OS::macaddr_node_t node;
  std::memset(&node, 0, sizeof node);
  if (ACE_OS::getmacaddress(&node) == 0) {
    std::memcpy(ethernetAddress, node.node, 6);
    static const unsigned char zero[6] = {};
    // An address of all zeros counts as no answer and leads on to the interface search.
    if (std::memcmp(ethernetAddress, zero, 6) != 0) return;
  }
  // ACE only asks for "eth0"; take the machine's first real interface instead.
  std::array<unsigned char, 6> mac{};
  if (chooseHardwareAddress(hardwareInterfaces(), mac)) std::memcpy(ethernetAddress, mac.data(), 6);
}
