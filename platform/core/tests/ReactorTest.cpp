#include <gtest/gtest.h>

#include <ace/Log_Msg.h>
#include <ace/Log_Msg_Backend.h>
#include <ace/Log_Record.h>
#include <ace/Time_Value.h>

#include <condition_variable>

#include <csignal>
#include <pthread.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "HostEnv.h"
#include "Elapsed.h"
#include "CapturedLog.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "SignalPump.h"
#include "TcpPorts.h"
#include "TestClient.h"
#include "osxLog.h"
#include "osxTimer.h"

using testsupport::Elapsed;
using testsupport::ReactorRunner;
using testsupport::eventually;

namespace {

using namespace std::chrono_literals;

// What the callbacks saw; the callbacks are plain functions, so they report here.
struct Seen {
  std::mutex lock;
  std::vector<size_t> chunks;
  std::string bytes;
  int connects = 0;
  int closes = 0;
  std::set<std::thread::id> threads;
  std::vector<void*> userDataAtClose;
  std::vector<void*> userDataAtConnect;
  std::vector<long> peerResult;
  std::vector<unsigned long> peerIp;
};
Seen* gSeen = nullptr;

void onConnect(osxHANDLE, void*& userData) {
  std::lock_guard<std::mutex> l(gSeen->lock);
  ++gSeen->connects;
  gSeen->userDataAtConnect.push_back(userData);
  gSeen->threads.insert(std::this_thread::get_id());
}
void onData(osxHANDLE, void*&, unsigned char* data, unsigned long n) {
  std::lock_guard<std::mutex> l(gSeen->lock);
  gSeen->chunks.push_back(n);
  gSeen->bytes.append(reinterpret_cast<char*>(data), n);
  gSeen->threads.insert(std::this_thread::get_id());
}
void onClose(osxHANDLE h, void*& userData) {
  unsigned long ip = 0;
  const long peer = osxGetPeername(h, ip);
  std::lock_guard<std::mutex> l(gSeen->lock);
  ++gSeen->closes;
  gSeen->userDataAtClose.push_back(userData);
  gSeen->peerResult.push_back(peer);
  gSeen->peerIp.push_back(ip);
  gSeen->threads.insert(std::this_thread::get_id());
}
void onDataEcho(osxHANDLE h, void*&, unsigned char* data, unsigned long n) { osxSocketSend(h, data, n); }

class ReactorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen = &seen_;
    port_ = testsupport::freeTcpPort();
  }
  void TearDown() override {
    setLogLevel(0);
    if (handle_ != nullptr) osxUnregisterPort(handle_);
    runner_.reset();
    gSeen = nullptr;
  }
  void start() { runner_ = std::make_unique<ReactorRunner>(); }
  int closes() {
    std::lock_guard<std::mutex> l(seen_.lock);
    return seen_.closes;
  }

  Seen seen_;
  int port_ = 0;
  osxHANDLE handle_ = nullptr;
  std::unique_ptr<ReactorRunner> runner_;
};

TEST_F(ReactorTest, SocatDataArrivesInChunksOfAtMost2048AndOneCloseInTheReactorThread) {
  start();
  ASSERT_EQ(osxRegisterPort(handle_, port_, onConnect, nullptr, onData, onClose, nullptr), 0);
  std::string payload;
  for (int i = 0; i < 5000; ++i) payload.push_back(static_cast<char>('A' + i % 26));

  testsupport::ChildProcess socat({"/usr/bin/socat", "-u", "STDIN", "TCP:127.0.0.1:" + std::to_string(port_)});
  socat.writeStdin(payload);
  socat.closeStdin();
  ASSERT_TRUE(socat.wait(5s));
  ASSERT_TRUE(eventually([&] { return closes() >= 1; }));
  osxSleep(50);  // a second close callback would come now

  std::lock_guard<std::mutex> l(seen_.lock);
  EXPECT_EQ(seen_.connects, 1);
  EXPECT_EQ(seen_.closes, 1);
  EXPECT_EQ(seen_.bytes, payload);
  for (size_t chunk : seen_.chunks) EXPECT_LE(chunk, 2048u);
  EXPECT_EQ(seen_.threads, std::set<std::thread::id>{runner_->threadId()});
}

