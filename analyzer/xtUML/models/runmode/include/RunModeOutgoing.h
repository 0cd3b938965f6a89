/*
 * Gives the outgoing half of run control its typed entry points and pins the numbers that identify
 * them in the trace. A record is recognised by the pair of an Interface value and an fn number, so
 * neither means anything alone: number 1 is AbortRun for the instrument and ReportError for the
 * report shell. Partners from which a few operations are used get separate constants with gaps,
 * while the report shell, the read-out and the display get enums whose order supplies the numbers.
 * Callers use the RUNMODE_ functions and need not handle the numbers.
 */
#pragma once
// Run control's outgoing operations: each writes its bridge-trace record (domain 0, the interface's
// number, the function number, the arguments as "%d"/"%f" joined by ",") and calls its target with
// the same arguments, returning the target's result unchanged.
//
// Function numbers are the operation's place in its partner's provided operations sorted by name,
// as the partners are built: the instrument's 372 (its checked list), the hardware layer's, the
// application's and the integrator shell's 216. The application's built interface lacks some
// operations that sort before PopulateDomain, so the numbers the start-up and the solution slots fix
// (0, 1, 19) hold there. OutgoingTraceTest checks every number against the built partners. The
// watchdog and the debug log are no interface of the trace: run control calls them directly.
#include "EscherTypes.h"
#include "SYS_Enums.h"

