/*
 * Hands report values from the model on to the report code, one call in and at most one call out.
 * Calls that carry an index are first checked against the size of the record array; a bad index is
 * logged and the value dropped, and the caller gets no sign of it. The values themselves are
 * passed on unchecked. The functions have C linkage, so they cannot be overloaded and each needs a
 * name of its own.
 */
#include "ReportBridge.h"

#include "ResultsArchiveServices.h"
#include "osxLog.h"

namespace {

// The report code stores into fixed arrays without looking at the index; a bad index from the
// model must not write past them.
bool accepted(const char* operation, const char* what, int index, int size) {
  // With a size of 100, index 99 passes and 100 is refused. The index is signed, so the test
  // against 0 is needed as well.
  if (index >= 0 && index < size) return true;
  // operation carries the name of the bridge function, so the log line points to the setter and
  // not to this helper.
  ACE_ERROR((LM_ERROR, "%t %s: %s %d out of range 0-%d, ignored\n", operation, what, index, size - 1));
  return false;
}

// Gives the peak setters one common limit and one wording in the log.
bool peakAccepted(const char* operation, int iPeak) { return accepted(operation, "peak", iPeak, kReportPeaks); }

}  // namespace

extern "C" {

// Belongs after the setters, since it asks for the values they handed over to be written.
void REPSH_BRIDGE_CreateReport(SYS_EM_CALC_METHOD_t CalcMethod, bool bEnergyMeter) {
  AnyAppResultsWrite(static_cast<int>(CalcMethod), bEnergyMeter);
}
// Feeds the error log and not the results record, so it does not depend on a report being put
// together.
void REPSH_BRIDGE_ReportError(int nError) { ERRORLogError(nError); }

void REPSH_BRIDGE_WriteInstSerial(int nVal) { WriteInstSerial(nVal); }
void REPSH_BRIDGE_WriteCabinetPressure(double rVal) { WriteCabinetPressure(rVal); }
void REPSH_BRIDGE_WriteCabinetTemperature(int nVal) { WriteCabinetTemperature(nVal); }
void REPSH_BRIDGE_WriteInstrumentError(int nVal) { WriteInstrumentError(nVal); }
void REPSH_BRIDGE_WriteAnyAppDisabled(bool nBool) { WriteAnyAppDisabled(nBool); }
void REPSH_BRIDGE_WriteAnalysisCounter(int nVal) { WriteAnalysisCounter(nVal); }
// The run type goes on as a plain number, whereas the calibration status and method below keep
// their enumeration types.
void REPSH_BRIDGE_WriteSampleType(SYS_RUN_TYPE_t nVal) { WriteSampleType(static_cast<int>(nVal)); }
void REPSH_BRIDGE_WriteCalibLevel(int nVal) { WriteCalibLevel(nVal); }
void REPSH_BRIDGE_WriteCalibStatus(SYS_CALIBRATION_STATUS_t p_CalibrationStatus) {
  WriteCalibStatus(p_CalibrationStatus);
}
void REPSH_BRIDGE_WriteCalibMethod(SYS_CALIBRATION_METHOD_t p_CalibrationMethod) {
  WriteCalibMethod(p_CalibrationMethod);
}
void REPSH_BRIDGE_WriteCalibError(bool nBool) { WriteCalibError(nBool); }
void REPSH_BRIDGE_WriteSamplingComputedSignal(int Channel, double rVal) {
  // __func__ has to be used here; inside the helper it would name the helper for every setter.
  if (accepted(__func__, "channel", Channel, kReportComputedSignals)) WriteSamplingComputedSignal(Channel, rVal);
}
void REPSH_BRIDGE_WriteDIStatus(int Channel, int nVal) {
  // Has a limit of its own: channels 6 and 7 are valid here but not for the computed signals
  // above.
  if (accepted(__func__, "channel", Channel, kReportDigitalInputs)) WriteDIStatus(Channel, nVal);
}
void REPSH_BRIDGE_WriteOverallVerfStatus(int nVal) { WriteOverallVerfStatus(nVal); }
void REPSH_BRIDGE_WriteOverallAlarmStatus(int nVal) { WriteOverallAlarmStatus(nVal); }
void REPSH_BRIDGE_WriteAlarmIndexed(int Chan, bool nBool) {
  // Item 37 is the last one accepted; 38 is logged as out of range 0-37 and ignored.
  if (accepted(__func__, "alarm item", Chan, kReportAlarmItems)) WriteAlarmIndexed(Chan, nBool);
}
void REPSH_BRIDGE_WriteStreamOK(int nVal) { WriteStreamOK(nVal); }

void REPSH_BRIDGE_WriteCompIndexMet(int iPeak, int nVal) {
  // Each setter checks for itself, so a bad peak sent through several setters leaves one log line
  // per call.
  if (peakAccepted(__func__, iPeak)) WriteCompIndexMet(iPeak, nVal);
}
void REPSH_BRIDGE_WritePeakName(int iPeak, int nPos, int nVal) {
  // The && stops at the first bad index, so a wrong peak gives one log line and the position is
  // not looked at. Position 20 is the last one passed on.
  if (peakAccepted(__func__, iPeak) && accepted(__func__, "name position", nPos, kReportPeakNameSize)) {
    WritePeakName(iPeak, nPos, nVal);
  }
}
void REPSH_BRIDGE_WriteChannel(int iPeak, int nVal) {
  // The channel is the value here and the peak is the index, unlike in the sampling setters, where
  // Channel itself is checked.
  if (peakAccepted(__func__, iPeak)) WriteChannel(iPeak, nVal);
}
void REPSH_BRIDGE_WriteRetention(int iPeak, double rVal) {
  if (peakAccepted(__func__, iPeak)) WriteRetention(iPeak, rVal);
}
void REPSH_BRIDGE_WriteArea(int iPeak, double rVal) {
  if (peakAccepted(__func__, iPeak)) WriteArea(iPeak, rVal);
}
void REPSH_BRIDGE_WriteHeight(int iPeak, double rVal) {
  if (peakAccepted(__func__, iPeak)) WriteHeight(iPeak, rVal);
}
void REPSH_BRIDGE_WriteRawConc(int iPeak, double rVal) {
  if (peakAccepted(__func__, iPeak)) WriteRawConc(iPeak, rVal);
}
void REPSH_BRIDGE_WriteNormConc(int iPeak, double rVal) {
  if (peakAccepted(__func__, iPeak)) WriteNormConc(iPeak, rVal);
}
void REPSH_BRIDGE_WriteNewRF(int iPeak, double rVal) {
  if (peakAccepted(__func__, iPeak)) WriteNewRF(iPeak, rVal);
}
void REPSH_BRIDGE_WriteCurrentRF(int iPeak, double rVal) {
  if (peakAccepted(__func__, iPeak)) WriteCurrentRF(iPeak, rVal);
}
void REPSH_BRIDGE_WriteInitialRF(int iPeak, double rVal) {
  if (peakAccepted(__func__, iPeak)) WriteInitialRF(iPeak, rVal);
}
void REPSH_BRIDGE_WriteFieldCalibFactor(int iPeak, double rVal) {
  if (peakAccepted(__func__, iPeak)) WriteFieldCalibFactor(iPeak, rVal);
}

// The total is passed on as given and not compared with the peaks handed over, so the caller has
// to keep the two in step.
void REPSH_BRIDGE_WriteTotalPeaks(int nVal) { WriteTotalPeaks(nVal); }
void REPSH_BRIDGE_WriteSumAreas(double rVal) { WriteSumAreas(rVal); }
void REPSH_BRIDGE_WriteSumUnnormConc(double rVal) { WriteSumUnnormConc(rVal); }
void REPSH_BRIDGE_WriteBridge1Factor(double rVal) { WriteBridge1Factor(rVal); }
void REPSH_BRIDGE_WriteGroupESTD(int iPeak, double rVal) {
  // Despite its name, iPeak is a group number here: 10 is refused, though it would be a valid
  // peak.
  if (accepted(__func__, "group", iPeak, kReportGroups)) WriteGroupESTD(iPeak, rVal);
}
void REPSH_BRIDGE_WriteGroupNorm(int iPeak, double rVal) {
  if (accepted(__func__, "group", iPeak, kReportGroups)) WriteGroupNorm(iPeak, rVal);
}
void REPSH_BRIDGE_WriteSumEstimates(double rVal) { WriteSumEstimates(rVal); }
void REPSH_BRIDGE_WriteUnknownPeaks(int nVal) { WriteUnknownPeaks(nVal); }
void REPSH_BRIDGE_WriteIsStartupRun(int nVal) { WriteIsStartupRun(nVal); }
// Calls WriteActualstream, which is a different function from the WriteStream used further down;
// the two must not be merged.
void REPSH_BRIDGE_WriteActualStream(int nVal) { WriteActualstream(nVal); }
// From here on the calculated results are forwarded without scaling or unit conversion, so they
// must arrive in the unit the report is meant to show.
void REPSH_BRIDGE_WriteEMCompressibility(double rVal) { WriteEMCompressibility(rVal); }
void REPSH_BRIDGE_WriteEMMolarMass(double rVal) { WriteEMMolarMass(rVal); }
void REPSH_BRIDGE_WriteEMMolarRatio(double rVal) { WriteEMMolarRatio(rVal); }
void REPSH_BRIDGE_WriteEMWobbe(double rVal) { WriteEMWobbe(rVal); }
void REPSH_BRIDGE_WriteISOHs(double rVal) { WriteISOHs(rVal); }
void REPSH_BRIDGE_WriteISOHi(double rVal) { WriteISOHi(rVal); }
void REPSH_BRIDGE_WriteISOAbsDensity(double rVal) { WriteISOAbsDensity(rVal); }
void REPSH_BRIDGE_WriteISORelDensity(double rVal) { WriteISORelDensity(rVal); }
void REPSH_BRIDGE_WriteBTUHvAct(double rVal) { WriteBTUHvAct(rVal); }
void REPSH_BRIDGE_WriteBTUHvDry(double rVal) { WriteBTUHvDry(rVal); }
void REPSH_BRIDGE_WriteBTUHvWet(double rVal) { WriteBTUHvWet(rVal); }
void REPSH_BRIDGE_WriteBTUSG(double rVal) { WriteBTUSG(rVal); }
void REPSH_BRIDGE_WriteBTUDensitylbft3(double rVal) { WriteBTUDensitylbft3(rVal); }
void REPSH_BRIDGE_WriteBTUSpecVolume(double rVal) { WriteBTUSpecVolume(rVal); }
void REPSH_BRIDGE_WriteStream(int nVal) { WriteStream(nVal); }
// This setter and the two after it take the same enumeration but feed three separate functions, so
// setting one does not stand in for the others.
void REPSH_BRIDGE_WriteCalorificUnits(SYS_CALORIE_UNITS_t nVal) { WriteCalorificUnits(static_cast<int>(nVal)); }
void REPSH_BRIDGE_WriteCalorificUnits_BTU(SYS_CALORIE_UNITS_t nVal) {
  WriteCalorificUnits_BTU(static_cast<int>(nVal));
}
void REPSH_BRIDGE_WriteCalorificUnits_BTU_MASS(SYS_CALORIE_UNITS_t nVal) {
  WriteCalorificUnits_BTU_MASS(static_cast<int>(nVal));
}

}  // extern "C"
