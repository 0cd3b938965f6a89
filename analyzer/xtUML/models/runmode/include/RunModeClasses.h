/*
 * Holds the shared data of run control: instance records, the pointers between them and the events
 * their state machines receive. A sequencer points at one controller; the addressable controller
 * reaches its execution records, each execution reaches the table it works through, and a table
 * reaches its lines as a chain from first to last. The templates in namespace runmode map a record
 * type to its class number, so creation, deletion and lookup go through the runtime's extents. A
 * link is kept as a typed pointer and in places also as an untyped identity, so change it through
 * the link and unlink functions, which keep both in step. The domain must be registered before the
 * runtime starts.
 */
#pragma once
// Run control (domain 0): its 28 classes, their instance records, the relationships between them
// and the event constants of its twelve state machines. Identity attributes (`ID`, `SequencerID`,
// `TimerID`, the line identities) hold instance handles; they mean nothing outside the domain.
#include "Escher.h"
#include "ModelTimers.h"
#include "SYS_Enums.h"

// ---- Class numbers: the classes with a state machine take 0-11 -------------------------------------
enum : Escher_ClassNumber_t {
  // The helpers in namespace runmode pass these numbers to the runtime to pick an extent, so a
  // table ordered by class number has to follow them exactly.
  RUNMODE_CALSCHED_CLASS_NUMBER = 0,
  RUNMODE_MODEMON_CLASS_NUMBER = 1,
  RUNMODE_SEQ_EXEC_CLASS_NUMBER = 2,
  RUNMODE_CAL_EXEC_CLASS_NUMBER = 3,
  RUNMODE_STREAM_CLASS_NUMBER = 4,
  RUNMODE_MINTIMER_CLASS_NUMBER = 5,
  RUNMODE_VFY_EXEC_CLASS_NUMBER = 6,
  RUNMODE_SEQ_CLASS_NUMBER = 7,
  RUNMODE_VFYSCHED_CLASS_NUMBER = 8,
  RUNMODE_NONADR_CLASS_NUMBER = 9,
  RUNMODE_ADR_CLASS_NUMBER = 10,
  // Last number of the state machine block. Another machine would need 12, so RUNMODE_STOPRQ would
  // have to move up and both counts at the end of the list would have to grow.
  RUNMODE_POWERUP_CLASS_NUMBER = 11,
  // From here on the records do not derive from Escher_InstanceBase_t, so they have no current
  // state and cannot receive events.
  RUNMODE_STOPRQ_CLASS_NUMBER = 12,
  RUNMODE_VFYBLOCK_CLASS_NUMBER = 13,
  RUNMODE_VFY_PARM_CLASS_NUMBER = 14,
  // One of four numbers with no record, extent or ClassOf entry, together with RUNMODE_STATUS,
  // RUNMODE_METHOD and RUNMODE_CONFIG_RUNMODE. These classes consist of operations alone, which is
  // why 28 numbers go with 24 record types.
  RUNMODE_COMMAND_RUNMODE_CLASS_NUMBER = 15,
  RUNMODE_VFYRQ_CLASS_NUMBER = 16,
  RUNMODE_REC_PARM_CLASS_NUMBER = 17,
  RUNMODE_MAN_PARM_CLASS_NUMBER = 18,
  RUNMODE_STREAMRQ_CLASS_NUMBER = 19,
  RUNMODE_STATUS_CLASS_NUMBER = 20,
  RUNMODE_METHOD_CLASS_NUMBER = 21,
  RUNMODE_RUNLIST_CLASS_NUMBER = 22,
  RUNMODE_CONFIG_RUNMODE_CLASS_NUMBER = 23,
  RUNMODE_CALBLOCK_CLASS_NUMBER = 24,
  RUNMODE_CALIBRQ_CLASS_NUMBER = 25,
  RUNMODE_RUN_PARM_CLASS_NUMBER = 26,
  RUNMODE_CAL_PARM_CLASS_NUMBER = 27,
  // A count and not a class: it is one above the last number, 27, so an array of this size can be
  // indexed directly by class number. RUNMODE_STATE_MODELS is likewise one above 11.
  RUNMODE_MAX_CLASS_NUMBERS = 28,
  RUNMODE_STATE_MODELS = 12,
};

// Initial state of every state machine (the classes' state 1); the mode monitor's is IDLE.
constexpr Escher_StateNumber_t RUNMODE_INITIAL_STATE = 1;

// Table capacities: the longest tables a client may build, and the rows the parameter database keeps.
constexpr i_t RUNMODE_MAX_SEQUENCE_LINES = 100;
// Applies to the calibration and verification blocks alike; it equals the rows kept for a block,
// so raising it alone would give a full block more lines than rows.
constexpr i_t RUNMODE_MAX_BLOCK_LINES = 20;
// 15 rows more than the 100 lines a sequence may have, so a full table fits. Keep this at or above
// RUNMODE_MAX_SEQUENCE_LINES.
constexpr i_t RUNMODE_PDB_SEQUENCE_ROWS = 115;
constexpr i_t RUNMODE_PDB_BLOCK_ROWS = 20;

// Being void*, an identity accepts a pointer to any class without a compiler error. Use the typed
// R pointers to move between records and keep identities for comparison.
typedef void* RUNMODE_Id_t;  // identity attribute: an instance handle

