// The emulator as `make run` starts it (tools/run-emulator.sh, default configuration, its method applied
// with paramload) analysing continuously: for two consecutive results, the composition it logged
// against the normalised concentrations and energy results over 6120 and emcalc, and the real clients
// webjson and mbpoll.
// The folder is prepared beforehand (the script keeps what it finds) with the shipped gas and method
// compressed in time (CompressedFolder.h).
#include "CompressedFolder.h"
#include "EmulatorFolder.h"
#include "SimGas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

using Composition = std::map<std::string, double>;

// The normalised components in the method's application order (their step numbers 1-10 over 6120).
const char* const kComponents[] = {"C1", "C2", "C3", "iC4", "nC4", "iC5", "nC5", "nC6", "N2", "CO2"};
constexpr unsigned long kNormConc = 2233, kSuperiorCV = 2266, kWobbe = 2265, kCounter = 2202, kState = 102;
constexpr long kRun = 2, kReady = 4;

// "Simulated gas run N: CODE PCT ..." lines in the order logged.
std::vector<std::pair<int, Composition>> loggedRuns(const std::string& log) {
  std::vector<std::pair<int, Composition>> runs;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string::size_type at = line.find("Simulated gas run ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 18));
    int run = 0;
    char colon = 0;
    words >> run >> colon;
    Composition gas;
    std::string code;
    double pct = 0;
    while (words >> code >> pct) gas[code] = pct;
    runs.emplace_back(run, gas);
  }
  return runs;
}

// The worst deviation of the measured from the logged composition, as a share of its tolerance
// (0.5 % relative from 1 mol % on, 2 % below): at most 1 passes.
double worstShareOfTolerance(const Composition& logged, const Composition& measured, std::string* which) {
  double worst = 0;
  for (const auto& [code, pct] : logged) {
    const auto m = measured.find(code);
    const double got = m == measured.end() ? 0 : m->second;
    const double tolerance = (pct >= 1.0 ? 0.005 : 0.02) * pct;
    const double share = std::fabs(got - pct) / tolerance;
    if (share > worst) {
      worst = share;
      *which = code + " logged " + std::to_string(pct) + " read " + std::to_string(got);
    }
  }
  return worst;
}

// emcalc on a composition at the method's energy conditions: its printed results by name.
std::map<std::string, double> emcalc(const std::string& folder, const Composition& gas) {
  const std::string file = folder + "/gas.txt";
  {
    std::ofstream out(file);
    for (const auto& [code, pct] : gas) out << code << " " << pct << "\n";
  }
  ChildProcess run({testsupport::builtProgram("emcalc"), "--method", "iso1995", "--combustion-temperature", "25",
                    "--metering-temperature", "20", "--pressure", "1.01325", "--constants",
                    testsupport::sourcePath("data/component-constants"), file});
  EXPECT_TRUE(run.wait(20s)) << run.out() << run.err();
  EXPECT_EQ(0, run.exitCode()) << run.err();
  std::map<std::string, double> results;
  // Line by line: a result without a value for this gas prints as nan.
  std::istringstream lines(run.out());
  std::string line;
  while (std::getline(lines, line)) {
    const std::string::size_type space = line.find(' ');
    if (space != std::string::npos) results[line.substr(0, space)] = std::strtod(line.c_str() + space + 1, nullptr);
  }
  return results;
}

// One status document of webjson: the text, or empty on failure.
std::string webjsonStatus() {
  ChildProcess run({testsupport::builtProgram("webjson")});
  EXPECT_TRUE(run.wait(20s)) << run.out() << run.err();
  EXPECT_EQ(0, run.exitCode()) << run.err();
  return run.out();
}

bool runningOrReady(const std::string& status) {
  return status.find("\"GC_state\": \"Running") != std::string::npos ||
         status.find("\"GC_state\": \"Ready\"") != std::string::npos;
}

// webjson's status document once the instrument runs or is ready again: a result appears while it is
// not ready after a run (its pressure settling again) before the next run starts.
std::string webjsonStatusRunningOrReady() {
  const auto until = std::chrono::steady_clock::now() + 20s;
  std::string status = webjsonStatus();
  while (!runningOrReady(status) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(200ms);
    status = webjsonStatus();
  }
  return status;
}

long jsonInteger(const std::string& document, const std::string& key) {
  const std::string::size_type at = document.find("\"" + key + "\": ");
  if (at == std::string::npos) return -1;
  return std::stol(document.substr(at + key.size() + 4));
}

// mbpoll's one poll of five floats from holding register 1 (40001): the values, in order.
std::vector<double> mbpollFive(int port) {
  ChildProcess run({"/usr/bin/mbpoll", "-m", "tcp", "-p", std::to_string(port), "-a", "1", "-t", "4:float", "-r", "1", "-c",
                    "5", "-1", "127.0.0.1"});
  EXPECT_TRUE(run.wait(20s)) << run.out() << run.err();
  EXPECT_EQ(0, run.exitCode()) << run.out() << run.err();
  std::vector<double> values;
  std::istringstream lines(run.out());
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != '[') continue;
    values.push_back(std::stod(line.substr(line.find(']') + 2)));
  }
  return values;
}

class EmulatorAnalyses : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access("/usr/bin/mbpoll", X_OK) != 0) GTEST_SKIP() << "mbpoll is not installed (tools/install-deps.sh)";
    folder_ = root_.dir() + "/emulator";
    runtime_ = root_.dir() + "/runtime";
    ASSERT_EQ(0, ::mkdir(runtime_.c_str(), 0700));
  }
  // The emulator's log so far (it logs on standard error as well as to its file).
  std::string log() const { return script_->out() + script_->err(); }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  std::string folder_, runtime_;
  std::unique_ptr<ChildProcess> script_;
};

