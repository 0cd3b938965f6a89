// A search as the configurator runs it: to 255.255.255.255 on UDP 39 from every local address, in a
// network namespace of the test's own (veth pair 192.0.2.0/24) with a Python responder on port 39.
#include "DiscoveryClient.h"

#include "ChildProcess.h"
#include "Forked.h"
#include "LocalAddresses.h"
#include "NetNamespace.h"
#include "SocketLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(DiscoveryBroadcastTest, OneQueryFromEachLocalAddressAndEveryAnswerListed) {
  int pipeFds[2];
  ASSERT_EQ(0, ::pipe(pipeFds));
  // The work runs in a forked child, so entering the namespace leaves the test process where it
  // was. Expectations failing in the child would not reach the parent, so it sends one line of
  // text through the pipe instead.
  const pid_t child = testsupport::forkChild([&] {
    ::close(pipeFds[0]);
    std::string report;
    int status = 0;
    auto commands = testsupport::vethPairCommands();
    commands.push_back({"route", "add", "default", "dev", "vpc0"});
    std::string why;
    if (!testsupport::enterNetNamespace(commands, &why)) {
      report = why;
      status = testsupport::kNoNamespace;
    } else {
      ::unsetenv("ANALYZER_PORT_OFFSET");
      pcport::SocketLayer::startup(0x0101, nullptr);
      testsupport::ChildProcess responder({"/usr/bin/python3", testsupport::sourcePath("pc/helpers/tests/peers/rlp_responder.py"),
                                           "--bind", "0.0.0.0", "--port", "39", "--search", "good"});
      responder.waitForOutput("ready", 10s);
      std::vector<pcport::LocalAddress> locals;
      // No source is set in this test, so these are the addresses of the namespace itself.
      pcport::LocalAddresses::read(locals);
      RlpHostRecord hosts[10] = {};
      const int found = ZephyrBrowseModuleHosts(nullptr, 2024, htonl(INADDR_BROADCAST), hosts, 10, 300);
      std::vector<std::string> listed;
      for (int i = 0; i < found; ++i) {
        char text[INET_ADDRSTRLEN];
        listed.push_back(::inet_ntop(AF_INET, &hosts[i].address, text, sizeof text));
      }
      // Answers may arrive in any order; sorting gives the report one fixed form.
      std::sort(listed.begin(), listed.end());
      const std::string out = responder.out();
      int queries = 0;
      for (std::size_t at = 0; (at = out.find("query ", at)) != std::string::npos; at += 6) ++queries;
      report = "locals=" + std::to_string(locals.size()) + " queries=" + std::to_string(queries) + " found=" +
               std::to_string(found) + " listed=";
      for (const auto& l : listed) report += l + ",";
    }
    (void)!::write(pipeFds[1], report.data(), report.size());
    return status;
  });
  ::close(pipeFds[1]);
  std::string report;
  char buffer[1024];
  // Reads until end of file, which comes only once the parent's own write end is closed too.
  // Draining before the wait keeps the child from blocking on a full pipe.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  ::close(pipeFds[0]);
  const int status = testsupport::waitChild(child, 30s);
  // Without the right to make a namespace the report holds the reason, and the test is skipped,
  // not failed.
  if (status == testsupport::kNoNamespace) GTEST_SKIP() << report;
  ASSERT_EQ(0, status) << report;
  // Loopback and the two veth ends make three addresses, hence three queries and three answers.
  // The order is that of the texts, and the loop leaves the last comma.
  EXPECT_EQ("locals=3 queries=3 found=3 listed=127.0.0.1,192.0.2.1,192.0.2.2,", report);
}

}  // namespace
