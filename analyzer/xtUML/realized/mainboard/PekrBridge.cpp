// The bridge forms: one accessor each, arguments reordered or converted where the model passes them
// differently.
#include "PekrBridge.h"

#include "PekrAccessors.h"

// Forms with the accessor's own argument order.
#define PEKR_SAME0(R, name) \
  R PEKRSH_BRIDGE_##name() { return static_cast<R>(name()); }
// The cast matters where the accessor's type differs from R, such as an int handed back as an
// enum. The parameter is a plain int, so setters that take an enum are written out or use a macro
// with a type argument; otherwise the body would belong to a different overload from the one the
// header declares.
#define PEKR_SAME1(R, name) \
  R PEKRSH_BRIDGE_##name(int a) { return static_cast<R>(name(a)); }
// Fits only two ints in the accessor's order. A real passed through it would lose its fraction,
// 0.5 becoming 0, and a swapped pair would compile and address the wrong channel or row.
#define PEKR_SAME2(R, name) \
  R PEKRSH_BRIDGE_##name(int a, int b) { return static_cast<R>(name(a, b)); }
// Forms under another name.
#define PEKR_RENAMED2(R, bridge, name) \
  R PEKRSH_BRIDGE_##bridge(int a, int b) { return static_cast<R>(name(a, b)); }

// ---- Contract forms used by run control --------------------------------------------------------------
SYS_ON_OFF_t PEKRSH_BRIDGE_GetPEKROnOff() { return static_cast<SYS_ON_OFF_t>(GetPEKROnOff()); }
// The enum converts to int without a cast, and the accessor's bool comes back as 1 when stored or
// 0 when refused or failed. The other int setters in this group report the same way.
int PEKRSH_BRIDGE_SetPEKRRunType(SYS_RUN_TYPE_t runType) { return SetPEKRRunType(runType); }
// A failed read gives 0, which is cast just like a stored 0, so the caller cannot tell the two
// apart.
SYS_RUN_TYPE_t PEKRSH_BRIDGE_GetPEKRRunType() { return static_cast<SYS_RUN_TYPE_t>(GetPEKRRunType()); }
int PEKRSH_BRIDGE_SetNumberLevels(int levels) { return SetNumberLevels(levels); }
// Goes to a setting held in memory rather than to the parameter database, so the result is 1
// whatever value is passed.
int PEKRSH_BRIDGE_SetRFCalcType(SYS_RFCALCTYPE_t calcType) { return SetRFCalcType(calcType); }
SYS_RFCALCTYPE_t PEKRSH_BRIDGE_GetRFCalcType() { return static_cast<SYS_RFCALCTYPE_t>(GetRFCalcType()); }
int PEKRSH_BRIDGE_SetTotalReplicates(int replicates) { return SetTotalReplicates(replicates); }
int PEKRSH_BRIDGE_SetReplicateNumber(int replicate) { return SetReplicateNumber(replicate); }
// The accessor's name says RunCycle where the bridge says Cycle. The number passes unchanged, and
// as a plain memory store the call returns 1.
int PEKRSH_BRIDGE_SetGOSTCalibrationCycle(int cycleNr) { return SetGOSTCalibrationRunCycle(cycleNr); }
SYS_CALIBRATION_METHOD_t PEKRSH_BRIDGE_GetCalibrationMethod() {
  // The cast does not check that the number is a known enumerator. A failed database read arrives
  // here as 0.
  return static_cast<SYS_CALIBRATION_METHOD_t>(GetCalibrationMethod());
}
SYS_CALIBRATION_STATUS_t PEKRSH_BRIDGE_GetCalibrationStatus() {
  // Read from memory, so unlike the calibration method above there is no failure value to allow
  // for.
  return static_cast<SYS_CALIBRATION_STATUS_t>(GetCalibrationStatus());
}
// Any non-zero stored number counts as accepted, so 1 and 2 both give true.
bool PEKRSH_BRIDGE_GetGOSTCalibrationAccepted() { return GetGOSTCalibrationAccepted() != 0; }
// Bridge and accessor order the words of this name differently. The result stays an int instead of
// SYS_RUN_TYPE_t, and 0 also stands for a failed read.
int PEKRSH_BRIDGE_GetRetUpdateRunType() { return GetRunTypeRetUpdate(); }

