// Commands, seen as the events they queue and the requests they create.
#include "RunModeFixture.h"

using namespace runmodetest;
using runmode::any;
using runmode::count;

namespace {

// Event numbers count from zero while the labels count from one, so M1 is 0 and M12 is 11. The
// selector's ST7 is 6 in the same way.
constexpr Escher_EventNumber_t kM1 = 0, kM2 = 1, kM3 = 2, kM4 = 3, kM12 = 11, kM13 = 12;

}  // namespace

// During power-up both commands return true, yet no event is queued and the application hears
// nothing; the wish is only kept in the flag, and the later command overrides the earlier one.
TEST_F(RunModeTest, StartAndStopDuringPowerUpOnlyChangeTheHoldersFlag) {
  startDomain(true);
  EXPECT_TRUE(RUNMODE_BRIDGE_StartAutomation());
  EXPECT_TRUE(any<RUNMODE_POWERUP>()->StartAutomation);
  EXPECT_TRUE(RUNMODE_BRIDGE_StopAutomation());
  EXPECT_FALSE(any<RUNMODE_POWERUP>()->StartAutomation);
  EXPECT_TRUE(takeQueued().empty());
  EXPECT_EQ(0u, doubles::count("ANYAPP_BRIDGE_AcceptAutomationStarted"));
  EXPECT_EQ(0u, doubles::count("ANYAPP_BRIDGE_AcceptAutomationStopped"));
}

TEST_F(RunModeTest, StartAndStopAfterPowerUpReachTheMonitorAndTheApplication) {
  startDomain(true);
  runmode::destroy(any<RUNMODE_POWERUP>());
  // Calls made during start-up are forgotten here, so the list at the end holds only what the six
  // commands caused.
  doubles::reset();
  const void* monitor = any<RUNMODE_MODEMON>();
  EXPECT_TRUE(RUNMODE_BRIDGE_StartAutomation());
  EXPECT_TRUE(RUNMODE_BRIDGE_StopAutomation());
  EXPECT_TRUE(RUNMODE_BRIDGE_StartRun());
  EXPECT_TRUE(RUNMODE_BRIDGE_StopRun());
  EXPECT_TRUE(RUNMODE_BRIDGE_ExecuteSingleLine(0));
  EXPECT_TRUE(RUNMODE_BRIDGE_Recalculate(2));
  const auto queued = takeQueued();
  // This has to be an assertion that ends the test: the code below indexes entries 4 and 5, and
  // the loop reads a six-element array by the queue's length.
  ASSERT_EQ(6u, queued.size());
  const Escher_EventNumber_t expected[] = {kM1, kM2, kM3, kM4, kM12, kM13};
  for (std::size_t i = 0; i < queued.size(); ++i) {
    EXPECT_EQ(RUNMODE_MODEMON_CLASS_NUMBER, queued[i].classNumber);
    EXPECT_EQ(expected[i], queued[i].number);
    EXPECT_EQ(monitor, queued[i].target);
  }
  EXPECT_EQ(0, queued[4].intParam) << "line number";
  EXPECT_EQ(2, queued[5].intParam) << "stream";
  // Of the six commands, only starting and stopping automation notify the application. The run,
  // single-line and recalculate commands end at the monitor's queue.
  EXPECT_EQ((std::vector<std::string>{"ANYAPP_BRIDGE_AcceptAutomationStarted()", "ANYAPP_BRIDGE_AcceptAutomationStopped()"}),
            doubles::calls());
}

// Two separate conditions refuse the command: an existing power-up instance, and any status other
// than idle that is tried here. Going back to idle at the end makes the same call succeed, which
// shows that the status was the cause.
TEST_F(RunModeTest, RecalculateIsRefusedDuringPowerUpAndWhenNotIdle) {
  startDomain(true);
  EXPECT_FALSE(RUNMODE_BRIDGE_Recalculate(2));
  runmode::destroy(any<RUNMODE_POWERUP>());
  setStatus(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e);
  EXPECT_FALSE(RUNMODE_BRIDGE_Recalculate(2));
  setStatus(SYS_RUNMODE_STATE_RUNNING_MANUAL_e);
  EXPECT_FALSE(RUNMODE_BRIDGE_Recalculate(2));
  EXPECT_TRUE(takeQueued().empty());
  setStatus(SYS_RUNMODE_STATE_IDLE_e);
  EXPECT_TRUE(RUNMODE_BRIDGE_Recalculate(2));
  EXPECT_EQ(1u, takeQueued().size());
}

