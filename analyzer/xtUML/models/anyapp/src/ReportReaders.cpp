// The energy-meter results under the names the sample-results report uses where they differ from
// the readers' own bridge names (those the report shares are in EnergyMeteringBridge.cpp).
#include "AnyAppDomain.h"
#include "AnyAppOperations.h"
#include "ApplicationInterfaceClasses.h"
#include "ApplicationServices.h"
#include "EnergyMetering.h"
#include "ModelTrace.h"

namespace {
void trace(const char* operation) { XtUmlBridgeTrace(ANYAPP_DOMAIN_ID, 0, 0, "%s", operation); }
}  // namespace

// Report name -> result reader.
#define ANYAPP_REPORT_READER(NAME, OPERATION) \
  double ANYAPP_BRIDGE_Read##NAME() {         \
    trace(__func__);                          \
    return ANYAPP_EM_RSLT_op_Read##OPERATION(); \
  }

ANYAPP_REPORT_READER(ISOHsMolar, ISOHsMol)
ANYAPP_REPORT_READER(ISOHiMolar, ISOHiMol)
ANYAPP_REPORT_READER(ISOSatuHsR, ISOSatuHsReal)
ANYAPP_REPORT_READER(ISOSatuHiR, ISOSatuHiReal)
ANYAPP_REPORT_READER(ISOSatuHsI, ISOSatuHsIdeal)
ANYAPP_REPORT_READER(ISOSatuHiI, ISOSatuHiIdeal)
ANYAPP_REPORT_READER(ISOSatuHsMolar, ISOSatuHsMol)
ANYAPP_REPORT_READER(ISOSatuHiMolar, ISOSatuHiMol)
ANYAPP_REPORT_READER(SatuWaterMole, SatuWatMole)
ANYAPP_REPORT_READER(WaterMole, WatMole)
