#pragma once
// The integrator shell's accessors: the stored integration method (parameter database items
// 167-269) and the results of the last run. Readers never fail: out of range, or when the database
// read fails, a getter returns its documented failure value (-1, -1.0, 0, 0.0, 1 or 255, as
// noted per group); callers treat that value as "no value available". Setters return false and
// write nothing for a bad argument, a non-finite real, or a failed write.
//
// Ranges: channel 1-4; step, peak-table entry and calibration entry 1-30; result peak and line
// 1-100; calibration point 1-80; level 1-8; name character 1-20.
//
// Peak counts, three of them on purpose:
// - GetNumberPeakResults: stored peaks (at most 99), reported as 100 when larger;
// - GetNumberOfDetectedPeaks: the stored count as it is;
// - GetNumPeaksDetected: the integration's full count, not capped.
// GetNumberLines gives the integration's full line count; lines above 100 read the failure value.
#include "IntegratorServices.h"

// ---- Method settings (failure: false, 0) ---------------------------------------------------------
bool SetPEKROnOff(int state);
int GetPEKROnOff();
bool SetPEKRRunType(int runType);
int GetPEKRRunType();
bool SetPEKRCalculationType(int channel, int calculationType);
int GetPEKRCalculationType(int channel);
bool SetBlankBaselineSubtractYesNo(int channel, int answer);
int GetBlankBaselineSubtractYesNo(int channel);

// ---- Core integration parameters (failure: false, -1 / -1.0; GetDeltaTimeParam 0.0) ------------
bool SetNoiseReductionParam(int channel, int yesNo);
int GetNoiseReductionParam(int channel);
bool SetUseRelativeThresholdParam(int channel, int yesNo);
int GetUseRelativeThresholdParam(int channel);
bool SetComputeBaselinesParam(int channel, int yesNo);
int GetComputeBaselinesParam(int channel);
bool SetSpikeReductionParam(int channel, double factor);
double GetSpikeReductionParam(int channel);
bool SetDeltaTimeParam(int channel, double deltaTime);
// 1/6000 minutes in place of a stored value of 0 or less.
double GetDeltaTimeParam(int channel);
bool SetDelayTimeParam(int channel, double delayTime);
double GetDelayTimeParam(int channel);

// ---- Calibration method ---------------------------------------------------------------------------
bool SetResponseMode(int channel, int responseMode);      // -1
int GetResponseMode(int channel);
bool SetCalibrationType(int channel, int type);           // -1
int GetCalibrationType(int channel);
bool SetNormalizeToYesNo(int channel, int answer);        // -1
int GetNormalizeToYesNo(int channel);
bool SetNormalizeToPercentage(int channel, int percentage);  // -1
int GetNormalizeToPercentage(int channel);
bool SetFactorType(int channel, int factorType);          // -1
int GetFactorType(int channel);
bool SetUseRefYesNo(int channel, int useRef);             // -1
int GetUseRefYesNo(int channel);
bool SetNumberLevels(int numberLevels);                   // -1
int GetNumberLevels();
bool SetInverseRFYesNo(int channel, int inverseRFYesNo);  // 1
int GetInverseRFYesNo(int channel);
bool SetManCoefUpdateLock(int channel, int answer);       // 255
int GetManCoefUpdateLock(int channel);
bool SetRFUnknownPeaks(int channel, double answer);       // -1.0
double GetRFUnknownPeaks(int channel);
bool SetInitialRFMode(int modeOnOff);                     // 0
int GetInitialRFMode();
bool SetCalibAlarmMode(int modeOnOff);                    // 0
int GetCalibAlarmMode();
bool SetCalibTotalLevels(int nTotalCalibLevels);          // 0
int GetCalibTotalLevels();
bool SetRunTypeRetUpdate(int runType);                    // 0
int GetRunTypeRetUpdate();
bool SetRelativRwLimit(double aRelativRwLimit);           // 0.0
double GetRelativRwLimit();
bool SetCalibrationMethod(int iValue);                    // 0
int GetCalibrationMethod();
bool SetInitialRFCheckPerc(int channel, int nPeak, int percent);  // 0
int GetInitialRFCheckPerc(int channel, int nPeak);
bool SetCurrentRFCheckPerc(int channel, int nPeak, int percent);  // 0
int GetCurrentRFCheckPerc(int channel, int nPeak);
// Run settings in memory: plain stores, always true.
bool SetRFCalcType(int nRFCalcMode);
int GetRFCalcType();
bool SetTotalReplicates(int iValue);
int GetTotalReplicates();
bool SetReplicateNumber(int iValue);
int GetReplicateNumber();
bool SetGOSTCalibrationRunCycle(int iValue);
int GetGOSTCalibrationRunCycle();
bool SetGOSTCalibrationAccepted(int acceptedOnOff);
int GetGOSTCalibrationAccepted();
bool SetCalibrationStatus(int nStatus);
int GetCalibrationStatus();