// The records point at each other in circles, for example sequencer to controller and back, so the
// names must be known before the first record is defined.
struct RUNMODE_MODEMON;
struct RUNMODE_SEQ;
struct RUNMODE_ADR;
struct RUNMODE_NONADR;
struct RUNMODE_SEQ_EXEC;
struct RUNMODE_CAL_EXEC;
struct RUNMODE_VFY_EXEC;
struct RUNMODE_STREAM;
struct RUNMODE_MINTIMER;
struct RUNMODE_CALSCHED;
struct RUNMODE_VFYSCHED;
struct RUNMODE_POWERUP;
struct RUNMODE_STOPRQ;
struct RUNMODE_CALIBRQ;
struct RUNMODE_VFYRQ;
struct RUNMODE_STREAMRQ;
struct RUNMODE_RUNLIST;
struct RUNMODE_CALBLOCK;
struct RUNMODE_VFYBLOCK;
struct RUNMODE_RUN_PARM;
struct RUNMODE_CAL_PARM;
struct RUNMODE_VFY_PARM;
struct RUNMODE_MAN_PARM;
struct RUNMODE_REC_PARM;

// ---- Classes with a state machine --------------------------------------------------------------------
struct RUNMODE_CALSCHED : Escher_InstanceBase_t {
  RUNMODE_Id_t ID;
  // An interval in minutes, kept beside the time of day and day count below; the operations read
  // and write the two kinds of setting separately.
  r_t MinutesBetweenBlocks;
  i_t CalibrationHour;
  i_t CalibrationMinute;
  i_t DaysBetweenCalibrations;
  // Running count to set against DaysBetweenCalibrations. It has no read or write operation,
  // unlike the settings around it.
  i_t DaysSinceCalibration;
  // Identity of the minute timer linked by R15, copied when the link is made. It is not the
  // runtime timer in RecurringTimer, which is a separate handle.
  RUNMODE_Id_t TimerID;
  Escher_Timer_t* RecurringTimer;
  RUNMODE_MINTIMER* R15_is_timed_by;
};

struct RUNMODE_MODEMON : Escher_InstanceBase_t {
  RUNMODE_Id_t ID;
  SYS_RUNMODE_STATE_t Status;
  bool Processing;
  bool RestartAfterError;
  // State number for the diagnostic read-out, held apart from the runtime's own state. A new
  // instance has 0 here until it is first written, although its machine starts in state 1; the
  // read-out answers -1 when there is no instance.
  i_t ActiveState;
  // Both parameter records are linked to the monitor when the domain is created, and each points
  // back at it.
  RUNMODE_REC_PARM* R22_recalculates_using;
  RUNMODE_MAN_PARM* R23_runs_manually_with;
};

// Ties one controller to one run list while a sequence executes: neither end points at the other
// directly, so both are reached through this record.
struct RUNMODE_SEQ_EXEC : Escher_InstanceBase_t {
  i_t SequenceExecutionNumber;
  i_t LineNumber;
  i_t Replicate;
  i_t NumberOfRunsSinceCalibrating;
  i_t NumberOfRunsSinceVerifying;
  SYS_SEQUENCE_TYPE_t RunListType;
  // Copy of the controller's identity; the pointer to follow is R2_controller.
  RUNMODE_Id_t SequencerID;
  i_t ActiveState;
  Escher_Timer_t* InjectionDelayTimer;
  i_t RunSetValvePosition;
  i_t RunActualValvePosition;
  RUNMODE_ADR* R2_controller;
  RUNMODE_RUNLIST* R2_runlist;
  // Request for a stream ahead of its run; null when none is linked.
  RUNMODE_STREAMRQ* R24_stream_ahead;
};

// Same pattern as the sequence execution, for a calibration block. It has no ActiveState, and
// there is no diagnostic read-out for it either.
struct RUNMODE_CAL_EXEC : Escher_InstanceBase_t {
  i_t LineNumber;
  i_t Replicate;
  RUNMODE_Id_t SequencerID;
  RUNMODE_Id_t CalBlockID;
  bool IsGOSTCalibration;
  i_t GOSTCalibRun;
  RUNMODE_ADR* R3_controller;
  RUNMODE_CALBLOCK* R3_block;
};

struct RUNMODE_STREAM : Escher_InstanceBase_t {
  RUNMODE_Id_t ID;
  // Identity of the minute timer reached through R14. ArchTimerID below is a runtime timer handle,
  // so the two cannot stand in for each other.
  RUNMODE_Id_t TimerID;
  i_t CurrentPosition;
  i_t DesiredPosition;
  // The linked minute timer counts in minutes, so this value needs dividing by 60 on the way
  // there: 90 seconds become 1.5 minutes.
  r_t EquilibrationTime;  // seconds
  i_t MaxPosition;
  i_t HomePosition;
  Escher_Timer_t* ArchTimerID;
  i_t ActiveState;
  RUNMODE_ADR* R11_controller;
  RUNMODE_MINTIMER* R14_is_timed_by;
};

// Serves four kinds of owner: the sequencer, the stream selector and both schedulers. It has no
// pointer back to any of them; what it keeps instead is the event supplied with the start request.
struct RUNMODE_MINTIMER : Escher_InstanceBase_t {
  RUNMODE_Id_t TimerID;
  // A pointer to the owner's event, not a copy, so that event has to exist for as long as it may
  // still be sent.
  Escher_xtUMLEvent_t* TimeoutEvent;
  r_t TotalTime;  // minutes
  r_t TimeLeft;   // minutes
  Escher_Timer_t* ArchTimerID;
  bool bTimerWasSet;
};

// Mirrors the calibration execution, with R16 in place of R3 and no GOST fields. A change to the
// shared logic of one usually has to be considered for the other.
struct RUNMODE_VFY_EXEC : Escher_InstanceBase_t {
  i_t LineNumber;
  i_t Replicate;
  RUNMODE_Id_t SequencerID;
  RUNMODE_Id_t VfyBlockID;
  RUNMODE_ADR* R16_controller;
  RUNMODE_VFYBLOCK* R16_block;
};

