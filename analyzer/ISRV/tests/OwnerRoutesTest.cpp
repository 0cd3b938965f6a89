// The owners' routes end to end: AnalyzerCore with the simulated IO controller, a Python client over
// 6120 writing, reading and commanding each owner and checking the effect through another number.
#include <gtest/gtest.h>

#include <cstdlib>

#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "PMechFixture.h"
#include "PdbshBridge.h"
#include "PortRange.h"
#include "SimFieldCase.h"
#include "SimStreamSelector.h"
#include "SimulatedIoc.h"
#include "SocatLine.h"
#include "StreamSelectorFixture.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

std::string binDir() {
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, static_cast<std::size_t>(n > 0 ? n : 0));
  return path.substr(0, path.rfind('/') + 1);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The error log is appended by a write task of its own: its line comes within a few seconds.
template <typename F>
bool eventually(F&& done) {
  for (int i = 0; i < 100; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// AnalyzerCore on the root until its loop runs, then the client's scenario; false when either failed.
struct CoreRun {
  explicit CoreRun(const std::vector<std::string>& iocOptions = {}) {
    ioc.start(iocOptions);
    // In the root: the exports write their error files into the working folder.
    const char* root = std::getenv("ANALYZER_ROOT");
    core = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/usr/bin/env", "-C", root != nullptr ? root : ".", binDir() + "AnalyzerCore",
                                 "-stderr", "-NoWatchDog"},
        std::vector<std::string>{});
  }
  ~CoreRun() {
    core->signal(SIGTERM);
    EXPECT_TRUE(core->wait(20s));
  }
  void scenario(int port, const std::string& name, const std::string& extra = "") {
    ASSERT_TRUE(core->waitForOutput("Started reactor task", 20s)) << core->out() << core->err();
    std::vector<std::string> args{"/usr/bin/python3", testsupport::sourcePath("analyzer/ISRV/tests/owner_routes.py"),
                                  std::to_string(port), testsupport::sourcePath("analyzer/Inst/tests"), name};
    if (!extra.empty()) args.push_back(extra);
    testsupport::ChildProcess client(args);
    ASSERT_TRUE(client.wait(30s)) << client.out() << client.err();
    EXPECT_EQ(client.exitCode(), 0) << client.out() << client.err() << core->err();
  }
  testsupport::SimulatedIoc ioc;
  std::unique_ptr<testsupport::ChildProcess> core;
};

// A scenario against AnalyzerCore in a fresh root with channel 1 fitted on the simulated IO controller.
void scenarioWithChannelOne(const std::string& name, const std::string& extra = "") {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  CoreRun run({"--fitted", "1"});
  run.scenario(ports.port(6120), name, extra);
}

// Command 15 commits what the owners hold and 13 saves the settings: both are there after a restart,
// a later change is not.
TEST(OwnerRoutes, CommittedDataAndSavedSettingsSurviveARestart) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  {
    CoreRun run;
    run.scenario(ports.port(6120), "persist");
  }
  CoreRun again;
  again.scenario(ports.port(6120), "persisted");
}

// A relay selector of four streams configured in a fresh root, AnalyzerCore on the given boards, one scenario.
static void runOnRelaySelector(const std::vector<std::string>& boards, const char* scenario) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  ASSERT_NO_FATAL_FAILURE(configureSelector(root, SYS_STREAMER_TYPE_RELAYS_e));
  CoreRun run(boards);
  run.scenario(ports.port(6120), scenario);
}

// A relay selector of four streams on an extension board: 39 moves it, 58 reads where it stands.
TEST(OwnerRoutes, SelectStreamMovesAConfiguredSelector) {
  runOnRelaySelector({"--board", "0:3"}, "selector");
}

// With a configured selector run control keeps the calibration and verification blocks: their lines,
// schedules and the automation status over 6120, the service commands and the exports' state.
TEST(OwnerRoutes, AutomationTablesSchedulesAndStatusWithASelector) {
  runOnRelaySelector({"--board", "0:3"}, "automation");
}

// The application's timed relay and analog output reach the simulated extension boards: a digital
// board (the selector's outputs and the relay) and an analog board.
TEST(OwnerRoutes, ApplicationOutputsReachTheExtensionBoards) {
  runOnRelaySelector({"--board", "0:3", "--board", "1:2"}, "appio");
}

// The hardware's numbers on a digital and an analog board without a stream selector: the scan's totals
// and addresses, outputs through the queues onto the boards, inputs once per reading session, the
// mainboard's readings and limits, the selector's kind and size, the status flags.
TEST(OwnerRoutes, HardwareSignalsReadingsAndLimitsOnExtensionBoards) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  CoreRun run({"--board", "0:3", "--board", "1:2"});
  run.scenario(ports.port(6120), "hardware");
}

