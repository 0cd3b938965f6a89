// The AnalyzerCore program in a temporary root: start-up order, serial protocol from the settings,
// the help and option errors, and SIGTERM.
#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <csignal>
#include <thread>
#include <unistd.h>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

// AnalyzerCore and IocSimulator are built into the same folder as this test.
std::string programPath(const std::string& name = "AnalyzerCore") {
  // One byte stays free because readlink adds no terminating zero. The string is built from the
  // returned length n, and when the call yields nothing the folder comes from builtProgram
  // instead.
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : testsupport::builtProgram("x");
  // Everything after the last slash is replaced by name, so /build/SomeTest gives
  // /build/AnalyzerCore. This is also why the "x" of the fallback never shows in the result.
  // Without a slash, npos + 1 wraps to 0 and name alone is returned.
  return path.substr(0, path.rfind('/') + 1) + name;
}

// The arguments come by value, so the program path can be put in front without touching the
// caller's list; ChildProcess takes the program as element 0.
std::vector<std::string> program(std::vector<std::string> args) {
  args.insert(args.begin(), programPath());
  return args;
}

// The program in a sandbox root with the simulated IO controller linked as its /dev/ioc.
class AnalyzerCoreProgram : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts with its own root and
  // simulator. The root is prepared before the simulator starts.
  void SetUp() override {
    root.prepare("/var/halvex/trace.txt");
    ioc.start();
  }
  // Members are destroyed in reverse order, so the simulator goes before the root. A ChildProcess
  // local to a test body is gone before either of them.
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::SimulatedIoc ioc;
};

// Positions of the lines in the output, in the order given; fails on a missing or misplaced one.
void expectInOrder(const std::string& output, const std::vector<std::string>& lines) {
  // The search only moves forward: for the output "AB" and the lines "B", "A", the first is found
  // at 1, the search goes on from 2 and "A" is reported. Other text may stand between the lines,
  // and a line listed twice must occur twice.
  std::string::size_type at = 0;
  for (const std::string& line : lines) {
    const std::string::size_type found = output.find(line, at);
    // ASSERT leaves only this helper, which must therefore return void; the calling test is marked
    // failed but runs on.
    ASSERT_NE(std::string::npos, found) << "missing or out of order: " << line << "\n--- output:\n" << output;
    at = found + line.size();
  }
}

TEST_F(AnalyzerCoreProgram, StartsServicesInOrderAndEndsOnSigterm) {
  // The two files are the source of the identification line expected below: id 12, and a name
  // whose line breaks must be dropped, so that "MB-", "7" is logged as MB-7.
  root.writeFile("/sys/bus/platform/drivers/mainboard/mainboard.20/id", "12\n");
  root.writeFile("/sys/bus/platform/drivers/mainboard/mainboard.20/name", "MB-\n7\n");
  ChildProcess child(program({"-stderr", "-NoWatchDog"}));
  ASSERT_TRUE(child.waitForOutput("Started reactor task", 20s)) << child.out() << child.err();
  // All of standard output comes before all of standard error here, whatever the order in time.
  // The order check is thus chronological only within one stream.
  const std::string output = child.out() + child.err();
  // 4.03 plus the build number (31200) / 10^7.
  EXPECT_EQ(0u, child.out().find("AnalyzerCore version 4.0331200000\n"));
  expectInOrder(output, {"AnalyzerCore version[ 4.03] build number [31200]\n", "Build info:\n", "Date:      ",
                         "Using PlatformLayer Version: ", "Mainboard identification: id[12] name[MB-7]\n",
                         "Calling xtUML_Main\n", "Calling HRPCInit\n", "Starting GC in Osprey serial mode.\n",
                         "Calling INSTInit\n", "Calling InstModBus\n", "Calling DataStreamInit\n",
                         "Calling Start TASK PEKR\n", "Calling FTPClientInit\n", "Calling USBDiskInit\n",
                         "Calling STRSELInit\n", "Calling LCDInit\n", "Calling FieldCase Init\n",
                         "Calling FerrimontAPIInit\n", "Calling LEDS Contactor On\n",
                         "The periodic data is started, EDS correct.\n", "Started reactor task"});
  EXPECT_TRUE(testsupport::fileExists(root.path("/var/halvex/trace.txt")));
  // These records may come after the reactor line, so this waits instead of searching the copy
  // taken above.
  EXPECT_TRUE(child.waitForOutput("First periodic record taken (slot", 20s)) << "records flow";
  EXPECT_EQ(std::string::npos, child.err().find("Received IOC Error"));

  std::this_thread::sleep_for(200ms);  // the dispatch loop is running
  EXPECT_TRUE(child.waitForOutput("FRX CalibrationDataInit", 5s));  // the real archive started its tasks
  ASSERT_TRUE(child.running());
  child.signal(SIGTERM);
  ASSERT_TRUE(child.wait(10s));
  // A negative exit code stands for an end by a signal. The program is sent SIGTERM but must end
  // with SIGINT as the signal that killed it, so -2 is expected and not -15.
  EXPECT_EQ(-SIGINT, child.exitCode());
  EXPECT_NE(std::string::npos, child.err().find("Caught signal 15\n"));
}

