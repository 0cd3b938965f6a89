#include "CloseChildForms.h"

namespace workbench {

void CloseChildForms(ChildWindows& windows, bool appAborted) {
  // A snapshot: each window is examined once, whatever closing one does to the others.
  for (const std::shared_ptr<EditorWindow>& window : windows.Loaded()) {
    if (!window->Frame().IsChild()) continue;
    if (window->Tag() == kChromDataTag && !appAborted) continue;
    windows.Close(*window);
  }
}

}  // namespace workbench
