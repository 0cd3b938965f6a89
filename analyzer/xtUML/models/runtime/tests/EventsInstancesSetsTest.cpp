// Pools of events, instances and set nodes: sizes, growth by ten with its trace line, reuse order.
#include <set>

#include "RuntimeFixture.h"

namespace {

using EventPoolTest = RuntimeTest;

// There are 164 static slots, so the 165th event brings the first ten more and the 175th the next
// ten. The last number of the trace line is the total growth so far, 10 and then 20, not the size
// of the step.
TEST_F(EventPoolTest, GrowsByTenOnlyAfterTheStaticSlotsAreTakenAndTracesEachGrowthOnce) {
  std::vector<Escher_xtUMLEvent_t*> taken;
  for (unsigned i = 0; i < ESCHER_SYS_MAX_XTUML_EVENTS; ++i) taken.push_back(Escher_AllocatextUMLEvent());
  EXPECT_EQ(Escher_EventPoolGrowth(), 0u);
  EXPECT_TRUE(traceLinesStartingWith("NEW,").empty());

  taken.push_back(Escher_AllocatextUMLEvent());  // 165th
  EXPECT_EQ(Escher_EventPoolGrowth(), 10u);
  EXPECT_EQ(traceLinesStartingWith("NEW,"), (std::vector<std::string>{"NEW,3,0,0,10"}));
  for (int i = 0; i < 9; ++i) taken.push_back(Escher_AllocatextUMLEvent());  // up to 174: no growth
  EXPECT_EQ(Escher_EventPoolGrowth(), 10u);
  taken.push_back(Escher_AllocatextUMLEvent());  // 175th
  EXPECT_EQ(traceLinesStartingWith("NEW,"), (std::vector<std::string>{"NEW,3,0,0,10", "NEW,3,0,0,20"}));

  // A slot handed out twice would make the set smaller than the list, be it a static slot or a
  // grown one.
  EXPECT_EQ(std::set<Escher_xtUMLEvent_t*>(taken.begin(), taken.end()).size(), taken.size());
  for (Escher_xtUMLEvent_t* e : taken) Escher_DeletextUMLEvent(e);
  // 175 slots were freed and the pool now holds 184, so taking 175 again must fit without growth.
  for (unsigned i = 0; i < taken.size(); ++i) taken[i] = Escher_AllocatextUMLEvent();
  EXPECT_EQ(Escher_EventPoolGrowth(), 20u) << "freed slots are reused before the pool grows";
}

TEST_F(EventPoolTest, NewEventTakesItsHeaderFromTheConstantAndModifyReplacesIt) {
  TestLamp* lamp = createLamp(1);
  // The flag value only has to differ from zero, so that a copied flag can be told from a cleared
  // one.
  const Escher_xtUMLEventConstant_t flagged = {TEST_DOMAIN_ID, TEST_LAMP_CLASS, LAMP_HIT, 0x5A};
  Escher_xtUMLEvent_t* e = Escher_NewxtUMLEvent(lamp, &flagged);
  EXPECT_EQ(e->object_instance, reinterpret_cast<Escher_iHandle_t>(lamp));
  EXPECT_EQ(e->destination_domain_number, TEST_DOMAIN_ID);
  EXPECT_EQ(e->destination_object_number, TEST_LAMP_CLASS);
  EXPECT_EQ(e->event_number, LAMP_HIT);
  EXPECT_EQ(e->event_flags, 0x5A);
  // The new constant differs in class, event number and flags, so a field that was left as it was
  // would show.
  Escher_ModifyxtUMLEvent(e, &TEST_SWITCHBOARDevent0c);
  EXPECT_EQ(e->destination_object_number, TEST_SWITCHBOARD_CLASS);
  EXPECT_EQ(e->event_number, 0);
  EXPECT_EQ(e->event_flags, 0);
  EXPECT_EQ(e->object_instance, reinterpret_cast<Escher_iHandle_t>(lamp)) << "the target stays";
  Escher_DeletextUMLEvent(e);
}

TEST_F(EventPoolTest, QueuesAreFirstInFirstOutAndSelfEventsHaveTheirOwnQueue) {
  TestLamp* lamp = createLamp(1);
  Escher_xtUMLEvent_t* a = newLampEvent(lamp, LAMP_SWITCH_ON);
  Escher_xtUMLEvent_t* b = newLampEvent(lamp, LAMP_SWITCH_OFF);
  Escher_xtUMLEvent_t* s = newLampEvent(lamp, LAMP_HIT);
  Escher_SendEvent(a);
  Escher_SendEvent(b);
  Escher_SendSelfEvent(s);
  // The self event was sent last but has a queue of its own. Once that is empty the answer is
  // null, even though two ordinary events are still waiting.
  EXPECT_EQ(DequeueOoaSelfEvent(0), s);
  EXPECT_EQ(DequeueOoaSelfEvent(0), nullptr);
  EXPECT_EQ(takeNonSelfWithoutWaiting(), a);
  EXPECT_EQ(takeNonSelfWithoutWaiting(), b);
  EXPECT_EQ(takeNonSelfWithoutWaiting(), nullptr);
  // Taking an event from a queue does not free it; whoever takes it has to give it back to the
  // pool.
  for (auto* e : {a, b, s}) Escher_DeletextUMLEvent(e);
}

using InstanceTest = RuntimeTest;

// Returns the live list itself, not a copy, so iterators and counts see each creation and deletion
// made so far.
Escher_ObjectSet_s& lamps() { return TEST_LAMP_extent.active; }

// New instances go to the head of the live list, which is why the walk meets the second lamp
// before the first. The part is checked as well because its record has other fields, one of them a
// double.
TEST_F(InstanceTest, NewInstanceIsZeroedInItsInitialStateAndMetNewestFirst) {
  TestLamp* first = createLamp(1);
  TestLamp* second = createLamp(2);
  EXPECT_EQ(first->current_state, LAMP_OFF);
  EXPECT_EQ(first->pings, 0);
  auto* part = reinterpret_cast<TestPart*>(Escher_CreateInstance(TEST_DOMAIN_ID, TEST_PART_CLASS));
  EXPECT_EQ(part->serial, 0);
  EXPECT_EQ(part->weight, 0.0);

  Escher_Iterator_s it;
  Escher_IteratorReset(&it, &lamps());
  EXPECT_EQ(Escher_IteratorNext(&it), second);
  EXPECT_EQ(Escher_IteratorNext(&it), first);
  EXPECT_EQ(Escher_IteratorNext(&it), nullptr);
}

// Ten records exist from the start, and the eleventh creation adds ten. In "NEW,2,9,0,20" the 9
// and 0 are domain and class, and 20 is the whole population, unlike the event pool's line, which
// counts only the growth.
TEST_F(InstanceTest, EleventhInstanceGrowsThePoolToTwentyWithOneTraceLine) {
  std::vector<TestLamp*> created;
  for (int i = 0; i < 10; ++i) created.push_back(createLamp(i));
  EXPECT_EQ(TEST_LAMP_extent.population, 10);
  EXPECT_TRUE(traceLinesStartingWith("NEW,").empty());
  created.push_back(createLamp(10));
  EXPECT_EQ(TEST_LAMP_extent.population, 20);
  EXPECT_EQ(traceLinesStartingWith("NEW,"), (std::vector<std::string>{"NEW,2,9,0,20"}));
  for (int i = 11; i < 20; ++i) created.push_back(createLamp(i));
  EXPECT_EQ(traceLinesStartingWith("NEW,").size(), 1u);
  EXPECT_EQ(Escher_SetCardinality(&lamps()), 20u);
  EXPECT_EQ(std::set<TestLamp*>(created.begin(), created.end()).size(), 20u);
  EXPECT_EQ(created[10]->current_state, LAMP_OFF);
}

// All ten records are in use, so the free list holds just the two deleted ones, in the order of
// their deletion. A last-in, first-out list would hand out the second one first.
TEST_F(InstanceTest, DeletedRecordIsMarkedAndTheOldestFreedRecordIsReusedFirst) {
  std::vector<TestLamp*> all;
  for (int i = 0; i < 10; ++i) all.push_back(createLamp(i));
  TestLamp* a = all[3];
  TestLamp* b = all[7];
  a->pings = 42;
  Escher_DeleteInstance(reinterpret_cast<Escher_iHandle_t>(a), TEST_DOMAIN_ID, TEST_LAMP_CLASS);
  Escher_DeleteInstance(reinterpret_cast<Escher_iHandle_t>(b), TEST_DOMAIN_ID, TEST_LAMP_CLASS);
  EXPECT_EQ(a->current_state, ESCHER_DELETED_STATE);
  // The fields are cleared by the delete itself, before the record is used again.
  EXPECT_EQ(a->pings, 0);
  EXPECT_EQ(Escher_SetCardinality(&lamps()), 8u);
  EXPECT_EQ(createLamp(20), a);
  EXPECT_EQ(createLamp(21), b);
  EXPECT_EQ(TEST_LAMP_extent.population, 10) << "no growth while freed records are there";
}

// A freed record joins the end of the free list, behind the nine that were never used. Only the
// tenth creation reaches it, which keeps an old handle from naming a new instance for as long as
// possible.
TEST_F(InstanceTest, FreshRecordsAreUsedBeforeARecordFreedJustNow) {
  TestLamp* a = createLamp(1);
  Escher_DeleteInstance(reinterpret_cast<Escher_iHandle_t>(a), TEST_DOMAIN_ID, TEST_LAMP_CLASS);
  for (int i = 0; i < 9; ++i) EXPECT_NE(createLamp(i), a);
  EXPECT_EQ(createLamp(99), a);
}

TEST_F(InstanceTest, DeletingNullOrTwiceChangesNothing) {
  TestLamp* a = createLamp(1);
  createLamp(2);
  Escher_DeleteInstance(nullptr, TEST_DOMAIN_ID, TEST_LAMP_CLASS);
  Escher_DeleteInstance(reinterpret_cast<Escher_iHandle_t>(a), TEST_DOMAIN_ID, TEST_LAMP_CLASS);
  Escher_DeleteInstance(reinterpret_cast<Escher_iHandle_t>(a), TEST_DOMAIN_ID, TEST_LAMP_CLASS);
  EXPECT_EQ(Escher_SetCardinality(&lamps()), 1u);
  std::set<TestLamp*> distinct;
  // One lamp is still alive, so nine of the ten records are free. Nine creations must give nine
  // different records and use up the pool exactly, without growth.
  for (int i = 0; i < 9; ++i) distinct.insert(createLamp(10 + i));
  EXPECT_EQ(distinct.size(), 9u) << "a record freed twice would be handed out twice";
  EXPECT_EQ(TEST_LAMP_extent.population, 10);
}

TEST_F(InstanceTest, PoolThatCannotGrowEndsTheProgramWithStatusOne) {
  for (int i = 0; i < 10; ++i) createLamp(i);
  // 65535 - 5 is 65530, and ten more would be 65540, beyond what 16 bits hold. The loop above has
  // emptied the free list, so the next creation has to try to grow.
  TEST_LAMP_extent.population = 0xFFFF - 5;  // no room for ten more in a 16-bit population
  EXPECT_EXIT(createLamp(10), ::testing::ExitedWithCode(1), "UserObjectPool empty in domain:9, for object: 0");
}

using SetTest = RuntimeTest;

// Only the addresses matter here: the sets store pointers, and the tests compare them without
// reading the integers.
int a_, b_, c_, d_;

// A null from the iterator ends the walk, so this helper suits only sets that hold no null
// element.
std::vector<void*> contents(const Escher_ObjectSet_s& set) {
  std::vector<void*> out;
  Escher_Iterator_s it;
  Escher_IteratorReset(&it, &set);
  while (void* o = Escher_IteratorNext(&it)) out.push_back(o);
  return out;
}

// Each insert goes to the head, so a, b, c is read back as c, b, a. The copy inserts the elements
// in that order, which turns them round again.
TEST_F(SetTest, InsertIteratesReversedAndCopyReversesAgain) {
  Escher_ObjectSet_s set{nullptr}, copy{nullptr};
  Escher_SetInsertElement(&set, &a_);
  Escher_SetInsertElement(&set, &b_);
  Escher_SetInsertElement(&set, &c_);
  EXPECT_EQ(contents(set), (std::vector<void*>{&c_, &b_, &a_}));
  Escher_SetInsertElement(&copy, &d_);  // a copy replaces what the target held
  Escher_CopySet(&copy, &set);
  EXPECT_EQ(contents(copy), (std::vector<void*>{&a_, &b_, &c_}));
  EXPECT_EQ(Escher_SetCardinality(&copy), 3u);
  // The target is emptied by a copy, so without special treatment a set copied onto itself would
  // lose its elements.
  Escher_CopySet(&set, &set);
  EXPECT_EQ(contents(set), (std::vector<void*>{&c_, &b_, &a_})) << "copy onto itself keeps the set";
}

TEST_F(SetTest, RemoveContainsAndClear) {
  Escher_ObjectSet_s set{nullptr};
  for (int* p : {&a_, &b_, &c_}) Escher_SetInsertElement(&set, p);
  // Removing an element that is not in the set leaves the set as it was.
  Escher_SetRemoveElement(&set, &d_);
  EXPECT_EQ(contents(set), (std::vector<void*>{&c_, &b_, &a_}));
  Escher_SetRemoveElement(&set, &b_);
  EXPECT_EQ(contents(set), (std::vector<void*>{&c_, &a_}));
  EXPECT_NE(Escher_SetContains(&set, &a_), nullptr);
  EXPECT_EQ(Escher_SetContains(&set, &b_), nullptr);
  EXPECT_NE(Escher_SetContains(&set, nullptr), nullptr) << "a null instance counts as contained";
  // Unlinks the node and hands it to the caller with its object pointer intact; an element that is
  // no longer there gives null.
  Escher_SetElement_s* node = Escher_SetRemoveNode(&set, &c_);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->object, &c_);
  EXPECT_EQ(Escher_SetRemoveNode(&set, &c_), nullptr);
  Escher_ClearSet(&set);
  EXPECT_EQ(set.head, nullptr);
  EXPECT_EQ(Escher_SetCardinality(&set), 0u);
}

