// The panel's status LEDs follow the instrument's events. The hardware's LED operations set them and
// mirror them on the field case.
#include "HardwareServices.h"
#include "LUI_Bridge.h"

namespace {

using LedSetter = void (*)(SYS_LED_STATE_t);

// Turns an instrument event into LED changes by looking it up in a table. LUI_BRIDGE_UpdateLUI
// finds the event's row and calls each setter with its state, in the order listed.
struct LedChange {
  LedSetter led;
  SYS_LED_STATE_t state;
};
struct EventLeds {
  SYS_INSTRUMENT_EVENT_t event;
  LedChange changes[4];
  // Number of changes in use. The remaining entries have a null setter and must not be called.
  int count;
};

// Each event needs a single row, because the search stops at the first match and a second row
// would not be reached.
const EventLeds kEventLeds[] = {
    {SYS_INSTRUMENT_EVENT_INIT_e,
     {{HDW_BRIDGE_SetPowerLEDState, SYS_LED_STATE_ON_e},
      {HDW_BRIDGE_SetReadyLEDState, SYS_LED_STATE_OFF_e},
      {HDW_BRIDGE_SetRunLEDState, SYS_LED_STATE_OFF_e},
      {HDW_BRIDGE_SetErrorLEDState, SYS_LED_STATE_OFF_e}},
     4},
    {SYS_INSTRUMENT_EVENT_BECOME_READY_e, {{HDW_BRIDGE_SetReadyLEDState, SYS_LED_STATE_ON_e}}, 1},
    {SYS_INSTRUMENT_EVENT_BECOME_NOT_READY_e, {{HDW_BRIDGE_SetReadyLEDState, SYS_LED_STATE_OFF_e}}, 1},
    {SYS_INSTRUMENT_EVENT_START_RUN_e, {{HDW_BRIDGE_SetRunLEDState, SYS_LED_STATE_ON_e}}, 1},
    {SYS_INSTRUMENT_EVENT_RUN_STOPPED_e, {{HDW_BRIDGE_SetRunLEDState, SYS_LED_STATE_OFF_e}}, 1},
    {SYS_INSTRUMENT_EVENT_ERROR_OCCURED_e, {{HDW_BRIDGE_SetErrorLEDState, SYS_LED_STATE_ON_e}}, 1},
    {SYS_INSTRUMENT_EVENT_ALL_ERRORS_CLEARED_e, {{HDW_BRIDGE_SetErrorLEDState, SYS_LED_STATE_OFF_e}}, 1},
    {SYS_INSTRUMENT_EVENT_POWER_OK_e, {{HDW_BRIDGE_SetPowerLEDState, SYS_LED_STATE_ON_e}}, 1},
    {SYS_INSTRUMENT_EVENT_LOW_POWER_e, {{HDW_BRIDGE_SetPowerLEDState, SYS_LED_STATE_BLINK_SLOW_e}}, 1},
};

}  // namespace

// An event without a row leaves the LEDs as they are.
void LUI_BRIDGE_UpdateLUI(SYS_INSTRUMENT_EVENT_t p_Event) {
  for (const EventLeds& e : kEventLeds) {
    if (e.event != p_Event) continue;
    for (int i = 0; i < e.count; ++i) e.changes[i].led(e.changes[i].state);
    return;
  }
}
