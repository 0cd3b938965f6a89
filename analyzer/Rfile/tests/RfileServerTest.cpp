// The 6123 server over real loopback sockets, with a client written in Python from the message tables
// as its peer. This process prepares the data folder and checks what the host did to it; other hosts
// are played from 127.0.0.2 and up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "CapturedLog.h"
#include "ChildProcess.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "Rfile.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Maps path to content, so comparing two snapshots shows an added, removed, renamed or changed
// file alike.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) files[e.path().string()] = testsupport::readFile(e.path());
  return files;
}

// Each test gets a fresh root and a fresh server. The members outlive TearDown, so RfileStop runs
// while the reactor runner still exists.
class RfileServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = root_.prepare("/var/halvex/x");
    // Cuts the two characters "/x" to leave the path of the folder itself.
    folder_ = folder_.substr(0, folder_.size() - 2);
    outside_ = root_.prepare("/var/outside/x");
    outside_ = outside_.substr(0, outside_.size() - 2);
    root_.writeFile("/var/outside/outside.txt", "keep me");
    root_.writeFile("/var/outside/x", "and me");
    ASSERT_EQ(RFILEInit(), 0u);
  }
  void TearDown() override { RfileStop(); }

  // A failed ASSERT returns from this helper only, so the calling test still goes on to its own
  // checks after a client that did not finish.
  void run(const std::string& scenario, std::chrono::milliseconds limit = 20s) {
    testsupport::ChildProcess c({"/usr/bin/python3", testsupport::sourcePath("analyzer/Rfile/tests/rfile_client.py"),
                                 std::to_string(ports_.port(6123)), folder_, scenario});
    ASSERT_TRUE(c.wait(limit)) << "client did not finish\n" << c.out() << c.err();
    EXPECT_EQ(c.exitCode(), 0) << c.out() << c.err();
    std::cout << c.out();
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::ReactorRunner reactor_;
  std::string folder_, outside_;
};

TEST_F(RfileServerTest, BlocksStatusesModesListingAndOneHost) {
  run("blocks");
  // The server notices the client's exit in its own time, so the state is polled rather than read
  // once.
  EXPECT_TRUE(testsupport::eventually([] { return !RfileConnected(); })) << "connection given back";
}

TEST_F(RfileServerTest, FilesOfEverySizeComeBackIdentical) { run("roundtrip", 30s); }

TEST_F(RfileServerTest, NamesNeverLeaveTheDataFolder) {
  // The link's own name is a valid single component, so the name check alone does not stop it; its
  // target stays out of reach only if links are not followed.
  ASSERT_EQ(::symlink((outside_ + "/outside.txt").c_str(), (folder_ + "/LINK").c_str()), 0);
  root_.writeFile("/var/halvex/INSIDE.DAT", "inside");
  const auto before = snapshot(outside_);
  testsupport::ProcessLogCapture log;
  run("confined");
  EXPECT_EQ(snapshot(outside_), before);
  EXPECT_EQ(testsupport::readFile(outside_ + "/outside.txt"), "keep me");
  // One line per refusal: the name shown escaped, the control character as \x01.
  EXPECT_GE(log.count("is not a file of the data folder"), 30u) << log.text();
  EXPECT_EQ(log.count("[bad\\x01name]"), 5u) << log.text();
}

TEST_F(RfileServerTest, OneCopyGoesThroughWhileHundredAndTenOthersMisbehave) {
  run("load", 60s);
  EXPECT_TRUE(testsupport::eventually([] { return !RfileConnected(); }));
}

TEST_F(RfileServerTest, ALostConnectionFreesTheServiceAndItsFile) {
  run("hosts_lost");
  EXPECT_TRUE(testsupport::eventually([] { return !RfileConnected(); }));
}

TEST_F(RfileServerTest, AnOpenOverAnOpenFileClosesTheFirst) {
  // Listing /proc/self/fd opens a descriptor of its own, which is counted in both readings and so
  // cancels out.
  const auto fds = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}); };
  // Read with the listener already up. A first file left open by the second open would keep the
  // later count above this one.
  const auto before = fds();
  run("reopen");
  EXPECT_TRUE(testsupport::eventually([&] { return fds() == before; })) << fds() << " descriptors, " << before << " before";
}

}  // namespace
