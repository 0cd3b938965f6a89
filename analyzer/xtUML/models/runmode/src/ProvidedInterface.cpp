// The provided interface: trace, then forward to the class operation.
#include "RunModeBridge.h"

#include "BridgeCall.h"
#include "RunControlServices.h"
#include "RunModeClasses.h"
#include "RunModeOperations.h"
#include "RunModeOutgoing.h"

using runmode::forward;

// The number after kProvided is the operation's own index in this interface. Counting the status
// block at the end of the file, 0 to 142 are each used once, so a gap here, such as 0 to 2 or 12,
// is already taken there and must not be filled with a new operation. The third argument is the
// function to call, and what follows it is passed on in the order written.
bool RUNMODE_BRIDGE_AppendDefaultCalibrationStep() { return forward(runmode::kProvided, 3, RUNMODE_METHOD_op_AppendDefaultCalibrationStep); }
// No step number comes back, just a bool. A caller that wants to edit the new step must work out
// its number; ReadNumberSequenceSteps gives the count for this table.
bool RUNMODE_BRIDGE_AppendDefaultSequenceStep() { return forward(runmode::kProvided, 4, RUNMODE_METHOD_op_AppendDefaultSequenceStep); }
bool RUNMODE_BRIDGE_AppendDefaultVerificationStep() { return forward(runmode::kProvided, 5, RUNMODE_METHOD_op_AppendDefaultVerificationStep); }
// A clear takes no step number and addresses the block as a whole. This interface has no operation
// that removes a single step; one step can just be changed in place through the writers that take
// p_Step.
bool RUNMODE_BRIDGE_ClearCalibrationBlock() { return forward(runmode::kProvided, 6, RUNMODE_METHOD_op_ClearCalibrationBlock); }
bool RUNMODE_BRIDGE_ClearSequenceTable() { return forward(runmode::kProvided, 7, RUNMODE_METHOD_op_ClearSequenceTable); }
bool RUNMODE_BRIDGE_ClearVerificationBlock() { return forward(runmode::kProvided, 8, RUNMODE_METHOD_op_ClearVerificationBlock); }
// Execution goes to a RUNMODE_COMMAND_RUNMODE function, while the editing operations above go to
// RUNMODE_METHOD functions. The prefix of the third argument decides which group receives the
// call, so a new line is best modelled on one from the same group.
bool RUNMODE_BRIDGE_ExecuteCalibrationBlock() { return forward(runmode::kProvided, 9, RUNMODE_COMMAND_RUNMODE_op_ExecuteCalibrationBlock); }
// No range check happens at this level: p_LineNumber reaches the target as given, and the bool is
// the caller's immediate answer.
bool RUNMODE_BRIDGE_ExecuteSingleLine(i_t p_LineNumber) { return forward(runmode::kProvided, 10, RUNMODE_COMMAND_RUNMODE_op_ExecuteSingleLine, p_LineNumber); }
bool RUNMODE_BRIDGE_ExecuteVerificationBlock() { return forward(runmode::kProvided, 11, RUNMODE_COMMAND_RUNMODE_op_ExecuteVerificationBlock); }
// InitDomain is the one operation sent to a RUNMODE_INIT function. Being void, it drops whatever
// the call yields, so a caller learns nothing about the outcome from the return. Number 12, just
// before it, belongs to PEKR_Results.
void RUNMODE_BRIDGE_InitDomain() { forward(runmode::kProvided, 13, RUNMODE_INIT_op_InitDomain); }
void RUNMODE_BRIDGE_PopulateDomain() { forward(runmode::kProvided, 15, RUNMODE_COMMAND_RUNMODE_op_PopulateDomain); }
// This reads like the reports in the last block, but it goes to a command function and not to
// RUNMODE_STATUS, which is why it is listed here. Its neighbours 16 and 18 are status operations.
void RUNMODE_BRIDGE_ProcessingStarted() { forward(runmode::kProvided, 17, RUNMODE_COMMAND_RUNMODE_op_ProcessingStarted); }
// The step readers return the bare value with no success flag, so the result alone does not tell
// whether p_Step named an existing step. ReadNumberCalibrationSteps gives the count a caller can
// use to bound p_Step.
i_t RUNMODE_BRIDGE_ReadCalBlockLevel(i_t p_Step) { return forward(runmode::kProvided, 19, RUNMODE_METHOD_op_ReadCalBlockLevel, p_Step); }
// Calibration steps hold a number of calibrations, where sequence and verification steps hold a
// number of runs. Code that treats the three kinds of step alike has to allow for the different
// name.
i_t RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(i_t p_Step) { return forward(runmode::kProvided, 20, RUNMODE_METHOD_op_ReadCalBlockNumberOfCalibrations, p_Step); }
// Among the three kinds of step, calibration steps alone have this value. The commit rule in
// Rules.cpp does not ask for it here: it uses RUNMODE_PEKRSH_GetRFCalcType.
SYS_RFCALCTYPE_t RUNMODE_BRIDGE_ReadCalBlockRFCalcType(i_t p_Step) { return forward(runmode::kProvided, 21, RUNMODE_METHOD_op_ReadCalBlockRFCalcType, p_Step); }
i_t RUNMODE_BRIDGE_ReadCalBlockSolutionSlot(i_t p_Step) { return forward(runmode::kProvided, 22, RUNMODE_METHOD_op_ReadCalBlockSolutionSlot, p_Step); }
// The time is an r_t while the other numbers of a step are i_t, so keeping the result in an
// integer would lose any fraction.
r_t RUNMODE_BRIDGE_ReadCalBlockStreamEquilTime(i_t p_Step) { return forward(runmode::kProvided, 23, RUNMODE_METHOD_op_ReadCalBlockStreamEquilTime, p_Step); }
i_t RUNMODE_BRIDGE_ReadCalBlockValvePosition(i_t p_Step) { return forward(runmode::kProvided, 24, RUNMODE_METHOD_op_ReadCalBlockValvePosition, p_Step); }
// Most yes/no settings here travel as SYS_YES_NO_t and not as bool. Compare the result with that
// type's own values instead of testing it like a truth value.
SYS_YES_NO_t RUNMODE_BRIDGE_ReadCalibAfterVfyYN() { return forward(runmode::kProvided, 25, RUNMODE_METHOD_op_ReadCalibAfterVfyYN); }
// The criteria belong to the block as a whole, so there is no p_Step, unlike the other calibration
// block readers.
SYS_CALIBRATION_CRITERIA_t RUNMODE_BRIDGE_ReadCalibBlockUseCriteria() { return forward(runmode::kProvided, 26, RUNMODE_METHOD_op_ReadCalibBlockUseCriteria); }
// Hour and minute work as a pair. The calibration scheduler compares its fields of these names for
// equality with the clock, so 6 and 30 match during the minute 6:30 and at no other time of day.
i_t RUNMODE_BRIDGE_ReadCalibrationHour() { return forward(runmode::kProvided, 27, RUNMODE_METHOD_op_ReadCalibrationHour); }
i_t RUNMODE_BRIDGE_ReadCalibrationMinute() { return forward(runmode::kProvided, 28, RUNMODE_METHOD_op_ReadCalibrationMinute); }
// The scheduler compares its field of this name with a count of daily matches, not with elapsed
// hours. That count is cleared when the daily schedule is set up, so stopping and restarting the
// schedule begins the count again.
i_t RUNMODE_BRIDGE_ReadDaysBetweenCalibrations() { return forward(runmode::kProvided, 30, RUNMODE_METHOD_op_ReadDaysBetweenCalibrations); }
i_t RUNMODE_BRIDGE_ReadDaysBetweenVerifications() { return forward(runmode::kProvided, 31, RUNMODE_METHOD_op_ReadDaysBetweenVerifications); }
// The manual settings carry no step number. Level, run type and stream can be read back, but the
// RFCalcType, replicate number and total replicates have writers and no readers in this interface.
i_t RUNMODE_BRIDGE_ReadManualLevel() { return forward(runmode::kProvided, 34, RUNMODE_METHOD_op_ReadManualLevel); }
SYS_RUN_TYPE_t RUNMODE_BRIDGE_ReadManualRunType() { return forward(runmode::kProvided, 35, RUNMODE_METHOD_op_ReadManualRunType); }
i_t RUNMODE_BRIDGE_ReadManualStream() { return forward(runmode::kProvided, 36, RUNMODE_METHOD_op_ReadManualStream); }
// This goes to a RUNMODE_CONFIG_RUNMODE function, as do the readers for start automation, stream
// home position and stream configured. Their four writers go to the same group, so each reader and
// writer pair stays together.
i_t RUNMODE_BRIDGE_ReadMaximumStream() { return forward(runmode::kProvided, 37, RUNMODE_CONFIG_RUNMODE_op_ReadMaximumStream); }
// The calibration scheduler reads its MinutesBetweenBlocks once, on entering its timing state. A
// wait already running keeps the length it started with, and a changed value counts from the next
// timed start.
r_t RUNMODE_BRIDGE_ReadMinutesBetweenCalBlocks() { return forward(runmode::kProvided, 38, RUNMODE_METHOD_op_ReadMinutesBetweenCalBlocks); }
r_t RUNMODE_BRIDGE_ReadMinutesBetweenVfyBlocks() { return forward(runmode::kProvided, 39, RUNMODE_METHOD_op_ReadMinutesBetweenVfyBlocks); }
// Calibration, sequence and verification steps are counted by three separate operations. A loop
// over steps must take the count of the same kind, since nothing here ties a step number to its
// table.
i_t RUNMODE_BRIDGE_ReadNumberCalibrationSteps() { return forward(runmode::kProvided, 41, RUNMODE_METHOD_op_ReadNumberCalibrationSteps); }
// This is a third way to space blocks, by number of runs, beside the minutes of operation 38 and
// the days of operation 30.
i_t RUNMODE_BRIDGE_ReadNumberOfRunsBetweenCalibBlocks() { return forward(runmode::kProvided, 42, RUNMODE_METHOD_op_ReadNumberOfRunsBetweenCalibBlocks); }
i_t RUNMODE_BRIDGE_ReadNumberOfRunsBetweenVfyBlocks() { return forward(runmode::kProvided, 43, RUNMODE_METHOD_op_ReadNumberOfRunsBetweenVfyBlocks); }
i_t RUNMODE_BRIDGE_ReadNumberOfTimesThrough() { return forward(runmode::kProvided, 44, RUNMODE_METHOD_op_ReadNumberOfTimesThrough); }
i_t RUNMODE_BRIDGE_ReadNumberSequenceSteps() { return forward(runmode::kProvided, 45, RUNMODE_METHOD_op_ReadNumberSequenceSteps); }
i_t RUNMODE_BRIDGE_ReadNumberVerificationSteps() { return forward(runmode::kProvided, 46, RUNMODE_METHOD_op_ReadNumberVerificationSteps); }
// Recalculation has its own level and run type, apart from the manual ones. No recalculation
// stream can be read, because the stream is given as the argument of Recalculate.
i_t RUNMODE_BRIDGE_ReadRecalcLevel() { return forward(runmode::kProvided, 49, RUNMODE_METHOD_op_ReadRecalcLevel); }
SYS_RUN_TYPE_t RUNMODE_BRIDGE_ReadRecalcRunType() { return forward(runmode::kProvided, 50, RUNMODE_METHOD_op_ReadRecalcRunType); }
// Calibration and verification before the table are two independent flags, so both, either or
// neither can be set.
SYS_YES_NO_t RUNMODE_BRIDGE_ReadRunCalibBeforeRunningTableYN() { return forward(runmode::kProvided, 52, RUNMODE_METHOD_op_ReadRunCalibBeforeRunningTableYN); }
SYS_YES_NO_t RUNMODE_BRIDGE_ReadRunContinuouslyYN() { return forward(runmode::kProvided, 53, RUNMODE_METHOD_op_ReadRunContinuouslyYN); }
SYS_YES_NO_t RUNMODE_BRIDGE_ReadRunVfyBeforeRunningTableYN() { return forward(runmode::kProvided, 56, RUNMODE_METHOD_op_ReadRunVfyBeforeRunningTableYN); }
// The name lacks the YN ending, yet the value is a SYS_YES_NO_t like its neighbours and not a
// bool.
SYS_YES_NO_t RUNMODE_BRIDGE_ReadScheduleCalibVerfRuns() { return forward(runmode::kProvided, 57, RUNMODE_METHOD_op_ReadScheduleCalibVerfRuns); }
i_t RUNMODE_BRIDGE_ReadSequenceLevel(i_t p_Step) { return forward(runmode::kProvided, 59, RUNMODE_METHOD_op_ReadSequenceLevel, p_Step); }
i_t RUNMODE_BRIDGE_ReadSequenceNumberOfRuns(i_t p_Step) { return forward(runmode::kProvided, 60, RUNMODE_METHOD_op_ReadSequenceNumberOfRuns, p_Step); }
// The run type is kept for each sequence step. Calibration and verification steps have no such
// operation, so a loop over those blocks cannot ask for one.
SYS_RUN_TYPE_t RUNMODE_BRIDGE_ReadSequenceRunType(i_t p_Step) { return forward(runmode::kProvided, 61, RUNMODE_METHOD_op_ReadSequenceRunType, p_Step); }
i_t RUNMODE_BRIDGE_ReadSequenceSolutionSlot(i_t p_Step) { return forward(runmode::kProvided, 62, RUNMODE_METHOD_op_ReadSequenceSolutionSlot, p_Step); }
r_t RUNMODE_BRIDGE_ReadSequenceStreamEquilTime(i_t p_Step) { return forward(runmode::kProvided, 63, RUNMODE_METHOD_op_ReadSequenceStreamEquilTime, p_Step); }
// This is the position held by a step. ReadCurrentPositionStatus and ReadPositionSettingStatus
// take no step and go to the status functions, so they are no substitute for it.
i_t RUNMODE_BRIDGE_ReadSequenceValvePosition(i_t p_Step) { return forward(runmode::kProvided, 64, RUNMODE_METHOD_op_ReadSequenceValvePosition, p_Step); }
// This reads a setting and starts nothing; StartAutomation is the command. Both take no argument
// and return bool, so the compiler will not notice if one is called in place of the other.
bool RUNMODE_BRIDGE_ReadStartAutomation() { return forward(runmode::kProvided, 66, RUNMODE_CONFIG_RUNMODE_op_ReadStartAutomation); }
SYS_YES_NO_t RUNMODE_BRIDGE_ReadStreamAheadYN() { return forward(runmode::kProvided, 67, RUNMODE_METHOD_op_ReadStreamAheadYN); }
i_t RUNMODE_BRIDGE_ReadStreamHomePosition() { return forward(runmode::kProvided, 69, RUNMODE_CONFIG_RUNMODE_op_ReadStreamHomePosition); }
bool RUNMODE_BRIDGE_ReadStreamIsConfigured() { return forward(runmode::kProvided, 70, RUNMODE_CONFIG_RUNMODE_op_ReadStreamIsConfigured); }
r_t RUNMODE_BRIDGE_ReadTimeBetweenRuns() { return forward(runmode::kProvided, 71, RUNMODE_METHOD_op_ReadTimeBetweenRuns); }
// Verification has its own hour and minute, and a scheduler object of its own with its own timers,
// so its time of day is independent of the calibration time.
i_t RUNMODE_BRIDGE_ReadVerificationHour() { return forward(runmode::kProvided, 72, RUNMODE_METHOD_op_ReadVerificationHour); }
i_t RUNMODE_BRIDGE_ReadVerificationMinute() { return forward(runmode::kProvided, 73, RUNMODE_METHOD_op_ReadVerificationMinute); }
i_t RUNMODE_BRIDGE_ReadVfyBlockLevel(i_t p_Step) { return forward(runmode::kProvided, 75, RUNMODE_METHOD_op_ReadVfyBlockLevel, p_Step); }
i_t RUNMODE_BRIDGE_ReadVfyBlockNumberOfRuns(i_t p_Step) { return forward(runmode::kProvided, 76, RUNMODE_METHOD_op_ReadVfyBlockNumberOfRuns, p_Step); }
i_t RUNMODE_BRIDGE_ReadVfyBlockSolutionSlot(i_t p_Step) { return forward(runmode::kProvided, 77, RUNMODE_METHOD_op_ReadVfyBlockSolutionSlot, p_Step); }
r_t RUNMODE_BRIDGE_ReadVfyBlockStreamEquilTime(i_t p_Step) { return forward(runmode::kProvided, 78, RUNMODE_METHOD_op_ReadVfyBlockStreamEquilTime, p_Step); }
// As with calibration, the criteria apply to the block and take no step, although the operations
// around this one do.
SYS_CALIBRATION_CRITERIA_t RUNMODE_BRIDGE_ReadVfyBlockUseCriteria() { return forward(runmode::kProvided, 79, RUNMODE_METHOD_op_ReadVfyBlockUseCriteria); }
i_t RUNMODE_BRIDGE_ReadVfyBlockValvePosition(i_t p_Step) { return forward(runmode::kProvided, 80, RUNMODE_METHOD_op_ReadVfyBlockValvePosition, p_Step); }
// The stream is the only value passed with the command. Level, run type, RFCalcType and replicates
// have WriteRecalc operations, so a caller supplies them in separate calls.
bool RUNMODE_BRIDGE_Recalculate(i_t p_Stream) { return forward(runmode::kProvided, 82, RUNMODE_COMMAND_RUNMODE_op_Recalculate, p_Stream); }
// Despite the similar name this is not the writer of the home position. It takes no position and
// goes to a command function, while WriteStreamHomePosition passes a value to a config function.
void RUNMODE_BRIDGE_SetStreamHomePosition() { forward(runmode::kProvided, 84, RUNMODE_COMMAND_RUNMODE_op_SetStreamHomePosition); }
// The bool is the direct reply to the command. Later progress has to be read through the status
// operations, such as ReadRunModeStatus.
bool RUNMODE_BRIDGE_StartAutomation() { return forward(runmode::kProvided, 85, RUNMODE_COMMAND_RUNMODE_op_StartAutomation); }
bool RUNMODE_BRIDGE_StartRun() { return forward(runmode::kProvided, 86, RUNMODE_COMMAND_RUNMODE_op_StartRun); }
bool RUNMODE_BRIDGE_StopAutomation() { return forward(runmode::kProvided, 87, RUNMODE_COMMAND_RUNMODE_op_StopAutomation); }
// StopRun and StopAutomation are separate commands with separate targets; this layer does not turn
// one into the other.
bool RUNMODE_BRIDGE_StopRun() { return forward(runmode::kProvided, 88, RUNMODE_COMMAND_RUNMODE_op_StopRun); }
// Mind the argument order, which follows the alphabet and not one fixed layout. Level, counts,
// types and slot come before p_Step, but p_Step comes before the equilibration time and the valve
// position. Two i_t values can be swapped without a compile error: level 2 for step 5 is
// WriteCalBlockLevel(2, 5).
bool RUNMODE_BRIDGE_WriteCalBlockLevel(i_t p_Level, i_t p_Step) { return forward(runmode::kProvided, 90, RUNMODE_METHOD_op_WriteCalBlockLevel, p_Level, p_Step); }
bool RUNMODE_BRIDGE_WriteCalBlockNumberOfCalibrations(i_t p_NumberOfCalibrations, i_t p_Step) { return forward(runmode::kProvided, 91, RUNMODE_METHOD_op_WriteCalBlockNumberOfCalibrations, p_NumberOfCalibrations, p_Step); }
bool RUNMODE_BRIDGE_WriteCalBlockRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode, i_t p_Step) { return forward(runmode::kProvided, 92, RUNMODE_METHOD_op_WriteCalBlockRFCalcType, p_RFCalcMode, p_Step); }
bool RUNMODE_BRIDGE_WriteCalBlockSolutionSlot(i_t p_Slot, i_t p_Step) { return forward(runmode::kProvided, 93, RUNMODE_METHOD_op_WriteCalBlockSolutionSlot, p_Slot, p_Step); }
// From here p_Step comes first, the reverse of the four writers above.
bool RUNMODE_BRIDGE_WriteCalBlockStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime) { return forward(runmode::kProvided, 94, RUNMODE_METHOD_op_WriteCalBlockStreamEquilTime, p_Step, p_StreamEquilTime); }
// Position 3 for step 2 is written with (2, 3), whereas slot 3 for step 2 is written with (3, 2)
// through WriteCalBlockSolutionSlot.
bool RUNMODE_BRIDGE_WriteCalBlockValvePosition(i_t p_Step, i_t p_ValvePosition) { return forward(runmode::kProvided, 95, RUNMODE_METHOD_op_WriteCalBlockValvePosition, p_Step, p_ValvePosition); }
bool RUNMODE_BRIDGE_WriteCalibAfterVfyYN(SYS_YES_NO_t p_CalibAfterVfyYN) { return forward(runmode::kProvided, 96, RUNMODE_METHOD_op_WriteCalibAfterVfyYN, p_CalibAfterVfyYN); }
bool RUNMODE_BRIDGE_WriteCalibBlockUseCriteria(SYS_CALIBRATION_CRITERIA_t p_CalibBlockUseCriteria) { return forward(runmode::kProvided, 97, RUNMODE_METHOD_op_WriteCalibBlockUseCriteria, p_CalibBlockUseCriteria); }
// Hour and minute are written by two calls, so the pair is briefly mixed. Going from 6:30 to 7:15
// with the hour first passes through 7:30.
bool RUNMODE_BRIDGE_WriteCalibrationHour(i_t p_Hour) { return forward(runmode::kProvided, 98, RUNMODE_METHOD_op_WriteCalibrationHour, p_Hour); }
bool RUNMODE_BRIDGE_WriteCalibrationMinute(i_t p_Minute) { return forward(runmode::kProvided, 99, RUNMODE_METHOD_op_WriteCalibrationMinute, p_Minute); }
// The parameter has the same name in the verification writer below, so the function name is what
// tells the two apart.
bool RUNMODE_BRIDGE_WriteDaysBetweenCalibrations(i_t p_DaysBetweenBlocks) { return forward(runmode::kProvided, 100, RUNMODE_METHOD_op_WriteDaysBetweenCalibrations, p_DaysBetweenBlocks); }
bool RUNMODE_BRIDGE_WriteDaysBetweenVerifications(i_t p_DaysBetweenBlocks) { return forward(runmode::kProvided, 101, RUNMODE_METHOD_op_WriteDaysBetweenVerifications, p_DaysBetweenBlocks); }
bool RUNMODE_BRIDGE_WriteManualLevel(i_t p_Level) { return forward(runmode::kProvided, 102, RUNMODE_METHOD_op_WriteManualLevel, p_Level); }
bool RUNMODE_BRIDGE_WriteManualRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode) { return forward(runmode::kProvided, 103, RUNMODE_METHOD_op_WriteManualRFCalcType, p_RFCalcMode); }
// Replicate number and total replicates arrive in separate calls, and this layer does not compare
// one with the other.
bool RUNMODE_BRIDGE_WriteManualReplicateNumber(i_t p_ReplicateNr) { return forward(runmode::kProvided, 104, RUNMODE_METHOD_op_WriteManualReplicateNumber, p_ReplicateNr); }
bool RUNMODE_BRIDGE_WriteManualRunType(SYS_RUN_TYPE_t p_RunType) { return forward(runmode::kProvided, 105, RUNMODE_METHOD_op_WriteManualRunType, p_RunType); }
bool RUNMODE_BRIDGE_WriteManualStream(i_t p_Stream) { return forward(runmode::kProvided, 106, RUNMODE_METHOD_op_WriteManualStream, p_Stream); }
bool RUNMODE_BRIDGE_WriteManualTotalReplicates(i_t p_Replicates) { return forward(runmode::kProvided, 107, RUNMODE_METHOD_op_WriteManualTotalReplicates, p_Replicates); }
// The maximum is passed on as given. WriteManualStream does not compare its stream with it at this
// level.
bool RUNMODE_BRIDGE_WriteMaximumStream(i_t p_MaximumStream) { return forward(runmode::kProvided, 108, RUNMODE_CONFIG_RUNMODE_op_WriteMaximumStream, p_MaximumStream); }
bool RUNMODE_BRIDGE_WriteMinutesBetweenCalBlocks(r_t p_MinutesBetweenBlocks) { return forward(runmode::kProvided, 109, RUNMODE_METHOD_op_WriteMinutesBetweenCalBlocks, p_MinutesBetweenBlocks); }
bool RUNMODE_BRIDGE_WriteMinutesBetweenVfyBlocks(r_t p_MinutesBetweenBlocks) { return forward(runmode::kProvided, 110, RUNMODE_METHOD_op_WriteMinutesBetweenVfyBlocks, p_MinutesBetweenBlocks); }
bool RUNMODE_BRIDGE_WriteNumberOfRunsBetweenCalibBlocks(i_t p_NumberOfRunsBetweenCalibBlocks) { return forward(runmode::kProvided, 111, RUNMODE_METHOD_op_WriteNumberOfRunsBetweenCalibBlocks, p_NumberOfRunsBetweenCalibBlocks); }
bool RUNMODE_BRIDGE_WriteNumberOfRunsBetweenVfyBlocks(i_t p_NumberOfRunsBetweenVfyBlocks) { return forward(runmode::kProvided, 112, RUNMODE_METHOD_op_WriteNumberOfRunsBetweenVfyBlocks, p_NumberOfRunsBetweenVfyBlocks); }
bool RUNMODE_BRIDGE_WriteNumberOfTimesThrough(i_t p_NumberOfTimesThrough) { return forward(runmode::kProvided, 113, RUNMODE_METHOD_op_WriteNumberOfTimesThrough, p_NumberOfTimesThrough); }
// Unlike the other Write operations, this one is void, so a caller is not told the outcome. It is
// also separate from the commit after a run in Rules.cpp, which calls PDBSH_PMechCommit itself.
void RUNMODE_BRIDGE_WritePersistentData() { forward(runmode::kProvided, 114, RUNMODE_COMMAND_RUNMODE_op_WritePersistentData); }
// The recalculation writers mirror the manual ones except for the stream. Writing a manual value
// does not go through them, so a value wanted in both places needs two calls.
bool RUNMODE_BRIDGE_WriteRecalcLevel(i_t p_Level) { return forward(runmode::kProvided, 115, RUNMODE_METHOD_op_WriteRecalcLevel, p_Level); }
bool RUNMODE_BRIDGE_WriteRecalcRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode) { return forward(runmode::kProvided, 116, RUNMODE_METHOD_op_WriteRecalcRFCalcType, p_RFCalcMode); }
bool RUNMODE_BRIDGE_WriteRecalcReplicateNumber(i_t p_ReplicateNr) { return forward(runmode::kProvided, 117, RUNMODE_METHOD_op_WriteRecalcReplicateNumber, p_ReplicateNr); }
bool RUNMODE_BRIDGE_WriteRecalcRunType(SYS_RUN_TYPE_t p_RunType) { return forward(runmode::kProvided, 118, RUNMODE_METHOD_op_WriteRecalcRunType, p_RunType); }
bool RUNMODE_BRIDGE_WriteRecalcTotalReplicates(i_t p_Replicates) { return forward(runmode::kProvided, 119, RUNMODE_METHOD_op_WriteRecalcTotalReplicates, p_Replicates); }
bool RUNMODE_BRIDGE_WriteRunCalibBeforeRunningTableYN(SYS_YES_NO_t p_RunCalibBeforeRunningTableYN) { return forward(runmode::kProvided, 120, RUNMODE_METHOD_op_WriteRunCalibBeforeRunningTableYN, p_RunCalibBeforeRunningTableYN); }
bool RUNMODE_BRIDGE_WriteRunContinuouslyYN(SYS_YES_NO_t p_RunContinuouslyYN) { return forward(runmode::kProvided, 121, RUNMODE_METHOD_op_WriteRunContinuouslyYN, p_RunContinuouslyYN); }
bool RUNMODE_BRIDGE_WriteRunVfyBeforeRunningTableYN(SYS_YES_NO_t p_RunVfyBeforeRunningTableYN) { return forward(runmode::kProvided, 122, RUNMODE_METHOD_op_WriteRunVfyBeforeRunningTableYN, p_RunVfyBeforeRunningTableYN); }
bool RUNMODE_BRIDGE_WriteScheduleCalibVerfRuns(SYS_YES_NO_t p_ScheduleCalibVerfRuns) { return forward(runmode::kProvided, 123, RUNMODE_METHOD_op_WriteScheduleCalibVerfRuns, p_ScheduleCalibVerfRuns); }
// The sequence writers follow the same order as the calibration writers: value first for level,
// runs, run type and slot.
bool RUNMODE_BRIDGE_WriteSequenceLevel(i_t p_Level, i_t p_Step) { return forward(runmode::kProvided, 124, RUNMODE_METHOD_op_WriteSequenceLevel, p_Level, p_Step); }
bool RUNMODE_BRIDGE_WriteSequenceNumberOfRuns(i_t p_NumberOfRuns, i_t p_Step) { return forward(runmode::kProvided, 125, RUNMODE_METHOD_op_WriteSequenceNumberOfRuns, p_NumberOfRuns, p_Step); }
bool RUNMODE_BRIDGE_WriteSequenceRunType(SYS_RUN_TYPE_t p_RunType, i_t p_Step) { return forward(runmode::kProvided, 126, RUNMODE_METHOD_op_WriteSequenceRunType, p_RunType, p_Step); }
bool RUNMODE_BRIDGE_WriteSequenceSolutionSlot(i_t p_Slot, i_t p_Step) { return forward(runmode::kProvided, 127, RUNMODE_METHOD_op_WriteSequenceSolutionSlot, p_Slot, p_Step); }
// The order turns round here too, with p_Step ahead of the time and, in the next operation, ahead
// of the valve position.
bool RUNMODE_BRIDGE_WriteSequenceStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime) { return forward(runmode::kProvided, 128, RUNMODE_METHOD_op_WriteSequenceStreamEquilTime, p_Step, p_StreamEquilTime); }
bool RUNMODE_BRIDGE_WriteSequenceValvePosition(i_t p_Step, i_t p_ValvePosition) { return forward(runmode::kProvided, 129, RUNMODE_METHOD_op_WriteSequenceValvePosition, p_Step, p_ValvePosition); }
// The value goes to a config function and not to the command behind StartAutomation.
bool RUNMODE_BRIDGE_WriteStartAutomation(bool p_StartAutomationOnStartup) { return forward(runmode::kProvided, 130, RUNMODE_CONFIG_RUNMODE_op_WriteStartAutomation, p_StartAutomationOnStartup); }
bool RUNMODE_BRIDGE_WriteStreamAheadYN(SYS_YES_NO_t p_StreamAheadYN) { return forward(runmode::kProvided, 131, RUNMODE_METHOD_op_WriteStreamAheadYN, p_StreamAheadYN); }
bool RUNMODE_BRIDGE_WriteStreamHomePosition(i_t p_HomePosition) { return forward(runmode::kProvided, 132, RUNMODE_CONFIG_RUNMODE_op_WriteStreamHomePosition, p_HomePosition); }
// This flag is a bool, while WriteStreamAheadYN and the other yes/no writers around it take a
// SYS_YES_NO_t.
bool RUNMODE_BRIDGE_WriteStreamIsConfigured(bool p_StreamIsConfigured) { return forward(runmode::kProvided, 133, RUNMODE_CONFIG_RUNMODE_op_WriteStreamIsConfigured, p_StreamIsConfigured); }
bool RUNMODE_BRIDGE_WriteTimeBetweenRuns(r_t p_TimeBetweenRuns) { return forward(runmode::kProvided, 134, RUNMODE_METHOD_op_WriteTimeBetweenRuns, p_TimeBetweenRuns); }
bool RUNMODE_BRIDGE_WriteVerificationHour(i_t p_Hour) { return forward(runmode::kProvided, 135, RUNMODE_METHOD_op_WriteVerificationHour, p_Hour); }
bool RUNMODE_BRIDGE_WriteVerificationMinute(i_t p_Minute) { return forward(runmode::kProvided, 136, RUNMODE_METHOD_op_WriteVerificationMinute, p_Minute); }
bool RUNMODE_BRIDGE_WriteVfyBlockLevel(i_t p_Level, i_t p_Step) { return forward(runmode::kProvided, 137, RUNMODE_METHOD_op_WriteVfyBlockLevel, p_Level, p_Step); }
bool RUNMODE_BRIDGE_WriteVfyBlockNumberOfRuns(i_t p_NumberOfRuns, i_t p_Step) { return forward(runmode::kProvided, 138, RUNMODE_METHOD_op_WriteVfyBlockNumberOfRuns, p_NumberOfRuns, p_Step); }
// Slot first and step second, as in the calibration and sequence writers for the same value.
bool RUNMODE_BRIDGE_WriteVfyBlockSolutionSlot(i_t p_Slot, i_t p_Step) { return forward(runmode::kProvided, 139, RUNMODE_METHOD_op_WriteVfyBlockSolutionSlot, p_Slot, p_Step); }
bool RUNMODE_BRIDGE_WriteVfyBlockStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime) { return forward(runmode::kProvided, 140, RUNMODE_METHOD_op_WriteVfyBlockStreamEquilTime, p_Step, p_StreamEquilTime); }
bool RUNMODE_BRIDGE_WriteVfyBlockUseCriteria(SYS_CALIBRATION_CRITERIA_t p_VfyBlockUseCriteria) { return forward(runmode::kProvided, 141, RUNMODE_METHOD_op_WriteVfyBlockUseCriteria, p_VfyBlockUseCriteria); }
// Step first, as for the other valve positions. Its number, 142, is the highest in use in this
// interface.
bool RUNMODE_BRIDGE_WriteVfyBlockValvePosition(i_t p_Step, i_t p_ValvePosition) { return forward(runmode::kProvided, 142, RUNMODE_METHOD_op_WriteVfyBlockValvePosition, p_Step, p_ValvePosition); }

