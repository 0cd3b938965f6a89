// webjson end to end against AnalyzerCore with a value fixture (run control and the application answer
// their own numbers), against AnalyzerCore without one (the simulated instrument answers), and against
// the 6120 server over the stand-in, which answers every number from it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "SimulatedIoc.h"
#include "PortRange.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

const char kNoServer[] = "{\n    \"ErrorCode\": 10053,\n    \"Msg\": \"Unable to connect to GC!\"\n}\n";

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The time line varies: its format is checked and it is replaced by the golden file's placeholder.
std::string withoutTime(const std::string& document) {
  static const std::regex time(R"(\n    "GC_time": "[0-9]{1,2}-[0-9]{1,2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}",\n)");
  return std::regex_replace(document, time, "\n    \"GC_time\": \"D-M-YYYY hh:mm:ss\",\n",
                            std::regex_constants::format_first_only);
}

class WebjsonRun : public ::testing::Test {
 protected:
  // An empty fixture: every value comes from AnalyzerCore and the simulated IO controller.
  void startCore(const std::string& fixture = testsupport::sourcePath("web/tests/fixtures/status_fixture.json"),
                 const std::vector<std::string>& iocOptions = {}) {
    root_.prepare("/var/halvex/trace.txt");
    ioc_.start(iocOptions);
    std::vector<std::string> environment;
    if (!fixture.empty()) environment.push_back("ANALYZER_PS_FIXTURE=" + fixture);
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"}, environment);
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
  }
  // The 6120 server over the parameter-server stand-in, every value from the fixture.
  void startPeer(const std::string& fixture) {
    root_.prepare("/var/halvex/trace.txt");
    peer_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("IsrvStandInPeer")},
        std::vector<std::string>{"ANALYZER_PS_FIXTURE=" + fixture, "ANALYZER_PS_LOG=" + root_.path("/ps.log")});
    ASSERT_TRUE(peer_->waitForOutput("ready", 20s)) << peer_->out() << peer_->err();
  }
  void TearDown() override {
    if (core_) {
      core_->signal(SIGTERM);
      EXPECT_TRUE(core_->wait(20s));
    }
    if (peer_) {
      peer_->closeStdin();
      EXPECT_TRUE(peer_->wait(20s));
    }
  }
  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<testsupport::ChildProcess> core_;
  std::unique_ptr<testsupport::ChildProcess> peer_;
};

const char kStatusFixture[] = "web/tests/fixtures/status_fixture.json";
// AnalyzerCore's document: idle run control, no stream selector and no analysis yet; the rest from the fixture.
const char kCoreGolden[] = "web/tests/fixtures/status_core_golden.json";

// Every field as the fixture sets it, run delay, calibration run and alarm included.
TEST_F(WebjsonRun, StatusDocumentOfTheFixtureThroughTheStandIn) {
  startPeer(testsupport::sourcePath(kStatusFixture));
  testsupport::ChildProcess run({testsupport::builtProgram("webjson")});
  ASSERT_TRUE(run.wait(20s));
  EXPECT_EQ(run.exitCode(), 0) << run.err();
  EXPECT_EQ(withoutTime(run.out()), readFile(testsupport::sourcePath("web/tests/fixtures/status_golden.json")))
      << run.out() << run.err();
}

TEST_F(WebjsonRun, StatusDocumentEqualsGoldenFileAndJqParsesIt) {
  startCore();
  testsupport::ChildProcess run({testsupport::builtProgram("webjson")});
  ASSERT_TRUE(run.wait(20s));
  EXPECT_EQ(run.exitCode(), 0) << run.err();
  EXPECT_EQ(withoutTime(run.out()), readFile(testsupport::sourcePath(kCoreGolden))) << run.out() << run.err();
  std::ofstream(root_.path("/status.json")) << run.out();
  testsupport::ChildProcess jq({"/usr/bin/jq", "-e", ".Channel3.TCD.State", root_.path("/status.json")});
  ASSERT_TRUE(jq.wait(10s));
  EXPECT_EQ(jq.exitCode(), 0) << jq.err();
  EXPECT_EQ(jq.out(), "\"On\"\n");
}

std::string jq(const std::string& filter, const std::string& file) {
  testsupport::ChildProcess run({"/usr/bin/jq", "-r", filter, file});
  EXPECT_TRUE(run.wait(10s));
  EXPECT_EQ(run.exitCode(), 0) << filter << ": " << run.err();
  return run.out();
}

