#pragma once
#include "SYS_Enums.h"

// The run-control operations the frame's watchdog calls; both always answer true.

bool RUNMODE_BRIDGE_StartAutomation();
bool RUNMODE_BRIDGE_StopAutomation();
// Run control's operations that the application's digital inputs start; false when refused.
bool RUNMODE_BRIDGE_ExecuteCalibrationBlock();
bool RUNMODE_BRIDGE_ExecuteVerificationBlock();
bool RUNMODE_BRIDGE_ExecuteSingleLine(int p_LineNumber);
SYS_RUNMODE_STATE_t RUNMODE_BRIDGE_ReadRunModeStatus();

// The application domain has finished the result calculation of the run; true when verification
// found no failure.
void RUNMODE_BRIDGE_AnalysisCompleted(bool p_VerificationOK);

// The hardware domain's run-start and external-start reports.
bool RUNMODE_BRIDGE_AcceptInjectionStarted();
void RUNMODE_BRIDGE_AcceptExternalStartIn();
// Sends the stream selector, if any, to its home position.
void RUNMODE_BRIDGE_SetStreamHomePosition();
// The instrument became operational.
void RUNMODE_BRIDGE_InstrumentIsOperational();
// The integrator task has finished the run's integration (it always passes false, false).
void RUNMODE_BRIDGE_PEKR_Results(bool p_LessThanLimit1, bool p_LessThanLimit2);

// Run-control settings the archive's configuration snapshot reads (0 or false when absent).
bool RUNMODE_BRIDGE_ReadStreamIsConfigured();
// The stream selector's outcome of a switch, and its highest position (false without a selector).
void RUNMODE_BRIDGE_StreamPositioned();
void RUNMODE_BRIDGE_PositioningError();
bool RUNMODE_BRIDGE_WriteMaximumStream(int p_MaximumStream);
int RUNMODE_BRIDGE_ReadDaysBetweenCalibrations();
SYS_YES_NO_t RUNMODE_BRIDGE_ReadRunCalibBeforeRunningTableYN();
int RUNMODE_BRIDGE_ReadNumberCalibrationSteps();
// By calibration-block line 1..n; 0 when the line does not exist.
SYS_RFCALCTYPE_t RUNMODE_BRIDGE_ReadCalBlockRFCalcType(int p_Step);
int RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(int p_Step);
int RUNMODE_BRIDGE_ReadCalibrationHour();
int RUNMODE_BRIDGE_ReadCalibrationMinute();
// Run control's start-up steps and persistent items, called by the instrument domain.
void RUNMODE_BRIDGE_InitDomain();
void RUNMODE_BRIDGE_PopulateDomain();
void RUNMODE_BRIDGE_WritePersistentData();
