/*
 * Declares the calls by which run control is set up, configured, started and told how a run is
 * going. Setup comes first: the domain is registered, initialised and populated, then table lines
 * are appended with defaults and their fields overwritten by step number. Once automation is
 * started, control moves by reports: stream in place, injection, end of run and results arrive as
 * calls, while the status reads tell where the run stands. All of them work on the state of one
 * domain, so values that belong together have to be read under one hold of the lock.
 */
#pragma once
// The provided interface of run control (interface 0): every other part of AnalyzerCore reaches the
// domain through these. Each writes its bridge-trace record, calls one class operation with the same
// arguments and returns its result unchanged. Callers on other threads hold the data lock.
// Function numbers are those of the trace.
#include "EscherTypes.h"
#include "SYS_Enums.h"

// A line is appended before its fields are written. Steps are then addressed from 1: after two
// sequence appends the benches write to steps 1 and 2. The sequence table and the two blocks each
// have their own numbering.
bool RUNMODE_BRIDGE_AppendDefaultCalibrationStep();  // 3
bool RUNMODE_BRIDGE_AppendDefaultSequenceStep();  // 4
bool RUNMODE_BRIDGE_AppendDefaultVerificationStep();  // 5
bool RUNMODE_BRIDGE_ClearCalibrationBlock();  // 6
bool RUNMODE_BRIDGE_ClearSequenceTable();  // 7
bool RUNMODE_BRIDGE_ClearVerificationBlock();  // 8
bool RUNMODE_BRIDGE_ExecuteCalibrationBlock();  // 9
bool RUNMODE_BRIDGE_ExecuteSingleLine(i_t p_LineNumber);  // 10
bool RUNMODE_BRIDGE_ExecuteVerificationBlock();  // 11
// The benches call this after Escher_RuntimeInit and before RUNMODE_BRIDGE_PopulateDomain, and
// append lines only after both; keep that order when starting the domain elsewhere.
void RUNMODE_BRIDGE_InitDomain();  // 13
void RUNMODE_BRIDGE_PopulateDomain();  // 15
// Called from the instrument's run cycle: the end-to-end test expects it after the start-run
// output and before the data stream is stopped.
void RUNMODE_BRIDGE_ProcessingStarted();  // 17
i_t RUNMODE_BRIDGE_ReadCalBlockLevel(i_t p_Step);  // 19
i_t RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(i_t p_Step);  // 20
SYS_RFCALCTYPE_t RUNMODE_BRIDGE_ReadCalBlockRFCalcType(i_t p_Step);  // 21
i_t RUNMODE_BRIDGE_ReadCalBlockSolutionSlot(i_t p_Step);  // 22
r_t RUNMODE_BRIDGE_ReadCalBlockStreamEquilTime(i_t p_Step);  // 23
i_t RUNMODE_BRIDGE_ReadCalBlockValvePosition(i_t p_Step);  // 24
SYS_YES_NO_t RUNMODE_BRIDGE_ReadCalibAfterVfyYN();  // 25
// The criterion works together with the interval of its kind. AutomationBench selects the number
// of runs and writes 3 as the runs between calibration blocks, which gives a block every 3 runs.
// Runs and days are whole numbers, whereas the minutes are real.
SYS_CALIBRATION_CRITERIA_t RUNMODE_BRIDGE_ReadCalibBlockUseCriteria();  // 26
i_t RUNMODE_BRIDGE_ReadCalibrationHour();  // 27
i_t RUNMODE_BRIDGE_ReadCalibrationMinute();  // 28
i_t RUNMODE_BRIDGE_ReadDaysBetweenCalibrations();  // 30
i_t RUNMODE_BRIDGE_ReadDaysBetweenVerifications();  // 31
i_t RUNMODE_BRIDGE_ReadManualLevel();  // 34
SYS_RUN_TYPE_t RUNMODE_BRIDGE_ReadManualRunType();  // 35
i_t RUNMODE_BRIDGE_ReadManualStream();  // 36
i_t RUNMODE_BRIDGE_ReadMaximumStream();  // 37
r_t RUNMODE_BRIDGE_ReadMinutesBetweenCalBlocks();  // 38
r_t RUNMODE_BRIDGE_ReadMinutesBetweenVfyBlocks();  // 39
i_t RUNMODE_BRIDGE_ReadNumberCalibrationSteps();  // 41
i_t RUNMODE_BRIDGE_ReadNumberOfRunsBetweenCalibBlocks();  // 42
i_t RUNMODE_BRIDGE_ReadNumberOfRunsBetweenVfyBlocks();  // 43
i_t RUNMODE_BRIDGE_ReadNumberOfTimesThrough();  // 44
// This is the upper bound for p_Step in the sequence calls: a list reader goes from 1 to this
// count. Hold the lock over the count and the reads together, or the table may change in between.
// A count of 0 leaves such a loop with nothing to read.
i_t RUNMODE_BRIDGE_ReadNumberSequenceSteps();  // 45
i_t RUNMODE_BRIDGE_ReadNumberVerificationSteps();  // 46
i_t RUNMODE_BRIDGE_ReadRecalcLevel();  // 49
SYS_RUN_TYPE_t RUNMODE_BRIDGE_ReadRecalcRunType();  // 50
SYS_YES_NO_t RUNMODE_BRIDGE_ReadRunCalibBeforeRunningTableYN();  // 52
SYS_YES_NO_t RUNMODE_BRIDGE_ReadRunContinuouslyYN();  // 53
SYS_YES_NO_t RUNMODE_BRIDGE_ReadRunVfyBeforeRunningTableYN();  // 56
SYS_YES_NO_t RUNMODE_BRIDGE_ReadScheduleCalibVerfRuns();  // 57
i_t RUNMODE_BRIDGE_ReadSequenceLevel(i_t p_Step);  // 59
i_t RUNMODE_BRIDGE_ReadSequenceNumberOfRuns(i_t p_Step);  // 60
SYS_RUN_TYPE_t RUNMODE_BRIDGE_ReadSequenceRunType(i_t p_Step);  // 61
i_t RUNMODE_BRIDGE_ReadSequenceSolutionSlot(i_t p_Step);  // 62
r_t RUNMODE_BRIDGE_ReadSequenceStreamEquilTime(i_t p_Step);  // 63
i_t RUNMODE_BRIDGE_ReadSequenceValvePosition(i_t p_Step);  // 64
bool RUNMODE_BRIDGE_ReadStartAutomation();  // 66
SYS_YES_NO_t RUNMODE_BRIDGE_ReadStreamAheadYN();  // 67
i_t RUNMODE_BRIDGE_ReadStreamHomePosition();  // 69
bool RUNMODE_BRIDGE_ReadStreamIsConfigured();  // 70
// This is the setting from the method; RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus is the separate
// status value.
r_t RUNMODE_BRIDGE_ReadTimeBetweenRuns();  // 71
i_t RUNMODE_BRIDGE_ReadVerificationHour();  // 72
i_t RUNMODE_BRIDGE_ReadVerificationMinute();  // 73
i_t RUNMODE_BRIDGE_ReadVfyBlockLevel(i_t p_Step);  // 75
i_t RUNMODE_BRIDGE_ReadVfyBlockNumberOfRuns(i_t p_Step);  // 76
i_t RUNMODE_BRIDGE_ReadVfyBlockSolutionSlot(i_t p_Step);  // 77
r_t RUNMODE_BRIDGE_ReadVfyBlockStreamEquilTime(i_t p_Step);  // 78
SYS_CALIBRATION_CRITERIA_t RUNMODE_BRIDGE_ReadVfyBlockUseCriteria();  // 79
i_t RUNMODE_BRIDGE_ReadVfyBlockValvePosition(i_t p_Step);  // 80
bool RUNMODE_BRIDGE_Recalculate(i_t p_Stream);  // 82
void RUNMODE_BRIDGE_SetStreamHomePosition();  // 84
// AutomationBench writes the steps, criteria and intervals before this call and then handles the
// events it leaves queued. After that the run advances through the reports in the second group.
bool RUNMODE_BRIDGE_StartAutomation();  // 85
bool RUNMODE_BRIDGE_StartRun();  // 86
bool RUNMODE_BRIDGE_StopAutomation();  // 87
bool RUNMODE_BRIDGE_StopRun();  // 88
// Arguments stand in the order of their names, so the step comes last here but first where the
// value is a StreamEquilTime or a ValvePosition. Both are often i_t, and a swapped pair compiles
// without a word: RUNMODE_BRIDGE_WriteCalBlockValvePosition(1, 11) means step 1, position 11.
bool RUNMODE_BRIDGE_WriteCalBlockLevel(i_t p_Level, i_t p_Step);  // 90
bool RUNMODE_BRIDGE_WriteCalBlockNumberOfCalibrations(i_t p_NumberOfCalibrations, i_t p_Step);  // 91
bool RUNMODE_BRIDGE_WriteCalBlockRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode, i_t p_Step);  // 92
bool RUNMODE_BRIDGE_WriteCalBlockSolutionSlot(i_t p_Slot, i_t p_Step);  // 93
bool RUNMODE_BRIDGE_WriteCalBlockStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime);  // 94
bool RUNMODE_BRIDGE_WriteCalBlockValvePosition(i_t p_Step, i_t p_ValvePosition);  // 95
bool RUNMODE_BRIDGE_WriteCalibAfterVfyYN(SYS_YES_NO_t p_CalibAfterVfyYN);  // 96
bool RUNMODE_BRIDGE_WriteCalibBlockUseCriteria(SYS_CALIBRATION_CRITERIA_t p_CalibBlockUseCriteria);  // 97
bool RUNMODE_BRIDGE_WriteCalibrationHour(i_t p_Hour);  // 98
bool RUNMODE_BRIDGE_WriteCalibrationMinute(i_t p_Minute);  // 99
bool RUNMODE_BRIDGE_WriteDaysBetweenCalibrations(i_t p_DaysBetweenBlocks);  // 100
bool RUNMODE_BRIDGE_WriteDaysBetweenVerifications(i_t p_DaysBetweenBlocks);  // 101
bool RUNMODE_BRIDGE_WriteManualLevel(i_t p_Level);  // 102
// The calculation type, replicate number and total replicates, for manual runs as for
// recalculation, can be written here but have no matching read in this interface.
bool RUNMODE_BRIDGE_WriteManualRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode);  // 103
bool RUNMODE_BRIDGE_WriteManualReplicateNumber(i_t p_ReplicateNr);  // 104
bool RUNMODE_BRIDGE_WriteManualRunType(SYS_RUN_TYPE_t p_RunType);  // 105
bool RUNMODE_BRIDGE_WriteManualStream(i_t p_Stream);  // 106
bool RUNMODE_BRIDGE_WriteManualTotalReplicates(i_t p_Replicates);  // 107
bool RUNMODE_BRIDGE_WriteMaximumStream(i_t p_MaximumStream);  // 108
bool RUNMODE_BRIDGE_WriteMinutesBetweenCalBlocks(r_t p_MinutesBetweenBlocks);  // 109
bool RUNMODE_BRIDGE_WriteMinutesBetweenVfyBlocks(r_t p_MinutesBetweenBlocks);  // 110
bool RUNMODE_BRIDGE_WriteNumberOfRunsBetweenCalibBlocks(i_t p_NumberOfRunsBetweenCalibBlocks);  // 111
bool RUNMODE_BRIDGE_WriteNumberOfRunsBetweenVfyBlocks(i_t p_NumberOfRunsBetweenVfyBlocks);  // 112
bool RUNMODE_BRIDGE_WriteNumberOfTimesThrough(i_t p_NumberOfTimesThrough);  // 113
void RUNMODE_BRIDGE_WritePersistentData();  // 114
bool RUNMODE_BRIDGE_WriteRecalcLevel(i_t p_Level);  // 115
bool RUNMODE_BRIDGE_WriteRecalcRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode);  // 116
bool RUNMODE_BRIDGE_WriteRecalcReplicateNumber(i_t p_ReplicateNr);  // 117
bool RUNMODE_BRIDGE_WriteRecalcRunType(SYS_RUN_TYPE_t p_RunType);  // 118
bool RUNMODE_BRIDGE_WriteRecalcTotalReplicates(i_t p_Replicates);  // 119
bool RUNMODE_BRIDGE_WriteRunCalibBeforeRunningTableYN(SYS_YES_NO_t p_RunCalibBeforeRunningTableYN);  // 120
bool RUNMODE_BRIDGE_WriteRunContinuouslyYN(SYS_YES_NO_t p_RunContinuouslyYN);  // 121
bool RUNMODE_BRIDGE_WriteRunVfyBeforeRunningTableYN(SYS_YES_NO_t p_RunVfyBeforeRunningTableYN);  // 122
bool RUNMODE_BRIDGE_WriteScheduleCalibVerfRuns(SYS_YES_NO_t p_ScheduleCalibVerfRuns);  // 123
bool RUNMODE_BRIDGE_WriteSequenceLevel(i_t p_Level, i_t p_Step);  // 124
bool RUNMODE_BRIDGE_WriteSequenceNumberOfRuns(i_t p_NumberOfRuns, i_t p_Step);  // 125
bool RUNMODE_BRIDGE_WriteSequenceRunType(SYS_RUN_TYPE_t p_RunType, i_t p_Step);  // 126
bool RUNMODE_BRIDGE_WriteSequenceSolutionSlot(i_t p_Slot, i_t p_Step);  // 127
// The step comes first again. Swapping the two still compiles, since the real time converts to an
// integer step and loses its fraction.
bool RUNMODE_BRIDGE_WriteSequenceStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime);  // 128
bool RUNMODE_BRIDGE_WriteSequenceValvePosition(i_t p_Step, i_t p_ValvePosition);  // 129
bool RUNMODE_BRIDGE_WriteStartAutomation(bool p_StartAutomationOnStartup);  // 130
bool RUNMODE_BRIDGE_WriteStreamAheadYN(SYS_YES_NO_t p_StreamAheadYN);  // 131
bool RUNMODE_BRIDGE_WriteStreamHomePosition(i_t p_HomePosition);  // 132
bool RUNMODE_BRIDGE_WriteStreamIsConfigured(bool p_StreamIsConfigured);  // 133
bool RUNMODE_BRIDGE_WriteTimeBetweenRuns(r_t p_TimeBetweenRuns);  // 134
bool RUNMODE_BRIDGE_WriteVerificationHour(i_t p_Hour);  // 135
bool RUNMODE_BRIDGE_WriteVerificationMinute(i_t p_Minute);  // 136
bool RUNMODE_BRIDGE_WriteVfyBlockLevel(i_t p_Level, i_t p_Step);  // 137
bool RUNMODE_BRIDGE_WriteVfyBlockNumberOfRuns(i_t p_NumberOfRuns, i_t p_Step);  // 138
bool RUNMODE_BRIDGE_WriteVfyBlockSolutionSlot(i_t p_Slot, i_t p_Step);  // 139
bool RUNMODE_BRIDGE_WriteVfyBlockStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime);  // 140
bool RUNMODE_BRIDGE_WriteVfyBlockUseCriteria(SYS_CALIBRATION_CRITERIA_t p_VfyBlockUseCriteria);  // 141
// Trace numbers 0 to 142 are each used once across the two groups, so a new function needs a
// higher one to keep the existing numbers unambiguous.
bool RUNMODE_BRIDGE_WriteVfyBlockValvePosition(i_t p_Step, i_t p_ValvePosition);  // 142

