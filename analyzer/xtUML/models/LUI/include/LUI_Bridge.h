#pragma once
// Operations the local-interface domain provides: its start-up steps and persistent items, the
// instrument events it shows on the LEDs, and the settings and rows the LCD task and the parameter
// routes read and write. All are called with the data lock held.
#include "LocalUserInterfaceServices.h"
#include "SYS_Enums.h"

// One parameter's value for a display row (the parameter server's internal read).
double LUI_BRIDGE_GetParamVal(int p_Channel, int p_ParamID, int p_PeakNr);
// True when an LCD port is configured.
bool LUI_BRIDGE_LCDIsInstalled();
void LUI_BRIDGE_RefreshLCDImmediate();

int LUI_BRIDGE_ReadContrast();
int LUI_BRIDGE_ReadBacklight();
int LUI_BRIDGE_ReadRefreshTime();
int LUI_BRIDGE_ReadTotalRecords();
// Rows 1-30; another row reads 0.
int LUI_BRIDGE_ReadParamID(int p_Row);
int LUI_BRIDGE_ReadChannelNr(int p_Row);
int LUI_BRIDGE_ReadPeakNr(int p_Row);
int LUI_BRIDGE_ReadItemLineParam(int p_Row);
int LUI_BRIDGE_ReadValueType(int p_Row);

// Writes return false and change nothing for a value outside its limits or a row outside 1-30.
// A change of contrast or back light goes out to the panel.
bool LUI_BRIDGE_WriteContrast(int p_Value);
bool LUI_BRIDGE_WriteBacklight(int p_Value);
bool LUI_BRIDGE_WriteRefreshTime(int p_Value);
bool LUI_BRIDGE_WriteTotalRecords(int p_Value);
bool LUI_BRIDGE_WriteParamID(int p_Row, int p_Value);
bool LUI_BRIDGE_WriteChannelNr(int p_Row, int p_Value);
bool LUI_BRIDGE_WritePeakNr(int p_Row, int p_Value);
bool LUI_BRIDGE_WriteItemLineParam(int p_Row, int p_Value);
bool LUI_BRIDGE_WriteValueType(int p_Row, int p_Value);
