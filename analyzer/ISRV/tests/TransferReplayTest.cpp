// The PC's and host programs' transfers replayed against AnalyzerCore with its simulators: each script in
// tests/transfers/ runs once as the controlling connection, then once more as a reader on the same
// program (reads answer, writes and commands are refused and change nothing). The results uploads get a
// channel board and a short stored method, so that the first controller's replay can run the analysis
// that all three read; the events get them so that the instrument is operational, as the PC's
// reconditioning needs.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "LcdPanelSim.h"
#include "NeighbourDoubles.h"
#include "OneAnalysis.h"
#include "PortRange.h"
#include "ShortMethod.h"
#include "SimulatedIoc.h"
#include "SocatLine.h"
#include "StreamSelectorFixture.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

struct Replay {
  const char* script;
  std::vector<std::string> iocOptions;
  bool selector = false;  // a relay stream selector of four streams configured in the database
  bool analysis = false;  // a channel board on 3 and a short method: operational, a replay could run an analysis
  void (*checkCore)(const std::string& output) = nullptr;  // what AnalyzerCore logged over both runs
  bool display = false;  // a display panel on the LCD's port, redrawn during the replay only when asked
};

// The clock list of the controller's run reached the host-actions seam as one valid time, once: the
// reader's list and the list of a date that does not exist never did.
void clockSetOnce(const std::string& output) {
  std::tm t{};
  t.tm_year = 2031 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 31;
  t.tm_hour = 10;
  t.tm_min = 20;
  t.tm_sec = 30;
  t.tm_isdst = -1;
  const std::string set = "set the clock to ";
  const std::size_t at = output.find(set);
  EXPECT_NE(output.find(set + std::to_string(static_cast<long long>(std::mktime(&t)))), std::string::npos) << output;
  EXPECT_EQ(output.find(set, at + 1), std::string::npos) << output;
}

constexpr int kCanChannel = 3;
constexpr int kRunSeconds = 3;
const std::vector<std::string> kChannelBoardIoc = {"--fitted", "3", "--board", "0:3"};
// The display on COM3 (dev/com2 under the root); its own redraws 255 s apart, so that within a replay
// only a redraw asked for reaches it.
constexpr int kDisplayPort = 3;
constexpr int kDisplayRefreshSeconds = 255;

// A first start sets the display up as a PC's configuration does (display_port.py); the next start
// drives it.
void setUpDisplay(const std::vector<std::string>& argv, const testsupport::PortRange& ports) {
  testsupport::ChildProcess first(argv, {});
  ASSERT_TRUE(first.waitForOutput("Started reactor task", 20s)) << first.out() << first.err();
  testsupport::ChildProcess setup(
      {"/usr/bin/python3", testsupport::sourcePath("analyzer/ISRV/tests/transfers/display_port.py"),
       std::to_string(ports.port(6120)), testsupport::sourcePath("analyzer/Inst/tests"), "0",
       std::to_string(kDisplayPort), std::to_string(kDisplayRefreshSeconds)},
      {});
  ASSERT_TRUE(setup.wait(30s)) << setup.out() << setup.err();
  ASSERT_EQ(setup.exitCode(), 0) << setup.out() << setup.err();
  first.signal(SIGTERM);
  ASSERT_TRUE(first.wait(20s));
}

// The application download's display rows 1-4 (parameters 2201-2204) are on lines 2, 3, 4 and 1; without
// a label file the panel shows the parameter's number. The panel was blank before the replay, and its own
// redraw is minutes away: only the download's refresh command can have drawn them.
void displayShowsTheDownloadedRows(const LcdPanelSim& panel) {
  const std::array<std::string, 4> starts = {"2204 ", "2201 ", "2202 ", "2203 "};
  const auto rowsShown = [&](const LcdPanelSim::Shown& shown) {
    for (std::size_t k = 0; k < starts.size(); ++k) {
      if (shown.lines[k].rfind(starts[k], 0) != 0) return false;
    }
    return true;
  };
  const bool shown = panel.waitFor(rowsShown, 3s);
  std::string lines;
  for (const auto& line : panel.shown().lines) lines += "[" + line + "]";
  EXPECT_TRUE(shown) << lines;
}

// A channel board on 3 and the short method stored (ShortMethod.h); `argv` gets the board's line.
void addChannelBoard(const testsupport::TempRoot& root, const testsupport::PortRange& ports,
                     std::vector<std::string>& argv, std::unique_ptr<testsupport::ChildProcess>& can) {
  doubles::reset();
  doubles::setResult("GetSoftwareVersion", 4.03);
  can = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
      testsupport::builtProgram("CanBoardSimulator"), "--channels", std::to_string(kCanChannel), "--link",
      root.path("/dev/can")});
  ASSERT_TRUE(can->waitForOutput("linked as", 10s)) << can->out() << can->err();
  argv.insert(argv.end(), {"-UseCANserial", root.path("/dev/can")});
  testsupport::ChildProcess first(argv, {});
  ASSERT_NO_FATAL_FAILURE(shortmethod::store(first, ports.port(6120), kCanChannel, kRunSeconds));
}

