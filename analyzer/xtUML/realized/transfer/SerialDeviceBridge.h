#pragma once
// SDCSH bridge: the hardware and local user-interface domains drive the serial devices (stream
// selector, LCD panel, field-case LEDs).
#include "SYS_Enums.h"

// True when a stream selector is configured, which then gets MaxPositions positions.
bool SDCSH_BRIDGE_InitStreamer(int MaxPositions);
// Moves the stream selector; the outcome comes back to the hardware domain as its current-stream notice.
void SDCSH_BRIDGE_SwitchStream(int StreamPosition);
void SDCSH_BRIDGE_RefreshLCD();
// p_pos: 0 ready, 1 error, 2 run, 3 power.
void SDCSH_BRIDGE_RefreshLED(int p_pos, SYS_LED_STATE_t p_state);
// Formats one display item into one of the four LCD rows; the display's status.
int SDCSH_BRIDGE_LoadLCDBuffer(int Channel, int ParamID, int PeakNr, int Row, int ValueType, double dValue);
void SDCSH_BRIDGE_ClearBuffers();
void SDCSH_BRIDGE_SetLCDContrast(int nContrast);
void SDCSH_BRIDGE_SetLCDBackLight(int nBackLight);
