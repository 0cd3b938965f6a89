// The emulator as `make run` starts it (tools/run-emulator.sh, default configuration, its method applied
// with paramload) analysing continuously: for two consecutive results, the composition it logged
// against the normalised concentrations and energy results over 6120 and emcalc, and the real clients
// webjson and mbpoll.
// The folder is prepared beforehand (the script keeps what it finds) with the shipped gas and method
// compressed in time (CompressedFolder.h). ResultChain (below) runs the whole chain from a
// calibration run to the stream records on a steady gas.
#include "CompressedFolder.h"
#include "EmulatorFolder.h"
#include "SimGas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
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
  ChildProcess run({testsupport::builtProgram("emcalc"), "--all", "--method", "iso1995", "--combustion-temperature", "25",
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

// ---- The result chain in one piece -------------------------------------------------------------------
// A calibration run and an analysis run of a steady gas on the emulator, through the integrator task,
// normalisation and the energy-metering cycle, down to the stream records, all read over 6120; the
// same run recalculated by run control into two more streams with other energy-metering methods. Each
// stage's results are compared with emcalc on the composition the analyser read and with the
// independent reference script on it; the worst relative difference of each result is printed.

// The analyser's energy-metering results over 6120 under emcalc's names.
const std::pair<unsigned long, const char*> kEnergyResults[] = {
    {2262, "EMCompressibility"}, {2263, "EMMolarMass"}, {2264, "EMMolarMassRatio"}, {2265, "EMWobbe"},
    {2266, "ISOHs"},             {2267, "ISOHi"},       {2268, "ISOAbsDensity"},    {2269, "ISORelDensity"},
    {2270, "ISOSumFactor"},      {2271, "ISOWobbeInferior"}, {2274, "BTUHvAct"},    {2275, "BTUHvDry"},
    {2277, "BTUSG"},             {2278, "BTUDensitylbft3"},  {2279, "BTUSpecVolume"}, {2280, "BTUHvActMJM3"},
    {2281, "BTUZair"},           {2292, "BTUhvAct"},    {2293, "BTUhvDry"},         {2295, "BTUhvActMJM3"}};
// A stream's records (channel: the stream) under the emcalc name of the value they keep for an ISO
// method and for GPA or ASTM (the densities keep the family's own).
struct StreamResult {
  unsigned long number;
  const char* iso;
  const char* btu;
};
const StreamResult kStreamResults[] = {
    {2404, "EMCompressibility", "EMCompressibility"}, {2405, "EMWobbe", "EMWobbe"}, {2406, "ISOHs", "ISOHs"},
    {2407, "ISOHi", "ISOHi"}, {2408, "ISOAbsDensity", "BTUDensityReal"}, {2409, "ISORelDensity", "BTUSG"},
    {2410, "ISOWobbeInferior", "ISOWobbeInferior"}, {2411, "BTUHvAct", "BTUHvAct"}, {2412, "BTUHvDry", "BTUHvDry"},
    {2416, "BTUSpecVolume", "BTUSpecVolume"}, {2417, "BTUHvActMJM3", "BTUHvActMJM3"}, {2419, "BTUhvAct", "BTUhvAct"},
    {2420, "BTUhvDry", "BTUhvDry"}, {2422, "BTUhvActMJM3", "BTUhvActMJM3"}, {2423, "EMMolarMass", "EMMolarMass"},
    {2430, "ISOHsIdeal", "ISOHsIdeal"}, {2431, "ISOHiIdeal", "ISOHiIdeal"}, {2432, "ISOHsMol", "ISOHsMol"},
    {2433, "ISOHiMol", "ISOHiMol"}, {2434, "ISOHsMass", "ISOHsMass"}, {2435, "ISOHiMass", "ISOHiMass"},
    {2442, "ISOAbsDensityIdeal", "BTUDensitylbft3"}, {2453, "BTUHvIdeal", "BTUHvIdeal"},
    {2454, "BTUhvIdeal", "BTUhvIdeal"}, {2457, "BTUHvMass", "BTUHvMass"}, {2458, "BTUhvMass", "BTUhvMass"},
    {2485, "BTUZair", "BTUZair"}};
constexpr unsigned long kStreamNorm = 2401, kRunType = 23, kLevel = 25, kRecalcType = 36, kRecalcLevel = 37,
                        kRecalculate = 1001;
constexpr double kCombustion = 15, kMetering = 15;

std::map<std::string, double> nameValues(const std::string& text) {
  std::map<std::string, double> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string::size_type space = line.find(' ');
    if (space != std::string::npos) values[line.substr(0, space)] = std::strtod(line.c_str() + space + 1, nullptr);
  }
  return values;
}

std::vector<std::string> methodOptions(const std::string& method) {
  return {"--method", method, "--combustion-temperature", "15", "--metering-temperature", "15",
          "--constants", testsupport::sourcePath("data/component-constants")};
}

// A composition in the normalisation method's order, as a file of CODE PERCENT lines.
std::string gasFile(const std::string& dir, const std::string& name, const Composition& gas) {
  const std::string file = dir + "/" + name + ".txt";
  std::ofstream out(file);
  out.precision(17);
  for (const char* code : kComponents) out << code << " " << gas.at(code) << "\n";
  return file;
}

std::string runTool(std::vector<std::string> argv) {
  ChildProcess run(argv);
  EXPECT_TRUE(run.wait(30s)) << run.out() << run.err();
  EXPECT_EQ(0, run.exitCode()) << run.out() << run.err();
  return run.out();
}

std::map<std::string, double> emcalcValues(const std::string& method, const std::string& file) {
  auto argv = methodOptions(method);
  argv.insert(argv.begin(), testsupport::builtProgram("emcalc"));
  argv.push_back("--all");
  argv.push_back(file);
  return nameValues(runTool(argv));
}

std::map<std::string, double> referenceValues(const std::string& method, const std::string& file) {
  return nameValues(runTool({"/usr/bin/python3", testsupport::sourcePath("analyzer/xtUML/models/anyapp/tests/emcalc_reference.py"),
                             "--values", testsupport::sourcePath("data/component-constants"), method, "15", "15", file}));
}

// emcalc's energy-metering settings and rows for a method, as method lines.
std::string emcalcMethodLines(const std::string& method, const std::string& file) {
  auto argv = methodOptions(method);
  argv.insert(argv.begin(), testsupport::builtProgram("emcalc"));
  argv.push_back("--method-lines");
  argv.push_back(file);
  std::istringstream lines(runTool(argv));
  std::string line, out;
  while (std::getline(lines, line)) {
    if (line.rfind("param ", 0) == 0) out += line + "\n";
  }
  return out;
}

class ResultChain : public EmulatorAnalyses {
 protected:
  // A controller's connection over 6120 (one at a time in this process, and none while paramload runs).
  std::unique_ptr<emutest::Connection> gc_;

  void write(unsigned long number, unsigned long step, long value) {
    EXPECT_EQ(0u, WriteParam(gc_->handle(), 0, 0, step, number, static_cast<double>(value), value))
        << "writing " << number << " step " << step;
  }
  // Waits until the data-available counter reaches `target`.
  bool waitForCounter(long target, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (gc_->readInt(kCounter) < target) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(200ms);
    }
    return true;
  }
  bool waitForState(long state, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (gc_->readInt(kState) != state) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(100ms);
    }
    return true;
  }
  Composition normalised() {
    Composition gas;
    for (unsigned long step = 1; step <= 10; ++step) gas[kComponents[step - 1]] = gc_->readReal(kNormConc, 0, step);
    return gas;
  }
  void applyLines(const std::string& lines) {
    gc_.reset();
    std::ofstream(folder_ + "/stage.method") << lines;
    runTool({testsupport::builtProgram("paramload"), folder_ + "/stage.method"});
    gc_ = std::make_unique<emutest::Connection>(0);
    ASSERT_EQ(0u, gc_->status());
  }

  // Worst relative difference of every result so far, by name.
  std::map<std::string, double> worst_;
  void compare(const std::string& what, double got, double want, double tolerance) {
    const double rel = want == 0 ? std::fabs(got) : std::fabs(got - want) / std::fabs(want);
    worst_[what] = std::max(worst_[what], rel);
    EXPECT_LE(rel, tolerance) << what << ": analyser " << got << ", reference " << want;
  }
  // One stage: the last calculation's readers and stream `stream`'s records against emcalc and the
  // reference script on the composition the analyser read.
  void checkStage(const std::string& method, unsigned long stream) {
    SCOPED_TRACE(method + ", stream " + std::to_string(stream));
    const Composition measured = normalised();
    const std::string file = gasFile(folder_, method, measured);
    const auto em = emcalcValues(method, file);
    const auto ref = referenceValues(method, file);
    ASSERT_FALSE(ref.empty());
    for (unsigned long step = 1; step <= 10 && stream > 0; ++step) {
      compare(std::string("stream norm ") + kComponents[step - 1], gc_->readReal(kStreamNorm, stream, step),
              measured.at(kComponents[step - 1]), 1e-12);
    }
    std::size_t checkedAgainstReference = 0;
    auto against = [&](const std::string& name, double got) {
      const auto e = em.find(name);
      ASSERT_NE(em.end(), e) << name;
      // emcalc leaves the other family's results at 0; the analyser does too.
      compare(method + " " + name + " (emcalc)", got, e->second, 1e-9);
      const auto r = ref.find(name);
      if (r == ref.end()) return;
      ++checkedAgainstReference;
      compare(method + " " + name + " (reference)", got, r->second, 1e-8);
    };
    for (const auto& [number, name] : kEnergyResults) against(name, gc_->readReal(number));
    if (stream == 0) return;  // the single inlet's runs keep no stream records
    const bool btu = method == "gpa" || method == "astm";
    for (const StreamResult& r : kStreamResults) against(btu ? r.btu : r.iso, gc_->readReal(r.number, stream, 0));
    EXPECT_GE(checkedAgainstReference, 10u) << "too few results with a reference value";
  }
};

