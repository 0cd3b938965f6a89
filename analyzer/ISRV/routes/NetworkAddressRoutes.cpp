// The instrument's IP address, net mask and default gateway (settings: network). An address travels
// as the 32 bits of its network byte order in the integer field: the first octet is the least
// significant byte. Reads give the live values (900 with Step 1: the factory address); a write goes
// to the network configuration file only, which the network script applies when command 13001
// restarts the network through the host-actions seam. Address 0 switches DHCP on.
#include <cstdint>

#include "IpParams.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "NetworkAddress";

unsigned long give(std::uint32_t address, long* integer) {
  *integer = static_cast<std::int32_t>(address);
  return 0;
}

unsigned long readAddress(unsigned long, unsigned long, unsigned long step, double*, long* integer) {
  return give(IpParamsIpGet(step), integer);
}

// Step 1 names the fixed factory address, which is not a setting.
unsigned long writeAddress(unsigned long, unsigned long, unsigned long, unsigned long step, double, long integer) {
  if (step != 0) return PS_INVALID_STEP;
  return IpParamsIpSet(static_cast<std::uint32_t>(integer)) != 0 ? 0 : PS_FAILURE;
}

template <std::uint32_t (*Get)()>
unsigned long read(unsigned long, unsigned long, unsigned long, double*, long* integer) {
  return give(Get(), integer);
}

// The configuration answers 0 when the file could not be written.
template <int (*Set)(std::uint32_t)>
unsigned long write(unsigned long, unsigned long, unsigned long, unsigned long, double, long integer) {
  return Set(static_cast<std::uint32_t>(integer)) != 0 ? 0 : PS_FAILURE;
}

}  // namespace

Owner networkAddressOwner() {
  return Owner{"settings: network addresses",
               {{900, 900, kKey, kKey, {readAddress, writeAddress}, false},
                {901, 901, kKey, kKey, {read<IpParamsMaskGet>, write<IpParamsMaskSet>}, false},
                {902, 902, kKey, kKey, {read<IpParamsGwGet>, write<IpParamsGwSet>}, false}},
               {},
               nullptr};
}

}  // namespace psroutes
