// AnalyzerEmulator as a program, started in a temporary working folder with its own port range: the
// banner and option errors, the start-up to a served ReadParam, the listeners on loopback only, the
// single-instance lock, and the end by a signal.
#include "EmulatorProgramFixture.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

const std::string kBanner =
    "*********************************************\n"
    "*                                           *\n"
    "*   Osprey Emulator                         *\n"
    "*                                           *\n"
    "*********************************************\n"
    "Version: 4.03.01\n"
    "Based on MPU version: 4.0331200000\n";
// The seven usage lines, as the fixture holds them.
const std::string kUsage = testsupport::readFile(testsupport::sourcePath("emulator/app/tests/fixtures/usage.txt"));
const std::string kSecondInstance =
    "The Osprey emulator is already running.\n"
    "Please kill the process in Task Manager, and try again.\n"
    "Press any key to quit...\n";

void expectInOrder(const std::string& output, const std::vector<std::string>& lines) {
  std::string::size_type at = 0;
  for (const std::string& line : lines) {
    const std::string::size_type found = output.find(line, at);
    ASSERT_NE(std::string::npos, found) << "missing or out of order: " << line << "\n--- output:\n" << output;
    at = found + line.size();
  }
}

// Local address and port of every listening TCP socket (IPv4 and IPv6) on this machine.
std::vector<std::pair<std::string, int>> listeners() {
  std::vector<std::pair<std::string, int>> found;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      if (state != "0A") continue;
      const std::string::size_type colon = local.find(':');
      found.emplace_back(local.substr(0, colon), std::stoi(local.substr(colon + 1), nullptr, 16));
    }
  }
  return found;
}

TEST_F(AnalyzerEmulatorProgram, HelpAndOptionErrorsPrintTheUsageAndStartNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string before;
  } cases[] = {
      {{"-h"}, ""},
      {{"-HELP"}, ""},
      {{"-logAll", "9"}, "Invalid domain number: 9\n"},
      {{"-ProConfig"}, ""},
      {{"-iocComPort", "/DEV"}, "-iocComPort should be followed by a fully specified device path, e.g. /dev/ttyS0\n\n"},
  };
  for (const Case& c : cases) {
    auto child = start(c.args);
    ASSERT_TRUE(child->wait(10s)) << c.args[0];
    EXPECT_EQ(1, child->exitCode()) << c.args[0];
    EXPECT_EQ(kBanner + c.before + kUsage, child->out()) << c.args[0];
    EXPECT_EQ("", child->err()) << c.args[0];
  }
  for (const auto& l : listeners()) EXPECT_NE(ports_.port(6120), l.second) << "a service was started";
}

TEST_F(AnalyzerEmulatorProgram, StartsServesOnLoopbackAndEndsOnSigterm) {
  writeFile("sys_fs/mainboard/id", "12\n");
  // The log servers as well, asked for every interface: no option widens a listener.
  auto child = start({"-stderr", "-ChannelSim", "3", "-Redirect", "-LogAnyInterface"});
  ASSERT_TRUE(child->waitForOutput("Started reactor task", 20s)) << child->out() << child->err();
  EXPECT_EQ(0u, child->out().find(kBanner)) << child->out();
  expectInOrder(child->err(), {"AnalyzerCore version[ 4.03] build number [31200]\n", "Build info:\n",
                               "Using PlatformLayer Version: ", "Mainboard identification: id[12] name[12]\n",
                               "Calling xtUML_Main\n", "Calling HRPCInit\n", "Starting GC without serial mode.\n",
                               "Calling INSTInit\n", "Calling InstModBus\n", "Calling DataStreamInit\n",
                               "Calling RFILEInit\n", "Calling Start TASK PEKR\n", "Calling LEDS Contactor On\n",
                               "The periodic data is started, EDS correct.\n", "Started reactor task"});
  for (const char* absent : {"FTPClientInit", "USBDiskInit", "STRSELInit", "LCDInit", "FieldCase Init",
                             "FerrimontAPIInit", "Mainboard serial number", "KernelWatchDog", "can-socket",
                             "CAN receive thread", "CAN send thread", "Serial Port failed initialization"}) {
    EXPECT_EQ(std::string::npos, child->err().find(absent)) << absent;
  }
  // No serial line is set up, whatever the settings file says.
  EXPECT_EQ(std::string::npos, child->out().find("server for serial messages")) << child->out();
  // Every fixed path lies in the working folder.
  EXPECT_TRUE(testsupport::fileExists(root_.dir() + "/trace.txt"));

  ASSERT_EQ(0, startupGC(1, 0x0100007F, 0, 0, 1, nullptr));
  unsigned long handle = 0;
  char name[] = "EmulatorCheck";
  char none[] = "";
  ASSERT_EQ(0u, EstablishConnection(1, name, none, &handle));
  double real = 0;
  long integer = -1;
  EXPECT_EQ(0u, ReadParam(handle, 0, 0, 0, 500, &real, &integer));
  EXPECT_GT(integer, 0);
  BreakConnection(handle);
  shutdownGC();

  std::set<int> ours;
  for (int fixed : {6120, 502, 6121, 6123, 12311, 2324}) ours.insert(ports_.port(fixed));
  std::set<int> seen;
  for (const auto& l : listeners()) {
    if (ours.count(l.second) == 0) continue;
    seen.insert(l.second);
    EXPECT_EQ("0100007F", l.first) << "port " << l.second << " listens beyond loopback";
  }
  EXPECT_EQ(ours, seen);

  child->signal(SIGTERM);
  ASSERT_TRUE(child->wait(10s));
  EXPECT_EQ(-SIGINT, child->exitCode());
  EXPECT_NE(std::string::npos, child->err().find("Caught signal 15\n"));
}

