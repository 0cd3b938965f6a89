// The data-stream client against a scripted server that checks the request bytes and answers late,
// twice, newer, short, never or with hostile data messages, and against the analyser's own server over
// TCP and over a serial link line.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "ClientFixture.h"
#include "ClientHrpc.h"
#include "DataStreamClientSeam.h"
#include "HserLine.h"
#include "PtyLink.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

constexpr unsigned long kShortWaitMs = 300;

struct Point {
  long chan[4] = {};
  int valid[4] = {};
  unsigned long seq = 0;
};

int readPoint(unsigned long h, Point& p) {
  unsigned long v[4] = {};
  const int st = DataStreamRead(h, &v[0], &p.valid[0], &v[1], &p.valid[1], &v[2], &p.valid[2], &v[3], &p.valid[3],
                                &p.seq);
  for (int c = 0; c < 4; ++c) p.chan[c] = static_cast<long>(v[c]);
  return st;
}

// What the scripted server pushes as point i.
void expectPushed(const Point& p, long i) {
  EXPECT_EQ(p.chan[0], i);
  EXPECT_EQ(p.chan[1], -i);
  EXPECT_EQ(p.chan[2], 1000 * i);
  EXPECT_EQ(p.chan[3], 0x7FFFFFFFL - i);
  EXPECT_EQ(p.seq, static_cast<unsigned long>((0xFFFFF0 + i) & 0xFFFFFF));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(p.valid[c], static_cast<int>((i % 16) >> c) & 1) << c;
}

template <typename Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class DataStreamScripted : public ClientLibraryTest {
 protected:
  void SetUp() override {
    server_ = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", testsupport::sourcePath("client/tests/ds_server.py"), std::to_string(ports_.port(6121))});
    ASSERT_TRUE(server_->waitForOutput("ready", 20s)) << server_->err();
    ClientLibraryTest::SetUp();
  }
  void TearDown() override {
    if (handle_ != 0) DataStreamDisconnect(handle_);
    DataStreamReplyWaitSet(0);
    ClientLibraryTest::TearDown();
    EXPECT_EQ(server_->err().find("FAULT"), std::string::npos) << server_->err();
  }
  unsigned long connect(const std::string& name, const char* credential = "secret") {
    unsigned long h = 0;
    const unsigned long st = DataStreamConnect(const_cast<char*>(name.c_str()), const_cast<char*>(credential), &h);
    if (st == 0) handle_ = h;
    return st;
  }
  unsigned long disconnect() {
    const unsigned long st = DataStreamDisconnect(handle_);
    handle_ = 0;
    return st;
  }
  // Waits for the server's line "pushed ...", then a stop whose answer follows the pushed messages.
  void pushedAndStored(const std::string& line) {
    ASSERT_TRUE(server_->waitForOutput(line, 20s)) << server_->out();
    DataStreamCollectionStop(handle_);
  }

  std::unique_ptr<testsupport::ChildProcess> server_;
  unsigned long handle_ = 0;
};

struct ExchangeCase {
  const char* name;
  unsigned long connect, start, stop, disconnect;
};

const ExchangeCase kExchanges[] = {
    {"first", 0, 0, 0, 0},
    {"stale", 0, DS_CLIENT_SEQUENCE, 0, 0},
    {"newer", 0, 0, 0, DS_CLIENT_SEQUENCE},
    {"late5", 0, DS_CLIENT_SEQUENCE, 0, 0},
    {"short-start", 0, ERR_HRPC_SHORT_MESSAGE, 0, 0},
    {"short-connect", ERR_HRPC_SHORT_MESSAGE, 0, 0, 0},
    {"refuse", 1024, 0, 0, 0},
    {"silent", 0, OSX_ERR_WAIT_TIMEOUT, OSX_ERR_WAIT_TIMEOUT, OSX_ERR_WAIT_TIMEOUT},
};