TEST_F(ResultChain, CalibrationAndAnalysisMatchTheGasEmcalcAndTheReference) {
  const simgas::ParseResult shipped = simgas::readProfile(testsupport::sourcePath("emulator/data/SimGas.txt"));
  ASSERT_TRUE(shipped.ok) << shipped.reason;
  Composition known;
  for (const simgas::Component& c : shipped.profile.components) known[c.code] = c.molePercent;
  const std::string knownFile = gasFile(root_.dir(), "known", known);
  emutest::Variant variant;
  variant.steadyGas = true;
  variant.calibrated = true;
  variant.automation = false;
  variant.extraLines = emcalcMethodLines("iso1995", knownFile);
  ASSERT_NO_FATAL_FAILURE(emutest::prepareCompressedFolder(folder_, variant));
  const std::string program = testsupport::builtProgram("AnalyzerEmulator");
  script_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/bin/bash", testsupport::sourcePath("tools/run-emulator.sh"),
                               program.substr(0, program.rfind("/bin/"))},
      std::vector<std::string>{"EMULATOR_FOLDER=" + folder_, "XDG_RUNTIME_DIR=" + runtime_});
  ASSERT_TRUE(script_->waitForOutput("make run: natural-gas.method applied with paramload", 90s)) << log();
  gc_ = std::make_unique<emutest::Connection>(0);
  ASSERT_EQ(0u, gc_->status());
  ASSERT_TRUE(waitForState(kReady, 120s)) << "not ready within 120 s";

  // The calibration run: the single inlet's line as a calibration at level 1 (the peaks' level amounts
  // are the gas's mole percents).
  long counter = gc_->readInt(kCounter);
  write(kRunType, 1, 1);
  write(kLevel, 1, 1);
  ASSERT_EQ(0u, ExecuteCommand(gc_->handle(), 0, 0));
  ASSERT_TRUE(waitForCounter(++counter, 60s)) << "no calibration result within 60 s\n" << log();
  ASSERT_TRUE(waitForState(kReady, 60s));
  // The analysis run, quantified with the new response factors.
  write(kRunType, 1, 0);
  write(kLevel, 1, 0);
  ASSERT_EQ(0u, ExecuteCommand(gc_->handle(), 0, 0));
  ASSERT_TRUE(waitForCounter(++counter, 60s)) << "no analysis result within 60 s\n" << log();
  const Composition measured = normalised();
  for (const auto& [code, pct] : known) {
    if (pct >= 1.0) compare("composition " + code, measured.at(code), pct, 0.005);
    else compare("composition " + code, measured.at(code), pct, 0.02);
  }
  // The single inlet's run (position 0) has the last calculation's readers only.
  ASSERT_NO_FATAL_FAILURE(checkStage("iso1995", 0));

  // The same run recalculated by run control into streams 1-4 with ISO 6976:1995, ISO 6976:2016,
  // GPA 2172 and ASTM D3588.
  const std::pair<std::string, long> stages[] = {{"iso1995", 1}, {"iso2016", 2}, {"gpa", 3}, {"astm", 4}};
  for (const auto& [method, stream] : stages) {
    if (method != "iso1995") {
      ASSERT_NO_FATAL_FAILURE(applyLines(emcalcMethodLines(method, knownFile)));
    }
    write(kRecalcType, 0, 0);
    write(kRecalcLevel, 0, 0);
    write(kRecalculate, 0, stream);
    ASSERT_TRUE(waitForCounter(++counter, 60s)) << "no recalculated result within 60 s\n" << log();
    ASSERT_NO_FATAL_FAILURE(checkStage(method, stream));
    EXPECT_NEAR(measured.at("C1"), gc_->readReal(kNormConc, 0, 1), 1e-9) << "the recalculation's composition";
  }
  // Each stream keeps its own calculation.
  EXPECT_GT(gc_->readReal(2406, 1, 0), 30.0) << "stream 1's ISO superior calorific value";
  EXPECT_GT(gc_->readReal(2411, 3, 0), 900.0) << "stream 3's GPA gross heating value";
  EXPECT_EQ(0.0, gc_->readReal(2411, 1, 0)) << "stream 1 has no GPA heating value";

  std::cout << "worst relative difference per result (readers and stream records):\n";
  for (const auto& [what, rel] : worst_) std::cout << "  " << what << " " << std::setprecision(2) << rel << "\n";
  gc_.reset();
  script_->signal(SIGINT);
  EXPECT_TRUE(script_->wait(15s));
}

}  // namespace
