#pragma once
// The hardware start-up's calls into the mainboard periphery (sensor task and handler, extension bus
// and stream selector) and into the channel boards' settings and data-sheet caches. Until those
// parts of the domain are linked, weak definitions that do nothing stand in for them.
#include "EscherTypes.h"

// Starts the mainboard sensor task.
void HDW_Realized_InitHDWRealized();
// Fetches every setting, then every data-sheet content, of the channel board on the channel.
void HDW_GetSetting_op_GetAllSettingsSynchronously(i_t p_Channel);
void HDW_GetEDScontent_op_GetAllEDScontentSynchronously(i_t p_Channel);

namespace hdw {
// Creates the output handlers, the stream selector and the extension bus, and scans the bus.
void startExtensionBus();
// Creates the mainboard sensor handler and starts it.
void startSensorHandler();
}  // namespace hdw
