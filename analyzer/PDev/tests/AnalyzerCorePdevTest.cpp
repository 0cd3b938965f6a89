// AnalyzerCore starts the peripheral-device service on 6122 and the resource-location server, which in a
// sandbox root answers on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <unistd.h>

#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

TEST(AnalyzerCorePdev, ServesTheLinesServiceAndAnswersDiscovery) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  testsupport::SimulatedIoc ioc;
  ioc.start();
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  // readlink writes no terminating null, so the returned length bounds the string; a failed call
  // (-1) counts as length 0.
  const std::string dir = std::string(self, static_cast<std::size_t>(n > 0 ? n : 0));
  // The core binary is taken from the test executable's own directory. With no slash in the path,
  // npos + 1 wraps to 0 and the bare name is left.
  testsupport::ChildProcess core({dir.substr(0, dir.rfind('/') + 1) + "AnalyzerCore", "-stderr", "-NoWatchDog"});
  // The client must not start before the core reports its reactor running, or its connections
  // could be refused.
  ASSERT_TRUE(core.waitForOutput("Started reactor task", 20s)) << core.out() << core.err();
  testsupport::ChildProcess client({"/usr/bin/python3", testsupport::sourcePath("analyzer/PDev/tests/pdev_client.py"),
                                    std::to_string(ports.port(6122)), root.dir(), "core",
                                    std::to_string(ports.port(39))});
  ASSERT_TRUE(client.wait(20s)) << client.out() << client.err();
  EXPECT_EQ(client.exitCode(), 0) << client.out() << client.err();
  // The core must end within 20 s of SIGTERM; its exit code is not checked.
  core.signal(SIGTERM);
  EXPECT_TRUE(core.wait(20s));
}

}  // namespace
