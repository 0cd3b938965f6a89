#pragma once
// The commands of the Edit menu and of the popups child windows pop ("PopupRefresh", "PopupExport",
// "PopupChannelData"): each calls the member of the same name on the active editor. And which popup
// a window pops on a right click.
#include "ChildWindows.h"

#include <string>
#include <vector>

namespace workbench {

struct ForwardedCommand {
  const char* control;  // the menu entry's control name
  const char* popup;    // the menu it stands in
  void (*call)(EditorWindow& editor);
};
const std::vector<ForwardedCommand>& ForwardedCommands();
// The entry of that control name, or nullptr.
const ForwardedCommand* FindForwardedCommand(const std::string& control);

// The menu a window of that kind pops on a right click in `column` (the sequence window's seventh
// column pops PopupRefresh), or nullptr for a kind that pops none.
const char* PopupOf(FormKind kind, int column);

}  // namespace workbench
