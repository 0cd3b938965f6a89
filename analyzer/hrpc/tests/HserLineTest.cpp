// Serial link lines over pseudo-terminals linked as the COM devices under the test root. The test is
// the peer: it writes and reads the link's wire bytes itself.
#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <set>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CommTestSupport.h"
#include "HrpcFrame.h"
#include "HrpcSerialCarrier.h"
#include "HserLine.h"
#include "TempRoot.h"
#include "hrpc.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Escapes as the peer must: 0xC0-0xC7 become 0xC6 and the inverse.
Bytes esc(const Bytes& in) {
  Bytes out;
  for (unsigned char c : in) {
    if (c >= 0xC0 && c <= 0xC7) {
      out.push_back(0xC6);
      out.push_back(static_cast<unsigned char>(~c));
    } else {
      out.push_back(c);
    }
  }
  return out;
}

Bytes hdrBody(std::uint32_t conn, const std::string& payload) {
  Bytes b(20);
  HrpcMsgHeaderHtoN(b.data(), conn, 1, static_cast<std::uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes dataFrame(unsigned char seq, const Bytes& body) {
  unsigned sum = 0;
  for (unsigned char c : body) sum += c;
  Bytes out{0xC2};
  for (unsigned char c : esc({seq})) out.push_back(c);
  for (unsigned char c : esc(body)) out.push_back(c);
  out.push_back(0xC7);
  for (unsigned char c : esc({static_cast<unsigned char>(sum & 0xFF), static_cast<unsigned char>((sum >> 8) & 0xFF)}))
    out.push_back(c);
  return out;
}

eSerialProtocol_t osprey() { return eOsprey; }

// One unit read from the analyser's side of the wire: a control pair or a data frame.
struct Unit {
  unsigned char type = 0;
  unsigned char seq = 0;
  Bytes body;
};

class Peer {
 public:
  explicit Peer(PtyPair& pty) : pty_(pty) {}
  void send(const Bytes& b) { pty_.write(str(b)); }
  // The next byte, unescaped when asked; false when nothing comes in time.
  bool byte(unsigned char& out, bool unescape, int ms) {
    const std::string s = pty_.read(1, ms);
    if (s.size() != 1) return false;
    out = static_cast<unsigned char>(s[0]);
    if (unescape && out == 0xC6) {
      const std::string t = pty_.read(1, ms);
      if (t.size() != 1) return false;
      out = static_cast<unsigned char>(~static_cast<unsigned char>(t[0]));
    }
    return true;
  }
  bool next(Unit& u, int ms = 2000) {
    u = Unit{};
    if (!byte(u.type, false, ms) || !byte(u.seq, true, ms)) return false;
    if (u.type != 0xC2) return true;
    // Body up to the raw end code, then two escaped checksum bytes.
    for (;;) {
      const std::string s = pty_.read(1, ms);
      if (s.size() != 1) return false;
      unsigned char c = static_cast<unsigned char>(s[0]);
      if (c == 0xC7) break;
      if (c == 0xC6) {
        const std::string t = pty_.read(1, ms);
        if (t.size() != 1) return false;
        c = static_cast<unsigned char>(~static_cast<unsigned char>(t[0]));
      }
      u.body.push_back(c);
    }
    unsigned char lo = 0, hi = 0;
    if (!byte(lo, true, ms) || !byte(hi, true, ms)) return false;
    unsigned sum = 0;
    for (unsigned char c : u.body) sum += c;
    return (sum & 0xFFFFu) == static_cast<unsigned>(lo | (hi << 8));
  }
  // The next unit that is not a ping; pings are answered on the way.
  bool nextNotPing(Unit& u, int ms = 2000) {
    for (;;) {
      if (!next(u, ms)) return false;
      if (u.type != 0xC1) return true;
      send(Bytes{0xC0, u.seq});
    }
  }

 private:
  PtyPair& pty_;
};

// A message queue descriptor that receives the frames of one connection type.
struct Queue {
  explicit Queue(unsigned long bytes = 100000) {
    commIfDevParams_t p{};
    p.devType = eMSG;
    p.u.msgParams.size = bytes;
    p.u.msgParams.timeOut = 300;
    commIfOpen(&desc, &p, "test_fwd");
  }
  ~Queue() {
    if (desc >= 0) commIfClose(desc);
  }
  // One message, or "" after the time-out.
  std::string take() {
    std::string buf(6000, '\0');
    unsigned long n = 0;
    if (commIfRead(desc, reinterpret_cast<unsigned char*>(&buf[0]), buf.size(), &n) != 0) return "";
    buf.resize(n);
    return buf;
  }
  int desc = -1;
};

class HserLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    testsupport::makeDirs(root.path("/dev"));
    ASSERT_EQ(::symlink(pty.path().c_str(), root.path("/dev/com1").c_str()), 0);
    HSERProtocolSourceSet(&osprey);
    HserTimings t;
    t.idleMs = 400;
    t.answerMs = 250;
    HSERTimingsSet(t);
  }
  void TearDown() override {
    HSERTimingsSet(HserTimings{});
    HSERProtocolSourceSet(nullptr);
  }
  // Opens the line on COM1 and answers its first ping.
  xHSER* open(unsigned retries = 5) {
    xHSER* l = HSERConstructMultiple(1, 115200, retries, true, 500, false);
    Unit u;
    EXPECT_TRUE(peer.next(u));
    EXPECT_EQ(u.type, 0xC1);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the receive task's start-up flush
    peer.send({0xC0, u.seq});
    return l;
  }

  testsupport::TempRoot root;
  PtyPair pty;
  Peer peer{pty};
};

