// The status operations: reports of the instrument, hardware, integrator and application domains
// become events, and the run-control status is composed for the rest of the system. Also the
// power-up holder, which keeps a start of automation until the instrument is first operational.
#include <iterator>

#include "InstrumentServices.h"
#include "Machines.h"
#include "RunModeOperations.h"
#include "RunModeOutgoing.h"
#include "Tables.h"

namespace runmode {
namespace {

// ---- Power-up holder --------------------------------------------------------------------------------
enum PowerUpState : unsigned { WAITING_FOR_OPERATIONAL = 1, STARTING_AUTOMATION, kPowerUpStates = STARTING_AUTOMATION };

// Final state: the holder's work is done once the instrument is operational.
void startingAutomation(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* holder = static_cast<RUNMODE_POWERUP*>(self);
  // The start kept since power-up is passed on now. If none was asked for, the holder just
  // disappears.
  if (holder->StartAutomation) send(any<RUNMODE_MODEMON>(), RUNMODE_MODEMONevent1c);
  // With the holder gone, the next operational report takes the other path in
  // RUNMODE_STATUS_op_InstrumentIsOperational and is treated as an interruption of whatever is
  // running.
  destroy(holder);
}

// The machine has a single event, number 0, and the action it leads to deletes the instance, so no
// move leads out of STARTING_AUTOMATION.
constexpr Move kPowerUpMoves[] = {{WAITING_FOR_OPERATIONAL, 0, STARTING_AUTOMATION}};
constexpr auto kPowerUpTable = makeStateTable<kPowerUpStates, 1>(kPowerUpMoves);
const Escher_StateAction_t kPowerUpActions[] = {nullptr, nullptr, startingAutomation};
const Escher_StateMachine_t kPowerUpMachine = {kPowerUpStates, 1, kPowerUpTable.cells, kPowerUpActions, nullptr, 0};
void dispatchPowerUp(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kPowerUpMachine, event); }

// ---- Where the status comes from ---------------------------------------------------------------------
const RUNMODE_MODEMON* monitor() { return any<RUNMODE_MODEMON>(); }
SYS_RUNMODE_STATE_t monitorStatus() {
  // A missing mode monitor reads as idle, so callers can compare the status without a null check.
  return monitor() == nullptr ? SYS_RUNMODE_STATE_IDLE_e : monitor()->Status;
}

// Line `number` of a table; none for 0 or beyond the last line.
template <typename T>
const typename T::Line* lineOf(const typename T::Owner* owner, i_t number) {
  return number < 1 ? nullptr : findLine<T>(owner, number);
}

// Null both when no calibration block runs and when its line number is outside the block. The
// reads then fall through to their next source.
const RUNMODE_CAL_PARM* calibrationLine() {
  const RUNMODE_CAL_EXEC* e = any<RUNMODE_CAL_EXEC>();
  return e == nullptr ? nullptr : lineOf<CalibrationBlock>(e->R3_block, e->LineNumber);
}
const RUNMODE_VFY_PARM* verificationLine() {
  const RUNMODE_VFY_EXEC* e = any<RUNMODE_VFY_EXEC>();
  return e == nullptr ? nullptr : lineOf<VerificationBlock>(e->R16_block, e->LineNumber);
}
const RUNMODE_RUN_PARM* sequenceLine() {
  const RUNMODE_SEQ_EXEC* e = any<RUNMODE_SEQ_EXEC>();
  return e == nullptr ? nullptr : lineOf<SequenceTable>(e->R2_runlist, e->LineNumber);
}

// The manual-run or recalculation parameters while the mode monitor runs one, else null.
template <typename Read>
auto fromManualOrRecalc(Read read) -> decltype(read(static_cast<const RUNMODE_MAN_PARM*>(nullptr))) {
  // The reader is called with either parameter link, so it takes auto* and must name a field that
  // both have. The null pointer in the return type is never evaluated; it just gives the type of
  // the field.
  const RUNMODE_MODEMON* m = monitor();
  if (m == nullptr) return {};
  if (m->Status == SYS_RUNMODE_STATE_RECALCULATING_e && m->R22_recalculates_using != nullptr) {
    return read(m->R22_recalculates_using);
  }
  if (m->Status == SYS_RUNMODE_STATE_RUNNING_MANUAL_e && m->R23_runs_manually_with != nullptr) {
    return read(m->R23_runs_manually_with);
  }
  // Gives the zero value of the field's type, for example level 0 when no manual run or
  // recalculation is active.
  return {};
}

bool equilibrating() {
  const RUNMODE_STREAM* stream = any<RUNMODE_STREAM>();
  const RUNMODE_MINTIMER* t = stream == nullptr ? nullptr : stream->R14_is_timed_by;
  // Tested first so that the architecture timer is asked only about a timer that was set.
  if (t == nullptr || !t->bTimerWasSet) return false;
  // Either part is enough: minutes still held in TimeLeft, or time left on the timer now running.
  // With TimeLeft at 0 the stream still counts as equilibrating until the running timer ends.
  return t->TimeLeft > 0.0 || TIM_timer_remaining_time(t->ArchTimerID) > 0;
}

// The integrator's and the application's reports go to the mode monitor while it runs the run itself.
bool monitorOwnsTheRun() {
  const SYS_RUNMODE_STATE_t s = monitorStatus();
  // A true result also means that the monitor exists, so callers can use it as the target.
  return monitor() != nullptr && (s == SYS_RUNMODE_STATE_RECALCULATING_e || s == SYS_RUNMODE_STATE_RUNNING_MANUAL_e);
}

}  // namespace