TEST_F(EmulatorAnalyses, ResultsMatchTheSimulatedGasAndReachTheRealClients) {
  ASSERT_NO_FATAL_FAILURE(emutest::prepareCompressedFolder(folder_));
  const std::string program = testsupport::builtProgram("AnalyzerEmulator");
  const auto started = std::chrono::steady_clock::now();
  script_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/bin/bash", testsupport::sourcePath("tools/run-emulator.sh"),
                               program.substr(0, program.rfind("/bin/"))},
      std::vector<std::string>{"EMULATOR_FOLDER=" + folder_, "XDG_RUNTIME_DIR=" + runtime_});
  ASSERT_TRUE(script_->waitForOutput("make run: natural-gas.method applied with paramload", 90s))
      << script_->out() << script_->err();

  emutest::Connection gc;
  ASSERT_EQ(0u, gc.status());
  // Ready (4), or already running (2): the automation starts its first run as soon as the instrument
  // is ready, and from then on it is running but for the few seconds between runs.
  long state = -1;
  while (std::chrono::steady_clock::now() - started < 120s) {
    state = gc.readInt(kState);
    if (state == kReady || state == kRun) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(state == kReady || state == kRun) << "neither ready nor running within 120 s: " << state;

  // Two consecutive results; each is compared with the last two runs logged when it appears (the next
  // run may have started by then), the better fit being its run.
  long counter = gc.readInt(kCounter);
  int previousRun = -1;
  std::string previousStatus;
  std::vector<double> previousModbus;
  for (int result = 0; result < 2; ++result) {
    SCOPED_TRACE("result " + std::to_string(result + 1));
    const auto waitFrom = std::chrono::steady_clock::now();
    long now = counter;
    while (now == counter && std::chrono::steady_clock::now() - waitFrom < 90s) {
      std::this_thread::sleep_for(200ms);
      now = gc.readInt(kCounter);
    }
    ASSERT_EQ(counter + 1, now) << "no result within 90 s (a result is due about every 14 s)";
    counter = now;
    Composition measured;
    for (unsigned long step = 1; step <= 10; ++step) measured[kComponents[step - 1]] = gc.readReal(kNormConc, 0, step);
    const double cv = gc.readReal(kSuperiorCV), wobbe = gc.readReal(kWobbe);
    const std::string status = webjsonStatusRunningOrReady();
    const std::vector<double> modbus = mbpollFive(ports_.port(502));
    ASSERT_EQ(counter, gc.readInt(kCounter)) << "a further result arrived while reading this one";

    const auto runs = loggedRuns(log());
    ASSERT_FALSE(runs.empty()) << log();
    std::size_t best = runs.size() - 1;
    std::string bestWorst;
    double bestShare = worstShareOfTolerance(runs[best].second, measured, &bestWorst);
    if (runs.size() >= 2) {
      std::string worst;
      const double share = worstShareOfTolerance(runs[runs.size() - 2].second, measured, &worst);
      if (share < bestShare) {
        best = runs.size() - 2;
        bestShare = share;
        bestWorst = worst;
      }
    }
    const auto& [run, logged] = runs[best];
    EXPECT_LE(bestShare, 1.0) << "run " << run << ": " << bestWorst;
    if (previousRun >= 0) {
      EXPECT_EQ(previousRun + 1, run) << "the results are not of consecutive runs";
    }
    previousRun = run;

    const auto reference = emcalc(root_.dir(), logged);
    ASSERT_TRUE(reference.count("ISOHs") && reference.count("EMWobbe"));
    EXPECT_NEAR(reference.at("ISOHs"), cv, 0.0005 * reference.at("ISOHs")) << "superior calorific value, run " << run;
    EXPECT_NEAR(reference.at("EMWobbe"), wobbe, 0.0005 * reference.at("EMWobbe")) << "Wobbe index, run " << run;

    // webjson's status document.
    EXPECT_TRUE(runningOrReady(status)) << status;
    EXPECT_NE(std::string::npos, status.find("\"Channel1\": {")) << status;
    EXPECT_NE(std::string::npos, status.find("\"Channel2\": {")) << status;
    if (!previousStatus.empty()) {
      EXPECT_EQ(jsonInteger(previousStatus, "Last_counter") + 1, jsonInteger(status, "Last_counter")) << status;
    }
    previousStatus = status;

    // Modbus 40001-40010: superior calorific value, Wobbe index, relative density, methane, counter.
    ASSERT_EQ(5u, modbus.size());
    EXPECT_NEAR(cv, modbus[0], 1e-4 * cv);
    EXPECT_NEAR(wobbe, modbus[1], 1e-4 * wobbe);
    EXPECT_GT(modbus[2], 0.5);
    EXPECT_LT(modbus[2], 0.7);
    EXPECT_NEAR(measured["C1"], modbus[3], 1e-4 * measured["C1"]);
    EXPECT_EQ(static_cast<double>(counter), modbus[4]);
    if (!previousModbus.empty()) {
      EXPECT_EQ(previousModbus[4] + 1, modbus[4]);
      EXPECT_NE(previousModbus[0], modbus[0]) << "the calorific value did not change between two cycles";
    }
    previousModbus = modbus;
  }

  script_->signal(SIGINT);
  EXPECT_TRUE(script_->wait(15s));
  EXPECT_EQ(0, script_->exitCode()) << script_->err();
}

}  // namespace
