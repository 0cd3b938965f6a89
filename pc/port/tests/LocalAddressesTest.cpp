// The local IPv4 address table: loopback and every configured address, in network byte order.
#include "LocalAddresses.h"

#include "Forked.h"
#include "NetNamespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <unistd.h>

namespace {

using pcport::LocalAddress;
namespace LocalAddresses = pcport::LocalAddresses;

// Reads the local address table from the host, from a private network namespace with known
// interfaces, and from a replacement source. dotted passes the stored value straight to inet_ntop,
// which expects network order, so a table in host order would show up as reversed text on a
// little-endian machine.
std::string dotted(std::uint32_t networkOrder) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &networkOrder, text, sizeof text);
  return text;
}

TEST(LocalAddressesTest, HostTableHoldsLoopbackInNetworkOrder) {
  std::vector<LocalAddress> table;
  ASSERT_TRUE(LocalAddresses::read(table));
  bool loopback = false;
  for (const auto& row : table) {
    // Looking at the bytes as they lie in memory checks the order without any conversion that
    // could hide a mistake.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&row.address);
    if (bytes[0] == 127 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 1) loopback = true;
  }
  EXPECT_TRUE(loopback);
}

TEST(LocalAddressesTest, OwnNamespaceListsLoopbackAndTheVethAddresses) {
  int pipeFds[2];
  ASSERT_EQ(0, ::pipe(pipeFds));
  // Only the child enters the namespace, so the test process keeps its own network. The rows come
  // back as text through the pipe, and the exit status tells a missing namespace from a failed
  // read.
  const pid_t child = testsupport::forkChild([&] {
    ::close(pipeFds[0]);
    std::string why;
    std::string report;
    int status = 0;
    if (!testsupport::enterNetNamespace(testsupport::vethPairCommands(), &why)) {
      report = why;
      status = testsupport::kNoNamespace;
    } else {
      std::vector<LocalAddress> table;
      if (!LocalAddresses::read(table)) status = 2;
      for (const auto& row : table)
        report += row.interfaceName + " " + dotted(row.address) + "/" + dotted(row.netmask) + "\n";
    }
    (void)!::write(pipeFds[1], report.data(), report.size());
    return status;
  });
  ::close(pipeFds[1]);
  std::string report;
  char buffer[512];
  // The loop ends only when every write end is closed, hence the close above. Draining the pipe
  // before waiting also keeps a child with a long report from blocking on a full pipe.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  ::close(pipeFds[0]);
  const int status = testsupport::waitChild(child, std::chrono::seconds(10));
  if (status == testsupport::kNoNamespace) GTEST_SKIP() << report;
  ASSERT_EQ(0, status) << report;
  std::vector<std::string> rows;
  for (std::size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1)
    rows.push_back(report.substr(at, end - at));
  // Sorted so that the expectation does not depend on the order in which interfaces are listed.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ((std::vector<std::string>{"lo 127.0.0.1/255.0.0.0", "vpc0 192.0.2.1/255.255.255.0",
                                      "vpc1 192.0.2.2/255.255.255.0"}),
            rows);
}

TEST(LocalAddressesTest, ASourceStandsInForTheSystem) {
  const std::uint32_t address = htonl(0xC0000263);  // 192.0.2.99
  // The source is process-wide and refers to a local variable, so it must be replaced before this
  // test returns; setSource(nullptr) below brings the system's table back.
  LocalAddresses::setSource([&](std::vector<LocalAddress>& table) {
    table.push_back({address, htonl(0xFFFFFF00), "fake0"});
    return true;
  });
  std::vector<LocalAddress> table;
  ASSERT_TRUE(LocalAddresses::read(table));
  ASSERT_EQ(1u, table.size());
  EXPECT_EQ("192.0.2.99", dotted(table[0].address));

  // This source adds a row and then fails, while the table still holds the row of the earlier
  // read. Neither may remain.
  LocalAddresses::setSource([](std::vector<LocalAddress>& rows) {
    rows.push_back({});
    return false;
  });
  EXPECT_FALSE(LocalAddresses::read(table));
  EXPECT_TRUE(table.empty()) << "a failed read leaves a partial table";
  LocalAddresses::setSource(nullptr);
  EXPECT_TRUE(LocalAddresses::read(table));
  EXPECT_FALSE(table.empty());
}

}  // namespace