// ---- Timed-event table (failure: false, -1 / -1.0) ------------------------------------------------
bool PresetPeakEventTable(int channel);
// Refused when the table already holds 30 steps.
bool AddPeakEventStep(int channel);
// The stored count, clamped to 0-30.
int GetNumberOfEvents(int channel);
bool SetPeakEventTime(int channel, int entryNumber, double eventTime);
int GetEventID(int channel, int entryNumber);
double GetEventTime(int channel, int entryNumber);
int GetEventIntegerValue(int channel, int entryNumber);
double GetEventRealValue(int channel, int entryNumber);

// The 51 step setters, in the order of the PC's numbered list.
#define PEKR_STEP_REAL(name) bool name(int channel, int entryNumber, double value);
#define PEKR_STEP_INT(name) bool name(int channel, int entryNumber, int value);
#define PEKR_STEP_PLAIN(name) bool name(int channel, int entryNumber);
#include "PekrStepSetters.def"
#undef PEKR_STEP_REAL
#undef PEKR_STEP_INT
#undef PEKR_STEP_PLAIN

// ---- Peak-identification table --------------------------------------------------------------------
// Also clears the identification of the channel's 100 result peaks, whatever the write returned.
bool PresetPeakIdentificationTable(int channel);
bool AddPeakIdTableEntry(int channel);  // refused at 30 entries
int GetNumberPeakTableEntries(int channel);  // clamped to 0-30; -1
bool SetReferenceMode(int channel, int refMode);  // 0
int GetReferenceMode(int channel);
bool SetPeakName(int channel, int entryNumber, int charPosition, int charCode);  // 0
int GetPeakName(int channel, int entryNumber, int charNum);
bool SetPeakRetentionTime(int channel, int entryNumber, double retentionTime);  // -1.0
double GetPeakRetentionTime(int channel, int entryNumber);
bool SetWindowAbsolutePart(int channel, int entryNumber, double absPart);  // -1.0
double GetWindowAbsolutePart(int channel, int entryNumber);
bool SetWindowPercentagePart(int channel, int entryNumber, int percentPart);  // -1
int GetWindowPercentagePart(int channel, int entryNumber);
bool SetCalibratePeak(int channel, int entryNumber, int calibrateYesNo);  // 0
int GetCalibratePeak(int channel, int entryNumber);
bool SetReferencePeak(int channel, int entryNumber, int refPeakYesNo);  // 0
int GetReferencePeak(int channel, int entryNumber);
bool SetSelectPeakMode(int channel, int entryNumber, int selPeakMode);  // 0
int GetSelectPeakMode(int channel, int entryNumber);
bool SetRRTPeakNumber(int channel, int peakNumber);  // -1
int GetRRTPeakNumber(int channel);
bool SetRetentionTimeUpdatePercent(int channel, int percent);  // -1
int GetRetentionTimeUpdatePercent(int channel);
// GOST expected-uncertainty coefficients (getter failure 0.0).
bool SetGOSTExpectedUncertaintyMeasurementCoeffA(int channel, int peaknr, double coeff);
double GetGOSTExpectedUncertaintyMeasurementCoeffA(int channel, int peaknr);
bool SetGOSTExpectedUncertaintyMeasurementCoeffB(int channel, int peaknr, double coeff);
double GetGOSTExpectedUncertaintyMeasurementCoeffB(int channel, int peaknr);
bool SetGOSTExpectedUncertaintyMetrologyCoeffA(int channel, int peaknr, double coeff);
double GetGOSTExpectedUncertaintyMetrologyCoeffA(int channel, int peaknr);
bool SetGOSTExpectedUncertaintyMetrologyCoeffB(int channel, int peaknr, double coeff);
double GetGOSTExpectedUncertaintyMetrologyCoeffB(int channel, int peaknr);

