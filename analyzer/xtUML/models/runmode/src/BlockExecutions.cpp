// The calibration and verification block executions: one instance runs one block, run by run,
// under the addressable controller. One design for both; the calibration adds GOST repeats of
// optional lines, the verification may hand over to a calibration block when it fails.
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

// Event numbers shared by both executions (CE1/VE1 ... CE25/VE25).
enum Event : unsigned { E1, E2, E3, E5, E7, E8, E9, E10, E11, E13, E17, E18, E19, E22 = 14, E23, E25, kEvents };
// The values double as positions in the action list of Block::machine(), so the gaps (9 to 15, and
// 17) have to be kept. kStates is 23, which gives that list 24 entries including the unused slot
// 0.
enum State : unsigned {
  STARTING = 1, CREATION = kCreationState, IDENTIFYING_NEXT_SAMPLE, WAITING_BETWEEN_RUNS, SELECTING_STREAM, RUNNING,
  WAITING_FOR_PEKR, WAITING_FOR_ANYAPP, STOPPING_RUN = 16, STOPPING_WHILE_WAITING = 18, STOPPING_STREAM_SELECTION,
  COMPLETING, STARTING_WITHOUT_DELAY, PROCESSING_ANYAPP_RESULT, STARTING_CALIBRATION, kStates = STARTING_CALIBRATION
};

// Block<K> reaches the class-specific types, links, events and settings through these members, so
// Verification has to offer the same names with matching signatures.
struct Calibration {
  using Exec = RUNMODE_CAL_EXEC;
  using Table = CalibrationBlock;
  static constexpr bool kCalibration = true;
  static constexpr const char* kStarts = "[%d] Calibration block starts";
  static constexpr const char* kEnds = "[%d] Calibration block ends";
  static const Escher_xtUMLEventConstant_t& event(Event e) {
    // Indexed by Event, so the order must follow that enum. Number 13 has no enumerator; its
    // nullptr keeps E22 at 14, E23 at 15 and E25 at 16.
    static const Escher_xtUMLEventConstant_t* const all[kEvents] = {
        &RUNMODE_CAL_EXECevent1c,  &RUNMODE_CAL_EXECevent2c,  &RUNMODE_CAL_EXECevent3c,  &RUNMODE_CAL_EXECevent5c,
        &RUNMODE_CAL_EXECevent7c,  &RUNMODE_CAL_EXECevent8c,  &RUNMODE_CAL_EXECevent9c,  &RUNMODE_CAL_EXECevent10c,
        &RUNMODE_CAL_EXECevent11c, &RUNMODE_CAL_EXECevent13c, &RUNMODE_CAL_EXECevent17c, &RUNMODE_CAL_EXECevent18c,
        &RUNMODE_CAL_EXECevent19c, nullptr,                   &RUNMODE_CAL_EXECevent22c, &RUNMODE_CAL_EXECevent23c,
        &RUNMODE_CAL_EXECevent25c};
    return *all[e];
  }
  static RUNMODE_ADR* controller(const Exec* e) { return e->R3_controller; }
  static Table::Owner* block(const Exec* e) { return e->R3_block; }
  // If the controller or the block is absent, the link operation reports it and returns without
  // linking. That is why the helpers in Block test the controller for null.
  static void link(Exec* e) { RUNMODE_CAL_EXEC_R3_Link(any<RUNMODE_ADR>(), any<Table::Owner>(), e); }
  // The far ends are passed as copies of the pointers, so the operation can clear the fields of e
  // first and still reach the controller and the block.
  static void unlink(Exec* e) { RUNMODE_CAL_EXEC_R3_Unlink(e->R3_controller, e->R3_block, e); }
  static SYS_CALIBRATION_CRITERIA_t criteria(const RUNMODE_ADR* c) { return c->CalibBlockUseCriteria; }
  static void restartTimedSchedule() { send(any<RUNMODE_CALSCHED>(), RUNMODE_CALSCHEDevent1c); }
};

