#pragma once
// Class operations of run control: the method tables (RUNMODE_METHOD), the commands and persistence
// (RUNMODE_COMMAND_RUNMODE), the configuration (RUNMODE_CONFIG_RUNMODE), the domain's creation and the
// diagnostic read-outs (RUNMODE_STATUS). They run on the model thread or under the data lock and take
// no lock of their own. Writes store what they are given: the range test is the parameter server's.
#include "EscherTypes.h"
#include "SYS_Enums.h"

// ---- Method tables ----------------------------------------------------------------------------------
// Line reads: the attribute of line p_Step (p_Step <= 1 is line 1), 0 without such a line or table.
i_t RUNMODE_METHOD_op_ReadSequenceValvePosition(i_t p_Step);
SYS_RUN_TYPE_t RUNMODE_METHOD_op_ReadSequenceRunType(i_t p_Step);
i_t RUNMODE_METHOD_op_ReadSequenceNumberOfRuns(i_t p_Step);
i_t RUNMODE_METHOD_op_ReadSequenceLevel(i_t p_Step);
r_t RUNMODE_METHOD_op_ReadSequenceStreamEquilTime(i_t p_Step);
i_t RUNMODE_METHOD_op_ReadSequenceSolutionSlot(i_t p_Step);
i_t RUNMODE_METHOD_op_ReadCalBlockValvePosition(i_t p_Step);
i_t RUNMODE_METHOD_op_ReadCalBlockNumberOfCalibrations(i_t p_Step);
i_t RUNMODE_METHOD_op_ReadCalBlockLevel(i_t p_Step);
r_t RUNMODE_METHOD_op_ReadCalBlockStreamEquilTime(i_t p_Step);
SYS_RFCALCTYPE_t RUNMODE_METHOD_op_ReadCalBlockRFCalcType(i_t p_Step);
i_t RUNMODE_METHOD_op_ReadCalBlockSolutionSlot(i_t p_Step);
i_t RUNMODE_METHOD_op_ReadVfyBlockValvePosition(i_t p_Step);
i_t RUNMODE_METHOD_op_ReadVfyBlockNumberOfRuns(i_t p_Step);
i_t RUNMODE_METHOD_op_ReadVfyBlockLevel(i_t p_Step);
r_t RUNMODE_METHOD_op_ReadVfyBlockStreamEquilTime(i_t p_Step);
i_t RUNMODE_METHOD_op_ReadVfyBlockSolutionSlot(i_t p_Step);

// Line writes; the argument order is part of the interface.
bool RUNMODE_METHOD_op_WriteSequenceLevel(i_t p_Level, i_t p_Step);
bool RUNMODE_METHOD_op_WriteSequenceNumberOfRuns(i_t p_NumberOfRuns, i_t p_Step);
bool RUNMODE_METHOD_op_WriteSequenceRunType(SYS_RUN_TYPE_t p_RunType, i_t p_Step);
bool RUNMODE_METHOD_op_WriteSequenceSolutionSlot(i_t p_Slot, i_t p_Step);
bool RUNMODE_METHOD_op_WriteSequenceStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime);
bool RUNMODE_METHOD_op_WriteSequenceValvePosition(i_t p_Step, i_t p_ValvePosition);
bool RUNMODE_METHOD_op_WriteCalBlockLevel(i_t p_Level, i_t p_Step);
bool RUNMODE_METHOD_op_WriteCalBlockNumberOfCalibrations(i_t p_NumberOfCalibrations, i_t p_Step);
bool RUNMODE_METHOD_op_WriteCalBlockRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode, i_t p_Step);
bool RUNMODE_METHOD_op_WriteCalBlockSolutionSlot(i_t p_Slot, i_t p_Step);
bool RUNMODE_METHOD_op_WriteCalBlockStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime);
bool RUNMODE_METHOD_op_WriteCalBlockValvePosition(i_t p_Step, i_t p_ValvePosition);
bool RUNMODE_METHOD_op_WriteVfyBlockLevel(i_t p_Level, i_t p_Step);
bool RUNMODE_METHOD_op_WriteVfyBlockNumberOfRuns(i_t p_NumberOfRuns, i_t p_Step);
bool RUNMODE_METHOD_op_WriteVfyBlockSolutionSlot(i_t p_Slot, i_t p_Step);
bool RUNMODE_METHOD_op_WriteVfyBlockStreamEquilTime(i_t p_Step, r_t p_StreamEquilTime);
bool RUNMODE_METHOD_op_WriteVfyBlockValvePosition(i_t p_Step, i_t p_ValvePosition);

