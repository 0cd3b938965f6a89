// The method tables and settings: reads, writes, appends and clears, refused while automation runs.
#include "PdbshBridge.h"
#include "RunModeOperations.h"
#include "RunModeOutgoing.h"
#include "Tables.h"

using namespace runmode;

namespace {

// From the start of automation until the mode monitor is idle again, blocks included.
bool automationRunning() {
  // The monitor's status is the one lock shared by the table and settings writers below. Without a
  // monitor nothing counts as running, so its absence alone refuses no write.
  const RUNMODE_MODEMON* monitor = any<RUNMODE_MODEMON>();
  return monitor != nullptr && monitor->Status == SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e;
}

// Finds the line for the step under the table's owner and picks the field through the member
// pointer. A missing line yields V{}, which is 0 for numbers and the enumerator with value zero
// for enums, so a caller can't tell a missing step from a stored zero. Reads are never refused
// during automation.
template <typename T, typename V>
V readLine(i_t step, V T::Line::*member) {
  const typename T::Line* line = findLine<T>(T::owner(), step);
  return line == nullptr ? V{} : line->*member;
}

// Refusal is the default, so a new writer is locked during automation unless it says otherwise.
// Only the sequence level and the sequence solution slot pass kAlwaysAllowed; those can change
// while the table is being run, but their line must still exist.
enum class Guard { kRefuseDuringAutomation, kAlwaysAllowed };

// (a) refuse during automation, (b) refuse without the table, (c) refuse without the line, (d) store.
template <typename T, typename V>
bool writeLine(i_t step, V T::Line::*member, V value, Guard guard = Guard::kRefuseDuringAutomation) {
  // Both tests come before the store, so a refused write leaves the line untouched. The caller
  // gets the same false for running automation and for a missing line.
  if (guard == Guard::kRefuseDuringAutomation && automationRunning()) return false;
  typename T::Line* line = findLine<T>(T::owner(), step);
  if (line == nullptr) return false;
  line->*member = value;
  return true;
}

// Adds one line at its table's defaults. The owner is tested before its chain is measured or
// extended. The limit is the longest length allowed: with kMaxLines at n, a chain of n - 1 lines
// grows to n and the next call returns false.
template <typename T>
bool appendDefault() {
  typename T::Owner* owner = T::owner();
  if (owner == nullptr) return false;
  if (automationRunning() || chainLength<T>(owner) >= T::kMaxLines) return false;
  T::setDefaults(appendLine<T>(owner));
  return true;
}

// Resets a table to a single default line instead of leaving it empty: five lines become one, and
// so do none. The stream selector is required for all three tables, including the calibration and
// verification blocks. All refusals come before the first deletion, so a false result means the
// old lines are still there.
template <typename T>
bool clearTable() {
  if (any<RUNMODE_STREAM>() == nullptr || automationRunning()) return false;
  typename T::Owner* owner = T::owner();
  if (owner == nullptr) return false;
  // The deletion has to come first, or the new default line would be removed with the old ones. It
  // also makes appendDefault's length check unnecessary here.
  deleteLines<T>(owner);
  T::setDefaults(appendLine<T>(owner));
  return true;
}

template <typename Owner, typename V>
V readSetting(V Owner::*member, V absent) {
  const Owner* owner = any<Owner>();
  return owner == nullptr ? absent : owner->*member;
}

// Counterpart of readSetting: it looks the owner up the same way, so a value written here is the
// one read back. False means either running automation or no owner, and in both cases nothing is
// stored. The value is kept as given, so any range rule belongs to the caller.
template <typename Owner, typename V>
bool writeSetting(V Owner::*member, V value) {
  if (automationRunning()) return false;
  Owner* owner = any<Owner>();
  if (owner == nullptr) return false;
  owner->*member = value;
  return true;
}

// Manual-run and recalculation records: never refused while they exist.
template <typename Record, typename V>
bool writeRecord(V Record::*member, V value) {
  // No automation test here, unlike writeSetting. InitDomain creates both records that use this,
  // so these writes succeed from then on for as long as the records exist.
  Record* record = any<Record>();
  if (record == nullptr) return false;
  record->*member = value;
  return true;
}

}  // namespace

