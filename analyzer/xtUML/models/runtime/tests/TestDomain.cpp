/*
 * Builds a small model domain from static tables and logs what its state actions do, so that tests
 * can compare the log with what they expect. An event carries a class number that selects a
 * dispatcher; the dispatcher looks up state and event in that class's matrix and runs the action
 * found, which appends to a shared log. Instances live in fixed arrays reached through extents.
 * registerTestDomain must run before lamps or events are made, since it also builds the runtime
 * they come from.
 */
#include "TestDomain.h"

#include <atomic>

namespace {

std::vector<std::string> gActions;
// Registering the domain clears the log and the count but leaves this switch as it was.
bool gRecording = true;
// Atomic, so another thread can read the count while actions run.
std::atomic<unsigned long> gActionCount{0};

// Counts before looking at the switch, so a run without recording still gets its number of
// actions. The state is read while the action runs: a lamp with id 1 switched on from Off gives
// "on@1#1".
void record(const char* name, Escher_iHandle_t self) {
  ++gActionCount;
  if (!gRecording) return;
  auto* lamp = reinterpret_cast<TestLamp*>(self);
  gActions.push_back(std::string(name) + "@" + std::to_string(lamp->current_state) + "#" + std::to_string(lamp->id));
}

void lampOff(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { record("off", self); }
void lampOn(Escher_iHandle_t self, const Escher_xtUMLEvent_t* event) {
  record("on", self);
  auto* lamp = reinterpret_cast<TestLamp*>(self);
  // The action also runs for switchOn, which has no parameter, so the event may be read as a
  // TestLampPing only after this check.
  if (event->event_number == LAMP_PING) {
    lamp->pings += reinterpret_cast<const TestLampPing*>(event)->count;
    if (lamp->followUp != 0xFF) {
      const Escher_xtUMLEventConstant_t* constants[] = {&TEST_LAMPevent0c, &TEST_LAMPevent1c, &TEST_LAMPevent2c,
                                                        &TEST_LAMPevent3c};
      // `followUp` is an event number used as an index here, so it must be 0 to 3 or the 0xFF
      // excluded above.
      Escher_SendSelfEvent(Escher_NewxtUMLEvent(self, constants[lamp->followUp]));
    }
  }
}
void lampBroken(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { record("broken", self); }
void lampSmash(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { record("smash", self); }
void lampBurnOut(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { record("burnout", self); }

// One row per state, row 0 standing for no state, and one column per event. A plain value is the
// next state; EscherTransition also names a transition action. Off with hit is row 1, column 2:
// transition 1, then Broken.
const std::uint16_t TEST_LAMP_StateEventMatrix[] = {
    // switchOn            switchOff             hit                         ping
    ESCHER_CANT_HAPPEN,    ESCHER_CANT_HAPPEN,   ESCHER_CANT_HAPPEN,         ESCHER_CANT_HAPPEN,  // no state
    LAMP_ON,               ESCHER_EVENT_IGNORED, EscherTransition(1, LAMP_BROKEN), ESCHER_CANT_HAPPEN,  // Off
    ESCHER_EVENT_IGNORED,  LAMP_OFF,             EscherTransition(2, LAMP_BROKEN), LAMP_ON,             // On
    ESCHER_CANT_HAPPEN,    ESCHER_CANT_HAPPEN,   ESCHER_EVENT_IGNORED,       LAMP_BROKEN,         // Broken
};
// Indexed by state number, so the entry for the missing state 0 is null.
const Escher_StateAction_t TEST_LAMP_acts[] = {nullptr, lampOff, lampOn, lampBroken};
// Transitions are numbered from 1: number 1 is the first entry, lampSmash, and number 2 is
// lampBurnOut.
const Escher_StateAction_t TEST_LAMP_xacts[] = {lampSmash, lampBurnOut};
// The counts 3 (states), 4 (events) and 2 (transition actions) must follow the tables when a
// state, event or action is added.
const Escher_StateMachine_t TEST_LAMP_StateMachine = {3, 4, TEST_LAMP_StateEventMatrix, TEST_LAMP_acts,
                                                      TEST_LAMP_xacts, 2};
void TEST_LAMP_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(TEST_LAMP_StateMachine, event); }

// The two switchboard actions write straight to the log, so the recording switch and the action
// count do not apply to them.
void switchboardIdle(Escher_iHandle_t, const Escher_xtUMLEvent_t*) { gActions.push_back("idle"); }
void switchboardBusy(Escher_iHandle_t, const Escher_xtUMLEvent_t*) { gActions.push_back("busy"); }
// With a single event each row has one entry: state 1 goes to 2 and state 2 goes back to 1.
const std::uint16_t TEST_SWITCHBOARD_StateEventMatrix[] = {ESCHER_CANT_HAPPEN, 2, 1};
const Escher_StateAction_t TEST_SWITCHBOARD_acts[] = {nullptr, switchboardIdle, switchboardBusy};
const Escher_StateMachine_t TEST_SWITCHBOARD_CB_StateMachine = {2, 1, TEST_SWITCHBOARD_StateEventMatrix,
                                                                TEST_SWITCHBOARD_acts, nullptr, 0};
// A class-based machine has no instance to hold its state, so the singleton holds it.
void TEST_SWITCHBOARD_CBDispatch(Escher_xtUMLEvent_t* event) {
  Escher_DispatchClassEvent(TEST_SWITCHBOARD_CB_StateMachine, &TEST_SWITCHBOARD_singleton, event);
}

// Flash: a life cycle from a creation event to a final state.
void flashLit(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  ++reinterpret_cast<TestFlash*>(self)->lit;
  gActions.push_back("lit@" + std::to_string(self->current_state));
}
void flashGone(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  gActions.push_back("gone@" + std::to_string(self->current_state));
}
// Creation is accepted only in row 0, before an instance exists. Relight leads from Lit to Lit, so
// flashLit runs again and `lit` grows.
const std::uint16_t TEST_FLASH_StateEventMatrix[] = {
    // create           fade                  relight
    FLASH_LIT,          ESCHER_CANT_HAPPEN,   ESCHER_CANT_HAPPEN,  // no state: creation
    ESCHER_CANT_HAPPEN, FLASH_GONE,           FLASH_LIT,           // Lit
    ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,   ESCHER_CANT_HAPPEN,  // Gone
};
const Escher_StateAction_t TEST_FLASH_acts[] = {nullptr, flashLit, flashGone};
const Escher_StateMachine_t TEST_FLASH_StateMachine = {2, 3, TEST_FLASH_StateEventMatrix, TEST_FLASH_acts, nullptr, 0};
// Tells the dispatcher which class to create an instance of and that reaching Gone deletes it.
const Escher_Lifecycle_t TEST_FLASH_Lifecycle = {TEST_DOMAIN_ID, TEST_FLASH_CLASS, EscherFinalState(FLASH_GONE)};
void TEST_FLASH_Dispatch(Escher_xtUMLEvent_t* event) {
  Escher_DispatchLifecycleEvent(TEST_FLASH_StateMachine, TEST_FLASH_Lifecycle, event);
}

Escher_SetElement_s TEST_LAMP_container[10];
// The array sizes set the populations: ten lamps, ten parts and two flashes. Each container must
// be as long as its instance array.
TestLamp TEST_LAMP_instances[10];
Escher_SetElement_s TEST_PART_container[10];
TestPart TEST_PART_instances[10];
Escher_SetElement_s TEST_FLASH_container[2];
TestFlash TEST_FLASH_instances[2];

// Indexed by class number. The switchboard has no instances and so no extent; in the next table
// Part has no dispatcher, as it has no state machine.
Escher_Extent_t* const TEST_class_info[] = {&TEST_LAMP_extent, &TEST_PART_extent, nullptr, &TEST_FLASH_extent};
const Escher_Dispatcher_t TEST_EventDispatcher[] = {TEST_LAMP_Dispatch, nullptr, TEST_SWITCHBOARD_CBDispatch,
                                                    TEST_FLASH_Dispatch};
// Not const, because registerTestDomain stores the initialisation function in it.
Escher_DomainDescriptor_t gTestDomain = {"TEST", 4, TEST_class_info, 4, TEST_EventDispatcher, nullptr};

}  // namespace

const Escher_xtUMLEventConstant_t TEST_LAMPevent0c = {TEST_DOMAIN_ID, TEST_LAMP_CLASS, LAMP_SWITCH_ON, 0};
const Escher_xtUMLEventConstant_t TEST_LAMPevent1c = {TEST_DOMAIN_ID, TEST_LAMP_CLASS, LAMP_SWITCH_OFF, 0};
const Escher_xtUMLEventConstant_t TEST_LAMPevent2c = {TEST_DOMAIN_ID, TEST_LAMP_CLASS, LAMP_HIT, 0};
const Escher_xtUMLEventConstant_t TEST_LAMPevent3c = {TEST_DOMAIN_ID, TEST_LAMP_CLASS, LAMP_PING, 0};
const Escher_xtUMLEventConstant_t TEST_SWITCHBOARDevent0c = {TEST_DOMAIN_ID, TEST_SWITCHBOARD_CLASS, 0, 0};
// The last argument is the state a new instance starts in, so createLamp need not set it.
Escher_Extent_t TEST_LAMP_extent = ESCHER_EXTENT(TEST_LAMP_container, TEST_LAMP_instances, LAMP_OFF);
Escher_Extent_t TEST_PART_extent = ESCHER_EXTENT(TEST_PART_container, TEST_PART_instances, 0);
const Escher_xtUMLEventConstant_t TEST_FLASHevent0c = {TEST_DOMAIN_ID, TEST_FLASH_CLASS, FLASH_CREATE, 0};
const Escher_xtUMLEventConstant_t TEST_FLASHevent1c = {TEST_DOMAIN_ID, TEST_FLASH_CLASS, FLASH_FADE, 0};
const Escher_xtUMLEventConstant_t TEST_FLASHevent2c = {TEST_DOMAIN_ID, TEST_FLASH_CLASS, FLASH_RELIGHT, 0};
Escher_Extent_t TEST_FLASH_extent = ESCHER_EXTENT(TEST_FLASH_container, TEST_FLASH_instances, FLASH_LIT);
Escher_InstanceBase_t TEST_SWITCHBOARD_singleton = {1, 0};

std::vector<std::string>& testActions() { return gActions; }
void setTestActionRecording(bool on) { gRecording = on; }
unsigned long testActionCount() { return gActionCount; }

// The order matters: the function is stored and the domain registered before the runtime is built
// from them. The log is cleared last, so actions run during initialisation do not show in a test.
void registerTestDomain(void (*initialize)()) {
  gTestDomain.initialize = initialize;
  Escher_RegisterDomain(TEST_DOMAIN_ID, &gTestDomain);
  Escher_RuntimeInit();
  // The singleton is static and would otherwise keep the state an earlier test left.
  TEST_SWITCHBOARD_singleton.current_state = 1;
  gActions.clear();
  gActionCount = 0;
}

void unregisterTestDomain() { Escher_RegisterDomain(TEST_DOMAIN_ID, nullptr); }

// Needs a registered domain and a free slot among the ten.
TestLamp* createLamp(i_t id) {
  auto* lamp = reinterpret_cast<TestLamp*>(Escher_CreateInstance(TEST_DOMAIN_ID, TEST_LAMP_CLASS));
  lamp->id = id;
  // Set explicitly, as 0 would mean switchOn rather than no follow-up.
  lamp->followUp = 0xFF;
  return lamp;
}

// `number` must be 0 to 3 and follows the order of the constants. The event is not queued; the
// caller sends it, gives it to a timer or deletes it.
Escher_xtUMLEvent_t* newLampEvent(TestLamp* lamp, Escher_EventNumber_t number) {
  const Escher_xtUMLEventConstant_t* constants[] = {&TEST_LAMPevent0c, &TEST_LAMPevent1c, &TEST_LAMPevent2c,
                                                    &TEST_LAMPevent3c};
  Escher_xtUMLEvent_t* event = Escher_NewxtUMLEvent(lamp, constants[number]);
  // Makes one ping add exactly 1 to the lamp's `pings`.
  if (number == LAMP_PING) reinterpret_cast<TestLampPing*>(event)->count = 1;
  return event;
}
