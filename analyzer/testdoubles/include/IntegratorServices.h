#pragma once
// Services of the chromatogram integrator.
#include "SYS_Enums.h"

// Creates the integrator's queues and starts its task.
void MC_PEKR_StartTASKPEKR();

// -1 when channel lies outside 1-4 or the read fails.
int GetNumberPeakTableEntries(int channel);
// Character charNum (1-20) of peak row entryNumber (1-30); 0 when out of range or failed.
int GetPeakName(int channel, int entryNumber, int charNum);
// -1.0 when out of range or failed.
double GetPeakRetentionTime(int channel, int entryNumber);
double GetLinearCoef(int channel, int entryNumber);

SYS_ON_OFF_t PEKRSH_BRIDGE_GetPEKROnOff();
int PEKRSH_BRIDGE_SetPEKRRunType(SYS_RUN_TYPE_t runType);
int PEKRSH_BRIDGE_SetNumberLevels(int levels);
int PEKRSH_BRIDGE_SetRFCalcType(SYS_RFCALCTYPE_t calcType);
int PEKRSH_BRIDGE_SetTotalReplicates(int replicates);
int PEKRSH_BRIDGE_SetReplicateNumber(int replicate);
int PEKRSH_BRIDGE_SetGOSTCalibrationCycle(int cycleNr);
bool PEKRSH_BRIDGE_WriteChromReadFromFlashOnce();
// Starts one integration; completion comes back through run control.
void PEKRSH_BRIDGE_DoPEKR();
SYS_CALIBRATION_METHOD_t PEKRSH_BRIDGE_GetCalibrationMethod();
SYS_CALIBRATION_STATUS_t PEKRSH_BRIDGE_GetCalibrationStatus();
bool PEKRSH_BRIDGE_GetGOSTCalibrationAccepted();
SYS_RFCALCTYPE_t PEKRSH_BRIDGE_GetRFCalcType();
// Bit set of run types whose integration updates retention times (1 calibration, 2 verification, 4 analysis).
int PEKRSH_BRIDGE_GetRetUpdateRunType();
SYS_RUN_TYPE_t PEKRSH_BRIDGE_GetPEKRRunType();

// Results of the latest integration, per channel (1-4) and result peak (1-based), as the result
// calculations read them. Counts -1 and values -1.0 for a channel or peak out of range.
int PEKRSH_BRIDGE_GetNumPeaksDetected(int s_Channel);
int PEKRSH_BRIDGE_GetNumIdentifiedPeaksDetected(int s_Channel);
int PEKRSH_BRIDGE_GetNumUnIdentifiedPeaksDetected(int s_Channel);
bool PEKRSH_BRIDGE_GetOverallCalibAlarm();
// The integrator's own getters: calibration alarm bits of a result peak (non-zero when any is set,
// -1 for no such peak), the overall calibration alarm, and the result peak (0 when none) that a
// peak-identification entry found on a channel.
int GetCalibPeakAlarm(int channel, int entryNumber);
bool GetOverallCalibAlarm();
int GetResultPeakWithIndexNumber(int channel, int nMethodIndex);
SYS_YES_NO_t PEKRSH_BRIDGE_GetPeakIdentifiedYesNo(int s_Channel, int s_EntryNumber);
double PEKRSH_BRIDGE_GetPeakArea(int s_Channel, int s_EntryNumber);
double PEKRSH_BRIDGE_GetPeakHeight(int s_Channel, int s_EntryNumber);
double PEKRSH_BRIDGE_GetPeakCalculatedAmount(int s_Channel, int s_EntryNumber);
double PEKRSH_BRIDGE_GetPeakResultRetentionTime(int s_Channel, int s_EntryNumber);  // minutes
double PEKRSH_BRIDGE_GetPeakNewRF(int s_Channel, int s_EntryNumber);
double PEKRSH_BRIDGE_GetPeakUsedRF(int s_Channel, int s_EntryNumber);
double PEKRSH_BRIDGE_GetPeakPreviousRF(int s_Channel, int s_EntryNumber);
// The peak-table entry (1-30) that identified the result peak.
int PEKRSH_BRIDGE_GetResultsPeakIDTableIndex(int s_Channel, int s_EntryNumber);
// By peak-table entry (1-30): name character s_CharNum (1-20), field calibration factor, initial RF.
int PEKRSH_BRIDGE_GetPeakName(int s_Channel, int s_CharNum, int s_EntryNumber);
double PEKRSH_BRIDGE_GetFieldCalibrationFactor(int s_Channel, int s_EntryNumber);
double PEKRSH_BRIDGE_GetPeakInitialRF(int s_Channel, int s_EntryNumber);

// Result peaks of the latest integration and the GOST calibration run, as the sample report reads
// them (channel 1-4, result peak 1-100): -1 / -1.0 for a bad argument.
int GetNumberPeakResults(int channel);
int GetPeakIdentifiedYesNo(int channel, int entryNumber);
int GetResultsPeakIDTableIndex(int channel, int entryNumber);
double GetPeakResultRetentionTime(int channel, int entryNumber);
double GetPeakArea(int channel, int entryNumber);
double GetPeakHeight(int channel, int entryNumber);
double GetPeakCalculatedAmount(int channel, int entryNumber);
double GetNewRF(int channel, int entryNumber);
int GetGOSTCalibrationRunCycle();
// Peak-identification entry (1-30) settings: window percentage (-1), level amount (-1.0) and initial
// response factor (0) for a bad argument. Calibration method: 0 default, 1 GOST.
int GetWindowPercentagePart(int channel, int entryNumber);
double GetLevelQuantity(int channel, int entryNumber, int level);
double GetInitialRF(int channel, int peaknr);
int GetCalibrationMethod();
