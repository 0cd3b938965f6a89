// Saving and loading the pressure method through the real parameter database in a sandbox root.
#include <cmath>
#include <limits>

#include "PMechFixture.h"
#include "PdbshBridge.h"
#include "PressureDomainFixture.h"

namespace {

// Tests here check both directions by going around the bridge: store() and stored() touch the
// database directly, while the PM_BRIDGE calls under test save from or load into the domain
// objects.
class PressurePersistenceTest : public PressureDomainTest {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, so
  // pmech::shutdown() is also reached after a start that did not succeed.
  void SetUp() override {
    PressureDomainTest::SetUp();
    doubles::setResult("GetSoftwareVersion", 4.03);
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root_));
  }
  void TearDown() override {
    pmech::shutdown();
    PressureDomainTest::TearDown();
  }

  // As a member it is built before SetUp and destroyed after TearDown, so it spans the database's
  // whole life.
  testsupport::ProcessLogCapture log_;  // the database's start-up lines

  struct Stored {
    SYS_PCTL_MODE_t mode;
    double initial;
    // The stored initial time is a thousand times the bridge's value: WriteInitialTime(1, 15) is
    // saved as 15000.
    int initialTime, rampRate;
    double final;
    int runTime;
    // The doubles are compared exactly, so an expected set point must be the very value the save
    // produces, with no tolerance for rounding.
    bool operator==(const Stored& o) const {
      return mode == o.mode && initial == o.initial && initialTime == o.initialTime && rampRate == o.rampRate &&
             final == o.final && runTime == o.runTime;
    }
  };
  // The braces fill Stored by position, so these reads must stay in the order of its members.
  static Stored stored(i_t ch) {
    return {PDBSH_ReadPctlMode(ch, SYS_PDB_INDEX_EGC_MODE_e),       PDBSH_ReadReal(ch, SYS_PDB_INDEX_EGC_INIT_P_e),
            PDBSH_ReadInteger(ch, SYS_PDB_INDEX_EGC_INITIAL_TIME_e), PDBSH_ReadInteger(ch, SYS_PDB_INDEX_EGC_RISE_P_e),
            PDBSH_ReadReal(ch, SYS_PDB_INDEX_EGC_FINAL_P_e),        PDBSH_ReadInteger(ch, SYS_PDB_INDEX_RUN_TIME_e)};
  }
  static void store(i_t ch, const Stored& s) {
    PDBSH_WritePctlMode(ch, SYS_PDB_INDEX_EGC_MODE_e, s.mode);
    PDBSH_WriteReal(ch, SYS_PDB_INDEX_EGC_INIT_P_e, s.initial);
    PDBSH_WriteInteger(ch, SYS_PDB_INDEX_EGC_INITIAL_TIME_e, s.initialTime);
    PDBSH_WriteInteger(ch, SYS_PDB_INDEX_EGC_RISE_P_e, s.rampRate);
    PDBSH_WriteReal(ch, SYS_PDB_INDEX_EGC_FINAL_P_e, s.final);
    PDBSH_WriteInteger(ch, SYS_PDB_INDEX_RUN_TIME_e, s.runTime);
  }
};


TEST_F(PressurePersistenceTest, SavedMethodsByController) {
  create(1, kLocalFuzzy, kProgram);
  PM_BRIDGE_WriteInitialSetpoint(1, 120000);
  PM_BRIDGE_WriteInitialTime(1, 15);
  PM_BRIDGE_WriteRampRate(1, 30000);
  PM_BRIDGE_WriteFinalSetpoint(1, 180000);
  PM_BRIDGE_WriteRunTime(1, 400);
  create(2, kLocalFF, kIsobaric);
  PM_BRIDGE_WriteInitialSetpoint(2, 95000);
  create(3, kLocalFuzzy, kManual);
  create(4, kLocalFuzzy, static_cast<SYS_PCTL_MODE_t>(7));  // no controller
  // A marker for each field, so that a field the save leaves alone shows up as 7, 8, 2.5 or 9 in
  // the expectations below.
  const Stored untouched = {kManual, 1.5, 7, 8, 2.5, 9};
  for (i_t ch = 1; ch <= 4; ++ch) store(ch, untouched);
  for (i_t ch = 1; ch <= 4; ++ch) PM_BRIDGE_WritePersistentData(ch);

  EXPECT_TRUE((stored(1) == Stored{kProgram, 120000, 15000, 30000, 180000, 400}));
  EXPECT_TRUE((stored(2) == Stored{kIsobaric, 95000, 7, 8, 2.5, 9})) << "isobaric saves mode and set point only";
  // No set point was written to channel 3, so 50000 is what its controller held without one; the
  // marker 1.5 is overwritten all the same.
  EXPECT_TRUE((stored(3) == Stored{kManual, 50000, 7, 8, 2.5, 9}));
  // The run time is not among the defaults written, hence the remaining 9.
  EXPECT_TRUE((stored(4) == Stored{kIsobaric, 50000, 0, 0, 50000, 9})) << "no controller: the defaults";
}