TEST_F(HserLineTest, PortsOutsideTheRangeGiveNoLine) {
  EXPECT_EQ(HSERConstructMultiple(0, 115200, 5, true, 500, false), nullptr);
  EXPECT_EQ(HSERConstructMultiple(256, 115200, 5, true, 500, false), nullptr);
  EXPECT_EQ(HSEROpen(nullptr, 1, 3, nullptr), ERR_HSER_NULL_OBJECT);
  EXPECT_EQ(HSERClose(nullptr), ERR_HSER_NULL_OBJECT);
  EXPECT_FALSE(HSERLinkDownCheck(nullptr));
}

TEST_F(HserLineTest, PingsAreAnsweredWithTheirSequence) {
  xHSER* l = open();
  ASSERT_NE(l, nullptr);
  struct Case {
    Bytes ping;
    Bytes answer;
  } cases[] = {{{0xC1, 0x05}, {0xC0, 0x05}}, {{0xC1, 0xC6, 0x3D}, {0xC0, 0xC6, 0x3D}}};
  for (const Case& c : cases) {
    peer.send(c.ping);
    // Skip our own line's pings.
    std::string got;
    for (int i = 0; i < 5; ++i) {
      got = pty.read(c.answer.size(), 1000);
      if (!got.empty() && static_cast<unsigned char>(got[0]) == 0xC1) {
        std::string rest = got.size() == 2 ? "" : pty.read(1, 500);
        peer.send({0xC0, static_cast<unsigned char>(got[1])});
        continue;
      }
      break;
    }
    EXPECT_EQ(got, str(c.answer));
  }
  HSERDestruct(l);
}

