#pragma once
// One short analysis on AnalyzerCore with the simulated IO controller and channel board, under the current
// sandbox root and port range: the boards stored, a five-second method with no flush cycle and no
// stabilisation, then a single run started over 6120 and followed on 6121 until its points stop.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "PMechFixture.h"
#include "PdbshBridge.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace testsupport {

class OneAnalysis {
 public:
  static constexpr int kChannels = 3;
  static constexpr int kRunSeconds = 5;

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

  // The first start stores the channels' boards in the database (command 15); the method is then
  // made short: no flush cycle, no stabilisation, five-second runs, zones above the room, the integrator on.
  void prepareMethod() {
    using namespace std::chrono_literals;
    doubles::reset();
    doubles::setResult("GetSoftwareVersion", 4.03);
    {
      auto first = core();
      ASSERT_TRUE(first->waitForOutput("Started reactor task", 20s)) << first->err();
      ChildProcess store = client({"command", "15"});
      ASSERT_TRUE(store.wait(20s));
      ASSERT_EQ(0, store.exitCode()) << store.out() << store.err();
      first->signal(SIGTERM);
      ASSERT_TRUE(first->wait(20s));
    }
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PMechStartup());
    PDBSH_WriteBoolean(false, 0, SYS_PDB_INDEX_FLUSH_CYCLE_ACTIVE_e);
    PDBSH_WriteInteger(0, SYS_PDB_INDEX_STABILIZATION_TIME_e, 0);
    PDBSH_WriteReal(0, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e, 35.0);
    ASSERT_EQ(0, PMechWriteUc(SYS_PDB_INDEX_PEKR_ON_OFF_e, 1, 1));  // the integrator is on
    for (int channel = 1; channel <= kChannels; ++channel) {
      PDBSH_WriteInteger(channel, SYS_PDB_INDEX_RUN_TIME_e, kRunSeconds);
    }
    for (int channel = 1; channel < kChannels; ++channel) {
      PDBSH_WriteReal(channel, SYS_PDB_INDEX_COL_TEMP_e, 40.0);
      PDBSH_WriteReal(channel, SYS_PDB_INDEX_INJ_TEMP_e, 45.0);
    }
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PDBSH_PMechCommit());
    ASSERT_TRUE(pmech::waitWriterIdle(10000));
    pmech::shutdown();
  }

  // On a started analyser: waits until it is operational, runs one analysis and returns the host's output
  // ("points N first F last L" for the whole run).
  std::string runOnce(ChildProcess& analyser) {
    using namespace std::chrono_literals;
    // A request made before the instrument is operational is dropped; becoming operational it stops the
    // data stream. The request then waits until the zones have reached their set points.
    EXPECT_TRUE(analyser.waitForOutput("DataStreamStopRun.", 20s)) << analyser.err();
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
