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
// Sums and component results (i counts from 1) of the latest run; 0.0 when absent.
double ANYAPP_BRIDGE_ReadSumAreas();
double ANYAPP_BRIDGE_ReadSumUnnormConc();
double ANYAPP_BRIDGE_ReadCompRetention(int p_CompNr);
double ANYAPP_BRIDGE_ReadCompArea(int p_CompNr);
double ANYAPP_BRIDGE_ReadCompNormConc(int p_CompNr);
// Calibration results per component (0.0 when absent), its result peak (0 when none), and per result
// peak its peak-table entry and channel; the calibration level of the latest run.
double ANYAPP_BRIDGE_ReadCompInitialRF(int p_CompNr);
double ANYAPP_BRIDGE_ReadCompCurrentRF(int p_CompNr);
double ANYAPP_BRIDGE_ReadCompNewRF(int p_CompNr);
double ANYAPP_BRIDGE_ReadCompFieldCalibFactor(int p_CompNr);
int ANYAPP_BRIDGE_ReadCompPeakNr(int p_CompNr);
int ANYAPP_BRIDGE_ReadPEKRPkTableNr(int p_Peak);
int ANYAPP_BRIDGE_ReadChannel(int p_Peak);
int ANYAPP_BRIDGE_ReadCalibLevel();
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
// The hardware handler: sampling started (the analog inputs latch). The stream selector: a stream was
// selected, or changed (timed relays; nothing while the application is disabled).
void ANYAPP_BRIDGE_AcceptSamplingStarted();
void ANYAPP_BRIDGE_AcceptStreamSelected();
void ANYAPP_BRIDGE_AcceptStreamChanged();

// Run identification of the latest finished run: the counter moves once per run.
int ANYAPP_BRIDGE_ReadAnalysisCounter();
SYS_RUN_TYPE_t ANYAPP_BRIDGE_ReadSampleType();
bool ANYAPP_BRIDGE_ReadCalibIgnoreRun();

// Read by the sample-results report and the run-file write task.
// The application calculations are switched off (false without their configuration).
bool ANYAPP_BRIDGE_ReadAnyAppDisabled();
// Injection date and time of the latest run; -1 when absent.
int ANYAPP_BRIDGE_ReadYearOfInjection();
int ANYAPP_BRIDGE_ReadMonthOfInjection();
int ANYAPP_BRIDGE_ReadDayOfInjection();
int ANYAPP_BRIDGE_ReadHourOfInjection();
int ANYAPP_BRIDGE_ReadMinuteOfInjection();
int ANYAPP_BRIDGE_ReadSecondOfInjection();

// Energy-meter results of the latest calculation (0.0 when absent), by the names the report uses.
#define ANYAPP_REPORT_ENERGY_READERS(X)                                                                  \
  X(ISOHs) X(ISOHi) X(ISOHsIdeal) X(ISOHiIdeal) X(ISOHsMass) X(ISOHiMass) X(ISOHsMolar) X(ISOHiMolar)    \
  X(ISOSatuHsR) X(ISOSatuHiR) X(ISOSatuHsI) X(ISOSatuHiI) X(ISOSatuHsMass) X(ISOSatuHiMass)             \
  X(ISOSatuHsMolar) X(ISOSatuHiMolar) X(ISORelDensity) X(ISOAbsDensity) X(ISOAbsDensityIdeal)           \
  X(ISOSatuRelDensityReal) X(ISOSatuRelDensityIdeal) X(ISOSatuAbsDensityReal) X(ISOSatuAbsDensityIdeal) \
  X(ISOWobbeInferior) X(ISOSatuWobbeInf) X(ISOWobbeSuperiorIdeal) X(ISOSatuWobbeSuperiorIdeal)          \
  X(ISOWobbeInferiorIdeal) X(ISOSatuWobbeInferiorIdeal) X(SatuWaterMole)                                \
  X(BTUHvAct) X(BTUhvAct) X(BTUHvIdeal) X(BTUhvIdeal) X(BTUHvMass) X(BTUhvMass) X(BTUHvMol) X(BTUhvMol)  \
  X(BTUHvDry) X(BTUhvDry) X(BTUHvIdealDry) X(BTUhvIdealDry) X(BTUHvMassDry) X(BTUhvMassDry)             \
  X(BTUHvMolDry) X(BTUhvMolDry) X(BTUHvWet) X(BTUhvWet) X(BTUHvIdealWet) X(BTUhvIdealWet)               \
  X(BTUHvMassWet) X(BTUhvMassWet) X(BTUHvMolWet) X(BTUhvMolWet) X(BTUHvDryMJM3) X(BTUHvWetMJM3)         \
  X(BTUHvActMJM3) X(BTUhvDryMJM3) X(BTUhvWetMJM3) X(BTUhvActMJM3) X(BTUSG) X(BTUSGDry) X(BTUSGWet)      \
  X(BTUDensityReal) X(BTUDensityRealDry) X(BTUDensityRealWet) X(BTUDensitylbft3) X(BTUDensitylbft3Dry)  \
  X(BTUDensitylbft3Wet) X(BTUSpecVolume) X(BTUSpecVolumeDry) X(BTUSpecVolumeWet) X(TotalGPM)            \
  X(BTUTotalGPMDry) X(BTUTotalGPMWet) X(WaterMole) X(EMWobbe) X(EMDryWobbe) X(EMSatuWobbe)              \
  X(EMMolarMass) X(EMDryMolarMass) X(EMSatuMolarMass) X(EMMolarMassRatio) X(EMDryMolarMassRatio)        \
  X(EMSatuMolarMassRatio) X(EMCompressibility) X(EMDryZmix) X(EMSatuZmix)
#define ANYAPP_REPORT_DECLARE_READER(NAME) double ANYAPP_BRIDGE_Read##NAME();
ANYAPP_REPORT_ENERGY_READERS(ANYAPP_REPORT_DECLARE_READER)
#undef ANYAPP_REPORT_DECLARE_READER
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
