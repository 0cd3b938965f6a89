// A parameter server's list read of the whole sequence table through the provided operations, under
// the data lock, and run control's write-back with full tables; bridge tracing off (0) and on (1).
#include <benchmark/benchmark.h>

#include <memory>

#include "DataLock.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "PMech.h"
#include "PMechControl.h"
#include "PdbshBridge.h"
#include "RunModeBridge.h"
#include "RunModeClasses.h"
#include "TempRoot.h"
#include "xtUMLMain.h"

namespace {

// One populated domain with a 100-line table and two 20-line blocks, for the whole run.
void ensureDomain() {
  static std::unique_ptr<testsupport::TempRoot> root;
  if (root) return;
  root = std::make_unique<testsupport::TempRoot>();
  root->prepare("/var/halvex/trace.txt");
  doubles::setResult("GetSoftwareVersion", 4.03);
  doubles::setResult("GC_BRIDGE_ReadPDBOkay", 1);
  PMechStartup();
  pmech::waitWriterIdle(60000);
  PDBSH_WriteBoolean(true, 0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
  XtUmlTraceInit();
  UserInitializationCalloutf();  // this thread holds the data lock from here
  RUNMODE_RegisterDomain();
  Escher_RuntimeInit();
  RUNMODE_BRIDGE_InitDomain();
  RUNMODE_BRIDGE_PopulateDomain();
  for (int i = 0; i < 100; ++i) RUNMODE_BRIDGE_AppendDefaultSequenceStep();
  for (int i = 0; i < 20; ++i) RUNMODE_BRIDGE_AppendDefaultCalibrationStep();
  for (int i = 0; i < 20; ++i) RUNMODE_BRIDGE_AppendDefaultVerificationStep();
  GiveDataLock();
}

void setTracing(benchmark::State& state) {
  XtUmlTraceReset();
  XtUmlTraceInit();
  if (state.range(0) != 0) XtUmlEnableBridgeTrace(RUNMODE_DOMAIN_ID);
}

void BM_ReadSequenceTable(benchmark::State& state) {
  ensureDomain();
  setTracing(state);
  for (auto _ : state) {
    DataLockGuard lock;
    const int lines = RUNMODE_BRIDGE_ReadNumberSequenceSteps();
    for (int step = 1; step <= lines; ++step) {
      benchmark::DoNotOptimize(RUNMODE_BRIDGE_ReadSequenceValvePosition(step));
      benchmark::DoNotOptimize(RUNMODE_BRIDGE_ReadSequenceRunType(step));
      benchmark::DoNotOptimize(RUNMODE_BRIDGE_ReadSequenceNumberOfRuns(step));
      benchmark::DoNotOptimize(RUNMODE_BRIDGE_ReadSequenceLevel(step));
      benchmark::DoNotOptimize(RUNMODE_BRIDGE_ReadSequenceStreamEquilTime(step));
      benchmark::DoNotOptimize(RUNMODE_BRIDGE_ReadSequenceSolutionSlot(step));
    }
  }
  XtUmlTraceReset();
}
BENCHMARK(BM_ReadSequenceTable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WritePersistentData(benchmark::State& state) {
  ensureDomain();
  setTracing(state);
  for (auto _ : state) {
    DataLockGuard lock;
    RUNMODE_BRIDGE_WritePersistentData();
  }
  XtUmlTraceReset();
}
BENCHMARK(BM_WritePersistentData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