// Per-connection sessions: the new-connection callback replaces the user data.
struct Session {
  int id;
};
std::atomic<int> gNextSession{1};
void onConnectSession(osxHANDLE h, void*& userData) {
  onConnect(h, userData);
  userData = new Session{gNextSession++};
}
long onDataAvailRecordSession(osxHANDLE h, void*& userData) {
  char buf[64];
  unsigned long n = 0;
  // Read what is there (one byte is always sent); -1 at end of stream closes the connection.
  if (osxSocketRecv(h, buf, 1, n) != 0) return -1;
  std::lock_guard<std::mutex> l(gSeen->lock);
  gSeen->bytes += std::to_string(static_cast<Session*>(userData)->id);
  return 0;
}
void onCloseSession(osxHANDLE h, void*& userData) {
  onClose(h, userData);
  delete static_cast<Session*>(userData);
}

TEST_F(ReactorTest, NewConnectionCallbackReplacesTheUserDataOfThatConnectionOnly) {
  start();
  int portData = 7;
  gNextSession = 1;
  ASSERT_EQ(osxRegisterPort(handle_, port_, onConnectSession, onDataAvailRecordSession, nullptr, onCloseSession,
                            &portData),
            0);
  {
    TestClient first(port_);
    ASSERT_TRUE(eventually([&] { std::lock_guard<std::mutex> l(seen_.lock); return seen_.connects == 1; }));
    TestClient second(port_);
    ASSERT_TRUE(eventually([&] { std::lock_guard<std::mutex> l(seen_.lock); return seen_.connects == 2; }));
    first.send("x");
    ASSERT_TRUE(eventually([&] { std::lock_guard<std::mutex> l(seen_.lock); return seen_.bytes.size() == 1; }));
    second.send("y");
    ASSERT_TRUE(eventually([&] { std::lock_guard<std::mutex> l(seen_.lock); return seen_.bytes.size() == 2; }));
  }
  ASSERT_TRUE(eventually([&] { return closes() == 2; }));
  std::lock_guard<std::mutex> l(seen_.lock);
  EXPECT_EQ(seen_.userDataAtConnect, (std::vector<void*>{&portData, &portData}));
  EXPECT_EQ(seen_.bytes, "12");
  ASSERT_EQ(seen_.userDataAtClose.size(), 2u);
  EXPECT_NE(seen_.userDataAtClose[0], static_cast<void*>(&portData));
}

long refuseData(osxHANDLE, void*&) { return -1; }

TEST_F(ReactorTest, DataAvailableMinusOneClosesWithThePeerStillReadable) {
  start();
  ASSERT_EQ(osxRegisterPort(handle_, port_, nullptr, refuseData, nullptr, onClose, nullptr), 0);
  TestClient client(port_);
  ASSERT_TRUE(client.connected());
  client.send("bye");
  EXPECT_TRUE(client.sawClose());
  ASSERT_TRUE(eventually([&] { return closes() == 1; }));
  std::lock_guard<std::mutex> l(seen_.lock);
  EXPECT_EQ(seen_.peerResult, std::vector<long>{0});
  EXPECT_EQ(seen_.peerIp, std::vector<unsigned long>{0x7F000001UL});  // host order
}

TEST_F(ReactorTest, EveryConnectionObjectIsDestroyedAfterAHundredConnections) {
  start();
  ASSERT_EQ(osxRegisterPort(handle_, port_, onConnect, nullptr, onData, onClose, nullptr), 0);
  const long created = osxDataHandler::created();
  const long destroyed = osxDataHandler::destroyed();
  // Rounds of five stay within the listen backlog of 5 only when a round starts after the last one
  // has been accepted: otherwise a full queue drops SYNs and each costs a retransmission (1 s and more).
  for (int round = 0; round < 20; ++round) {
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 5; ++i) {
      clients.push_back(std::make_unique<TestClient>(port_));
      ASSERT_TRUE(clients.back()->connected());
      clients.back()->send("hello");
    }
    ASSERT_TRUE(eventually([&] {
      std::lock_guard<std::mutex> l(seen_.lock);
      return seen_.connects == 5 * (round + 1);
    }));
  }
  ASSERT_TRUE(eventually([&] { return closes() == 100; }, 30000));
  EXPECT_EQ(osxDataHandler::created() - created, 100);
  // The reactor destroys a connection's object just after its close callback has run.
  EXPECT_TRUE(eventually([&] { return osxDataHandler::destroyed() - destroyed == 100; }));
  EXPECT_EQ(osxDataHandler::destroyed() - destroyed, 100);
  std::lock_guard<std::mutex> l(seen_.lock);
  EXPECT_EQ(seen_.bytes.size(), 500u);
}

