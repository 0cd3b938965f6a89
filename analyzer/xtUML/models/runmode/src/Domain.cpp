// Run control's classes in the runtime: instance pools, event constants, the domain descriptor and
// the relationship operations.
#include "Machines.h"
#include "RunModeClasses.h"

// Static pools sized for a normal method; they grow ten at a time beyond it.
#define RUNMODE_POOL(T, n, state)                \
  static Escher_SetElement_s T##_container[n]; \
  static T T##_instances[n];                   \
  Escher_Extent_t T##_extent = ESCHER_EXTENT(T##_container, T##_instances, state);

// The last argument tells the two kinds of class apart: the first twelve have a state machine and
// start in RUNMODE_INITIAL_STATE, the others only hold data and get 0. The four minute timers
// match the four links to a timer below: sequencer, stream selector and the two schedulers.
RUNMODE_POOL(RUNMODE_CALSCHED, 1, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_MODEMON, 1, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_SEQ_EXEC, 1, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_CAL_EXEC, 1, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_STREAM, 1, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_MINTIMER, 4, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_VFY_EXEC, 1, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_SEQ, 1, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_VFYSCHED, 1, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_NONADR, 1, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_ADR, 1, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_POWERUP, 1, RUNMODE_INITIAL_STATE)
RUNMODE_POOL(RUNMODE_STOPRQ, 1, 0)
RUNMODE_POOL(RUNMODE_VFYBLOCK, 1, 0)
RUNMODE_POOL(RUNMODE_VFY_PARM, RUNMODE_MAX_BLOCK_LINES, 0)
RUNMODE_POOL(RUNMODE_VFYRQ, 1, 0)
RUNMODE_POOL(RUNMODE_REC_PARM, 1, 0)
RUNMODE_POOL(RUNMODE_MAN_PARM, 1, 0)
RUNMODE_POOL(RUNMODE_STREAMRQ, 1, 0)
RUNMODE_POOL(RUNMODE_RUNLIST, 2, 0)
RUNMODE_POOL(RUNMODE_CALBLOCK, 1, 0)
RUNMODE_POOL(RUNMODE_CALIBRQ, 1, 0)
RUNMODE_POOL(RUNMODE_RUN_PARM, RUNMODE_MAX_SEQUENCE_LINES, 0)
RUNMODE_POOL(RUNMODE_CAL_PARM, RUNMODE_MAX_BLOCK_LINES, 0)
#undef RUNMODE_POOL

namespace {

// Classes 15, 20, 21 and 23 have no attributes and no instances.
Escher_Extent_t* const RUNMODE_class_info[RUNMODE_MAX_CLASS_NUMBERS] = {
    &RUNMODE_CALSCHED_extent, &RUNMODE_MODEMON_extent,  &RUNMODE_SEQ_EXEC_extent, &RUNMODE_CAL_EXEC_extent,
    &RUNMODE_STREAM_extent,   &RUNMODE_MINTIMER_extent, &RUNMODE_VFY_EXEC_extent, &RUNMODE_SEQ_extent,
    &RUNMODE_VFYSCHED_extent, &RUNMODE_NONADR_extent,   &RUNMODE_ADR_extent,      &RUNMODE_POWERUP_extent,
    &RUNMODE_STOPRQ_extent,   &RUNMODE_VFYBLOCK_extent, &RUNMODE_VFY_PARM_extent, nullptr,
    &RUNMODE_VFYRQ_extent,    &RUNMODE_REC_PARM_extent, &RUNMODE_MAN_PARM_extent, &RUNMODE_STREAMRQ_extent,
    nullptr,                  nullptr,                  &RUNMODE_RUNLIST_extent,  nullptr,
    &RUNMODE_CALBLOCK_extent, &RUNMODE_CALIBRQ_extent,  &RUNMODE_RUN_PARM_extent, &RUNMODE_CAL_PARM_extent,
};

// Indexed by class number. It starts out empty and is filled through RUNMODE_SetDispatcher.
Escher_Dispatcher_t RUNMODE_EventDispatcher[RUNMODE_STATE_MODELS] = {};

// Refers to the two tables above by pointer, so a dispatcher set later is seen without touching
// the descriptor.
Escher_DomainDescriptor_t gRunModeDomain = {"RUNMODE", RUNMODE_MAX_CLASS_NUMBERS, RUNMODE_class_info,
                                            RUNMODE_STATE_MODELS, RUNMODE_EventDispatcher,
                                            RUNMODE_execute_initialization};

// True when both handles are there; otherwise reports the empty one.
bool present(const char* keyletters, const void* a, const void* b, const char* subject) {
  // The link operations call this before they write anything, so a link is either made completely
  // or not at all.
  if (a != nullptr && b != nullptr) return true;
  // One report covers both handles: it names the class and the relationship, not which of the two
  // was empty.
  UserEmptyHandleDetectedCalloutf(keyletters, subject);
  return false;
}

}  // namespace

