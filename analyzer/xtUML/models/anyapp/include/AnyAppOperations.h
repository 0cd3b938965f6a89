#pragma once
// Operations of the result calculations: the normalisation method's settings, the readers of the
// latest run's results, and the application interface's operations that start and serve a cycle.
// All of them run under the global data lock. Readers never fail: a missing instance gives the
// operation's fixed value. The ANYAPP_BRIDGE_ forms (ApplicationServices.h and below) call these
// one to one and write a bridge-trace line.
#include "EscherTypes.h"
#include "SYS_Enums.h"

// ---- Normalisation method settings -------------------------------------------------------------
i_t ANYAPP_NRM_MET_op_ReadNormTotalComponents();
i_t ANYAPP_NRM_MET_op_ReadNormUseBridgeComp();
i_t ANYAPP_NRM_MET_op_ReadChannelC6();
i_t ANYAPP_NRM_MET_op_ReadPeakNrC6();
SYS_ON_OFF_t ANYAPP_NRM_MET_op_ReadC6PlusSplit();
r_t ANYAPP_NRM_MET_op_ReadC6PlusSplitRatio(i_t p_Component);
i_t ANYAPP_NRM_MET_op_ReadDCSSyncTime();

i_t ANYAPP_NRM_MET_op_ReadNormChannel(i_t p_CompID);
i_t ANYAPP_NRM_MET_op_ReadNormPEKRPkTableNr(i_t p_CompID);
i_t ANYAPP_NRM_MET_op_ReadNormPeakName(i_t p_CharIndex, i_t p_CompID);
i_t ANYAPP_NRM_MET_op_ReadNormBridgeCompNr(i_t p_CompID);
i_t ANYAPP_NRM_MET_op_ReadNormIgnoreComp(i_t p_CompID);
i_t ANYAPP_NRM_MET_op_ReadNormUseEstimateConc(i_t p_CompID);
r_t ANYAPP_NRM_MET_op_ReadNormEstimateConc(i_t p_CompID);
r_t ANYAPP_NRM_MET_op_ReadNormTestConc(i_t p_CompID);
i_t ANYAPP_NRM_MET_op_ReadNormRefPeakNr(i_t p_CompID);
r_t ANYAPP_NRM_MET_op_ReadNormRefPeakConcPerc(i_t p_CompID);
i_t ANYAPP_NRM_MET_op_ReadGroupNr(i_t p_CompID);
bool ANYAPP_NRM_MET_op_ReadExcludeFromC6Summation(i_t p_CompID);

// 0 to 100 components; any other count is refused with false and changes nothing.
bool ANYAPP_NRM_MET_op_WriteNormTotalComponents(i_t p_iValue);
bool ANYAPP_NRM_MET_op_WriteNormUseBridgeComp(i_t p_iActivate);
bool ANYAPP_NRM_MET_op_WriteChannelC6(i_t p_Channel);
bool ANYAPP_NRM_MET_op_WritePeakNrC6(i_t p_CompID);
void ANYAPP_NRM_MET_op_WriteC6PlusSplit(SYS_ON_OFF_t p_On_Off);
void ANYAPP_NRM_MET_op_WriteC6PlusSplitRatio(i_t p_Component, r_t p_Ratio);
bool ANYAPP_NRM_MET_op_WriteDCSSyncTime(i_t p_iValue);

// Per-component writers: true when stored. A component that does not exist is appended only when
// p_CompID is one past the present count and at most 100; any other unknown number gives false.
bool ANYAPP_NRM_MET_op_WriteNormChannel(i_t p_CompID, i_t p_iValue);
bool ANYAPP_NRM_MET_op_WriteNormPEKRPkTableNr(i_t p_CompID, i_t p_iValue);
bool ANYAPP_NRM_MET_op_WriteNormPeakName(i_t p_Char, i_t p_CharIndex, i_t p_CompID);
bool ANYAPP_NRM_MET_op_WriteNormBridgeCompNr(i_t p_CompID, i_t p_iValue);
bool ANYAPP_NRM_MET_op_WriteNormIgnoreComp(i_t p_CompID, i_t p_iIgnore);
bool ANYAPP_NRM_MET_op_WriteNormUseEstimateConc(i_t p_CompID, i_t p_iActivate);
bool ANYAPP_NRM_MET_op_WriteNormEstimateConc(i_t p_CompID, r_t p_rValue);
bool ANYAPP_NRM_MET_op_WriteNormTestConc(i_t p_CompID, r_t p_rValue);
bool ANYAPP_NRM_MET_op_WriteNormRefPeakConcPerc(i_t p_CompID, r_t p_rValue);
bool ANYAPP_NRM_MET_op_WriteNormRefPeakNr(i_t p_CompID, i_t p_iValue);
bool ANYAPP_NRM_MET_op_WriteGroupNr(i_t p_CompID, i_t p_iValue);
bool ANYAPP_NRM_MET_op_WriteExcludeFromC6Summation(i_t p_CompID, bool p_bValue);