// ---- Sequence table ---------------------------------------------------------------------------------
// Without a stream selector the sequence level and run type are the non-addressable controller's.
i_t RUNMODE_METHOD_op_ReadSequenceValvePosition(i_t p_Step) {
  // Position 0 is also the answer for a step that doesn't exist; compare the step with
  // ReadNumberSequenceSteps to tell the two apart.
  return readLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::ValvePosition);
}
SYS_RUN_TYPE_t RUNMODE_METHOD_op_ReadSequenceRunType(i_t p_Step) {
  // The controller is asked first and the step is ignored, so every step reports the same run
  // type. The table is consulted only when there is no such controller.
  if (const RUNMODE_NONADR* nonadr = any<RUNMODE_NONADR>()) return nonadr->RunType;
  return readLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::RunType);
}
i_t RUNMODE_METHOD_op_ReadSequenceNumberOfRuns(i_t p_Step) {
  return readLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::NumberOfRuns);
}
i_t RUNMODE_METHOD_op_ReadSequenceLevel(i_t p_Step) {
  // Same precedence as the run type: one level for all steps when the non-addressable controller
  // exists.
  if (const RUNMODE_NONADR* nonadr = any<RUNMODE_NONADR>()) return nonadr->Level;
  return readLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::Level);
}
r_t RUNMODE_METHOD_op_ReadSequenceStreamEquilTime(i_t p_Step) {
  return readLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::StreamEquilTime);
}
// This read has no controller branch, unlike level and run type, so it answers from the table
// alone.
i_t RUNMODE_METHOD_op_ReadSequenceSolutionSlot(i_t p_Step) {
  return readLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::SolutionSlot);
}

bool RUNMODE_METHOD_op_WriteSequenceLevel(i_t p_Level, i_t p_Step) {
  // The controller's level can be changed during automation, which matches the kAlwaysAllowed
  // guard on the table path below. The step is ignored here.
  if (RUNMODE_NONADR* nonadr = any<RUNMODE_NONADR>()) {
    nonadr->Level = p_Level;
    return true;
  }
  return writeLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::Level, p_Level, Guard::kAlwaysAllowed);
}
// Value first, step second, while the valve position and equilibration time writers take the step
// first. Both arguments are i_t, so a swap compiles silently: WriteSequenceNumberOfRuns(3, 5)
// stores 3 runs in step 5, and WriteSequenceValvePosition(5, 3) stores position 3 in step 5.
bool RUNMODE_METHOD_op_WriteSequenceNumberOfRuns(i_t p_NumberOfRuns, i_t p_Step) {
  return writeLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::NumberOfRuns, p_NumberOfRuns);
}
bool RUNMODE_METHOD_op_WriteSequenceRunType(SYS_RUN_TYPE_t p_RunType, i_t p_Step) {
  if (RUNMODE_NONADR* nonadr = any<RUNMODE_NONADR>()) {
    // This branch bypasses writeLine, so it has to make the automation test itself. Without it the
    // run type could change in mid-run on a non-addressable system but not on one with a table.
    if (automationRunning()) return false;
    nonadr->RunType = p_RunType;
    return true;
  }
  return writeLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::RunType, p_RunType);
}
bool RUNMODE_METHOD_op_WriteSequenceSolutionSlot(i_t p_Slot, i_t p_Step) {
  // Has to come before writeLine, which would find no line and report a failure to the caller.
  if (any<RUNMODE_NONADR>() != nullptr) return true;  // no table: accepted, nothing kept
  return writeLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::SolutionSlot, p_Slot, Guard::kAlwaysAllowed);
}
// The step comes first here. An integer and a real convert into each other implicitly, so the
// compiler accepts swapped arguments.
bool RUNMODE_METHOD_op_WriteSequenceStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime) {
  return writeLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::StreamEquilTime, p_StreamEquilTime);
}
bool RUNMODE_METHOD_op_WriteSequenceValvePosition(i_t p_Step, i_t p_ValvePosition) {
  return writeLine<SequenceTable>(p_Step, &RUNMODE_RUN_PARM::ValvePosition, p_ValvePosition);
}

