#pragma once
// A small hand-written domain in the shape generated domains have, used by the runtime's tests and
// benchmarks. Domain number 9: added beside the analyser's domains, as the emulator adds its own.
//
// Class 0, Lamp (instance state machine), states 1 Off, 2 On, 3 Broken; events 0 switchOn,
// 1 switchOff, 2 hit, 3 ping (the ping's action sends the lamp's `followUp` event to itself).
//              switchOn       switchOff      hit                 ping
//   Off (1)    2              ignored        xact 1 -> 3         can't happen
//   On  (2)    ignored        1              xact 2 -> 3         2
//   Broken (3) can't happen   can't happen   ignored             3
// Class 1, Part: no state machine, population 10.
// Class 2, Switchboard: class-based state machine with states 1 Idle, 2 Busy; event 0 toggles.
// Class 3, Flash: made by its creation event 0 (into 1 Lit), event 1 fades it to 2 Gone (final: the
// instance is deleted), event 2 relights it (Lit only).
#include <string>
#include <vector>

#include "Escher.h"

constexpr Escher_DomainNumber_t TEST_DOMAIN_ID = 9;
enum : Escher_ClassNumber_t { TEST_LAMP_CLASS = 0, TEST_PART_CLASS = 1, TEST_SWITCHBOARD_CLASS = 2, TEST_FLASH_CLASS = 3 };
enum : Escher_EventNumber_t { FLASH_CREATE = 0, FLASH_FADE = 1, FLASH_RELIGHT = 2 };
enum : Escher_StateNumber_t { FLASH_LIT = 1, FLASH_GONE = 2 };
enum : Escher_EventNumber_t { LAMP_SWITCH_ON = 0, LAMP_SWITCH_OFF = 1, LAMP_HIT = 2, LAMP_PING = 3 };
enum : Escher_StateNumber_t { LAMP_OFF = 1, LAMP_ON = 2, LAMP_BROKEN = 3 };

struct TestLamp : Escher_InstanceBase_t {
  i_t id;
  i_t pings;
  Escher_EventNumber_t followUp;  // what a ping sends to itself; 0xFF: nothing
};

struct TestFlash : Escher_InstanceBase_t {
  i_t lit;  // entries into Lit
};

struct TestPart {
  i_t serial;
  r_t weight;
};

// Event with a parameter.
struct TestLampPing {
  Escher_xtUMLEvent_t header;
  i_t count;
};
ESCHER_EVENT_FITS(TestLampPing);

extern const Escher_xtUMLEventConstant_t TEST_LAMPevent0c, TEST_LAMPevent1c, TEST_LAMPevent2c, TEST_LAMPevent3c;
extern const Escher_xtUMLEventConstant_t TEST_SWITCHBOARDevent0c;
extern Escher_Extent_t TEST_LAMP_extent;
extern Escher_Extent_t TEST_PART_extent;
extern const Escher_xtUMLEventConstant_t TEST_FLASHevent0c, TEST_FLASHevent1c, TEST_FLASHevent2c;
extern Escher_Extent_t TEST_FLASH_extent;
extern Escher_InstanceBase_t TEST_SWITCHBOARD_singleton;

// Every action appends "<name>@<state seen>#<lamp id>" here while recording is on (the default).
std::vector<std::string>& testActions();
void setTestActionRecording(bool on);
// Actions run since the domain was registered (counted also while recording is off).
unsigned long testActionCount();

// Registers the domain (with an optional initialisation) and builds a fresh runtime.
void registerTestDomain(void (*initialize)() = nullptr);
void unregisterTestDomain();

TestLamp* createLamp(i_t id);
Escher_xtUMLEvent_t* newLampEvent(TestLamp* lamp, Escher_EventNumber_t number);
