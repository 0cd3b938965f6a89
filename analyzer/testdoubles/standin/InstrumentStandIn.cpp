// The instrument domain's start-up as far as its neighbours exist: it initialises the other domains,
// starts the parameter database, then lets run control build its configuration from it.
#include "InstrumentStandIn.h"

#include "Escher.h"
#include "HardwareServices.h"
#include "InstrumentServices.h"
#include "PdbshBridge.h"
#include "RunModeBridge.h"

namespace {

SYS_PDB_CODE_t gDatabaseStart = SYS_PDB_CODE_FILESYS_FAIL_e;

Escher_DomainDescriptor_t gInstrumentStandIn = {"GC", 0, nullptr, 0, nullptr, GC_execute_initialization};

}  // namespace

void InstrumentStandIn_RegisterDomain() { Escher_RegisterDomain(GC_DOMAIN_ID, &gInstrumentStandIn); }

// Runs on the main thread with the data lock held, before the dispatch loop starts. The instrument
// domain initialises the local display, the application, run control, the hardware layer and the
// pressure, detector and zone domains in that order, then itself, then populates run control; each
// neighbour that exists takes its step here.
void GC_execute_initialization() {
  // Run control: mode monitor, power-up holder, manual and recalculation records.
  RUNMODE_BRIDGE_InitDomain();

  // Hardware layer: IO-controller link, outputs, periodic data.
  HDW_BRIDGE_InitDomain();

  // The instrument itself: the parameter database (files read and repaired, write task started).
  gDatabaseStart = PDBSH_PMechStartup();

  // Run control: automation objects and method, from the database.
  RUNMODE_BRIDGE_PopulateDomain();
}

// The database was valid at start-up: its start succeeded and it holds the current layout.
bool GC_BRIDGE_ReadPDBOkay() {
  return gDatabaseStart == SYS_PDB_CODE_SUCCESS_e &&
         PDBSH_ReadInteger(0, SYS_PDB_INDEX_PDB_VERSION_e) == PDBSH_ReadPDBVersion();
}
