// Run control's outgoing operations: trace, then forward unchanged.
#include "RunModeOutgoing.h"

#include "ApplicationServices.h"
#include "BridgeCall.h"
#include "HardwareServices.h"
#include "InstrumentServices.h"
#include "LocalUserInterfaceServices.h"
#include "IntegratorServices.h"
#include "ReportBridge.h"
#include "RunModeOperations.h"

using runmode::forward;
using runmode::traceCall;
namespace fn = runmode::fn;

// Gives run control one outgoing function for each operation it needs from the application,
// instrument, hardware, integrator and report domains, plus its own diagnostic read-out. Each
// passes an interface number, a function number and the target to forward, and hands back the
// target's result where there is one. The local display functions write a trace record instead,
// and one of them also calls the display. Argument text reaches the trace through a "%s" format,
// so a percent sign in it is printed and not interpreted. Function number and target must name the
// same operation, or the trace would report a call that did not happen.
void runmode::writeBridgeRecord(int interfaceNumber, int function, const std::string& arguments) {
  XtUmlBridgeTrace(RUNMODE_DOMAIN_ID, interfaceNumber, function, "%s", arguments.c_str());
}

// The mode monitor calls this from its idle state when it restarts automation after an error, just
// after sending itself the start event.
void RUNMODE_ANYAPP_AcceptAutomationStarted() {
  forward(runmode::kApplication, fn::ANYAPP_AcceptAutomationStarted, ANYAPP_BRIDGE_AcceptAutomationStarted);
}
void RUNMODE_ANYAPP_AcceptAutomationStopped() {
  forward(runmode::kApplication, fn::ANYAPP_AcceptAutomationStopped, ANYAPP_BRIDGE_AcceptAutomationStopped);
}
// The non-addressable controller announces a run here before it asks the instrument to start, and
// skips the call when a stop request is pending.
void RUNMODE_ANYAPP_AcceptRunStarted() {
  forward(runmode::kApplication, fn::ANYAPP_AcceptRunStarted, ANYAPP_BRIDGE_AcceptRunStarted);
}
// The level may arrive raised by 100, the mode monitor's mark for a run whose response factors are
// ignored. It is passed on as it comes, so the receiver has to know that convention. The
// non-addressable controller passes the default calibration method and stream 1, while the monitor
// passes the integrator's method and the stored stream.
void RUNMODE_ANYAPP_Analyze(i_t p_CalibrationLevel, SYS_CALIBRATION_METHOD_t p_CalibrationMethod,
                            SYS_CALIBRATION_STATUS_t p_CalibrationStatus, SYS_RUN_TYPE_t p_RunType, bool p_StreamOK,
                            i_t p_StreamPosition) {
  forward(runmode::kApplication, fn::ANYAPP_Analyze, ANYAPP_BRIDGE_Analyze, p_CalibrationLevel, p_CalibrationMethod,
          p_CalibrationStatus, p_RunType, p_StreamOK, p_StreamPosition);
}
void RUNMODE_ANYAPP_PopulateDomain() {
  forward(runmode::kApplication, fn::ANYAPP_PopulateDomain, ANYAPP_BRIDGE_PopulateDomain);
}
// Part of the manual run's sequence: the mode monitor calls it before it looks at whether the
// integrator is on.
void RUNMODE_ANYAPP_PresetTimedRelays() {
  forward(runmode::kApplication, fn::ANYAPP_PresetTimedRelays, ANYAPP_BRIDGE_PresetTimedRelays);
}

