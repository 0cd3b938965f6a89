#include "AnalyzerCore.h"
#include "AnyAppDomain.h"
#include "AnyAppReport.h"
#include "ErrorReport.h"
#include "HDW_Bridge.h"
#include "HDW_Periphery.h"
#include "HserLine.h"
#include "LUI_Classes.h"
#include "LocalUserInterfaceServices.h"
#include "GC_Classes.h"
#include "PM_Classes.h"
#include "Routes.h"
#include "RunModeBridge.h"
#include "TCD_Classes.h"
#include "TZ_Classes.h"

// The domains and routes AnalyzerCore is made of; the emulator registers the same.
void analyzercore_registerDomains() {
  // The model domains built so far are entered before the runtime is built; each runs its
  // initialisation from the model's start-up.
  RUNMODE_BRIDGE_RegisterDomain();
  GC_RegisterDomain();
  PM_RegisterDomain();
  TZ_RegisterDomain();
  ANYAPP_RegisterDomain();
  TCD_RegisterDomain();
  HDW_RegisterDomain();
  LUI_RegisterDomain();
  hdw::registerPeripheryMachines();
  AnyAppReportInit();
  ErrorReportInit();
  psroutes::registerAll();
  // The field-case module owns the flag; the serial device lines only read it.
  HSERFieldCaseConnectedSourceSet([] { return iFieldcase_Connected.load() != 0; });
}
