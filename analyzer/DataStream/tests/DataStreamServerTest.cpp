// The 6121 server over real loopback sockets, with a client written in Python from the message
// tables as its peer; this process plays the instrument domain and stores the points. Other hosts
// are played from 127.0.0.2 and up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "DataLock.h"
#include "DataStream.h"
#include "DsInternal.h"
#include "InstServer.h"
#include "LegacyCommands.h"
#include "NeighbourDoubles.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

class DataStreamServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDataLock();
    doubles::reset();
    psstandin::reset();
    DataStreamBufferReset();
    DataStreamInit();
  }
  void TearDown() override {
    DataStreamStop();
    DataStreamBufferReset();
    psstandin::reset();
  }
  testsupport::ChildProcess client(const std::string& scenario, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"/usr/bin/python3", testsupport::sourcePath("analyzer/DataStream/tests/ds_client.py"),
                                  std::to_string(ports_.port(6121)), scenario};
    args.insert(args.end(), more.begin(), more.end());
    return testsupport::ChildProcess(args);
  }
  static void finish(testsupport::ChildProcess& c, std::chrono::milliseconds limit) {
    ASSERT_TRUE(c.wait(limit)) << "client did not finish\n" << c.out() << c.err();
    EXPECT_EQ(c.exitCode(), 0) << c.out() << c.err();
    std::cout << c.out();
  }
  // Point i: channels 2 and 4 valid, channel 2 = 50 i, channel 4 = 100.
  static void store(int from, int count) {
    for (int i = from; i < from + count; ++i) DataStreamAcceptData(0, false, i * 0.5, true, 0, false, 1.0, true);
  }
  static long readParam(unsigned long id) {
    double r = 0;
    long i = -1;
    EXPECT_EQ(ReadParam_i(PS_CLASS_READER, 0, 0, 0, id, &r, &i), 0u) << id;
    return i;
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::ReactorRunner reactor_;
};

TEST_F(DataStreamServerTest, MessagesAndStatuses) {
  testsupport::ChildProcess c = client("messages");
  ASSERT_TRUE(c.waitForOutput("connected", 10s)) << c.out() << c.err();
  DataStreamStartRun();
  store(0, 120);
  c.writeStdin("go\n");
  finish(c, 20s);
}

TEST_F(DataStreamServerTest, OneHostAtATimeAndTheSameHostTakesOver) {
  DataStreamStartRun();
  testsupport::ChildProcess c = client("hosts");
  ASSERT_TRUE(c.waitForOutput("refused", 10s)) << c.out() << c.err();
  EXPECT_EQ(readParam(512), 1);
  EXPECT_EQ(readParam(513), 0x7F000001);
  EXPECT_EQ(DataStreamActiveIpAddressGet(), 0x7F000001u);
  store(0, 10);
  c.writeStdin("go\n");
  ASSERT_TRUE(c.waitForOutput("taken over", 10s)) << c.out() << c.err();
  store(10, 5);
  c.writeStdin("go\n");
  finish(c, 20s);
  EXPECT_TRUE(testsupport::eventually([] { return DataStreamActiveCheck() == 0; })) << "client gone";
  EXPECT_EQ(readParam(512), 0);
  EXPECT_EQ(readParam(513), 0);
}

// With a host connected and nothing to send, the send task sleeps until there is work (a count, not
// a time: a 100 ms poll wakes it about ten times in the window, a loaded machine only fewer).
TEST_F(DataStreamServerTest, AnIdleSendTaskWakesOnlyForWork) {
  testsupport::ChildProcess c = client("messages");
  ASSERT_TRUE(c.waitForOutput("connected", 10s)) << c.out() << c.err();
  std::this_thread::sleep_for(100ms);  // the connect's own wake-ups are over
  const unsigned long before = dsinternal::sendTaskWakeups();
  std::this_thread::sleep_for(1s);
  EXPECT_LE(dsinternal::sendTaskWakeups() - before, 1u);
  DataStreamStartRun();
  store(0, 120);
  c.writeStdin("go\n");
  finish(c, 20s);
  EXPECT_GT(dsinternal::sendTaskWakeups() - before, 1u);
}