TEST_F(HserLineTest, FramesGoToTheirOwnConnectionTypeAndBadOnesAreRefused) {
  xHSER* l = open();
  ASSERT_NE(l, nullptr);
  Queue inst, stream;
  xHSER_PORT* p1 = nullptr;
  xHSER_PORT* p2 = nullptr;
  ASSERT_EQ(HSEROpen(l, HRPC_CONN_INST, inst.desc, &p1), 0u);
  ASSERT_EQ(HSEROpen(l, HRPC_CONN_DATASTREAM, stream.desc, &p2), 0u);

  struct Case {
    const char* name;
    Bytes wire;
    unsigned char answer;
    std::string toInst, toStream;
  } cases[] = {
      {"stream frame", dataFrame(0x10, hdrBody(2, "ds")), 0xC0, "", str(hdrBody(2, "ds"))},
      {"inst frame", dataFrame(0x11, hdrBody(1, std::string("\xC6\xBF", 2))), 0xC0,
       str(hdrBody(1, std::string("\xC6\xBF", 2))), ""},
      {"type with no port", dataFrame(0x12, hdrBody(5, "x")), 0xC0, "", ""},
      {"4981 bytes", dataFrame(0x13, hdrBody(1, std::string(4981, 'a'))), 0xC5, "", ""},
      {"4980 bytes", dataFrame(0x14, hdrBody(1, std::string(4980, 'b'))), 0xC0, str(hdrBody(1, std::string(4980, 'b'))),
       ""},
  };
  for (Case& c : cases) {
    peer.send(c.wire);
    Unit u;
    ASSERT_TRUE(peer.nextNotPing(u)) << c.name;
    EXPECT_EQ(u.type, c.answer) << c.name;
    EXPECT_EQ(u.seq, c.wire[1]) << c.name;
    EXPECT_EQ(inst.take(), c.toInst) << c.name;
    EXPECT_EQ(stream.take(), c.toStream) << c.name;
  }
  // Damaged frames: wrong end code, wrong sum.
  Bytes badEnd = dataFrame(0x20, hdrBody(1, "q"));
  for (std::size_t i = badEnd.size() - 1; i > 0; --i) {
    if (badEnd[i] == 0xC7) {  // the only raw 0xC7 is the end code
      badEnd[i] = 0x00;
      break;
    }
  }
  Bytes badSum = dataFrame(0x21, hdrBody(1, "q"));
  badSum.back() ^= 0x01;
  for (const auto& [wire, answer] : {std::pair<Bytes, unsigned char>{badEnd, 0xC5}, {badSum, 0xC3}}) {
    peer.send(wire);
    Unit u;
    ASSERT_TRUE(peer.nextNotPing(u));
    EXPECT_EQ(u.type, answer);
    EXPECT_EQ(inst.take(), "");
  }
  EXPECT_EQ(HSERClose(p1), 0u);
  EXPECT_EQ(HSERClose(p2), 0u);  // the last logical port closes the line
  EXPECT_EQ(HSERUsers(l), 0);
}

