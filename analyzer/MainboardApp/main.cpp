#include "AnalyzerCore.h"
#include "InstrumentStandIn.h"
#include "RunModeBridge.h"

int main(int argc, char** argv) {
  // The model domains are entered before the runtime is built.
  RUNMODE_BRIDGE_RegisterDomain();
  InstrumentStandIn_RegisterDomain();
  analyzercore(argc, argv);
}
