// The client's wait for one message against a fake peer over loopback: the wait covers the whole
// message however the peer spreads its bytes, and a waiting thread's hook keeps its turn.
#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "ClientHrpc.h"
#include "HrpcFrame.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Checks how long HRPCMsgRead and HRPCNetConnect wait, and what a wait hook may do meanwhile, over
// loopback sockets. A FakePeer accepts one connection in its own thread and runs a script on it,
// usually drip, which sends a prepared frame at a set pace and then holds the socket open. The
// test connects, reads, and compares status, elapsed time and payload. Hook tests count the calls
// in a HookState, and a FullListener stands in for a host whose handshake does not finish.
constexpr int kMaxPayload = 3208;

// A frame of `payload` bytes, each a distinct value.
std::vector<unsigned char> frame(std::size_t payload, std::uint32_t magic = HRPC_MAGIC) {
  std::vector<unsigned char> bytes(HRPC_HEADER_SIZE + payload);
  HrpcMsgHeaderHtoN(bytes.data(), HRPC_CONN_INST, 1, static_cast<std::uint32_t>(payload));
  // Replaces the first four header bytes, high byte first: 0x12345678 goes out as 12 34 56 78,
  // while the length field stays valid.
  if (magic != HRPC_MAGIC)
    for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<unsigned char>(magic >> (24 - 8 * k));
  // Gives 3, 10, 17 and so on; 7 is odd, so values repeat only after 256 bytes and a lost or
  // shifted byte shows up in the comparison.
  for (std::size_t k = 0; k < payload; ++k) bytes[HRPC_HEADER_SIZE + k] = static_cast<unsigned char>(k * 7 + 3);
  return bytes;
}

// One accepted connection on a loopback port; `script` runs on the peer's socket in its own thread
// and ends when the test's stop flag is set or it is done.
class FakePeer {
 public:
  // Binds to port 0 so the kernel picks a free one, which getsockname then reports. Listening
  // starts before the thread does, so a client may connect as soon as the constructor returns,
  // even if accept has not run yet.
  explicit FakePeer(std::function<void(int fd, const std::atomic<bool>& stop)> script) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    EXPECT_EQ(::listen(listen_, 1), 0);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this, script = std::move(script)] {
      const int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) return;
      // A script that returns closes the connection, so an empty script is a peer that hangs up at
      // once.
      script(fd, stop_);
      ::close(fd);
    });
  }
  ~FakePeer() {
    // The flag ends a running script and the shutdown wakes a thread still blocked in accept;
    // without both the join could hang. The listening socket is closed only after the join,
    // because the thread uses it.
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    thread_.join();
    ::close(listen_);
  }
  unsigned short port() const { return port_; }

 private:
  int listen_ = -1;
  unsigned short port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Sends `bytes` one at a time, `gap` apart, until done or stopped; then waits for the stop.
std::function<void(int, const std::atomic<bool>&)> drip(std::vector<unsigned char> bytes,
                                                        std::chrono::milliseconds gap, std::size_t whole = 0) {
  // The first `whole` bytes go out in one send and the rest follow singly. The socket then stays
  // open until the stop, so the client meets silence and not an end of stream.
  return [bytes = std::move(bytes), gap, whole](int fd, const std::atomic<bool>& stop) {
    ::send(fd, bytes.data(), whole, MSG_NOSIGNAL);
    for (std::size_t k = whole; k < bytes.size() && !stop; ++k) {
      std::this_thread::sleep_for(gap);
      if (::send(fd, bytes.data() + k, 1, MSG_NOSIGNAL) != 1) return;
    }
    while (!stop) std::this_thread::sleep_for(5ms);
  };
}

// The address is passed in network byte order but the port in host order. The peer must outlive
// the session's use.
HRPC connectTo(const FakePeer& peer) {
  HRPC s = nullptr;
  EXPECT_EQ(HRPCNetConnect(HRPC_CONN_INST, htonl(INADDR_LOOPBACK), peer.port(), "tester", "", kMaxPayload,
                           kMaxPayload, &s),
            0u);
  return s;
}

struct WaitCase {
  const char* what;
  std::function<void(int, const std::atomic<bool>&)> script;
  unsigned long status;
  std::chrono::milliseconds atLeast, atMost;
};

