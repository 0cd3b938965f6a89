#pragma once
// The run-control operations the frame's watchdog calls; both always answer true.

bool RUNMODE_BRIDGE_StartAutomation();
bool RUNMODE_BRIDGE_StopAutomation();