// ---- Event constants -------------------------------------------------------------------------------------
#define RUNMODE_EVENT(CLASS, N, NUMBER)                                                                     \
  const Escher_xtUMLEventConstant_t RUNMODE_##CLASS##event##N##c = {RUNMODE_DOMAIN_ID,                      \
                                                                    RUNMODE_##CLASS##_CLASS_NUMBER, NUMBER, 0}

// The first number is the one in the constant's name; the second is the event's column in the
// state table and counts from 0. Changing the second one without the matching table would send
// events to the wrong cell.
RUNMODE_EVENT(MODEMON, 1, 0);
RUNMODE_EVENT(MODEMON, 2, 1);
RUNMODE_EVENT(MODEMON, 3, 2);
RUNMODE_EVENT(MODEMON, 4, 3);
RUNMODE_EVENT(MODEMON, 5, 4);
RUNMODE_EVENT(MODEMON, 6, 5);
RUNMODE_EVENT(MODEMON, 7, 6);
RUNMODE_EVENT(MODEMON, 8, 7);
RUNMODE_EVENT(MODEMON, 9, 8);
RUNMODE_EVENT(MODEMON, 10, 9);
RUNMODE_EVENT(MODEMON, 11, 10);
// Sent by ExecuteSingleLine with the line number as payload, so it has to be created with newEvent
// and not with the plain send.
RUNMODE_EVENT(MODEMON, 12, 11);
// Sent by Recalculate with the stream as payload.
RUNMODE_EVENT(MODEMON, 13, 12);
RUNMODE_EVENT(MODEMON, 14, 13);
// There is no event 15, so from here on the second number is two less than the first.
RUNMODE_EVENT(MODEMON, 16, 14);
RUNMODE_EVENT(MODEMON, 17, 15);
RUNMODE_EVENT(MODEMON, 18, 16);
RUNMODE_EVENT(MODEMON, 19, 17);

RUNMODE_EVENT(SEQ, 1, 0);
RUNMODE_EVENT(SEQ, 2, 1);
RUNMODE_EVENT(SEQ, 3, 2);
RUNMODE_EVENT(SEQ, 4, 3);
RUNMODE_EVENT(SEQ, 5, 4);
// There is no event 6; the numbers close up, and event 7 takes 5.
RUNMODE_EVENT(SEQ, 7, 5);
RUNMODE_EVENT(SEQ, 8, 6);
RUNMODE_EVENT(SEQ, 9, 7);

RUNMODE_EVENT(ADR, 1, 0);
RUNMODE_EVENT(ADR, 2, 1);
RUNMODE_EVENT(ADR, 3, 2);
RUNMODE_EVENT(ADR, 4, 3);
// Events 5, 7 and 8 do not exist: event 6 takes 4, event 9 takes 5, and from there on the
// difference is four, up to event 22 with 18.
RUNMODE_EVENT(ADR, 6, 4);
RUNMODE_EVENT(ADR, 9, 5);
RUNMODE_EVENT(ADR, 10, 6);
// The block executions send this one to the controller when they complete.
RUNMODE_EVENT(ADR, 11, 7);
RUNMODE_EVENT(ADR, 12, 8);
RUNMODE_EVENT(ADR, 13, 9);
RUNMODE_EVENT(ADR, 14, 10);
RUNMODE_EVENT(ADR, 15, 11);
RUNMODE_EVENT(ADR, 16, 12);
RUNMODE_EVENT(ADR, 17, 13);
RUNMODE_EVENT(ADR, 18, 14);
RUNMODE_EVENT(ADR, 19, 15);
RUNMODE_EVENT(ADR, 20, 16);
RUNMODE_EVENT(ADR, 21, 17);
RUNMODE_EVENT(ADR, 22, 18);

RUNMODE_EVENT(NONADR, 1, 0);
RUNMODE_EVENT(NONADR, 2, 1);
RUNMODE_EVENT(NONADR, 3, 2);
RUNMODE_EVENT(NONADR, 4, 3);
RUNMODE_EVENT(NONADR, 5, 4);
RUNMODE_EVENT(NONADR, 6, 5);
RUNMODE_EVENT(NONADR, 7, 6);
RUNMODE_EVENT(NONADR, 8, 7);
RUNMODE_EVENT(NONADR, 9, 8);
// Events 10 and 12 are absent, so 11 takes 9 and 13 takes 10.
RUNMODE_EVENT(NONADR, 11, 9);
RUNMODE_EVENT(NONADR, 13, 10);
RUNMODE_EVENT(NONADR, 14, 11);

