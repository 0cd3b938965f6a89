// Routing of the provided operations for channels on channel boards: one table over every
// operation, with what reaches the board and what the domain answers.
#include <cmath>
#include <functional>

#include "FeedForwardPressureController.h"
#include "PressureDomainFixture.h"

namespace {

// One row of the routing table. A row with empty boardCalls demands that the operation stays
// local.
struct Route {
  const char* what;
  // The conversion to double lets one table hold operations that return bool, integer, enum or
  // real; a true answer compares as 1.
  std::function<double()> call;          // the operation, its result as a number (0 for none)
  std::vector<std::string> boardCalls;   // what reaches the hardware domain, in order
  double result;
};

// The fixture makes the local and the board's values differ on purpose, so a result shows which
// side it came from.
class PressureProxyTest : public PressureDomainTest {
 protected:
  // The channel has to be created before the two finds below, because their results are
  // dereferenced without a check.
  void SetUp() override {
    PressureDomainTest::SetUp();
    create(3, kChannelFF, kProgram);
    // Local values that a board read must not return.
    PM_findProgCTL(3)->InitialPressureSetpoint = 11;
    // The board double answers 149000 for this reading, so a 12 coming back would betray a local
    // read.
    PM_findPCA(3)->ActualPressure = 12;
  }
  void answer(const char* op, double v) { doubles::setResult(op, v); }
};

// The rows share one channel and run in table order, so earlier rows shape later ones. The row
// that expects kProgram as control mode must stay ahead of the mode change, which leaves the
// channel isobaric.
TEST_F(PressureProxyTest, EveryOperationRoutesAsItsKindSays) {
  const Route routes[] = {
      // Reads go to the board only.
      {"initial set point", [] { return PM_BRIDGE_ReadInitialSetpoint(3); }, {"HDW_PROXY_PM_ReadInitialSetpoint(3)"},
       150000},
      {"final set point", [] { return PM_BRIDGE_ReadFinalSetpoint(3); }, {"HDW_PROXY_PM_ReadFinalSetpoint(3)"}, 160000},
      {"initial time", [] { return PM_BRIDGE_ReadInitialTime(3); }, {"HDW_PROXY_PM_ReadInitialTime(3)"}, 12},
      {"ramp rate", [] { return PM_BRIDGE_ReadRampRate(3); }, {"HDW_PROXY_PM_ReadRampRate(3)"}, 5000},
      {"rise time", [] { return PM_BRIDGE_ReadCalculatedRiseTime(3); }, {"HDW_PROXY_PM_ReadCalculatedRiseTime(3)"}, 3},
      {"final time", [] { return PM_BRIDGE_ReadCalculatedFinalTime(3); }, {"HDW_PROXY_PM_ReadCalculatedFinalTime(3)"},
       44},
      {"actual pressure", [] { return PM_BRIDGE_ReadActualPressure(3); }, {"HDW_PROXY_PM_ReadActualPressure(3)"},
       149000},
      {"current set point", [] { return PM_BRIDGE_ReadCurrentSetpoint(3); }, {"HDW_PROXY_PM_ReadCurrentSetpoint(3)"},
       150000},
      {"lock-band state", [] { return PM_BRIDGE_DebugReadLBState(3); }, {"HDW_PROXY_PM_DebugReadLBState(3)"}, 0},
      // Mode, type, limits and lock bands are read locally.
      {"control mode", [] { return PM_BRIDGE_ReadControlMode(3); }, {}, kProgram},
      {"control type", [] { return PM_BRIDGE_ReadPressureControlType(3); }, {}, kChannelFF},
      {"limit", [] { return PM_BRIDGE_ReadMaxInitialSetpoint(); }, {}, 350000},
      {"lock band", [] { return PM_BRIDGE_ReadSmallLockBand(); }, {}, 250},
      // Method writes: local first, then the board, values in Pa unchanged.
      {"write initial set point", [] { PM_BRIDGE_WriteInitialSetpoint(3, 150400.0); return 0.0; },
       {"HDW_PROXY_PM_WriteInitialSetpoint(3,150400)"}, 0},
      {"write final set point", [] { PM_BRIDGE_WriteFinalSetpoint(3, 150600.0); return 0.0; },
       {"HDW_PROXY_PM_WriteFinalSetpoint(3,150600)"}, 0},
      {"write initial time", [] { PM_BRIDGE_WriteInitialTime(3, 20); return 0.0; },
       {"HDW_PROXY_PM_WriteInitialTime(3,20)"}, 0},
      {"write ramp rate", [] { PM_BRIDGE_WriteRampRate(3, 30000); return 0.0; },
       {"HDW_PROXY_PM_WriteRampRate(3,30000)"}, 0},
      {"write run time", [] { PM_BRIDGE_WriteRunTime(3, 300); return 0.0; }, {"HDW_PROXY_PM_WriteRunTime(3,300)"}, 0},
      // Controller parameters: board only.
      {"write FF parameters", [] { return PM_BRIDGE_WriteFeedForwardControlParams(3, 1, 2, 3, 4, 5, 6, 7); },
       {"HDW_PROXY_PM_WriteFeedForwardControlParams(3,1,2,3,4,5,6,7)"}, 1},
      {"write coefficients", [] { return PM_BRIDGE_WriteLinearizationCoefficientsFFC(3, 1, 2, 3, 4, 5, 6); },
       {"HDW_PROXY_PM_WriteLinearizationCoefficientsFFC(3,1,2,3,4,5,6)"}, 1},
      // Common settings: to all boards.
      {"write small lock band", [] { PM_BRIDGE_WritePressureSmallLockband(260); return 0.0; },
       {"HDW_PROXY_PM_WritePressureSmallLockband(260)"}, 0},
      {"write start mode", [] { PM_BRIDGE_WriteStartRunMode(SYS_START_RUN_MODE_NORMAL_START_e); return 0.0; },
       {"HDW_PROXY_PM_WriteStartRunMode(0)"}, 0},
      // Mode change: local, then the board; the answer is the conjunction.
      {"change mode", [] { return PM_BRIDGE_ChangeControlMode(3, kIsobaric); }, {"HDW_PROXY_PM_ChangeControlMode(3,1)"},
       1},
      {"change type", [] { return PM_BRIDGE_ChangeControlType(3, kChannelFF); },
       {"HDW_PROXY_PM_ChangeControlType(3,1)"}, 1},
      // Saving writes the local values only.
      {"save", [] { PM_BRIDGE_WritePersistentData(3); return 0.0; }, {}, 0},
  };
  for (const Route& r : routes) {
    // Starts each row with an empty call list, so that boardCalls holds what this one operation
    // sent. The answers are set again after it, before the operation runs.
    doubles::reset();
    // The board's answers, each unlike the local value.
    answer("HDW_PROXY_PM_ReadInitialSetpoint", 150000);
    answer("HDW_PROXY_PM_ReadFinalSetpoint", 160000);
    answer("HDW_PROXY_PM_ReadInitialTime", 12);
    answer("HDW_PROXY_PM_ReadRampRate", 5000);
    answer("HDW_PROXY_PM_ReadCalculatedRiseTime", 3);
    answer("HDW_PROXY_PM_ReadCalculatedFinalTime", 44);
    answer("HDW_PROXY_PM_ReadActualPressure", 149000);
    answer("HDW_PROXY_PM_ReadCurrentSetpoint", 150000);
    EXPECT_EQ(r.result, r.call()) << r.what;
    std::vector<std::string> board;
    for (const std::string& c : doubles::calls()) {
      // rfind with start position 0 can match at the very beginning only, which makes it a prefix
      // test. Calls to other domains are dropped, so a row does not judge them.
      if (c.rfind("HDW_PROXY_PM_", 0) == 0) board.push_back(c);
    }
    EXPECT_EQ(r.boardCalls, board) << r.what;
  }
  // Takes away the events that the table's writes and changes raised; this test makes no claim
  // about them.
  takeEvents();
}

// Checks the local half of the writes whose board half is covered by the table above.
TEST_F(PressureProxyTest, MethodWritesUpdateTheLocalControllerFirst) {
  PM_BRIDGE_WriteInitialSetpoint(3, 150400.0);
  PM_BRIDGE_WriteFinalSetpoint(3, 150600.0);
  PM_BRIDGE_WriteInitialTime(3, 20);
  PM_BRIDGE_WriteRampRate(3, 30000);
  PM_BRIDGE_WriteRunTime(3, 300);
  const PM_ProgCTL* prog = PM_findProgCTL(3);
  EXPECT_EQ(150400, prog->InitialPressureSetpoint);
  EXPECT_EQ(150600, prog->FinalPressureSetpoint);
  // Held locally in thousandths of the bridge's unit, so 20 becomes 20000.
  EXPECT_EQ(20000, prog->InitialTime);
  EXPECT_EQ(30000, prog->RampRate);
  EXPECT_EQ(300, prog->RunTime);
  // The five writes together leave a single event, not one for each write.
  EXPECT_EQ(takeEvents(), std::vector<std::string>{"PLE#3:4"});
}

TEST_F(PressureProxyTest, FeedForwardWritesLeaveTheLocalSpecificationAlone) {
  // A copy, not the pointer: comparing the live row with itself later would hold even if the write
  // had changed it.
  const ffc::PidControlParams before = *ffc::pidRow(3);
  EXPECT_TRUE(PM_BRIDGE_WriteFeedForwardControlParams(3, 1, 2, 3, 4, 5, 6, 7));
  EXPECT_TRUE(PM_BRIDGE_WriteLinearizationCoefficientsFFC(3, 1, 2, 3, 4, 5, 6));
  // None of the numbers written is 0.5, so a write that leaked into the local specification would
  // show.
  EXPECT_EQ(0.5, PM_feedFwSpecOf(PM_findSPEC(3))->Kp);
  EXPECT_EQ(before.Kp, ffc::pidRow(3)->Kp);
  // A value that is not a number never reaches the board.
  doubles::reset();
  // One bad value among seven good ones is enough to refuse the whole set, and the empty call list
  // proves that the refusal comes before the board is asked.
  EXPECT_FALSE(PM_BRIDGE_WriteFeedForwardControlParams(3, 1, 2, 3, 4, std::nan(""), 6, 7));
  EXPECT_TRUE(doubles::calls().empty());
}

TEST_F(PressureProxyTest, FeedForwardReadsReturnTheBoardsValues) {
  // The names stand in the order of the output pointers in the call below, which ties answer k to
  // ff[k].
  const char* names[] = {"p_FFlimit", "p_Ilimit", "p_Kd_ff", "p_Ki", "p_Kp", "p_Kp_ff", "p_Plimit"};
  for (int k = 0; k < 7; ++k) {
    // An output parameter of a double is set under the operation's name, a dot and the parameter's
    // name. The values 10 to 16 all differ, so two swapped outputs would fail the comparison.
    doubles::setResult(std::string("HDW_PROXY_PM_ReadFeedForwardControlParams.") + names[k], 10 + k);
  }
  r_t ff[7];
  PM_BRIDGE_ReadFeedForwardControlParams(3, &ff[0], &ff[1], &ff[2], &ff[3], &ff[4], &ff[5], &ff[6]);
  EXPECT_EQ((std::vector<r_t>{10, 11, 12, 13, 14, 15, 16}), std::vector<r_t>(ff, ff + 7));
  const char* lin[] = {"p_InCoeffA", "p_InPref", "p_InPsat", "p_OutCoeffA", "p_OutN", "p_OutPref"};
  for (int k = 0; k < 6; ++k) {
    // The same check with 20 to 25, a range apart from the first so the two groups cannot be
    // confused.
    doubles::setResult(std::string("HDW_PROXY_PM_ReadLinearizationCoefficientsFFC.") + lin[k], 20 + k);
  }
  r_t c[6];
  PM_BRIDGE_ReadLinearizationCoefficientsFFC(3, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]);
  EXPECT_EQ((std::vector<r_t>{20, 21, 22, 23, 24, 25}), std::vector<r_t>(c, c + 6));
}