TEST_F(ReactorTest, RegisteringABusyPortFailsAndSaysSo) {
  start();
  StalledPeer busy;  // holds its port in listen state
  testsupport::ProcessLogCapture log;
  EXPECT_EQ(osxRegisterPort(handle_, busy.port(), onConnect, nullptr, onData, onClose, nullptr), -1);
  EXPECT_EQ(handle_, nullptr);
  EXPECT_EQ(log.count("osxListenHandler::osxListenHandler: Unable to open the port"), 1u);

  ASSERT_EQ(osxRegisterPort(handle_, port_, onConnect, nullptr, onData, onClose, nullptr), 0);
  osxHANDLE second = nullptr;
  EXPECT_EQ(osxRegisterPort(second, port_, onConnect, nullptr, onData, onClose, nullptr), -1);
  EXPECT_EQ(second, nullptr);
}

TEST_F(ReactorTest, ListensOnIPv4AndOnLoopbackOnlyWhenAsked) {
  start();
  const int loopbackPort = testsupport::freeTcpPort();
  osxHANDLE loopback = nullptr;
  ASSERT_EQ(osxRegisterPort(handle_, port_, nullptr, nullptr, onData, nullptr, nullptr), 0);
  ASSERT_EQ(osxRegisterPort(loopback, loopbackPort, nullptr, nullptr, onData, nullptr, nullptr, true), 0);
  testsupport::ChildProcess ss({"/usr/bin/ss", "-ltnH"});
  ASSERT_TRUE(ss.wait(5s));
  // Outside the analyser's own build every port stays on loopback.
  const std::string any = hostenv::loopbackOnly() ? "127.0.0.1:" : "0.0.0.0:";
  EXPECT_NE(ss.out().find(any + std::to_string(port_) + " "), std::string::npos) << ss.out();
  EXPECT_NE(ss.out().find("127.0.0.1:" + std::to_string(loopbackPort) + " "), std::string::npos) << ss.out();
  osxUnregisterPort(loopback);
}

TEST_F(ReactorTest, UnregisterClosesThePortButNotItsConnections) {
  start();
  ASSERT_EQ(osxRegisterPort(handle_, port_, nullptr, nullptr, onDataEcho, nullptr, nullptr), 0);
  TestClient client(port_);
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.send("ping"));
  EXPECT_EQ(client.recv(4), "ping");

  EXPECT_EQ(osxUnregisterPort(handle_), 0);
  EXPECT_EQ(handle_, nullptr);
  EXPECT_FALSE(TestClient(port_).connected());
  ASSERT_TRUE(client.send("pong"));
  EXPECT_EQ(client.recv(4), "pong");

  testsupport::ProcessLogCapture log;
  EXPECT_EQ(osxUnregisterPort(handle_), -1);
  EXPECT_EQ(log.count("osxUnregisterPort: losxListenHandler == 0"), 1u);
}

// ---- a thread streaming through a connection's reply queue ----

// The connection streamed to, with a reply queue of kStreamQueue bytes; its close waits for the
// streaming thread to end its send, as an owner that sends from a task of its own must.
constexpr size_t kStreamQueue = 16384;
struct Stream {
  std::mutex lock;
  std::condition_variable changed;
  osxHANDLE connection = nullptr;
  bool sending = false;
  bool closed = false;
  // While set, the new-connection callback returns only once released: the reactor does not yet
  // watch the connection.
  bool holdConnect = false;
};
Stream* gStream = nullptr;
void onConnectStream(osxHANDLE h, void*&) {
  osxConnectionQueueReplies(h, kStreamQueue);
  std::unique_lock<std::mutex> l(gStream->lock);
  gStream->connection = h;
  gStream->closed = false;
  gStream->changed.notify_all();
  gStream->changed.wait(l, [] { return !gStream->holdConnect; });
}
void onCloseStream(osxHANDLE, void*&) {
  std::unique_lock<std::mutex> l(gStream->lock);
  gStream->closed = true;
  gStream->changed.wait(l, [] { return !gStream->sending; });
  gStream->connection = nullptr;
}

