#pragma once
// The calibration amounts editor on Qt: the amounts grid in a table window of the main window,
// made by the table windows' factory (a right press makes it the main window's active editor and
// pops up its export menu).
#include "MethodTableWindows.h"

namespace workbench::calibration {

void AddCalibrationWindows(method::MethodTableWindows& tables);

}  // namespace workbench::calibration