// ---- Calibration block ------------------------------------------------------------------------------
i_t RUNMODE_METHOD_op_ReadCalBlockValvePosition(i_t p_Step) {
  return readLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::ValvePosition);
}
i_t RUNMODE_METHOD_op_ReadCalBlockNumberOfCalibrations(i_t p_Step) {
  return readLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::NumberOfCalibrations);
}
i_t RUNMODE_METHOD_op_ReadCalBlockLevel(i_t p_Step) {
  return readLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::Level);
}
r_t RUNMODE_METHOD_op_ReadCalBlockStreamEquilTime(i_t p_Step) {
  return readLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::StreamEquilTime);
}
// For a missing step this returns the enumerator with value zero, whichever that is, and not a
// default chosen by name.
SYS_RFCALCTYPE_t RUNMODE_METHOD_op_ReadCalBlockRFCalcType(i_t p_Step) {
  return readLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::RFCalcMode);
}
i_t RUNMODE_METHOD_op_ReadCalBlockSolutionSlot(i_t p_Step) {
  return readLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::SolutionSlot);
}
// Uses the default guard, so a calibration level is refused during automation although a sequence
// level is accepted.
bool RUNMODE_METHOD_op_WriteCalBlockLevel(i_t p_Level, i_t p_Step) {
  return writeLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::Level, p_Level);
}
bool RUNMODE_METHOD_op_WriteCalBlockNumberOfCalibrations(i_t p_NumberOfCalibrations, i_t p_Step) {
  return writeLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::NumberOfCalibrations, p_NumberOfCalibrations);
}
bool RUNMODE_METHOD_op_WriteCalBlockRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode, i_t p_Step) {
  return writeLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::RFCalcMode, p_RFCalcMode);
}
// Also locked during automation, in contrast to the solution slot of a sequence step.
bool RUNMODE_METHOD_op_WriteCalBlockSolutionSlot(i_t p_Slot, i_t p_Step) {
  return writeLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::SolutionSlot, p_Slot);
}
bool RUNMODE_METHOD_op_WriteCalBlockStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime) {
  return writeLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::StreamEquilTime, p_StreamEquilTime);
}
bool RUNMODE_METHOD_op_WriteCalBlockValvePosition(i_t p_Step, i_t p_ValvePosition) {
  return writeLine<CalibrationBlock>(p_Step, &RUNMODE_CAL_PARM::ValvePosition, p_ValvePosition);
}

// ---- Verification block -----------------------------------------------------------------------------
i_t RUNMODE_METHOD_op_ReadVfyBlockValvePosition(i_t p_Step) {
  return readLine<VerificationBlock>(p_Step, &RUNMODE_VFY_PARM::ValvePosition);
}
i_t RUNMODE_METHOD_op_ReadVfyBlockNumberOfRuns(i_t p_Step) {
  return readLine<VerificationBlock>(p_Step, &RUNMODE_VFY_PARM::NumberOfRuns);
}
i_t RUNMODE_METHOD_op_ReadVfyBlockLevel(i_t p_Step) {
  return readLine<VerificationBlock>(p_Step, &RUNMODE_VFY_PARM::Level);
}
r_t RUNMODE_METHOD_op_ReadVfyBlockStreamEquilTime(i_t p_Step) {
  return readLine<VerificationBlock>(p_Step, &RUNMODE_VFY_PARM::StreamEquilTime);
}
i_t RUNMODE_METHOD_op_ReadVfyBlockSolutionSlot(i_t p_Step) {
  return readLine<VerificationBlock>(p_Step, &RUNMODE_VFY_PARM::SolutionSlot);
}
// Level and solution slot are locked during automation here too; the exceptions belong to the
// sequence table alone.
bool RUNMODE_METHOD_op_WriteVfyBlockLevel(i_t p_Level, i_t p_Step) {
  return writeLine<VerificationBlock>(p_Step, &RUNMODE_VFY_PARM::Level, p_Level);
}
bool RUNMODE_METHOD_op_WriteVfyBlockNumberOfRuns(i_t p_NumberOfRuns, i_t p_Step) {
  return writeLine<VerificationBlock>(p_Step, &RUNMODE_VFY_PARM::NumberOfRuns, p_NumberOfRuns);
}
bool RUNMODE_METHOD_op_WriteVfyBlockSolutionSlot(i_t p_Slot, i_t p_Step) {
  return writeLine<VerificationBlock>(p_Step, &RUNMODE_VFY_PARM::SolutionSlot, p_Slot);
}
bool RUNMODE_METHOD_op_WriteVfyBlockStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime) {
  return writeLine<VerificationBlock>(p_Step, &RUNMODE_VFY_PARM::StreamEquilTime, p_StreamEquilTime);
}
// Step first, then position, as in the other two tables.
bool RUNMODE_METHOD_op_WriteVfyBlockValvePosition(i_t p_Step, i_t p_ValvePosition) {
  return writeLine<VerificationBlock>(p_Step, &RUNMODE_VFY_PARM::ValvePosition, p_ValvePosition);
}

