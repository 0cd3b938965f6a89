// The addressable automation controller: with a stream selector it orders the phases of one
// automation (blocks before the table, the table, a single block or line, homing) and forwards every
// relayed request and report to the execution that is active.
#include <iterator>

#include "Machines.h"
#include "Tables.h"

namespace runmode {
namespace {

// Column indexes of the state table. The names follow the event numbers, but the values are dense
// because 5, 7 and 8 are absent: A6 is column 4 and A22 is column 18. kEvents is then the number
// of columns, 19.
enum Event : unsigned {
  A1, A2, A3, A4, A6, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, kEvents
};
// Row indexes of the state table and the numbers stored in ActiveState. They start at 1, which
// leaves slot 0 of kActions empty. The UNUSED entries hold the places 9, 16 and 23; removing one
// would renumber the later states and shift them against kActions.
enum State : unsigned {
  IDLE = 1, CALIBRATING_BEFORE_SEQUENCE, VERIFYING_BEFORE_SEQUENCE, EXECUTING_SEQUENCE,
  FWD_STOP_AUTOMATION_CAL, FWD_STOP_RUN_CAL, FWD_RUN_COMPLETED_CAL, FWD_STREAM_READY_CAL, UNUSED_9,
  FWD_ANYAPP_CAL, FWD_PEKR_CAL,
  FWD_STOP_AUTOMATION_VFY, FWD_STOP_RUN_VFY, FWD_RUN_COMPLETED_VFY, FWD_STREAM_READY_VFY, UNUSED_16,
  FWD_ANYAPP_VFY, FWD_PEKR_VFY,
  FWD_STOP_AUTOMATION_SEQ, FWD_STOP_RUN_SEQ, FWD_RUN_COMPLETED_SEQ, FWD_STREAM_READY_SEQ, UNUSED_23,
  FWD_ANYAPP_SEQ, FWD_PEKR_SEQ, FWD_BLOCK_FINISHED_SEQ,
  CHECKING_PRE_CALIBRATION, CHECKING_PRE_VERIFICATION, STARTING_SEQUENCE, CHECKING_SINGLE_BLOCK, HOMING,
  kStates = HOMING
};

// The cast is unchecked. It holds because this machine is installed for the controller's class
// number alone.
RUNMODE_ADR* of(Escher_iHandle_t self) { return static_cast<RUNMODE_ADR*>(self); }
// A controller without a sequencer counts as having no stop request.
bool stopRequested(const RUNMODE_ADR* c) { return c->R1_sequencer != nullptr && c->R1_sequencer->R13_stop_request; }

// What is forwarded, and the event each execution takes for it (calibration, verification, sequence).
enum Kind : unsigned { STOP_AUTOMATION, STOP_RUN, RUN_COMPLETED, STREAM_READY, ANYAPP_RESULT, PEKR_RESULTS };
// Rows are indexed by Kind and columns by the execution's place in the array inside forwarding, so
// a change of order in either must be made here too. For example kForwarded[STOP_RUN][1] is the
// verification execution's event 18.
const Escher_xtUMLEventConstant_t* const kForwarded[][3] = {
    {&RUNMODE_CAL_EXECevent19c, &RUNMODE_VFY_EXECevent19c, &RUNMODE_SEQ_EXECevent19c},
    {&RUNMODE_CAL_EXECevent18c, &RUNMODE_VFY_EXECevent18c, &RUNMODE_SEQ_EXECevent18c},
    {&RUNMODE_CAL_EXECevent9c, &RUNMODE_VFY_EXECevent9c, &RUNMODE_SEQ_EXECevent9c},
    {&RUNMODE_CAL_EXECevent8c, &RUNMODE_VFY_EXECevent8c, &RUNMODE_SEQ_EXECevent8c},
    {&RUNMODE_CAL_EXECevent13c, &RUNMODE_VFY_EXECevent13c, &RUNMODE_SEQ_EXECevent13c},
    {&RUNMODE_CAL_EXECevent10c, &RUNMODE_VFY_EXECevent10c, &RUNMODE_SEQ_EXECevent10c},
};

// Forwards to the first of the first `depth` executions that exists (calibration, verification,
// sequence). A request that finds none lets the controller go on as if the phase had completed;
// a result that finds none is dropped.
template <Kind K, int Depth, State Number>
void forwarding(Escher_iHandle_t self, const Escher_xtUMLEvent_t* event) {
  RUNMODE_ADR* c = of(self);
  // The order is a priority. Blocks come before the sequence, so while the table runs (depth 3) a
  // request goes to a calibration or verification block that exists at that moment, and reaches
  // the sequence execution when there is none. Depth 1 looks at the calibration alone, depth 2 at
  // both blocks.
  void* const executions[3] = {c->R3_calibration_execution, c->R16_verification_execution, c->R2_sequence_execution};
  int found = -1;
  for (int i = 0; i < Depth && found < 0; ++i) {
    if (executions[i] != nullptr) found = i;
  }
  if (found >= 0) {
    void* target = executions[found];
    const Escher_xtUMLEventConstant_t& constant = *kForwarded[K][found];
    // The two result kinds carry data, so a new event of the matching type is built and the fields
    // are copied. The cast of the incoming event relies on it having been created with that same
    // type.
    if (K == ANYAPP_RESULT) {
      auto* out = newEventOf<RUNMODE_AnyAppEvent_t>(target, constant);
      out->p_AnyAppOK = reinterpret_cast<const RUNMODE_AnyAppEvent_t*>(event)->p_AnyAppOK;
      Escher_SendEvent(&out->header);
    } else if (K == PEKR_RESULTS) {
      const auto* in = reinterpret_cast<const RUNMODE_LimitsEvent_t*>(event);
      auto* out = newEventOf<RUNMODE_LimitsEvent_t>(target, constant);
      out->p_LessThanLimit1 = in->p_LessThanLimit1;
      out->p_LessThanLimit2 = in->p_LessThanLimit2;
      Escher_SendEvent(&out->header);
    } else {
      // Stops, run completion and stream ready have no fields to copy, so the plain event is
      // enough.
      send(target, constant);
    }
  }
  // Sent whether or not a target was found. It is the one way out of a forwarding state in kMoves;
  // without it the controller would stay here and the phase could not go on.
  sendSelf(c, RUNMODE_ADRevent14c);
  // Must follow the A14 above: the forwarding states have no move for A11 or A19, so the
  // controller has to be back in its waiting state first. With no calibration found, a stop gives
  // A14 to calibrating, then A11 to the verification check. At depth 3 it is A19, which leads to
  // homing, because A11 there means that a block inside the table has finished.
  if (found < 0 && K != ANYAPP_RESULT && K != PEKR_RESULTS) {
    sendSelf(c, Depth == 3 ? RUNMODE_ADRevent19c : RUNMODE_ADRevent11c);
  }
  // Each action stores its own state number, so the Number given to the template must equal the
  // slot the action has in kActions.
  c->ActiveState = Number;
}

void idle(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_ADR* c = of(self);
  // A request may still be linked when the automation ends. It is unlinked before it is destroyed,
  // so that the controller keeps no link to a deleted instance and the next automation does not
  // find an old request.
  if (RUNMODE_CALIBRQ* request = c->R4_calibration_request) {
    RUNMODE_CALIBRQ_R4_Unlink(c, request);
    destroy(request);
  }
  send(any<RUNMODE_CALSCHED>(), RUNMODE_CALSCHEDevent4c);
  if (RUNMODE_VFYRQ* request = c->R20_verification_request) {
    RUNMODE_VFYRQ_R20_Unlink(c, request);
    destroy(request);
  }
  send(any<RUNMODE_VFYSCHED>(), RUNMODE_VFYSCHEDevent4c);
  // These flags choose the single-block path in checkingSingleBlock. Left set, the next A1 would
  // run one block again instead of the whole automation.
  c->OnlyCalibrate = false;
  c->OnlyVerify = false;
  send(any<RUNMODE_MODEMON>(), RUNMODE_MODEMONevent10c);
  c->ActiveState = IDLE;
}

template <State Number>
void waiting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  // A waiting state does no work on entry; the phase moves on when the next event arrives.
  of(self)->ActiveState = Number;
}

void forwardingBlockFinished(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_ADR* c = of(self);
  // Goes straight to the sequence execution instead of through the priority search of forwarding,
  // which could pick the block that has just reported its end.
  send(c->R2_sequence_execution, RUNMODE_SEQ_EXECevent4c);
  sendSelf(c, RUNMODE_ADRevent14c);
  c->ActiveState = FWD_BLOCK_FINISHED_SEQ;
}

void checkingPreCalibration(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_ADR* c = of(self);
  // Either branch sends exactly one event to the controller: A15 leads to waiting for the
  // calibration block, A12 skips to the verification check.
  if (c->RunCalibBeforeRunningTableYN == SYS_YES_NO_YES_e) {
    sendCreation<RUNMODE_CAL_EXEC>(RUNMODE_CAL_EXECevent22c);
    sendSelf(c, RUNMODE_ADRevent15c);
  } else {
    sendSelf(c, RUNMODE_ADRevent12c);
  }
  c->ActiveState = CHECKING_PRE_CALIBRATION;
}

void checkingPreVerification(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_ADR* c = of(self);
  // Reached after a calibration block as well as when none was wanted. The order of the tests
  // matters: a calibration requested alone ends in homing by A21 before the verification setting
  // is looked at, and a stop made during the block wins over starting another one.
  if (c->OnlyCalibrate) {
    sendSelf(c, RUNMODE_ADRevent21c);
  } else if (stopRequested(c)) {
    sendSelf(c, RUNMODE_ADRevent18c);
  } else if (c->RunVfyBeforeRunningTableYN != SYS_YES_NO_YES_e) {
    sendSelf(c, RUNMODE_ADRevent13c);
  } else {
    // After a calibration block its runs keep the block wait.
    sendCreation<RUNMODE_VFY_EXEC>(c->RunCalibBeforeRunningTableYN == SYS_YES_NO_YES_e ? RUNMODE_VFY_EXECevent1c
                                                                                       : RUNMODE_VFY_EXECevent22c);
    sendSelf(c, RUNMODE_ADRevent16c);
  }
  c->ActiveState = CHECKING_PRE_VERIFICATION;
}

void startingSequence(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_ADR* c = of(self);
  // A verification requested alone passes through here when its block ends; A21 sends it to homing
  // so that the table is not started.
  if (c->OnlyVerify) {
    sendSelf(c, RUNMODE_ADRevent21c);
  } else if (stopRequested(c)) {
    sendSelf(c, RUNMODE_ADRevent18c);
  } else {
    const RUNMODE_RUNLIST* list = SequenceTable::owner();
    // Without a table owner this counts as a full table run.
    const bool singleLine = list != nullptr && list->ExecutingSingleLine > 0;
    const bool blockBefore =
        c->RunCalibBeforeRunningTableYN == SYS_YES_NO_YES_e || c->RunVfyBeforeRunningTableYN == SYS_YES_NO_YES_e;
    // Event 22 starts an execution that comes first, event 1 one that follows a block. The two YN
    // values are settings and do not prove that a block ran, so a single line takes event 22
    // whatever they say. With calibration YES, verification NO and no single line, it is event 1.
    sendCreation<RUNMODE_SEQ_EXEC>(singleLine || !blockBefore ? RUNMODE_SEQ_EXECevent22c : RUNMODE_SEQ_EXECevent1c);
    // A single line gets no scheduled blocks. For the full table, calibration and verification are
    // armed independently: time based sends event 1, daily sends event 5, and other criteria leave
    // the scheduler alone.
    if (!singleLine) {
      if (c->CalibBlockUseCriteria == SYS_CALIBRATION_CRITERIA_TIME_BASED_e) {
        send(any<RUNMODE_CALSCHED>(), RUNMODE_CALSCHEDevent1c);
      } else if (c->CalibBlockUseCriteria == SYS_CALIBRATION_CRITERIA_DAILY_e) {
        send(any<RUNMODE_CALSCHED>(), RUNMODE_CALSCHEDevent5c);
      }
      if (c->VfyBlockUseCriteria == SYS_CALIBRATION_CRITERIA_TIME_BASED_e) {
        send(any<RUNMODE_VFYSCHED>(), RUNMODE_VFYSCHEDevent1c);
      } else if (c->VfyBlockUseCriteria == SYS_CALIBRATION_CRITERIA_DAILY_e) {
        send(any<RUNMODE_VFYSCHED>(), RUNMODE_VFYSCHEDevent5c);
      }
    }
    // Moves to EXECUTING_SEQUENCE, where reports for the new execution can be forwarded.
    sendSelf(c, RUNMODE_ADRevent17c);
  }
  c->ActiveState = STARTING_SEQUENCE;
}

void checkingSingleBlock(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_ADR* c = of(self);
  // A single block runs whatever the "before running table" settings say. Calibration is tested
  // first, so if both flags were set only the calibration would run, since checkingPreVerification
  // then ends the automation.
  if (c->OnlyCalibrate) {
    sendCreation<RUNMODE_CAL_EXEC>(RUNMODE_CAL_EXECevent22c);
    sendSelf(c, RUNMODE_ADRevent15c);
  } else if (c->OnlyVerify) {
    sendCreation<RUNMODE_VFY_EXEC>(RUNMODE_VFY_EXECevent22c);
    sendSelf(c, RUNMODE_ADRevent16c);
  } else {
    // Neither flag set means the normal automation, which begins with the calibration check.
    sendSelf(c, RUNMODE_ADRevent20c);
  }
  c->ActiveState = CHECKING_SINGLE_BLOCK;
}

void homing(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_ADR* c = of(self);
  if (c->R11_stream_selector != nullptr) {
    // The controller now waits for A6, the same event that reports a ready stream during a run; in
    // this state it leads to idle. Without a selector nobody would send it, so the other branch
    // does so itself.
    send(c->R11_stream_selector, RUNMODE_STREAMevent7c);
  } else {
    sendSelf(c, RUNMODE_ADRevent6c);  // nothing to home
  }
  c->ActiveState = HOMING;
}

// Each row is {state, event, next state}. A plain table run goes IDLE, A1, A20, A12, A13, A17 to
// EXECUTING_SEQUENCE, then A19 to HOMING and A6 back to IDLE; A22 enters at STARTING_SEQUENCE and
// passes over both block checks. The forwarding states exist once per phase because A14 has to
// return to the phase it came from and nothing else records it.
constexpr Move kMoves[] = {
    {IDLE, A1, CHECKING_SINGLE_BLOCK},
    {IDLE, A22, STARTING_SEQUENCE},
    {CALIBRATING_BEFORE_SEQUENCE, A2, FWD_STOP_AUTOMATION_CAL},
    {CALIBRATING_BEFORE_SEQUENCE, A3, FWD_STOP_RUN_CAL},
    {CALIBRATING_BEFORE_SEQUENCE, A4, FWD_RUN_COMPLETED_CAL},
    {CALIBRATING_BEFORE_SEQUENCE, A6, FWD_STREAM_READY_CAL},
    {CALIBRATING_BEFORE_SEQUENCE, A9, FWD_ANYAPP_CAL},
    {CALIBRATING_BEFORE_SEQUENCE, A10, FWD_PEKR_CAL},
    {CALIBRATING_BEFORE_SEQUENCE, A11, CHECKING_PRE_VERIFICATION},
    {VERIFYING_BEFORE_SEQUENCE, A2, FWD_STOP_AUTOMATION_VFY},
    {VERIFYING_BEFORE_SEQUENCE, A3, FWD_STOP_RUN_VFY},
    {VERIFYING_BEFORE_SEQUENCE, A4, FWD_RUN_COMPLETED_VFY},
    {VERIFYING_BEFORE_SEQUENCE, A6, FWD_STREAM_READY_VFY},
    {VERIFYING_BEFORE_SEQUENCE, A9, FWD_ANYAPP_VFY},
    {VERIFYING_BEFORE_SEQUENCE, A10, FWD_PEKR_VFY},
    {VERIFYING_BEFORE_SEQUENCE, A11, STARTING_SEQUENCE},
    {EXECUTING_SEQUENCE, A2, FWD_STOP_AUTOMATION_SEQ},
    {EXECUTING_SEQUENCE, A3, FWD_STOP_RUN_SEQ},
    {EXECUTING_SEQUENCE, A4, FWD_RUN_COMPLETED_SEQ},
    {EXECUTING_SEQUENCE, A6, FWD_STREAM_READY_SEQ},
    {EXECUTING_SEQUENCE, A9, FWD_ANYAPP_SEQ},
    {EXECUTING_SEQUENCE, A10, FWD_PEKR_SEQ},
    {EXECUTING_SEQUENCE, A11, FWD_BLOCK_FINISHED_SEQ},
    {EXECUTING_SEQUENCE, A19, HOMING},
    {FWD_STOP_AUTOMATION_CAL, A14, CALIBRATING_BEFORE_SEQUENCE},
    {FWD_STOP_RUN_CAL, A14, CALIBRATING_BEFORE_SEQUENCE},
    {FWD_RUN_COMPLETED_CAL, A14, CALIBRATING_BEFORE_SEQUENCE},
    {FWD_STREAM_READY_CAL, A14, CALIBRATING_BEFORE_SEQUENCE},
    {FWD_ANYAPP_CAL, A14, CALIBRATING_BEFORE_SEQUENCE},
    {FWD_PEKR_CAL, A14, CALIBRATING_BEFORE_SEQUENCE},
    {FWD_STOP_AUTOMATION_VFY, A14, VERIFYING_BEFORE_SEQUENCE},
    {FWD_STOP_RUN_VFY, A14, VERIFYING_BEFORE_SEQUENCE},
    {FWD_RUN_COMPLETED_VFY, A14, VERIFYING_BEFORE_SEQUENCE},
    {FWD_STREAM_READY_VFY, A14, VERIFYING_BEFORE_SEQUENCE},
    {FWD_ANYAPP_VFY, A14, VERIFYING_BEFORE_SEQUENCE},
    {FWD_PEKR_VFY, A14, VERIFYING_BEFORE_SEQUENCE},
    {FWD_STOP_AUTOMATION_SEQ, A14, EXECUTING_SEQUENCE},
    {FWD_STOP_RUN_SEQ, A14, EXECUTING_SEQUENCE},
    {FWD_RUN_COMPLETED_SEQ, A14, EXECUTING_SEQUENCE},
    {FWD_STREAM_READY_SEQ, A14, EXECUTING_SEQUENCE},
    {FWD_ANYAPP_SEQ, A14, EXECUTING_SEQUENCE},
    {FWD_PEKR_SEQ, A14, EXECUTING_SEQUENCE},
    {FWD_BLOCK_FINISHED_SEQ, A14, EXECUTING_SEQUENCE},
    {CHECKING_PRE_CALIBRATION, A12, CHECKING_PRE_VERIFICATION},
    {CHECKING_PRE_CALIBRATION, A15, CALIBRATING_BEFORE_SEQUENCE},
    {CHECKING_PRE_VERIFICATION, A13, STARTING_SEQUENCE},
    {CHECKING_PRE_VERIFICATION, A16, VERIFYING_BEFORE_SEQUENCE},
    {CHECKING_PRE_VERIFICATION, A18, HOMING},
    {CHECKING_PRE_VERIFICATION, A21, HOMING},
    {STARTING_SEQUENCE, A17, EXECUTING_SEQUENCE},
    {STARTING_SEQUENCE, A18, HOMING},
    {STARTING_SEQUENCE, A21, HOMING},
    {CHECKING_SINGLE_BLOCK, A15, CALIBRATING_BEFORE_SEQUENCE},
    {CHECKING_SINGLE_BLOCK, A16, VERIFYING_BEFORE_SEQUENCE},
    {CHECKING_SINGLE_BLOCK, A20, CHECKING_PRE_CALIBRATION},
    {HOMING, A6, IDLE},
};
// Built at compile time from kMoves, with its size taken from the two enums.
constexpr auto kTable = makeStateTable<kStates, kEvents>(kMoves);
// Indexed by state number, so the order must be that of State. The empty entries are slot 0 and
// the unused states 9, 16 and 23, to which no row of kMoves leads.
const Escher_StateAction_t kActions[] = {
    nullptr,
    idle,
    waiting<CALIBRATING_BEFORE_SEQUENCE>,
    waiting<VERIFYING_BEFORE_SEQUENCE>,
    waiting<EXECUTING_SEQUENCE>,
    forwarding<STOP_AUTOMATION, 1, FWD_STOP_AUTOMATION_CAL>,
    forwarding<STOP_RUN, 1, FWD_STOP_RUN_CAL>,
    forwarding<RUN_COMPLETED, 1, FWD_RUN_COMPLETED_CAL>,
    forwarding<STREAM_READY, 1, FWD_STREAM_READY_CAL>,
    nullptr,
    forwarding<ANYAPP_RESULT, 1, FWD_ANYAPP_CAL>,
    forwarding<PEKR_RESULTS, 1, FWD_PEKR_CAL>,
    forwarding<STOP_AUTOMATION, 2, FWD_STOP_AUTOMATION_VFY>,
    forwarding<STOP_RUN, 2, FWD_STOP_RUN_VFY>,
    forwarding<RUN_COMPLETED, 2, FWD_RUN_COMPLETED_VFY>,
    forwarding<STREAM_READY, 2, FWD_STREAM_READY_VFY>,
    nullptr,
    forwarding<ANYAPP_RESULT, 2, FWD_ANYAPP_VFY>,
    forwarding<PEKR_RESULTS, 2, FWD_PEKR_VFY>,
    forwarding<STOP_AUTOMATION, 3, FWD_STOP_AUTOMATION_SEQ>,
    forwarding<STOP_RUN, 3, FWD_STOP_RUN_SEQ>,
    forwarding<RUN_COMPLETED, 3, FWD_RUN_COMPLETED_SEQ>,
    forwarding<STREAM_READY, 3, FWD_STREAM_READY_SEQ>,
    nullptr,
    forwarding<ANYAPP_RESULT, 3, FWD_ANYAPP_SEQ>,
    forwarding<PEKR_RESULTS, 3, FWD_PEKR_SEQ>,
    forwardingBlockFinished,
    checkingPreCalibration,
    checkingPreVerification,
    startingSequence,
    checkingSingleBlock,
    homing,
};
// Checks the length, 31 states plus slot 0, but not the order: two exchanged actions pass it and
// would store the wrong state number.
static_assert(std::size(kActions) == kStates + 1, "one action per state");
const Escher_StateMachine_t kMachine = {kStates, kEvents, kTable.cells, kActions, nullptr, 0};

void dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

}  // namespace

// Connects the controller's class number with this machine, so it has to run before events for the
// controller are dispatched. The rest of the machine is private to this source file.
void installAddressableController() { RUNMODE_SetDispatcher(RUNMODE_ADR_CLASS_NUMBER, dispatch); }

}  // namespace runmode