// A session that does not read fills its queue, and the receive task waits to put the next frame in:
// meanwhile the other sessions still open and close their ports, and the full one closes too.
TEST_F(HserLineTest, AFullSessionQueueHoldsNoOtherPortOpenOrClose) {
  xHSER* l = open();
  ASSERT_NE(l, nullptr);
  Queue full(100);  // the first frame fills it
  xHSER_PORT* stalled = nullptr;
  ASSERT_EQ(HSEROpen(l, HRPC_CONN_INST, full.desc, &stalled), 0u);
  for (unsigned char seq : {0x30, 0x31}) {
    // Contents differ: a frame like the last one counts as sent again and is not forwarded twice.
    peer.send(dataFrame(seq, hdrBody(1, std::string(200, static_cast<char>(seq)))));
    Unit u;
    ASSERT_TRUE(peer.nextNotPing(u));
    ASSERT_EQ(u.type, 0xC0);  // acknowledged before it is put into the queue
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the second frame now waits for room

  auto within = [&](auto action) {
    auto done = std::async(std::launch::async, action);
    const bool ok = done.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    if (!ok) commIfIoctl(full.desc, COMMIF_MSG_FLUSH, nullptr);  // lets the held frame in: the test ends
    return ok;
  };
  Queue other;
  xHSER_PORT* p2 = nullptr;
  ASSERT_TRUE(within([&] { return HSEROpen(l, HRPC_CONN_DATASTREAM, other.desc, &p2); }));
  ASSERT_NE(p2, nullptr);
  EXPECT_TRUE(within([&] { return HSERClose(p2); }));
  EXPECT_TRUE(within([&] { return HSERClose(stalled); }));  // the last port: the line closes
  EXPECT_EQ(HSERUsers(l), 0);
}

TEST_F(HserLineTest, AFrameSentAgainAfterALostAckIsAnsweredButNotForwardedTwice) {
  xHSER* l = open();
  Queue inst;
  xHSER_PORT* p = nullptr;
  ASSERT_EQ(HSEROpen(l, HRPC_CONN_INST, inst.desc, &p), 0u);
  const Bytes frame = dataFrame(0x30, hdrBody(1, "start"));
  struct Step {
    Bytes wire;
    bool forwarded;
  } steps[] = {
      {frame, true},
      {frame, false},                                // repeat: re-ACKed only
      // Same content under another sequence: still the frame sent again (every message of a
      // session differs, and the sequence byte is not covered by the sum).
      {dataFrame(0x31, hdrBody(1, "start")), false},
      {dataFrame(0x32, hdrBody(1, "next")), true},
      {Bytes{0xC1, 0x07}, false},  // a ping forgets the last frame
      {dataFrame(0x33, hdrBody(1, "next")), true},
  };
  for (const Step& s : steps) {
    peer.send(s.wire);
    Unit u;
    ASSERT_TRUE(peer.nextNotPing(u));
    EXPECT_EQ(u.type, 0xC0);
    EXPECT_EQ(inst.take().empty(), !s.forwarded);
  }
  HSERClose(p);
}

// The sequence byte is outside the checksum: a byte spoilt on the line there passes the sum. The
// peer never sees the ACK of its own sequence and sends the frame again; the request must not run
// twice (a second answer would reach the client's next request).
TEST_F(HserLineTest, AFrameWhoseSequenceWasSpoiltIsForwardedOnceWhenSentAgain) {
  xHSER* l = open();
  Queue inst;
  xHSER_PORT* p = nullptr;
  ASSERT_EQ(HSEROpen(l, HRPC_CONN_INST, inst.desc, &p), 0u);
  const Bytes request = hdrBody(1, std::string("read #30", 8));
  struct Step {
    const char* name;
    Bytes wire;
    bool forwarded;
  } steps[] = {
      {"seq flipped on the line", dataFrame(0x50 ^ 0x10, request), true},
      {"sent again, seq intact", dataFrame(0x50, request), false},
      {"the next request", dataFrame(0x51, hdrBody(1, std::string("read #31", 8))), true},
      {"a spoilt seq differing in another bit", dataFrame(0x52 ^ 0x01, hdrBody(1, std::string("read #32", 8))), true},
      {"sent again", dataFrame(0x52, hdrBody(1, std::string("read #32", 8))), false},
  };
  for (const Step& s : steps) {
    peer.send(s.wire);
    Unit u;
    ASSERT_TRUE(peer.nextNotPing(u)) << s.name;
    EXPECT_EQ(u.type, 0xC0) << s.name;
    EXPECT_EQ(u.seq, s.wire[1]) << s.name;  // answered with the sequence it came with
    EXPECT_EQ(inst.take().empty(), !s.forwarded) << s.name;
  }
  HSERClose(p);
}

// Our way out fails: the ACK of the peer's frame and our pings are lost, and our link goes down. The
// peer, which never heard the ACK, sends its frame again: it was taken already.
TEST_F(HserLineTest, AFrameSentAgainAfterOurLinkWentDownIsNotForwardedTwice) {
  xHSER* l = open(1);
  Queue inst;
  xHSER_PORT* p = nullptr;
  ASSERT_EQ(HSEROpen(l, HRPC_CONN_INST, inst.desc, &p), 0u);
  const Bytes frame = dataFrame(0x60, hdrBody(1, "write #7"));
  peer.send(frame);
  Unit u;
  ASSERT_TRUE(peer.nextNotPing(u));
  EXPECT_EQ(u.type, 0xC0);  // lost on the way
  EXPECT_FALSE(inst.take().empty());
  for (int i = 0; i < 60 && !HSERLinkDownCheck(l); ++i) pty.read(64, 100);  // pings unanswered
  ASSERT_TRUE(HSERLinkDownCheck(l));
  peer.send(frame);
  ASSERT_TRUE(peer.nextNotPing(u));
  EXPECT_EQ(u.type, 0xC0);
  EXPECT_EQ(u.seq, 0x60);
  EXPECT_EQ(inst.take(), "");
  EXPECT_FALSE(HSERLinkDownCheck(l));  // heard again
  HSERClose(p);
}

TEST_F(HserLineTest, SessionFramesGoOutAndAreRetriedThenTheLinkGoesDownAndComesBack) {
  HrpcSerialCarrier carrier;
  // First ping answered by the fixture's helper flow: open the line through the carrier.
  std::thread answerFirstPing([&] {
    Unit u;
    if (peer.next(u)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      peer.send({0xC0, u.seq});
    }
  });
  ASSERT_EQ(carrier.open(HRPC_CONN_INST, 1, 2, true, 500, false, 1000), 0u);
  answerFirstPing.join();
  HRPC s = HRPCTransportConstruct(HRPC_CONN_INST, &HrpcSerialCarrier::kTransport, &carrier, 1000, 1000);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(HRPCIsSerialConnection(s));

  const unsigned long naksBefore = HSER_GetNAKCount();
  int sent = 0;
  ASSERT_EQ(HRPCMsgWrite(s, "abc\xC7", 4, &sent), 0u);
  Unit u;
  ASSERT_TRUE(peer.nextNotPing(u));
  ASSERT_EQ(u.type, 0xC2);
  EXPECT_EQ(str(u.body), str(hdrBody(1, "abc\xC7")).replace(8, 4, str(u.body).substr(8, 4)));
  peer.send({0xC3, u.seq});  // checksum refused: sent again
  Unit again;
  ASSERT_TRUE(peer.nextNotPing(again));
  EXPECT_EQ(again.type, 0xC2);
  EXPECT_EQ(again.seq, u.seq);
  EXPECT_EQ(again.body, u.body);
  peer.send({0xC0, u.seq});
  EXPECT_EQ(HSER_GetNAKCount(), naksBefore + 1);

  // An answer from the peer arrives in the session.
  peer.send(dataFrame(0x40, hdrBody(1, "reply")));
  ASSERT_TRUE(peer.nextNotPing(u));
  EXPECT_EQ(u.type, 0xC0);
  char buf[100];
  int size = 0;
  unsigned long rc = ERR_HRPC_TIMEOUT;
  for (int i = 0; i < 100 && rc == ERR_HRPC_TIMEOUT; ++i) {
    rc = HRPCMsgRead(s, sizeof buf, buf, &size);
    if (rc == ERR_HRPC_TIMEOUT) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(rc, 0u);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(size)), "reply");

  // The peer goes silent: a ping and its 2 retries go unanswered, the link is down.
  EXPECT_FALSE(HRPCLinkDownCheck(s));
  for (int i = 0; i < 40 && !HSERLinkDownCheck(carrier.line()); ++i) {
    pty.read(64, 100);
  }
  ASSERT_TRUE(HSERLinkDownCheck(carrier.line()));
  EXPECT_EQ(HRPCMsgWrite(s, "x", 1, &sent), ERR_HRPC_LINK_DOWN);
  // Any valid pair from the peer brings it back.
  peer.send({0xC1, 0x01});
  for (int i = 0; i < 40 && HSERLinkDownCheck(carrier.line()); ++i) pty.read(64, 50);
  EXPECT_FALSE(HSERLinkDownCheck(carrier.line()));
  EXPECT_EQ(HRPCMsgWrite(s, "x", 1, &sent), 0u);

  HRPCDestruct(s);
  carrier.close();
}

