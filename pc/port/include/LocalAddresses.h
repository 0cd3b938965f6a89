#pragma once
// The table of the host's local IPv4 addresses, loopback included, as the network helper libraries
// send from each of them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcport {

struct LocalAddress {
  std::uint32_t address = 0;  // network byte order
  std::uint32_t netmask = 0;  // network byte order
  std::string interfaceName;
};

namespace LocalAddresses {

// Fills `table` from the system; false (table empty, errno set) when it cannot be read.
bool read(std::vector<LocalAddress>& table);

// A source in place of the system's, for a user's tests (nullptr: the system's again).
using Source = std::function<bool(std::vector<LocalAddress>&)>;
void setSource(Source source);

}  // namespace LocalAddresses
}  // namespace pcport