void PrintTo(const Replay& replay, std::ostream* os) { *os << replay.script; }

class TransferReplay : public ::testing::TestWithParam<Replay> {};

void replayAsControllerThenAsReader(const std::string& script, const testsupport::PortRange& ports,
                                    std::chrono::seconds wait = 30s, const std::vector<std::string>& env = {}) {
  for (const char* cls : {"0", "1"}) {
    std::vector<std::string> environment{"EMCALC=" + testsupport::builtProgram("emcalc")};
    environment.insert(environment.end(), env.begin(), env.end());
    testsupport::ChildProcess client(
        {"/usr/bin/python3", testsupport::sourcePath("analyzer/ISRV/tests/transfers/" + script),
         std::to_string(ports.port(6120)), testsupport::sourcePath("analyzer/Inst/tests"), cls},
        environment);
    ASSERT_TRUE(client.wait(wait)) << client.out() << client.err();
    EXPECT_EQ(client.exitCode(), 0) << script << " class " << cls << "\n" << client.out() << client.err();
    if (client.exitCode() == 0) std::cout << client.out();
  }
}

TEST_P(TransferReplay, AsControllerThenAsReader) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  if (GetParam().selector) {
    ASSERT_NO_FATAL_FAILURE(configureSelector(root, SYS_STREAMER_TYPE_RELAYS_e));
  }
  testsupport::SimulatedIoc ioc;
  ASSERT_NO_FATAL_FAILURE(ioc.start(GetParam().iocOptions));
  // In the root: a run's exports write their error files into the working folder.
  std::vector<std::string> argv{"/usr/bin/env", "-C", root.dir(), testsupport::builtProgram("AnalyzerCore"),
                                "-stderr", "-NoWatchDog"};
  std::unique_ptr<testsupport::ChildProcess> can;
  std::unique_ptr<testsupport::SocatLine> displayLine;
  std::unique_ptr<LcdPanelSim> panel;
  if (GetParam().display) {
    ASSERT_NO_FATAL_FAILURE(setUpDisplay(argv, ports));
    displayLine = std::make_unique<testsupport::SocatLine>(root, "com2", "panel");
    ASSERT_TRUE(displayLine->ok());
    panel = std::make_unique<LcdPanelSim>(displayLine->fd());
  }
  if (GetParam().analysis) {
    ASSERT_NO_FATAL_FAILURE(addChannelBoard(root, ports, argv, can));
  }
  testsupport::ChildProcess core(argv, {});
  ASSERT_TRUE(core.waitForOutput("Started reactor task", 20s)) << core.out() << core.err();
  // Operational, the instrument stops the data stream; a run asked for before would be dropped.
  if (GetParam().analysis) {
    ASSERT_TRUE(core.waitForOutput("DataStreamStopRun.", 30s)) << core.err();
  }
  if (panel != nullptr) {
    // The display task set the contrast and drew its first lines, blank (no rows yet): the port is in use.
    ASSERT_TRUE(panel->waitFor([](const LcdPanelSim::Shown& shown) { return shown.contrast >= 0; }, 10s))
        << core.err();
    for (const auto& line : panel->shown().lines) EXPECT_EQ(line.find_first_not_of(' '), std::string::npos) << line;
  }
  replayAsControllerThenAsReader(GetParam().script, ports);
  if (panel != nullptr) displayShowsTheDownloadedRows(*panel);
  core.signal(SIGTERM);
  EXPECT_TRUE(core.wait(20s));
  if (GetParam().checkCore != nullptr) GetParam().checkCore(core.out() + core.err());
}

