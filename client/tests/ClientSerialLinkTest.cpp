// The client library over a serial link line against AnalyzerCore: socat pseudo-terminal pairs stand
// for the cable. The client opens COM9 (dev/com8 under the root), AnalyzerCore its COM1 (dev/com1);
// between them the shared relay (LinkRelay.h) passes the bytes, or spoils them (garbage, flipped bytes)
// or cuts the line. Only the way from the client is spoilt: the analyser waits 6 s for a lost answer and
// the client 10 s for a reply, so spoiling both ways would only make the test slow.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <vector>
#include <thread>
#include <utility>

#include "ChildProcess.h"
#include "ClientFixture.h"
#include "ClientHrpc.h"
#include "DataStreamClientSeam.h"
#include "EchoServer.h"
#include "HserLine.h"
#include "IsrvMessages.h"
#include "IsrvRequests.h"
#include "LinkRelay.h"
#include "PtyLink.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

constexpr long kClientPort = 9;  // dev/com8
// The control credential a fresh analyser starts with.
constexpr const char* kSiteCredential = "Mekoru";

using Relay = testsupport::LinkRelay;

class SerialAgainstAnalyzerCore : public ClientLibraryTest {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    testsupport::makeDirs(root_.path("/dev"));
    cable_ = std::make_unique<testsupport::RelayedCable>(root_.path("/dev/com8"), root_.path("/dev/com1"),
                                                          root_.path("/relay"));
    ASSERT_TRUE(cable_->ready()) << cable_->err();
    ioc_.start();
    root_.writeFile("/fixture.json",
                    R"({"values":[{"parameter":104,"real":98765.5},)"
                    R"({"parameter":204,"channel":1,"integer":240},{"parameter":204,"channel":2,"integer":300},)"
                    R"({"parameter":204,"channel":3,"integer":360},{"parameter":204,"channel":4,"integer":420}]})");
    std::vector<std::string> env{"ANALYZER_PS_FIXTURE=" + root_.path("/fixture.json")};
    if (analyserAnswerMs_ != 0) env.push_back("ANALYZER_LINK_ANSWER_MS=" + std::to_string(analyserAnswerMs_));
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"}, env);
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
    ASSERT_TRUE(cable_->answerFirstPingThenRelay(10s)) << core_->err();
    relay_ = cable_->relay();
    // The client's side of the link answers and gives up quickly; AnalyzerCore keeps its own timings.
    HserTimings t;
    t.idleMs = 400;
    t.answerMs = 300;
    HSERTimingsSet(t);
    ASSERT_EQ(startupGC(2, kClientPort, 115200, 2, 0, nullptr), 0);
  }
  void TearDown() override {
    ClientLibraryTest::TearDown();
    HSERTimingsSet(HserTimings{});
    EXPECT_EQ(HRPCClientSessionsInUse(), 0);
    core_->signal(SIGTERM);
    EXPECT_TRUE(core_->wait(20s));
    cable_.reset();
  }
  // Reads parameter 204 of every channel through a 199-item list: true when every value is right.
  bool listRight(unsigned long h) {
    ParamList items[ISRV_MAX_LIST_ITEMS] = {};
    for (unsigned i = 0; i < ISRV_MAX_LIST_ITEMS; ++i) {
      items[i].ParmID = 204;
      items[i].Channel = 1 + i % 4;
    }
    if (ReadParamList(h, items, ISRV_MAX_LIST_ITEMS) != 0) return false;
    for (unsigned i = 0; i < ISRV_MAX_LIST_ITEMS; ++i)
      if (items[i].ServiceStatus != 0 || items[i].intvalue != static_cast<long>(240 + 60 * (i % 4))) return false;
    return true;
  }

  // Reads parameter 204 of one channel; counts a failed read or a wrong value.
  static void readChannel(unsigned long h, unsigned long channel, int& wrong, int& failed) {
    double real = 0;
    long integer = 0;
    if (ReadParam(h, 0, channel, 0, 204, &real, &integer) != 0) ++failed;
    else if (integer != static_cast<long>(180 + 60 * channel)) ++wrong;
  }

  unsigned analyserAnswerMs_ = 0;  // the analyser's wait for a link answer; 0 keeps its own 6 s
  testsupport::TempRoot root_;
  std::unique_ptr<testsupport::RelayedCable> cable_;
  Relay* relay_ = nullptr;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<testsupport::ChildProcess> core_;
};