struct RUNMODE_SEQ : Escher_InstanceBase_t {
  RUNMODE_Id_t SequencerID;
  r_t CycleTime;  // minutes
  SYS_YES_NO_t RunContinuouslyYN;
  i_t NumberOfTimesThrough;
  i_t CountAnalysisRuns;
  RUNMODE_Id_t TimerID;
  // R1: exactly one subtype, told apart by its class number.
  void* R1_subtype;
  // Says how to cast R1_subtype: 10 for RUNMODE_ADR, 9 for RUNMODE_NONADR. A new record holds 0,
  // which is also the number of RUNMODE_CALSCHED, so test the pointer for null to find out whether
  // a subtype is linked.
  Escher_ClassNumber_t R1_object_id;
  RUNMODE_MINTIMER* R12_is_timed_by;
  // Null when no stop request is linked.
  RUNMODE_STOPRQ* R13_stop_request;
};

struct RUNMODE_VFYSCHED : Escher_InstanceBase_t {
  RUNMODE_Id_t ID;
  r_t MinutesBetweenBlocks;
  i_t VerificationHour;
  i_t VerificationMinute;
  i_t DaysBetweenVerifications;
  // Counterpart of DaysSinceCalibration: a running count, without a read or write operation.
  i_t DaysSinceVerification;
  RUNMODE_Id_t TimerID;
  Escher_Timer_t* RecurringTimer;
  RUNMODE_MINTIMER* R21_is_timed_by;
};

// The simple controller: it keeps run type, level and run count in itself and has no links to
// tables, executions or a stream selector.
struct RUNMODE_NONADR : Escher_InstanceBase_t {
  RUNMODE_Id_t SequencerID;
  SYS_RUN_TYPE_t RunType;
  i_t Level;
  i_t NumberOfRunsCompleted;
  i_t ActiveState;
  i_t SeqRepeatNum;
  RUNMODE_SEQ* R1_sequencer;
};

struct RUNMODE_ADR : Escher_InstanceBase_t {
  RUNMODE_Id_t SequencerID;
  SYS_YES_NO_t RunCalibBeforeRunningTableYN;
  SYS_CALIBRATION_CRITERIA_t CalibBlockUseCriteria;
  i_t NumberOfRunsBetweenCalibBlocks;
  SYS_YES_NO_t RunVfyBeforeRunningTableYN;
  SYS_CALIBRATION_CRITERIA_t VfyBlockUseCriteria;
  i_t NumberOfRunsBetweenVfyBlocks;
  SYS_YES_NO_t CalibAfterVfyYN;
  SYS_YES_NO_t StreamAheadYN;
  bool OnlyCalibrate;
  bool OnlyVerify;
  i_t AnalyzingStream;
  SYS_YES_NO_t ScheduleCalibVerfRunsYN;
  // Identity of the stream selector linked by R11, null as long as none is linked.
  RUNMODE_Id_t StreamSelectorID;
  i_t ActiveState;
  RUNMODE_SEQ* R1_sequencer;
  RUNMODE_STREAM* R11_stream_selector;
  // This pointer and the next are null when no block has been requested. Unlink a request before
  // destroying it, or the controller is left pointing at freed memory.
  RUNMODE_CALIBRQ* R4_calibration_request;
  RUNMODE_VFYRQ* R20_verification_request;
  // The three execution pointers are also the way to the tables: the active run list is found
  // through R2_sequence_execution and then R2_runlist, so test the execution for null first.
  RUNMODE_SEQ_EXEC* R2_sequence_execution;
  RUNMODE_CAL_EXEC* R3_calibration_execution;
  RUNMODE_VFY_EXEC* R16_verification_execution;
};

struct RUNMODE_POWERUP : Escher_InstanceBase_t {
  RUNMODE_Id_t ID;
  bool StartAutomation;
};

// ---- Requests ------------------------------------------------------------------------------------------
struct RUNMODE_STOPRQ {
  RUNMODE_Id_t SequencerID;
  // The stop request hangs on the supertype, so one form serves both controllers. Calibration and
  // verification requests belong to the addressable controller instead.
  RUNMODE_SEQ* R13_sequencer;
};
// Carries nothing but its link, so the information lies in its existence: it is created to ask and
// destroyed when dealt with.
struct RUNMODE_CALIBRQ {
  RUNMODE_Id_t SequencerID;
  RUNMODE_ADR* R4_controller;
};
struct RUNMODE_VFYRQ {
  RUNMODE_Id_t SequencerID;
  RUNMODE_ADR* R20_controller;
};
// Unlike the other requests this one carries data, and it belongs to the sequence execution
// instead of a controller.
struct RUNMODE_STREAMRQ {
  i_t ValvePosition;
  r_t StreamEquilTime;  // seconds
  SYS_SEQUENCE_TYPE_t RunListType;
  RUNMODE_Id_t SequencerID;
  RUNMODE_SEQ_EXEC* R24_sequence_execution;
};

// ---- Table owners and lines -----------------------------------------------------------------------------
struct RUNMODE_RUNLIST {
  SYS_SEQUENCE_TYPE_t RunListType;
  bool IsActive;
  RUNMODE_Id_t FirstRunParmID;
  RUNMODE_Id_t FinalRunParmID;
  i_t ExecutingSingleLine;
  // Start of the chain. With lines A, B and C this points at A and R6 at C; with a single line
  // both point at the same record, and with an empty table both are null.
  RUNMODE_RUN_PARM* R5_starts_execution_with;
  RUNMODE_RUN_PARM* R6_ends_execution_with;
  RUNMODE_SEQ_EXEC* R2_sequence_execution;
};
struct RUNMODE_CALBLOCK {
  RUNMODE_Id_t FirstCalParmID;
  RUNMODE_Id_t FinalCalParmID;
  // Walk a block from here along R10_is_executed_before until it is null. R9 gives the last line
  // without a walk, so appending a line means moving R9 as well.
  RUNMODE_CAL_PARM* R8_starts_execution_with;
  RUNMODE_CAL_PARM* R9_ends_execution_with;
  RUNMODE_CAL_EXEC* R3_calibration_execution;
};
struct RUNMODE_VFYBLOCK {
  RUNMODE_Id_t FirstVfyParmID;
  RUNMODE_Id_t FinalVfyParmID;
  RUNMODE_VFY_PARM* R17_starts_execution_with;
  RUNMODE_VFY_PARM* R18_ends_execution_with;
  RUNMODE_VFY_EXEC* R16_verification_execution;
};