TEST(ClientMessageWait, EveryPeerEndsWithinTheMessageWait) {
  const std::vector<unsigned char> big = frame(200);
  // The header is 20 bytes, so dripping it at 200 ms takes 4 s, and 200 payload bytes at 100 ms
  // take 20 s. Both must be cut off near 3 s although bytes keep arriving; the last three rows
  // must fail without waiting.
  const std::vector<WaitCase> cases = {
      // Each byte well within the old per-read wait: 2 s header, 20 s payload.
      {"payload dripping a byte every 100 ms", drip(big, 100ms, HRPC_HEADER_SIZE), ERR_HRPC_TIMEOUT, 2900ms, 3600ms},
      {"header dripping a byte every 200 ms", drip(big, 200ms), ERR_HRPC_TIMEOUT, 2900ms, 3600ms},
      {"silent", drip({}, 0ms), ERR_HRPC_TIMEOUT, 2900ms, 3600ms},
      {"closed", [](int, const std::atomic<bool>&) {}, ERR_HRPC_NOTHING_READ, 0ms, 500ms},
      {"wrong magic", drip(frame(8, 0x12345678u), 0ms, HRPC_HEADER_SIZE + 8), ERR_HRPC_SYNC, 0ms, 500ms},
      {"length beyond the buffer", drip(frame(kMaxPayload + 1), 0ms, HRPC_HEADER_SIZE), ERR_HRPC_MESSAGE_TOO_LARGE,
       0ms, 500ms},
  };
  // The peers run side by side so the slow ones cost one wait, not three.
  std::vector<std::unique_ptr<FakePeer>> peers;
  std::vector<HRPC> sessions;
  for (const WaitCase& c : cases) {
    // Held by pointer because the peer's thread captures `this`, which must not move when the
    // vector grows.
    peers.push_back(std::make_unique<FakePeer>(c.script));
    sessions.push_back(connectTo(*peers.back()));
  }
  std::vector<std::thread> readers;
  // Sized before the readers start; each thread writes only its own element, so the joins are the
  // only synchronisation needed.
  std::vector<unsigned long> status(cases.size());
  std::vector<Clock::duration> took(cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k)
    readers.emplace_back([&, k] {
      std::vector<unsigned char> buffer(kMaxPayload);
      int size = 0;
      const auto start = Clock::now();
      status[k] = HRPCMsgRead(sessions[k], kMaxPayload, buffer.data(), &size);
      took[k] = Clock::now() - start;
    });
  for (std::thread& t : readers) t.join();
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_EQ(status[k], cases[k].status);
    EXPECT_GE(took[k], cases[k].atLeast);
    EXPECT_LE(took[k], cases[k].atMost);
    HRPCDisconnect(sessions[k]);
  }
}

TEST(ClientMessageWait, MessageSpreadWithinTheWaitArrivesWhole) {
  const std::vector<unsigned char> bytes = frame(40);
  FakePeer peer(drip(bytes, 40ms));  // 60 bytes over 2.4 s
  HRPC s = connectTo(peer);
  std::vector<unsigned char> buffer(kMaxPayload);
  int size = 0;
  EXPECT_EQ(HRPCMsgRead(s, kMaxPayload, buffer.data(), &size), 0u);
  // The size counts the payload alone, without the 20 header bytes, which the comparison below
  // skips in the sent frame.
  ASSERT_EQ(size, 40);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 40, bytes.begin() + HRPC_HEADER_SIZE));
  HRPCDisconnect(s);
}

struct HookState {
  int calls = 0;
  int giveUpAt = -1;  // never
  std::function<void()> during;
};

// The count rises before `during` runs, so the first call sees 1 and a giveUpAt of -1 never
// matches. Returning true asks the library to end the wait.
bool countingHook(void* context) {
  auto* state = static_cast<HookState*>(context);
  ++state->calls;
  if (state->during) state->during();
  return state->calls == state->giveUpAt;
}

class HookInstalled : public ::testing::Test {
 protected:
  // The hook's context is a local of the test body, so it must not stay installed for the next
  // test's waits.
  void TearDown() override { HRPCWaitHookSet(nullptr, nullptr); }
};

TEST_F(HookInstalled, RunsWhileWaitingAndCanGiveTheWaitUp) {
  FakePeer peer(drip({}, 0ms));
  HRPC s = connectTo(peer);
  HookState state;
  state.giveUpAt = 10;
  // Installed after the connect, so the exact count below covers only the read. Giving up reports
  // the same status as a real timeout; the count and the elapsed time tell them apart.
  HRPCWaitHookSet(&countingHook, &state);
  std::vector<unsigned char> buffer(kMaxPayload);
  int size = 0;
  const auto start = Clock::now();
  EXPECT_EQ(HRPCMsgRead(s, kMaxPayload, buffer.data(), &size), ERR_HRPC_TIMEOUT);
  EXPECT_EQ(state.calls, 10);
  EXPECT_LT(Clock::now() - start, 1500ms);  // ten slices, not the whole wait
  HRPCDisconnect(s);
}

