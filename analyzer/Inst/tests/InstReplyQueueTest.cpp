// The 6120 server over real loopback sockets with clients that do not read their replies: the one
// reactor thread that serves every connection never waits for such a client, and a client whose
// replies pass the connection's queue is cut off.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CapturedLog.h"
#include "ControlCredential.h"
#include "HrpcWire.h"
#include "InstServer.h"
#include "IsrvRequests.h"
#include "LoadGenerator.h"
#include "ParameterServerStandIn.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "SchedulingDelay.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using isrvload::be32;
using Clock = std::chrono::steady_clock;

// A 199-item list read: a 3.2 kB request and a 3232-byte reply.
std::string readList199(std::uint32_t handle) {
  std::string items;
  for (int i = 0; i < 199; ++i) items += be32(0) + be32(0) + be32(0) + be32(102);
  return isrvload::frame(ISRV_READ_PARAM_LIST, be32(handle) + be32(199) + items);
}
constexpr std::size_t kList199Reply = 3232;

class InstReplyQueueTest : public ::testing::Test {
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

  // A logged-in reader; `receiveBuffer` > 0 keeps the client's socket buffer that small, so that a
  // client that does not read fills it soon. -1 when refused.
  int reader(std::uint32_t* handle, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(ports_.port(6120)));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || !isrvload::readerLogin(fd, handle)) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::ReactorRunner reactor_;
};

TEST_F(InstReplyQueueTest, AClientThatNeverReadsDelaysNoOtherAndIsCutOffPastItsQueue) {
  testsupport::ProcessLogCapture log;
  std::uint32_t stalledHandle = 0;
  const int stalled = reader(&stalledHandle, 4096);
  ASSERT_GE(stalled, 0);

  constexpr int kActive = 20;
  std::vector<int> fds(kActive);
  std::vector<std::uint32_t> handles(kActive);
  for (int i = 0; i < kActive; ++i) {
    fds[i] = reader(&handles[i]);
    ASSERT_GE(fds[i], 0) << "client " << i;
  }

  // The stalled client asks for replies until it is cut off, never reading one.
  const testsupport::SchedulingDelay scheduler;
  std::atomic<bool> flooding{true};
  std::atomic<int> flooded{0};
  std::thread flood([&] {
    const std::string request = readList199(stalledHandle);
    for (int i = 0; i < 20000 && loadgen::sendAll(stalled, request); ++i) flooded = i + 1;
    flooding = false;
  });

  // Meanwhile the others read one parameter after another, all at once and each answer timed; one
  // thread drives them, so that the test's own threads do not compete with the server for the CPU.
  std::vector<long long> worstUs(kActive, 0);
  std::vector<int> answered(kActive, 0);
  std::vector<std::string> requests;
  for (int i = 0; i < kActive; ++i) requests.push_back(isrvload::readParam(handles[i], 0, 102));
  bool lost = false;
  // At least 50 rounds, and on until the flood has ended.
  for (int round = 0; !lost && (round < 50 || flooding); ++round) {
    std::vector<Clock::time_point> start(kActive);
    std::vector<std::size_t> got(kActive, 0);
    for (int i = 0; i < kActive; ++i) {
      start[i] = Clock::now();
      lost = lost || !loadgen::sendAll(fds[i], requests[i]);
    }
    for (int waiting = kActive; !lost && waiting > 0;) {
      std::vector<pollfd> ready;
      for (int i = 0; i < kActive; ++i) {
        if (got[i] < isrvload::kReadParamReply) ready.push_back(pollfd{fds[i], POLLIN, 0});
      }
      if (::poll(ready.data(), ready.size(), 5000) <= 0) {
        lost = true;
        break;
      }
      for (const pollfd& p : ready) {
        if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const int i = static_cast<int>(std::find(fds.begin(), fds.end(), p.fd) - fds.begin());
        char buffer[isrvload::kReadParamReply];
        const ssize_t n = ::recv(p.fd, buffer, isrvload::kReadParamReply - got[i], MSG_DONTWAIT);
        if (n <= 0) {
          lost = true;
          break;
        }
        got[i] += static_cast<std::size_t>(n);
        if (got[i] < isrvload::kReadParamReply) continue;
        const long long us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start[i]).count();
        worstUs[i] = std::max(worstUs[i], us);
        ++answered[i];
        --waiting;
      }
    }
  }
  flood.join();
  ASSERT_FALSE(lost) << "an answer to the others did not come";

  for (int i = 0; i < kActive; ++i) {
    EXPECT_GE(answered[i], 50) << "client " << i;
    // 50 ms is the server's; what the scheduler of a loaded machine adds to a wake-up (the reactor's
    // and this thread's) is not. A reactor held by the stalled client would take seconds.
    EXPECT_LT(worstUs[i], 50000 + 2 * scheduler.worstUs())
        << "client " << i << " waited " << worstUs[i] << " us for an answer; the scheduler alone "
        << scheduler.worstUs() << " us";
    ::close(fds[i]);
  }
  // Cut off: it reads what reached it and then the end, far from every reply it asked for.
  timeval limit{2, 0};
  ::setsockopt(stalled, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::size_t got = 0;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = ::recv(stalled, buffer, sizeof buffer, 0)) > 0) got += static_cast<std::size_t>(n);
  EXPECT_TRUE(n == 0 || errno == ECONNRESET) << "the connection was not closed (errno " << errno << ")";
  EXPECT_LT(got, static_cast<std::size_t>(flooded.load()) * kList199Reply);
  ::close(stalled);
  EXPECT_EQ(log.count("closed: its replies passed the queue of 65536 bytes"), 1u) << log.text();
}

// A client that sends many requests at once and reads later gets every reply, whole and in order,
// also those that waited in the queue for it (more than the sockets hold, less than the queue adds).
TEST_F(InstReplyQueueTest, AClientThatReadsLateGetsEveryReplyInOrder) {
  std::uint32_t handle = 0;
  const int fd = reader(&handle, 4096);
  ASSERT_GE(fd, 0);
  timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  // 40 list reads of 199 items, with a single read after each: 130 kB of replies, of which the
  // sockets hold about 100 kB here (the server's send buffer is held to the queue's 64 kB).
  constexpr int lists = 40;
  std::vector<std::size_t> lengths;
  std::string burst;
  for (int i = 0; i < lists; ++i) {
    burst += readList199(handle);
    lengths.push_back(kList199Reply);
    burst += isrvload::readParam(handle, 0, 102);
    lengths.push_back(isrvload::kReadParamReply);
  }
  std::thread send([&] { loadgen::sendAll(fd, burst); });
  std::this_thread::sleep_for(300ms);  // the replies fill the sockets and wait in the queue
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    std::string reply;
    ASSERT_TRUE(loadgen::recvExactly(fd, reply, lengths[i])) << "reply " << i;
    const auto* p = reinterpret_cast<const unsigned char*>(reply.data());
    EXPECT_EQ(hrpcwire::getBE32(p + 20 + 8), i % 2 == 0 ? ISRV_READ_PARAM_LIST : ISRV_READ_PARAM) << "reply " << i;
    EXPECT_EQ(20 + hrpcwire::getBE32(p + 20 + 16) + 20, lengths[i]) << "reply " << i;
  }
  send.join();
  ::close(fd);
}

}  // namespace