TEST_F(HserLineTest, TheLastUserStopsTheTasksAndALaterLineStartsAfresh) {
  xHSER* l = open();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(HSERConstructMultiple(1, 9600, 5, true, 500, false), l);
  EXPECT_EQ(HSERUsers(l), 2);
  HSERDestruct(l);
  EXPECT_EQ(HSERUsers(l), 1);
  HSERDestruct(l);
  EXPECT_EQ(HSERUsers(l), 0);
  // No task is left to ping the line.
  pty.read(1000, 200);
  EXPECT_EQ(pty.read(1, 1000), "");
  l = open();
  ASSERT_NE(l, nullptr);
  HSERDestruct(l);
}

// Bytes left on the wire before the line opens are flushed, and the answer to the line's first ping,
// given at once, is not flushed with them: the line goes idle instead of pinging again after the wait.
TEST_F(HserLineTest, TheFirstPingsAnswerIsNotLostToTheStartUpFlush) {
  HserTimings t;
  t.idleMs = 10000;
  t.answerMs = 600;
  HSERTimingsSet(t);
  peer.send({0x11, 0x22, 0x33});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  xHSER* l = HSERConstructMultiple(1, 115200, 5, true, 500, false);
  ASSERT_NE(l, nullptr);
  Unit u;
  ASSERT_TRUE(peer.next(u));
  EXPECT_EQ(u.type, 0xC1);
  peer.send({0xC0, u.seq});
  EXPECT_EQ(pty.read(1, 1000), "") << "the first ping was sent again";
  HSERDestruct(l);
}