TEST_F(AnalyzerEmulatorProgram, NoConsoleNamesTheLogFileThenWritesNothingMore) {
  auto child = start({"-NOCONSOLE", "-LogFile", "emulator.log"});
  const std::string line = "AnalyzerEmulator runs on without a console; its log is emulator.log\n";
  ASSERT_TRUE(child->waitForOutput(line, 20s)) << child->out() << child->err();
  const std::string errBefore = child->err();
  // The model loop logs its first periodic record after the line: once the log file has it, the
  // terminal would have it too, had it not been left.
  const std::string log = root_.dir() + "/emulator.log";
  for (int i = 0; i < 200 && testsupport::readFile(log).find("First periodic record taken") == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_NE(std::string::npos, testsupport::readFile(log).find("First periodic record taken")) << child->err();
  const std::string out = child->out();
  EXPECT_EQ(0u, out.find(kBanner));
  ASSERT_GE(out.size(), line.size());
  EXPECT_EQ(line, out.substr(out.size() - line.size())) << "the terminal got more after the line";
  EXPECT_NE(std::string::npos, testsupport::readFile(log).find("Started reactor task"));
  child->signal(SIGTERM);
  ASSERT_TRUE(child->wait(10s));
  EXPECT_EQ(errBefore, child->err());
  EXPECT_EQ(out, child->out());
}

// The debugger output gets a copy of each log line, and only when it is asked for.
TEST_F(AnalyzerEmulatorProgram, DebugOutputCopiesEachLogLineWhenSwitchedOn) {
  struct Case {
    std::vector<std::string> env;
    bool copied;
  } cases[] = {{{"ANALYZER_DEBUG_OUTPUT=stderr"}, true}, {{}, false}, {{"ANALYZER_DEBUG_OUTPUT=yes"}, false}};
  for (const Case& c : cases) {
    const std::string log = root_.dir() + "/emulator.log";
    ::unlink(log.c_str());
    auto child = start({"-LogFile", "emulator.log"}, c.env);
    for (int i = 0; i < 1000 && testsupport::readFile(log).find("Started reactor task") == std::string::npos; ++i) {
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(std::string::npos, testsupport::readFile(log).find("Started reactor task")) << child->err();
    EXPECT_EQ(c.copied, child->err().find("Calling xtUML_Main\n") != std::string::npos) << child->err();
    EXPECT_EQ(c.copied, child->err().find("Started reactor task\n") != std::string::npos);
    child->signal(SIGTERM);
    ASSERT_TRUE(child->wait(10s));
  }
}

TEST_F(AnalyzerEmulatorProgram, OneEmulatorPerPortRange) {
  auto first = start({"-stderr"});
  ASSERT_TRUE(first->waitForOutput("Started reactor task", 20s)) << first->out() << first->err();

  // A second one waits for a key, then ends; the first runs on.
  auto waiting = start({"-stderr"});
  ASSERT_TRUE(waiting->waitForOutput(kSecondInstance, 10s)) << waiting->out();
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(waiting->running()) << "ended without a key";
  waiting->writeStdin("x");
  ASSERT_TRUE(waiting->wait(5s));
  EXPECT_EQ(1, waiting->exitCode());
  EXPECT_EQ(kSecondInstance, waiting->out());

  // Without input it ends at once.
  auto atEof = start({"-stderr"});
  atEof->closeStdin();
  ASSERT_TRUE(atEof->wait(5s));
  EXPECT_EQ(1, atEof->exitCode());
  ASSERT_TRUE(first->running());

  // The kernel frees the lock with its holder, a kill included.
  first->signal(SIGKILL);
  ASSERT_TRUE(first->wait(5s));
  auto next = start({"-stderr"});
  ASSERT_TRUE(next->waitForOutput("Started reactor task", 20s)) << next->out() << next->err();
  next->signal(SIGTERM);
  EXPECT_TRUE(next->wait(10s));
}

}  // namespace