// Instrument domain.
bool RUNMODE_GC_AbortRun() { return forward(runmode::kInstrument, fn::GC_AbortRun, GC_BRIDGE_AbortRun); }
// Takes the place of StartRun when the run was begun by an external start; the mode monitor treats
// both alike afterwards.
void RUNMODE_GC_AcceptExternalStartIn() {
  forward(runmode::kInstrument, fn::GC_AcceptExternalStartIn, GC_BRIDGE_AcceptExternalStartIn);
}
// The code is handed back exactly as the instrument gives it, with no mapping to an error class.
i_t RUNMODE_GC_ReadErrorCodeStatus() {
  return forward(runmode::kInstrument, fn::GC_ReadErrorCodeStatus, GC_BRIDGE_ReadErrorCodeStatus);
}
SYS_INSTRUMENT_STATUS_t RUNMODE_GC_ReadInstrumentStatus() {
  return forward(runmode::kInstrument, fn::GC_ReadInstrumentStatus, GC_BRIDGE_ReadInstrumentStatus);
}
bool RUNMODE_GC_ReadPDBOkay() { return forward(runmode::kInstrument, fn::GC_ReadPDBOkay, GC_BRIDGE_ReadPDBOkay); }
void RUNMODE_GC_ReadPersistentData() {
  forward(runmode::kInstrument, fn::GC_ReadPersistentData, GC_BRIDGE_ReadPersistentData);
}
// The channel is not range-checked here. The mode monitor asks for channels 1 to 4 and keeps the
// longest time for its watchdogs.
i_t RUNMODE_GC_ReadRunTime(i_t p_Channel) {
  return forward(runmode::kInstrument, fn::GC_ReadRunTime, GC_BRIDGE_ReadRunTime, p_Channel);
}
// Used for a manual run, whereas automation uses StartRunNow. The two are separate instrument
// operations and cannot stand in for each other.
bool RUNMODE_GC_StartRun() { return forward(runmode::kInstrument, fn::GC_StartRun, GC_BRIDGE_StartRun); }
// The non-addressable controller freezes the time just before this call, so the cycle time is
// measured from the start of the run.
bool RUNMODE_GC_StartRunNow() { return forward(runmode::kInstrument, fn::GC_StartRunNow, GC_BRIDGE_StartRunNow); }

// Hardware layer.
i_t RUNMODE_HDW_ReadActualStreamNr() {
  return forward(runmode::kHardware, fn::HDW_ReadActualStreamNr, HDW_BRIDGE_ReadActualStreamNr);
}
i_t RUNMODE_HDW_ReadMaxStreams() { return forward(runmode::kHardware, fn::HDW_ReadMaxStreams, HDW_BRIDGE_ReadMaxStreams); }
void RUNMODE_HDW_ReadPersistentData() {
  forward(runmode::kHardware, fn::HDW_ReadPersistentData, HDW_BRIDGE_ReadPersistentData);
}
// The number is not compared with the maximum from ReadMaxStreams; a caller that needs the limit
// must check it first.
void RUNMODE_HDW_SelectStream(i_t p_StreamNr) {
  forward(runmode::kHardware, fn::HDW_SelectStream, HDW_BRIDGE_SelectStream, p_StreamNr);
}