RUNMODE_EVENT(SEQ_EXEC, 1, 0);
RUNMODE_EVENT(SEQ_EXEC, 2, 1);
RUNMODE_EVENT(SEQ_EXEC, 3, 2);
RUNMODE_EVENT(SEQ_EXEC, 4, 3);
RUNMODE_EVENT(SEQ_EXEC, 5, 4);
RUNMODE_EVENT(SEQ_EXEC, 6, 5);
RUNMODE_EVENT(SEQ_EXEC, 7, 6);
RUNMODE_EVENT(SEQ_EXEC, 8, 7);
RUNMODE_EVENT(SEQ_EXEC, 9, 8);
RUNMODE_EVENT(SEQ_EXEC, 10, 9);
RUNMODE_EVENT(SEQ_EXEC, 11, 10);
RUNMODE_EVENT(SEQ_EXEC, 13, 11);
RUNMODE_EVENT(SEQ_EXEC, 14, 12);
RUNMODE_EVENT(SEQ_EXEC, 17, 13);
RUNMODE_EVENT(SEQ_EXEC, 18, 14);
RUNMODE_EVENT(SEQ_EXEC, 19, 15);
// Here the numbers do not close up: event 19 has 15 and event 22 has 17, so 16 is left without a
// constant.
RUNMODE_EVENT(SEQ_EXEC, 22, 17);
RUNMODE_EVENT(SEQ_EXEC, 23, 18);
RUNMODE_EVENT(SEQ_EXEC, 24, 19);

// One list for both block executions, because they share one state table. The second numbers have
// to equal the Event enum of BlockExecutions.cpp: number 13 is left out in both, and event 22 is
// 14.
#define RUNMODE_BLOCK_EXEC_EVENTS(CLASS) \
  RUNMODE_EVENT(CLASS, 1, 0);            \
  RUNMODE_EVENT(CLASS, 2, 1);            \
  RUNMODE_EVENT(CLASS, 3, 2);            \
  RUNMODE_EVENT(CLASS, 5, 3);            \
  RUNMODE_EVENT(CLASS, 7, 4);            \
  RUNMODE_EVENT(CLASS, 8, 5);            \
  RUNMODE_EVENT(CLASS, 9, 6);            \
  RUNMODE_EVENT(CLASS, 10, 7);           \
  RUNMODE_EVENT(CLASS, 11, 8);           \
  RUNMODE_EVENT(CLASS, 13, 9);           \
  RUNMODE_EVENT(CLASS, 17, 10);          \
  RUNMODE_EVENT(CLASS, 18, 11);          \
  RUNMODE_EVENT(CLASS, 19, 12);          \
  RUNMODE_EVENT(CLASS, 22, 14);          \
  RUNMODE_EVENT(CLASS, 23, 15);          \
  RUNMODE_EVENT(CLASS, 25, 16)
RUNMODE_BLOCK_EXEC_EVENTS(CAL_EXEC);
RUNMODE_BLOCK_EXEC_EVENTS(VFY_EXEC);

RUNMODE_EVENT(MINTIMER, 1, 0);
RUNMODE_EVENT(MINTIMER, 2, 1);
RUNMODE_EVENT(MINTIMER, 3, 2);
// Sent by a block execution that is stopped while it waits for its next run.
RUNMODE_EVENT(MINTIMER, 4, 3);
RUNMODE_EVENT(MINTIMER, 5, 4);
RUNMODE_EVENT(MINTIMER, 6, 5);
RUNMODE_EVENT(MINTIMER, 7, 6);
RUNMODE_EVENT(MINTIMER, 8, 7);
RUNMODE_EVENT(MINTIMER, 9, 8);

// Both schedulers get the same eight events, numbered without a gap from 0 to 7.
#define RUNMODE_SCHEDULER_EVENTS(CLASS) \
  RUNMODE_EVENT(CLASS, 1, 0);           \
  RUNMODE_EVENT(CLASS, 2, 1);           \
  RUNMODE_EVENT(CLASS, 3, 2);           \
  RUNMODE_EVENT(CLASS, 4, 3);           \
  RUNMODE_EVENT(CLASS, 5, 4);           \
  RUNMODE_EVENT(CLASS, 6, 5);           \
  RUNMODE_EVENT(CLASS, 7, 6);           \
  RUNMODE_EVENT(CLASS, 8, 7)
RUNMODE_SCHEDULER_EVENTS(CALSCHED);
RUNMODE_SCHEDULER_EVENTS(VFYSCHED);