// Table structure.
i_t RUNMODE_METHOD_op_ReadNumberSequenceSteps();
i_t RUNMODE_METHOD_op_ReadNumberCalibrationSteps();
i_t RUNMODE_METHOD_op_ReadNumberVerificationSteps();
bool RUNMODE_METHOD_op_AppendDefaultSequenceStep();
bool RUNMODE_METHOD_op_AppendDefaultCalibrationStep();
bool RUNMODE_METHOD_op_AppendDefaultVerificationStep();
bool RUNMODE_METHOD_op_ClearSequenceTable();
bool RUNMODE_METHOD_op_ClearCalibrationBlock();
bool RUNMODE_METHOD_op_ClearVerificationBlock();

// Scalar settings.
r_t RUNMODE_METHOD_op_ReadTimeBetweenRuns();
bool RUNMODE_METHOD_op_WriteTimeBetweenRuns(r_t p_TimeBetweenRuns);
SYS_YES_NO_t RUNMODE_METHOD_op_ReadRunContinuouslyYN();
bool RUNMODE_METHOD_op_WriteRunContinuouslyYN(SYS_YES_NO_t p_RunContinuouslyYN);
i_t RUNMODE_METHOD_op_ReadNumberOfTimesThrough();
bool RUNMODE_METHOD_op_WriteNumberOfTimesThrough(i_t p_NumberOfTimesThrough);
SYS_YES_NO_t RUNMODE_METHOD_op_ReadRunCalibBeforeRunningTableYN();
bool RUNMODE_METHOD_op_WriteRunCalibBeforeRunningTableYN(SYS_YES_NO_t p_RunCalibBeforeRunningTableYN);
SYS_CALIBRATION_CRITERIA_t RUNMODE_METHOD_op_ReadCalibBlockUseCriteria();
bool RUNMODE_METHOD_op_WriteCalibBlockUseCriteria(SYS_CALIBRATION_CRITERIA_t p_CalibBlockUseCriteria);
i_t RUNMODE_METHOD_op_ReadNumberOfRunsBetweenCalibBlocks();
bool RUNMODE_METHOD_op_WriteNumberOfRunsBetweenCalibBlocks(i_t p_NumberOfRunsBetweenCalibBlocks);
SYS_YES_NO_t RUNMODE_METHOD_op_ReadRunVfyBeforeRunningTableYN();
bool RUNMODE_METHOD_op_WriteRunVfyBeforeRunningTableYN(SYS_YES_NO_t p_RunVfyBeforeRunningTableYN);
SYS_CALIBRATION_CRITERIA_t RUNMODE_METHOD_op_ReadVfyBlockUseCriteria();
bool RUNMODE_METHOD_op_WriteVfyBlockUseCriteria(SYS_CALIBRATION_CRITERIA_t p_VfyBlockUseCriteria);
i_t RUNMODE_METHOD_op_ReadNumberOfRunsBetweenVfyBlocks();
bool RUNMODE_METHOD_op_WriteNumberOfRunsBetweenVfyBlocks(i_t p_NumberOfRunsBetweenVfyBlocks);
SYS_YES_NO_t RUNMODE_METHOD_op_ReadCalibAfterVfyYN();
bool RUNMODE_METHOD_op_WriteCalibAfterVfyYN(SYS_YES_NO_t p_CalibAfterVfyYN);
SYS_YES_NO_t RUNMODE_METHOD_op_ReadStreamAheadYN();
bool RUNMODE_METHOD_op_WriteStreamAheadYN(SYS_YES_NO_t p_StreamAheadYN);
SYS_YES_NO_t RUNMODE_METHOD_op_ReadScheduleCalibVerfRuns();
bool RUNMODE_METHOD_op_WriteScheduleCalibVerfRuns(SYS_YES_NO_t p_ScheduleCalibVerfRuns);
r_t RUNMODE_METHOD_op_ReadMinutesBetweenCalBlocks();
bool RUNMODE_METHOD_op_WriteMinutesBetweenCalBlocks(r_t p_MinutesBetweenBlocks);
i_t RUNMODE_METHOD_op_ReadCalibrationHour();
bool RUNMODE_METHOD_op_WriteCalibrationHour(i_t p_Hour);
i_t RUNMODE_METHOD_op_ReadCalibrationMinute();
bool RUNMODE_METHOD_op_WriteCalibrationMinute(i_t p_Minute);
i_t RUNMODE_METHOD_op_ReadDaysBetweenCalibrations();
bool RUNMODE_METHOD_op_WriteDaysBetweenCalibrations(i_t p_DaysBetweenBlocks);
r_t RUNMODE_METHOD_op_ReadMinutesBetweenVfyBlocks();
bool RUNMODE_METHOD_op_WriteMinutesBetweenVfyBlocks(r_t p_MinutesBetweenBlocks);
i_t RUNMODE_METHOD_op_ReadVerificationHour();
bool RUNMODE_METHOD_op_WriteVerificationHour(i_t p_Hour);
i_t RUNMODE_METHOD_op_ReadVerificationMinute();
bool RUNMODE_METHOD_op_WriteVerificationMinute(i_t p_Minute);
i_t RUNMODE_METHOD_op_ReadDaysBetweenVerifications();
bool RUNMODE_METHOD_op_WriteDaysBetweenVerifications(i_t p_DaysBetweenBlocks);