TEST_F(SerialAgainstAnalyzerCore, LoginReadWriteAndTheLongestList) {
  const unsigned long reader = login(1, "SerialReader", "");
  ASSERT_NE(reader, 0u) << core_->err();
  double real = 0;
  long integer = 0;
  EXPECT_EQ(ReadParam(reader, 0, 0, 0, 104, &real, &integer), 0u);
  EXPECT_EQ(real, 98765.5);
  EXPECT_TRUE(listRight(reader));
  // One parameter-and-command session per line: a second one would never see its answers.
  unsigned long status = 0;
  EXPECT_EQ(login(1, "Second", "", &status), 0u);
  EXPECT_EQ(status, ISRV_CANNOT_CONNECT);
  EXPECT_EQ(BreakConnection(reader), 0u);
  forget(reader);

  // A serial line is anyone's: a controlling login needs the credential.
  EXPECT_EQ(login(0, "SerialControl", "", &status), 0u);
  EXPECT_NE(status, 0u);
  const unsigned long control = login(0, "SerialControl", kSiteCredential);
  ASSERT_NE(control, 0u);
  EXPECT_EQ(WriteParam(control, 0, 2, 0, 204, 0, 275), 0u);
  EXPECT_EQ(ReadParam(control, 0, 2, 0, 204, &real, &integer), 0u);
  EXPECT_EQ(integer, 275);

  // A 199-item write list is larger than a link frame carries: refused before it is queued, the line
  // goes on.
  ParamList items[ISRV_MAX_LIST_ITEMS] = {};
  for (ParamList& p : items) p.ParmID = 104;
  EXPECT_EQ(WriteParamList(control, items, ISRV_MAX_LIST_ITEMS), ERR_HRPC_MESSAGE_TOO_LARGE);
  EXPECT_EQ(ReadParam(control, 0, 0, 0, 104, &real, &integer), 0u);
}

// A flipped acknowledgement from the client leaves the analyser waiting for it and sending its answer
// again: here the analyser waits 300 ms, not its own 6 s (the spoilt mixed load keeps the 6 s).
class SerialAgainstAnalyzerCoreAnsweringQuickly : public SerialAgainstAnalyzerCore {
 protected:
  SerialAgainstAnalyzerCoreAnsweringQuickly() { analyserAnswerMs_ = 300; }
};

TEST_F(SerialAgainstAnalyzerCoreAnsweringQuickly, GarbageAndFlippedBytesOnTheLineEveryAnswerRight) {
  const unsigned long h = login(1, "SerialReader", "");
  ASSERT_NE(h, 0u);
  relay_->mode(Relay::Mode::Spoil);
  int wrong = 0, failed = 0;
  for (int i = 0; i < 30; ++i) readChannel(h, 1 + i % 4, wrong, failed);
  // Spoilt frames are refused and sent again, a repeated one is not run twice: every answer is right.
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(listRight(h));
  EXPECT_GT(relay_->spoiled(), 5);
}

// The analyser ACKs the spoilt number, the client hears no ACK of its own and sends the frame again:
// the request must run once, or its second answer is taken as the answer to the next request.
TEST_F(SerialAgainstAnalyzerCore, SpoiltSequenceByteRunsTheRequestOnceAndTheNextAnswerIsItsOwn) {
  const unsigned long h = login(1, "SerialReader", "");
  ASSERT_NE(h, 0u);
  std::this_thread::sleep_for(300ms);  // the acknowledgement of the login's answer is through
  relay_->mode(Relay::Mode::SpoilSequence);
  int wrong = 0, failed = 0;
  readChannel(h, 2, wrong, failed);
  EXPECT_EQ(relay_->spoiled(), 1);
  for (unsigned long channel : {3ul, 4ul, 1ul}) readChannel(h, channel, wrong, failed);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
}