TEST_F(DataStreamScripted, ExchangesAnswerTable) {
  DataStreamReplyWaitSet(kShortWaitMs);
  for (const ExchangeCase& c : kExchanges) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(connect(c.name), c.connect);
    if (c.connect != 0) {
      // The record is free again and the transport closed.
      EXPECT_EQ(HRPCClientSessionsInUse(), 0);
      EXPECT_EQ(DataStreamCollectionStart(0x44530001u), DS_CLIENT_BAD_HANDLE);
      continue;
    }
    EXPECT_EQ(DataStreamCollectionStart(handle_), c.start);
    EXPECT_EQ(DataStreamCollectionStop(handle_), c.stop);
    // The read task is woken, not left to its next read time-out.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(disconnect(), c.disconnect);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(kShortWaitMs) + 1500ms);
    EXPECT_FALSE(DataStreamReadTaskRunning());
    EXPECT_EQ(HRPCClientSessionsInUse(), 0);
  }
  EXPECT_TRUE(server_->waitForOutput("closed after refusal", 5s));
}

// The server gone: the read task ends, and stop and disconnect come back at once with the read's
// failure instead of waiting out the reply time-out for an answer nobody can read.
TEST_F(DataStreamScripted, AServerThatHangsUpEndsTheExchangesAtOnce) {
  ASSERT_EQ(connect("hangup"), 0u);
  ASSERT_EQ(DataStreamCollectionStart(handle_), 0u);
  ASSERT_TRUE(server_->waitForOutput("hung up", 5s));
  ASSERT_TRUE(waitUntil([] { return !DataStreamReadTaskRunning(); }, 5s));
  const auto before = std::chrono::steady_clock::now();
  EXPECT_NE(DataStreamCollectionStop(handle_), 0u);
  EXPECT_NE(disconnect(), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
  EXPECT_EQ(HRPCClientSessionsInUse(), 0);
  // A new connection reads again.
  ASSERT_EQ(connect("again"), 0u);
  EXPECT_EQ(DataStreamCollectionStart(handle_), 0u);
  EXPECT_EQ(disconnect(), 0u);
}

TEST_F(DataStreamScripted, HandlesBusyRecordAndEmptyRing) {
  ASSERT_EQ(connect("plain"), 0u);
  unsigned long other = 0;
  char name[] = "plain", credential[] = "secret";
  EXPECT_EQ(DataStreamConnect(name, credential, &other), DS_CLIENT_BUSY);
  for (unsigned long bad : {0ul, handle_ + 1, 1ul}) {
    EXPECT_EQ(DataStreamCollectionStart(bad), DS_CLIENT_BAD_HANDLE) << bad;
    EXPECT_EQ(DataStreamCollectionStop(bad), DS_CLIENT_BAD_HANDLE) << bad;
    EXPECT_EQ(DataStreamDisconnect(bad), DS_CLIENT_BAD_HANDLE) << bad;
  }
  Point p;
  EXPECT_EQ(readPoint(0, p), -1);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(readPoint(handle_, p), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);
  EXPECT_EQ(disconnect(), 0u);
  EXPECT_EQ(DataStreamDisconnect(0x44530001u), DS_CLIENT_BAD_HANDLE);
}

TEST_F(DataStreamScripted, OverlongNameOrCredentialRefusedBeforeAnyTraffic) {
  const std::string at63(63, 'n'), at64(64, 'n');
  struct {
    std::string name;
    const char* credential;
    unsigned long status;
  } cases[] = {{"first" + std::string(58, 'x'), "secret", 0},
               {at64, "secret", DS_CLIENT_NOT_OPENED},
               {"plain", at64.c_str(), DS_CLIENT_NOT_OPENED},
               {at63 + at63, "secret", DS_CLIENT_NOT_OPENED}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size());
    EXPECT_EQ(connect(c.name, c.credential), c.status);
    if (c.status == 0) {
      EXPECT_EQ(disconnect(), 0u);
    }
    EXPECT_EQ(HRPCClientSessionsInUse(), 0);
  }
}

