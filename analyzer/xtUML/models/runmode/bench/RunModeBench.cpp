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
  // The library may call a benchmark function several times while it settles the iteration count,
  // and each function is registered with two arguments, so the setup has to be harmless when
  // repeated. A filled root marks it as done, and being static it keeps the temporary root alive
  // until the program ends.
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
  // Steps count from 1, and readStatus relies on these sizes: it goes up to sequence step 97 and
  // calibration step 18.
  for (int i = 0; i < 100; ++i) RUNMODE_BRIDGE_AppendDefaultSequenceStep();
  for (int i = 0; i < 20; ++i) RUNMODE_BRIDGE_AppendDefaultCalibrationStep();
  for (int i = 0; i < 20; ++i) RUNMODE_BRIDGE_AppendDefaultVerificationStep();
  // Gives back the lock held since UserInitializationCalloutf, because the benchmarks take it anew
  // in each iteration.
  GiveDataLock();
}

// Resetting first keeps the previous benchmark's trace setting from carrying over into this one. A
// non-zero argument then enables bridge tracing for run control's domain.
void setTracing(benchmark::State& state) {
  XtUmlTraceReset();
  XtUmlTraceInit();
  if (state.range(0) != 0) XtUmlEnableBridgeTrace(RUNMODE_DOMAIN_ID);
}

void BM_ReadSequenceTable(benchmark::State& state) {
  ensureDomain();
  setTracing(state);
  for (auto _ : state) {
    // The guard sits inside the timed loop, so taking and releasing the lock is part of the
    // result. With 100 lines, one hold covers 1 + 6 * 100 = 601 bridge calls.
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
    // Nothing changes the tables between iterations, so this measures writing the same contents
    // again.
    RUNMODE_BRIDGE_WritePersistentData();
  }
  XtUmlTraceReset();
}
BENCHMARK(BM_WritePersistentData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What a status page asks for: run-control status and method settings, 199 reads under one lock.
double readStatus(int k) {
  // Integer, enum and bool results all become double, so the caller has one type to keep alive.
  switch (k % 20) {
    case 0: return RUNMODE_BRIDGE_ReadRunModeStatus();
    case 1: return RUNMODE_BRIDGE_ReadRunTypeStatus();
    case 2: return RUNMODE_BRIDGE_ReadLevelStatus();
    case 3: return RUNMODE_BRIDGE_ReadPositionSettingStatus();
    case 4: return RUNMODE_BRIDGE_ReadSolutionSlotStatus();
    case 5: return RUNMODE_BRIDGE_ReadLineNumberStatus();
    case 6: return RUNMODE_BRIDGE_ReadReplicateStatus();
    case 7: return RUNMODE_BRIDGE_ReadSequenceExecutionNumberStatus();
    case 8: return RUNMODE_BRIDGE_ReadStreamEquilibrationTimeStatus();
    case 9: return RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus();
    case 10: return RUNMODE_BRIDGE_ReadAnalyzingStream();
    case 11: return RUNMODE_BRIDGE_ReadCurrentPositionStatus();
    case 12: return RUNMODE_BRIDGE_ReadProcessingStatus();
    case 13: return RUNMODE_BRIDGE_ReadNonadrSeqRepeatNumStatus();
    case 14: return RUNMODE_BRIDGE_ReadTimeBetweenRuns();
    case 15: return RUNMODE_BRIDGE_ReadNumberOfTimesThrough();
    // k is 16, 36 and so on up to 196 here, so steps 17, 37, 57, 77 and 97 are read twice each. In
    // the next case k % 20 is 17, which makes the step 18 every time.
    case 16: return RUNMODE_BRIDGE_ReadSequenceLevel(k % 100 + 1);
    case 17: return RUNMODE_BRIDGE_ReadCalBlockValvePosition(k % 20 + 1);
    case 18: return RUNMODE_BRIDGE_ReadMinutesBetweenCalBlocks();
    default: return RUNMODE_BRIDGE_ReadManualLevel();
  }
}

void BM_StatusAndMethodReads(benchmark::State& state) {
  ensureDomain();
  setTracing(state);
  for (auto _ : state) {
    DataLockGuard lock;
    // 199 calls are nine full rounds of 20 and then cases 0 to 18, so the default case runs 9
    // times and the others 10.
    for (int k = 0; k < 199; ++k) benchmark::DoNotOptimize(readStatus(k));
  }
  XtUmlTraceReset();
}
BENCHMARK(BM_StatusAndMethodReads)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
