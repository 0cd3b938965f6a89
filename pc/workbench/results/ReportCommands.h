#pragma once
// The Report menu's entries (and toolbar keys) of the integration and application reports: the
// window is shown, focused, put in the normal state and filled.
#include "ChildWindows.h"

#include <string>

namespace workbench::results {

// False for any other entry.
bool RunReportCommand(const std::string& control, ChildWindows& windows);

}  // namespace workbench::results