namespace runmode {

// Interface numbers in the bridge trace.
enum Interface : int {
  // The values go into trace records, so they are written out instead of counted. 5 has no entry
  // here; closing that gap would move the report shell, the read-out and the display to other
  // numbers. The enum is unscoped, so a value converts to int without a cast.
  kProvided = 0,
  kApplication = 1,
  kInstrument = 2,
  kHardware = 3,
  kIntegratorShell = 4,
  kReportShell = 6,
  kDebugReadout = 7,
  kLocalDisplay = 8,
};

// The one number table of the outgoing interfaces.
namespace fn {
// Application domain (interface 1).
constexpr int ANYAPP_AcceptAutomationStarted = 0;
constexpr int ANYAPP_AcceptAutomationStopped = 1;
constexpr int ANYAPP_AcceptRunStarted = 5;
constexpr int ANYAPP_Analyze = 11;
// A fixed number that does not follow from the neighbouring names: PopulateDomain sorts before
// PresetTimedRelays, yet 19 is higher than 17. Re-sorting this group by name and renumbering it
// would break the value the start-up relies on.
constexpr int ANYAPP_PopulateDomain = 19;
constexpr int ANYAPP_PresetTimedRelays = 17;
// Instrument domain (interface 2).
constexpr int GC_AbortRun = 1;
constexpr int GC_AcceptExternalStartIn = 12;
constexpr int GC_ReadErrorCodeStatus = 171;
constexpr int GC_ReadInstrumentStatus = 223;
// The name order is by character code, with capitals before small letters: ReadPDBOkay comes
// before ReadPersistentData because 'D' is less than 'e'. A sort that ignores case gives other
// numbers.
constexpr int GC_ReadPDBOkay = 234;
constexpr int GC_ReadPersistentData = 235;
constexpr int GC_ReadRunTime = 239;
constexpr int GC_StartRun = 260;
constexpr int GC_StartRunNow = 261;
// Hardware layer (interface 3).
constexpr int HDW_ReadActualStreamNr = 41;
constexpr int HDW_ReadMaxStreams = 73;
constexpr int HDW_ReadPersistentData = 75;
constexpr int HDW_SelectStream = 88;
// Integrator shell (interface 4).
constexpr int PEKRSH_DoPEKR = 17;
constexpr int PEKRSH_GetCalibrationMethod = 35;
constexpr int PEKRSH_GetCalibrationStatus = 36;
constexpr int PEKRSH_GetGOSTCalibrationAccepted = 52;
constexpr int PEKRSH_GetPEKROnOff = 84;
constexpr int PEKRSH_GetPEKRRunType = 85;
// GetRFCalcType (110) comes before GetRetUpdateRunType (117) because capital 'F' sorts before
// small 'e'; SetRFCalcType and SetReplicateNumber follow the same rule.
constexpr int PEKRSH_GetRFCalcType = 110;
constexpr int PEKRSH_GetRetUpdateRunType = 117;
constexpr int PEKRSH_SetGOSTCalibrationCycle = 157;
constexpr int PEKRSH_SetNumberLevels = 173;
constexpr int PEKRSH_SetPEKRRunType = 176;
constexpr int PEKRSH_SetRFCalcType = 182;
constexpr int PEKRSH_SetReplicateNumber = 186;
constexpr int PEKRSH_SetTotalReplicates = 194;
// With 216 operations numbered from 0 the highest possible number is 215, so this one is next to
// last.
constexpr int PEKRSH_WriteChromReadFromFlashOnce = 214;
// Report shell (interface 6): 0-58 in name order.
enum ReportShell : int {
  // The position in the list is the function number: CreateReport is 0, WriteArea 6,
  // WriteUnknownPeaks 58. A name inserted in the middle raises the number of each one after it, so
  // it belongs here only when the partner gained the same operation at the same place. Capitals
  // sort first here too, which puts the BTU names before WriteBridge1Factor and the ISO names
  // before WriteInitialRF.
  REPSH_CreateReport, REPSH_ReportError, REPSH_WriteActualStream, REPSH_WriteAlarmIndexed,
  REPSH_WriteAnalysisCounter, REPSH_WriteAnyAppDisabled, REPSH_WriteArea, REPSH_WriteBTUDensitylbft3,
  REPSH_WriteBTUHvAct, REPSH_WriteBTUHvDry, REPSH_WriteBTUHvWet, REPSH_WriteBTUSG, REPSH_WriteBTUSpecVolume,
  REPSH_WriteBridge1Factor, REPSH_WriteCabinetPressure, REPSH_WriteCabinetTemperature, REPSH_WriteCalibError,
  REPSH_WriteCalibLevel, REPSH_WriteCalibMethod, REPSH_WriteCalibStatus, REPSH_WriteCalorificUnits,
  REPSH_WriteCalorificUnits_BTU, REPSH_WriteCalorificUnits_BTU_MASS, REPSH_WriteChannel, REPSH_WriteCompIndexMet,
  REPSH_WriteCurrentRF, REPSH_WriteDIStatus, REPSH_WriteEMCompressibility, REPSH_WriteEMMolarMass,
  REPSH_WriteEMMolarRatio, REPSH_WriteEMWobbe, REPSH_WriteFieldCalibFactor, REPSH_WriteGroupESTD,
  REPSH_WriteGroupNorm, REPSH_WriteHeight, REPSH_WriteISOAbsDensity, REPSH_WriteISOHi, REPSH_WriteISOHs,
  REPSH_WriteISORelDensity, REPSH_WriteInitialRF, REPSH_WriteInstSerial, REPSH_WriteInstrumentError,
  REPSH_WriteIsStartupRun, REPSH_WriteNewRF, REPSH_WriteNormConc, REPSH_WriteOverallAlarmStatus,
  REPSH_WriteOverallVerfStatus, REPSH_WritePeakName, REPSH_WriteRawConc, REPSH_WriteRetention,
  REPSH_WriteSampleType, REPSH_WriteSamplingComputedSignal, REPSH_WriteStream, REPSH_WriteStreamOK,
  REPSH_WriteSumAreas, REPSH_WriteSumEstimates, REPSH_WriteSumUnnormConc, REPSH_WriteTotalPeaks,
  REPSH_WriteUnknownPeaks, REPSH_Count
};
// REPSH_Count stands behind the last operation and so equals their number. The check catches an
// added or lost name, but two swapped names keep the count at 59 and pass it.
static_assert(REPSH_Count == 59, "the report shell has 59 operations");
// Diagnostic read-out (interface 7).
enum DebugReadout : int {
  // Numbered 0 to 4 by position. There is no count entry and no compile-time check here, so a
  // change in the order compiles without a message.
  DEBUG_DebugReadAddrState, DEBUG_DebugReadMODEMONState, DEBUG_DebugReadNonAddrState,
  DEBUG_DebugReadSeqExecState, DEBUG_DebugReadStreamSelectorState
};
// Local display (interface 8): 0-24 in name order.
enum LocalDisplay : int {
  // Numbered by position like the report shell: GetParamVal is 0, ReadTotalRecords 11,
  // WriteBacklight 15 and WriteValueType 24.
  LUI_GetParamVal, LUI_InitDomain, LUI_LCDIsInstalled, LUI_PopulateDomain, LUI_ReadBacklight, LUI_ReadChannelNr,
  LUI_ReadContrast, LUI_ReadItemLineParam, LUI_ReadParamID, LUI_ReadPeakNr, LUI_ReadRefreshTime,
  LUI_ReadTotalRecords, LUI_ReadValueType, LUI_RefreshLCDImmediate, LUI_UpdateLUI, LUI_WriteBacklight,
  LUI_WriteChannelNr, LUI_WriteContrast, LUI_WriteItemLineParam, LUI_WriteParamID, LUI_WritePeakNr,
  LUI_WritePersistentData, LUI_WriteRefreshTime, LUI_WriteTotalRecords, LUI_WriteValueType, LUI_Count
};
// Guards the number of names, not their order.
static_assert(LUI_Count == 25, "the local display interface has 25 operations");
}  // namespace fn

}  // namespace runmode