TEST_F(DataStreamScripted, OnePointMoreThanTheRingDropsTheOldestValuesAsSent) {
  ASSERT_EQ(connect("points-120001"), 0u);
  ASSERT_EQ(DataStreamCollectionStart(handle_), 0u);
  pushedAndStored("pushed 120001");
  EXPECT_EQ(DataStreamRingCount(), DS_CLIENT_RING_POINTS);
  Point p;
  long i = 1;
  while (readPoint(handle_, p) == 0) {
    if (i % 997 == 1 || i > 120000 - 20 || i < 40) expectPushed(p, i);
    else if (p.chan[0] != i) break;
    ++i;
  }
  EXPECT_EQ(i, 120001);
  EXPECT_EQ(DataStreamRingCount(), 0);
}

TEST_F(DataStreamScripted, RingSurvivesADisconnectAndAStartEmptiesIt) {
  ASSERT_EQ(connect("points-10"), 0u);
  ASSERT_EQ(DataStreamCollectionStart(handle_), 0u);
  pushedAndStored("pushed 10");
  const unsigned long first = handle_;
  ASSERT_EQ(disconnect(), 0u);
  Point p;
  EXPECT_EQ(readPoint(first, p), -1);  // closed for reading while not connected
  ASSERT_EQ(connect("plain"), 0u);
  ASSERT_EQ(readPoint(handle_, p), 0);
  expectPushed(p, 0);
  EXPECT_EQ(DataStreamRingCount(), 9);
  ASSERT_EQ(DataStreamCollectionStart(handle_), 0u);
  EXPECT_EQ(DataStreamRingCount(), 0);
  ASSERT_EQ(disconnect(), 0u);
  // A second connection's read task runs and its points reach the ring.
  ASSERT_EQ(connect("points-5"), 0u);
  ASSERT_EQ(DataStreamCollectionStart(handle_), 0u);
  pushedAndStored("pushed 5");
  EXPECT_EQ(DataStreamRingCount(), 5);
}

TEST_F(DataStreamScripted, StartKeepsPointsPushedRightBehindItsAnswer) {
  ASSERT_EQ(connect("points-3"), 0u);
  for (int round = 0; round < 20; ++round) {
    ASSERT_EQ(DataStreamCollectionStart(handle_), 0u);
    ASSERT_EQ(DataStreamCollectionStop(handle_), 0u);
    ASSERT_EQ(DataStreamRingCount(), 3) << round;
  }
}

// The analyser collects before it answers the start: points pushed ahead of the answer with the start's
// number are the collection's and stay; those of an earlier collection (an older number) go.
TEST_F(DataStreamScripted, StartKeepsPointsPushedAheadOfItsAnswer) {
  ASSERT_EQ(connect("early-120"), 0u);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(DataStreamCollectionStart(handle_), 0u);
    ASSERT_EQ(DataStreamRingCount(), 120);
    Point p;
    for (long i = 0; i < 120; ++i) {
      ASSERT_EQ(readPoint(handle_, p), 0) << i;
      expectPushed(p, i);
    }
    ASSERT_EQ(DataStreamCollectionStop(handle_), 0u);
  }
}

struct HostileCase {
  const char* kind;
  bool taskSurvives;
  int points;  // held after it, the good point included
};

const HostileCase kHostile[] = {
    {"garbage", false, 0},       {"truncated", false, 0},  {"oversize", false, 0},
    {"tiny", true, 1},           {"nve0", true, 1},        {"nve51", true, 51},
    {"nve65535", true, 51},      {"short-entries", true, 4}, {"other-service", true, 1},
    {"higher-sequence", true, 51},
};

