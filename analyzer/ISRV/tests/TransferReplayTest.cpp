// The PC's and host programs' transfers replayed against AnalyzerCore with its simulators: each script in
// tests/transfers/ runs once as the controlling connection, then once more as a reader on the same
// program (reads answer, writes and commands are refused and change nothing).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "OneAnalysis.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "StreamSelectorFixture.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

struct Replay {
  const char* script;
  std::vector<std::string> iocOptions;
  bool selector = false;  // a relay stream selector of four streams configured in the database
};

void PrintTo(const Replay& replay, std::ostream* os) { *os << replay.script; }

class TransferReplay : public ::testing::TestWithParam<Replay> {};

void replayAsControllerThenAsReader(const std::string& script, const testsupport::PortRange& ports) {
  for (const char* cls : {"0", "1"}) {
    testsupport::ChildProcess client(
        {"/usr/bin/python3", testsupport::sourcePath("analyzer/ISRV/tests/transfers/" + script),
         std::to_string(ports.port(6120)), testsupport::sourcePath("analyzer/Inst/tests"), cls});
    ASSERT_TRUE(client.wait(30s)) << client.out() << client.err();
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
  testsupport::ChildProcess core({testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"}, {});
  ASSERT_TRUE(core.waitForOutput("Started reactor task", 20s)) << core.out() << core.err();
  replayAsControllerThenAsReader(GetParam().script, ports);
  core.signal(SIGTERM);
  EXPECT_TRUE(core.wait(20s));
}

std::string name(const ::testing::TestParamInfo<Replay>& info) {
  std::string n = info.param.script;
  n = n.substr(0, n.find('.'));
  for (char& ch : n) {
    if (ch == '-') ch = '_';
  }
  return n;
}

INSTANTIATE_TEST_SUITE_P(Transfers, TransferReplay,
                         ::testing::Values(Replay{"application.py", {"--fitted", "1"}},
                                           Replay{"configuration.py", {"--fitted", "1", "--board", "0:3"}},
                                           Replay{"method_slots.py", {"--fitted", "1"}},
                                           Replay{"integrator.py", {"--fitted", "1"}},
                                           Replay{"events.py", {"--fitted", "1"}},
                                           Replay{"sequence.py", {"--fitted", "1", "--board", "0:3"}, true}),
                         name);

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
  // The programs themselves, as the web server runs them: the run's counter, states and method values.
  const std::vector<std::pair<const char*, std::vector<std::string>>> programs = {
      {"webjson",
       {"\"Total_run_time\": 5,", "\"Run_time\": 0,", "\"Error_code\": 0,", "\"Last_counter\": 1,",
        "\"GC_state\": \"Ready\",", "\"Auto_state\": \"Idle\",", "\"Host\": \"online\",", "\"Setpoint\": 35.0,",
        "\"Channel3\": {", "\"Setpoint\": 80.0,", "\"Setpoint\": 45.0,"}},
      {"webstatus",
       {">Channel 1<", ">Channel 3<", "Channel 4 not installed", "> 40.0<", "> 80.0<", "> 45.0<", "> 35.0<",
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