// Application domain (interface 1).
void RUNMODE_ANYAPP_AcceptAutomationStarted();
void RUNMODE_ANYAPP_AcceptAutomationStopped();
void RUNMODE_ANYAPP_AcceptRunStarted();
// The parameters are in name order, and the trace lists them in that same order. With level 2,
// method 1, status 0, run type 1, stream OK and position 3 the argument text is "2,1,0,1,1,3".
// Level and position are both i_t, so exchanging them compiles without a message.
void RUNMODE_ANYAPP_Analyze(i_t p_CalibrationLevel, SYS_CALIBRATION_METHOD_t p_CalibrationMethod,
                            SYS_CALIBRATION_STATUS_t p_CalibrationStatus, SYS_RUN_TYPE_t p_RunType, bool p_StreamOK,
                            i_t p_StreamPosition);
void RUNMODE_ANYAPP_PopulateDomain();
void RUNMODE_ANYAPP_PresetTimedRelays();
// Instrument domain (interface 2).
bool RUNMODE_GC_AbortRun();
void RUNMODE_GC_AcceptExternalStartIn();
i_t RUNMODE_GC_ReadErrorCodeStatus();
SYS_INSTRUMENT_STATUS_t RUNMODE_GC_ReadInstrumentStatus();
bool RUNMODE_GC_ReadPDBOkay();
void RUNMODE_GC_ReadPersistentData();
// The channel is the single argument in the record; the run time that comes back is not part of
// it.
i_t RUNMODE_GC_ReadRunTime(i_t p_Channel);
bool RUNMODE_GC_StartRun();
bool RUNMODE_GC_StartRunNow();
// Hardware layer (interface 3).
i_t RUNMODE_HDW_ReadActualStreamNr();
i_t RUNMODE_HDW_ReadMaxStreams();
void RUNMODE_HDW_ReadPersistentData();
void RUNMODE_HDW_SelectStream(i_t p_StreamNr);
// Integrator shell (interface 4).
void RUNMODE_PEKRSH_DoPEKR();
SYS_CALIBRATION_METHOD_t RUNMODE_PEKRSH_GetCalibrationMethod();
SYS_CALIBRATION_STATUS_t RUNMODE_PEKRSH_GetCalibrationStatus();
bool RUNMODE_PEKRSH_GetGOSTCalibrationAccepted();
SYS_ON_OFF_t RUNMODE_PEKRSH_GetPEKROnOff();
SYS_RUN_TYPE_t RUNMODE_PEKRSH_GetPEKRRunType();
SYS_RFCALCTYPE_t RUNMODE_PEKRSH_GetRFCalcType();
i_t RUNMODE_PEKRSH_GetRetUpdateRunType();
// The set operations of this shell hand back an i_t, unlike the write operations of the report
// shell, which return nothing. A caller that cares about the outcome has to look at that value.
i_t RUNMODE_PEKRSH_SetGOSTCalibrationCycle(i_t cycleNr);
i_t RUNMODE_PEKRSH_SetNumberLevels(i_t levels);
i_t RUNMODE_PEKRSH_SetPEKRRunType(SYS_RUN_TYPE_t runType);
i_t RUNMODE_PEKRSH_SetRFCalcType(SYS_RFCALCTYPE_t calcType);
i_t RUNMODE_PEKRSH_SetReplicateNumber(i_t replicate);
i_t RUNMODE_PEKRSH_SetTotalReplicates(i_t replicates);
bool RUNMODE_PEKRSH_WriteChromReadFromFlashOnce();

