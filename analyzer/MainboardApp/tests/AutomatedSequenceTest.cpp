// One automated sequence in AnalyzerCore on the simulators: the IO controller, the channel board on 3
// and the serial stream selector of four streams. The method and the automation tables go over 6120 as
// a host downloads them (automated_sequence.method): two sequence lines on streams 1 and 2 and one
// calibration line on stream 3 run before them, home on 4, runs of three seconds.
// A calibration block alone first, the program killed as soon as the commit after its run is in the
// database file: that commit is what brings the response factor, the method and the tables back after
// the restart. Then the whole automation.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PortRange.h"
#include "ShortMethod.h"
#include "SimStreamSelector.h"
#include "SimulatedIoc.h"
#include "SocatLine.h"
#include "StreamSelectorFixture.h"
#include "TempRoot.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

constexpr int kCanChannel = 3;
constexpr int kRunSeconds = 3;
constexpr int kStreams = 4;
constexpr int kExecuteCalibrationBlock = 24;
constexpr int kStartAutomation = 16;
constexpr double kLevelAmount = 50.0;  // the peak's amount at level 1 in automated_sequence.method

// What the log shows of the automation, in this order.
const std::vector<std::string> kAutomationLog = {
    "Automation start.",
    "[0] Calibration block ends",
    "SendAcceptCurrentStream: Error = 0 Stream = 1",
    "SendAcceptCurrentStream: Error = 0 Stream = 2",
    "SendAcceptCurrentStream: Error = 0 Stream = 4",  // home
    "[0] Automation completed",
};

class AutomatedSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    root.prepare("/var/halvex/trace.txt");
    ASSERT_NO_FATAL_FAILURE(configureSelector(root, SYS_STREAMER_TYPE_SERIAL_e));
    root.writeFile("/var/AnalyzerCore.ini", "SSCP:3\n");  // the selector on COM3: dev/com2 under the root
    selectorLine = std::make_unique<testsupport::SocatLine>(root, "com2", "selector");
    ASSERT_TRUE(selectorLine->ok());
    selector.start(selectorLine->fd());
    ioc.start({"--fitted", "3", "--board", "0:3"});
    can = std::make_unique<ChildProcess>(std::vector<std::string>{
        testsupport::builtProgram("CanBoardSimulator"), "--channels", std::to_string(kCanChannel), "--link",
        root.path("/dev/can")});
    ASSERT_TRUE(can->waitForOutput("linked as", 10s)) << can->out() << can->err();
  }

  void TearDown() override { selector.stop(); }

  std::unique_ptr<ChildProcess> core() const {
    return std::make_unique<ChildProcess>(std::vector<std::string>{
        testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog", "-Debug", "-logBridge", "0",
        "-UseCANserial", root.path("/dev/can")});
  }

  // A host program over 6120; its output once it ended with 0.
  std::string host(std::vector<std::string> argv, std::vector<std::string> env = {}) const {
    ChildProcess p(std::move(argv), std::move(env));
    EXPECT_TRUE(p.wait(30s)) << p.out() << p.err();
    EXPECT_EQ(0, p.exitCode()) << p.out() << p.err();
    return p.out();
  }
  std::string client(const std::string& script, const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"/usr/bin/python3", testsupport::sourcePath("analyzer/MainboardApp/tests/" + script),
                                  std::to_string(ports.port(6120))};
    argv.insert(argv.end(), args.begin(), args.end());
    return host(argv);
  }
  // "NAME VALUE" of automation_client.py's operation NAME.
  double value(const std::string& name) const {
    const std::string out = client("automation_client.py", {name});
    const auto at = out.find(name + " ");
    return at == std::string::npos ? -1.0 : std::stod(out.substr(at + name.size() + 1));
  }
  double responseFactor() const { return value("rf"); }
  int mode() const {
    const std::string out = client("automation_client.py", {"mode"});
    const auto at = out.find("mode ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 5));
  }

  testsupport::TempRoot root;
  testsupport::PortRange ports;
  std::unique_ptr<testsupport::SocatLine> selectorLine;
  sdcsim::SimStreamSelector selector{kStreams};
  testsupport::SimulatedIoc ioc;
  std::unique_ptr<ChildProcess> can;
};

// The file's content once it differs from `before` and has not changed for a while (the database's
// write task has finished a commit), or after five seconds.
std::string settled(const std::string& path, const std::string& before) {
  const auto by = std::chrono::steady_clock::now() + 5s;
  std::string now = testsupport::readFile(path);
  while (now == before && std::chrono::steady_clock::now() < by) {
    std::this_thread::sleep_for(5ms);
    now = testsupport::readFile(path);
  }
  for (std::string last; now != last && std::chrono::steady_clock::now() < by;) {
    last = now;
    std::this_thread::sleep_for(200ms);
    now = testsupport::readFile(path);
  }
  return now;
}