// The method's part of loading the stored settings at start-up and of storing them (the caller
// commits the database). A stored count above 100 loads no components.
void ANYAPP_NRM_MET_op_LoadPersistentData();
void ANYAPP_NRM_MET_op_StorePersistentData();

// ---- Peak results, by peak number --------------------------------------------------------------
r_t ANYAPP_PKRSLT_op_ReadArea(i_t p_Peak);
i_t ANYAPP_PKRSLT_op_ReadBridgeCompNr(i_t p_Peak);
i_t ANYAPP_PKRSLT_op_ReadChannel(i_t p_Peak);
i_t ANYAPP_PKRSLT_op_ReadCompIgnored(i_t p_Peak);
i_t ANYAPP_PKRSLT_op_ReadCompIndexMet(i_t p_Peak);
r_t ANYAPP_PKRSLT_op_ReadCurrentRF(i_t p_Peak);
r_t ANYAPP_PKRSLT_op_ReadFieldCalibFactor(i_t p_Peak);
i_t ANYAPP_PKRSLT_op_ReadGroupNumber(i_t p_Peak);
r_t ANYAPP_PKRSLT_op_ReadHeight(i_t p_Peak);
i_t ANYAPP_PKRSLT_op_ReadPEKRPkTableNr(i_t p_Peak);
r_t ANYAPP_PKRSLT_op_ReadInitialRF(i_t p_Peak);
i_t ANYAPP_PKRSLT_op_ReadIsEstimateConc(i_t p_Peak);
r_t ANYAPP_PKRSLT_op_ReadNewRF(i_t p_Peak);
r_t ANYAPP_PKRSLT_op_ReadNormConc(i_t p_Peak);
i_t ANYAPP_PKRSLT_op_ReadPeakName(i_t p_Peak, i_t p_Position);
r_t ANYAPP_PKRSLT_op_ReadRawConc(i_t p_Peak);
r_t ANYAPP_PKRSLT_op_ReadRetention(i_t p_Peak);

// ---- Component results, by component index -----------------------------------------------------
r_t ANYAPP_COMPRSLT_op_ReadChanCompNormConc(i_t p_Chan, i_t p_CompNr);
r_t ANYAPP_COMPRSLT_op_ReadChanCompRawConc(i_t p_Chan, i_t p_CompNr);
r_t ANYAPP_COMPRSLT_op_ReadCompArea(i_t p_CompNr);
r_t ANYAPP_COMPRSLT_op_ReadCompCurrentRF(i_t p_CompNr);
r_t ANYAPP_COMPRSLT_op_ReadCompFieldCalibFactor(i_t p_CompNr);
r_t ANYAPP_COMPRSLT_op_ReadCompHeight(i_t p_CompNr);
r_t ANYAPP_COMPRSLT_op_ReadCompInitialRF(i_t p_CompNr);
r_t ANYAPP_COMPRSLT_op_ReadCompNewRF(i_t p_CompNr);
r_t ANYAPP_COMPRSLT_op_ReadCompNormConc(i_t p_CompNr);
i_t ANYAPP_COMPRSLT_op_ReadCompPeakNr(i_t p_CompNr);
r_t ANYAPP_COMPRSLT_op_ReadCompRawConc(i_t p_CompNr);
r_t ANYAPP_COMPRSLT_op_ReadCompRetention(i_t p_CompNr);
// -1.0 while there is no energy-metering component result for the component.
r_t ANYAPP_COMPRSLT_op_ReadCompWeightPercentage(i_t p_CompNr);
r_t ANYAPP_COMPRSLT_op_ReadCompGPM(i_t p_CompNr);

