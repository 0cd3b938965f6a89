/*
 * Gives the local user interface's functions weak definitions that log the call with its arguments
 * and do nothing else. Two of them, OOABridgeInitStreamer and LoadLCDBuffer, also return a result,
 * 0 unless a test has set one. Because the symbols are weak, a program that links an ordinary
 * definition of the same function gets that one without a duplicate-symbol error, function by
 * function.
 */
#include "Answer.h"
#include "LocalUserInterfaceServices.h"

using doubles::answer;
using doubles::note;

__attribute__((weak)) void LUI_execute_initialization() { note(__func__); }
__attribute__((weak)) void STRSELInit() { note(__func__); }
__attribute__((weak)) void LCDInit() { note(__func__); }
__attribute__((weak)) void FieldCaseInit() { note(__func__); }
__attribute__((weak)) bool OOABridgeInitStreamer(unsigned long maxPositions) { return answer<bool>(__func__, 0, maxPositions); }
__attribute__((weak)) void NewPositionSet(unsigned long position) { note(__func__, position); }
__attribute__((weak)) void TriggerRefreshDisplay() { note(__func__); }
__attribute__((weak)) void updateLEDstate(int position, SYS_LED_STATE_t state) { note(__func__, position, static_cast<int>(state)); }
__attribute__((weak)) unsigned long LoadLCDBuffer(unsigned long channel, double value, unsigned long paramID, unsigned long peakNr,
                            unsigned long valueType, unsigned long row) {
  return answer<unsigned long>(__func__, 0, channel, value, paramID, peakNr, valueType, row);
}
__attribute__((weak)) void ClearBuffers() { note(__func__); }
__attribute__((weak)) void SetLCDContrast(long contrast) { note(__func__, contrast); }
__attribute__((weak)) void SetLCDbackLight(long backLight) { note(__func__, backLight); }
__attribute__((weak)) void LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_t p_Event) { note(__func__, static_cast<int>(p_Event)); }
// Weak like the functions: if another object file defines it strongly, all users share that one
// and this initial 0 no longer counts.
__attribute__((weak)) std::atomic<int> iFieldcase_Connected{0};
__attribute__((weak)) void LUI_BRIDGE_InitDomain() { doubles::note(__func__); }
__attribute__((weak)) void LUI_BRIDGE_PopulateDomain() { doubles::note(__func__); }
__attribute__((weak)) void LUI_BRIDGE_WritePersistentData() { doubles::note(__func__); }