struct RUNMODE_RUN_PARM {
  RUNMODE_Id_t RunParmID;
  i_t ValvePosition;
  SYS_RUN_TYPE_t RunType;
  i_t NumberOfRuns;
  i_t Level;
  r_t StreamEquilTime;  // seconds
  // Identity of the predecessor, null on the first line. It must agree with R7_is_executed_after.
  RUNMODE_Id_t PrevRunParmID;
  i_t SolutionSlot;
  RUNMODE_RUN_PARM* R7_is_executed_after;   // predecessor
  // Step 3 of a table is reached by following this pointer twice from the first line; null marks
  // the end. A line has no pointer to its list, so a walk has to begin at the owner.
  RUNMODE_RUN_PARM* R7_is_executed_before;  // successor
};
struct RUNMODE_CAL_PARM {
  RUNMODE_Id_t CalParmID;
  i_t ValvePosition;
  i_t NumberOfCalibrations;
  i_t Level;
  r_t StreamEquilTime;  // seconds
  // Of the three line types only the calibration line has this field, and only the sequence line
  // has a RunType.
  SYS_RFCALCTYPE_t RFCalcMode;
  RUNMODE_Id_t PrevCalParmID;
  i_t SolutionSlot;
  RUNMODE_CAL_PARM* R10_is_executed_after;
  RUNMODE_CAL_PARM* R10_is_executed_before;
};
struct RUNMODE_VFY_PARM {
  RUNMODE_Id_t VfyParmID;
  i_t ValvePosition;
  i_t NumberOfRuns;
  i_t Level;
  r_t StreamEquilTime;  // seconds
  RUNMODE_Id_t PrevVfyParmID;
  i_t SolutionSlot;
  RUNMODE_VFY_PARM* R19_is_executed_after;
  RUNMODE_VFY_PARM* R19_is_executed_before;
};

// ---- Manual-run and recalculation parameters ---------------------------------------------------------
struct RUNMODE_MAN_PARM {
  RUNMODE_Id_t ID;
  SYS_RUN_TYPE_t RunType;
  i_t Level;
  i_t StreamPosition;
  SYS_RFCALCTYPE_t RFCalcMode;
  i_t TotalReplicates;
  i_t ReplicateNumber;
  RUNMODE_MODEMON* R23_mode_monitor;
};
struct RUNMODE_REC_PARM {
  RUNMODE_Id_t ModeMonitorID;
  // The field order differs from RUNMODE_MAN_PARM, so copy between the two by name and not as a
  // block. The operations give a recalculation's stream as the argument of Recalculate and have no
  // separate write for it.
  i_t StreamPosition;
  SYS_RUN_TYPE_t RunType;
  i_t Level;
  SYS_RFCALCTYPE_t RFCalcMode;
  i_t TotalReplicates;
  i_t ReplicateNumber;
  RUNMODE_MODEMON* R22_mode_monitor;
};

// ---- Extents ----------------------------------------------------------------------------------------
extern Escher_Extent_t RUNMODE_CALSCHED_extent, RUNMODE_MODEMON_extent, RUNMODE_SEQ_EXEC_extent,
    RUNMODE_CAL_EXEC_extent, RUNMODE_STREAM_extent, RUNMODE_MINTIMER_extent, RUNMODE_VFY_EXEC_extent,
    RUNMODE_SEQ_extent, RUNMODE_VFYSCHED_extent, RUNMODE_NONADR_extent, RUNMODE_ADR_extent,
    RUNMODE_POWERUP_extent, RUNMODE_STOPRQ_extent, RUNMODE_VFYBLOCK_extent, RUNMODE_VFY_PARM_extent,
    RUNMODE_VFYRQ_extent, RUNMODE_REC_PARM_extent, RUNMODE_MAN_PARM_extent, RUNMODE_STREAMRQ_extent,
    RUNMODE_RUNLIST_extent, RUNMODE_CALBLOCK_extent, RUNMODE_CALIBRQ_extent, RUNMODE_RUN_PARM_extent,
    RUNMODE_CAL_PARM_extent;