class StreamTest : public ReactorTest {
 protected:
  void SetUp() override {
    ReactorTest::SetUp();
    gStream = &stream_;
    start();
    ASSERT_EQ(osxRegisterPort(handle_, port_, onConnectStream, nullptr, nullptr, onCloseStream, nullptr), 0);
  }
  void TearDown() override {
    holdConnect(false);
    if (streamer_.joinable()) streamer_.join();
    ReactorTest::TearDown();
    gStream = nullptr;
  }
  void holdConnect(bool hold) {
    std::lock_guard<std::mutex> l(stream_.lock);
    stream_.holdConnect = hold;
    stream_.changed.notify_all();
  }
  osxHANDLE connection() {
    std::unique_lock<std::mutex> l(stream_.lock);
    stream_.changed.wait_for(l, 5s, [this] { return stream_.connection != nullptr; });
    return stream_.connection;
  }
  bool connectionGone() {
    std::lock_guard<std::mutex> l(stream_.lock);
    return stream_.connection == nullptr;
  }
  // Streams `total` bytes (byte i is i mod 251) in pieces of 1000, each once at most kStreamQueue / 2
  // wait in the queue, each wait up to `deadline`; gives up at the first failed wait.
  void stream(osxHANDLE h, size_t total, ACE_Time_Value deadline) {
    streamer_ = std::thread([this, h, total, deadline] {
      for (size_t at = 0; at < total; at += 1000) {
        {
          std::lock_guard<std::mutex> l(stream_.lock);
          if (stream_.closed) break;
          stream_.sending = true;
        }
        const auto start = std::chrono::steady_clock::now();
        const long waited = osxConnectionWaitQueuedAtMost(h, kStreamQueue / 2, &deadline);
        long sent = -1;
        if (waited == 0) {
          std::string piece;
          for (size_t i = at; i < at + 1000; ++i) piece.push_back(static_cast<char>(i % 251));
          sent = osxSocketSend(h, piece.data(), static_cast<unsigned long>(piece.size()));
        }
        std::lock_guard<std::mutex> l(stream_.lock);
        stream_.sending = false;
        stream_.changed.notify_all();
        if (waited != 0 || sent != 0) {
          failedAfter_ = std::chrono::steady_clock::now() - start;
          break;
        }
        streamed_ = at + 1000;
      }
      done_ = true;
    });
  }

  Stream stream_;
  std::thread streamer_;
  std::atomic<size_t> streamed_{0};
  std::atomic<bool> done_{false};
  std::chrono::steady_clock::duration failedAfter_{};
};

// A peer that reads late gets the whole stream in order: the thread waited for it, the queue never
// passed its bound. One that never reads makes the wait give up at its deadline, not before.
TEST_F(StreamTest, AStreamingThreadKeepsToThePeersPaceAndGivesUpAtItsDeadline) {
  testsupport::ProcessLogCapture log;
  TestClient late(port_);
  ASSERT_TRUE(late.connected());
  osxHANDLE h = connection();
  ASSERT_NE(h, nullptr);
  constexpr size_t kTotal = 400000;  // far more than the sockets and the queue hold
  stream(h, kTotal, ACE_Time_Value(5));
  std::this_thread::sleep_for(300ms);
  EXPECT_LT(streamed_.load(), kTotal) << "nothing held the stream back";
  EXPECT_LE(osxConnectionQueuedBytes(h), kStreamQueue / 2 + 1000);
  const auto reading = std::chrono::steady_clock::now();
  const std::string got = late.recv(kTotal);
  // Loopback takes it in well under a second; a thread that slept through the queue's draining
  // would only go on at its deadline, 5 s for each piece that found the queue full.
  const auto readMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - reading).count();
  EXPECT_LT(readMs, 4000);
  ASSERT_EQ(got.size(), kTotal);
  for (size_t i = 0; i < kTotal; ++i) ASSERT_EQ(static_cast<unsigned char>(got[i]), i % 251) << "byte " << i;
  streamer_.join();
  EXPECT_EQ(streamed_.load(), kTotal);
  EXPECT_EQ(log.count("passed the queue"), 0u) << log.text();
  late.close();
  ASSERT_TRUE(eventually([&] { return connectionGone(); }));

  TestClient never(port_);
  h = connection();
  ASSERT_NE(h, nullptr);
  stream(h, kTotal, ACE_Time_Value(0, 600000));
  streamer_.join();
  EXPECT_LT(streamed_.load(), kTotal);
  EXPECT_GE(failedAfter_, 600ms);
  EXPECT_LT(failedAfter_, 3s);
  EXPECT_EQ(log.count("passed the queue"), 0u) << "a wait that failed sent nothing";
}