// A newcomer reading the log must see that the fixed paths were tried under the root, not on the host.
TEST_F(AnalyzerCoreProgram, MessagesNameThePathsTriedUnderTheRoot) {
  // -NoWatchDog is left out on purpose, and the identification files are not written, so both
  // opens fail and leave their messages.
  ChildProcess child(program({"-stderr"}));
  ASSERT_TRUE(child.waitForOutput("Started reactor task", 20s)) << child.out() << child.err();
  const std::string nameFile = root.path("/sys/bus/platform/drivers/mainboard/mainboard.20/name");
  // The text searched for stops at "errno[", so the test does not depend on the error number.
  EXPECT_NE(std::string::npos, child.err().find("Unable to open " + nameFile + ", errno[")) << child.err();
  // The watchdog message need not have come by the time of the reactor line, hence a wait and not
  // a plain search.
  const std::string watchdog = "Could not open KernelWatchDog " + root.path("/dev/watchdog") + "\n";
  EXPECT_TRUE(child.waitForOutput(watchdog, 10s)) << child.err();
  child.signal(SIGTERM);
  ASSERT_TRUE(child.wait(10s));
}

// The terminate work runs on a thread of its own; its lines must reach the -LogFile file too.
TEST_F(AnalyzerCoreProgram, SignalLinesReachTheLogFile) {
  const std::string logFile = root.path("/var/halvex/AnalyzerCore.log");
  // Without -stderr the start-up marker is looked for in the log file, which is polled every 20 ms
  // until the deadline.
  ChildProcess child(program({"-NoWatchDog", "-LogFile", logFile}));
  ASSERT_TRUE(child.running());
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (testsupport::readFile(logFile).find("Started reactor task") == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << testsupport::readFile(logFile);
    std::this_thread::sleep_for(20ms);
  }
  child.signal(SIGTERM);
  ASSERT_TRUE(child.wait(10s));
  // The file is read only after the process has ended, so lines written during termination are in
  // it.
  EXPECT_NE(std::string::npos, testsupport::readFile(logFile).find("Caught signal 15\n"))
      << testsupport::readFile(logFile);
}

// One start of the program: the settings file's content, extra options and the log line that must
// result. Empty settings mean that no file is written at all, not an empty one.
struct ProtocolCase {
  const char* name;
  std::string settings;
  std::vector<std::string> args;
  std::string line;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }

// Adding WithParamInterface to the existing fixture gives the parameterised tests the same root
// and running simulator.
class ProgramSerialProtocol : public AnalyzerCoreProgram, public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(ProgramSerialProtocol, ComesFromTheSettingsUnlessDisabled) {
  if (!GetParam().settings.empty()) root.writeFile("/var/AnalyzerCore.ini", GetParam().settings);
  std::vector<std::string> args = {"-stderr", "-NoWatchDog"};
  // The options of the case follow the two fixed ones, so the third case runs with -stderr
  // -NoWatchDog -NoSerialProtocol.
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  ChildProcess child(program(args));
  ASSERT_TRUE(child.waitForOutput("Started reactor task", 20s)) << child.out() << child.err();
  EXPECT_NE(std::string::npos, child.err().find(GetParam().line)) << child.err();
  EXPECT_EQ(std::string::npos, child.err().find("error attempting to read IP parameters"));
}

// The first two cases differ only in the settings; the third shows the option giving the mode
// without serial protocol while a settings file is present.
const ProtocolCase kProtocolCases[] = {
    {"NoSettingsFile", "", {}, "Starting GC in Osprey serial mode.\n"},
    {"DisplayOnCom1", "LCDCP:1\nMBCPPRI:0\n", {}, "Starting GC without serial mode.\n"},
    {"DisabledOnTheCommandLine", "LCDCP:2\n", {"-NoSerialProtocol"}, "Starting GC without serial mode.\n"},
};

// The generator puts the case name in place of an index, as in
// ComesFromTheSettingsUnlessDisabled/NoSettingsFile. GoogleTest requires these names to be unique
// and free of spaces, so a new case needs such a name.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramSerialProtocol, ::testing::ValuesIn(kProtocolCases),
                         [](const ::testing::TestParamInfo<ProtocolCase>& info) { return std::string(info.param.name); });

// A plain TEST without the fixture, so no simulator is started and the link has nothing to open.
// The program must end by itself, since no signal is sent.
TEST(AnalyzerCoreProgramWithoutIoc, EndsWithStatus1WhenTheLinkCannotOpen) {
  testsupport::TempRoot root;
  ChildProcess child(program({"-stderr", "-NoWatchDog"}));
  ASSERT_TRUE(child.wait(20s));
  EXPECT_EQ(1, child.exitCode());
  EXPECT_NE(std::string::npos, child.err().find("IOCapi iocProtoInit: iocCommOpen failed \n")) << child.err();
}

TEST_F(AnalyzerCoreProgram, HelpEndsWithStatus1) {
  ChildProcess child(program({"-help"}));
  ASSERT_TRUE(child.wait(10s));
  EXPECT_EQ(1, child.exitCode());
  expectInOrder(child.out(), {"AnalyzerCore version ", "AnalyzerCore is the application responsible for controlling",
                              "    7: TCD\n", "ACE logging library arguments: \n"});
}

// 9 is one above the highest domain accepted. The refusal and the help are expected on standard
// output even with -stderr, and the missing xtUML line shows that start-up was not reached.
TEST_F(AnalyzerCoreProgram, InvalidDomainIsRefusedBeforeAnythingStarts) {
  ChildProcess child(program({"-stderr", "-logBridge", "9"}));
  ASSERT_TRUE(child.wait(10s));
  EXPECT_EQ(1, child.exitCode());
  expectInOrder(child.out(), {"Invalid domain number: 9\n", "AnalyzerCore is the application"});
  EXPECT_EQ(std::string::npos, child.err().find("Calling xtUML_Main"));
}

}  // namespace