// The counterpart over R16. With kCalibration false, the if constexpr branches for calibration are
// not even compiled for this type, which is needed because the line types differ: NumberOfRuns
// here, NumberOfCalibrations there.
struct Verification {
  using Exec = RUNMODE_VFY_EXEC;
  using Table = VerificationBlock;
  static constexpr bool kCalibration = false;
  static constexpr const char* kStarts = "[%d] Verification block starts";
  static constexpr const char* kEnds = "[%d] Verification block ends";
  static const Escher_xtUMLEventConstant_t& event(Event e) {
    static const Escher_xtUMLEventConstant_t* const all[kEvents] = {
        &RUNMODE_VFY_EXECevent1c,  &RUNMODE_VFY_EXECevent2c,  &RUNMODE_VFY_EXECevent3c,  &RUNMODE_VFY_EXECevent5c,
        &RUNMODE_VFY_EXECevent7c,  &RUNMODE_VFY_EXECevent8c,  &RUNMODE_VFY_EXECevent9c,  &RUNMODE_VFY_EXECevent10c,
        &RUNMODE_VFY_EXECevent11c, &RUNMODE_VFY_EXECevent13c, &RUNMODE_VFY_EXECevent17c, &RUNMODE_VFY_EXECevent18c,
        &RUNMODE_VFY_EXECevent19c, nullptr,                   &RUNMODE_VFY_EXECevent22c, &RUNMODE_VFY_EXECevent23c,
        &RUNMODE_VFY_EXECevent25c};
    return *all[e];
  }
  static RUNMODE_ADR* controller(const Exec* e) { return e->R16_controller; }
  static Table::Owner* block(const Exec* e) { return e->R16_block; }
  static void link(Exec* e) { RUNMODE_VFY_EXEC_R16_Link(any<RUNMODE_ADR>(), any<Table::Owner>(), e); }
  static void unlink(Exec* e) { RUNMODE_VFY_EXEC_R16_Unlink(e->R16_controller, e->R16_block, e); }
  static SYS_CALIBRATION_CRITERIA_t criteria(const RUNMODE_ADR* c) { return c->VfyBlockUseCriteria; }
  static void restartTimedSchedule() { send(any<RUNMODE_VFYSCHED>(), RUNMODE_VFYSCHEDevent1c); }
};

// The state actions shared by both executions. They are static and keep nothing between calls:
// progress lives in the instance as LineNumber and Replicate. An action either sends its own
// instance the event that leaves the state or starts work whose answer arrives as an event.
template <typename K>
struct Block {
  using Exec = typename K::Exec;
  using Line = typename K::Table::Line;

  // The handle must be an instance of K::Exec. This holds because installBlockExecutions registers
  // each dispatcher under the class number of its own execution.
  static Exec* of(Escher_iHandle_t self) { return static_cast<Exec*>(static_cast<void*>(self)); }
  static void self(Exec* e, Event event) { sendSelf(e, K::event(event)); }
  static Line* lineOf(const Exec* e) {
    // Lines count from 1. The result is null for a number below 1 and when the block has no such
    // line, so callers have to test it.
    return e->LineNumber < 1 ? nullptr : findLine<typename K::Table>(K::block(e), e->LineNumber);
  }
  static RUNMODE_SEQ* sequencerOf(const Exec* e) {
    const RUNMODE_ADR* c = K::controller(e);
    return c == nullptr ? nullptr : c->R1_sequencer;
  }
  static RUNMODE_STREAM* selectorOf(const Exec* e) {
    const RUNMODE_ADR* c = K::controller(e);
    return c == nullptr ? nullptr : c->R11_stream_selector;
  }
  static bool stopRequested(const Exec* e) {
    const RUNMODE_SEQ* s = sequencerOf(e);
    // Without a controller or sequencer there is nowhere to hold a request, so the block carries
    // on.
    return s != nullptr && s->R13_stop_request != nullptr;
  }
  static bool scheduleKept(const Exec* e) {
    const RUNMODE_ADR* c = K::controller(e);
    return c != nullptr && c->ScheduleCalibVerfRunsYN == SYS_YES_NO_YES_e;
  }

  // A stored line count of 0 leaves the block empty: it completes without a run.
  static bool lineMissing(Exec* e) {
    // When this returns true, E2 has already been sent; the caller must not send a second event.
    if (lineOf(e) != nullptr) return false;
    DLOG_Log(K::kCalibration ? "[%d] Calibration block has no line %d, block completes"
                             : "[%d] Verification block has no line %d, block completes",
             0, e->LineNumber, 0);
    self(e, E2);
    return true;
  }

