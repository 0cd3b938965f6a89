// The search against AnalyzerEmulator (instrument 1001) through the real helper library and client
// library: loopback as the only local address and as the broadcast address. The emulator answers
// only when its settings switch the resource-location server on.
#include "AnalyzerCoreTestSupport.h"
#include "EmulatorFolder.h"
#include "IpAssignRules.h"
#include "IpDiscovery.h"
#include "LocalAddresses.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

using namespace configurator;

TEST(IpDiscoveryOnEmulator, FoundOnlyWithTheServerSwitchedOn) {
  const struct {
    const char* settings;
    std::vector<std::string> lines;
  } cases[] = {
      {"RLPSERVER:1\n", {"1.  127.0.0.1         1001       free"}},
      {"", {"No Lindra found!"}},
  };
  pcport::LocalAddresses::setSource([](std::vector<pcport::LocalAddress>& table) {
    table.push_back({htonl(INADDR_LOOPBACK), htonl(0xFF000000), "lo"});
    return true;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    emutest::EmulatorFolder folder;
    folder.writeFile("AnalyzerCore.ini", c.settings);
    const std::string config = folder.configure();
    auto emulator = folder.startOperational({"-ProConfig", config});
    testsupport::TempRoot pcRoot;
    coretest::PcFolders pc;
    ASSERT_NO_FATAL_FAILURE(pc.enter(pcRoot));
    HelperDiscoveryPort port;
    LinkSerialReader serials;
    EXPECT_EQ(FindInstruments(port, serials, htonl(INADDR_LOOPBACK), "Lindra"), c.lines) << emulator->err();
  }
  pcport::LocalAddresses::setSource(nullptr);
}

}  // namespace
