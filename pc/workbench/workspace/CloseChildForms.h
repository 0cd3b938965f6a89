#pragma once
// Closes the main window's child windows in the order they were loaded. The chromatogram windows
// (tag "ChromData") stay unless the program is aborting; a free dialog stays; a window that
// refuses to close is passed over.
#include "ChildWindows.h"

namespace workbench {

constexpr const char* kChromDataTag = "ChromData";

void CloseChildForms(ChildWindows& windows, bool appAborted);

}  // namespace workbench
