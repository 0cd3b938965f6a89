// The 6122 server over real loopback sockets with a client written in Python from the message tables;
// ports 1-4 are socat pseudo-terminal pairs linked as the platform's COM devices under the test root,
// port 5 a fake pair of adapter queues.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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
#include "HrpcFrame.h"
#include "PdevMessages.h"
#include "hrpc.h"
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

// A raw host connection to 6122 that reads lines under a handle that is not its own: each request
// is answered at once (invalid handle) and changes nothing.
class RawPdevHost {
 public:
  explicit RawPdevHost(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawPdevHost() { ::close(fd_); }
  bool connected() const { return connected_; }
  void close() { ::shutdown(fd_, SHUT_RDWR); }

  // Sends a read of port 1 and waits for its answer: its status, or -1 when the connection ended
  // (or nothing came within 3 s).
  long readLine(std::uint32_t sequence) {
    PdevRequest r;
    r.hdr.MagicNumber = PDEV_MAGIC;
    r.hdr.ServiceID = PDEV_READ_LINE;
    r.hdr.SequenceNumber = sequence;
    r.ConnectionHandle = 0xDEAD;
    r.PortID = 1;
    unsigned char frame[HRPC_HEADER_SIZE + PDEV_MAX_REQUEST];
    const std::size_t size = PdevRequestEncode(r, nullptr, frame + HRPC_HEADER_SIZE);
    HrpcMsgHeaderHtoN(frame, HRPC_CONN_PDEV, 0, static_cast<std::uint32_t>(size));
    if (::send(fd_, frame, HRPC_HEADER_SIZE + size, MSG_NOSIGNAL) != static_cast<ssize_t>(HRPC_HEADER_SIZE + size))
      return -1;
    unsigned char header[HRPC_HEADER_SIZE];
    unsigned char body[PDEV_MAX_RESPONSE];
    if (!receive(header, sizeof header)) return -1;
    const std::size_t length = (std::size_t(header[16]) << 24) | (std::size_t(header[17]) << 16) |
                               (std::size_t(header[18]) << 8) | header[19];
    if (length > sizeof body || !receive(body, length)) return -1;
    PdevResponse out;
    if (!PdevResponseDecode(body, length, out) || out.hdr.SequenceNumber != sequence) return -1;
    return static_cast<long>(out.ServiceStatus);
  }
  // True when the server ends the connection within `limit`.
  bool endsWithin(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    char b[256];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      if (::recv(fd_, b, sizeof b, 0) <= 0) return true;
    }
  }

 private:
  bool receive(unsigned char* into, std::size_t n) {
    for (std::size_t got = 0; got < n;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 3000) <= 0) return false;
      const ssize_t k = ::recv(fd_, into + got, n - got, 0);
      if (k <= 0) return false;
      got += static_cast<std::size_t>(k);
    }
    return true;
  }
  int fd_;
  bool connected_ = false;
};

// A stop under live connections cuts them off; each session is freed only when its connection
// closes, so a restarted service never hands a record still in use to a new host (whose session the
// old connection's close would otherwise wipe), and no remote-procedure session is left behind.
TEST_F(PdevServerTest, AStopCutsLiveConnectionsOffAndFreesTheirSessionsOnlyAsTheyClose) {
  const int sessionsBefore = HRPCSessionsInUse();
  RawPdevHost idle(ports_.port(6122));
  RawPdevHost busy(ports_.port(6122));
  ASSERT_TRUE(idle.connected() && busy.connected());
  ASSERT_EQ(idle.readLine(1), static_cast<long>(ERR_PDEV_INVALID_HANDLE_ID));
  ASSERT_EQ(busy.readLine(1), static_cast<long>(ERR_PDEV_INVALID_HANDLE_ID));
  // One host keeps asking while the service stops.
  std::atomic<bool> asking{true};
  std::atomic<int> answered{0};
  std::thread ask([&] {
    for (std::uint32_t n = 2; asking && busy.readLine(n) >= 0; ++n) ++answered;
  });
  ASSERT_TRUE(testsupport::eventually([&] { return answered.load() > 20; }));
  PdevStop();
  const bool idleEnded = idle.endsWithin(3000ms);
  asking = false;
  ask.join();
  EXPECT_TRUE(idleEnded) << "a connection the stop left open";
  EXPECT_TRUE(busy.endsWithin(3000ms));

  PdevInitServices();
  RawPdevHost next(ports_.port(6122));
  ASSERT_TRUE(next.connected());
  EXPECT_EQ(next.readLine(7), static_cast<long>(ERR_PDEV_INVALID_HANDLE_ID));
  idle.close();
  busy.close();
  EXPECT_TRUE(testsupport::eventually([&] { return HRPCSessionsInUse() == sessionsBefore + 1; }))
      << HRPCSessionsInUse() << " sessions, " << sessionsBefore + 1 << " expected";
  // The old connections' close left the new host's session alone.
  EXPECT_EQ(next.readLine(8), static_cast<long>(ERR_PDEV_INVALID_HANDLE_ID));
  next.close();
  EXPECT_TRUE(testsupport::eventually([&] { return HRPCSessionsInUse() == sessionsBefore; }));
}

}  // namespace
