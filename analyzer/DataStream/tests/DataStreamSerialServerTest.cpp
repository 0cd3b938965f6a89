// The data stream on a serial line: socat links a pseudo-terminal pair as COM1 under the test root
// and as the peer's device; the peer speaks the link protocol in Python.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "PtyLink.h"
#include "DataLock.h"
#include "DataStream.h"
#include "HserLine.h"
#include "NeighbourDoubles.h"
#include "ReactorRunner.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

eSerialProtocol_t osprey() { return eOsprey; }

class DataStreamSerialServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::makeDirs(root_.path("/dev"));
    socat_ = std::make_unique<testsupport::PtyLink>(root_.path("/dev/com1"), peerPath());
    ASSERT_TRUE(socat_->ready());
    HSERProtocolSourceSet(&osprey);
    HserTimings t;
    t.idleMs = 500;
    t.answerMs = 300;
    HSERTimingsSet(t);
    InitDataLock();
    doubles::reset();
    DataStreamBufferReset();
    DataStreamInit();
    ASSERT_EQ(DataStreamStartupSerialServer(1, 3, COMMIF_WAIT_FOREVER, false, &ready_), 0u);
  }
  void TearDown() override {
    DataStreamStop();
    DataStreamBufferReset();
    HSERTimingsSet(HserTimings{});
    HSERProtocolSourceSet(nullptr);
  }
  std::string peerPath() const { return root_.dir() + "/peer"; }

  testsupport::TempRoot root_;
  std::unique_ptr<testsupport::PtyLink> socat_;
  std::atomic<bool> ready_{true};
};

TEST_F(DataStreamSerialServerTest, MessagesOverTheLineAndTheConnectionEndsWithTheLink) {
  DataStreamStartRun();
  testsupport::ChildProcess c({"/usr/bin/python3", testsupport::sourcePath("analyzer/DataStream/tests/ds_serial_peer.py"),
                               peerPath()});
  ASSERT_TRUE(c.waitForOutput("collecting", 15s)) << c.out() << c.err();
  EXPECT_EQ(DataStreamActiveCheck(), 1);
  EXPECT_EQ(DataStreamActiveIpAddressGet(), 0u) << "the serial session has no address";
  for (int i = 0; i < 120; ++i) DataStreamAcceptData(0, false, i * 0.5, true, 0, false, 1.0, true);
  c.writeStdin("go\n");
  ASSERT_TRUE(c.wait(20s)) << c.out() << c.err();
  EXPECT_EQ(c.exitCode(), 0) << c.out() << c.err();
  std::cout << c.out();
  // Unanswered pings take the link down; the session stays, its connection goes.
  EXPECT_TRUE(testsupport::eventually([] { return DataStreamActiveCheck() == 0; }, 15000)) << "link loss not seen";
}

}  // namespace