// ---- Method settings -------------------------------------------------------------------------------
bool PEKRSH_BRIDGE_SetPEKROnOff(SYS_ON_OFF_t s_State) { return SetPEKROnOff(s_State); }
bool PEKRSH_BRIDGE_SetPEKRCalculationType(int s_Channel, SYS_CALCULATION_TYPE_t s_Type) {
  return SetPEKRCalculationType(s_Channel, s_Type);
}
PEKR_SAME1(int, GetPEKRCalculationType)
bool PEKRSH_BRIDGE_SetBlankBaselineSubtractYesNo(SYS_YES_NO_t s_Answer, int s_Channel) {
  // The model passes the answer first, the accessor wants the channel first. Both convert to int,
  // so a missing swap would still compile: answer 1 for channel 3 must become (3, 1), while (1, 3)
  // would address channel 1.
  return SetBlankBaselineSubtractYesNo(s_Channel, s_Answer);
}
PEKR_SAME1(int, GetBlankBaselineSubtractYesNo)

// ---- Core integration parameters -------------------------------------------------------------------
PEKR_SAME2(bool, SetNoiseReductionParam)
PEKR_SAME1(int, GetNoiseReductionParam)
PEKR_SAME2(bool, SetUseRelativeThresholdParam)
PEKR_SAME1(int, GetUseRelativeThresholdParam)
PEKR_SAME2(bool, SetComputeBaselinesParam)
PEKR_SAME1(int, GetComputeBaselinesParam)
bool PEKRSH_BRIDGE_SetSpikeReductionParam(int s_Channel, double s_Value) {
  // Written out because the value is real; PEKR_SAME2 would take it as an int and cut 0.5 to 0.
  return SetSpikeReductionParam(s_Channel, s_Value);
}
PEKR_SAME1(double, GetSpikeReductionParam)
bool PEKRSH_BRIDGE_SetDeltaTimeParam(int s_Channel, double s_Time) { return SetDeltaTimeParam(s_Channel, s_Time); }
// A stored 0 comes back as 1/6000 minutes, which is 10 ms, so a result of 0.0 means that no value
// could be read.
PEKR_SAME1(double, GetDeltaTimeParam)
bool PEKRSH_BRIDGE_SetDelayTimeParam(int s_Channel, double s_Time) { return SetDelayTimeParam(s_Channel, s_Time); }
PEKR_SAME1(double, GetDelayTimeParam)

// ---- Calibration method ----------------------------------------------------------------------------
bool PEKRSH_BRIDGE_SetResponseMode(int s_Channel, SYS_RESPONSE_MODE_t s_ResponseMode) {
  return SetResponseMode(s_Channel, s_ResponseMode);
}
PEKR_SAME1(int, GetResponseMode)
bool PEKRSH_BRIDGE_SetCalibrationType(SYS_CALIBRATION_TYPE_t s_CalibrationType, int s_Channel) {
  // Type and channel change places here: type 2 for channel 4 goes on as (4, 2).
  return SetCalibrationType(s_Channel, s_CalibrationType);
}
PEKR_SAME1(int, GetCalibrationType)
bool PEKRSH_BRIDGE_SetNormalizeToYesNo(SYS_YES_NO_t s_Answer, int s_Channel) {
  return SetNormalizeToYesNo(s_Channel, s_Answer);
}
// Returned as an int rather than as SYS_YES_NO_t, which lets the failure value -1 through
// unchanged.
PEKR_SAME1(int, GetNormalizeToYesNo)
PEKR_SAME2(bool, SetNormalizeToPercentage)
PEKR_SAME1(int, GetNormalizeToPercentage)
bool PEKRSH_BRIDGE_SetFactorType(int s_Channel, SYS_FACTOR_TYPE_t s_Factor) { return SetFactorType(s_Channel, s_Factor); }
PEKR_SAME1(int, GetFactorType)
bool PEKRSH_BRIDGE_SetUseRefYesNo(SYS_YES_NO_t s_Answer, int s_Channel) { return SetUseRefYesNo(s_Channel, s_Answer); }
PEKR_SAME1(int, GetUseRefYesNo)
PEKR_SAME0(int, GetNumberLevels)
bool PEKRSH_BRIDGE_SetInverseRFYesNo(SYS_YES_NO_t s_Answer, int s_Channel) {
  return SetInverseRFYesNo(s_Channel, s_Answer);
}
// The failure value is 1 here, not -1, so a failed read looks the same as a stored 1.
PEKR_SAME1(int, GetInverseRFYesNo)
bool PEKRSH_BRIDGE_SetManCoefUpdateLock(int s_Channel, SYS_LOCK_UNLOCK_t s_State) {
  return SetManCoefUpdateLock(s_Channel, s_State);
}
// A failed read gives 255 here, where most getters of this group give -1; a test for a negative
// result would miss it.
PEKR_SAME1(int, GetManCoefUpdateLock)
PEKR_SAME0(int, GetTotalReplicates)
PEKR_SAME0(int, GetReplicateNumber)

