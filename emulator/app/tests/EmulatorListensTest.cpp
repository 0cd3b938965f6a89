// What `make run`'s emulator listens on, read from /proc, against what tools/run-emulator.sh's banner
// lists: the same ports, all on 127.0.0.1; the peripheral-device service never, the resource-location
// server only when the folder's settings file switches it on, and then discovery is answered.
#include "BannerPorts.h"
#include "ChildProcess.h"
#include "ListeningPorts.h"
#include "PortRange.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

// The emulator started in `folder` (its working folder), or -1.
pid_t emulatorIn(const std::string& folder) {
  // Matching on the command line alone can also catch processes that merely mention the program,
  // so each candidate must pass two more checks: its working folder is this test's, and its own
  // name is the emulator's.
  for (pid_t pid : testsupport::processesWhoseCommandLineHas("AnalyzerEmulator")) {
    char cwd[4096] = {};
    const std::string proc = "/proc/" + std::to_string(pid);
    // readlink adds no terminating null, so the text is built from the returned length. A process
    // that has ended in the meantime gives n <= 0 and is passed over.
    const ssize_t n = ::readlink((proc + "/cwd").c_str(), cwd, sizeof cwd - 1);
    if (n <= 0 || std::string(cwd, static_cast<std::size_t>(n)) != folder) continue;
    // The kernel keeps only 15 characters of a process name in comm, so the 16 of AnalyzerEmulator
    // appear there without the final r.
    if (testsupport::readFile(proc + "/comm").find("AnalyzerEmulato") == 0) return pid;
  }
  return -1;
}

struct ListenCase {
  const char* name;
  const char* settings;  // the folder's AnalyzerCore.ini; nullptr: none
  // When true, the banner must also list the UDP port mapped from 39, and a discovery request must
  // be answered.
  bool rlp;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ListenCase& c, std::ostream* os) { *os << c.name; }

const ListenCase kCases[] = {
    {"NoSettingsFile", nullptr, false},
    {"ResourceLocationSwitchedOn", "RLPSERVER:1\n", true},
};

class EmulatorListens : public ::testing::TestWithParam<ListenCase> {
 protected:
  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
};

TEST_P(EmulatorListens, BannerListsExactlyWhatListensOnLoopback) {
  const std::string folder = root_.dir() + "/emulator";
  const std::string runtime = root_.dir() + "/runtime";
  ASSERT_EQ(0, ::mkdir(runtime.c_str(), 0700));
  testsupport::makeDirs(folder);
  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // the script starts.
  if (GetParam().settings != nullptr) std::ofstream(folder + "/AnalyzerCore.ini") << GetParam().settings;
  const std::string build = testsupport::builtProgram("AnalyzerEmulator");
  // The script's argument is the build folder, cut from the program's path:
  // /x/build/bin/AnalyzerEmulator gives /x/build.
  ChildProcess script({"/bin/bash", testsupport::sourcePath("tools/run-emulator.sh"), build.substr(0, build.rfind("/bin/"))},
                      {"EMULATOR_FOLDER=" + folder, "XDG_RUNTIME_DIR=" + runtime});
  ASSERT_TRUE(script.waitForOutput("Started reactor task", 40s)) << script.out() << script.err();
  std::set<std::string> expected;
  for (int fixed : {6120, 6121, 6123, 502}) expected.insert("tcp 127.0.0.1:" + std::to_string(ports_.port(fixed)));
  if (GetParam().rlp) expected.insert("udp 127.0.0.1:" + std::to_string(ports_.port(39)));
  const std::set<std::string> banner = testsupport::bannerListens(script.out());
  EXPECT_EQ(expected, banner) << script.out();
  // The child started here is bash, so the emulator's own process must be looked up before its
  // sockets can be read.
  const pid_t emulator = emulatorIn(folder);
  ASSERT_NE(-1, emulator) << "AnalyzerEmulator not found";
  std::set<std::string> listening;
  // Sockets are polled for up to about 5 s (100 times 50 ms). Without a match the last snapshot
  // goes to the comparison below, where a missing port and an extra one both fail.
  for (int i = 0; i < 100; ++i) {
    listening = testsupport::socketSet(testsupport::listeningSockets(emulator));
    if (listening == banner) break;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(banner, listening) << "banner:\n" << script.out() << "\nlistening:\n" << testsupport::joined(listening);
  EXPECT_EQ(GetParam().rlp ? 4 : -1, testsupport::discoveryAnswerType(ports_.port(39))) << "4: I provide";
  script.signal(SIGINT);
  EXPECT_TRUE(script.wait(20s)) << script.out() << script.err();
  EXPECT_EQ(0, script.exitCode()) << script.err();
}

INSTANTIATE_TEST_SUITE_P(Cases, EmulatorListens, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ListenCase>& info) { return std::string(info.param.name); });

}  // namespace