// Reports of the other domains and the run-control status (status operations).
void RUNMODE_BRIDGE_AcceptExternalStartIn();  // 0
// AutomationBench sends the reports of one run in this order: stream positioned if a selection was
// requested, injection started, run completed, PEKR results, analysis completed.
bool RUNMODE_BRIDGE_AcceptInjectionStarted();  // 1
// The last report of a run in that order; the bench counts the run as done once its events are
// handled.
void RUNMODE_BRIDGE_AnalysisCompleted(bool p_VerificationOK);  // 2
void RUNMODE_BRIDGE_PEKR_Results(bool p_LessThanLimit1, bool p_LessThanLimit2);  // 12
// The bench reports this once, after populating the domain and before starting automation.
void RUNMODE_BRIDGE_InstrumentIsOperational();  // 14
void RUNMODE_BRIDGE_PositioningError();  // 16
i_t RUNMODE_BRIDGE_ReadAnalyzingStream();  // 18
i_t RUNMODE_BRIDGE_ReadCurrentPositionStatus();  // 29
i_t RUNMODE_BRIDGE_ReadLevelStatus();  // 32
i_t RUNMODE_BRIDGE_ReadLineNumberStatus();  // 33
i_t RUNMODE_BRIDGE_ReadNonadrSeqRepeatNumStatus();  // 40
i_t RUNMODE_BRIDGE_ReadPositionSettingStatus();  // 47
bool RUNMODE_BRIDGE_ReadProcessingStatus();  // 48
i_t RUNMODE_BRIDGE_ReadReplicateStatus();  // 51
SYS_RUNMODE_STATE_t RUNMODE_BRIDGE_ReadRunModeStatus();  // 54
SYS_RUN_TYPE_t RUNMODE_BRIDGE_ReadRunTypeStatus();  // 55
i_t RUNMODE_BRIDGE_ReadSequenceExecutionNumberStatus();  // 58
i_t RUNMODE_BRIDGE_ReadSolutionSlotStatus();  // 65
r_t RUNMODE_BRIDGE_ReadStreamEquilibrationTimeStatus();  // 68
bool RUNMODE_BRIDGE_ReadVerificationOKStatus();  // 74
r_t RUNMODE_BRIDGE_ReadWaitingBetweenRunsStatus();  // 81
void RUNMODE_BRIDGE_RunCompleted();  // 83
// Answers a stream selection requested from the hardware. With stream ahead on, the request for
// the next stream goes out after the injection delay, while the present run is still under way.
void RUNMODE_BRIDGE_StreamPositioned();  // 89

// Enters domain 0 with the runtime (before xtUML_Main).
void RUNMODE_BRIDGE_RegisterDomain();