// Integrator shell.
void RUNMODE_PEKRSH_DoPEKR() { forward(runmode::kIntegratorShell, fn::PEKRSH_DoPEKR, PEKRSH_BRIDGE_DoPEKR); }
// Read at the moment the mode monitor starts an analysis and not kept with the run parameters, so
// a change made before then is what the analysis sees.
SYS_CALIBRATION_METHOD_t RUNMODE_PEKRSH_GetCalibrationMethod() {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_GetCalibrationMethod, PEKRSH_BRIDGE_GetCalibrationMethod);
}
SYS_CALIBRATION_STATUS_t RUNMODE_PEKRSH_GetCalibrationStatus() {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_GetCalibrationStatus, PEKRSH_BRIDGE_GetCalibrationStatus);
}
bool RUNMODE_PEKRSH_GetGOSTCalibrationAccepted() {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_GetGOSTCalibrationAccepted,
                 PEKRSH_BRIDGE_GetGOSTCalibrationAccepted);
}
// Returns an enumeration and not a bool, so callers compare with the ON value instead of testing
// the result directly.
SYS_ON_OFF_t RUNMODE_PEKRSH_GetPEKROnOff() {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_GetPEKROnOff, PEKRSH_BRIDGE_GetPEKROnOff);
}
// The automation controller reads the type back through this after the run, and the answer decides
// how the results are committed and whether the run counts as an analysis.
SYS_RUN_TYPE_t RUNMODE_PEKRSH_GetPEKRRunType() {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_GetPEKRRunType, PEKRSH_BRIDGE_GetPEKRRunType);
}
SYS_RFCALCTYPE_t RUNMODE_PEKRSH_GetRFCalcType() {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_GetRFCalcType, PEKRSH_BRIDGE_GetRFCalcType);
}
// Comes back as a plain integer, unlike the run type above, so the compiler does not tie it to the
// run type enumeration.
i_t RUNMODE_PEKRSH_GetRetUpdateRunType() {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_GetRetUpdateRunType, PEKRSH_BRIDGE_GetRetUpdateRunType);
}
i_t RUNMODE_PEKRSH_SetGOSTCalibrationCycle(i_t cycleNr) {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_SetGOSTCalibrationCycle, PEKRSH_BRIDGE_SetGOSTCalibrationCycle,
                 cycleNr);
}
// Despite the plural in the name, the callers in run control pass the single level of the run
// about to be integrated.
i_t RUNMODE_PEKRSH_SetNumberLevels(i_t levels) {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_SetNumberLevels, PEKRSH_BRIDGE_SetNumberLevels, levels);
}
// Has to be called before DoPEKR, which takes no run type of its own.
i_t RUNMODE_PEKRSH_SetPEKRRunType(SYS_RUN_TYPE_t runType) {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_SetPEKRRunType, PEKRSH_BRIDGE_SetPEKRRunType, runType);
}
// Set for manual runs and recalculations. The non-addressable controller does not call it, so its
// runs leave the integrator's calculation type as it stands.
i_t RUNMODE_PEKRSH_SetRFCalcType(SYS_RFCALCTYPE_t calcType) {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_SetRFCalcType, PEKRSH_BRIDGE_SetRFCalcType, calcType);
}
// Goes together with the total number of replicates; startIntegration sets both before every
// integration it starts.
i_t RUNMODE_PEKRSH_SetReplicateNumber(i_t replicate) {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_SetReplicateNumber, PEKRSH_BRIDGE_SetReplicateNumber, replicate);
}
i_t RUNMODE_PEKRSH_SetTotalReplicates(i_t replicates) {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_SetTotalReplicates, PEKRSH_BRIDGE_SetTotalReplicates,
                 replicates);
}
// Called directly before DoPEKR and only for a recalculation, which works on a stored
// chromatogram. A manual run leaves it out because its data has just been measured.
bool RUNMODE_PEKRSH_WriteChromReadFromFlashOnce() {
  return forward(runmode::kIntegratorShell, fn::PEKRSH_WriteChromReadFromFlashOnce,
                 PEKRSH_BRIDGE_WriteChromReadFromFlashOnce);
}

