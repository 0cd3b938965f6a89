/*
 * Hands stream-selector, display and LED requests to the local user-interface services, casting
 * signed ints to unsigned long where a service takes that type.
 */
#include "SerialDeviceBridge.h"

#include "LocalUserInterfaceServices.h"

// MaxPositions must not be negative: the cast would turn -1 into the largest unsigned long.
bool SDCSH_BRIDGE_InitStreamer(int MaxPositions) {
  return OOABridgeInitStreamer(static_cast<unsigned long>(MaxPositions));
}
void SDCSH_BRIDGE_SwitchStream(int StreamPosition) { NewPositionSet(static_cast<unsigned long>(StreamPosition)); }
void SDCSH_BRIDGE_RefreshLCD() { TriggerRefreshDisplay(); }
void SDCSH_BRIDGE_RefreshLED(int p_pos, SYS_LED_STATE_t p_state) { updateLEDstate(p_pos, p_state); }

// Called with (1, 2, 3, 4, 5, 6.5), it reaches the service as (1, 6.5, 2, 3, 5, 4).
int SDCSH_BRIDGE_LoadLCDBuffer(int Channel, int ParamID, int PeakNr, int Row, int ValueType, double dValue) {
  // The display code takes the value second and the row last.
  return static_cast<int>(LoadLCDBuffer(static_cast<unsigned long>(Channel), dValue, static_cast<unsigned long>(ParamID),
                                        static_cast<unsigned long>(PeakNr), static_cast<unsigned long>(ValueType),
                                        static_cast<unsigned long>(Row)));
}

void SDCSH_BRIDGE_ClearBuffers() { ClearBuffers(); }
void SDCSH_BRIDGE_SetLCDContrast(int nContrast) { SetLCDContrast(nContrast); }
void SDCSH_BRIDGE_SetLCDBackLight(int nBackLight) { SetLCDbackLight(nBackLight); }
