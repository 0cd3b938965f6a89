// The settings module's network values: all kept by NetworkConfiguration.
#include "IpParams.h"
#include "NetworkConfiguration.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {
NetworkConfiguration& network() { return *NetworkConfiguration::GetInstance(); }
}  // namespace

int IpParamsIpSet(std::uint32_t address) { return network().SetIPAddress(address); }

// Step 1 gives the factory address and any other step the configured one.
std::uint32_t IpParamsIpGet(unsigned long step) {
  if (step == 1) {
    in_addr fixed{};
    inet_aton(NetworkConfiguration::kFactoryAddress, &fixed);
    return fixed.s_addr;
  }
  return network().GetIPAddress();
}

int IpParamsMaskSet(std::uint32_t mask) { return network().SetNetMask(mask); }
std::uint32_t IpParamsMaskGet() { return network().GetNetMask(); }
int IpParamsGwSet(std::uint32_t gateway) { return network().SetGateway(gateway); }
std::uint32_t IpParamsGwGet() { return network().GetGateway(); }
// The result of SetHostName is passed on unchanged, as in the other setters.
int IpParamsHnSet(const char* name) { return network().SetHostName(name); }
void IpParamsHnGet(char* buffer) { network().GetHostName(buffer); }