// The legacy serial sets share the stream: while they hold their connection, 6121 sends nothing, and
// the points stored meanwhile go out once the connection is closed.
TEST_F(DataStreamServerTest, NothingGoesToTheHostWhileTheLegacySetsHoldTheirConnection) {
  DataStreamStartRun();
  testsupport::ChildProcess c = client("legacy_held");
  ASSERT_TRUE(c.waitForOutput("collecting", 10s)) << c.out() << c.err();
  ASSERT_EQ(legacy::openConnection(), 0u);
  ASSERT_NE(legacy::connectionHandleValue(), 0u);
  store(0, 20);
  c.writeStdin("go\n");
  ASSERT_TRUE(c.waitForOutput("silent", 10s)) << c.out() << c.err();
  legacy::LegacyCommandServer(legacy::LegacyOptions{}, {}, nullptr).BreakPloverConnection();
  EXPECT_EQ(legacy::connectionHandleValue(), 0u);
  c.writeStdin("go\n");
  finish(c, 20s);
}

TEST_F(DataStreamServerTest, AFullRunReachesOneHostWhileHundredAndTenOthersMisbehave) {
  // 6120 on the same reactor, read throughout the load.
  InstServiceInit();
  INSTInit();
  DataStreamStartRun();
  testsupport::ChildProcess c = client("load", {std::to_string(ports_.port(6120))});
  ASSERT_TRUE(c.waitForOutput("ready", 10s)) << c.out() << c.err();
  std::thread feeder([] {
    // Faster than the instrument's 100 points a second, so that a backlog builds up.
    for (int i = 0; i < DS_BUFFER_POINTS; i += 1000) {
      store(i, 1000);
      std::this_thread::sleep_for(1ms);
    }
  });
  feeder.join();
  finish(c, 60s);
  INSTStop();
}

struct DropCase {
  const char* name;
  void (*drop)();
  bool logged;
};

TEST_F(DataStreamServerTest, AHostIsDroppedByTheParameterServer) {
  const DropCase cases[] = {
      {"its controller timed out", [] { DataStreamRemove(0x7F000001u); }, false},
      {"another address is left alone, then the reply failure", [] {
         DataStreamRemove(0x7F000002u);
         DataStreamConnectionClose();
       }, true},
  };
  for (const DropCase& d : cases) {
    testsupport::ChildProcess c = client("dropped");
    ASSERT_TRUE(c.waitForOutput("collecting", 10s)) << d.name << c.out() << c.err();
    EXPECT_EQ(DataStreamActiveCheck(), 1) << d.name;
    d.drop();
    finish(c, 10s);
    EXPECT_NE(c.out().find("dropped"), std::string::npos) << d.name;
    EXPECT_TRUE(testsupport::eventually([] { return DataStreamActiveCheck() == 0; })) << d.name;
  }
}

TEST_F(DataStreamServerTest, AHostThatStopsReadingIsDroppedAfterTheSendDeadline) {
  DataStreamStartRun();
  testsupport::ChildProcess c = client("stalled");
  ASSERT_TRUE(c.waitForOutput("stalled", 10s)) << c.out() << c.err();
  const auto start = std::chrono::steady_clock::now();
  store(0, DS_BUFFER_POINTS);
  // The kernel may buffer a whole run for the host: rewinding sends it again until the host's
  // connection is full and a send misses its deadline.
  bool dropped = false;
  for (int i = 0; i < 60 && !dropped; ++i) {
    dropped = testsupport::eventually([] { return DataStreamActiveCheck() == 0; }, 500);
    if (!dropped) ResetChromReadPointer();
  }
  ASSERT_TRUE(dropped) << "host never dropped";
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 4s) << "dropped before the deadline";
  EXPECT_LE(took, 30s);
  // The drop reaches the host's parameter-and-command sessions too (none here) and frees the stream.
  c.writeStdin("go\n");
  finish(c, 15s);
}

}  // namespace