namespace runmode {

// Class numbers of the record types, so that the helpers below need no second argument.
template <typename T> struct ClassOf;
// The primary template is declared but not defined, so using a helper with a type not listed below
// fails to compile. The macro pastes _CLASS_NUMBER to the type's name, so a new record needs an
// enumerator spelled the same way.
#define RUNMODE_CLASS_OF(T)                                                                 \
  template <> struct ClassOf<T> {                                                           \
    static constexpr Escher_ClassNumber_t number = T##_CLASS_NUMBER;                        \
  }
RUNMODE_CLASS_OF(RUNMODE_CALSCHED);
RUNMODE_CLASS_OF(RUNMODE_MODEMON);
RUNMODE_CLASS_OF(RUNMODE_SEQ_EXEC);
RUNMODE_CLASS_OF(RUNMODE_CAL_EXEC);
RUNMODE_CLASS_OF(RUNMODE_STREAM);
RUNMODE_CLASS_OF(RUNMODE_MINTIMER);
RUNMODE_CLASS_OF(RUNMODE_VFY_EXEC);
RUNMODE_CLASS_OF(RUNMODE_SEQ);
RUNMODE_CLASS_OF(RUNMODE_VFYSCHED);
RUNMODE_CLASS_OF(RUNMODE_NONADR);
RUNMODE_CLASS_OF(RUNMODE_ADR);
RUNMODE_CLASS_OF(RUNMODE_POWERUP);
RUNMODE_CLASS_OF(RUNMODE_STOPRQ);
RUNMODE_CLASS_OF(RUNMODE_VFYBLOCK);
RUNMODE_CLASS_OF(RUNMODE_VFY_PARM);
RUNMODE_CLASS_OF(RUNMODE_VFYRQ);
RUNMODE_CLASS_OF(RUNMODE_REC_PARM);
RUNMODE_CLASS_OF(RUNMODE_MAN_PARM);
RUNMODE_CLASS_OF(RUNMODE_STREAMRQ);
RUNMODE_CLASS_OF(RUNMODE_RUNLIST);
RUNMODE_CLASS_OF(RUNMODE_CALBLOCK);
RUNMODE_CLASS_OF(RUNMODE_CALIBRQ);
RUNMODE_CLASS_OF(RUNMODE_RUN_PARM);
RUNMODE_CLASS_OF(RUNMODE_CAL_PARM);
#undef RUNMODE_CLASS_OF

// A new instance (zeroed; a state machine's in its initial state, entry action not run).
template <typename T>
T* create() {
  // The cast goes through void* because records without a state machine are unrelated to the
  // runtime's handle type. No address is adjusted, so the runtime base must stay at the very start
  // of a record: do not add a second base before it or a virtual function.
  return static_cast<T*>(static_cast<void*>(Escher_CreateInstance(RUNMODE_DOMAIN_ID, ClassOf<T>::number)));
}
// Hands the record back to the runtime and undoes no links itself. Unlink it first, because
// neighbours would otherwise keep pointers to it.
template <typename T>
void destroy(T* instance) {
  Escher_DeleteInstance(static_cast<Escher_iHandle_t>(static_cast<void*>(instance)), RUNMODE_DOMAIN_ID,
                        ClassOf<T>::number);
}
// Live instances of the class.
template <typename T>
const Escher_ObjectSet_s& instances() {
  // A reference to the runtime's own set, not a copy. Creating or destroying instances of the
  // class during a walk changes the set being walked, so read the next element before destroying
  // the current one.
  return Escher_ClassExtent(RUNMODE_DOMAIN_ID, ClassOf<T>::number)->active;
}
// The first instance in instance order ("select any"), or null.
template <typename T>
T* any() {
  const Escher_ObjectSet_s& set = instances<T>();
  // An empty extent has a null head, hence the test before the element is read. For a class with a
  // single instance this simply finds that instance.
  return set.head == nullptr ? nullptr : static_cast<T*>(set.head->object);
}
template <typename T>
Escher_size_t count() {
  // Counts the live set at the moment of the call, so the result is out of date after the next
  // create or destroy.
  return Escher_SetCardinality(&instances<T>());
}

}  // namespace runmode

// ---- Relationships ------------------------------------------------------------------------------------
// Each link form sets both sides (and the identity attribute the model copies); unlink clears them.
// An empty handle is reported through the runtime's empty-handle callout and links nothing.
void RUNMODE_SEQ_R1_Link_ADR(RUNMODE_SEQ* supertype, RUNMODE_ADR* subtype);
// Separate link forms exist because R1_subtype is untyped: the function called determines which
// class number is stored beside the pointer.
void RUNMODE_SEQ_R1_Link_NONADR(RUNMODE_SEQ* supertype, RUNMODE_NONADR* subtype);
// Takes the supertype alone, since the record already holds both the subtype's address and its
// class number.
void RUNMODE_SEQ_R1_Unlink(RUNMODE_SEQ* supertype);
// Go through these two accessors instead of casting R1_subtype by hand, so that the class number
// is taken into account.
RUNMODE_ADR* RUNMODE_SEQ_R1_ADR(const RUNMODE_SEQ* supertype);
RUNMODE_NONADR* RUNMODE_SEQ_R1_NONADR(const RUNMODE_SEQ* supertype);

void RUNMODE_SEQ_EXEC_R2_Link(RUNMODE_ADR* controller, RUNMODE_RUNLIST* runlist, RUNMODE_SEQ_EXEC* execution);
// Needs all three records because each of them holds part of the link: the execution points at
// both ends, and each end points at the execution.
void RUNMODE_SEQ_EXEC_R2_Unlink(RUNMODE_ADR* controller, RUNMODE_RUNLIST* runlist, RUNMODE_SEQ_EXEC* execution);
void RUNMODE_CAL_EXEC_R3_Link(RUNMODE_ADR* controller, RUNMODE_CALBLOCK* block, RUNMODE_CAL_EXEC* execution);
void RUNMODE_CAL_EXEC_R3_Unlink(RUNMODE_ADR* controller, RUNMODE_CALBLOCK* block, RUNMODE_CAL_EXEC* execution);
void RUNMODE_VFY_EXEC_R16_Link(RUNMODE_ADR* controller, RUNMODE_VFYBLOCK* block, RUNMODE_VFY_EXEC* execution);
void RUNMODE_VFY_EXEC_R16_Unlink(RUNMODE_ADR* controller, RUNMODE_VFYBLOCK* block, RUNMODE_VFY_EXEC* execution);

void RUNMODE_CALIBRQ_R4_Link(RUNMODE_ADR* controller, RUNMODE_CALIBRQ* request);
void RUNMODE_CALIBRQ_R4_Unlink(RUNMODE_ADR* controller, RUNMODE_CALIBRQ* request);
void RUNMODE_VFYRQ_R20_Link(RUNMODE_ADR* controller, RUNMODE_VFYRQ* request);
void RUNMODE_VFYRQ_R20_Unlink(RUNMODE_ADR* controller, RUNMODE_VFYRQ* request);
// The first argument is the sequencer, not the controller as in R4 and R20; from a controller it
// is found through R1_sequencer.
void RUNMODE_STOPRQ_R13_Link(RUNMODE_SEQ* sequencer, RUNMODE_STOPRQ* request);
void RUNMODE_STOPRQ_R13_Unlink(RUNMODE_SEQ* sequencer, RUNMODE_STOPRQ* request);
void RUNMODE_STREAMRQ_R24_Link(RUNMODE_SEQ_EXEC* execution, RUNMODE_STREAMRQ* request);
void RUNMODE_STREAMRQ_R24_Unlink(RUNMODE_SEQ_EXEC* execution, RUNMODE_STREAMRQ* request);