// A thread may stream as soon as the new-connection callback hands it the connection, before the
// reactor watches that connection: what it queued then still goes out as the peer reads.
TEST_F(StreamTest, BytesQueuedBeforeTheReactorWatchesTheConnectionGoOut) {
  holdConnect(true);
  TestClient late(port_);
  ASSERT_TRUE(late.connected());
  const osxHANDLE h = connection();
  ASSERT_NE(h, nullptr);
  constexpr size_t kTotal = 400000;
  stream(h, kTotal, ACE_Time_Value(5));
  // Past half the queue the thread waits: from then on only the reactor sends what is queued.
  const bool queued = eventually([&] { return osxConnectionQueuedBytes(h) > kStreamQueue / 2; });
  holdConnect(false);
  ASSERT_TRUE(queued) << "the stream never filled the socket";
  const std::string got = late.recv(kTotal);
  ASSERT_EQ(got.size(), kTotal) << "the queue stalled";
  for (size_t i = 0; i < kTotal; ++i) ASSERT_EQ(static_cast<unsigned char>(got[i]), i % 251) << "byte " << i;
  streamer_.join();
  EXPECT_EQ(streamed_.load(), kTotal);
}

// A thread waiting for the queue returns as soon as the connection closes: the close callback waits
// for that thread, so a wait to its deadline would hold the reactor that long.
TEST_F(StreamTest, AWaitForTheQueueEndsWhenTheConnectionCloses) {
  TestClient never(port_);
  const osxHANDLE h = connection();
  ASSERT_NE(h, nullptr);
  stream(h, 10000000, ACE_Time_Value(20));
  ASSERT_TRUE(eventually([&] { return osxConnectionQueuedBytes(h) > kStreamQueue / 2 - 1000; }));
  std::this_thread::sleep_for(100ms);  // the thread is waiting now
  const auto start = std::chrono::steady_clock::now();
  // The peer ends its side, still reading nothing: the reactor closes the connection while its socket
  // has not failed (a reset would fail the queue and wake the thread on its own).
  ::shutdown(never.fd(), SHUT_WR);
  ASSERT_TRUE(eventually([&] { return done_.load(); }, 3000)) << "the wait outlasted the close";
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_TRUE(eventually([&] { return connectionGone(); }));
  EXPECT_EQ(osxConnectionWaitQueuedAtMost(h, 0, nullptr), -1) << "a connection that is gone";
}