TEST_F(SerialAgainstAnalyzerCore, CutLineGoesDownThenComesBack) {
  const unsigned long h = login(1, "SerialReader", "");
  ASSERT_NE(h, 0u);
  std::this_thread::sleep_for(300ms);  // the acknowledgement of the login's answer is through
  relay_->mode(Relay::Mode::Cut);
  // Idle 0.4 s, then a ping and two retries of 0.3 s each go unanswered: the link is down and requests
  // fail at once without queueing anything. The third ping's answer wait (0.3 s) is given 1 s.
  for (auto end = std::chrono::steady_clock::now() + 10s;
       relay_->pingsDropped() < 3 && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(10ms);
  ASSERT_GE(relay_->pingsDropped(), 3);
  std::this_thread::sleep_for(1s);
  double real = 0;
  long integer = 0;
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadParam(h, 0, 0, 0, 104, &real, &integer), ERR_HRPC_LINK_DOWN);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
  relay_->mode(Relay::Mode::Pass);
  // The next ping is answered: the link is up again and the connection goes on.
  unsigned long status = ERR_HRPC_LINK_DOWN;
  for (int i = 0; i < 40 && status == ERR_HRPC_LINK_DOWN; ++i) {
    status = ReadParam(h, 0, 0, 0, 104, &real, &integer);
    if (status == ERR_HRPC_LINK_DOWN) std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(real, 98765.5);
}

TEST_F(SerialAgainstAnalyzerCore, DataStreamBesideParameterAndCommandOnOneLine) {
  const unsigned long h = login(1, "SerialReader", "");
  ASSERT_NE(h, 0u);
  for (int round = 0; round < 2; ++round) {
    unsigned long ds = 0;
    ASSERT_EQ(DataStreamConnect(const_cast<char*>("SerialStream"), const_cast<char*>(""), &ds), 0u) << round;
    EXPECT_EQ(DataStreamCollectionStart(ds), 0u);
    double real = 0;
    long integer = 0;
    EXPECT_EQ(ReadParam(h, 0, 3, 0, 204, &real, &integer), 0u);
    EXPECT_EQ(integer, 360);
    EXPECT_EQ(DataStreamCollectionStop(ds), 0u);
    unsigned long v = 0;
    EXPECT_EQ(DataStreamRead(ds, &v, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(DataStreamDisconnect(ds), 0u);
  }
  EXPECT_EQ(HRPCClientSessionsInUse(), 1);
  // A disconnect that gets no answer: its read task waits on the session's queue, not on a socket the
  // disconnect closes, and is woken.
  unsigned long ds = 0;
  ASSERT_EQ(DataStreamConnect(const_cast<char*>("SerialStream"), const_cast<char*>(""), &ds), 0u);
  std::this_thread::sleep_for(300ms);
  relay_->mode(Relay::Mode::Cut);
  DataStreamReplyWaitSet(500);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_NE(DataStreamDisconnect(ds), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 3s);
  DataStreamReplyWaitSet(0);
  EXPECT_FALSE(DataStreamReadTaskRunning());
  relay_->mode(Relay::Mode::Pass);
}

// One AnalyzerCore under mixed load: 96 reader connections over 6120 send ReadParam as fast as they
// are answered while the serial client reads single values and the 199-item list over the link, on a
// clean line and on a spoilt one (garbage every fifth chunk, a flipped byte every seventh). Every answer
// on either side must be right; nothing is refused or lost, and no TCP connection waits 5 s for an
// answer while the others are served.
class MixedLoad : public SerialAgainstAnalyzerCore, public ::testing::WithParamInterface<Relay::Mode> {};

TEST_P(MixedLoad, TcpClientsAndTheSerialClientAllAnsweredRight) {
  const auto started = std::chrono::steady_clock::now();
  const unsigned long h = login(1, "SerialReader", "");
  ASSERT_NE(h, 0u) << core_->err();
  // The link sessions pool is shared: the serial line holds some of it, 96 is what is left with room.
  constexpr int kTcpClients = 96;
  std::atomic<bool> stop{false};
  std::atomic<int> loggedIn{0}, tcpAnswers{0}, tcpWrong{0}, tcpFailed{0};
  // Connected and logged in one after the other: the listener's accept queue is short, and a burst of
  // connects waits out SYN retransmissions for seconds, which is not what is tested here.
  std::vector<std::pair<int, std::uint32_t>> connections;
  for (int c = 0; c < kTcpClients; ++c) {
    const int fd = benchecho::connectTo(ports_.port(6120));
    if (fd < 0) {
      ++tcpFailed;
      continue;
    }
    timeval wait{5, 0};  // a hung server fails the test instead of hanging it
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::uint32_t handle = 0;
    if (!isrvload::readerLogin(fd, &handle)) {
      ++tcpFailed;
      ::close(fd);
      continue;
    }
    ++loggedIn;
    connections.emplace_back(fd, handle);
  }
  std::vector<std::thread> clients;
  for (std::size_t c = 0; c < connections.size(); ++c)
    clients.emplace_back([&, c] {
      const int fd = connections[c].first;
      std::string reply;
      for (std::uint32_t k = 0; !stop; ++k) {
        const std::uint32_t channel = 1 + (static_cast<std::uint32_t>(c) + k) % 4;
        if (!loadgen::roundTrip(fd, isrvload::readParam(connections[c].second, channel, 204), reply,
                                isrvload::kReadParamReply)) {
          ++tcpFailed;
          break;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(reply.data()) + 40;
        if (hrpcwire::getBE32(p) != 0 || hrpcwire::getBE32(p + 12) != 180 + 60 * channel) ++tcpWrong;
        ++tcpAnswers;
      }
      ::close(fd);
    });
  const auto loadStart = std::chrono::steady_clock::now();
  relay_->mode(GetParam());
  int serialWrong = 0, serialFailed = 0, lists = 0, listsRead = 0;
  // A spoilt frame whose answer is lost costs the analyser's 6 s answer wait: fewer rounds there. How
  // many chunks the relay sees depends on how the line's bytes gather under load, so the spoilt line
  // runs on (in whole lists of rounds, to a bound) until enough of them were spoilt.
  const bool spoil = GetParam() == Relay::Mode::Spoil;
  constexpr int kSpoilt = 6;
  const int rounds = spoil ? 8 : 24;
  for (int i = 0; i < rounds || (spoil && i % 8 != 0) || (spoil && relay_->spoiled() < kSpoilt && i < 4 * rounds);
       ++i) {
    readChannel(h, 1 + i % 4, serialWrong, serialFailed);
    if (i % 8 == 7) {
      ++listsRead;
      if (listRight(h)) ++lists;
    }
  }
  // The TCP load runs beside the serial rounds, 3 s at least. A connection left unanswered fails even
  // when the load has ended before its 5 s: its read waits them out after the stop.
  while (std::chrono::steady_clock::now() - loadStart < 3s) std::this_thread::sleep_for(50ms);
  const int servedWhileSerial = tcpAnswers;
  stop = true;
  for (std::thread& t : clients) t.join();
  relay_->mode(Relay::Mode::Pass);
  const auto took = std::chrono::steady_clock::now() - started;

  EXPECT_EQ(loggedIn, kTcpClients);
  EXPECT_EQ(tcpFailed, 0) << core_->err();
  EXPECT_EQ(tcpWrong, 0);
  EXPECT_GT(servedWhileSerial, 10 * kTcpClients);  // the TCP load really ran beside the serial one
  EXPECT_EQ(serialFailed, 0);
  EXPECT_EQ(serialWrong, 0);
  EXPECT_EQ(lists, listsRead);
  EXPECT_GE(listsRead, rounds / 8);
  if (spoil) {
    EXPECT_GE(relay_->spoiled(), kSpoilt);
  }
  EXPECT_LT(took, 30s);
  std::printf("mixed load (%s): %d TCP answers, %d spoilt chunks, %.1f s\n",
              GetParam() == Relay::Mode::Spoil ? "spoilt line" : "clean line", tcpAnswers.load(), relay_->spoiled(),
              std::chrono::duration<double>(took).count());
}

INSTANTIATE_TEST_SUITE_P(Line, MixedLoad, ::testing::Values(Relay::Mode::Pass, Relay::Mode::Spoil),
                         [](const ::testing::TestParamInfo<Relay::Mode>& i) {
                           return i.param == Relay::Mode::Spoil ? std::string("Spoilt") : std::string("Clean");
                         });

TEST(SerialClientWithoutPeer, NoDeviceAndSilentPeer) {
  testsupport::TempRoot root;
  testsupport::makeDirs(root.path("/dev"));
  // No device behind COM9.
  ASSERT_EQ(startupGC(2, kClientPort, 115200, 1, 0, nullptr), 0);
  unsigned long h = 0;
  EXPECT_EQ(EstablishConnection(1, const_cast<char*>("Nobody"), const_cast<char*>(""), &h), ISRV_CANNOT_CONNECT);
  EXPECT_EQ(HRPCClientSessionsInUse(), 0);
  // A device whose far end nobody serves: the login's answer never comes.
  testsupport::PtyLink silent(root.path("/dev/com8"), root.path("/nobody"));
  ASSERT_TRUE(silent.ready());
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(EstablishConnection(1, const_cast<char*>("Nobody"), const_cast<char*>(""), &h), ERR_HRPC_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(HRPC_CLIENT_SERIAL_READ_WAIT_MS));
  EXPECT_EQ(HRPCClientSessionsInUse(), 0);
  shutdownGC();
}

}  // namespace
