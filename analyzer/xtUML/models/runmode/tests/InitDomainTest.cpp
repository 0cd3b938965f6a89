// The domain's creation: its first instances, their links and the diagnostic read-outs.
#include "RunModeFixture.h"
#include "RunModeOutgoing.h"

using namespace runmodetest;
using runmode::any;
using runmode::count;

// Calls the bridge function directly instead of startDomain, and dispatches nothing, so the checks
// see the instances exactly as creation leaves them.
TEST_F(RunModeTest, InitDomainCreatesHolderMonitorAndRunRecords) {
  RUNMODE_BRIDGE_InitDomain();

  ASSERT_EQ(1u, count<RUNMODE_POWERUP>());
  ASSERT_EQ(1u, count<RUNMODE_MODEMON>());
  ASSERT_EQ(1u, count<RUNMODE_REC_PARM>());
  ASSERT_EQ(1u, count<RUNMODE_MAN_PARM>());
  const RUNMODE_POWERUP* holder = any<RUNMODE_POWERUP>();
  // An instance's ID is its own address. The record checks further down rely on this when they
  // compare the records' identifiers with monitor->ID.
  EXPECT_EQ(holder, holder->ID);
  EXPECT_FALSE(holder->StartAutomation);
  EXPECT_EQ(RUNMODE_INITIAL_STATE, holder->current_state);

  const RUNMODE_MODEMON* monitor = any<RUNMODE_MODEMON>();
  EXPECT_EQ(monitor, monitor->ID);
  EXPECT_EQ(SYS_RUNMODE_STATE_IDLE_e, monitor->Status);
  EXPECT_EQ(1, monitor->current_state) << "IDLE";
  EXPECT_EQ(0, monitor->ActiveState) << "IDLE's entry action has not run";
  EXPECT_FALSE(monitor->Processing);
  EXPECT_FALSE(monitor->RestartAfterError);

  // Both records: ANALYSIS, level 0, stream 0, NO_AVERAGE, 1 of 1; linked with the monitor's identity.
  const RUNMODE_REC_PARM* rec = any<RUNMODE_REC_PARM>();
  const RUNMODE_MAN_PARM* man = any<RUNMODE_MAN_PARM>();
  EXPECT_EQ(rec, monitor->R22_recalculates_using);
  EXPECT_EQ(man, monitor->R23_runs_manually_with);
  EXPECT_EQ(monitor->ID, rec->ModeMonitorID);
  EXPECT_EQ(monitor->ID, man->ID);
  // Both records are flattened to the same six values, so one comparison covers both and a
  // mismatch prints the whole set.
  for (auto values : {std::vector<int>{rec->RunType, rec->Level, rec->StreamPosition, rec->RFCalcMode,
                                       rec->TotalReplicates, rec->ReplicateNumber},
                      std::vector<int>{man->RunType, man->Level, man->StreamPosition, man->RFCalcMode,
                                       man->TotalReplicates, man->ReplicateNumber}}) {
    EXPECT_EQ((std::vector<int>{SYS_RUN_TYPE_ANALYSIS_e, 0, 0, SYS_RFCALCTYPE_NO_AVERAGE_e, 1, 1}), values);
  }
}

// Here -1 means that there is no instance to read. The monitor exists as soon as InitDomain
// returns, so its read-out gives its ActiveState, still 0.
TEST_F(RunModeTest, DebugReadoutsBeforePopulationAreMinusOneButTheMonitorsZero) {
  RUNMODE_BRIDGE_InitDomain();
  EXPECT_EQ(0, RUNMODE_DEBUG_DebugReadMODEMONState());
  EXPECT_EQ(-1, RUNMODE_DEBUG_DebugReadAddrState());
  EXPECT_EQ(-1, RUNMODE_DEBUG_DebugReadNonAddrState());
  EXPECT_EQ(-1, RUNMODE_DEBUG_DebugReadSeqExecState());
  EXPECT_EQ(-1, RUNMODE_DEBUG_DebugReadStreamSelectorState());
}

TEST_F(RunModeTest, DebugReadoutsFollowActiveState) {
  storeAddressableMethod(1, 1, 1);
  startDomain(true);
  EXPECT_EQ(0, RUNMODE_DEBUG_DebugReadAddrState());
  EXPECT_EQ(-1, RUNMODE_DEBUG_DebugReadNonAddrState());
  // Three different values, written straight into the instances, show that each read-out takes
  // ActiveState from its own class and does not derive it from current_state.
  any<RUNMODE_ADR>()->ActiveState = 30;
  any<RUNMODE_STREAM>()->ActiveState = 4;
  any<RUNMODE_MODEMON>()->ActiveState = 2;
  EXPECT_EQ(30, RUNMODE_DEBUG_DebugReadAddrState());
  EXPECT_EQ(4, RUNMODE_DEBUG_DebugReadStreamSelectorState());
  EXPECT_EQ(2, RUNMODE_DEBUG_DebugReadMODEMONState());
}

TEST_F(RunModeTest, InitTracesItsProvidedNumber) {
  // Tracing has to be on before InitDomain runs, or its line would be missing. The two calls give
  // exactly two lines, in call order.
  XtUmlEnableBridgeTrace(RUNMODE_DOMAIN_ID);
  RUNMODE_BRIDGE_InitDomain();
  RUNMODE_DEBUG_DebugReadMODEMONState();
  EXPECT_EQ((std::vector<std::string>{"B,0,0,13:", "B,0,7,1:"}), traceLines());
}