std::size_t bridgeRecords(const std::string& trace, const std::string& record) {
  std::size_t n = 0;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) n += line == record;
  return n;
}

TEST_F(AutomatedSequence, CalibrationSurvivesAKillThenTwoStreamsRunToIdle) {
  {
    auto first = core();
    ASSERT_NO_FATAL_FAILURE(shortmethod::store(*first, ports.port(6120), kCanChannel, kRunSeconds));
  }

  // The method and the tables downloaded and stored, then the calibration block alone; the program is
  // killed as soon as the commit after its run is in the database file.
  double before = 0;
  {
    auto analyser = core();
    ASSERT_TRUE(analyser->waitForOutput("DataStreamStopRun.", 30s)) << analyser->err();
    ASSERT_NO_FATAL_FAILURE(shortmethod::noBackflushSampling(ports.port(6120)));
    before = responseFactor();
    const std::string secondary = root.path("/var/halvex/SDBASE.DAT");
    const std::string started = testsupport::readFile(secondary);
    host({testsupport::builtProgram("paramload"),
          testsupport::sourcePath("analyzer/MainboardApp/tests/automated_sequence.method")});
    ASSERT_FALSE(HasFailure()) << analyser->err();
    // The method's closing store in both files, written to the end.
    const std::string stored = settled(secondary, started);
    ASSERT_NE(started, stored) << "the method was not stored";
    const std::size_t logBefore = analyser->err().size();
    client("analysis_client.py", {"command", std::to_string(kExecuteCalibrationBlock)});
    ASSERT_TRUE(analyser->waitForOutput("[0] Calibration block ends", 30s)) << analyser->err();
    // The commit hands its blocks to the database's write task, which writes them to the primary file
    // and then to the secondary: once the secondary has changed, the primary holds the commit.
    const auto writtenBy = std::chrono::steady_clock::now() + 5s;
    while (testsupport::readFile(secondary) == stored && std::chrono::steady_clock::now() < writtenBy) {
      std::this_thread::sleep_for(1ms);
    }
    analyser->signal(SIGKILL);
    ASSERT_TRUE(analyser->wait(10s));
    EXPECT_EQ(1u, testsupport::occurrences(analyser->err().substr(logBefore), "WriteToPersistent"))
        << "one commit in the calibration block, after its run";
  }

  auto analyser = core();
  ASSERT_TRUE(analyser->waitForOutput("Started reactor task", 20s)) << analyser->err();
  const double calibrated = responseFactor();
  EXPECT_GT(calibrated, 0.0);
  EXPECT_NE(before, calibrated) << "the calibration run's response factor was not stored";
  std::cout << "response factor " << before << " before the calibration, " << calibrated << " after the kill\n";

  ASSERT_TRUE(analyser->waitForOutput("DataStreamStopRun.", 30s)) << analyser->err();
  ASSERT_NO_FATAL_FAILURE(shortmethod::noBackflushSampling(ports.port(6120)));
  const std::size_t movesBefore = selector.commands().size();
  client("analysis_client.py", {"command", std::to_string(kStartAutomation)});
  ASSERT_TRUE(analyser->waitForOutput("Automation start.", 10s)) << analyser->err();
  // While automation runs a host cannot have the last run analysed.
  client("automation_client.py", {"analyse-refused"});
  ASSERT_TRUE(analyser->waitForOutput("[0] Automation completed", 45s)) << analyser->err();
  const auto idleBy = std::chrono::steady_clock::now() + 5s;
  int runMode = mode();
  while (runMode != 0 && std::chrono::steady_clock::now() < idleBy) runMode = mode();
  EXPECT_EQ(0, runMode) << "run control back to IDLE";
  // The factor is the level's amount over the peak's height (response by height); the automation's
  // calibration run finds the same peak with the same amount.
  EXPECT_NEAR(kLevelAmount / value("height"), calibrated, calibrated * 1e-3);
  EXPECT_NEAR(calibrated, responseFactor(), calibrated * 1e-3);

  analyser->signal(SIGTERM);
  ASSERT_TRUE(analyser->wait(20s));
  const std::string log = analyser->out() + analyser->err();
  std::size_t at = 0;
  for (const auto& line : kAutomationLog) {
    const std::size_t found = log.find(line, at);
    ASSERT_NE(std::string::npos, found) << "\"" << line << "\" after position " << at << "\n" << log;
    at = found + line.size();
  }
  // One run completed per run: the calibration and the two sequence lines.
  EXPECT_EQ(3u, bridgeRecords(testsupport::readFile(root.path("/var/halvex/trace.txt")), "B,0,0,83:"));
  const std::vector<std::string> all = selector.commands();
  const std::vector<std::string> moves(all.begin() + static_cast<std::ptrdiff_t>(movesBefore), all.end());
  EXPECT_EQ((std::vector<std::string>{"GO3", "CP", "GO1", "CP", "GO2", "CP", "GO4", "CP"}), moves);
}

}  // namespace