TEST_F(DataStreamScripted, HostileServerGivesAnErrorOrASkippedMessage) {
  DataStreamReplyWaitSet(kShortWaitMs);
  for (const HostileCase& c : kHostile) {
    SCOPED_TRACE(c.kind);
    ASSERT_EQ(connect(std::string("h-") + c.kind), 0u);
    ASSERT_EQ(DataStreamCollectionStart(handle_), 0u);
    if (c.taskSurvives) {
      DataStreamCollectionStop(handle_);
      EXPECT_TRUE(waitUntil([&] { return DataStreamRingCount() == c.points; }, 5s)) << DataStreamRingCount();
      Point p;
      for (int i = 0; i + 1 < c.points; ++i) {
        ASSERT_EQ(readPoint(handle_, p), 0);
        expectPushed(p, i);
      }
      ASSERT_EQ(readPoint(handle_, p), 0);
      EXPECT_EQ(p.seq, 777u);
      EXPECT_EQ(p.chan[3], 7);
      EXPECT_EQ(disconnect(), 0u);
    } else {
      EXPECT_TRUE(waitUntil([] { return !DataStreamReadTaskRunning(); }, 10s));
      EXPECT_EQ(DataStreamRingCount(), 0);
      // Nobody reads the broken transport: the disconnect ends at once with the read's failure
      // instead of waiting for an answer.
      const auto before = std::chrono::steady_clock::now();
      const unsigned long st = disconnect();
      EXPECT_NE(st, 0u);
      EXPECT_NE(st, OSX_ERR_WAIT_TIMEOUT);
      EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(kShortWaitMs));
    }
    EXPECT_EQ(HRPCClientSessionsInUse(), 0);
    EXPECT_EQ(DataStreamRingCount(), 0);
  }
}

TEST_F(DataStreamScripted, OneThreadDrainsAFullSpeedBacklogEveryPointOnceInOrder) {
  constexpr long kPoints = DS_CLIENT_RING_POINTS;
  ASSERT_EQ(connect("points-120000"), 0u);
  long taken = 0, wrong = 0;
  std::thread reader([&] {
    const auto end = std::chrono::steady_clock::now() + 30s;
    Point p;
    while (taken < kPoints && std::chrono::steady_clock::now() < end) {
      if (readPoint(handle_, p) != 0) {
        std::this_thread::yield();
        continue;
      }
      if (p.chan[0] != taken || p.seq != static_cast<unsigned long>((0xFFFFF0 + taken) & 0xFFFFFF)) ++wrong;
      ++taken;
    }
  });
  ASSERT_EQ(DataStreamCollectionStart(handle_), 0u);
  reader.join();
  EXPECT_EQ(taken, kPoints);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(DataStreamRingCount(), 0);
}

TEST_F(DataStreamScripted, CloseWithAConnectionOpenDisconnectsFirst) {
  ASSERT_EQ(connect("points-120000"), 0u);
  ASSERT_EQ(DataStreamCollectionStart(handle_), 0u);
  handle_ = 0;
  shutdownGC();  // the read task is still storing points
  EXPECT_FALSE(DataStreamReadTaskRunning());
  EXPECT_EQ(HRPCClientSessionsInUse(), 0);
  ASSERT_EQ(startupGC(1, kLoopback, 0, 0, 1, nullptr), 0);
  ASSERT_EQ(connect("plain"), 0u);
  Point p;
  EXPECT_EQ(readPoint(handle_, p), -1);
}

// The analyser's own server, in a process of its own.
TEST_F(ClientLibraryTest, PointsOfTheAnalysersServerReachTheRingInOrder) {
  testsupport::TempRoot root;
  root.prepare("/var/halvex/trace.txt");
  testsupport::ChildProcess server({testsupport::builtProgram("DsServerPeer")});
  ASSERT_TRUE(server.waitForOutput("ready", 20s)) << server.err();
  unsigned long h = 0;
  char name[] = "tester", credential[] = "secret";
  ASSERT_EQ(DataStreamConnect(name, credential, &h), 0u);
  ASSERT_EQ(DataStreamCollectionStart(h), 0u);
  server.writeStdin("store 1234\n");
  ASSERT_TRUE(waitUntil([] { return DataStreamRingCount() == 1234; }, 20s)) << DataStreamRingCount();
  Point p, last;
  for (int i = 0; i < 1234; ++i) {
    ASSERT_EQ(readPoint(h, p), 0);
    EXPECT_EQ(p.valid[0], 1);
    EXPECT_EQ(p.valid[1], 0);
    EXPECT_EQ(p.valid[2], 1);
    EXPECT_EQ(p.valid[3], 0);
    EXPECT_EQ(p.chan[2], -p.chan[0]);
    if (i > 0) {
      EXPECT_EQ(p.seq, (last.seq + 1) & 0xFFFFFF);
      EXPECT_GT(p.chan[0], last.chan[0]);
    }
    last = p;
  }
  EXPECT_EQ(readPoint(h, p), -1);
  EXPECT_EQ(DataStreamCollectionStop(h), 0u);
  EXPECT_EQ(DataStreamDisconnect(h), 0u);
  server.writeStdin("end\n");
  EXPECT_TRUE(server.wait(20s));
}

