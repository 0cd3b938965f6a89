// The non-addressable automation controller: one run type and level on the single sample inlet,
// run, integrate, calculate, commit, wait out the cycle time, again.
#include <iterator>

#include "ApplicationServices.h"
#include "InstrumentServices.h"
#include "IntegratorServices.h"
#include "Machines.h"
#include "RunModeOutgoing.h"
#include "OsifBridge.h"
#include "RunModeRules.h"

namespace runmode {
namespace {

// Repeats one kind of run until a stop request or the sequencer's run limit ends it. A normal pass
// goes from RUNNING through integration, analysis and the result step to CHECKING_CONTINUATION,
// which commits and then either waits out the cycle or returns to WAITING_TO_START. The sequencer
// supplies the limits, the minute timer and the stop request; the controller keeps its own run
// counters. Entering WAITING_TO_START also tells the mode monitor that automation has ended.
enum Event : unsigned { N1, N2, N3, N4, N5, N6, N7, N8, N9, N11, N13, N14, kEvents };
enum State : unsigned {
  WAITING_TO_START = 1, RUNNING, WAITING_FOR_PEKR, WAITING_FOR_ANYAPP, CHECKING_CONTINUATION, STOPPING_RUN,
  STOPPING_WAIT, WAITING_TO_START_ANOTHER_RUN, PROCESSING_ANYAPP_RESULT, ABORTING, kStates = ABORTING
};

// The downcast relies on dispatch being registered for this class number alone.
RUNMODE_NONADR* controllerOf(Escher_iHandle_t self) { return static_cast<RUNMODE_NONADR*>(self); }
RUNMODE_SEQ* sequencerOf(const RUNMODE_NONADR* c) { return c->R1_sequencer; }
// Looks at the link the mode monitor sets when automation is to stop. A controller without a
// sequencer never sees a stop request.
bool stopRequested(const RUNMODE_NONADR* c) {
  return sequencerOf(c) != nullptr && sequencerOf(c)->R13_stop_request != nullptr;
}

void waitingToStart(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_NONADR* c = controllerOf(self);
  // Both counters restart here, so the run limit applies to one automation and not to the sum of
  // several.
  c->NumberOfRunsCompleted = 0;
  c->SeqRepeatNum = 0;
  send(any<RUNMODE_MODEMON>(), RUNMODE_MODEMONevent10c);
  c->ActiveState = WAITING_TO_START;
}

void running(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_NONADR* c = controllerOf(self);
  // Counts each entry into RUNNING, even one that finds a stop request and starts nothing.
  // NumberOfRunsCompleted grows only after a run has finished normally.
  c->SeqRepeatNum += 1;
  if (stopRequested(c)) {
    sendSelf(c, RUNMODE_NONADRevent2c);
  } else {
    OSIF_FreezeTimeSeconds();  // the cycle time counts from here
    RUNMODE_ANYAPP_AcceptRunStarted();
    RUNMODE_GC_StartRunNow();
  }
  c->ActiveState = RUNNING;
}

void waitingForPekr(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_NONADR* c = controllerOf(self);
  // Counted before the integrator is checked, so a run with the integrator off still uses up one
  // pass. An aborted run bypasses this state and is not counted.
  c->NumberOfRunsCompleted += 1;
  if (RUNMODE_PEKRSH_GetPEKROnOff() == SYS_ON_OFF_ON_e) {
    RUNMODE_PEKRSH_SetPEKRRunType(c->RunType);
    RUNMODE_PEKRSH_SetNumberLevels(c->Level);
    RUNMODE_PEKRSH_DoPEKR();
  } else {
    // With the integrator off, N6 skips analysis and goes directly to the continuation check.
    sendSelf(c, RUNMODE_NONADRevent6c);
  }
  c->ActiveState = WAITING_FOR_PEKR;
}

void waitingForAnyApp(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_NONADR* c = controllerOf(self);
  RUNMODE_ANYAPP_Analyze(c->Level, SYS_CALIBRATION_METHOD_DEFAULT_e, RUNMODE_PEKRSH_GetCalibrationStatus(), c->RunType,
                        true, 1);
  c->ActiveState = WAITING_FOR_ANYAPP;
}

void checkingContinuation(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_NONADR* c = controllerOf(self);
  RUNMODE_SEQ* s = sequencerOf(c);
  const SYS_RUN_TYPE_t runType = RUNMODE_PEKRSH_GetPEKRRunType();
  // The short circuit matters: countAnalysisRun is called for analysis runs only, so other run
  // types do not advance that count.
  const bool periodicWriteDue = runType == SYS_RUN_TYPE_ANALYSIS_e && countAnalysisRun(s);
  commitAfterRun(runType, periodicWriteDue);
  // A stop request is tested first and so wins over continuous running and over passes still to
  // do. With a limit of 3, the third completed run gives 3 < 3, which is false, and automation
  // ends.
  if (stopRequested(c)) {
    sendSelf(c, RUNMODE_NONADRevent11c);
  } else if (s != nullptr &&
             (s->RunContinuouslyYN != SYS_YES_NO_NO_e || c->NumberOfRunsCompleted < s->NumberOfTimesThrough)) {
    sendSelf(c, RUNMODE_NONADRevent13c);
  } else {
    sendSelf(c, RUNMODE_NONADRevent2c);
  }
  if (RUNMODE_MODEMON* monitor = any<RUNMODE_MODEMON>()) monitor->Processing = false;
  c->ActiveState = CHECKING_CONTINUATION;
}

// Sends itself nothing: the state is left when N3 reports the run's end, or by N9.
void stoppingRun(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_GC_AbortRun();
  controllerOf(self)->ActiveState = STOPPING_RUN;
}

void stoppingWait(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_NONADR* c = controllerOf(self);
  // This event makes the minute timer cancel and then still deliver its timeout event, and that N7
  // is what leads out of STOPPING_WAIT. The timer's abort would delete the event and leave the
  // controller waiting.
  if (sequencerOf(c) != nullptr) send(sequencerOf(c)->R12_is_timed_by, RUNMODE_MINTIMERevent4c);
  c->ActiveState = STOPPING_WAIT;
}

void waitingToStartAnotherRun(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_NONADR* c = controllerOf(self);
  RUNMODE_SEQ* s = sequencerOf(c);
  // Nothing to wait on: go on at once.
  startTiming(s == nullptr ? nullptr : s->R12_is_timed_by,
              s == nullptr ? 0.0 : minutesUntilNextRun(s->CycleTime, OSIF_GetDeltaTimeSeconds()), c,
              RUNMODE_NONADRevent7c);
  c->ActiveState = WAITING_TO_START_ANOTHER_RUN;
}

void processingAnyAppResult(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_NONADR* c = controllerOf(self);
  sendSelf(c, RUNMODE_NONADRevent13c);
  c->ActiveState = PROCESSING_ANYAPP_RESULT;
}

// Unlike stoppingRun, this moves on by its own event without waiting for the instrument to report
// the end.
void aborting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_NONADR* c = controllerOf(self);
  RUNMODE_GC_AbortRun();
  sendSelf(c, RUNMODE_NONADRevent14c);
  c->ActiveState = ABORTING;
}

// N9 has no row while integration or analysis is running. A stop in that time takes effect through
// the stop request, which checkingContinuation reads once the results are in.
constexpr Move kMoves[] = {
    {WAITING_TO_START, N1, RUNNING},
    {RUNNING, N2, WAITING_TO_START},
    {RUNNING, N3, WAITING_FOR_PEKR},
    {RUNNING, N8, STOPPING_RUN},
    {RUNNING, N9, ABORTING},
    {WAITING_FOR_PEKR, N4, WAITING_FOR_ANYAPP},
    {WAITING_FOR_PEKR, N6, CHECKING_CONTINUATION},
    {WAITING_FOR_ANYAPP, N5, PROCESSING_ANYAPP_RESULT},
    {CHECKING_CONTINUATION, N2, WAITING_TO_START},
    {CHECKING_CONTINUATION, N11, WAITING_TO_START},
    {CHECKING_CONTINUATION, N13, WAITING_TO_START_ANOTHER_RUN},
    {STOPPING_RUN, N3, CHECKING_CONTINUATION},
    // A run stopped by a fault never reports completion: a stop of automation ends it.
    {STOPPING_RUN, N9, ABORTING},
    {STOPPING_WAIT, N7, WAITING_TO_START},
    {WAITING_TO_START_ANOTHER_RUN, N7, RUNNING},
    {WAITING_TO_START_ANOTHER_RUN, N9, STOPPING_WAIT},
    {PROCESSING_ANYAPP_RESULT, N13, CHECKING_CONTINUATION},
    {ABORTING, N14, WAITING_TO_START},
};
constexpr auto kTable = makeStateTable<kStates, kEvents>(kMoves);
const Escher_StateAction_t kActions[] = {
    nullptr,      waitingToStart, running,      waitingForPekr,           waitingForAnyApp,       checkingContinuation,
    stoppingRun,  stoppingWait,   waitingToStartAnotherRun, processingAnyAppResult, aborting};
static_assert(std::size(kActions) == kStates + 1, "one action per state");
const Escher_StateMachine_t kMachine = {kStates, kEvents, kTable.cells, kActions, nullptr, 0};

void dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

}  // namespace

void installNonAddressableController() { RUNMODE_SetDispatcher(RUNMODE_NONADR_CLASS_NUMBER, dispatch); }

}  // namespace runmode