// The threads of this process now (their ids under /proc/self/task).
std::set<std::string> threadsNow() {
  std::set<std::string> ids;
  DIR* dir = ::opendir("/proc/self/task");
  if (dir == nullptr) return ids;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] != '.') ids.insert(e->d_name);
  }
  ::closedir(dir);
  return ids;
}

// Sleeps so far (voluntary context switches) of the threads of this process not in `apart`: each is
// one wake-up.
long wakeUpsOfThreadsBesides(const std::set<std::string>& apart) {
  long total = 0;
  for (const std::string& id : threadsNow()) {
    if (apart.count(id) != 0) continue;
    std::ifstream status("/proc/self/task/" + id + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

// An idle line (no frame under way, the next ping seconds away) wakes for nothing: its receive task
// waits on the line itself, not in slices, and still ends at once when the line closes.
TEST_F(HserLineTest, AnIdleLineSleepsAndStillClosesAtOnce) {
  HserTimings t;
  t.idleMs = 10000;
  t.answerMs = 600;
  HSERTimingsSet(t);
  // The line's own tasks are counted, not those that ran before it (a sanitizer's, say).
  const std::set<std::string> before = threadsNow();
  xHSER* l = open();
  ASSERT_NE(l, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the ping's answer is taken
  const long earlier = wakeUpsOfThreadsBesides(before);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const long woken = wakeUpsOfThreadsBesides(before) - earlier;
  // A task reading in 100-ms slices adds ten.
  EXPECT_LE(woken, 3);
  const auto start = std::chrono::steady_clock::now();
  HSERDestruct(l);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(HSERUsers(l), 0);
}

TEST_F(HserLineTest, AnEleventhLogicalPortIsRefused) {
  xHSER* l = open();
  xHSER_PORT* ports[10] = {};
  for (auto& p : ports) ASSERT_EQ(HSEROpen(l, HRPC_CONN_INST, -1, &p), 0u);
  xHSER_PORT* extra = reinterpret_cast<xHSER_PORT*>(1);
  EXPECT_NE(HSEROpen(l, HRPC_CONN_PDEV, -1, &extra), 0u);
  EXPECT_EQ(extra, nullptr);
  for (auto* p : ports) HSERClose(p);
  EXPECT_EQ(HSERUsers(l), 0);
}

}  // namespace