RUNMODE_EVENT(STREAM, 1, 0);
RUNMODE_EVENT(STREAM, 2, 1);
RUNMODE_EVENT(STREAM, 3, 2);
RUNMODE_EVENT(STREAM, 4, 3);
// Sent by a block execution that is stopped while its stream is being selected.
RUNMODE_EVENT(STREAM, 5, 4);
RUNMODE_EVENT(STREAM, 6, 5);
// Sent by the SetStreamHomePosition command.
RUNMODE_EVENT(STREAM, 7, 6);
RUNMODE_EVENT(STREAM, 8, 7);
RUNMODE_EVENT(STREAM, 9, 8);

RUNMODE_EVENT(POWERUP, 1, 0);
#undef RUNMODE_EVENT
#undef RUNMODE_BLOCK_EXEC_EVENTS
#undef RUNMODE_SCHEDULER_EVENTS

// ---- The domain ---------------------------------------------------------------------------------------
void RUNMODE_execute_initialization() {}

// The installers come first because they set up the dispatchers; the domain is handed to the
// runtime last, when the table is filled. A new state machine needs its installer here, or its
// slot stays null.
void RUNMODE_RegisterDomain() {
  runmode::installModeMonitor();
  runmode::installSequencer();
  runmode::installNonAddressableController();
  runmode::installMinuteTimer();
  runmode::installSchedulers();
  runmode::installPowerUp();
  runmode::installAddressableController();
  runmode::installSequenceExecution();
  runmode::installBlockExecutions();
  runmode::installStreamSelector();
  Escher_RegisterDomain(RUNMODE_DOMAIN_ID, &gRunModeDomain);
}

void RUNMODE_SetDispatcher(Escher_ClassNumber_t classNumber, Escher_Dispatcher_t dispatcher) {
  // Classes from RUNMODE_STATE_MODELS upwards have no state machine and no slot, so a call for one
  // of them changes nothing. A second call for the same class replaces the first dispatcher.
  if (classNumber < RUNMODE_STATE_MODELS) RUNMODE_EventDispatcher[classNumber] = dispatcher;
}

// ---- R1 -----------------------------------------------------------------------------------------------
void RUNMODE_SEQ_R1_Link_ADR(RUNMODE_SEQ* supertype, RUNMODE_ADR* subtype) {
  if (!present("RUNMODE_SEQ", supertype, subtype, "R1")) return;
  // The subtype is kept as an untyped pointer, and the class number beside it says what it points
  // to. Both have to change together, since the typed accessors rely on the number for their cast.
  supertype->R1_subtype = subtype;
  supertype->R1_object_id = RUNMODE_ADR_CLASS_NUMBER;
  subtype->R1_sequencer = supertype;
  // A copy of the sequencer's identifier, taken at link time; the executions and requests linked
  // to this controller copy it on from here.
  subtype->SequencerID = supertype->SequencerID;
}
void RUNMODE_SEQ_R1_Link_NONADR(RUNMODE_SEQ* supertype, RUNMODE_NONADR* subtype) {
  if (!present("RUNMODE_SEQ", supertype, subtype, "R1")) return;
  // A sequencer has room for one subtype: linking this controller replaces whatever was recorded
  // before, without clearing the old one's pointer back. Unlink first when changing over.
  supertype->R1_subtype = subtype;
  supertype->R1_object_id = RUNMODE_NONADR_CLASS_NUMBER;
  subtype->R1_sequencer = supertype;
  subtype->SequencerID = supertype->SequencerID;
}
void RUNMODE_SEQ_R1_Unlink(RUNMODE_SEQ* supertype) {
  if (supertype == nullptr) return;
  // At most one of the two accessors gives a result. Both have to be asked before the fields below
  // are cleared, because they read those fields.
  if (RUNMODE_ADR* adr = RUNMODE_SEQ_R1_ADR(supertype)) adr->R1_sequencer = nullptr;
  if (RUNMODE_NONADR* nonadr = RUNMODE_SEQ_R1_NONADR(supertype)) nonadr->R1_sequencer = nullptr;
  supertype->R1_subtype = nullptr;
  supertype->R1_object_id = 0;
}
RUNMODE_ADR* RUNMODE_SEQ_R1_ADR(const RUNMODE_SEQ* supertype) {
  // Answers null when the sequencer is missing, not linked, or linked to the other kind of
  // controller, so callers can use it as a test of the kind.
  if (supertype == nullptr || supertype->R1_object_id != RUNMODE_ADR_CLASS_NUMBER) return nullptr;
  return static_cast<RUNMODE_ADR*>(supertype->R1_subtype);
}
RUNMODE_NONADR* RUNMODE_SEQ_R1_NONADR(const RUNMODE_SEQ* supertype) {
  // The mirror of the accessor above; for one sequencer the two never both return an instance.
  if (supertype == nullptr || supertype->R1_object_id != RUNMODE_NONADR_CLASS_NUMBER) return nullptr;
  return static_cast<RUNMODE_NONADR*>(supertype->R1_subtype);
}