// Calibration and verification blocks on command: one shape, two sets of names.
struct BlockCommand {
  const char* name;
  bool (*execute)();
  // A pointer to member lets one test body read OnlyCalibrate or OnlyVerify, through
  // any<RUNMODE_ADR>()->*onlyFlag.
  bool RUNMODE_ADR::*onlyFlag;
  Escher_size_t (*requests)();
  bool (*linked)(const RUNMODE_ADR*);
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter;
// otherwise it would dump the bytes of the struct.
inline void PrintTo(const BlockCommand& c, std::ostream* os) { *os << c.name; }

// The lambdas capture nothing, which is what lets them convert to the plain function pointers of
// the struct. A further kind of block needs one more row here and no new test.
const BlockCommand kBlockCommands[] = {
    {"Calibration", RUNMODE_BRIDGE_ExecuteCalibrationBlock, &RUNMODE_ADR::OnlyCalibrate,
     [] { return count<RUNMODE_CALIBRQ>(); }, [](const RUNMODE_ADR* a) { return a->R4_calibration_request != nullptr; }},
    {"Verification", RUNMODE_BRIDGE_ExecuteVerificationBlock, &RUNMODE_ADR::OnlyVerify,
     [] { return count<RUNMODE_VFYRQ>(); }, [](const RUNMODE_ADR* a) { return a->R20_verification_request != nullptr; }},
};
class BlockCommands : public RunModeTest, public ::testing::WithParamInterface<BlockCommand> {};

// From idle, the block command sets its flag and queues M1, the same event as StartAutomation. No
// request instance is made, unlike during a running sequence.
TEST_P(BlockCommands, IdleStartsAnAutomationOfTheBlockOnly) {
  storeAddressableMethod(1, 1, 1);
  startDomain(true);
  ASSERT_TRUE(GetParam().execute());
  EXPECT_TRUE(any<RUNMODE_ADR>()->*GetParam().onlyFlag);
  const auto queued = takeQueued();
  ASSERT_EQ(1u, queued.size());
  EXPECT_EQ(kM1, queued[0].number);
  EXPECT_EQ(0u, GetParam().requests());
}

// In a running sequence the command works through a request linked to the selector, with no event
// and no flag. The second call returns false and the count stays at 1.
TEST_P(BlockCommands, DuringASequenceOneRequestIsQueuedAtATime) {
  storeAddressableMethod(1, 1, 1);
  startDomain(true);
  setStatus(SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e);
  EXPECT_TRUE(GetParam().execute());
  EXPECT_FALSE(GetParam().execute()) << "while the request exists";
  EXPECT_EQ(1u, GetParam().requests());
  EXPECT_TRUE(GetParam().linked(any<RUNMODE_ADR>()));
  EXPECT_FALSE(any<RUNMODE_ADR>()->*GetParam().onlyFlag);
  EXPECT_TRUE(takeQueued().empty());
}

TEST_P(BlockCommands, RefusedInAManualRunAndWithoutSelector) {
  storeAddressableMethod(1, 1, 1);
  startDomain(true);
  setStatus(SYS_RUNMODE_STATE_RUNNING_MANUAL_e);
  EXPECT_FALSE(GetParam().execute());
  EXPECT_EQ(0u, GetParam().requests());

  Escher_RuntimeInit();
  // For the second half the stream is marked as not configured before the domain starts again, so
  // it comes up without a selector and the command has nothing to act on.
  PDBSH_WriteBoolean(false, 0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
  startDomain(true);
  EXPECT_FALSE(GetParam().execute());
  EXPECT_TRUE(takeQueued().empty());
}

// The row's name becomes the last part of the test name, as in
// IdleStartsAnAutomationOfTheBlockOnly/Calibration. Names must therefore be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(RunMode, BlockCommands, ::testing::ValuesIn(kBlockCommands),
                         [](const ::testing::TestParamInfo<BlockCommand>& info) { return std::string(info.param.name); });

TEST_F(RunModeTest, HomePositionCommandReachesTheSelectorOnly) {
  startDomain(true);
  RUNMODE_BRIDGE_SetStreamHomePosition();
  EXPECT_TRUE(takeQueued().empty()) << "no selector";

  Escher_RuntimeInit();
  // The stored method is what gives the restarted domain a selector; the first half, without one,
  // queues nothing.
  storeAddressableMethod(1, 1, 1);
  startDomain(true);
  RUNMODE_BRIDGE_SetStreamHomePosition();
  const auto queued = takeQueued();
  ASSERT_EQ(1u, queued.size());
  EXPECT_EQ(RUNMODE_STREAM_CLASS_NUMBER, queued[0].classNumber);
  EXPECT_EQ(6, queued[0].number) << "ST7";
}

// Without a selector the writes return false and the reads give 0, so a reader cannot tell 0 from
// "no selector" by the value alone.
TEST_F(RunModeTest, SelectorSettingsWithAndWithoutSelector) {
  startDomain(true);
  EXPECT_FALSE(RUNMODE_BRIDGE_WriteMaximumStream(8));
  EXPECT_FALSE(RUNMODE_BRIDGE_WriteStreamHomePosition(2));
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadMaximumStream());
  EXPECT_EQ(0, RUNMODE_BRIDGE_ReadStreamHomePosition());
  // The processing flag belongs to the mode monitor, so this call takes effect even though there
  // is no selector.
  RUNMODE_BRIDGE_ProcessingStarted();
  EXPECT_TRUE(any<RUNMODE_MODEMON>()->Processing);

  Escher_RuntimeInit();
  storeAddressableMethod(1, 1, 1);
  startDomain(true);
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteMaximumStream(8));
  EXPECT_TRUE(RUNMODE_BRIDGE_WriteStreamHomePosition(2));
  EXPECT_EQ(8, RUNMODE_BRIDGE_ReadMaximumStream());
  EXPECT_EQ(2, RUNMODE_BRIDGE_ReadStreamHomePosition());
}