  static void starting(Escher_iHandle_t handle, const Escher_xtUMLEvent_t*) {
    Exec* e = of(handle);
    // Has to come before any line lookup, because lineOf() searches the block reached through this
    // link.
    K::link(e);
    // Zero means that no run of the line has been handed out yet; identifyingNextSample raises it
    // to 1 for the first run.
    e->Replicate = 0;
    e->LineNumber = 1;
    if constexpr (K::kCalibration) {
      e->IsGOSTCalibration = RUNMODE_PEKRSH_GetCalibrationMethod() == SYS_CALIBRATION_METHOD_GOST_e;
      // For GOST the counter starts at 0 and countGostRun makes it 1 for the first run. With other
      // methods it stays at -1, since countGostRun leaves it alone.
      e->GOSTCalibRun = e->IsGOSTCalibration ? 0 : -1;
    }
    DLOG_Log(K::kStarts, 0, 0, 0);
    self(e, E3);
  }

  // A verification line the PC emptied keeps its place with level -1: it is not run. Calibration
  // lines cannot hold such a level.
  static bool cleared(const Line* line) {
    if constexpr (K::kCalibration) {
      return false;
    } else {
      return line->Level < 0;
    }
  }
  // Moves the execution from a cleared line to the next line that is not; false when none is left.
  static bool skipCleared(Exec* e) {
    const Line* line = lineOf(e);
    while (line != nullptr && cleared(line)) {
      line = K::Table::next(line);
      e->LineNumber += 1;
      e->Replicate = 0;
    }
    return line != nullptr;
  }

  // An optional line ends the block unless a GOST calibration is still not accepted.
  static bool optionalEnds(const Exec* e, const Line* line) {
    if constexpr (K::kCalibration) {
      // Asked before each run, not once per line: under GOST an optional line keeps repeating
      // until the calibration is accepted or its runs are used up, while with another method it
      // ends the block before its first run.
      return line->RFCalcMode == SYS_RFCALCTYPE_OPTIONAL_e &&
             (!e->IsGOSTCalibration || RUNMODE_PEKRSH_GetGOSTCalibrationAccepted());
    } else {
      return false;
    }
  }
  static i_t runsOf(const Line* line) {
    if constexpr (K::kCalibration) {
      return line->NumberOfCalibrations;
    } else {
      return line->NumberOfRuns;
    }
  }
  static void countGostRun(Exec* e) {
    if constexpr (K::kCalibration) {
      if (e->IsGOSTCalibration) e->GOSTCalibRun += 1;
    }
  }

  static void identifyingNextSample(Escher_iHandle_t handle, const Escher_xtUMLEvent_t*) {
    Exec* e = of(handle);
    WATCHDOG_W2TurnOff();
    if (lineOf(e) != nullptr && !skipCleared(e)) {
      self(e, E2);  // only cleared lines are left
    } else if (!lineMissing(e)) {
      const Line* line = lineOf(e);
      bool next = false;
      if (e->Replicate < runsOf(line)) {
        if (!optionalEnds(e, line)) {
          countGostRun(e);
          e->Replicate += 1;
          next = true;
        }
      } else {
        const i_t current = e->LineNumber;
        e->LineNumber += 1;
        // skipCleared also returns false when the next line does not exist, so the end of the
        // table and a tail of cleared lines are handled alike, and optionalEnds never receives a
        // null line.
        if (skipCleared(e) && !optionalEnds(e, lineOf(e))) {
          countGostRun(e);
          // The first run of the new line is handed out here, so the count starts at 1 and not at
          // 0.
          e->Replicate = 1;
          next = true;
        } else {
          // Nothing follows, so the number goes back to the line that was run last.
          e->LineNumber = current;
        }
      }
      self(e, next ? E5 : E2);
    }
    // Ends the processing phase that the ProcessingStarted command marks on the mode monitor.
    if (RUNMODE_MODEMON* monitor = any<RUNMODE_MODEMON>()) monitor->Processing = false;
  }

  // Block runs keep the cycle time only when the controller says so; otherwise they follow at once.
  // Every run still passes through the minute timer.
  static void waitingBetweenRuns(Escher_iHandle_t handle, const Escher_xtUMLEvent_t*) {
    Exec* e = of(handle);
    // A stop request takes effect here, between runs: the run just chosen is dropped before any
    // stream is selected.
    if (stopRequested(e)) {
      self(e, E17);
      return;
    }
    RUNMODE_SEQ* s = sequencerOf(e);
    const r_t minutes = scheduleKept(e) && s != nullptr ? minutesUntilNextRun(s->CycleTime, OSIF_GetDeltaTimeSeconds())
                                                        : kShortestWaitMinutes;
    // The timer is given this instance and E7 as its answer, and E7 leads on to selectingStream.
    startTiming(s == nullptr ? nullptr : s->R12_is_timed_by, minutes, e, K::event(E7));
  }

