#pragma once
// Services of the application domain (results, alarms, I/O).
#include "SYS_Enums.h"

void ANYAPP_execute_initialization();
// True while the application domain is analysing a sample.
bool ANYAPP_BRGTEST_ReadAnalyzeState();
void ANYAPP_BRGTEST_DestroyDomain();
int ANYAPP_BRIDGE_InitDomain();
void ANYAPP_BRIDGE_PopulateDomain();

// -1 (or 0 for names, groups and enumerations) when there is no such item.
int ANYAPP_BRIDGE_ReadNormTotalComponents();
int ANYAPP_BRIDGE_ReadNormPeakName(int p_CharIndex, int p_CompID);
int ANYAPP_BRIDGE_ReadNormChannel(int p_CompID);
// Peak-table entry (1-30) the component takes its peak from; -1 when there is no such component.
int ANYAPP_BRIDGE_ReadNormPEKRPkTableNr(int p_CompID);
// false when there is no such component.
bool ANYAPP_BRIDGE_ReadNormExcludeFromC6Summation(int p_CompID);
int ANYAPP_BRIDGE_ReadNormBridgeCompNr(int p_CompID);
int ANYAPP_BRIDGE_ReadGroupNr(int p_CompID);
int ANYAPP_BRIDGE_ReadAlarmActivated();
int ANYAPP_BRIDGE_ReadAlarmTotalParams();
// 1 when alarm entry n is in alarm after the latest run, else 0.
int ANYAPP_BRIDGE_ReadAlarmIndex(int p_Index);
// Stream position of the latest run (0 when absent).
int ANYAPP_BRIDGE_ReadStreamPosition();
int ANYAPP_BRIDGE_ReadAlarmOnAllSampleTypes(int p_Index);
SYS_RUN_TYPE_t ANYAPP_BRIDGE_ReadAlarmSampleType(int p_Index);
int ANYAPP_BRIDGE_ReadAlarmParamType(int p_Index);
int ANYAPP_BRIDGE_ReadAlarmCompID(int p_Index);
double ANYAPP_BRIDGE_ReadAlarmMinValue(int p_Index);
double ANYAPP_BRIDGE_ReadAlarmMaxValue(int p_Index);
int ANYAPP_BRIDGE_ReadAlarmInvert(int p_Index);
SYS_EM_CALC_METHOD_t ANYAPP_BRIDGE_ReadEMCalcMet();

// Starts the result calculation of the run just integrated.
void ANYAPP_BRIDGE_Analyze(int p_CalibrationLevel, SYS_CALIBRATION_METHOD_t p_CalibrationMethod,
                           SYS_CALIBRATION_STATUS_t p_CalibrationStatus, SYS_RUN_TYPE_t p_RunType, bool p_StreamOK,
                           int p_StreamPosition);
void ANYAPP_BRIDGE_AcceptRunStarted();
void ANYAPP_BRIDGE_AcceptAutomationStarted();
void ANYAPP_BRIDGE_AcceptAutomationStopped();
void ANYAPP_BRIDGE_PresetTimedRelays();
// Stores the application settings in the parameter database and commits it.
void ANYAPP_BRIDGE_WritePersistentData();
// The instrument-error and start-run-error alarms.
void ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(bool p_HasError);
void ANYAPP_BRIDGE_AcceptStartRunError();
// The application calculations are switched off; false when their configuration does not exist.
bool ANYAPP_BRIDGE_ReadAnyAppDisabled();
// The hardware handler: injection started; read the digital inputs (once per multiplexer cycle).
void ANYAPP_BRIDGE_AcceptInjectionStarted();
void ANYAPP_BRIDGE_AcceptReadDIRequest();

// Run identification of the latest finished run: the counter moves once per run.
int ANYAPP_BRIDGE_ReadAnalysisCounter();
SYS_RUN_TYPE_t ANYAPP_BRIDGE_ReadSampleType();
bool ANYAPP_BRIDGE_ReadCalibIgnoreRun();

// Method components' settings and energy constants, and the energy-method settings (-1.0 when absent).
int ANYAPP_BRIDGE_ReadNormIgnoreComp(int p_CompID);
int ANYAPP_BRIDGE_ReadNormUseEstimateConc(int p_CompID);
double ANYAPP_BRIDGE_ReadNormEstimateConc(int p_CompID);
double ANYAPP_BRIDGE_ReadISO_Hs(int p_CompID);
double ANYAPP_BRIDGE_ReadISO_Hi(int p_CompID);
double ANYAPP_BRIDGE_ReadISO_Density(int p_CompID);
double ANYAPP_BRIDGE_ReadISO_SF(int p_CompID);
double ANYAPP_BRIDGE_ReadGPA_Hv(int p_CompID);
double ANYAPP_BRIDGE_ReadGPA_SF(int p_CompID);
double ANYAPP_BRIDGE_ReadASTM_Hv(int p_CompID);
double ANYAPP_BRIDGE_ReadASTM_SF(int p_CompID);
double ANYAPP_BRIDGE_ReadISOBaseTemperature();
double ANYAPP_BRIDGE_ReadISORefTemperature();
double ANYAPP_BRIDGE_ReadISOBasePressure();
double ANYAPP_BRIDGE_ReadGPABaseTemperature();
double ANYAPP_BRIDGE_ReadGPABasePressure();
double ANYAPP_BRIDGE_ReadASTMBaseTemperature();
double ANYAPP_BRIDGE_ReadASTMBasePressure();
SYS_CALORIE_UNITS_t ANYAPP_BRIDGE_ReadEMCalorieUnits();
SYS_CALORIE_UNITS_t ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA();
SYS_CALORIE_UNITS_t ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA_mass();
SYS_EM_CALC_METHOD_t ANYAPP_BRIDGE_ReadEMActiveMethod();