void installPowerUp() { RUNMODE_SetDispatcher(RUNMODE_POWERUP_CLASS_NUMBER, dispatchPowerUp); }

}  // namespace runmode

using namespace runmode;

// ---- Reports -----------------------------------------------------------------------------------------
void RUNMODE_STATUS_op_AcceptExternalStartIn() { send(any<RUNMODE_MODEMON>(), RUNMODE_MODEMONevent18c); }

bool RUNMODE_STATUS_op_AcceptInjectionStarted() {
  if (RUNMODE_SEQ_EXEC* execution = any<RUNMODE_SEQ_EXEC>()) {
    // When the delay elapses, SE23 takes the sequence execution from RUNNING to
    // REQUESTING_STREAM_AHEAD. The handle is kept so that cancelInjectionDelay can stop the timer
    // if the run ends first.
    execution->InjectionDelayTimer = TIM_timer_start(newEvent(execution, RUNMODE_SEQ_EXECevent23c), 10000000);
  }
  return true;
}

void RUNMODE_STATUS_op_AnalysisCompleted(bool p_VerificationOK) {
  RUNMODE_MODEMON* m = any<RUNMODE_MODEMON>();
  // Decides both the target and the event constant. During automation the result takes the longer
  // way through the sequencer, which relays it to its controller.
  const bool toMonitor = monitorOwnsTheRun();
  void* target = toMonitor ? static_cast<void*>(m) : static_cast<void*>(any<RUNMODE_SEQ>());
  if (target != nullptr) {
    auto* event = newEventOf<RUNMODE_AnyAppEvent_t>(target, toMonitor ? RUNMODE_MODEMONevent17c : RUNMODE_SEQevent8c);
    event->p_AnyAppOK = p_VerificationOK;
    Escher_SendEvent(&event->header);
  }
  // Cleared whichever way the result went, and also when there was no target for it.
  if (m != nullptr) m->Processing = false;
}

void RUNMODE_STATUS_op_PEKR_Results(bool p_LessThanLimit1, bool p_LessThanLimit2) {
  const bool toMonitor = monitorOwnsTheRun();
  void* target = toMonitor ? static_cast<void*>(any<RUNMODE_MODEMON>()) : static_cast<void*>(any<RUNMODE_SEQ>());
  // No event is created without a receiver, so the limits are dropped.
  if (target == nullptr) return;
  auto* event = newEventOf<RUNMODE_LimitsEvent_t>(target, toMonitor ? RUNMODE_MODEMONevent16c : RUNMODE_SEQevent7c);
  event->p_LessThanLimit1 = p_LessThanLimit1;
  event->p_LessThanLimit2 = p_LessThanLimit2;
  Escher_SendEvent(&event->header);
}

