// SocketInit loaded by file name, as the configurator loads it: its two plain exports drive the one
// start count of the process that every helper library reads.
#include "SocketLayer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>

namespace {

using pcport::SocketLayer;
using Call = int (*)();

// The library stays loaded for the length of one test, and TearDown brings the start count back to
// zero before closing it, since the count belongs to the whole process.
class SocketInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW makes an unresolved symbol fail here and not at the first call. RTLD_LOCAL keeps
    // the library's names out of global lookup, so the exports must be fetched with dlsym.
    handle = ::dlopen(SOCKET_INIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, handle) << ::dlerror();
    init = reinterpret_cast<Call>(::dlsym(handle, "InitWinsock"));
    quit = reinterpret_cast<Call>(::dlsym(handle, "QuitWinsock"));
    ASSERT_NE(nullptr, init);
    ASSERT_NE(nullptr, quit);
    // The expected results depend on a count of zero, so a start left over from another test is
    // caught here.
    ASSERT_FALSE(SocketLayer::started());
  }
  void TearDown() override {
    while (SocketLayer::startCount() > 0) SocketLayer::cleanup();
    ::dlclose(handle);
  }
  // QuitWinsock's result and what it wrote to standard output.
  std::pair<int, std::string> quitWithOutput() {
    ::testing::internal::CaptureStdout();
    const int result = quit();
    return {result, ::testing::internal::GetCapturedStdout()};
  }
  void* handle = nullptr;
  Call init = nullptr;
  Call quit = nullptr;
};

TEST_F(SocketInitTest, QuitWithoutInitReportsNotInitialised) {
  const auto [result, out] = quitWithOutput();
  EXPECT_EQ(10093, result);
  EXPECT_EQ("WINSOCK Not Initialised!\r\n", out);
}

// The count goes 1, 2 with the inits and 1, 0 with the quits. The third quit finds nothing to end,
// so it reports an error and prints the message.
TEST_F(SocketInitTest, EveryInitNeedsItsQuit) {
  EXPECT_EQ(0, init());
  EXPECT_TRUE(SocketLayer::started()) << "the library and this program see different counts";
  EXPECT_EQ(0, init());
  auto [first, out1] = quitWithOutput();
  EXPECT_EQ(0, first);
  EXPECT_EQ("", out1);
  EXPECT_TRUE(SocketLayer::started()) << "one quit stopped two inits";
  auto [second, out2] = quitWithOutput();
  EXPECT_EQ(0, second);
  EXPECT_FALSE(SocketLayer::started());
  auto [third, out3] = quitWithOutput();
  EXPECT_EQ(10093, third);
  EXPECT_EQ("WINSOCK Not Initialised!\r\n", out3);
}

TEST_F(SocketInitTest, QuitInsideABlockingCallCancelsItAndReportsIt) {
  ASSERT_EQ(0, init());
  {
    // While this object lives the process counts as being inside a blocking call. A quit then
    // cancels the call but leaves the start count at 1, so a second quit is needed once the block
    // has ended.
    SocketLayer::BlockingCall call;
    const auto [result, out] = quitWithOutput();
    EXPECT_EQ(10036, result);
    EXPECT_EQ("WINSOCK Block Pending!\r\n", out);
    EXPECT_TRUE(call.cancelled());
    EXPECT_TRUE(SocketLayer::started());
  }
  EXPECT_EQ(0, quit());
  EXPECT_FALSE(SocketLayer::started());
}

// Uses the layer directly without the loaded library, so it has no TearDown and must balance each
// successful startup with its own cleanup.
TEST(SocketLayerTest, NoSocketWhileTheLayerIsStopped) {
  ASSERT_FALSE(SocketLayer::started());
  EXPECT_EQ(-1, SocketLayer::openSocket(AF_INET, SOCK_DGRAM, 0));
  EXPECT_EQ(SocketLayer::kNotInitialised, SocketLayer::lastError());
  std::uint16_t granted = 0;
  // The low byte is the major version and the high byte the minor one, so 0x0101 is 1.1.
  ASSERT_EQ(0, SocketLayer::startup(0x0101, &granted));
  EXPECT_EQ(0x0101, granted);
  const int fd = SocketLayer::openSocket(AF_INET, SOCK_DGRAM, 0);
  EXPECT_GE(fd, 0);
  // EXPECT does not stop the test, so a failed open can still reach this line.
  if (fd >= 0) ::close(fd);
  EXPECT_EQ(SocketLayer::kSocketError, SocketLayer::cancelBlockingCall()) << "no blocking call to cancel";
  EXPECT_EQ(SocketLayer::kInvalidArgument, SocketLayer::lastError());
  EXPECT_EQ(0, SocketLayer::cleanup());
  // Versions: below 1.0 refused, above 2.2 granted as 2.2.
  EXPECT_EQ(SocketLayer::kVersionNotSupported, SocketLayer::startup(0x0100, &granted));
  // A refused startup does not raise the count, so no cleanup follows it.
  EXPECT_FALSE(SocketLayer::started());
  // 0x0003 asks for version 3.0, and the granted 0x0202 is 2.2.
  ASSERT_EQ(0, SocketLayer::startup(0x0003, &granted));
  EXPECT_EQ(0x0202, granted);
  EXPECT_EQ(0, SocketLayer::cleanup());
}

}  // namespace
