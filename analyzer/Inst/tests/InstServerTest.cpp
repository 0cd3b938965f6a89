// The 6120 server over real loopback sockets, with a client written in Python from the message
// layout as its peer. Remote hosts are played from 127.0.0.2 and 127.0.0.3.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>

#include "ChildProcess.h"
#include "ControlCredential.h"
#include "InstServer.h"
#include "IpParams.h"
#include "ParameterServerStandIn.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

class InstServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INSTInit();
    psstandin::reset();
    controlcredential::resetThrottle();
  }
  void TearDown() override {
    INSTStop();
    psstandin::reset();
  }
  testsupport::ChildProcess client(const std::string& scenario) {
    return testsupport::ChildProcess({"/usr/bin/python3", testsupport::sourcePath("analyzer/Inst/tests/isrv_client.py"),
                                      std::to_string(ports_.port(6120)), scenario, PARAMETER_DICTIONARY_PY_DIR});
  }
  void run(const std::string& scenario, std::chrono::milliseconds limit) {
    testsupport::ChildProcess c = client(scenario);
    ASSERT_TRUE(c.wait(limit)) << scenario << " did not finish\n" << c.out() << c.err();
    EXPECT_EQ(c.exitCode(), 0) << c.out() << c.err();
    std::cout << c.out();
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::ReactorRunner reactor_;
};

TEST_F(InstServerTest, GoldenBytes) { run("golden", 15s); }

TEST_F(InstServerTest, LoginsFromLocalAndRemoteHosts) { run("logins", 15s); }

// The address whose controllers need no credential is a site setting, read when the server starts.
TEST_F(InstServerTest, LocalControlAddressComesFromTheSettingsFile) {
  INSTStop();
  root_.writeFile("/var/AnalyzerCore.ini", "LOCALCONTROLADDR:127.0.0.2\n");
  ASSERT_EQ(0u, IpParamsInit());
  INSTInit();
  EXPECT_EQ(0x7F000002u, INSTLocalControlAddress());
  run("local_address", 15s);
  root_.writeFile("/var/AnalyzerCore.ini", "");
  ASSERT_EQ(0u, IpParamsInit());
  INSTSetLocalControlAddress(0x7F000001u);
}

TEST_F(InstServerTest, FramesCutTooLargeOrGarbled) { run("frames", 20s); }

TEST_F(InstServerTest, InactivityTimeOutIsSixtySecondsUntilTheClientSetsIt) {
  testsupport::ChildProcess c = client("timeout");
  // Generous waits for the peer: it ends on its own as soon as it is done.
  ASSERT_TRUE(c.waitForOutput("handle ", 60s)) << c.err();
  const std::string out = c.out();
  const unsigned long handle = std::stoul(out.substr(out.find("handle ") + 7));
  EXPECT_EQ(GetConnectionTimeOut(handle), INST_DEFAULT_TIMEOUT_SEC);
  EXPECT_EQ(GetConnectionTimeOut(handle + 1), -1);
  c.writeStdin("go\n");
  ASSERT_TRUE(c.wait(60s)) << c.out() << c.err();
  EXPECT_EQ(c.exitCode(), 0) << c.out() << c.err();
}

TEST_F(InstServerTest, HundredAndTenClientsBesideBadOnes) {
  for (unsigned long step = 0; step < 110; ++step) psstandin::setValue(0, 1, step, 1196, step * 1.5, static_cast<long>(step));
  run("stress", 60s);
}

}  // namespace
