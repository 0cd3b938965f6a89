#pragma once
// Which interface address and hardware address the host identity reports (kept apart from the
// system queries so that the choice can be tested with any interface list).
#include <ace/INET_Addr.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// IPv4 only: the first address that is not 127.0.0.1, else the first. False when there is none.
bool chooseIpv4Address(const ACE_INET_Addr* addrs, std::size_t count, unsigned long& ip);

struct InterfaceHwAddr {
  std::string name;
  bool loopback;
  bool up;
  std::array<unsigned char, 6> mac;
};

// The first interface that is up and not loopback with a non-zero address, else the first
// non-loopback one with a non-zero address. False when there is none.
bool chooseHardwareAddress(const std::vector<InterfaceHwAddr>& interfaces, std::array<unsigned char, 6>& mac);