// First line (R5, R8, R17) links both ways; last line (R6, R9, R18) from the owner only.
void RUNMODE_RUNLIST_R5_Link(RUNMODE_RUN_PARM* line, RUNMODE_RUNLIST* list);
// Unlinking the owner from its first line leaves the R7 chain between the lines as it is; those
// links have their own unlink function.
void RUNMODE_RUNLIST_R5_Unlink(RUNMODE_RUN_PARM* line, RUNMODE_RUNLIST* list);
void RUNMODE_RUNLIST_R6_Link(RUNMODE_RUN_PARM* line, RUNMODE_RUNLIST* list);
void RUNMODE_RUNLIST_R6_Unlink(RUNMODE_RUN_PARM* line, RUNMODE_RUNLIST* list);
void RUNMODE_CALBLOCK_R8_Link(RUNMODE_CAL_PARM* line, RUNMODE_CALBLOCK* block);
void RUNMODE_CALBLOCK_R8_Unlink(RUNMODE_CAL_PARM* line, RUNMODE_CALBLOCK* block);
void RUNMODE_CALBLOCK_R9_Link(RUNMODE_CAL_PARM* line, RUNMODE_CALBLOCK* block);
void RUNMODE_CALBLOCK_R9_Unlink(RUNMODE_CAL_PARM* line, RUNMODE_CALBLOCK* block);
void RUNMODE_VFYBLOCK_R17_Link(RUNMODE_VFY_PARM* line, RUNMODE_VFYBLOCK* block);
void RUNMODE_VFYBLOCK_R17_Unlink(RUNMODE_VFY_PARM* line, RUNMODE_VFYBLOCK* block);
void RUNMODE_VFYBLOCK_R18_Link(RUNMODE_VFY_PARM* line, RUNMODE_VFYBLOCK* block);
void RUNMODE_VFYBLOCK_R18_Unlink(RUNMODE_VFY_PARM* line, RUNMODE_VFYBLOCK* block);

// Line to line: `line` is executed after `previous` (both forms set the same links and the line's
// identity of its predecessor).
void RUNMODE_RUN_PARM_R7_Link_is_executed_after(RUNMODE_RUN_PARM* line, RUNMODE_RUN_PARM* previous);
void RUNMODE_RUN_PARM_R7_Link_is_executed_before(RUNMODE_RUN_PARM* previous, RUNMODE_RUN_PARM* line);
// Unlinking exists in this order only: the later line first, its predecessor second.
void RUNMODE_RUN_PARM_R7_Unlink_is_executed_after(RUNMODE_RUN_PARM* line, RUNMODE_RUN_PARM* previous);
void RUNMODE_CAL_PARM_R10_Link_is_executed_after(RUNMODE_CAL_PARM* line, RUNMODE_CAL_PARM* previous);
void RUNMODE_CAL_PARM_R10_Link_is_executed_before(RUNMODE_CAL_PARM* previous, RUNMODE_CAL_PARM* line);
void RUNMODE_CAL_PARM_R10_Unlink_is_executed_after(RUNMODE_CAL_PARM* line, RUNMODE_CAL_PARM* previous);
void RUNMODE_VFY_PARM_R19_Link_is_executed_after(RUNMODE_VFY_PARM* line, RUNMODE_VFY_PARM* previous);
void RUNMODE_VFY_PARM_R19_Link_is_executed_before(RUNMODE_VFY_PARM* previous, RUNMODE_VFY_PARM* line);
void RUNMODE_VFY_PARM_R19_Unlink_is_executed_after(RUNMODE_VFY_PARM* line, RUNMODE_VFY_PARM* previous);

// The stream selector comes first here, whereas R2, R3, R16, R4 and R20 take the controller first.
void RUNMODE_ADR_R11_Link(RUNMODE_STREAM* stream, RUNMODE_ADR* controller);
void RUNMODE_ADR_R11_Unlink(RUNMODE_STREAM* stream, RUNMODE_ADR* controller);

// Owners and their minute timers; each copies the timer's TimerID.
void RUNMODE_SEQ_R12_Link(RUNMODE_MINTIMER* timer, RUNMODE_SEQ* sequencer);
// The four timer relationships have a link form but no unlink form, so a timer and its owner are
// meant to stay together once linked.
void RUNMODE_STREAM_R14_Link(RUNMODE_MINTIMER* timer, RUNMODE_STREAM* stream);
void RUNMODE_CALSCHED_R15_Link(RUNMODE_MINTIMER* timer, RUNMODE_CALSCHED* scheduler);
void RUNMODE_VFYSCHED_R21_Link(RUNMODE_MINTIMER* timer, RUNMODE_VFYSCHED* scheduler);

void RUNMODE_REC_PARM_R22_Link(RUNMODE_MODEMON* monitor, RUNMODE_REC_PARM* record);
void RUNMODE_REC_PARM_R22_Unlink(RUNMODE_MODEMON* monitor, RUNMODE_REC_PARM* record);
void RUNMODE_MAN_PARM_R23_Link(RUNMODE_MODEMON* monitor, RUNMODE_MAN_PARM* record);
void RUNMODE_MAN_PARM_R23_Unlink(RUNMODE_MODEMON* monitor, RUNMODE_MAN_PARM* record);

