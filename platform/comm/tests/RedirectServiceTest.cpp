// The log redirect service over real loopback connections.
#include "../RedirectService.h"

#include "CommTestSupport.h"
#include "HostEnv.h"
#include "LogRedirect.h"
#include "PortRange.h"
#include "osxLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A plain client of the redirect port on 127.0.0.1.
class Client {
 public:
  explicit Client(int port, int rcvbuf = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (rcvbuf > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    timeval tv{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~Client() { close(); }
  bool connected() const { return connected_; }
  // Reads until `n` bytes came or the stream ends / stalls for 5 s.
  std::string read(std::size_t n) {
    std::string out;
    char buf[4096];
    while (out.size() < n) {
      ssize_t r = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
      if (r <= 0) break;
      out.append(buf, static_cast<std::size_t>(r));
    }
    return out;
  }
  // Reads until `marker` came, the stream ended or it stalled for 5 s.
  std::string readUntil(const std::string& marker) {
    std::string out;
    char buf[4096];
    while (out.find(marker) == std::string::npos) {
      ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
      if (r <= 0) break;
      out.append(buf, static_cast<std::size_t>(r));
    }
    return out;
  }
  // Whatever arrives within `ms`.
  std::string readFor(int ms) {
    std::string out;
    char buf[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      ssize_t r = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (r > 0) {
        out.append(buf, static_cast<std::size_t>(r));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    return out;
  }
  // True when the server closed the connection.
  bool closedByServer() {
    char buf[65536];
    for (;;) {
      ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
      if (r == 0) return true;
      if (r < 0) return false;
    }
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string line(int i) { return "redirect line " + std::to_string(i) + "\n"; }

std::string lines(int from, int to) {
  std::string s;
  for (int i = from; i < to; ++i) s += line(i);
  return s;
}

void logLines(int from, int to) {
  for (int i = from; i < to; ++i) ACE_ERROR((LM_ERROR, "redirect line %d\n", i));
}

class Redirect : public ::testing::Test {
 protected:
  void SetUp() override {
    // Quiet standard error: the lines under test go to the redirect clients.
    ACE_LOG_MSG->clr_flags(ACE_Log_Msg::STDERR);
    port_ = hostenv::port(2324);
  }
  void TearDown() override {
    LogRedirectStop();
    ACE_LOG_MSG->set_flags(ACE_Log_Msg::STDERR);
  }
  void start(bool anyInterface = false) { ASSERT_EQ(LogRedirectStart(port_, anyInterface), 0); }
  bool clientsAre(int n) {
    return eventually([&] { return getRedirectService().connections().getNrOfConnections() == n; });
  }

  testsupport::PortRange range_;
  ReactorRunner reactor_;
  int port_ = 0;
};

TEST_F(Redirect, TwoClientsEachReceiveEveryLaterLineInOrder) {
  start();
  Client early(port_);
  ASSERT_TRUE(early.connected());
  ASSERT_TRUE(clientsAre(1));
  logLines(0, 10);
  ASSERT_EQ(early.read(lines(0, 10).size()), lines(0, 10));
  Client late(port_);
  ASSERT_TRUE(late.connected());
  ASSERT_TRUE(clientsAre(2));
  logLines(10, 300);
  EXPECT_EQ(early.read(lines(10, 300).size()), lines(10, 300));
  EXPECT_EQ(late.read(lines(10, 300).size()), lines(10, 300)) << "only lines after it connected";
}

TEST_F(Redirect, LinesFromManyThreadsAllArrive) {
  start();
  Client c(port_);
  ASSERT_TRUE(clientsAre(1));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back([t] { logLines(t * 100, t * 100 + 100); });
  for (auto& th : threads) th.join();
  const std::string got = c.read(lines(0, 400).size());
  for (int i = 0; i < 400; ++i) EXPECT_NE(got.find(line(i)), std::string::npos) << i;
  // Each thread's own lines keep their order.
  for (int t = 0; t < 4; ++t) {
    for (int i = t * 100 + 1; i < t * 100 + 100; ++i) EXPECT_LT(got.find(line(i - 1)), got.find(line(i)));
  }
}

TEST_F(Redirect, AClientThatClosesIsRemovedAndTheOthersGoOn) {
  start();
  Client stays(port_);
  Client leaves(port_);
  ASSERT_TRUE(clientsAre(2));
  leaves.close();
  ASSERT_TRUE(clientsAre(1));
  logLines(0, 20);
  // The core's own line about the closed connection may come first: it is a log line as well.
  EXPECT_NE(stays.readUntil(line(19)).find(lines(0, 20)), std::string::npos);
}

TEST_F(Redirect, StopSendsWhatWasQueuedFirst) {
  start();
  Client c(port_);
  ASSERT_TRUE(clientsAre(1));
  logLines(0, 100);
  LogRedirectStop();
  EXPECT_EQ(c.read(lines(0, 100).size()), lines(0, 100));
  // The client stays connected, but no line follows any more.
  logLines(100, 101);
  EXPECT_EQ(c.readFor(200), "");
}

TEST_F(Redirect, WithoutAPortNothingListens) {
  ASSERT_EQ(LogRedirectStart(0, false), 0);
  Client c(port_);
  EXPECT_FALSE(c.connected());
  logLines(0, 5);  // no client: nothing is queued, nothing blocks
  EXPECT_EQ(getRedirectService().droppedLines(), 0UL);
}

// The listening socket's local address as /proc/net/tcp shows it ("0100007F" is 127.0.0.1).
std::string listeningAddress(int port) {
  std::ifstream f("/proc/net/tcp");
  std::string row;
  char portHex[8];
  std::snprintf(portHex, sizeof portHex, "%04X", port);
  while (std::getline(f, row)) {
    std::istringstream in(row);
    std::string slot, local, remote, state;
    in >> slot >> local >> remote >> state;
    if (state == "0A" && local.size() > 5 && local.substr(local.size() - 4) == portHex) {
      return local.substr(0, local.find(':'));
    }
  }
  return "";
}

TEST_F(Redirect, ListensOnLoopbackUnlessAskedOtherwise) {
  start(false);
  EXPECT_EQ(listeningAddress(port_), "0100007F");
  LogRedirectStop();
  start(true);
  // Outside the analyser's own build every port stays on loopback, the option notwithstanding.
  EXPECT_EQ(listeningAddress(port_), hostenv::loopbackOnly() ? "0100007F" : "00000000");
}

TEST_F(Redirect, AClientThatDoesNotReadIsDroppedAndNobodyWaits) {
  start();
  Client reader(port_);
  Client stalled(port_, 4096);
  ASSERT_TRUE(clientsAre(2));
  std::string received;
  std::thread drain([&] { received = reader.readUntil(line(100000)); });
  // Loopback buffers take a few megabytes before a stalled reader holds the sender up.
  const std::string filler(400, 'f');
  long slowest = 0;
  int logged = 0;
  for (; logged < 40000 && getRedirectService().connections().droppedClients() == 0; ++logged) {
    Elapsed one;
    ACE_ERROR((LM_ERROR, "redirect line %d %s\n", logged, filler.c_str()));
    slowest = std::max(slowest, one.ms());
  }
  EXPECT_TRUE(eventually([&] { return getRedirectService().connections().droppedClients() == 1; }, 10000))
      << logged << " lines logged";
  EXPECT_LT(slowest, 1000) << "logging threads never wait for a client";
  EXPECT_TRUE(clientsAre(1));
  EXPECT_TRUE(stalled.closedByServer());
  // The reader keeps getting lines after the stalled client was dropped.
  logLines(100000, 100001);
  drain.join();
  EXPECT_NE(received.find("redirect line 0 "), std::string::npos);
  EXPECT_NE(received.find(line(100000)), std::string::npos);
}

TEST_F(Redirect, LogInitWithTheRedirectOptionServesThePort) {
  char prog[] = "prog";
  char redirect[] = "-Redirect";
  char toStderr[] = "-stderr";
  char* argv[] = {prog, redirect, toStderr, nullptr};
  int argc = 3;
  LogInit(argc, argv, true);
  ACE_LOG_MSG->clr_flags(ACE_Log_Msg::STDERR);
  EXPECT_EQ(argc, 1);
  Client c(port_);
  ASSERT_TRUE(c.connected());
  ASSERT_TRUE(clientsAre(1));
  logLines(0, 3);
  EXPECT_NE(c.readUntil(line(2)).find(lines(0, 3)), std::string::npos);
  LogDeinit();
  EXPECT_EQ(listeningAddress(port_), "") << "the port closes with LogDeinit";
}

}  // namespace
