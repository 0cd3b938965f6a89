#pragma once
// REPSH bridge: the application domain hands the values of the sample-results report to the report
// code, one field per call, then asks for the report file; run control and the instrument domain
// enter errors in the error log. Called on the model thread with the data lock held.
// A call whose index lies outside its record array is ignored.
#include "SYS_Enums.h"

extern "C" {

// Records the energy-meter method and block and asks for the report file at the next write pass.
void REPSH_BRIDGE_CreateReport(SYS_EM_CALC_METHOD_t CalcMethod, bool bEnergyMeter);
// Makes nError the current error-log entry (a second call before the next write pass replaces it).
void REPSH_BRIDGE_ReportError(int nError);

void REPSH_BRIDGE_WriteInstSerial(int nVal);
void REPSH_BRIDGE_WriteCabinetPressure(double rVal);
void REPSH_BRIDGE_WriteCabinetTemperature(int nVal);
void REPSH_BRIDGE_WriteInstrumentError(int nVal);
void REPSH_BRIDGE_WriteAnyAppDisabled(bool nBool);
void REPSH_BRIDGE_WriteAnalysisCounter(int nVal);
void REPSH_BRIDGE_WriteSampleType(SYS_RUN_TYPE_t nVal);
void REPSH_BRIDGE_WriteCalibLevel(int nVal);
void REPSH_BRIDGE_WriteCalibStatus(SYS_CALIBRATION_STATUS_t p_CalibrationStatus);
void REPSH_BRIDGE_WriteCalibMethod(SYS_CALIBRATION_METHOD_t p_CalibrationMethod);
void REPSH_BRIDGE_WriteCalibError(bool nBool);
void REPSH_BRIDGE_WriteSamplingComputedSignal(int Channel, double rVal);  // Channel 0-5
void REPSH_BRIDGE_WriteDIStatus(int Channel, int nVal);                   // Channel 0-7
void REPSH_BRIDGE_WriteOverallVerfStatus(int nVal);
void REPSH_BRIDGE_WriteOverallAlarmStatus(int nVal);
void REPSH_BRIDGE_WriteAlarmIndexed(int Chan, bool nBool);  // Chan 0-37
void REPSH_BRIDGE_WriteStreamOK(int nVal);
// Peak setters: iPeak 0-99.
void REPSH_BRIDGE_WriteCompIndexMet(int iPeak, int nVal);
void REPSH_BRIDGE_WritePeakName(int iPeak, int nPos, int nVal);  // nPos 0-20; the low byte of nVal
void REPSH_BRIDGE_WriteChannel(int iPeak, int nVal);
void REPSH_BRIDGE_WriteRetention(int iPeak, double rVal);
void REPSH_BRIDGE_WriteArea(int iPeak, double rVal);
void REPSH_BRIDGE_WriteHeight(int iPeak, double rVal);
void REPSH_BRIDGE_WriteRawConc(int iPeak, double rVal);
void REPSH_BRIDGE_WriteNormConc(int iPeak, double rVal);
void REPSH_BRIDGE_WriteNewRF(int iPeak, double rVal);
void REPSH_BRIDGE_WriteCurrentRF(int iPeak, double rVal);
void REPSH_BRIDGE_WriteInitialRF(int iPeak, double rVal);
void REPSH_BRIDGE_WriteFieldCalibFactor(int iPeak, double rVal);
void REPSH_BRIDGE_WriteTotalPeaks(int nVal);
void REPSH_BRIDGE_WriteSumAreas(double rVal);
void REPSH_BRIDGE_WriteSumUnnormConc(double rVal);
void REPSH_BRIDGE_WriteBridge1Factor(double rVal);
void REPSH_BRIDGE_WriteGroupESTD(int iPeak, double rVal);  // group 0-9
void REPSH_BRIDGE_WriteGroupNorm(int iPeak, double rVal);  // group 0-9
void REPSH_BRIDGE_WriteSumEstimates(double rVal);
void REPSH_BRIDGE_WriteUnknownPeaks(int nVal);
void REPSH_BRIDGE_WriteIsStartupRun(int nVal);
void REPSH_BRIDGE_WriteActualStream(int nVal);
void REPSH_BRIDGE_WriteEMCompressibility(double rVal);
void REPSH_BRIDGE_WriteEMMolarMass(double rVal);
void REPSH_BRIDGE_WriteEMMolarRatio(double rVal);
void REPSH_BRIDGE_WriteEMWobbe(double rVal);
void REPSH_BRIDGE_WriteISOHs(double rVal);
void REPSH_BRIDGE_WriteISOHi(double rVal);
void REPSH_BRIDGE_WriteISOAbsDensity(double rVal);
void REPSH_BRIDGE_WriteISORelDensity(double rVal);
void REPSH_BRIDGE_WriteBTUHvAct(double rVal);
void REPSH_BRIDGE_WriteBTUHvDry(double rVal);
void REPSH_BRIDGE_WriteBTUHvWet(double rVal);
void REPSH_BRIDGE_WriteBTUSG(double rVal);
void REPSH_BRIDGE_WriteBTUDensitylbft3(double rVal);
void REPSH_BRIDGE_WriteBTUSpecVolume(double rVal);
void REPSH_BRIDGE_WriteStream(int nVal);
void REPSH_BRIDGE_WriteCalorificUnits(SYS_CALORIE_UNITS_t nVal);
void REPSH_BRIDGE_WriteCalorificUnits_BTU(SYS_CALORIE_UNITS_t nVal);
void REPSH_BRIDGE_WriteCalorificUnits_BTU_MASS(SYS_CALORIE_UNITS_t nVal);

}  // extern "C"