// Report shell.
void RUNMODE_REPSH_CreateReport(SYS_EM_CALC_METHOD_t CalcMethod, bool bEnergyMeter) {
  forward(runmode::kReportShell, fn::REPSH_CreateReport, REPSH_BRIDGE_CreateReport, CalcMethod, bEnergyMeter);
}
// Takes a bare error number; no check for zero or for a repeated error is made on this side.
void RUNMODE_REPSH_ReportError(i_t p_ErrorNr) {
  forward(runmode::kReportShell, fn::REPSH_ReportError, REPSH_BRIDGE_ReportError, p_ErrorNr);
}
// Separate from WriteStream further down: the two have their own function numbers and targets, so
// writing one does not update the other.
void RUNMODE_REPSH_WriteActualStream(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteActualStream, REPSH_BRIDGE_WriteActualStream, nVal);
}
// The channel comes first and the flag second. An integer passed as the flag turns into true for
// any value but 0.
void RUNMODE_REPSH_WriteAlarmIndexed(i_t Chan, bool nBool) {
  forward(runmode::kReportShell, fn::REPSH_WriteAlarmIndexed, REPSH_BRIDGE_WriteAlarmIndexed, Chan, nBool);
}
void RUNMODE_REPSH_WriteAnalysisCounter(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteAnalysisCounter, REPSH_BRIDGE_WriteAnalysisCounter, nVal);
}
void RUNMODE_REPSH_WriteAnyAppDisabled(bool nBool) {
  forward(runmode::kReportShell, fn::REPSH_WriteAnyAppDisabled, REPSH_BRIDGE_WriteAnyAppDisabled, nBool);
}
// The peak comes first, then the value. Swapped arguments still compile: WriteArea(12.5, 3) would
// address peak 12 with the value 3.0. The same holds for the other functions here that take a peak
// and a real value.
void RUNMODE_REPSH_WriteArea(i_t iPeak, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteArea, REPSH_BRIDGE_WriteArea, iPeak, rVal);
}
// Many functions here share this one-value signature, so a wrong target name would compile without
// complaint. When adding one by copying, change both the function number and the target.
void RUNMODE_REPSH_WriteBTUDensitylbft3(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteBTUDensitylbft3, REPSH_BRIDGE_WriteBTUDensitylbft3, rVal);
}
void RUNMODE_REPSH_WriteBTUHvAct(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteBTUHvAct, REPSH_BRIDGE_WriteBTUHvAct, rVal);
}
void RUNMODE_REPSH_WriteBTUHvDry(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteBTUHvDry, REPSH_BRIDGE_WriteBTUHvDry, rVal);
}
void RUNMODE_REPSH_WriteBTUHvWet(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteBTUHvWet, REPSH_BRIDGE_WriteBTUHvWet, rVal);
}
void RUNMODE_REPSH_WriteBTUSG(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteBTUSG, REPSH_BRIDGE_WriteBTUSG, rVal);
}
void RUNMODE_REPSH_WriteBTUSpecVolume(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteBTUSpecVolume, REPSH_BRIDGE_WriteBTUSpecVolume, rVal);
}
void RUNMODE_REPSH_WriteBridge1Factor(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteBridge1Factor, REPSH_BRIDGE_WriteBridge1Factor, rVal);
}
void RUNMODE_REPSH_WriteCabinetPressure(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteCabinetPressure, REPSH_BRIDGE_WriteCabinetPressure, rVal);
}
// The temperature is an integer while the pressure above is real, so a fraction is cut off at the
// call: 25.7 arrives as 25.
void RUNMODE_REPSH_WriteCabinetTemperature(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteCabinetTemperature, REPSH_BRIDGE_WriteCabinetTemperature, nVal);
}
void RUNMODE_REPSH_WriteCalibError(bool nBool) {
  forward(runmode::kReportShell, fn::REPSH_WriteCalibError, REPSH_BRIDGE_WriteCalibError, nBool);
}
// Not adjusted here: if a caller passes a level with the extra 100 still in it, that raised number
// is what gets written.
void RUNMODE_REPSH_WriteCalibLevel(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteCalibLevel, REPSH_BRIDGE_WriteCalibLevel, nVal);
}
void RUNMODE_REPSH_WriteCalibMethod(SYS_CALIBRATION_METHOD_t p_CalibrationMethod) {
  forward(runmode::kReportShell, fn::REPSH_WriteCalibMethod, REPSH_BRIDGE_WriteCalibMethod, p_CalibrationMethod);
}
void RUNMODE_REPSH_WriteCalibStatus(SYS_CALIBRATION_STATUS_t p_CalibrationStatus) {
  forward(runmode::kReportShell, fn::REPSH_WriteCalibStatus, REPSH_BRIDGE_WriteCalibStatus, p_CalibrationStatus);
}
// The three calorific unit functions take the same enumeration but write to separate targets, so
// setting one leaves the other two as they were.
void RUNMODE_REPSH_WriteCalorificUnits(SYS_CALORIE_UNITS_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteCalorificUnits, REPSH_BRIDGE_WriteCalorificUnits, nVal);
}
void RUNMODE_REPSH_WriteCalorificUnits_BTU(SYS_CALORIE_UNITS_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteCalorificUnits_BTU, REPSH_BRIDGE_WriteCalorificUnits_BTU, nVal);
}
void RUNMODE_REPSH_WriteCalorificUnits_BTU_MASS(SYS_CALORIE_UNITS_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteCalorificUnits_BTU_MASS, REPSH_BRIDGE_WriteCalorificUnits_BTU_MASS, nVal);
}
// Both arguments are integers, so peak 3 on channel 2 and peak 2 on channel 3 look alike to the
// compiler; only the order, peak first, tells them apart.
void RUNMODE_REPSH_WriteChannel(i_t iPeak, i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteChannel, REPSH_BRIDGE_WriteChannel, iPeak, nVal);
}
void RUNMODE_REPSH_WriteCompIndexMet(i_t iPeak, i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteCompIndexMet, REPSH_BRIDGE_WriteCompIndexMet, iPeak, nVal);
}
// Current, initial and new response factors each have their own function and target. Writing a new
// factor does not replace the current one by itself.
void RUNMODE_REPSH_WriteCurrentRF(i_t iPeak, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteCurrentRF, REPSH_BRIDGE_WriteCurrentRF, iPeak, rVal);
}
// Indexed by channel and not by peak, as is the sampling signal further down.
void RUNMODE_REPSH_WriteDIStatus(i_t Channel, i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteDIStatus, REPSH_BRIDGE_WriteDIStatus, Channel, nVal);
}
void RUNMODE_REPSH_WriteEMCompressibility(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteEMCompressibility, REPSH_BRIDGE_WriteEMCompressibility, rVal);
}
void RUNMODE_REPSH_WriteEMMolarMass(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteEMMolarMass, REPSH_BRIDGE_WriteEMMolarMass, rVal);
}
void RUNMODE_REPSH_WriteEMMolarRatio(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteEMMolarRatio, REPSH_BRIDGE_WriteEMMolarRatio, rVal);
}
void RUNMODE_REPSH_WriteEMWobbe(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteEMWobbe, REPSH_BRIDGE_WriteEMWobbe, rVal);
}
// Indexed by peak like the response factors, but kept apart from them under its own function
// number.
void RUNMODE_REPSH_WriteFieldCalibFactor(i_t iPeak, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteFieldCalibFactor, REPSH_BRIDGE_WriteFieldCalibFactor, iPeak, rVal);
}
// Sits beside WriteGroupNorm with the same signature; the caller has to pick the one that matches
// how the value was calculated.
void RUNMODE_REPSH_WriteGroupESTD(i_t iPeak, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteGroupESTD, REPSH_BRIDGE_WriteGroupESTD, iPeak, rVal);
}
void RUNMODE_REPSH_WriteGroupNorm(i_t iPeak, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteGroupNorm, REPSH_BRIDGE_WriteGroupNorm, iPeak, rVal);
}
void RUNMODE_REPSH_WriteHeight(i_t iPeak, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteHeight, REPSH_BRIDGE_WriteHeight, iPeak, rVal);
}
void RUNMODE_REPSH_WriteISOAbsDensity(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteISOAbsDensity, REPSH_BRIDGE_WriteISOAbsDensity, rVal);
}
void RUNMODE_REPSH_WriteISOHi(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteISOHi, REPSH_BRIDGE_WriteISOHi, rVal);
}
void RUNMODE_REPSH_WriteISOHs(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteISOHs, REPSH_BRIDGE_WriteISOHs, rVal);
}
void RUNMODE_REPSH_WriteISORelDensity(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteISORelDensity, REPSH_BRIDGE_WriteISORelDensity, rVal);
}
void RUNMODE_REPSH_WriteInitialRF(i_t iPeak, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteInitialRF, REPSH_BRIDGE_WriteInitialRF, iPeak, rVal);
}
void RUNMODE_REPSH_WriteInstSerial(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteInstSerial, REPSH_BRIDGE_WriteInstSerial, nVal);
}
void RUNMODE_REPSH_WriteInstrumentError(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteInstrumentError, REPSH_BRIDGE_WriteInstrumentError, nVal);
}
// Takes an integer although the name reads like a yes or no, so values other than 0 and 1 pass
// through unchanged.
void RUNMODE_REPSH_WriteIsStartupRun(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteIsStartupRun, REPSH_BRIDGE_WriteIsStartupRun, nVal);
}
void RUNMODE_REPSH_WriteNewRF(i_t iPeak, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteNewRF, REPSH_BRIDGE_WriteNewRF, iPeak, rVal);
}
void RUNMODE_REPSH_WriteNormConc(i_t iPeak, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteNormConc, REPSH_BRIDGE_WriteNormConc, iPeak, rVal);
}
void RUNMODE_REPSH_WriteOverallAlarmStatus(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteOverallAlarmStatus, REPSH_BRIDGE_WriteOverallAlarmStatus, nVal);
}
void RUNMODE_REPSH_WriteOverallVerfStatus(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteOverallVerfStatus, REPSH_BRIDGE_WriteOverallVerfStatus, nVal);
}
// A name is sent one position at a time: one call carries the peak, the position in the name and a
// single integer for that position. Writing a whole name therefore takes a loop in the caller, and
// nothing here marks its end.
void RUNMODE_REPSH_WritePeakName(i_t iPeak, i_t nPos, i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WritePeakName, REPSH_BRIDGE_WritePeakName, iPeak, nPos, nVal);
}
void RUNMODE_REPSH_WriteRawConc(i_t iPeak, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteRawConc, REPSH_BRIDGE_WriteRawConc, iPeak, rVal);
}
void RUNMODE_REPSH_WriteRetention(i_t iPeak, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteRetention, REPSH_BRIDGE_WriteRetention, iPeak, rVal);
}
void RUNMODE_REPSH_WriteSampleType(SYS_RUN_TYPE_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteSampleType, REPSH_BRIDGE_WriteSampleType, nVal);
}
// The channel is an integer and the signal a real value, so swapping them would compile and
// silently cut the signal down to a channel number.
void RUNMODE_REPSH_WriteSamplingComputedSignal(i_t Channel, r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteSamplingComputedSignal, REPSH_BRIDGE_WriteSamplingComputedSignal, Channel, rVal);
}
void RUNMODE_REPSH_WriteStream(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteStream, REPSH_BRIDGE_WriteStream, nVal);
}
// An integer here, whereas Analyze takes its stream flag as a bool; a bool passed in arrives as 0
// or 1.
void RUNMODE_REPSH_WriteStreamOK(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteStreamOK, REPSH_BRIDGE_WriteStreamOK, nVal);
}
void RUNMODE_REPSH_WriteSumAreas(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteSumAreas, REPSH_BRIDGE_WriteSumAreas, rVal);
}
void RUNMODE_REPSH_WriteSumEstimates(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteSumEstimates, REPSH_BRIDGE_WriteSumEstimates, rVal);
}
void RUNMODE_REPSH_WriteSumUnnormConc(r_t rVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteSumUnnormConc, REPSH_BRIDGE_WriteSumUnnormConc, rVal);
}
void RUNMODE_REPSH_WriteTotalPeaks(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteTotalPeaks, REPSH_BRIDGE_WriteTotalPeaks, nVal);
}
// Independent of WriteTotalPeaks: neither function derives its number from the other, so the
// caller must keep the two consistent.
void RUNMODE_REPSH_WriteUnknownPeaks(i_t nVal) {
  forward(runmode::kReportShell, fn::REPSH_WriteUnknownPeaks, REPSH_BRIDGE_WriteUnknownPeaks, nVal);
}

