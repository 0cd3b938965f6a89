// The 6120 service on a serial line: socat links a pseudo-terminal pair as COM1 under the test root
// and as the peer's device; the peer is a Python implementation of the link protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "PtyLink.h"
#include "ControlCredential.h"
#include "HserLine.h"
#include "InstSerialServer.h"
#include "InstServer.h"
#include "ModbusServer.h"
#include "ParameterServerStandIn.h"
#include "PortRange.h"
#include "hrpc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

eSerialProtocol_t osprey() { return eOsprey; }

class InstSerialServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::makeDirs(root_.path("/dev"));
    socat_ = std::make_unique<testsupport::PtyLink>(root_.path("/dev/com1"), peerPath());
    ASSERT_TRUE(socat_->ready());
    HSERProtocolSourceSet(&osprey);
    HserTimings t;
    t.idleMs = 2000;
    t.answerMs = 300;
    HSERTimingsSet(t);
    InstServiceInit();
    psstandin::reset();
    controlcredential::resetThrottle();
    ASSERT_EQ(InstStartupSerialServerTask(1, 115200, 5, COMMIF_WAIT_FOREVER, false, &ready_), 0u);
    ASSERT_TRUE(InstSerialServerRunning());
  }
  void TearDown() override {
    InstSerialServerStop();
    HSERTimingsSet(HserTimings{});
    HSERProtocolSourceSet(nullptr);
    psstandin::reset();
  }
  std::string peerPath() const { return root_.dir() + "/peer"; }
  void run(const std::string& scenario, std::chrono::milliseconds limit, const std::string& count = "") {
    std::vector<std::string> argv{"/usr/bin/python3", testsupport::sourcePath("analyzer/Inst/tests/hser_peer.py"),
                                  peerPath(), scenario};
    if (!count.empty()) argv.push_back(count);
    testsupport::ChildProcess c(argv);
    ASSERT_TRUE(c.wait(limit)) << scenario << " did not finish\n" << c.out() << c.err();
    EXPECT_EQ(c.exitCode(), 0) << c.out() << c.err();
    std::cout << c.out();
  }

  testsupport::TempRoot root_;
  std::unique_ptr<testsupport::PtyLink> socat_;
  std::atomic<bool> ready_{true};
};

TEST_F(InstSerialServerTest, GoldenRequestsInDataFramesGetTheTcpAnswers) { run("golden", 15s); }

TEST_F(InstSerialServerTest, ControllingLoginsNeedTheCredential) { run("logins", 15s); }

// HSER_PEER_COUNT runs a longer soak by hand (10000 requests take about five minutes).
TEST_F(InstSerialServerTest, FaultEverySeventhFrameNothingLostNothingRunTwice) {
  const char* soak = std::getenv("HSER_PEER_COUNT");
  const int count = soak != nullptr ? std::atoi(soak) : 350;
  run("faults", std::max<std::chrono::milliseconds>(20s, std::chrono::milliseconds(count * 40)), std::to_string(count));
}

// Without a connection the server's task waits for the line's next message without a time limit; a
// stop still ends it at once.
TEST_F(InstSerialServerTest, StopEndsAServerWaitingForItsNextMessageAtOnce) {
  std::this_thread::sleep_for(300ms);  // the task is in its wait
  auto stopped = std::make_shared<std::promise<void>>();
  std::future<void> done = stopped->get_future();
  const auto start = std::chrono::steady_clock::now();
  std::thread([stopped] {
    InstSerialServerStop();
    stopped->set_value();
  }).detach();  // a stop that never ends must not hang the test program as well
  ASSERT_EQ(std::future_status::ready, done.wait_for(5s)) << "the stop did not end the task";
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_FALSE(InstSerialServerRunning());
}

}  // namespace

// Start-up under the link protocol starts the server on the primary connection by itself.
TEST_F(InstSerialServerTest, StartUpServesThePrimaryConnectionUnderTheLinkProtocol) {
  InstSerialServerStop();
  ASSERT_FALSE(InstSerialServerRunning());
  testsupport::PortRange ports;  // TCP 502 of the start-up goes to the test's range
  HRPCConnectionSet(HRPC_PHY_SERIAL, 1, 115200, 5);
  InstModbusStart(&ready_);
  EXPECT_TRUE(InstSerialServerRunning());
  run("golden", 15s);
  InstModbusStop();
  EXPECT_FALSE(InstSerialServerRunning());
}