// Manual-run and recalculation parameters (never refused).
i_t RUNMODE_METHOD_op_ReadManualLevel();
SYS_RUN_TYPE_t RUNMODE_METHOD_op_ReadManualRunType();
i_t RUNMODE_METHOD_op_ReadManualStream();
bool RUNMODE_METHOD_op_WriteManualLevel(i_t p_Level);
bool RUNMODE_METHOD_op_WriteManualRunType(SYS_RUN_TYPE_t p_RunType);
bool RUNMODE_METHOD_op_WriteManualStream(i_t p_Stream);
bool RUNMODE_METHOD_op_WriteManualRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode);
bool RUNMODE_METHOD_op_WriteManualTotalReplicates(i_t p_Replicates);
bool RUNMODE_METHOD_op_WriteManualReplicateNumber(i_t p_ReplicateNr);
i_t RUNMODE_METHOD_op_ReadRecalcLevel();
SYS_RUN_TYPE_t RUNMODE_METHOD_op_ReadRecalcRunType();
bool RUNMODE_METHOD_op_WriteRecalcLevel(i_t p_Level);
bool RUNMODE_METHOD_op_WriteRecalcRunType(SYS_RUN_TYPE_t p_RunType);
bool RUNMODE_METHOD_op_WriteRecalcRFCalcType(SYS_RFCALCTYPE_t p_RFCalcMode);
bool RUNMODE_METHOD_op_WriteRecalcTotalReplicates(i_t p_Replicates);
bool RUNMODE_METHOD_op_WriteRecalcReplicateNumber(i_t p_ReplicateNr);

// Solution slots, used by the executions: a successful load makes the instrument and application
// domains and the local display re-read their settings; slot 0 or a failed load changes nothing.
void RUNMODE_METHOD_op_LoadSolutionSlot(i_t p_Slot);
void RUNMODE_METHOD_op_SaveSolutionSlot(i_t p_Slot);

// ---- Commands and persistence -------------------------------------------------------------------------
bool RUNMODE_COMMAND_RUNMODE_op_StartAutomation();
bool RUNMODE_COMMAND_RUNMODE_op_StopAutomation();
bool RUNMODE_COMMAND_RUNMODE_op_StartRun();
bool RUNMODE_COMMAND_RUNMODE_op_StopRun();
bool RUNMODE_COMMAND_RUNMODE_op_ExecuteCalibrationBlock();
bool RUNMODE_COMMAND_RUNMODE_op_ExecuteVerificationBlock();
bool RUNMODE_COMMAND_RUNMODE_op_ExecuteSingleLine(i_t p_LineNumber);
bool RUNMODE_COMMAND_RUNMODE_op_Recalculate(i_t p_Stream);
void RUNMODE_COMMAND_RUNMODE_op_SetStreamHomePosition();
void RUNMODE_COMMAND_RUNMODE_op_ProcessingStarted();
// Builds the automation objects and the method from the parameter database, once at start-up.
void RUNMODE_COMMAND_RUNMODE_op_PopulateDomain();
// Writes the method and settings into the database image; the caller commits.
void RUNMODE_COMMAND_RUNMODE_op_WritePersistentData();