// ---- Structure ----------------------------------------------------------------------------------------
i_t RUNMODE_METHOD_op_ReadNumberSequenceSteps() { return chainLength<SequenceTable>(SequenceTable::owner()); }
// Calibration and verification lines are counted as instances of their class, not along the
// owner's chain as in the sequence count. The append limit uses the chain, so the figures agree
// only while every line is linked to its owner.
i_t RUNMODE_METHOD_op_ReadNumberCalibrationSteps() { return static_cast<i_t>(count<RUNMODE_CAL_PARM>()); }
i_t RUNMODE_METHOD_op_ReadNumberVerificationSteps() { return static_cast<i_t>(count<RUNMODE_VFY_PARM>()); }
// The new line carries its table's defaults. Callers append first and then set the fields by step,
// because a write to a step that has no line returns false.
bool RUNMODE_METHOD_op_AppendDefaultSequenceStep() { return appendDefault<SequenceTable>(); }
bool RUNMODE_METHOD_op_AppendDefaultCalibrationStep() { return appendDefault<CalibrationBlock>(); }
bool RUNMODE_METHOD_op_AppendDefaultVerificationStep() { return appendDefault<VerificationBlock>(); }
// After a successful clear the step count reads 1, not 0.
bool RUNMODE_METHOD_op_ClearSequenceTable() { return clearTable<SequenceTable>(); }
bool RUNMODE_METHOD_op_ClearCalibrationBlock() { return clearTable<CalibrationBlock>(); }
bool RUNMODE_METHOD_op_ClearVerificationBlock() { return clearTable<VerificationBlock>(); }

// ---- Scalar settings ----------------------------------------------------------------------------------
r_t RUNMODE_METHOD_op_ReadTimeBetweenRuns() { return readSetting(&RUNMODE_SEQ::CycleTime, 0.0); }
bool RUNMODE_METHOD_op_WriteTimeBetweenRuns(r_t p_TimeBetweenRuns) {
  return writeSetting(&RUNMODE_SEQ::CycleTime, p_TimeBetweenRuns);
}
// Yes/no settings read as NO when their owner is missing, so an absent feature looks switched off.
SYS_YES_NO_t RUNMODE_METHOD_op_ReadRunContinuouslyYN() {
  return readSetting(&RUNMODE_SEQ::RunContinuouslyYN, SYS_YES_NO_NO_e);
}
bool RUNMODE_METHOD_op_WriteRunContinuouslyYN(SYS_YES_NO_t p_RunContinuouslyYN) {
  return writeSetting(&RUNMODE_SEQ::RunContinuouslyYN, p_RunContinuouslyYN);
}
i_t RUNMODE_METHOD_op_ReadNumberOfTimesThrough() { return readSetting(&RUNMODE_SEQ::NumberOfTimesThrough, 0); }
// Locked during automation like the other sequencer settings, so the number of passes can't change
// under a running sequence.
bool RUNMODE_METHOD_op_WriteNumberOfTimesThrough(i_t p_NumberOfTimesThrough) {
  return writeSetting(&RUNMODE_SEQ::NumberOfTimesThrough, p_NumberOfTimesThrough);
}

