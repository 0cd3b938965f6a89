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