void RUNMODE_STATUS_op_InstrumentIsOperational() {
  // The first operational report after power-up ends here: the holder decides whether automation
  // starts, and the monitor's status is not looked at.
  if (RUNMODE_POWERUP* holder = any<RUNMODE_POWERUP>()) {
    send(holder, RUNMODE_POWERUPevent1c);
    return;
  }
  RUNMODE_MODEMON* m = any<RUNMODE_MODEMON>();
  // From here on something was running when the instrument became operational again; an idle
  // monitor has nothing to interrupt.
  if (m == nullptr || m->Status == SYS_RUNMODE_STATE_IDLE_e) return;
  const RUNMODE_SEQ* sequencer = any<RUNMODE_SEQ>();
  // Set before the event goes out, so the monitor finds it when it handles the event. A pending
  // stop request leaves the flag as it is, because that automation was already meant to end.
  if (sequencer == nullptr || sequencer->R13_stop_request == nullptr) m->RestartAfterError = true;
  RUNMODE_ANYAPP_AcceptAutomationStopped();
  send(m, RUNMODE_MODEMONevent2c);
}

void RUNMODE_STATUS_op_PositioningError() {
  RUNMODE_STREAM* stream = any<RUNMODE_STREAM>();
  // Without a stream selector the error is not reported either.
  if (stream == nullptr) return;
  send(stream, RUNMODE_STREAMevent6c);
  RUNMODE_REPSH_ReportError(SYS_MSG_STREAM_FAILED_e);
}

// Goes to the mode monitor in every mode, unlike the results above, which are split by who owns
// the run.
void RUNMODE_STATUS_op_RunCompleted() { send(any<RUNMODE_MODEMON>(), RUNMODE_MODEMONevent5c); }

void RUNMODE_STATUS_op_StreamPositioned() { send(any<RUNMODE_STREAM>(), RUNMODE_STREAMevent3c); }

// ---- Reads -------------------------------------------------------------------------------------------
SYS_RUNMODE_STATE_t RUNMODE_STATUS_op_ReadRunModeStatus() {
  const SYS_RUNMODE_STATE_t status = monitorStatus();
  // Only a running sequence is refined further; the other states are reported as the monitor holds
  // them.
  if (status != SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e) return status;
  // Takes precedence over the blocks: while a calibration block waits for its stream, the status
  // reads as equilibrating and not as calibration.
  if (equilibrating()) return SYS_RUNMODE_STATE_EQUILIBRATING_STREAM_e;
  if (any<RUNMODE_CAL_EXEC>() != nullptr) return SYS_RUNMODE_STATE_RUNNING_CALIBRATION_BLOCK_e;
  if (any<RUNMODE_VFY_EXEC>() != nullptr) return SYS_RUNMODE_STATE_RUNNING_VERIFICATION_BLOCK_e;
  return status;
}

SYS_RUN_TYPE_t RUNMODE_STATUS_op_ReadRunTypeStatus() {
  // The blocks are asked first because the sequence execution that started them still exists while
  // they run; the other way round its line would hide theirs. Their run type is fixed, so no line
  // is needed.
  if (any<RUNMODE_CAL_EXEC>() != nullptr) return SYS_RUN_TYPE_CALIBRATION_e;
  if (any<RUNMODE_VFY_EXEC>() != nullptr) return SYS_RUN_TYPE_VERIFICATION_e;
  if (const RUNMODE_NONADR* c = any<RUNMODE_NONADR>()) return c->RunType;
  if (const RUNMODE_RUN_PARM* line = sequenceLine()) return line->RunType;
  return fromManualOrRecalc([](auto* p) { return p->RunType; });
}

i_t RUNMODE_STATUS_op_ReadLevelStatus() {
  // With the sequence on a line of level 1 and a calibration block on a line of level 2, this
  // reports 2.
  if (const RUNMODE_CAL_PARM* line = calibrationLine()) return line->Level;
  if (const RUNMODE_VFY_PARM* line = verificationLine()) return line->Level;
  if (const RUNMODE_RUN_PARM* line = sequenceLine()) return line->Level;
  return fromManualOrRecalc([](auto* p) { return p->Level; });
}

// This is the position asked for by the current line. ReadCurrentPositionStatus gives the one the
// selector holds, and the two can differ while a stream is being selected.
i_t RUNMODE_STATUS_op_ReadPositionSettingStatus() {
  if (const RUNMODE_CAL_PARM* line = calibrationLine()) return line->ValvePosition;
  if (const RUNMODE_VFY_PARM* line = verificationLine()) return line->ValvePosition;
  if (const RUNMODE_RUN_PARM* line = sequenceLine()) return line->ValvePosition;
  return fromManualOrRecalc([](auto* p) { return p->StreamPosition; });
}

