// The remote-file service on a serial line: socat links a pseudo-terminal pair as COM1 under the test
// root and as the peer's device; the peer speaks the link protocol in Python.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "PtyLink.h"
#include "HserLine.h"
#include "ReactorRunner.h"
#include "Rfile.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

eSerialProtocol_t osprey() { return eOsprey; }

class RfileSerialServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::makeDirs(root_.path("/dev"));
    folder_ = root_.prepare("/var/halvex/x");
    folder_.resize(folder_.size() - 2);
    socat_ = std::make_unique<testsupport::PtyLink>(root_.path("/dev/com1"), peerPath());
    ASSERT_TRUE(socat_->ready());
    HSERProtocolSourceSet(&osprey);
    HserTimings t;
    t.idleMs = 500;
    t.answerMs = 300;
    HSERTimingsSet(t);
    RfileServiceInit(nullptr);
    ASSERT_EQ(RfileSerialServerStart(1, 3, COMMIF_WAIT_FOREVER, false), 0u);
  }
  void TearDown() override {
    RfileStop();
    HSERTimingsSet(HserTimings{});
    HSERProtocolSourceSet(nullptr);
  }
  std::string peerPath() const { return root_.dir() + "/peer"; }

  testsupport::TempRoot root_;
  std::string folder_;
  std::unique_ptr<testsupport::PtyLink> socat_;
};

TEST_F(RfileSerialServerTest, FilesOverTheLineAndLinkLossFreesTheConnection) {
  testsupport::ChildProcess c({"/usr/bin/python3", testsupport::sourcePath("analyzer/Rfile/tests/rfile_serial_peer.py"),
                               peerPath(), folder_});
  ASSERT_TRUE(c.wait(30s)) << c.out() << c.err();
  EXPECT_EQ(c.exitCode(), 0) << c.out() << c.err();
  std::cout << c.out();
  EXPECT_EQ(testsupport::readFile(folder_ + "/SERIAL.DAT").size(), 1100u);
  // Unanswered pings take the link down; the session stays, its connection goes.
  EXPECT_TRUE(testsupport::eventually([] { return !RfileConnected(); }, 15000)) << "link loss not seen";
}

}  // namespace