// The serial devices' ports written over 6120 and saved; after a restart the simulated stream selector
// and field case behind them are moved, charged and updated through 39, 42 and 41.
TEST(OwnerRoutes, SerialDevicesBehindTheirSavedPortsAnswerAfterARestart) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  ASSERT_NO_FATAL_FAILURE(configureSelector(root, SYS_STREAMER_TYPE_SERIAL_e));
  {
    CoreRun run;
    run.scenario(ports.port(6120), "ports");
  }
  // COM3 and COM4 are the devices com2 and com3 under the root.
  testsupport::SocatLine selectorLine(root, "com2", "selector");
  testsupport::SocatLine fieldCaseLine(root, "com3", "fieldcase");
  ASSERT_TRUE(selectorLine.ok() && fieldCaseLine.ok());
  sdcsim::SimStreamSelector selector(4);
  selector.inject(sdcsim::SimStreamSelector::Fault::WrongPosition, 1);
  selector.start(selectorLine.fd());
  sdcsim::SimFieldCase fieldCase;
  fieldCase.start(fieldCaseLine.fd());
  std::string image(2500, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
  root.writeFile("/var/halvex/FIELDCASE.BIN", image);
  {
    CoreRun again;
    again.scenario(ports.port(6120), "devices");
  }
  EXPECT_EQ(selector.position(), 2u);
  EXPECT_EQ(selector.commands(), (std::vector<std::string>{"GO3", "CP", "GO2", "CP"}));
  EXPECT_EQ(fieldCase.chargeRequests(), std::vector<int>{2});
  EXPECT_EQ(fieldCase.imageSize(), image.size());
  EXPECT_TRUE(fieldCase.image() == image);
  EXPECT_GE(fieldCase.ledMessages(), 1u);
  selector.stop();
  fieldCase.stop();
}

// The instrument's method, status, data sheets and commands and the detector's settings, channel 1
// fitted; the reset command reaches the host-actions seam (which only logs in a test).
TEST(OwnerRoutes, InstrumentAndDetectorTakeTheirNumbersAndCommands) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  CoreRun run({"--fitted", "1"});
  run.scenario(ports.port(6120), "instrument");
  EXPECT_TRUE(run.core->waitForOutput("host action not performed: reboot", 10s)) << run.core->err();
}

// The integrator's method rows, program tables and calibration points through its accessors: values
// read back, timed-event steps stored as the integrator's codes, refusals by limits and address.
TEST(OwnerRoutes, IntegratorTakesItsMethodRowsTablesAndPoints) {
  scenarioWithChannelOne("integrator");
}

// The temperature zones' control constants through the zones' bridge: each written alone and read back
// with the other three kept; a channel without a zone and an address outside the zones refused.
TEST(OwnerRoutes, ZoneControlConstantsReachTheTemperatureZones) {
  scenarioWithChannelOne("zones");
}

// The simulator's three data sheets through their numbers, written in service mode only, and the
// configuration read-outs beside them; the mainboard's identification comes from its file.
TEST(OwnerRoutes, DataSheetsAnswerFromTheBoardsAndTakeServiceWrites) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  root.writeFile("/sys/bus/platform/drivers/mainboard/mainboard.20/id", "12\n");
  CoreRun run({"--fitted", "1"});
  run.scenario(ports.port(6120), "sheets");
}

// The LCD's catalogue read as the LCD reads it, at each row's first channel and peak: every entry
// answers.
TEST(OwnerRoutes, LcdCatalogueEntriesAnswer) {
  scenarioWithChannelOne("lcd", PARAMETER_DICTIONARY_PY_DIR);
}

// Every number a Modbus register row carries, through a reader-plus connection as the Modbus server
// holds: each served one answers at its row's first address, the master's registers take a write,
// and the command coils run; the catalogue's numbers the instrument has no parameter for are listed in
// the scenario.
TEST(OwnerRoutes, ModbusRegisterNumbersAnswerTheModbusServersClass) {
  scenarioWithChannelOne("modbus", PARAMETER_DICTIONARY_PY_DIR);
}

// The application's results before any analysis: the sample, components, peaks, energy and stream
// results answer what the application holds, refuse writes and addresses outside their rows.
TEST(OwnerRoutes, ApplicationResultsAnswerBeforeAnyAnalysis) {
  scenarioWithChannelOne("appresults");
}

