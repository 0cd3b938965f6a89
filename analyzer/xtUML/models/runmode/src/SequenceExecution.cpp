// The sequence execution: runs the sequence table (or one line of it) under the addressable
// controller: wait out the cycle time, load the line's method, select the stream, run, integrate,
// calculate, commit, serve requested blocks, and on to the next replicate, line or pass.
#include <iterator>

#include "ApplicationServices.h"
#include "InstrumentServices.h"
#include "IntegratorServices.h"
#include "LogBridges.h"
#include "Machines.h"
#include "RunModeOutgoing.h"
#include "OsifBridge.h"
#include "RunModeOperations.h"
#include "RunModeRules.h"
#include "Tables.h"
#include "Watchdog.h"

namespace runmode {
namespace {

// Drives one sequence execution as a state machine: dispatch runs the action of the state that
// kMoves leads to, and many actions send the execution the event for its next step. A normal run
// goes from identifyingNextSample through waitingBetweenRuns, selectingStream and running to
// waitingForPekr, waitingForAnyApp and the two block states, then back for the next sample.
// LineNumber, Replicate and SequenceExecutionNumber keep the place in the table between events.
// The run list and controller must be linked before a line is looked up. A stop of the whole
// sequence leads through stoppingStreamSelection to completing, which deletes the execution.
enum Event : unsigned {
  SE1, SE2, SE3, SE4, SE5, SE6, SE7, SE8, SE9, SE10, SE11, SE13, SE14, SE17, SE18, SE19, SE22 = 17, SE23, SE24,
  kEvents
};
// The values are indexes into kActions, so a number skipped here needs a null entry there. SE1 or
// SE22 leads out of CREATION, which has no action of its own.
enum State : unsigned {
  STARTING = 1, CREATION = kCreationState, IDENTIFYING_NEXT_SAMPLE, WAITING_BETWEEN_RUNS, SELECTING_STREAM,
  RUNNING, WAITING_FOR_PEKR, WAITING_FOR_ANYAPP, WAITING_FOR_CALIBRATION_BLOCK, WAITING_FOR_VERIFICATION_BLOCK,
  STOPPING_RUN = 16, STOPPING_WHILE_WAITING = 18, STOPPING_STREAM_SELECTION = 20, STARTING_WITHOUT_DELAY,
  PROCESSING_ANYAPP_RESULT, COMPLETING, REQUESTING_STREAM_AHEAD = 26, ABORTING, kStates = ABORTING
};

RUNMODE_SEQ_EXEC* of(Escher_iHandle_t self) { return static_cast<RUNMODE_SEQ_EXEC*>(self); }
RUNMODE_SEQ* sequencerOf(const RUNMODE_SEQ_EXEC* e) {
  return e->R2_controller == nullptr ? nullptr : e->R2_controller->R1_sequencer;
}
RUNMODE_STREAM* selectorOf(const RUNMODE_SEQ_EXEC* e) {
  return e->R2_controller == nullptr ? nullptr : e->R2_controller->R11_stream_selector;
}
RUNMODE_MINTIMER* waitTimerOf(const RUNMODE_SEQ_EXEC* e) {
  const RUNMODE_SEQ* s = sequencerOf(e);
  return s == nullptr ? nullptr : s->R12_is_timed_by;
}
// The request is read but not removed, so each later check still sees it on the way to completing.
bool stopRequested(const RUNMODE_SEQ_EXEC* e) {
  const RUNMODE_SEQ* s = sequencerOf(e);
  return s != nullptr && s->R13_stop_request != nullptr;
}
// A value of 0, or no run list at all, means the whole table is run.
bool singleLine(const RUNMODE_SEQ_EXEC* e) { return e->R2_runlist != nullptr && e->R2_runlist->ExecutingSingleLine > 0; }
RUNMODE_RUN_PARM* lineOf(const RUNMODE_SEQ_EXEC* e) {
  return e->LineNumber < 1 ? nullptr : findLine<SequenceTable>(e->R2_runlist, e->LineNumber);
}
// The table will run again after its last line.
bool passFollows(const RUNMODE_SEQ_EXEC* e) {
  // With NumberOfTimesThrough at 3, passes 1 and 2 answer true and pass 3 answers false. A
  // continuous sequence answers true whatever its pass number. Without a sequencer there is no
  // further pass.
  const RUNMODE_SEQ* s = sequencerOf(e);
  return s != nullptr &&
         (s->RunContinuouslyYN == SYS_YES_NO_YES_e || e->SequenceExecutionNumber < s->NumberOfTimesThrough);
}

void log(const char* text) { DLOG_Log(text, 0, 0, 2); }

// A stored line count of 0 leaves the table empty: the execution completes without a run.
bool lineMissing(RUNMODE_SEQ_EXEC* e) {
  // When this returns true the completing event is already sent, so the caller must not send a
  // next-step event as well.
  if (lineOf(e) != nullptr) return false;
  DLOG_Log("[%d] seq_exec: line %d is not in the sequence table, sequence completes", 0, e->LineNumber, 0);
  sendSelf(e, RUNMODE_SEQ_EXECevent2c);
  return true;
}

// Must run on the ways out of a run, or the timer would still deliver SE23 after the run is over.
// Clearing the handle makes a second call harmless.
void cancelInjectionDelay(RUNMODE_SEQ_EXEC* e) {
  if (e->InjectionDelayTimer != nullptr) TIM_timer_cancel(e->InjectionDelayTimer);
  e->InjectionDelayTimer = nullptr;
}

// The request is unlinked before it is destroyed, so R24_stream_ahead does not keep pointing at a
// deleted instance.
void deleteStreamAhead(RUNMODE_SEQ_EXEC* e) {
  if (RUNMODE_STREAMRQ* request = e->R24_stream_ahead) {
    RUNMODE_STREAMRQ_R24_Unlink(e, request);
    destroy(request);
  }
}

// Takes the first run list marked active and links it with the controller. Without an active list
// the run list stays null, which singleLine and completing check for.
void linkRunList(RUNMODE_SEQ_EXEC* e) {
  RUNMODE_RUNLIST* active = nullptr;
  Escher_Iterator_s it;
  Escher_IteratorReset(&it, &instances<RUNMODE_RUNLIST>());
  while (auto* list = static_cast<RUNMODE_RUNLIST*>(Escher_IteratorNext(&it))) {
    if (list->IsActive) {
      active = list;
      break;
    }
  }
  RUNMODE_SEQ_EXEC_R2_Link(any<RUNMODE_ADR>(), active, e);
}

void starting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  linkRunList(e);
  // Replicate starts at 0 because identifyingNextSample raises it before the first run.
  // startingWithoutDelay bypasses that step and therefore starts at 1.
  e->Replicate = 0;
  e->SequenceExecutionNumber = 1;
  e->LineNumber = 1;
  e->NumberOfRunsSinceCalibrating = 0;
  e->NumberOfRunsSinceVerifying = 0;
  sendSelf(e, RUNMODE_SEQ_EXECevent3c);
  e->ActiveState = STARTING;
}

void identifyingNextSample(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  WATCHDOG_W2TurnOff();
  if (!lineMissing(e)) {
    const RUNMODE_RUN_PARM* line = lineOf(e);
    bool next = true;
    if (e->Replicate < line->NumberOfRuns) {
      // A line with NumberOfRuns 2 gives replicates 1 and 2 on the first two visits. The third
      // visit finds 2 < 2 false and moves to the next line at replicate 1.
      e->Replicate += 1;
    } else if (!singleLine(e)) {
      if (SequenceTable::next(line) != nullptr) {
        e->LineNumber += 1;
        e->Replicate = 1;
      } else if (passFollows(e)) {
        // A continuous sequence keeps its pass number, so the number does not grow however long it
        // runs. Otherwise it counts up until passFollows finds it equal to NumberOfTimesThrough.
        if (sequencerOf(e)->RunContinuouslyYN != SYS_YES_NO_YES_e) e->SequenceExecutionNumber += 1;
        e->LineNumber = 1;
        e->Replicate = 1;
      } else {
        next = false;
      }
    } else {
      // In single-line mode the execution ends after the last replicate of that line, whatever
      // lines or passes the table still has.
      next = false;
    }
    sendSelf(e, next ? RUNMODE_SEQ_EXECevent5c : RUNMODE_SEQ_EXECevent2c);
  }
  e->InjectionDelayTimer = nullptr;
  e->ActiveState = IDENTIFYING_NEXT_SAMPLE;
}

void waitingBetweenRuns(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  // Checked before the timer is started, so a stop requested during the previous run leaves no
  // wait to cancel.
  if (stopRequested(e)) {
    sendSelf(e, RUNMODE_SEQ_EXECevent17c);
  } else {
    const RUNMODE_SEQ* s = sequencerOf(e);
    const int elapsed = OSIF_GetDeltaTimeSeconds();
    const r_t cycle = s == nullptr ? 0.0 : s->CycleTime;
    // Elapsed seconds become fractional minutes: with a cycle of 5 minutes and 90 seconds gone, 5
    // - 1.5 leaves 3.5 minutes to wait. Both branches end in the same event, sent by the timer or
    // at once, so SELECTING_STREAM is reached the same way.
    if (cycle - elapsed / 60.0 >= kShortestWaitMinutes) {
      startTiming(waitTimerOf(e), minutesUntilNextRun(cycle, elapsed), e, RUNMODE_SEQ_EXECevent7c);
    } else {
      sendSelf(e, RUNMODE_SEQ_EXECevent7c);  // the cycle time is over (or not a number): run now
    }
  }
  log("[%d] seq_exec: waiting between runs...");
  e->ActiveState = WAITING_BETWEEN_RUNS;
}

// Counts a run for a run-count schedule and requests a block when the count is reached.
template <typename Request>
void countRun(RUNMODE_ADR* c, Request* pending, SYS_CALIBRATION_CRITERIA_t criteria, i_t& count, i_t between,
              void (*link)(RUNMODE_ADR*, Request*)) {
  // While a request is pending the count stands still; it goes back to 0 when the block is
  // started.
  if (pending != nullptr || criteria != SYS_CALIBRATION_CRITERIA_NUMBER_OF_RUNS_e) return;
  count += 1;
  // The run about to start is already counted. With 3 runs between blocks, the selection for the
  // third run makes the request, and the block follows that run.
  if (count >= between) makeRequest(c, link);
}

void selectingStream(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  RUNMODE_ADR* c = e->R2_controller;
  const RUNMODE_RUN_PARM* line = lineOf(e);
  if (line == nullptr) {  // cannot happen: the table is not edited while automation runs
    sendSelf(e, RUNMODE_SEQ_EXECevent19c);
    e->ActiveState = SELECTING_STREAM;
    return;
  }
  // Taken before the method load and the stream selection, so both fall within the cycle time that
  // waitingBetweenRuns checks.
  OSIF_FreezeTimeSeconds();
  RUNMODE_METHOD_op_LoadSolutionSlot(line->SolutionSlot);
  selectStream(selectorOf(e), line->StreamEquilTime, line->ValvePosition);
  if (c != nullptr) c->AnalyzingStream = line->ValvePosition;
  // Kept for waitingForAnyApp, which compares it with the position found at the start of the run.
  e->RunSetValvePosition = line->ValvePosition;
  // The request of the previous run has to go even if no new one follows: a leftover would make
  // requestingStreamAhead move the selector and would hold back the blocks after this run.
  deleteStreamAhead(e);
  if (c != nullptr) {
    countRun(c, c->R4_calibration_request, c->CalibBlockUseCriteria, e->NumberOfRunsSinceCalibrating,
             c->NumberOfRunsBetweenCalibBlocks, RUNMODE_CALIBRQ_R4_Link);
    countRun(c, c->R20_verification_request, c->VfyBlockUseCriteria, e->NumberOfRunsSinceVerifying,
             c->NumberOfRunsBetweenVfyBlocks, RUNMODE_VFYRQ_R20_Link);
    // Looking ahead is limited to the last replicate of a line, since earlier replicates stay on
    // the same stream. A pending block also rules it out, because the block is to run before the
    // next line.
    if (c->StreamAheadYN == SYS_YES_NO_YES_e && c->R4_calibration_request == nullptr &&
        c->R20_verification_request == nullptr && e->Replicate >= line->NumberOfRuns) {
      const RUNMODE_RUN_PARM* ahead = SequenceTable::next(line);
      // The selector already stands on that stream, so there is nothing to select early.
      if (ahead != nullptr && ahead->ValvePosition == line->ValvePosition) ahead = nullptr;
      // Asks the table again instead of testing ahead, which is also null when the next line uses
      // the same stream. Testing ahead would then wrap to the first line in the middle of a pass.
      if (SequenceTable::next(line) == nullptr && passFollows(e)) ahead = SequenceTable::first(e->R2_runlist);
      if (ahead != nullptr) {
        auto* request = create<RUNMODE_STREAMRQ>();
        request->SequencerID = request;
        request->ValvePosition = ahead->ValvePosition;
        request->StreamEquilTime = ahead->StreamEquilTime;
        RUNMODE_STREAMRQ_R24_Link(e, request);
      }
    }
  }
  e->ActiveState = SELECTING_STREAM;
}

void running(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  RUNMODE_GC_StartRunNow();
  RUNMODE_ANYAPP_AcceptRunStarted();
  WATCHDOG_Feed();
  const RUNMODE_STREAM* selector = selectorOf(e);
  // Recorded now because requestingStreamAhead may move the selector while this run is still going
  // on. Without a selector the position is 0.
  e->RunActualValvePosition = selector == nullptr ? 0 : selector->CurrentPosition;
  log("[%d] seq_exec: start run now");
  e->ActiveState = RUNNING;
}

void waitingForPekr(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  // The run may end before the injection delay has elapsed; the late timer event would belong to
  // no run.
  cancelInjectionDelay(e);
  log("[%d] seq_exec: run completed, wait for pekr...");
  const RUNMODE_RUN_PARM* line = lineOf(e);
  if (RUNMODE_PEKRSH_GetPEKROnOff() == SYS_ON_OFF_ON_e && line != nullptr) {
    // The settings describe this line and replicate and must be in place before DoPEKR starts the
    // work.
    RUNMODE_PEKRSH_SetPEKRRunType(line->RunType);
    RUNMODE_PEKRSH_SetNumberLevels(line->Level);
    RUNMODE_PEKRSH_SetRFCalcType(SYS_RFCALCTYPE_NO_AVERAGE_e);
    RUNMODE_PEKRSH_SetTotalReplicates(line->NumberOfRuns);
    RUNMODE_PEKRSH_SetReplicateNumber(e->Replicate);
    RUNMODE_PEKRSH_DoPEKR();
  } else {
    // With PEKR off, or without a line, there are no results to wait for: SE11 goes straight to
    // WAITING_FOR_CALIBRATION_BLOCK and passes over waitingForAnyApp.
    sendSelf(e, RUNMODE_SEQ_EXECevent11c);
  }
  e->ActiveState = WAITING_FOR_PEKR;
}

void waitingForAnyApp(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  const RUNMODE_RUN_PARM* line = lineOf(e);
  i_t position = e->RunActualValvePosition;
  // With a stream ahead the selector may already stand elsewhere, so the values stored for the run
  // decide. If the run was set to 3 and started on 3, it counts as correct with position 3 even
  // though the selector has moved on to 4.
  bool streamOk = e->RunActualValvePosition == e->RunSetValvePosition;
  if (e->R24_stream_ahead == nullptr) {
    // Without a stream ahead the selector still stands on this run's stream.
    const RUNMODE_STREAM* selector = selectorOf(e);
    position = selector == nullptr ? 0 : selector->CurrentPosition;
    streamOk = selector != nullptr && selector->CurrentPosition == selector->DesiredPosition;
  }
  RUNMODE_ANYAPP_Analyze(line == nullptr ? 0 : line->Level, RUNMODE_PEKRSH_GetCalibrationMethod(),
                        RUNMODE_PEKRSH_GetCalibrationStatus(), line == nullptr ? SYS_RUN_TYPE_ANALYSIS_e : line->RunType,
                        streamOk, position);
  log("[%d] seq_exec: waiting for anyapp...");
  e->ActiveState = WAITING_FOR_ANYAPP;
}

void waitingForCalibrationBlock(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  RUNMODE_ADR* c = e->R2_controller;
  WATCHDOG_W2TurnOff();
  const SYS_RUN_TYPE_t runType = RUNMODE_PEKRSH_GetPEKRRunType();
  // The short circuit matters: calibration and verification runs do not reach countAnalysisRun and
  // so do not count towards the periodic write.
  const bool periodicWriteDue = runType == SYS_RUN_TYPE_ANALYSIS_e && countAnalysisRun(sequencerOf(e));
  // Comes before the stop check, so a run that has finished is committed even when the automation
  // is about to end.
  commitAfterRun(runType, periodicWriteDue);
  if (stopRequested(e)) {
    sendSelf(e, RUNMODE_SEQ_EXECevent17c);
  } else if (e->R24_stream_ahead != nullptr || singleLine(e)) {
    sendSelf(e, RUNMODE_SEQ_EXECevent14c);
  } else if (c != nullptr && c->R4_calibration_request != nullptr) {
    RUNMODE_CALIBRQ* request = c->R4_calibration_request;
    RUNMODE_CALIBRQ_R4_Unlink(c, request);
    destroy(request);
    // The calibration block is an execution of its own. This one stays in the state, with no event
    // to itself, until SE4 arrives and leads on to the verification check.
    sendCreation<RUNMODE_CAL_EXEC>(RUNMODE_CAL_EXECevent1c);
    e->NumberOfRunsSinceCalibrating = 0;
    log("[%d] seq_exec: waiting for Calib block...");
  } else {
    sendSelf(e, RUNMODE_SEQ_EXECevent6c);
  }
  if (RUNMODE_MODEMON* monitor = any<RUNMODE_MODEMON>()) monitor->Processing = false;
  e->ActiveState = WAITING_FOR_CALIBRATION_BLOCK;
}

// Entered after a calibration block or when none was requested, so calibration comes before
// verification if both are pending. The stop is checked again because it may have been requested
// during the calibration block.
void waitingForVerificationBlock(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  RUNMODE_ADR* c = e->R2_controller;
  if (stopRequested(e)) {
    sendSelf(e, RUNMODE_SEQ_EXECevent17c);
  } else if (c != nullptr && c->R20_verification_request != nullptr) {
    RUNMODE_VFYRQ* request = c->R20_verification_request;
    RUNMODE_VFYRQ_R20_Unlink(c, request);
    destroy(request);
    sendCreation<RUNMODE_VFY_EXEC>(RUNMODE_VFY_EXECevent1c);
    e->NumberOfRunsSinceVerifying = 0;
    log("[%d] seq_exec: waiting for Verif block...");
  } else {
    sendSelf(e, RUNMODE_SEQ_EXECevent14c);
  }
  e->ActiveState = WAITING_FOR_VERIFICATION_BLOCK;
}

// Ends the current run but not the sequence: SE9 then leads to the next sample, without
// integration or results. SE19 in this state ends the whole sequence instead.
void stoppingRun(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  RUNMODE_GC_AbortRun();
  cancelInjectionDelay(e);
  e->ActiveState = STOPPING_RUN;
}

void stoppingWhileWaiting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  // The state is left on SE7, the event that the wait timer was given in waitingBetweenRuns.
  send(waitTimerOf(e), RUNMODE_MINTIMERevent4c);
  e->ActiveState = STOPPING_WHILE_WAITING;
}

