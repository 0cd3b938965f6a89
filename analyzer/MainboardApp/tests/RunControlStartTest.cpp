// AnalyzerCore brings up run control at start: the instrument stand-in initialises it, starts the
// parameter database and lets run control populate itself, all seen in the bridge trace.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PMechFixture.h"
#include "PdbshBridge.h"
#include "PortRange.h"
#include "SimulatedIoc.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

class RunControlStart : public ::testing::Test {
 protected:
  void SetUp() override {
    root.prepare("/var/halvex/trace.txt");
    doubles::reset();
    doubles::setResult("GetSoftwareVersion", 4.03);
  }

  // Both database files valid, of the current layout, with a stream selector configured.
  void prepareValidDatabase() {
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root));
    PDBSH_WriteInteger(0, SYS_PDB_INDEX_PDB_VERSION_e, PDBSH_ReadPDBVersion());
    PDBSH_WriteBoolean(true, 0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PDBSH_PMechCommit());
    ASSERT_TRUE(pmech::waitWriterIdle(10000));
    pmech::shutdown();
  }

  // Run control's bridge records of one run of the program until its loop runs.
  std::vector<std::string> bridgeRecordsOfOneStart() {
    testsupport::SimulatedIoc ioc;
    ioc.start();
    ChildProcess child({testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog", "-logBridge", "0"});
    EXPECT_TRUE(child.waitForOutput("Started reactor task", 20s)) << child.out() << child.err();
    child.signal(SIGTERM);
    EXPECT_TRUE(child.wait(10s));
    std::vector<std::string> records;
    std::istringstream in(testsupport::readFile(root.path("/var/halvex/trace.txt")));
    for (std::string line; std::getline(in, line);) {
      // The instrument's operational report comes from another thread whenever the loop lets it.
      if (line.rfind("B,0,", 0) == 0 && line != "B,0,0,14:") records.push_back(line);
    }
    return records;
  }

  // Starts AnalyzerCore on the prepared image until automation has completed; its log and trace.
  // A digital extension board in slot 0 carries the stream selector's relays.
  // Runs AnalyzerCore until `line` is logged. The real instrument takes a run only once its
  // channels are flushed, heated and stable, so these checks end where run control hands over.
  void runUntilLogged(const std::string& line, std::string& log, std::string& trace) {
    testsupport::SimulatedIoc ioc;
    ioc.start({"--board", "0:3"});
    ChildProcess child(
        {testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog", "-logBridge", "0", "-Debug"});
    EXPECT_TRUE(child.waitForOutput(line, 20s)) << child.out() << child.err();
    std::this_thread::sleep_for(1s);  // the trace of the steps that follow at once
    log = child.out() + child.err();
    child.signal(SIGTERM);
    EXPECT_TRUE(child.wait(10s));
    trace = testsupport::readFile(root.path("/var/halvex/trace.txt"));
  }

  testsupport::TempRoot root;
  testsupport::PortRange ports;
};

}  // namespace

// The start-up's own records come first; later readers (the archive's configuration snapshot) may add more.
static std::vector<std::string> firstRecords(std::vector<std::string> records, std::size_t n) {
  if (records.size() > n) records.resize(n);
  return records;
}

TEST_F(RunControlStart, FreshRootInitialisesAndPopulatesWithoutTheHardware) {
  EXPECT_EQ((std::vector<std::string>{"B,0,0,13:", "B,0,0,15:", "B,0,2,234:"}), firstRecords(bridgeRecordsOfOneStart(), 3));
}

TEST_F(RunControlStart, ValidDatabaseWithSelectorAsksTheHardwareForItsStreams) {
  prepareValidDatabase();
  EXPECT_EQ((std::vector<std::string>{"B,0,0,13:", "B,0,0,15:", "B,0,2,234:", "B,0,3,75:", "B,0,3,73:"}),
            firstRecords(bridgeRecordsOfOneStart(), 5));
}

// Without a stream selector, automation started at power-up starts on the single inlet.
TEST_F(RunControlStart, PowerUpAutomationStartsTheSingleInlet) {
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root));
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_PDB_VERSION_e, PDBSH_ReadPDBVersion());
  PDBSH_WriteBoolean(false, 0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
  PDBSH_WriteBoolean(true, 0, SYS_PDB_INDEX_START_AUTOMATION_ON_STARTUP_e);
  PDBSH_WriteReal(0, SYS_PDB_INDEX_SEQ_TIME_BETWEEN_RUNS_e, 0.0);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_RUN_CONTINUOUSLY_YN_e, SYS_YES_NO_NO_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_NUMBER_OF_TIMES_THROUGH_e, 2);
  ASSERT_EQ(0, PMechWriteUc(SYS_PDB_INDEX_PEKR_ON_OFF_e, 1, 1));  // the integrator is on
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PDBSH_PMechCommit());
  ASSERT_TRUE(pmech::waitWriterIdle(10000));
  pmech::shutdown();

  std::string log;
  std::string trace;
  runUntilLogged("Automation start. [th = 0 s]", log, trace);
  EXPECT_NE(std::string::npos, log.find("Automation start. [th = 0 s]")) << log;
  // No run has completed: the instrument holds the request until it is ready.
  std::size_t completed = 0;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) completed += line == "B,0,0,83:";
  EXPECT_EQ(0u, completed);
}