// The analyser's own server over a serial link line: a socat pseudo-terminal pair is the cable between
// the client's COM9 (dev/com8) and the server's COM1 (dev/com1).
class DataStreamOverSerialLink : public ClientLibraryTest {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    testsupport::makeDirs(root_.path("/dev"));
    cable_ = std::make_unique<testsupport::PtyLink>(root_.path("/dev/com8"), root_.path("/dev/com1"));
    ASSERT_TRUE(cable_->ready()) << cable_->err();
    server_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("DsServerPeer"), "1"});
    ASSERT_TRUE(server_->waitForOutput("ready", 20s)) << server_->err();
    HserTimings t;
    t.idleMs = 400;
    t.answerMs = 300;
    HSERTimingsSet(t);
    ASSERT_EQ(startupGC(2, 9, 115200, 2, 0, nullptr), 0);
  }
  void TearDown() override {
    ClientLibraryTest::TearDown();
    HSERTimingsSet(HserTimings{});
    EXPECT_EQ(HRPCClientSessionsInUse(), 0);
    server_->writeStdin("end\n");
    EXPECT_TRUE(server_->wait(20s));
  }
  // Stores `count` points at the server and reads them back: the run's point n carries channel 1 = 100 n
  // and channel 3 = -100 n (the server sends hundredths), only those two valid, sequence number n.
  void storeAndReadBack(unsigned long h, long first, long count) {
    server_->writeStdin("store " + std::to_string(count) + "\n");
    ASSERT_TRUE(waitUntil([&] { return DataStreamRingCount() == count; }, 10s))
        << DataStreamRingCount() << server_->err();
    Point p;
    long wrong = 0;
    for (long i = 0; i < count; ++i) {
      ASSERT_EQ(readPoint(h, p), 0) << i;
      const long v = first + i;
      const bool right = p.chan[0] == 100 * v && p.chan[2] == -100 * v && p.chan[1] == 0 && p.chan[3] == 0 &&
                         p.valid[0] == 1 && p.valid[1] == 0 && p.valid[2] == 1 && p.valid[3] == 0 &&
                         p.seq == static_cast<unsigned long>(v);
      if (!right && ++wrong <= 3)
        ADD_FAILURE() << "point " << v << ": " << p.chan[0] << " " << p.chan[1] << " " << p.chan[2] << " "
                      << p.chan[3] << " valid " << p.valid[0] << p.valid[1] << p.valid[2] << p.valid[3] << " seq "
                      << p.seq;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(readPoint(h, p), -1);
  }

  testsupport::TempRoot root_;
  std::unique_ptr<testsupport::PtyLink> cable_;
  std::unique_ptr<testsupport::ChildProcess> server_;
};

TEST_F(DataStreamOverSerialLink, PointsOfARunReachTheRingInOrderAcrossAReconnect) {
  unsigned long h = 0;
  char name[] = "SerialStream", credential[] = "";
  ASSERT_EQ(DataStreamConnect(name, credential, &h), 0u);
  ASSERT_EQ(DataStreamCollectionStart(h), 0u);
  // Many whole data messages and a part one.
  storeAndReadBack(h, 0, 1234);
  ASSERT_EQ(DataStreamCollectionStop(h), 0u);
  ASSERT_EQ(DataStreamDisconnect(h), 0u);
  // The line carries a second connection of the same client; its start sends the run from the newest
  // point on.
  ASSERT_EQ(DataStreamConnect(name, credential, &h), 0u);
  ASSERT_EQ(DataStreamCollectionStart(h), 0u);
  storeAndReadBack(h, 1234, 77);
  EXPECT_EQ(DataStreamCollectionStop(h), 0u);
  EXPECT_EQ(DataStreamDisconnect(h), 0u);
}

}  // namespace
