// The 6122 server over real loopback sockets with a client written in Python from the message tables;
// ports 1-4 are socat pseudo-terminal pairs linked as the platform's COM devices under the test root,
// port 5 a fake pair of adapter queues.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PtyLink.h"
#include "ControlCredential.h"
#include "DataLock.h"
#include "InstServer.h"
#include "IpParams.h"
#include "LocalUserInterfaceServices.h"
#include "ParameterServerStandIn.h"
#include "Pdev.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "TempRoot.h"
#include "commIf.h"

namespace {

using namespace std::chrono_literals;

class FakeAdapters : public PdevUsbAdapters {
 public:
  unsigned long inDescGet(int* d) override { return *d = 41, 0; }
  unsigned long outDescGet(int* d) override { return *d = 42, 0; }
  unsigned long read(int, unsigned char* b, unsigned long size, unsigned long* got) override {
    std::lock_guard<std::mutex> lock(m);
    *got = 0;
    if (inbound.empty()) return 0;
    std::string msg = inbound.front();
    inbound.pop_front();
    *got = std::min<unsigned long>(size, msg.size());
    std::copy(msg.begin(), msg.begin() + static_cast<long>(*got), b);
    return 0;
  }
  unsigned long write(int, const unsigned char* d, unsigned long n, unsigned long* written) override {
    std::lock_guard<std::mutex> lock(m);
    outbound.emplace_back(reinterpret_cast<const char*>(d), n);
    *written = n;
    return 0;
  }
  std::mutex m;
  std::deque<std::string> inbound;
  std::vector<std::string> outbound;
};

// The comm interface, with the opens counted.
std::atomic<int> gOpens{0};
unsigned long countingOpen(int port, unsigned long baud, unsigned type, int* desc) {
  ++gOpens;
  commIfDevParams_t p{};
  p.devType = eSERIAL;
  p.u.serialParams.portNum = port;
  p.u.serialParams.timeout = 0;
  p.u.serialParams.BaudRate = baud;
  p.u.serialParams.fBinary = 1;
  p.u.serialParams.ByteSize = 8;
  p.u.serialParams.PortType = static_cast<unsigned char>(type);
  return static_cast<unsigned long>(commIfOpen(desc, &p, "pdev_test"));
}
unsigned long passRead(int d, unsigned char* b, unsigned long n, unsigned long* got) {
  const unsigned long rc = commIfRead(d, b, n, got);
  return rc == 10011 ? 0 : rc;
}
unsigned long passWrite(int d, unsigned char* b, unsigned long n, unsigned long* w) { return commIfWrite(d, b, n, w); }
unsigned long passClose(int d) { return static_cast<unsigned long>(commIfClose(d)); }
const PdevSerialIo kCounting{countingOpen, passRead, passWrite, passClose};

class PdevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDataLock();
    psstandin::reset();
    controlcredential::init();
    controlcredential::resetThrottle();
    savedLcd_ = IpParamsLCDComPortGet();
    PdevProtocolSourceSet([] { return eNONESP; });
    IpParamsLCDComPortSet(4);  // the display holds platform port 4: port id 3
    testsupport::makeDirs(root_.path("/dev"));
    for (int n = 1; n <= 4; ++n) {
      socat_.push_back(std::make_unique<testsupport::PtyLink>(root_.path("/dev/com" + std::to_string(n)),
                                                              root_.dir() + "/far" + std::to_string(n)));
      ASSERT_TRUE(socat_.back()->ready()) << socat_.back()->peer();
    }
    adapters_.inbound = {"ABCDEFGHIJKLMNOPQRST"};
    PdevUsbAdaptersSet(&adapters_);
    PdevSerialIoSet(&kCounting);
    gOpens = 0;
    PdevInitServices();
  }
  void TearDown() override {
    PdevStop();
    PdevSerialIoSet(nullptr);
    PdevUsbAdaptersSet(nullptr);
    PdevProtocolSourceSet(nullptr);
    IpParamsLCDComPortSet(savedLcd_);
    iFieldcase_Connected = 0;
  }
  testsupport::ChildProcess client(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/python3", testsupport::sourcePath("analyzer/PDev/tests/pdev_client.py"),
                                  std::to_string(ports_.port(6122)), root_.dir()};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::ChildProcess(argv);
  }
  static void finish(testsupport::ChildProcess& c, std::chrono::milliseconds limit) {
    ASSERT_TRUE(c.wait(limit)) << "client did not finish\n" << c.out() << c.err();
    EXPECT_EQ(c.exitCode(), 0) << c.out() << c.err();
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::ReactorRunner reactor_;
  std::vector<std::unique_ptr<testsupport::PtyLink>> socat_;
  FakeAdapters adapters_;
  std::uint32_t savedLcd_ = 0;
};

TEST_F(PdevServerTest, ServesOneHostsLinesAndRefusesTheRest) {
  iFieldcase_Connected = 1;
  testsupport::ChildProcess c = client({"server"});
  ASSERT_TRUE(c.waitForOutput("check field case", 20s)) << c.out() << c.err();
  // Refused requests for port 2 leave the field case alone.
  EXPECT_EQ(iFieldcase_Connected.load(), 1);
  c.writeStdin("go\n");
  ASSERT_TRUE(c.waitForOutput("check remote host", 20s)) << c.out() << c.err();
  EXPECT_EQ(PdevActiveCheck(), 1);
  EXPECT_EQ(PdevActiveIpAddressGet(), 0x7F000002u);
  // The dropped host's and the broken connection's ports are closed; the remote host opened none.
  EXPECT_EQ(getNrOfActiveDescriptors(), 0);
  c.writeStdin("go\n");
  finish(c, 30s);
  EXPECT_EQ(iFieldcase_Connected.load(), 0);
  // Port 1 once for the first host (its second configure did not reopen), once for the next; port 2 once.
  EXPECT_EQ(gOpens.load(), 3);
  ASSERT_EQ(adapters_.outbound.size(), 1u);
  EXPECT_EQ(adapters_.outbound[0], "S01\r");
  EXPECT_TRUE(testsupport::eventually([] { return PdevActiveCheck() == 0; }));
  EXPECT_EQ(getNrOfActiveDescriptors(), 0) << "ports closed with their connections";
}

TEST_F(PdevServerTest, OneHostsLinesAndTheParameterServerSurviveGarbageAndAHundredAndTenConnections) {
  InstServiceInit();
  INSTInit();
  testsupport::ChildProcess c = client({"load", std::to_string(ports_.port(6120))});
  finish(c, 60s);
  INSTStop();
  std::cout << c.out().substr(0, 400);
}

}  // namespace
