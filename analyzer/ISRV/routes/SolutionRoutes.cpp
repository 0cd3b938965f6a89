// The method solutions (settings, PMech): saving the running method in a slot, loading a slot, and the
// slots' names. The step is the slot (1-9; the server refuses others before they get here). Loading
// a slot replaces the database, so the owners that keep settings of their own (the instrument, the
// application, the local interface, and this server's pressure programmes) read theirs again.
#include <ace/Log_Msg.h>

#include "ApplicationServices.h"
#include "DataLockGivenBack.h"
#include "InstrumentServices.h"
#include "LocalUserInterfaceServices.h"
#include "PMech.h"
#include "Routes.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "Solution";

// PMech's statuses become the client's failure; its own code goes to the log with the slot.
unsigned long answer(int status, const char* what, unsigned long slot) {
  if (status == 0) return 0;
  ACE_DEBUG((LM_DEBUG, "%t Parameter server: %s solution slot %u failed: %d\n", what, static_cast<unsigned>(slot),
             status));
  return PS_FAILURE;
}

unsigned long save(unsigned long, unsigned long, unsigned long, unsigned long slot, double, long) {
  return answer(PMechSaveSolutionToSlot(static_cast<int>(slot)), "saving", slot);
}

// Loading an empty slot reads the primary file, once the writes queued before it are on disk; under
// load that takes seconds, which the other clients and the instrument do not wait for.
constexpr unsigned long kQueuedWritesMs = 120000;

unsigned long load(unsigned long, unsigned long, unsigned long, unsigned long slot, double, long) {
  {
    DataLockGivenBack unlocked;
    PMechWaitQueuedWrites(kQueuedWritesMs);
  }
  if (const unsigned long st = answer(PMechLoadSolution(static_cast<int>(slot)), "loading", slot)) return st;
  GC_BRIDGE_ReadPersistentData();
  ANYAPP_BRIDGE_PopulateDomain();
  LUI_BRIDGE_PopulateDomain();
  keepLoadedPressurePrograms();
  return 0;
}

// 1004: character `position` (channel, 1-20) of slot `step`'s name.
unsigned long readName(unsigned long, unsigned long position, unsigned long slot, double*, long* integer) {
  *integer = static_cast<unsigned char>(PMechReadSolutionName(static_cast<unsigned>(slot), static_cast<unsigned>(position)));
  return 0;
}
unsigned long writeName(unsigned long, unsigned long, unsigned long position, unsigned long slot, double, long integer) {
  const int st = PMechWriteSolutionName(static_cast<unsigned>(slot), static_cast<unsigned>(position),
                                        static_cast<char>(static_cast<unsigned char>(integer)));
  return st == 0 ? 0 : PS_FAILURE;
}

}  // namespace

Owner solutionOwner() {
  return Owner{"settings: solutions",
               {{1002, 1002, nullptr, kKey, {nullptr, save}, false},
                {1003, 1003, nullptr, kKey, {nullptr, load}, false},
                {1004, 1004, kKey, kKey, {readName, writeName}, false}},
               {},
               nullptr};
}

}  // namespace psroutes
