/*
 * Carries calls from the model to the stored integration method, the run settings and the results
 * of the last run. A caller passes ints, reals and SYS_ enums; the body in PekrBridge.cpp puts
 * them in the accessor's order, and the accessor checks them and reads or writes. The bridge keeps
 * no state and adds no check, so a refused setter shows up as false and a failed read as the
 * accessor's own failure value. Argument order varies between operations, and swapped whole
 * numbers still compile, so a prototype and its body must change together.
 */
#pragma once
// The integrator shell's provided interface to the model's domains: each PEKRSH_BRIDGE_ operation
// calls one accessor of PekrAccessors.h, with the arguments in the order the model's generated
// callers pass them, and returns its result. The operations that run control already uses are
// declared in IntegratorServices.h (the contract); the task's operations live with the task.
#include "IntegratorServices.h"
#include "SYS_Enums.h"

// ---- Method settings -------------------------------------------------------------------------------
bool PEKRSH_BRIDGE_SetPEKROnOff(SYS_ON_OFF_t s_State);
// Channel first, then the type. Other setters in this header take the value first, so the order
// cannot be carried over from one to the next.
bool PEKRSH_BRIDGE_SetPEKRCalculationType(int s_Channel, SYS_CALCULATION_TYPE_t s_Type);
// Gives 0 both for a stored 0 and for a channel outside 1-4.
int PEKRSH_BRIDGE_GetPEKRCalculationType(int s_Channel);
// Answer first, channel second. An int does not convert to an enum by itself in C++, so swapped
// arguments are caught when the channel is passed as an int.
bool PEKRSH_BRIDGE_SetBlankBaselineSubtractYesNo(SYS_YES_NO_t s_Answer, int s_Channel);
int PEKRSH_BRIDGE_GetBlankBaselineSubtractYesNo(int s_Channel);

// ---- Core integration parameters -------------------------------------------------------------------
bool PEKRSH_BRIDGE_SetNoiseReductionParam(int s_Channel, int s_Value);
// The switch getters of this group give -1 when no value is available, so a plain non-zero test
// would take a failure for yes.
int PEKRSH_BRIDGE_GetNoiseReductionParam(int s_Channel);
bool PEKRSH_BRIDGE_SetUseRelativeThresholdParam(int s_Channel, int s_Value);
int PEKRSH_BRIDGE_GetUseRelativeThresholdParam(int s_Channel);
bool PEKRSH_BRIDGE_SetComputeBaselinesParam(int s_Channel, int s_Value);
int PEKRSH_BRIDGE_GetComputeBaselinesParam(int s_Channel);
// A value that is not finite is refused with false, and the stored one stays as it was.
bool PEKRSH_BRIDGE_SetSpikeReductionParam(int s_Channel, double s_Value);
double PEKRSH_BRIDGE_GetSpikeReductionParam(int s_Channel);
bool PEKRSH_BRIDGE_SetDeltaTimeParam(int s_Channel, double s_Time);
// In minutes. The failure value is 0.0, unlike the -1.0 of the spike and delay getters, so callers
// that divide by it have to test for 0.0 first.
double PEKRSH_BRIDGE_GetDeltaTimeParam(int s_Channel);
bool PEKRSH_BRIDGE_SetDelayTimeParam(int s_Channel, double s_Time);
double PEKRSH_BRIDGE_GetDelayTimeParam(int s_Channel);