// Every way to completing passes through here. The execution waits for the selector to answer with
// SE8, so it is not deleted while a selection is still open.
void stoppingStreamSelection(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  RUNMODE_STREAM* selector = selectorOf(e);
  if (selector != nullptr) {
    send(selector, RUNMODE_STREAMevent5c);
  } else {
    sendSelf(e, RUNMODE_SEQ_EXECevent8c);  // no selector to wait for
  }
  WATCHDOG_W2TurnOff();
  e->ActiveState = STOPPING_STREAM_SELECTION;
}

void startingWithoutDelay(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  linkRunList(e);
  const i_t single = e->R2_runlist == nullptr ? 0 : e->R2_runlist->ExecutingSingleLine;
  e->LineNumber = single != 0 ? single : 1;
  e->SequenceExecutionNumber = 1;
  e->Replicate = 1;
  e->NumberOfRunsSinceCalibrating = 0;
  if (!lineMissing(e)) sendSelf(e, RUNMODE_SEQ_EXECevent5c);
  e->ActiveState = STARTING_WITHOUT_DELAY;
}

void processingAnyAppResult(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  const RUNMODE_RUN_PARM* line = lineOf(e);
  // A calibration line stores its slot here, before selectingStream loads a slot for the next run.
  if (line != nullptr && line->RunType == SYS_RUN_TYPE_CALIBRATION_e) RUNMODE_METHOD_op_SaveSolutionSlot(line->SolutionSlot);
  sendSelf(e, RUNMODE_SEQ_EXECevent14c);
  log("[%d] seq_exec: anyapp done");
  e->ActiveState = PROCESSING_ANYAPP_RESULT;
}