TEST_F(SetTest, NodeFreeListGrowsByTenAfterItsStaticNodesAndFreedNodesComeBack) {
  Escher_ObjectSet_s set{nullptr};
  // Inserting does not look for duplicates: the same address takes a new node each time and is
  // counted each time.
  for (unsigned i = 0; i < ESCHER_SYS_MAX_SET_NODES; ++i) Escher_SetInsertElement(&set, &a_);
  EXPECT_TRUE(traceLinesStartingWith("NEW,").empty());
  Escher_SetInsertElement(&set, &b_);
  EXPECT_EQ(traceLinesStartingWith("NEW,"), (std::vector<std::string>{"NEW,1,0,0,10"}));
  EXPECT_EQ(Escher_SetNodeGrowth(), 10u);
  Escher_ClearSet(&set);
  // The static nodes and the ten grown ones are all free again after the clear, so this number of
  // inserts uses them up exactly. One node lost by the clear would cause a second growth line.
  for (unsigned i = 0; i < ESCHER_SYS_MAX_SET_NODES + 10; ++i) Escher_SetInsertElement(&set, &c_);
  EXPECT_EQ(traceLinesStartingWith("NEW,").size(), 1u) << "cleared nodes are reused";
  EXPECT_EQ(Escher_SetCardinality(&set), ESCHER_SYS_MAX_SET_NODES + 10);
}

TEST_F(SetTest, InsertBlockChainsRecordsInOrder) {
  Escher_SetElement_s nodes[3];
  double records[3];
  // Node i gets the address i * sizeof(double) bytes into the block, so the third points 16 bytes
  // in when a double has 8. The last node must end the chain with null.
  Escher_SetElement_s* head = Escher_SetInsertBlock(nodes, reinterpret_cast<char*>(records), sizeof(double), 3);
  ASSERT_EQ(head, &nodes[0]);
  EXPECT_EQ(nodes[0].object, &records[0]);
  EXPECT_EQ(nodes[2].object, &records[2]);
  EXPECT_EQ(nodes[1].next, &nodes[2]);
  EXPECT_EQ(nodes[2].next, nullptr);
  // An empty block has no first node, so the head is null and not the start of the array.
  EXPECT_EQ(Escher_SetInsertBlock(nodes, reinterpret_cast<char*>(records), sizeof(double), 0), nullptr);
}

}  // namespace