// Report shell (interface 6), each with its target's arguments.
void RUNMODE_REPSH_CreateReport(SYS_EM_CALC_METHOD_t CalcMethod, bool bEnergyMeter);
void RUNMODE_REPSH_ReportError(i_t p_ErrorNr);
void RUNMODE_REPSH_WriteActualStream(i_t nVal);
// A bool is traced through "%d", so channel 2 with true gives "2,1".
void RUNMODE_REPSH_WriteAlarmIndexed(i_t Chan, bool nBool);
void RUNMODE_REPSH_WriteAnalysisCounter(i_t nVal);
void RUNMODE_REPSH_WriteAnyAppDisabled(bool nBool);
// Peak operations take the peak index first and the value second. Peak 3 with 12.5 is traced as
// "3,12.500000": "%f" prints six decimals, so the record can show less precision than the value
// the target receives. Index and value convert into each other implicitly, so a swapped call still
// compiles.
void RUNMODE_REPSH_WriteArea(i_t iPeak, r_t rVal);
void RUNMODE_REPSH_WriteBTUDensitylbft3(r_t rVal);
void RUNMODE_REPSH_WriteBTUHvAct(r_t rVal);
void RUNMODE_REPSH_WriteBTUHvDry(r_t rVal);
void RUNMODE_REPSH_WriteBTUHvWet(r_t rVal);
void RUNMODE_REPSH_WriteBTUSG(r_t rVal);
void RUNMODE_REPSH_WriteBTUSpecVolume(r_t rVal);
void RUNMODE_REPSH_WriteBridge1Factor(r_t rVal);
void RUNMODE_REPSH_WriteCabinetPressure(r_t rVal);
// Takes an integer, while the cabinet pressure is a real. A real passed here loses its fraction on
// conversion, 23.7 becoming 23, so a caller that wants rounding must round first.
void RUNMODE_REPSH_WriteCabinetTemperature(i_t nVal);
void RUNMODE_REPSH_WriteCalibError(bool nBool);
void RUNMODE_REPSH_WriteCalibLevel(i_t nVal);
void RUNMODE_REPSH_WriteCalibMethod(SYS_CALIBRATION_METHOD_t p_CalibrationMethod);
void RUNMODE_REPSH_WriteCalibStatus(SYS_CALIBRATION_STATUS_t p_CalibrationStatus);
// This operation and the next two take the same enum type, so the compiler cannot tell a mixed-up
// call; in the trace they differ by function number, 20, 21 and 22.
void RUNMODE_REPSH_WriteCalorificUnits(SYS_CALORIE_UNITS_t nVal);
void RUNMODE_REPSH_WriteCalorificUnits_BTU(SYS_CALORIE_UNITS_t nVal);
void RUNMODE_REPSH_WriteCalorificUnits_BTU_MASS(SYS_CALORIE_UNITS_t nVal);
void RUNMODE_REPSH_WriteChannel(i_t iPeak, i_t nVal);
void RUNMODE_REPSH_WriteCompIndexMet(i_t iPeak, i_t nVal);
void RUNMODE_REPSH_WriteCurrentRF(i_t iPeak, r_t rVal);
void RUNMODE_REPSH_WriteDIStatus(i_t Channel, i_t nVal);
void RUNMODE_REPSH_WriteEMCompressibility(r_t rVal);
void RUNMODE_REPSH_WriteEMMolarMass(r_t rVal);
void RUNMODE_REPSH_WriteEMMolarRatio(r_t rVal);
void RUNMODE_REPSH_WriteEMWobbe(r_t rVal);
void RUNMODE_REPSH_WriteFieldCalibFactor(i_t iPeak, r_t rVal);
void RUNMODE_REPSH_WriteGroupESTD(i_t iPeak, r_t rVal);
void RUNMODE_REPSH_WriteGroupNorm(i_t iPeak, r_t rVal);
void RUNMODE_REPSH_WriteHeight(i_t iPeak, r_t rVal);
void RUNMODE_REPSH_WriteISOAbsDensity(r_t rVal);
void RUNMODE_REPSH_WriteISOHi(r_t rVal);
void RUNMODE_REPSH_WriteISOHs(r_t rVal);
void RUNMODE_REPSH_WriteISORelDensity(r_t rVal);
void RUNMODE_REPSH_WriteInitialRF(i_t iPeak, r_t rVal);
void RUNMODE_REPSH_WriteInstSerial(i_t nVal);
void RUNMODE_REPSH_WriteInstrumentError(i_t nVal);
// A flag by name but passed as i_t, unlike WriteCalibError, which takes a bool. A bool argument
// arrives as 0 or 1, but any other integer is passed on as it is.
void RUNMODE_REPSH_WriteIsStartupRun(i_t nVal);
void RUNMODE_REPSH_WriteNewRF(i_t iPeak, r_t rVal);
void RUNMODE_REPSH_WriteNormConc(i_t iPeak, r_t rVal);
void RUNMODE_REPSH_WriteOverallAlarmStatus(i_t nVal);
void RUNMODE_REPSH_WriteOverallVerfStatus(i_t nVal);
// One call carries one value for one position of the name, so a name of several positions takes
// several calls. Peak 2, position 0, value 77 is traced as "2,0,77".
void RUNMODE_REPSH_WritePeakName(i_t iPeak, i_t nPos, i_t nVal);
void RUNMODE_REPSH_WriteRawConc(i_t iPeak, r_t rVal);
void RUNMODE_REPSH_WriteRetention(i_t iPeak, r_t rVal);
void RUNMODE_REPSH_WriteSampleType(SYS_RUN_TYPE_t nVal);
void RUNMODE_REPSH_WriteSamplingComputedSignal(i_t Channel, r_t rVal);
void RUNMODE_REPSH_WriteStream(i_t nVal);
void RUNMODE_REPSH_WriteStreamOK(i_t nVal);
void RUNMODE_REPSH_WriteSumAreas(r_t rVal);
void RUNMODE_REPSH_WriteSumEstimates(r_t rVal);
void RUNMODE_REPSH_WriteSumUnnormConc(r_t rVal);
void RUNMODE_REPSH_WriteTotalPeaks(i_t nVal);
void RUNMODE_REPSH_WriteUnknownPeaks(i_t nVal);