// ---- Timed-event table -----------------------------------------------------------------------------
PEKR_SAME1(bool, PresetPeakEventTable)
PEKR_SAME1(bool, AddPeakEventStep)
PEKR_SAME1(int, GetNumberOfEvents)
bool PEKRSH_BRIDGE_SetPeakEventTime(int s_Channel, double s_EventTime, int s_StepNumber) {
  // The real value arrives between two ints, and a missing reorder would convert silently. Channel
  // 2, time 1.5, step 3 must go on as (2, 3, 1.5); passed straight through it would mean step 1 at
  // time 3.0.
  return SetPeakEventTime(s_Channel, s_StepNumber, s_EventTime);
}
bool PEKRSH_BRIDGE_SetPeakWidth(int s_Channel, double s_PeakWidth, int s_StepNumber) {
  // Takes the value before the step, like the time form above, and keeps it real. The two macros
  // below cannot serve, because they receive the value as an int.
  return SetPeakWidth(s_Channel, s_StepNumber, s_PeakWidth);
}
// Value after the step number, converted to a real.
#define PEKR_STEP_VALUE_LAST(name)                                           \
  bool PEKRSH_BRIDGE_##name(int s_Channel, int s_StepNumber, int s_Value) {  \
    return name(s_Channel, s_StepNumber, static_cast<double>(s_Value));      \
  }
// Value before the step number.
#define PEKR_STEP_VALUE_MIDDLE(name, Type)                                   \
  bool PEKRSH_BRIDGE_##name(int s_Channel, int s_Value, int s_StepNumber) {  \
    return name(s_Channel, s_StepNumber, static_cast<Type>(s_Value));        \
  }
// The two macros give the same three-int signature with different meanings, so picking the wrong
// one compiles. SetThreshold(1, 4, 200) means step 4 and goes on as (1, 4, 200.0);
// SetMinimalArea(1, 200, 4) also means step 4 and goes on as (1, 4, 200.0).
PEKR_STEP_VALUE_LAST(SetThreshold)
PEKR_STEP_VALUE_LAST(AddToThreshold)
PEKR_STEP_VALUE_LAST(SetSolventThreshold)
PEKR_STEP_VALUE_MIDDLE(SetMinimalArea, double)
PEKR_STEP_VALUE_MIDDLE(SetMinimalHeight, int)
PEKR_STEP_VALUE_MIDDLE(SetMinimalAreaPercent, int)
PEKR_STEP_VALUE_MIDDLE(SetMinimalHeightPercent, int)
PEKR_STEP_VALUE_MIDDLE(SetSkimRatio, int)
#undef PEKR_STEP_VALUE_LAST
#undef PEKR_STEP_VALUE_MIDDLE
#define PEKR_STEP_REAL(name)
#define PEKR_STEP_INT(name)
#define PEKR_STEP_PLAIN(name) PEKR_SAME2(bool, name)
#include "PekrStepSetters.def"
#undef PEKR_STEP_REAL
#undef PEKR_STEP_INT
#undef PEKR_STEP_PLAIN
PEKR_SAME2(int, GetEventID)
PEKR_SAME2(double, GetEventTime)
PEKR_SAME2(int, GetEventIntegerValue)
PEKR_SAME2(double, GetEventRealValue)

// ---- Peak-identification table ---------------------------------------------------------------------
PEKR_SAME1(bool, PresetPeakIdentificationTable)
PEKR_SAME1(bool, AddPeakIdTableEntry)
PEKR_SAME1(int, GetNumberPeakTableEntries)
PEKR_SAME2(bool, SetReferenceMode)
PEKR_SAME1(int, GetReferenceMode)
bool PEKRSH_BRIDGE_SetPeakName(int s_Channel, int s_CharPos, int s_Character, int s_EntryNumber) {
  // All four arguments are ints, so only this line keeps them apart. Channel 1, position 2, code
  // 65, entry 5 goes on as (1, 5, 2, 65).
  return SetPeakName(s_Channel, s_EntryNumber, s_CharPos, s_Character);
}
int PEKRSH_BRIDGE_GetPeakName(int s_Channel, int s_CharPos, int s_EntryNumber) {
  // Position and entry change places, matching the setter: (1, 2, 5) reads character 2 of entry 5
  // through (1, 5, 2).
  return GetPeakName(s_Channel, s_EntryNumber, s_CharPos);
}
// Row setters in the accessor's order: (channel, entry, value).
#define PEKR_ROW_SET(name, Type) \
  bool PEKRSH_BRIDGE_##name(int s_Channel, int s_EntryNumber, Type v) { return name(s_Channel, s_EntryNumber, v); }