// No preset: the channels are those the simulated IO controller has fitted (2 and 3), the state is the
// instrument's own after its start (the flush cycle that follows it), and the temperatures are the
// simulated zones' near their 30 C start, at the default method's set points.
TEST_F(WebjsonRun, StatusDocumentOfTheSimulatedInstrumentsOwnState) {
  startCore("", {"--fitted", "6"});
  const std::string document = root_.path("/status.json");
  std::string state;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (state != "Flushing\n" && std::chrono::steady_clock::now() < deadline) {
    testsupport::ChildProcess run({testsupport::builtProgram("webjson")});
    ASSERT_TRUE(run.wait(20s));
    ASSERT_EQ(run.exitCode(), 0) << run.err();
    std::ofstream(document) << run.out();
    state = jq(".GC_state", document);
    if (state != "Flushing\n") std::this_thread::sleep_for(200ms);
  }
  ASSERT_EQ("Flushing\n", state) << readFile(document);
  EXPECT_EQ("Channel2,Channel3\n", jq("[keys_unsorted[] | select(startswith(\"Channel\"))] | join(\",\")", document))
      << readFile(document);
  EXPECT_EQ("true\n", jq("[.Channel2, .Channel3, {Column_temp: .Sample_line_temp}] | map(.Column_temp)"
                          " | all(.Setpoint == 30.0 and .Actual > 27.0 and .Actual < 33.0)",
                          document))
      << readFile(document);
  EXPECT_EQ("Idle\n", jq(".Auto_state", document));
}

// The same document with an error standing: its text is the error catalogue's wording.
TEST_F(WebjsonRun, StandingErrorIsWordedByTheErrorCatalogue) {
  const std::string noError = "\"parameter\": 132,\n   \"real\": -1.0,\n   \"integer\": -1\n";
  std::string fixture = readFile(testsupport::sourcePath(kStatusFixture));
  const std::size_t at = fixture.find(noError);
  ASSERT_NE(at, std::string::npos);
  fixture.replace(at, noError.size(), "\"parameter\": 132,\n   \"real\": 21007.0,\n   \"integer\": 21007\n");
  const std::string fixturePath = root_.path("/status_error_fixture.json");
  std::ofstream(fixturePath) << fixture;

  std::string golden = readFile(testsupport::sourcePath(kCoreGolden));
  const std::string noErrorLines = "    \"Error_code\": -1,\n    \"Error_str\": \"\",\n";
  const std::size_t line = golden.find(noErrorLines);
  ASSERT_NE(line, std::string::npos);
  golden.replace(line, noErrorLines.size(),
                 "    \"Error_code\": 21007,\n"
                 "    \"Error_str\": \"Critical error 21007 'Pressure fault' on channel 1  \",\n");

  startCore(fixturePath);
  testsupport::ChildProcess run({testsupport::builtProgram("webjson")});
  ASSERT_TRUE(run.wait(20s));
  EXPECT_EQ(run.exitCode(), 0) << run.err();
  EXPECT_EQ(withoutTime(run.out()), golden) << run.out() << run.err();
}

// The document still tells a web page what failed; the status tells a script.
TEST_F(WebjsonRun, NoServerGivesTheConnectDocumentAndAFailingStatus) {
  testsupport::ChildProcess run({testsupport::builtProgram("webjson"), "-t"});
  ASSERT_TRUE(run.wait(20s));
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_EQ(run.out(), kNoServer);
  EXPECT_NE(run.err().find("EstablishConnection An error occured while connecting to the GC."), std::string::npos);
}

TEST_F(WebjsonRun, HundredTenRunsAtOnceEachWholeDocument) {
  startCore();
  const std::string golden = readFile(testsupport::sourcePath(kCoreGolden));
  std::vector<std::unique_ptr<testsupport::ChildProcess>> runs;
  for (int i = 0; i < 110; ++i)
    runs.push_back(std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("webjson")}));
  int whole = 0, refused = 0;
  for (auto& r : runs) {
    ASSERT_TRUE(r->wait(30s));
    const std::string out = r->out();
    if (withoutTime(out) == golden) {
      EXPECT_EQ(r->exitCode(), 0);
      ++whole;
    } else {
      EXPECT_EQ(r->exitCode(), 1);
      EXPECT_EQ(out, kNoServer) << r->err();
      ++refused;
    }
  }
  EXPECT_GT(whole, 0);
  EXPECT_EQ(whole + refused, 110);
}

}  // namespace