// Two different ways to get false: the board refuses after the local change was made, or the local
// side refuses and the board is not asked.
TEST_F(PressureProxyTest, BoardIsAskedOnlyAfterALocalSuccessAndItsAnswerCounts) {
  doubles::setResult("HDW_PROXY_PM_ChangeControlMode", 0);
  EXPECT_FALSE(PM_BRIDGE_ChangeControlMode(3, kIsobaric));
  // There is no rollback when the board refuses, so the local mode and the board's answer can
  // disagree afterwards.
  EXPECT_EQ(kIsobaric, PM_BRIDGE_ReadControlMode(3)) << "the local change stands";
  doubles::reset();
  // A channel prepared for a run refuses changes of mode and type locally.
  PM_RUN_PrepareForRun(3);
  EXPECT_FALSE(PM_BRIDGE_ChangeControlMode(3, kProgram));
  EXPECT_FALSE(PM_BRIDGE_ChangeControlType(3, kChannelFuzzy));
  // The false results alone would not say which side refused; the zero counts show that it was the
  // local one.
  EXPECT_EQ(0u, doubles::count("HDW_PROXY_PM_ChangeControlMode"));
  EXPECT_EQ(0u, doubles::count("HDW_PROXY_PM_ChangeControlType"));
  // Ending the run lifts the local refusal, so the next change gets as far as the board and its 0
  // decides the result.
  PM_RUN_EndRun(3);
  doubles::setResult("HDW_PROXY_PM_ChangeControlType", 0);
  EXPECT_FALSE(PM_BRIDGE_ChangeControlType(3, kChannelFuzzy));
  EXPECT_EQ(doubles::lastCall(), "HDW_PROXY_PM_ChangeControlType(3,0)");
  takeEvents();
}

// A reading sent by a board is passed on to the instrument unchanged, fraction included.
TEST_F(PressureProxyTest, BoardReadingsReachTheInstrumentOnly) {
  PM_PROXY_PressureReading(3, 151234.5);
  EXPECT_EQ(doubles::calls(), std::vector<std::string>{"GC_PM_PressureReading(3,151234.5)"});
  // Still the 12 from SetUp: the reading is not stored in the local object, and no event follows
  // from it.
  EXPECT_EQ(12, PM_findPCA(3)->ActualPressure);
  EXPECT_TRUE(takeEvents().empty());
}

}  // namespace
