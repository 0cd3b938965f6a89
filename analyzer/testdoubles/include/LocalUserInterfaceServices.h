#pragma once
// Services of the local user interface and its serial devices (stream selector, LCD, field case).
#include <atomic>

#include "SYS_Enums.h"

void LUI_execute_initialization();
void STRSELInit();
void LCDInit();
void FieldCaseInit();

// True (and the positions set) when a stream-selector port is configured.
bool OOABridgeInitStreamer(unsigned long maxPositions);
// Moves the stream selector; the outcome comes back to the hardware domain.
void NewPositionSet(unsigned long position);
void TriggerRefreshDisplay();
// position: 0 ready, 1 error, 2 run, 3 power.
void updateLEDstate(int position, SYS_LED_STATE_t state);
unsigned long LoadLCDBuffer(unsigned long channel, double value, unsigned long paramID, unsigned long peakNr,
                            unsigned long valueType, unsigned long row);
void ClearBuffers();
void SetLCDContrast(long contrast);
void SetLCDbackLight(long backLight);
// Tells the local user interface of an instrument event (start, error, errors cleared, power).
void LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_t p_Event);
// Non-zero while a field case is connected on its port; a host that takes that port over clears it.
extern std::atomic<int> iFieldcase_Connected;
// The local user interface's start-up steps and persistent items, called by the instrument domain.
void LUI_BRIDGE_InitDomain();
void LUI_BRIDGE_PopulateDomain();
void LUI_BRIDGE_WritePersistentData();