// ---- Calibration table ----------------------------------------------------------------------------
// Point counts of entries 1-30 to 0 (their results ignored), then 0 entries.
bool PresetCalibrationTable(int channel);
bool ClearNumberCalibrationTableEntries(int channel);
bool AddCalibrationTableEntry(int channel);  // refused at 30 entries
int GetNumberCalibrationTableEntries(int channel);  // clamped to 0-30; -1
bool SetLevelQuantity(int channel, int entryNumber, int level, double quantity);  // -1.0
double GetLevelQuantity(int channel, int entryNumber, int level);
bool SetManualRespFactor(int channel, int entryNumber, double factor);  // -1.0
double GetManualRespFactor(int channel, int entryNumber);
bool SetInverseRFValue(int channel, int entryNumber, double value);  // -1.0
double GetInverseRFValue(int channel, int entryNumber);
bool SetModel(int channel, int entryNumber, int model);  // 255
int GetModel(int channel, int entryNumber);
bool SetForceThruOriginYesNo(int channel, int entryNumber, int yesNo);  // 255
int GetForceThruOriginYesNo(int channel, int entryNumber);
bool SetWeightingModel(int channel, int entryNumber, int model);  // 255
int GetWeightingModel(int channel, int entryNumber);
bool SetUseRespFactorFromOther(int channel, int entryNumber, int otherPeak);  // 255
int GetUseRespFactorFromOther(int channel, int entryNumber);
bool SetLinearCoef(int channel, int entryNumber, double coef);  // -1.0
double GetLinearCoef(int channel, int entryNumber);
bool SetInterceptCoef(int channel, int entryNumber, double coef);  // -1.0
double GetInterceptCoef(int channel, int entryNumber);
bool SetQuadraticCoef(int channel, int entryNumber, double coef);  // -1.0
double GetQuadraticCoef(int channel, int entryNumber);
bool SetCubicCoef(int channel, int entryNumber, double coef);  // -1.0
double GetCubicCoef(int channel, int entryNumber);
bool SetVerificationMinimumPercent(int channel, int entryNumber, int minimum);  // 255
int GetVerificationMinimumPercent(int channel, int entryNumber);
bool SetVerificationMaximumPercent(int channel, int entryNumber, int maximum);  // 255
int GetVerificationMaximumPercent(int channel, int entryNumber);
bool SetCalibrationCurveType(int channel, int entryNumber, int curveType);  // 255
int GetCalibrationCurveType(int channel, int entryNumber);
bool SetUseManualResponseFactor(int channel, int entryNumber, int yesNo);  // 1
int GetUseManualResponseFactor(int channel, int entryNumber);
// Response factors of an entry (getter failure 0.0).
bool SetInitialRF(int channel, int peaknr, double initialRF);
double GetInitialRF(int channel, int peaknr);
bool SetCurrentRF(int channel, int peaknr, double currentRF);
double GetCurrentRF(int channel, int peaknr);
bool SetFieldCalibFactor(int channel, int peaknr, double factor);
double GetFieldCalibFactor(int channel, int peaknr);
bool SetRelativeRF(int channel, int peaknr, double relativeRF);
double GetRelativeRF(int channel, int peaknr);

// ---- Calibration points ---------------------------------------------------------------------------
int GetNumberCalibrationSamples(int channel, int entryNumber);  // -1
// 0 <= sampleNumber <= 80; logs its arguments at debug level after the check.
bool SetTotalCalibrationPoints(int channel, int entryNumber, int sampleNumber);
bool DecrementNumberCalibrationSamples(int channel, int entryNumber);
// Appends one point: X, Y and level first, then the new count.
bool SetCalibrationPointXandY(int channel, int entryNumber, double x, double y, int nLevel);
bool SetCalibrationPointX(int channel, int entryNumber, int sampleNumber, double x);
bool SetCalibrationPointY(int channel, int entryNumber, int sampleNumber, double y);
bool SetCalibrationPointLevel(int channel, int entryNumber, int sampleNumber, int nLevel);
double GetCalibrationPointX(int channel, int entryNumber, int sampleNumber);  // -1.0
double GetCalibrationPointY(int channel, int entryNumber, int sampleNumber);  // -1.0
int GetCalibrationPointLevel(int channel, int entryNumber, int sampleNumber);  // 0

// ---- Result store, writes (result peak 1-100; true after the write) --------------------------------
bool SetNewRF(int channel, int entryNumber, double newRF);
bool SetUsedRF(int channel, int entryNumber, double usedRF);
bool SetPreviousRF(int channel, int entryNumber, double prevRF);
// Quantity and CalculatedAmount.
bool SetQuantity(int channel, int entryNumber, double quantity);
bool SetCalibPeakAlarm(int channel, int entryNumber, bool initAlarm, bool curAlarm);
bool SetCalibPeakRwAlarm(int channel, int entryNumber, bool rwAlarm);
void SetOverallCalibAlarm(bool bAlarm);