// Diagnostic read-out.
i_t RUNMODE_DEBUG_DebugReadAddrState() {
  return forward(runmode::kDebugReadout, fn::DEBUG_DebugReadAddrState, RUNMODE_STATUS_op_DebugReadAddrState);
}
// The target is one of run control's own status operations and not another domain's bridge. It
// still goes through forward, so even a diagnostic read leaves a trace record.
i_t RUNMODE_DEBUG_DebugReadMODEMONState() {
  return forward(runmode::kDebugReadout, fn::DEBUG_DebugReadMODEMONState, RUNMODE_STATUS_op_DebugReadMODEMONState);
}
i_t RUNMODE_DEBUG_DebugReadNonAddrState() {
  return forward(runmode::kDebugReadout, fn::DEBUG_DebugReadNonAddrState, RUNMODE_STATUS_op_DebugReadNonAddrState);
}
i_t RUNMODE_DEBUG_DebugReadSeqExecState() {
  return forward(runmode::kDebugReadout, fn::DEBUG_DebugReadSeqExecState, RUNMODE_STATUS_op_DebugReadSeqExecState);
}
// Returns the state as a bare number, like the other read-outs of this group, so a reader needs
// the matching State enumeration to interpret it.
i_t RUNMODE_DEBUG_DebugReadStreamSelectorState() {
  return forward(runmode::kDebugReadout, fn::DEBUG_DebugReadStreamSelectorState, RUNMODE_STATUS_op_DebugReadStreamSelectorState);
}

