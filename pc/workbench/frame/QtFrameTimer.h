#pragma once
// FrameTimer on QTimer, ticking from the event loop of the thread that made it.
#include "FrameTimer.h"

namespace workbench {

TimerFactory QtTimerFactory();

}  // namespace workbench