// ---- Sample-wide results -----------------------------------------------------------------------
i_t ANYAPP_SAMPRSLT_op_ReadAnalysisCounter();
i_t ANYAPP_SAMPRSLT_op_ReadTotalPeaks();
i_t ANYAPP_SAMPRSLT_op_ReadUnknownPeaks();
r_t ANYAPP_SAMPRSLT_op_ReadBridge1Factor();
r_t ANYAPP_SAMPRSLT_op_ReadBridge2Factor();
r_t ANYAPP_SAMPRSLT_op_ReadSumAreas();
r_t ANYAPP_SAMPRSLT_op_ReadSumEstimates();
r_t ANYAPP_SAMPRSLT_op_ReadSumUnnormConc();
r_t ANYAPP_SAMPRSLT_op_ReadGroupESTD(i_t p_Index);
r_t ANYAPP_SAMPRSLT_op_ReadGroupNorm(i_t p_Index);
SYS_RUN_TYPE_t ANYAPP_SAMPRSLT_op_ReadSampleType();
i_t ANYAPP_SAMPRSLT_op_ReadCalibLevel();
bool ANYAPP_SAMPRSLT_op_ReadCalibIgnoreRun();
i_t ANYAPP_SAMPRSLT_op_ReadStreamOK();
i_t ANYAPP_SAMPRSLT_op_ReadStreamPosition();
i_t ANYAPP_SAMPRSLT_op_ReadYearOfInjection();
i_t ANYAPP_SAMPRSLT_op_ReadMonthOfInjection();
i_t ANYAPP_SAMPRSLT_op_ReadDayOfInjection();
i_t ANYAPP_SAMPRSLT_op_ReadHourOfInjection();
i_t ANYAPP_SAMPRSLT_op_ReadMinuteOfInjection();
i_t ANYAPP_SAMPRSLT_op_ReadSecondOfInjection();
i_t ANYAPP_SAMPRSLT_op_ReadIsStartupRun();
i_t ANYAPP_SAMPRSLT_op_ReadOverallAlarmStatus();
i_t ANYAPP_SAMPRSLT_op_ReadAlarmIndex(i_t p_Index);
i_t ANYAPP_SAMPRSLT_op_ReadOverallVerfStatus();
i_t ANYAPP_SAMPRSLT_op_ReadVerfIndex(i_t p_Index);
i_t ANYAPP_SAMPRSLT_op_ReadDIStatus(i_t p_Chan);
r_t ANYAPP_SAMPRSLT_op_ReadComputedAnalogOutSignal(i_t p_Chan);
r_t ANYAPP_SAMPRSLT_op_ReadRawAnalogInput(i_t p_Chan);
r_t ANYAPP_SAMPRSLT_op_ReadComputedAnalogInput(i_t p_Chan);
r_t ANYAPP_SAMPRSLT_op_ReadSamplingComputedSignal(i_t p_Chan);
i_t ANYAPP_SAMPRSLT_op_ReadDataAvailable();
// Reads that clear: the first caller after the window opened sees 1, later callers 0.
i_t ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable();
i_t ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable2();

// ---- Application interface: starting and serving a cycle ---------------------------------------
// Fills the sample description and asks for a calculation (a calibration level of 100 or more is
// stored less 100 and marks the run as not to be taken into results). While a cycle runs, one
// request is kept and started when the cycle is done.
void ANYAPP_COMMAND_ANYAPP_op_Analyze(i_t p_CalibrationLevel, SYS_CALIBRATION_METHOD_t p_CalibrationMethod,
                                      SYS_CALIBRATION_STATUS_t p_CalibrationStatus, SYS_RUN_TYPE_t p_RunType,
                                      bool p_StreamOK, i_t p_ValvePosition);
void ANYAPP_TESTBRG_op_ReAnalyze();
void ANYAPP_COMMAND_ANYAPP_op_AcceptTestSample(bool p_IsTestSample);
void ANYAPP_COMMAND_ANYAPP_op_PresetTimedRelays();
void ANYAPP_INTBRG_op_DebugStoreAnyAppState(i_t p_Index);
i_t ANYAPP_INTBRG_op_UCase(i_t p_nChar);
void ANYAPP_INTBRG_op_CreateAnyAppReport();