// ---- Executions (R2, R3, R16) ---------------------------------------------------------------------------
void RUNMODE_SEQ_EXEC_R2_Link(RUNMODE_ADR* controller, RUNMODE_RUNLIST* runlist, RUNMODE_SEQ_EXEC* execution) {
  // The check takes two handles, so the third is passed twice. The second check is skipped if the
  // first fails, which gives a single report.
  if (!present("RUNMODE_SEQ_EXEC", controller, runlist, "R2") || !present("RUNMODE_SEQ_EXEC", execution, execution, "R2"))
    return;
  // The identifiers are copied from both ends, so the run list's type can be read from the
  // execution itself; a stream request linked over R24 copies it again from there.
  execution->SequencerID = controller->SequencerID;
  execution->RunListType = runlist->RunListType;
  execution->R2_controller = controller;
  execution->R2_runlist = runlist;
  controller->R2_sequence_execution = execution;
  runlist->R2_sequence_execution = execution;
}
void RUNMODE_SEQ_EXEC_R2_Unlink(RUNMODE_ADR* controller, RUNMODE_RUNLIST* runlist, RUNMODE_SEQ_EXEC* execution) {
  // Each end is cleared only if it is given, so this also works on an execution whose link was
  // never made.
  if (execution != nullptr) {
    execution->R2_controller = nullptr;
    execution->R2_runlist = nullptr;
  }
  if (controller != nullptr) controller->R2_sequence_execution = nullptr;
  if (runlist != nullptr) runlist->R2_sequence_execution = nullptr;
}
void RUNMODE_CAL_EXEC_R3_Link(RUNMODE_ADR* controller, RUNMODE_CALBLOCK* block, RUNMODE_CAL_EXEC* execution) {
  if (!present("RUNMODE_CAL_EXEC", controller, block, "R3") || !present("RUNMODE_CAL_EXEC", execution, execution, "R3"))
    return;
  execution->SequencerID = controller->SequencerID;
  // The identifier of the block is its address, so this and R3_block hold the same pointer.
  execution->CalBlockID = block;
  execution->R3_controller = controller;
  execution->R3_block = block;
  // The controller and the block each hold one execution; a second link would overwrite the first
  // without clearing its pointers.
  controller->R3_calibration_execution = execution;
  block->R3_calibration_execution = execution;
}
void RUNMODE_CAL_EXEC_R3_Unlink(RUNMODE_ADR* controller, RUNMODE_CALBLOCK* block, RUNMODE_CAL_EXEC* execution) {
  // The block execution passes its own R3 fields as the other two arguments. If it was never
  // linked they can be null, and then only its own side is cleared.
  if (execution != nullptr) {
    execution->R3_controller = nullptr;
    execution->R3_block = nullptr;
  }
  if (controller != nullptr) controller->R3_calibration_execution = nullptr;
  if (block != nullptr) block->R3_calibration_execution = nullptr;
}
void RUNMODE_VFY_EXEC_R16_Link(RUNMODE_ADR* controller, RUNMODE_VFYBLOCK* block, RUNMODE_VFY_EXEC* execution) {
  // As for R3, no field is written until all three handles are known to be there.
  if (!present("RUNMODE_VFY_EXEC", controller, block, "R16") ||
      !present("RUNMODE_VFY_EXEC", execution, execution, "R16"))
    return;
  execution->SequencerID = controller->SequencerID;
  execution->VfyBlockID = block;
  execution->R16_controller = controller;
  execution->R16_block = block;
  controller->R16_verification_execution = execution;
  block->R16_verification_execution = execution;
}
void RUNMODE_VFY_EXEC_R16_Unlink(RUNMODE_ADR* controller, RUNMODE_VFYBLOCK* block, RUNMODE_VFY_EXEC* execution) {
  // Clears the three pointers of the relationship but leaves the copied SequencerID and VfyBlockID
  // as they were, so those must not be used to tell whether the execution is linked.
  if (execution != nullptr) {
    execution->R16_controller = nullptr;
    execution->R16_block = nullptr;
  }
  if (controller != nullptr) controller->R16_verification_execution = nullptr;
  if (block != nullptr) block->R16_verification_execution = nullptr;
}