// From here to the scheduling flag the settings live on the addressable controller. Without one,
// reads give NO, DO_NOT_USE or 0, and writes return false.
SYS_YES_NO_t RUNMODE_METHOD_op_ReadRunCalibBeforeRunningTableYN() {
  return readSetting(&RUNMODE_ADR::RunCalibBeforeRunningTableYN, SYS_YES_NO_NO_e);
}
bool RUNMODE_METHOD_op_WriteRunCalibBeforeRunningTableYN(SYS_YES_NO_t p_RunCalibBeforeRunningTableYN) {
  return writeSetting(&RUNMODE_ADR::RunCalibBeforeRunningTableYN, p_RunCalibBeforeRunningTableYN);
}
SYS_CALIBRATION_CRITERIA_t RUNMODE_METHOD_op_ReadCalibBlockUseCriteria() {
  return readSetting(&RUNMODE_ADR::CalibBlockUseCriteria, SYS_CALIBRATION_CRITERIA_DO_NOT_USE_e);
}
bool RUNMODE_METHOD_op_WriteCalibBlockUseCriteria(SYS_CALIBRATION_CRITERIA_t p_CalibBlockUseCriteria) {
  return writeSetting(&RUNMODE_ADR::CalibBlockUseCriteria, p_CalibBlockUseCriteria);
}
// 0 is the answer without a controller, and it is also what a stored 0 reads as.
i_t RUNMODE_METHOD_op_ReadNumberOfRunsBetweenCalibBlocks() {
  return readSetting(&RUNMODE_ADR::NumberOfRunsBetweenCalibBlocks, 0);
}
bool RUNMODE_METHOD_op_WriteNumberOfRunsBetweenCalibBlocks(i_t p_NumberOfRunsBetweenCalibBlocks) {
  return writeSetting(&RUNMODE_ADR::NumberOfRunsBetweenCalibBlocks, p_NumberOfRunsBetweenCalibBlocks);
}
SYS_YES_NO_t RUNMODE_METHOD_op_ReadRunVfyBeforeRunningTableYN() {
  return readSetting(&RUNMODE_ADR::RunVfyBeforeRunningTableYN, SYS_YES_NO_NO_e);
}
bool RUNMODE_METHOD_op_WriteRunVfyBeforeRunningTableYN(SYS_YES_NO_t p_RunVfyBeforeRunningTableYN) {
  return writeSetting(&RUNMODE_ADR::RunVfyBeforeRunningTableYN, p_RunVfyBeforeRunningTableYN);
}
// Verification has its own criteria, interval and run-first flag, so changing the calibration
// settings leaves these alone.
SYS_CALIBRATION_CRITERIA_t RUNMODE_METHOD_op_ReadVfyBlockUseCriteria() {
  return readSetting(&RUNMODE_ADR::VfyBlockUseCriteria, SYS_CALIBRATION_CRITERIA_DO_NOT_USE_e);
}
bool RUNMODE_METHOD_op_WriteVfyBlockUseCriteria(SYS_CALIBRATION_CRITERIA_t p_VfyBlockUseCriteria) {
  return writeSetting(&RUNMODE_ADR::VfyBlockUseCriteria, p_VfyBlockUseCriteria);
}
i_t RUNMODE_METHOD_op_ReadNumberOfRunsBetweenVfyBlocks() {
  return readSetting(&RUNMODE_ADR::NumberOfRunsBetweenVfyBlocks, 0);
}
bool RUNMODE_METHOD_op_WriteNumberOfRunsBetweenVfyBlocks(i_t p_NumberOfRunsBetweenVfyBlocks) {
  return writeSetting(&RUNMODE_ADR::NumberOfRunsBetweenVfyBlocks, p_NumberOfRunsBetweenVfyBlocks);
}
SYS_YES_NO_t RUNMODE_METHOD_op_ReadCalibAfterVfyYN() {
  return readSetting(&RUNMODE_ADR::CalibAfterVfyYN, SYS_YES_NO_NO_e);
}
bool RUNMODE_METHOD_op_WriteCalibAfterVfyYN(SYS_YES_NO_t p_CalibAfterVfyYN) {
  return writeSetting(&RUNMODE_ADR::CalibAfterVfyYN, p_CalibAfterVfyYN);
}
SYS_YES_NO_t RUNMODE_METHOD_op_ReadStreamAheadYN() { return readSetting(&RUNMODE_ADR::StreamAheadYN, SYS_YES_NO_NO_e); }
bool RUNMODE_METHOD_op_WriteStreamAheadYN(SYS_YES_NO_t p_StreamAheadYN) {
  return writeSetting(&RUNMODE_ADR::StreamAheadYN, p_StreamAheadYN);
}
SYS_YES_NO_t RUNMODE_METHOD_op_ReadScheduleCalibVerfRuns() {
  return readSetting(&RUNMODE_ADR::ScheduleCalibVerfRunsYN, SYS_YES_NO_NO_e);
}
// The flag sits on the controller, while the times that go with it are in the two schedule objects
// below. Each is a separate write with its own result.
bool RUNMODE_METHOD_op_WriteScheduleCalibVerfRuns(SYS_YES_NO_t p_ScheduleCalibVerfRuns) {
  return writeSetting(&RUNMODE_ADR::ScheduleCalibVerfRunsYN, p_ScheduleCalibVerfRuns);
}