  static void selectingStream(Escher_iHandle_t handle, const Escher_xtUMLEvent_t*) {
    Exec* e = of(handle);
    const Line* line = lineOf(e);
    if (line == nullptr) {  // cannot happen: the block is not edited while automation runs
      // In this state E19 leads to stoppingStreamSelection and from there, on E8, to completion.
      self(e, E19);
      return;
    }
    if (scheduleKept(e)) OSIF_FreezeTimeSeconds();
    RUNMODE_METHOD_op_LoadSolutionSlot(line->SolutionSlot);
    // The state is left on E8, which starts the run; the line's equilibration time and valve
    // position go to the selector together.
    selectStream(selectorOf(e), line->StreamEquilTime, line->ValvePosition);
    if (RUNMODE_ADR* c = K::controller(e)) c->AnalyzingStream = line->ValvePosition;
  }

  // Needs nothing from the instance. E9 leads on to the integration, E18 to the abort.
  static void running(Escher_iHandle_t, const Escher_xtUMLEvent_t*) {
    RUNMODE_GC_StartRunNow();
    RUNMODE_ANYAPP_AcceptRunStarted();
    WATCHDOG_Feed();
  }

  static void waitingForPekr(Escher_iHandle_t handle, const Escher_xtUMLEvent_t*) {
    Exec* e = of(handle);
    const Line* line = lineOf(e);
    // With PEKR off the run gets no analysis, and E11 returns to identifyingNextSample. The run
    // still counts, because Replicate was raised when it was chosen.
    if (RUNMODE_PEKRSH_GetPEKROnOff() != SYS_ON_OFF_ON_e || line == nullptr) {
      self(e, E11);
      return;
    }
    if constexpr (K::kCalibration) {
      // DoPEKR takes no arguments, so the run type, level and replicate data have to be set before
      // it is called.
      RUNMODE_PEKRSH_SetPEKRRunType(SYS_RUN_TYPE_CALIBRATION_e);
      RUNMODE_PEKRSH_SetNumberLevels(line->Level);
      RUNMODE_PEKRSH_SetRFCalcType(line->RFCalcMode);
      RUNMODE_PEKRSH_SetTotalReplicates(line->NumberOfCalibrations);
      RUNMODE_PEKRSH_SetReplicateNumber(e->Replicate);
      RUNMODE_PEKRSH_SetGOSTCalibrationCycle(e->GOSTCalibRun);
    } else {
      RUNMODE_PEKRSH_SetPEKRRunType(SYS_RUN_TYPE_VERIFICATION_e);
      RUNMODE_PEKRSH_SetNumberLevels(line->Level);
      RUNMODE_PEKRSH_SetRFCalcType(SYS_RFCALCTYPE_NO_AVERAGE_e);
      // Each verification run is handed over as replicate 1 of 1, whatever NumberOfRuns the line
      // has.
      RUNMODE_PEKRSH_SetTotalReplicates(1);
      RUNMODE_PEKRSH_SetReplicateNumber(1);
    }
    RUNMODE_PEKRSH_DoPEKR();
  }

  static void waitingForAnyApp(Escher_iHandle_t handle, const Escher_xtUMLEvent_t*) {
    Exec* e = of(handle);
    const Line* line = lineOf(e);
    // A missing line gives level 0. For a calibration 100 may be added below, so level 3 is passed
    // on as 103 when the calculation type is 0.
    i_t level = line == nullptr ? 0 : line->Level;
    SYS_RUN_TYPE_t runType = SYS_RUN_TYPE_VERIFICATION_e;
    if constexpr (K::kCalibration) {
      runType = SYS_RUN_TYPE_CALIBRATION_e;
      // A run that updated no response factors is not used as a calibration by the result calculation.
      if (RUNMODE_PEKRSH_GetRFCalcType() == 0) level += 100;
      // A calibration commits before the analysis starts; a verification commits only in
      // processingAnyAppResult, once the result has arrived.
      commitAfterRun(SYS_RUN_TYPE_CALIBRATION_e, false);
    }
    const RUNMODE_STREAM* selector = selectorOf(e);
    const i_t position = selector == nullptr ? 0 : selector->CurrentPosition;
    // Without a selector the stream counts as not OK and its position is reported as 0.
    const bool streamOk = selector != nullptr && selector->CurrentPosition == selector->DesiredPosition;
    RUNMODE_ANYAPP_Analyze(level, RUNMODE_PEKRSH_GetCalibrationMethod(), RUNMODE_PEKRSH_GetCalibrationStatus(), runType,
                          streamOk, position);
  }