// ---- Requests (R4, R13, R20, R24) ------------------------------------------------------------------------
void RUNMODE_CALIBRQ_R4_Link(RUNMODE_ADR* controller, RUNMODE_CALIBRQ* request) {
  // executeBlock passes this operation to makeRequest as a function pointer, so its signature has
  // to stay the same as that of the verification request.
  if (!present("RUNMODE_CALIBRQ", controller, request, "R4")) return;
  request->SequencerID = controller->SequencerID;
  request->R4_controller = controller;
  controller->R4_calibration_request = request;
}
void RUNMODE_CALIBRQ_R4_Unlink(RUNMODE_ADR* controller, RUNMODE_CALIBRQ* request) {
  // Only the link goes; the request instance itself remains and has to be deleted separately.
  // ExecuteCalibrationBlock looks for an instance, not for a link, so it would still refuse.
  if (request != nullptr) request->R4_controller = nullptr;
  if (controller != nullptr) controller->R4_calibration_request = nullptr;
}
void RUNMODE_VFYRQ_R20_Link(RUNMODE_ADR* controller, RUNMODE_VFYRQ* request) {
  if (!present("RUNMODE_VFYRQ", controller, request, "R20")) return;
  request->SequencerID = controller->SequencerID;
  // The same shape as R4, kept apart because each request has its own field on the controller: one
  // of each kind can wait at the same time.
  request->R20_controller = controller;
  controller->R20_verification_request = request;
}
void RUNMODE_VFYRQ_R20_Unlink(RUNMODE_ADR* controller, RUNMODE_VFYRQ* request) {
  if (request != nullptr) request->R20_controller = nullptr;
  if (controller != nullptr) controller->R20_verification_request = nullptr;
}
void RUNMODE_STOPRQ_R13_Link(RUNMODE_SEQ* sequencer, RUNMODE_STOPRQ* request) {
  if (!present("RUNMODE_STOPRQ", sequencer, request, "R13")) return;
  request->SequencerID = sequencer->SequencerID;
  request->R13_sequencer = sequencer;
  // This field is the stop signal itself: the block executions test it for null between runs and
  // after a failed verification.
  sequencer->R13_stop_request = request;
}
void RUNMODE_STOPRQ_R13_Unlink(RUNMODE_SEQ* sequencer, RUNMODE_STOPRQ* request) {
  if (request != nullptr) request->R13_sequencer = nullptr;
  // From here on the block executions no longer see a stop.
  if (sequencer != nullptr) sequencer->R13_stop_request = nullptr;
}
void RUNMODE_STREAMRQ_R24_Link(RUNMODE_SEQ_EXEC* execution, RUNMODE_STREAMRQ* request) {
  if (!present("RUNMODE_STREAMRQ", execution, request, "R24")) return;
  // Both identifiers come from the execution, which received them over R2, so R2 has to be linked
  // before this.
  request->SequencerID = execution->SequencerID;
  request->RunListType = execution->RunListType;
  request->R24_sequence_execution = execution;
  execution->R24_stream_ahead = request;
}
void RUNMODE_STREAMRQ_R24_Unlink(RUNMODE_SEQ_EXEC* execution, RUNMODE_STREAMRQ* request) {
  if (request != nullptr) request->R24_sequence_execution = nullptr;
  if (execution != nullptr) execution->R24_stream_ahead = nullptr;
}