// The interval and the clock times for calibration share one schedule object, so if it is missing
// all of these writes fail together.
r_t RUNMODE_METHOD_op_ReadMinutesBetweenCalBlocks() { return readSetting(&RUNMODE_CALSCHED::MinutesBetweenBlocks, 0.0); }
bool RUNMODE_METHOD_op_WriteMinutesBetweenCalBlocks(r_t p_MinutesBetweenBlocks) {
  return writeSetting(&RUNMODE_CALSCHED::MinutesBetweenBlocks, p_MinutesBetweenBlocks);
}
// Absent is -1 here and not 0, because 0 is a usable hour or minute: a result of 0 is a stored
// value, while -1 normally means there is no schedule object.
i_t RUNMODE_METHOD_op_ReadCalibrationHour() { return readSetting(&RUNMODE_CALSCHED::CalibrationHour, -1); }
bool RUNMODE_METHOD_op_WriteCalibrationHour(i_t p_Hour) { return writeSetting(&RUNMODE_CALSCHED::CalibrationHour, p_Hour); }
i_t RUNMODE_METHOD_op_ReadCalibrationMinute() { return readSetting(&RUNMODE_CALSCHED::CalibrationMinute, -1); }
bool RUNMODE_METHOD_op_WriteCalibrationMinute(i_t p_Minute) {
  return writeSetting(&RUNMODE_CALSCHED::CalibrationMinute, p_Minute);
}
// Days use -1 for a missing schedule as well, unlike the interval in minutes, which falls back to
// 0.0.
i_t RUNMODE_METHOD_op_ReadDaysBetweenCalibrations() { return readSetting(&RUNMODE_CALSCHED::DaysBetweenCalibrations, -1); }
bool RUNMODE_METHOD_op_WriteDaysBetweenCalibrations(i_t p_DaysBetweenBlocks) {
  return writeSetting(&RUNMODE_CALSCHED::DaysBetweenCalibrations, p_DaysBetweenBlocks);
}
// Verification keeps its times in a second schedule object with the same fallbacks, so either
// schedule can be changed without touching the other.
r_t RUNMODE_METHOD_op_ReadMinutesBetweenVfyBlocks() { return readSetting(&RUNMODE_VFYSCHED::MinutesBetweenBlocks, 0.0); }
bool RUNMODE_METHOD_op_WriteMinutesBetweenVfyBlocks(r_t p_MinutesBetweenBlocks) {
  return writeSetting(&RUNMODE_VFYSCHED::MinutesBetweenBlocks, p_MinutesBetweenBlocks);
}
i_t RUNMODE_METHOD_op_ReadVerificationHour() { return readSetting(&RUNMODE_VFYSCHED::VerificationHour, -1); }
bool RUNMODE_METHOD_op_WriteVerificationHour(i_t p_Hour) {
  return writeSetting(&RUNMODE_VFYSCHED::VerificationHour, p_Hour);
}
i_t RUNMODE_METHOD_op_ReadVerificationMinute() { return readSetting(&RUNMODE_VFYSCHED::VerificationMinute, -1); }
bool RUNMODE_METHOD_op_WriteVerificationMinute(i_t p_Minute) {
  return writeSetting(&RUNMODE_VFYSCHED::VerificationMinute, p_Minute);
}
i_t RUNMODE_METHOD_op_ReadDaysBetweenVerifications() {
  return readSetting(&RUNMODE_VFYSCHED::DaysBetweenVerifications, -1);
}
bool RUNMODE_METHOD_op_WriteDaysBetweenVerifications(i_t p_DaysBetweenBlocks) {
  return writeSetting(&RUNMODE_VFYSCHED::DaysBetweenVerifications, p_DaysBetweenBlocks);
}

