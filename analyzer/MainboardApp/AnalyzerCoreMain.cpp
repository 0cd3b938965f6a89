// AnalyzerCore's entry.
#include "AnalyzerCore.h"
#include "RunModeOperations.h"

void analyzercore_registerDomains();

int main(int argc, char** argv) {
  analyzercore_registerDomains();
  // The operation, not the bridge: the bridge writes a trace line per call when traced, and the
  // idle wait reads it on every pass.
  analyzercore_setRunModeReader(RUNMODE_STATUS_op_ReadRunModeStatus);
  analyzercore(argc, argv);
}
