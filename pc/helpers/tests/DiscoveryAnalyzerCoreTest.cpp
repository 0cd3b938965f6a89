// The discovery client against the analyser's own resource-location server: AnalyzerCore on the
// simulated IO controller in a sandbox root, its server on loopback at the moved port; a controller
// logs in through the client library to change what the server reports.
#include "DiscoveryClient.h"

#include "ChildProcess.h"
#include "LocalAddresses.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "SocketLayer.h"
#include "TempRoot.h"
#include "Window.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using UL = unsigned long;

// Kept in network byte order, because the address arguments and the addresses reported back are
// compared with it unconverted.
const uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// Members are destroyed in reverse order of declaration, so the analyser's process object goes
// before the simulated controller and the sandbox root it was started with.
class DiscoveryAgainstAnalyzerCore : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    // The resource-location server is dormant unless the settings file switches it on.
    root_.writeFile("/var/AnalyzerCore.ini", "RLPSERVER:1\n");
    ioc_.start();
    // The settings file and the simulated controller have to be in place before the process
    // starts. The wait for its output keeps the first query from going out before the analyser is
    // up.
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"});
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
    pcport::SocketLayer::startup(0x0101, nullptr);
    // One loopback entry replaces the machine's own address table, so a search sends one query and
    // lists the analyser once, whatever interfaces the machine has.
    pcport::LocalAddresses::setSource([](std::vector<pcport::LocalAddress>& table) {
      table.push_back({kLoopback, htonl(0xFF000000), "lo"});
      return true;
    });
  }
  void TearDown() override {
    pcport::LocalAddresses::setSource(nullptr);
    pcport::SocketLayer::cleanup();
    // TearDown also runs after a failed SetUp, so the pointer may still be empty.
    if (core_) {
      core_->signal(SIGTERM);
      EXPECT_TRUE(core_->wait(20s));
    }
  }
  testsupport::PortRange ports_;
  testsupport::TempRoot root_;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<testsupport::ChildProcess> core_;
  pcport::ManualWindow window_;
};

TEST_F(DiscoveryAgainstAnalyzerCore, SearchStatusAndControllerAsTheServerReportsThem) {
  RlpHostRecord hosts[3] = {};
  ::testing::internal::CaptureStdout();
  const uint16_t found = ZephyrBrowseModuleHosts(&window_, 2024, kLoopback, hosts, 2, 500);
  ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(1, found) << core_->err();
  EXPECT_EQ(kLoopback, hosts[0].address);
  EXPECT_EQ(1, hosts[0].found);

  char hostName[256] = {};
  ::gethostname(hostName, sizeof hostName - 1);
  RlpServerStatus status;
  // The non-zero fill makes an unwritten field show up: the empty fourth text expected below has
  // to be written by the call.
  std::memset(&status, 0x55, sizeof status);
  ASSERT_EQ(1, ZephyrGetModuleServerStatus(&window_, 2024, 1, kLoopback, &status, 500));
  EXPECT_EQ(0x0F, status.flags) << "free";
  EXPECT_STREQ("6120", status.type);
  EXPECT_STREQ("V0.01", status.version);
  EXPECT_EQ(std::string(hostName).substr(0, 255), status.hostName);
  EXPECT_STREQ("", status.fourth);
  uint32_t controller = 5;
  EXPECT_EQ(1, ZephyrGetModuleServerControlClient(&window_, 2024, kLoopback, &controller));
  EXPECT_EQ(0u, controller) << "nobody in control yet";

  // A controller logs in through the client library, which writes its log files into the current
  // folder: the test's own, not the source tree.
  char cwd[4096] = {};
  ASSERT_NE(nullptr, ::getcwd(cwd, sizeof cwd));
  ASSERT_EQ(0, ::chdir(root_.dir().c_str()));
  // A failed ASSERT returns from the test body, so the way back to the old folder sits in a
  // destructor. It keeps a pointer to cwd, which is declared earlier and so outlives it.
  struct Back {
    const char* to;
    ~Back() {
      if (::chdir(to) != 0) ADD_FAILURE() << "chdir back";
    }
  } back{cwd};
  void* dll = ::dlopen(CLIENT_DLL, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, dll) << ::dlerror();
  auto startupGC = reinterpret_cast<long (*)(long, long, long, long, long, char*)>(::dlsym(dll, "startupGC"));
  auto shutdownGC = reinterpret_cast<void (*)()>(::dlsym(dll, "shutdownGC"));
  auto establish = reinterpret_cast<UL (*)(UL, char*, char*, UL*)>(::dlsym(dll, "EstablishConnection"));
  auto breakConnection = reinterpret_cast<UL (*)(UL)>(::dlsym(dll, "BreakConnection"));
  ASSERT_TRUE(startupGC && shutdownGC && establish && breakConnection);
  ASSERT_EQ(0, startupGC(1, 0x0100007F, 0, 0, 0, nullptr));
  char name[] = "SimUI", password[] = "";
  UL handle = 0;
  ASSERT_EQ(0u, establish(0, name, password, &handle));

  ASSERT_EQ(1, ZephyrGetModuleServerStatus(&window_, 2024, 1, kLoopback, &status, 500));
  EXPECT_EQ(0, status.flags) << "occupied once a controller is in";
  EXPECT_EQ(1, ZephyrGetModuleServerControlClient(&window_, 2024, kLoopback, &controller));
  EXPECT_EQ(kLoopback, controller) << "the controller's address in network order";
  // The starting 5 cannot pass for an answer. Zero afterwards shows that the call wrote the
  // variable and that the login did not count as a data client.
  uint32_t data = 5;
  EXPECT_EQ(1, ZephyrGetModuleServerDataClient(&window_, 2024, kLoopback, &data));
  EXPECT_EQ(0u, data);
  EXPECT_TRUE(window_.isEnabled());

  // The connection goes first, then the library's own shutdown, and the unload last: the function
  // pointers lead into the library and are dead after dlclose.
  breakConnection(handle);
  shutdownGC();
  ::dlclose(dll);
}

}  // namespace