// Final state: the execution is deleted.
void completing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  RUNMODE_ADR* c = e->R2_controller;
  // Must precede the unlink, after which the run list can no longer be reached through the
  // execution.
  if (e->R2_runlist != nullptr) e->R2_runlist->IsActive = false;
  RUNMODE_SEQ_EXEC_R2_Unlink(c, e->R2_runlist, e);
  deleteStreamAhead(e);
  // A timer left running would send its event to a deleted instance.
  cancelInjectionDelay(e);
  send(c, RUNMODE_ADRevent19c);
  RUNMODE_GC_AbortRun();
  // Nothing may use e after this, which is why this action does not set ActiveState as the others
  // do.
  destroy(e);
}

void requestingStreamAhead(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  // Stays on past the end of the run, until waitingForCalibrationBlock, identifyingNextSample or
  // stoppingStreamSelection turns it off.
  WATCHDOG_W2TurnOn();
  // The injection delay also elapses for runs without a stream ahead; the selector is then left
  // alone and the state just waits for the end of the run.
  if (const RUNMODE_STREAMRQ* request = e->R24_stream_ahead) {
    selectStream(selectorOf(e), request->StreamEquilTime, request->ValvePosition);
  }
  e->ActiveState = REQUESTING_STREAM_AHEAD;
}