// Registration bypasses forward and calls the target directly. It therefore has no number and
// takes no place in the sequence 0 to 142.
void RUNMODE_BRIDGE_RegisterDomain() { RUNMODE_RegisterDomain(); }

// Reports of the other domains and the run-control status.
void RUNMODE_BRIDGE_AcceptExternalStartIn() { forward(runmode::kProvided, 0, RUNMODE_STATUS_op_AcceptExternalStartIn); }
// Of the incoming reports this is the one that answers its sender, so the bool must be kept when
// the line is changed; the others are void.
bool RUNMODE_BRIDGE_AcceptInjectionStarted() { return forward(runmode::kProvided, 1, RUNMODE_STATUS_op_AcceptInjectionStarted); }
// The verification outcome arrives together with the end of the analysis, so the sender must know
// it before making this call.
void RUNMODE_BRIDGE_AnalysisCompleted(bool p_VerificationOK) { forward(runmode::kProvided, 2, RUNMODE_STATUS_op_AnalysisCompleted, p_VerificationOK); }
// Both arguments are bool, so swapping the two limits would compile without complaint. The number
// 12 lies between the Execute and Init operations, which shows that the numbering does not
// strictly follow the names.
void RUNMODE_BRIDGE_PEKR_Results(bool p_LessThanLimit1, bool p_LessThanLimit2) { forward(runmode::kProvided, 12, RUNMODE_STATUS_op_PEKR_Results, p_LessThanLimit1, p_LessThanLimit2); }
void RUNMODE_BRIDGE_InstrumentIsOperational() { forward(runmode::kProvided, 14, RUNMODE_STATUS_op_InstrumentIsOperational); }
void RUNMODE_BRIDGE_PositioningError() { forward(runmode::kProvided, 16, RUNMODE_STATUS_op_PositioningError); }
i_t RUNMODE_BRIDGE_ReadAnalyzingStream() { return forward(runmode::kProvided, 18, RUNMODE_STATUS_op_ReadAnalyzingStream); }
i_t RUNMODE_BRIDGE_ReadCurrentPositionStatus() { return forward(runmode::kProvided, 29, RUNMODE_STATUS_op_ReadCurrentPositionStatus); }
// The status readers take no step or stream. This level is a separate value from the manual,
// recalculation and step levels, each of which has its own reader.
i_t RUNMODE_BRIDGE_ReadLevelStatus() { return forward(runmode::kProvided, 32, RUNMODE_STATUS_op_ReadLevelStatus); }
i_t RUNMODE_BRIDGE_ReadLineNumberStatus() { return forward(runmode::kProvided, 33, RUNMODE_STATUS_op_ReadLineNumberStatus); }
i_t RUNMODE_BRIDGE_ReadNonadrSeqRepeatNumStatus() { return forward(runmode::kProvided, 40, RUNMODE_STATUS_op_ReadNonadrSeqRepeatNumStatus); }
i_t RUNMODE_BRIDGE_ReadPositionSettingStatus() { return forward(runmode::kProvided, 47, RUNMODE_STATUS_op_ReadPositionSettingStatus); }
bool RUNMODE_BRIDGE_ReadProcessingStatus() { return forward(runmode::kProvided, 48, RUNMODE_STATUS_op_ReadProcessingStatus); }
i_t RUNMODE_BRIDGE_ReadReplicateStatus() { return forward(runmode::kProvided, 51, RUNMODE_STATUS_op_ReadReplicateStatus); }
// Run mode state and run type are fetched by two calls. Nothing here returns both at once, so a
// change between the calls can give a mixed pair.
SYS_RUNMODE_STATE_t RUNMODE_BRIDGE_ReadRunModeStatus() { return forward(runmode::kProvided, 54, RUNMODE_STATUS_op_ReadRunModeStatus); }
SYS_RUN_TYPE_t RUNMODE_BRIDGE_ReadRunTypeStatus() { return forward(runmode::kProvided, 55, RUNMODE_STATUS_op_ReadRunTypeStatus); }
i_t RUNMODE_BRIDGE_ReadSequenceExecutionNumberStatus() { return forward(runmode::kProvided, 58, RUNMODE_STATUS_op_ReadSequenceExecutionNumberStatus); }
i_t RUNMODE_BRIDGE_ReadSolutionSlotStatus() { return forward(runmode::kProvided, 65, RUNMODE_STATUS_op_ReadSolutionSlotStatus); }
r_t RUNMODE_BRIDGE_ReadStreamEquilibrationTimeStatus() { return forward(runmode::kProvided, 68, RUNMODE_STATUS_op_ReadStreamEquilibrationTimeStatus); }
bool RUNMODE_BRIDGE_ReadVerificationOKStatus() { return forward(runmode::kProvided, 74, RUNMODE_STATUS_op_ReadVerificationOKStatus); }
// This is a status value; the configured time between runs is read with ReadTimeBetweenRuns.
r_t RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus() { return forward(runmode::kProvided, 81, RUNMODE_STATUS_op_ReadWaitingBetweenRunsStatus); }
// No result comes with this report. The verification outcome travels with AnalysisCompleted, which
// is a separate call.
void RUNMODE_BRIDGE_RunCompleted() { forward(runmode::kProvided, 83, RUNMODE_STATUS_op_RunCompleted); }
void RUNMODE_BRIDGE_StreamPositioned() { forward(runmode::kProvided, 89, RUNMODE_STATUS_op_StreamPositioned); }
