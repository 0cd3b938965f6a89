// The instrument's commands whose effect reaches past the instrument: 15 writes every domain's
// persistent data and commits the database; 13 saves the settings file (the server's writes of
// settings change memory only); 8 enters service mode (the data-sheet writes open until the next
// restart, the four front LEDs blink slowly) and tells the watchdog, which then no longer reports a
// stuck loop. Registered by number: the instrument's other commands go to its own owner.
#include <ace/Log_Msg.h>

#include "DataLockGivenBack.h"
#include "GC_Classes.h"
#include "HDW_Bridge.h"
#include "InstrumentServices.h"
#include "IpParams.h"
#include "PMech.h"
#include "PMechControl.h"
#include "Routes.h"
#include "Watchdog.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "instrument";

// A whole database (684 blocks, two files, a flush each) takes well under a second; the bound stays
// below the clients' 3-s wait for a reply, so that they get the failure rather than a time-out.
constexpr unsigned long kStoredWithinMs = 2500;

unsigned long writePersistentDataNow(unsigned long, unsigned long) {
  return writePersistentDataStored("write persistent data");
}

unsigned long saveSettings(unsigned long, unsigned long) { return IpParamsFlashUpdate() == 0 ? 0 : PS_FAILURE; }

unsigned long enterServiceMode(unsigned long, unsigned long) {
  GC_INSTR* instrument = GC_instrument();
  if (instrument == nullptr) return PS_FAILURE;
  instrument->InServiceMode = true;
  for (const SYS_LED_STATE_t state : {SYS_LED_STATE_OFF_e, SYS_LED_STATE_BLINK_SLOW_e}) {
    HDW_BRIDGE_SetPowerLEDState(state);
    HDW_BRIDGE_SetRunLEDState(state);
    HDW_BRIDGE_SetErrorLEDState(state);
    HDW_BRIDGE_SetReadyLEDState(state);
  }
  ServiceModeActivated();
  return 0;
}

}  // namespace

unsigned long writePersistentDataStored(const char* what) {
  {
    const pmech::CommitOnItsWay onItsWay;  // a shutdown meanwhile waits for the commit
    GC_BRIDGE_WritePersistentData();
  }
  const DataLockGivenBack unlocked;
  if (PMechWaitQueuedWrites(kStoredWithinMs)) return 0;
  ACE_ERROR((LM_ERROR, "%t Parameter server: %s: the database is not yet in its files after %d ms\n", what,
             static_cast<int>(kStoredWithinMs)));
  return PS_FAILURE;
}

Owner instrumentCommandsOwner() {
  return Owner{"instrument: persistent data, settings file and service mode",
               {},
               {{8, kKey, true}, {13, kKey, true}, {15, kKey, true}},
               nullptr,
               [] {
                 PsRegisterCommandRoute(8, enterServiceMode);
                 PsRegisterCommandRoute(13, saveSettings);
                 PsRegisterCommandRoute(15, writePersistentDataNow);
               }};
}

}  // namespace psroutes