// Local display: the trace record is the whole effect.
void RUNMODE_LUI_GetParamVal() { traceCall(runmode::kLocalDisplay, fn::LUI_GetParamVal); }
// Writes its trace record and starts nothing in the display domain.
void RUNMODE_LUI_InitDomain() { traceCall(runmode::kLocalDisplay, fn::LUI_InitDomain); }
// Returns nothing, so it cannot be used to find out whether a display is present.
void RUNMODE_LUI_LCDIsInstalled() { traceCall(runmode::kLocalDisplay, fn::LUI_LCDIsInstalled); }
// A loaded solution slot brings its own display rows: without this the next write-back of the
// persistent data would store the old rows over them.
void RUNMODE_LUI_PopulateDomain() {
  // The trace is written first and the display called afterwards, the same order as in the
  // forwarded operations. The call stands on its own because the neighbouring functions use
  // traceCall, which gets no target.
  traceCall(runmode::kLocalDisplay, fn::LUI_PopulateDomain);
  LUI_BRIDGE_PopulateDomain();
}
// The read functions of this group have no result and no output argument: a call shows up in the
// trace, but no value comes back.
void RUNMODE_LUI_ReadBacklight() { traceCall(runmode::kLocalDisplay, fn::LUI_ReadBacklight); }
void RUNMODE_LUI_ReadChannelNr() { traceCall(runmode::kLocalDisplay, fn::LUI_ReadChannelNr); }
void RUNMODE_LUI_ReadContrast() { traceCall(runmode::kLocalDisplay, fn::LUI_ReadContrast); }
void RUNMODE_LUI_ReadItemLineParam() { traceCall(runmode::kLocalDisplay, fn::LUI_ReadItemLineParam); }
void RUNMODE_LUI_ReadParamID() { traceCall(runmode::kLocalDisplay, fn::LUI_ReadParamID); }
void RUNMODE_LUI_ReadPeakNr() { traceCall(runmode::kLocalDisplay, fn::LUI_ReadPeakNr); }
void RUNMODE_LUI_ReadRefreshTime() { traceCall(runmode::kLocalDisplay, fn::LUI_ReadRefreshTime); }
void RUNMODE_LUI_ReadTotalRecords() { traceCall(runmode::kLocalDisplay, fn::LUI_ReadTotalRecords); }
void RUNMODE_LUI_ReadValueType() { traceCall(runmode::kLocalDisplay, fn::LUI_ReadValueType); }
// Causes no redraw; its effect ends with the trace record.
void RUNMODE_LUI_RefreshLCDImmediate() { traceCall(runmode::kLocalDisplay, fn::LUI_RefreshLCDImmediate); }
void RUNMODE_LUI_UpdateLUI() { traceCall(runmode::kLocalDisplay, fn::LUI_UpdateLUI); }
// The write functions take no argument either, so the record shows that a write was requested but
// not which value.
void RUNMODE_LUI_WriteBacklight() { traceCall(runmode::kLocalDisplay, fn::LUI_WriteBacklight); }
void RUNMODE_LUI_WriteChannelNr() { traceCall(runmode::kLocalDisplay, fn::LUI_WriteChannelNr); }
void RUNMODE_LUI_WriteContrast() { traceCall(runmode::kLocalDisplay, fn::LUI_WriteContrast); }
void RUNMODE_LUI_WriteItemLineParam() { traceCall(runmode::kLocalDisplay, fn::LUI_WriteItemLineParam); }
void RUNMODE_LUI_WriteParamID() { traceCall(runmode::kLocalDisplay, fn::LUI_WriteParamID); }
void RUNMODE_LUI_WritePeakNr() { traceCall(runmode::kLocalDisplay, fn::LUI_WritePeakNr); }
// Stores nothing itself. Code that needs the display rows saved must not rely on this call.
void RUNMODE_LUI_WritePersistentData() { traceCall(runmode::kLocalDisplay, fn::LUI_WritePersistentData); }
void RUNMODE_LUI_WriteRefreshTime() { traceCall(runmode::kLocalDisplay, fn::LUI_WriteRefreshTime); }
void RUNMODE_LUI_WriteTotalRecords() { traceCall(runmode::kLocalDisplay, fn::LUI_WriteTotalRecords); }
void RUNMODE_LUI_WriteValueType() { traceCall(runmode::kLocalDisplay, fn::LUI_WriteValueType); }