// A client's 2301 analyses the last integrated run: the analysis counter goes on and the sample carries
// the written level with the integrator's run type and calibration method; levels the application has
// no use for are refused and start nothing.
TEST(OwnerRoutes, AnalyseWriteStartsAnAnalysisAtTheWrittenLevel) {
  scenarioWithChannelOne("analyse");
}

// The error flags follow the instrument's error code: the supplies and batteries down on the simulated
// IO controller raise the low-power error (152 and 154 set), power back clears it (both drop).
TEST(OwnerRoutes, ErrorFlagsFollowAnErrorRaisedOnTheSimulator) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  CoreRun run;
  run.scenario(ports.port(6120), "errorflags");
}

// The emulator starts no stream selector, LCD or field-case task: their numbers answer all the same,
// from the settings and the domains. The emulator works in its current folder.
TEST(OwnerRoutes, EmulatorAnswersTheNumbersOfTasksItDoesNotStart) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  char here[4096] = {};
  ASSERT_NE(nullptr, ::getcwd(here, sizeof here));
  ASSERT_EQ(0, ::chdir(root.dir().c_str()));
  const std::string runtime = root.path("/runtime");
  ::mkdir(runtime.c_str(), 0700);
  {
    testsupport::ChildProcess emulator({testsupport::builtProgram("AnalyzerEmulator"), "-stderr"},
                                       {"XDG_RUNTIME_DIR=" + runtime});
    if (emulator.waitForOutput("Started reactor task", 20s)) {
      EXPECT_EQ(std::string::npos, emulator.err().find("STRSELInit"));
      EXPECT_EQ(std::string::npos, emulator.err().find("LCDInit"));
      testsupport::ChildProcess client({"/usr/bin/python3", testsupport::sourcePath("analyzer/ISRV/tests/owner_routes.py"),
                                        std::to_string(ports.port(6120)), testsupport::sourcePath("analyzer/Inst/tests"),
                                        "tasksoff"});
      EXPECT_TRUE(client.wait(30s)) << client.out() << client.err();
      EXPECT_EQ(client.exitCode(), 0) << client.out() << client.err();
    } else {
      ADD_FAILURE() << emulator.out() << emulator.err();
    }
    emulator.signal(SIGTERM);
    EXPECT_TRUE(emulator.wait(20s));
  }
  ASSERT_EQ(0, ::chdir(here));
}

// A channel board on channel 3 beside channel 1 on the simulated IO controller, AnalyzerCore on both, and
// one scenario; the board's simulator prints what the given report option asks for.
static void runBesideChannelBoard(const char* report, const char* scenario,
                                  void (*check)(testsupport::ChildProcess& board)) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  const std::string link = root.prepare("/dev/can");
  testsupport::ChildProcess board(
      {testsupport::builtProgram("CanBoardSimulator"), "--channels", "3", "--link", link, report});
  ASSERT_TRUE(board.waitForOutput("linked as", 10s)) << board.out() << board.err();
  testsupport::SimulatedIoc ioc;
  ioc.start({"--fitted", "1"});
  testsupport::ChildProcess core({binDir() + "AnalyzerCore", "-stderr", "-NoWatchDog", "-UseCANserial", link}, {});
  ASSERT_TRUE(core.waitForOutput("Started reactor task", 30s)) << core.out() << core.err();
  testsupport::ChildProcess client({"/usr/bin/python3", testsupport::sourcePath("analyzer/ISRV/tests/owner_routes.py"),
                                    std::to_string(ports.port(6120)), testsupport::sourcePath("analyzer/Inst/tests"),
                                    scenario});
  ASSERT_TRUE(client.wait(40s)) << client.out() << client.err();
  EXPECT_EQ(client.exitCode(), 0) << client.out() << client.err() << core.err();
  check(board);
  core.signal(SIGTERM);
  EXPECT_TRUE(core.wait(20s));
}

// Method values written over 6120 to a channel on a channel board reach the board as a method
// download; two writes within the download's 500 ms debounce go out together.
TEST(OwnerRoutes, ChannelBoardMethodWriteReachesTheBoard) {
  runBesideChannelBoard("--report-methods", "channelboard", [](testsupport::ChildProcess& board) {
    const std::string download = "channel 3 method received: run time 321 s, injection time 400";
    EXPECT_TRUE(board.waitForOutput(download, 10s)) << board.out();
    // The start-up sends the channel's method too; whichever download took the two writes took both.
    std::this_thread::sleep_for(1s);
    const std::string all = board.out();
    const std::string both = "run time 321 s, injection time 400\n";
    for (std::size_t at = all.find("run time 321 s"); at != std::string::npos; at = all.find("run time 321 s", at + 1)) {
      EXPECT_EQ(all.compare(at, both.size(), both), 0) << all;
    }
  });
}

