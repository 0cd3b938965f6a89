#pragma once
// The Method, Application and Automation entries that bring up an editor window: an open window is
// focused and restored as it is; a closed one is shown as a child of the main window and filled.
#include "ChildWindows.h"

#include <string>
#include <vector>

namespace workbench {

enum class FillOperation { None, SetMethodSettings, SetLUI, SetProperties };

struct BringUpEntry {
  const char* control;
  FormKind kind;
  FillOperation fill;
  // False for the reprocess list: shown and restored every time, never filled.
  bool consultsFlag;
};
const std::vector<BringUpEntry>& BringUpEntries();
// The entry of that control name, or nullptr.
const BringUpEntry* FindBringUpEntry(const std::string& control);

// The window of the entry, brought up.
void BringUp(const BringUpEntry& entry, ChildWindows& windows, const CAppStatusGUI& gui);

}  // namespace workbench