// Unlike stoppingRun it does not wait for the run to report its end: it sends itself SE24 and goes
// on to stop the stream selection.
void aborting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ_EXEC* e = of(self);
  RUNMODE_GC_AbortRun();
  cancelInjectionDelay(e);
  sendSelf(e, RUNMODE_SEQ_EXECevent24c);
  e->ActiveState = ABORTING;
}

// The injection-delay timer has fired: its handle is no longer ours.
void injectionDelayElapsed(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { of(self)->InjectionDelayTimer = nullptr; }

// Events are matched by enum value, not by the number in the name: SE13 is 11, and SE22 is set to
// 17, which leaves 16 unused. One event can mean different steps: SE14 leads to the calibration
// check after a result, but to the next sample from the block states.
constexpr Move kMoves[] = {
    {CREATION, SE1, STARTING},
    {CREATION, SE22, STARTING_WITHOUT_DELAY},
    {STARTING, SE3, IDENTIFYING_NEXT_SAMPLE},
    {IDENTIFYING_NEXT_SAMPLE, SE2, STOPPING_STREAM_SELECTION},
    {IDENTIFYING_NEXT_SAMPLE, SE5, WAITING_BETWEEN_RUNS},
    {WAITING_BETWEEN_RUNS, SE7, SELECTING_STREAM},
    {WAITING_BETWEEN_RUNS, SE17, STOPPING_STREAM_SELECTION},
    {WAITING_BETWEEN_RUNS, SE19, STOPPING_WHILE_WAITING},
    {SELECTING_STREAM, SE8, RUNNING},
    {SELECTING_STREAM, SE19, STOPPING_STREAM_SELECTION},
    {RUNNING, SE9, WAITING_FOR_PEKR},
    {RUNNING, SE18, STOPPING_RUN},
    {RUNNING, SE19, ABORTING},
    {RUNNING, SE23, EscherTransition(1, REQUESTING_STREAM_AHEAD)},
    // A stop while the completed run is integrated or its results calculated is dropped: the stop
    // request ends the automation once the results are there (leaving now would lose them).
    {WAITING_FOR_PEKR, SE10, WAITING_FOR_ANYAPP},
    {WAITING_FOR_PEKR, SE11, WAITING_FOR_CALIBRATION_BLOCK},
    {WAITING_FOR_ANYAPP, SE13, PROCESSING_ANYAPP_RESULT},
    {WAITING_FOR_CALIBRATION_BLOCK, SE4, WAITING_FOR_VERIFICATION_BLOCK},
    {WAITING_FOR_CALIBRATION_BLOCK, SE6, WAITING_FOR_VERIFICATION_BLOCK},
    {WAITING_FOR_CALIBRATION_BLOCK, SE14, IDENTIFYING_NEXT_SAMPLE},
    {WAITING_FOR_CALIBRATION_BLOCK, SE17, STOPPING_STREAM_SELECTION},
    {WAITING_FOR_VERIFICATION_BLOCK, SE4, IDENTIFYING_NEXT_SAMPLE},
    {WAITING_FOR_VERIFICATION_BLOCK, SE14, IDENTIFYING_NEXT_SAMPLE},
    {WAITING_FOR_VERIFICATION_BLOCK, SE17, STOPPING_STREAM_SELECTION},
    {STOPPING_RUN, SE9, IDENTIFYING_NEXT_SAMPLE},
    {STOPPING_RUN, SE19, STOPPING_STREAM_SELECTION},
    {STOPPING_WHILE_WAITING, SE7, STOPPING_STREAM_SELECTION},
    {STOPPING_STREAM_SELECTION, SE8, COMPLETING},
    {STARTING_WITHOUT_DELAY, SE2, STOPPING_STREAM_SELECTION},  // the line does not exist
    {STARTING_WITHOUT_DELAY, SE5, SELECTING_STREAM},
    {PROCESSING_ANYAPP_RESULT, SE14, WAITING_FOR_CALIBRATION_BLOCK},
    {PROCESSING_ANYAPP_RESULT, SE19, STOPPING_STREAM_SELECTION},
    {REQUESTING_STREAM_AHEAD, SE9, WAITING_FOR_PEKR},
    {REQUESTING_STREAM_AHEAD, SE18, STOPPING_RUN},
    {ABORTING, SE24, STOPPING_STREAM_SELECTION},
};
constexpr auto kTable = makeStateTable<kStates, kEvents>(kMoves);
// Indexed by state number, with entry 0 unused. A shifted entry would still pass the size check
// below but run the wrong action, so keep the null entries in step with State.
const Escher_StateAction_t kActions[] = {
    nullptr,         starting,          nullptr,           identifyingNextSample, waitingBetweenRuns,
    selectingStream, running,           waitingForPekr,    waitingForAnyApp,      waitingForCalibrationBlock,
    waitingForVerificationBlock,
    nullptr,         nullptr,           nullptr,           nullptr,               nullptr,  // 11-15
    stoppingRun,     nullptr,           stoppingWhileWaiting, nullptr,            stoppingStreamSelection,
    startingWithoutDelay, processingAnyAppResult, completing, nullptr,            nullptr,  // 24, 25
    requestingStreamAhead, aborting};
static_assert(std::size(kActions) == kStates + 1, "one action per state");
// Belongs to SE23 in RUNNING. It runs on the transition, so the fired handle is gone before a
// later cancelInjectionDelay could use it.
const Escher_StateAction_t kTransitions[] = {injectionDelayElapsed};
const Escher_StateMachine_t kMachine = {kStates, kEvents, kTable.cells, kActions, kTransitions, 1};

void dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

}  // namespace

// Has to be called before the first event is sent to a sequence execution.
void installSequenceExecution() { RUNMODE_SetDispatcher(RUNMODE_SEQ_EXEC_CLASS_NUMBER, dispatch); }

}  // namespace runmode
