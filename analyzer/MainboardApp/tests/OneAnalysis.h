#pragma once
// One short analysis on AnalyzerCore with the simulated IO controller and channel board, under the current
// sandbox root and port range: the boards stored, a three-second method with no flush cycle, no
// stabilisation and no backflush sampling, then a single run started over 6120 and followed on 6121
// until its points have stopped and its results are there.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PortRange.h"
#include "ShortMethod.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace testsupport {

class OneAnalysis {
 public:
  static constexpr int kChannels = 3;
  static constexpr int kRunSeconds = 3;

  OneAnalysis(TempRoot& root, PortRange& ports) : root_(root), ports_(ports) {}

  void startSimulators() {
    using namespace std::chrono_literals;
    root_.prepare("/var/halvex/trace.txt");
    ioc_.start({"--fitted", "3", "--board", "0:3"});
    can_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        builtProgram("CanBoardSimulator"), "--channels", std::to_string(kChannels), "--link", root_.path("/dev/can")});
    ASSERT_TRUE(can_->waitForOutput("linked as", 10s)) << can_->out() << can_->err();
  }

  std::unique_ptr<ChildProcess> core() const {
    return std::make_unique<ChildProcess>(std::vector<std::string>{builtProgram("AnalyzerCore"), "-stderr",
                                                                   "-NoWatchDog", "-UseCANserial", root_.path("/dev/can")});
  }

  ChildProcess client(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"/usr/bin/python3", sourcePath("analyzer/MainboardApp/tests/analysis_client.py"),
                                  std::to_string(ports_.port(6120))};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess(argv);
  }

  // The stored method made short (ShortMethod.h).
  void prepareMethod() {
    doubles::reset();
    doubles::setResult("GetSoftwareVersion", 4.03);
    auto first = core();
    shortmethod::store(*first, ports_.port(6120), kChannels, kRunSeconds);
  }

  // The simulators up, the method stored, then AnalyzerCore started until its reactor runs.
  void startCore(std::unique_ptr<ChildProcess>& analyser) {
    using namespace std::chrono_literals;
    ASSERT_NO_FATAL_FAILURE(startSimulators());
    ASSERT_NO_FATAL_FAILURE(prepareMethod());
    analyser = core();
    ASSERT_TRUE(analyser->waitForOutput("Started reactor task", 20s)) << analyser->out() << analyser->err();
  }

  // On a started analyser: waits until it is operational, runs one analysis and returns the host's output
  // ("points N first F last L" for the whole run).
  std::string runOnce(ChildProcess& analyser) {
    using namespace std::chrono_literals;
    // A request made before the instrument is operational is dropped; becoming operational it stops the
    // data stream. The request then waits until the zones have reached their set points.
    EXPECT_TRUE(analyser.waitForOutput("DataStreamStopRun.", 20s)) << analyser.err();
    shortmethod::noBackflushSampling(ports_.port(6120));
    ChildProcess host = client({"run", "40"});
    EXPECT_TRUE(host.wait(45s)) << host.out() << analyser.err();
    EXPECT_EQ(0, host.exitCode()) << host.out() << host.err() << analyser.err();
    return host.out();
  }

  // Waits (up to ten seconds) until the run's files are written: the report and the archive's record grown.
  void waitForResults(long analysisBefore) const {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (fileSize(root_.path("/var/halvex/SAMPRSLT.TXT")) <= 0 ||
           fileSize(root_.path("/var/halvex/ANALYSIS.DAT")) <= analysisBefore) {
      if (std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(100ms);
    }
  }

  static long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
  }

 private:
  TempRoot& root_;
  PortRange& ports_;
  SimulatedIoc ioc_;
  std::unique_ptr<ChildProcess> can_;
};

}  // namespace testsupport