// A log back-end that holds the thread writing a line with `text` until released, so that a test
// can act while that thread is in the middle of a callback.
class LineGate : public ACE_Log_Msg_Backend {
 public:
  explicit LineGate(std::string text) : text_(std::move(text)) {
    previous_ = ACE_Log_Msg::msg_backend(this);
    ACE_LOG_MSG->set_flags(ACE_Log_Msg::CUSTOM);
  }
  ~LineGate() override {
    release();
    ACE_LOG_MSG->clr_flags(ACE_Log_Msg::CUSTOM);
    ACE_Log_Msg::msg_backend(previous_);
  }
  int open(const ACE_TCHAR*) override { return 0; }
  int reset() override { return 0; }
  int close() override { return 0; }
  ssize_t log(ACE_Log_Record& record) override {
    if (std::string(record.msg_data()).find(text_) == std::string::npos) return 0;
    std::unique_lock<std::mutex> l(lock_);
    held_ = true;
    changed_.notify_all();
    changed_.wait(l, [&] { return released_; });
    return 0;
  }
  bool waitHeld(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> l(lock_);
    return changed_.wait_for(l, timeout, [&] { return held_; });
  }
  void release() {
    std::lock_guard<std::mutex> l(lock_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::string text_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
  ACE_Log_Msg_Backend* previous_ = nullptr;
};

TEST_F(ReactorTest, UnregisterWhileAConnectionIsBeingAcceptedKeepsThePortUntilTheAcceptEnds) {
  start();
  int portData = 7;
  ASSERT_EQ(osxRegisterPort(handle_, port_, onConnect, nullptr, onDataEcho, onClose, &portData), 0);
  setLogLevel(9);  // the accept writes its detail line, where the gate holds the reactor thread
  ACE::debug(true);
  {
    LineGate gate("Remote connection from");
    TestClient client(port_);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(gate.waitHeld(5000ms));
    // The reactor thread is inside the listener's accept: unregistering must not free it under it.
    EXPECT_EQ(osxUnregisterPort(handle_), 0);
    EXPECT_EQ(handle_, nullptr);
    gate.release();
    setLogLevel(0);
    // The connection accepted meanwhile is served as every other one.
    ASSERT_TRUE(client.send("ping"));
    EXPECT_EQ(client.recv(4), "ping");
  }
  ASSERT_TRUE(eventually([&] { return closes() == 1; }));
  EXPECT_TRUE(eventually([&] { return !TestClient(port_).connected(); })) << "the port stayed open";
  std::lock_guard<std::mutex> l(seen_.lock);
  EXPECT_EQ(seen_.userDataAtConnect, std::vector<void*>{&portData});
}

// A server that takes one client only: its new-connection callback closes its own port.
osxHANDLE* gOneClientPort = nullptr;
void onConnectCloseThePort(osxHANDLE h, void*& userData) {
  onConnect(h, userData);
  EXPECT_EQ(osxUnregisterPort(*gOneClientPort), 0);
}

TEST_F(ReactorTest, PortMayBeUnregisteredFromItsOwnCallback) {
  start();
  gOneClientPort = &handle_;
  ASSERT_EQ(osxRegisterPort(handle_, port_, onConnectCloseThePort, nullptr, onDataEcho, onClose, nullptr), 0);
  {
    TestClient client(port_);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send("only"));
    EXPECT_EQ(client.recv(4), "only");
    EXPECT_EQ(handle_, nullptr);
    EXPECT_TRUE(eventually([&] { return !TestClient(port_).connected(); })) << "the port stayed open";
  }
  ASSERT_TRUE(eventually([&] { return closes() == 1; }));
  gOneClientPort = nullptr;
}

std::atomic<int> gTicks{0};
void onTick(const void*) { ++gTicks; }

// A signal handled by the program (a debugger attaching does the same) interrupts the reactor's wait;
// the loop waits again, and its ports and timers go on working until it is stopped.
TEST_F(ReactorTest, SignalsInterruptingTheReactorThreadLeaveItServing) {
  start();
  ASSERT_EQ(osxRegisterPort(handle_, port_, nullptr, nullptr, onDataEcho, nullptr, nullptr), 0);
  gTicks = 0;
  osxHANDLE timer = osxCreateTimer(onTick, nullptr, 20, 1);
  ASSERT_NE(timer, nullptr);
  testsupport::ProcessLogCapture log;
  const int deliveredBefore = SignalPump::delivered();
  {
    SignalPump pump(runner_->nativeHandle());
    ASSERT_TRUE(eventually([&] { return SignalPump::delivered() - deliveredBefore >= 200; }));
  }
  const int ticks = gTicks;
  TestClient client(port_);
  ASSERT_TRUE(client.send("still"));
  EXPECT_EQ(client.recv(5), "still");
  EXPECT_TRUE(eventually([&] { return gTicks >= ticks + 3; })) << "the timer stopped";
  EXPECT_EQ(log.count("Interrupted system call"), 0u);
  osxDestroyTimer(timer);
}

TEST_F(ReactorTest, ExtraReactorThreadServesPortsAndStopsWithinItsSlice) {
  // An extra reactor thread serves ports as well, and ends within its slice when stopped.
  OSX_Reactor::instance()->initReactor();
  ACE_Reactor::instance()->reset_reactor_event_loop();
  ASSERT_EQ(OSX_Reactor::instance()->startExtraReactorThread(), 0);
  ASSERT_EQ(osxRegisterPort(handle_, port_, nullptr, nullptr, onDataEcho, nullptr, nullptr), 0);
  {
    TestClient client(port_);
    ASSERT_TRUE(client.send("extra"));
    EXPECT_EQ(client.recv(5), "extra");
  }
  Elapsed t;
  OSX_Reactor::instance()->stopAndDeleteReactorThreads();
  EXPECT_LT(t.ms(), 1000);
}

// ---- outgoing sockets ----

TEST(SocketTest, ConnectToAClosedPortFailsWithinItsTimeout) {
  const int closedPort = testsupport::freeTcpPort();
  Elapsed t;
  EXPECT_EQ(osxConnectByNumber(0x0100007FUL, static_cast<unsigned short>(closedPort)), OSX_INVALID_SOCKET_HANDLE);
  EXPECT_LT(t.ms(), 500);

  osxHANDLE h = reinterpret_cast<osxHANDLE>(0x1234);
  for (const char* bad : {"127.0.0.1:notaport", "", "999.1.1.1:80"}) {
    EXPECT_EQ(osxOpenSocket(h, bad), -1) << bad;
    EXPECT_EQ(h, reinterpret_cast<osxHANDLE>(0x1234)) << bad;
  }
}

TEST(SocketTest, ConnectByNumberReachesTheDottedAddressLowestByteFirst) {
  StalledPeer peer;
  osxHANDLE h = osxConnectByNumber(0x0100007FUL, static_cast<unsigned short>(peer.port()));
  ASSERT_NE(h, OSX_INVALID_SOCKET_HANDLE);
  ASSERT_NE(h, nullptr);
  unsigned long ip = 0;
  EXPECT_EQ(osxGetPeername(h, ip), 0);
  EXPECT_EQ(ip, 0x7F000001UL);
  EXPECT_EQ(osxCloseSocketAndRelease(h), 0);
  EXPECT_EQ(h, nullptr);
}

TEST(SocketTest, SendsAndReceivesWholeBuffersAndIovecs) {
  StalledPeer peer;
  osxHANDLE h = nullptr;
  ASSERT_EQ(osxOpenSocket(h, peer.address().c_str()), 0);
  const int fd = peer.accept();
  ASSERT_GE(fd, 0);

  char a[] = "head-", b[] = "tail";
  iovec iov[2] = {{a, 5}, {b, 4}};
  size_t sent = 0;
  EXPECT_EQ(osxSocketSend(h, iov, 2, nullptr, &sent), 0);
  EXPECT_EQ(sent, 9u);
  EXPECT_EQ(osxSocketSend(h, "!", 1), 0);
  char got[10] = {};
  ASSERT_EQ(::recv(fd, got, 10, MSG_WAITALL), 10);
  EXPECT_EQ(std::string(got, 10), "head-tail!");

  ASSERT_EQ(::send(fd, "12345", 5, 0), 5);
  char in[5];
  unsigned long n = 0;
  EXPECT_EQ(osxSocketRecv(h, in, 5, n), 0);
  EXPECT_EQ(n, 5u);
  ACE_Time_Value shortWait(0, 50000);
  EXPECT_EQ(osxSocketRecv(h, in, 5, n, &shortWait), -1);  // nothing more comes
  EXPECT_EQ(n, static_cast<unsigned long>(-1));
  EXPECT_EQ(osxCloseSocket(h), 0);
  EXPECT_EQ(osxCloseSocketAndRelease(h), 0);
}

TEST(SocketTest, PartialSendIsReportedForBufferAndIovec) {
  // The peer never reads: a big send stops part-way at its timeout.
  std::vector<char> big(32 * 1024 * 1024, 'x');
  iovec iov[2] = {{big.data(), big.size() / 2}, {big.data() + big.size() / 2, big.size() / 2}};
  struct Case {
    bool iovec;
    bool counter;
    long expected;
  } cases[] = {{false, true, -2}, {false, false, -1}, {true, true, -2}, {true, false, -1}};
  for (const Case& c : cases) {
    StalledPeer peer;
    osxHANDLE h = nullptr;
    ASSERT_EQ(osxOpenSocket(h, peer.address().c_str()), 0);
    ASSERT_GE(peer.accept(), 0);
    ACE_Time_Value timeout(0, 200000);
    size_t sent = 0;
    size_t* counter = c.counter ? &sent : nullptr;
    const long result = c.iovec ? osxSocketSend(h, iov, 2, &timeout, counter)
                                : osxSocketSend(h, big.data(), big.size(), &timeout, counter);
    EXPECT_EQ(result, c.expected) << "iovec " << c.iovec << " counter " << c.counter;
    if (c.counter) {
      EXPECT_GT(sent, 0u);
      EXPECT_LT(sent, big.size());
    }
    osxCloseSocketAndRelease(h);
  }
}

// Blocks SIGPIPE in the calling thread with the default action in force, so that a SIGPIPE raised
// by a send stays pending (and can be seen) instead of ending the test program.
class SigpipeWatch {
 public:
  SigpipeWatch() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &oldMask_);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;  // an ignored signal is discarded, never pending
    sigaction(SIGPIPE, &dfl, &oldAction_);
  }
  ~SigpipeWatch() {
    raised();
    sigaction(SIGPIPE, &oldAction_, nullptr);
    pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }
  // True when a SIGPIPE was raised since the last call (and takes it away).
  bool raised() {
    sigset_t pending;
    sigpending(&pending);
    if (!sigismember(&pending, SIGPIPE)) return false;
    timespec none{};
    sigtimedwait(&pipe_, nullptr, &none);
    return true;
  }

 private:
  sigset_t pipe_;
  sigset_t oldMask_;
  struct sigaction oldAction_ {};
};