// ---- Core results ---------------------------------------------------------------------------------
int GetNumberOfDetectedPeaks(int channel);  // -1
double GetPeakStartTime(int channel, int entryNumber);  // -1.0 for these seven
double GetCorePeakRetentionTime(int channel, int entryNumber);
double GetPeakEndTime(int channel, int entryNumber);
double GetCorePeakArea(int channel, int entryNumber);
double GetCorePeakHeight(int channel, int entryNumber);
double GetLeftInflexionPointTime(int channel, int entryNumber);
double GetRightInflexionPointTime(int channel, int entryNumber);
double GetNoise(int channel);  // -1.0
int GetNumberLines(int channel);  // -1
double GetLineStartTime(int channel, int lineNumber);  // -1.0 for these four
double GetLineEndTime(int channel, int lineNumber);
double GetLineStartValue(int channel, int lineNumber);
double GetLineEndValue(int channel, int lineNumber);
int GetLineType(int channel, int lineNumber);  // -1
int GetPeakBaselineIndex(int channel, int entryNumber);  // -1
int GetMotherPeakIndex(int channel, int entryNumber);  // -1

// ---- Peak results ---------------------------------------------------------------------------------
int GetNumberPeakResults(int channel);  // -1
int GetNumPeaksDetected(int channel);   // -1
int GetNumIdentifiedPeaksDetected(int channel);  // -1
// Detected less identified; also keeps the stored field up to date. 0 when nothing was detected.
int GetNumUnIdentifiedPeaksDetected(int channel);
double GetTotalAreaCalculatedForRun(int channel);   // -1.0
double GetTotalHeightCalculatedForRun(int channel);  // -1.0
double GetPeakArea(int channel, int entryNumber);    // -1.0 for these fourteen
double GetPeakHeight(int channel, int entryNumber);
double GetPeakCalculatedAmount(int channel, int entryNumber);
double GetPeakWidth(int channel, int entryNumber);
double GetPeakRRT(int channel, int entryNumber);
double GetPeakResultRetentionTime(int channel, int entryNumber);
double GetPeakAsymmetry(int channel, int entryNumber);
double GetQuantity(int channel, int entryNumber);
double GetNewRF(int channel, int entryNumber);
double GetUsedRF(int channel, int entryNumber);
double GetPreviousRF(int channel, int entryNumber);
double GetRetWindowLeft(int channel, int entryNumber);
double GetRetWindowRight(int channel, int entryNumber);
double GetRetWindowShift(int channel, int entryNumber);
int GetPeakSeparationCode(int channel, int entryNumber);  // -1 for these four
int GetPeakIdentifiedYesNo(int channel, int entryNumber);
int GetPeakErrorOrExceptions(int channel, int entryNumber);
int GetResultsPeakIDTableIndex(int channel, int entryNumber);
int GetVerificationResults(int channel, int entryNumber);  // -1
int GetRunErrorsOrExceptions(int channel, int entryNumber);  // always 0; -1
int GetTotalRunErrorsOrExceptions(int channel);  // always 0; -1
// 1 initial-RF, 2 current-RF, 4 retention-window alarm; -1.
int GetCalibPeakAlarm(int channel, int entryNumber);
bool GetOverallCalibAlarm();
double GetTotalMethodWindows(int channel);  // -1.0
double GetMethodRetWindowLeft(int channel, int entryNumber);   // window 1-100; -1.0
double GetMethodRetWindowRight(int channel, int entryNumber);  // -1.0
// 1-based result peak identified as peak-table entry nMethodIndex (1-30), or 0.
int GetResultPeakWithIndexNumber(int channel, int nMethodIndex);
// Value of the result peak identified as peak-table entry entryNumber; 0.0 when none.
double GetPeakAreaIndexed(int channel, int entryNumber);
double GetPeakHeightIndexed(int channel, int entryNumber);
double GetPeakCalculatedAmountIndexed(int channel, int entryNumber);
double GetPeakAsymIndexed(int channel, int entryNumber);
// As above, in seconds.
double GetPeakResultRetentionTimeIndexed(int channel, int entryNumber);
double GetPeakWidthIndexed(int channel, int entryNumber);
double GetPeakStartIndexed(int channel, int entryNumber);
double GetPeakEndIndexed(int channel, int entryNumber);

// The default method; a failed write is logged and the rest is still written.
void PresetPEKRMethod();
