// AnalyzerCore brings up run control at start: the instrument stand-in initialises it, starts the
// parameter database and lets run control populate itself, all seen in the bridge trace.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sstream>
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
    pmechtest::writeBytes(root, "/var/halvex/PDBASE.DAT", pmechtest::quietImage());
    pmechtest::writeBytes(root, "/var/halvex/SDBASE.DAT", pmechtest::quietImage());
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PMechStartup());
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
      if (line.rfind("B,0,", 0) == 0) records.push_back(line);
    }
    return records;
  }

  testsupport::TempRoot root;
  testsupport::PortRange ports;
};

}  // namespace

TEST_F(RunControlStart, FreshRootInitialisesAndPopulatesWithoutTheHardware) {
  EXPECT_EQ((std::vector<std::string>{"B,0,0,13:", "B,0,0,15:", "B,0,2,234:"}), bridgeRecordsOfOneStart());
}

TEST_F(RunControlStart, ValidDatabaseWithSelectorAsksTheHardwareForItsStreams) {
  prepareValidDatabase();
  EXPECT_EQ((std::vector<std::string>{"B,0,0,13:", "B,0,0,15:", "B,0,2,234:", "B,0,3,75:", "B,0,3,73:"}),
            bridgeRecordsOfOneStart());
}