// Diagnostic read-out (interface 7): the state machine's ActiveState, -1 without the instance.
i_t RUNMODE_DEBUG_DebugReadAddrState();
// -1 cannot be mistaken for a state of a machine that numbers its states from 1, as the
// addressable controller does with 1 (idle) to 31 (homing).
i_t RUNMODE_DEBUG_DebugReadMODEMONState();
i_t RUNMODE_DEBUG_DebugReadNonAddrState();
i_t RUNMODE_DEBUG_DebugReadSeqExecState();
i_t RUNMODE_DEBUG_DebugReadStreamSelectorState();

// Local display (interface 8): no local-display domain is reached; each only writes its trace record.
void RUNMODE_LUI_GetParamVal();
void RUNMODE_LUI_InitDomain();
// Returns nothing although it is named like a question, so no caller can branch on it. The same
// holds for the Get and Read operations of this group.
void RUNMODE_LUI_LCDIsInstalled();
void RUNMODE_LUI_PopulateDomain();
void RUNMODE_LUI_ReadBacklight();
void RUNMODE_LUI_ReadChannelNr();
void RUNMODE_LUI_ReadContrast();
void RUNMODE_LUI_ReadItemLineParam();
void RUNMODE_LUI_ReadParamID();
void RUNMODE_LUI_ReadPeakNr();
void RUNMODE_LUI_ReadRefreshTime();
void RUNMODE_LUI_ReadTotalRecords();
void RUNMODE_LUI_ReadValueType();
void RUNMODE_LUI_RefreshLCDImmediate();
void RUNMODE_LUI_UpdateLUI();
void RUNMODE_LUI_WriteBacklight();
void RUNMODE_LUI_WriteChannelNr();
void RUNMODE_LUI_WriteContrast();
void RUNMODE_LUI_WriteItemLineParam();
void RUNMODE_LUI_WriteParamID();
void RUNMODE_LUI_WritePeakNr();
void RUNMODE_LUI_WritePersistentData();
void RUNMODE_LUI_WriteRefreshTime();
void RUNMODE_LUI_WriteTotalRecords();
void RUNMODE_LUI_WriteValueType();