// ---- Table owners (R5/R6, R8/R9, R17/R18) ---------------------------------------------------------------
void RUNMODE_RUNLIST_R5_Link(RUNMODE_RUN_PARM* line, RUNMODE_RUNLIST* list) {
  if (!present("RUNMODE_RUNLIST", line, list, "R5")) return;
  // The relationship is kept on the list's side only. The line is not told that it is the first,
  // so deleting a line requires the owner's ends to be moved or cleared as well.
  list->FirstRunParmID = line;
  list->R5_starts_execution_with = line;
}
void RUNMODE_RUNLIST_R5_Unlink(RUNMODE_RUN_PARM*, RUNMODE_RUNLIST* list) {
  // The line is not needed: the list's fields are cleared whichever line they name.
  if (list == nullptr) return;
  list->FirstRunParmID = nullptr;
  list->R5_starts_execution_with = nullptr;
}
void RUNMODE_RUNLIST_R6_Link(RUNMODE_RUN_PARM* line, RUNMODE_RUNLIST* list) {
  if (!present("RUNMODE_RUNLIST", line, list, "R6")) return;
  // The first and the final line are separate links. A list with a single line has that line in
  // both, and a change at either end of the chain has to update the matching one.
  list->FinalRunParmID = line;
  list->R6_ends_execution_with = line;
}
void RUNMODE_RUNLIST_R6_Unlink(RUNMODE_RUN_PARM*, RUNMODE_RUNLIST* list) {
  if (list == nullptr) return;
  list->FinalRunParmID = nullptr;
  list->R6_ends_execution_with = nullptr;
}
void RUNMODE_CALBLOCK_R8_Link(RUNMODE_CAL_PARM* line, RUNMODE_CALBLOCK* block) {
  if (!present("RUNMODE_CALBLOCK", line, block, "R8")) return;
  // The identifier and the pointer hold the same address and are always written as a pair.
  block->FirstCalParmID = line;
  block->R8_starts_execution_with = line;
}
void RUNMODE_CALBLOCK_R8_Unlink(RUNMODE_CAL_PARM*, RUNMODE_CALBLOCK* block) {
  if (block == nullptr) return;
  block->FirstCalParmID = nullptr;
  block->R8_starts_execution_with = nullptr;
}
void RUNMODE_CALBLOCK_R9_Link(RUNMODE_CAL_PARM* line, RUNMODE_CALBLOCK* block) {
  if (!present("RUNMODE_CALBLOCK", line, block, "R9")) return;
  // Appending a line means moving this link to the new line; the old end simply gets replaced.
  block->FinalCalParmID = line;
  block->R9_ends_execution_with = line;
}
void RUNMODE_CALBLOCK_R9_Unlink(RUNMODE_CAL_PARM*, RUNMODE_CALBLOCK* block) {
  // A missing block is ignored here, while the link operation reports it.
  if (block == nullptr) return;
  block->FinalCalParmID = nullptr;
  block->R9_ends_execution_with = nullptr;
}
void RUNMODE_VFYBLOCK_R17_Link(RUNMODE_VFY_PARM* line, RUNMODE_VFYBLOCK* block) {
  if (!present("RUNMODE_VFYBLOCK", line, block, "R17")) return;
  // The verification block follows the calibration block's pattern with its own line type, so a
  // change to one pair of operations usually has to be made in the other.
  block->FirstVfyParmID = line;
  block->R17_starts_execution_with = line;
}
void RUNMODE_VFYBLOCK_R17_Unlink(RUNMODE_VFY_PARM*, RUNMODE_VFYBLOCK* block) {
  if (block == nullptr) return;
  block->FirstVfyParmID = nullptr;
  block->R17_starts_execution_with = nullptr;
}
void RUNMODE_VFYBLOCK_R18_Link(RUNMODE_VFY_PARM* line, RUNMODE_VFYBLOCK* block) {
  if (!present("RUNMODE_VFYBLOCK", line, block, "R18")) return;
  // Linking the end does not connect the line to its predecessor; that is the task of the R19
  // chain.
  block->FinalVfyParmID = line;
  block->R18_ends_execution_with = line;
}
void RUNMODE_VFYBLOCK_R18_Unlink(RUNMODE_VFY_PARM*, RUNMODE_VFYBLOCK* block) {
  if (block == nullptr) return;
  block->FinalVfyParmID = nullptr;
  block->R18_ends_execution_with = nullptr;
}

// ---- Line chains (R7, R10, R19) -------------------------------------------------------------------------
#define RUNMODE_CHAIN(CLASS, R, PREV_ID)                                                                  \
  void CLASS##_##R##_Link_is_executed_after(CLASS* line, CLASS* previous) {                              \
    if (!present(#CLASS, line, previous, #R)) return;                                                     \
    line->PREV_ID = previous;                                                                             \
    line->R##_is_executed_after = previous;                                                               \
    previous->R##_is_executed_before = line;                                                              \
  }                                                                                                       \
  void CLASS##_##R##_Link_is_executed_before(CLASS* previous, CLASS* line) {                             \
    CLASS##_##R##_Link_is_executed_after(line, previous);                                                 \
  }                                                                                                       \
  void CLASS##_##R##_Unlink_is_executed_after(CLASS* line, CLASS* previous) {                            \
    if (line != nullptr) {                                                                                \
      line->PREV_ID = nullptr;                                                                            \
      line->R##_is_executed_after = nullptr;                                                              \
    }                                                                                                     \
    if (previous != nullptr) previous->R##_is_executed_before = nullptr;                                  \
  }
// Generates four functions per line class. To take B out of A, B, C: unlink B after A, unlink C
// after B, then link C after A. Linking C to A first would go wrong, because the later unlink of B
// clears A's pointer to its successor. The two link names differ only in argument order.
RUNMODE_CHAIN(RUNMODE_RUN_PARM, R7, PrevRunParmID)
RUNMODE_CHAIN(RUNMODE_CAL_PARM, R10, PrevCalParmID)
RUNMODE_CHAIN(RUNMODE_VFY_PARM, R19, PrevVfyParmID)
#undef RUNMODE_CHAIN