// ---- Events -----------------------------------------------------------------------------------------
// Constants RUNMODE_<CLASS>event<N>c; the event number is the index the state-event matrix uses.
// Event records with parameters (each fits an event slot).
struct RUNMODE_LineNumberEvent_t {
  // The header stands first in each of these records, so a pointer to the header is also a pointer
  // to the whole record and the receiver can cast back to reach the parameters.
  Escher_xtUMLEvent_t header;
  i_t p_LineNumber;
};
struct RUNMODE_StreamEvent_t {
  Escher_xtUMLEvent_t header;
  i_t p_Stream;
};
// One layout serves the limit events of seven classes, but the index differs by receiver: 14 for
// M16, 5 for S7, 6 for A10. Build the event from the constant of the class it is sent to.
struct RUNMODE_LimitsEvent_t {
  Escher_xtUMLEvent_t header;
  bool p_LessThanLimit1;
  bool p_LessThanLimit2;
};
// Also shared by seven classes. The order against the limits event is not uniform: S7 is limits
// and S8 this one, but A9 is this one and A10 limits.
struct RUNMODE_AnyAppEvent_t {
  Escher_xtUMLEvent_t header;
  bool p_AnyAppOK;
};
struct RUNMODE_SelectStreamEvent_t {
  Escher_xtUMLEvent_t header;
  r_t p_StreamEquilTime;  // seconds
  i_t p_ValvePosition;
};
struct RUNMODE_StartTimingEvent_t {
  Escher_xtUMLEvent_t header;
  // Minutes, while the stream events carry seconds: an equilibration time of 120 seconds has to
  // arrive here as 2.
  r_t p_Minutes;
  Escher_xtUMLEvent_t* p_TimeoutEvent;
};
// The check covers just the type named, so a new event record with parameters needs a line of its
// own here.
ESCHER_EVENT_FITS(RUNMODE_LineNumberEvent_t);
ESCHER_EVENT_FITS(RUNMODE_StreamEvent_t);
ESCHER_EVENT_FITS(RUNMODE_LimitsEvent_t);
ESCHER_EVENT_FITS(RUNMODE_AnyAppEvent_t);
ESCHER_EVENT_FITS(RUNMODE_SelectStreamEvent_t);
ESCHER_EVENT_FITS(RUNMODE_StartTimingEvent_t);

// Mode monitor: M1-M14 are 0-13, M16-M19 are 14-17 (there is no M15).
// M12 carries RUNMODE_LineNumberEvent_t, M13 RUNMODE_StreamEvent_t, M16 limits, M17 RUNMODE_AnyAppEvent_t.
extern const Escher_xtUMLEventConstant_t RUNMODE_MODEMONevent1c, RUNMODE_MODEMONevent2c, RUNMODE_MODEMONevent3c,
    RUNMODE_MODEMONevent4c, RUNMODE_MODEMONevent5c, RUNMODE_MODEMONevent6c, RUNMODE_MODEMONevent7c,
    RUNMODE_MODEMONevent8c, RUNMODE_MODEMONevent9c, RUNMODE_MODEMONevent10c, RUNMODE_MODEMONevent11c,
    RUNMODE_MODEMONevent12c, RUNMODE_MODEMONevent13c, RUNMODE_MODEMONevent14c, RUNMODE_MODEMONevent16c,
    RUNMODE_MODEMONevent17c, RUNMODE_MODEMONevent18c, RUNMODE_MODEMONevent19c;
// Sequencer: S1-S5 are 0-4, S7-S9 are 5-7. S7 limits, S8 AnyApp.
extern const Escher_xtUMLEventConstant_t RUNMODE_SEQevent1c, RUNMODE_SEQevent2c, RUNMODE_SEQevent3c,
    RUNMODE_SEQevent4c, RUNMODE_SEQevent5c, RUNMODE_SEQevent7c, RUNMODE_SEQevent8c, RUNMODE_SEQevent9c;
// Addressable controller: A1-A4 are 0-3, A6 4, A9-A22 are 5-18. A9 AnyApp, A10 limits.
extern const Escher_xtUMLEventConstant_t RUNMODE_ADRevent1c, RUNMODE_ADRevent2c, RUNMODE_ADRevent3c,
    RUNMODE_ADRevent4c, RUNMODE_ADRevent6c, RUNMODE_ADRevent9c, RUNMODE_ADRevent10c, RUNMODE_ADRevent11c,
    RUNMODE_ADRevent12c, RUNMODE_ADRevent13c, RUNMODE_ADRevent14c, RUNMODE_ADRevent15c, RUNMODE_ADRevent16c,
    RUNMODE_ADRevent17c, RUNMODE_ADRevent18c, RUNMODE_ADRevent19c, RUNMODE_ADRevent20c, RUNMODE_ADRevent21c,
    RUNMODE_ADRevent22c;
// Non-addressable controller: N1-N9 are 0-8, N11 9, N13 10, N14 11. N4 limits, N5 AnyApp.
extern const Escher_xtUMLEventConstant_t RUNMODE_NONADRevent1c, RUNMODE_NONADRevent2c, RUNMODE_NONADRevent3c,
    RUNMODE_NONADRevent4c, RUNMODE_NONADRevent5c, RUNMODE_NONADRevent6c, RUNMODE_NONADRevent7c,
    RUNMODE_NONADRevent8c, RUNMODE_NONADRevent9c, RUNMODE_NONADRevent11c, RUNMODE_NONADRevent13c,
    RUNMODE_NONADRevent14c;