// ---- Calibration method ----------------------------------------------------------------------------
bool PEKRSH_BRIDGE_SetResponseMode(int s_Channel, SYS_RESPONSE_MODE_t s_ResponseMode);
int PEKRSH_BRIDGE_GetResponseMode(int s_Channel);
// Type before channel, the reverse of SetResponseMode above.
bool PEKRSH_BRIDGE_SetCalibrationType(SYS_CALIBRATION_TYPE_t s_CalibrationType, int s_Channel);
int PEKRSH_BRIDGE_GetCalibrationType(int s_Channel);
bool PEKRSH_BRIDGE_SetNormalizeToYesNo(SYS_YES_NO_t s_Answer, int s_Channel);
int PEKRSH_BRIDGE_GetNormalizeToYesNo(int s_Channel);
// A whole-number percentage, so fractions cannot be passed.
bool PEKRSH_BRIDGE_SetNormalizeToPercentage(int s_Channel, int s_Percentage);
int PEKRSH_BRIDGE_GetNormalizeToPercentage(int s_Channel);
bool PEKRSH_BRIDGE_SetFactorType(int s_Channel, SYS_FACTOR_TYPE_t s_Factor);
int PEKRSH_BRIDGE_GetFactorType(int s_Channel);
bool PEKRSH_BRIDGE_SetUseRefYesNo(SYS_YES_NO_t s_Answer, int s_Channel);
int PEKRSH_BRIDGE_GetUseRefYesNo(int s_Channel);
// The one getter here that needs no channel among those read from the stored method: a single
// level count serves all channels. Gives -1 on failure.
int PEKRSH_BRIDGE_GetNumberLevels();
bool PEKRSH_BRIDGE_SetInverseRFYesNo(SYS_YES_NO_t s_Answer, int s_Channel);
// Cannot signal a failure separately, since 1 is also what a failed read returns.
int PEKRSH_BRIDGE_GetInverseRFYesNo(int s_Channel);
bool PEKRSH_BRIDGE_SetManCoefUpdateLock(int s_Channel, SYS_LOCK_UNLOCK_t s_State);
// Stays an int so that the failure value 255 can be told from a lock state.
int PEKRSH_BRIDGE_GetManCoefUpdateLock(int s_Channel);
// This and the replicate number below come from run settings in memory, so neither depends on a
// database read.
int PEKRSH_BRIDGE_GetTotalReplicates();
int PEKRSH_BRIDGE_GetReplicateNumber();

// ---- Timed-event table -----------------------------------------------------------------------------
bool PEKRSH_BRIDGE_PresetPeakEventTable(int s_Channel);
// Returns false once the channel has 30 steps, so a caller filling the table has to check each
// result.
bool PEKRSH_BRIDGE_AddPeakEventStep(int s_Channel);
int PEKRSH_BRIDGE_GetNumberOfEvents(int s_Channel);
// The time stands between channel and step. A caller who writes the step second gets it converted
// to a time without an error.
bool PEKRSH_BRIDGE_SetPeakEventTime(int s_Channel, double s_EventTime, int s_StepNumber);
// Step setters. Thresholds and the minimal area come over the bridge as whole numbers.
bool PEKRSH_BRIDGE_SetPeakWidth(int s_Channel, double s_PeakWidth, int s_StepNumber);
// The three threshold setters take the step second and the value last; the minimal-size, percent
// and skim setters below take the value second and the step last.
bool PEKRSH_BRIDGE_SetThreshold(int s_Channel, int s_StepNumber, int s_Threshold);
bool PEKRSH_BRIDGE_AddToThreshold(int s_Channel, int s_StepNumber, int s_Threshold);
bool PEKRSH_BRIDGE_SetSolventThreshold(int s_Channel, int s_StepNumber, int s_Threshold);
// A fraction is lost before the call: 12.7 passed by a caller arrives as 12 and is stored through
// the accessor as 12.0.
bool PEKRSH_BRIDGE_SetMinimalArea(int s_Channel, int s_MinimalArea, int s_StepNumber);
bool PEKRSH_BRIDGE_SetMinimalHeight(int s_Channel, int s_MinimalHeight, int s_StepNumber);
bool PEKRSH_BRIDGE_SetMinimalAreaPercent(int s_Channel, int s_Percent, int s_StepNumber);
bool PEKRSH_BRIDGE_SetMinimalHeightPercent(int s_Channel, int s_Percent, int s_StepNumber);
bool PEKRSH_BRIDGE_SetSkimRatio(int s_Channel, int s_Ratio, int s_StepNumber);
// Emptied because the setters that carry a value are declared by hand above, each with its own
// argument order. A new valued entry in the list therefore gets an accessor but no bridge form
// until one is written here and in PekrBridge.cpp.
#define PEKR_STEP_REAL(name)
#define PEKR_STEP_INT(name)
// Turns each valueless entry of the list into a prototype. PekrBridge.cpp expands the same list
// into the bodies, so adding a plain step to the list updates both.
#define PEKR_STEP_PLAIN(name) bool PEKRSH_BRIDGE_##name(int s_Channel, int s_StepNumber);
#include "PekrStepSetters.def"
#undef PEKR_STEP_REAL
#undef PEKR_STEP_INT
#undef PEKR_STEP_PLAIN
// Gives -1 for a step outside 1-30 as well as for a failed read.
int PEKRSH_BRIDGE_GetEventID(int s_Channel, int s_StepNumber);
double PEKRSH_BRIDGE_GetEventTime(int s_Channel, int s_StepNumber);
int PEKRSH_BRIDGE_GetEventIntegerValue(int s_Channel, int s_StepNumber);
double PEKRSH_BRIDGE_GetEventRealValue(int s_Channel, int s_StepNumber);

