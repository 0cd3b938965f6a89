// Dispatch through the test domain's state-event matrix, and the order in which the loop takes events.
#include "RuntimeFixture.h"

namespace {

using Strings = std::vector<std::string>;

// One row of the matrix test: the lamp is put in one state, gets one event, and must show these
// actions and this final state. In "on@1#5" the action ran for lamp 5 while its state was still 1,
// LAMP_OFF.
struct CellCase {
  const char* name;
  Escher_StateNumber_t from;
  Escher_EventNumber_t event;
  Strings actions;  // "<action>@<state the action saw>#<lamp>"
  Escher_StateNumber_t to;
};

class CellTest : public RuntimeTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellTest, RunsTheCellsActionsAndSetsTheState) {
  const CellCase& c = GetParam();
  TestLamp* lamp = createLamp(5);
  // The state is set directly, so no earlier event adds actions to the list compared below.
  lamp->current_state = c.from;
  Escher_SendEvent(newLampEvent(lamp, c.event));
  drainQueues();
  EXPECT_EQ(testActions(), c.actions);
  EXPECT_EQ(lamp->current_state, c.to);
  EXPECT_TRUE(traceLinesStartingWith("error:").empty());
  EXPECT_TRUE(traceLinesStartingWith("CH,").empty()) << "dispatch writes no can't-happen lines";
}