i_t RUNMODE_STATUS_op_ReadSolutionSlotStatus() {
  if (const RUNMODE_CAL_PARM* line = calibrationLine()) return line->SolutionSlot;
  if (const RUNMODE_VFY_PARM* line = verificationLine()) return line->SolutionSlot;
  if (const RUNMODE_RUN_PARM* line = sequenceLine()) return line->SolutionSlot;
  // Manual runs and recalculations are not consulted for a slot, so they read as 0.
  return 0;
}

i_t RUNMODE_STATUS_op_ReadLineNumberStatus() {
  // Taken from the execution and not from a table line, so the number is reported even if the
  // table has no such line.
  if (const RUNMODE_CAL_EXEC* e = any<RUNMODE_CAL_EXEC>()) return e->LineNumber;
  if (const RUNMODE_VFY_EXEC* e = any<RUNMODE_VFY_EXEC>()) return e->LineNumber;
  if (const RUNMODE_SEQ_EXEC* e = any<RUNMODE_SEQ_EXEC>()) return e->LineNumber;
  return 0;
}

i_t RUNMODE_STATUS_op_ReadReplicateStatus() {
  if (const RUNMODE_CAL_EXEC* e = any<RUNMODE_CAL_EXEC>()) return e->Replicate;
  if (const RUNMODE_VFY_EXEC* e = any<RUNMODE_VFY_EXEC>()) return e->Replicate;
  // Reads 0 between a start with delay and the first sample, since starting sets it to 0 and
  // identifyingNextSample raises it.
  if (const RUNMODE_SEQ_EXEC* e = any<RUNMODE_SEQ_EXEC>()) return e->Replicate;
  return 0;
}

i_t RUNMODE_STATUS_op_ReadSequenceExecutionNumberStatus() {
  const RUNMODE_SEQ_EXEC* e = any<RUNMODE_SEQ_EXEC>();
  // Stays at 1 through all passes of a continuous sequence, because identifyingNextSample counts
  // passes only for a limited number of times through.
  return e == nullptr ? 0 : e->SequenceExecutionNumber;
}

r_t RUNMODE_STATUS_op_ReadStreamEquilibrationTimeStatus() {
  const RUNMODE_STREAM* stream = any<RUNMODE_STREAM>();
  return stream == nullptr ? 0.0 : minuteTimerRemaining(stream->R14_is_timed_by);
}

r_t RUNMODE_STATUS_op_ReadWaitingBetweenRunsStatus() {
  const RUNMODE_SEQ* sequencer = any<RUNMODE_SEQ>();
  // This is the timer that waitingBetweenRuns starts for the rest of the cycle time.
  return sequencer == nullptr ? 0.0 : minuteTimerRemaining(sequencer->R12_is_timed_by);
}

i_t RUNMODE_STATUS_op_ReadAnalyzingStream() {
  const RUNMODE_ADR* c = any<RUNMODE_ADR>();
  // Set by selectingStream when a run's stream is chosen and left alone by requestingStreamAhead.
  // It therefore still names the stream under analysis when the selector has moved on to the next
  // one.
  return c == nullptr ? 0 : c->AnalyzingStream;
}

i_t RUNMODE_STATUS_op_ReadCurrentPositionStatus() {
  const RUNMODE_STREAM* stream = any<RUNMODE_STREAM>();
  return stream == nullptr ? 0 : stream->CurrentPosition;
}

// False without a mode monitor, the same as when nothing is being processed.
bool RUNMODE_STATUS_op_ReadProcessingStatus() { return monitor() != nullptr && monitor()->Processing; }

i_t RUNMODE_STATUS_op_ReadNonadrSeqRepeatNumStatus() {
  const RUNMODE_NONADR* c = any<RUNMODE_NONADR>();
  // Only a non-addressable controller keeps this number, so it reads 0 during a sequence under the
  // addressable one.
  return c == nullptr ? 0 : c->SeqRepeatNum;
}

// The verification outcome is not kept here.
bool RUNMODE_STATUS_op_ReadVerificationOKStatus() { return true; }