// ---- Stream selector and minute timers (R11, R12, R14, R15, R21) ----------------------------------------
void RUNMODE_ADR_R11_Link(RUNMODE_STREAM* stream, RUNMODE_ADR* controller) {
  if (!present("RUNMODE_ADR", stream, controller, "R11")) return;
  // Copied from the stream selector; unlike the pointer it is also usable as an identifier. The
  // unlink below resets both.
  controller->StreamSelectorID = stream->ID;
  controller->R11_stream_selector = stream;
  // The link goes both ways, so the selector can reach its controller and the block executions can
  // reach the selector through theirs.
  stream->R11_controller = controller;
}
void RUNMODE_ADR_R11_Unlink(RUNMODE_STREAM* stream, RUNMODE_ADR* controller) {
  // The two sides are cleared independently, so a call with one empty handle still releases the
  // other side.
  if (stream != nullptr) stream->R11_controller = nullptr;
  if (controller != nullptr) {
    controller->StreamSelectorID = nullptr;
    controller->R11_stream_selector = nullptr;
  }
}
void RUNMODE_SEQ_R12_Link(RUNMODE_MINTIMER* timer, RUNMODE_SEQ* sequencer) {
  if (!present("RUNMODE_SEQ", timer, sequencer, "R12")) return;
  // Only the sequencer's side is written: the timer does not know whom it serves. Whoever starts
  // it has to name the receiver, as the block executions do by passing themselves and E7.
  sequencer->TimerID = timer->TimerID;
  sequencer->R12_is_timed_by = timer;
}
void RUNMODE_STREAM_R14_Link(RUNMODE_MINTIMER* timer, RUNMODE_STREAM* stream) {
  if (!present("RUNMODE_STREAM", timer, stream, "R14")) return;
  // The selector has its own timer, so timing a stream does not disturb the wait between runs on
  // the sequencer's timer.
  stream->TimerID = timer->TimerID;
  stream->R14_is_timed_by = timer;
}
void RUNMODE_CALSCHED_R15_Link(RUNMODE_MINTIMER* timer, RUNMODE_CALSCHED* scheduler) {
  if (!present("RUNMODE_CALSCHED", timer, scheduler, "R15")) return;
  // One-way like the other timer links; there is no unlink, and a new link replaces the old timer.
  scheduler->TimerID = timer->TimerID;
  scheduler->R15_is_timed_by = timer;
}
void RUNMODE_VFYSCHED_R21_Link(RUNMODE_MINTIMER* timer, RUNMODE_VFYSCHED* scheduler) {
  if (!present("RUNMODE_VFYSCHED", timer, scheduler, "R21")) return;
  // The same for the verification, which needs its own timer because both schedules can be running
  // at once.
  scheduler->TimerID = timer->TimerID;
  scheduler->R21_is_timed_by = timer;
}

// ---- Manual and recalculation records (R22, R23) --------------------------------------------------------
void RUNMODE_REC_PARM_R22_Link(RUNMODE_MODEMON* monitor, RUNMODE_REC_PARM* record) {
  if (!present("RUNMODE_REC_PARM", monitor, record, "R22")) return;
  // The record takes the monitor's identifier besides the pointer, and the unlink clears both.
  record->ModeMonitorID = monitor->ID;
  record->R22_mode_monitor = monitor;
  monitor->R22_recalculates_using = record;
}
void RUNMODE_REC_PARM_R22_Unlink(RUNMODE_MODEMON* monitor, RUNMODE_REC_PARM* record) {
  if (record != nullptr) {
    record->ModeMonitorID = nullptr;
    record->R22_mode_monitor = nullptr;
  }
  // The monitor holds a single record of this kind, so this has to be cleared before the record is
  // deleted, or the monitor would keep a dangling pointer.
  if (monitor != nullptr) monitor->R22_recalculates_using = nullptr;
}
void RUNMODE_MAN_PARM_R23_Link(RUNMODE_MODEMON* monitor, RUNMODE_MAN_PARM* record) {
  if (!present("RUNMODE_MAN_PARM", monitor, record, "R23")) return;
  // Unlike the recalculation record, this one has no separate field for the monitor: its own ID
  // takes the monitor's value.
  record->ID = monitor->ID;
  record->R23_mode_monitor = monitor;
  monitor->R23_runs_manually_with = record;
}
void RUNMODE_MAN_PARM_R23_Unlink(RUNMODE_MODEMON* monitor, RUNMODE_MAN_PARM* record) {
  if (record != nullptr) {
    // Because ID was borrowed from the monitor, the record has no identifier of its own left after
    // this.
    record->ID = nullptr;
    record->R23_mode_monitor = nullptr;
  }
  if (monitor != nullptr) monitor->R23_runs_manually_with = nullptr;
}