TEST(SocketTest, SendOnAResetConnectionFailsWithoutSigpipe) {
  SigpipeWatch sigpipe;
  for (bool useIovec : {false, true}) {
    StalledPeer peer;
    osxHANDLE h = nullptr;
    ASSERT_EQ(osxOpenSocket(h, peer.address().c_str()), 0);
    ASSERT_GE(peer.accept(), 0);
    peer.reset();
    osxSleep(20);
    char data[] = "data";
    iovec iov[1] = {{data, 4}};
    long result = 0;
    for (int i = 0; i < 5 && result == 0; ++i) {
      result = useIovec ? osxSocketSend(h, iov, 1) : osxSocketSend(h, data, 4);
    }
    EXPECT_EQ(result, -1) << "iovec " << useIovec;
    // The first failure reports the reset; later sends meet a broken pipe.
    EXPECT_EQ(useIovec ? osxSocketSend(h, iov, 1) : osxSocketSend(h, data, 4), -1) << "iovec " << useIovec;
    EXPECT_FALSE(sigpipe.raised()) << "a vanished peer would end the program, iovec " << useIovec;
    osxCloseSocketAndRelease(h);
  }
}

TEST(SocketTest, NullHandlesAreLoggedAndRefused) {
  testsupport::ProcessLogCapture log;
  osxHANDLE none = nullptr;
  unsigned long n = 0, ip = 0;
  char buf[1];
  iovec iov[1] = {{buf, 1}};
  EXPECT_EQ(osxSocketSend(none, buf, 1), -1);
  EXPECT_EQ(osxSocketSend(none, iov, 1), -1);
  EXPECT_EQ(osxSocketRecv(none, buf, 1, n), -1);
  EXPECT_EQ(osxCloseSocket(none), -1);
  EXPECT_EQ(osxCloseSocketAndRelease(none), -1);
  EXPECT_EQ(osxGetPeername(none, ip), -1);
  EXPECT_EQ(log.count("lSOCK_Stream == 0"), 6u);
  EXPECT_EQ(osxStartupSockets(), 0);
  EXPECT_EQ(osxGetLastNetworkError(), 0);
}

}  // namespace
