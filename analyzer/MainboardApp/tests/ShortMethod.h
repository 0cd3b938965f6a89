#pragma once
// The stored method made short for one analysis on the simulated IO controller and channel board: the
// first start stores the channels' boards in the database (command 15), then no flush cycle, no
// stabilisation, runs of `runSeconds`, the IO controller's zones a few degrees above where the simulated
// zones start (30 C: ready within a second or two) and the integrator on; once the program serves again,
// no backflush sampling before the injection. Check HasFatalFailure() after each.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PMechFixture.h"
#include "PdbshBridge.h"

namespace shortmethod {

// The set points of the sample line and of the IO controller's columns and injectors (run_values.py
// holds them for the replays).
constexpr double kSampleLineC = 35.0;
constexpr double kColumnC = 32.0;
constexpr double kInjectorC = 33.0;

// `first`: AnalyzerCore started on the root, serving 6120 on `port`; it is stopped here.
inline void store(testsupport::ChildProcess& first, int port, int channels, int runSeconds) {
  using namespace std::chrono_literals;
  ASSERT_TRUE(first.waitForOutput("Started reactor task", 20s)) << first.err();
  testsupport::ChildProcess command(std::vector<std::string>{
      "/usr/bin/python3", testsupport::sourcePath("analyzer/MainboardApp/tests/analysis_client.py"), std::to_string(port),
      "command", "15"});
  ASSERT_TRUE(command.wait(20s));
  ASSERT_EQ(0, command.exitCode()) << command.out() << command.err();
  first.signal(SIGTERM);
  ASSERT_TRUE(first.wait(20s));
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PMechStartup());
  PDBSH_WriteBoolean(false, 0, SYS_PDB_INDEX_FLUSH_CYCLE_ACTIVE_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_STABILIZATION_TIME_e, 0);
  PDBSH_WriteReal(0, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e, kSampleLineC);
  ASSERT_EQ(0, PMechWriteUc(SYS_PDB_INDEX_PEKR_ON_OFF_e, 1, 1));  // the integrator is on
  for (int channel = 1; channel <= channels; ++channel) {
    PDBSH_WriteInteger(channel, SYS_PDB_INDEX_RUN_TIME_e, runSeconds);
  }
  for (int channel = 1; channel < channels; ++channel) {
    PDBSH_WriteReal(channel, SYS_PDB_INDEX_COL_TEMP_e, kColumnC);
    PDBSH_WriteReal(channel, SYS_PDB_INDEX_INJ_TEMP_e, kInjectorC);
  }
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PDBSH_PMechCommit());
  ASSERT_TRUE(pmech::waitWriterIdle(10000));
  pmech::shutdown();
}

// On AnalyzerCore serving 6120 on `port`: the backflush's shortest sampling (parameter 8) set to 0. The
// program holds it in memory only and starts with 15 s, which would hold every run's injection back
// by 15 s on the simulators' channels with a backflush.
inline void noBackflushSampling(int port) {
  using namespace std::chrono_literals;
  testsupport::ChildProcess write(std::vector<std::string>{
      "/usr/bin/python3", testsupport::sourcePath("analyzer/MainboardApp/tests/analysis_client.py"), std::to_string(port),
      "write", "8", "0"});
  ASSERT_TRUE(write.wait(20s));
  ASSERT_EQ(0, write.exitCode()) << write.out() << write.err();
}

}  // namespace shortmethod