// ---- Configuration ----------------------------------------------------------------------------------
i_t RUNMODE_CONFIG_RUNMODE_op_ReadMaximumStream();
bool RUNMODE_CONFIG_RUNMODE_op_ReadStartAutomation();
i_t RUNMODE_CONFIG_RUNMODE_op_ReadStreamHomePosition();
bool RUNMODE_CONFIG_RUNMODE_op_ReadStreamIsConfigured();
bool RUNMODE_CONFIG_RUNMODE_op_WriteMaximumStream(i_t p_MaximumStream);
bool RUNMODE_CONFIG_RUNMODE_op_WriteStartAutomation(bool p_StartAutomationOnStartup);
bool RUNMODE_CONFIG_RUNMODE_op_WriteStreamHomePosition(i_t p_HomePosition);
bool RUNMODE_CONFIG_RUNMODE_op_WriteStreamIsConfigured(bool p_StreamIsConfigured);

// ---- Status: reports of the other domains, and the status they read ----------------------------------
void RUNMODE_STATUS_op_AcceptExternalStartIn();
bool RUNMODE_STATUS_op_AcceptInjectionStarted();
void RUNMODE_STATUS_op_AnalysisCompleted(bool p_VerificationOK);
void RUNMODE_STATUS_op_PEKR_Results(bool p_LessThanLimit1, bool p_LessThanLimit2);
void RUNMODE_STATUS_op_InstrumentIsOperational();
void RUNMODE_STATUS_op_PositioningError();
void RUNMODE_STATUS_op_RunCompleted();
void RUNMODE_STATUS_op_StreamPositioned();
SYS_RUNMODE_STATE_t RUNMODE_STATUS_op_ReadRunModeStatus();
SYS_RUN_TYPE_t RUNMODE_STATUS_op_ReadRunTypeStatus();
i_t RUNMODE_STATUS_op_ReadLevelStatus();
i_t RUNMODE_STATUS_op_ReadPositionSettingStatus();
i_t RUNMODE_STATUS_op_ReadSolutionSlotStatus();
i_t RUNMODE_STATUS_op_ReadLineNumberStatus();
i_t RUNMODE_STATUS_op_ReadReplicateStatus();
i_t RUNMODE_STATUS_op_ReadSequenceExecutionNumberStatus();
r_t RUNMODE_STATUS_op_ReadStreamEquilibrationTimeStatus();  // minutes
r_t RUNMODE_STATUS_op_ReadWaitingBetweenRunsStatus();       // minutes
i_t RUNMODE_STATUS_op_ReadAnalyzingStream();
i_t RUNMODE_STATUS_op_ReadCurrentPositionStatus();
bool RUNMODE_STATUS_op_ReadProcessingStatus();
i_t RUNMODE_STATUS_op_ReadNonadrSeqRepeatNumStatus();
bool RUNMODE_STATUS_op_ReadVerificationOKStatus();

// ---- Creation and diagnostic read-out -----------------------------------------------------------------
// Creates, in this order, the power-up holder, the mode monitor (IDLE, its entry action not run) and
// the recalculation and manual-run records linked to it.
void RUNMODE_INIT_op_InitDomain();
// ActiveState of the machine; -1 when the instance does not exist.
i_t RUNMODE_STATUS_op_DebugReadMODEMONState();
i_t RUNMODE_STATUS_op_DebugReadAddrState();
i_t RUNMODE_STATUS_op_DebugReadNonAddrState();
i_t RUNMODE_STATUS_op_DebugReadSeqExecState();
i_t RUNMODE_STATUS_op_DebugReadStreamSelectorState();