TEST_F(PressurePersistenceTest, WrittenMethodReadsBack) {
  create(1, kLocalFuzzy, kProgram);
  // The .9 fractions tell truncation from rounding: 130000.9 must load as 130000, not 130001.
  store(1, Stored{kProgram, 130000.9, 20000, 60000, 230000.9, 300});
  // The stabilization time is kept under channel 0, not under the channel being loaded.
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_STABILIZATION_TIME_e, 11);
  PM_BRIDGE_ReadPersistentData(1);
  EXPECT_EQ(130000.0, PM_BRIDGE_ReadInitialSetpoint(1));
  EXPECT_EQ(130000, PM_BRIDGE_ReadCurrentSetpoint(1));
  EXPECT_EQ(20, PM_BRIDGE_ReadInitialTime(1));
  EXPECT_EQ(60000, PM_BRIDGE_ReadRampRate(1));
  EXPECT_EQ(230000.0, PM_BRIDGE_ReadFinalSetpoint(1)) << "loaded set points are truncated";
  // The rise is 230000 - 130000 = 100000 at 60000 per minute, which is 100 s. The 300 s run less
  // 20 s initial time and 100 s rise leaves the final time of 180 s.
  EXPECT_EQ(100.0, PM_BRIDGE_ReadCalculatedRiseTime(1)) << "the ramp is recomputed";
  EXPECT_EQ(180.0, PM_BRIDGE_ReadCalculatedFinalTime(1));
  EXPECT_EQ(11, PM_findPLE(1)->StabilizationTime);
  EXPECT_TRUE(doubles::callsTo("HDW_PROXY_PM_WriteStabilizationTime").empty()) << "local channel";

  // Saved and loaded again: the same method.
  PM_BRIDGE_WritePersistentData(1);
  // The fractions lost on loading are lost in the database too once the method is saved again,
  // while the time returns to 20000.
  EXPECT_TRUE((stored(1) == Stored{kProgram, 130000, 20000, 60000, 230000, 300}));
  create(2, kLocalFuzzy, kIsobaric);
  PDBSH_WriteReal(2, SYS_PDB_INDEX_EGC_INIT_P_e, 77777.7);
  PM_BRIDGE_ReadPersistentData(2);
  EXPECT_EQ(77777.0, PM_BRIDGE_ReadInitialSetpoint(2));
}

TEST_F(PressurePersistenceTest, StoredValuesThatAreNotIntegersLeaveTheSetPoint) {
  create(2, kLocalFuzzy, kIsobaric);
  PM_BRIDGE_WriteInitialSetpoint(2, 90000);
  // Three ways to miss the integer range: not a number, infinite, and finite but far beyond
  // 2147483647.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12};
  for (double v : bad) {
    PDBSH_WriteReal(2, SYS_PDB_INDEX_EGC_INIT_P_e, v);
    PM_BRIDGE_ReadPersistentData(2);
    // Each rejected value leaves 90000 in place, so the next round starts from the same state
    // without a reset.
    EXPECT_EQ(90000.0, PM_BRIDGE_ReadInitialSetpoint(2)) << v;
  }
}

TEST_F(PressurePersistenceTest, ProxyLoadSendsTheBoardItsMethodInOrder) {
  create(3, kChannelFuzzy, kProgram);
  // The fractions separate the two destinations: the board must receive 150400.6 as stored, the
  // local controller 150400. The time reaches the board as 25, already converted from 25000.
  store(3, Stored{kProgram, 150400.6, 25000, 30000, 200600.2, 500});
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_STABILIZATION_TIME_e, 6);
  doubles::reset();
  PM_BRIDGE_ReadPersistentData(3);
  std::vector<std::string> board;
  for (const std::string& c : doubles::calls()) {
    if (c.rfind("HDW_PROXY_PM_", 0) == 0) board.push_back(c);
  }
  EXPECT_EQ(board, (std::vector<std::string>{"HDW_PROXY_PM_WriteStabilizationTime(6)",
                                             "HDW_PROXY_PM_WriteInitialSetpoint(3,150400.60000000001)",
                                             "HDW_PROXY_PM_WriteInitialTime(3,25)", "HDW_PROXY_PM_WriteRampRate(3,30000)",
                                             "HDW_PROXY_PM_WriteFinalSetpoint(3,200600.20000000001)",
                                             "HDW_PROXY_PM_WriteRunTime(3,500)"}));
  EXPECT_EQ(150400, PM_findProgCTL(3)->InitialPressureSetpoint) << "the local method is loaded too";

  create(4, kChannelFF, kIsobaric);
  PDBSH_WriteReal(4, SYS_PDB_INDEX_EGC_INIT_P_e, 99999.9);
  PM_BRIDGE_ReadPersistentData(4);
  // The whole call list is compared here, without the prefix filter, so an isobaric load must send
  // these two calls and nothing else.
  EXPECT_EQ(doubles::calls(), (std::vector<std::string>{"HDW_PROXY_PM_WriteStabilizationTime(6)",
                                                        "HDW_PROXY_PM_WriteInitialSetpoint(4,99999.899999999994)"}));
}

}  // namespace
