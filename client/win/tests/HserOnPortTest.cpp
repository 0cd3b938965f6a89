// The serial link layer as the PC build of the client library runs it: over the port layer, with its
// hooks installed. A socat pseudo-terminal pair stands for the cable; nobody answers on the far end.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "ClientPort.h"
#include "HserLine.h"
#include "HserOnPort.h"
#include "IpParams.h"
#include "PtyLink.h"
#include "TempRoot.h"
#include "ThreadCount.h"

namespace cp = clientport;
using namespace std::chrono_literals;

namespace {

constexpr unsigned kPort = 7;

eSerialProtocol_t linkProtocol() { return eOsprey; }

using testsupport::threadCount;

class HserOnPort : public ::testing::Test {
 protected:
  void SetUp() override {
    line_ = root_.dir() + "/com7";
    peer_ = root_.dir() + "/peer";
    socat_ = std::make_unique<testsupport::PtyLink>(line_, peer_);
    ASSERT_TRUE(socat_->ready()) << socat_->err();
    ::setenv("ANALYZER_COM7", line_.c_str(), 1);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
    ASSERT_EQ(::chdir(root_.dir().c_str()), 0);  // the library log lives in the working directory
    cp::logResetForTest();
    hserOnPortInstall();
    HSERProtocolSourceSet(&linkProtocol);
  }
  void TearDown() override {
    HSERLineHooksSet(HserLineHooks{});
    HSERProtocolSourceSet(nullptr);
    IpParamsStreamSelectorComPortSet(0);
    ::unsetenv("ANALYZER_COM7");
    ASSERT_EQ(::chdir(cwd_.c_str()), 0);
  }

  testsupport::TempRoot root_;
  std::string line_, peer_, cwd_;
  std::unique_ptr<testsupport::PtyLink> socat_;
};

// The send task pings the silent peer and waits 6 s for the answer; only the exit events end it at
// once. Both tasks are joined by the time the close returns.
TEST_F(HserOnPort, ClosingALinkLineEndsBothTasksOnTheExitEvents) {
  const int before = threadCount();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    xHSER* line = HSERConstruct(kPort, 115200, 2, true, COMMIF_WAIT_FOREVER, false);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(cp::linkExitEventsOpen());
    EXPECT_EQ(threadCount(), before + 2);
    std::this_thread::sleep_for(150ms);  // the ping is out, its answer awaited
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(HSERDestruct(line), 0u);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    // Within 100 ms on an idle host; the margin is for loaded machines (the answer wait is 6 s).
    EXPECT_LT(took.count(), 400);
    EXPECT_EQ(threadCount(), before);
    EXPECT_FALSE(cp::linkExitEventsOpen());
    EXPECT_FALSE(cp::linkSendExitSet());
  }
}

// A device line (the stream selector's) leaves the exit events alone and still closes.
TEST_F(HserOnPort, DeviceLineErrorLinesGoToTheLibraryLog) {
  IpParamsStreamSelectorComPortSet(kPort);
  const int before = threadCount();
  xHSER* line = HSERConstruct(kPort, 9600, 2, false, 200, false);
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(cp::linkExitEventsOpen());
  std::this_thread::sleep_for(150ms);  // past the receive task's first flush
  const int fd = ::open(peer_.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "AB", 2), 2);  // an answer that never ends: cut after the line's 200 ms
  std::string log;
  for (int i = 0; i < 40 && log.find("error while loop") == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
    log = testsupport::fileExists("AnalyzerClientDll.log") ? testsupport::readFile("AnalyzerClientDll.log") : "";
  }
  ::close(fd);
  EXPECT_EQ(HSERDestruct(line), 0u);
  EXPECT_EQ(threadCount(), before);
  EXPECT_EQ(log.rfind("HserStreamSelectorReceiveTask:error while loop ulReturn=", 0), 0u) << log;
  EXPECT_NE(log.find("ulTotalBytesRead=2 \n"), std::string::npos) << log;
}

}  // namespace
