// The mode monitor: arbitrates between idle, automation, a manual run, an external start and a
// recalculation, and drives the instrument, the integrator and the result calculation for the runs
// it owns itself.
#include "ApplicationServices.h"
#include "InstrumentServices.h"
#include "IntegratorServices.h"
#include "LogBridges.h"
#include "Machines.h"
#include "RunModeOutgoing.h"
#include "RunModeRules.h"
#include "Watchdog.h"

#include <iterator>

namespace runmode {
namespace {

// Decides who has the instrument: automation, a manual or externally started run, or a
// recalculation. Events enter through dispatch, which looks up the current state and event in the
// table built from kMoves and runs the action of the state reached. Many actions ask another
// machine or service for something and then send their own machine the event that leads on.
// Automation is handed to the sequencer, while manual runs and recalculations pass through
// integration, analysis and commit here. ActiveState repeats the state number; Status holds the
// coarser mode.
enum Event : unsigned { M1, M2, M3, M4, M5, M6, M7, M8, M9, M10, M11, M12, M13, M14, M16, M17, M18, M19, kEvents };
// Numbering starts at 1, which leaves slot 0 of kActions unused. kStates must stay equal to the
// last state, so a state added at the end has to become its new value.
enum State : unsigned {
  IDLE = 1, STARTING_MULTI_LINE, RUNNING_AUTOMATION, STARTING_RUN, RUNNING_IN_MANUAL, WAITING_FOR_RUN_TO_STOP,
  STOPPING_RUN_IN_AUTOMATION, STOPPING_AUTOMATION, COMPLETING_RUN_IN_AUTOMATION, STARTING_SINGLE_LINE,
  RECALC_WAITING_FOR_PEKR, RECALC_WAITING_FOR_ANYAPP, COMPLETING_RECALC, MANUAL_WAITING_FOR_PEKR,
  MANUAL_WAITING_FOR_ANYAPP, COMPLETING_MANUAL_RUN, STARTING_RUN_AFTER_START_IN, kStates = STARTING_RUN_AFTER_START_IN
};

RUNMODE_MODEMON* monitorOf(Escher_iHandle_t self) { return static_cast<RUNMODE_MODEMON*>(self); }

// Asked afresh on each call and not remembered. Any answer other than the ON value counts as off.
bool integratorOn() { return RUNMODE_PEKRSH_GetPEKROnOff() == SYS_ON_OFF_ON_e; }

// Manual-run and recalculation parameters to the integrator, then one integration.
template <typename Parameters>
void startIntegration(const Parameters* p, bool storedChromatogram) {
  // The settings must all be in place before DoPEKR at the end, since that call takes no arguments
  // and works from what was set.
  RUNMODE_PEKRSH_SetPEKRRunType(p->RunType);
  RUNMODE_PEKRSH_SetNumberLevels(p->Level);
  RUNMODE_PEKRSH_SetRFCalcType(p->RFCalcMode);
  RUNMODE_PEKRSH_SetTotalReplicates(p->TotalReplicates);
  RUNMODE_PEKRSH_SetReplicateNumber(p->ReplicateNumber);
  if (storedChromatogram) RUNMODE_PEKRSH_WriteChromReadFromFlashOnce();
  RUNMODE_PEKRSH_DoPEKR();
}

// A run whose response factors are ignored must not count as a calibration: level + 100.
template <typename Parameters>
void startAnalysis(const Parameters* p) {
  // With the factors ignored, level 2 goes out as 102; otherwise it stays 2. Only the local copy
  // changes, so the stored parameters keep the plain level.
  const int level = p->Level + (p->RFCalcMode == SYS_RFCALCTYPE_IGNORE_e ? 100 : 0);
  RUNMODE_ANYAPP_Analyze(level, RUNMODE_PEKRSH_GetCalibrationMethod(), RUNMODE_PEKRSH_GetCalibrationStatus(),
                        p->RunType, true, p->StreamPosition);
}

// Takes the first multi-line list in iteration order and returns null when there is none, which
// both callers check before using it.
RUNMODE_RUNLIST* multiLineRunList() {
  Escher_Iterator_s it;
  Escher_IteratorReset(&it, &instances<RUNMODE_RUNLIST>());
  while (auto* list = static_cast<RUNMODE_RUNLIST*>(Escher_IteratorNext(&it))) {
    if (list->RunListType == RUNMODE_SEQUENCE_TYPE_MULTI_LINE_e) return list;
  }
  return nullptr;
}

// Sizes both watchdogs from the slowest channel: run times of 60, 90, 0 and 75 give 90. If no
// channel reports a positive time, the longest stays 0.
void armSequenceWatchdogs() {
  int longest = 0;
  for (int channel = 1; channel <= 4; ++channel) {
    const int runTime = RUNMODE_GC_ReadRunTime(channel);
    if (runTime > longest) longest = runTime;
  }
  WATCHDOG_W2SetThreshold(longest);
  const RUNMODE_SEQ* sequencer = any<RUNMODE_SEQ>();
  // Without a sequencer the threshold is computed with a cycle time of 0.0.
  const int threshold = automationWatchdogThreshold(longest, sequencer == nullptr ? 0.0 : sequencer->CycleTime);
  WATCHDOG_SetThreshold(threshold);
  DLOG_Log("[%d] Automation start. [th = %d s]", 0, threshold, 0);
}

void idle(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MODEMON* m = monitorOf(self);
  // Read before Status is overwritten, because the restart test below needs to know whether
  // automation was running when idle was entered.
  const SYS_RUNMODE_STATE_t old = m->Status;
  m->Status = SYS_RUNMODE_STATE_IDLE_e;
  m->Processing = false;
  if (RUNMODE_ADR* controller = any<RUNMODE_ADR>()) controller->AnalyzingStream = 0;
  RUNMODE_SEQ* sequencer = any<RUNMODE_SEQ>();
  // Drops a stop request left from the automation that just ended. It would otherwise still be
  // linked at the next start, and the controller would stop before its first run. The link is
  // undone before the object is destroyed.
  if (sequencer != nullptr && sequencer->R13_stop_request != nullptr) {
    RUNMODE_STOPRQ* request = sequencer->R13_stop_request;
    RUNMODE_STOPRQ_R13_Unlink(sequencer, request);
    destroy(request);
  }
  // Restarts only when the flag is set and automation was the mode just left, so the end of a
  // manual run or a recalculation never starts automation.
  if (m->RestartAfterError && old == SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e) {
    sendSelf(m, RUNMODE_MODEMONevent1c);
    RUNMODE_ANYAPP_AcceptAutomationStarted();
  }
  // Cleared on every entry, whether or not it led to a restart, so one setting of the flag gives
  // one restart at most.
  m->RestartAfterError = false;
  m->ActiveState = IDLE;
}

void startingMultiLine(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MODEMON* m = monitorOf(self);
  if (RUNMODE_RUNLIST* list = multiLineRunList()) {
    list->IsActive = true;
    // Zero stands for the whole list; a positive value, set by startingSingleLine, is the one line
    // to execute.
    list->ExecutingSingleLine = 0;
  }
  // The watchdogs are armed before the sequencer gets its start event, so their thresholds already
  // fit the runs that follow.
  armSequenceWatchdogs();
  send(any<RUNMODE_SEQ>(), RUNMODE_SEQevent1c);
  sendSelf(m, RUNMODE_MODEMONevent6c);
  m->ActiveState = STARTING_MULTI_LINE;
}

// The resting state of automation. Stopping a run, stopping automation and completing a run all
// come back here, and only M10 leads on to IDLE.
void runningAutomation(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MODEMON* m = monitorOf(self);
  m->Status = SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e;
  m->ActiveState = RUNNING_AUTOMATION;
}

// Status still reads idle here; it changes to manual in runningInManual, which the event sent
// below leads to.
void startingRun(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_GC_StartRun();
  sendSelf(self, RUNMODE_MODEMONevent9c);
  monitorOf(self)->ActiveState = STARTING_RUN;
}

void runningInManual(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MODEMON* m = monitorOf(self);
  m->Status = SYS_RUNMODE_STATE_RUNNING_MANUAL_e;
  m->ActiveState = RUNNING_IN_MANUAL;
}

void waitingForRunToStop(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_GC_AbortRun();
  sendSelf(self, RUNMODE_MODEMONevent8c);
  monitorOf(self)->ActiveState = WAITING_FOR_RUN_TO_STOP;
}

// Passes the stop to the sequencer and returns to RUNNING_AUTOMATION: only the current run is
// stopped, and no stop request is linked.
void stoppingRunInAutomation(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  send(any<RUNMODE_SEQ>(), RUNMODE_SEQevent3c);
  sendSelf(self, RUNMODE_MODEMONevent8c);
  monitorOf(self)->ActiveState = STOPPING_RUN_IN_AUTOMATION;
}

void stoppingAutomation(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ* sequencer = any<RUNMODE_SEQ>();
  // At most one request is linked, so a second stop while the first is pending adds nothing. The
  // controller finds the stop through this link even when it is busy with integration or
  // calculation and takes no stop event.
  if (sequencer != nullptr && sequencer->R13_stop_request == nullptr) {
    RUNMODE_STOPRQ* request = create<RUNMODE_STOPRQ>();
    request->SequencerID = request;
    RUNMODE_STOPRQ_R13_Link(sequencer, request);
  }
  send(sequencer, RUNMODE_SEQevent2c);
  sendSelf(self, RUNMODE_MODEMONevent7c);
  monitorOf(self)->ActiveState = STOPPING_AUTOMATION;
}

void completingRunInAutomation(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  send(any<RUNMODE_SEQ>(), RUNMODE_SEQevent4c);
  sendSelf(self, RUNMODE_MODEMONevent11c);
  monitorOf(self)->ActiveState = COMPLETING_RUN_IN_AUTOMATION;
}

void startingSingleLine(Escher_iHandle_t self, const Escher_xtUMLEvent_t* event) {
  RUNMODE_MODEMON* m = monitorOf(self);
  // The cast holds because M12, the single-line start, is the only event that leads into this
  // state.
  const i_t wanted = reinterpret_cast<const RUNMODE_LineNumberEvent_t*>(event)->p_LineNumber;
  RUNMODE_RUNLIST* list = multiLineRunList();
  bool found = false;
  if (list != nullptr && wanted >= 1) {
    i_t count = 1;
    const RUNMODE_RUN_PARM* line = list->R5_starts_execution_with;
    while (line != nullptr && count < wanted) {
      line = line->R7_is_executed_before;
      ++count;
    }
    found = line != nullptr && count == wanted;
  }
  if (found) {
    list->IsActive = true;
    list->ExecutingSingleLine = wanted;
    send(any<RUNMODE_SEQ>(), RUNMODE_SEQevent9c);
    sendSelf(m, RUNMODE_MODEMONevent6c);
  } else {
    // An unknown line leaves the list untouched and takes the machine back to IDLE through M19.
    sendSelf(m, RUNMODE_MODEMONevent19c);
  }
  m->ActiveState = STARTING_SINGLE_LINE;
}

void recalcWaitingForPekr(Escher_iHandle_t self, const Escher_xtUMLEvent_t* event) {
  RUNMODE_MODEMON* m = monitorOf(self);
  m->Status = SYS_RUNMODE_STATE_RECALCULATING_e;
  if (integratorOn()) {
    m->Processing = true;
    RUNMODE_REC_PARM* parameters = m->R22_recalculates_using;
    if (parameters != nullptr) {
      // The stream arrives only with the start event, so it is stored now for startAnalysis, which
      // runs in a later state.
      parameters->StreamPosition = reinterpret_cast<const RUNMODE_StreamEvent_t*>(event)->p_Stream;
      startIntegration(parameters, true);
    }
  } else {
    // With the integrator off there is nothing to recalculate: M14 goes straight back to IDLE,
    // skipping analysis and commit.
    sendSelf(m, RUNMODE_MODEMONevent14c);
  }
  m->ActiveState = RECALC_WAITING_FOR_PEKR;
}

void recalcWaitingForAnyApp(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MODEMON* m = monitorOf(self);
  if (m->R22_recalculates_using != nullptr) startAnalysis(m->R22_recalculates_using);
  m->ActiveState = RECALC_WAITING_FOR_ANYAPP;
}

// Reached after the analysis has answered with M17. The commit comes before the event that returns
// to IDLE, where Processing is cleared.
void completingRecalc(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MODEMON* m = monitorOf(self);
  if (m->R22_recalculates_using != nullptr) commitAfterRun(m->R22_recalculates_using->RunType, true);
  sendSelf(m, RUNMODE_MODEMONevent8c);
  m->ActiveState = COMPLETING_RECALC;
}

void manualWaitingForPekr(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MODEMON* m = monitorOf(self);
  // Done before the integrator is checked, so the relays are preset even when the run ends without
  // integration.
  RUNMODE_ANYAPP_PresetTimedRelays();
  if (integratorOn() && m->R23_runs_manually_with != nullptr) {
    startIntegration(m->R23_runs_manually_with, false);
  } else {
    sendSelf(m, RUNMODE_MODEMONevent14c);
  }
  m->ActiveState = MANUAL_WAITING_FOR_PEKR;
}

void manualWaitingForAnyApp(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MODEMON* m = monitorOf(self);
  if (m->R23_runs_manually_with != nullptr) startAnalysis(m->R23_runs_manually_with);
  m->ActiveState = MANUAL_WAITING_FOR_ANYAPP;
}

void completingManualRun(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_MODEMON* m = monitorOf(self);
  if (m->R23_runs_manually_with != nullptr) commitAfterRun(m->R23_runs_manually_with->RunType, true);
  sendSelf(m, RUNMODE_MODEMONevent8c);
  m->ActiveState = COMPLETING_MANUAL_RUN;
}

// Differs from startingRun only in the instrument call. After M9 both kinds of run share
// RUNNING_IN_MANUAL and everything behind it.
void startingRunAfterStartIn(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_GC_AcceptExternalStartIn();
  sendSelf(self, RUNMODE_MODEMONevent9c);
  monitorOf(self)->ActiveState = STARTING_RUN_AFTER_START_IN;
}

// 3 -> 1 on M10: automation has finished, its watchdogs go off.
void automationCompleted(Escher_iHandle_t, const Escher_xtUMLEvent_t*) {
  WATCHDOG_SetThreshold(0);
  WATCHDOG_W2TurnOff();
  DLOG_Log("[%d] Automation completed", 0, 0, 0);
}

// M1, M3, M12, M13 and M18 have a row only in IDLE, so no new activity can begin while another one
// is under way.
constexpr Move kMoves[] = {
    {IDLE, M1, STARTING_MULTI_LINE},
    {IDLE, M2, IDLE},
    {IDLE, M3, STARTING_RUN},
    {IDLE, M12, STARTING_SINGLE_LINE},
    {IDLE, M13, RECALC_WAITING_FOR_PEKR},
    {IDLE, M18, STARTING_RUN_AFTER_START_IN},
    {STARTING_MULTI_LINE, M6, RUNNING_AUTOMATION},
    {RUNNING_AUTOMATION, M2, STOPPING_AUTOMATION},
    {RUNNING_AUTOMATION, M4, STOPPING_RUN_IN_AUTOMATION},
    {RUNNING_AUTOMATION, M5, COMPLETING_RUN_IN_AUTOMATION},
    {RUNNING_AUTOMATION, M10, EscherTransition(1, IDLE)},
    {STARTING_RUN, M9, RUNNING_IN_MANUAL},
    {RUNNING_IN_MANUAL, M4, WAITING_FOR_RUN_TO_STOP},
    {RUNNING_IN_MANUAL, M5, MANUAL_WAITING_FOR_PEKR},
    {WAITING_FOR_RUN_TO_STOP, M8, IDLE},
    {STOPPING_RUN_IN_AUTOMATION, M8, RUNNING_AUTOMATION},
    {STOPPING_AUTOMATION, M7, RUNNING_AUTOMATION},
    {COMPLETING_RUN_IN_AUTOMATION, M11, RUNNING_AUTOMATION},
    {STARTING_SINGLE_LINE, M6, RUNNING_AUTOMATION},
    {STARTING_SINGLE_LINE, M19, IDLE},
    {RECALC_WAITING_FOR_PEKR, M14, IDLE},
    {RECALC_WAITING_FOR_PEKR, M16, RECALC_WAITING_FOR_ANYAPP},
    {RECALC_WAITING_FOR_ANYAPP, M17, COMPLETING_RECALC},
    {COMPLETING_RECALC, M8, IDLE},
    {MANUAL_WAITING_FOR_PEKR, M14, IDLE},
    {MANUAL_WAITING_FOR_PEKR, M16, MANUAL_WAITING_FOR_ANYAPP},
    {MANUAL_WAITING_FOR_ANYAPP, M17, COMPLETING_MANUAL_RUN},
    {COMPLETING_MANUAL_RUN, M8, IDLE},
    {STARTING_RUN_AFTER_START_IN, M9, RUNNING_IN_MANUAL},
};
constexpr auto kTable = makeStateTable<kStates, kEvents>(kMoves);
// Indexed by state number, so the order must follow the State enum. The assertion below checks the
// count, 17 states plus the empty slot, but cannot notice two swapped actions.
const Escher_StateAction_t kActions[] = {
    nullptr, idle, startingMultiLine, runningAutomation, startingRun, runningInManual, waitingForRunToStop,
    stoppingRunInAutomation, stoppingAutomation, completingRunInAutomation, startingSingleLine,
    recalcWaitingForPekr, recalcWaitingForAnyApp, completingRecalc, manualWaitingForPekr,
    manualWaitingForAnyApp, completingManualRun, startingRunAfterStartIn};
static_assert(std::size(kActions) == kStates + 1, "one action per state");
const Escher_StateAction_t kTransitionActions[] = {automationCompleted};
const Escher_StateMachine_t kMachine = {kStates, kEvents, kTable.cells, kActions, kTransitionActions, 1};

void dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

}  // namespace

void installModeMonitor() { RUNMODE_SetDispatcher(RUNMODE_MODEMON_CLASS_NUMBER, dispatch); }

}  // namespace runmode
