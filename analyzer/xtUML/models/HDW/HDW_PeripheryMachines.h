#pragma once
// The periphery's state machines as the domain's registration and its operations reach them.
#include "Escher.h"

void HDW_STREAM_Dispatch(Escher_xtUMLEvent_t* event);
void HDW_DIGHND_Dispatch(Escher_xtUMLEvent_t* event);
void HDW_ANHND_Dispatch(Escher_xtUMLEvent_t* event);
void HDW_MBSENSHND_Dispatch(Escher_xtUMLEvent_t* event);

namespace hdw {
// Sends the output handler its "requests are waiting" event (ignored unless it waits).
void wakeDigitalHandler();
void wakeAnalogHandler();
// Cancels the handlers' pending pacing and sensor timers.
void cancelPeripheryTimers();
void cancelOutputTimers();
}  // namespace hdw