// The type argument has to match the header's parameter exactly, be it int, double or an enum,
// because it is part of the signature. A mismatch would define another overload and leave the
// declared one without a body, which shows up only when a caller is linked.
PEKR_ROW_SET(SetPeakRetentionTime, double)
PEKR_SAME2(double, GetPeakRetentionTime)
PEKR_ROW_SET(SetWindowAbsolutePart, double)
PEKR_SAME2(double, GetWindowAbsolutePart)
PEKR_ROW_SET(SetWindowPercentagePart, int)
PEKR_SAME2(int, GetWindowPercentagePart)
PEKR_ROW_SET(SetCalibratePeak, int)
PEKR_SAME2(int, GetCalibratePeak)
PEKR_ROW_SET(SetReferencePeak, int)
PEKR_SAME2(int, GetReferencePeak)
PEKR_ROW_SET(SetSelectPeakMode, SYS_PEAK_MODE_t)
PEKR_SAME2(int, GetSelectPeakMode)
PEKR_SAME2(bool, SetRRTPeakNumber)
PEKR_SAME1(int, GetRRTPeakNumber)
PEKR_SAME2(bool, SetRetentionTimeUpdatePercent)
PEKR_SAME1(int, GetRetentionTimeUpdatePercent)

// ---- Calibration table -----------------------------------------------------------------------------
PEKR_SAME1(bool, PresetCalibrationTable)
PEKR_SAME1(bool, AddCalibrationTableEntry)
PEKR_SAME1(int, GetNumberCalibrationTableEntries)
bool PEKRSH_BRIDGE_SetLevelQuantity(int s_Channel, int s_EntryNumber, int s_Level, double s_Quantity) {
  // Has one argument more than the row macro covers. The order is the accessor's own, with the
  // entry (1-30) before the level (1-8).
  return SetLevelQuantity(s_Channel, s_EntryNumber, s_Level, s_Quantity);
}
double PEKRSH_BRIDGE_GetLevelQuantity(int s_Channel, int s_EntryNumber, int s_Level) {
  return GetLevelQuantity(s_Channel, s_EntryNumber, s_Level);
}
PEKR_ROW_SET(SetManualRespFactor, double)
PEKR_SAME2(double, GetManualRespFactor)
PEKR_ROW_SET(SetInverseRFValue, double)
PEKR_SAME2(double, GetInverseRFValue)
PEKR_ROW_SET(SetModel, int)
PEKR_SAME2(int, GetModel)
PEKR_ROW_SET(SetForceThruOriginYesNo, SYS_YES_NO_t)
PEKR_SAME2(int, GetForceThruOriginYesNo)
PEKR_ROW_SET(SetWeightingModel, int)
PEKR_SAME2(int, GetWeightingModel)
PEKR_ROW_SET(SetUseRespFactorFromOther, int)
PEKR_SAME2(int, GetUseRespFactorFromOther)
bool PEKRSH_BRIDGE_SetLinearCoef(int s_Channel, double s_Coef, int s_EntryNumber) {
  // The coefficient comes before the entry for the linear and cubic terms, but after it for the
  // intercept and quadratic terms, which can therefore use PEKR_ROW_SET.
  return SetLinearCoef(s_Channel, s_EntryNumber, s_Coef);
}
PEKR_SAME2(double, GetLinearCoef)
PEKR_ROW_SET(SetInterceptCoef, double)
PEKR_SAME2(double, GetInterceptCoef)
PEKR_ROW_SET(SetQuadraticCoef, double)
PEKR_SAME2(double, GetQuadraticCoef)
bool PEKRSH_BRIDGE_SetCubicCoef(int s_Channel, double s_Coef, int s_EntryNumber) {
  // Reordered as for the linear term: coefficient 0.25 for entry 7 on channel 1 arrives as (1,
  // 0.25, 7) and goes on as (1, 7, 0.25).
  return SetCubicCoef(s_Channel, s_EntryNumber, s_Coef);
}
PEKR_SAME2(double, GetCubicCoef)
PEKR_ROW_SET(SetVerificationMinimumPercent, int)
PEKR_SAME2(int, GetVerificationMinimumPercent)
PEKR_ROW_SET(SetVerificationMaximumPercent, int)
PEKR_SAME2(int, GetVerificationMaximumPercent)
bool PEKRSH_BRIDGE_SetCalibrationCurveType(int s_Channel, int s_CurveType, int s_EntryNumber) {
  // Curve type and entry are both ints, so a lost swap would not be noticed by the compiler: (1,
  // 2, 9) sets type 2 on entry 9, not type 9 on entry 2.
  return SetCalibrationCurveType(s_Channel, s_EntryNumber, s_CurveType);
}
// Gives 255 when no value can be read, so the result has to be compared with 255 before it is used
// as a curve type.
PEKR_SAME2(int, GetCalibrationCurveType)
PEKR_ROW_SET(SetUseManualResponseFactor, SYS_YES_NO_t)
PEKR_SAME2(int, GetUseManualResponseFactor)
PEKR_RENAMED2(double, GetPeakInitialRF, GetInitialRF)
PEKR_RENAMED2(double, GetPeakCurrentRF, GetCurrentRF)
PEKR_RENAMED2(double, GetFieldCalibrationFactor, GetFieldCalibFactor)
#undef PEKR_ROW_SET