TEST_F(HookInstalled, OtherThreadsWaitWithoutIt) {
  // 24 bytes at 300 ms take 7.2 s, so the message cannot complete and the other thread waits its
  // full time, with plenty of chances to call the hook wrongly.
  FakePeer peer(drip(frame(4), 300ms));
  HRPC s = connectTo(peer);
  HookState state;
  HRPCWaitHookSet(&countingHook, &state);
  std::thread other([s] {
    std::vector<unsigned char> buffer(kMaxPayload);
    int size = 0;
    EXPECT_EQ(HRPCMsgRead(s, kMaxPayload, buffer.data(), &size), ERR_HRPC_TIMEOUT);
  });
  other.join();
  EXPECT_EQ(state.calls, 0);
  HRPCDisconnect(s);
}

TEST_F(HookInstalled, SameSessionFromTheHookLeavesTheWaitingReadAlone) {
  const std::vector<unsigned char> bytes = frame(12);
  FakePeer peer(drip(bytes, 25ms));
  HRPC s = connectTo(peer);
  HookState state;
  // Zero would fail both checks below, so a hook that never reaches its third call cannot pass
  // unnoticed.
  unsigned long nestedRead = 0, nestedWrite = 0;
  state.during = [&] {
    // Acting on one call only also stops recursion: a hook call made from the nested read would
    // already count 4.
    if (state.calls != 3) return;
    std::vector<unsigned char> buffer(kMaxPayload);
    int size = 0;
    nestedRead = HRPCMsgRead(s, kMaxPayload, buffer.data(), &size);
    int sent = 0;
    const char request[4] = {1, 2, 3, 4};
    nestedWrite = HRPCMsgWrite(s, request, sizeof request, &sent);
  };
  HRPCWaitHookSet(&countingHook, &state);
  std::vector<unsigned char> buffer(kMaxPayload);
  int size = 0;
  EXPECT_EQ(HRPCMsgRead(s, kMaxPayload, buffer.data(), &size), 0u);
  EXPECT_EQ(nestedRead, ERR_HRPC_TIMEOUT);
  EXPECT_NE(nestedWrite, 0u);
  ASSERT_EQ(size, 12);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 12, bytes.begin() + HRPC_HEADER_SIZE));
  HRPCDisconnect(s);
}

TEST_F(HookInstalled, DisconnectFromTheHookEndsTheReadAndFreesTheSession) {
  FakePeer peer(drip({}, 0ms));
  const int before = HRPCClientSessionsInUse();
  HRPC s = connectTo(peer);
  HookState state;
  // The hook itself returns false here, so it is the disconnect that ends the read. The session is
  // gone afterwards, hence no HRPCDisconnect at the end.
  state.during = [&] {
    if (state.calls == 2) HRPCDisconnect(s);
  };
  HRPCWaitHookSet(&countingHook, &state);
  std::vector<unsigned char> buffer(kMaxPayload);
  int size = 0;
  const auto start = Clock::now();
  EXPECT_EQ(HRPCMsgRead(s, kMaxPayload, buffer.data(), &size), ERR_HRPC_NOTHING_READ);
  EXPECT_LT(Clock::now() - start, 1000ms);
  EXPECT_EQ(HRPCClientSessionsInUse(), before);
}

}  // namespace

namespace {

// A loopback listener that never accepts, its queue full: further connects hang in their handshake.
class FullListener {
 public:
  FullListener() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    EXPECT_EQ(::listen(listen_, 0), 0);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    // Fill the queue until a connect no longer completes at once.
    for (int k = 0; k < 8; ++k) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      fillers_.push_back(fd);
      // A non-blocking connect normally reports that it is in progress, so poll gives it 100 ms to
      // finish. No event in that time means the queue is full.
      if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        pollfd pfd{fd, POLLOUT, 0};
        if (::poll(&pfd, 1, 100) == 0) break;
      }
    }
  }
  ~FullListener() {
    for (int fd : fillers_) ::close(fd);
    ::close(listen_);
  }
  unsigned short port() const { return port_; }

 private:
  int listen_ = -1;
  unsigned short port_ = 0;
  // Kept open until the destructor; closing them early could free places in the queue.
  std::vector<int> fillers_;
};

TEST_F(HookInstalled, RunsWhileConnectingAndCanGiveTheConnectUp) {
  FullListener full;
  HookState state;
  state.giveUpAt = 5;
  // Installed before the connect, unlike in the read tests, as the connect's own wait is what is
  // counted.
  HRPCWaitHookSet(&countingHook, &state);
  HRPC s = nullptr;
  const auto start = Clock::now();
  EXPECT_NE(HRPCNetConnect(HRPC_CONN_INST, htonl(INADDR_LOOPBACK), full.port(), "tester", "", kMaxPayload,
                           kMaxPayload, &s),
            0u);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(state.calls, 5);
  EXPECT_LT(Clock::now() - start, 1500ms);  // five slices, not the whole connect wait
}

}  // namespace