// ---- Peak-identification table ---------------------------------------------------------------------
bool PEKRSH_BRIDGE_PresetPeakIdentificationTable(int s_Channel);
// Returns false when the channel already has 30 entries.
bool PEKRSH_BRIDGE_AddPeakIdTableEntry(int s_Channel);
int PEKRSH_BRIDGE_GetNumberPeakTableEntries(int s_Channel);
bool PEKRSH_BRIDGE_SetReferenceMode(int s_Channel, int s_ReferenceMode);
int PEKRSH_BRIDGE_GetReferenceMode(int s_Channel);
// Sets one character per call, so a name takes up to 20 calls, with positions counted from 1. The
// entry comes last, unlike in the other setters of this table.
bool PEKRSH_BRIDGE_SetPeakName(int s_Channel, int s_CharPos, int s_Character, int s_EntryNumber);
int PEKRSH_BRIDGE_GetPeakName(int s_Channel, int s_CharPos, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetPeakRetentionTime(int s_Channel, int s_EntryNumber, double s_RetTime);
// The retention time set for a table entry (1-30), not a measured one; the measured times are
// under the core and peak results.
double PEKRSH_BRIDGE_GetPeakRetentionTime(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetWindowAbsolutePart(int s_Channel, int s_EntryNumber, double s_Minutes);
// Gives -1.0 on failure, which a caller must not add into a window width.
double PEKRSH_BRIDGE_GetWindowAbsolutePart(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetWindowPercentagePart(int s_Channel, int s_EntryNumber, int s_Percent);
int PEKRSH_BRIDGE_GetWindowPercentagePart(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetCalibratePeak(int s_Channel, int s_EntryNumber, int s_YesNo);
int PEKRSH_BRIDGE_GetCalibratePeak(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetReferencePeak(int s_Channel, int s_EntryNumber, int s_YesNo);
int PEKRSH_BRIDGE_GetReferencePeak(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetSelectPeakMode(int s_Channel, int s_EntryNumber, SYS_PEAK_MODE_t s_PeakMode);
int PEKRSH_BRIDGE_GetSelectPeakMode(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetRRTPeakNumber(int s_Channel, int s_PeakNumber);
// Gives -1 when no value is available, while the reference mode above gives 0.
int PEKRSH_BRIDGE_GetRRTPeakNumber(int s_Channel);
bool PEKRSH_BRIDGE_SetRetentionTimeUpdatePercent(int s_Channel, int s_Percent);
int PEKRSH_BRIDGE_GetRetentionTimeUpdatePercent(int s_Channel);

// ---- Calibration table -----------------------------------------------------------------------------
bool PEKRSH_BRIDGE_PresetCalibrationTable(int s_Channel);
bool PEKRSH_BRIDGE_AddCalibrationTableEntry(int s_Channel);
int PEKRSH_BRIDGE_GetNumberCalibrationTableEntries(int s_Channel);
// The entry comes before the level, and both are ints: quantity 2.5 for level 3 of entry 10 on
// channel 1 is (1, 10, 3, 2.5).
bool PEKRSH_BRIDGE_SetLevelQuantity(int s_Channel, int s_EntryNumber, int s_Level, double s_Quantity);
double PEKRSH_BRIDGE_GetLevelQuantity(int s_Channel, int s_EntryNumber, int s_Level);
bool PEKRSH_BRIDGE_SetManualRespFactor(int s_Channel, int s_EntryNumber, double s_Factor);
double PEKRSH_BRIDGE_GetManualRespFactor(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetInverseRFValue(int s_Channel, int s_EntryNumber, double s_RFValue);
double PEKRSH_BRIDGE_GetInverseRFValue(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetModel(int s_Channel, int s_EntryNumber, int s_Model);
// The model, origin, weighting and other-peak getters give 255 on failure, so a check for -1 does
// not catch it.
int PEKRSH_BRIDGE_GetModel(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetForceThruOriginYesNo(int s_Channel, int s_EntryNumber, SYS_YES_NO_t s_YesNo);
int PEKRSH_BRIDGE_GetForceThruOriginYesNo(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetWeightingModel(int s_Channel, int s_EntryNumber, int s_Model);
int PEKRSH_BRIDGE_GetWeightingModel(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetUseRespFactorFromOther(int s_Channel, int s_EntryNumber, int s_OtherPeakID);
int PEKRSH_BRIDGE_GetUseRespFactorFromOther(int s_Channel, int s_EntryNumber);
// Coefficient before entry here and for the cubic term, but after it for the intercept and
// quadratic terms. Both numeric types convert into each other, so a mistake compiles.
bool PEKRSH_BRIDGE_SetLinearCoef(int s_Channel, double s_Coef, int s_EntryNumber);
double PEKRSH_BRIDGE_GetLinearCoef(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetInterceptCoef(int s_Channel, int s_EntryNumber, double s_Intercept);
double PEKRSH_BRIDGE_GetInterceptCoef(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetQuadraticCoef(int s_Channel, int s_EntryNumber, double s_Term);
double PEKRSH_BRIDGE_GetQuadraticCoef(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetCubicCoef(int s_Channel, double s_Coef, int s_EntryNumber);
double PEKRSH_BRIDGE_GetCubicCoef(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetVerificationMinimumPercent(int s_Channel, int s_EntryNumber, int s_Minimum);
int PEKRSH_BRIDGE_GetVerificationMinimumPercent(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetVerificationMaximumPercent(int s_Channel, int s_EntryNumber, int s_Maximum);
int PEKRSH_BRIDGE_GetVerificationMaximumPercent(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetCalibrationCurveType(int s_Channel, int s_CurveType, int s_EntryNumber);
int PEKRSH_BRIDGE_GetCalibrationCurveType(int s_Channel, int s_EntryNumber);
bool PEKRSH_BRIDGE_SetUseManualResponseFactor(int s_Channel, int s_EntryNumber, SYS_YES_NO_t s_YesNo);
// Gives 1 on failure, which reads the same as a stored 1.
int PEKRSH_BRIDGE_GetUseManualResponseFactor(int s_Channel, int s_EntryNumber);
// Entry is a calibration-table entry (1-30), not a result peak.
double PEKRSH_BRIDGE_GetPeakInitialRF(int s_Channel, int s_EntryNumber);
// The failure value is 0.0 for this and its two neighbours, so a caller that divides by the factor
// has to test for zero.
double PEKRSH_BRIDGE_GetPeakCurrentRF(int s_Channel, int s_EntryNumber);
double PEKRSH_BRIDGE_GetFieldCalibrationFactor(int s_Channel, int s_EntryNumber);

// ---- Core results ----------------------------------------------------------------------------------
int PEKRSH_BRIDGE_GetNumberOfDetectedPeaks(int s_Channel);
double PEKRSH_BRIDGE_GetPeakStartTime(int s_Channel, int s_PeakNumber);
// The integration's own time for result peak 1-100. The peak results below have a separate getter,
// and the two are read through different accessors.
double PEKRSH_BRIDGE_GetCorePeakRetentionTime(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetPeakEndTime(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetCorePeakArea(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetCorePeakHeight(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetLeftInflexionPointTime(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetRightInflexionPointTime(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetNoise(int s_Channel);
int PEKRSH_BRIDGE_GetNumberLines(int s_Channel);
double PEKRSH_BRIDGE_GetLineStartTime(int s_Channel, int s_LineNumber);
double PEKRSH_BRIDGE_GetLineEndTime(int s_Channel, int s_LineNumber);
double PEKRSH_BRIDGE_GetLineStartValue(int s_Channel, int s_LineNumber);
double PEKRSH_BRIDGE_GetLineEndValue(int s_Channel, int s_LineNumber);
// The accessor's int is cast to the enum, so its failure value -1 arrives as a SYS_LINE_TYPE_t
// too.
SYS_LINE_TYPE_t PEKRSH_BRIDGE_GetLineType(int s_Channel, int s_LineNumber);
int PEKRSH_BRIDGE_GetBaselineIndex(int s_Channel, int s_PeakNumber);
int PEKRSH_BRIDGE_GetMotherPeakIndex(int s_Channel, int s_PeakNumber);

// ---- Peak results ----------------------------------------------------------------------------------
int PEKRSH_BRIDGE_GetNumberPeakResults(int s_Channel);
// Not capped, so it can exceed the 100 peaks that can be read; it is no loop limit for the peak
// getters below.
int PEKRSH_BRIDGE_GetNumPeaksDetected(int s_Channel);
int PEKRSH_BRIDGE_GetNumIdentifiedPeaksDetected(int s_Channel);
// Not a pure read, since it also updates the stored count. With 12 peaks detected and 9 identified
// it gives 3.
int PEKRSH_BRIDGE_GetNumUnIdentifiedPeaksDetected(int s_Channel);
double PEKRSH_BRIDGE_GetTotalAreaCalculatedForRun(int s_Channel);
double PEKRSH_BRIDGE_GetTotalHeightCalculatedForRun(int s_Channel);
double PEKRSH_BRIDGE_GetPeakArea(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetPeakHeight(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetPeakCalculatedAmount(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetPeakWidth(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetPeakRRT(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetPeakResultRetentionTime(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetPeakAsymmetry(int s_Channel, int s_PeakNumber);
// This and the next two factors belong to a result peak (1-100) and give -1.0 on failure, whereas
// the initial and current factors above belong to a table entry and give 0.0.
double PEKRSH_BRIDGE_GetPeakNewRF(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetPeakUsedRF(int s_Channel, int s_PeakNumber);
double PEKRSH_BRIDGE_GetPeakPreviousRF(int s_Channel, int s_PeakNumber);
int PEKRSH_BRIDGE_GetPeakSeparationCode(int s_Channel, int s_PeakNumber);
// The only getter in this group that returns an enum; the accessor's failure value -1 is cast
// along with the real answers.
SYS_YES_NO_t PEKRSH_BRIDGE_GetPeakIdentifiedYesNo(int s_Channel, int s_PeakNumber);
int PEKRSH_BRIDGE_GetPeakErrorOrExceptions(int s_Channel, int s_PeakNumber);
int PEKRSH_BRIDGE_GetResultsPeakIDTableIndex(int s_Channel, int s_PeakNumber);
// The accessor returns an int, widened here to a real, so a failure reads as -1.0 and the result
// has no fractional part.
double PEKRSH_BRIDGE_GetVerificationResults(int s_Channel, int s_PeakNumber);
// Gives 0.0 for valid arguments and -1.0 otherwise, so it does not tell a caller whether the run
// had errors.
double PEKRSH_BRIDGE_GetRunErrorsOrExceptions(int s_Channel, int s_PeakNumber);
int PEKRSH_BRIDGE_GetTotalRunErrorsOrExceptions(int s_Channel);
bool PEKRSH_BRIDGE_GetOverallCalibAlarm();
// Takes a peak-table entry (1-30), not a peak number. If entry 4 was found as result peak 7,
// passing 4 gives the area of peak 7; 0.0 can mean that entry 4 was not found.
double PEKRSH_BRIDGE_GetPeakAreaIndexed(int s_Channel, int s_EntryNumber);
double PEKRSH_BRIDGE_GetPeakHeightIndexed(int s_Channel, int s_EntryNumber);
double PEKRSH_BRIDGE_GetPeakCalculatedAmountIndexed(int s_Channel, int s_EntryNumber);
// In seconds, while window parts and the delta time are in minutes: 90.0 here is 1.5 minutes.
double PEKRSH_BRIDGE_GetPeakResultRetentionTimeIndexed(int s_Channel, int s_EntryNumber);
