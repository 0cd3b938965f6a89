// The peripheral-device client against a scripted server written from the message tables, and against
// the analyser's own 6122 server run in a process of its own.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "ClientFixture.h"
#include "PdevMessages.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

// Runs a test's server as a child process, either the scripted one from serve() or the analyser's
// own from peer(), and opens client connections to it through connect(). Members are destroyed in
// reverse order, so the child-process object goes before the temporary folder that peer() hands to
// it.
class PdevClientTest : public ClientLibraryTest {
 protected:
  // The mode picks the script's behaviour. A failed ASSERT leaves only this helper, not the test
  // body, so the tests check the handle from connect() as well.
  void serve(const char* mode) {
    server_ = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", testsupport::sourcePath("client/tests/pdev_server.py"), std::to_string(ports_.port(6122)),
        mode});
    ASSERT_TRUE(server_->waitForOutput("listening", 10s)) << server_->err();
  }
  void peer() {
    server_ = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        testsupport::builtProgram("PdevServerPeer"), root_.dir()});
    ASSERT_TRUE(server_->waitForOutput("ready", 10s)) << server_->out() << server_->err();
  }
  void TearDown() override {
    for (unsigned long h : pdev_) PdevDisconnect(h);
    ClientLibraryTest::TearDown();
  }
  // Returns 0 for any failed connect, so a test can compare the handle alone; the library's status
  // goes to `status` when the caller passes a pointer.
  unsigned long connect(unsigned long* status = nullptr, const char* name = "pdevtest") {
    unsigned long h = 0;
    const unsigned long st = PdevConnect(const_cast<char*>(name), const_cast<char*>(""), &h);
    if (status != nullptr) *status = st;
    return st == 0 ? h : 0;
  }
  // Counts in the output received so far. The server prints from another process, so a test that
  // expects no further line has to pause before it counts.
  int count(const std::string& text) const {
    const std::string out = server_->out();
    int n = 0;
    for (std::size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + 1)) ++n;
    return n;
  }

  testsupport::TempRoot root_;
  std::unique_ptr<testsupport::ChildProcess> server_;
  std::vector<unsigned long> pdev_;
};

TEST_F(PdevClientTest, TwoRecordsThenBusyWithoutTraffic) {
  serve("plain");
  const unsigned long a = connect(), b = connect();
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  unsigned long st = 0;
  // Both client records are taken by a and b, so the third connect fails with the busy status.
  EXPECT_EQ(connect(&st), 0u);
  EXPECT_EQ(st, PDEV_CLIENT_BUSY);
  // Gives a wrongly opened third connection time to show up in the server's output; a count of 2
  // then proves that the busy answer came without traffic.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(count("connection "), 2) << server_->out();
  EXPECT_NE(server_->out().find("login service=pdev name=pdevtest module=Zephyr"), std::string::npos);
  EXPECT_EQ(PdevDisconnect(a), 0u);
  EXPECT_EQ(PdevDisconnect(a), PDEV_CLIENT_BAD_HANDLE);
  EXPECT_EQ(PdevDisconnect(b), 0u);
  // Each record makes a new semaphore at its next connect.
  for (int i = 0; i < 3; ++i) {
    const unsigned long h = connect();
    ASSERT_NE(h, 0u) << i;
    EXPECT_EQ(PdevDisconnect(h), 0u) << i;
  }
}

TEST_F(PdevClientTest, HandlesThatAreNotOpenConnections) {
  char line[16] = {};
  unsigned long n = 99;
  // No server is started in this test, so the library has to refuse each value by itself. The 99
  // in n shows whether a refused read touched the caller's count.
  const unsigned long handles[] = {0, 1, 2, 0x50440001, 0x50440003, 0xFFFFFFFF};
  for (unsigned long h : handles) {
    EXPECT_EQ(PdevReadLine(h, 1, line, &n), ERR_PDEV_INVALID_HANDLE_ID) << h;
    EXPECT_EQ(n, 99u) << "count untouched";
    EXPECT_EQ(PdevWriteLine(h, 1, line, 1, &n), ERR_PDEV_INVALID_HANDLE_ID) << h;
    EXPECT_EQ(PdevConfigurePort(h, 1, 9600, '\r'), ERR_PDEV_INVALID_HANDLE_ID) << h;
    EXPECT_EQ(PdevClose(h, 1), ERR_PDEV_INVALID_HANDLE_ID) << h;
    EXPECT_EQ(PdevDisconnect(h), PDEV_CLIENT_BAD_HANDLE) << h;
  }
}