// Sequence execution: SE1-SE11 are 0-10, SE13 11, SE14 12, SE17-SE19 13-15, SE22-SE24 17-19.
// SE1 and SE22 create the instance. SE10 limits, SE13 AnyApp.
extern const Escher_xtUMLEventConstant_t RUNMODE_SEQ_EXECevent1c, RUNMODE_SEQ_EXECevent2c, RUNMODE_SEQ_EXECevent3c,
    RUNMODE_SEQ_EXECevent4c, RUNMODE_SEQ_EXECevent5c, RUNMODE_SEQ_EXECevent6c, RUNMODE_SEQ_EXECevent7c,
    RUNMODE_SEQ_EXECevent8c, RUNMODE_SEQ_EXECevent9c, RUNMODE_SEQ_EXECevent10c, RUNMODE_SEQ_EXECevent11c,
    RUNMODE_SEQ_EXECevent13c, RUNMODE_SEQ_EXECevent14c, RUNMODE_SEQ_EXECevent17c, RUNMODE_SEQ_EXECevent18c,
    RUNMODE_SEQ_EXECevent19c, RUNMODE_SEQ_EXECevent22c, RUNMODE_SEQ_EXECevent23c, RUNMODE_SEQ_EXECevent24c;
// Calibration and verification executions: 1, 2, 3, 5 are 0-3, 7-11 are 4-8, 13 9, 17-19 10-12,
// 22 14, 23 15, 25 16. 1 and 22 create the instance. 10 limits, 13 AnyApp.
extern const Escher_xtUMLEventConstant_t RUNMODE_CAL_EXECevent1c, RUNMODE_CAL_EXECevent2c, RUNMODE_CAL_EXECevent3c,
    RUNMODE_CAL_EXECevent5c, RUNMODE_CAL_EXECevent7c, RUNMODE_CAL_EXECevent8c, RUNMODE_CAL_EXECevent9c,
    RUNMODE_CAL_EXECevent10c, RUNMODE_CAL_EXECevent11c, RUNMODE_CAL_EXECevent13c, RUNMODE_CAL_EXECevent17c,
    RUNMODE_CAL_EXECevent18c, RUNMODE_CAL_EXECevent19c, RUNMODE_CAL_EXECevent22c, RUNMODE_CAL_EXECevent23c,
    RUNMODE_CAL_EXECevent25c;
// By the numbering above, index 13 has no constant and the last, 25, has index 16. The 16 events
// therefore need 17 matrix columns, and the gap must be kept when columns are edited.
extern const Escher_xtUMLEventConstant_t RUNMODE_VFY_EXECevent1c, RUNMODE_VFY_EXECevent2c, RUNMODE_VFY_EXECevent3c,
    RUNMODE_VFY_EXECevent5c, RUNMODE_VFY_EXECevent7c, RUNMODE_VFY_EXECevent8c, RUNMODE_VFY_EXECevent9c,
    RUNMODE_VFY_EXECevent10c, RUNMODE_VFY_EXECevent11c, RUNMODE_VFY_EXECevent13c, RUNMODE_VFY_EXECevent17c,
    RUNMODE_VFY_EXECevent18c, RUNMODE_VFY_EXECevent19c, RUNMODE_VFY_EXECevent22c, RUNMODE_VFY_EXECevent23c,
    RUNMODE_VFY_EXECevent25c;
// Minute timer: MT1-MT9 are 0-8. MT1 carries RUNMODE_StartTimingEvent_t.
extern const Escher_xtUMLEventConstant_t RUNMODE_MINTIMERevent1c, RUNMODE_MINTIMERevent2c, RUNMODE_MINTIMERevent3c,
    RUNMODE_MINTIMERevent4c, RUNMODE_MINTIMERevent5c, RUNMODE_MINTIMERevent6c, RUNMODE_MINTIMERevent7c,
    RUNMODE_MINTIMERevent8c, RUNMODE_MINTIMERevent9c;
// Schedulers: CS1-CS8 and VS1-VS8 are 0-7.
extern const Escher_xtUMLEventConstant_t RUNMODE_CALSCHEDevent1c, RUNMODE_CALSCHEDevent2c, RUNMODE_CALSCHEDevent3c,
    RUNMODE_CALSCHEDevent4c, RUNMODE_CALSCHEDevent5c, RUNMODE_CALSCHEDevent6c, RUNMODE_CALSCHEDevent7c,
    RUNMODE_CALSCHEDevent8c;
// The indexes equal those of the calibration scheduler, so VS1 and CS1 are both 0. The class
// number keeps them apart; an event built from the wrong set would not fail on its index.
extern const Escher_xtUMLEventConstant_t RUNMODE_VFYSCHEDevent1c, RUNMODE_VFYSCHEDevent2c, RUNMODE_VFYSCHEDevent3c,
    RUNMODE_VFYSCHEDevent4c, RUNMODE_VFYSCHEDevent5c, RUNMODE_VFYSCHEDevent6c, RUNMODE_VFYSCHEDevent7c,
    RUNMODE_VFYSCHEDevent8c;
// Stream selector: ST1-ST9 are 0-8. ST1 carries RUNMODE_SelectStreamEvent_t.
extern const Escher_xtUMLEventConstant_t RUNMODE_STREAMevent1c, RUNMODE_STREAMevent2c, RUNMODE_STREAMevent3c,
    RUNMODE_STREAMevent4c, RUNMODE_STREAMevent5c, RUNMODE_STREAMevent6c, RUNMODE_STREAMevent7c,
    RUNMODE_STREAMevent8c, RUNMODE_STREAMevent9c;
// Power-up holder: PU1 (instrument operational) is 0.
extern const Escher_xtUMLEventConstant_t RUNMODE_POWERUPevent1c;

// ---- The domain ---------------------------------------------------------------------------------------
// Enters run control as domain 0 (before xtUML_Main or Escher_RuntimeInit). The state machines'
// dispatch entries are filled as the machines are built; until then their events are dropped.
void RUNMODE_RegisterDomain();
// Installs a class's dispatch function (for the state machines built on this domain).
void RUNMODE_SetDispatcher(Escher_ClassNumber_t classNumber, Escher_Dispatcher_t dispatcher);
// Run control's step of the model initialisation: nothing (the instrument domain creates its instances).
void RUNMODE_execute_initialization();