std::string name(const ::testing::TestParamInfo<Replay>& info) {
  std::string n = info.param.script;
  n = n.substr(0, n.find('.'));
  if (info.param.display) n += "_with_display";
  for (char& ch : n) {
    if (ch == '-') ch = '_';
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(Transfers, TransferReplay,
                         ::testing::Values(Replay{"application.py", {"--fitted", "1"}},
                                           Replay{"application.py", {"--fitted", "1"}, false, false, nullptr, true},
                                           Replay{"configuration.py", {"--fitted", "1", "--board", "0:3"}},
                                           Replay{"method_slots.py", {"--fitted", "1"}},
                                           Replay{"integrator.py", {"--fitted", "1"}},
                                           Replay{"events.py", kChannelBoardIoc, false, true},
                                           Replay{"sequence.py", {"--fitted", "1", "--board", "0:3"}, true},
                                           Replay{"automation_status.py", {"--fitted", "1"}, false, false, clockSetOnce},
                                           Replay{"site_info.py", {"--fitted", "1"}},
                                           Replay{"modbus_table.py", {"--fitted", "1"}},
                                           Replay{"export_settings.py", {"--fitted", "1"}}),
                         name);

// The results uploads after one analysis, on one program with a relay stream selector: the stream
// upload's controller configures the test gas, puts single runs on stream 2 and starts the run; the
// application's and the energy-metering results' controllers then replay on that run
// (TRANSFER_SHARED_RUN: they start none of their own), each script followed by its reader.
TEST(TransferReplayResults, StreamApplicationAndEnergyUploadsOfOneRun) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  ASSERT_NO_FATAL_FAILURE(configureSelector(root, SYS_STREAMER_TYPE_RELAYS_e));
  testsupport::SimulatedIoc ioc;
  ASSERT_NO_FATAL_FAILURE(ioc.start(kChannelBoardIoc));
  // In the root: a run's exports write their error files into the working folder.
  std::vector<std::string> argv{"/usr/bin/env", "-C", root.dir(), testsupport::builtProgram("AnalyzerCore"),
                                "-stderr", "-NoWatchDog"};
  std::unique_ptr<testsupport::ChildProcess> can;
  ASSERT_NO_FATAL_FAILURE(addChannelBoard(root, ports, argv, can));
  testsupport::ChildProcess core(argv, {});
  ASSERT_TRUE(core.waitForOutput("Started reactor task", 20s)) << core.out() << core.err();
  // Operational, the instrument stops the data stream; a run asked for before would be dropped.
  ASSERT_TRUE(core.waitForOutput("DataStreamStopRun.", 30s)) << core.err();
  ASSERT_NO_FATAL_FAILURE(shortmethod::noBackflushSampling(ports.port(6120)));
  bool first = true;
  for (const char* script : {"stream_results.py", "application_results.py", "energy_results.py"}) {
    SCOPED_TRACE(script);
    replayAsControllerThenAsReader(script, ports, first ? 90s : 30s,
                                   first ? std::vector<std::string>{} : std::vector<std::string>{"TRANSFER_SHARED_RUN=1"});
    first = false;
  }
  core.signal(SIGTERM);
  EXPECT_TRUE(core.wait(20s));
}

// The uploads a PC and the web programs make after one finished analysis on the simulators with a channel
// board: the status poll's lists and the web programs' parameter maps, then webjson and webstatus themselves.
TEST(TransferReplayAfterOneRun, UploadsAndWebProgramsCarryTheRun) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::OneAnalysis analysis(root, ports);
  ASSERT_NO_FATAL_FAILURE(analysis.startSimulators());
  ASSERT_NO_FATAL_FAILURE(analysis.prepareMethod());
  auto core = analysis.core();
  ASSERT_TRUE(core->waitForOutput("Started reactor task", 20s)) << core->out() << core->err();
  const long before = testsupport::OneAnalysis::fileSize(root.path("/var/halvex/ANALYSIS.DAT"));
  const std::string run = analysis.runOnce(*core);
  ASSERT_FALSE(HasFailure()) << run;
  analysis.waitForResults(before);
  for (const char* script : {"status_upload.py", "webjson_status.py", "webstatus_status.py"}) {
    replayAsControllerThenAsReader(script, ports);
  }
  // The programs themselves, as the web server runs them: the run's counter, states and method values
  // (ShortMethod.h's set points on channels 1 and 2, channel 3's board at its defaults).
  const std::vector<std::pair<const char*, std::vector<std::string>>> programs = {
      {"webjson",
       {"\"Total_run_time\": 3,", "\"Run_time\": 0,", "\"Error_code\": 0,", "\"Last_counter\": 1,",
        "\"GC_state\": \"Ready\",", "\"Auto_state\": \"Idle\",", "\"Host\": \"online\",", "\"Setpoint\": 35.0,",
        "\"Channel3\": {", "\"Setpoint\": 80.0,", "\"Setpoint\": 33.0,"}},
      {"webstatus",
       {">Channel 1<", ">Channel 3<", "Channel 4 not installed", "> 32.0<", "> 80.0<", "> 33.0<", "> 35.0<",
        ">Ready<", ">Idle<"}},
  };
  for (const auto& [program, expected] : programs) {
    testsupport::ChildProcess web({testsupport::builtProgram(program)});
    ASSERT_TRUE(web.wait(20s)) << program;
    EXPECT_EQ(web.exitCode(), 0) << program << "\n" << web.err();
    std::string missing;
    for (const auto& text : expected) {
      if (web.out().find(text) == std::string::npos) missing += " [" + text + "]";
    }
    EXPECT_TRUE(missing.empty()) << program << " lacks" << missing << "\n" << web.out();
  }
  core->signal(SIGTERM);
  EXPECT_TRUE(core->wait(20s));
}

}  // namespace