TEST_F(PdevClientTest, StaleResponsesAreReadPast) {
  serve("stale");
  const unsigned long h = connect();
  ASSERT_NE(h, 0u) << server_->out();
  EXPECT_EQ(PdevConfigurePort(h, 1, 9600, '\r'), 0u);
  char line[16];
  unsigned long n = 0;
  EXPECT_EQ(PdevReadLine(h, 1, line, &n), 0u);
  EXPECT_EQ(n, 3u);
  // The explicit length 4 keeps the NUL in the expected string; without it the comparison would
  // cover the three letters only.
  EXPECT_EQ(std::string(line, 4), std::string("XYZ\0", 4));
  EXPECT_EQ(line[15], '\0') << "copy stops after the NUL";
  EXPECT_EQ(PdevDisconnect(h), 0u);
}

TEST_F(PdevClientTest, RequestBytesOnTheWire) {
  serve("plain");
  const unsigned long h = connect();
  ASSERT_NE(h, 0u);
  EXPECT_EQ(PdevConfigurePort(h, 1, 9600, '\r'), 0u);
  unsigned long n = 0;
  char twenty[] = "ABCDEFGHIJKLMNOPQRST";
  // The over-long line is still sent: the log checked below shows its first 16 bytes, A to P (41
  // to 50 hex), together with the full count of 20.
  EXPECT_EQ(PdevWriteLine(h, 1, twenty, 20, &n), ERR_PDEV_LINE_LENGTH);
  char shortLine[] = "S01\r";
  EXPECT_EQ(PdevWriteLine(h, 2, shortLine, 4, &n), 0u);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(PdevClose(h, 1), 0u);
  // Waits for the log of the last request before the output is copied, or the searches below could
  // run on an incomplete log.
  ASSERT_TRUE(server_->waitForOutput("service 50", 5s));
  const std::string out = server_->out();
  EXPECT_NE(out.find("configure handle=4401 port=1 baud=9600 term=13"), std::string::npos) << out;
  EXPECT_NE(out.find("write port=1 line=4142434445464748494a4b4c4d4e4f50 count=20"), std::string::npos) << out;
  // "S01\r" is 53 30 31 0d; the other 12 of the 16 line bytes must go out as zeros, not as
  // leftovers from the line before.
  EXPECT_NE(out.find("write port=2 line=5330310d000000000000000000000000 count=4"), std::string::npos) << out;
  EXPECT_EQ(out.find("BAD"), std::string::npos) << out;
  EXPECT_EQ(PdevDisconnect(h), 0u);
}

TEST_F(PdevClientTest, LongNamesAreRefusedBeforeAnyTraffic) {
  serve("plain");
  // 64 characters are one too many and 63 still fit. The single connection counted at the end
  // belongs to the name that fits.
  const std::string longName(64, 'n');
  unsigned long st = 0;
  EXPECT_EQ(connect(&st, longName.c_str()), 0u);
  EXPECT_EQ(st, PDEV_CLIENT_NOT_OPENED);
  const std::string fits(63, 'n');
  const unsigned long h = connect(&st, fits.c_str());
  EXPECT_NE(h, 0u);
  EXPECT_EQ(PdevDisconnect(h), 0u);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(count("connection "), 1);
}

TEST_F(PdevClientTest, TheAnalysersServerRefusesASecondHostAndTheRecordIsFreed) {
  peer();
  const unsigned long a = connect();
  ASSERT_NE(a, 0u) << server_->out() << server_->err();
  for (int i = 0; i < 3; ++i) {
    // The server has two records: the refused host's is free once it has seen that connection end.
    std::this_thread::sleep_for(100ms);
    // Handle a holds one of the client's two records. If a refused connect kept the other, the
    // second round would report busy instead of active elsewhere.
    unsigned long st = 0;
    EXPECT_EQ(connect(&st), 0u);
    EXPECT_EQ(st, PDEV_STATUS_ACTIVE_ELSEWHERE) << "not busy: the refused record was freed";
  }
  EXPECT_EQ(PdevConfigurePort(a, 1, 9600, '\r'), 0u);
  char abc[] = "ABC";
  unsigned long n = 0;
  EXPECT_EQ(PdevWriteLine(a, 1, abc, 3, &n), 0u);
  EXPECT_EQ(n, 3u);
  char line[16] = {};
  EXPECT_EQ(PdevReadLine(a, 1, line, &n), 0u);  // the peer's port 1 echoes
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::string(line, 3), "ABC");
  char twenty[] = "ABCDEFGHIJKLMNOPQRST";
  EXPECT_EQ(PdevWriteLine(a, 1, twenty, 20, &n), ERR_PDEV_LINE_LENGTH);
  // The peer echoes whatever reaches its port 1, so an empty read proves that the refused 20-byte
  // line was not written even in part.
  EXPECT_EQ(PdevReadLine(a, 1, line, &n), 0u);
  EXPECT_EQ(n, 0u) << "nothing was written";
  EXPECT_EQ(PdevClose(a, 5), 1u);  // the adapters' queues stay open
  EXPECT_EQ(PdevDisconnect(a), 0u);
  const unsigned long b = connect();
  EXPECT_NE(b, 0u);
  EXPECT_EQ(PdevDisconnect(b), 0u);
}

}  // namespace