  // After the abort, E9 returns to identifyingNextSample, so the block goes on unless
  // waitingBetweenRuns then finds a stop request. E19 completes it directly.
  static void stoppingRun(Escher_iHandle_t, const Escher_xtUMLEvent_t*) { RUNMODE_GC_AbortRun(); }

  // The execution does not complete here: it waits for E7, which in this state leads to completing
  // instead of to the stream selection.
  static void stoppingWhileWaiting(Escher_iHandle_t handle, const Escher_xtUMLEvent_t*) {
    const RUNMODE_SEQ* s = sequencerOf(of(handle));
    send(s == nullptr ? nullptr : s->R12_is_timed_by, RUNMODE_MINTIMERevent4c);
  }

  // E8 is the same answer that would otherwise start the run; in this state it completes the
  // block.
  static void stoppingStreamSelection(Escher_iHandle_t handle, const Escher_xtUMLEvent_t*) {
    Exec* e = of(handle);
    if (RUNMODE_STREAM* selector = selectorOf(e)) {
      send(selector, RUNMODE_STREAMevent5c);
    } else {
      self(e, E8);  // no selector to wait for
    }
  }

  // Final state: the execution is deleted.
  static void completing(Escher_iHandle_t handle, const Escher_xtUMLEvent_t*) {
    Exec* e = of(handle);
    // Read before the unlink, which clears the field it comes from.
    RUNMODE_ADR* c = K::controller(e);
    WATCHDOG_W2TurnOff();
    if (c != nullptr && K::criteria(c) == SYS_CALIBRATION_CRITERIA_TIME_BASED_e) K::restartTimedSchedule();
    K::unlink(e);
    DLOG_Log(K::kEnds, 0, 0, 0);
    // Falls back to any controller when the execution was never linked, so that the end is still
    // reported.
    send(c == nullptr ? any<RUNMODE_ADR>() : c, RUNMODE_ADRevent11c);
    destroy(e);
  }

  // The start without the wait between runs: E5 leads from here straight to selectingStream.
  // identifyingNextSample is bypassed for the first run, so this action has to choose the line and
  // count the replicate itself.
  static void startingWithoutDelay(Escher_iHandle_t handle, const Escher_xtUMLEvent_t*) {
    Exec* e = of(handle);
    if constexpr (K::kCalibration) {
      e->IsGOSTCalibration = RUNMODE_PEKRSH_GetCalibrationMethod() == SYS_CALIBRATION_METHOD_GOST_e;
      if (e->IsGOSTCalibration) {  // a GOST calibration always takes the full start
        self(e, E25);
        return;
      }
    }
    // Comes after the GOST branch because that branch continues in starting(), which does its own
    // linking.
    K::link(e);
    e->Replicate = 1;
    e->LineNumber = 1;
    if (lineOf(e) != nullptr && !skipCleared(e)) {
      self(e, E2);  // only cleared lines
    } else if (!lineMissing(e)) {
      e->Replicate = 1;
      self(e, E5);
    }
  }

  static void processingAnyAppResult(Escher_iHandle_t handle, const Escher_xtUMLEvent_t* event) {
    Exec* e = of(handle);
    if constexpr (K::kCalibration) {
      // Saves to the same slot that selectingStream loaded for this line.
      if (const Line* line = lineOf(e)) RUNMODE_METHOD_op_SaveSolutionSlot(line->SolutionSlot);
      self(e, E23);
    } else {
      WATCHDOG_W2TurnOff();
      commitAfterRun(SYS_RUN_TYPE_VERIFICATION_e, false);
      const RUNMODE_ADR* c = K::controller(e);
      // The cast relies on E13 being the only event that enters this state, so E13 has to be sent
      // with the AnyApp event layout.
      const bool passed = reinterpret_cast<const RUNMODE_AnyAppEvent_t*>(event)->p_AnyAppOK;
      // A calibration follows only if the result failed, the controller asks for it and the
      // automation was not started just to verify. Otherwise the block goes on with its next run.
      if (c == nullptr || c->CalibAfterVfyYN != SYS_YES_NO_YES_e || passed || c->OnlyVerify) {
        self(e, E23);
      } else {
        // A stop request takes precedence over the calibration and completes the block.
        self(e, stopRequested(e) ? E17 : E25);
      }
    }
  }

