// What AnalyzerCore listens on, read from /proc: its own servers on 127.0.0.1 only, the dormant
// peripheral-device service never, the resource-location server only when the settings file says so;
// and `make run-core`'s banner lists exactly the ports that listen.
#include "BannerPorts.h"
#include "ChildProcess.h"
#include "ListeningPorts.h"
#include "PortRange.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

std::string binFolder() {
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/'));
}

// The sockets of `pid` once they equal `expected`, or as they are when the wait is over.
std::set<std::string> socketsSettlingOn(pid_t pid, const std::set<std::string>& expected) {
  std::set<std::string> now;
  for (int i = 0; i < 100; ++i) {
    now = testsupport::socketSet(testsupport::listeningSockets(pid));
    if (now == expected) break;
    std::this_thread::sleep_for(50ms);
  }
  return now;
}

std::string tcp(int port) { return "tcp 127.0.0.1:" + std::to_string(port); }
std::string udp(int port) { return "udp 127.0.0.1:" + std::to_string(port); }

struct ListenCase {
  const char* name;
  const char* settings;  // nullptr: no settings file
  bool rlp;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ListenCase& c, std::ostream* os) { *os << c.name; }

const ListenCase kListenCases[] = {
    {"NoSettingsFile", nullptr, false},
    {"ResourceLocationSwitchedOn", "RLPSERVER:1\n", true},
};

class AnalyzerCoreListens : public ::testing::TestWithParam<ListenCase> {
 protected:
  void SetUp() override {
    root.prepare("/var/halvex/trace.txt");
    if (GetParam().settings != nullptr) root.writeFile("/var/AnalyzerCore.ini", GetParam().settings);
  }
  testsupport::TempRoot root;
  testsupport::PortRange ports;
};

// `make run-core` (tools/run.sh): AnalyzerCore's own servers on 127.0.0.1, the peripheral-device
// service never, UDP 39 only as the settings say; the banner lists exactly these.
TEST_P(AnalyzerCoreListens, OnLoopbackOnlyItsServersAsTheRunCoreBannerSays) {
  const std::string build = binFolder().substr(0, binFolder().rfind('/'));
  ChildProcess script({"/bin/bash", testsupport::sourcePath("tools/run.sh"), build, "-NoWatchDog"});
  ASSERT_TRUE(script.waitForOutput("Started reactor task", 40s)) << script.out() << script.err();
  std::set<std::string> expected = {tcp(ports.port(6120)), tcp(ports.port(6121)), tcp(ports.port(502))};
  if (GetParam().rlp) expected.insert(udp(ports.port(39)));
  EXPECT_EQ(expected, testsupport::bannerListens(script.out())) << script.out();
  pid_t core = -1;
  for (pid_t pid : testsupport::processesWhoseCommandLineHas(root.path("/var/halvex/AnalyzerCore.log"))) {
    if (testsupport::readFile("/proc/" + std::to_string(pid) + "/comm").find("AnalyzerCore") == 0) core = pid;
  }
  ASSERT_NE(-1, core) << "AnalyzerCore not found";
  const std::set<std::string> listening = socketsSettlingOn(core, expected);
  EXPECT_EQ(expected, listening) << "listening:\n" << testsupport::joined(listening);
  EXPECT_EQ(GetParam().rlp ? 4 : -1, testsupport::discoveryAnswerType(ports.port(39))) << "4: I provide";
  script.signal(SIGINT);
  EXPECT_TRUE(script.wait(20s)) << script.out() << script.err();
  EXPECT_EQ(0, script.exitCode()) << script.err();
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalyzerCoreListens, ::testing::ValuesIn(kListenCases),
                         [](const ::testing::TestParamInfo<ListenCase>& info) { return std::string(info.param.name); });

}  // namespace