// ---- Manual run and recalculation --------------------------------------------------------------------
i_t RUNMODE_METHOD_op_ReadManualLevel() { return readSetting(&RUNMODE_MAN_PARM::Level, 0); }
SYS_RUN_TYPE_t RUNMODE_METHOD_op_ReadManualRunType() {
  return readSetting(&RUNMODE_MAN_PARM::RunType, SYS_RUN_TYPE_ANALYSIS_e);
}
i_t RUNMODE_METHOD_op_ReadManualStream() { return readSetting(&RUNMODE_MAN_PARM::StreamPosition, 0); }
// Goes through writeRecord, so a manual run can be prepared while automation is running.
bool RUNMODE_METHOD_op_WriteManualLevel(i_t p_Level) { return writeRecord(&RUNMODE_MAN_PARM::Level, p_Level); }
bool RUNMODE_METHOD_op_WriteManualRunType(SYS_RUN_TYPE_t p_RunType) {
  return writeRecord(&RUNMODE_MAN_PARM::RunType, p_RunType);
}
bool RUNMODE_METHOD_op_WriteManualStream(i_t p_Stream) { return writeRecord(&RUNMODE_MAN_PARM::StreamPosition, p_Stream); }
bool RUNMODE_METHOD_op_WriteManualRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode) {
  return writeRecord(&RUNMODE_MAN_PARM::RFCalcMode, p_RFCalcMode);
}
// Total and number are written separately and aren't checked against each other. They start as
// replicate 1 of 1; to describe the third of five, write 5 here and 3 below. Between the two calls
// the record says 1 of 5.
bool RUNMODE_METHOD_op_WriteManualTotalReplicates(i_t p_Replicates) {
  return writeRecord(&RUNMODE_MAN_PARM::TotalReplicates, p_Replicates);
}
bool RUNMODE_METHOD_op_WriteManualReplicateNumber(i_t p_ReplicateNr) {
  return writeRecord(&RUNMODE_MAN_PARM::ReplicateNumber, p_ReplicateNr);
}
// Recalculation has its own record, so its level and run type don't follow the manual ones. There
// is no stream operation for it here.
i_t RUNMODE_METHOD_op_ReadRecalcLevel() { return readSetting(&RUNMODE_REC_PARM::Level, 0); }
SYS_RUN_TYPE_t RUNMODE_METHOD_op_ReadRecalcRunType() {
  return readSetting(&RUNMODE_REC_PARM::RunType, SYS_RUN_TYPE_ANALYSIS_e);
}
bool RUNMODE_METHOD_op_WriteRecalcLevel(i_t p_Level) { return writeRecord(&RUNMODE_REC_PARM::Level, p_Level); }
bool RUNMODE_METHOD_op_WriteRecalcRunType(SYS_RUN_TYPE_t p_RunType) {
  return writeRecord(&RUNMODE_REC_PARM::RunType, p_RunType);
}
bool RUNMODE_METHOD_op_WriteRecalcRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode) {
  return writeRecord(&RUNMODE_REC_PARM::RFCalcMode, p_RFCalcMode);
}
// The same pairing as for manual runs: the number isn't compared with this total.
bool RUNMODE_METHOD_op_WriteRecalcTotalReplicates(i_t p_Replicates) {
  return writeRecord(&RUNMODE_REC_PARM::TotalReplicates, p_Replicates);
}
bool RUNMODE_METHOD_op_WriteRecalcReplicateNumber(i_t p_ReplicateNr) {
  return writeRecord(&RUNMODE_REC_PARM::ReplicateNumber, p_ReplicateNr);
}

// ---- Solution slots -----------------------------------------------------------------------------------
void RUNMODE_METHOD_op_LoadSolutionSlot(i_t p_Slot) {
  // The re-reads run only after a successful load, and persistent data is read before the two
  // domains are populated. The function returns nothing, so the caller isn't told whether the load
  // took place.
  if (PDBSH_PMechLoadMethod(p_Slot) != 0) return;  // slot 0, a bad slot or a failed load: nothing re-read
  RUNMODE_GC_ReadPersistentData();
  RUNMODE_ANYAPP_PopulateDomain();
  RUNMODE_LUI_PopulateDomain();
}
// Passes the slot straight on; unlike a load, a save is not followed by a re-read.
void RUNMODE_METHOD_op_SaveSolutionSlot(i_t p_Slot) { PDBSH_PMechSaveMethod(p_Slot); }