  // Final state of a failed verification: a calibration block follows and reports the end.
  static void startingCalibration(Escher_iHandle_t handle, const Escher_xtUMLEvent_t*) {
    Exec* e = of(handle);
    K::unlink(e);
    // E1 gives the new execution the full start, including the wait before its first run. The
    // controller is not told of an end here; completing() of the calibration does that.
    sendCreation<RUNMODE_CAL_EXEC>(RUNMODE_CAL_EXECevent1c);
    destroy(e);
  }

  static const Escher_StateMachine_t& machine();
  static void dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(machine(), event); }
};

// One matrix for both: the cells only one of them uses are never reached by the other's events.
constexpr Move kMoves[] = {
    {CREATION, E1, STARTING},
    {CREATION, E22, STARTING_WITHOUT_DELAY},
    {STARTING, E3, IDENTIFYING_NEXT_SAMPLE},
    {IDENTIFYING_NEXT_SAMPLE, E2, COMPLETING},
    {IDENTIFYING_NEXT_SAMPLE, E5, WAITING_BETWEEN_RUNS},
    {WAITING_BETWEEN_RUNS, E7, SELECTING_STREAM},
    {WAITING_BETWEEN_RUNS, E17, COMPLETING},
    {WAITING_BETWEEN_RUNS, E19, STOPPING_WHILE_WAITING},
    {SELECTING_STREAM, E8, RUNNING},
    {SELECTING_STREAM, E19, STOPPING_STREAM_SELECTION},
    {RUNNING, E9, WAITING_FOR_PEKR},
    {RUNNING, E18, STOPPING_RUN},
    // A stop while the completed run is integrated or its results calculated is dropped: the stop
    // request ends the block once the results are there (leaving now would lose them).
    {WAITING_FOR_PEKR, E10, WAITING_FOR_ANYAPP},
    {WAITING_FOR_PEKR, E11, IDENTIFYING_NEXT_SAMPLE},
    {WAITING_FOR_ANYAPP, E13, PROCESSING_ANYAPP_RESULT},
    {STOPPING_RUN, E9, IDENTIFYING_NEXT_SAMPLE},
    {STOPPING_RUN, E19, COMPLETING},
    {STOPPING_WHILE_WAITING, E7, COMPLETING},
    {STOPPING_STREAM_SELECTION, E8, COMPLETING},
    {STARTING_WITHOUT_DELAY, E2, COMPLETING},  // the block is empty
    {STARTING_WITHOUT_DELAY, E5, SELECTING_STREAM},
    {STARTING_WITHOUT_DELAY, E25, STARTING},  // GOST calibration
    {PROCESSING_ANYAPP_RESULT, E17, COMPLETING},
    {PROCESSING_ANYAPP_RESULT, E23, IDENTIFYING_NEXT_SAMPLE},
    {PROCESSING_ANYAPP_RESULT, E25, STARTING_CALIBRATION},  // failed verification
};
constexpr auto kTable = makeStateTable<kStates, kEvents>(kMoves);

template <typename K>
const Escher_StateMachine_t& Block<K>::machine() {
  using B = Block<K>;
  // The position is the state number. Unused numbers and the creation state have no action, and
  // the last entry is empty for the calibration, which never sends E25 from
  // processingAnyAppResult.
  static const Escher_StateAction_t actions[] = {
      nullptr, B::starting, nullptr, B::identifyingNextSample, B::waitingBetweenRuns, B::selectingStream,
      B::running, B::waitingForPekr, B::waitingForAnyApp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, B::stoppingRun, nullptr, B::stoppingWhileWaiting, B::stoppingStreamSelection, B::completing,
      B::startingWithoutDelay, B::processingAnyAppResult, K::kCalibration ? nullptr : B::startingCalibration};
  // Checks the number of entries, not their order; a swapped pair would still compile.
  static_assert(std::size(actions) == kStates + 1, "one action per state");
  static const Escher_StateMachine_t m = {kStates, kEvents, kTable.cells, actions, nullptr, 0};
  return m;
}

}  // namespace

// Run from RUNMODE_RegisterDomain before the domain is registered, so that both classes have their
// dispatcher by then.
void installBlockExecutions() {
  RUNMODE_SetDispatcher(RUNMODE_CAL_EXEC_CLASS_NUMBER, Block<Calibration>::dispatch);
  RUNMODE_SetDispatcher(RUNMODE_VFY_EXEC_CLASS_NUMBER, Block<Verification>::dispatch);
}

}  // namespace runmode