// The state noted by an action proves the order of steps. For TransitionCellOne, "smash@1#5" still
// sees LAMP_OFF (1), while "broken@3#5" already sees LAMP_BROKEN (3). Ignored and can't-happen
// cells look alike here: no action, same state, no trace line.
INSTANTIATE_TEST_SUITE_P(
    Matrix, CellTest,
    ::testing::Values(
        // A plain cell runs the target state's action while the old state shows, then sets it.
        CellCase{"PlainCell", LAMP_OFF, LAMP_SWITCH_ON, {"on@1#5"}, LAMP_ON},
        CellCase{"PlainCellBack", LAMP_ON, LAMP_SWITCH_OFF, {"off@2#5"}, LAMP_OFF},
        CellCase{"SelfTransition", LAMP_ON, LAMP_PING, {"on@2#5"}, LAMP_ON},
        // A transition cell runs its transition action, sets the state, then runs the state's action.
        CellCase{"TransitionCellOne", LAMP_OFF, LAMP_HIT, {"smash@1#5", "broken@3#5"}, LAMP_BROKEN},
        CellCase{"TransitionCellTwo", LAMP_ON, LAMP_HIT, {"burnout@2#5", "broken@3#5"}, LAMP_BROKEN},
        CellCase{"Ignored", LAMP_OFF, LAMP_SWITCH_OFF, {}, LAMP_OFF},
        CellCase{"IgnoredInBroken", LAMP_BROKEN, LAMP_HIT, {}, LAMP_BROKEN},
        CellCase{"CantHappen", LAMP_OFF, LAMP_PING, {}, LAMP_OFF},
        CellCase{"CantHappenInBroken", LAMP_BROKEN, LAMP_SWITCH_ON, {}, LAMP_BROKEN}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// The action goes above the low byte and the state into it: 1 * 256 + 7 = 0x107.
TEST(TransitionCell, EncodesActionAndState) { EXPECT_EQ(EscherTransition(1, 7), 0x107); }

using DispatchTest = RuntimeTest;

// The event is already queued when its target goes. The pool still has unused records, which are
// handed out before the freed one, so the new lamp gets another address and the old record stays
// marked as deleted.
TEST_F(DispatchTest, EventForADeletedInstanceWritesOneNoInstanceLineEvenAfterANewInstanceIsCreated) {
  TestLamp* doomed = createLamp(1);
  Escher_SendEvent(newLampEvent(doomed, LAMP_HIT));
  Escher_DeleteInstance(reinterpret_cast<Escher_iHandle_t>(doomed), TEST_DOMAIN_ID, TEST_LAMP_CLASS);
  TestLamp* newcomer = createLamp(2);
  ASSERT_NE(newcomer, doomed);
  drainQueues();
  EXPECT_TRUE(testActions().empty());
  EXPECT_EQ(newcomer->current_state, LAMP_OFF);
  EXPECT_EQ(traceLinesStartingWith("error:"), Strings{"error: UserEventNoInstance for event 2"});
}

// With the pool full, the record an instance frees is the only one free, so the next instance
// created lives in it: an event meant for the deleted instance must still not reach the new one.
struct StaleEventCase {
  const char* name;
  bool sentBeforeTheDelete;  // otherwise made from the handle kept after the delete
};

class StaleEventTest : public RuntimeTest, public ::testing::WithParamInterface<StaleEventCase> {};

TEST_P(StaleEventTest, NeverReachesTheInstanceThatReusesTheRecord) {
  std::vector<TestLamp*> all;
  for (int i = 0; i < 10; ++i) all.push_back(createLamp(i));
  // An empty free list is the precondition: only then must the next creation take the record
  // deleted below.
  ASSERT_EQ(TEST_LAMP_extent.inactive.head, nullptr) << "the pool is full";
  TestLamp* doomed = all[4];
  if (GetParam().sentBeforeTheDelete) Escher_SendEvent(newLampEvent(doomed, LAMP_HIT));
  Escher_DeleteInstance(doomed, TEST_DOMAIN_ID, TEST_LAMP_CLASS);
  // This event has to be made before the new lamp exists. Afterwards the same address would name
  // the new lamp, and the event would rightly reach it.
  if (!GetParam().sentBeforeTheDelete) Escher_SendEvent(newLampEvent(doomed, LAMP_HIT));
  TestLamp* newcomer = createLamp(99);
  ASSERT_EQ(newcomer, doomed) << "the record just freed is reused";
  drainQueues();
  EXPECT_TRUE(testActions().empty());
  EXPECT_EQ(newcomer->current_state, LAMP_OFF);
  EXPECT_EQ(traceLinesStartingWith("error:"), Strings{"error: UserEventNoInstance for event 2"});

  // Rejecting stale events must not shut the record off for good: a fresh event for the same
  // address is dispatched, and the error count stays at the one line from before.
  Escher_SendEvent(newLampEvent(newcomer, LAMP_SWITCH_ON));
  drainQueues();
  EXPECT_EQ(testActions(), Strings{"on@1#99"}) << "events made for the new instance reach it";
  EXPECT_EQ(traceLinesStartingWith("error:").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(FullPool, StaleEventTest,
                         ::testing::Values(StaleEventCase{"SentBeforeTheDelete", true},
                                           StaleEventCase{"MadeFromTheDeletedHandle", false}),
                         [](const ::testing::TestParamInfo<StaleEventCase>& info) {
                           // The name becomes part of the test's name, where GoogleTest accepts
                           // only letters, digits and underscores, and it must be unique in the
                           // suite.
                           return std::string(info.param.name);
                         });

TEST_F(DispatchTest, EventWithoutTargetOrForAnUnknownClassIsDroppedAndFreed) {
  // Three ways to have no receiver: a lamp event without a lamp, a class that takes no events, and
  // a domain number with nothing behind it. Unlike an event for a deleted instance, none of them
  // writes an error line.
  Escher_SendEvent(Escher_NewxtUMLEvent(nullptr, &TEST_LAMPevent0c));
  const Escher_xtUMLEventConstant_t toPart = {TEST_DOMAIN_ID, TEST_PART_CLASS, 0, 0};
  const Escher_xtUMLEventConstant_t toNoDomain = {12, 0, 0, 0};
  Escher_SendEvent(Escher_NewxtUMLEvent(nullptr, &toPart));
  Escher_SendEvent(Escher_NewxtUMLEvent(nullptr, &toNoDomain));
  drainQueues();
  EXPECT_TRUE(testActions().empty());
  EXPECT_TRUE(traceLinesStartingWith("error:").empty());
  // Takes every static slot. Had one of the three events not come back, the last of these
  // allocations would find the pool empty and make it grow by ten.
  for (unsigned i = 0; i < ESCHER_SYS_MAX_XTUML_EVENTS; ++i) Escher_AllocatextUMLEvent();
  EXPECT_EQ(Escher_EventPoolGrowth(), 0u) << "dispatched events went back to the pool";
}

// Collects the pointers into a vector of its own, so a caller may send events that create or
// delete instances without disturbing a walk over the live list.
std::vector<TestFlash*> liveFlashes() {
  std::vector<TestFlash*> out;
  for (Escher_SetElement_s* n = TEST_FLASH_extent.active.head; n != nullptr; n = n->next) {
    out.push_back(static_cast<TestFlash*>(n->object));
  }
  return out;
}

// The action runs before the state is set, so it sees the 0 of a new record, and FLASH_LIT shows
// only afterwards. Two events without a target make two separate instances.
TEST_F(DispatchTest, CreationEventMakesTheInstanceAndRunsItsFirstStateFromStateZero) {
  Escher_SendEvent(Escher_NewxtUMLEvent(nullptr, &TEST_FLASHevent0c));
  Escher_SendEvent(Escher_NewxtUMLEvent(nullptr, &TEST_FLASHevent0c));
  drainQueues();
  ASSERT_EQ(liveFlashes().size(), 2u);
  for (TestFlash* flash : liveFlashes()) {
    EXPECT_EQ(flash->current_state, FLASH_LIT);
    EXPECT_EQ(flash->lit, 1);
  }
  EXPECT_EQ(testActions(), (Strings{"lit@0", "lit@0"}));
}

TEST_F(DispatchTest, EventWithoutTargetThatIsNoCreationCreatesNothing) {
  Escher_SendEvent(Escher_NewxtUMLEvent(nullptr, &TEST_FLASHevent1c));
  Escher_SendEvent(Escher_NewxtUMLEvent(nullptr, &TEST_FLASHevent2c));
  drainQueues();
  EXPECT_TRUE(liveFlashes().empty());
  EXPECT_TRUE(testActions().empty());
}

// All three events are queued while the flash is alive. The first lights it again, the second runs
// the final action and deletes it, and the third then finds a deleted record and leaves the one
// error line.
TEST_F(DispatchTest, FinalStateRunsItsActionThenDeletesTheInstanceAndLaterEventsAreDropped) {
  Escher_SendEvent(Escher_NewxtUMLEvent(nullptr, &TEST_FLASHevent0c));
  drainQueues();
  ASSERT_EQ(liveFlashes().size(), 1u);
  TestFlash* flash = liveFlashes().front();
  Escher_SendEvent(Escher_NewxtUMLEvent(flash, &TEST_FLASHevent2c));
  Escher_SendEvent(Escher_NewxtUMLEvent(flash, &TEST_FLASHevent1c));
  Escher_SendEvent(Escher_NewxtUMLEvent(flash, &TEST_FLASHevent2c));  // after the fade: no instance
  drainQueues();
  EXPECT_EQ(testActions(), (Strings{"lit@0", "lit@1", "gone@1"}));
  EXPECT_TRUE(liveFlashes().empty());
  // The pointer can still be read after the delete because the record goes back to its pool and is
  // not released to the heap.
  EXPECT_EQ(flash->current_state, ESCHER_DELETED_STATE);
  EXPECT_EQ(traceLinesStartingWith("error:"), Strings{"error: UserEventNoInstance for event 2"});
  // The pool of two keeps serving: deleted records came back.
  for (int i = 0; i < 4; ++i) {
    Escher_SendEvent(Escher_NewxtUMLEvent(nullptr, &TEST_FLASHevent0c));
    drainQueues();
    // The flash of the previous round is gone by now, so the front of the list is the one just
    // created. With the flash above, five creations are served by two records.
    Escher_SendEvent(Escher_NewxtUMLEvent(liveFlashes().front(), &TEST_FLASHevent1c));
    drainQueues();
  }
  EXPECT_EQ(TEST_FLASH_extent.population, 2u) << "the pool did not grow";
}

// Each event toggles between busy and idle, so the state has to survive from one event to the
// next: a machine that started afresh would log "busy" three times. An odd number of events ends
// in busy, state 2.
TEST_F(DispatchTest, ClassBasedMachineKeepsItsStateInTheSingleton) {
  for (int i = 0; i < 3; ++i) Escher_SendEvent(Escher_NewxtUMLEvent(nullptr, &TEST_SWITCHBOARDevent0c));
  drainQueues();
  EXPECT_EQ(testActions(), (Strings{"busy", "idle", "busy"}));
  EXPECT_EQ(TEST_SWITCHBOARD_singleton.current_state, 2);
}

TEST_F(DispatchTest, SelfEventSentDuringAnActionIsTakenBeforeQueuedEvents) {
  TestLamp* one = createLamp(1);
  TestLamp* two = createLamp(2);
  one->current_state = LAMP_ON;
  one->followUp = LAMP_SWITCH_OFF;
  Escher_SendEvent(newLampEvent(one, LAMP_PING));      // its action sends switchOff to itself
  Escher_SendEvent(newLampEvent(two, LAMP_SWITCH_ON));  // queued before the self event exists
  // A pass returns true when it dispatched an event, so this ends at the first pass that finds
  // nothing queued. With a single queue the order would be "on@2#1", "on@1#2", "off@2#1".
  while (Escher_LoopPass(0)) {
  }
  EXPECT_EQ(testActions(), (Strings{"on@2#1", "off@2#1", "on@1#2"}));
  EXPECT_EQ(one->pings, 1) << "the ping's parameter reached the action";
}

TEST_F(DispatchTest, ParametersTravelInTheSlotAfterTheHeader) {
  TestLamp* lamp = createLamp(1);
  lamp->current_state = LAMP_ON;
  // The cast works because the header is the first member of the ping and the slot has room for
  // the parameter behind it. The header's address is therefore also the slot's address when the
  // event is sent.
  auto* ping = reinterpret_cast<TestLampPing*>(newLampEvent(lamp, LAMP_PING));
  ping->count = 41;
  Escher_SendEvent(&ping->header);
  Escher_SendEvent(newLampEvent(lamp, LAMP_PING));
  drainQueues();
  // 41 from the event filled in above, plus the 1 that newLampEvent puts into a ping by itself.
  EXPECT_EQ(lamp->pings, 42);
}

using CalloutTest = RuntimeTest;

TEST_F(CalloutTest, EmptyHandleIsReportedInTheTrace) {
  UserEmptyHandleDetectedCalloutf("TEST_LAMP", "R1");
  EXPECT_EQ(traceLinesStartingWith("error:"), Strings{"error: UserEmptyHandleDetected for object TEST_LAMP, subject R1"});
}

TEST_F(CalloutTest, ExhaustedNodeOrEventPoolStopsTheProgramAfterItsTraceLine) {
  // GoogleTest runs the call in a child process, so the test lives on after the exit. Finding the
  // line in the trace file afterwards shows that it was written out before the program ended.
  EXPECT_EXIT(UserNodeListEmptyCalloutf(), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(traceLinesStartingWith("error:"), Strings{"error: NodeListEmpty"});
  EXPECT_EXIT(UserEventFreeListEmptyCalloutf(), ::testing::ExitedWithCode(1), "");
  // The line of the first child is still in the file, so only the last one is compared.
  EXPECT_EQ(traceLinesStartingWith("error:").back(), "error: FreeListEmpty");
}

}  // namespace