// The pressure lock bands are common to all channels: a write over 6120 reads back under both numbers of
// the small band and reaches the channel board as its setting, though the board's channel was not named;
// a band below 0 is refused and never sent. The detector's smoothing reaches the board of its channel.
TEST(OwnerRoutes, LockBandsAndSmoothingReachTheChannelBoard) {
  runBesideChannelBoard("--report-settings", "boardsettings", [](testsupport::ChildProcess& board) {
    for (const char* sent : {"channel 3 setting 11 zone 7 = 400\n", "channel 3 setting 12 zone 7 = 9000\n",
                             "channel 3 setting 11 zone 7 = 300\n", "channel 3 setting 15 zone 7 = 12\n"}) {
      EXPECT_TRUE(board.waitForOutput(sent, 10s)) << sent << board.out();
    }
    EXPECT_EQ(std::string::npos, board.out().find("setting 11 zone 7 = -")) << board.out();
  });
}

TEST(OwnerRoutes, EachOwnerTakesItsWritesAndCommandsAgainstAnalyzerCore) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  std::ofstream(root.prepare("/etc/rc.d/init.d/network.conf"))
      << "HOSTNAME=before\nIPADDR=192.168.0.9\nNETMASK=255.0.0.0\nGATEWAYIP=192.168.0.1\nDHCP=yes\n";
  testsupport::SimulatedIoc ioc;
  ioc.start();
  testsupport::ChildProcess core({binDir() + "AnalyzerCore", "-stderr", "-NoWatchDog"}, {});
  ASSERT_TRUE(core.waitForOutput("Started reactor task", 20s)) << core.out() << core.err();
  testsupport::ChildProcess client({"/usr/bin/python3", testsupport::sourcePath("analyzer/ISRV/tests/owner_routes.py"),
                                    std::to_string(ports.port(6120)), testsupport::sourcePath("analyzer/Inst/tests")});
  ASSERT_TRUE(client.wait(30s)) << client.out() << client.err();
  EXPECT_EQ(client.exitCode(), 0) << client.out() << client.err();
  // The clock was set once, to the one valid list, in one write.
  const std::string all = core.out() + core.err();
  std::tm t{};
  t.tm_year = 2028 - 1900;
  t.tm_mon = 1;
  t.tm_mday = 29;
  t.tm_hour = 13;
  t.tm_min = 14;
  t.tm_sec = 15;
  t.tm_isdst = -1;
  const std::string once = "set the clock to " + std::to_string(static_cast<long long>(std::mktime(&t)));
  const std::size_t at = all.find("set the clock to ");
  EXPECT_NE(all.find(once), std::string::npos) << all;
  EXPECT_EQ(all.find("set the clock to ", at + 1), std::string::npos) << all;
  // The host name list reached the network configuration as one name; the refused one did not.
  const std::string conf = readFile(root.path("/etc/rc.d/init.d/network.conf"));
  EXPECT_NE(conf.find("=\tGC7\t"), std::string::npos) << conf;
  EXPECT_EQ(conf.find("before"), std::string::npos) << conf;
  // The addresses reached it too, with DHCP off; the factory address was not written.
  for (const char* line : {"IPADDR\t\t=\t10.0.0.5\t", "NETMASK\t\t=\t255.255.255.0\t", "GATEWAYIP\t\t=\t10.0.0.1\t",
                           "DHCP\t\t=\tno\t"}) {
    EXPECT_NE(conf.find(line), std::string::npos) << line << "\n" << conf;
  }
  // The saved slot holds its database and name; the written error number reached the error log.
  EXPECT_EQ(::access(root.path("/var/halvex/Solutions/slot3/SOLUTIONDB.DAT").c_str(), R_OK), 0);
  EXPECT_TRUE(eventually([&] { return readFile(root.path("/var/halvex/ERRORLOG.TXT")).find("4711") != std::string::npos; }))
      << readFile(root.path("/var/halvex/ERRORLOG.TXT"));
  // The restarts were asked of the host-actions seam (the client had its answers before).
  EXPECT_TRUE(eventually([&] { return (core.out() + core.err()).find("host action not performed: reboot") != std::string::npos; }))
      << core.err();
  EXPECT_TRUE(eventually([&] { return (core.out() + core.err()).find("/etc/rc.d/init.d/network restart") != std::string::npos; }))
      << core.err();
  // Passwords are never logged.
  EXPECT_EQ(all.find("Pw-4711!"), std::string::npos);
  EXPECT_EQ(all.find("usb-Pw"), std::string::npos);
  core.signal(SIGTERM);
  EXPECT_TRUE(core.wait(20s));
}

}  // namespace
