// Long unattended automation with a stream selector, every neighbour answering at once: events and
// wall time per run, and whether the event, set-node and instance pools grow over many runs with
// run-count calibration and verification blocks and stream ahead.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchRun.h"
#include "DataLock.h"
#include "ModelClock.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "PMech.h"
#include "PMechControl.h"
#include "PdbshBridge.h"
#include "RunModeBridge.h"
#include "RunModeClasses.h"
#include "RunModeOperations.h"
#include "TempRoot.h"
#include "xtUMLMain.h"

namespace {

std::uint64_t gEvents = 0;

void drain() {
  for (;;) {
    Escher_xtUMLEvent_t* event = DequeueOoaSelfEvent(0);
    if (event == nullptr) event = DequeueOoaNonSelfEvent(0);
    if (event == nullptr) return;
    ++gEvents;
    Escher_DispatchAndFree(event);
  }
}
void advance(std::uint64_t ms) {
  testsupport::fakeClockMs() += ms;
  for (unsigned i = 0; i < 4 * ESCHER_SYS_MAX_XTUML_TIMERS; ++i) {
    TIM_tick();
    Escher_xtUMLEvent_t* event = DequeueOoaNonSelfEvent(0);
    if (event == nullptr) break;
    ++gEvents;
    Escher_DispatchAndFree(event);
    drain();
  }
  drain();
}

void answerDefaults() {
  doubles::reset();
  doubles::setResult("PEKRSH_BRIDGE_GetPEKROnOff", 1);
  doubles::setResult("PEKRSH_BRIDGE_GetRFCalcType", 1);
}

// Two lines on streams 1 and 2, continuous, stream ahead; a calibration block every 3 runs and a
// verification block every 5 runs, one line each.
void startAutomation() {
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
  TIM_SetMonotonicClock(testsupport::fakeClock);
  UserInitializationCalloutf();  // this thread holds the data lock from here
  RUNMODE_RegisterDomain();
  Escher_RuntimeInit();
  RUNMODE_BRIDGE_InitDomain();
  RUNMODE_BRIDGE_PopulateDomain();
  RUNMODE_BRIDGE_InstrumentIsOperational();
  drain();
  for (int i = 0; i < 2; ++i) RUNMODE_BRIDGE_AppendDefaultSequenceStep();
  RUNMODE_BRIDGE_AppendDefaultCalibrationStep();
  RUNMODE_BRIDGE_AppendDefaultVerificationStep();
  RUNMODE_BRIDGE_WriteSequenceValvePosition(1, 1);
  RUNMODE_BRIDGE_WriteSequenceValvePosition(2, 2);
  for (int step = 1; step <= 2; ++step) RUNMODE_BRIDGE_WriteSequenceStreamEquilTime(step, 0.0);
  RUNMODE_BRIDGE_WriteCalBlockValvePosition(1, 11);
  RUNMODE_BRIDGE_WriteCalBlockStreamEquilTime(1, 0.0);
  RUNMODE_BRIDGE_WriteVfyBlockValvePosition(1, 21);
  RUNMODE_BRIDGE_WriteVfyBlockStreamEquilTime(1, 0.0);
  RUNMODE_BRIDGE_WriteRunContinuouslyYN(SYS_YES_NO_YES_e);
  RUNMODE_BRIDGE_WriteTimeBetweenRuns(0.0);
  RUNMODE_BRIDGE_WriteStreamAheadYN(SYS_YES_NO_YES_e);
  RUNMODE_BRIDGE_WriteCalibBlockUseCriteria(SYS_CALIBRATION_CRITERIA_NUMBER_OF_RUNS_e);
  RUNMODE_BRIDGE_WriteNumberOfRunsBetweenCalibBlocks(3);
  RUNMODE_BRIDGE_WriteVfyBlockUseCriteria(SYS_CALIBRATION_CRITERIA_NUMBER_OF_RUNS_e);
  RUNMODE_BRIDGE_WriteNumberOfRunsBetweenVfyBlocks(5);
  answerDefaults();
  RUNMODE_BRIDGE_StartAutomation();
  drain();
}

// Answers until one run has completed: the selector is in place at once, the run injects, completes,
// is integrated and calculated.
void oneRun() {
  for (;;) {
    if (doubles::count("HDW_BRIDGE_SelectStream") > 0) {
      doubles::setResult("HDW_BRIDGE_ReadActualStreamNr", 0);
      answerDefaults();
      RUNMODE_BRIDGE_StreamPositioned();
      drain();
      continue;
    }
    if (doubles::count("GC_BRIDGE_StartRunNow") > 0) {
      answerDefaults();
      RUNMODE_BRIDGE_AcceptInjectionStarted();
      advance(10001);  // the injection delay: a stream ahead goes out now
      RUNMODE_BRIDGE_RunCompleted();
      drain();
      RUNMODE_BRIDGE_PEKR_Results(false, false);
      drain();
      RUNMODE_BRIDGE_AnalysisCompleted(true);
      drain();
      return;
    }
    advance(61);  // block waits
  }
}

std::uint64_t instanceRecords() {
  std::uint64_t n = 0;
  for (Escher_ClassNumber_t c = 0; c < RUNMODE_MAX_CLASS_NUMBERS; ++c) {
    if (const Escher_Extent_t* extent = Escher_ClassExtent(RUNMODE_DOMAIN_ID, c)) n += extent->population;
  }
  return n;
}

void BM_UnattendedRun(benchmark::State& state) {
  startAutomation();
  for (int i = 0; i < 20; ++i) oneRun();  // every kind of phase once before measuring
  const unsigned events0 = Escher_EventPoolGrowth();
  const unsigned nodes0 = Escher_SetNodeGrowth();
  const std::uint64_t records0 = instanceRecords();
  const std::uint64_t dispatched0 = gEvents;
  std::uint64_t runs = 0;
  for (auto _ : state) {
    oneRun();
    ++runs;
  }
  state.counters["events_per_run"] = static_cast<double>(gEvents - dispatched0) / static_cast<double>(runs);
  state.counters["event_pool_growth"] = Escher_EventPoolGrowth() - events0;
  state.counters["set_node_growth"] = Escher_SetNodeGrowth() - nodes0;
  state.counters["instance_record_growth"] = static_cast<double>(instanceRecords() - records0);
}
// Many runs in the full run, so that any growth of the pools shows.
BENCHMARK(BM_UnattendedRun)->Iterations(testsupport::fullOrSmoke(10000, 1))->Unit(benchmark::kMicrosecond);

}  // namespace
