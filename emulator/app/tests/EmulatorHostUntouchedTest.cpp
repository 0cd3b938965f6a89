// AnalyzerEmulator under strace while a client asks for every host action it can: a new clock, a new
// host name with the settings saved and the network restarted, both run-end exports and a restart.
// The host's clock, kernel, I/O ports and network stay as they were; the log names each action that
// was not performed.
#include "EmulatorProgramFixture.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr unsigned long kDay = 515, kMonth = 516, kYear = 517, kSecond = 518, kMinute = 519, kHour = 520;
constexpr unsigned long kFirstHostNameChar = 903;
constexpr unsigned long kSaveSettings = 13, kRestartNetwork = 13001, kFtpExport = 9001, kUsbExport = 9101;
constexpr unsigned long kRestart = 2;

const char* const kTracedCalls = "clock_settime,settimeofday,adjtimex,clock_adjtime,reboot,execve,ioperm,iopl";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A file's size and change time, or nothing when it does not exist.
std::string fingerprint(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "absent";
  return std::to_string(st.st_size) + "@" + std::to_string(st.st_ctim.tv_sec) + "." +
         std::to_string(st.st_ctim.tv_nsec);
}

TEST_F(AnalyzerEmulatorProgram, HostActionsAreLoggedAndNeverPerformed) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed (tools/install-deps.sh)";
  const std::string hostNetworkConf = "/etc/rc.d/init.d/network.conf";
  const std::string hostBefore = fingerprint(hostNetworkConf);
  writeFile("sys_fs/init.d/network.conf", "HOSTNAME=before\n");

  const std::string trace = root_.dir() + "/strace.txt";
  auto emulator = startCommand({"/usr/bin/strace", "-f", "-qq", "-o", trace, "-e", std::string("trace=") + kTracedCalls,
                                testsupport::builtProgram("AnalyzerEmulator"), "-stderr"});
  ASSERT_TRUE(emulator->waitForOutput("Started reactor task", 30s)) << emulator->out() << emulator->err();
  {
    EmulatorClient client;
    ASSERT_TRUE(client.connected());
    // As the PC sends them: the clock in one list, the host name in another.
    EXPECT_EQ(0u, client.writeList({{kYear, 2031}, {kMonth, 7}, {kDay, 14}, {kHour, 3}, {kMinute, 4}, {kSecond, 5}}));
    const std::string hostName = "emulated";
    std::vector<std::pair<unsigned long, long>> name;
    for (unsigned long i = 0; i < 40; ++i) name.emplace_back(kFirstHostNameChar + i, i < hostName.size() ? hostName[i] : 0);
    EXPECT_EQ(0u, client.writeList(name));
    EXPECT_EQ(0u, client.command(kSaveSettings));
    EXPECT_EQ(0u, client.command(kRestartNetwork));
    client.command(kFtpExport);  // may be refused without a configured target: asked for all the same
    client.command(kUsbExport);
    std::this_thread::sleep_for(500ms);  // the actions run once the replies are out
    EXPECT_EQ(0u, client.command(kRestart));
  }
  ASSERT_TRUE(emulator->wait(30s)) << emulator->err();
  EXPECT_EQ(1, emulator->exitCode()) << emulator->err();
  EXPECT_NE(std::string::npos, emulator->out().find("Quit AnalyzerCore\n"));

  // The one program started is the emulator itself; nothing touched the clock, the kernel or a port.
  int execs = 0;
  for (const std::string& line : lines(testsupport::readFile(trace))) {
    if (line.find("execve(") != std::string::npos) {
      ++execs;
      EXPECT_NE(std::string::npos, line.find("AnalyzerEmulator")) << line;
      for (const char* program : {"hwclock", "reboot", "network", "ftpput", "\"/bin/cp\"", "mkdir", "/bin/sh"}) {
        EXPECT_EQ(std::string::npos, line.find(program)) << line;
      }
      continue;
    }
    if (line.find("+++ exited") != std::string::npos || line.find("--- SIG") != std::string::npos) continue;
    ADD_FAILURE() << "a host call was made: " << line;
  }
  EXPECT_EQ(1, execs);

  const std::string log = emulator->err();
  for (const char* action : {"host action not performed: set the clock to ",
                             "host action not performed: run \"./etc/rc.d/init.d/network restart\"",
                             "host action not performed: reboot"}) {
    EXPECT_NE(std::string::npos, log.find(action)) << action << "\n" << log;
  }
  // The network settings went to the working folder's copy only.
  EXPECT_NE(std::string::npos, testsupport::readFile(root_.dir() + "/sys_fs/init.d/network.conf").find("emulated"));
  EXPECT_EQ(hostBefore, fingerprint(hostNetworkConf));
}

}  // namespace