// ---- Core results ----------------------------------------------------------------------------------
PEKR_SAME1(int, GetNumberOfDetectedPeaks)
PEKR_SAME2(double, GetPeakStartTime)
PEKR_SAME2(double, GetCorePeakRetentionTime)
PEKR_SAME2(double, GetPeakEndTime)
PEKR_SAME2(double, GetCorePeakArea)
PEKR_SAME2(double, GetCorePeakHeight)
PEKR_SAME2(double, GetLeftInflexionPointTime)
PEKR_SAME2(double, GetRightInflexionPointTime)
PEKR_SAME1(double, GetNoise)
PEKR_SAME1(int, GetNumberLines)
PEKR_SAME2(double, GetLineStartTime)
PEKR_SAME2(double, GetLineEndTime)
PEKR_SAME2(double, GetLineStartValue)
PEKR_SAME2(double, GetLineEndValue)
PEKR_SAME2(SYS_LINE_TYPE_t, GetLineType)
PEKR_RENAMED2(int, GetBaselineIndex, GetPeakBaselineIndex)
PEKR_SAME2(int, GetMotherPeakIndex)

// ---- Peak results ----------------------------------------------------------------------------------
PEKR_SAME1(int, GetNumberPeakResults)
PEKR_SAME1(int, GetNumPeaksDetected)
PEKR_SAME1(int, GetNumIdentifiedPeaksDetected)
PEKR_SAME1(int, GetNumUnIdentifiedPeaksDetected)
PEKR_SAME1(double, GetTotalAreaCalculatedForRun)
PEKR_SAME1(double, GetTotalHeightCalculatedForRun)
PEKR_SAME2(double, GetPeakArea)
PEKR_SAME2(double, GetPeakHeight)
PEKR_SAME2(double, GetPeakCalculatedAmount)
PEKR_SAME2(double, GetPeakWidth)
PEKR_SAME2(double, GetPeakRRT)
PEKR_SAME2(double, GetPeakResultRetentionTime)
PEKR_SAME2(double, GetPeakAsymmetry)
PEKR_RENAMED2(double, GetPeakNewRF, GetNewRF)
PEKR_RENAMED2(double, GetPeakUsedRF, GetUsedRF)
PEKR_RENAMED2(double, GetPeakPreviousRF, GetPreviousRF)
PEKR_SAME2(int, GetPeakSeparationCode)
PEKR_SAME2(SYS_YES_NO_t, GetPeakIdentifiedYesNo)
PEKR_SAME2(int, GetPeakErrorOrExceptions)
PEKR_SAME2(int, GetResultsPeakIDTableIndex)
PEKR_SAME2(double, GetVerificationResults)
PEKR_SAME2(double, GetRunErrorsOrExceptions)
PEKR_SAME1(int, GetTotalRunErrorsOrExceptions)
PEKR_SAME0(bool, GetOverallCalibAlarm)
PEKR_SAME2(double, GetPeakAreaIndexed)
PEKR_SAME2(double, GetPeakHeightIndexed)
PEKR_SAME2(double, GetPeakCalculatedAmountIndexed)
PEKR_SAME2(double, GetPeakResultRetentionTimeIndexed)