// With a stream selector, automation started at power-up begins with the calibration block: the relay
// selector on the extension board moves to the calibration stream and reports it.
TEST_F(RunControlStart, PowerUpAutomationWithSelectorMovesToTheCalibrationStream) {
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root));
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_PDB_VERSION_e, PDBSH_ReadPDBVersion());
  PDBSH_WriteBoolean(true, 0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
  PDBSH_WriteBoolean(true, 0, SYS_PDB_INDEX_START_AUTOMATION_ON_STARTUP_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_STREAM_HOME_POSITION_e, 9);
  PDBSH_WriteStreamerType(0, SYS_PDB_INDEX_STREAMER_TYPE_e, SYS_STREAMER_TYPE_RELAYS_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_MAXIMUM_STREAM_e, 9);
  PDBSH_WriteReal(0, SYS_PDB_INDEX_SEQ_TIME_BETWEEN_RUNS_e, 0.0);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_RUN_CONTINUOUSLY_YN_e, SYS_YES_NO_NO_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_SEQ_NUMBER_OF_TIMES_THROUGH_e, 1);
  PDBSH_WriteYesNo(0, SYS_PDB_INDEX_SEQ_RUN_CALIB_BEFORE_RUNNING_TABLE_YN_e, SYS_YES_NO_YES_e);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_NUMBER_OF_SEQ_TBL_STEPS_e, 2);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_NUMBER_OF_CAL_BLK_STEPS_e, 1);
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_NUMBER_OF_VFY_BLK_STEPS_e, 0);
  for (int row = 0; row < 2; ++row) {
    PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_VALVE_POSITION_e, row + 1, row);
    PDBSH_WriteTableRunType(0, SYS_PDB_INDEX_SEQ_TBL_RUN_TYPE_e, SYS_RUN_TYPE_ANALYSIS_e, row);
    PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_NUMBER_OF_RUNS_e, 1, row);
    PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_LEVEL_e, 1, row);
    PDBSH_WriteTableReal(0, SYS_PDB_INDEX_SEQ_TBL_STREAM_EQUIL_TIME_e, 0.0, row);
    PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_SOLUTION_SLOT_e, 0, row);
  }
  PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_CALIB_VALVE_POSITION_e, 5, 0);
  PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_CALIB_NUMBER_OF_CALIBS_e, 1, 0);
  PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_CALIB_LEVEL_e, 1, 0);
  PDBSH_WriteTableReal(0, SYS_PDB_INDEX_SEQ_CALIB_STREAM_EQUIL_TIME_e, 0.0, 0);
  PDBSH_WriteTableRFCalcMode(0, SYS_PDB_INDEX_SEQ_CALIB_RF_CALC_MODE_e, SYS_RFCALCTYPE_NO_AVERAGE_e, 0);
  PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_CALIB_TBL_SOLUTION_SLOT_e, 0, 0);
  ASSERT_EQ(0, PMechWriteUc(SYS_PDB_INDEX_PEKR_ON_OFF_e, 1, 1));  // the integrator is on
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PDBSH_PMechCommit());
  ASSERT_TRUE(pmech::waitWriterIdle(10000));
  pmech::shutdown();

  std::string log;
  std::string trace;
  runUntilLogged("Automation start.", log, trace);
  std::size_t positioned = 0;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) positioned += line == "B,0,0,89:";
  EXPECT_EQ(1u, positioned) << "the calibration stream first; the lines follow its run";
}
